/*
 * Turns the server's JSON answers into panel items, alerts and the time series of one device. The
 * two list readers walk their array once and append one entry per element, and nothing is kept
 * between calls. Missing or mistyped containers become empty ones through toArray and toObject, so
 * a malformed answer gives an empty list instead of an error.
 */
#include "LeituraPainel.h"

#include <cmath>

#include <QJsonArray>
#include <QStringList>

#include "ClienteApi.h"
#include "LeituraJson.h"

namespace kr {

namespace {

// Separates a value the server sent from one that is missing or null; callers skip the assignment
// for the latter two, which leaves the field at its type's default.
bool presente(const QJsonValue& v)
{
    return !v.isUndefined() && !v.isNull();
}

} // namespace

QList<ItemPainel> lerPainel(const QJsonObject& r)
{
    const QJsonArray lista = r.value(QLatin1String("dispositivos")).toArray();
    QList<ItemPainel> itens;
    itens.reserve(lista.size());
    for (const QJsonValue& v : lista) {
        const QJsonObject o = v.toObject();
        ItemPainel i;
        const QJsonValue codigo = o.value(QLatin1String("codigo"));
        const QJsonValue cpu = o.value(QLatin1String("cpu"));
        const QJsonValue memoria = o.value(QLatin1String("memoria"));
        const QJsonValue idade = o.value(QLatin1String("idade_seg"));
        // Numbers are set only when present: a null cpu keeps the ItemPainel default and lerNumero
        // is not called for it.
        if (presente(codigo))
            i.codigo = lerInteiroLimitado(codigo, 0);
        i.nome = lerTexto(o.value(QLatin1String("nome")));
        i.tipo = lerTexto(o.value(QLatin1String("tipo")));
        i.tipo_rotulo = lerTexto(o.value(QLatin1String("tipo_rotulo")));
        i.endereco = lerTexto(o.value(QLatin1String("endereco")));
        i.status = lerTexto(o.value(QLatin1String("status")));
        if (presente(cpu))
            i.cpu = lerNumero(cpu);
        if (presente(memoria))
            i.memoria = lerNumero(memoria);
        if (presente(idade))
            i.idade_seg = lerInteiroLimitado(idade, 0);
        itens.append(i);
    }
    return itens;
}

// Missing, null or non-numeric ages read as "nunca coletado". Units are cut by integer division,
// so 59 gives "há 59 s", 3599 gives "há 59 min" and 7199 gives "há 1 h".
QString textoIdadeAlerta(const QJsonValue& v)
{
    if (!v.isDouble())
        return ClienteApi::tr("nunca coletado");
    const double x = v.toDouble();
    // A number with a fraction counts as 0, so 90.5 reads as "há 0 s". Whole ones pass through
    // limitarInteiro64, because casting an out-of-range double straight to qint64 is undefined.
    const qint64 s = std::trunc(x) == x ? limitarInteiro64(x) : 0;
    if (s < 60)
        return ClienteApi::tr("há %1 s").arg(s);
    if (s < 3600)
        return ClienteApi::tr("há %1 min").arg(s / 60);
    return ClienteApi::tr("há %1 h").arg(s / 3600);
}

QList<Alerta> lerAlertas(const QJsonObject& r)
{
    const QJsonArray lista = r.value(QLatin1String("alertas")).toArray();
    QList<Alerta> alertas;
    alertas.reserve(lista.size());
    for (const QJsonValue& v : lista) {
        const QJsonObject o = v.toObject();
        Alerta a;
        const QJsonValue codigo = o.value(QLatin1String("dispositivo_codigo"));
        if (presente(codigo))
            a.dispositivo_codigo = lerInteiroLimitado(codigo, 0);
        a.mensagem = lerTexto(o.value(QLatin1String("mensagem")));
        a.severidade = lerTexto(o.value(QLatin1String("severidade")));
        a.dispositivo = lerTexto(o.value(QLatin1String("dispositivo")));
        QStringList partes;
        const QString endereco = lerTexto(o.value(QLatin1String("endereco")));
        const QString sala = lerTexto(o.value(QLatin1String("sala")));
        // Empty parts are dropped before the join, so an alert with only a room shows no stray
        // separator.
        if (!endereco.isEmpty())
            partes << endereco;
        if (!sala.isEmpty())
            partes << sala;
        a.local = partes.join(QStringLiteral(" · "));
        a.idade = textoIdadeAlerta(o.value(QLatin1String("idade_seg")));
        alertas.append(a);
    }
    return alertas;
}

SeriesDispositivo lerSeriesDispositivo(const QJsonObject& r, int dispositivo, int horas)
{
    SeriesDispositivo s;
    s.dispositivo = dispositivo;
    s.horas = horas;
    s.nome = lerTexto(r.value(QLatin1String("dispositivo")).toObject().value(QLatin1String("nome")));
    const QJsonObject series = r.value(QLatin1String("series")).toObject();
    s.cpu = lerSerie(series, QStringLiteral("CPU"));
    s.memoria = lerSerie(series, QStringLiteral("MEMORIA"));
    s.trafego_entrada = lerSerie(series, QStringLiteral("TRAFEGO_ENTRADA"));
    s.trafego_saida = lerSerie(series, QStringLiteral("TRAFEGO_SAIDA"));
    return s;
}

} // namespace kr
