#include "RasterEfeito.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace kr {

namespace {

bool g_ligado = true;

// Retalho maior que isto (em pixels) não compensa: o pintor direto traça melhor.
constexpr int kMaxPixels = 512 * 512;

void preMultiplicada(const QColor& c, double alfa, float* saida)
{
    const float a = float(std::clamp(c.alphaF() * alfa, 0.0, 1.0));
    saida[0] = float(c.redF()) * a;
    saida[1] = float(c.greenF()) * a;
    saida[2] = float(c.blueF()) * a;
    saida[3] = a;
}

// Quanto do pixel (caixa de um pixel, medida na direção da distância d) cai
// dentro de uma faixa de meia largura m.
inline float cobertura(float d, float m)
{
    return std::max(0.0f, std::min(d + 0.5f, m) - std::max(d - 0.5f, -m));
}

inline void sobre(float* destino, const float* cor, float c)
{
    const float a = cor[3] * c;
    if (a <= 0)
        return;
    const float resto = 1 - a;
    destino[0] = cor[0] * c + destino[0] * resto;
    destino[1] = cor[1] * c + destino[1] * resto;
    destino[2] = cor[2] * c + destino[2] * resto;
    destino[3] = a + destino[3] * resto;
}

inline float distanciaAoSegmento(float px, float py, float ax, float ay, float bx, float by)
{
    const float vx = bx - ax, vy = by - ay;
    const float l2 = vx * vx + vy * vy;
    float t = l2 > 0 ? ((px - ax) * vx + (py - ay) * vy) / l2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    const float dx = px - (ax + t * vx), dy = py - (ay + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

void RasterEfeito::definirLigado(bool ligado)
{
    g_ligado = ligado;
}

bool RasterEfeito::ligado()
{
    return g_ligado;
}

bool RasterEfeito::comecar(QPainter* p)
{
    m_pintor = nullptr;
    if (!g_ligado || !p || !p->isActive() || !p->paintEngine() || p->paintEngine()->type() != QPaintEngine::Raster)
        return false;
    if (!p->testRenderHint(QPainter::Antialiasing) || p->compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QTransform& t = p->worldTransform();
    if (t.type() > QTransform::TxScale || t.m11() != t.m22() || t.m11() <= 0)
        return false;
    m_pintor = p;
    m_dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    m_escala = t.m11() * m_dpr;
    m_desvio = QPointF(t.dx(), t.dy()) * m_dpr;
    m_pontos.clear();
    m_comandos.clear();
    m_caixa[0] = m_caixa[1] = std::numeric_limits<double>::max();
    m_caixa[2] = m_caixa[3] = std::numeric_limits<double>::lowest();
    return true;
}

void RasterEfeito::cobrir(double x0, double y0, double x1, double y1)
{
    m_caixa[0] = std::min(m_caixa[0], x0);
    m_caixa[1] = std::min(m_caixa[1], y0);
    m_caixa[2] = std::max(m_caixa[2], x1);
    m_caixa[3] = std::max(m_caixa[3], y1);
}

void RasterEfeito::tracar(const QPointF* pontos, int n, const Camada* camadas, int nCamadas)
{
    if (!m_pintor || n < 1 || nCamadas < 1)
        return;
    Comando c;
    c.inicio = int(m_pontos.size());
    c.n = n;
    c.camadas = std::min(nCamadas, 4);
    double maior = 0;
    for (int k = 0; k < c.camadas; ++k) {
        c.meia[k] = float(camadas[k].largura * m_escala / 2);
        preMultiplicada(camadas[k].cor, 1, c.cor[k]);
        maior = std::max(maior, double(c.meia[k]));
    }
    for (int i = 0; i < n; ++i) {
        const QPointF d = paraDispositivo(pontos[i]);
        m_pontos.append(d);
        cobrir(d.x() - maior - 1, d.y() - maior - 1, d.x() + maior + 1, d.y() + maior + 1);
    }
    m_comandos.append(c);
}

void RasterEfeito::ponto(const QPointF& centro, double raio, const QColor& nucleo, const QColor& brilho,
                         double alfa)
{
    if (!m_pintor || alfa <= 0 || raio <= 0)
        return;
    Comando c;
    c.ponto = true;
    c.inicio = int(m_pontos.size());
    c.n = 1;
    c.camadas = 2;
    c.meia[0] = float(3.2 * raio * m_escala);
    c.meia[1] = float(raio * m_escala);
    preMultiplicada(brilho, std::min(0.55 * alfa, 1.0), c.cor[0]);
    preMultiplicada(nucleo, alfa, c.cor[1]);
    const QPointF d = paraDispositivo(centro);
    m_pontos.append(d);
    const double r = c.meia[0] + 1;
    cobrir(d.x() - r, d.y() - r, d.x() + r, d.y() + r);
    m_comandos.append(c);
}

bool RasterEfeito::terminar()
{
    QPainter* p = m_pintor;
    m_pintor = nullptr;
    if (!p)
        return false;
    if (m_comandos.isEmpty())
        return true;
    const int x0 = int(std::floor(m_caixa[0]));
    const int y0 = int(std::floor(m_caixa[1]));
    const int w = int(std::ceil(m_caixa[2])) - x0;
    const int h = int(std::ceil(m_caixa[3])) - y0;
    if (w <= 0 || h <= 0 || qint64(w) * h > kMaxPixels)
        return false;

    static std::vector<float> cor;
    static std::vector<float> distancia;
    cor.assign(size_t(w) * h * 4, 0.0f);
    distancia.resize(size_t(w) * h);

    for (const Comando& c : std::as_const(m_comandos)) {
        const QPointF* pts = m_pontos.constData() + c.inicio;
        float maior = 0;
        for (int k = 0; k < c.camadas; ++k)
            maior = std::max(maior, c.meia[k]);
        double bx0 = pts[0].x(), by0 = pts[0].y(), bx1 = bx0, by1 = by0;
        for (int i = 1; i < c.n; ++i) {
            bx0 = std::min(bx0, pts[i].x());
            by0 = std::min(by0, pts[i].y());
            bx1 = std::max(bx1, pts[i].x());
            by1 = std::max(by1, pts[i].y());
        }
        const int cx0 = std::max(0, int(std::floor(bx0 - maior - 1)) - x0);
        const int cy0 = std::max(0, int(std::floor(by0 - maior - 1)) - y0);
        const int cx1 = std::min(w, int(std::ceil(bx1 + maior + 1)) - x0);
        const int cy1 = std::min(h, int(std::ceil(by1 + maior + 1)) - y0);
        if (cx0 >= cx1 || cy0 >= cy1)
            continue;

        if (c.ponto) {
            const float px = float(pts[0].x() - x0), py = float(pts[0].y() - y0);
            const float rh = c.meia[0], r = c.meia[1];
            // Disco menor que um pixel: a faixa radial vira área (π r² no lugar de 4 r²).
            const float pequeno = std::min(1.0f, 2 * r) * (1 - 0.2146f * std::max(0.0f, 1 - r));
            for (int y = cy0; y < cy1; ++y)
                for (int x = cx0; x < cx1; ++x) {
                    const float dx = x + 0.5f - px, dy = y + 0.5f - py;
                    const float d = std::sqrt(dx * dx + dy * dy);
                    float* destino = &cor[(size_t(y) * w + x) * 4];
                    if (d < rh)
                        sobre(destino, c.cor[0], 1 - d / rh);
                    sobre(destino, c.cor[1], cobertura(d, r) * pequeno);
                }
            continue;
        }

        // Traço: a menor distância de cada pixel à polilinha dá a união das
        // cápsulas, isto é, o traço com pontas e junções redondas.
        for (int y = cy0; y < cy1; ++y)
            std::fill(distancia.begin() + ptrdiff_t(y) * w + cx0, distancia.begin() + ptrdiff_t(y) * w + cx1,
                      std::numeric_limits<float>::max());
        const int segmentos = std::max(c.n - 1, 1);
        for (int s = 0; s < segmentos; ++s) {
            const QPointF a = pts[s];
            const QPointF b = pts[std::min(s + 1, c.n - 1)];
            const int sx0 = std::max(cx0, int(std::floor(std::min(a.x(), b.x()) - maior - 1)) - x0);
            const int sy0 = std::max(cy0, int(std::floor(std::min(a.y(), b.y()) - maior - 1)) - y0);
            const int sx1 = std::min(cx1, int(std::ceil(std::max(a.x(), b.x()) + maior + 1)) - x0);
            const int sy1 = std::min(cy1, int(std::ceil(std::max(a.y(), b.y()) + maior + 1)) - y0);
            const float ax = float(a.x() - x0), ay = float(a.y() - y0);
            const float bx = float(b.x() - x0), by = float(b.y() - y0);
            for (int y = sy0; y < sy1; ++y)
                for (int x = sx0; x < sx1; ++x) {
                    float& d = distancia[size_t(y) * w + x];
                    d = std::min(d, distanciaAoSegmento(x + 0.5f, y + 0.5f, ax, ay, bx, by));
                }
        }
        for (int y = cy0; y < cy1; ++y)
            for (int x = cx0; x < cx1; ++x) {
                const float d = distancia[size_t(y) * w + x];
                if (d > maior + 0.5f)
                    continue;
                float* destino = &cor[(size_t(y) * w + x) * 4];
                for (int k = 0; k < c.camadas; ++k)
                    sobre(destino, c.cor[k], cobertura(d, c.meia[k]));
            }
    }

    static QImage imagem;
    if (imagem.width() < w || imagem.height() < h)
        imagem = QImage(std::max(w, imagem.width()), std::max(h, imagem.height()), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        QRgb* linha = reinterpret_cast<QRgb*>(imagem.scanLine(y));
        const float* origem = &cor[size_t(y) * w * 4];
        for (int x = 0; x < w; ++x, origem += 4) {
            const int a = int(origem[3] * 255 + 0.5f);
            linha[x] = qRgba(std::min(a, int(origem[0] * 255 + 0.5f)), std::min(a, int(origem[1] * 255 + 0.5f)),
                             std::min(a, int(origem[2] * 255 + 0.5f)), a);
        }
    }
    imagem.setDevicePixelRatio(m_dpr);
    const QTransform guardada = p->worldTransform();
    p->setWorldTransform(QTransform());
    p->drawImage(QPointF(x0 / m_dpr, y0 / m_dpr), imagem, QRectF(0, 0, w, h));
    p->setWorldTransform(guardada);
    return true;
}

} // namespace kr
