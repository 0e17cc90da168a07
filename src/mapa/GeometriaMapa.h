#pragma once

#include <functional>

#include <QList>
#include <QPointF>
#include <QRectF>

#include "nucleo/Mapa.h"

namespace kr {

// Geometria do mapa em unidades do mundo (0..20000 nos dois eixos); x e y de um
// nó são o canto superior esquerdo do seu retângulo.

// Parte desenhável de um enlace entre dois retângulos de nó.
struct GeometriaEnlace {
    bool valida = false; // false: curto demais para os enfeites das pontas; o resto fica zerado
    QPointF direcao; // unitário, do centro do primeiro nó para o do segundo
    double angulo = 0; // radianos, y para baixo
    QPointF inicio; // logo fora do primeiro retângulo
    QPointF fim; // logo fora do segundo
    double comprimento = 0;
};

// Filtro de nós da vista mostrada; vazio deixa passar todos.
using FiltroNo = std::function<bool(const No&)>;

constexpr double kMundoMaximo = 20000.0;

double larguraDoNo(const No& no);
double alturaDoNo(const No& no);
QPointF centroDoNo(const No& no);
QRectF retanguloDoNo(const No& no);

GeometriaEnlace geometriaDoEnlace(const No& origem, const No& destino);

// Nó de cima sob um ponto do mundo (a lista é desenhada do primeiro ao último).
const No* noNoPonto(const QList<No>& nos, const QPointF& mundo, const FiltroNo& filtro);
// Enlace mais próximo dentro de 10 px de tela, no máximo 14 unidades do mundo.
// Distância de p ao segmento a–b (a um ponto, quando a e b coincidem).
double distanciaAoSegmento(const QPointF& p, const QPointF& a, const QPointF& b);
const Enlace* enlaceNoPonto(const Mapa& mapa, const QPointF& mundo, double zoom, const FiltroNo& filtro);

// Põe em linhas de cinco, abaixo de tudo, os nós sem posição; prende todos ao mundo.
void posicionarNosSemPosicao(QList<No>& nos);

} // namespace kr
