/*
 * Draws a card with a title, a value, an optional percentage bar and a small line of recent
 * values. The setters store value, colour and points and call update(); paintEvent later draws
 * from that stored state alone, while the two labels paint their own text on top. The theme
 * colours are copied, so a theme change needs a new aplicarTema call.
 */
#include "CartaoMetrica.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPolygonF>
#include <QVBoxLayout>

#include "dispositivo/LeiturasFicha.h"
#include "widgets/Tema.h"

namespace kr {

CartaoMetrica::CartaoMetrica(const QString& titulo, bool percentual, const Tema& tema, QWidget* parent)
    : QWidget(parent)
    , m_percentual(percentual)
{
    setObjectName(QStringLiteral("cartaoMetrica"));
    setMinimumSize(200, 118);
    auto* coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(12, 10, 12, 10);
    coluna->setSpacing(6);
    auto* topo = new QHBoxLayout;
    m_rotuloTitulo = new QLabel(titulo, this);
    m_rotuloTitulo->setObjectName(QStringLiteral("tituloCartao"));
    m_rotuloTitulo->setTextFormat(Qt::PlainText);
    QFont fonteTitulo = m_rotuloTitulo->font();
    fonteTitulo.setPixelSize(11);
    fonteTitulo.setCapitalization(QFont::AllUppercase);
    fonteTitulo.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    m_rotuloTitulo->setFont(fonteTitulo);
    m_rotuloValor = new QLabel(QStringLiteral("—"), this);
    m_rotuloValor->setObjectName(QStringLiteral("valorCartao"));
    m_rotuloValor->setTextFormat(Qt::PlainText);
    QFont fonteValor = m_rotuloValor->font();
    fonteValor.setPixelSize(20);
    fonteValor.setWeight(QFont::Bold);
    m_rotuloValor->setFont(fonteValor);
    topo->addWidget(m_rotuloTitulo);
    topo->addStretch();
    topo->addWidget(m_rotuloValor);
    coluna->addLayout(topo);
    coluna->addStretch(1);
    aplicarTema(tema);
}

QString CartaoMetrica::textoValor() const
{
    return m_rotuloValor->text();
}

void CartaoMetrica::aplicarTema(const Tema& tema)
{
    m_superficie = tema.superficie;
    m_borda = tema.borda;
    m_texto = tema.texto;
    m_textoSuave = tema.textoSuave;
    m_fundo = tema.fundo;
    // The transparent background lets the rounded card painted by paintEvent show behind the
    // labels.
    const QString estilo = QStringLiteral("color: %1; background: transparent;");
    m_rotuloTitulo->setStyleSheet(estilo.arg(m_textoSuave.name()));
    m_rotuloValor->setStyleSheet(estilo.arg(m_texto.name()));
    update();
}

void CartaoMetrica::definirValor(double valor, bool temValor, const QList<double>& historico)
{
    // -1 stands for "no value": paintEvent fills the bar only from 0 up, so the track stays empty
    // while the label shows a dash.
    m_valor = temValor ? valor : -1;
    m_historico = historico;
    // Thinned here, once per new history, so that repaints caused by resizing or theme changes
    // don't repeat the work.
    m_pontos = afinarHistorico(historico);
    if (!temValor) {
        m_cor = QColor(QStringLiteral("#9ca3af"));
        m_rotuloValor->setText(QStringLiteral("—"));
    } else {
        m_cor = corDaMetrica(valor);
        m_rotuloValor->setText(QStringLiteral("%1 %").arg(QLocale().toString(valor, 'f', 1)));
    }
    update();
}

void CartaoMetrica::definirTexto(const QString& texto, const QList<double>& historico, const QColor& cor)
{
    // A free text has no number to measure, so the bar of a percentage card is left unfilled and
    // the colour comes from the caller.
    m_valor = -1;
    m_historico = historico;
    m_pontos = afinarHistorico(historico);
    m_cor = cor;
    m_rotuloValor->setText(texto);
    update();
}

void CartaoMetrica::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = height();
    p.setPen(QPen(m_borda, 1));
    p.setBrush(m_superficie);
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 10, 10);

    if (m_percentual) {
        // Measured from the bottom edge, as the chart is, so both keep their distance when the
        // card grows. At the minimum size of 200 by 118 the track starts at y 48 and is 176 wide.
        const QRectF trilho(12, h - 70, w - 24, 6);
        p.setPen(Qt::NoPen);
        p.setBrush(m_fundo);
        p.drawRoundedRect(trilho, 3, 3);
        if (m_valor >= 0) {
            p.setBrush(m_cor);
            // The width is capped at 100: on a 176-pixel track, 50 fills 88 pixels and 130 fills
            // all 176, while the label still shows 130.
            p.drawRoundedRect(QRectF(trilho.x(), trilho.y(), std::min(m_valor, 100.0) / 100 * (w - 24), 6), 3, 3);
        }
    }

    // A line needs two points, and the x step below divides by m - 1.
    if (m_pontos.size() < 2)
        return;
    const QList<double>& pontos = m_pontos;
    const qsizetype m = pontos.size();
    double lo = *std::min_element(pontos.cbegin(), pontos.cend());
    double hi = *std::max_element(pontos.cbegin(), pontos.cend());
    // A flat series would divide by zero. With every value at 7, the limits become 6 and 8, and
    // the line runs 20 pixels above the base, at mid-height of the 40 available.
    if (hi - lo < 1e-9) {
        lo -= 1;
        hi += 1;
    }
    const double faixa = hi - lo;
    const double y0 = h - 15;
    QPolygonF linha;
    linha.reserve(m);
    // The minimum lands on y0 and the maximum 40 pixels above it. In a card 200 wide, three points
    // fall at x 15, 100 and 185.
    for (qsizetype i = 0; i < m; ++i)
        linha.append(QPointF(15 + double(i) * (w - 30) / double(m - 1), y0 - 40 * (pontos.at(i) - lo) / faixa));
    // The line is closed down to the base at both ends, which adds the two extra points reserved,
    // so the fill covers what lies under the curve.
    QPolygonF area;
    area.reserve(m + 2);
    area.append(QPointF(15, y0));
    area += linha;
    area.append(QPointF(linha.last().x(), y0));
    QColor corArea = m_cor;
    corArea.setAlpha(34);
    // A área sem suavização: a borda de cima fica sob a linha e a borda
    // suavizada custava mais que todo o resto do cartão.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(corArea);
    p.drawPolygon(area);
    // Switched back on for the line and the end dot, which would otherwise be drawn jagged.
    p.setRenderHint(QPainter::Antialiasing, true);
    // A linha segmento a segmento: o traço de uma polilinha grossa junta os
    // cantos num contorno só, dezenas de vezes mais caro.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(m_cor, 1.6, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    for (qsizetype i = 1; i < m; ++i)
        p.drawLine(linha.at(i - 1), linha.at(i));
    const QPointF fim = linha.last();
    p.setPen(Qt::NoPen);
    p.setBrush(m_cor);
    p.drawEllipse(QRectF(fim.x() - 2.6, fim.y() - 2.6, 5.2, 5.2));
}

} // namespace kr
