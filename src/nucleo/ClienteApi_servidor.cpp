// Energia do servidor, "sobre" e a consulta de versões (esta com regras próprias, sem token).
#include "ClienteApi.h"

#include "RegrasResposta.h"

#include <QJsonValue>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace kr {

void ClienteApi::pedirEnergiaServidor(const QString& acao, const QString& confirmacao,
                                      const std::function<void(const QString&)>& aoOk, const QObject* contexto,
                                      const AoErro& aoErro)
{
    const QJsonObject corpo{
        {QStringLiteral("acao"), acao},
        {QStringLiteral("confirmacao"), confirmacao},
    };
    requisitar(
        QStringLiteral("POST"), QStringLiteral("/servidor_energia.php"), corpo,
        [aoOk](const QJsonObject& r) {
            if (aoOk) {
                const QJsonValue m = r.value(QLatin1String("mensagem"));
                aoOk(m.isString() ? m.toString() : QString());
            }
        },
        tr("pedir o reinício ou o desligamento do servidor"), contexto, aoErro);
}

void ClienteApi::buscarSobre(const AoOkJson& aoOk, const QObject* contexto)
{
    requisitar(QStringLiteral("GET"), QStringLiteral("/sobre.php"), QJsonObject(), aoOk,
               tr("consultando quem desenvolveu o sistema"), contexto);
}

void ClienteApi::buscarVersao(const AoOkJson& aoOk, const QObject* contexto, const AoErro& aoErro)
{
    const Guarda guarda(contexto);
    if (m_servidor.isEmpty()) {
        if (aoErro)
            aoErro(textoSemServidor());
        return;
    }
    // Sem token e sem Content-Type: a consulta de versões é pública.
    QNetworkRequest req(QUrl(m_servidor + QLatin1String("/versao.php"), QUrl::TolerantMode));
    req.setTransferTimeout(m_limites.requisicao);
    QNetworkReply* resposta = m_rede.get(req);
    connect(resposta, &QNetworkReply::finished, this,
            [this, resposta, aoOk, aoErro, guarda]() { tratarVersao(resposta, aoOk, aoErro, guarda); });
}

void ClienteApi::tratarVersao(QNetworkReply* resposta, const AoOkJson& aoOk, const AoErro& aoErro,
                              const Guarda& guarda)
{
    resposta->deleteLater();
    if (!guarda.vivo())
        return;
    const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QJsonObject obj = objetoDoCorpo(lerCorpo(resposta));
    if (status == 200 && obj.value(QLatin1String("ok")).toBool(false)) {
        if (aoOk)
            aoOk(obj);
        return;
    }
    if (!aoErro)
        return;
    if (status == 0)
        aoErro(textoSemConexao(m_servidor, resposta->errorString()));
    else if (status == 400 || status == 404)
        aoErro(tr("Este servidor não informa versões (não tem /versao.php)."));
    else
        aoErro(tr("O servidor respondeu HTTP %1 em /versao.php.").arg(status));
}

} // namespace kr
