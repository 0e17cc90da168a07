// Pintura do gráfico: a camada estática e a leitura sob o mouse.
#include "GraficoSerie.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace kr {

namespace {

// Works on a copy and replaces the alpha instead of multiplying it, so the caller's colour stays
// as it was.
QColor comAlfa(QColor c, double alfa)
{
    c.setAlphaF(static_cast<float>(alfa));
    return c;
}

int quantos(const Serie& s)
{
    return static_cast<int>(std::min(s.valores.size(), s.tempos.size()));
}

// A linha de 1,8 px desenhada coluna a coluna: em cada coluna, uma barra de 1,8 de largura
// que cobre de onde a linha está mais alta até onde está mais baixa, com meia espessura
// a mais em cima e embaixo. Retângulos alinhados ao eixo saem baratos com antialiasing,
// enquanto uma polilinha longa e recortada custa segundos.
void desenharLinha(QPainter& p, const QVector<FaixaColuna>& faixas, const QColor& cor)
{
    const double meia = 0.9;
    QVector<QRectF> barras;
    barras.reserve(faixas.size());
    for (const FaixaColuna& f : faixas) {
        const double centro = (f.x0 + f.x1) / 2;
        // A column from x 10 to 11 with the line between y 20 and 25 gives a bar at 9.6, 19.1
        // measuring 1.8 by 6.8. A flat stretch still gets a 1.8 px square, and bars 1 px apart
        // overlap, which leaves no gaps.
        barras.append(QRectF(centro - meia, f.yTopo - meia, 2 * meia, f.yBase - f.yTopo + 2 * meia));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    p.drawRects(barras);
}

// A área sob a curva pintada pixel a pixel numa imagem e aplicada de uma vez: colunas
// finas translúcidas pintadas uma a uma custam um "span" por linha de pixel cada.
void desenharArea(QPainter& p, const QVector<FaixaColuna>& faixas, const QColor& cor, double fundoPlot)
{
    if (faixas.isEmpty())
        return;
    // Relies on the strips being ordered by column: the first and last ones set the image's origin
    // and width, and every x index below is relative to c0.
    const int c0 = faixas.constFirst().coluna;
    const int largura = faixas.constLast().coluna - c0 + 1;
    double mais = fundoPlot;
    for (const FaixaColuna& f : faixas)
        mais = std::min(mais, f.yTopo);
    // Rounding outwards makes the image include the partly covered rows at the curve and at the
    // plot's bottom.
    const int topo = static_cast<int>(std::floor(mais));
    const int base = static_cast<int>(std::ceil(fundoPlot));
    if (base <= topo || largura <= 0)
        return;
    QImage imagem(largura, base - topo, QImage::Format_ARGB32_Premultiplied);
    imagem.fill(Qt::transparent);
    const double alfa = cor.alphaF();
    auto pixel = [&cor, alfa](double cobertura) {
        // The image format expects colour channels already multiplied by alpha. With alpha 0.16,
        // full coverage gives 41 of 255 and a coverage of 0.75 gives 31.
        return qPremultiply(qRgba(cor.red(), cor.green(), cor.blue(), qRound(255 * alfa * cobertura)));
    };
    for (const FaixaColuna& f : faixas) {
        const int x = f.coluna - c0;
        // A strip narrower than one pixel fades in proportion to its width.
        const double largo = std::clamp(f.x1 - f.x0, 0.0, 1.0);
        const QRgb cheio = pixel(largo);
        const int primeira = static_cast<int>(std::floor(f.yTopo));
        for (int y = std::max(primeira, topo); y < base; ++y) {
            // The row that holds the curve is only partly filled: yTopo 40.25 covers 0.75 of row
            // 40 and all of row 41. The next line does the same for a row cut by the bottom, and
            // the smaller share wins.
            const double dentro = y == primeira ? 1 - (f.yTopo - primeira) : 1;
            const double fim = std::min(1.0, fundoPlot - y);
            const double cobertura = std::max(0.0, std::min(dentro, fim));
            reinterpret_cast<QRgb*>(imagem.scanLine(y - topo))[x] = cobertura >= 1 ? cheio : pixel(largo * cobertura);
        }
    }
    p.drawImage(QPointF(c0, topo), imagem);
}

void pontoFinal(QPainter& p, const QPointF& c, const QColor& cor, const QColor& contorno)
{
    p.setPen(QPen(contorno, 1.5));
    p.setBrush(cor);
    p.drawEllipse(QRectF(c.x() - 3.2, c.y() - 3.2, 6.4, 6.4));
}

} // namespace

void GraficoSerie::desenharCamada(QPainter& p)
{
    const int w = width();
    const int h = height();
    const int l = larguraEixo();
    // Stored, not just used: paintEvent publishes these measurements after the layer is built. The
    // 42 and 26 must match the tops used in areaDoGrafico, or the published value would differ
    // from the real plot.
    m_duasLinhas = cabecalhoEmDuasLinhas();
    m_topoPlot = m_duasLinhas ? 42 : 26;
    const double linhaCabecalho = m_duasLinhas ? 20 : 4;
    const QRectF area = areaDoGrafico();
    const double largura = area.width();
    const double fundoPlot = area.bottom();

    p.setPen(Qt::NoPen);
    p.setBrush(m_tema.superficie);
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 8, 8);
    p.setBrush(Qt::NoBrush);

