#pragma once

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

namespace kr {

// Contas da vista do mapa sem widget: tela = mundo × zoom + deslocamento.

constexpr double kZoomMinimo = 0.2;
constexpr double kZoomMaximo = 3.0;

// Como o minimapa põe o mundo na sua área: ponto = deslocamento + escala × mundo.
struct AjusteMinimapa {
    bool valido = false;
    double escala = 1;
    QPointF deslocamento;
};

// Zoom e deslocamento de uma vista.
struct Vista {
    double zoom = 1;
    QPointF deslocamento;
};

double limitarZoom(double zoom);
// Arredonda com as metades para longe do zero.
int arredondar(double v);

// Retângulo do mundo visível num widget de tamanho dado.
QRectF mundoVisivel(const Vista& vista, const QSizeF& tamanho);
// Os limites dos nós crescidos 140 de cada lado, ao menos 900 em cada eixo; sem
// limites de área positiva, (−140, −140)–(1040, 1040).
QRectF conteudoDosLimites(const QRectF& limites);
// Ajuste de uma vista ao conteúdo, sem passar do zoom 1; sem nós, zoom 1 e (20, 20).
Vista ajustarAoConteudo(const QRectF& limites, const QSizeF& tamanho);
// Zoom por um fator em torno de um ponto do widget, que fica parado.
Vista zoomEmTorno(const Vista& vista, const QPointF& ponto, double novoZoom);
// Põe um ponto do mundo no centro do widget.
Vista centrada(const QPointF& mundo, double zoom, const QSizeF& tamanho);
// O centro que o clique do minimapa pede, preso para a vista ficar dentro do conteúdo.
QPointF centroPeloMinimapa(const QRectF& conteudo, const QSizeF& visivel, const QPointF& mundo);
// Ajuste do minimapa a uma área; visivel vazio quando o widget não tem tamanho.
AjusteMinimapa ajustarMinimapa(const QSize& area, const QRectF& conteudo, const QRectF& visivel);

} // namespace kr
