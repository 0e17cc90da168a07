/*
 * Turns the server's version reply into an InfoVersao and builds the platform keys used for its
 * downloads. Reading does not report errors: absent or wrongly typed fields become false, empty or
 * zero, so the caller has to check ok and the version texts.
 */
#include "InfoVersao.h"

#include <cmath>
#include <limits>

#include <QSysInfo>

namespace kr {

namespace {

// Número JSON truncado em direção a zero, preso à faixa de 64 bits.
qint64 inteiro64(double v)
{
    if (!std::isfinite(v))
        return 0;
    // Sits just below 2^63, about 9.223e18, so the final cast is always in range; converting a
    // double outside it would be undefined behaviour. For example, 1e19 becomes the largest
    // qint64.
    constexpr double maximo = 9.2e18;
    if (v >= maximo)
        return std::numeric_limits<qint64>::max();
    if (v <= -maximo)
        return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(v));
}

} // namespace

InfoVersao lerInfoVersao(const QJsonObject& json)
{
    InfoVersao info;
    info.ok = json.value(QLatin1String("ok")).toBool(false);
    info.servidorVersao =
        json.value(QLatin1String("servidor")).toObject().value(QLatin1String("versao")).toString().trimmed();
    const QJsonObject apps = json.value(QLatin1String("apps")).toObject();
    info.appsVersao = apps.value(QLatin1String("versao")).toString().trimmed();
    info.appsMinima = apps.value(QLatin1String("minima")).toString().trimmed();
    const QJsonObject downloads = json.value(QLatin1String("downloads")).toObject();
    for (auto it = downloads.constBegin(); it != downloads.constEnd(); ++it) {
        const QJsonObject d = it.value().toObject();
        DownloadPlataforma p;
        p.url = d.value(QLatin1String("url")).toString();
        // An entry that is not an object reads as an empty one, so it is dropped here too.
        if (p.url.isEmpty())
            continue;
        p.sha256 = d.value(QLatin1String("sha256")).toString().trimmed();
        p.tamanho = inteiro64(d.value(QLatin1String("tamanho")).toDouble(0));
        info.downloads.insert(it.key(), p);
    }
    return info;
}

QString chaveDaPlataforma(const QString& sistema, const QString& arquitetura)
{
    const QString arq = arquitetura.isEmpty() ? QStringLiteral("x86_64") : arquitetura;
    if (sistema == QLatin1String("windows"))
        return arquitetura == QLatin1String("arm64") ? QStringLiteral("windows-arm64")
                                                     : QStringLiteral("windows-x86_64");
    if (sistema == QLatin1String("freebsd"))
        return QLatin1String("freebsd-") + arq;
    if (sistema == QLatin1String("macos"))
        return QStringLiteral("macos");
    // Catches all other system names. On Linux productType() gives the distribution, so "ubuntu"
    // with "x86_64" becomes "linux-x86_64".
    return QLatin1String("linux-") + arq;
}

QString plataformaAtual()
{
    return chaveDaPlataforma(QSysInfo::productType(), QSysInfo::currentCpuArchitecture());
}

} // namespace kr
