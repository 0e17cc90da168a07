/*
 * Builds a card of four stacked labels and colours it by its percentage. The value and the theme
 * arrive independently and in either order: each setter stores its part and calls reestilizar,
 * which does nothing until a theme exists and then derives the border and text colours from both.
 * The texts live in the labels themselves, and the getters read them back from there.
 */
#include "CartaoServidor.h"

#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace kr {

namespace {

QLabel* rotuloSimples(const QString& texto, double escalaFonte, QWidget* pai)
{
    auto* r = new QLabel(texto, pai);
    // Plain text keeps any markup in the received strings visible as typed instead of being
    // interpreted.
    r->setTextFormat(Qt::PlainText);
    QFont f = r->font();
    f.setPointSizeF(f.pointSizeF() * escalaFonte);
    r->setFont(f);
    return r;
}

} // namespace

CartaoServidor::CartaoServidor(const QString& titulo, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cartaoServidor"));
    // Sem isto o QWidget não pinta o fundo e a borda da folha de estilo.
    setAttribute(Qt::WA_StyledBackground, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(2);

    m_rotuloTitulo = rotuloSimples(titulo, 0.85, this);
    m_rotuloTitulo->setObjectName(QStringLiteral("tituloCartao"));
    QFont f = m_rotuloTitulo->font();
    // Changes the drawing only: titulo() still returns the text as it was given.
    f.setCapitalization(QFont::AllUppercase);
    m_rotuloTitulo->setFont(f);

    m_rotuloValor = rotuloSimples(QStringLiteral("\u2014"), 2.0, this);
    m_rotuloValor->setObjectName(QStringLiteral("valorCartao"));
    f = m_rotuloValor->font();
    f.setWeight(QFont::Bold);
    m_rotuloValor->setFont(f);

    m_rotuloDetalhe = rotuloSimples(QString(), 0.9, this);
    m_rotuloDetalhe->setObjectName(QStringLiteral("detalheCartao"));
    m_rotuloDetalhe->setWordWrap(true);
    m_rotuloDetalhe2 = rotuloSimples(QString(), 0.9, this);
    m_rotuloDetalhe2->setObjectName(QStringLiteral("detalhe2Cartao"));
    m_rotuloDetalhe2->setWordWrap(true);

    layout->addWidget(m_rotuloTitulo);
    layout->addWidget(m_rotuloValor);
    layout->addWidget(m_rotuloDetalhe);
    layout->addWidget(m_rotuloDetalhe2);
    // Takes up the spare height, so the labels stay at the top when the card is stretched.
    layout->addStretch(1);
}

CartaoServidor::~CartaoServidor() = default;

void CartaoServidor::definirValor(double percentual, const QString& detalhe, const QString& detalhe2)
{
    // Stored before reestilizar, which reads it to choose the colours.
    m_valor = percentual;
    // The text is rounded but the colour uses the raw number: 89.96 shows as 90.0 with the
    // locale's decimal separator, yet stays amber.
    m_rotuloValor->setText(percentual < 0 ? QStringLiteral("\u2014")
                                          : QLocale().toString(percentual, 'f', 1) + QLatin1Char('%'));
    m_rotuloDetalhe->setText(detalhe);
    m_rotuloDetalhe2->setText(detalhe2);
    reestilizar();
}

void CartaoServidor::definirTitulo(const QString& titulo)
{
    if (m_rotuloTitulo->text() != titulo)
        m_rotuloTitulo->setText(titulo);
}

void CartaoServidor::aplicarTema(const Tema& tema)
{
    m_tema = tema;
    reestilizar();
}

void CartaoServidor::reestilizar()
{
    // A value set before the theme is not lost: aplicarTema comes back here with it.
    if (!m_tema)
        return;
    const Tema& t = *m_tema;
    // The tests run from the highest limit down, so 80 stops at amber. From 0 up to 75 only the
    // border changes: 42 gets the success border while the number keeps the normal text colour. A
    // negative value keeps both defaults.
    QColor estado = t.neutro;
    QColor corValor = t.texto;
    const QColor ambar(0xca, 0x8a, 0x04);
    if (m_valor >= 90) {
        estado = t.erro;
        corValor = t.erro;
    } else if (m_valor >= 75) {
        estado = ambar;
        corValor = ambar;
    } else if (m_valor >= 0) {
        estado = t.sucesso;
    }
    // In Qt style sheets the "::" of a namespaced class is written "--". Selecting by class rather
    // than by object name lets the owner rename the card without losing the style.
    const QString folha =
        QStringLiteral("kr--CartaoServidor { background: %1; border: 1px solid %2; border-left: 4px solid %3; "
                       "border-radius: 8px; }"
                       // A folha da aplicação pinta o fundo de todo widget: os
                       // rótulos do cartão deixam ver o fundo do cartão.
                       "QLabel { background: transparent; }")
            .arg(t.superficie.name(), t.borda.name(), estado.name());
    // Só troca a folha quando ela muda: trocar refaz o estilo do cartão inteiro.
    if (styleSheet() != folha)
        setStyleSheet(folha);
    const QString suave = QStringLiteral("color: %1;").arg(t.textoSuave.name());
    // These colours go on the labels themselves because the card's sheet sets only their
    // background.
    for (QLabel* r : {m_rotuloTitulo, m_rotuloDetalhe, m_rotuloDetalhe2})
        if (r->styleSheet() != suave)
            r->setStyleSheet(suave);
    const QString valor = QStringLiteral("color: %1;").arg(corValor.name());
    if (m_rotuloValor->styleSheet() != valor)
        m_rotuloValor->setStyleSheet(valor);
}

QString CartaoServidor::titulo() const
{
    return m_rotuloTitulo->text();
}

QString CartaoServidor::textoValor() const
{
    return m_rotuloValor->text();
}

QString CartaoServidor::detalhe() const
{
    return m_rotuloDetalhe->text();
}

QString CartaoServidor::detalhe2() const
{
    return m_rotuloDetalhe2->text();
}

} // namespace kr
