/*
 * Runs a local HTTP server that records requests and answers them from scripts or from registered
 * routes. handleRequest logs the request, tries the queue for its path and code, then the queue
 * for its path, and lastly atender, which checks token and rights before calling the route's
 * handler. These answers leave through enviar, which also applies delays, truncation, dripping and
 * dropped connections. Accounts and tokens are kept in separate tables linked by user name.
 */
#include "ServidorSimulado.h"

#include <memory>

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include "EscutaSimulada.h"

namespace kr {

namespace {

QByteArray frase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 307:
        return "Temporary Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    // A status outside the list can still be sent: 418 goes out as "418 Status".
    default:
        return "Status";
    }
}

QString textoMetodo(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get:
        return QStringLiteral("GET");
    case QHttpServerRequest::Method::Post:
        return QStringLiteral("POST");
    case QHttpServerRequest::Method::Put:
        return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete:
        return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Head:
        return QStringLiteral("HEAD");
    // PATCH, for one, becomes "OUTRO", so it is accepted by routes with an empty method but not by
    // those naming GET or POST.
    default:
        return QStringLiteral("OUTRO");
    }
}

QString novoToken()
{
    quint32 bytes[8];
    // Eight 32-bit numbers make 32 random bytes, hence a token of 64 hexadecimal characters.
    QRandomGenerator::system()->fillRange(bytes);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes).toHex());
}

} // namespace

QJsonObject ContaSimulada::comoJson() const
{
    QJsonObject perms;
    for (auto it = permissoes.constBegin(); it != permissoes.constEnd(); ++it)
        perms.insert(it.key(), QJsonArray::fromStringList(it.value()));
    return {
        {QStringLiteral("codigo"), codigo},    {QStringLiteral("nome"), nome},
        {QStringLiteral("usuario"), usuario},  {QStringLiteral("permissao"), permissao},
        {QStringLiteral("permissoes"), perms},
    };
}

ServidorSimulado::ServidorSimulado(QObject* parent)
    : QAbstractHttpServer(parent)
{
    // atender uses the first route that matches, so these built-in routes take precedence over
    // equal ones added later with registrar.
    registrarRotasBase(*this);
    registrarRotasAtualizacao(*this);
    registrarRotasJanela(*this);
}

ServidorSimulado::~ServidorSimulado() = default;

quint16 ServidorSimulado::escutar(quint16 porta)
{
    auto* escuta = new EscutaSimulada(
        [this](QTcpSocket* socket) {
            // Lets examinarPedido look at incoming data on each socket this callback receives.
            connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { examinarPedido(socket); });
        },
        this);
    if (!escuta->listen(QHostAddress::LocalHost, porta)) {
        delete escuta;
        m_porta = 0;
        return 0;
    }
    bind(escuta);
    // Read back from the listener because porta may be 0, in which case the system picks the
    // number.
    m_porta = escuta->serverPort();
    return m_porta;
}

QString ServidorSimulado::url() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_porta);
}

void ServidorSimulado::registrar(const Rota& rota)
{
    m_rotas.append(rota);
}

void ServidorSimulado::adicionarConta(const ContaSimulada& conta)
{
    // An account with the same user name is replaced. Tokens store the name, so open sessions see
    // the new data at once.
    m_contas.insert(conta.usuario, conta);
}

const ContaSimulada* ServidorSimulado::contaPorUsuario(const QString& usuario) const
{
    const auto it = m_contas.constFind(usuario);
    // The pointer goes straight into m_contas and must not be kept across a change to that table.
    return it == m_contas.constEnd() ? nullptr : &it.value();
}

QString ServidorSimulado::abrirSessao(const QString& usuario)
{
    if (!m_contas.contains(usuario))
        return {};
    const QString token = novoToken();
    // Earlier tokens of the same user stay valid, so one account can have several sessions.
    m_tokens.insert(token, usuario);
    return token;
}

const ContaSimulada* ServidorSimulado::contaDoToken(const QString& token) const
{
    if (token.isEmpty())
        return nullptr;
    const auto it = m_tokens.constFind(token);
    // The account is looked up on each use: once removed, its tokens stop working although
    // tokensAtivos still lists them.
    return it == m_tokens.constEnd() ? nullptr : contaPorUsuario(it.value());
}

void ServidorSimulado::revogarToken(const QString& token)
{
    m_tokens.remove(token);
}

void ServidorSimulado::revogarTodos()
{
    m_tokens.clear();
}

QStringList ServidorSimulado::tokensAtivos() const
{
    return m_tokens.keys();
}

QList<RequisicaoRegistrada> ServidorSimulado::requisicoesPara(const QString& caminho) const
{
    QList<RequisicaoRegistrada> lista;
    for (const auto& r : m_registro)
        if (r.caminho == caminho)
            lista.append(r);
    return lista;
}

