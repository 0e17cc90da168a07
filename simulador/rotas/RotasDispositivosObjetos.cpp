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

const QString perfilAdministrador = QStringLiteral("ADMINISTRADOR");

// Builds the body by hand with "ok" false and the reason, for refusals decided in these handlers
// before the model is asked to save.
RespostaSimulada recusa(int status, const QString& erro)
{
    return RespostaSimulada::json(status, {{QStringLiteral("ok"), false}, {QStringLiteral("erro"), erro}});
}

// Linear search that returns a pointer into the model's own list, or null. Don't keep it across a
// save, which may move the elements; the save route searches again afterwards for that reason.
ModeloDemo::Dispositivo* acharDispositivo(ModeloDemo& m, int codigo)
{
    for (ModeloDemo::Dispositivo& d : m.dispositivos())
        if (d.codigo == codigo)
            return &d;
    return nullptr;
}

// Same search for objects, with the same limit on the pointer's life. Null is a normal result
// here: the save route takes it as "no current object" and falls back to defaults.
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
        // Fractions are refused instead of truncated: 3.0 gives 3, 3.5 fails. The limit comes
        // before the cast because converting a double outside the range of int is undefined
        // behaviour.
        const double x = v.toDouble();
        if (x != std::trunc(x) || std::fabs(x) > 2147483647.0)
            return false;
        *saida = static_cast<int>(x);
        return true;
    }
    // Anything that isn't text (null, boolean, list, absent field) turns into an empty string and
    // fails here, while " 12 " gives 12. On failure the output is left untouched, so callers start
    // it at 0.
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    if (ok)
        *saida = n;
    return ok;
}

bool textoVazio(const QJsonValue& v)
{
    // True only for text that is empty or just spaces. An absent field or a null isn't "empty":
    // the save routes rely on this to tell a field that was cleared from one that wasn't sent.
    return v.isString() && v.toString().trimmed().isEmpty();
}

struct ParForma {
    const char* valor;
    const char* rotulo;
};
// Serves both as the label lookup and as the "formas" list sent to the client, in this order. The
// labels have accents, so they must be read as UTF-8.
constexpr ParForma formasDosObjetos[] = {{"RETANGULO", "Retângulo"}, {"QUADRADO", "Quadrado"}, {"CIRCULO", "Círculo"},
                                         {"ELIPSE", "Elipse"},       {"NUVEM", "Nuvem"},       {"TEXTO", "Texto"}};

QString rotuloDaForma(const QString& forma)
{
    // A shape outside the table is shown by its own code, so the list never gets an empty label
    // for it.
    for (const ParForma& f : formasDosObjetos)
        if (forma == QLatin1String(f.valor))
            return QString::fromUtf8(f.rotulo);
    return forma;
}

// The shapes with equal sides, which get 90 x 90 as default size where the others get 130 x 80.
bool formaQuadrada(const QString& forma)
{
    return forma == QLatin1String("QUADRADO") || forma == QLatin1String("CIRCULO");
}

// Vermelho é do "offline": matiz perto de 0°, com cor e luz de verdade.
bool avermelhada(const QString& cor)
{
    // Text that isn't a colour, including the empty text of an absent field, isn't reddish and
    // passes this check.
    const QColor c(cor);
    if (!c.isValid())
        return false;
    // Red sits on both ends of the hue circle, hence the two ranges, and greys return -1 and drop
    // out. "#ff0000" (hue 0, saturation 1, lightness 0.5) is reddish; "#ffcccc" has the same hue
    // but lightness 0.9, so it is accepted, as is the very dark "#330000" at 0.1.
    const int matiz = c.hslHue();
    return matiz >= 0 && (matiz <= 15 || matiz >= 345) && c.hslSaturationF() >= 0.35 && c.lightnessF() >= 0.2
        && c.lightnessF() <= 0.85;
}

