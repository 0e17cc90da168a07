/*
 * Pure arithmetic for the map view and its minimap: fitting content, zooming around a point,
 * centring, and converting between screen and world. The functions hold no state; each takes a
 * view or sizes and returns a new value, so the widget decides when to apply it. Views built here
 * pass their zoom through limitarZoom, which also keeps later divisions by it away from zero.
 */
#include "TransformacaoMapa.h"

#include <algorithm>
#include <cmath>

namespace kr {

double limitarZoom(double zoom)
{
    return std::clamp(zoom, kZoomMinimo, kZoomMaximo);
}

int arredondar(double v)
{
    return int(std::lround(v));
}

QRectF mundoVisivel(const Vista& vista, const QSizeF& tamanho)
{
    return QRectF(-vista.deslocamento / vista.zoom, tamanho / vista.zoom);
}

QRectF conteudoDosLimites(const QRectF& limites)
{
    if (limites.width() <= 0 || limites.height() <= 0)
        return QRectF(QPointF(-140, -140), QPointF(1040, 1040));
    QRectF r = limites.adjusted(-140, -140, 140, 140);
    if (r.width() < 900) {
        // The centre is read before the edges move, because setLeft would already shift it. Bounds
        // of (0, 0)–(1000, 200) grow to a height of 480, which then becomes 900 around y = 100:
        // -350 to 550.
        const double c = r.center().x();
        r.setLeft(c - 450);
        r.setRight(c + 450);
    }
    if (r.height() < 900) {
        const double c = r.center().y();
        r.setTop(c - 450);
        r.setBottom(c + 450);
    }
    return r;
}

Vista ajustarAoConteudo(const QRectF& limites, const QSizeF& tamanho)
{
    Vista v;
    if (limites.width() > 0 && limites.height() > 0) {
        const QRectF r = conteudoDosLimites(limites);
        const double z =
            std::min(tamanho.width() / std::max(1.0, r.width()), tamanho.height() / std::max(1.0, r.height()));
        // Content too large for the minimum zoom does not fit whole, but stays centred.
        v.zoom = limitarZoom(std::min(z, 1.0));
        v.deslocamento = QPointF(tamanho.width(), tamanho.height()) * 0.5 - v.zoom * r.center();
    } else {
        v.zoom = 1.0;
        v.deslocamento = QPointF(20, 20);
    }
    return v;
}

Vista zoomEmTorno(const Vista& vista, const QPointF& ponto, double novoZoom)
{
    Vista v;
    v.zoom = limitarZoom(novoZoom);
    // Uses the limited zoom, so at either limit the ratio is 1 and the view does not drift. On one
    // axis, point 100, offset 20 and zoom 1 to 2 give offset -60; world 80 stays at 100.
    v.deslocamento = ponto - (ponto - vista.deslocamento) * (v.zoom / vista.zoom);
    return v;
}

Vista centrada(const QPointF& mundo, double zoom, const QSizeF& tamanho)
{
    Vista v;
    v.zoom = limitarZoom(zoom);
    v.deslocamento = QPointF(tamanho.width(), tamanho.height()) * 0.5 - v.zoom * mundo;
    return v;
}

QPointF centroPeloMinimapa(const QRectF& conteudo, const QSizeF& visivel, const QPointF& mundo)
{
    const auto eixo = [](double inicio, double extensao, double vista, double pedido) {
        // When the view is larger than the content the clamp bounds would cross, so the content is
        // centred instead. Otherwise, content from 0 to 1000 with a view of 400 turns a request
        // for 950 into 800.
        if (extensao <= vista)
            return inicio + extensao / 2;
        return std::clamp(pedido, inicio + vista / 2, inicio + extensao - vista / 2);
    };
    return QPointF(eixo(conteudo.left(), conteudo.width(), visivel.width(), mundo.x()),
                   eixo(conteudo.top(), conteudo.height(), visivel.height(), mundo.y()));
}

AjusteMinimapa ajustarMinimapa(const QSize& area, const QRectF& conteudo, const QRectF& visivel)
{
    AjusteMinimapa a;
    if (area.width() <= 8 || area.height() <= 8)
        return a;
    QRectF r = conteudo;
    // Including the visible area keeps its frame inside the minimap even when the user has panned
    // away from the content.
    if (!visivel.isEmpty())
        r = r.united(visivel);
    const QSizeF s(std::max(r.width() + 80, 1.0), std::max(r.height() + 80, 1.0));
    const double e = std::min((area.width() - 8) / s.width(), (area.height() - 8) / s.height());
    if (std::isfinite(e) && e > 0) {
        a.valido = true;
        a.escala = e;
        // Centres the scaled area and allows for the 40 units of margin per side. An area of 208 ×
        // 108 with content of 920 × 420 at the origin gives scale 0.2 and offset (12, 12).
        a.deslocamento = (QPointF(area.width(), area.height()) - QPointF(s.width(), s.height()) * e) * 0.5
            - e * (r.topLeft() - QPointF(40, 40));
    }
    return a;
}

} // namespace kr