void ServidorSimulado::roteirizar(const QString& caminho, const RespostaSimulada& resposta)
{
    // Responses queue up and each one serves a single request; when the queue is empty the path
    // goes back to its normal route.
    m_roteiros[caminho].enqueue(resposta);
}

void ServidorSimulado::roteirizarCodigo(const QString& caminho, int codigo, const RespostaSimulada& resposta)
{
    // The key joins path and code, so code 7 of "/a" is stored as "/a|7". handleRequest must build
    // it the same way.
    m_roteirosPorCodigo[caminho + QLatin1Char('|') + QString::number(codigo)].enqueue(resposta);
}

void ServidorSimulado::definirAtraso(const QString& caminho, int ms)
{
    if (ms > 0)
        m_atrasos.insert(caminho, ms);
    else
        m_atrasos.remove(caminho);
}

QStringList ServidorSimulado::rotasRepetidas() const
{
    QStringList repetidas;
    QSet<QString> vistas;
    for (const Rota& rota : m_rotas) {
        // Compares the method text literally: a route with an empty method and a GET route on the
        // same path are not reported, although the first may hide the second.
        const QString chave = rota.metodo + QLatin1Char(' ') + rota.caminho;
        if (vistas.contains(chave))
            repetidas << chave;
        vistas.insert(chave);
    }
    return repetidas;
}

void ServidorSimulado::definirCredencial(const QString& contexto, int codigo, const QString& valor)
{
    m_credenciais.insert(contexto + QLatin1Char('|') + QString::number(codigo), valor);
}

void ServidorSimulado::removerCredencial(const QString& contexto, int codigo)
{
    m_credenciais.remove(contexto + QLatin1Char('|') + QString::number(codigo));
}

bool ServidorSimulado::temCredencial(const QString& contexto, int codigo) const
{
    return m_credenciais.contains(contexto + QLatin1Char('|') + QString::number(codigo));
}

// Returns true on each path, which tells QAbstractHttpServer that the request was taken, even when
// the answer is a 404 or is sent later.
bool ServidorSimulado::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    RequisicaoRegistrada req;
    req.metodo = textoMetodo(request.method());
    req.caminho = request.url().path();
    req.consulta = request.query();
    req.cabecalhos = request.headers();
    req.corpo = request.body();
    req.partes = lerMultipart(req.cabecalho("Content-Type"), req.corpo);
    const QByteArray autorizacao = req.cabecalho("Authorization");
    if (autorizacao.startsWith("Bearer "))
        req.token = QString::fromUtf8(autorizacao.mid(7));

    // Recorded before the signal and before an answer is chosen, so a slot already finds the
    // request in requisicoes() and scripted replies are logged too.
    m_registro.append(req);
    Q_EMIT requisicaoRecebida(req);

    // Avoids parsing the body as JSON when no script depends on a code.
    if (!m_roteirosPorCodigo.isEmpty()) {
        QString codigo = req.consulta.queryItemValue(QStringLiteral("codigo"));
        if (codigo.isEmpty()) {
            const QJsonValue v = req.json().value(QLatin1String("codigo"));
            // The query string comes first, then the body. {"codigo": 7} becomes "7", while a JSON
            // string "7" is ignored.
            if (v.isDouble())
                codigo = QString::number(v.toInteger());
        }
        auto porCodigo = m_roteirosPorCodigo.find(req.caminho + QLatin1Char('|') + codigo);
        // A used-up queue stays in the table, so finding the key is not enough; an empty one falls
        // through to the path's script.
        if (!codigo.isEmpty() && porCodigo != m_roteirosPorCodigo.end() && !porCodigo->isEmpty()) {
            enviar(socket, porCodigo->dequeue());
            return true;
        }
    }
    auto roteiro = m_roteiros.find(req.caminho);
    if (roteiro != m_roteiros.end() && !roteiro->isEmpty()) {
        enviar(socket, roteiro->dequeue());
        return true;
    }
    RespostaSimulada resposta = atender(req);
    // Applies just to answers from atender, including its 401 and 404. Scripted replies have
    // already left, and a delay set by the handler is kept.
    if (const int atraso = m_atrasos.value(req.caminho); atraso > 0 && resposta.atrasoMs == 0)
        resposta.atrasoMs = atraso;
    enviar(socket, resposta);
    return true;
}

void ServidorSimulado::missingHandler(const QHttpServerRequest&, QTcpSocket* socket)
{
    // Answers without adding the request to the record.
    enviar(socket, RespostaSimulada::bruta(404, {}));
}

