/*
 * Turns raw device and object fields into the cell texts, the alert and the default geometry that
 * the device and object pages show. The object cells read one JSON record and put a placeholder or
 * a default size where a field is missing. The geometry functions turn a clicked map point into a
 * top-left corner kept between 0 and 20000. Nothing is stored between calls, so the functions can
 * run in any order.
 */
#include "RegrasDispositivosObjetos.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <QJsonValue>

#include "nucleo/LeituraJson.h"

namespace kr {

namespace {

bool formaQuadrada(const QString& forma)
{
    return forma == QLatin1String("QUADRADO") || forma == QLatin1String("CIRCULO");
}

// A JSON null counts as missing, while a 0 counts as present and is shown as it came.
bool presente(const QJsonObject& o, const char* chave)
{
    const QJsonValue v = o.value(QLatin1String(chave));
    return !v.isUndefined() && !v.isNull();
}

int limitar(double v)
{
    // Clamping first keeps the cast within the range of int; halves round away from zero, so 10.5
    // gives 11.
    return static_cast<int>(std::round(std::clamp(v, 0.0, 20000.0)));
}

} // namespace

SituacaoDispositivo situacaoDoStatus(const QString& status)
{
    if (status.isEmpty())
        return SituacaoDispositivo::SemDado;
    return status == QLatin1String("online") ? SituacaoDispositivo::Online : SituacaoDispositivo::Offline;
}

QString textoDaSituacao(SituacaoDispositivo situacao)
{
    switch (situacao) {
    case SituacaoDispositivo::Online:
        return QStringLiteral("online");
    case SituacaoDispositivo::Offline:
        return QStringLiteral("offline");
    case SituacaoDispositivo::SemDado:
        break;
    }
    return QStringLiteral("sem dado");
}

QString coletaDoDispositivo(const DispositivoCadastro& d)
{
    if (d.metodo == QLatin1String("ROUTEROS"))
        return QStringLiteral("RouterOS:%1%2")
            .arg(d.routeros_porta)
            .arg(d.routeros_ssl ? QStringLiteral(" SSL") : QString());
    return QStringLiteral("auto (SNMP %1)").arg(d.snmp_versao);
}

QString credenciaisDoDispositivo(const DispositivoCadastro& d)
{
    if (d.usuario.isEmpty() && d.senha.isEmpty() && d.comunidade_snmp.isEmpty())
        return {};
    auto ou = [](const QString& t) { return t.isEmpty() ? QStringLiteral("—") : t; };
    // The three-argument arg replaces in a single pass, so a "%1" inside a password stays as
    // typed.
    return QStringLiteral("%1 / %2 / SNMP %3").arg(ou(d.usuario), ou(d.senha), ou(d.comunidade_snmp));
}

QPoint posicaoDoDispositivoRapido(int x, int y)
{
    return {std::clamp(x - 75, 0, 20000), std::clamp(y - 27, 0, 20000)};
}

QSize tamanhoPadraoDaForma(const QString& forma)
{
    return formaQuadrada(forma) ? QSize(90, 90) : QSize(130, 80);
}

QString tamanhoDoObjeto(const QJsonObject& o)
{
    const QSize padrao = tamanhoPadraoDaForma(o.value(QLatin1String("forma")).toString());
    // Each side falls back on its own: a "CIRCULO" with larg 120 and no alt gives "120×90".
    const int larg = presente(o, "larg") ? lerInteiro(o.value(QLatin1String("larg"))) : padrao.width();
    const int alt = presente(o, "alt") ? lerInteiro(o.value(QLatin1String("alt"))) : padrao.height();
    return QStringLiteral("%1×%2").arg(larg).arg(alt);
}

QString posicaoDoObjeto(const QJsonObject& o)
{
    if (!presente(o, "x") || !presente(o, "y"))
        return QStringLiteral("automática");
    return QStringLiteral("%1, %2")
        .arg(lerInteiro(o.value(QLatin1String("x"))))
        .arg(lerInteiro(o.value(QLatin1String("y"))));
}

QString iconeDoObjeto(const QJsonObject& o)
{
    const QString rotulo = o.value(QLatin1String("imagem_rotulo")).toString();
    if (rotulo.isEmpty())
        return QStringLiteral("—");
    // toBool accepts only a JSON boolean, so a 1 or a "true" string leaves the suffix out.
    return o.value(QLatin1String("so_imagem")).toBool(false) ? rotulo + QStringLiteral(" (só a imagem)") : rotulo;
}

QString alertaObjetosSemRede(int quantos, bool comLink, const QString& corDoLink, bool podeEditar)
{
    QString texto =
        QStringLiteral("%1 objeto(s) sem rede: eles não aparecem junto dos dispositivos, e sim no grupo “Sem rede” "
                       "— uma vista separada do mapa.")
            .arg(quantos)
            .toHtmlEscaped();
    if (comLink)
        texto += QStringLiteral(" <a href=\"#\" style=\"color:%1\">%2</a>.")
                     .arg(corDoLink, QStringLiteral("Abrir o mapa nesse grupo").toHtmlEscaped());
    if (podeEditar)
        texto += QLatin1Char(' ')
            + QStringLiteral("Para trazê-los para o seu mapa, use Editar e escolha a rede.").toHtmlEscaped();
    return texto;
}

GeometriaObjetoRapido geometriaDoObjetoRapido(int escala, const QString& forma, int x, int y)
{
    const int e = std::clamp(escala, 0, 100);
    GeometriaObjetoRapido g;
    // Maps 0..100 to 24..600; the added 0.5 makes the cast round to nearest, so 50 gives 312.
    g.larg = static_cast<int>(e / 100.0 * 576 + 24 + 0.5);
    if (formaQuadrada(forma)) {
        g.alt = g.larg;
    } else {
        g.alt = static_cast<int>(std::round(0.64 * g.larg));
        // Width 24 gives height 15, raised to 24; width 39 gives 25 and stays.
        if (g.alt < 25)
            g.alt = 24;
    }
    // Needs the final sizes: x 1000 with width 312 gives 844. Near the top or left edge the corner
    // stops at 0, so the centre leaves the point.
    g.x = limitar(x - g.larg / 2.0);
    g.y = limitar(y - g.alt / 2.0);
    return g;
}

} // namespace kr
