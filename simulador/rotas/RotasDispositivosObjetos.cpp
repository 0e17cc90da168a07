// Rotas dos dispositivos e dos objetos no servidor simulado: o inventário (as
// credenciais só para a administração), o cadastro lido pelo formulário e pela
// ficha, a gravação com a regra das credenciais, as permissões por dispositivo
// e a lista e a gravação dos objetos.
#include "RotasDispositivosObjetos.h"

#include <algorithm>
#include <cmath>

#include <QColor>
#include <QJsonObject>

#include "ContaSimulada.h"
#include "ModeloDemo.h"
#include "RotasDados.h"
#include "ServidorSimulado.h"

namespace kr {

namespace {

using Contexto = ServidorSimulado::Contexto;

QString s(const char* texto)
{
    return QString::fromUtf8(texto);
}

const QString perfilAdministrador = QStringLiteral("ADMINISTRADOR");

RespostaSimulada recusa(int status, const QString& erro)
{
    return RespostaSimulada::json(status, {{s("ok"), false}, {s("erro"), erro}});
}

ModeloDemo::Dispositivo* acharDispositivo(ModeloDemo& m, int codigo)
{
    for (ModeloDemo::Dispositivo& d : m.dispositivos())
        if (d.codigo == codigo)
            return &d;
    return nullptr;
}

ModeloDemo::Objeto* acharObjeto(ModeloDemo& m, int id)
{
    for (ModeloDemo::Objeto& o : m.objetos())
        if (o.id == id)
            return &o;
    return nullptr;
}

int numeroDaConsulta(const Contexto& c, const char* chave, bool* ok)
{
    return c.requisicao.consulta.queryItemValue(QLatin1String(chave)).toInt(ok);
}

// Número inteiro do corpo, venha como número ou como texto.
bool inteiroDoCorpo(const QJsonValue& v, int* saida)
{
    if (v.isDouble()) {
        const double x = v.toDouble();
        if (x != std::trunc(x) || std::fabs(x) > 2147483647.0)
            return false;
        *saida = static_cast<int>(x);
        return true;
    }
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    if (ok)
        *saida = n;
    return ok;
}

bool textoVazio(const QJsonValue& v)
{
    return v.isString() && v.toString().trimmed().isEmpty();
}

struct ParForma {
    const char* valor;
    const char* rotulo;
};
constexpr ParForma formasDosObjetos[] = {{"RETANGULO", "Retângulo"}, {"QUADRADO", "Quadrado"}, {"CIRCULO", "Círculo"},
                                         {"ELIPSE", "Elipse"},       {"NUVEM", "Nuvem"},       {"TEXTO", "Texto"}};

QString rotuloDaForma(const QString& forma)
{
    for (const ParForma& f : formasDosObjetos)
        if (forma == QLatin1String(f.valor))
            return s(f.rotulo);
    return forma;
}

bool formaQuadrada(const QString& forma)
{
    return forma == QLatin1String("QUADRADO") || forma == QLatin1String("CIRCULO");
}

// Vermelho é do "offline": matiz perto de 0°, com cor e luz de verdade.
bool avermelhada(const QString& cor)
{
    const QColor c(cor);
    if (!c.isValid())
        return false;
    const int matiz = c.hslHue();
    return matiz >= 0 && (matiz <= 15 || matiz >= 345) && c.hslSaturationF() >= 0.35 && c.lightnessF() >= 0.2
        && c.lightnessF() <= 0.85;
}

QJsonObject cadastroJson(const ModeloDemo::Dispositivo& d)
{
    return {{s("codigo"), d.codigo},
            {s("nome"), d.nome},
            {s("tipo"), d.tipo},
            {s("endereco"), d.endereco},
            {s("rede"), d.rede},
            {s("sala"), d.sala},
            {s("monitorar"), d.monitorado},
            {s("acesso_ssh"), d.acesso_ssh},
            {s("ssh_porta"), d.ssh_porta},
            {s("snmp_versao"), d.snmp_versao},
            {s("intervalo_seg"), d.intervalo_seg},
            {s("descricao"), d.descricao},
            {s("metodo"), d.metodo},
            {s("routeros_porta"), d.routeros_porta},
            {s("routeros_ssl"), d.routeros_ssl}};
}

// As credenciais guardadas à parte, que "/app/credencial_ver.php" mostra.
void guardarCredenciais(ServidorSimulado& srv, const ModeloDemo::Dispositivo& d)
{
    const std::pair<const char*, const QString*> pares[] = {
        {"dispositivo.usuario", &d.usuario}, {"dispositivo.senha", &d.senha}, {"dispositivo.snmp", &d.comunidade}};
    for (const auto& [contexto, valor] : pares) {
        if (valor->isEmpty())
            srv.removerCredencial(QLatin1String(contexto), d.codigo);
        else
            srv.definirCredencial(QLatin1String(contexto), d.codigo, *valor);
    }
}

QJsonArray conjuntosJson(const QHash<QString, QJsonArray>& conjuntos)
{
    QStringList alvos = conjuntos.keys();
    std::sort(alvos.begin(), alvos.end(), [](const QString& a, const QString& b) {
        return a.isEmpty() != b.isEmpty() ? a.isEmpty() : a.toInt() < b.toInt();
    });
    QJsonArray lista;
    for (const QString& alvo : std::as_const(alvos))
        lista.append(
            QJsonObject{{s("usuario"), alvo.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(alvo.toInt())},
                        {s("permissoes"), conjuntos.value(alvo)}});
    return lista;
}

QJsonObject permissao(const char* chave, const char* rotulo, const char* descricao)
{
    return {{s("chave"), s(chave)}, {s("rotulo"), s(rotulo)}, {s("descricao"), s(descricao)}};
}

} // namespace

EstadoRotasDispositivosObjetos::EstadoRotasDispositivosObjetos(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("estadoRotasDispositivosObjetos"));
    permissoes = {permissao("ver", "Ver o dispositivo", "Aparece no mapa, na lista e na ficha."),
                  permissao("alterar", "Alterar o cadastro", "Nome, endereço, rede, sala e coleta."),
                  permissao("pingar", "Pingar", "Manda um ping a partir do servidor."),
                  permissao("reiniciar", "Reiniciar", "Pede o reinício do equipamento."),
                  permissao("ia", "Usar a IA", "Conversa com o agente sobre este ativo."),
                  permissao("comandos", "Rodar comandos", "Comandos por SSH aprovados."),
                  permissao("credenciais", "Ver as credenciais", "Usuário, senha e comunidade guardados.")};
    padrao = {s("ver"), s("alterar"), s("pingar"), s("ia")};
    // Alguns objetos da demonstração sem tamanho, posição ou escala próprios.
    objetosSemTamanho = {2};
    objetosSemPosicao = {3};
    objetosSemEscala = {3};
    descricaoDoObjeto.insert(1, s("Área do CPD no térreo."));
}

