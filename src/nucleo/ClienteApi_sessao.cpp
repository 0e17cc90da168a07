// Login, retomada e encerramento da sessão: cada um monta a sua requisição e
// tem o seu próprio tratamento, sem as regras comuns nem gravou/falhou.
#include "ClienteApi.h"

#include "RegrasResposta.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace kr {

namespace {

// Identifica este tipo de cliente para o servidor.
constexpr char identificadorCliente[] = "orvel-desktop";

int statusDe(QNetworkReply* resposta)
{
    return resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

void ClienteApi::entrar(const QString& usuario, const QString& senha)
{
    const QJsonObject corpo{
        {QStringLiteral("usuario"), usuario},
        {QStringLiteral("senha"), senha},
        {QStringLiteral("cliente"), QLatin1String(identificadorCliente)},
    };
    QNetworkRequest req(QUrl(m_servidor + QLatin1String("/autenticacao.php"), QUrl::TolerantMode));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    req.setTransferTimeout(m_limites.requisicao);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    QNetworkReply* resposta = m_rede.post(req, QJsonDocument(corpo).toJson(QJsonDocument::Compact));
    connect(resposta, &QNetworkReply::finished, this, [this, resposta]() { aoTerminarLogin(resposta); });
}

void ClienteApi::aoTerminarLogin(QNetworkReply* resposta)
{
    resposta->deleteLater();
    const int status = statusDe(resposta);
    const QJsonObject obj = objetoDoCorpo(lerCorpo(resposta));

    if (status == 0) {
        Q_EMIT entrou(false, textoSemConexao(m_servidor, resposta->errorString()));
        return;
    }
    if (status == 200 && obj.value(QLatin1String("ok")).toBool(false)) {
        const QString token = obj.value(QLatin1String("token")).toString();
        if (token.isEmpty()) {
            // Sem token não há sessão: toda requisição seguinte falharia.
            Q_EMIT entrou(false, tr("O servidor aceitou o login, mas não enviou o token da sessão."));
            return;
        }
        aplicarSessao(obj, token);
        Q_EMIT entrou(true, QString());
        return;
    }
    QString texto = obj.value(QLatin1String("mensagem")).toString();
    if (texto.isEmpty())
        texto = status == 429 ? tr("Muitas tentativas desta origem. Aguarde e tente de novo.")
                              : tr("Usuário ou senha inválidos.");
    Q_EMIT entrou(false, texto);
}

void ClienteApi::retomar(const QString& token)
{
    QNetworkRequest req(QUrl(m_servidor + QLatin1String("/sessao.php"), QUrl::TolerantMode));
    req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    req.setTransferTimeout(m_limites.requisicao);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    QNetworkReply* resposta = m_rede.get(req);
    connect(resposta, &QNetworkReply::finished, this, [this, resposta, token]() {
        resposta->deleteLater();
        const int status = statusDe(resposta);
        const QJsonObject obj = objetoDoCorpo(lerCorpo(resposta));
        if (status == 0) {
            Q_EMIT retomou(false, false, textoSemConexao(m_servidor, resposta->errorString()));
        } else if (status == 401) {
            Q_EMIT retomou(false, true, tr("A sessão guardada expirou ou foi encerrada. Entre com a senha."));
        } else if (status == 200 && obj.value(QLatin1String("ok")).toBool(false)) {
            aplicarSessao(obj, token);
            Q_EMIT retomou(true, false, QString());
        } else {
            Q_EMIT retomou(false, false, tr("O servidor respondeu HTTP %1 ao retomar a sessão.").arg(status));
        }
    });
}

void ClienteApi::sair(const std::function<void()>& depois)
{
    if (!m_sessao.logado()) {
        if (depois)
            depois();
        return;
    }
    QNetworkRequest req = montarRequisicao(QStringLiteral("/app/logout.php"), m_limites.sair);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply* resposta = m_rede.post(req, QByteArrayLiteral("{}"));
    m_sessao = Sessao();
    connect(resposta, &QNetworkReply::finished, this, [resposta, depois]() {
        resposta->deleteLater();
        if (depois)
            depois();
    });
}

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
