// Energia do servidor, "sobre" e a consulta de versões (esta com regras próprias, sem token).
#include "ClienteApi.h"

#include <QJsonValue>
#include <QNetworkReply>

namespace kr {

// Wraps the caller's callback so that it receives plain text instead of the JSON object; failures
// go to aoErro through the common request path.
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
                // A missing or non-string "mensagem" still counts as success: {"mensagem": 5}
                // calls aoOk with an empty string.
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

// Sends the request itself instead of going through requisitar, and reports failure to aoErro
// alone, without emitting falhou.
void ClienteApi::buscarVersao(const AoOkJson& aoOk, const QObject* contexto, const AoErro& aoErro)
{
    if (m_servidor.isEmpty()) {
        // With no server set, the error is delivered inside this call, before it returns, and
        // without consulting contexto.
        if (aoErro)
            aoErro(textoSemServidor());
        return;
    }
    // Sem token e sem Content-Type: a consulta de versões é pública.
    const QString caminho = QStringLiteral("/versao.php");
    QNetworkReply* resposta = enviar({caminho, m_limites.requisicao, false, QString(), m_tetos.sessao});
    connect(resposta, &QNetworkReply::finished, this,
            [this, resposta, caminho, aoOk, aoErro, guarda = GuardaContexto(contexto)]() {
                // The reply is collected and judged even when the context is gone; what the guard
                // suppresses is the two callbacks.
                const DesfechoPedido d = julgarVersao(colherResposta(resposta, caminho));
                if (!guarda.vivo())
                    return;
                if (d.ok) {
                    if (aoOk)
                        aoOk(d.objeto);
                } else if (aoErro) {
                    aoErro(d.texto);
                }
            });
}

} // namespace kr
