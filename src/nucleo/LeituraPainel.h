#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include "Alerta.h"
#include "ItemPainel.h"
#include "Serie.h"

namespace kr {

QList<ItemPainel> lerPainel(const QJsonObject& resposta);
QList<Alerta> lerAlertas(const QJsonObject& resposta);
// "há %1 s", "há %1 min", "há %1 h" ou "nunca coletado" a partir de "idade_seg".
QString textoIdadeAlerta(const QJsonValue& idadeSeg);
// dispositivo e horas repetem o pedido; não vêm da resposta.
SeriesDispositivo lerSeriesDispositivo(const QJsonObject& resposta, int dispositivo, int horas);

} // namespace kr
