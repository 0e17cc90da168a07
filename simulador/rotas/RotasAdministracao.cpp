// Rotas da administração no servidor simulado: configurações do sistema e da
// IA, estado do histórico, contas e perfis, matriz de permissões, a própria
// senha e a própria conta de IA.
#include "RotasAdministracao.h"

#include <memory>

#include <QDateTime>
#include <QJsonArray>
#include <QUrlQuery>

#include "ServidorSimulado.h"

namespace kr {

namespace {

// Both the whitelist for saved accounts and the order in which profiles are listed. A profile
// added here also needs its own branch in permissoesDoPerfil and resumoDoPerfil, or it ends up
// with the visitor's rights and text.
const QStringList perfisConhecidos{QStringLiteral("ADMINISTRADOR"), QStringLiteral("OPERADOR"),
                                   QStringLiteral("USUARIO"), QStringLiteral("SOMENTE_LEITURA"),
                                   QStringLiteral("VISITANTE")};
// These profiles default to SEM_ACESSO in extrasDe and are forced to it whenever such an account
// is saved.
const QStringList perfisSemIa{QStringLiteral("SOMENTE_LEITURA"), QStringLiteral("VISITANTE")};
const QStringList acoes{QStringLiteral("ver"), QStringLiteral("editar"), QStringLiteral("criar"),
                        QStringLiteral("excluir")};
// Besides being the list shown in the permission matrix, this is what the administrator is
// granted, so a resource added here reaches that profile with no further change.
const QStringList recursos{QStringLiteral("mapa"),       QStringLiteral("dispositivos"),  QStringLiteral("redes"),
                           QStringLiteral("hierarquia"), QStringLiteral("configuracoes"), QStringLiteral("usuarios"),
                           QStringLiteral("emails"),     QStringLiteral("whatsapp"),      QStringLiteral("servidor")};

// Builds resource → actions; a resource without rights simply has no entry. Saving an account and
// showing the matrix both use this function, so the matrix describes what a saved account really
// receives. A profile that matches no branch falls to the smallest set, viewing the map.
QHash<QString, QStringList> permissoesDoPerfil(const QString& perfil)
{
    QHash<QString, QStringList> p;
    if (perfil == QLatin1String("ADMINISTRADOR")) {
        for (const QString& r : recursos)
            p.insert(r, acoes);
    } else if (perfil == QLatin1String("OPERADOR") || perfil == QLatin1String("USUARIO")) {
        p.insert(QStringLiteral("mapa"), {QStringLiteral("ver"), QStringLiteral("editar")});
        p.insert(QStringLiteral("dispositivos"),
                 {QStringLiteral("ver"), QStringLiteral("editar"), QStringLiteral("criar")});
        p.insert(QStringLiteral("redes"), {QStringLiteral("ver")});
        p.insert(QStringLiteral("hierarquia"), {QStringLiteral("ver")});
    } else if (perfil == QLatin1String("SOMENTE_LEITURA")) {
        for (const char* r : {"mapa", "dispositivos", "redes", "hierarquia"})
            p.insert(QString::fromUtf8(r), {QStringLiteral("ver")});
    } else {
        p.insert(QStringLiteral("mapa"), {QStringLiteral("ver")});
    }
    return p;
}

// The final return covers VISITANTE and anything unknown, mirroring the last branch of
// permissoesDoPerfil. The sentences are written by hand, so a change in the rights has to be
// repeated here.
QString resumoDoPerfil(const QString& perfil)
{
    if (perfil == QLatin1String("ADMINISTRADOR"))
        return QStringLiteral("Tudo: cadastros, mapa, usuários, configurações e servidor.");
    if (perfil == QLatin1String("OPERADOR"))
        return QStringLiteral("Opera os dispositivos e ajusta o mapa; não administra.");
    if (perfil == QLatin1String("USUARIO"))
        return QStringLiteral("Como o operador, com o que as configurações do sistema liberarem no mapa.");
    if (perfil == QLatin1String("SOMENTE_LEITURA"))
        return QStringLiteral("Vê tudo o que é da operação, sem alterar nada.");
    return QStringLiteral("Só o mapa, para acompanhar.");
}

// The list depends only on whether a user is set: empty gives no models, which callers turn into a
// warning, and any other name gives the same three.
QJsonArray modelosDaConta(const QString& usuario)
{
    if (usuario.isEmpty())
        return {};
    return {QStringLiteral("quimel-grande-2"), QStringLiteral("quimel-medio-2"), QStringLiteral("quimel-rapido-1")};
}

// An empty or unknown value is labelled as the system's default account, so CONTA_SISTEMA needs no
// branch of its own.
QString rotuloAcesso(const QString& valor)
{
    if (valor == QLatin1String("CONTA_PROPRIA"))
        return QStringLiteral("Conta própria na quimel");
    if (valor == QLatin1String("SEM_ACESSO"))
        return QStringLiteral("Sem acesso à IA");
    return QStringLiteral("Conta padrão do sistema");
}

// O que a conta guarda além do que o login usa.
struct Administracao {
    // Holds what the settings screen reads back. The password text is kept out of it: only the
    // flag quimel_senha_configurada may appear here.
    QJsonObject configuracoes;
    // An account without an entry is normal; extrasDe supplies the defaults.
    QHash<int, QJsonObject> extras; // por código da conta
    // Filled on deactivation and emptied by take when the account is reactivated without a new
    // password.
    QHash<int, QString> senhasGuardadas; // contas desativadas: a senha fica, o login não
};

// Returns a copy with the defaults filled in and stores nothing, so a caller that changes it must
// insert it back. With no entry saved, an administrator gets CONTA_PROPRIA, a visitor SEM_ACESSO
// and an operator CONTA_SISTEMA. Once acesso_ia has been saved, it wins over the profile's
// default.
QJsonObject extrasDe(const Administracao& adm, const ContaSimulada& c)
{
    QJsonObject e = adm.extras.value(c.codigo);
    if (!e.contains(QLatin1String("acesso_ia")))
        e.insert(QStringLiteral("acesso_ia"),
                 perfisSemIa.contains(c.permissao)
                     ? QStringLiteral("SEM_ACESSO")
                     : (c.permissao == QLatin1String("ADMINISTRADOR") ? QStringLiteral("CONTA_PROPRIA")
                                                                      : QStringLiteral("CONTA_SISTEMA")));
    if (!e.contains(QLatin1String("ativo")))
        e.insert(QStringLiteral("ativo"), true);
    return e;
}

// The match is written to the caller's storage because the list here is local and dies on return;
// a pointer into it would dangle. copia must not be null, and it is left unchanged when nothing is
// found.
const ContaSimulada* contaPorCodigo(const ServidorSimulado& srv, int codigo, ContaSimulada* copia)
{
    const auto contas = srv.contas();
    for (const ContaSimulada& c : contas)
        if (c.codigo == codigo) {
            *copia = c;
            return copia;
        }
    return nullptr;
}

// Validation replies carry a list under "erros", while the not-found replies below carry a single
// text under "erro"; a client has to read both forms.
RespostaSimulada erros422(const QStringList& erros)
{
    return RespostaSimulada::json(
        422, {{QStringLiteral("ok"), false}, {QStringLiteral("erros"), QJsonArray::fromStringList(erros)}});
}

} // namespace

// The handlers keep a raw pointer to srv, so the server must outlive them. They also share one
// Administracao, which is how a change made through one route shows up in the others.
void registrarRotasAdministracao(ServidorSimulado& srv)
{
    ServidorSimulado* servidor = &srv;
    // Each handler that captures adm by value holds a share of it, so the state outlives this
    // function. Calling the function again would start from a fresh state.
    auto adm = std::make_shared<Administracao>();
    // The JSON type of each value matters: the save route looks at the stored value to decide
    // whether an incoming number must become a boolean.
    adm->configuracoes = {
        {QStringLiteral("quimel_url"), QStringLiteral("https://quimel.example.net:50120/proxy/v1")},
        {QStringLiteral("quimel_usuario"), QStringLiteral("orvel-sistema")},
        {QStringLiteral("modelo"), QStringLiteral("quimel-medio-2")},
        {QStringLiteral("personalidade"), QStringLiteral("Responda em português, com calma e sem jargão.")},
        {QStringLiteral("resposta_numero_desconhecido"),
         QStringLiteral("Este número não está cadastrado no monitoramento.")},
        {QStringLiteral("timeout_sessao_min"), 120},
        {QStringLiteral("timeout_ia_seg"), 90},
        {QStringLiteral("vigia_ativo"), true},
        {QStringLiteral("vigia_intervalo_min"), 15},
        {QStringLiteral("vigia_ia_pode_agir"), false},
        {QStringLiteral("vigia_ia_pode_reiniciar"), false},
        {QStringLiteral("usuario_gerencia_dispositivo_mapa"), false},
        {QStringLiteral("retencao_bruto_dias"), 7},
        {QStringLiteral("retencao_hora_dias"), 90},
        {QStringLiteral("retencao_dia_dias"), 1095},
        {QStringLiteral("retencao_execucao_dias"), 7},
        {QStringLiteral("retencao_backup_dias"), 30},
        {QStringLiteral("expurgo_ativo"), true},
    };
    // Index 0 is the system's own entry; the passwords of individual accounts are stored under
    // their account code.
    srv.definirCredencial(QStringLiteral("quimel.senha"), 0, QStringLiteral("senha-do-sistema"));

    srv.registrar(
        {QStringLiteral("GET"), QStringLiteral("/app/configuracoes.php"), true, QStringLiteral("configuracoes"),
         QStringLiteral("ver"), [adm](const ServidorSimulado::Contexto& c) {
             // A copy, so the flags added for this reply do not leak into the stored settings.
             QJsonObject conf = adm->configuracoes;
             conf.insert(QStringLiteral("quimel_disponivel"), true);
             conf.insert(QStringLiteral("usuario_gerencia_dispositivo_mapa_disponivel"), true);
             // Defaults to true because a system password is set at registration without the flag
             // being stored.
             const bool configurada = adm->configuracoes.value(QLatin1String("quimel_senha_configurada")).toBool(true);
             conf.insert(QStringLiteral("quimel_senha_configurada"), configurada);
             return RespostaSimulada::ok({{QStringLiteral("configuracoes"), conf},
                                          {QStringLiteral("pode_editar"),
                                           c.conta->pode(QStringLiteral("configuracoes"), QStringLiteral("editar"))}});
         }});

    srv.registrar(
        {QStringLiteral("POST"), QStringLiteral("/app/configuracoes_salvar.php"), true, QStringLiteral("configuracoes"),
         QStringLiteral("editar"), [servidor, adm](const ServidorSimulado::Contexto& c) {
             const QJsonObject corpo = c.requisicao.json();
             // Checked before the loop, so a refused address leaves the other settings in the same
             // request unsaved too. An empty address is accepted.
             if (corpo.contains(QLatin1String("quimel_url"))) {
                 const QString url = corpo.value(QLatin1String("quimel_url")).toString();
                 if (!url.isEmpty() && !url.startsWith(QLatin1String("https://")))
                     return erros422({QStringLiteral("O endereço da quimel precisa começar com https://.")});
             }
             // Only the keys sent are changed; the rest keep their values. A key not seen before
             // is stored as it comes.
             for (auto it = corpo.constBegin(); it != corpo.constEnd(); ++it) {
                 if (it.key() == QLatin1String("quimel_senha")) {
                     // An empty password means "keep the current one", since the screen is only
                     // told that one exists and cannot send it back.
                     if (!it.value().toString().isEmpty()) {
                         servidor->definirCredencial(QStringLiteral("quimel.senha"), 0, it.value().toString());
                         adm->configuracoes.insert(QStringLiteral("quimel_senha_configurada"), true);
                     }
                     // Skips the general insert below; without it the password would land in
                     // configuracoes and be returned by the GET route.
                     continue;
                 }
                 QJsonValue v = it.value();
                 const QJsonValue antes = adm->configuracoes.value(it.key());
                 // Switches may arrive as 0 or 1. With vigia_ativo stored as true, an incoming 0
                 // is saved as false; keeping the number would change the type for readers and
                 // switch off this conversion for the next save.
                 if (antes.isBool() && v.isDouble())
                     v = v.toInt() != 0;
                 adm->configuracoes.insert(it.key(), v);
             }
             return RespostaSimulada::ok();
         }});

    srv.registrar({QStringLiteral("GET"),
                   QStringLiteral("/app/modelos_motor.php"),
                   true,
                   {},
                   {},
                   [adm](const ServidorSimulado::Contexto&) {
                       // Uses the stored user, so the list reflects the last save and not what is
                       // being typed on the screen.
                       const QString usuario = adm->configuracoes.value(QLatin1String("quimel_usuario")).toString();
                       const QJsonArray modelos = modelosDaConta(usuario);
                       return RespostaSimulada::ok(
                           {{QStringLiteral("modelos"), modelos},
                            {QStringLiteral("aviso"),
                             modelos.isEmpty() ? QStringLiteral("Sem usuário da quimel não há modelos para listar.")
                                               : QString()}});
                   }});

    srv.registrar({QStringLiteral("GET"), QStringLiteral("/app/manutencao.php"), true, QStringLiteral("configuracoes"),
                   QStringLiteral("ver"), [](const ServidorSimulado::Contexto&) {
                       // Dates are computed from the current UTC time, so the sample keeps looking
                       // recent. The ages of 7 and 90 days equal the initial retention settings
                       // but are fixed here: saving other retentions does not move them.
                       const QDateTime agora = QDateTime::currentDateTimeUtc();
                       const QString formato = QStringLiteral("yyyy-MM-dd HH:mm:ss");
                       const QJsonArray tabelas{
                           QJsonObject{{QStringLiteral("tabela"), QStringLiteral("HISTORICO_METRICA")},
                                       {QStringLiteral("rotulo"), QStringLiteral("Medições (detalhado)")},
                                       {QStringLiteral("linhas"), 1843200},
                                       {QStringLiteral("mb"), 412.6},
                                       {QStringLiteral("mais_antigo"), agora.addDays(-7).toString(formato)}},
                           QJsonObject{{QStringLiteral("tabela"), QStringLiteral("METRICA_HORA")},
                                       {QStringLiteral("rotulo"), QStringLiteral("Resumo por hora")},
                                       {QStringLiteral("linhas"), 96400},
                                       {QStringLiteral("mb"), 28.4},
                                       {QStringLiteral("mais_antigo"), agora.addDays(-90).toString(formato)}},
                           QJsonObject{{QStringLiteral("tabela"), QStringLiteral("METRICA_DIA")},
                                       {QStringLiteral("rotulo"), QStringLiteral("Resumo por dia")},
                                       {QStringLiteral("linhas"), 4100},
                                       {QStringLiteral("mb"), 1.2},
                                       {QStringLiteral("mais_antigo"), QString()}},
                       };
                       // The totals are literals that match the three rows: 412.6 + 28.4 + 1.2 =
                       // 442.2 MB and 1843200 + 96400 + 4100 = 1943700 lines. Changing a row means
                       // changing them as well.
                       return RespostaSimulada::ok({
                           {QStringLiteral("total_mb"), 442.2},
                           {QStringLiteral("total_linhas"), 1943700},
                           {QStringLiteral("tabelas"), tabelas},
                           {QStringLiteral("ultima"),
                            QJsonObject{{QStringLiteral("iniciado_em"), agora.addSecs(-3600).toString(formato)},
                                        {QStringLiteral("duracao_ms"), 5321},
                                        {QStringLiteral("horas_agregadas"), 24},
                                        {QStringLiteral("dias_agregados"), 1},
                                        {QStringLiteral("linhas_apagadas"), 250000},
                                        {QStringLiteral("sucesso"), true}}},
                           {QStringLiteral("progresso"),
                            QJsonObject{{QStringLiteral("METRICA_HORA"), agora.addSecs(-1800).toString(formato)}}},
                       });
                   }});

    srv.registrar(
        {QStringLiteral("GET"), QStringLiteral("/app/usuarios.php"), true, QStringLiteral("usuarios"),
         QStringLiteral("ver"), [servidor, adm](const ServidorSimulado::Contexto& c) {
             // Sorted on a local copy by code, so the listing does not depend on the order in
             // which the server returns the accounts. Saving re-adds an account, and its row
             // should not jump because of that.
             auto contas = servidor->contas();
             std::sort(contas.begin(), contas.end(),
                       [](const ContaSimulada& a, const ContaSimulada& b) { return a.codigo < b.codigo; });
             QJsonArray lista;
             for (const ContaSimulada& conta : contas) {
                 // Merged with the defaults, so an account never edited here still shows an access
                 // label and counts as active.
                 const QJsonObject e = extrasDe(*adm, conta);
                 lista.append(QJsonObject{
                     {QStringLiteral("codigo"), conta.codigo},
                     {QStringLiteral("nome"), conta.nome},
                     {QStringLiteral("usuario"), conta.usuario},
                     {QStringLiteral("permissao"), conta.permissao},
                     {QStringLiteral("telefone"), e.value(QLatin1String("telefone")).toString()},
                     {QStringLiteral("acesso_ia_rotulo"), rotuloAcesso(e.value(QLatin1String("acesso_ia")).toString())},
                     {QStringLiteral("ativo"), e.value(QLatin1String("ativo")).toBool(true)},
                     {QStringLiteral("eu"), conta.codigo == c.conta->codigo},
                 });
             }
             QJsonArray acessos;
             // Sends value and label together, with labels from the same function as the rows
             // above, so the choice and the listing use the same words.
             for (const char* v : {"CONTA_SISTEMA", "CONTA_PROPRIA", "SEM_ACESSO"})
                 acessos.append(QJsonObject{{QStringLiteral("rotulo"), rotuloAcesso(QString::fromUtf8(v))},
                                            {QStringLiteral("valor"), QString::fromUtf8(v)}});
             return RespostaSimulada::ok({
                 {QStringLiteral("usuarios"), lista},
                 {QStringLiteral("perfis"), QJsonArray::fromStringList(perfisConhecidos)},
                 {QStringLiteral("acessos_ia"), acessos},
                 {QStringLiteral("perfis_sem_ia"), QJsonArray::fromStringList(perfisSemIa)},
                 {QStringLiteral("pode"),
                  QJsonObject{
                      {QStringLiteral("criar"), c.conta->pode(QStringLiteral("usuarios"), QStringLiteral("criar"))},
                      {QStringLiteral("editar"), c.conta->pode(QStringLiteral("usuarios"), QStringLiteral("editar"))},
                      {QStringLiteral("excluir"),
                       c.conta->pode(QStringLiteral("usuarios"), QStringLiteral("excluir"))}}},
             });
         }});

    srv.registrar(
        {QStringLiteral("GET"), QStringLiteral("/app/usuario.php"), true, QStringLiteral("usuarios"),
         QStringLiteral("ver"), [servidor, adm](const ServidorSimulado::Contexto& c) {
             // A missing or non-numeric parameter becomes 0 and ends in the 404 unless some
             // account has that code.
             const int codigo = c.requisicao.consulta.queryItemValue(QStringLiteral("codigo")).toInt();
             ContaSimulada conta;
             if (!contaPorCodigo(*servidor, codigo, &conta))
                 return RespostaSimulada::json(404,
                                               {{QStringLiteral("ok"), false},
                                                {QStringLiteral("erro"), QStringLiteral("Usuário não encontrado.")}});
             const QJsonObject e = extrasDe(*adm, conta);
             const QString quimelUsuario = e.value(QLatin1String("quimel_usuario")).toString();
             const QJsonArray modelos = modelosDaConta(quimelUsuario);
             // The login password is left out altogether, and for the AI password only the flag
             // saying that one is configured goes out.
             QJsonObject u{
                 {QStringLiteral("nome"), conta.nome},
                 {QStringLiteral("usuario"), conta.usuario},
                 {QStringLiteral("email"), e.value(QLatin1String("email")).toString()},
                 {QStringLiteral("telefone"), e.value(QLatin1String("telefone")).toString()},
                 {QStringLiteral("permissao"), conta.permissao},
                 {QStringLiteral("acesso_ia"), e.value(QLatin1String("acesso_ia")).toString()},
                 {QStringLiteral("quimel_usuario"), quimelUsuario},
                 {QStringLiteral("quimel_modelo"), e.value(QLatin1String("quimel_modelo")).toString()},
                 {QStringLiteral("personalidade"), e.value(QLatin1String("personalidade")).toString()},
                 {QStringLiteral("ativo"), e.value(QLatin1String("ativo")).toBool(true)},
                 {QStringLiteral("quimel_senha_configurada"),
                  e.value(QLatin1String("quimel_senha_configurada")).toBool()},
                 {QStringLiteral("quimel_modelos"), modelos},
                 {QStringLiteral("quimel_aviso"),
                  modelos.isEmpty() ? QStringLiteral("Informe o usuário da quimel e salve para ver os modelos.")
                                    : QString()},
             };
             return RespostaSimulada::ok({{QStringLiteral("usuario"), u}});
         }});

    // Creates and edits through one address, so registration asks only for "ver" and the handler
    // asks for the exact right once it has read codigo: above 0 is an edit, otherwise a creation.
    // All validation comes before the first change.
    srv.registrar({QStringLiteral("POST"), QStringLiteral("/app/usuario_salvar.php"), true, QStringLiteral("usuarios"),
                   QStringLiteral("ver"), [servidor, adm](const ServidorSimulado::Contexto& c) {
                       const QJsonObject corpo = c.requisicao.json();
                       const int codigo = corpo.value(QLatin1String("codigo")).toInt();
                       if (auto recusa =
                               recusarSemDireito(c, QStringLiteral("usuarios"),
                                                 codigo > 0 ? QStringLiteral("editar") : QStringLiteral("criar")))
                           return *recusa;
                       const QString nome = corpo.value(QLatin1String("nome")).toString().trimmed();
                       const QString login = corpo.value(QLatin1String("usuario")).toString().trimmed();
                       const QString senha = corpo.value(QLatin1String("senha")).toString();
                       QString perfil = corpo.value(QLatin1String("permissao")).toString();
                       QStringList erros;
                       if (nome.isEmpty())
                           erros << QStringLiteral("Informe o nome.");
                       if (login.isEmpty())
                           erros << QStringLiteral("Informe o usuário.");
                       // With codigo 0 the password is required. On an edit an empty one means
                       // "keep it", but one that is sent must still reach 8 characters.
                       if ((codigo == 0 || !senha.isEmpty()) && senha.size() < 8)
                           erros << QStringLiteral("A senha precisa de pelo menos 8 caracteres.");
                       if (!perfisConhecidos.contains(perfil))
                           erros << QStringLiteral("Perfil desconhecido.");
                       // Logins must be unique, but an account may keep its own: editing account 4
                       // under its present login finds code 4 and passes, while a new account with
                       // codigo 0 clashes with the match.
                       const ContaSimulada* mesmoLogin = servidor->contaPorUsuario(login);
                       if (mesmoLogin && mesmoLogin->codigo != codigo)
                           erros << QStringLiteral("Já existe uma conta com esse usuário.");
                       if (!erros.isEmpty())
                           return erros422(erros);

                       ContaSimulada conta;
                       if (codigo > 0) {
                           if (!contaPorCodigo(*servidor, codigo, &conta))
                               return RespostaSimulada::json(
                                   404,
                                   {{QStringLiteral("ok"), false},
                                    {QStringLiteral("erro"), QStringLiteral("Usuário não encontrado.")}});
                       } else {
                           // Next free code: with accounts 1, 2 and 5 the new one gets 6.
                           // Deactivated accounts stay in the list, so their codes are not given
                           // to someone else.
                           int maior = 0;
                           for (const ContaSimulada& outra : servidor->contas())
                               maior = qMax(maior, outra.codigo);
                           conta.codigo = maior + 1;
                       }
                       // Has to run while conta still holds the old login; after the assignment
                       // below the old key would be lost and the account would remain reachable
                       // under it. A new account has no previous login and skips this.
                       if (conta.usuario != login && !conta.usuario.isEmpty())
                           servidor->removerConta(conta.usuario); // troca de login: a conta muda de chave
                       conta.nome = nome;
                       conta.usuario = login;
                       conta.permissao = perfil;
                       // Rights are recomputed from the profile on every save, so they follow a
                       // change of profile and do not keep leftovers from the former one.
                       conta.permissoes = permissoesDoPerfil(perfil);
                       // Called after the profile is set, so that a missing acesso_ia takes the
                       // default of the new profile.
                       QJsonObject e = extrasDe(*adm, conta);
                       // Only the fields present in the request are replaced, so a form that omits
                       // one does not erase it. An empty text that is sent does clear the field.
                       for (const char* k :
                            {"email", "telefone", "personalidade", "acesso_ia", "quimel_usuario", "quimel_modelo"})
                           if (corpo.contains(QLatin1String(k)))
                               e.insert(QString::fromUtf8(k), corpo.value(QLatin1String(k)));
                       const bool ativo = corpo.value(QLatin1String("ativo")).toBool(true);
                       e.insert(QStringLiteral("ativo"), ativo);
                       // Comes after the loop on purpose, so it overrides an acesso_ia sent in the
                       // request: a visitor submitted with CONTA_PROPRIA is still saved as
                       // SEM_ACESSO.
                       if (perfisSemIa.contains(perfil))
                           e.insert(QStringLiteral("acesso_ia"), QStringLiteral("SEM_ACESSO"));
                       const QString senhaIa = corpo.value(QLatin1String("quimel_senha")).toString();
                       if (!senhaIa.isEmpty()) {
                           // Stored under the account's code, which a new account already received
                           // above; the extras keep only the flag.
                           servidor->definirCredencial(QStringLiteral("usuario.quimel_senha"), conta.codigo, senhaIa);
                           e.insert(QStringLiteral("quimel_senha_configurada"), true);
                       }
                       adm->extras.insert(conta.codigo, e);
                       // On an edit conta already carries its current password, copied with the
                       // rest of the account, so leaving it alone keeps it.
                       if (!senha.isEmpty())
                           conta.senha = senha;
                       if (!ativo) {
                           // An account already inactive has an empty password here; without this
                           // test, saving it again would replace the password set aside with
                           // nothing.
                           if (!conta.senha.isEmpty())
                               adm->senhasGuardadas.insert(conta.codigo, conta.senha);
                           conta.senha.clear();
                       } else if (conta.senha.isEmpty()) {
                           // Reactivation without a new password brings back the one set aside.
                           // take also removes it from the store; if there was none, the password
                           // stays empty.
                           conta.senha = adm->senhasGuardadas.take(conta.codigo);
                       }
                       // The last step, because conta is a local copy: until now the server has
                       // seen none of the new values.
                       servidor->adicionarConta(conta);
                       return RespostaSimulada::ok({{QStringLiteral("codigo"), conta.codigo}});
                   }});

    // Deactivates instead of deleting: the account remains listed with "ativo" false, and saving
    // it as active restores the old password.
    srv.registrar({QStringLiteral("POST"), QStringLiteral("/app/usuario_excluir.php"), true, QStringLiteral("usuarios"),
                   QStringLiteral("excluir"), [servidor, adm](const ServidorSimulado::Contexto& c) {
                       const int codigo = c.requisicao.json().value(QLatin1String("codigo")).toInt();
                       // Keeps whoever is signed in from cutting off their own access.
                       if (codigo == c.conta->codigo)
                           return RespostaSimulada::erro(400, QStringLiteral("A própria conta não se desativa."));
                       ContaSimulada conta;
                       if (!contaPorCodigo(*servidor, codigo, &conta))
                           return RespostaSimulada::json(
                               404,
                               {{QStringLiteral("ok"), false},
                                {QStringLiteral("erro"), QStringLiteral("Usuário não encontrado.")}});
                       QJsonObject e = extrasDe(*adm, conta);
                       e.insert(QStringLiteral("ativo"), false);
                       // The flag is stored separately from the account, so both have to be
                       // written: the extras drive what the listing shows, and the emptied
                       // password goes back with the account itself.
                       adm->extras.insert(codigo, e);
                       if (!conta.senha.isEmpty())
                           adm->senhasGuardadas.insert(codigo, conta.senha);
                       conta.senha.clear();
                       servidor->adicionarConta(conta);
                       return RespostaSimulada::ok();
                   }});

    // Derived from the rules in this code on each request, not from the accounts, so a profile
    // nobody uses appears too.
    srv.registrar({QStringLiteral("GET"), QStringLiteral("/app/permissoes.php"), true, QStringLiteral("usuarios"),
                   QStringLiteral("ver"), [](const ServidorSimulado::Contexto&) {
                       QJsonArray perfis;
                       for (const QString& perfil : perfisConhecidos) {
                           const auto perms = permissoesDoPerfil(perfil);
                           QJsonObject porRecurso;
                           // Turns each list of actions into an object of true flags; a visitor
                           // becomes {"mapa": {"ver": true}}. A right that is not granted is
                           // absent, not false. The separate "acoes" and "recursos" arrays give
                           // the display order, which object keys do not preserve.
                           for (auto it = perms.constBegin(); it != perms.constEnd(); ++it) {
                               QJsonObject porAcao;
                               for (const QString& a : it.value())
                                   porAcao.insert(a, true);
                               porRecurso.insert(it.key(), porAcao);
                           }
                           perfis.append(QJsonObject{{QStringLiteral("perfil"), perfil},
                                                     {QStringLiteral("resumo"), resumoDoPerfil(perfil)},
                                                     {QStringLiteral("permissoes"), porRecurso}});
                       }
                       return RespostaSimulada::ok({{QStringLiteral("origem"), QStringLiteral("tabela")},
                                                    {QStringLiteral("sem_linha"), QJsonArray()},
                                                    {QStringLiteral("acoes"), QJsonArray::fromStringList(acoes)},
                                                    {QStringLiteral("recursos"), QJsonArray::fromStringList(recursos)},
                                                    {QStringLiteral("perfis"), perfis}});
                   }});

    // Names no resource or action, since it concerns only the account that asks. The current
    // password is compared first, and its failure is a 400 with one "erro"; the checks on the new
    // password answer 422 with a list.
    srv.registrar({QStringLiteral("POST"),
                   QStringLiteral("/app/minha_senha.php"),
                   true,
                   {},
                   {},
                   [servidor](const ServidorSimulado::Contexto& c) {
                       const QJsonObject corpo = c.requisicao.json();
                       if (corpo.value(QLatin1String("senha_atual")).toString() != c.conta->senha)
                           return RespostaSimulada::json(
                               400,
                               {{QStringLiteral("ok"), false},
                                {QStringLiteral("erro"), QStringLiteral("A senha atual não confere.")}});
                       const QString nova = corpo.value(QLatin1String("senha_nova")).toString();
                       if (nova.size() < 8)
                           return erros422({QStringLiteral("A nova senha precisa de pelo menos 8 caracteres.")});
                       if (nova != corpo.value(QLatin1String("senha_confirma")).toString())
                           return erros422({QStringLiteral("A confirmação não confere com a nova senha.")});
                       // The account in the context is copied, changed and added back; login,
                       // profile and rights go along untouched.
                       ContaSimulada conta = *c.conta;
                       conta.senha = nova;
                       servidor->adicionarConta(conta);
                       return RespostaSimulada::ok();
                   }});

    // Shared by the two routes below, so reading and saving return the same shape. It reads the
    // stored extras each time it is called, which lets the save route answer with the fresh
    // values.
    auto contaIa = [adm](const ContaSimulada& conta) {
        const QJsonObject e = extrasDe(*adm, conta);
        const QString acesso = e.value(QLatin1String("acesso_ia")).toString();
        const QString usuario = e.value(QLatin1String("quimel_usuario")).toString();
        const QJsonArray modelos = modelosDaConta(usuario);
        return QJsonObject{
            {QStringLiteral("pode_editar"), acesso == QLatin1String("CONTA_PROPRIA")},
            {QStringLiteral("acesso_ia_rotulo"), rotuloAcesso(acesso)},
            {QStringLiteral("senha_configurada"), e.value(QLatin1String("quimel_senha_configurada")).toBool()},
            {QStringLiteral("usuario"), usuario},
            {QStringLiteral("modelo"), e.value(QLatin1String("quimel_modelo")).toString()},
            {QStringLiteral("modelos"), modelos},
            {QStringLiteral("aviso"),
             modelos.isEmpty() ? QStringLiteral("Informe o usuário da quimel e salve para ver os modelos.")
                               : QString()},
        };
    };

    srv.registrar({QStringLiteral("GET"),
                   QStringLiteral("/app/minha_conta_ia.php"),
                   true,
                   {},
                   {},
                   [contaIa](const ServidorSimulado::Contexto& c) {
                       return RespostaSimulada::ok({{QStringLiteral("conta"), contaIa(*c.conta)}});
                   }});

    srv.registrar(
        {QStringLiteral("POST"),
         QStringLiteral("/app/minha_conta_ia_salvar.php"),
         true,
         {},
         {},
         [servidor, adm, contaIa](const ServidorSimulado::Contexto& c) {
             QJsonObject e = extrasDe(*adm, *c.conta);
             // Tested on the value with defaults applied, so an administrator who has never been
             // edited passes through the default CONTA_PROPRIA. It is the same condition that
             // contaIa reports as "pode_editar".
             if (e.value(QLatin1String("acesso_ia")).toString() != QLatin1String("CONTA_PROPRIA"))
                 return RespostaSimulada::erro(403, QStringLiteral("Sua conta usa a IA do sistema."));
             const QJsonObject corpo = c.requisicao.json();
             // Unlike in usuario_salvar, these two are replaced even when missing from the
             // request: an absent field is stored as empty text. The password below is kept when
             // it is empty.
             e.insert(QStringLiteral("quimel_usuario"), corpo.value(QLatin1String("quimel_usuario")).toString());
             e.insert(QStringLiteral("quimel_modelo"), corpo.value(QLatin1String("quimel_modelo")).toString());
             const QString senha = corpo.value(QLatin1String("quimel_senha")).toString();
             if (!senha.isEmpty()) {
                 servidor->definirCredencial(QStringLiteral("usuario.quimel_senha"), c.conta->codigo, senha);
                 e.insert(QStringLiteral("quimel_senha_configurada"), true);
             }
             // Must come before the reply is built, because contaIa reads from adm and not from e;
             // in the opposite order the answer would show the previous values.
             adm->extras.insert(c.conta->codigo, e);
             return RespostaSimulada::ok({{QStringLiteral("conta"), contaIa(*c.conta)}});
         }});
}

} // namespace kr
