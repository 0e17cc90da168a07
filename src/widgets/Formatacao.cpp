#include "Formatacao.h"

#include <cmath>

#include <QtMath>

namespace kr {

QString formatarBps(double bps)
{
    static const char* const prefixos[] = {"", "k", "M", "G", "T"};
    double v = std::fabs(bps);
    int k = 0;
    while (v >= 1000.0 && k < 4) {
        v /= 1000.0;
        ++k;
    }
    // O arredondamento vem depois da escolha da unidade: 999.96 k continua em k.
    const double r = qRound64(v * 10.0) / 10.0;
    const double inteiro = static_cast<double>(qRound64(r));
    const QString numero = qFuzzyCompare(r, inteiro) ? QString::number(qRound64(r)) : QString::number(r, 'f', 1);
    return QStringLiteral("%1 %2bps").arg(numero, QLatin1String(prefixos[k]));
}

} // namespace kr
