/*
 * Computes new positions for a selection of node rectangles: aligned to their common bounds,
 * spread evenly or laid out as a grid. Each function is pure and returns positions in input order,
 * plus a separate list of indices for the reporting order. Sorting touches only that index list,
 * so a position is always written back through the original index.
 */
#include "ArranjoMapa.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "GeometriaMapa.h"
#include "TransformacaoMapa.h"

namespace kr {

namespace {

// Rounds first and clamps afterwards, so rounding cannot push a value past the limit.
double noMundo(double v)
{
    return std::clamp(double(arredondar(v)), 0.0, kMundoMaximo);
}

QPointF noMundo(const QPointF& p)
{
    return QPointF(noMundo(p.x()), noMundo(p.y()));
}

QList<int> naOrdem(qsizetype n)
{
    QList<int> ordem(n);
    std::iota(ordem.begin(), ordem.end(), 0);
    return ordem;
}

// value(0) yields a null rectangle for an empty list, where at(0) would be out of range.
QRectF uniao(const QList<QRectF>& nos)
{
    QRectF r = nos.value(0);
    for (const QRectF& n : nos)
        r = r.united(n);
    return r;
}

} // namespace

// Moves one coordinate and leaves the other to be rounded. For "centro-x" with bounds from 100 to
// 300 and a node 40 wide, x becomes 100 + 100 - 20 = 180.
Arranjo alinhar(const QList<QRectF>& nos, const QString& modo)
{
    Arranjo a;
    a.ordem = naOrdem(nos.size());
    const QRectF r = uniao(nos);
    for (const QRectF& n : nos) {
        QPointF p = n.topLeft();
        if (modo == QLatin1String("esquerda"))
            p.setX(r.left());
        else if (modo == QLatin1String("direita"))
            p.setX(r.left() + r.width() - n.width());
        else if (modo == QLatin1String("centro-x"))
            p.setX(r.left() + r.width() / 2 - n.width() / 2);
        else if (modo == QLatin1String("topo"))
            p.setY(r.top());
        else if (modo == QLatin1String("base"))
            p.setY(r.top() + r.height() - n.height());
        else if (modo == QLatin1String("centro-y"))
            p.setY(r.top() + r.height() / 2 - n.height() / 2);
        a.posicoes.append(noMundo(p));
    }
    return a;
}

Arranjo distribuir(const QList<QRectF>& nos, bool horizontal)
{
    Arranjo a;
    for (const QRectF& n : nos)
        a.posicoes.append(n.topLeft());
    const auto centro = [&](int i) {
        const QRectF& n = nos.at(i);
        return horizontal ? n.x() + n.width() / 2 : n.y() + n.height() / 2;
    };
    a.ordem = naOrdem(nos.size());
    std::sort(a.ordem.begin(), a.ordem.end(), [&](int i, int j) { return centro(i) < centro(j); });
    const qsizetype n = nos.size();
    // A single node would make the step below divide by zero.
    if (n < 2)
        return a;
    const double c0 = centro(a.ordem.first());
    // The first and last centres stay fixed and the loop moves only those between. Centres 100,
    // 130 and 300 give a step of 100, so the middle one goes to 200; if it is 40 wide, its x is
    // 180.
    const double passo = (centro(a.ordem.last()) - c0) / double(n - 1);
    for (qsizetype k = 1; k + 1 < n; ++k) {
        const int i = a.ordem.at(k);
        QPointF& p = a.posicoes[i];
        if (horizontal)
            p.setX(noMundo(c0 + double(k) * passo - nos.at(i).width() / 2));
        else
            p.setY(noMundo(c0 + double(k) * passo - nos.at(i).height() / 2));
    }
    return a;
}

Arranjo emGrade(const QList<QRectF>& nos)
{
    Arranjo a;
    const qsizetype n = nos.size();
    a.posicoes.resize(n);
    a.ordem = naOrdem(n);
    if (n == 0)
        return a;
    double maxW = 0;
    double maxH = 0;
    for (const QRectF& r : nos) {
        maxW = std::max(maxW, r.width());
        maxH = std::max(maxH, r.height());
    }
    // Band height, at least 1 so that flat rectangles do not cause a division by zero. With a
    // tallest node of 50 it is 40: a centre at y 95 falls in band 2 and one at 110 in band 3.
    const double t = std::max(arredondar(0.8 * maxH), 1);
    const auto faixa = [&](int i) { return double(arredondar((nos.at(i).y() + nos.at(i).height() / 2) / t)); };
    const auto cx = [&](int i) { return nos.at(i).x() + nos.at(i).width() / 2; };
    std::sort(a.ordem.begin(), a.ordem.end(), [&](int i, int j) {
        const double fi = faixa(i);
        const double fj = faixa(j);
        // qFuzzyCompare is unreliable against zero, hence the 1 added to both sides. Only nodes in
        // the same band go on to be compared by x.
        if (!qFuzzyCompare(fi + 1, fj + 1))
            return fi < fj;
        return cx(i) < cx(j);
    });

    const QRectF r = uniao(nos);
    // Seven nodes give 3 columns, and the rounded-up division below gives 3 rows, the last with
    // one node.
    const qsizetype c = std::max<qsizetype>(qsizetype(std::ceil(std::sqrt(double(n)))), 1);
    const qsizetype linhas = (n + c - 1) / c;
    const double gx = arredondar(0.35 * maxW);
    const double gy = arredondar(0.5 * maxH);
    const double larguraTotal = double(std::min(c, n) - 1) * (maxW + gx) + maxW;
    const double alturaTotal = double(linhas - 1) * (maxH + gy) + maxH;
    // Pulls the origin back so the grid's far edge stays in the world, and the tests below stop it
    // at 0. If the grid is larger than the world, noMundo clamps what overflows.
    double ox = std::min(r.left(), kMundoMaximo - larguraTotal);
    double oy = std::min(r.top(), kMundoMaximo - alturaTotal);
    if (ox <= 0)
        ox = 0;
    if (oy <= 0)
        oy = 0;
    for (qsizetype k = 0; k < n; ++k) {
        const int i = a.ordem.at(k);
        const QRectF& no = nos.at(i);
        // Every cell has the size of the largest node and each node is centred in its own. With 3
        // columns, k = 4 lands in column 1, row 1.
        const double x = ox + double(k % c) * (maxW + gx) + (maxW - no.width()) / 2;
        const double y = oy + double(k / c) * (maxH + gy) + (maxH - no.height()) / 2;
        a.posicoes[i] = noMundo(QPointF(x, y));
    }
    return a;
}

} // namespace kr
