/*
 * Sends requests to the server and turns their replies into callbacks and signals. The request
 * helpers build a path and end in enviarRequisicao, which posts or gets it and keeps the callbacks
 * in a Pendente until the reply finishes. tratarResposta then collects the reply as plain data,
 * lets julgarResposta choose the outcome and calls back or emits. The server address, the session
 * and the limits are shared state: definirServidor has to come first, because with an empty
 * address a request fails at once without touching the network.
 */
#include "ClienteApi.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace kr {

Q_LOGGING_CATEGORY(lcApi, "kr.api")

namespace {

// Propriedade da resposta interrompida ao passar do teto: o teto, em bytes.
constexpr char propriedadeTetoExcedido[] = "kr_tetoExcedido";

// Transferência cortada no meio (limite de tempo, conexão caída, corpo que o Qt não
// conseguiu descomprimir): vale como nenhuma resposta, mesmo quando o status já
// tinha chegado. Um 2xx com erro é sempre um corpo que não chegou inteiro.
bool transferenciaCortada(QNetworkReply::NetworkError erro, int status)
{
    // A 200 that ends in TimeoutError is cut. A 404 also carries a Qt error, but goes on to the
    // switch and comes out as not cut, so its status and body still get judged.
    if (status >= 200 && status < 300 && erro != QNetworkReply::NoError)
        return true;
    switch (erro) {
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProtocolFailure:
        return true;
    default:
        return false;
    }
}

} // namespace

// What a request must remember until its reply arrives. It is copied into the finished() handler,
// so the caller's arguments may go out of scope as soon as the request is sent.
struct ClienteApi::Pendente {
    QString caminho;
    AoOkJson aoOk;
    AoOkCorpo aoOkCorpo;
    QString oQue;
    GuardaContexto guardaOk;
    AoErro aoErro;
    GuardaContexto guardaErro;
};

ClienteApi::ClienteApi(QObject* parent)
    : QObject(parent)
    , m_rede(this) // na árvore do cliente, com as respostas em andamento
{
}

ClienteApi::~ClienteApi() = default;

void ClienteApi::definirServidor(const QString& url)
{
    QString limpo = url.trimmed();
    while (limpo.endsWith(QLatin1Char('/')))
        limpo.chop(1);
    m_servidor = limpo;
}

// Relies on the replies being children of m_rede. A finished reply stays in that tree until its
// deleteLater() runs, so isRunning() is what keeps it out of the count.
int ClienteApi::pedidosEmAndamento() const
{
    int n = 0;
    for (const QNetworkReply* resposta : m_rede.findChildren<QNetworkReply*>())
        n += resposta->isRunning() ? 1 : 0;
    return n;
}

QNetworkRequest ClienteApi::montarRequisicao(const Envio& envio) const
{
    QNetworkRequest req(QUrl(m_servidor + envio.caminho, QUrl::TolerantMode));
    // This limits the time without any data moving, not the total time, so a long transfer that
    // keeps flowing is not interrupted.
    req.setTransferTimeout(envio.limiteMs);
    // Redirecionamento só dentro da mesma origem: o token nunca vai para outro host.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // Uploads come with json false: Qt fills in the multipart type itself, with the boundary, as
    // long as none is set here.
    if (envio.json)
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Um token com CR, LF ou outro caractere de fora acrescentaria cabeçalhos.
    if (!envio.token.isEmpty() && tokenValido(envio.token))
        req.setRawHeader("Authorization", "Bearer " + envio.token.toLatin1());
    return req;
}

// Checks the announced size when the headers arrive and the buffered size as data comes in. With a
// ceiling of 1000, an announced 1500 stops before the body is read, while exactly 1000 passes.
// Without Content-Length the announced size is 0 and only the buffered bytes count.
void ClienteApi::vigiarTamanho(QNetworkReply* resposta, qint64 teto)
{
    const auto conferir = [resposta, teto]() {
        const qint64 anunciado = resposta->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if ((anunciado > teto || resposta->bytesAvailable() > teto) && resposta->isRunning()) {
            // Must come before abort(), which emits finished() from inside the call: the handler
            // reads this property to tell an oversized body from an ordinary cancellation.
            resposta->setProperty(propriedadeTetoExcedido, teto);
            resposta->abort();
        }
    };
    connect(resposta, &QNetworkReply::metaDataChanged, resposta, conferir);
    connect(resposta, &QNetworkReply::readyRead, resposta, conferir);
}

