// Pareamento de um canal do WhatsApp com o celular, pelo QR do gateway.
#include "TelaComunicacao.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "RegrasComunicacao.h"
#include "nucleo/ClienteApi.h"
#include "widgets/CaixaMensagem.h"

namespace kr {

// Opens the pairing dialog for the channel on the current row. The code is read once, before the
// dialog exists, and each refresh reuses it, so a later change of row does not change which
// channel is being paired.
void TelaComunicacao::parearWhatsapp()
{
    const int linha = m_tabelaCanais->currentRow();
    // currentRow() is -1 with no current cell, and a row beyond m_canais has no record; both give
    // code 0.
    const int codigo = linha >= 0 && linha < m_canais.size()
        ? m_canais.at(linha).toObject().value(QLatin1String("codigo")).toInt(0)
        : 0;

    auto* dialogo = new QDialog(m_paginaWhatsapp);
    dialogo->setObjectName(QStringLiteral("dialogoPareamento"));
    dialogo->setWindowTitle(tr("Pareamento do WhatsApp"));
    dialogo->setMinimumWidth(420);
    auto* layout = new QVBoxLayout(dialogo);
    auto* situacao = new QLabel(tr("Consultando o gateway…"), dialogo);
    situacao->setObjectName(QStringLiteral("situacaoPareamento"));
    situacao->setWordWrap(true);
    // The text comes from the gateway's answer, so plain text keeps any markup in it from being
    // rendered.
    situacao->setTextFormat(Qt::PlainText);
    layout->addWidget(situacao);
    auto* imagem = new QLabel(dialogo);
    imagem->setObjectName(QStringLiteral("imagemPareamento"));
    imagem->setAlignment(Qt::AlignCenter);
    imagem->setMinimumHeight(300);
    layout->addWidget(imagem, 1);
    auto* botoes = new QHBoxLayout;
    auto* atualizar = criarBotao(tr("Atualizar"), QStringLiteral("botaoAtualizarPareamento"), dialogo);
    auto* fechar = criarBotao(tr("Fechar"), QStringLiteral("botaoFecharPareamento"), dialogo);
    botoes->addWidget(atualizar);
    botoes->addStretch();
    botoes->addWidget(fechar);
    layout->addLayout(botoes);
    connect(fechar, &QPushButton::clicked, dialogo, &QDialog::accept);
    connect(atualizar, &QPushButton::clicked, this,
            [this, codigo, situacao, imagem]() { consultarPareamento(codigo, situacao, imagem); });

    consultarPareamento(codigo, situacao, imagem);
    CaixaMensagem::executar(dialogo);
    // The dialog is a child of the page and would otherwise stay in memory until the page goes,
    // one more for each pairing.
    dialogo->deleteLater();
}

void TelaComunicacao::consultarPareamento(int codigo, QLabel* situacao, QLabel* imagem)
{
    // Sem contexto: o retorno se guarda pelos rótulos, que somem com o diálogo.
    QPointer<QLabel> rotulo(situacao);
    QPointer<QLabel> figura(imagem);
    m_api->consultarApp(
        QStringLiteral("/whatsapp_pareamento.php?codigo=%1").arg(codigo),
        [rotulo, figura](const QJsonObject& resposta) {
            // Both labels belong to the dialog; once it is deleted the QPointers read null and the
            // late answer is dropped.
            if (!rotulo || !figura)
                return;
            // Cleared before anything else, so an answer without a QR does not leave the previous
            // code under the new status.
            figura->clear();
            const LeituraPareamento leitura = lerPareamento(resposta);
            rotulo->setText(leitura.situacao);
            if (leitura.qr.isEmpty())
                return;
            const QImage qr = decodificarQr(leitura.qr);
            if (qr.isNull()) {
                rotulo->setText(rotulo->text() + tr("\n\n(não foi possível desenhar a imagem do QR)"));
                return;
            }
            // Fits the QR in 300×300 without distortion: 200×200 grows to 300×300, 200×100 to
            // 300×150.
            figura->setPixmap(QPixmap::fromImage(qr.scaled(300, 300, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        },
        tr("consultar o pareamento"), nullptr);
}

} // namespace kr
