/*
 * Turns raw JSON values and numbers into the texts, colours, sort keys and thinned lists that the
 * screens show. No function keeps state, so they can be called in any order. Absent or malformed
 * input gives a fixed fallback, such as a dash, zero, an empty text or semValorOrdenacao, instead
 * of an error.
 */
#include "LeiturasFicha.h"

#include <cmath>
#include <limits>

#include <QJsonArray>
#include <QStringList>

#include "widgets/Formatacao.h"
#include "widgets/Tema.h"

namespace kr {

bool presente(const QJsonValue& v)
{
    return !v.isUndefined() && !v.isNull();
}

int inteiroJson(const QJsonValue& v)
{
    if (!v.isDouble())
        return 0;
    const double x = std::round(v.toDouble()); // metade para longe do zero
    if (std::isnan(x))
        return 0;
    // The limits are tested before the cast because converting an out-of-range double to int is
    // undefined in C++. For example, 3e9 becomes 2147483647.
    if (x >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (x <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(x);
}

QString textoIdadeColeta(const QString& atualizado, const QDateTime& agoraUtc)
{
    if (atualizado.isEmpty())
        return QStringLiteral("sem coleta recente");
    QDateTime quando = QDateTime::fromString(atualizado, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!quando.isValid())
        return QString();
    // fromString reads the text as local time. This relabels the same clock reading as UTC without
    // shifting it; otherwise the age would be off by the local offset.
    quando.setTimeSpec(Qt::UTC);
    const qint64 s = quando.secsTo(agoraUtc);
    // A negative age, from a timestamp ahead of this clock, also lands here.
    if (s <= 9)
        return QStringLiteral("atualizado agora");
    if (s < 120)
        return QStringLiteral("atualizado há %1 s").arg(s);
    // Rounds to the nearest minute: 149 s gives 179 / 60 = 2, and 150 s gives 180 / 60 = 3.
    return QStringLiteral("atualizado há %1 min").arg((s + 30) / 60);
}

QList<double> lerHistorico(const QJsonObject& series, const QString& chave)
{
    QList<double> lista;
    const QJsonArray a = series.value(chave).toArray();
    lista.reserve(a.size());
    for (const QJsonValue& v : a)
        lista.append(v.toDouble(0));
    return lista;
}

QString formatarDuracao(const QJsonValue& v)
{
    if (!presente(v))
        return QStringLiteral("—");
    const double x = std::floor(v.toDouble());
    // Negative values become 0 and show as "0s". Only the two largest units are kept: 90061 s is 1
    // day with 3661 s left, so "1d 1h".
    const qint64 s = x > 0 ? qint64(x) : 0;
    if (s >= 86400)
        return QStringLiteral("%1d %2h").arg(s / 86400).arg((s % 86400) / 3600);
    if (s < 60)
        return QStringLiteral("%1s").arg(s);
    if (s < 3600)
        return QStringLiteral("%1min").arg(s / 60);
    return QStringLiteral("%1h %2min").arg(s / 3600).arg((s % 3600) / 60);
}

QString formatarTamanho(const QJsonValue& v)
{
    if (!presente(v))
        return QStringLiteral("—");
    double x = v.toDouble();
    if (x < 1024)
        return QStringLiteral("%1 %2").arg(qint64(std::trunc(x))).arg(QStringLiteral("B"));
    static const char* const unidades[] = {"KB", "MB", "GB", "TB"};
    int passos = 0;
    // At least one step is certain here because x is 1024 or more, so passos - 1 is a valid index
    // from 0 to 3. Beyond TB the number just grows.
    while (x >= 1024 && passos < 4) {
        x /= 1024;
        ++passos;
    }
    return QStringLiteral("%1 %2").arg(x, 0, 'f', 1).arg(QLatin1String(unidades[passos - 1]));
}

double chaveIpv4(const QString& ip)
{
    const QStringList partes = ip.split(QLatin1Char('.'));
    if (partes.size() != 4)
        return semValorOrdenacao;
    double numero = 0;
    for (const QString& parte : partes) {
        bool ok = false;
        const int n = parte.toInt(&ok, 10);
        if (!ok || n < 0 || n > 255)
            return semValorOrdenacao;
        numero = numero * 256 + n;
    }
    return numero;
}

QColor corDoSinal(int dbm, const Tema& tema)
{
    // Readings are negative and stronger towards zero: -65 is still good, -66 to -78 is amber and
    // -79 is bad.
    if (dbm >= -65)
        return tema.sucesso;
    if (dbm >= -78)
        return QColor(QStringLiteral("#d97706"));
    return tema.erro;
}

QColor corDoCcq(int ccq, const Tema& tema)
{
    if (ccq >= 80)
        return tema.sucesso;
    if (ccq >= 50)
        return QColor(QStringLiteral("#d97706"));
    return tema.erro;
}

namespace consumo {

QString formatarBytes(double valor)
{
    static const char* const unidades[] = {"B", "kB", "MB", "GB", "TB"};
    double x = std::fabs(valor);
    int passos = 0;
    while (x >= 1000 && passos < 4) {
        x /= 1000;
        ++passos;
    }
    // The unit is chosen before rounding, so 999960 becomes 999.96 and then "1000 kB", not "1 MB".
    // Whole results lose the decimal. The sign was already dropped by fabs.
    const double arredondado = std::round(x * 10) / 10;
    const QString numero = arredondado == std::floor(arredondado) ? QString::number(qint64(arredondado))
                                                                  : QString::number(arredondado, 'f', 1);
    return QStringLiteral("%1 %2").arg(numero, QLatin1String(unidades[passos]));
}

} // namespace consumo

QString linhaResumo(const QString& rotulo, const QColor& cor, const QJsonObject& o)
{
    const QString taxas = QStringLiteral("média %1 · pico %2")
                              .arg(formatarBps(o.value(QLatin1String("media_bps")).toDouble(0)),
                                   formatarBps(o.value(QLatin1String("max_bps")).toDouble(0)));
    // A single arg call with all four texts replaces them in one pass, so a label that contains
    // "%3" is not filled in again.
    return QStringLiteral("<span style=\"color:%1\">●</span> %2: <b>%3</b> &nbsp;<span>%4</span>")
        .arg(cor.name(), rotulo.toHtmlEscaped(),
             consumo::formatarBytes(o.value(QLatin1String("total_bytes")).toDouble(0)), taxas.toHtmlEscaped());
}

QColor corDaMetrica(double valor)
{
    if (valor >= 90)
        return QColor(QStringLiteral("#b91c1c"));
    if (valor >= 70)
        return QColor(QStringLiteral("#d97706"));
    return QColor(QStringLiteral("#16a34a"));
}

QList<double> afinarHistorico(const QList<double>& historico)
{
    const qsizetype n = historico.size();
    if (n <= 120)
        return historico;
    // The stride is n / 120 rounded up. With 240 values it is 2: indices 0 to 238 give 120 points,
    // and the last value, 239, makes 121.
    const qsizetype k = (n + 119) / 120;
    QList<double> pontos;
    pontos.reserve(n / k + 2);
    for (qsizetype i = 0; i < n; i += k)
        pontos.append(historico.at(i));
    pontos.append(historico.last());
    return pontos;
}

} // namespace kr