// The pointer decides the method, not the content: an empty but non-null body is still a POST.
QNetworkReply* ClienteApi::enviar(const Envio& envio, const QByteArray* corpo)
{
    const QNetworkRequest req = montarRequisicao(envio);
    QNetworkReply* resposta = corpo ? m_rede.post(req, *corpo) : m_rede.get(req);
    vigiarTamanho(resposta, envio.teto);
    return resposta;
}

QNetworkReply* ClienteApi::enviar(const Envio& envio, QHttpMultiPart* multi)
{
    QNetworkReply* resposta = m_rede.post(montarRequisicao(envio), multi);
    vigiarTamanho(resposta, envio.teto);
    return resposta;
}

// To be called once, after finished(). The session and server are read now, not when the request
// left, so a reply that ends after m_sessao was replaced is judged with the new session.
RespostaBruta ClienteApi::colherResposta(QNetworkReply* resposta, const QString& caminho) const
{
    // Deletion waits for the event loop, so the reply can still be read below.
    resposta->deleteLater();
    RespostaBruta bruta;
    bruta.caminho = caminho;
    bruta.servidor = m_servidor;
    bruta.tinhaToken = m_sessao.logado();
    // A reply without the property gives 0, which means the ceiling was not passed. Otherwise it
    // returns early, with no status and no partial body.
    bruta.excedeuLimite = resposta->property(propriedadeTetoExcedido).toLongLong();
    if (bruta.excedeuLimite > 0)
        return bruta;
    bruta.erroRede = resposta->errorString();
    const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A cut transfer keeps the default status and an empty body; only erroRede tells what
    // happened.
    if (!transferenciaCortada(resposta->error(), status)) {
        bruta.status = status;
        bruta.cabecalhos = resposta->rawHeaderPairs();
        if (resposta->isOpen())
            bruta.corpo = resposta->readAll();
    }
    return bruta;
}

void ClienteApi::requisitar(const QString& metodo, const QString& caminho, const QJsonObject& corpo,
                            const AoOkJson& aoOk, const QString& oQue, const QObject* contexto, const AoErro& aoErro)
{
    enviarRequisicao(metodo, caminho, corpo, aoOk, AoOkCorpo(), oQue, contexto, aoErro);
}

void ClienteApi::enviarRequisicao(const QString& metodo, const QString& caminho, const QJsonObject& corpo,
                                  const AoOkJson& aoOk, const AoOkCorpo& aoOkCorpo, const QString& oQue,
                                  const QObject* contexto, const AoErro& aoErro)
{
    // This failure is delivered before the function returns, so callers must be ready for aoErro
    // to run inside their own call.
    if (m_servidor.isEmpty()) {
        const QString texto = textoSemServidor();
        Q_EMIT falhou(texto);
        if (aoErro && GuardaContexto(contexto).vivo())
            aoErro(texto);
        return;
    }

    // The token is copied here; a later change of session does not affect a request already sent.
    const Envio envio{caminho, m_limites.requisicao, true, m_sessao.token, m_tetos.resposta};
    QNetworkReply* resposta = nullptr;
    if (metodo == QLatin1String("GET")) {
        resposta = enviar(envio);
    } else {
        // Only this branch uses corpo, which a GET ignores. An empty object is posted as "{}".
        const QByteArray json = QJsonDocument(corpo).toJson(QJsonDocument::Compact);
        resposta = enviar(envio, &json);
    }

    Pendente pendente{caminho, aoOk, aoOkCorpo, oQue, GuardaContexto(contexto), aoErro, GuardaContexto(contexto)};
    // With this as the receiver, the handler is dropped if the client is destroyed first.
    connect(resposta, &QNetworkReply::finished, this,
            [this, resposta, pendente]() { tratarResposta(resposta, pendente); });
}

