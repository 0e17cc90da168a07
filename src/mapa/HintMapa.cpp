/*
 * Lays out and paints the hint card, sizing it from its content. The content methods store text
 * and ask for a repaint, and paintEvent draws from those fields alone. Setting content clears the
 * chart, so the chart variant builds on the plain one, and the consumption series are delivered
 * after it. alturaNecessaria and paintEvent walk the same sequence of heights, so a change of
 * spacing in one must be made in the other.
 */
#include "HintMapa.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace kr {

namespace {

// The three font variants with their line heights. Measuring and painting both get them from
// fontesDe, which keeps the two in step.
struct Fontes {
    QFont negrito, pequena, normal;
    double hb, hs, hn;
};

Fontes fontesDe(const QFont& base)
{
    Fontes f{base, base, base, 0, 0, 0};
    f.negrito.setWeight(QFont::Bold);
    // pointSizeF is -1 for a font sized in pixels, so the lower bound also keeps the size valid in
    // that case.
    f.pequena.setPointSizeF(std::max(base.pointSizeF() - 1, 7.5));
    f.hb = QFontMetricsF(f.negrito).height();
    f.hs = QFontMetricsF(f.pequena).height();
    f.hn = QFontMetricsF(f.normal).height();
    return f;
}

void desenharSerie(QPainter& p, const QRectF& c, const QList<double>& tempos, const QList<double>& valores, double maxT,
                   double maxV, const QColor& cor)
{
    // The lists may differ in length; only the pairs present in both are drawn.
    const qsizetype n = std::min(tempos.size(), valores.size());
    // One point makes no line, and the maxima are divisors below.
    if (n < 2 || maxV <= 0 || maxT <= 0)
        return;
    QPainterPath linha;
    for (qsizetype i = 0; i < n; ++i) {
        // Time grows to the right and value upwards. The 4 taken off the height leave a margin
        // above the peak: in a chart 84 high, the largest value stands 80 above the base.
        const QPointF pt(c.left() + c.width() * tempos.at(i) / maxT,
                         c.bottom() - (c.height() - 4) * valores.at(i) / maxV);
        if (i == 0)
            linha.moveTo(pt);
        else
            linha.lineTo(pt);
    }
    QPainterPath area = linha;
    // The fill drops to the base under the last and first points, not at the chart's corners, so
    // it covers only the time that has data.
    area.lineTo(c.left() + c.width() * tempos.at(n - 1) / maxT, c.bottom());
    area.lineTo(c.left() + c.width() * tempos.at(0) / maxT, c.bottom());
    area.closeSubpath();
    QColor preenchimento = cor;
    preenchimento.setAlpha(46);
    p.fillPath(area, preenchimento);
    p.setPen(QPen(cor, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(linha);
}

} // namespace

HintMapa::HintMapa(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("hintMapa"));
    // Mouse events go to the widget underneath, so the card does not take the pointer from what it
    // describes.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void HintMapa::aplicarTema(const Tema& tema)
{
    m_tema = tema;
    update();
}

void HintMapa::definirConteudo(const QString& titulo, const QString& subtitulo, const QList<LinhaHint>& linhas)
{
    m_titulo = titulo;
    m_subtitulo = subtitulo;
    m_linhas = linhas;
    // Drops the chart of the previous target; otherwise its curves could appear under the new
    // title.
    m_comGrafico = false;
    m_legenda.clear();
    m_temposRx.clear();
    m_valoresRx.clear();
    m_temposTx.clear();
    m_valoresTx.clear();
    QStringList textos;
    for (const LinhaHint& l : linhas)
        textos.append(QStringLiteral("%1=%2").arg(l.rotulo, l.valor));
    // Dynamic properties mirror the painted text, with each row as "label=value".
    setProperty("kr_titulo", titulo);
    setProperty("kr_sub", subtitulo);
    setProperty("kr_linhas", textos);
    // The height depends on the fields set above, so this has to follow them.
    resize(sizeHint());
    show();
    raise();
    update();
}

void HintMapa::definirConteudoComGrafico(const QString& titulo, const QString& subtitulo,
                                         const QList<LinhaHint>& linhas, const QString& legenda)
{
    definirConteudo(titulo, subtitulo, linhas);
    // Set only after definirConteudo, which clears both flag and legend. The card is measured
    // again because the chart makes it taller.
    m_comGrafico = true;
    m_legenda = legenda;
    resize(sizeHint());
    update();
}

void HintMapa::definirConsumo(const QList<double>& temposRx, const QList<double>& valoresRx,
                              const QList<double>& temposTx, const QList<double>& valoresTx, const QString& legenda)
{
    // No resize here, since the height does not depend on the series or the legend. The chart flag
    // is not touched either: without an earlier definirConteudoComGrafico this data is stored but
    // not drawn.
    m_temposRx = temposRx;
    m_valoresRx = valoresRx;
    m_temposTx = temposTx;
    m_valoresTx = valoresTx;
    m_legenda = legenda;
    update();
}

int HintMapa::alturaNecessaria() const
{
    const Fontes f = fontesDe(font());
    double h = 10;
    // With heights of 16 (title), 14 (subtitle) and 16 (row), a card with both headings and four
    // rows reaches 29, 46 and 122; the chart adds 91 + 14, and the bottom margin makes 237.
    if (!m_titulo.isEmpty())
        h = 10 + f.hb + 3;
    if (!m_subtitulo.isEmpty())
        h += f.hs + 3;
    h += (f.hn + 3) * double(m_linhas.size());
    // The 91 is the same step paintEvent takes over the chart: 4 above it, 84 of chart and 3
    // below.
    if (m_comGrafico)
        h += 91 + f.hs;
    return int(std::lround(h + 10));
}

QSize HintMapa::sizeHint() const
{
    return QSize(252, alturaNecessaria());
}

void HintMapa::posicionarPerto(const QPointF& ponto)
{
    resize(sizeHint());
    const QSizeF a = parentWidget() ? QSizeF(parentWidget()->size()) : QSizeF(size());
    const QSizeF s = size();
    const auto eixo = [](double area, double p, double lado) {
        // The card goes 14 past the pointer, or to the other side when it does not fit: in a width
        // of 800 with a card of 252, p = 100 gives 114 and p = 700 gives 434. The floor at 0
        // protects the left and top edges when neither side has room.
        const double v = area < p + lado + 14 ? p - lado - 14 : p + 14;
        return std::max(v, 0.0);
    };
    move(int(eixo(a.width(), ponto.x(), s.width())), int(eixo(a.height(), ponto.y(), s.height())));
}

void HintMapa::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const Fontes f = fontesDe(font());

    QColor fundo = m_tema.superficie;
    fundo.setAlpha(242);
    p.setBrush(fundo);
    p.setPen(QPen(m_tema.borda, 1));
    // The half-pixel inset centres the 1-pixel border on whole pixels and keeps it inside the
    // widget.
    p.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), 8, 8);

    const double w = width() - 20;
    double y = 10;
    // Captures y by reference, so it writes at the current row; advancing y is left to the caller.
    const auto texto = [&](const QFont& fonte, double altura, const QColor& cor, const QString& t, int flags) {
        p.setFont(fonte);
        p.setPen(cor);
        p.drawText(QRectF(10, y, w, altura), flags | Qt::AlignVCenter, t);
    };
    if (!m_titulo.isEmpty()) {
        texto(f.negrito, f.hb, m_tema.texto, QFontMetricsF(f.negrito).elidedText(m_titulo, Qt::ElideRight, w),
              Qt::AlignLeft);
        y = 10 + f.hb + 3;
    }
    if (!m_subtitulo.isEmpty()) {
        texto(f.pequena, f.hs, m_tema.textoSuave, QFontMetricsF(f.pequena).elidedText(m_subtitulo, Qt::ElideRight, w),
              Qt::AlignLeft);
        y += f.hs + 3;
    }
    for (const LinhaHint& l : std::as_const(m_linhas)) {
        texto(f.normal, f.hn, m_tema.textoSuave, l.rotulo, Qt::AlignLeft);
        // A status code picks the value's colour; any other code, or none, keeps the normal text
        // colour.
        QColor cor = m_tema.texto;
        if (l.cor == QLatin1String("online"))
            cor = m_tema.sucesso;
        else if (l.cor == QLatin1String("offline"))
            cor = m_tema.erro;
        else if (l.cor == QLatin1String("sem_dado"))
            cor = m_tema.neutro;
        texto(f.normal, f.hn, cor, l.valor, Qt::AlignRight);
        y += f.hn + 3;
    }
    if (!m_comGrafico)
        return;

    const QRectF c(10, y + 4, w, 84);
    QColor fundoGrafico = m_tema.fundoMapa.isValid() ? m_tema.fundoMapa : m_tema.superficieAlternada;
    fundoGrafico.setAlpha(160);
    p.setBrush(fundoGrafico);
    p.setPen(QPen(m_tema.borda, 1));
    p.drawRect(c);

    // Both series share one vertical and one horizontal scale, so their curves can be compared
    // directly.
    double maxV = 0;
    for (double v : std::as_const(m_valoresRx))
        maxV = std::max(maxV, v);
    for (double v : std::as_const(m_valoresTx))
        maxV = std::max(maxV, v);
    double maxT = 0;
    // The last time is taken as the largest, so the times must be in ascending order.
    if (!m_temposRx.isEmpty())
        maxT = std::max(maxT, m_temposRx.last());
    if (!m_temposTx.isEmpty())
        maxT = std::max(maxT, m_temposTx.last());
    // The clip keeps the strokes within the chart; restoring it lets the legend below be drawn.
    p.save();
    p.setClipRect(c);
    desenharSerie(p, c, m_temposRx, m_valoresRx, maxT, maxV, QColor(0x16, 0xa3, 0x4a));
    desenharSerie(p, c, m_temposTx, m_valoresTx, maxT, maxV, QColor(0xdc, 0x26, 0x26));
    p.restore();

    y += 91;
    texto(f.pequena, f.hs, m_tema.textoSuave, m_legenda, Qt::AlignLeft);
}

} // namespace kr
