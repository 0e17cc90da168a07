#include "CalculoGrafico.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace kr {

double SerieGrafico::maximo() const
{
    if (valores.isEmpty())
        return 0;
    return *std::max_element(valores.cbegin(), valores.cend());
}

QPointF EscalaGrafico::ponto(double tempo, double valor) const
{
    const double x = area.left() + (tempo - t0) / std::max(tFim - t0, 1.0) * area.width();
    const double y = area.bottom() - std::clamp(valor / teto, 0.0, 1.0) * area.height();
    return QPointF(x, y);
}

double tetoDaEscala(int unidade, const SerieGrafico& a, const SerieGrafico& b)
{
    if (unidade == 0)
        return 100;
    const double m = std::max(a.maximo(), b.maximo());
    return m > 0 ? 1.15 * m : 1;
}

QString textoDuracao(double s)
{
    if (s < 90)
        return QStringLiteral("%1 s").arg(qRound64(s));
    if (s < 5400)
        return QStringLiteral("%1 min").arg(qRound64(s / 60));
    return QStringLiteral("%1 h").arg(s / 3600, 0, 'f', 1);
}

double limiarDeLacuna(const QVector<double>& tempos)
{
    if (tempos.size() < 3)
        return 0;
    QVector<double> dif;
    dif.reserve(tempos.size() - 1);
    for (qsizetype i = 1; i < tempos.size(); ++i)
        dif.append(tempos.at(i) - tempos.at(i - 1));
    auto meio = dif.begin() + dif.size() / 2;
    std::nth_element(dif.begin(), meio, dif.end());
    return 3 * *meio;
}

QVector<std::pair<int, int>> trechosEntreLacunas(const QVector<double>& tempos)
{
    QVector<std::pair<int, int>> trechos;
    const double g = limiarDeLacuna(tempos);
    const int n = static_cast<int>(tempos.size());
    int inicio = 0;
    for (int i = 1; i < n; ++i) {
        if (g > 0 && tempos.at(i) - tempos.at(i - 1) > g) {
            trechos.append({inicio, i});
            inicio = i;
        }
    }
    if (n > 0)
        trechos.append({inicio, n});
    return trechos;
}

int tempoMaisProximo(const QVector<double>& tempos, double t)
{
    if (tempos.isEmpty())
        return -1;
    const auto it = std::lower_bound(tempos.cbegin(), tempos.cend(), t);
    if (it == tempos.cbegin())
        return 0;
    if (it == tempos.cend())
        return static_cast<int>(tempos.size() - 1);
    const int j = static_cast<int>(it - tempos.cbegin());
    return t - tempos.at(j - 1) <= tempos.at(j) - t ? j - 1 : j;
}

QPolygonF reduzirPorColuna(const SerieGrafico& serie, int inicio, int fim, const EscalaGrafico& escala)
{
    QPolygonF pontos;
    const int total = fim - inicio;
    if (total <= 0)
        return pontos;
    pontos.reserve(std::min(total, static_cast<int>(escala.area.width() + 2) * 4));

    int coluna = 0;
    QPointF primeiro, ultimo, menor, maior;
    int iMenor = 0, iMaior = 0, contagem = 0;
    auto fechar = [&] {
        if (contagem == 0)
            return;
        pontos.append(primeiro);
        if (contagem > 1) {
            // y cresce para baixo: o "menor" valor tem o maior y.
            const bool menorAntes = iMenor <= iMaior;
            const QPointF& a = menorAntes ? menor : maior;
            const QPointF& b = menorAntes ? maior : menor;
            if (a != primeiro && a != ultimo)
                pontos.append(a);
            if (b != primeiro && b != ultimo && b != a)
                pontos.append(b);
            pontos.append(ultimo);
        }
    };

    for (int i = inicio; i < fim; ++i) {
        const QPointF p = escala.ponto(serie.tempos.at(i), serie.valores.at(i));
        const int c = static_cast<int>(std::floor(p.x()));
        if (contagem == 0 || c != coluna) {
            fechar();
            coluna = c;
            primeiro = ultimo = menor = maior = p;
            iMenor = iMaior = i;
            contagem = 1;
            continue;
        }
        ++contagem;
        ultimo = p;
        if (p.y() > menor.y()) {
            menor = p;
            iMenor = i;
        }
        if (p.y() < maior.y()) {
            maior = p;
            iMaior = i;
        }
    }
    fechar();
    return pontos;
}

} // namespace kr
