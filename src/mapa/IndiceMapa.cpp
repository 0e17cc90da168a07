/*
 * Speeds up hit tests on the map with two uniform grids, one for nodes and one for links.
 * construir lists in each cell whatever may be hit from inside it; a query then finds the cell of
 * the point and runs the exact test on that short list only. The grids keep positions in the map's
 * lists, not copies, so queries need the same map that was given to construir. Any change to its
 * nodes, links or filter calls for a new construir.
 */
#include "IndiceMapa.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QLineF>

#include "GeometriaMapa.h"

namespace kr {

namespace {

constexpr double kLado = 256; // lado da célula, em unidades do mundo
constexpr double kFolgaEnlace = 14; // maior tolerância de enlaceNoPonto

// Intervalo de células [a, b] inclusivo num eixo.
struct Faixa {
    // The default is an empty range, because b lies before a.
    int a = 0, b = -1;
};

// Preenche uma grade em duas passadas: contar por célula, depois pôr.
template <typename PorCelulas>
void preencher(QVector<int>& inicio, QVector<int>& itens, int celulas, int quantidade, PorCelulas&& visitar)
{
    // The items of cell c lie in itens from inicio[c] up to, but not including, inicio[c + 1].
    // Counting one place ahead makes the running sum yield the starts: counts 2, 0, 1 become 0, 2,
    // 2, 3.
    inicio.fill(0, celulas + 1);
    for (int i = 0; i < quantidade; ++i)
        visitar(i, [&](int c) { ++inicio[c + 1]; });
    for (int c = 0; c < celulas; ++c)
        inicio[c + 1] += inicio[c];
    itens.resize(inicio[celulas]);
    // A copy of the starts serves as the next free slot of each cell, so inicio stays intact.
    // visitar must report the same cells in both passes, or items would overrun their slots.
    // Visiting i in ascending order leaves each cell sorted, which noNoPonto relies on.
    QVector<int> posicao(inicio.cbegin(), inicio.cend() - 1);
    for (int i = 0; i < quantidade; ++i)
        visitar(i, [&](int c) { itens[posicao[c]++] = i; });
}

} // namespace

int IndiceMapa::Grade::celula(const QPointF& p) const
{
    // A grid that is cleared or not yet built has no columns, so queries on it find nothing.
    if (colunas <= 0 || !std::isfinite(p.x()) || !std::isfinite(p.y()))
        return -1;
    const double cx = std::floor((p.x() - x0) / kLado);
    const double cy = std::floor((p.y() - y0) / kLado);
    // Compared while still double, because a far-off point might not fit in an int.
    if (cx < 0 || cy < 0 || cx >= colunas || cy >= linhas)
        return -1;
    return int(cy) * colunas + int(cx);
}

void IndiceMapa::limpar()
{
    m_nos = Grade();
    m_enlaces = Grade();
}

void IndiceMapa::construir(const Mapa& mapa, const FiltroNo& filtro)
{
    // Clearing first means that a filter that lets no node through leaves an empty index, not the
    // old one.
    limpar();
    const int n = int(mapa.nos.size());
    QVector<char> naVista(n, 0);
    QRectF caixa;
    bool algum = false;
    for (int i = 0; i < n; ++i) {
        const No& no = mapa.nos.at(i);
        if (filtro && !filtro(no))
            continue;
        naVista[i] = 1;
        const QRectF r = retanguloDoNo(no);
        caixa = algum ? caixa.united(r) : r;
        algum = true;
    }
    if (!algum)
        return;
    // A point up to 14 units outside the outermost nodes can still hit a link; without this margin
    // celula would reject it.
    caixa.adjust(-kFolgaEnlace - 1, -kFolgaEnlace - 1, kFolgaEnlace + 1, kFolgaEnlace + 1);
    const auto montar = [&](Grade& g) {
        g.x0 = caixa.left();
        g.y0 = caixa.top();
        // The extra column covers a right edge that falls exactly on a cell boundary: a width of
        // 1000 gives 4 + 1 = 5 columns.
        g.colunas = std::max(1, int(std::ceil(caixa.width() / kLado)) + 1);
        g.linhas = std::max(1, int(std::ceil(caixa.height() / kLado)) + 1);
    };
    montar(m_nos);
    montar(m_enlaces);
    const auto faixa = [](double ini, double fim, double origem, int limite) {
        Faixa f;
        f.a = std::clamp(int(std::floor((ini - origem) / kLado)), 0, limite - 1);
        f.b = std::clamp(int(std::floor((fim - origem) / kLado)), 0, limite - 1);
        return f;
    };

    // A node is listed in each cell it touches, so a query needs to look at one cell only. One
    // spanning 200 to 350 from the grid's origin is in columns 0 and 1.
    preencher(m_nos.inicio, m_nos.itens, m_nos.colunas * m_nos.linhas, n, [&](int i, auto&& por) {
        if (!naVista[i])
            return;
        const QRectF r = retanguloDoNo(mapa.nos.at(i));
        const Faixa fx = faixa(r.left(), r.right(), m_nos.x0, m_nos.colunas);
        const Faixa fy = faixa(r.top(), r.bottom(), m_nos.y0, m_nos.linhas);
        for (int y = fy.a; y <= fy.b; ++y)
            for (int x = fx.a; x <= fx.b; ++x)
                por(y * m_nos.colunas + x);
    });

    // Pontas resolvidas uma vez; -1 quando o enlace fica fora da vista.
    const int ne = int(mapa.enlaces.size());
    // The visitor below runs twice per link, so the key lookups are done here beforehand.
    QVector<QLineF> segmentos(ne);
    QVector<char> valido(ne, 0);
    for (int i = 0; i < ne; ++i) {
        const Enlace& e = mapa.enlaces.at(i);
        const auto ia = mapa.indice.constFind(e.origem);
        const auto ib = mapa.indice.constFind(e.destino);
        if (ia == mapa.indice.constEnd() || ib == mapa.indice.constEnd())
            continue;
        if (!naVista.value(*ia) || !naVista.value(*ib))
            continue;
        valido[i] = 1;
        segmentos[i] = QLineF(centroDoNo(mapa.nos.at(*ia)), centroDoNo(mapa.nos.at(*ib)));
    }
    // Cada enlace entra nas células que a sua faixa de ±14 atravessa, linha a linha.
    preencher(m_enlaces.inicio, m_enlaces.itens, m_enlaces.colunas * m_enlaces.linhas, ne, [&](int i, auto&& por) {
        if (!valido[i])
            return;
        const QLineF& s = segmentos.at(i);
        const double topo = std::min(s.y1(), s.y2()) - kFolgaEnlace;
        const double base = std::max(s.y1(), s.y2()) + kFolgaEnlace;
        const Faixa fy = faixa(topo, base, m_enlaces.y0, m_enlaces.linhas);
        const double dy = s.y2() - s.y1();
        // Going row by row, a long diagonal enters only the cells near it and not its whole
        // bounding box.
        for (int y = fy.a; y <= fy.b; ++y) {
            // x do segmento dentro da faixa [ya, yb] da linha, alargada pela folga.
            const double ya = std::max(m_enlaces.y0 + y * kLado - kFolgaEnlace, std::min(s.y1(), s.y2()));
            const double yb = std::min(m_enlaces.y0 + (y + 1) * kLado + kFolgaEnlace, std::max(s.y1(), s.y2()));
            double xa = std::min(s.x1(), s.x2());
            double xb = std::max(s.x1(), s.x2());
            // A nearly horizontal segment cannot be divided by dy and keeps its whole x extent.
            // Otherwise, with the origin at 0, a link from (0, 0) to (512, 512) has y from 0 to
            // 270 in row 0, so x runs from -14 to 284 with slack: columns 0 and 1.
            if (std::abs(dy) > 1e-9 && ya <= yb) {
                const double ta = std::clamp((ya - s.y1()) / dy, 0.0, 1.0);
                const double tb = std::clamp((yb - s.y1()) / dy, 0.0, 1.0);
                const double x1 = s.x1() + ta * (s.x2() - s.x1());
                const double x2 = s.x1() + tb * (s.x2() - s.x1());
                xa = std::min(x1, x2);
                xb = std::max(x1, x2);
            }
            const Faixa fx = faixa(xa - kFolgaEnlace, xb + kFolgaEnlace, m_enlaces.x0, m_enlaces.colunas);
            for (int x = fx.a; x <= fx.b; ++x)
                por(y * m_enlaces.colunas + x);
        }
    });
}

const No* IndiceMapa::noNoPonto(const Mapa& mapa, const QPointF& mundo) const
{
    const int c = m_nos.celula(mundo);
    if (c < 0)
        return nullptr;
    // Itens em ordem crescente na célula: o último que contém o ponto é o de cima.
    for (int k = m_nos.inicio.at(c + 1) - 1; k >= m_nos.inicio.at(c); --k) {
        const No& no = mapa.nos.at(m_nos.itens.at(k));
        // The edges count as inside, as in the free noNoPonto, so both searches agree on a point
        // lying on a border.
        if (mundo.x() >= no.x && mundo.x() <= no.x + larguraDoNo(no) && mundo.y() >= no.y
            && mundo.y() <= no.y + alturaDoNo(no))
            return &no;
    }
    return nullptr;
}

const Enlace* IndiceMapa::enlaceNoPonto(const Mapa& mapa, const QPointF& mundo, double zoom) const
{
    const int c = m_enlaces.celula(mundo);
    if (c < 0)
        return nullptr;
    // The cap must not exceed the slack used to fill the cells; beyond it, a link within reach
    // could be listed only in a neighbouring cell and be missed.
    const double tolerancia = std::min(10.0 / std::max(zoom, 0.0001), kFolgaEnlace);
    const Enlace* melhor = nullptr;
    double melhorDistancia = std::numeric_limits<double>::infinity();
    for (int k = m_enlaces.inicio.at(c); k < m_enlaces.inicio.at(c + 1); ++k) {
        const Enlace& e = mapa.enlaces.at(m_enlaces.itens.at(k));
        const No* a = mapa.noPorChave(e.origem);
        const No* b = mapa.noPorChave(e.destino);
        const double d = distanciaAoSegmento(mundo, centroDoNo(*a), centroDoNo(*b));
        // Items come in list order and the comparison is strict, so ties go to the earlier link,
        // as in the search without the index.
        if (d < melhorDistancia && d <= tolerancia) {
            melhor = &e;
            melhorDistancia = d;
        }
    }
    return melhor;
}

} // namespace kr
