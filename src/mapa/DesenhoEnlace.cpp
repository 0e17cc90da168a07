#include "DesenhoEnlace.h"

#include <algorithm>
#include <cmath>

#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVarLengthArray>

#include "RasterEfeito.h"

namespace kr {

namespace {

constexpr double kPi = 3.14159265358979323846;

double fracao(double v)
{
    return v - std::floor(v);
}

double fator(double v)
{
    return std::clamp(v, 0.0, 100.0) / 100.0;
}

// Ruído determinístico dos efeitos: dois senos de frequências "quebradas".
double ruido(double q, double t)
{
    return 0.5 * std::sin(12.9898 * q + 0.017 * t) + 0.5 * std::sin(78.233 * q + 0.031 * t);
}

// A forquilha f do pulso i do cabo, com a cabeça em ph: o cotovelo e a ponta. O
// desenho e as caixas do que se move usam a mesma conta.
struct Forquilha {
    QPointF cotovelo;
    QPointF ponta;
};

Forquilha forquilhaDoPulso(const QPointF& ph, const QPointF& eixo, const QPointF& n, double d, int i, int f, double t)
{
    const QPointF m(3.1 * f + i, 7.7 * f + i + 5);
    const double a1 = ruido(m.x(), t);
    const double a2 = ruido(m.y(), t);
    const double lado = f % 2 == 0 ? 1.0 : -1.0;
    const double l1 = (5 * d + 4) * (0.6 + 0.4 * std::abs(a1));
    const double l2 = (6 * d + 4) * (0.6 + 0.4 * std::abs(a2));
    const QPointF p1 = ph + lado * l1 * n - 0.5 * l1 * eixo;
    return {p1, p1 + lado * 0.5 * l2 * a2 * n - 0.7 * l2 * eixo};
}

// A faísca j (de `faiscas`) do pulso i: onde está e a fase dela (0 ao nascer, 1 ao sumir).
struct Faisca {
    QPointF centro;
    double fase = 0;
};

Faisca faiscaDoPulso(const QPointF& ph, const QPointF& eixo, const QPointF& n, double d, double s, int i, int j,
                     int faiscas, double t)
{
    const double fase = fracao(0.13 * i + double(j) / faiscas + t / (420 - 260 * s));
    const double bb = ruido(5.3 * j + i, t);
    const double dist = (11 * d + 7) * fase;
    const double lado = j % 2 == 0 ? 1.0 : -1.0;
    return {ph + lado * dist * n + 0.45 * bb * dist * eixo, fase};
}

// sen(a0 + k·passo) para k = 0, 1, 2…, girando em vez de recalcular o seno.
struct Fasor {
    double seno, cosseno, senoPasso, cossenoPasso;
    Fasor(double inicio, double passo)
        : seno(std::sin(inicio))
        , cosseno(std::cos(inicio))
        , senoPasso(std::sin(passo))
        , cossenoPasso(std::cos(passo))
    {
    }
    void girar()
    {
        const double s = seno * cossenoPasso + cosseno * senoPasso;
        cosseno = cosseno * cossenoPasso - seno * senoPasso;
        seno = s;
    }
};

double comprimento(const QPointF& v)
{
    return std::hypot(v.x(), v.y());
}

QColor comAlfa(QColor c, double alfa)
{
    c.setAlphaF(static_cast<float>(std::clamp(alfa, 0.0, 1.0)));
    return c;
}

QPen caneta(const QColor& cor, double largura)
{
    QPen pen(cor, largura);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// Ângulo de arco do Qt (dezesseis avos de grau), truncado.
int anguloQt(double radianos)
{
    return static_cast<int>(std::trunc(radianos * 180.0 / kPi * 16.0));
}

QRectF quadradoEm(const QPointF& c, double raio)
{
    return QRectF(c.x() - raio, c.y() - raio, 2 * raio, 2 * raio);
}

// Halo do ponto luminoso: o gradiente radial (cor no centro, transparente na borda)
// desenhado uma vez por cor e depois só escalado; o alfa vem da opacidade do pintor.
const QImage& haloDaCor(const QColor& cor)
{
    thread_local QHash<QRgb, QImage> cache; // as faixas do quadro pintam ao mesmo tempo
    const QRgb chave = cor.rgba();
    auto it = cache.find(chave);
    if (it == cache.end()) {
        const int lado = 128;
        QImage img(lado, lado, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient g(QPointF(lado / 2.0, lado / 2.0), lado / 2.0);
        QColor fora = cor;
        fora.setAlpha(0);
        g.setColorAt(0, cor);
        g.setColorAt(1, fora);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QRectF(0, 0, lado, lado));
        p.end();
        if (cache.size() > 64)
            cache.clear();
        it = cache.insert(chave, img);
    }
    return *it;
}

void desenharPontoLuminosoDireto(QPainter* p, const QPointF& centro, double raio, const QColor& nucleo,
                                 const QColor& brilho, double alfa)
{
    const double opacidade = p->opacity();
    p->setOpacity(opacidade * std::min(0.55 * alfa, 1.0));
    p->drawImage(quadradoEm(centro, 3.2 * raio), haloDaCor(brilho));
    p->setOpacity(opacidade);
    p->setPen(Qt::NoPen);
    p->setBrush(comAlfa(nucleo, alfa));
    p->drawEllipse(centro, raio, raio);
}

struct PontoDoEfeito {
    QPointF centro;
    double raio = 0;
    QColor nucleo;
    QColor brilho;
    double alfa = 0;
};

// Um pulso da corrente do cabo já calculado: a mesma geometria vai para o
// retalho rasterizado ou, quando ele recusa, para o pintor.
struct PulsoDoCabo {
    QPointF cauda, cabeca;
    double larguraBrilho = 0, halo = 0, alfaBrilho = 0;
    QVarLengthArray<QPointF, 32> arco;
    QColor corArco, corNucleoArco, corForquilha;
    double larguraArco = 0, larguraNucleoArco = 0, larguraForquilha = 0;
    QPointF forquilhas[3][3];
    int nForquilhas = 0;
    PontoDoEfeito pontos[6]; // faíscas e, por último, a cabeça
    int nPontos = 0;
};

void desenharPulsoDireto(QPainter* p, const PulsoDoCabo& u)
{
    desenharLinhaComBrilho(p, u.cauda, u.cabeca, QColor(194, 118, 58), u.larguraBrilho, u.halo, u.alfaBrilho);
    if (u.arco.size() >= 2) {
        QPainterPath caminho;
        caminho.moveTo(u.arco.first());
        for (int i = 1; i < u.arco.size(); ++i)
            caminho.lineTo(u.arco.at(i));
        p->setBrush(Qt::NoBrush);
        QPen pen = caneta(u.corArco, u.larguraArco);
        pen.setJoinStyle(Qt::RoundJoin);
        p->setPen(pen);
        p->drawPath(caminho);
        p->setPen(caneta(u.corNucleoArco, u.larguraNucleoArco));
        p->drawPath(caminho);
    }
    p->setPen(caneta(u.corForquilha, u.larguraForquilha));
    p->setBrush(Qt::NoBrush);
    for (int k = 0; k < u.nForquilhas; ++k)
        p->drawPolyline(u.forquilhas[k], 3);
    for (int j = 0; j < u.nPontos; ++j) {
        const PontoDoEfeito& o = u.pontos[j];
        if (o.alfa > 0 && o.raio > 0)
            desenharPontoLuminosoDireto(p, o.centro, o.raio, o.nucleo, o.brilho, o.alfa);
    }
}

void acrescentarPulso(RasterEfeito& r, const PulsoDoCabo& u)
{
    r.grupo();
    const QColor cobre(194, 118, 58);
    RasterEfeito::Camada brilho[4];
    for (int k = 3; k >= 1; --k)
        brilho[3 - k] = {u.larguraBrilho + u.halo * k / 3.0, comAlfa(cobre, 0.1 * u.alfaBrilho * k / 3.0)};
    brilho[3] = {u.larguraBrilho, comAlfa(cobre, u.alfaBrilho)};
    const QPointF linha[2] = {u.cauda, u.cabeca};
    if (u.halo > 0)
        r.tracar(linha, 2, brilho, 4);
    else
        r.tracar(linha, 2, brilho + 3, 1);
    if (u.arco.size() >= 2) {
        const RasterEfeito::Camada arco[2] = {{u.larguraArco, u.corArco}, {u.larguraNucleoArco, u.corNucleoArco}};
        r.tracar(u.arco.constData(), int(u.arco.size()), arco, 2);
    }
    const RasterEfeito::Camada forquilha{u.larguraForquilha, u.corForquilha};
    for (int k = 0; k < u.nForquilhas; ++k)
        r.tracar(u.forquilhas[k], 3, &forquilha, 1);
    for (int j = 0; j < u.nPontos; ++j) {
        const PontoDoEfeito& o = u.pontos[j];
        r.ponto(o.centro, o.raio, o.nucleo, o.brilho, o.alfa);
    }
}

// Um arco de círculo como o drawArc do Qt (ângulos em dezesseis avos de grau,
// anti-horário, y para baixo), em pontos próximos o bastante para o traço.
int pontosDoArco(const QRectF& circulo, int inicio16, int extensao16, double escala, QPointF* saida, int maximo)
{
    const double raio = circulo.width() / 2;
    const QPointF c = circulo.center();
    const double a0 = inicio16 / 16.0 * kPi / 180.0;
    const double ext = extensao16 / 16.0 * kPi / 180.0;
    const int n = std::clamp(int(std::ceil(std::abs(ext) * raio * escala / 1.5)), 2, maximo - 1);
    for (int i = 0; i <= n; ++i) {
        const double a = a0 + ext * i / n;
        saida[i] = c + QPointF(raio * std::cos(a), -raio * std::sin(a));
    }
    return n + 1;
}

} // namespace

bool tracarLinhasRasterizadas(QPainter* p, const QLineF* linhas, int nLinhas, const RasterEfeito::Camada* camadas,
                              int nCamadas, const QPointF* pontos, int nPontos)
{
    RasterEfeito r;
    if (!r.comecar(p))
        return false;
    // Linha comprida e inclinada deixa o retalho quase vazio: o pintor faz melhor.
    r.limitar(96 * 96);
    for (int i = 0; i < nLinhas; ++i) {
        const QPointF ab[2] = {linhas[i].p1(), linhas[i].p2()};
        r.tracar(ab, 2, camadas, nCamadas);
    }
    for (int i = 0; i < nPontos; ++i)
        r.ponto(pontos[i], 1.6, Qt::white, Qt::white, 0.95);
    if (r.terminar())
        return true;
    // Grande demais para um retalho só: em retalhos pequenos ao longo da linha.
    double alcance = 3.2 * 1.6;
    for (int k = 0; k < nCamadas; ++k)
        alcance = std::max(alcance, camadas[k].largura / 2);
    return RasterEfeito::emRetalhos(p, linhas, nLinhas, alcance, [&](RasterEfeito& retalho, const QRectF& mundo) {
        for (int i = 0; i < nLinhas; ++i) {
            const QPointF ab[2] = {linhas[i].p1(), linhas[i].p2()};
            retalho.tracar(ab, 2, camadas, nCamadas);
        }
        const QRectF perto = mundo.adjusted(-3.2 * 1.6, -3.2 * 1.6, 3.2 * 1.6, 3.2 * 1.6);
        for (int i = 0; i < nPontos; ++i)
            if (perto.contains(pontos[i]))
                retalho.ponto(pontos[i], 1.6, Qt::white, Qt::white, 0.95);
    });
}

int pontosDaFibra(const QPointF& a, const QPointF& b, QPointF* saida, int maximo)
{
    const double l = comprimento(b - a);
    if (l < 24)
        return 0;
    const int n = static_cast<int>(std::floor(l / 26));
    if (n - 1 > maximo)
        return -1;
    for (int k = 1; k < n; ++k)
        saida[k - 1] = a + (double(k) / n) * (b - a);
    return std::max(n - 1, 0);
}

AnimacaoEnlace animacaoDoEnlace(const PrefsMapa& prefs, const Enlace& enlace)
{
    AnimacaoEnlace a;
    if (!prefs.animacao)
        return a;
    if (!prefs.por_dados) {
        a.intensidade = prefs.intensidade;
        a.velocidade = prefs.velocidade;
        a.animar = true;
        return a;
    }
    if (!enlace.monitorar || (enlace.entrada_bps < 0 && enlace.saida_bps < 0))
        return a;
    const double total = std::max(enlace.entrada_bps, 0.0) + std::max(enlace.saida_bps, 0.0);
    const double limiar = static_cast<double>(prefs.limiar);
    if (!(total > limiar))
        return a;
    const double f =
        std::clamp((total - limiar) / std::max(static_cast<double>(prefs.banda_cheia) - limiar, 1.0), 0.0, 1.0);
    a.intensidade = a.velocidade = std::round(12 + 88 * f);
    a.animar = true;
    return a;
}

void desenharLinhaComBrilho(QPainter* p, const QPointF& de, const QPointF& ate, const QColor& cor, double largura,
                            double halo, double alfa)
{
    if (halo > 0) {
        for (int k = 3; k >= 1; --k) {
            p->setPen(caneta(comAlfa(cor, 0.1 * alfa * k / 3.0), largura + halo * k / 3.0));
            p->drawLine(de, ate);
        }
    }
    p->setPen(caneta(comAlfa(cor, alfa), largura));
    p->drawLine(de, ate);
}

void desenharPontoLuminoso(QPainter* p, const QPointF& centro, double raio, const QColor& nucleo, const QColor& brilho,
                           double alfa)
{
    if (alfa <= 0 || raio <= 0)
        return;
    RasterEfeito r;
    if (r.comecar(p)) {
        r.ponto(centro, raio, nucleo, brilho, alfa);
        if (r.terminar())
            return;
    }
    desenharPontoLuminosoDireto(p, centro, raio, nucleo, brilho, alfa);
}

void desenharPontosDaFibra(QPainter* p, const QPointF& a, const QPointF& b)
{
    const double l = comprimento(b - a);
    if (l < 24)
        return;
    const int n = static_cast<int>(std::floor(l / 26));
    for (int k = 1; k < n; ++k)
        desenharPontoLuminoso(p, a + (double(k) / n) * (b - a), 1.6, Qt::white, Qt::white, 0.95);
}

void desenharCometasDaFibra(QPainter* p, const QPointF& a, const QPointF& b, const QColor& brilho, double intensidade,
                            double velocidade, double t)
{
    if (comprimento(b - a) < 8)
        return;
    const double d = fator(intensidade);
    const double s = fator(velocidade);
    const double z = 0.6 * d + 0.7;
    const double periodo = 3000 - 2200 * s;
    const int cometas = static_cast<int>(std::round(3 * d)) + 1;
    // O ponto j de cada cometa: centro, raio e o j (o alfa e as cores vêm dele).
    struct PontoDoCometa {
        QPointF centro;
        double raio = 0;
        int j = 0;
    };
    PontoDoCometa todos[4][7];
    int quantos[4] = {0, 0, 0, 0};
    for (int i = 0; i < cometas; ++i) {
        const double h = fracao(double(i) / cometas + t / periodo);
        PontoDoCometa* pontos = todos[i];
        int& n = quantos[i];
        for (int j = 0; j <= 6; ++j) {
            const double pos = h - 0.02 * j;
            if (pos < 0 || pos > 1)
                continue;
            const double raio = j == 0 ? 3.4 * z : 2.4 * z * (7 - j) / 7.0;
            pontos[n++] = {a + pos * (b - a), raio, j};
        }
    }
    const auto alfaDo = [](int j) { return j == 0 ? 0.9 : 0.9 * (7 - j) / 7.0; };
    // Todos os cometas da fibra num retalho (ou um por cometa, quando longe).
    RasterEfeito r;
    if (r.comecar(p)) {
        // As cores dos sete pontos, uma vez por cor de fibra em cada linha de execução
        // (a visão geral tem milhares de fibras de poucas cores). A chave é a cor em
        // 16 bits por componente, que dá as mesmas contas; fora do RGB, a conta de sempre.
        thread_local QRgba64 chave;
        thread_local bool guardadas = false;
        thread_local RasterEfeito::CoresDoPonto cores[7];
        const bool emRgb = brilho.spec() == QColor::Rgb;
        if (!emRgb || !guardadas || brilho.rgba64() != chave) {
            for (int j = 0; j <= 6; ++j)
                cores[j] = RasterEfeito::coresDoPonto(Qt::white, brilho, alfaDo(j));
            chave = brilho.rgba64();
            guardadas = emRgb;
        }
        for (int i = 0; i < cometas; ++i) {
            r.grupo();
            for (int k = 0; k < quantos[i]; ++k) {
                const PontoDoCometa& o = todos[i][k];
                r.ponto(o.centro, o.raio, cores[o.j]);
            }
        }
        if (r.terminar())
            return;
    }
    for (int i = 0; i < cometas; ++i)
        for (int k = 0; k < quantos[i]; ++k) {
            const PontoDoCometa& o = todos[i][k];
            desenharPontoLuminosoDireto(p, o.centro, o.raio, Qt::white, brilho, alfaDo(o.j));
        }
}

namespace {

// A corrente de um cabo: o que o desenho e as caixas do tique contam igual.
struct Corrente {
    double total = 0;
    double d = 0; // intensidade, 0..1
    double s = 0; // velocidade, 0..1
    QPointF eixo;
    QPointF n; // normal ao eixo
    int pulsos = 0;
    double lp = 0; // comprimento do pulso
    Corrente(const QPointF& a, const QPointF& b, double intensidade, double velocidade)
        : total(comprimento(b - a))
        , d(fator(intensidade))
        , s(fator(velocidade))
        , eixo(total > 0 ? (b - a) / total : QPointF())
        , n(-eixo.y(), eixo.x())
        , pulsos(static_cast<int>(std::round(2 * d)) + 1)
        , lp(std::min(34 * d + 26, total / 2))
    {
    }
    // Onde está a cabeça do pulso i (g) e onde começa a cauda (hc), ao longo do eixo.
    double cabeca(int i, double t) const { return fracao(double(i) / pulsos + t / (2600 - 1900 * s)) * total; }
    double cauda(double g) const { return std::max(g - lp, 0.0); }
};

} // namespace

void desenharCorrenteDoCabo(QPainter* p, const QPointF& a, const QPointF& b, double largura, double intensidade,
                            double velocidade, double t)
{
    const Corrente c(a, b, intensidade, velocidade);
    if (c.total < 10)
        return;
    const QColor arco(125, 211, 252);
    const QColor faisca(251, 191, 36);
    const double d = c.d, s = c.s, lp = c.lp;
    const QPointF eixo = c.eixo, n = c.n;
    const int pulsos = c.pulsos;
    PulsoDoCabo todos[3];
    for (int i = 0; i < pulsos; ++i) {
        const double g = c.cabeca(i, t);
        const double hc = c.cauda(g);
        const QPointF ph = a + g * eixo;
        const QPointF pt = a + hc * eixo;
        const double brilho = 0.72 + 0.28 * std::abs(std::sin(1.7 * i + (0.05 * s + 0.02) * t));

        PulsoDoCabo& u = todos[i];
        u.cauda = pt;
        u.cabeca = ph;
        u.larguraBrilho = 1.15 * largura;
        u.halo = 7 * d + 9;
        u.alfaBrilho = 0.55 * brilho;

        // Arco elétrico: começa no fio, na cauda, e incha para o meio. Os quatro senos
        // (envelope, onda e os dois do ruído, com q = 0,05 x + i) andam por passos
        // iguais de x: cada um é um fasor girado a cada passo.
        const double passo = 3.5;
        const double k = 2 * kPi / (26 - 10 * d);
        Fasor envelope(0, kPi * passo / std::max(lp, 1.0));
        Fasor onda((hc - g) * k + t * (0.005 + 0.014 * s), passo * k);
        Fasor ruido1(12.9898 * (0.05 * hc + i) + 0.017 * t, 12.9898 * 0.05 * passo);
        Fasor ruido2(78.233 * (0.05 * hc + i) + 0.031 * t, 78.233 * 0.05 * passo);
        for (double x = hc; x <= g; x += passo) {
            const double ruidoAqui = 0.5 * ruido1.seno + 0.5 * ruido2.seno;
            const double desvio = onda.seno * (3.6 * d + 1.8) * envelope.seno * (0.75 + 0.25 * ruidoAqui);
            u.arco.append(a + x * eixo + desvio * n);
            envelope.girar();
            onda.girar();
            ruido1.girar();
            ruido2.girar();
        }
        u.corArco = comAlfa(arco, 0.6 * brilho);
        u.larguraArco = 1.8 * d + 3;
        u.corNucleoArco = comAlfa(Qt::white, 0.95 * brilho);
        u.larguraNucleoArco = 0.7 * d + 1.1;

        // Forquilhas na cabeça do pulso.
        u.corForquilha = comAlfa(arco, 0.85 * brilho);
        u.larguraForquilha = 0.5 * d + 1;
        u.nForquilhas = d > 0.55 ? 3 : 2;
        for (int k = 0; k < u.nForquilhas; ++k) {
            const Forquilha f = forquilhaDoPulso(ph, eixo, n, d, i, k, t);
            u.forquilhas[k][0] = ph;
            u.forquilhas[k][1] = f.cotovelo;
            u.forquilhas[k][2] = f.ponta;
        }

        // Faíscas.
        const int faiscas = static_cast<int>(std::round(3 * d)) + 2;
        for (int j = 0; j < faiscas; ++j) {
            const Faisca f = faiscaDoPulso(ph, eixo, n, d, s, i, j, faiscas, t);
            u.pontos[u.nPontos++] = {f.centro, (1 - f.fase / 2) * (0.9 * d + 1), faisca, faisca,
                                     0.95 * (1 - f.fase) * brilho};
        }
        u.pontos[u.nPontos++] = {ph, 1.7 * d + 2, Qt::white, arco, brilho};
    }
    // Todos os pulsos do cabo num retalho (ou um por pulso, quando longe).
    RasterEfeito r;
    if (r.comecar(p)) {
        for (int i = 0; i < pulsos; ++i)
            acrescentarPulso(r, todos[i]);
        if (r.terminar())
            return;
    }
    for (int i = 0; i < pulsos; ++i)
        desenharPulsoDireto(p, todos[i]);
}

namespace {

// O segmento de–ate alargado por m para todos os lados.
QRectF caixaDoSegmento(const QPointF& de, const QPointF& ate, double m)
{
    return QRectF(QPointF(std::min(de.x(), ate.x()) - m, std::min(de.y(), ate.y()) - m),
                  QPointF(std::max(de.x(), ate.x()) + m, std::max(de.y(), ate.y()) + m));
}

} // namespace

int caixasDaCorrenteDoCabo(const QPointF& a, const QPointF& b, double largura, double intensidade, double velocidade,
                           double t, QRectF* saida)
{
    const Corrente c(a, b, intensidade, velocidade);
    if (c.total < 10)
        return 0;
    const double d = c.d, s = c.s;
    const QPointF eixo = c.eixo, n = c.n;
    const int pulsos = c.pulsos;
    // Ao longo do pulso: o brilho (meia largura da passada mais larga, ponta redonda)
    // e o arco (desvio máximo e meia largura do traço).
    const double corpo = std::max((1.15 * largura + 7 * d + 9) / 2, 3.6 * d + 1.8 + (1.8 * d + 3) / 2);
    int k = 0;
    for (int i = 0; i < pulsos; ++i) {
        const double g = c.cabeca(i, t);
        const double hc = c.cauda(g);
        const QPointF ph = a + g * eixo;
        saida[k++] = caixaDoSegmento(a + hc * eixo, ph, corpo);
        // A cabeça com o seu halo; as forquilhas e as faíscas onde estão agora.
        saida[k++] = caixaDoSegmento(ph, ph, 3.2 * (1.7 * d + 2));
        const int forquilhas = d > 0.55 ? 3 : 2;
        for (int f = 0; f < forquilhas; ++f) {
            const Forquilha q = forquilhaDoPulso(ph, eixo, n, d, i, f, t);
            saida[k++] = caixaDoSegmento(ph, q.cotovelo, (0.5 * d + 1) / 2)
                             .united(caixaDoSegmento(q.cotovelo, q.ponta, (0.5 * d + 1) / 2));
        }
        const int faiscas = static_cast<int>(std::round(3 * d)) + 2;
        for (int j = 0; j < faiscas; ++j) {
            const Faisca f = faiscaDoPulso(ph, eixo, n, d, s, i, j, faiscas, t);
            saida[k++] = caixaDoSegmento(f.centro, f.centro, 3.2 * (1 - f.fase / 2) * (0.9 * d + 1));
        }
    }
    return k;
}

int caixasDosCometasDaFibra(const QPointF& a, const QPointF& b, double intensidade, double velocidade, double t,
                            QRectF* saida)
{
    if (comprimento(b - a) < 8)
        return 0;
    const double d = fator(intensidade);
    const double s = fator(velocidade);
    const double z = 0.6 * d + 0.7;
    const double periodo = 3000 - 2200 * s;
    const int cometas = static_cast<int>(std::round(3 * d)) + 1;
    // Um ponto por caixa, com o seu halo: num enlace longo os pontos ficam longe uns dos outros.
    int k = 0;
    for (int i = 0; i < cometas; ++i) {
        const double h = fracao(double(i) / cometas + t / periodo);
        for (int j = 0; j <= 6; ++j) {
            const double pos = h - 0.02 * j;
            if (pos < 0 || pos > 1)
                continue;
            const double raio = j == 0 ? 3.4 * z : 2.4 * z * (7 - j) / 7.0;
            const QPointF c = a + pos * (b - a);
            saida[k++] = caixaDoSegmento(c, c, 3.2 * raio);
        }
    }
    return k;
}

int caixasDasOndasAnimadas(const GeometriaEnlace& g, double intensidade, double velocidade, double t, QRectF* saida)
{
    const double d = fator(intensidade);
    const double s = fator(velocidade);
    const int ondas = static_cast<int>(std::round(2 * d)) + 2;
    const double periodo = 2600 - 1950 * s;
    const double meiaCaneta = (1.4 * d + 2.6) / 2;
    for (int i = 0; i < ondas; ++i) {
        const double v = fracao(double(i) / ondas + t / periodo);
        const QPointF apice = g.inicio + (6 + (g.comprimento - 12) * v) * g.direcao;
        const double raio = 5 * v + 3 * d + 6;
        // Os dois arcos são do círculo da onda: o quadrado dele, com meia caneta.
        saida[i] = quadradoEm(apice - raio * g.direcao, raio + meiaCaneta);
    }
    return ondas;
}

void desenharAntena(QPainter* p, const QColor& cor, const QPointF& ponto, double angulo)
{
    p->save();
    p->translate(ponto);
    p->rotate(angulo * 180.0 / kPi);
    const QRectF circulo(0, -9, 18, 18);
    p->setBrush(Qt::NoBrush);
    p->setPen(caneta(cor, 2.6));
    p->drawArc(circulo, 126 * 16, 108 * 16);
    p->setPen(QPen(QColor(255, 255, 255, 217), 1));
    p->drawArc(circulo, 140 * 16, 80 * 16);
    p->setPen(caneta(cor, 1.4));
    p->drawLine(QPointF(1.5, 0), QPointF(7, 0));
    p->setPen(Qt::NoPen);
    p->setBrush(Qt::white);
    p->drawEllipse(QRectF(5.8, -1.7, 3.4, 3.4));
    p->restore();
}

void desenharAntenasDoEnlace(QPainter* p, const GeometriaEnlace& g, const QColor& cor)
{
    desenharAntena(p, cor, g.inicio, g.angulo);
    desenharAntena(p, cor, g.fim, g.angulo + kPi);
}

void desenharOndasDoRadio(QPainter* p, const GeometriaEnlace& g, const QColor& cor)
{
    const double a = 0.35 * g.comprimento;
    const struct {
        double raio;
        double alfa;
    } ondas[3] = {{7, 0.6}, {12, 0.44}, {17, 0.28}};
    const QPointF centros[2] = {g.inicio + 4 * g.direcao, g.fim - 4 * g.direcao};
    const double angulos[2] = {g.angulo, g.angulo + kPi};
    p->setBrush(Qt::NoBrush);
    for (int ponta = 0; ponta < 2; ++ponta) {
        for (const auto& onda : ondas) {
            if (a < onda.raio)
                continue;
            p->setPen(caneta(comAlfa(cor, onda.alfa), 1.6));
            p->drawArc(quadradoEm(centros[ponta], onda.raio), anguloQt(-(angulos[ponta] + 0.62)), 1136);
        }
    }
}

void desenharOndasAnimadas(QPainter* p, const GeometriaEnlace& g, const QColor& cor, double intensidade,
                           double velocidade, double t)
{
    const double d = fator(intensidade);
    const double s = fator(velocidade);
    const int ondas = static_cast<int>(std::round(2 * d)) + 2;
    const double periodo = 2600 - 1950 * s;
    const double brilho = 0.8 + 0.2 * std::abs(std::sin(0.004 * t));
    const double beta = 0.22 * d + 0.5;
    struct Onda {
        QRectF circulo;
        QColor cor, nucleo;
    } todas[4];
    for (int i = 0; i < ondas; ++i) {
        const double v = fracao(double(i) / ondas + t / periodo);
        const double b = std::sin(kPi * v);
        const QPointF apice = g.inicio + (6 + (g.comprimento - 12) * v) * g.direcao;
        const double raio = 5 * v + 3 * d + 6;
        todas[i] = {quadradoEm(apice - raio * g.direcao, raio), comAlfa(cor, (0.5 * d + 0.28) * b * brilho),
                    comAlfa(Qt::white, 0.85 * b * brilho)};
    }
    const int a0 = anguloQt(-(g.angulo + beta)), e0 = anguloQt(2 * beta);
    const int a1 = anguloQt(-(g.angulo + 0.6 * beta)), e1 = anguloQt(1.2 * beta);
    const double largura = 1.4 * d + 2.6;
    // As ondas do enlace num retalho: cada arco vira uma polilinha fina o bastante.
    RasterEfeito r;
    if (r.comecar(p)) {
        const double escala = p->worldTransform().m11();
        for (int i = 0; i < ondas; ++i) {
            r.grupo();
            QPointF pts[65];
            const RasterEfeito::Camada externa{largura, todas[i].cor};
            r.tracar(pts, pontosDoArco(todas[i].circulo, a0, e0, escala, pts, 65), &externa, 1);
            const RasterEfeito::Camada interna{1, todas[i].nucleo};
            r.tracar(pts, pontosDoArco(todas[i].circulo, a1, e1, escala, pts, 65), &interna, 1);
        }
        if (r.terminar())
            return;
    }
    p->setBrush(Qt::NoBrush);
    for (int i = 0; i < ondas; ++i) {
        p->setPen(caneta(todas[i].cor, largura));
        p->drawArc(todas[i].circulo, a0, e0);
        p->setPen(caneta(todas[i].nucleo, 1));
        p->drawArc(todas[i].circulo, a1, e1);
    }
}

} // namespace kr
