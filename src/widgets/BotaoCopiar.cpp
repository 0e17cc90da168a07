#include "BotaoCopiar.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace kr {

QPushButton* criarBotaoCopiar(const QString& texto, const QString& valor, QWidget* pai)
{
    auto* botao = new QPushButton(texto, pai);
    botao->setObjectName(QStringLiteral("botaoCopiar"));
    botao->setFlat(true);
    botao->setCursor(Qt::PointingHandCursor);
    botao->setToolTip(QCoreApplication::translate("kr", "Clique para copiar %1").arg(valor));
    botao->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; border: 0; padding: 0 4px; background: transparent; }"));
    QObject::connect(botao, &QPushButton::clicked, botao, [botao, texto, valor] {
        if (QClipboard* area = QGuiApplication::clipboard())
            area->setText(valor, QClipboard::Clipboard);
        botao->setText(QCoreApplication::translate("kr", "copiado!"));
        QTimer::singleShot(900, botao, [botao, texto] { botao->setText(texto); });
    });
    return botao;
}

} // namespace kr
