/*
 * Paints one map node at a time: its shape, its figure and its lines of text, in world units on a
 * painter already translated and scaled. desenharNo picks the layout from the node's fields and
 * hands the image-only node, the card text and the stacked text to their own methods. They all end
 * in desenharFigura and desenharTexto, which take ready images and text from m_caches instead of
 * rendering by themselves. Each layout measures from the node's height or width, so figure size
 * and text room are tied: changing one moves the other.
 */
#include "PintorMapa.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QSvgRenderer>

#include "DesenhoNo.h"

namespace kr {

namespace {

const QColor kBranco(255, 255, 255);
const QColor kBrancoSuave(255, 255, 255, 235);

// Without an address the type stands alone, so no separator is left hanging at the end.
QString segundaLinha(const No& no)
{
    return no.endereco.isEmpty() ? no.tipo : QStringLiteral("%1 · %2").arg(no.tipo, no.endereco);
}

} // namespace

void PintorMapa::desenharFigura(QPainter* p, const InstantaneoMapa& q, const QString& nome, QSvgRenderer* icone,
                                const QRectF& alvo) const
{
    // A escala do alvo (a camada ou a faixa dela), nunca a do widget.
    const double dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    // The figure's longer side in device pixels, which picks the resolution asked of the cache: 40
    // units at zoom 1.5 and dpr 2 give 120. A target that rounds to zero pixels draws nothing.
    const int px = int(std::lround(std::max(alvo.width(), alvo.height()) * q.zoom * dpr));
    if (px <= 0)
        return;
    // Com escala e translação só, a figura vai já na grade de pixels do dispositivo
    // (posição e tamanho em oitavos de pixel) e se cola sem escala: o filtro da escala
    // não depende de onde começa o recorte da faixa ou da tira, e a panorâmica de
    // pixels inteiros a desloca igual.
    const QTransform t = p->combinedTransform();
    // Rotation, shear or mirroring cannot be expressed as an offset plus a size, so those cases go
    // to the scaled drawing at the end.
    if (t.type() <= QTransform::TxScale && t.m11() > 0 && t.m22() > 0) {
        // A transformação combinada já leva a escala do dispositivo: está em pixels dele.
        const QRectF dispositivo(t.map(alvo.topLeft()), QSizeF(alvo.width() * t.m11(), alvo.height() * t.m22()));
        // The whole part becomes the drawing position and the fraction goes into the image, in
        // eighths: 10.3 gives x0 = 10 and dx = 2 (2.4 rounded). A fraction close to 1 rounds up to
        // a full pixel: 10.95 gives x0 = 10 and dx = 8.
        const double x0 = std::floor(dispositivo.x()), y0 = std::floor(dispositivo.y());
        const int dx = int(std::lround((dispositivo.x() - x0) * 8)), dy = int(std::lround((dispositivo.y() - y0) * 8));
        const int largura = int(std::lround(dispositivo.width() * 8)),
                  altura = int(std::lround(dispositivo.height() * 8));
        // A size that rounds to zero eighths yields a null image, which also falls through to the
        // scaled drawing below.
        QImage naGrade =
            largura > 0 && altura > 0 ? m_caches.figuraNaGrade(nome, icone, px, dx, dy, largura, altura) : QImage();
        if (!naGrade.isNull()) {
            naGrade.setDevicePixelRatio(dpr);
            p->save();
            // The reset removes the world transform but not the device's own scale, so the
            // position is divided by dpr and the image carries the same dpr: one image pixel lands
            // on one device pixel.
            p->resetTransform();
            p->drawImage(QPointF(x0, y0) / dpr, naGrade);
            p->restore();
            return;
        }
    }
    const QImage figura = m_caches.figura(nome, icone, px);
    if (figura.isNull())
        m_caches.pintarDireto(icone, p, alvo);
    else
        p->drawImage(alvo, figura);
}

void PintorMapa::desenharTexto(QPainter* p, const InstantaneoMapa& q, const QRectF& r, int flags, const QString& texto,
                               int px, int peso, double largura, const QColor& cor) const
{
    if (texto.isEmpty())
        return;
    // The pen stays changed on return; the save and restore in desenharNo undo it.
    p->setPen(cor);
    m_caches.pintarTexto(p, q.fonte, r, flags, texto, px, peso, largura);
}

void PintorMapa::desenharNo(QPainter* p, const InstantaneoMapa& q, const NoDaCena& n) const
{
    const No& no = n.no;
    const QRectF& r = n.retangulo;
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    QSvgRenderer* icone = n.icone.data();
    p->save();
    if (no.ehRede) {
        p->setPen(Qt::NoPen);
        p->setBrush(no.cor.isValid() ? no.cor : q.tema.noSemDado);
        p->drawPath(caminhoHexagonoRede(r));
        const bool comGlifo = no.glifo != QLatin1String("NENHUM");
        if (comGlifo)
            desenharGlifoRede(p, x + w / 2, y + 0.4 * h, 0.26 * h, no.glifo);
        desenharTexto(p, q, comGlifo ? QRectF(x, y + 0.78 * h - 9, w, 18) : r, Qt::AlignCenter, no.nome, 13, 600,
                      w - 12, kBranco);
    } else if (icone && no.so_imagem) {
        // Reached only with an icon: an image-only node that has none falls to the next branch and
        // is drawn as a filled shape with text.
        desenharSoImagem(p, q, n);
    } else {
        p->setPen(Qt::NoPen);
        p->setBrush(n.cor);
        p->drawPath(formaDoNo(no, r));
        if (no.objeto) {
            const QString rotulo = no.exibir_nome ? no.nome : QString();
            if (icone) {
                const double m = 0.55 * std::min(w, h);
                desenharFigura(p, q, no.imagem, icone, QRectF(x + (w - m) / 2, y + 0.16 * h, m, m));
                desenharTexto(p, q, QRectF(x, y + 0.84 * h - 9, w, 18), Qt::AlignCenter, rotulo, 12, 600, w - 8,
                              kBranco);
            } else {
                desenharTexto(p, q, r, Qt::AlignCenter, rotulo, 13, 600, w - 8, kBranco);
            }
        } else {
            // Card measures are written for a height of 54 and grow with it: at height 108, k is 2
            // and a margin of 8 becomes 16.
            const double k = h / 54;
            // The percentage is held between 20 and 200, so 0 gives 0.2 and 300 gives 2.
            const double e = std::clamp(no.imagem_escala / 100.0, 0.2, 2.0);
            const QString pos = no.imagem_pos.isEmpty() ? QStringLiteral("ESQ") : no.imagem_pos.toUpper();
            if (icone && (pos == QLatin1String("ESQ") || pos == QLatin1String("DIR"))) {
                // At height 54 and scale 1 the figure is 42 on a side. The text then takes the
                // width left beside it, 8 units away.
                const double s = std::max((h - 12 * k) * e, 10.0);
                const bool esq = pos == QLatin1String("ESQ");
                const QRectF alvo(esq ? x + 8 * k : x + w - s - 8 * k, y + (h - s) / 2, s, s);
                desenharFigura(p, q, no.imagem, icone, alvo);
                if (esq)
                    desenharTextoDoCartao(p, q, n, k, alvo.right() + 8, x + w - 10);
                else
                    desenharTextoDoCartao(p, q, n, k, x + 12, alvo.left() - 8);
            } else if (icone && (pos == QLatin1String("CIMA") || pos == QLatin1String("BAIXO"))) {
                // The cap of h - 16k wins over the node's scale, so the text block, h - s - 10k
                // high, keeps at least 6k. At height 54 and a wide card, scale 1 gives 32.4; scale
                // 2 would give 64.8 and is cut to 38.
                const double s = std::min(h - 16 * k, std::max(std::min(0.6 * h, 0.95 * w) * e, 10.0));
                const bool cima = pos == QLatin1String("CIMA");
                const QRectF alvo(x + (w - s) / 2, cima ? y + 5 * k : y + h - s - 5 * k, s, s);
                desenharFigura(p, q, no.imagem, icone, alvo);
                const double topo = cima ? alvo.bottom() + 6 * k : y + 4 * k;
                desenharTextoEmBloco(p, q, n, k, x, w, topo, h - s - 10 * k);
            } else {
                p->setPen(Qt::NoPen);
                p->setBrush(QColor(255, 255, 255, 217));
                p->drawEllipse(QPointF(x + w - 14, y + 14), 5, 5);
                desenharTextoDoCartao(p, q, n, k, x + 12, x + w - 10);
            }
        }
    }
    p->restore();
}

void PintorMapa::desenharSoImagem(QPainter* p, const InstantaneoMapa& q, const NoDaCena& n) const
{
    const No& no = n.no;
    const QRectF& r = n.retangulo;
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    const QString rotulo = !no.objeto || no.exibir_nome ? no.nome : QString();
    // The label's strip is taken off the height before the figure is sized, and only when there is
    // a label to show.
    const double banda = rotulo.isEmpty() ? 0 : 18;
    const double e = std::clamp(no.imagem_escala / 100.0, 0.2, 2.0);
    const double s = std::max(e * std::min(0.95 * (h - banda), 0.92 * w), 12.0);
    // Centred above the strip, but a figure taller than that space starts at the node's top
    // instead of rising above it.
    const QRectF alvo(x + (w - s) / 2, y + std::max((h - banda - s) / 2, 0.0), s, s);
    desenharFigura(p, q, no.imagem, n.icone.data(), alvo);
    // No shape is filled in this layout, so the dot is what carries the node's colour.
    if (!no.objeto) {
        p->setPen(QPen(QColor(255, 255, 255, 230), 1.6));
        p->setBrush(n.cor);
        p->drawEllipse(QPointF(alvo.right() - 3, alvo.top() + 5), 5.5, 5.5);
    }
    if (rotulo.isEmpty())
        return;
    // Measured with the same size, weight and limit as the drawing below; the box fits the text,
    // with 6 units on each side, only while the two calls agree.
    const CachesDoDesenho::TextoCortado c = m_caches.cortado(q.fonte, rotulo, 12, 600, w - 12);
    const QRectF caixa(x + w / 2 - c.avanco / 2 - 6, y + h - 18, c.avanco + 12, 16);
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(15, 23, 42, 184));
    p->drawRoundedRect(caixa, 8, 8);
    p->setPen(kBranco);
    m_caches.pintarTexto(p, q.fonte, caixa, Qt::AlignCenter, rotulo, 12, 600, w - 12);
}

