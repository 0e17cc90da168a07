/*
 * Answers the simulated server's requests about received e-mails, mail accounts and WhatsApp
 * channels and contacts. One ModeloComunicacao is created first and its pointer is captured by the
 * handlers, so a change made by one route is seen by the others. The save handlers share a
 * pattern: read the JSON body, find the record when codigo is positive, check the fields, and only
 * then write to the model. Passwords and tokens do not go into the records but to the server's
 * credential store, under the record's code. Refusals use 404 for an unknown code, 409 for a
 * conflict with existing data and 422 for bad fields.
 */
#include "RotasComunicacao.h"

#include <QJsonArray>
#include <QRegularExpression>

#include "ModeloComunicacao.h"
#include "ServidorSimulado.h"

namespace kr {

namespace {

using Contexto = ServidorSimulado::Contexto;

// Refusal with a single text under "mensagem", for cases that concern the whole request rather
// than its fields.
RespostaSimulada recusa(int status, const QString& mensagem)
{
    return RespostaSimulada::json(status, {{QStringLiteral("ok"), false}, {QStringLiteral("mensagem"), mensagem}});
}

// Refusal for bad fields: status 422 with the list under "erros", so the client can show them
// together.
RespostaSimulada invalido(const QStringList& erros)
{
    return RespostaSimulada::json(
        422, {{QStringLiteral("ok"), false}, {QStringLiteral("erros"), QJsonArray::fromStringList(erros)}});
}

// Tells the client which actions to offer for a module. It grants nothing: the routes that change
// data check the right again. c.conta must be set when this is called.
QJsonObject direitos(const Contexto& c, const QString& modulo)
{
    return {{QStringLiteral("criar"), c.conta->pode(modulo, QStringLiteral("criar"))},
            {QStringLiteral("editar"), c.conta->pode(modulo, QStringLiteral("editar"))},
            {QStringLiteral("excluir"), c.conta->pode(modulo, QStringLiteral("excluir"))}};
}

// An absent or non-numeric parameter gives 0, so "?codigo=abc" is handled like "?codigo=0".
int codigoDaConsulta(const Contexto& c)
{
    return c.requisicao.consulta.queryItemValue(QStringLiteral("codigo")).toInt();
}

// A key that is missing or holds something other than a string gives an empty text, and so does
// one made only of spaces. This lets the callers test for a missing field with isEmpty alone.
QString texto(const QJsonObject& corpo, const char* chave)
{
    return corpo.value(QLatin1String(chave)).toString().trimmed();
}

// Porta inteira de 1 a 65535; fora disso, a mensagem da recusa.
bool portaValida(const QJsonValue& v)
{
    // The port must arrive as a JSON number; the string "587" is refused.
    if (!v.isDouble())
        return false;
    const double p = v.toDouble();
    // Comparing with the truncated value rejects fractions: 25.5 becomes 25 and no longer matches,
    // while 587 does. The range then drops 0 and 65536.
    return p == double(int(p)) && p >= 1 && p <= 65535;
}

// Registers the list, the detail, the approval and the discarding of received e-mails. The last
// two leave the decision to the model and only translate its answer into a reply.
void registrarEmails(ServidorSimulado& srv, ModeloComunicacao* m)
{
    srv.registrar({QStringLiteral("GET"), QStringLiteral("/app/emails.php"), true, QStringLiteral("emails"),
                   QStringLiteral("ver"), [m](const Contexto& c) {
                       // The model is told whether this account may edit, the same right that the
                       // approve and discard routes require.
                       return RespostaSimulada::ok(
                           m->listaEmails(c.conta->pode(QStringLiteral("emails"), QStringLiteral("editar"))));
                   }});

    srv.registrar(
        {QStringLiteral("GET"), QStringLiteral("/app/email.php"), true, QStringLiteral("emails"), QStringLiteral("ver"),
         [m](const Contexto& c) {
             const ModeloComunicacao::Recebido* r = m->recebido(codigoDaConsulta(c));
             // The text goes under "erro" here, while recusa uses "mensagem"; using the helper
             // instead would change what the client receives.
             if (!r)
                 return RespostaSimulada::json(404,
                                               {{QStringLiteral("ok"), false},
                                                {QStringLiteral("erro"), QStringLiteral("E-mail não encontrado.")}});
             return RespostaSimulada::ok(
                 {{QStringLiteral("email"), ModeloComunicacao::json(*r)},
                  {QStringLiteral("pode_decidir"), c.conta->pode(QStringLiteral("emails"), QStringLiteral("editar"))}});
         }});

    srv.registrar({QStringLiteral("POST"), QStringLiteral("/app/email_aprovar.php"), true, QStringLiteral("emails"),
                   QStringLiteral("editar"), [m](const Contexto& c) {
                       const QJsonObject corpo = c.requisicao.json();
                       int status = 200;
                       // An empty string back from the model means the e-mail was approved.
                       // Otherwise it is the reason for the refusal, and the HTTP status to send
                       // with it is taken from status. The body is passed as received, without
                       // trimming.
                       const QString recusado = m->aprovar(corpo.value(QLatin1String("codigo")).toInt(),
                                                           corpo.value(QLatin1String("corpo")).toString(), &status);
                       return recusado.isEmpty() ? RespostaSimulada::ok() : recusa(status, recusado);
                   }});

    srv.registrar({QStringLiteral("POST"), QStringLiteral("/app/email_descartar.php"), true, QStringLiteral("emails"),
                   QStringLiteral("editar"), [m](const Contexto& c) {
                       int status = 200;
                       // Same convention as approval: empty text for success, otherwise the
                       // reason, with its HTTP status in the output argument.
                       const QString recusado =
                           m->descartar(c.requisicao.json().value(QLatin1String("codigo")).toInt(), &status);
                       return recusado.isEmpty() ? RespostaSimulada::ok() : recusa(status, recusado);
                   }});
}

// Registers the listing, saving and deletion of mail accounts. Saving covers both creation and
// editing, told apart by codigo.
void registrarContas(ServidorSimulado& srv, ModeloComunicacao* m)
{
    // Captured by the save handler, which needs the server itself to store the password.
    ServidorSimulado* servidor = &srv;

    srv.registrar({QStringLiteral("GET"), QStringLiteral("/app/emails_contas.php"), true, QStringLiteral("emails"),
                   QStringLiteral("ver"), [m](const Contexto& c) {
                       QJsonArray contas;
                       // std::as_const keeps this read-only loop from detaching the Qt list, which
                       // would copy it if it were shared.
                       for (const ModeloComunicacao::Conta& conta : std::as_const(m->contas()))
                           contas.append(ModeloComunicacao::json(conta));
                       return RespostaSimulada::ok({{QStringLiteral("contas"), contas},
                                                    {QStringLiteral("pode"), direitos(c, QStringLiteral("emails"))}});
                   }});

    // The route itself asks only for "ver", because the right really needed depends on the body:
    // "editar" for a positive codigo, "criar" otherwise. The check inside the handler is therefore
    // essential, and it comes before any lookup.
    srv.registrar({QStringLiteral("POST"), QStringLiteral("/app/email_conta_salvar.php"), true,
                   QStringLiteral("emails"), QStringLiteral("ver"), [m, servidor](const Contexto& c) {
                       const QJsonObject corpo = c.requisicao.json();
                       const int codigo = corpo.value(QLatin1String("codigo")).toInt();
                       if (auto r = recusarSemDireito(c, QStringLiteral("emails"),
                                                      codigo > 0 ? QStringLiteral("editar") : QStringLiteral("criar")))
                           return *r;
                       // Points into the model's list and is written through further down, so
                       // nothing in between may add or remove accounts. It stays null when
                       // creating.
                       ModeloComunicacao::Conta* existente = nullptr;
                       for (ModeloComunicacao::Conta& conta : m->contas())
                           if (conta.codigo == codigo)
                               existente = &conta;
                       if (codigo > 0 && !existente)
                           return recusa(404, QStringLiteral("Conta não encontrada."));
                       // Errors are gathered instead of returning at the first one, so a single
                       // reply names each bad field. Nothing in the model has been touched up to
                       // this point.
                       QStringList erros;
                       // These keys are also what the message shows, so an empty SMTP server gives
                       // "Informe smtp_servidor.".
                       for (const char* chave : {"descricao", "smtp_servidor", "imap_servidor", "email_usuario"})
                           if (texto(corpo, chave).isEmpty())
                               erros << QStringLiteral("Informe %1.").arg(QLatin1String(chave));
                       if (!portaValida(corpo.value(QLatin1String("smtp_porta"))))
                           erros << QStringLiteral("Porta SMTP inválida (1 a 65535).");
                       if (!portaValida(corpo.value(QLatin1String("imap_porta"))))
                           erros << QStringLiteral("Porta IMAP inválida (1 a 65535).");
                       if (!erros.isEmpty())
                           return invalido(erros);
                       ModeloComunicacao::Conta nova;
                       // A new code is requested only after validation, so a refused request never
                       // gets that far. An edit keeps its code, which is also the key of the
                       // stored password.
                       nova.codigo = codigo > 0 ? codigo : m->proximoCodigo();
                       nova.descricao = texto(corpo, "descricao");
                       nova.smtp_servidor = texto(corpo, "smtp_servidor");
                       nova.smtp_porta = corpo.value(QLatin1String("smtp_porta")).toInt();
                       nova.imap_servidor = texto(corpo, "imap_servidor");
                       nova.imap_porta = corpo.value(QLatin1String("imap_porta")).toInt();
                       nova.email_usuario = texto(corpo, "email_usuario");
                       // An edit replaces the whole record instead of merging it. If ssl_tls or
                       // ativo is left out of the body, toBool gives false and the option ends up
                       // off, so clients must send the complete form.
                       nova.ssl_tls = corpo.value(QLatin1String("ssl_tls")).toBool();
                       nova.ativo = corpo.value(QLatin1String("ativo")).toBool();
                       if (existente)
                           *existente = nova;
                       else
                           m->contas().append(nova);
                       // Sem "email_senha" a senha guardada fica como está.
                       const QJsonValue senha = corpo.value(QLatin1String("email_senha"));
                       // A null counts as not sent. An empty string is still a string, so it is
                       // passed on as the new password. By now nova.codigo is final, for new
                       // accounts too.
                       if (senha.isString())
                           servidor->definirCredencial(QStringLiteral("email.senha"), nova.codigo, senha.toString());
                       return RespostaSimulada::ok({{QStringLiteral("codigo"), nova.codigo}});
                   }});

    srv.registrar(
        {QStringLiteral("POST"), QStringLiteral("/app/email_conta_excluir.php"), true, QStringLiteral("emails"),
         QStringLiteral("excluir"), [m](const Contexto& c) {
             const int codigo = c.requisicao.json().value(QLatin1String("codigo")).toInt();
             // Must be a reference: the removal below has to reach the model's list and not a
             // copy.
             QList<ModeloComunicacao::Conta>& contas = m->contas();
             for (qsizetype i = 0; i < contas.size(); ++i) {
                 if (contas.at(i).codigo != codigo)
                     continue;
                 // An account cannot be removed while outgoing messages still depend on it. Only
                 // PENDENTE and PROCESSANDO count; messages in other states do not hold it back.
                 // With two pending and one in progress the reply is a 409 that mentions 3.
                 int naFila = 0;
                 for (const ModeloComunicacao::Saida& x : std::as_const(m->saidas()))
                     if (x.conta == codigo
                         && (x.status == QLatin1String("PENDENTE") || x.status == QLatin1String("PROCESSANDO")))
                         ++naFila;
                 if (naFila > 0)
                     return recusa(409,
                                   QStringLiteral("A conta “%1” tem %2 mensagem(ns) na fila de envio: espere o "
                                                  "envio terminar ou desative a conta.")
                                       .arg(contas.at(i).descricao)
                                       .arg(naFila));
                 // Removing shifts the later indexes, which is harmless only because the handler
                 // returns straight away.
                 contas.removeAt(i);
                 return RespostaSimulada::ok();
             }
             return recusa(404, QStringLiteral("Conta não encontrada."));
         }});
}

// Registers the WhatsApp routes: the general listing, saving and deletion of channels and
// contacts, and pairing. Channels need "editar" even to be created or deleted, whereas contacts
// use separate rights for each action.
void registrarWhatsapp(ServidorSimulado& srv, ModeloComunicacao* m)
{
    ServidorSimulado* servidor = &srv;

    srv.registrar({QStringLiteral("GET"), QStringLiteral("/app/whatsapp.php"), true, QStringLiteral("whatsapp"),
                   QStringLiteral("ver"), [m](const Contexto& c) {
                       return RespostaSimulada::ok(m->listaWhatsapp(direitos(c, QStringLiteral("whatsapp"))));
                   }});

    srv.registrar(
        {QStringLiteral("POST"), QStringLiteral("/app/whatsapp_canal_salvar.php"), true, QStringLiteral("whatsapp"),
         QStringLiteral("editar"), [m, servidor](const Contexto& c) {
             const QJsonObject corpo = c.requisicao.json();
             const int codigo = corpo.value(QLatin1String("codigo")).toInt();
             // A codigo of 0, negative or absent means a new channel, so the lookup is skipped and
             // the null pointer later selects creation.
             ModeloComunicacao::Canal* existente = codigo > 0 ? m->canal(codigo) : nullptr;
             if (codigo > 0 && !existente)
                 return recusa(404, QStringLiteral("Canal não encontrado."));
             QStringList erros;
             if (texto(corpo, "descricao").isEmpty())
                 erros << QStringLiteral("Informe a descrição.");
             const QString endpoint = texto(corpo, "endpoint");
             if (!endpoint.startsWith(QLatin1String("http://")) && !endpoint.startsWith(QLatin1String("https://")))
                 erros << QStringLiteral("O endpoint precisa começar com http:// ou https://.");
             if (!erros.isEmpty())
                 return invalido(erros);
             ModeloComunicacao::Canal novo;
             // An edit starts from a copy of the stored channel, so what the form does not carry,
             // such as the connection state, the QR generation and the queue count, survives. A
             // new channel starts disconnected with QR generation 1; the commas keep those three
             // assignments inside the else, which has no braces.
             if (existente)
                 novo = *existente;
             else
                 novo.codigo = m->proximoCodigo(), novo.estado = QStringLiteral("DESCONECTADO"), novo.geracaoQr = 1;
             novo.descricao = texto(corpo, "descricao");
             // This has to come before the new endpoint is assigned, or the two would always be
             // equal. A channel pointed at another endpoint goes back to DESCONECTADO; saving the
             // same endpoint keeps its state.
             if (novo.endpoint != endpoint && existente)
                 novo.estado = QStringLiteral("DESCONECTADO");
             novo.endpoint = endpoint;
             novo.numero = texto(corpo, "numero_proprio");
             novo.ativo = corpo.value(QLatin1String("ativo")).toBool();
             if (existente)
                 *existente = novo;
             else
                 m->canais().append(novo);
             // O token só muda quando vem no pedido.
             const QJsonValue token = corpo.value(QLatin1String("token"));
             // As with the mail password, null leaves the token alone and an empty string is
             // passed on as a new value.
             if (token.isString())
                 servidor->definirCredencial(QStringLiteral("whatsapp.token"), novo.codigo, token.toString());
             return RespostaSimulada::ok({{QStringLiteral("codigo"), novo.codigo}});
         }});

    srv.registrar({QStringLiteral("POST"), QStringLiteral("/app/whatsapp_canal_excluir.php"), true,
                   QStringLiteral("whatsapp"), QStringLiteral("editar"), [m](const Contexto& c) {
                       const int codigo = c.requisicao.json().value(QLatin1String("codigo")).toInt();
                       QList<ModeloComunicacao::Canal>& canais = m->canais();
                       for (qsizetype i = 0; i < canais.size(); ++i) {
                           if (canais.at(i).codigo != codigo)
                               continue;
                           // The channel carries its own queue count, so there is no need to go
                           // through messages as for mail accounts. Any count above 0 blocks the
                           // removal with a 409.
                           if (canais.at(i).fila > 0)
                               return recusa(409,
                                             QStringLiteral("O canal “%1” tem %2 mensagem(ns) na fila: espere o envio "
                                                            "terminar ou desative o canal.")
                                                 .arg(canais.at(i).descricao)
                                                 .arg(canais.at(i).fila));
                           canais.removeAt(i);
                           return RespostaSimulada::ok();
                       }
                       return recusa(404, QStringLiteral("Canal não encontrado."));
                   }});

    // Creates or edits a contact. As with mail accounts, the route asks for "ver" and the handler
    // then demands "editar" or "criar" according to codigo.
    srv.registrar({QStringLiteral("POST"), QStringLiteral("/app/whatsapp_contato_salvar.php"), true,
                   QStringLiteral("whatsapp"), QStringLiteral("ver"), [m](const Contexto& c) {
                       const QJsonObject corpo = c.requisicao.json();
                       const int codigo = corpo.value(QLatin1String("codigo")).toInt();
                       if (auto r = recusarSemDireito(c, QStringLiteral("whatsapp"),
                                                      codigo > 0 ? QStringLiteral("editar") : QStringLiteral("criar")))
                           return *r;
                       // Null when creating; otherwise it points into the model's list and must
                       // stay valid until the record is written back below.
                       ModeloComunicacao::Contato* existente = nullptr;
                       for (ModeloComunicacao::Contato& contato : m->contatos())
                           if (contato.codigo == codigo)
                               existente = &contato;
                       if (codigo > 0 && !existente)
                           return recusa(404, QStringLiteral("Contato não encontrado."));
                       const QString numero = texto(corpo, "numero");
                       // An optional plus, a first digit other than 0 and 7 to 14 more, so 8 to 15
                       // digits in all: 5528999999999 has 13 and passes, while 05528999999 fails
                       // on its leading zero. Being static, the pattern is built once and reused.
                       static const QRegularExpression e164(QStringLiteral("^\\+?[1-9][0-9]{7,14}$"));
                       // The wildcard "*" is let through before the pattern, which would refuse
                       // it. It is still subject to the duplicate check, so only one contact can
                       // hold it.
                       if (numero != QLatin1String("*") && !e164.match(numero).hasMatch())
                           return invalido(
                               {QStringLiteral("Número inválido: use E.164 com DDI (ex.: 5528999999999) ou * para "
                                               "curinga.")});
                       for (const ModeloComunicacao::Contato& outro : std::as_const(m->contatos()))
                           if (outro.numero == numero && outro.codigo != codigo)
                               return recusa(409, QStringLiteral("Já existe um contato com o número %1.").arg(numero));
                       ModeloComunicacao::Contato novo;
                       // The record is rebuilt from the body, so a capability that is not sent
                       // ends up false, even if it was on before the edit.
                       novo.codigo = codigo > 0 ? codigo : m->proximoCodigo();
                       novo.numero = numero;
                       novo.descricao = texto(corpo, "descricao");
                       novo.personalidade = texto(corpo, "personalidade");
                       novo.cap_conversar = corpo.value(QLatin1String("cap_conversar")).toBool();
                       novo.cap_status = corpo.value(QLatin1String("cap_status")).toBool();
                       novo.cap_metricas = corpo.value(QLatin1String("cap_metricas")).toBool();
                       novo.cap_alertas = corpo.value(QLatin1String("cap_alertas")).toBool();
                       novo.ativo = corpo.value(QLatin1String("ativo")).toBool();
                       if (existente)
                           *existente = novo;
                       else
                           m->contatos().append(novo);
                       return RespostaSimulada::ok({{QStringLiteral("codigo"), novo.codigo}});
                   }});

    srv.registrar({QStringLiteral("POST"), QStringLiteral("/app/whatsapp_contato_excluir.php"), true,
                   QStringLiteral("whatsapp"), QStringLiteral("excluir"), [m](const Contexto& c) {
                       const int codigo = c.requisicao.json().value(QLatin1String("codigo")).toInt();
                       QList<ModeloComunicacao::Contato>& contatos = m->contatos();
                       // Unlike channels and accounts, a contact has no queue to wait for: it is
                       // removed at once, and the immediate return keeps the shifted indexes from
                       // mattering.
                       for (qsizetype i = 0; i < contatos.size(); ++i)
                           if (contatos.at(i).codigo == codigo) {
                               contatos.removeAt(i);
                               return RespostaSimulada::ok();
                           }
                       return recusa(404, QStringLiteral("Contato não encontrado."));
                   }});

    // Requires "editar" although it is a GET. The handler adds no 404 of its own: whatever the
    // model returns for the code, including 0 for a missing one, goes out as a successful reply.
    srv.registrar({QStringLiteral("GET"), QStringLiteral("/app/whatsapp_pareamento.php"), true,
                   QStringLiteral("whatsapp"), QStringLiteral("editar"),
                   [m](const Contexto& c) { return RespostaSimulada::ok(m->pareamento(codigoDaConsulta(c))); }});
}

} // namespace

// The model must exist before the routes are registered, because their handlers capture its
// pointer, and it must stay alive as long as they can be called. Each call creates a new model, so
// call this once per server. The returned pointer gives the caller access to the same data that
// the routes serve.
ModeloComunicacao* registrarRotasComunicacao(ServidorSimulado& servidor, int intervaloMs)
{
    auto* modelo = new ModeloComunicacao(&servidor, intervaloMs);
    registrarEmails(servidor, modelo);
    registrarContas(servidor, modelo);
    registrarWhatsapp(servidor, modelo);
    return modelo;
}

} // namespace kr
