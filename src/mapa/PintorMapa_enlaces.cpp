#include "PintorMapa.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <QPainter>

#include "DesenhoEnlace.h"

namespace kr {

namespace {

// Folga do recorte de um enlace além da área visível: a metade do traço mais
// largo (brilho da fibra, capa do cabo, linhas do tronco) com sobra; as pontas
// cortadas ficam fora da tela.
constexpr double kFolgaDoRecorte = 16;

QPen linhaRedonda(const QColor& cor, double largura)
{
    QPen pen(cor, largura);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

const QVector<qreal>* padraoDoTipo(const QString& tipo)
{
    static const QVector<qreal> ptp{9, 7};
    static const QVector<qreal> wifi{2, 7};
    static const QVector<qreal> ptmp{14, 6, 3, 6};
    static const QVector<qreal> vpn{11, 7};
    if (tipo == QLatin1String("PTP"))
        return &ptp;
    if (tipo == QLatin1String("WIFI"))
        return &wifi;
    if (tipo == QLatin1String("PTMP"))
        return &ptmp;
    if (tipo == QLatin1String("VPN"))
        return &vpn;
    return nullptr;
}

bool ehCabo(const QString& tipo)
{
    return tipo == QLatin1String("CABO") || tipo == QLatin1String("CABO_100M");
}

// O trecho de a–b dentro de r (Liang–Barsky), em frações de a–b; false quando fora.
bool recortarSegmento(const QPointF& a, const QPointF& b, const QRectF& r, double* t0, double* t1)
{
    double ini = 0, fim = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            ini = std::max(ini, t);
        else
            fim = std::min(fim, t);
        if (ini > fim)
            return false;
    }
    *t0 = ini;
    *t1 = fim;
    return true;
}

// Um traço recortado à área visível: o trecho que se pinta. As pontas cortadas
// ficam fora da tela; a ponta continua redonda, porque a reta do Qt (ponta
// reta) muda com o recorte de cada faixa.
struct Trecho {
    QPointF a;
    QPointF b;
    double inicio = 0; // distância cortada do começo, em unidades do mundo
};

bool recortar(const QPointF& a, const QPointF& b, const QRectF& area, Trecho* t)
{
    double t0 = 0, t1 = 1;
    if (!recortarSegmento(a, b, area, &t0, &t1))
        return false;
    const QPointF d = b - a;
    t->a = t0 > 0 ? a + t0 * d : a;
    t->b = t1 < 1 ? a + t1 * d : b;
    t->inicio = t0 * std::hypot(d.x(), d.y());
    return true;
}

// O Qt contorna e rasteriza um traço inteiro em cada faixa, mesmo o que cai fora
// do recorte dela. Um traço que atravessa muitas linhas da tela vai em pedaços
// de kLinhasDoPedaco linhas do dispositivo, cada um recortado ao seu trecho e
// pintado só nas suas linhas: cada pixel vem do mesmo pedaço, com o mesmo
// contorno, qualquer que seja a faixa que o pinta.
constexpr int kLinhasDoPedaco = 64;

void emPedacos(QPainter* p, const InstantaneoMapa& q, const Trecho& t, double folga,
               const std::function<void(const Trecho&)>& tracar)
{
    // Os pedaços seguem o mundo: começam em linhas do dispositivo a múltiplos de
    // kLinhasDoPedaco da linha do deslocamento, e ocupam a largura da âncora. Numa
    // panorâmica de pixels inteiros cada pedaço sai o mesmo, só transladado.
    const double dpr = q.dpr;
    const double base = std::floor(q.deslocamento.y() * dpr);
    const double ya = (t.a.y() * q.zoom + q.deslocamento.y()) * dpr - base;
    const double yb = (t.b.y() * q.zoom + q.deslocamento.y()) * dpr - base;
    const double margem = folga * q.zoom * dpr;
    const int primeiro = int(std::floor((std::min(ya, yb) - margem) / kLinhasDoPedaco));
    const int ultimo = int(std::floor((std::max(ya, yb) + margem) / kLinhasDoPedaco));
    if (ultimo - primeiro < 2) {
        tracar(t);
        return;
    }
    // Só os pedaços das linhas desta faixa (com um de sobra: o recorte decide o resto).
    int de = primeiro, ate = ultimo;
    if (p->hasClipping()) {
        const QRectF r = p->clipBoundingRect();
        const double topo = (r.top() * q.zoom + q.deslocamento.y()) * dpr - base;
        const double fundo = (r.bottom() * q.zoom + q.deslocamento.y()) * dpr - base;
        de = std::max(de, int(std::floor(topo / kLinhasDoPedaco)) - 1);
        ate = std::min(ate, int(std::floor(fundo / kLinhasDoPedaco)) + 1);
    }
    const QTransform mundo = p->worldTransform();
    const double largura = q.tamanho.width();
    const QRectF ancora = q.ancora.isValid() ? q.ancora : q.visivel();
    for (int k = de; k <= ate; ++k) {
        const double y0 = (base + double(k) * kLinhasDoPedaco) / dpr;
        const double y1 = (base + double(k + 1) * kLinhasDoPedaco) / dpr;
        const QRectF area(QPointF(ancora.left() - folga, (y0 - q.deslocamento.y()) / q.zoom - folga),
                          QPointF(ancora.right() + folga, (y1 - q.deslocamento.y()) / q.zoom + folga));
        Trecho pedaco;
        if (!recortar(t.a, t.b, area, &pedaco))
            continue;
        pedaco.inicio += t.inicio;
        p->save();
        p->resetTransform();
        p->setClipRect(QRectF(-1, y0, largura + 2, y1 - y0), Qt::IntersectClip);
        p->setWorldTransform(mundo);
        tracar(pedaco);
        p->restore();
    }
}

// O tracejado de um trecho em segmentos, contado desde o começo do enlace: o
// padrão (em larguras do traço) não depende do recorte nem da faixa que pinta.
void tracejarTrecho(QPainter* p, const QColor& cor, double largura, const QVector<qreal>& padrao, const Trecho& t)
{
    const QPointF d = t.b - t.a;
    const double l = std::hypot(d.x(), d.y());
    if (l <= 0)
        return;
    const QPointF u = d / l;
    double periodo = 0;
    for (qreal v : padrao)
        periodo += v * largura;
    if (periodo <= 0)
        return;
    QVector<QLineF> tracos;
    // Início do período que contém o começo do trecho.
    double s = -std::fmod(t.inicio, periodo);
    while (s < l) {
        for (int i = 0; i < padrao.size() && s < l; ++i) {
            const double e = s + padrao.at(i) * largura;
            if (i % 2 == 0 && e > 0)
                tracos.append(QLineF(t.a + std::max(s, 0.0) * u, t.a + std::min(e, l) * u));
            s = e;
        }
    }
    p->setPen(linhaRedonda(cor, largura));
    p->drawLines(tracos);
}

void tracejar(QPainter* p, const InstantaneoMapa& q, double folga, const QColor& cor, double largura,
              const QVector<qreal>& padrao, const Trecho& t)
{
    emPedacos(p, q, t, folga, [&](const Trecho& pedaco) { tracejarTrecho(p, cor, largura, padrao, pedaco); });
}

} // namespace

void PintorMapa::desenharEnlace(QPainter* p, const InstantaneoMapa& q, const EnlaceDaCena& e, bool parteFixa,
                                bool parteAnimada, bool rotulo) const
{
    const QPointF& a = e.pa;
    const QPointF& b = e.pb;
    const QColor& cor = e.cor;
    const AnimacaoEnlace& anim = e.animacao;
    const double t = q.tempo;
    const bool mon = e.monitorar;
    const QString& tipo = e.tipo;
    const double folga = kFolgaDoRecorte + 2 / q.zoom;
    // Recortado ao quadro da âncora, não à tela: o mesmo trecho enquanto ela não muda.
    const QRectF area = (q.ancora.isValid() ? q.ancora : q.visivel()).adjusted(-folga, -folga, folga, folga);
    Trecho trecho;
    const bool visivel = recortar(a, b, area, &trecho);

    p->save();
    p->setBrush(Qt::NoBrush);
    if (ehCabo(tipo)) {
        const bool cem = tipo == QLatin1String("CABO_100M");
        const double w = cem ? (mon ? 2.6 : 2.0) : (mon ? 5.0 : 4.2);
        if (parteFixa && visivel) {
            const RasterEfeito::Camada camadas[2] = {{w + 1.8, QColor(148, 163, 184, 166)}, {w, cor}};
            const QLineF linha(trecho.a, trecho.b);
            if (!tracarLinhasRasterizadas(p, &linha, 1, camadas, 2))
                emPedacos(p, q, trecho, folga, [&](const Trecho& pedaco) {
                    p->setPen(linhaRedonda(camadas[0].cor, camadas[0].largura));
                    p->drawLine(pedaco.a, pedaco.b);
                    p->setPen(linhaRedonda(cor, w));
                    p->drawLine(pedaco.a, pedaco.b);
                });
        }
        if (parteAnimada && anim.animar)
            desenharCorrenteDoCabo(p, a, b, w, anim.intensidade, anim.velocidade, t);
    } else if (tipo == QLatin1String("FIBRA")) {
        if (parteFixa && visivel) {
            // A linha com brilho (três passadas largas e a linha) e o núcleo branco,
            // com as contas da fibra parada por cima, num retalho só.
            const double w = mon ? 3.5 : 3.0;
            RasterEfeito::Camada camadas[5];
            for (int k = 3; k >= 1; --k) {
                QColor c = cor;
                c.setAlphaF(float(0.1 * k / 3.0));
                camadas[3 - k] = {w + 12 * k / 3.0, c};
            }
            QColor cheia = cor;
            cheia.setAlphaF(1);
            camadas[3] = {w, cheia};
            camadas[4] = {mon ? 1.4 : 1.2, QColor(255, 255, 255, 235)};
            // As contas do enlace inteiro, só as que caem na área.
            QVector<QPointF> contas;
            if (!anim.animar) {
                const double l = std::hypot(b.x() - a.x(), b.y() - a.y());
                const int n = l < 24 ? 0 : int(std::floor(l / 26));
                for (int k = 1; k < n; ++k) {
                    const QPointF c = a + (double(k) / n) * (b - a);
                    if (area.contains(c))
                        contas.append(c);
                }
            }
            const QLineF linha(trecho.a, trecho.b);
            if (!tracarLinhasRasterizadas(p, &linha, 1, camadas, 5, contas.constData(), int(contas.size()))) {
                emPedacos(p, q, trecho, folga, [&](const Trecho& pedaco) {
                    for (const RasterEfeito::Camada& c : camadas) {
                        p->setPen(linhaRedonda(c.cor, c.largura));
                        p->drawLine(pedaco.a, pedaco.b);
                    }
                });
                for (const QPointF& c : std::as_const(contas))
                    desenharPontoLuminoso(p, c, 1.6, Qt::white, Qt::white, 0.95);
            }
        }
        if (parteAnimada && anim.animar)
            desenharCometasDaFibra(p, a, b, cor, anim.intensidade, anim.velocidade, t);
    } else if (tipo == QLatin1String("PTP")) {
        const GeometriaEnlace& g = e.geometria;
        if (parteFixa) {
            if (visivel)
                tracejar(p, q, folga, cor, mon ? 3.0 : 2.0, *padraoDoTipo(tipo), trecho);
            if (g.valida) {
                desenharAntenasDoEnlace(p, g, cor);
                if (!anim.animar)
                    desenharOndasDoRadio(p, g, cor);
            }
        }
        if (parteAnimada && anim.animar && g.valida)
            desenharOndasAnimadas(p, g, cor, anim.intensidade, anim.velocidade, t);
    } else if (parteFixa && visivel) {
        const double w = mon ? 3.5 : 2.5;
        if (const QVector<qreal>* padrao = padraoDoTipo(tipo)) {
            tracejar(p, q, folga, cor, w, *padrao, trecho);
        } else if (tipo == QLatin1String("TRUNK")) {
            const QPointF d = b - a;
            const QPointF n = QPointF(-d.y(), d.x()) / std::max(std::hypot(d.x(), d.y()), 1.0);
            Trecho t1, t2;
            const bool v1 = recortar(a + 2.4 * n, b + 2.4 * n, area, &t1);
            const bool v2 = recortar(a - 2.4 * n, b - 2.4 * n, area, &t2);
            const QLineF linhas[2] = {QLineF(t1.a, t1.b), QLineF(t2.a, t2.b)};
            const RasterEfeito::Camada camada{w, cor};
            if (!(v1 && v2 && tracarLinhasRasterizadas(p, linhas, 2, &camada, 1))) {
                p->setPen(linhaRedonda(cor, w));
                for (const Trecho* t : {v1 ? &t1 : nullptr, v2 ? &t2 : nullptr})
                    if (t)
                        emPedacos(p, q, *t, folga, [&](const Trecho& pedaco) { p->drawLine(pedaco.a, pedaco.b); });
            }
        } else {
            const QLineF linha(trecho.a, trecho.b);
            const RasterEfeito::Camada camada{w, cor};
            if (!tracarLinhasRasterizadas(p, &linha, 1, &camada, 1)) {
                p->setPen(linhaRedonda(cor, w));
                emPedacos(p, q, trecho, folga, [&](const Trecho& pedaco) { p->drawLine(pedaco.a, pedaco.b); });
            }
        }
    }
    p->restore();

    if (rotulo && mon)
        desenharRotuloDoEnlace(p, q, e);
}

void PintorMapa::desenharRotuloDoEnlace(QPainter* p, const InstantaneoMapa& q, const EnlaceDaCena& e) const
{
    const double largura = std::max(m_caches.cortado(q.fonte, e.rx, 11, 600, -1).avanco,
                                    m_caches.cortado(q.fonte, e.tx, 11, 600, -1).avanco)
        + 16;
    const QPointF m = (e.pa + e.pb) / 2;
    p->save();
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(15, 23, 42, 217));
    p->drawRoundedRect(QRectF(m.x() - largura / 2, m.y() - 17, largura, 34), 7, 7);
    const QColor texto(226, 232, 240);
    desenharTexto(p, q, QRectF(m.x() - largura / 2, m.y() - 15, largura, 16), Qt::AlignCenter, e.rx, 11, 600, -1,
                  texto);
    desenharTexto(p, q, QRectF(m.x() - largura / 2, m.y() - 1, largura, 16), Qt::AlignCenter, e.tx, 11, 600, -1, texto);
    p->restore();
}

} // namespace kr
