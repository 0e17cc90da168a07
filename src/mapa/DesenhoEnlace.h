#pragma once

#include <QColor>
#include <QLineF>
#include <QPointF>

#include "GeometriaMapa.h"
#include "RasterEfeito.h"
#include "nucleo/Mapa.h"
#include "nucleo/PrefsMapa.h"

class QPainter;

namespace kr {

// Parâmetros de animação de um enlace.
struct AnimacaoEnlace {
    double intensidade = 0; // 0..100
    double velocidade = 0; // 0..100
    bool animar = false;
};

AnimacaoEnlace animacaoDoEnlace(const PrefsMapa& prefs, const Enlace& enlace);

// Primitivas de desenho dos enlaces, em unidades do mundo. Todo efeito animado
// é função pura da geometria, dos parâmetros e do tempo t (ms): nada de acaso
// nem de estado entre quadros. alfa em 0..1.
void desenharLinhaComBrilho(QPainter* p, const QPointF& de, const QPointF& ate, const QColor& cor, double largura,
                            double halo, double alfa);
void desenharPontoLuminoso(QPainter* p, const QPointF& centro, double raio, const QColor& nucleo, const QColor& brilho,
                           double alfa);
void desenharPontosDaFibra(QPainter* p, const QPointF& a, const QPointF& b);
void desenharCometasDaFibra(QPainter* p, const QPointF& a, const QPointF& b, const QColor& brilho, double intensidade,
                            double velocidade, double t);
void desenharCorrenteDoCabo(QPainter* p, const QPointF& a, const QPointF& b, double largura, double intensidade,
                            double velocidade, double t);
void desenharAntena(QPainter* p, const QColor& cor, const QPointF& ponto, double angulo);
void desenharAntenasDoEnlace(QPainter* p, const GeometriaEnlace& g, const QColor& cor);
void desenharOndasDoRadio(QPainter* p, const GeometriaEnlace& g, const QColor& cor);
void desenharOndasAnimadas(QPainter* p, const GeometriaEnlace& g, const QColor& cor, double intensidade,
                           double velocidade, double t);

// Onde os efeitos animados pintam no instante t, sem pintar: uma caixa (no mundo,
// com a folga do brilho, das faíscas e das forquilhas) por pedaço do efeito; fora
// delas o desenho animado não toca pixel nenhum. Mesmas contas do desenho. Cada uma
// escreve até kMaxCaixasAnimadas caixas em saida e devolve quantas.
constexpr int kMaxCaixasAnimadas = 30; // três pulsos de dez caixas; quatro cometas de sete pontos
int caixasDaCorrenteDoCabo(const QPointF& a, const QPointF& b, double largura, double intensidade, double velocidade,
                           double t, QRectF* saida);
int caixasDosCometasDaFibra(const QPointF& a, const QPointF& b, double intensidade, double velocidade, double t,
                            QRectF* saida);
int caixasDasOndasAnimadas(const GeometriaEnlace& g, double intensidade, double velocidade, double t, QRectF* saida);

// A parte fixa de um enlace por retalho rasterizado: cada linha com as camadas
// compostas em ordem (com pontas redondas) e, por cima, as contas da fibra.
// false quando o retalho recusa (nada desenhado; quem chamou usa o pintor).
bool tracarLinhasRasterizadas(QPainter* p, const QLineF* linhas, int nLinhas, const RasterEfeito::Camada* camadas,
                              int nCamadas, const QPointF* pontos = nullptr, int nPontos = 0);
// Centros das contas da fibra parada; -1 quando passam de `maximo`.
int pontosDaFibra(const QPointF& a, const QPointF& b, QPointF* saida, int maximo);

} // namespace kr
