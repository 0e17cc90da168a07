// Série de 43.200 pontos de "/consumo_dados.php" por lerSerieDePontos.
#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Medida.h"
#include "nucleo/Serie.h"

// Builds thirty days of one-minute points, serialises them and parses the text back, so that
// lerSerieDePontos is timed on an array that came out of a real JSON parse. Only the conversion
// from that array to a series is held against the budget of 20 ms; parsing the same body is timed
// apart and printed as a reference.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool curto = kr::passadaCurta(argc, argv);
    // Trinta dias, um ponto por minuto, atravessando a virada de mês.
    QJsonArray pontos;
    const QDateTime inicio(QDate(2024, 10, 15), QTime(0, 0), Qt::UTC);
    // 43,200 is 30 × 24 × 60, so the last point falls on 2024-11-13 23:59. The largest product,
    // 43,199 × 7,919 = 342,092,881, still fits an int.
    for (int i = 0; i < 43200; ++i)
        pontos.append(
            QJsonObject{{QStringLiteral("t"), inicio.addSecs(60LL * i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                        {QStringLiteral("v"), 1e6 + (i * 7919) % 50000000}});
    const QByteArray corpo =
        QJsonDocument(QJsonObject{{QStringLiteral("series"), QJsonObject{{QStringLiteral("entrada"), pontos}}}})
            .toJson(QJsonDocument::Compact);
    const QJsonArray lidos = QJsonDocument::fromJson(corpo)
                                 .object()
                                 .value(QLatin1String("series"))
                                 .toObject()
                                 .value(QLatin1String("entrada"))
                                 .toArray();
    qsizetype n = 0;
    const double ms = kr::medianaMs(
        curto ? 3 : 30, [&]() { n = kr::lerSerieDePontos(lidos, QStringLiteral("ENTRADA")).valores.size(); });
    // Adds to n only if the parse yields no object, so n remains the point count.
    const double msJson =
        kr::medianaMs(curto ? 3 : 10, [&]() { n += QJsonDocument::fromJson(corpo).isObject() ? 0 : 1; });
    std::printf("%lld pontos, %.2f MB; o JSON sozinho leva %.2f ms\n", static_cast<long long>(n), corpo.size() / 1e6,
                msJson);
    kr::relatar("lerSerieDePontos: 43.200 pontos (mediana)", ms, 20, "ms");
    return 0;
}
