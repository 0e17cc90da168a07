/*
 * Disables a button and returns a closure that puts back the text and enabled state captured
 * beforehand.
 */
#include "BotaoOcupado.h"

#include <memory>

#include <QAbstractButton>
#include <QPointer>

namespace kr {

RestaurarBotao ocuparBotao(QAbstractButton* botao, const QString& textoOcupado)
{
    const QString texto = botao->text();
    const bool habilitado = botao->isEnabled();
    botao->setEnabled(false);
    botao->setText(textoOcupado);
    // Shared by the copies std::function makes, so a call through one copy disarms the others.
    auto feito = std::make_shared<bool>(false);
    return [guarda = QPointer<QAbstractButton>(botao), texto, habilitado, feito] {
        if (*feito)
            return;
        *feito = true;
        if (!guarda)
            return;
        guarda->setText(texto);
        guarda->setEnabled(habilitado);
    };
}

} // namespace kr