EstadoRotasDispositivosObjetos* estadoRotasDispositivosObjetos(ServidorSimulado& servidor)
{
    return servidor.findChild<EstadoRotasDispositivosObjetos*>(QStringLiteral("estadoRotasDispositivosObjetos"),
                                                               Qt::FindDirectChildrenOnly);
}

void registrarRotasDispositivosObjetos(ServidorSimulado& srv, ModeloDemo& modelo)
{
    auto* estado = new EstadoRotasDispositivosObjetos(&srv);
    ModeloDemo* m = &modelo;
    ServidorSimulado* servidor = &srv;
    const QString dispositivos = s("dispositivos");
    const QString mapa = s("mapa");
    const QString ver = s("ver");
    const QString editar = s("editar");

    // As credenciais da demonstração também ficam onde "/app/credencial_ver.php" as lê.
    for (const ModeloDemo::Dispositivo& d : std::as_const(m->dispositivos()))
        guardarCredenciais(srv, d);

    srv.registrar({s("GET"), s("/dispositivos.php"), true, dispositivos, ver, [m](const Contexto& c) {
                       const bool credenciais =
                           c.requisicao.consulta.queryItemValue(s("credenciais")) == QLatin1String("1");
                       if (credenciais && c.conta->permissao != perfilAdministrador)
                           return recusa(403, s("Só a administração recebe as credenciais dos ativos."));
                       return RespostaSimulada::ok(m->inventarioJson(credenciais));
                   }});

    srv.registrar({s("GET"), s("/app/dispositivo_cadastro.php"), true, dispositivos, ver, [=](const Contexto& c) {
                       bool ok = false;
                       ModeloDemo::Dispositivo* d = acharDispositivo(*m, numeroDaConsulta(c, "codigo", &ok));
                       if (!ok || !d)
                           return RespostaSimulada::erro(404, s("Dispositivo não encontrado."));
                       return RespostaSimulada::ok(
                           {{s("dispositivo"), cadastroJson(*d)},
                            {s("pode_editar"), c.conta->pode(dispositivos, editar) && !d->protegido}});
                   }});

    // Credencial ausente ou vazia mantém a guardada; "-" apaga; "rede"/"sala" vazias são nenhuma.
    srv.registrar({s("POST"), s("/dispositivo_salvar.php"), true, {}, {}, [=](const Contexto& c) {
                       QJsonObject corpo = c.requisicao.json();
                       int codigo = 0;
                       if (inteiroDoCorpo(corpo.value(s("codigo")), &codigo) && codigo > 0) {
                           const ModeloDemo::Dispositivo* d = acharDispositivo(*m, codigo);
                           if (d && d->protegido)
                               return recusa(403, s("Este dispositivo é protegido."));
                       }
                       for (const char* chave : {"cred_usuario", "cred_senha", "cred_snmp"}) {
                           const QJsonValue v = corpo.value(QLatin1String(chave));
                           if (!v.isString() || v.toString().isEmpty())
                               corpo.remove(QLatin1String(chave));
                           else if (v.toString() == QLatin1String("-"))
                               corpo.insert(QLatin1String(chave), QString());
                       }
                       for (const char* chave : {"rede", "sala"}) {
                           int n = 0;
                           const QJsonValue v = corpo.value(QLatin1String(chave));
                           if (!v.isUndefined() && !textoVazio(v) && !inteiroDoCorpo(v, &n))
                               return recusa(422, QStringLiteral("Valor inválido em “%1”.").arg(QLatin1String(chave)));
                       }
                       const ModeloDemo::Resultado r = m->salvarDispositivo(corpo, *c.conta);
                       if (r.status == 200) {
                           const int gravado = r.extra.value(s("dispositivo")).toObject().value(s("codigo")).toInt();
                           if (const ModeloDemo::Dispositivo* d = acharDispositivo(*m, gravado))
                               guardarCredenciais(*servidor, *d);
                       }
                       return respostaDoModelo(r);
                   }});

    srv.registrar({s("GET"), s("/app/dispositivo_permissoes.php"), true, dispositivos, ver, [=](const Contexto& c) {
                       bool ok = false;
                       const int codigo = numeroDaConsulta(c, "dispositivo", &ok);
                       if (!ok || !acharDispositivo(*m, codigo))
                           return RespostaSimulada::erro(404, s("Dispositivo não encontrado."));
                       QList<ContaSimulada> contas = servidor->contas();
                       std::sort(contas.begin(), contas.end(),
                                 [](const ContaSimulada& a, const ContaSimulada& b) { return a.codigo < b.codigo; });
                       QJsonArray usuarios;
                       for (const ContaSimulada& conta : std::as_const(contas))
                           usuarios.append(QJsonObject{
                               {s("codigo"), conta.codigo}, {s("usuario"), conta.usuario}, {s("nome"), conta.nome}});
                       return RespostaSimulada::ok({{s("permissoes"), estado->permissoes},
                                                    {s("padrao"), estado->padrao},
                                                    {s("usuarios"), usuarios},
                                                    {s("conjuntos"), conjuntosJson(estado->conjuntos.value(codigo))}});
                   }});
    srv.registrar({s("POST"), s("/app/dispositivo_permissoes.php"), true, dispositivos, ver, [=](const Contexto& c) {
                       if (c.conta->permissao != perfilAdministrador)
                           return recusa(403, s("Só a administração muda as permissões de um dispositivo."));
                       const QJsonObject corpo = c.requisicao.json();
                       const QJsonValue valorDispositivo = corpo.value(s("dispositivo"));
                       const int codigo = valorDispositivo.toInt();
                       if (!valorDispositivo.isDouble() || !acharDispositivo(*m, codigo))
                           return recusa(404, s("Dispositivo não encontrado."));
                       const QJsonValue valorAlvo = corpo.value(s("usuario"));
                       if (!valorAlvo.isString())
                           return recusa(422, s("Informe o alvo (texto vazio para o grupo USUARIOS)."));
                       const QString alvo = valorAlvo.toString();
                       if (!alvo.isEmpty()) {
                           bool ok = false;
                           const int conta = alvo.toInt(&ok);
                           const QList<ContaSimulada> contas = servidor->contas();
                           const bool existe = ok
                               && std::any_of(contas.cbegin(), contas.cend(),
                                              [conta](const ContaSimulada& x) { return x.codigo == conta; });
                           if (!existe)
                               return recusa(422, s("Usuário desconhecido."));
                       }
                       QStringList oferecidas;
                       for (const QJsonValue& p : std::as_const(estado->permissoes))
                           oferecidas << p.toObject().value(s("chave")).toString();
                       const QJsonArray pedidas = corpo.value(s("permissoes")).toArray();
                       for (const QJsonValue& p : pedidas)
                           if (!p.isString() || !oferecidas.contains(p.toString()))
                               return recusa(422, QStringLiteral("Permissão desconhecida: %1.").arg(p.toString()));
                       QHash<QString, QJsonArray>& doDispositivo = estado->conjuntos[codigo];
                       if (pedidas.isEmpty())
                           doDispositivo.remove(alvo);
                       else
                           doDispositivo.insert(alvo, pedidas);
                       return RespostaSimulada::ok({{s("conjuntos"), conjuntosJson(doDispositivo)}});
                   }});

    srv.registrar(
        {s("GET"), s("/app/objetos.php"), true, mapa, ver, [=](const Contexto& c) {
             QHash<QString, QString> imagens;
             const QJsonArray catalogoImagens =
                 m->mapaJson(*c.conta).value(s("catalogos")).toObject().value(s("imagens")).toArray();
             for (const QJsonValue& v : catalogoImagens)
                 imagens.insert(v[s("valor")].toString(), v[s("rotulo")].toString());
             QHash<int, QString> nomesDasRedes;
             for (const ModeloDemo::Rede& r : std::as_const(m->redes()))
                 nomesDasRedes.insert(r.codigo, r.nome);
             QHash<int, QString> nomesDasContas;
             for (const ContaSimulada& conta : servidor->contas())
                 nomesDasContas.insert(conta.codigo, conta.nome);
             QHash<QString, int> enlaces;
             for (const ModeloDemo::Enlace& e : std::as_const(m->enlaces())) {
                 ++enlaces[e.origem];
                 if (e.destino != e.origem)
                     ++enlaces[e.destino];
             }
             auto ouNulo = [](bool nulo, double valor) {
                 return nulo ? QJsonValue(QJsonValue::Null) : QJsonValue(qRound(valor));
             };
             QJsonArray objetos;
             for (const ModeloDemo::Objeto& o : std::as_const(m->objetos())) {
                 const bool semTamanho = estado->objetosSemTamanho.contains(o.id);
                 const bool semPosicao = estado->objetosSemPosicao.contains(o.id);
                 const QString dono = nomesDasContas.value(o.dono);
                 objetos.append(QJsonObject{
                     {s("codigo"), o.id},
                     {s("nome"), o.nome},
                     {s("exibir_nome"), o.exibir_nome},
                     {s("forma"), o.forma},
                     {s("forma_rotulo"), rotuloDaForma(o.forma)},
                     {s("cor"), o.cor},
                     {s("larg"), ouNulo(semTamanho, o.larg)},
                     {s("alt"), ouNulo(semTamanho, o.alt)},
                     {s("imagem"), o.imagem},
                     {s("imagem_rotulo"), imagens.value(o.imagem)},
                     {s("so_imagem"), o.so_imagem},
                     {s("imagem_pos"), o.imagem_pos},
                     {s("imagem_escala"), ouNulo(estado->objetosSemEscala.contains(o.id), o.imagem_escala)},
                     {s("x"), ouNulo(semPosicao, o.x)},
                     {s("y"), ouNulo(semPosicao, o.y)},
                     {s("descricao"), estado->descricaoDoObjeto.value(o.id)},
                     {s("rede_codigo"), o.rede},
                     {s("rede"), nomesDasRedes.value(o.rede)},
                     {s("enlaces"), enlaces.value(QStringLiteral("o%1").arg(o.id))},
                     {s("cadastrado"), dono.isEmpty() ? QString() : QStringLiteral("%1 em 01/02/2026").arg(dono)},
                 });
             }
             QJsonArray formas;
             for (const ParForma& f : formasDosObjetos)
                 formas.append(QJsonObject{{s("rotulo"), s(f.rotulo)}, {s("valor"), s(f.valor)}});
             const bool pode = c.conta->pode(mapa, editar);
             return RespostaSimulada::ok(
                 {{s("objetos"), objetos},
                  {s("formas"), formas},
                  {s("pode"), QJsonObject{{s("criar"), pode}, {s("editar"), pode}, {s("excluir"), pode}}}});
         }});

    // Números como número ou "" (vazio: o da forma, o mapa posiciona, 100 %); "rede" texto ou ausente.
    srv.registrar(
        {s("POST"), s("/objeto_salvar.php"), true, {}, {}, [=](const Contexto& c) {
             QJsonObject corpo = c.requisicao.json();
             // Quem edita o mapa, ou o dono do objeto (o diálogo de aparência do autor).
             int existente = 0;
             inteiroDoCorpo(corpo.value(s("codigo")), &existente);
             if (!c.conta->pode(mapa, editar)
                 && !(existente > 0 && m->ehDonoDoNo(QStringLiteral("o%1").arg(existente), *c.conta)))
                 return RespostaSimulada::semDireito();
             if (existente > 0 && corpo.contains(s("nome")) && corpo.value(s("nome")).toString().trimmed().isEmpty())
                 return RespostaSimulada::erro(400, s("Informe o nome do objeto."));
             if (avermelhada(corpo.value(s("cor")).toString()))
                 return recusa(422,
                               s("Tons de vermelho são recusados: o vermelho é reservado para “offline” "
                                 "nos dispositivos."));
             int codigo = 0;
             inteiroDoCorpo(corpo.value(s("codigo")), &codigo);
             const ModeloDemo::Objeto* atual = codigo > 0 ? acharObjeto(*m, codigo) : nullptr;
             QString forma = corpo.value(s("forma")).toString();
             if (forma.isEmpty())
                 forma = atual ? atual->forma : s("RETANGULO");
             const QJsonValue rede = corpo.value(s("rede"));
             int codigoRede = 0;
             if (!rede.isUndefined() && !textoVazio(rede)) {
                 const bool existe = rede.isString() && inteiroDoCorpo(rede, &codigoRede)
                     && std::any_of(m->redes().cbegin(), m->redes().cend(),
                                    [codigoRede](const ModeloDemo::Rede& r) { return r.codigo == codigoRede; });
                 if (!existe)
                     return recusa(422, s("Rede inexistente."));
             }
             const bool semTamanho = textoVazio(corpo.value(s("larg"))) || textoVazio(corpo.value(s("alt")));
             if (semTamanho) {
                 corpo.insert(s("larg"), formaQuadrada(forma) ? 90 : 130);
                 corpo.insert(s("alt"), formaQuadrada(forma) ? 90 : 80);
             }
             const bool semPosicao = textoVazio(corpo.value(s("x"))) || textoVazio(corpo.value(s("y")))
                 || (!atual && (!corpo.contains(s("x")) || !corpo.contains(s("y"))));
             if (semPosicao) {
                 corpo.remove(s("x"));
                 corpo.remove(s("y"));
             }
             const bool semEscala = textoVazio(corpo.value(s("imagem_escala")));
             if (semEscala)
                 corpo.insert(s("imagem_escala"), 100);
             const ModeloDemo::Resultado r = m->salvarObjeto(corpo, *c.conta);
             if (r.status != 200)
                 return respostaDoModelo(r);
             const int id = r.extra.value(s("objeto")).toObject().value(s("id")).toInt();
             auto marcar = [id](QSet<int>& conjunto, bool nulo, bool mexeu) {
                 if (nulo)
                     conjunto.insert(id);
                 else if (mexeu)
                     conjunto.remove(id);
             };
             marcar(estado->objetosSemTamanho, semTamanho, corpo.contains(s("larg")));
             marcar(estado->objetosSemPosicao, semPosicao, corpo.contains(s("x")));
             marcar(estado->objetosSemEscala, semEscala, corpo.contains(s("imagem_escala")));
             if (corpo.value(s("descricao")).isString())
                 estado->descricaoDoObjeto.insert(id, corpo.value(s("descricao")).toString().trimmed());
             return respostaDoModelo(r);
         }});
}

} // namespace kr
