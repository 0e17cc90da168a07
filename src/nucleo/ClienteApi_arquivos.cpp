// Transferência de arquivos brutos (cópias de segurança): baixar e enviar.
// Não seguem as regras comuns: só 200 é sucesso e 401 é um status como outro.
#include "ClienteApi.h"

#include "RegrasResposta.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace kr {

namespace {

// Aspas e quebras de linha no nome mudariam o cabeçalho da parte.
QString nomeSeguroParaCabecalho(QString nome)
{
    nome.remove(QLatin1Char('"'));
    nome.remove(QLatin1Char('\r'));
    nome.remove(QLatin1Char('\n'));
    return nome;
}

} // namespace

void ClienteApi::baixarArquivo(const QString& caminho, const AoReceberBytes& aoReceber, const QString& oQue,
                               const QObject* contexto)
{
    if (m_servidor.isEmpty()) {
        Q_EMIT falhou(textoSemServidor());
        if (aoReceber)
            aoReceber(QByteArray());
        return;
    }
    QNetworkReply* resposta = m_rede.get(montarRequisicao(QLatin1String("/app") + caminho, m_limites.arquivo));
    connect(resposta, &QNetworkReply::finished, this, [this, resposta, aoReceber, oQue, guarda = Guarda(contexto)]() {
        resposta->deleteLater();
        const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray corpo = lerCorpo(resposta);
        if (!guarda.vivo())
            return;
        if (status == 200) {
            if (aoReceber)
                aoReceber(corpo);
            return;
        }
        if (status == 0) {
            Q_EMIT falhou(textoSemConexao(m_servidor, resposta->errorString()));
        } else {
            QString detalhe = objetoDoCorpo(corpo).value(QLatin1String("erro")).toString();
            if (detalhe.isEmpty())
                detalhe = tr("HTTP %1").arg(status);
            Q_EMIT falhou(tr("Falha ao %1: %2").arg(oQue, detalhe));
        }
        if (aoReceber)
            aoReceber(QByteArray());
    });
}

void ClienteApi::enviarArquivo(const QString& caminho, const QString& campo, const QString& arquivo,
                               const AoOkJson& aoConcluir, const QString& oQue, const QObject* contexto)
{
    if (m_servidor.isEmpty()) {
        Q_EMIT falhou(textoSemServidor());
        if (aoConcluir)
            aoConcluir(QJsonObject());
        return;
    }
    auto* arq = new QFile(arquivo);
    if (!arq->open(QIODevice::ReadOnly)) {
        delete arq;
        Q_EMIT falhou(tr("Não foi possível ler %1.").arg(arquivo));
        if (aoConcluir)
            aoConcluir(QJsonObject());
        return;
    }

    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart parte;
    parte.setHeader(QNetworkRequest::ContentDispositionHeader,
                    QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"")
                        .arg(nomeSeguroParaCabecalho(campo), nomeSeguroParaCabecalho(QFileInfo(arquivo).fileName()))
                        .toUtf8());
    parte.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    parte.setBodyDevice(arq);
    arq->setParent(multi);
    multi->append(parte);

    QNetworkReply* resposta =
        m_rede.post(montarRequisicao(QLatin1String("/app") + caminho, m_limites.arquivo), multi);
    multi->setParent(resposta);
    connect(resposta, &QNetworkReply::finished, this, [this, resposta, aoConcluir, oQue, guarda = Guarda(contexto)]() {
        resposta->deleteLater();
        const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray corpo = lerCorpo(resposta);
        if (!guarda.vivo())
            return;
        const QJsonObject obj = objetoDoCorpo(corpo);
        if (status == 200) {
            if (aoConcluir)
                aoConcluir(obj);
            return;
        }
        if (status == 0) {
            Q_EMIT falhou(textoSemConexao(m_servidor, resposta->errorString()));
        } else {
            QString detalhe;
            const QJsonArray erros = obj.value(QLatin1String("erros")).toArray();
            for (const QJsonValue& e : erros) {
                if (!detalhe.isEmpty())
                    detalhe += QLatin1Char(' ');
                detalhe += e.toString();
            }
            if (detalhe.isEmpty())
                detalhe = obj.value(QLatin1String("erro")).toString();
            if (detalhe.isEmpty())
                detalhe = tr("HTTP %1").arg(status);
            Q_EMIT falhou(tr("Falha ao %1: %2").arg(oQue, detalhe));
        }
        if (aoConcluir)
            aoConcluir(QJsonObject());
    });
}

} // namespace kr