    // Título.
    const QFont fonteTitulo = fonte(12, QFont::DemiBold);
    const QFontMetrics fmTitulo(fonteTitulo);
    const QString leitura = textoLeitura();
    // On one line the title gives up the reading's width plus a 16 px gap, but keeps at least 40
    // px; on two lines it has the whole plot width. Longer titles end in an ellipsis.
    const double livre = m_duasLinhas ? largura : std::max(largura - fmTitulo.horizontalAdvance(leitura) - 16, 40.0);
    m_tituloDesenhado = fmTitulo.elidedText(m_titulo, Qt::ElideRight, static_cast<int>(livre));
    p.setFont(fonteTitulo);
    p.setPen(m_tema.texto);
    p.drawText(QRectF(l, 4, livre, 18), Qt::AlignLeft | Qt::AlignVCenter, m_tituloDesenhado);

    const bool temA = !m_serieA.valores.isEmpty();
    const bool temB = !m_serieB.valores.isEmpty();
    // With no data the layer is just background, title and this message; the return skips reading,
    // grid, axes and curves.
    if (!temA && !temB) {
        const QString vazio = tr("Sem dados no período.");
        p.setPen(m_tema.textoSuave);
        p.setFont(fonte(12, QFont::Normal));
        p.drawText(area, Qt::AlignCenter, vazio);
        setProperty("kr_texto_vazio", vazio);
        return;
    }

    // Leitura do cabeçalho: últimos valores.
    const double ultimoA = temA ? m_serieA.valores.constLast() : 0;
    if (temB) {
        const QString textoB =
            QStringLiteral("%1 %2").arg(m_rotuloB, textoValor(m_serieB.valores.constLast(), m_unidade));
        const QString textoA = QStringLiteral("%1 %2").arg(m_rotuloA, textoValor(ultimoA, m_unidade));
        p.setPen(m_corB);
        p.drawText(QRectF(l, linhaCabecalho, largura, 18), Qt::AlignRight | Qt::AlignVCenter, textoB);
        p.setPen(m_corA);
        // A's text ends 12 px before B's begins: in a 348 px plot with B 100 px wide, A's box is
        // 236 px wide. The title font is still set on the painter, so fmTitulo measures what is
        // drawn.
        p.drawText(QRectF(l, linhaCabecalho, largura - fmTitulo.horizontalAdvance(textoB) - 12, 18),
                   Qt::AlignRight | Qt::AlignVCenter, textoA);
    } else {
        p.setPen(m_corA);
        p.drawText(QRectF(l, linhaCabecalho, largura, 18), Qt::AlignRight | Qt::AlignVCenter,
                   textoValor(ultimoA, m_unidade));
    }

    // Grade e eixo de valores.
    const double tetoEscala = teto();
    p.setFont(fonte(10, QFont::Normal));
    const QPen penGrade(comAlfa(m_tema.gradeMapa, 0.55), 1);
    for (int i = 0; i <= 4; ++i) {
        const double y = fundoPlot - area.height() * i / 4;
        p.setPen(penGrade);
        p.drawLine(QPointF(l, y), QPointF(l + largura, y));
        p.setPen(m_tema.textoSuave);
        p.drawText(QRectF(2, y - 8, l - 8, 16), Qt::AlignRight | Qt::AlignVCenter,
                   textoValor(tetoEscala * i / 4, m_unidade));
    }

