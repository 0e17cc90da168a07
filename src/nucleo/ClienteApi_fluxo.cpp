// Download grande direto para o disco: os bytes vão para um QSaveFile à medida
// que chegam, sem o corpo inteiro na memória. Os textos de falha são os do
// download em memória (ClienteApi_arquivos.cpp).
#include "ClienteApi.h"

#include "RegrasResposta.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

#include <memory>
#include <utility>

namespace kr {

namespace {

// Janela de leitura: o Qt não guarda mais do que isso à espera de quem lê.
constexpr qint64 tamanhoDaJanela = 1 << 20;

struct Fluxo {
    std::unique_ptr<QSaveFile> arquivo;
    QByteArray inicio; // bytes guardados até o prefixo ser conferido
    QByteArray corpoDeErro;
    qint64 bytes = 0;
    ClienteApi::FalhaArquivo falha = ClienteApi::FalhaArquivo::Nenhuma;
    bool conferido = false;
};

bool gravarTudo(const std::shared_ptr<Fluxo>& fluxo, const QByteArray& pedaco)
{
    if (pedaco.isEmpty())
        return true;
    if (fluxo->arquivo->write(pedaco) != pedaco.size()) {
        fluxo->falha = ClienteApi::FalhaArquivo::Gravacao;
        return false;
    }
    fluxo->bytes += pedaco.size();
    return true;
}

} // namespace

void ClienteApi::baixarParaArquivo(const QString& caminho, const QString& destino, const QByteArray& prefixo,
                                   const AoBaixarParaArquivo& aoConcluir, const QString& oQue,
                                   const QObject* contexto)
{
    if (m_servidor.isEmpty()) {
        Q_EMIT falhou(textoSemServidor());
        if (aoConcluir)
            aoConcluir(FalhaArquivo::Transferencia, 0);
        return;
    }
    QNetworkReply* resposta = m_rede.get(montarRequisicao(QLatin1String("/app") + caminho, m_limites.arquivo));
    resposta->setReadBufferSize(tamanhoDaJanela);
    auto fluxo = std::make_shared<Fluxo>();

    // Grava o que chegou; devolve falso quando o download tem de parar.
    auto gravar = [fluxo, destino, prefixo](const QByteArray& pedaco) {
        if (!fluxo->conferido) {
            fluxo->inicio += pedaco;
            if (fluxo->inicio.size() < prefixo.size())
                return true;
            if (!fluxo->inicio.startsWith(prefixo)) {
                fluxo->falha = FalhaArquivo::Prefixo;
                return false;
            }
            fluxo->conferido = true;
            fluxo->arquivo = std::make_unique<QSaveFile>(destino);
            if (!fluxo->arquivo->open(QIODevice::WriteOnly)) {
                fluxo->falha = FalhaArquivo::Gravacao;
                return false;
            }
            const QByteArray guardado = std::exchange(fluxo->inicio, QByteArray());
            return gravarTudo(fluxo, guardado);
        }
        return gravarTudo(fluxo, pedaco);
    };

    connect(resposta, &QNetworkReply::readyRead, this, [resposta, fluxo, gravar]() {
        const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 200) {
            // Corpo de erro: pequeno, lido inteiro no fim.
            if (fluxo->corpoDeErro.size() < tamanhoDaJanela)
                fluxo->corpoDeErro += resposta->readAll();
            else
                resposta->readAll();
            return;
        }
        if (fluxo->falha != FalhaArquivo::Nenhuma) {
            resposta->readAll();
            return;
        }
        if (!gravar(resposta->readAll()))
            resposta->abort();
    });

    connect(resposta, &QNetworkReply::finished, this,
            [this, resposta, fluxo, gravar, aoConcluir, oQue, guarda = Guarda(contexto)]() {
                resposta->deleteLater();
                const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                if (status == 200 && fluxo->falha == FalhaArquivo::Nenhuma && resposta->isOpen()
                    && resposta->error() == QNetworkReply::NoError)
                    gravar(resposta->readAll());
                const auto terminar = [&](FalhaArquivo falha) {
                    if (fluxo->arquivo && falha != FalhaArquivo::Nenhuma)
                        fluxo->arquivo->cancelWriting();
                    fluxo->arquivo.reset();
                    if (guarda.vivo() && aoConcluir)
                        aoConcluir(falha, falha == FalhaArquivo::Nenhuma ? fluxo->bytes : 0);
                };
                if (fluxo->falha != FalhaArquivo::Nenhuma)
                    return terminar(fluxo->falha);
                if (status == 200 && resposta->error() == QNetworkReply::NoError) {
                    if (!fluxo->conferido) // menos bytes que o prefixo
                        return terminar(FalhaArquivo::Prefixo);
                    if (!fluxo->arquivo->commit())
                        return terminar(FalhaArquivo::Gravacao);
                    return terminar(FalhaArquivo::Nenhuma);
                }
                if (guarda.vivo()) {
                    if (status == 0) {
                        Q_EMIT falhou(textoSemConexao(m_servidor, resposta->errorString()));
                    } else if (status == 200) {
                        Q_EMIT falhou(tr("Falha ao %1: %2").arg(oQue, resposta->errorString()));
                    } else {
                        if (resposta->isOpen())
                            fluxo->corpoDeErro += resposta->readAll();
                        QString detalhe = objetoDoCorpo(fluxo->corpoDeErro).value(QLatin1String("erro")).toString();
                        if (detalhe.isEmpty())
                            detalhe = tr("HTTP %1").arg(status);
                        Q_EMIT falhou(tr("Falha ao %1: %2").arg(oQue, detalhe));
                    }
                }
                terminar(FalhaArquivo::Transferencia);
            });
}

} // namespace kr
