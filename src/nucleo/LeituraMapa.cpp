/*
 * Builds a RespostaMapa from a parsed "/mapa.php" object. lerMapa drives the work: it takes each
 * list from the JSON, turns its items into records through one reader per kind, reindexes the map,
 * then adds the operator's permissions, the preferences and the catalogues. Field rules come from
 * LeituraJson, so a missing or mistyped key yields a fallback value, and an item that isn't an
 * object still yields a record built from fallbacks. The same field rules are repeated in the
 * readers behind lerMapaDoCorpo, which must change together with these.
 */
#include "LeituraMapa.h"

#include <QJsonArray>
#include <QJsonValue>

#include "LeituraJson.h"

namespace kr {

namespace {

// toArray() gives an empty array for a missing key or a value of another type, so callers loop
// zero times and need no check.
QJsonArray listaDe(const QJsonObject& o, QLatin1String chave)
{
    return o.value(chave).toArray();
}

// An explicit null counts as absent, while a value of the wrong type counts as present.
bool presente(const QJsonValue& v)
{
    return !v.isUndefined() && !v.isNull();
}

Enlace lerEnlace(const QJsonObject& j)
{
    Enlace e;
    e.codigo = lerInteiro(j.value(QLatin1String("codigo")));
    // The ends go through lerTextoChave just like No::chave, so a link's 12 and a node's "12"
    // become the same text.
    e.origem = lerTextoChave(j.value(QLatin1String("origem")));
    e.destino = lerTextoChave(j.value(QLatin1String("destino")));
    e.tipo = lerTexto(j.value(QLatin1String("tipo")));
    e.cor = lerCor(j.value(QLatin1String("cor")));
    e.monitorar = lerMarca(j.value(QLatin1String("monitorar")), false);
    e.if_nome = lerTexto(j.value(QLatin1String("if_nome")));
    e.if_dispositivo = lerInteiroSeAusente(j.value(QLatin1String("if_dispositivo")), 0);
    e.if_indice = lerTextoChave(j.value(QLatin1String("if_indice")));
    return e;
}

Rede lerRede(const QJsonObject& j)
{
    Rede r;
    r.codigo = lerInteiro(j.value(QLatin1String("codigo")));
    r.nome = lerTexto(j.value(QLatin1String("nome")));
    r.cidade = lerTexto(j.value(QLatin1String("cidade")));
    const QJsonValue x = j.value(QLatin1String("x"));
    // With "x" but no "y", the network counts as placed and its y is 0.
    r.temPosicao = presente(x); // "y" não conta
    r.x = lerNumero(x);
    r.y = lerNumero(j.value(QLatin1String("y")));
    r.larg = lerInteiroSeAusente(j.value(QLatin1String("larg")), 0);
    r.alt = lerInteiroSeAusente(j.value(QLatin1String("alt")), 0);
    r.cor = lerCor(j.value(QLatin1String("cor")));
    r.glifo = lerTexto(j.value(QLatin1String("glifo")));
    return r;
}

RedeConexao lerRedeConexao(const QJsonObject& j)
{
    RedeConexao c;
    c.codigo = lerInteiro(j.value(QLatin1String("codigo")));
    c.origem = lerInteiro(j.value(QLatin1String("origem")));
    c.destino = lerInteiro(j.value(QLatin1String("destino")));
    c.tipo = lerTexto(j.value(QLatin1String("tipo")));
    return c;
}

Sala lerSala(const QJsonObject& j)
{
    Sala s;
    s.codigo = lerInteiro(j.value(QLatin1String("codigo")));
    s.nome = lerTexto(j.value(QLatin1String("nome")));
    s.empresa = lerTexto(j.value(QLatin1String("empresa")));
    s.cidade = lerTexto(j.value(QLatin1String("cidade")));
    s.dispositivos = lerInteiro(j.value(QLatin1String("dispositivos")));
    return s;
}

// Items that aren't 32-bit integers enter as 0 and duplicates merge, so [3, 3, "a"] gives {3, 0}.
QSet<int> conjuntoDe(const QJsonObject& o, QLatin1String chave)
{
    const QJsonArray lista = listaDe(o, chave);
    QSet<int> s;
    s.reserve(lista.size());
    for (const QJsonValue& v : lista)
        s.insert(lerInteiro(v));
    return s;
}

} // namespace

// The objeto flag picks where codigo comes from; chave is read from "codigo" in both cases. An
// object with "codigo": "o7" and "id": 7 gets chave "o7" and codigo 7, whereas a device with
// "codigo": 7 gets chave "7" and codigo 7.
No lerNo(const QJsonObject& j, bool objeto)
{
    No n;
    const QJsonValue codigo = j.value(QLatin1String("codigo"));
    n.chave = lerTextoChave(codigo);
    n.codigo = objeto ? lerInteiro(j.value(QLatin1String("id"))) : lerInteiro(codigo);
    n.objeto = objeto;
    n.nome = lerTexto(j.value(QLatin1String("nome")));
    n.tipo = lerTexto(j.value(QLatin1String("tipo")));
    n.endereco = lerTexto(j.value(QLatin1String("endereco")));
    n.monitorado = lerMarca(j.value(QLatin1String("monitorado")), false);
    const QJsonValue x = j.value(QLatin1String("x"));
    const QJsonValue y = j.value(QLatin1String("y"));
    // Unlike a network, a node needs both coordinates; with one missing, the other is still read
    // but temPosicao stays false.
    n.temPosicao = presente(x) && presente(y);
    n.x = lerNumero(x);
    n.y = lerNumero(y);
    n.forma = lerTexto(j.value(QLatin1String("forma")));
    n.cor = lerCor(j.value(QLatin1String("cor")));
    n.larg = lerInteiroSeAusente(j.value(QLatin1String("larg")), 0);
    n.alt = lerInteiroSeAusente(j.value(QLatin1String("alt")), 0);
    n.imagem = lerTexto(j.value(QLatin1String("imagem")));
    n.imagem_pos = lerTexto(j.value(QLatin1String("imagem_pos")));
    // An absent scale means 100, but a present value of the wrong type gives 0.
    n.imagem_escala = lerInteiroSeAusente(j.value(QLatin1String("imagem_escala")), 100);
    n.so_imagem = lerMarca(j.value(QLatin1String("so_imagem")), false);
    // Dispositivos sempre mostram o nome; a chave só vale para objetos.
    n.exibir_nome = objeto ? lerMarca(j.value(QLatin1String("exibir_nome")), true) : true;
    n.rede = lerInteiroSeAusente(j.value(QLatin1String("rede")), 0);
    n.sala = lerInteiroSeAusente(j.value(QLatin1String("sala")), 0);
    return n;
}

// A plain string serves as both label and value. Other items are read as objects, and one that
// isn't an object still adds an empty pair, so the result has as many entries as the list: ["a",
// {"rotulo":"B","valor":"b"}, 5] gives (a, a), (B, b) and ("", "").
QList<ParRotuloValor> lerCatalogo(const QJsonObject& catalogos, const QString& chave)
{
    const QJsonArray lista = catalogos.value(chave).toArray();
    QList<ParRotuloValor> pares;
    pares.reserve(lista.size());
    for (const QJsonValue& v : lista) {
        if (v.isString()) {
            const QString s = v.toString();
            pares.append(ParRotuloValor{s, s});
        } else {
            const QJsonObject o = v.toObject();
            pares.append(
                ParRotuloValor{lerTexto(o.value(QLatin1String("rotulo"))), lerTexto(o.value(QLatin1String("valor")))});
        }
    }
    return pares;
}

PrefsMapa lerPrefsMapa(const QJsonObject& p)
{
    // A default-constructed PrefsMapa supplies the fallbacks, so they are set in one place, the
    // struct. fundo is the exception: when missing or not a string it becomes empty text whatever
    // the struct holds.
    const PrefsMapa padrao;
    PrefsMapa r;
    r.fundo = lerTexto(p.value(QLatin1String("fundo")));
    r.grade = lerMarca(p.value(QLatin1String("grade")), padrao.grade);
    r.animacao = lerMarca(p.value(QLatin1String("animacao")), padrao.animacao);
    r.intensidade = lerInteiroOu(p.value(QLatin1String("intensidade")), padrao.intensidade);
    r.velocidade = lerInteiroOu(p.value(QLatin1String("velocidade")), padrao.velocidade);
    r.por_dados = lerMarca(p.value(QLatin1String("por_dados")), padrao.por_dados);
    r.limiar = lerInteiro64Ou(p.value(QLatin1String("limiar")), padrao.limiar);
    r.banda_cheia = lerInteiro64Ou(p.value(QLatin1String("banda_cheia")), padrao.banda_cheia);
    return r;
}

RespostaMapa lerMapa(const QJsonObject& r)
{
    RespostaMapa res;
    Mapa& m = res.mapa;
    const QJsonObject mapa = r.value(QLatin1String("mapa")).toObject();

    const QJsonArray dispositivos = listaDe(mapa, QLatin1String("dispositivos"));
    const QJsonArray objetos = listaDe(mapa, QLatin1String("objetos"));
    // Devices go in before objects; with 3 devices and 2 objects, the objects take positions 3 and
    // 4. lerMapaDoCorpo reproduces this order.
    m.nos.reserve(dispositivos.size() + objetos.size());
    for (const QJsonValue& v : dispositivos)
        m.nos.append(lerNo(v.toObject(), false));
    for (const QJsonValue& v : objetos)
        m.nos.append(lerNo(v.toObject(), true));

    const QJsonArray conexoes = listaDe(mapa, QLatin1String("conexoes"));
    m.enlaces.reserve(conexoes.size());
    for (const QJsonValue& v : conexoes)
        m.enlaces.append(lerEnlace(v.toObject()));

    const QJsonArray redes = listaDe(mapa, QLatin1String("redes"));
    m.redes.reserve(redes.size());
    for (const QJsonValue& v : redes)
        m.redes.append(lerRede(v.toObject()));

    const QJsonArray redeConexoes = listaDe(mapa, QLatin1String("redeConexoes"));
    m.redeConexoes.reserve(redeConexoes.size());
    for (const QJsonValue& v : redeConexoes)
        m.redeConexoes.append(lerRedeConexao(v.toObject()));

    // As salas vêm no nível de cima, ao lado de "mapa".
    const QJsonArray salas = listaDe(r, QLatin1String("salas"));
    m.salas.reserve(salas.size());
    for (const QJsonValue& v : salas)
        m.salas.append(lerSala(v.toObject()));

    // Runs once the node, link, network and room lists are complete; records appended after this
    // point would be missed by it.
    m.reindexar();

    const QJsonObject operador = r.value(QLatin1String("operador_mapa")).toObject();
    m.criar = lerMarca(operador.value(QLatin1String("criar")), false);
    m.excluir = lerMarca(operador.value(QLatin1String("excluir")), false);
    m.criar_objeto = lerMarca(operador.value(QLatin1String("criar_objeto")), false);
    m.protegidos = conjuntoDe(operador, QLatin1String("protegidos"));
    m.proprios = conjuntoDe(operador, QLatin1String("proprios"));
    m.objetos_proprios = conjuntoDe(operador, QLatin1String("objetos_proprios"));

    const QJsonObject c = r.value(QLatin1String("catalogos")).toObject();
    const QJsonObject p = r.value(QLatin1String("prefs")).toObject();
    // An empty or missing "prefs" leaves res.prefs as constructed, while an object holding just an
    // unknown key sets temPrefs and yields the fallbacks.
    res.temPrefs = !p.isEmpty();
    if (res.temPrefs)
        res.prefs = lerPrefsMapa(p);

    Catalogos& cat = res.catalogos;
    cat.tipos_enlace = lerCatalogo(c, QStringLiteral("tipos_enlace"));
    cat.formas_objeto = lerCatalogo(c, QStringLiteral("formas_objeto"));
    cat.tipos_dispositivo = lerCatalogo(c, QStringLiteral("tipos_dispositivo"));
    cat.metodos_riruradorovir = lerCatalogo(c, QStringLiteral("metodos_riruradorovir"));
    cat.snmp_versoes = lerCatalogo(c, QStringLiteral("snmp_versoes"));
    cat.tipos_enlace_rede = lerCatalogo(c, QStringLiteral("tipos_enlace_rede"));
    cat.glifos_rede = lerCatalogo(c, QStringLiteral("glifos_rede"));
    cat.imagens = lerCatalogo(c, QStringLiteral("imagens"));
    cat.posicoes_imagem = lerCatalogo(c, QStringLiteral("posicoes_imagem"));
    // Colours are plain texts, not pairs; an item that isn't a string is kept as empty text, so
    // the others keep their positions.
    const QJsonArray cores = listaDe(c, QLatin1String("cores_mapa"));
    cat.cores_mapa.reserve(cores.size());
    for (const QJsonValue& v : cores)
        cat.cores_mapa.append(lerTexto(v));
    return res;
}

} // namespace kr
