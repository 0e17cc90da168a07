#include "PintorMapa.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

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

double larguraDoCabo(const QString& tipo, bool monitorado)
{
    if (tipo == QLatin1String("CABO_100M"))
        return monitorado ? 2.6 : 2.0;
    return monitorado ? 5.0 : 4.2;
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
    QRectF celula; // em células: a célula do pedaço, no mundo (sem a folga)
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

// O traço longo vai em células de uma grade fixa no mundo: kLinhasDaCelula ×
// kColunasDaCelula pixels do dispositivo, contados do pixel do deslocamento.
// Cada célula recebe o seu pedaço (recortado a ela com a folga do traço) e só
// pinta os seus pixels; só as células que o recorte de quem pinta toca se traçam.
// Cada pixel vem sempre do mesmo pedaço, com as mesmas contas, qualquer que seja
// a faixa, a tira ou o ladrilho que o pinta, e numa panorâmica de pixels
// inteiros a célula sai a mesma, só transladada; o custo acompanha a área
// pintada, não o comprimento do enlace.
constexpr int kLinhasDaCelula = 64;
constexpr int kColunasDaCelula = 128;

void emCelulas(QPainter* p, const InstantaneoMapa& q, const Trecho& t, double folga,
               const std::function<void(const Trecho&)>& tracar, bool fioInteiro = true)
{
    // Sem o retalho (o desenho direto, referência dos testes), o traço inteiro pelo pintor.
    if (!RasterEfeito::ligado()) {
        tracar(t);
        return;
    }
    const double dpr = q.dpr;
    const double k = q.zoom * dpr;
    const double bx = std::floor(q.deslocamento.x() * dpr), by = std::floor(q.deslocamento.y() * dpr);
    // Pixels do dispositivo contados da base da grade.
    const auto naGrade = [&](const QPointF& mundo) {
        return QPointF(mundo.x() * k + q.deslocamento.x() * dpr - bx, mundo.y() * k + q.deslocamento.y() * dpr - by);
    };
    const QPointF a = naGrade(t.a), b = naGrade(t.b);
    const double margem = folga * k;
    const double W = kColunasDaCelula, H = kLinhasDaCelula;
    int c0 = int(std::floor((std::min(a.x(), b.x()) - margem) / W));
    int c1 = int(std::floor((std::max(a.x(), b.x()) + margem) / W));
    int l0 = int(std::floor((std::min(a.y(), b.y()) - margem) / H));
    int l1 = int(std::floor((std::max(a.y(), b.y()) + margem) / H));
    if (p->hasClipping()) {
        const QRectF r = p->clipBoundingRect();
        const QPointF ini = naGrade(r.topLeft()), fim = naGrade(r.bottomRight());
        c0 = std::max(c0, int(std::floor(ini.x() / W)));
        c1 = std::min(c1, int(std::floor(fim.x() / W)));
        l0 = std::max(l0, int(std::floor(ini.y() / H)));
        l1 = std::min(l1, int(std::floor(fim.y() / H)));
    }
    if (c0 > c1 || l0 > l1)
        return;
    const QTransform mundo = p->worldTransform();
    const QPointF d = b - a;
    for (int l = l0; l <= l1; ++l) {
        // As colunas que o segmento (com a margem) cruza nesta linha de células.
        double x0 = std::min(a.x(), b.x()), x1 = std::max(a.x(), b.x());
        if (std::abs(d.y()) > 1e-9) {
            const double s0 = std::clamp((l * H - margem - a.y()) / d.y(), 0.0, 1.0);
            const double s1 = std::clamp(((l + 1) * H + margem - a.y()) / d.y(), 0.0, 1.0);
            x0 = std::min(a.x() + s0 * d.x(), a.x() + s1 * d.x());
            x1 = std::max(a.x() + s0 * d.x(), a.x() + s1 * d.x());
        }
        const int ca = std::max(c0, int(std::floor((x0 - margem) / W)));
        const int cb = std::min(c1, int(std::floor((x1 + margem) / W)));
        for (int c = ca; c <= cb; ++c) {
            // A célula em pixels do dispositivo do alvo, em pixels lógicos e no mundo (com a folga).
            const QRectF dispositivo(bx + c * W, by + l * H, W, H);
            const QRectF logica(dispositivo.topLeft() / dpr, dispositivo.size() / dpr);
            const QRectF celula((logica.topLeft() - q.deslocamento) / q.zoom, logica.size() / q.zoom);
            Trecho pedaco;
            if (!recortar(t.a, t.b, celula.adjusted(-folga, -folga, folga, folga), &pedaco))
                continue;
            pedaco.inicio += t.inicio;
            pedaco.celula = celula;
            const RasterEfeito::Quadro quadro(dispositivo);
            // O fio fino de cada pedaço sai como o do traço inteiro.
            std::optional<RasterEfeito::InicioDoFio> fio;
            if (fioInteiro)
                fio.emplace(t.a, t.b);
            p->save();
            p->resetTransform();
            p->setClipRect(logica, Qt::IntersectClip);
            p->setWorldTransform(mundo);
            tracar(pedaco);
            p->restore();
        }
    }
}

// Os traços de um pedaço pelo retalho rasterizado (preso à célula) ou, quando ele
// recusa, pelo pintor.
void tracarPedaco(QPainter* p, const QLineF* linhas, int n, const RasterEfeito::Camada* camadas, int nCamadas)
{
    if (tracarLinhasRasterizadas(p, linhas, n, camadas, nCamadas))
        return;
    for (int k = 0; k < nCamadas; ++k) {
        p->setPen(linhaRedonda(camadas[k].cor, camadas[k].largura));
        p->drawLines(linhas, n);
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
    const RasterEfeito::Camada camada{largura, cor};
    tracarPedaco(p, tracos.constData(), int(tracos.size()), &camada, 1);
}

void tracejar(QPainter* p, const InstantaneoMapa& q, double folga, const QColor& cor, double largura,
              const QVector<qreal>& padrao, const Trecho& t)
{
    // Curto, o enlace inteiro num retalho só (preso à âncora); longo, em células.
    const QPointF d = (t.b - t.a) * q.zoom * q.dpr;
    const double lado = (largura * q.zoom + 2) * q.dpr;
    if ((std::abs(d.x()) + lado) * (std::abs(d.y()) + lado) <= 96 * 96) {
        tracejarTrecho(p, cor, largura, padrao, t);
        return;
    }
    emCelulas(
        p, q, t, folga, [&](const Trecho& pedaco) { tracejarTrecho(p, cor, largura, padrao, pedaco); }, false);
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
        const double w = larguraDoCabo(tipo, mon);
        if (parteFixa && visivel) {
            const RasterEfeito::Camada camadas[2] = {{w + 1.8, QColor(148, 163, 184, 166)}, {w, cor}};
            const QLineF linha(trecho.a, trecho.b);
            if (!tracarLinhasRasterizadas(p, &linha, 1, camadas, 2))
                emCelulas(p, q, trecho, folga, [&](const Trecho& pedaco) {
                    const QLineF l(pedaco.a, pedaco.b);
                    tracarPedaco(p, &l, 1, camadas, 2);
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
            if (contas.size() > 64
                || !tracarLinhasRasterizadas(p, &linha, 1, camadas, 5, contas.constData(), int(contas.size()))) {
                // Em células; cada uma com as contas que o brilho delas alcança.
                const double alcance = 3.2 * 1.6 + 2 / q.zoom;
                emCelulas(p, q, trecho, folga, [&](const Trecho& pedaco) {
                    const QLineF l(pedaco.a, pedaco.b);
                    QVarLengthArray<QPointF, 16> perto;
                    if (!contas.isEmpty()) {
                        // Sem célula (o traço inteiro), todas.
                        const QRectF celula = pedaco.celula.adjusted(-alcance, -alcance, alcance, alcance);
                        for (const QPointF& c : std::as_const(contas))
                            if (pedaco.celula.isNull() || celula.contains(c))
                                perto.append(c);
                    }
                    if (tracarLinhasRasterizadas(p, &l, 1, camadas, 5, perto.constData(), int(perto.size())))
                        return;
                    for (const RasterEfeito::Camada& c : camadas) {
                        p->setPen(linhaRedonda(c.cor, c.largura));
                        p->drawLine(l);
                    }
                    for (const QPointF& c : std::as_const(perto))
                        desenharPontoLuminoso(p, c, 1.6, Qt::white, Qt::white, 0.95);
                });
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
                        emCelulas(p, q, *t, folga, [&](const Trecho& pedaco) {
                            const QLineF l(pedaco.a, pedaco.b);
                            tracarPedaco(p, &l, 1, &camada, 1);
                        });
            }
        } else {
            const QLineF linha(trecho.a, trecho.b);
            const RasterEfeito::Camada camada{w, cor};
            if (!tracarLinhasRasterizadas(p, &linha, 1, &camada, 1))
                emCelulas(p, q, trecho, folga, [&](const Trecho& pedaco) {
                    const QLineF l(pedaco.a, pedaco.b);
                    tracarPedaco(p, &l, 1, &camada, 1);
                });
        }
    }
    p->restore();

    if (rotulo && mon)
        desenharRotuloDoEnlace(p, q, e);
}

void PintorMapa::desenharParteAnimada(QPainter* p, const InstantaneoMapa& q, const EnlaceDaCena& e)
{
    // As mesmas escolhas e contas de desenharEnlace sem a parte fixa.
    const AnimacaoEnlace& anim = e.animacao;
    if (!anim.animar)
        return;
    if (ehCabo(e.tipo))
        desenharCorrenteDoCabo(p, e.pa, e.pb, larguraDoCabo(e.tipo, e.monitorar), anim.intensidade, anim.velocidade,
                               q.tempo);
    else if (e.tipo == QLatin1String("FIBRA"))
        desenharCometasDaFibra(p, e.pa, e.pb, e.cor, anim.intensidade, anim.velocidade, q.tempo);
    else if (e.tipo == QLatin1String("PTP") && e.geometria.valida)
        desenharOndasAnimadas(p, e.geometria, e.cor, anim.intensidade, anim.velocidade, q.tempo);
}

int PintorMapa::caixasDoQueSeMove(const EnlaceDaCena& e, double t, QRectF* saida)
{
    // As mesmas escolhas de desenharEnlace para a parte animada.
    const AnimacaoEnlace& anim = e.animacao;
    if (!anim.animar)
        return 0;
    if (ehCabo(e.tipo))
        return caixasDaCorrenteDoCabo(e.pa, e.pb, larguraDoCabo(e.tipo, e.monitorar), anim.intensidade, anim.velocidade,
                                      t, saida);
    if (e.tipo == QLatin1String("FIBRA"))
        return caixasDosCometasDaFibra(e.pa, e.pb, anim.intensidade, anim.velocidade, t, saida);
    if (e.tipo == QLatin1String("PTP") && e.geometria.valida)
        return caixasDasOndasAnimadas(e.geometria, anim.intensidade, anim.velocidade, t, saida);
    return 0;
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
