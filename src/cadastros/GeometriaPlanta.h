#pragma once

#include <QColor>
#include <QJsonArray>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "DispositivoSala.h"

namespace kr {

// Geometria, posicionamento e cores da planta de uma sala, sem widget. A
// planta mede 900 × 520 unidades; cada caixa, 130 × 48.
namespace planta {

inline constexpr double largura = 900;
inline constexpr double altura = 520;
inline constexpr double larguraCaixa = 130;
inline constexpr double alturaCaixa = 48;
inline constexpr double maxX = largura - larguraCaixa; // 770
inline constexpr double maxY = altura - alturaCaixa; // 472

// Escala que cabe no widget, nunca maior que 1; 1 num widget sem área.
double escala(const QSizeF& widget);
// Canto da planta no widget (a planta fica centrada).
QPointF origem(const QSizeF& widget, double escala);
QPointF paraPlanta(const QSizeF& widget, const QPointF& pontoNoWidget);
QRectF caixaNaTela(const QSizeF& widget, const DispositivoSala& d);
// Valor preso ao intervalo; um não número vira 0.
double prender(double valor, double maximo);
// Dá lugar na grade a quem veio sem posição; prende os que vieram com posição.
void posicionarSemPosicao(QList<DispositivoSala>& dispositivos);
// Índice da caixa de cima sob o ponto do widget (bordas incluídas); -1 sem caixa.
int caixaSob(const QList<DispositivoSala>& dispositivos, const QSizeF& widget, const QPointF& ponto);
// Cor da caixa pelo tipo (sem diferença de maiúsculas); "#475569" para o resto.
QColor corDoTipo(const QString& tipo);
// Até `n` caracteres inteiro; mais que isso, os n − 1 primeiros e "…".
QString cortar(const QString& texto, int n);
// Os dispositivos de "/sala.php".
QList<DispositivoSala> lerDispositivos(const QJsonArray& lista);

} // namespace planta

} // namespace kr
