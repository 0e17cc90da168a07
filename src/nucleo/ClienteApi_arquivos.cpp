// Transferência de arquivos brutos (cópias de segurança): baixar e enviar.
// Não seguem as regras comuns: só 200 é sucesso e 401 é um status como outro.
#include "ClienteApi.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace kr {

namespace {

// Aspas e quebras de linha no nome mudariam o cabeçalho da parte.
QString nomeSeguroParaCabecalho(QString nome)
{
    // A name such as a"b.zip leaves as ab.zip; the quote would otherwise end the field early.
    nome.remove(QLatin1Char('"'));
    nome.remove(QLatin1Char('\r'));
    nome.remove(QLatin1Char('\n'));
    return nome;
}

} // namespace

// An empty array tells aoReceber that the download failed. Without a server it is called at once,
// before this function returns.
void ClienteApi::baixarArquivo(const QString& caminho, const AoReceberBytes& aoReceber, const QString& oQue,
                               const QObject* contexto)
{
    if (m_servidor.isEmpty()) {
        Q_EMIT falhou(textoSemServidor());
        if (aoReceber)
            aoReceber(QByteArray());
        return;
    }
    const QString completo = QLatin1String("/app") + caminho;
    // The whole body stays in memory until the end, hence the separate ceiling for files. The time
    // limit is 600000 ms by default, ten minutes without data.
    QNetworkReply* resposta = enviar({completo, m_limites.arquivo, false, m_sessao.token, m_tetos.arquivo});
    connect(resposta, &QNetworkReply::finished, this,
            [this, resposta, completo, aoReceber, oQue, guarda = GuardaContexto(contexto)]() {
                // Collected before the guard is tested, because this is also what schedules the
                // reply for deletion.
                const RespostaBruta bruta = colherResposta(resposta, completo);
                // With the context gone even falhou stays silent, unlike the common requests.
                if (!guarda.vivo())
                    return;
                const DesfechoPedido d = julgarDownload(bruta, oQue);
                if (!d.ok)
                    Q_EMIT falhou(d.texto);
                if (aoReceber)
                    aoReceber(d.ok ? bruta.corpo : QByteArray());
            });
}

// The file is read from disk while it is being sent, so it must stay open until the reply ends. If
// there is no server or the file cannot be opened, aoConcluir receives an empty object before this
// function returns.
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
        // No parent owns the file yet, so this exit has to delete it by hand.
        delete arq;
        Q_EMIT falhou(tr("Não foi possível ler %1.").arg(arquivo));
        if (aoConcluir)
            aoConcluir(QJsonObject());
        return;
    }

    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart parte;
    // Only the last part of the path is sent: "/tmp/copia.bak" goes as "copia.bak".
    parte.setHeader(QNetworkRequest::ContentDispositionHeader,
                    QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"")
                        .arg(nomeSeguroParaCabecalho(campo), nomeSeguroParaCabecalho(QFileInfo(arquivo).fileName()))
                        .toUtf8());
    parte.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    parte.setBodyDevice(arq);
    // setBodyDevice() does not take ownership. The file belongs to multi and, further down, multi
    // belongs to the reply, so the deleteLater() in colherResposta frees all three, and not before
    // the sending is over.
    arq->setParent(multi);
    multi->append(parte);

    const QString completo = QLatin1String("/app") + caminho;
    // The file ceiling is not used here, since the limit applies to the server's answer and not to
    // what is sent.
    QNetworkReply* resposta = enviar({completo, m_limites.arquivo, false, m_sessao.token, m_tetos.resposta}, multi);
    multi->setParent(resposta);
    connect(resposta, &QNetworkReply::finished, this,
            [this, resposta, completo, aoConcluir, oQue, guarda = GuardaContexto(contexto)]() {
                const RespostaBruta bruta = colherResposta(resposta, completo);
                if (!guarda.vivo())
                    return;
                const DesfechoPedido d = julgarUpload(bruta, oQue);
                if (!d.ok)
                    Q_EMIT falhou(d.texto);
                if (aoConcluir)
                    aoConcluir(d.objeto);
            });
}

} // namespace kr
