// "/mapa.php" lido direto dos bytes, com as regras de lerMapa: cada registro
// guarda o último valor de cada chave e só no fim aplica as leituras tolerantes.
#include "LeituraMapa.h"

#include <vector>

#include "LeitorJson.h"
#include "LeituraJson.h"

namespace kr {

namespace {

// Campos de cada registro na ordem em que o servidor os escreve (a do QJsonObject).
constexpr QByteArrayView camposNo[] = {"alt",  "codigo", "cor",           "endereco",   "exibir_nome", "forma",
                                       "id",   "imagem", "imagem_escala", "imagem_pos", "larg",        "monitorado",
                                       "nome", "rede",   "sala",          "so_imagem",  "tipo",        "x",
                                       "y"};
// The build stops here if camposEmOrdem rejects the table, so a new key has to be inserted in its
// sorted place rather than at the end.
static_assert(camposEmOrdem(camposNo));
// The slot constants are looked up by name instead of numbered by hand, so inserting a key moves
// the later ones along with the table. Here NoAlt is 0 and NoY is 18.
constexpr int NoAlt = posicaoDoCampo(camposNo, "alt");
constexpr int NoCodigo = posicaoDoCampo(camposNo, "codigo");
constexpr int NoCor = posicaoDoCampo(camposNo, "cor");
constexpr int NoEndereco = posicaoDoCampo(camposNo, "endereco");
constexpr int NoExibirNome = posicaoDoCampo(camposNo, "exibir_nome");
constexpr int NoForma = posicaoDoCampo(camposNo, "forma");
constexpr int NoId = posicaoDoCampo(camposNo, "id");
constexpr int NoImagem = posicaoDoCampo(camposNo, "imagem");
constexpr int NoImagemEscala = posicaoDoCampo(camposNo, "imagem_escala");
constexpr int NoImagemPos = posicaoDoCampo(camposNo, "imagem_pos");
constexpr int NoLarg = posicaoDoCampo(camposNo, "larg");
constexpr int NoMonitorado = posicaoDoCampo(camposNo, "monitorado");
constexpr int NoNome = posicaoDoCampo(camposNo, "nome");
constexpr int NoRede = posicaoDoCampo(camposNo, "rede");
constexpr int NoSala = posicaoDoCampo(camposNo, "sala");
constexpr int NoSoImagem = posicaoDoCampo(camposNo, "so_imagem");
constexpr int NoTipo = posicaoDoCampo(camposNo, "tipo");
constexpr int NoX = posicaoDoCampo(camposNo, "x");
constexpr int NoY = posicaoDoCampo(camposNo, "y");
// Sizes the ValorJson array and tells lerCampos how many fields to expect, 19 here; taking it from
// the table keeps the two from drifting apart.
constexpr int NoTotal = int(std::size(camposNo));
constexpr QByteArrayView camposEnlace[] = {"codigo",    "cor",    "destino", "if_dispositivo", "if_indice", "if_nome",
                                           "monitorar", "origem", "tipo"};
static_assert(camposEmOrdem(camposEnlace));
constexpr int EnCodigo = posicaoDoCampo(camposEnlace, "codigo");
constexpr int EnCor = posicaoDoCampo(camposEnlace, "cor");
constexpr int EnDestino = posicaoDoCampo(camposEnlace, "destino");
constexpr int EnIfDispositivo = posicaoDoCampo(camposEnlace, "if_dispositivo");
constexpr int EnIfIndice = posicaoDoCampo(camposEnlace, "if_indice");
constexpr int EnIfNome = posicaoDoCampo(camposEnlace, "if_nome");
constexpr int EnMonitorar = posicaoDoCampo(camposEnlace, "monitorar");
constexpr int EnOrigem = posicaoDoCampo(camposEnlace, "origem");
constexpr int EnTipo = posicaoDoCampo(camposEnlace, "tipo");
constexpr int EnTotal = int(std::size(camposEnlace));
constexpr QByteArrayView camposRede[] = {"alt", "cidade", "codigo", "cor", "glifo", "larg", "nome", "x", "y"};
static_assert(camposEmOrdem(camposRede));
constexpr int ReAlt = posicaoDoCampo(camposRede, "alt");
constexpr int ReCidade = posicaoDoCampo(camposRede, "cidade");
constexpr int ReCodigo = posicaoDoCampo(camposRede, "codigo");
constexpr int ReCor = posicaoDoCampo(camposRede, "cor");
constexpr int ReGlifo = posicaoDoCampo(camposRede, "glifo");
constexpr int ReLarg = posicaoDoCampo(camposRede, "larg");
constexpr int ReNome = posicaoDoCampo(camposRede, "nome");
constexpr int ReX = posicaoDoCampo(camposRede, "x");
constexpr int ReY = posicaoDoCampo(camposRede, "y");
constexpr int ReTotal = int(std::size(camposRede));
constexpr QByteArrayView camposRedeConexao[] = {"codigo", "destino", "origem", "tipo"};
// In this and the other tables, the keys are the ones the matching reader behind lerMapa asks for;
// a key left out here would be ignored on this path alone.
static_assert(camposEmOrdem(camposRedeConexao));
constexpr int RcCodigo = posicaoDoCampo(camposRedeConexao, "codigo");
constexpr int RcDestino = posicaoDoCampo(camposRedeConexao, "destino");
constexpr int RcOrigem = posicaoDoCampo(camposRedeConexao, "origem");
constexpr int RcTipo = posicaoDoCampo(camposRedeConexao, "tipo");
constexpr int RcTotal = int(std::size(camposRedeConexao));
constexpr QByteArrayView camposSala[] = {"cidade", "codigo", "dispositivos", "empresa", "nome"};
static_assert(camposEmOrdem(camposSala));
constexpr int SaCidade = posicaoDoCampo(camposSala, "cidade");
constexpr int SaCodigo = posicaoDoCampo(camposSala, "codigo");
constexpr int SaDispositivos = posicaoDoCampo(camposSala, "dispositivos");
constexpr int SaEmpresa = posicaoDoCampo(camposSala, "empresa");
constexpr int SaNome = posicaoDoCampo(camposSala, "nome");
constexpr int SaTotal = int(std::size(camposSala));
constexpr QByteArrayView camposPrefs[] = {"animacao",    "banda_cheia", "fundo",     "grade",
                                          "intensidade", "limiar",      "por_dados", "velocidade"};
static_assert(camposEmOrdem(camposPrefs));
constexpr int PrAnimacao = posicaoDoCampo(camposPrefs, "animacao");
constexpr int PrBandaCheia = posicaoDoCampo(camposPrefs, "banda_cheia");
constexpr int PrFundo = posicaoDoCampo(camposPrefs, "fundo");
constexpr int PrGrade = posicaoDoCampo(camposPrefs, "grade");
constexpr int PrIntensidade = posicaoDoCampo(camposPrefs, "intensidade");
constexpr int PrLimiar = posicaoDoCampo(camposPrefs, "limiar");
constexpr int PrPorDados = posicaoDoCampo(camposPrefs, "por_dados");
constexpr int PrVelocidade = posicaoDoCampo(camposPrefs, "velocidade");
constexpr int PrTotal = int(std::size(camposPrefs));
constexpr QByteArrayView camposPar[] = {"rotulo", "valor"};
static_assert(camposEmOrdem(camposPar));
constexpr int ParRotulo = posicaoDoCampo(camposPar, "rotulo");
constexpr int ParValor = posicaoDoCampo(camposPar, "valor");
constexpr int ParTotal = int(std::size(camposPar));

bool presente(const ValorJson& v)
{
    return v.tipo != ValorJson::Tipo::Ausente && v.tipo != ValorJson::Tipo::Nulo;
}

// Lista do valor seguinte, item a item; outro tipo de valor dá lista vazia.
template <typename Lista, typename Ler>
void lerLista(LeitorJson& l, Lista& lista, Ler lerItem)
{
    // Clearing first makes a repeated key replace the earlier list instead of adding to it, as
    // happens in a QJsonObject, where the last value wins.
    lista.clear();
    if (l.espiar() != ValorJson::Tipo::Lista) {
        // The value has to be consumed even when unwanted, or the reader would still stand on it
        // when the caller asks for the next key.
        l.pular();
        return;
    }
    l.abrirLista();
    while (l.proximoItem())
        lista.append(lerItem(l));
}

// Gathers the fields first and converts them afterwards, so the order of keys in the bytes doesn't
// matter. The conversions repeat lerNo field by field with the same fallbacks; a change in one has
// to be made in the other, or the node would depend on which path read it.
No lerNoBruto(LeitorJson& l, bool objeto)
{
    ValorJson v[NoTotal];
    l.lerCampos(camposNo, NoTotal, v);
    No n;
    n.chave = lerTextoChave(v[NoCodigo]);
    // Objects take their number from "id" and devices from "codigo", so a device's "id" is
    // collected in v but not used.
    n.codigo = objeto ? lerInteiro(v[NoId]) : lerInteiro(v[NoCodigo]);
    n.objeto = objeto;
    n.nome = lerTexto(v[NoNome]);
    n.tipo = lerTexto(v[NoTipo]);
    n.endereco = lerTexto(v[NoEndereco]);
    n.monitorado = lerMarca(v[NoMonitorado], false);
    // Checks presence and not type: "x": "abc" beside a numeric "y" still sets temPosicao, with x
    // read as 0.
    n.temPosicao = presente(v[NoX]) && presente(v[NoY]);
    n.x = lerNumero(v[NoX]);
    n.y = lerNumero(v[NoY]);
    n.forma = lerTexto(v[NoForma]);
    n.cor = lerCor(v[NoCor]);
    n.larg = lerInteiroSeAusente(v[NoLarg], 0);
    n.alt = lerInteiroSeAusente(v[NoAlt], 0);
    n.imagem = lerTexto(v[NoImagem]);
    n.imagem_pos = lerTexto(v[NoImagemPos]);
    // null gives 100 here as well, but 50.5 gives 0, because lerInteiroSeAusente falls back just
    // for absent values.
    n.imagem_escala = lerInteiroSeAusente(v[NoImagemEscala], 100);
    n.so_imagem = lerMarca(v[NoSoImagem], false);
    n.exibir_nome = objeto ? lerMarca(v[NoExibirNome], true) : true;
    n.rede = lerInteiroSeAusente(v[NoRede], 0);
    n.sala = lerInteiroSeAusente(v[NoSala], 0);
    return n;
}

// Byte-level twin of lerEnlace. A missing "origem" or "destino" leaves an empty end and the link
// is still returned; nothing here drops incomplete records.
Enlace lerEnlaceBruto(LeitorJson& l)
{
    ValorJson v[EnTotal];
    l.lerCampos(camposEnlace, EnTotal, v);
    Enlace e;
    e.codigo = lerInteiro(v[EnCodigo]);
    e.origem = lerTextoChave(v[EnOrigem]);
    e.destino = lerTextoChave(v[EnDestino]);
    e.tipo = lerTexto(v[EnTipo]);
    e.cor = lerCor(v[EnCor]);
    e.monitorar = lerMarca(v[EnMonitorar], false);
    e.if_nome = lerTexto(v[EnIfNome]);
    e.if_dispositivo = lerInteiroSeAusente(v[EnIfDispositivo], 0);
    e.if_indice = lerTextoChave(v[EnIfIndice]);
    return e;
}

Rede lerRedeBruta(LeitorJson& l)
{
    ValorJson v[ReTotal];
    l.lerCampos(camposRede, ReTotal, v);
    Rede r;
    r.codigo = lerInteiro(v[ReCodigo]);
    r.nome = lerTexto(v[ReNome]);
    r.cidade = lerTexto(v[ReCidade]);
    r.temPosicao = presente(v[ReX]); // "y" não conta
    r.x = lerNumero(v[ReX]);
    r.y = lerNumero(v[ReY]);
    r.larg = lerInteiroSeAusente(v[ReLarg], 0);
    r.alt = lerInteiroSeAusente(v[ReAlt], 0);
    r.cor = lerCor(v[ReCor]);
    r.glifo = lerTexto(v[ReGlifo]);
    return r;
}

RedeConexao lerRedeConexaoBruta(LeitorJson& l)
{
    ValorJson v[RcTotal];
    l.lerCampos(camposRedeConexao, RcTotal, v);
    RedeConexao c;
    c.codigo = lerInteiro(v[RcCodigo]);
    // Network links refer to their ends by integer, so a textual "12" becomes 0 here, whereas
    // lerEnlaceBruto would keep it as text.
    c.origem = lerInteiro(v[RcOrigem]);
    c.destino = lerInteiro(v[RcDestino]);
    c.tipo = lerTexto(v[RcTipo]);
    return c;
}

Sala lerSalaBruta(LeitorJson& l)
{
    ValorJson v[SaTotal];
    l.lerCampos(camposSala, SaTotal, v);
    Sala s;
    s.codigo = lerInteiro(v[SaCodigo]);
    s.nome = lerTexto(v[SaNome]);
    s.empresa = lerTexto(v[SaEmpresa]);
    s.cidade = lerTexto(v[SaCidade]);
    // Here "dispositivos" is a single integer, unlike the list of the same name inside "mapa".
    s.dispositivos = lerInteiro(v[SaDispositivos]);
    return s;
}

// Peeks before reading because a text and an object are consumed by different calls. An item of
// another type goes to lerCampos, which has to step past it and leave both fields empty to match
// lerCatalogo's empty pair.
ParRotuloValor lerParBruto(LeitorJson& l)
{
    if (l.espiar() == ValorJson::Tipo::Texto) {
        const QString s = l.lerValor().texto();
        return ParRotuloValor{s, s};
    }
    ValorJson v[ParTotal];
    l.lerCampos(camposPar, ParTotal, v);
    return ParRotuloValor{lerTexto(v[ParRotulo]), lerTexto(v[ParValor])};
}

// Conjunto montado como conjuntoDe: reserva do tamanho da lista, inserção na ordem.
QSet<int> lerConjunto(LeitorJson& l)
{
    // The length of the list isn't known until its end, yet conjuntoDe reserves before inserting.
    // Buffering the items allows the same sequence of reserve and inserts, which matters because a
    // QSet's iteration order depends on its table size as well as its contents.
    std::vector<int> lidos;
    QSet<int> s;
    if (l.espiar() != ValorJson::Tipo::Lista) {
        l.pular();
        s.reserve(0);
        return s;
    }
    l.abrirLista();
    while (l.proximoItem())
        lidos.push_back(lerInteiro(l.lerValor()));
    // Items that aren't 32-bit integers were read as 0 and duplicates merge on insertion, so [5,
    // null, 5] ends as {5, 0}.
    s.reserve(qsizetype(lidos.size()));
    for (int i : lidos)
        s.insert(i);
    return s;
}

// As listas de "mapa", até o fim, quando nos é montada como em lerMapa.
struct ListasMapa {
    // Devices and objects wait in separate lists because "objetos" may come before "dispositivos"
    // in the bytes, while Mapa::nos needs the devices first.
    QList<No> dispositivos;
    QList<No> objetos;
    QList<Enlace> enlaces;
    QList<Rede> redes;
    QList<RedeConexao> redeConexoes;
};

void lerListasMapa(LeitorJson& l, ListasMapa& m)
{
    // A second "mapa" replaces the first as a whole: lists found just in the earlier one don't
    // survive.
    m = ListasMapa();
    // No pular() follows a refusal, so this relies on entrarNoObjeto having moved past a value
    // that isn't an object. The lists then stay empty.
    if (!l.entrarNoObjeto())
        return;
    QByteArrayView chave;
    while (l.proximaChave(chave)) {
        if (chave == "dispositivos")
            lerLista(l, m.dispositivos, [](LeitorJson& j) { return lerNoBruto(j, false); });
        else if (chave == "objetos")
            lerLista(l, m.objetos, [](LeitorJson& j) { return lerNoBruto(j, true); });
        else if (chave == "conexoes")
            lerLista(l, m.enlaces, lerEnlaceBruto);
        else if (chave == "redes")
            lerLista(l, m.redes, lerRedeBruta);
        else if (chave == "redeConexoes")
            lerLista(l, m.redeConexoes, lerRedeConexaoBruta);
        else
            l.pular();
    }
}

struct Operador {
    // Kept unconverted so the last occurrence decides: "criar": true followed by "criar": 1 ends
    // as false when lerMarca is applied at the end.
    ValorJson criar, excluir, criarObjeto;
    QSet<int> protegidos, proprios, objetosProprios;
};

void lerOperador(LeitorJson& l, Operador& o)
{
    o = Operador();
    // Marks which of the three sets appeared, because lerConjunto already reserves for those and
    // the closing loop must deal with the rest.
    bool vistos[3] = {};
    // Lets one index select both the flag in vistos and the set to fill; the order here must match
    // the numbers chosen for qual below.
    QSet<int>* const conjuntos[3] = {&o.protegidos, &o.proprios, &o.objetosProprios};
    if (l.espiar() == ValorJson::Tipo::Objeto) {
        l.abrirObjeto();
        QByteArrayView chave;
        while (l.proximaChave(chave)) {
            const int qual = chave == "protegidos" ? 0 : chave == "proprios" ? 1 : chave == "objetos_proprios" ? 2 : -1;
            if (qual >= 0) {
                vistos[qual] = true;
                *conjuntos[qual] = lerConjunto(l);
            } else if (chave == "criar") {
                o.criar = l.lerValor();
            } else if (chave == "excluir") {
                o.excluir = l.lerValor();
            } else if (chave == "criar_objeto") {
                o.criarObjeto = l.lerValor();
            } else {
                l.pular();
            }
        }
    } else {
        l.pular();
    }
    // conjuntoDe reserva mesmo a lista ausente.
    for (int i = 0; i < 3; ++i)
        if (!vistos[i])
            conjuntos[i]->reserve(0);
}

} // namespace

// Reads the body in one pass, gathering everything in locals, and assembles the answer once the
// whole body has been accepted. Neither the syntax nor the final value of "ok" is settled before
// that, which is why resposta is assigned last. Keys may come in any order, and each branch must
// consume the value of its key before the loop goes on.
bool lerMapaDoCorpo(const QByteArray& corpo, RespostaMapa& resposta)
{
    LeitorJson l(corpo);
    if (l.espiar() != ValorJson::Tipo::Objeto)
        return false;
    l.abrirObjeto();

    bool ok = false;
    ListasMapa listas;
    QList<Sala> salas;
    Operador operador;
    Catalogos cat;
    QStringList cores;
    bool temPrefs = false;
    PrefsMapa prefs;
    QByteArrayView chave;
    while (l.proximaChave(chave)) {
        if (chave == "ok") {
            ok = l.lerValor().ehVerdadeiro();
        } else if (chave == "mapa") {
            lerListasMapa(l, listas);
        } else if (chave == "salas") {
            lerLista(l, salas, lerSalaBruta);
        } else if (chave == "operador_mapa") {
            lerOperador(l, operador);
        } else if (chave == "prefs") {
            ValorJson v[PrTotal];
            // The returned count plays the part of !p.isEmpty() in lerMapa, so an empty object
            // leaves temPrefs false.
            temPrefs = l.lerCampos(camposPrefs, PrTotal, v) > 0;
            prefs = PrefsMapa();
            if (temPrefs) {
                // Same fallbacks as lerPrefsMapa, including fundo, which becomes empty text
                // without consulting padrao.
                const PrefsMapa padrao;
                prefs.fundo = lerTexto(v[PrFundo]);
                prefs.grade = lerMarca(v[PrGrade], padrao.grade);
                prefs.animacao = lerMarca(v[PrAnimacao], padrao.animacao);
                prefs.intensidade = lerInteiroOu(v[PrIntensidade], padrao.intensidade);
                prefs.velocidade = lerInteiroOu(v[PrVelocidade], padrao.velocidade);
                prefs.por_dados = lerMarca(v[PrPorDados], padrao.por_dados);
                prefs.limiar = lerInteiro64Ou(v[PrLimiar], padrao.limiar);
                prefs.banda_cheia = lerInteiro64Ou(v[PrBandaCheia], padrao.banda_cheia);
            }
        } else if (chave == "catalogos") {
            cat = Catalogos();
            if (!l.entrarNoObjeto())
                continue;
            QByteArrayView nome;
            while (l.proximaChave(nome)) {
                // Null after the chain means the name isn't one of the nine pair lists; cores_mapa
                // holds texts instead of pairs, so it gets its own branch below.
                QList<ParRotuloValor>* lista = nullptr;
                if (nome == "tipos_enlace")
                    lista = &cat.tipos_enlace;
                else if (nome == "formas_objeto")
                    lista = &cat.formas_objeto;
                else if (nome == "tipos_dispositivo")
                    lista = &cat.tipos_dispositivo;
                else if (nome == "metodos_riruradorovir")
                    lista = &cat.metodos_riruradorovir;
                else if (nome == "snmp_versoes")
                    lista = &cat.snmp_versoes;
                else if (nome == "tipos_enlace_rede")
                    lista = &cat.tipos_enlace_rede;
                else if (nome == "glifos_rede")
                    lista = &cat.glifos_rede;
                else if (nome == "imagens")
                    lista = &cat.imagens;
                else if (nome == "posicoes_imagem")
                    lista = &cat.posicoes_imagem;
                if (lista)
                    lerLista(l, *lista, lerParBruto);
                else if (nome == "cores_mapa")
                    lerLista(l, cat.cores_mapa, [](LeitorJson& j) { return lerTexto(j.lerValor()); });
                else
                    l.pular();
            }
        } else {
            l.pular();
        }
    }
    // terminar() decides whether the body as a whole was accepted; the key loops simply stop when
    // proximaChave gives false, whatever the cause. Partial results in the locals are dropped on
    // return.
    if (!l.terminar() || !ok)
        return false;

    RespostaMapa res;
    Mapa& m = res.mapa;
    // Joins the two lists in lerMapa's order, reserving their combined size so the appends needn't
    // reallocate.
    m.nos.reserve(listas.dispositivos.size() + listas.objetos.size());
    for (No& n : listas.dispositivos)
        m.nos.append(std::move(n));
    for (No& n : listas.objetos)
        m.nos.append(std::move(n));
    m.enlaces = std::move(listas.enlaces);
    m.redes = std::move(listas.redes);
    m.redeConexoes = std::move(listas.redeConexoes);
    m.salas = std::move(salas);
    // Comes after nos, enlaces, redes and salas are in place, the same point at which lerMapa
    // calls it.
    m.reindexar();
    m.criar = lerMarca(operador.criar, false);
    m.excluir = lerMarca(operador.excluir, false);
    m.criar_objeto = lerMarca(operador.criarObjeto, false);
    m.protegidos = std::move(operador.protegidos);
    m.proprios = std::move(operador.proprios);
    m.objetos_proprios = std::move(operador.objetosProprios);
    res.temPrefs = temPrefs;
    if (temPrefs)
        res.prefs = prefs;
    res.catalogos = std::move(cat);
    resposta = std::move(res);
    return true;
}

} // namespace kr
