/*
 * Turns durations, percentages, byte counts and bit rates into display text. Bytes and rates share
 * escalonar, which picks the unit from a logarithm and takes the unit table and base from the
 * caller; the other two build their text directly.
 */
#include "FormatacaoServidor.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

namespace kr {

namespace {

const QString semValor = QStringLiteral("\u2014");

// Divide `x` pela potência de `base` da unidade escolhida (no máximo a última)
// e escreve com uma casa quando passou da primeira unidade.
template <std::size_t N>
QString escalonar(double x, double lnBase, double base, const std::array<const char*, N>& unidades)
{
    // O expoente fica em double até ser limitado: nada de conversão indefinida.
    const double e = !(x > 0) ? 0.0 : std::floor(std::log(x) / lnBase);
    // Clamped to the last unit, even for infinity. With base 1024, 1536 gives e = 1 and q = 1.5,
    // while 0.5 gives e = -1, which the next line raises to 0 so the index stays valid.
    const int m = e >= double(N - 1) ? int(N) - 1 : int(e);
    const int i = std::max(m, 0);
    const double q = x / std::pow(base, i);
    const QString numero = QLocale().toString(q, 'f', m > 0 ? 1 : 0);
    return QStringLiteral("%1 %2").arg(numero, QLatin1String(unidades[std::size_t(i)]));
}

// The array length sets the ceiling of the scale, so adding a unit here is enough to extend it.
const std::array<const char*, 6> unidadesBytes{"B", "KB", "MB", "GB", "TB", "PB"};
const std::array<const char*, 4> unidadesTaxa{"bps", "kbps", "Mbps", "Gbps"};

} // namespace

QString formatarDuracao(qint64 s)
{
    if (s <= 0)
        return semValor;
    QStringList partes;
    if (s >= 86400)
        partes << (s < 172800 ? QStringLiteral("1 dia") : QStringLiteral("%1 dias").arg(QString::number(s / 86400)));
    if (s % 86400 >= 3600)
        partes << QStringLiteral("%1 h").arg(QString::number((s % 86400) / 3600));
    // Minutes are left out once there is a full day: 90061 s gives "1 dia, 1 h", without its 1
    // min.
    if (s < 86400 && s % 3600 >= 60)
        partes << QStringLiteral("%1 min").arg(QString::number((s % 3600) / 60));
    if (!partes.isEmpty())
        return partes.join(QStringLiteral(", "));
    // Reached only with 1 to 59 seconds, as anything longer has produced a part above.
    return QStringLiteral("%1 s").arg(QString::number(s));
}

QString formatarPercentual(const QJsonValue& v)
{
    if (v.isNull() || v.isUndefined())
        return semValor;
    return QLocale().toString(v.toDouble(0), 'f', 1) + QLatin1Char('%');
}

QString formatarBytes(double x)
{
    // Written as a negation so that NaN also ends here.
    if (!(x > 0))
        return QStringLiteral("0 B");
    return escalonar(x, 6.931471805599453, 1024.0, unidadesBytes);
}

QString formatarTaxa(const QJsonValue& v)
{
    if (v.isNull() || v.isUndefined())
        return semValor;
    // A value that is not a number counts as 0 and gives "0 bps", unlike an absent one.
    return escalonar(v.toDouble(0), 6.907755278982137, 1000.0, unidadesTaxa);
}

} // namespace kr
