/*
 * Reads three loss counts from the "perda" object; if it is missing, toObject gives an empty one
 * and the counts become 0.
 */
#include "PerdaDispositivo.h"

#include "LeituraJson.h"

namespace kr {

PerdaDispositivo lerPerdaDispositivo(const QJsonObject& resposta)
{
    const QJsonObject perda = resposta.value(QLatin1String("perda")).toObject();
    PerdaDispositivo p;
    p.metricas = lerInteiroLimitado(perda.value(QLatin1String("metricas")), 0);
    p.enlaces = lerInteiroLimitado(perda.value(QLatin1String("enlaces")), 0);
    p.consumo = lerInteiroLimitado(perda.value(QLatin1String("consumo")), 0);
    return p;
}

} // namespace kr
