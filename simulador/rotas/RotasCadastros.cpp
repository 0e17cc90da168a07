// Rotas das telas de cadastro do servidor simulado.
#include "RotasCadastros.h"

#include <algorithm>
#include <memory>

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QPointF>

#include "ModeloDemo.h"
#include "ServidorSimulado.h"

namespace kr {

namespace {

using Contexto = ServidorSimulado::Contexto;

// These records are built by position, as in {code, name, sigla, text}, so field order is part of
// their contract: swapping two QString fields would still compile and mix up the data.
struct EstadoH {
    int codigo = 0;
    QString nome, sigla, cadastrado;
};
// "estado" holds the codigo of the parent EstadoH. "alterado" stays empty until the first edit,
// and listaDeCidades shows a dash in that case.
struct CidadeH {
    int codigo = 0, estado = 0;
    QString nome, descricao, cadastrado, alterado;
};
// "cidade" is the codigo of the parent city, or 0 when the company came from a room with no city
// text.
struct EmpresaH {
    int codigo = 0, cidade = 0;
    QString nome, endereco, cadastrado;
};
// The room name is not here: it is read from the map room with the same codigo, so both records
// must be created and removed together. "andar" is a QJsonValue because it may be a number or null
// from the initial data, or text after a save.
struct SalaH {
    int codigo = 0, empresa = 0;
    QString descricao, cadastrado;
    QJsonValue andar;
};
// Has no code of its own, as it is stored in a hash under the network's codigo. A "cidade" of 0
// means no city, and "vlan" is either a number or JSON null.
struct RedeExtra {
    int cidade = 0;
    QString cidr, tipo, descricao, cadastrado;
    QJsonValue vlan;
    bool cor_auto = false;
};

// O que os cadastros guardam além do modelo do mapa. Os nomes das salas e das
// redes, a cidade de cada rede (em texto) e a sua cor ficam no modelo.
struct Cadastros {
    // Not owned. It must be set before montarCadastros or any lookup in the map, since none of
    // them tests it for null.
    ModeloDemo* modelo = nullptr;
    QList<EstadoH> estados;
    QList<CidadeH> cidades;
    QList<EmpresaH> empresas;
    QList<SalaH> salas;
    QHash<int, RedeExtra> redes;
    // A device with no entry here has no place yet, and the room route sends null coordinates for
    // it.
    QHash<int, QPointF> posicoes; // na planta da sala, por dispositivo
    // Shared by states, cities, companies and rooms, and incremented before use, so the first new
    // record gets 1001 whatever its type. Networks and their connections don't use it: they take
    // the highest existing code plus one.
    int proximo = 1000;

    // Linear search that returns the first match, or nullptr. The pointer leads into the list
    // itself, so writing through it changes the stored record, and it must not be kept across an
    // append or a removal, which may move the elements.
    template <class T>
    static T* achar(QList<T>& lista, int codigo)
    {
        for (T& x : lista)
            if (x.codigo == codigo)
                return &x;
        return nullptr;
    }
    ModeloDemo::Sala* salaDoMapa(int codigo) { return achar(modelo->salas(), codigo); }
    ModeloDemo::Rede* redeDoMapa(int codigo) { return achar(modelo->redes(), codigo); }

