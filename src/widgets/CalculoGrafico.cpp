/*
 * Does the arithmetic of a time chart without painting anything. Times are split into stretches
 * wherever a gap is too long, and each stretch, a half-open index range, can go straight to
 * faixasDoTrecho, which maps its samples through EscalaGrafico::ponto and merges them into pixel
 * columns. tempoMaisProximo goes the other way, from a time back to a sample index. The times must
 * be in ascending order, and no state is kept between calls.
 */
#include "CalculoGrafico.h"

#include <algorithm>
#include <cmath>

#include <QtMath>

namespace kr {

QPointF EscalaGrafico::ponto(double tempo, double valor) const
{
    // The divisor is at least 1, so equal end times do not divide by zero. With left 10, width 200
    // and times 0 to 100, time 25 lands at x = 60. Only y is clamped to the area; a time outside
    // the ends falls outside it.
    const double x = area.left() + (tempo - t0) / std::max(tFim - t0, 1.0) * area.width();
    const double y = area.bottom() - std::clamp(valor / teto, 0.0, 1.0) * area.height();
    return QPointF(x, y);
}

double tetoDaEscala(int unidade, const Serie& a, const Serie& b)
{
    if (unidade == 0)
        return 100;
    // The extra 15% keeps the peak below the top edge: a maximum of 200 gives 230. Without
    // positive values the result is 1, so ponto never divides by a zero teto taken from here.
    const double m = std::max(a.maximo(), b.maximo());
    return m > 0 ? 1.15 * m : 1;
}

QString textoDuracao(double s)
{
    // The limits are 90 s and 90 min, with rounding after the choice: 89 gives "89 s", 90 gives "2
    // min" and 5400 gives "1.5 h".
    if (s < 90)
        return QStringLiteral("%1 s").arg(qRound64(s));
    if (s < 5400)
        return QStringLiteral("%1 min").arg(qRound64(s / 60));
    return QStringLiteral("%1 h").arg(s / 3600, 0, 'f', 1);
}

namespace {

int limitar(const QVector<double>& tempos, int n)
{
    const int total = static_cast<int>(tempos.size());
    // A negative or too large n means all the times; 0 stays 0 and means none.
    return n < 0 || n > total ? total : n;
}

} // namespace

double limiarDeLacuna(const QVector<double>& tempos, int n)
{
    n = limitar(tempos, n);
    if (n < 3)
        return 0;
    QVector<double> dif;
    dif.reserve(n - 1);
    for (int i = 1; i < n; ++i)
        dif.append(tempos.at(i) - tempos.at(i - 1));
    auto meio = dif.begin() + dif.size() / 2;
    // Only the middle element needs its sorted place, so a full sort is avoided. With an even
    // count the upper middle is taken: intervals 5, 5, 60, 5 give a median of 5 and a limit of 15.
    std::nth_element(dif.begin(), meio, dif.end());
    return 3 * *meio;
}

QVector<std::pair<int, int>> trechosEntreLacunas(const QVector<double>& tempos, int n)
{
    QVector<std::pair<int, int>> trechos;
    n = limitar(tempos, n);
    const double g = limiarDeLacuna(tempos, n);
    int inicio = 0;
    for (int i = 1; i < n; ++i) {
        // A limit of 0 means too few times or a median interval of zero; without this test every
        // positive interval would then count as a gap. Times 0, 5, 10, 70, 75 give [0, 3) and [3,
        // 5).
        if (g > 0 && tempos.at(i) - tempos.at(i - 1) > g) {
            trechos.append({inicio, i});
            inicio = i;
        }
    }
    if (n > 0)
        trechos.append({inicio, n});
    return trechos;
}

int tempoMaisProximo(const QVector<double>& tempos, double t, int n)
{
    n = limitar(tempos, n);
    if (n == 0)
        return -1;
    const auto fimBusca = tempos.cbegin() + n;
    // Finds the first time not before t by binary search, so the nearest one is either that or the
    // one just before it.
    const auto it = std::lower_bound(tempos.cbegin(), fimBusca, t);
    if (it == tempos.cbegin())
        return 0;
    if (it == fimBusca)
        return n - 1;
    const int j = static_cast<int>(it - tempos.cbegin());
    return t - tempos.at(j - 1) <= tempos.at(j) - t ? j - 1 : j;
}

QVector<FaixaColuna> faixasDoTrecho(const Serie& serie, int inicio, int fim, const EscalaGrafico& escala)
{
    QVector<FaixaColuna> faixas;
    if (fim <= inicio)
        return faixas;
    faixas.reserve(static_cast<int>(escala.area.width()) + 2);
    // Acrescenta o trecho de reta de a até b (x crescente) às colunas que ele cruza.
    auto marcar = [&faixas](double xa, double ya, double xb, double yb) {
        const int c0 = static_cast<int>(std::floor(xa));
        const int c1 = static_cast<int>(std::floor(xb));
        for (int c = c0; c <= c1; ++c) {
            const double xi = std::max(xa, static_cast<double>(c));
            const double xf = std::min(xb, static_cast<double>(c + 1));
            const double dx = xb - xa;
            // Interpolates y at both edges of the column. A line from (1.5, 10) to (3.5, 30)
            // covers y 10 to 15 in column 1, 15 to 25 in column 2 and 25 to 30 in column 3. With
            // dx zero the line is vertical and spans ya to yb.
            const double yi = dx > 0 ? ya + (yb - ya) * (xi - xa) / dx : ya;
            const double yf = dx > 0 ? ya + (yb - ya) * (xf - xa) / dx : yb;
            const double topo = std::min(yi, yf);
            const double base = std::max(yi, yf);
            // Neighbouring segments meet in the same column, so the band is widened instead of
            // repeated. Comparing with the last band is enough while x does not go backwards.
            if (!faixas.isEmpty() && faixas.last().coluna == c) {
                FaixaColuna& f = faixas.last();
                f.x0 = std::min(f.x0, xi);
                f.x1 = std::max(f.x1, xf);
                f.yTopo = std::min(f.yTopo, topo);
                f.yBase = std::max(f.yBase, base);
            } else {
                faixas.append({c, xi, xf, topo, base});
            }
        }
    };
    QPointF anterior = escala.ponto(serie.tempos.at(inicio), serie.valores.at(inicio));
    // A segment of zero length gives the first sample a band, so a stretch with a single sample
    // still yields something to draw.
    marcar(anterior.x(), anterior.y(), anterior.x(), anterior.y());
    for (int i = inicio + 1; i < fim; ++i) {
        const QPointF p = escala.ponto(serie.tempos.at(i), serie.valores.at(i));
        if (p.x() >= anterior.x())
            marcar(anterior.x(), anterior.y(), p.x(), p.y());
        else
            marcar(p.x(), p.y(), anterior.x(), anterior.y());
        anterior = p;
    }
    return faixas;
}

} // namespace kr
