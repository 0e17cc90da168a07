// Botão que busca um segredo guardado no servidor e o mostra em claro a pedido.
#include "FormularioGenerico.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace kr {

// Moves the text box out of its form row into a container that also holds the button. m_editores
// keeps pointing at the text box, so reading values and read-only mode work as before; only code
// that deals with form rows has to go through the parent widget. Fields whose editor isn't a
// QLineEdit are ignored.
void FormularioGenerico::adicionarRevelar(const QString& chave, const Acao& buscar)
{
    const int i = indiceDoCampo(chave, false);
    if (i < 0)
        return;
    auto* linha = qobject_cast<QLineEdit*>(m_editores.at(i));
    if (!linha)
        return;
    m_buscas.insert(chave, buscar);
    if (m_form->indexOf(linha) < 0)
        return; // já tem botão: só a busca foi trocada

    auto* recipiente = new QWidget(this);
    auto* layout = new QHBoxLayout(recipiente);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // replaceWidget() returns the layout item of the old widget, which the caller must free; the
    // text box itself survives and is placed in the new layout next.
    delete m_form->replaceWidget(linha, recipiente);
    layout->addWidget(linha, 1);
    auto* botao = new QPushButton(tr("Mostrar"), recipiente);
    botao->setObjectName(QStringLiteral("revelarDoFormulario"));
    botao->setAutoDefault(false);
    botao->setCursor(Qt::PointingHandCursor);
    layout->addWidget(botao);
    m_botoesRevelar.insert(chave, botao);
    connect(botao, &QPushButton::clicked, this, [this, chave] { aoAlternarRevelar(chave); });
}

bool FormularioGenerico::segredoComBotao(const QString& chave, QLineEdit** linha, QPushButton** botao) const
{
    const int i = indiceDoCampo(chave, false);
    *linha = i < 0 ? nullptr : qobject_cast<QLineEdit*>(m_editores.at(i));
    *botao = m_botoesRevelar.value(chave);
    return *linha && *botao;
}

void FormularioGenerico::aoAlternarRevelar(const QString& chave)
{
    QLineEdit* linha = nullptr;
    QPushButton* botao = nullptr;
    if (!segredoComBotao(chave, &linha, &botao))
        return;
    EstadoRevelar& estado = m_estadosRevelar[chave];
    if (estado.revelado) {
        // Segredo não tocado volta ao que a caixa tinha, para não ser reenviado.
        if (linha->text() == m_valoresRevelados.value(chave))
            linha->setText(estado.textoAntes);
        linha->setEchoMode(estado.ecoAntes);
        estado.revelado = false;
        m_valoresRevelados.remove(chave);
        botao->setText(tr("Mostrar"));
        return;
    }
    // Nothing changes on screen yet: the secret appears when revelarValor is called with it, and
    // until then each click asks again.
    const Acao buscar = m_buscas.value(chave);
    if (buscar)
        buscar();
}

void FormularioGenerico::revelarValor(const QString& chave, const QString& valor)
{
    QLineEdit* linha = nullptr;
    QPushButton* botao = nullptr;
    if (!segredoComBotao(chave, &linha, &botao))
        return;
    EstadoRevelar& estado = m_estadosRevelar[chave];
    // Only the first reveal saves the previous state. A second answer arriving while the secret is
    // visible would otherwise save the secret itself as the text to restore, with visible echo.
    if (!estado.revelado) {
        estado.textoAntes = linha->text();
        estado.ecoAntes = linha->echoMode();
    }
    estado.revelado = true;
    m_valoresRevelados.insert(chave, valor);
    linha->setText(valor);
    linha->setEchoMode(QLineEdit::Normal);
    botao->setText(tr("Ocultar"));
}

} // namespace kr