RespostaSimulada ServidorSimulado::atender(const RequisicaoRegistrada& req)
{
    for (const Rota& rota : qAsConst(m_rotas)) {
        // A known path with the wrong method keeps searching and ends in 404, not 405.
        if (rota.caminho != req.caminho || (!rota.metodo.isEmpty() && rota.metodo != req.metodo))
            continue;
        // Looked up for public routes too, so their handler receives the account when the request
        // carries a valid token and null otherwise.
        const ContaSimulada* conta = contaDoToken(req.token);
        if (rota.exigeToken && !conta)
            return RespostaSimulada::json(
                401, {{QStringLiteral("ok"), false}, {QStringLiteral("erro"), QStringLiteral("sessão inválida")}});
        // conta is used without a null check here, so a route that names a modulo must keep
        // exigeToken true.
        if (!rota.modulo.isEmpty() && !conta->pode(rota.modulo, rota.acao))
            return RespostaSimulada::semDireito();
        // Contexto refers to req without copying it; a handler must not keep it after returning.
        return rota.manipulador(Contexto{req, conta});
    }
    // Como um servidor de versão anterior: caminho desconhecido, 404 sem corpo.
    return RespostaSimulada::bruta(404, {});
}

void ServidorSimulado::enviar(QTcpSocket* socket, const RespostaSimulada& r)
{
    // The client may disconnect while a delay or drip is running; the guarded pointer then becomes
    // null and the callbacks give up.
    QPointer<QTcpSocket> s(socket);
    if (r.atrasoMs > 0) {
        RespostaSimulada semAtraso = r;
        // Cleared in the copy, otherwise the second call to enviar would schedule the wait again.
        semAtraso.atrasoMs = 0;
        QTimer::singleShot(r.atrasoMs, this, [this, s, semAtraso]() {
            if (s)
                enviar(s, semAtraso);
        });
        return;
    }
    switch (r.modo) {
    case RespostaSimulada::Modo::SemResposta:
        // The socket stays open on purpose, leaving the client to wait.
        return;
    case RespostaSimulada::Modo::FecharConexao:
        socket->abort();
        return;
    case RespostaSimulada::Modo::Normal:
        break;
    }

    QByteArray cab = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + frase(r.status) + "\r\n";
    if (!r.tipo.isEmpty())
        cab += "Content-Type: " + r.tipo + "\r\n";
    for (const auto& c : r.cabecalhos)
        cab += c.first + ": " + c.second + "\r\n";
    // Without a length the close marks the end of the body, and a cut body must end in a close, so
    // both force it.
    const bool fecharNoFim = r.semTamanho || r.cortarApos >= 0 || r.fecharNoFim;
    if (!r.arquivoDoCorpo.isEmpty()) {
        // The header block is passed on unfinished, still without length, Connection or the blank
        // line.
        enviarArquivo(socket, cab, r);
        return;
    }
    // Announces the full size even when the body will be cut: 100 bytes with cortarApos at 40
    // declare 100, send 40 and close, so the client notices the loss.
    if (!r.semTamanho)
        cab += "Content-Length: " + QByteArray::number(r.corpo.size()) + "\r\n";
    cab += fecharNoFim ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    cab += "\r\n";
    socket->write(cab);

    QByteArray corpo = r.corpo;
    // -1 turns the cut off, while 0 is a real cut that sends headers and no body.
    if (r.cortarApos >= 0)
        corpo.truncate(r.cortarApos);

    if (r.gotejarBytes <= 0) {
        socket->write(corpo);
        // disconnectFromHost waits for pending data to be written, unlike abort, so the body still
        // goes out.
        if (fecharNoFim)
            socket->disconnectFromHost();
        return;
    }
    // Gotejamento: um pedaço por vez, até acabar o corpo.
    auto restante = std::make_shared<QByteArray>(corpo);
    auto* timer = new QTimer(this);
    timer->setInterval(r.gotejarMs);
    // The shared buffer keeps the remainder between ticks. With 25 bytes and gotejarBytes at 10,
    // the ticks send 10, 10 and 5, the first after one interval.
    connect(timer, &QTimer::timeout, this, [s, restante, timer, fecharNoFim, n = r.gotejarBytes]() {
        if (!s) {
            timer->deleteLater();
            return;
        }
        s->write(restante->left(n));
        restante->remove(0, n);
        if (restante->isEmpty()) {
            // deleteLater acts only when control returns to the event loop, so the timer is also
            // stopped.
            timer->deleteLater();
            timer->stop();
            if (fecharNoFim)
                s->disconnectFromHost();
        }
    });
    timer->start();
}

std::optional<RespostaSimulada> recusarSemDireito(const ServidorSimulado::Contexto& contexto, const QString& modulo,
                                                  const QString& acao)
{
    // A missing account is refused with the same 403 as one lacking the right. An empty result
    // means the handler may go on.
    if (contexto.conta && contexto.conta->pode(modulo, acao))
        return std::nullopt;
    return RespostaSimulada::semDireito();
}

} // namespace kr