// Success calls only aoOk, and the success signals are left to that callback. The failure signals
// are emitted here even when the caller's context is gone; the guards hold back only the
// callbacks.
void ClienteApi::tratarResposta(QNetworkReply* resposta, const Pendente& pendente)
{
    const RespostaBruta bruta = colherResposta(resposta, pendente.caminho);

    // Atalho das respostas grandes: 2xx com "ok" true lido direto dos bytes, sem
    // a árvore do QJsonDocument; o que o atalho recusa segue as regras comuns.
    if (pendente.aoOkCorpo && bruta.status >= 200 && bruta.status < 300 && pendente.guardaOk.vivo()
        && pendente.aoOkCorpo(bruta.corpo))
        return;

    // Reached also when aoOkCorpo returned false, so the same body is parsed again here. A body it
    // accepted does not reach aoOk.
    const DesfechoResposta d = julgarResposta(bruta);
    switch (d.tipo) {
    case DesfechoResposta::Tipo::Sucesso:
        if (pendente.aoOk && pendente.guardaOk.vivo())
            pendente.aoOk(d.objeto);
        return;
    case DesfechoResposta::Tipo::SessaoExpirou:
        qCInfo(lcApi) << "sessão recusada pelo servidor em" << pendente.caminho;
        // Cleared before the signal, so that slots already see the client without a session.
        // Neither callback runs in this case: cleanup after an expired session belongs to
        // sessaoExpirou.
        m_sessao = Sessao();
        Q_EMIT sessaoExpirou();
        return;
    case DesfechoResposta::Tipo::Ignorar:
        return;
    // No answer from the server emits falhou alone, while a judged failure also emits
    // gravou(false), even for a GET.
    case DesfechoResposta::Tipo::SemResposta:
        Q_EMIT falhou(d.texto);
        break;
    case DesfechoResposta::Tipo::Falha:
        Q_EMIT gravou(false, pendente.oQue, d.texto);
        Q_EMIT falhou(QStringLiteral("%1: %2").arg(pendente.oQue, d.texto));
        break;
    }
    // The guard is tested after the signals because a slot may have destroyed the context
    // meanwhile.
    if (pendente.aoErro && pendente.guardaErro.vivo())
        pendente.aoErro(d.texto);
}

// The path must bring its own leading slash: "/x.php" becomes "/app/x.php".
void ClienteApi::consultarApp(const QString& caminho, const AoOkJson& aoOk, const QString& oQue,
                              const QObject* contexto, const AoErro& aoErro)
{
    requisitar(QStringLiteral("GET"), QLatin1String("/app") + caminho, QJsonObject(), aoOk, oQue, contexto, aoErro);
}

void ClienteApi::consultarAppCorpo(const QString& caminho, const AoLerCorpo& aoOkCorpo, const AoOkJson& aoOk,
                                   const QString& oQue, const QObject* contexto, const AoErro& aoErro)
{
    enviarRequisicao(QStringLiteral("GET"), QLatin1String("/app") + caminho, QJsonObject(), aoOk, aoOkCorpo, oQue,
                     contexto, aoErro);
}

void ClienteApi::enviarApp(const QString& caminho, const QJsonObject& corpo, const AoOkJson& aoOk, const QString& oQue,
                           const QObject* contexto, const AoErro& aoErro)
{
    requisitar(QStringLiteral("POST"), QLatin1String("/app") + caminho, corpo, aoOk, oQue, contexto, aoErro);
}

// aoResponder gets either the credential with an empty error, or false, an empty value and the
// error text. It is not called when the session expires or when dono is gone. A context "a&b"
// travels as "a%26b", and the two-argument arg() fills both places in one pass, so those percent
// signs are not taken for markers.
void ClienteApi::buscarCredencial(const QString& contexto, int codigo, const AoResponderCredencial& aoResponder,
                                  const QObject* dono)
{
    // O nome do contexto vai codificado, para não mudar a consulta.
    const QString caminho = QStringLiteral("/credencial_ver.php?contexto=%1&codigo=%2")
                                .arg(QString::fromLatin1(QUrl::toPercentEncoding(contexto)), QString::number(codigo));
    consultarApp(
        caminho,
        [aoResponder](const QJsonObject& r) {
            if (aoResponder)
                aoResponder(r.value(QLatin1String("configurado")).toBool(false),
                            r.value(QLatin1String("valor")).toString(), QString());
        },
        tr("ver a credencial"), dono,
        [aoResponder](const QString& erro) {
            if (aoResponder)
                aoResponder(false, QString(), erro);
        });
}

} // namespace kr
