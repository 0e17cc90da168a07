/*
 * Turns a finished HTTP exchange, given as RespostaBruta, into an outcome the caller can act on:
 * success with its data, or a text to show. There is one judge per kind of request because the
 * same status means different things in each. They all test the size limit before the status or
 * the body, then treat status 0 as no answer from the server. The functions keep no state and do
 * no network work.
 */
#include "RegrasResposta.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStringList>

namespace kr {

namespace {

// Only the JSON boolean true passes; 1, "true" or a missing field count as failure.
bool okVerdadeiro(const QJsonObject& obj)
{
    const QJsonValue ok = obj.value(QLatin1String("ok"));
    return ok.isBool() && ok.toBool();
}

QString textoHttp(int status)
{
    return QStringLiteral("HTTP %1").arg(status);
}

// "%1: %2" com a ação e o texto do teto, para as requisições de regras próprias.
QString grandeDemaisAo(const QString& acao, qint64 limite)
{
    return QStringLiteral("%1: %2").arg(acao, textoGrandeDemais(limite));
}

} // namespace

// Invalid JSON and a top-level array both give an empty object, so callers read fields without
// checking the parse.
QJsonObject objetoDoCorpo(const QByteArray& corpo)
{
    const QJsonDocument doc = QJsonDocument::fromJson(corpo);
    return doc.isObject() ? doc.object() : QJsonObject();
}

// Padding is allowed only at the end: "abc==" passes, "a=b" fails at the inner sign, and "" or
// "==" fail because nothing is left before the padding. The rest must be ASCII letters, digits or
// one of the six marks below.
bool tokenValido(const QString& token)
{
    qsizetype fim = token.size();
    while (fim > 0 && token.at(fim - 1) == QLatin1Char('='))
        --fim;
    if (fim == 0)
        return false;
    for (qsizetype i = 0; i < fim; ++i) {
        const char16_t c = token.at(i).unicode();
        const bool letraOuDigito = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        if (!letraOuDigito && c != u'-' && c != u'.' && c != u'_' && c != u'~' && c != u'+' && c != u'/')
            return false;
    }
    return true;
}

QString textoSemServidor()
{
    return QStringLiteral("Endereço do servidor não configurado.");
}

QString textoSemConexao(const QString& servidor, const QString& erroRede)
{
    return QStringLiteral("Não foi possível falar com %1 (%2).").arg(servidor, erroRede);
}

QString textoGrandeDemais(qint64 limite)
{
    constexpr qint64 kib = 1024;
    QString teto;
    // Uses the largest unit that divides the limit exactly, so the number is never rounded:
    // 2097152 gives "2 MiB", 2048 gives "2 KiB" and 1500 gives "1500 bytes".
    if (limite % (kib * kib) == 0)
        teto = QStringLiteral("%1 MiB").arg(limite / (kib * kib));
    else if (limite % kib == 0)
        teto = QStringLiteral("%1 KiB").arg(limite / kib);
    else
        teto = QStringLiteral("%1 bytes").arg(limite);
    return QStringLiteral("a resposta do servidor passou de %1 e foi interrompida").arg(teto);
}

QString textoTokenInvalido()
{
    return QStringLiteral("O servidor enviou um token de sessão com caracteres inválidos; a sessão não foi aberta.");
}

DesfechoResposta julgarResposta(const RespostaBruta& r)
{
    DesfechoResposta d;
    // excedeuLimite carries the limit itself, not a flag, and is above 0 only when it was passed.
    // It comes first so that an interrupted body is not read as an answer.
    if (r.excedeuLimite > 0) {
        d.tipo = DesfechoResposta::Tipo::Falha;
        d.texto = textoGrandeDemais(r.excedeuLimite);
        return d;
    }
    const QJsonObject obj = objetoDoCorpo(r.corpo);

    if (r.status == 401) {
        // A 401 means an expired session only if the request carried a token; without one there
        // was no session to lose.
        d.tipo = r.tinhaToken ? DesfechoResposta::Tipo::SessaoExpirou : DesfechoResposta::Tipo::Ignorar;
        return d;
    }
    if (r.status == 0) {
        d.tipo = DesfechoResposta::Tipo::SemResposta;
        d.texto = QStringLiteral("Não foi possível falar com %1 (%2). Verifique o endereço, a porta 8090 e a rede.")
                      .arg(r.servidor, r.erroRede);
        return d;
    }

    d.tipo = DesfechoResposta::Tipo::Falha;
    // Below 400 the status alone is not enough: "ok" must be true. Otherwise the type stays Falha
    // and "mensagem" explains it, even when that is an empty string.
    if (r.status < 400) {
        if (okVerdadeiro(obj)) {
            d.tipo = DesfechoResposta::Tipo::Sucesso;
            d.objeto = obj;
            return d;
        }
        const QJsonValue msg = obj.value(QLatin1String("mensagem"));
        d.texto = msg.isString() ? msg.toString() : QStringLiteral("resposta sem ok");
        return d;
    }

    QString texto = obj.value(QLatin1String("mensagem")).toString();
    if (texto.isEmpty())
        texto = obj.value(QLatin1String("erro")).toString();
    // A non-empty "erros" list replaces "mensagem" and "erro". An empty list, or a value that is
    // not an array, leaves the text already found.
    if (obj.contains(QLatin1String("erros"))) {
        QStringList partes;
        const QJsonArray erros = obj.value(QLatin1String("erros")).toArray();
        for (const QJsonValue& e : erros)
            partes << e.toString();
        if (!partes.isEmpty())
            texto = partes.join(QLatin1Char(' '));
    }
    // A 404 with no JSON fields is taken as a missing endpoint. If the body has fields but no
    // usable text, the plain "HTTP 404" is shown instead.
    if (texto.isEmpty() && r.status == 404 && obj.isEmpty())
        texto = QStringLiteral("este servidor não tem %1 — ele é de uma versão anterior a essa função").arg(r.caminho);
    if (texto.isEmpty())
        texto = textoHttp(r.status);
    d.texto = texto;
    return d;
}

DesfechoSessao julgarLogin(const RespostaBruta& r)
{
    DesfechoSessao d;
    if (r.excedeuLimite > 0) {
        d.texto = grandeDemaisAo(QStringLiteral("entrar"), r.excedeuLimite);
        return d;
    }
    if (r.status == 0) {
        d.texto = textoSemConexao(r.servidor, r.erroRede);
        return d;
    }
    const QJsonObject obj = objetoDoCorpo(r.corpo);
    // The token is checked before ok is set, so a successful outcome here always carries a
    // non-empty token that tokenValido accepts.
    if (r.status == 200 && okVerdadeiro(obj)) {
        const QString token = obj.value(QLatin1String("token")).toString();
        if (token.isEmpty()) {
            // Sem token não há sessão: toda requisição seguinte falharia.
            d.texto = QStringLiteral("O servidor aceitou o login, mas não enviou o token da sessão.");
        } else if (!tokenValido(token)) {
            d.texto = textoTokenInvalido();
        } else {
            d.ok = true;
            d.objeto = obj;
            d.token = token;
        }
        return d;
    }
    d.texto = obj.value(QLatin1String("mensagem")).toString();
    // The server's own message wins; these texts only fill in when it sent none.
    if (d.texto.isEmpty())
        d.texto = r.status == 429 ? QStringLiteral("Muitas tentativas desta origem. Aguarde e tente de novo.")
                                  : QStringLiteral("Usuário ou senha inválidos.");
    return d;
}

DesfechoSessao julgarRetomada(const RespostaBruta& r)
{
    DesfechoSessao d;
    if (r.excedeuLimite > 0) {
        d.texto = grandeDemaisAo(QStringLiteral("retomar a sessão"), r.excedeuLimite);
        return d;
    }
    if (r.status == 0) {
        d.texto = textoSemConexao(r.servidor, r.erroRede);
        return d;
    }
    if (r.status == 401) {
        // Set only on a 401. Network failures and other statuses leave it false, so the caller can
        // tell a refused token from a server that could not answer.
        d.tokenRecusado = true;
        d.texto = QStringLiteral("A sessão guardada expirou ou foi encerrada. Entre com a senha.");
        return d;
    }
    const QJsonObject obj = objetoDoCorpo(r.corpo);
    if (r.status == 200 && okVerdadeiro(obj)) {
        d.ok = true;
        d.objeto = obj;
        return d;
    }
    d.texto = QStringLiteral("O servidor respondeu HTTP %1 ao retomar a sessão.").arg(r.status);
    return d;
}

DesfechoPedido julgarVersao(const RespostaBruta& r)
{
    DesfechoPedido d;
    if (r.excedeuLimite > 0) {
        d.texto = grandeDemaisAo(QStringLiteral("consultar as versões"), r.excedeuLimite);
        return d;
    }
    const QJsonObject obj = objetoDoCorpo(r.corpo);
    if (r.status == 200 && okVerdadeiro(obj)) {
        d.ok = true;
        d.objeto = obj;
    } else if (r.status == 0) {
        d.texto = textoSemConexao(r.servidor, r.erroRede);
    } else if (r.status == 400 || r.status == 404) {
        d.texto = QStringLiteral("Este servidor não informa versões (não tem /versao.php).");
    } else {
        d.texto = QStringLiteral("O servidor respondeu HTTP %1 em /versao.php.").arg(r.status);
    }
    return d;
}

DesfechoPedido julgarDownload(const RespostaBruta& r, const QString& oQue)
{
    DesfechoPedido d;
    if (r.excedeuLimite > 0) {
        d.texto = QStringLiteral("Falha ao %1: %2").arg(oQue, textoGrandeDemais(r.excedeuLimite));
        return d;
    }
    // Status 200 alone is success; the body is not parsed here and objeto is left unset.
    if (r.status == 200) {
        d.ok = true;
        return d;
    }
    if (r.status == 0) {
        d.texto = textoSemConexao(r.servidor, r.erroRede);
        return d;
    }
    QString detalhe = objetoDoCorpo(r.corpo).value(QLatin1String("erro")).toString();
    if (detalhe.isEmpty())
        detalhe = textoHttp(r.status);
    d.texto = QStringLiteral("Falha ao %1: %2").arg(oQue, detalhe);
    return d;
}

DesfechoPedido julgarUpload(const RespostaBruta& r, const QString& oQue)
{
    DesfechoPedido d;
    if (r.excedeuLimite > 0) {
        d.texto = QStringLiteral("Falha ao %1: %2").arg(oQue, textoGrandeDemais(r.excedeuLimite));
        return d;
    }
    const QJsonObject obj = objetoDoCorpo(r.corpo);
    // Status 200 counts as delivered even when "ok" is not true. The body goes along in objeto so
    // the caller can check it, and motivoSemOk words that case.
    if (r.status == 200) {
        d.ok = true;
        d.objeto = obj;
        return d;
    }
    if (r.status == 0) {
        d.texto = textoSemConexao(r.servidor, r.erroRede);
        return d;
    }
    QString detalhe;
    // The detail comes from the "erros" joined by spaces, then "erro", then the HTTP status, so
    // the message always ends with a reason.
    const QJsonArray erros = obj.value(QLatin1String("erros")).toArray();
    for (const QJsonValue& e : erros) {
        if (!detalhe.isEmpty())
            detalhe += QLatin1Char(' ');
        detalhe += e.toString();
    }
    if (detalhe.isEmpty())
        detalhe = obj.value(QLatin1String("erro")).toString();
    if (detalhe.isEmpty())
        detalhe = textoHttp(r.status);
    d.texto = QStringLiteral("Falha ao %1: %2").arg(oQue, detalhe);
    return d;
}

} // namespace kr
