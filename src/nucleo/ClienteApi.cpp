#include "ClienteApi.h"

#include "RegrasResposta.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace kr {

Q_LOGGING_CATEGORY(lcApi, "kr.api")

struct ClienteApi::Pendente {
    QString caminho;
    AoOkJson aoOk;
    AoOkCorpo aoOkCorpo;
    QString oQue;
    Guarda guardaOk;
    AoErro aoErro;
    Guarda guardaErro;
};

ClienteApi::Guarda::Guarda(const QObject* contexto)
    : temContexto(contexto != nullptr)
    , objeto(contexto)
{
}

ClienteApi::ClienteApi(QObject* parent)
    : QObject(parent)
    , m_rede(this) // na árvore do cliente, com as respostas em andamento
{
}

ClienteApi::~ClienteApi() = default;

QByteArray ClienteApi::lerCorpo(QNetworkReply* resposta)
{
    return resposta->isOpen() ? resposta->readAll() : QByteArray();
}

void ClienteApi::definirServidor(const QString& url)
{
    QString limpo = url.trimmed();
    while (limpo.endsWith(QLatin1Char('/')))
        limpo.chop(1);
    m_servidor = limpo;
}

QNetworkRequest ClienteApi::montarRequisicao(const QString& caminho, int limiteMs) const
{
    QNetworkRequest req(QUrl(m_servidor + caminho, QUrl::TolerantMode));
    req.setTransferTimeout(limiteMs);
    // Redirecionamento só dentro da mesma origem: o token nunca vai para outro host.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    if (m_sessao.logado())
        req.setRawHeader("Authorization", "Bearer " + m_sessao.token.toUtf8());
    return req;
}

void ClienteApi::requisitar(const QString& metodo, const QString& caminho, const QJsonObject& corpo,
                            const AoOkJson& aoOk, const QString& oQue, const QObject* contexto,
                            const AoErro& aoErro)
{
    enviarRequisicao(metodo, caminho, corpo, aoOk, AoOkCorpo(), oQue, contexto, aoErro);
}

void ClienteApi::enviarRequisicao(const QString& metodo, const QString& caminho, const QJsonObject& corpo,
                                  const AoOkJson& aoOk, const AoOkCorpo& aoOkCorpo, const QString& oQue,
                                  const QObject* contexto, const AoErro& aoErro)
{
    if (m_servidor.isEmpty()) {
        const QString texto = textoSemServidor();
        Q_EMIT falhou(texto);
        if (aoErro && Guarda(contexto).vivo())
            aoErro(texto);
        return;
    }

    QNetworkRequest req = montarRequisicao(caminho, m_limites.requisicao);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));

    QNetworkReply* resposta = nullptr;
    if (metodo == QLatin1String("GET"))
        resposta = m_rede.get(req);
    else
        resposta = m_rede.post(req, QJsonDocument(corpo).toJson(QJsonDocument::Compact));

    Pendente pendente{caminho, aoOk, aoOkCorpo, oQue, Guarda(contexto), aoErro, Guarda(contexto)};
    connect(resposta, &QNetworkReply::finished, this,
            [this, resposta, pendente]() { tratarResposta(resposta, pendente); });
}

void ClienteApi::tratarResposta(QNetworkReply* resposta, const Pendente& pendente)
{
    resposta->deleteLater();

    RespostaBruta bruta;
    bruta.status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    bruta.corpo = lerCorpo(resposta);
    bruta.tinhaToken = m_sessao.logado();
    bruta.caminho = pendente.caminho;
    bruta.servidor = m_servidor;
    bruta.erroRede = resposta->errorString();

    // Atalho das respostas grandes: 2xx com "ok" true lido direto dos bytes, sem
    // a árvore do QJsonDocument; o que o atalho recusa segue as regras comuns.
    if (pendente.aoOkCorpo && bruta.status >= 200 && bruta.status < 300 && pendente.guardaOk.vivo()
        && pendente.aoOkCorpo(bruta.corpo))
        return;

    const DesfechoResposta d = julgarResposta(bruta);
    switch (d.tipo) {
    case DesfechoResposta::Tipo::Sucesso:
        if (pendente.aoOk && pendente.guardaOk.vivo())
            pendente.aoOk(d.objeto);
        return;
    case DesfechoResposta::Tipo::SessaoExpirou:
        qCInfo(lcApi) << "sessão recusada pelo servidor em" << pendente.caminho;
        m_sessao = Sessao();
        Q_EMIT sessaoExpirou();
        return;
    case DesfechoResposta::Tipo::Ignorar:
        return;
    case DesfechoResposta::Tipo::SemResposta:
        Q_EMIT falhou(d.texto);
        break;
    case DesfechoResposta::Tipo::Falha:
        Q_EMIT gravou(false, pendente.oQue, d.texto);
        Q_EMIT falhou(tr("%1: %2").arg(pendente.oQue, d.texto));
        break;
    }
    if (pendente.aoErro && pendente.guardaErro.vivo())
        pendente.aoErro(d.texto);
}

void ClienteApi::consultarApp(const QString& caminho, const AoOkJson& aoOk, const QString& oQue,
                              const QObject* contexto, const AoErro& aoErro)
{
    requisitar(QStringLiteral("GET"), QLatin1String("/app") + caminho, QJsonObject(), aoOk, oQue, contexto,
               aoErro);
}

void ClienteApi::enviarApp(const QString& caminho, const QJsonObject& corpo, const AoOkJson& aoOk,
                           const QString& oQue, const QObject* contexto, const AoErro& aoErro)
{
    requisitar(QStringLiteral("POST"), QLatin1String("/app") + caminho, corpo, aoOk, oQue, contexto, aoErro);
}

void ClienteApi::buscarCredencial(const QString& contexto, int codigo, const AoResponderCredencial& aoResponder,
                                  const QObject* dono)
{
    // O nome do contexto vai codificado, para não mudar a consulta.
    const QString caminho = QStringLiteral("/credencial_ver.php?contexto=%1&codigo=%2")
                                .arg(QString::fromLatin1(QUrl::toPercentEncoding(contexto)))
                                .arg(codigo);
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