void PintorMapa::desenharTextoDoCartao(QPainter* p, const InstantaneoMapa& q, const NoDaCena& n, double k,
                                       double esquerda, double direita) const
{
    const No& no = n.no;
    const double largura = std::max(direita - esquerda, 10.0);
    // desvio is the centre of each line, since its rectangle spans one tamanho above and one
    // below. An empty line is skipped without moving the others up.
    const struct {
        QString texto;
        double tamanho;
        int peso;
        double desvio;
        QColor cor;
    } linhas[3] = {{no.nome, 13 * k, 600, 16 * k, kBranco},
                   {segundaLinha(no), 11 * k, 400, 32 * k, kBrancoSuave},
                   {n.resumo, 11 * k, 400, 46 * k, kBrancoSuave}};
    // The vertical origin is the node's own y, while the side limits come from the caller's
    // rectangle; both must describe the same position.
    const double y = no.y;
    for (const auto& l : linhas) {
        if (l.texto.isEmpty())
            continue;
        const int px = std::max(7, int(std::lround(l.tamanho)));
        desenharTexto(p, q, QRectF(esquerda, y + l.desvio - l.tamanho, largura, 2 * l.tamanho),
                      Qt::AlignLeft | Qt::AlignVCenter, l.texto, px, l.peso, largura, l.cor);
    }
}

void PintorMapa::desenharTextoEmBloco(QPainter* p, const InstantaneoMapa& q, const NoDaCena& n, double k, double x,
                                      double largura, double topo, double altura) const
{
    QList<QPair<QString, int>> linhas{{n.no.nome, 600}, {segundaLinha(n.no), 400}};
    if (!n.resumo.isEmpty())
        linhas.append({n.resumo, 400});
    // As many lines as fit at 11k each, at least one, dropped from the end so the name stays. With
    // k = 1, a height of 27.8 holds two lines of 13.9, with text of 10 pixels (0.72 × 13.9).
    const int total = std::max(1, std::min(int(std::floor(altura / (11 * k))), int(linhas.size())));
    const double lh = altura / total;
    const int px = std::max(7, int(std::lround(std::max(std::min(0.72 * lh, 13 * k), 7.0))));
    for (int i = 0; i < total; ++i)
        desenharTexto(p, q, QRectF(x, topo + i * lh, largura, lh), Qt::AlignCenter, linhas.at(i).first, px,
                      linhas.at(i).second, largura - 10, i == 0 ? kBranco : kBrancoSuave);
}

} // namespace kr