    // Eixo de tempo, relativo à amostra mais nova.
    const int nA = quantos(m_serieA);
    // The labels come from A's span alone: a span of 600 marks 600 at the left, 300 in the middle,
    // and its newest sample as the present. Fewer than two samples give 0.
    const double d = nA >= 2 ? m_serieA.tempos.at(nA - 1) - m_serieA.tempos.constFirst() : 0;
    p.setPen(m_tema.textoSuave);
    p.drawText(QRectF(l, fundoPlot + 4, 90, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("-%1").arg(textoDuracao(d)));
    p.drawText(QRectF(l + largura / 2 - 45, fundoPlot + 4, 90, 16), Qt::AlignCenter,
               QStringLiteral("-%1").arg(textoDuracao(d / 2)));
    p.drawText(QRectF(l + largura - 90, fundoPlot + 4, 90, 16), Qt::AlignRight | Qt::AlignVCenter, tr("agora"));

    // Curva A, cortada nas lacunas, com área por baixo.
    if (nA > 0) {
        const EscalaGrafico escalaA = escala(m_serieA);
        const QVector<double>& temposA = m_serieA.tempos;
        for (const auto& [inicio, fim] : trechosEntreLacunas(temposA, nA)) {
            // Each stretch excludes its end index, so a difference of 1 is a lone sample between
            // gaps; it has no neighbour to join and becomes a 4 px dot.
            if (fim - inicio == 1) {
                const QPointF c = escalaA.ponto(temposA.at(inicio), m_serieA.valores.at(inicio));
                p.setPen(Qt::NoPen);
                p.setBrush(m_corA);
                p.drawEllipse(QRectF(c.x() - 2, c.y() - 2, 4, 4));
                continue;
            }
            const QVector<FaixaColuna> faixas = faixasDoTrecho(m_serieA, inicio, fim, escalaA);
            // The fill goes first so that the opaque line stays on top of it.
            desenharArea(p, faixas, comAlfa(m_corA, 0.16), fundoPlot);
            desenharLinha(p, faixas, m_corA);
        }
        // Drawn after all stretches so no fill or line of A covers it; the outline in the
        // background colour sets it apart from the curve.
        pontoFinal(p, escalaA.ponto(temposA.at(nA - 1), m_serieA.valores.at(nA - 1)), m_corA, m_tema.superficie);
    }

    // Curva B: nunca cortada nem preenchida.
    const int nB = quantos(m_serieB);
    if (nB > 0) {
        const EscalaGrafico escalaB = escala(m_serieB);
        // The range 0 to nB is passed as a single stretch, so gaps in B's times are joined.
        desenharLinha(p, faixasDoTrecho(m_serieB, 0, nB, escalaB), m_corB);
        pontoFinal(p, escalaB.ponto(m_serieB.tempos.at(nB - 1), m_serieB.valores.at(nB - 1)), m_corB,
                   m_tema.superficie);
    }

    // O servidor mandou menos amostras que as do período.
    if (m_serieA.valores.size() < m_serieA.brutos) {
        p.setFont(fonte(9, QFont::Normal));
        p.setPen(m_tema.textoSuave);
        // On two lines the note takes the left of the second one, opposite the reading; on one
        // line it is centred between title and reading.
        p.drawText(QRectF(l, linhaCabecalho, largura, 16),
                   (m_duasLinhas ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter,
                   tr("%1 de %2 amostras").arg(m_serieA.valores.size()).arg(m_serieA.brutos));
    }
}

void GraficoSerie::desenharLeitura(QPainter& p)
{
    const int i = amostraSobMouse();
    // The upper check covers the index 0 that amostraSobMouse returns when A has values but no
    // times.
    if (i < 0 || i >= quantos(m_serieA))
        return;
    const QRectF area = areaDoGrafico();
    // Uses the same scale as the cached curve, so the marker lands on the line already drawn.
    const QPointF c = escala(m_serieA).ponto(m_serieA.tempos.at(i), m_serieA.valores.at(i));

    QPen tracejado(comAlfa(m_corA, 0.5), 1);
    tracejado.setStyle(Qt::DashLine);
    p.setPen(tracejado);
    p.drawLine(QPointF(c.x(), area.top()), QPointF(c.x(), area.bottom()));
    p.setPen(Qt::NoPen);
    p.setBrush(m_corA);
    p.drawEllipse(QRectF(c.x() - 3.5, c.y() - 3.5, 7, 7));

    const QString texto = textoSobMouse();
    const QFont f = fonte(11, QFont::DemiBold);
    const double largura = QFontMetrics(f).horizontalAdvance(texto) + 12;
    // The box is centred on the sample but kept inside the plot: with a plot from 40 to 388 and a
    // 92 px box, a sample at 380 would start it at 334 and is pulled back to 296. The inner max
    // matters when the text is wider than the plot, since std::clamp needs its upper bound not
    // below the lower.
    const double x = std::clamp(c.x() - largura / 2, area.left(), std::max(area.left(), area.right() - largura));
    const QRectF caixa(x, area.top() - 2, largura, 18);
    p.setBrush(QColor(15, 23, 42, 210)); // igual em todos os temas
    p.drawRoundedRect(caixa, 6, 6);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(caixa, Qt::AlignCenter, texto);
}

} // namespace kr
