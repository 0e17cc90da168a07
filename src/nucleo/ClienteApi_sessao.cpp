// Login, retomada e encerramento da sessão: cada um monta a sua requisição e
// tem o seu próprio tratamento, sem as regras comuns nem gravou/falhou.
#include "ClienteApi.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaObject>
#include <QNetworkReply>

namespace kr {

namespace {

// Identifica este tipo de cliente para o servidor.
constexpr char identificadorCliente[] = "orvel-desktop";

} // namespace

// Posts the credentials as compact JSON with an empty token, since no session exists yet; the
// outcome arrives later through the entrou signal.
void ClienteApi::entrar(const QString& usuario, const QString& senha)
{
    const QJsonObject corpo{
        {QStringLiteral("usuario"), usuario},
        {QStringLiteral("senha"), senha},
        {QStringLiteral("cliente"), QLatin1String(identificadorCliente)},
    };
    const QString caminho = QStringLiteral("/autenticacao.php");
    const QByteArray json = QJsonDocument(corpo).toJson(QJsonDocument::Compact);
    QNetworkReply* resposta = enviar({caminho, m_limites.requisicao, true, QString(), m_tetos.sessao}, &json);
    connect(resposta, &QNetworkReply::finished, this, [this, resposta, caminho]() {
        const DesfechoSessao d = julgarLogin(colherResposta(resposta, caminho));
        // The session is stored before the signal goes out, because listeners read it right away:
        // DialogoLogin::aoEntrar takes sessao().token to save it.
        if (d.ok)
            aplicarSessao(d.objeto, d.token);
        Q_EMIT entrou(d.ok, d.texto);
    });
}

void ClienteApi::retomar(const QString& token)
{
    // Um token guardado que não é token (cofre adulterado) nem sai na rede: a
    // retomada falha como token recusado, para quem o guardou o esquecer.
    if (!tokenValido(token)) {
        // Queued so that retomou is emitted after this method has returned, just as it is when a
        // network reply ends. The flags false and true mean "failed" and "token refused", the pair
        // that makes DialogoLogin erase the saved token.
        QMetaObject::invokeMethod(
            this,
            [this]() {
                Q_EMIT retomou(false, true, QStringLiteral("A sessão guardada é inválida. Entre com a senha."));
            },
            Qt::QueuedConnection);
        return;
    }
    const QString caminho = QStringLiteral("/sessao.php");
    QNetworkReply* resposta = enviar({caminho, m_limites.requisicao, false, token, m_tetos.sessao});
    connect(resposta, &QNetworkReply::finished, this, [this, resposta, caminho, token]() {
        const DesfechoSessao d = julgarRetomada(colherResposta(resposta, caminho));
        // The session keeps the token that was sent, not one taken from the reply as in entrar.
        if (d.ok)
            aplicarSessao(d.objeto, token);
        Q_EMIT retomou(d.ok, d.tokenRecusado, d.texto);
    });
}

void ClienteApi::sair(const std::function<void()>& depois)
{
    if (!m_sessao.logado()) {
        // Without a session there is nothing to end on the server, so the callback runs at once,
        // inside this call.
        if (depois)
            depois();
        return;
    }
    const QByteArray vazio = QByteArrayLiteral("{}");
    QNetworkReply* resposta =
        enviar({QStringLiteral("/app/logout.php"), m_limites.sair, true, m_sessao.token, m_tetos.sessao}, &vazio);
    // Cleared after enviar has been given the token, and without waiting for the reply: locally
    // the user is logged out from here on.
    m_sessao = Sessao();
    // The outcome is not examined, so depois runs whether the server accepted the logout or the
    // request failed.
    connect(resposta, &QNetworkReply::finished, this, [resposta, depois]() {
        resposta->deleteLater();
        if (depois)
            depois();
    });
}

// Builds a fresh Sessao and assigns it whole at the end, so no permission of an earlier login
// survives. Absent fields become empty text or 0.
void ClienteApi::aplicarSessao(const QJsonObject& resposta, const QString& token)
{
    Sessao s;
    s.token = token;
    s.expira_em = resposta.value(QLatin1String("expira_em")).toString();
    const QJsonObject usuario = resposta.value(QLatin1String("usuario")).toObject();
    s.codigo = usuario.value(QLatin1String("codigo")).toInt(0);
    s.nome = usuario.value(QLatin1String("nome")).toString();
    s.usuario = usuario.value(QLatin1String("usuario")).toString();
    s.permissao = usuario.value(QLatin1String("permissao")).toString();
    const QJsonObject permissoes = usuario.value(QLatin1String("permissoes")).toObject();
    // An entry such as "mapa": ["ver", "editar"] becomes the key "mapa" with two actions; a value
    // that is not an array keeps its key with an empty list.
    for (auto it = permissoes.constBegin(); it != permissoes.constEnd(); ++it) {
        QStringList acoes;
        const QJsonArray lista = it.value().toArray();
        for (const QJsonValue& a : lista)
            acoes << a.toString();
        s.permissoes.insert(it.key(), acoes);
    }
    m_sessao = s;
}

} // namespace kr
