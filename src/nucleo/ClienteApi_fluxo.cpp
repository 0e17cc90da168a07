// Download grande direto para o disco: os bytes vão para um QSaveFile à medida
// que chegam, sem o corpo inteiro na memória. Os textos de falha são os do
// download em memória (ClienteApi_arquivos.cpp).
#include "ClienteApi.h"

#include <limits>
#include <memory>
#include <utility>

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

#include "RegrasResposta.h"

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
                                   const AoBaixarParaArquivo& aoConcluir, const QString& oQue, const QObject* contexto)
{
    if (m_servidor.isEmpty()) {
        Q_EMIT falhou(textoSemServidor());
        if (aoConcluir)
            aoConcluir(FalhaArquivo::Transferencia, 0);
        return;
    }
    const QString completo = QLatin1String("/app") + caminho;
    // Sem teto de tamanho: o corpo vai para o disco, não para a memória.
    QNetworkReply* resposta =
        enviar({completo, m_limites.arquivo, false, m_sessao.token, std::numeric_limits<qint64>::max()});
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
            [this, resposta, completo, fluxo, gravar, aoConcluir, oQue, guarda = GuardaContexto(contexto)]() {
                const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                if (status == 200 && fluxo->falha == FalhaArquivo::Nenhuma && resposta->isOpen()
                    && resposta->error() == QNetworkReply::NoError)
                    gravar(resposta->readAll());
                RespostaBruta bruta = colherResposta(resposta, completo);
                bruta.corpo.prepend(fluxo->corpoDeErro);
                FalhaArquivo falha = fluxo->falha;
                if (falha == FalhaArquivo::Nenhuma) {
                    const DesfechoPedido d = julgarDownload(bruta, oQue);
                    if (!d.ok) {
                        falha = FalhaArquivo::Transferencia;
                        if (guarda.vivo())
                            Q_EMIT falhou(d.texto);
                    } else if (!fluxo->conferido) {
                        falha = FalhaArquivo::Prefixo; // menos bytes que o prefixo
                    } else if (!fluxo->arquivo->commit()) {
                        falha = FalhaArquivo::Gravacao;
                    }
                }
                if (fluxo->arquivo && falha != FalhaArquivo::Nenhuma)
                    fluxo->arquivo->cancelWriting();
                fluxo->arquivo.reset();
                if (guarda.vivo() && aoConcluir)
                    aoConcluir(falha, falha == FalhaArquivo::Nenhuma ? fluxo->bytes : 0);
            });
}

} // namespace kr
