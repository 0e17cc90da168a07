#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QString>

#include "nucleo/Estado.h"
#include "nucleo/Mapa.h"

class QPainter;

namespace kr {

// Contorno do cartão de um dispositivo ou objeto.
QPainterPath formaDoNo(const No& no, const QRectF& r);
// Hexágono de cantos arredondados de um nó de rede (também a prévia da aparência da rede).
QPainterPath caminhoHexagonoRede(const QRectF& r);
// Glifo de rede centrado em (cx, cy); guarda e restaura o pintor.
void desenharGlifoRede(QPainter* p, double cx, double cy, double raio, const QString& glifo);
// "12.5 ms   CPU 37%"; vazio sem estado ou sem status.
QString resumoDoEstado(const Estado* estado);

} // namespace kr
