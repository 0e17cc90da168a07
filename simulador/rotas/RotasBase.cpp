// Rotas de sessão, credenciais e cópias de segurança do servidor simulado.
#include <QDateTime>
#include <QJsonArray>

#include "ServidorSimulado.h"

namespace kr {

namespace {

// Direito exigido para ver cada tipo de credencial, pelo prefixo do contexto.
QPair<QString, QString> direitoDaCredencial(const QString& contexto)
{
    // The dot is part of the prefix, and the comparison is case-sensitive. A context such as
    // "email.senha", an unknown one or an empty one matches none of the three and falls through to
    // editing "configuracoes".
    if (contexto.startsWith(QLatin1String("dispositivo.")))
        return {QStringLiteral("dispositivos"), QStringLiteral("editar")};
    if (contexto.startsWith(QLatin1String("usuario.")))
        return {QStringLiteral("usuarios"), QStringLiteral("editar")};
    if (contexto.startsWith(QLatin1String("servidor.")))
        return {QStringLiteral("servidor"), QStringLiteral("editar")};
    return {QStringLiteral("configuracoes"), QStringLiteral("editar")};
}

// A senha das contas de e-mail, o token dos gateways do WhatsApp e a senha de
// acesso ao próprio servidor só se
// mostram ao perfil de administração.
bool soAdministrador(const QString& contexto)
{
    // These are whole contexts, not prefixes, and the test adds to direitoDaCredencial instead of
    // replacing it. For "servidor.senha" an account needs both the right to edit "servidor" and
    // the administrator profile.
    return contexto == QLatin1String("email.senha") || contexto == QLatin1String("whatsapp.token")
        || contexto == QLatin1String("servidor.senha");
}

} // namespace

// Hooks the handlers for login, session, logout, credential viewing and backup transfer into the
// server. They share the server's own state: accounts, sessions, m_credenciais and m_arquivos.
// Login is the one route registered with false, and it looks the account up itself; handlers that
// use c.conta do so without a null test, so they count on the account having been resolved before
// they run.
void registrarRotasBase(ServidorSimulado& srv)
{
    // The handlers run after this function has returned, so they keep a pointer to the server,
    // which must live for as long as they can be called.
    ServidorSimulado* servidor = &srv;

    srv.registrar(
        {QStringLiteral("POST"),
         QStringLiteral("/autenticacao.php"),
         false,
         {},
         {},
         [servidor](const ServidorSimulado::Contexto& c) {
             const QJsonObject corpo = c.requisicao.json();
             const QString usuario = corpo.value(QLatin1String("usuario")).toString();
             const ContaSimulada* conta = servidor->contaPorUsuario(usuario);
             // An unknown user, an account with no stored password and a wrong password get the
             // same 401. The isEmpty test matters because a body without "senha" reads as empty
             // text, which would otherwise equal an empty stored password.
             if (!conta || conta->senha.isEmpty() || conta->senha != corpo.value(QLatin1String("senha")).toString())
                 return RespostaSimulada::json(401, {{QStringLiteral("ok"), false}});
             const QString token = servidor->abrirSessao(usuario);
             return RespostaSimulada::ok({
                 {QStringLiteral("token"), token},
                 {QStringLiteral("expira_em"), QDateTime::currentDateTimeUtc().addDays(30).toString(Qt::ISODate)},
                 {QStringLiteral("usuario"), conta->comoJson()},
             });
         }});

    srv.registrar(
        {QStringLiteral("GET"), QStringLiteral("/sessao.php"), true, {}, {}, [](const ServidorSimulado::Contexto& c) {
             // The expiry is computed from the moment of the call, with the same 30 days that the
             // login answer uses.
             return RespostaSimulada::ok({
                 {QStringLiteral("expira_em"), QDateTime::currentDateTimeUtc().addDays(30).toString(Qt::ISODate)},
                 {QStringLiteral("usuario"), c.conta->comoJson()},
             });
         }});

    srv.registrar({QStringLiteral("POST"),
                   QStringLiteral("/app/logout.php"),
                   true,
                   {},
                   {},
                   [servidor](const ServidorSimulado::Contexto& c) {
                       servidor->revogarToken(c.requisicao.token);
                       return RespostaSimulada::ok();
                   }});

    srv.registrar({QStringLiteral("GET"),
                   QStringLiteral("/app/credencial_ver.php"),
                   true,
                   {},
                   {},
                   [servidor](const ServidorSimulado::Contexto& c) {
                       // FullyDecoded turns percent escapes back into characters, so the prefix
                       // tests and the lookup key work on the plain context.
                       const QString contexto =
                           c.requisicao.consulta.queryItemValue(QStringLiteral("contexto"), QUrl::FullyDecoded);
                       const int codigo = c.requisicao.consulta.queryItemValue(QStringLiteral("codigo")).toInt();
                       const auto direito = direitoDaCredencial(contexto);
                       // The general right comes first, then the stricter profile test for the
                       // contexts listed in soAdministrador. Both failures give the same 403, and
                       // it is sent before the lookup, so it does not reveal whether a value
                       // exists.
                       if (!c.conta->pode(direito.first, direito.second)
                           || (soAdministrador(contexto) && c.conta->permissao != QLatin1String("ADMINISTRADOR")))
                           return RespostaSimulada::erro(403,
                                                         QStringLiteral("Sem permissão para ver esta credencial."));
                       // The key is context, bar, code. A missing or non-numeric "codigo" converts
                       // to 0, so "email.senha" without a code looks up "email.senha|0".
                       const QString chave = contexto + QLatin1Char('|') + QString::number(codigo);
                       const auto it = servidor->m_credenciais.constFind(chave);
                       // Presence of the key decides, not its content: a stored empty value still
                       // counts as configured. The iterator may be dereferenced only when this is
                       // true.
                       const bool configurado = it != servidor->m_credenciais.constEnd();
                       return RespostaSimulada::ok({{QStringLiteral("configurado"), configurado},
                                                    {QStringLiteral("valor"), configurado ? *it : QString()}});
                   }});

    srv.registrar(
        {QStringLiteral("GET"), QStringLiteral("/app/backup_baixar.php"), true, QStringLiteral("configuracoes"),
         QStringLiteral("ver"), [servidor](const ServidorSimulado::Contexto& c) {
             const QString nome = c.requisicao.consulta.queryItemValue(QStringLiteral("arquivo"), QUrl::FullyDecoded);
             const auto it = servidor->m_arquivos.constFind(nome);
             // Files in memory win over files on disk when both have the same name.
             if (it != servidor->m_arquivos.constEnd())
                 return RespostaSimulada::bruta(200, *it, "application/octet-stream");
             // Os grandes ficam no disco e saem em pedaços, sem passar inteiros pela memória.
             const QString emDisco = servidor->arquivoEmDisco(nome);
             if (emDisco.isEmpty())
                 return RespostaSimulada::json(404,
                                               {{QStringLiteral("ok"), false},
                                                {QStringLiteral("erro"), QStringLiteral("arquivo não encontrado")}});
             // The body stays empty here; arquivoDoCorpo carries the path from which the content
             // is to be taken.
             RespostaSimulada r = RespostaSimulada::bruta(200, {}, "application/octet-stream");
             r.arquivoDoCorpo = emDisco;
             return r;
         }});

    srv.registrar({QStringLiteral("POST"), QStringLiteral("/app/backup_enviar.php"), true,
                   QStringLiteral("configuracoes"), QStringLiteral("editar"),
                   [servidor](const ServidorSimulado::Contexto& c) {
                       // Os envios grandes não chegam aqui: são lidos em fluxo (ServidorSimulado_arquivos.cpp).
                       for (const ParteMultipart& p : c.requisicao.partes) {
                           // Other form fields are skipped. The first part named "arquivo" settles
                           // the answer, since each path below returns.
                           if (p.nome != QLatin1String("arquivo"))
                               continue;
                           // The check runs before anything is stored, so a refused upload leaves
                           // an existing file of the same name untouched.
                           if (const auto recusa = recusarBackupEnviado(true, p.conteudo))
                               return *recusa;
                           const QString nome = p.arquivo.isEmpty() ? QStringLiteral("enviado.KRM") : p.arquivo;
                           // Removal has to come before the insert; the other way round it would
                           // target the content just stored.
                           servidor->removerArquivo(nome);
                           servidor->m_arquivos.insert(nome, p.conteudo);
                           return RespostaSimulada::ok(
                               {{QStringLiteral("arquivo"), nome},
                                {QStringLiteral("comando"), QStringLiteral("restaurar-backup %1").arg(nome)}});
                       }
                       // Reached when no part is named "arquivo". The result is dereferenced
                       // without a test, so recusarBackupEnviado must return a refusal when its
                       // first argument is false.
                       return *recusarBackupEnviado(false, {});
                   }});
}

} // namespace kr