// Leaves out user, password and SNMP community on purpose: this goes to whoever can see the
// devices, not just to the administration. Don't add those fields here.
QJsonObject cadastroJson(const ModeloDemo::Dispositivo& d)
{
    return {{QStringLiteral("codigo"), d.codigo},
            {QStringLiteral("nome"), d.nome},
            {QStringLiteral("tipo"), d.tipo},
            {QStringLiteral("endereco"), d.endereco},
            {QStringLiteral("rede"), d.rede},
            {QStringLiteral("sala"), d.sala},
            {QStringLiteral("monitorar"), d.monitorado},
            {QStringLiteral("acesso_ssh"), d.acesso_ssh},
            {QStringLiteral("ssh_porta"), d.ssh_porta},
            {QStringLiteral("snmp_versao"), d.snmp_versao},
            {QStringLiteral("intervalo_seg"), d.intervalo_seg},
            {QStringLiteral("descricao"), d.descricao},
            {QStringLiteral("metodo"), d.metodo},
            {QStringLiteral("routeros_porta"), d.routeros_porta},
            {QStringLiteral("routeros_ssl"), d.routeros_ssl}};
}

// As credenciais guardadas à parte, que "/app/credencial_ver.php" mostra.
void guardarCredenciais(ServidorSimulado& srv, const ModeloDemo::Dispositivo& d)
{
    // Pairs each credential context with the address of its field, so no value is copied; the
    // pointers are good only while d lives, which covers this call.
    const std::pair<const char*, const QString*> pares[] = {
        {"dispositivo.usuario", &d.usuario}, {"dispositivo.senha", &d.senha}, {"dispositivo.snmp", &d.comunidade}};
    for (const auto& [contexto, valor] : pares) {
        // An empty field removes the stored entry, so a credential erased from the device doesn't
        // linger in the server's store.
        if (valor->isEmpty())
            srv.removerCredencial(QLatin1String(contexto), d.codigo);
        else
            srv.definirCredencial(QLatin1String(contexto), d.codigo, *valor);
    }
}

QJsonArray conjuntosJson(const QHash<QString, QJsonArray>& conjuntos)
{
    // A QHash has no defined key order, so the targets are sorted to give the same reply each
    // time: the group (empty text) first, then the accounts by number, with "9" before "10".
    QStringList alvos = conjuntos.keys();
    std::sort(alvos.begin(), alvos.end(), [](const QString& a, const QString& b) {
        return a.isEmpty() != b.isEmpty() ? a.isEmpty() : a.toInt() < b.toInt();
    });
    QJsonArray lista;
    // The group's empty key leaves as null and an account's key as a number, though inside the
    // state both are text.
    for (const QString& alvo : std::as_const(alvos))
        lista.append(QJsonObject{
            {QStringLiteral("usuario"), alvo.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(alvo.toInt())},
            {QStringLiteral("permissoes"), conjuntos.value(alvo)}});
    return lista;
}

// One entry of the list of offered permissions. The texts carry accents, hence fromUtf8; "chave"
// is what the sets store and what the save route compares.
QJsonObject permissao(const char* chave, const char* rotulo, const char* descricao)
{
    return {{QStringLiteral("chave"), QString::fromUtf8(chave)},
            {QStringLiteral("rotulo"), QString::fromUtf8(rotulo)},
            {QStringLiteral("descricao"), QString::fromUtf8(descricao)}};
}

} // namespace

EstadoRotasDispositivosObjetos::EstadoRotasDispositivosObjetos(QObject* parent)
    : QObject(parent)
{
    // The lookup function finds this object by this exact name, so the two strings must change
    // together.
    setObjectName(QStringLiteral("estadoRotasDispositivosObjetos"));
    permissoes = {permissao("ver", "Ver o dispositivo", "Aparece no mapa, na lista e na ficha."),
                  permissao("alterar", "Alterar o cadastro", "Nome, endereço, rede, sala e coleta."),
                  permissao("pingar", "Pingar", "Manda um ping a partir do servidor."),
                  permissao("reiniciar", "Reiniciar", "Pede o reinício do equipamento."),
                  permissao("ia", "Usar a IA", "Conversa com o agente sobre este ativo."),
                  permissao("comandos", "Rodar comandos", "Comandos por SSH aprovados."),
                  permissao("credenciais", "Ver as credenciais", "Usuário, senha e comunidade guardados.")};
    // Each key here must also exist in the list above. Restarting, commands and credentials are
    // left out of the default.
    padrao = {QStringLiteral("ver"), QStringLiteral("alterar"), QStringLiteral("pingar"), QStringLiteral("ia")};
    // Alguns objetos da demonstração sem tamanho, posição ou escala próprios.
    objetosSemTamanho = {2};
    // These ids only raise a flag: the model still holds numbers for the objects, and the list
    // route sends null in their place.
    objetosSemPosicao = {3};
    objetosSemEscala = {3};
    descricaoDoObjeto.insert(1, QStringLiteral("Área do CPD no térreo."));
}

