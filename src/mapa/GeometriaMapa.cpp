/*
 * Holds the arithmetic of the map: node sizes, the visible stretch of a link, hit tests and the
 * placing of nodes that have no position. Rectangles, centres, trimming and hit tests all take a
 * node's size from larguraDoNo and alturaDoNo, so a change there moves them together. The hit
 * tests return pointers into the caller's own lists, which hold only while those lists are not
 * changed. Only posicionarNosSemPosicao writes to the nodes.
 */
#include "GeometriaMapa.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kr {

namespace {

// Distância do centro à borda do retângulo ao longo de u (componente nula: infinito).
double raioNaDirecao(const No& no, const QPointF& u)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The nearer side wins: for a 150 x 54 node and u = (0.6, 0.8), the sides are at 125 and
    // 33.75, so the line leaves through the bottom at 33.75.
    const double rx = u.x() != 0 ? (larguraDoNo(no) / 2) / std::abs(u.x()) : inf;
    const double ry = u.y() != 0 ? (alturaDoNo(no) / 2) / std::abs(u.y()) : inf;
    return std::min(rx, ry);
}

} // namespace

double distanciaAoSegmento(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF d = b - a;
    const double d2 = QPointF::dotProduct(d, d);
    // t is where p projects on the line, 0 at a and 1 at b; clamping it makes points beyond an end
    // measure to that end.
    double t = d2 > 0 ? QPointF::dotProduct(p - a, d) / d2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF q = p - (a + t * d);
    return std::hypot(q.x(), q.y());
}

double larguraDoNo(const No& no)
{
    // A size of zero or less means "use the default". ehRede is tested before objeto, so it
    // decides when both are set.
    if (no.larg > 0)
        return no.larg;
    if (no.ehRede)
        return 160;
    return no.objeto ? 130 : 150;
}

double alturaDoNo(const No& no)
{
    if (no.alt > 0)
        return no.alt;
    if (no.ehRede)
        return 100;
    return no.objeto ? 80 : 54;
}

QPointF centroDoNo(const No& no)
{
    return QPointF(no.x + larguraDoNo(no) / 2, no.y + alturaDoNo(no) / 2);
}

QRectF retanguloDoNo(const No& no)
{
    return QRectF(no.x, no.y, larguraDoNo(no), alturaDoNo(no));
}

GeometriaEnlace geometriaDoEnlace(const No& origem, const No& destino)
{
    const QPointF ca = centroDoNo(origem);
    const QPointF cb = centroDoNo(destino);
    const QPointF d = cb - ca;
    const double l = std::hypot(d.x(), d.y());
    // Must come before the division by l, since coincident centres have no direction.
    if (l < 1)
        return {};
    const QPointF u = d / l;
    const double ra = raioNaDirecao(origem, u) + 8;
    const double rb = raioNaDirecao(destino, u) + 8;
    // Two 150 x 54 nodes side by side with centres 200 apart leave 200 - 83 - 83 = 34 and pass; at
    // 199 they fail. Overlapping nodes give a negative length and are rejected here too.
    if (l - ra - rb < 34)
        return {};
    GeometriaEnlace g;
    g.valida = true;
    g.direcao = u;
    g.angulo = std::atan2(d.y(), d.x());
    g.inicio = ca + ra * u;
    g.fim = cb - rb * u;
    g.comprimento = l - ra - rb;
    return g;
}

const No* noNoPonto(const QList<No>& nos, const QPointF& mundo, const FiltroNo& filtro)
{
    for (qsizetype i = nos.size() - 1; i >= 0; --i) {
        const No& no = nos.at(i);
        if (filtro && !filtro(no))
            continue;
        // Bordas incluídas: QRectF::contains conta a borda direita e a de baixo.
        const double w = larguraDoNo(no);
        const double h = alturaDoNo(no);
        if (mundo.x() >= no.x && mundo.x() <= no.x + w && mundo.y() >= no.y && mundo.y() <= no.y + h)
            return &no;
    }
    return nullptr;
}

const Enlace* enlaceNoPonto(const Mapa& mapa, const QPointF& mundo, double zoom, const FiltroNo& filtro)
{
    // At zoom 2 this is 5 world units and at zoom 1 it is 10; at zoom 0.5 the 20 is cut to 14. The
    // floor on zoom avoids dividing by zero.
    const double tolerancia = std::min(10.0 / std::max(zoom, 0.0001), 14.0);
    const Enlace* melhor = nullptr;
    double melhorDistancia = std::numeric_limits<double>::infinity();
    for (const Enlace& e : mapa.enlaces) {
        const No* a = mapa.noPorChave(e.origem);
        const No* b = mapa.noPorChave(e.destino);
        if (!a || !b)
            continue;
        if (filtro && (!filtro(*a) || !filtro(*b)))
            continue;
        const double d = distanciaAoSegmento(mundo, centroDoNo(*a), centroDoNo(*b));
        // The strict comparison keeps the earlier link of the list on a tie.
        if (d < melhorDistancia && d <= tolerancia) {
            melhor = &e;
            melhorDistancia = d;
        }
    }
    return melhor;
}

void posicionarNosSemPosicao(QList<No>& nos)
{
    // The flag is needed because 0 is also a real coordinate and cannot mark "none found yet".
    bool algumComPosicao = false;
    double minX = 0;
    double maxBaixo = 0;
    for (const No& no : std::as_const(nos)) {
        if (!no.temPosicao)
            continue;
        const double baixo = no.y + alturaDoNo(no);
        if (!algumComPosicao) {
            minX = no.x;
            maxBaixo = baixo;
            algumComPosicao = true;
        } else {
            minX = std::min(minX, no.x);
            maxBaixo = std::max(maxBaixo, baixo);
        }
    }
    const QPointF base = algumComPosicao ? QPointF(std::max(minX, 0.0), maxBaixo + 108) : QPointF(30, 30);
    int k = 0;
    for (No& no : nos) {
        if (!no.temPosicao) {
            // k counts only the nodes placed here: the eighth (k = 7) goes to column 2, row 1,
            // that is base + (400, 108).
            no.x = base.x() + (k % 5) * 200;
            no.y = base.y() + (k / 5) * 108;
            no.temPosicao = true;
            ++k;
        }
        // Nodes that already had a position are clamped as well. The limit is on the corner, so a
        // node at 20000 still extends past the edge.
        no.x = std::clamp(no.x, 0.0, kMundoMaximo);
        no.y = std::clamp(no.y, 0.0, kMundoMaximo);
    }
}

} // namespace kr