    // Code 0 and codes with no record give empty text, so callers need no test of their own.
    QString textoDaCidade(int codigo)
    {
        const CidadeH* c = achar(cidades, codigo);
        return c ? c->nome : QString();
    }
    // Follows two links, city to state, and gives empty text if either is missing.
    QString siglaDaCidade(int codigo)
    {
        const CidadeH* c = achar(cidades, codigo);
        const EstadoH* e = c ? achar(estados, c->estado) : nullptr;
        return e ? e->sigla : QString();
    }
    // Os textos de empresa e cidade das salas do mapa e a cidade das redes.
    void sincronizar()
    {
        // The map keeps copies of names as text, while the records here hold codes. This rewrites
        // the copies from the codes, so it has to run after any change to a company name, a city
        // name or one of those links. Renaming a city, for example, reaches the rooms of its
        // companies and its networks in one pass.
        for (const SalaH& sala : std::as_const(salas)) {
            ModeloDemo::Sala* m = salaDoMapa(sala.codigo);
            const EmpresaH* e = achar(empresas, sala.empresa);
            // A room lacking either its map entry or its company keeps the texts it had.
            if (m && e) {
                m->empresa = e->nome;
                m->cidade = textoDaCidade(e->cidade);
            }
        }
        // Unlike rooms, networks are overwritten unconditionally. One without an entry in the hash
        // gets a default RedeExtra, whose city 0 turns into empty text.
        for (ModeloDemo::Rede& r : modelo->redes())
            r.cidade = textoDaCidade(redes.value(r.codigo).cidade);
    }
};

// Makes the text shown as author and date: an account named Operador on 5 March 2026 gives
// "Operador em 05/03/2026". Both values go into a single arg call, so a "%2" inside a name is not
// taken for the date's place. A null account leaves the name empty.
QString quemQuando(const ContaSimulada* conta)
{
    return QStringLiteral("%1 em %2")
        .arg(conta ? conta->nome : QString(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
}

// Builds the coded hierarchy from a model that holds only names. Rooms bring cities and companies
// into being, networks may add further cities, and devices get their first places. It expects
// empty lists, because new codes come from the list size plus one, and it must run once, before
// sincronizar.
void montarCadastros(Cadastros& c)
{
    // A fixed text in the same shape as quemQuando, so the initial records read the same on
    // whatever day the server starts.
    const QString hoje = QStringLiteral("Administração em 02/03/2026");
    c.estados = {{1, QStringLiteral("São Paulo"), QStringLiteral("SP"), hoje},
                 {2, QStringLiteral("Minas Gerais"), QStringLiteral("MG"), hoje}};
    QHash<QString, int> cidadePorNome;
    // Returns the code for a city name and creates the city the first time the name appears. Names
    // A, B, A in that order give 1, 2, 1. New cities all go under state 1, since the model's texts
    // used here carry no state.
    auto cidade = [&](const QString& nome) {
        // 0 stands for no city, so an empty name does not create a nameless record.
        if (nome.isEmpty())
            return 0;
        auto it = cidadePorNome.constFind(nome);
        if (it != cidadePorNome.constEnd())
            return *it;
        // Starting from an empty list, codes run from 1 upwards, far from those handed out later
        // by "proximo", which begin at 1001.
        const int codigo = int(c.cidades.size()) + 1;
        c.cidades.append({codigo, 1, nome, QString(), hoje, QString()});
        cidadePorNome.insert(nome, codigo);
        return codigo;
    };
    QHash<QString, int> empresaPorNome;
    for (const ModeloDemo::Sala& sala : c.modelo->salas()) {
        const int codigoCidade = cidade(sala.cidade);
        // The city is part of the key, so one company name found in two cities becomes two
        // companies, each with its own parent.
        const QString chave = sala.empresa + QLatin1Char('|') + sala.cidade;
        // value() gives 0 for an absent key. As real codes start at 1, 0 can safely mean "not
        // created yet".
        int empresa = empresaPorNome.value(chave);
        if (!empresa) {
            empresa = int(c.empresas.size()) + 1;
            c.empresas.append({empresa, codigoCidade, sala.empresa, QStringLiteral("Av. Central, 100"), hoje});
            empresaPorNome.insert(chave, empresa);
        }
        // The room keeps the code it has in the map, which is what links the two records. Room 1
        // gets floor 1; the others get null.
        c.salas.append({sala.codigo, empresa, QString(), hoje, sala.codigo == 1 ? QJsonValue(1) : QJsonValue()});
    }
    // Runs after the rooms, so a city already named by a room is reused and one named only by a
    // network is added at the end of the list.
    for (const ModeloDemo::Rede& r : c.modelo->redes()) {
        RedeExtra extra;
        extra.cidade = cidade(r.cidade);
        extra.cidr = QStringLiteral("10.%1.0.0/16").arg(r.codigo);
        extra.vlan = r.codigo % 2 ? QJsonValue(100 + r.codigo) : QJsonValue(QJsonValue::Null);
        extra.tipo = r.codigo == 4 ? QStringLiteral("VPN") : QStringLiteral("LAN");
        // An empty colour in the model means automatic colour. The network save route keeps the
        // same rule in the other direction.
        extra.cor_auto = r.cor.isEmpty();
        extra.cadastrado = hoje;
        c.redes.insert(r.codigo, extra);
    }
    // Na planta, só alguns dispositivos de cada sala já têm lugar.
    QHash<int, int> porSala;
    for (const ModeloDemo::Dispositivo& d : c.modelo->dispositivos()) {
        // Room 0 means the device is in no room, so it has no plan to be placed on.
        if (!d.sala)
            continue;
        // operator[] starts a new room at 0, and n takes the count before the increment. The first
        // three devices land at x 40, 220 and 400, with y 380; from the fourth on there is no
        // position. These points fit the limits used when a position is saved.
        const int n = porSala[d.sala]++;
        if (n < 3)
            c.posicoes.insert(d.codigo, QPointF(40 + 180.0 * n, 380));
    }
}

// Tells the client which actions to offer. "ver" is left out because the routes that call this
// already require it. The account is dereferenced, so it must not be null.
QJsonObject pode(const ContaSimulada* conta, const QString& modulo)
{
    return {{QStringLiteral("criar"), conta->pode(modulo, QStringLiteral("criar"))},
            {QStringLiteral("editar"), conta->pode(modulo, QStringLiteral("editar"))},
            {QStringLiteral("excluir"), conta->pode(modulo, QStringLiteral("excluir"))}};
}

// Sends a list under "erros" with status 422, so a form can show several messages at once. Other
// refusals carry a single text.
RespostaSimulada errosDeValidacao(const QStringList& erros)
{
    return RespostaSimulada::json(
        422, {{QStringLiteral("ok"), false}, {QStringLiteral("erros"), QJsonArray::fromStringList(erros)}});
}

// Accepts a code sent as a number or as text, so 12 and "12" both give 12. A missing key, null,
// unreadable text or a number with a fraction gives 0, which the callers then look up like any
// other code.
int numeroDe(const QJsonObject& corpo, const char* chave)
{
    const QJsonValue v = corpo.value(QLatin1String(chave));
    return v.isString() ? v.toString().toInt() : v.toInt();
}

// Trimming makes a value of nothing but spaces count as empty in the required-field tests. Values
// that are not JSON strings, numbers included, also come back empty.
QString textoDe(const QJsonObject& corpo, const char* chave)
{
    return corpo.value(QLatin1String(chave)).toString().trimmed();
}

} // namespace

// Sets up the registry over the demo model and adds the routes that read and change it. All state
// lives in one Cadastros shared by the handlers plus the model itself, so what one route saves the
// next request sees. The model is held by address and must outlive the handlers. The usual path of
// a change is: check rights, validate, write the record, then sincronizar.
void registrarRotasCadastros(ServidorSimulado& srv, ModeloDemo& modelo)
{
    // Handlers that need the registry hold their own copy of this shared_ptr, which keeps it alive
    // after this function returns.
    auto c = std::make_shared<Cadastros>();
    // The order matters: the seeding reads the model, and sincronizar needs the records that the
    // seeding creates.
    c->modelo = &modelo;
    montarCadastros(*c);
    c->sincronizar();

    const QString hierarquia = QStringLiteral("hierarquia");
    const QString redes = QStringLiteral("redes");
    const QString ver = QStringLiteral("ver");

    // Describes the forms of the four levels as data, so the client can build them without knowing
    // the fields beforehand. The names given here are the contract with the other hierarchy
    // routes: "tipo" is the value they compare, and the field names are the keys that
    // hierarquia_salvar.php reads.
    srv.registrar(
        {QStringLiteral("GET"), QStringLiteral("/app/hierarquia_campos.php"), true, hierarquia, ver,
         [](const Contexto&) {
             // Optional attributes are written only when they apply, so a missing "max", "tipo" or
             // "maiusculo" means no limit, a plain field or free case.
             auto campo = [](const char* nome, const char* rotulo, bool obrigatorio, int max, bool longo = false,
                             bool maiusculo = false) {
                 // The labels contain accented letters written as UTF-8 bytes, hence fromUtf8;
                 // reading them as Latin-1 would garble "Endereço".
                 QJsonObject o{{QStringLiteral("nome"), QString::fromUtf8(nome)},
                               {QStringLiteral("rotulo"), QString::fromUtf8(rotulo)},
                               {QStringLiteral("obrigatorio"), obrigatorio}};
                 if (max > 0)
                     o.insert(QStringLiteral("max"), max);
                 if (longo)
                     o.insert(QStringLiteral("tipo"), QStringLiteral("textarea"));
                 if (maiusculo)
                     o.insert(QStringLiteral("maiusculo"), true);
                 return o;
             };
             // "pai" is the "tipo" of the level above, and empty for the topmost one.
             auto nivel = [](const char* tipo, const char* singular, const char* plural, const char* pai,
                             const QJsonArray& campos) {
                 return QJsonObject{{QStringLiteral("tipo"), QString::fromUtf8(tipo)},
                                    {QStringLiteral("singular"), QString::fromUtf8(singular)},
                                    {QStringLiteral("plural"), QString::fromUtf8(plural)},
                                    {QStringLiteral("pai"), QString::fromUtf8(pai)},
                                    {QStringLiteral("campos"), campos}};
             };
             // Levels go from the top down, each naming the one before it as parent. The limit of
             // 2 for "sigla" agrees with the size the save route demands.
             return RespostaSimulada::ok(
                 {{QStringLiteral("niveis"),
                   QJsonArray{
                       nivel("estados", "Estado", "Estados", "",
                             {campo("nome", "Nome do estado", true, 60),
                              campo("sigla", "Sigla (UF)", true, 2, false, true)}),
                       nivel("cidades", "Cidade", "Cidades", "estados",
                             {campo("nome", "Nome da cidade", true, 80),
                              campo("descricao", "Descrição", false, 500, true)}),
                       nivel("empresas", "Empresa", "Empresas", "cidades",
                             {campo("nome", "Nome da empresa", true, 80), campo("endereco", "Endereço", false, 160)}),
                       nivel("salas", "Sala", "Salas", "empresas",
                             {campo("nome", "Nome da sala", true, 60), campo("andar", "Andar", false, 4),
                              campo("descricao", "Descrição", false, 500, true)}),
                   }}});
         }});

    // Builds the whole tree by nested scans, matching each record's parent code at each level. A
    // record whose parent code has no match does not appear, such as a company with city 0.
    srv.registrar(
        {QStringLiteral("GET"), QStringLiteral("/app/hierarquia.php"), true, hierarquia, ver, [c](const Contexto&) {
             QJsonArray estados;
             for (const EstadoH& e : std::as_const(c->estados)) {
                 QJsonArray cidades;
                 for (const CidadeH& ci : std::as_const(c->cidades)) {
                     if (ci.estado != e.codigo)
                         continue;
                     QJsonArray empresas;
                     for (const EmpresaH& em : std::as_const(c->empresas)) {
                         if (em.cidade != ci.codigo)
                             continue;
                         QJsonArray salas;
                         for (const SalaH& sa : std::as_const(c->salas)) {
                             if (sa.empresa != em.codigo)
                                 continue;
                             // The name comes from the map room. If that is missing, the room is
                             // still listed, with an empty name.
                             const ModeloDemo::Sala* m = c->salaDoMapa(sa.codigo);
                             int quantos = 0;
                             // The comparison yields true or false, which adds 1 or 0 to the
                             // count.
                             for (const ModeloDemo::Dispositivo& d : c->modelo->dispositivos())
                                 quantos += d.sala == sa.codigo;
                             // QJsonArray is stored by value, so each inner array has to be
                             // complete before it is put into its parent object; items added
                             // afterwards would not show up there.
                             salas.append(QJsonObject{{QStringLiteral("codigo"), sa.codigo},
                                                      {QStringLiteral("nome"), m ? m->nome : QString()},
                                                      {QStringLiteral("cadastrado"), sa.cadastrado},
                                                      {QStringLiteral("dispositivos"), quantos}});
                         }
                         empresas.append(QJsonObject{{QStringLiteral("codigo"), em.codigo},
                                                     {QStringLiteral("nome"), em.nome},
                                                     {QStringLiteral("endereco"), em.endereco},
                                                     {QStringLiteral("cadastrado"), em.cadastrado},
                                                     {QStringLiteral("salas"), salas}});
                     }
                     cidades.append(QJsonObject{{QStringLiteral("codigo"), ci.codigo},
                                                {QStringLiteral("nome"), ci.nome},
                                                {QStringLiteral("cadastrado"), ci.cadastrado},
                                                {QStringLiteral("empresas"), empresas}});
                 }
                 estados.append(QJsonObject{{QStringLiteral("codigo"), e.codigo},
                                            {QStringLiteral("nome"), e.nome},
                                            {QStringLiteral("sigla"), e.sigla},
                                            {QStringLiteral("cadastrado"), e.cadastrado},
                                            {QStringLiteral("cidades"), cidades}});
             }
             return RespostaSimulada::ok({{QStringLiteral("estados"), estados}});
         }});

    srv.registrar(
        {QStringLiteral("GET"), QStringLiteral("/app/hierarquia_item.php"), true, hierarquia, ver,
         [c](const Contexto& ctx) {
             const QString tipo = ctx.requisicao.consulta.queryItemValue(QStringLiteral("tipo"));
             const int codigo = ctx.requisicao.consulta.queryItemValue(QStringLiteral("codigo")).toInt();
             // An item that stays empty is the sign for "not found". That works because each
             // branch inserts its keys even when the values are blank, so a found record never
             // looks empty.
             QJsonObject item;
             // Stays 0 for states, which have no parent.
             int pai = 0;
             if (tipo == QLatin1String("estados")) {
                 if (const EstadoH* e = Cadastros::achar(c->estados, codigo))
                     item = {{QStringLiteral("nome"), e->nome}, {QStringLiteral("sigla"), e->sigla}};
             } else if (tipo == QLatin1String("cidades")) {
                 if (const CidadeH* ci = Cadastros::achar(c->cidades, codigo)) {
                     item = {{QStringLiteral("nome"), ci->nome}, {QStringLiteral("descricao"), ci->descricao}};
                     pai = ci->estado;
                 }
             } else if (tipo == QLatin1String("empresas")) {
                 if (const EmpresaH* em = Cadastros::achar(c->empresas, codigo)) {
                     item = {{QStringLiteral("nome"), em->nome}, {QStringLiteral("endereco"), em->endereco}};
                     pai = em->cidade;
                 }
             } else if (tipo == QLatin1String("salas")) {
                 if (const SalaH* sa = Cadastros::achar(c->salas, codigo)) {
                     const ModeloDemo::Sala* m = c->salaDoMapa(codigo);
                     item = {{QStringLiteral("nome"), m ? m->nome : QString()},
                             {QStringLiteral("descricao"), sa->descricao},
                             {QStringLiteral("andar"), sa->andar}};
                     pai = sa->empresa;
                 }
             } else {
                 // An unknown type is a malformed request and gets 400, kept apart from the 404
                 // for a valid type with an unknown code.
                 return RespostaSimulada::erro(400, QStringLiteral("Tipo desconhecido."));
             }
             if (item.isEmpty())
                 return RespostaSimulada::erro(404, QStringLiteral("Item não encontrado."));
             return RespostaSimulada::ok({{QStringLiteral("item"), item}, {QStringLiteral("pai"), pai}});
         }});

    // The route itself asks only for "ver", because whether "criar" or "editar" is needed depends
    // on the body. The handler settles that before it validates or changes anything.
    srv.registrar(
        {QStringLiteral("POST"), QStringLiteral("/app/hierarquia_salvar.php"), true, hierarquia, ver,
         [c](const Contexto& ctx) {
             const QJsonObject corpo = ctx.requisicao.json();
             const QString tipo = textoDe(corpo, "tipo");
             const int codigo = numeroDe(corpo, "codigo");
             // What counts is whether the key is present, not its value. A body with "codigo" set
             // to 0 or null is an edit, and ends in 404 if no record has that code.
             const bool novo = !corpo.contains(QLatin1String("codigo"));
             if (auto recusa = recusarSemDireito(ctx, QStringLiteral("hierarquia"),
                                                 novo ? QStringLiteral("criar") : QStringLiteral("editar")))
                 return *recusa;
             const QString nome = textoDe(corpo, "nome");
             if (nome.isEmpty())
                 return errosDeValidacao({QStringLiteral("Informe o nome.")});
             // Used only for new records. An edit through this route leaves the record under the
             // parent it already has.
             const int pai = numeroDe(corpo, "pai");
             const QString quem = quemQuando(ctx.conta);
             if (tipo == QLatin1String("estados")) {
                 // Uppercased before the size test and before storing, so "sp" is kept as "SP",
                 // while "s" is refused with 422.
                 const QString sigla = textoDe(corpo, "sigla").toUpper();
                 if (sigla.size() != 2)
                     return errosDeValidacao({QStringLiteral("A sigla tem duas letras.")});
                 if (novo) {
                     // The increment takes place only after the checks have passed, so a refused
                     // request uses up no code.
                     c->estados.append({++c->proximo, nome, sigla, quem});
                 } else if (EstadoH* e = Cadastros::achar(c->estados, codigo)) {
                     e->nome = nome;
                     e->sigla = sigla;
                 } else {
                     return RespostaSimulada::erro(404, QStringLiteral("Estado não encontrado."));
                 }
             } else if (tipo == QLatin1String("cidades")) {
                 // Checked before the append, otherwise the city would hang from a state that
                 // doesn't exist and drop out of the tree.
                 if (novo && !Cadastros::achar(c->estados, pai))
                     return RespostaSimulada::erro(400, QStringLiteral("Escolha o estado da cidade."));
                 if (novo) {
                     c->cidades.append({++c->proximo, pai, nome, textoDe(corpo, "descricao"), quem, QString()});
                 } else if (CidadeH* ci = Cadastros::achar(c->cidades, codigo)) {
                     // The pointer leads into the list, so these assignments are the save.
                     // "cadastrado" is left alone and keeps the original author, while "alterado"
                     // records this edit.
                     ci->nome = nome;
                     ci->descricao = textoDe(corpo, "descricao");
                     ci->alterado = quem;
                 } else {
                     return RespostaSimulada::erro(404, QStringLiteral("Cidade não encontrada."));
                 }
             } else if (tipo == QLatin1String("empresas")) {
                 // For a new company the parent must be a city that exists; 0, from a missing
                 // "pai", fails here unless a city has that code.
                 if (novo && !Cadastros::achar(c->cidades, pai))
                     return RespostaSimulada::erro(400, QStringLiteral("Escolha a cidade da empresa."));
                 if (novo) {
                     c->empresas.append({++c->proximo, pai, nome, textoDe(corpo, "endereco"), quem});
                 } else if (EmpresaH* em = Cadastros::achar(c->empresas, codigo)) {
                     em->nome = nome;
                     em->endereco = textoDe(corpo, "endereco");
                 } else {
                     return RespostaSimulada::erro(404, QStringLiteral("Empresa não encontrada."));
                 }
             } else if (tipo == QLatin1String("salas")) {
                 if (novo && !Cadastros::achar(c->empresas, pai))
                     return RespostaSimulada::erro(400, QStringLiteral("Escolha a empresa da sala."));
                 // Kept as text, so an empty field is stored as an empty string, not as the null
                 // that the initial data uses.
                 const QString andar = textoDe(corpo, "andar");
                 if (novo) {
                     // The code is taken once and used twice: the record and the map room must
                     // share it, or salaDoMapa would not find the room.
                     const int n = ++c->proximo;
                     c->salas.append({n, pai, textoDe(corpo, "descricao"), quem, andar});
                     // Company and city are left empty here and filled in by the sincronizar call
                     // at the end of the handler.
                     c->modelo->salas().append({n, nome, QString(), QString()});
                 } else if (SalaH* sa = Cadastros::achar(c->salas, codigo)) {
                     sa->descricao = textoDe(corpo, "descricao");
                     sa->andar = andar;
                     // The name belongs to the map room, so that is where a rename goes.
                     if (ModeloDemo::Sala* m = c->salaDoMapa(codigo))
                         m->nome = nome;
                 } else {
                     return RespostaSimulada::erro(404, QStringLiteral("Sala não encontrada."));
                 }
             } else {
                 return RespostaSimulada::erro(400, QStringLiteral("Tipo desconhecido."));
             }
             // Reached after a successful save of any type. Renaming a company or a city changes
             // texts copied into the map; the error returns above skip this because they have
             // changed nothing.
             c->sincronizar();
             return RespostaSimulada::ok();
         }});

    // Deletes one item of any level, but never cascades: an item that others still point to is
    // refused with 409, so no child is left without its parent. Here the right needed is fixed, so
    // the route declares it.
    srv.registrar({QStringLiteral("POST"), QStringLiteral("/app/hierarquia_excluir.php"), true, hierarquia,
                   QStringLiteral("excluir"), [c](const Contexto& ctx) {
                       const QJsonObject corpo = ctx.requisicao.json();
                       const QString tipo = textoDe(corpo, "tipo");
                       const int codigo = numeroDe(corpo, "codigo");
                       auto ocupado = [](const char* texto) {
                           return RespostaSimulada::json(
                               409,
                               {{QStringLiteral("ok"), false}, {QStringLiteral("erro"), QString::fromUtf8(texto)}});
                       };
                       // Works on any list whose elements have "codigo", which is why the same
                       // lambda serves both the records and the map rooms. The change in size
                       // tells whether something was removed.
                       auto remover = [codigo](auto& lista) {
                           const auto antes = lista.size();
                           lista.removeIf([codigo](const auto& x) { return x.codigo == codigo; });
                           return lista.size() != antes;
                       };
                       // Also stays false for an unknown type, which therefore ends in the same
                       // 404 as an unknown code.
                       bool removido = false;
                       if (tipo == QLatin1String("estados")) {
                           if (std::any_of(c->cidades.cbegin(), c->cidades.cend(),
                                           [codigo](const CidadeH& x) { return x.estado == codigo; }))
                               return ocupado("O estado ainda tem cidades.");
                           removido = remover(c->estados);
                       } else if (tipo == QLatin1String("cidades")) {
                           if (std::any_of(c->empresas.cbegin(), c->empresas.cend(),
                                           [codigo](const EmpresaH& x) { return x.cidade == codigo; }))
                               return ocupado("A cidade ainda tem empresas.");
                           // Networks point to cities as well, so having no companies is not
                           // enough to let a city go.
                           for (const RedeExtra& r : std::as_const(c->redes))
                               if (r.cidade == codigo)
                                   return ocupado("A cidade ainda tem redes.");
                           removido = remover(c->cidades);
                       } else if (tipo == QLatin1String("empresas")) {
                           if (std::any_of(c->salas.cbegin(), c->salas.cend(),
                                           [codigo](const SalaH& x) { return x.empresa == codigo; }))
                               return ocupado("A empresa ainda tem salas.");
                           removido = remover(c->empresas);
                       } else if (tipo == QLatin1String("salas")) {
                           // Devices are kept in the model, not in the records, so that is where
                           // occupation has to be checked.
                           for (const ModeloDemo::Dispositivo& d : c->modelo->dispositivos())
                               if (d.sala == codigo)
                                   return ocupado("A sala ainda tem dispositivos.");
                           // The record decides the answer; the map room with the same code goes
                           // along with it, so no room remains in the map without a record.
                           removido = remover(c->salas);
                           remover(c->modelo->salas());
                       }
                       if (!removido)
                           return RespostaSimulada::erro(404, QStringLiteral("Item não encontrado."));
                       // No sincronizar is needed: whatever was removed had nothing pointing to
                       // it, so no copied text depends on it.
                       return RespostaSimulada::ok();
                   }});

    // Runs again at each request, so the counts reflect the registry at that moment. It holds its
    // own share of the registry, and the handler below keeps a copy of the lambda.
    auto listaDeCidades = [c]() {
        QJsonArray lista;
        for (const CidadeH& ci : std::as_const(c->cidades)) {
            // May be null if the state is gone; sigla and state name are then sent empty.
            const EstadoH* e = Cadastros::achar(c->estados, ci.estado);
            int empresas = 0, nRedes = 0;
            for (const EmpresaH& em : std::as_const(c->empresas))
                empresas += em.cidade == ci.codigo;
            for (const RedeExtra& r : std::as_const(c->redes))
                nRedes += r.cidade == ci.codigo;
            lista.append(
                QJsonObject{{QStringLiteral("codigo"), ci.codigo},
                            {QStringLiteral("nome"), ci.nome},
                            {QStringLiteral("sigla"), e ? e->sigla : QString()},
                            {QStringLiteral("estado"), e ? e->nome : QString()},
                            {QStringLiteral("descricao"), ci.descricao},
                            {QStringLiteral("cadastrado"), ci.cadastrado},
                            {QStringLiteral("alterado"), ci.alterado.isEmpty() ? QStringLiteral("—") : ci.alterado},
                            {QStringLiteral("empresas"), empresas},
                            {QStringLiteral("redes"), nRedes}});
        }
        return lista;
    };
    // Sends the states along with the cities, giving the form its choices in the same answer, plus
    // the flags for what this account may do.
    srv.registrar({QStringLiteral("GET"), QStringLiteral("/app/cidades.php"), true, hierarquia, ver,
                   [c, listaDeCidades](const Contexto& ctx) {
                       QJsonArray estados;
                       for (const EstadoH& e : std::as_const(c->estados))
                           estados.append(QJsonObject{{QStringLiteral("codigo"), e.codigo},
                                                      {QStringLiteral("nome"), e.nome},
                                                      {QStringLiteral("sigla"), e.sigla}});
                       return RespostaSimulada::ok(
                           {{QStringLiteral("cidades"), listaDeCidades()},
                            {QStringLiteral("estados"), estados},
                            {QStringLiteral("pode"), pode(ctx.conta, QStringLiteral("hierarquia"))}});
                   }});
    // Writes to the same list as hierarquia_salvar.php but with another contract: the keys are
    // "estado" and "nome_cidade", the errors are gathered instead of stopping at the first, and an
    // edit may move the city to another state.
    srv.registrar({QStringLiteral("POST"), QStringLiteral("/app/cidade_salvar.php"), true, hierarquia, ver,
                   [c](const Contexto& ctx) {
                       const QJsonObject corpo = ctx.requisicao.json();
                       const bool novo = !corpo.contains(QLatin1String("codigo"));
                       if (auto recusa = recusarSemDireito(ctx, QStringLiteral("hierarquia"),
                                                           novo ? QStringLiteral("criar") : QStringLiteral("editar")))
                           return *recusa;
                       const int estado = numeroDe(corpo, "estado");
                       const QString nome = textoDe(corpo, "nome_cidade");
                       QStringList erros;
                       // Required for edits too, since the edit below overwrites the state link.
                       if (!Cadastros::achar(c->estados, estado))
                           erros << QStringLiteral("Escolha o estado.");
                       if (nome.isEmpty())
                           erros << QStringLiteral("Informe o nome da cidade.");
                       if (!erros.isEmpty())
                           return errosDeValidacao(erros);
                       if (novo) {
                           c->cidades.append({++c->proximo, estado, nome, textoDe(corpo, "descricao"),
                                              quemQuando(ctx.conta), QString()});
                       } else if (CidadeH* ci = Cadastros::achar(c->cidades, numeroDe(corpo, "codigo"))) {
                           ci->estado = estado;
                           ci->nome = nome;
                           ci->descricao = textoDe(corpo, "descricao");
                           ci->alterado = quemQuando(ctx.conta);
                       } else {
                           return RespostaSimulada::erro(404, QStringLiteral("Cidade não encontrada."));
                       }
                       // A new city name has to reach the rooms and networks that carry it as
                       // text. The state's sigla needs no such copy, as siglaDaCidade looks it up
                       // on demand.
                       c->sincronizar();
                       return RespostaSimulada::ok();
                   }});
    srv.registrar({QStringLiteral("POST"), QStringLiteral("/app/cidade_excluir.php"), true, hierarquia,
                   QStringLiteral("excluir"), [c](const Contexto& ctx) {
                       const int codigo = numeroDe(ctx.requisicao.json(), "codigo");
                       // Existence is tested first, so an unknown code gets 404 and not a 409
                       // about dependents.
                       if (!Cadastros::achar(c->cidades, codigo))
                           return RespostaSimulada::erro(404, QStringLiteral("Cidade não encontrada."));
                       // Networks are tested before companies, so a city that has both is refused
                       // on account of its networks; hierarquia_excluir.php tests them the other
                       // way round.
                       for (const RedeExtra& r : std::as_const(c->redes))
                           if (r.cidade == codigo)
                               return RespostaSimulada::erro(409, QStringLiteral("A cidade ainda tem redes."));
                       for (const EmpresaH& em : std::as_const(c->empresas))
                           if (em.cidade == codigo)
                               return RespostaSimulada::erro(409, QStringLiteral("A cidade ainda tem empresas."));
                       c->cidades.removeIf([codigo](const CidadeH& x) { return x.codigo == codigo; });
                       return RespostaSimulada::ok();
                   }});

    srv.registrar(
        {QStringLiteral("GET"), QStringLiteral("/app/redes.php"), true, redes, ver, [c](const Contexto& ctx) {
             QJsonArray lista;
             for (const ModeloDemo::Rede& r : c->modelo->redes()) {
                 // value() hands back a copy, or a default record when the network has no entry,
                 // so reading the list never adds to the hash.
                 const RedeExtra extra = c->redes.value(r.codigo);
                 int quantos = 0;
                 for (const ModeloDemo::Dispositivo& d : c->modelo->dispositivos())
                     quantos += d.rede == r.codigo;
                 // Joins name and sigla, as in "São Paulo / SP". With city 0 the whole text is
                 // empty, so no lone slash appears.
                 const QString cidade = extra.cidade
                     ? QStringLiteral("%1 / %2").arg(c->textoDaCidade(extra.cidade), c->siglaDaCidade(extra.cidade))
                     : QString();
                 lista.append(QJsonObject{{QStringLiteral("codigo"), r.codigo},
                                          {QStringLiteral("nome"), r.nome},
                                          {QStringLiteral("cidade"), cidade},
                                          {QStringLiteral("cidr"), extra.cidr},
                                          {QStringLiteral("vlan"), extra.vlan},
                                          {QStringLiteral("tipo"), extra.tipo},
                                          {QStringLiteral("dispositivos"), quantos},
                                          {QStringLiteral("cadastrado"), extra.cadastrado}});
             }
             return RespostaSimulada::ok({{QStringLiteral("redes"), lista},
                                          {QStringLiteral("pode"), pode(ctx.conta, QStringLiteral("redes"))}});
         }});
    srv.registrar({QStringLiteral("GET"), QStringLiteral("/app/rede.php"), true, redes, ver, [c](const Contexto& ctx) {
                       const int codigo = ctx.requisicao.consulta.queryItemValue(QStringLiteral("codigo")).toInt();
                       const ModeloDemo::Rede* r = c->redeDoMapa(codigo);
                       if (!r)
                           return RespostaSimulada::erro(404, QStringLiteral("Rede não encontrada."));
                       // The details of a network come from two places: name and colour from the
                       // map, the rest from this record.
                       const RedeExtra extra = c->redes.value(codigo);
                       int dispositivos = 0, objetos = 0;
                       for (const ModeloDemo::Dispositivo& d : c->modelo->dispositivos())
                           dispositivos += d.rede == codigo;
                       for (const ModeloDemo::Objeto& o : c->modelo->objetos())
                           objetos += o.rede == codigo;
                       // Announces what deleting the network would do, as rede_excluir.php
                       // detaches these items instead of refusing. With 3 devices and no objects
                       // it reads "3 dispositivo(s) e 0 objeto(s)..."; with neither, the warning
                       // is empty.
                       const QString aviso = dispositivos + objetos > 0
                           ? QStringLiteral("%1 dispositivo(s) e %2 objeto(s) desta rede ficam sem rede.")
                                 .arg(dispositivos)
                                 .arg(objetos)
                           : QString();
                       return RespostaSimulada::ok({{QStringLiteral("rede"),
                                                     QJsonObject{{QStringLiteral("codigo"), codigo},
                                                                 {QStringLiteral("nome"), r->nome},
                                                                 {QStringLiteral("cidade_codigo"), extra.cidade},
                                                                 {QStringLiteral("cidr"), extra.cidr},
                                                                 {QStringLiteral("vlan"), extra.vlan},
                                                                 {QStringLiteral("tipo"), extra.tipo},
                                                                 {QStringLiteral("cor"), r->cor},
                                                                 {QStringLiteral("cor_auto"), extra.cor_auto},
                                                                 {QStringLiteral("descricao"), extra.descricao}}},
                                                    {QStringLiteral("aviso_objetos"), aviso}});
                   }});
    // Creates or edits a network in both stores at once: name, colour, symbol and map position in
    // the model, the remaining fields in RedeExtra. As with the hierarchy, the required right
    // depends on whether "codigo" is in the body.
    srv.registrar(
        {QStringLiteral("POST"), QStringLiteral("/app/rede_salvar.php"), true, redes, ver, [c](const Contexto& ctx) {
             const QJsonObject corpo = ctx.requisicao.json();
             const bool novo = !corpo.contains(QLatin1String("codigo"));
             if (auto recusa = recusarSemDireito(ctx, QStringLiteral("redes"),
                                                 novo ? QStringLiteral("criar") : QStringLiteral("editar")))
                 return *recusa;
             QStringList erros;
             const QString nome = textoDe(corpo, "nome_rede");
             const int cidade = numeroDe(corpo, "cidade");
             if (nome.isEmpty())
                 erros << QStringLiteral("Informe o nome da rede.");
             // Applies to edits as well, so a network cannot be saved without an existing city.
             if (!Cadastros::achar(c->cidades, cidade))
                 erros << QStringLiteral("Toda rede fica dentro de uma cidade: escolha a cidade.");
             const QJsonValue vlan = corpo.value(QLatin1String("vlan"));
             // Only a JSON number is tested: 1 and 4094 pass, 0 and 4095 are refused, and so is a
             // fraction, which toInt turns into 0. Null, text or a missing key counts as no VLAN
             // and is stored as null further down.
             if (vlan.isDouble() && (vlan.toInt() < 1 || vlan.toInt() > 4094))
                 erros << QStringLiteral("A VLAN vai de 1 a 4094.");
             if (!erros.isEmpty())
                 return errosDeValidacao(erros);
             int codigo = numeroDe(corpo, "codigo");
             ModeloDemo::Rede* r = nullptr;
             if (novo) {
                 // One more than the highest code in use, or 1 when there are no networks: codes
                 // 1, 2 and 4 lead to 5. Gaps are not filled, but the code of a deleted last
                 // network is used again.
                 codigo = 1;
                 for (const ModeloDemo::Rede& x : c->modelo->redes())
                     codigo = std::max(codigo, x.codigo + 1);
                 ModeloDemo::Rede nova;
                 nova.codigo = codigo;
                 nova.glifo = QStringLiteral("HUB");
                 // Spreads new networks over five columns by code: 5 goes to x -400, 6 to -200, 7
                 // to 0, 8 to 200 and 9 to 400, then 10 starts over at -400. All share y 350.
                 nova.x = 200.0 * (codigo % 5) - 400;
                 nova.y = 350;
                 c->modelo->redes().append(nova);
                 // Taken after the append, because "nova" is a separate copy and the append may
                 // move the list's elements.
                 r = &c->modelo->redes().last();
             } else {
                 r = c->redeDoMapa(codigo);
                 // Has to come before the hash access below, since operator[] would create an
                 // entry for a network that doesn't exist.
                 if (!r)
                     return RespostaSimulada::erro(404, QStringLiteral("Rede não encontrada."));
             }
             // Creates the entry for a new network and finds the existing one on an edit. The
             // reference stays valid because nothing else is inserted into the hash in this
             // handler.
             RedeExtra& extra = c->redes[codigo];
             // Set at creation only, so an edit keeps the original author and date.
             if (novo)
                 extra.cadastrado = quemQuando(ctx.conta);
             extra.cidade = cidade;
             extra.cidr = textoDe(corpo, "cidr");
             extra.vlan = vlan.isDouble() ? vlan : QJsonValue(QJsonValue::Null);
             extra.tipo = textoDe(corpo, "tipo");
             extra.descricao = textoDe(corpo, "descricao");
             extra.cor_auto = corpo.value(QLatin1String("cor_auto")).toBool();
             r->nome = nome;
             // An automatic colour is stored as empty text in the map, and any "cor_canvas" sent
             // along with it is ignored.
             r->cor = extra.cor_auto ? QString() : textoDe(corpo, "cor_canvas");
             // Puts the chosen city's name into the network's text on the map, which this handler
             // does not write itself.
             c->sincronizar();
             return RespostaSimulada::ok({{QStringLiteral("codigo"), codigo}});
         }});
    // Unlike the deletion of a city or a room, this one is not refused while the network is in
    // use. It clears the references in the model and then drops the extra record.
    srv.registrar({QStringLiteral("POST"), QStringLiteral("/app/rede_excluir.php"), true, redes,
                   QStringLiteral("excluir"), [c](const Contexto& ctx) {
                       const int codigo = numeroDe(ctx.requisicao.json(), "codigo");
                       if (!c->redeDoMapa(codigo))
                           return RespostaSimulada::erro(404, QStringLiteral("Rede não encontrada."));
                       c->modelo->redes().removeIf([codigo](const ModeloDemo::Rede& r) { return r.codigo == codigo; });
                       // Connections to the network at either end go too. Left behind, they would
                       // point to a missing network, or attach themselves to a later one that
                       // receives the same code.
                       c->modelo->redeConexoes().removeIf([codigo](const ModeloDemo::RedeConexao& x) {
                           return x.origem == codigo || x.destino == codigo;
                       });
                       // 0 means no network; the devices themselves stay in the model, as do the
                       // objects below.
                       for (ModeloDemo::Dispositivo& d : c->modelo->dispositivos())
                           if (d.rede == codigo)
                               d.rede = 0;
                       for (ModeloDemo::Objeto& o : c->modelo->objetos())
                           if (o.rede == codigo)
                               o.rede = 0;
                       // A leftover entry would go on counting as a network of its city, both in
                       // the city list and in the checks that block the city's deletion.
                       c->redes.remove(codigo);
                       return RespostaSimulada::ok();
                   }});

    srv.registrar(
        {QStringLiteral("POST"), QStringLiteral("/app/rede_conexao_salvar.php"), true, redes, QStringLiteral("editar"),
         [c](const Contexto& ctx) {
             const QJsonObject corpo = ctx.requisicao.json();
             const int origem = numeroDe(corpo, "origem");
             const int destino = numeroDe(corpo, "destino");
             const QString tipo = textoDe(corpo, "tipo");
             // Both ends must exist, so a missing "origem" or "destino", read as 0, is normally
             // stopped here.
             if (!c->redeDoMapa(origem) || !c->redeDoMapa(destino))
                 return RespostaSimulada::erro(400, QStringLiteral("Escolha as duas redes."));
             if (origem == destino)
                 return RespostaSimulada::erro(400, QStringLiteral("Uma rede não pode se conectar a si mesma."));
             if (tipo.isEmpty())
                 return RespostaSimulada::erro(400, QStringLiteral("Escolha o tipo do enlace."));
             // One pass does two jobs: it looks for a duplicate and works out the next code as the
             // highest plus one, with 1 for an empty list.
             int codigo = 1;
             for (const ModeloDemo::RedeConexao& x : c->modelo->redeConexoes()) {
                 // A connection has no direction for this test: if 2 to 5 exists, 5 to 2 is
                 // refused as well.
                 if ((x.origem == origem && x.destino == destino) || (x.origem == destino && x.destino == origem))
                     return RespostaSimulada::erro(409, QStringLiteral("Essas redes já estão conectadas."));
                 codigo = std::max(codigo, x.codigo + 1);
             }
             c->modelo->redeConexoes().append({codigo, origem, destino, tipo});
             return RespostaSimulada::ok({{QStringLiteral("codigo"), codigo}});
         }});
    // Removing a connection asks for the right to edit networks, the same as creating one, not the
    // right to delete them.
    srv.registrar({QStringLiteral("POST"), QStringLiteral("/app/rede_conexao_excluir.php"), true, redes,
                   QStringLiteral("editar"), [c](const Contexto& ctx) {
                       const int codigo = numeroDe(ctx.requisicao.json(), "codigo");
                       const auto antes = c->modelo->redeConexoes().size();
                       c->modelo->redeConexoes().removeIf(
                           [codigo](const ModeloDemo::RedeConexao& x) { return x.codigo == codigo; });
                       // An unchanged size means that no connection had this code.
                       if (c->modelo->redeConexoes().size() == antes)
                           return RespostaSimulada::erro(404, QStringLiteral("Conexão não encontrada."));
                       return RespostaSimulada::ok();
                   }});

    srv.registrar(
        {QStringLiteral("GET"), QStringLiteral("/app/sala.php"), true, hierarquia, ver, [c](const Contexto& ctx) {
             const int codigo = ctx.requisicao.consulta.queryItemValue(QStringLiteral("sala")).toInt();
             const ModeloDemo::Sala* sala = c->salaDoMapa(codigo);
             if (!sala)
                 return RespostaSimulada::erro(404, QStringLiteral("Sala não encontrada."));
             // Seeing the room and seeing its devices are separate rights. Without the second the
             // answer is still 200, with an empty list, and "pode_ver" lets the client tell this
             // apart from a room that has no devices.
             const bool podeVer = ctx.conta->pode(QStringLiteral("dispositivos"), QStringLiteral("ver"));
             QJsonArray dispositivos;
             if (podeVer) {
                 const QJsonArray inventario =
                     c->modelo->inventarioJson(false).value(QStringLiteral("dispositivos")).toArray();
                 // The type label exists only in the inventory JSON, so it is indexed by code
                 // once, sparing a search of that array for each device. A code without a label
                 // gives empty text.
                 QHash<int, QString> rotulos;
                 for (const QJsonValue& v : inventario)
                     rotulos.insert(v[QStringLiteral("codigo")].toInt(), v[QStringLiteral("tipo_rotulo")].toString());
                 for (const ModeloDemo::Dispositivo& d : c->modelo->dispositivos()) {
                     if (d.sala != codigo)
                         continue;
                     const auto p = c->posicoes.constFind(d.codigo);
                     // Guards the dereferences below. A device without a saved place goes out with
                     // null in x and y, which differs from being placed at 0, 0.
                     const bool tem = p != c->posicoes.constEnd();
                     dispositivos.append(
                         QJsonObject{{QStringLiteral("codigo"), d.codigo},
                                     {QStringLiteral("nome"), d.nome},
                                     {QStringLiteral("tipo"), d.tipo},
                                     {QStringLiteral("tipo_rotulo"), rotulos.value(d.codigo)},
                                     {QStringLiteral("endereco"), d.endereco},
                                     {QStringLiteral("x"), tem ? QJsonValue(p->x()) : QJsonValue(QJsonValue::Null)},
                                     {QStringLiteral("y"), tem ? QJsonValue(p->y()) : QJsonValue(QJsonValue::Null)}});
                 }
             }
             // Company and city are the texts that sincronizar keeps up to date in the map room.
             return RespostaSimulada::ok({{QStringLiteral("sala"),
                                           QJsonObject{{QStringLiteral("codigo"), sala->codigo},
                                                       {QStringLiteral("nome"), sala->nome},
                                                       {QStringLiteral("empresa"), sala->empresa},
                                                       {QStringLiteral("cidade"), sala->cidade}}},
                                          {QStringLiteral("dispositivos"), dispositivos},
                                          {QStringLiteral("pode_mover"),
                                           ctx.conta->pode(QStringLiteral("dispositivos"), QStringLiteral("editar"))},
                                          {QStringLiteral("pode_ver"), podeVer}});
         }});
    srv.registrar(
        {QStringLiteral("POST"), QStringLiteral("/app/sala_posicao_salvar.php"), true, QStringLiteral("dispositivos"),
         QStringLiteral("editar"), [c](const Contexto& ctx) {
             const QJsonObject corpo = ctx.requisicao.json();
             const int codigo = numeroDe(corpo, "codigo");
             const int sala = numeroDe(corpo, "sala");
             const auto& lista = c->modelo->dispositivos();
             // Code and room must match on the same device. If the device has since moved to
             // another room, the request gets 404 and its position stays as it was.
             const bool naSala = std::any_of(lista.cbegin(), lista.cend(), [&](const ModeloDemo::Dispositivo& d) {
                 return d.codigo == codigo && d.sala == sala;
             });
             if (!naSala)
                 return RespostaSimulada::erro(404, QStringLiteral("O dispositivo não está nesta sala."));
             // Out-of-range values are pulled to the nearest edge instead of refused: x 900
             // becomes 770 and y -5 becomes 0. A missing coordinate reads as 0. The insert
             // replaces any earlier position of the device.
             c->posicoes.insert(
                 codigo, QPointF(std::clamp(numeroDe(corpo, "x"), 0, 770), std::clamp(numeroDe(corpo, "y"), 0, 472)));
             return RespostaSimulada::ok();
         }});
}

} // namespace kr
