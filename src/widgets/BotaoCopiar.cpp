/*
 * Builds a flat button that copies a value on click and briefly shows a confirmation. The text and
 * value live in dynamic properties, which redefinirBotaoCopiar rewrites and the single click
 * handler reads at click time, so a reused button needs no new connection.
 */
#include "BotaoCopiar.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace kr {

namespace {

const char* const propriedadeTexto = "textoCopiar";
const char* const propriedadeValor = "valorCopiar";
int g_duracaoCopiadoMs = 900;

} // namespace

QPushButton* criarBotaoCopiar(const QString& texto, const QString& valor, QWidget* pai)
{
    auto* botao = new QPushButton(texto, pai);
    botao->setObjectName(QStringLiteral("botaoCopiar"));
    botao->setFlat(true);
    botao->setCursor(Qt::PointingHandCursor);
    botao->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; border: 0; padding: 0 4px; background: transparent; }"));
    redefinirBotaoCopiar(botao, texto, valor);
    QObject::connect(botao, &QPushButton::clicked, botao, [botao] {
        if (QClipboard* area = QGuiApplication::clipboard())
            area->setText(botao->property(propriedadeValor).toString(), QClipboard::Clipboard);
        botao->setText(QCoreApplication::translate("kr", "copiado!"));
        // Taken from the property because the button's own text is already the confirmation by
        // now.
        const QString texto = botao->property(propriedadeTexto).toString();
        // With the button as context, the timer is dropped if the button dies first. The duration
        // is read here, so a change affects later clicks only.
        QTimer::singleShot(g_duracaoCopiadoMs, botao, [botao, texto] {
            // Um botão reaproveitado com outro texto nesse meio-tempo fica com o novo.
            if (botao->property(propriedadeTexto).toString() == texto)
                botao->setText(texto);
        });
    });
    return botao;
}

int duracaoCopiadoMs()
{
    return g_duracaoCopiadoMs;
}

void definirDuracaoCopiado(int ms)
{
    g_duracaoCopiadoMs = ms;
}

void redefinirBotaoCopiar(QPushButton* botao, const QString& texto, const QString& valor)
{
    botao->setProperty(propriedadeTexto, texto);
    botao->setProperty(propriedadeValor, valor);
    // This also ends a confirmation still on display.
    if (botao->text() != texto)
        botao->setText(texto);
    botao->setToolTip(QCoreApplication::translate("kr", "Clique para copiar %1").arg(valor));
}

} // namespace kr