EstadoRotasDispositivosObjetos* estadoRotasDispositivosObjetos(ServidorSimulado& servidor)
{
    // Returns null until the routes have been registered on this server, and looks only at its
    // direct children, where the constructor call below puts the state.
    return servidor.findChild<EstadoRotasDispositivosObjetos*>(QStringLiteral("estadoRotasDispositivosObjetos"),
                                                               Qt::FindDirectChildrenOnly);
}

void registrarRotasDispositivosObjetos(ServidorSimulado& srv, ModeloDemo& modelo)
{
    // The server is the parent and destroys the state, while the handlers keep this raw pointer.
    // Register once per server: a second call would create another state with the same name, and
    // the lookup returns just one of them.
    auto* estado = new EstadoRotasDispositivosObjetos(&srv);
    // The handlers below capture by value with [=]. Taking pointers first means they share the one
    // model and server; using the reference parameters inside them would try to copy the objects.
    ModeloDemo* m = &modelo;
    ServidorSimulado* servidor = &srv;
    const QString dispositivos = QStringLiteral("dispositivos");
    const QString mapa = QStringLiteral("mapa");
    const QString ver = QStringLiteral("ver");
    const QString editar = QStringLiteral("editar");

    // As credenciais da demonstração também ficam onde "/app/credencial_ver.php" as lê.
    for (const ModeloDemo::Dispositivo& d : std::as_const(m->dispositivos()))
        guardarCredenciais(srv, d);

    srv.registrar(
        {QStringLiteral("GET"), QStringLiteral("/dispositivos.php"), true, dispositivos, ver, [m](const Contexto& c) {
             // Only the exact value "1" asks for credentials; any other value, or none, gives the
             // ordinary inventory.
             const bool credenciais =
                 c.requisicao.consulta.queryItemValue(QStringLiteral("credenciais")) == QLatin1String("1");
             // Seeing devices is enough for the route, so the stricter rule for credentials has to
             // be checked here, before the inventory is built with them.
             if (credenciais && c.conta->permissao != perfilAdministrador)
                 return recusa(403, QStringLiteral("Só a administração recebe as credenciais dos ativos."));
             return RespostaSimulada::ok(m->inventarioJson(credenciais));
         }});

    srv.registrar({QStringLiteral("GET"), QStringLiteral("/app/dispositivo_cadastro.php"), true, dispositivos, ver,
                   [=](const Contexto& c) {
                       bool ok = false;
                       // When the parse fails the search runs with 0, but its result is discarded
                       // because ok is tested first below.
                       ModeloDemo::Dispositivo* d = acharDispositivo(*m, numeroDaConsulta(c, "codigo", &ok));
                       if (!ok || !d)
                           return RespostaSimulada::erro(404, QStringLiteral("Dispositivo não encontrado."));
                       // A protected device reports "pode_editar" false even to someone with the
                       // edit right, in step with the 403 that the save route gives for it.
                       return RespostaSimulada::ok(
                           {{QStringLiteral("dispositivo"), cadastroJson(*d)},
                            {QStringLiteral("pode_editar"), c.conta->pode(dispositivos, editar) && !d->protegido}});
                   }});

    // Credencial ausente ou vazia mantém a guardada; "-" apaga; "rede"/"sala" vazias são nenhuma.
    srv.registrar(
        {QStringLiteral("POST"), QStringLiteral("/dispositivo_salvar.php"), true, {}, {}, [=](const Contexto& c) {
             // A mutable copy: the fields are normalised in it before the model sees them.
             QJsonObject corpo = c.requisicao.json();
             int codigo = 0;
             // The protection check needs a positive code. A request with no code, or an
             // unreadable one, points to no existing device and goes on to the model.
             if (inteiroDoCorpo(corpo.value(QStringLiteral("codigo")), &codigo) && codigo > 0) {
                 const ModeloDemo::Dispositivo* d = acharDispositivo(*m, codigo);
                 if (d && d->protegido)
                     return recusa(403, QStringLiteral("Este dispositivo é protegido."));
             }
             // Translates the client's convention into the one handed to the model: "" removes the
             // key, "-" turns into "", and "abc" stays as it is. The empty test must come before
             // the "-" step, or the "" written there would be taken for "keep". Values that aren't
             // text are dropped as well.
             for (const char* chave : {"cred_usuario", "cred_senha", "cred_snmp"}) {
                 const QJsonValue v = corpo.value(QLatin1String(chave));
                 if (!v.isString() || v.toString().isEmpty())
                     corpo.remove(QLatin1String(chave));
                 else if (v.toString() == QLatin1String("-"))
                     corpo.insert(QLatin1String(chave), QString());
             }
             // Only validates; n is thrown away and the body goes on unchanged. 12, "12", "" and
             // an absent field pass, while "abc", 1.5 and null give 422.
             for (const char* chave : {"rede", "sala"}) {
                 int n = 0;
                 const QJsonValue v = corpo.value(QLatin1String(chave));
                 if (!v.isUndefined() && !textoVazio(v) && !inteiroDoCorpo(v, &n))
                     return recusa(422, QStringLiteral("Valor inválido em “%1”.").arg(QLatin1String(chave)));
             }
             // The route names no section or action, so the account goes along with the body to
             // the model.
             const ModeloDemo::Resultado r = m->salvarDispositivo(corpo, *c.conta);
             if (r.status == 200) {
                 // The code is read from the model's reply, not from the request, because a
                 // request without a code has none to offer.
                 const int gravado =
                     r.extra.value(QStringLiteral("dispositivo")).toObject().value(QStringLiteral("codigo")).toInt();
                 // Searched again after the save, so the credentials copied to the server's store
                 // are the ones the device now holds, including those just erased.
                 if (const ModeloDemo::Dispositivo* d = acharDispositivo(*m, gravado))
                     guardarCredenciais(*servidor, *d);
             }
             return respostaDoModelo(r);
         }});

    srv.registrar({QStringLiteral("GET"), QStringLiteral("/app/dispositivo_permissoes.php"), true, dispositivos, ver,
                   [=](const Contexto& c) {
                       bool ok = false;
                       const int codigo = numeroDaConsulta(c, "dispositivo", &ok);
                       if (!ok || !acharDispositivo(*m, codigo))
                           return RespostaSimulada::erro(404, QStringLiteral("Dispositivo não encontrado."));
                       // A local copy, so sorting by code doesn't disturb the server's own list.
                       QList<ContaSimulada> contas = servidor->contas();
                       std::sort(contas.begin(), contas.end(),
                                 [](const ContaSimulada& a, const ContaSimulada& b) { return a.codigo < b.codigo; });
                       QJsonArray usuarios;
                       for (const ContaSimulada& conta : std::as_const(contas))
                           usuarios.append(QJsonObject{{QStringLiteral("codigo"), conta.codigo},
                                                       {QStringLiteral("usuario"), conta.usuario},
                                                       {QStringLiteral("nome"), conta.nome}});
                       // value() gives an empty set for a device without an entry and doesn't
                       // create one, so reading leaves the state as it was.
                       return RespostaSimulada::ok(
                           {{QStringLiteral("permissoes"), estado->permissoes},
                            {QStringLiteral("padrao"), estado->padrao},
                            {QStringLiteral("usuarios"), usuarios},
                            {QStringLiteral("conjuntos"), conjuntosJson(estado->conjuntos.value(codigo))}});
                   }});
    srv.registrar(
        {QStringLiteral("POST"), QStringLiteral("/app/dispositivo_permissoes.php"), true, dispositivos, ver,
         [=](const Contexto& c) {
             // The route itself asks only for the right to see devices, which lets viewers read
             // the sets with GET; changing them is restricted here to the administrator profile.
             if (c.conta->permissao != perfilAdministrador)
                 return recusa(403, QStringLiteral("Só a administração muda as permissões de um dispositivo."));
             const QJsonObject corpo = c.requisicao.json();
             const QJsonValue valorDispositivo = corpo.value(QStringLiteral("dispositivo"));
             const int codigo = valorDispositivo.toInt();
             // The device must come as a JSON number. The text "5" makes toInt return 0 and is
             // refused by isDouble, unlike the account below, which must come as text.
             if (!valorDispositivo.isDouble() || !acharDispositivo(*m, codigo))
                 return recusa(404, QStringLiteral("Dispositivo não encontrado."));
             const QJsonValue valorAlvo = corpo.value(QStringLiteral("usuario"));
             // An absent or null target is refused rather than read as "", because "" means the
             // whole group and a forgotten field would change everyone in it.
             if (!valorAlvo.isString())
                 return recusa(422, QStringLiteral("Informe o alvo (texto vazio para o grupo USUARIOS)."));
             const QString alvo = valorAlvo.toString();
             // The group needs no lookup; any other target has to be a number that matches an
             // existing account.
             if (!alvo.isEmpty()) {
                 bool ok = false;
                 const int conta = alvo.toInt(&ok);
                 const QList<ContaSimulada> contas = servidor->contas();
                 const bool existe = ok && std::any_of(contas.cbegin(), contas.cend(), [conta](const ContaSimulada& x) {
                                         return x.codigo == conta;
                                     });
                 if (!existe)
                     return recusa(422, QStringLiteral("Usuário desconhecido."));
             }
             // The accepted keys come from the state's own list, so changing that list changes
             // both what is offered and what can be saved.
             QStringList oferecidas;
             for (const QJsonValue& p : std::as_const(estado->permissoes))
                 oferecidas << p.toObject().value(QStringLiteral("chave")).toString();
             const QJsonArray pedidas = corpo.value(QStringLiteral("permissoes")).toArray();
             // All keys are checked before anything is written, so one unknown key refuses the
             // whole request and leaves the previous set intact.
             for (const QJsonValue& p : pedidas)
                 if (!p.isString() || !oferecidas.contains(p.toString()))
                     return recusa(422, QStringLiteral("Permissão desconhecida: %1.").arg(p.toString()));
             // operator[] creates the device's entry when it is missing, and the reference lets
             // the change below land directly in the state.
             QHash<QString, QJsonArray>& doDispositivo = estado->conjuntos[codigo];
             // An empty list erases the target's entry instead of storing an empty set, so the
             // target disappears from "conjuntos" in the reply.
             if (pedidas.isEmpty())
                 doDispositivo.remove(alvo);
             else
                 doDispositivo.insert(alvo, pedidas);
             return RespostaSimulada::ok({{QStringLiteral("conjuntos"), conjuntosJson(doDispositivo)}});
         }});

    srv.registrar({QStringLiteral("GET"), QStringLiteral("/app/objetos.php"), true, mapa, ver, [=](const Contexto& c) {
                       QHash<QString, QString> imagens;
                       // The image labels come from the catalogue in the map JSON built for this
                       // account, so the list uses the same names as the map.
                       const QJsonArray catalogoImagens = m->mapaJson(*c.conta)
                                                              .value(QStringLiteral("catalogos"))
                                                              .toObject()
                                                              .value(QStringLiteral("imagens"))
                                                              .toArray();
                       for (const QJsonValue& v : catalogoImagens)
                           imagens.insert(v[QStringLiteral("valor")].toString(),
                                          v[QStringLiteral("rotulo")].toString());
                       QHash<int, QString> nomesDasRedes;
                       for (const ModeloDemo::Rede& r : std::as_const(m->redes()))
                           nomesDasRedes.insert(r.codigo, r.nome);
                       QHash<int, QString> nomesDasContas;
                       for (const ContaSimulada& conta : servidor->contas())
                           nomesDasContas.insert(conta.codigo, conta.nome);
                       // Counts links per node, with the node written as text: object 7 is "o7". A
                       // link from a node to itself counts once, hence the test below. With o1 to
                       // o2 and o1 to o1, o1 gets 2 and o2 gets 1.
                       QHash<QString, int> enlaces;
                       for (const ModeloDemo::Enlace& e : std::as_const(m->enlaces())) {
                           ++enlaces[e.origem];
                           if (e.destino != e.origem)
                               ++enlaces[e.destino];
                       }
                       // Chooses between null, for a value left automatic, and the number rounded
                       // to an integer.
                       auto ouNulo = [](bool nulo, double valor) {
                           return nulo ? QJsonValue(QJsonValue::Null) : QJsonValue(qRound(valor));
                       };
                       QJsonArray objetos;
                       for (const ModeloDemo::Objeto& o : std::as_const(m->objetos())) {
                           // The flags win over the model: it may hold 130 x 80 for an object
                           // whose size was left blank, and the client must still receive null to
                           // show the field empty.
                           const bool semTamanho = estado->objetosSemTamanho.contains(o.id);
                           const bool semPosicao = estado->objetosSemPosicao.contains(o.id);
                           // An owner code with no matching account gives an empty name, which in
                           // turn leaves "cadastrado" empty.
                           const QString dono = nomesDasContas.value(o.dono);
                           objetos.append(QJsonObject{
                               {QStringLiteral("codigo"), o.id},
                               {QStringLiteral("nome"), o.nome},
                               {QStringLiteral("exibir_nome"), o.exibir_nome},
                               {QStringLiteral("forma"), o.forma},
                               {QStringLiteral("forma_rotulo"), rotuloDaForma(o.forma)},
                               {QStringLiteral("cor"), o.cor},
                               {QStringLiteral("larg"), ouNulo(semTamanho, o.larg)},
                               {QStringLiteral("alt"), ouNulo(semTamanho, o.alt)},
                               {QStringLiteral("imagem"), o.imagem},
                               {QStringLiteral("imagem_rotulo"), imagens.value(o.imagem)},
                               {QStringLiteral("so_imagem"), o.so_imagem},
                               {QStringLiteral("imagem_pos"), o.imagem_pos},
                               {QStringLiteral("imagem_escala"),
                                ouNulo(estado->objetosSemEscala.contains(o.id), o.imagem_escala)},
                               {QStringLiteral("x"), ouNulo(semPosicao, o.x)},
                               {QStringLiteral("y"), ouNulo(semPosicao, o.y)},
                               {QStringLiteral("descricao"), estado->descricaoDoObjeto.value(o.id)},
                               {QStringLiteral("rede_codigo"), o.rede},
                               {QStringLiteral("rede"), nomesDasRedes.value(o.rede)},
                               {QStringLiteral("enlaces"), enlaces.value(QStringLiteral("o%1").arg(o.id))},
                               {QStringLiteral("cadastrado"),
                                dono.isEmpty() ? QString() : QStringLiteral("%1 em 01/02/2026").arg(dono)},
                           });
                       }
                       QJsonArray formas;
                       for (const ParForma& f : formasDosObjetos)
                           formas.append(QJsonObject{{QStringLiteral("rotulo"), QString::fromUtf8(f.rotulo)},
                                                     {QStringLiteral("valor"), QString::fromUtf8(f.valor)}});
                       // A single right, editing the map, answers for creating, editing and
                       // deleting in this reply.
                       const bool pode = c.conta->pode(mapa, editar);
                       return RespostaSimulada::ok({{QStringLiteral("objetos"), objetos},
                                                    {QStringLiteral("formas"), formas},
                                                    {QStringLiteral("pode"),
                                                     QJsonObject{{QStringLiteral("criar"), pode},
                                                                 {QStringLiteral("editar"), pode},
                                                                 {QStringLiteral("excluir"), pode}}}});
                   }});

    // Números como número ou "" (vazio: o da forma, o mapa posiciona, 100 %); "rede" texto ou ausente.
    srv.registrar(
        {QStringLiteral("POST"), QStringLiteral("/objeto_salvar.php"), true, {}, {}, [=](const Contexto& c) {
             QJsonObject corpo = c.requisicao.json();
             // Quem edita o mapa, ou o dono do objeto (o diálogo de aparência do autor).
             int existente = 0;
             // The result is ignored on purpose: with a missing or unreadable code the variable
             // stays 0, which means there is no existing object.
             inteiroDoCorpo(corpo.value(QStringLiteral("codigo")), &existente);
             // The route names no right, so it is checked here. An owner without the edit right
             // passes only for an existing object; creating one takes the right to edit the map.
             if (!c.conta->pode(mapa, editar)
                 && !(existente > 0 && m->ehDonoDoNo(QStringLiteral("o%1").arg(existente), *c.conta)))
                 return RespostaSimulada::semDireito();
             // An existing object may be saved without the "nome" field, but not with a blank one.
             // A value that isn't text reads as empty and is refused too.
             if (existente > 0 && corpo.contains(QStringLiteral("nome"))
                 && corpo.value(QStringLiteral("nome")).toString().trimmed().isEmpty())
                 return RespostaSimulada::erro(400, QStringLiteral("Informe o nome do objeto."));
             if (avermelhada(corpo.value(QStringLiteral("cor")).toString()))
                 return recusa(422,
                               QStringLiteral("Tons de vermelho são recusados: o vermelho é reservado para “offline” "
                                              "nos dispositivos."));
             int codigo = 0;
             inteiroDoCorpo(corpo.value(QStringLiteral("codigo")), &codigo);
             // Used only before the save, to fill in defaults; null when there is no code or no
             // object has it.
             const ModeloDemo::Objeto* atual = codigo > 0 ? acharObjeto(*m, codigo) : nullptr;
             QString forma = corpo.value(QStringLiteral("forma")).toString();
             // This shape only picks the default size below; it isn't written back to the body. An
             // edit without a shape uses the current one, so a circle keeps its square default.
             if (forma.isEmpty())
                 forma = atual ? atual->forma : QStringLiteral("RETANGULO");
             const QJsonValue rede = corpo.value(QStringLiteral("rede"));
             int codigoRede = 0;
             if (!rede.isUndefined() && !textoVazio(rede)) {
                 // The network must be text here: "3" passes if it exists, the number 3 is
                 // refused. The order matters: inteiroDoCorpo fills codigoRede before the lambda
                 // copies it, which the short circuit guarantees.
                 const bool existe = rede.isString() && inteiroDoCorpo(rede, &codigoRede)
                     && std::any_of(m->redes().cbegin(), m->redes().cend(),
                                    [codigoRede](const ModeloDemo::Rede& r) { return r.codigo == codigoRede; });
                 if (!existe)
                     return recusa(422, QStringLiteral("Rede inexistente."));
             }
             const bool semTamanho =
                 textoVazio(corpo.value(QStringLiteral("larg"))) || textoVazio(corpo.value(QStringLiteral("alt")));
             // One blank side resets both: a cloud sent with "larg" blank and "alt" 200 is saved
             // as 130 x 80, and a circle as 90 x 90. Absent sides don't count as blank and stay
             // out of the body.
             if (semTamanho) {
                 corpo.insert(QStringLiteral("larg"), formaQuadrada(forma) ? 90 : 130);
                 corpo.insert(QStringLiteral("alt"), formaQuadrada(forma) ? 90 : 80);
             }
             // A blank coordinate asks for automatic placement. A new object also gets it when
             // either coordinate is missing, but for an existing one a missing coordinate isn't a
             // request to reposition.
             const bool semPosicao = textoVazio(corpo.value(QStringLiteral("x")))
                 || textoVazio(corpo.value(QStringLiteral("y")))
                 || (!atual && (!corpo.contains(QStringLiteral("x")) || !corpo.contains(QStringLiteral("y"))));
             if (semPosicao) {
                 // Both go, even if only one was blank, so the model doesn't receive half a
                 // position.
                 corpo.remove(QStringLiteral("x"));
                 corpo.remove(QStringLiteral("y"));
             }
             const bool semEscala = textoVazio(corpo.value(QStringLiteral("imagem_escala")));
             // The model gets a real number, 100, while the flag recorded after the save remembers
             // that the client left it blank.
             if (semEscala)
                 corpo.insert(QStringLiteral("imagem_escala"), 100);
             const ModeloDemo::Resultado r = m->salvarObjeto(corpo, *c.conta);
             // Nothing in the state changes unless the model accepted the object, so a refused
             // save leaves flags and description alone.
             if (r.status != 200)
                 return respostaDoModelo(r);
             // Taken from the reply, since a new object has no id in the request.
             const int id = r.extra.value(QStringLiteral("objeto")).toObject().value(QStringLiteral("id")).toInt();
             // Keeps a flag in step with the save: blank sets it, a real value clears it, and a
             // field that wasn't sent leaves it as it was.
             auto marcar = [id](QSet<int>& conjunto, bool nulo, bool mexeu) {
                 if (nulo)
                     conjunto.insert(id);
                 else if (mexeu)
                     conjunto.remove(id);
             };
             // "larg" is in the body even when the size was blank, because the default was
             // inserted above; that is why marcar tests the blank case first.
             marcar(estado->objetosSemTamanho, semTamanho, corpo.contains(QStringLiteral("larg")));
             // Here the body has already lost "x" if the position was blank, so finding it means a
             // real position was sent.
             marcar(estado->objetosSemPosicao, semPosicao, corpo.contains(QStringLiteral("x")));
             marcar(estado->objetosSemEscala, semEscala, corpo.contains(QStringLiteral("imagem_escala")));
             // The description lives in the state, not in the model. Empty text is stored and
             // clears it; an absent field keeps the previous one.
             if (corpo.value(QStringLiteral("descricao")).isString())
                 estado->descricaoDoObjeto.insert(id, corpo.value(QStringLiteral("descricao")).toString().trimmed());
             return respostaDoModelo(r);
         }});
}

} // namespace kr
