#include "RasterEfeito.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

// Os laços por pixel mais quentes saem em duas versões, e o carregador escolhe a do
// processador: com AVX2 (oito floats por instrução) e a de sempre. Sem FMA nas duas,
// as contas são as mesmas, e o resultado também.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__ELF__) && (!defined(__clang__) || __clang_major__ >= 14)
#define KR_DUAS_VERSOES __attribute__((target_clones("avx2", "default")))
#else
#define KR_DUAS_VERSOES
#endif
// Os auxiliares desses laços entram em cada versão (com as instruções dela).
#if defined(__GNUC__)
#define KR_EM_LINHA inline __attribute__((always_inline))
#else
#define KR_EM_LINHA inline
#endif

namespace kr {

namespace {

bool g_ligado = true;
thread_local const RasterEfeito::Quadro* g_quadro = nullptr;
thread_local const RasterEfeito::InicioDoFio* g_fio = nullptr;
thread_local const RasterEfeito::Areas* g_areas = nullptr;

// O fio do pintor (caneta de menos de um pixel) começa meio pixel antes do ponto
// inicial no eixo maior, e a primeira coluna (ou linha) é a do pixel onde isso cai:
// a reta sai deslocada de meio pixel, para trás ou para a frente conforme a fração
// do ponto inicial (em 1/64 de pixel). a e b em pixels do dispositivo.
void desvioDoFio(const QPointF& a, const QPointF& b, float* fio)
{
    const bool deitada = std::abs(b.x() - a.x()) >= std::abs(b.y() - a.y());
    const double inicio = deitada ? std::min(a.x(), b.x()) : std::min(a.y(), b.y());
    // Em 26.6, como o pintor, mas arredondado para baixo: o pintor só vê coordenadas
    // positivas (corta a linha no dispositivo antes), e aqui o começo pode cair à
    // esquerda da tela; truncar para o zero mudaria o lado do desvio conforme o sinal
    // e a mesma linha sairia outra depois de uma panorâmica.
    const int fixo = int(std::floor(inicio * 64));
    const float desvio = (fixo & 63) >= 32 ? 0.5f : -0.5f;

    fio[0] = deitada ? desvio : 0.0f;
    fio[1] = deitada ? 0.0f : desvio;
}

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

// Mínimo e máximo por valor, como std::min e std::max (b só quando passa de a):
// sem referências, o compilador leva os laços por pixel a vetores.
inline float minimo(float a, float b)
{
    return b < a ? b : a;
}

inline float maximo(float a, float b)
{
    return a < b ? b : a;
}

inline float cobertura(float d, float m)
{
    return RasterEfeito::coberturaDaFaixa(d, m);
}

// Os quatro planos da cor acumulada (vermelho, verde, azul e alfa, pré-multiplicada),
// a partir de um mesmo pixel: separados, o laço por pixel vai a vetores de oito
// pixels, sem embaralhar componentes.
struct Planos {
    float* __restrict r;
    float* __restrict g;
    float* __restrict b;
    float* __restrict a;
    Planos(float* inicio, size_t plano)
        : r(inicio)
        , g(inicio + plano)
        , b(inicio + 2 * plano)
        , a(inicio + 3 * plano)
    {
    }
};

// Uma cor pré-multiplicada, por valor: no laço ela fica em registradores.
struct Cor4 {
    float r, g, b, a;
    explicit Cor4(const float* c)
        : r(c[0])
        , g(c[1])
        , b(c[2])
        , a(c[3])
    {
    }
};

// "Source over" da cor com cobertura c no pixel i dos planos. Sem desvio: com
// cobertura 0 o pixel sai o mesmo (cor × 0 + destino × 1).
inline void sobre(float* __restrict r, float* __restrict g, float* __restrict b, float* __restrict a, int i,
                  const Cor4 cor, float c)
{
    const float resto = 1 - cor.a * c;
    r[i] = cor.r * c + r[i] * resto;
    g[i] = cor.g * c + g[i] * resto;
    b[i] = cor.b * c + b[i] * resto;
    a[i] = cor.a * c + a[i] * resto;
}

inline void sobre(const Planos& p, int i, const Cor4 cor, float c)
{
    sobre(p.r, p.g, p.b, p.a, i, cor, c);
}

// As N camadas de um traço (nenhuma de fio fino) sobre os n pixels de uma linha, numa
// passada: a cor de cada pixel fica em registradores de uma camada para a outra, em vez
// de ir e voltar da memória a cada uma. Mesmas contas, na mesma ordem, de sobre().
template <int N>
KR_EM_LINHA void comporCamadas(const Planos& destino, const float* __restrict d, int n, const float* meia,
                               const float (*cores)[4])
{
    float m[N], cr[N], cg[N], cb[N], ca[N];
    for (int k = 0; k < N; ++k) {
        m[k] = meia[k];
        cr[k] = cores[k][0];
        cg[k] = cores[k][1];
        cb[k] = cores[k][2];
        ca[k] = cores[k][3];
    }
    for (int i = 0; i < n; ++i) {
        float r = destino.r[i], g = destino.g[i], b = destino.b[i], a = destino.a[i];
        for (int k = 0; k < N; ++k) {
            const float c = cobertura(d[i], m[k]);
            const float resto = 1 - ca[k] * c;
            r = cr[k] * c + r * resto;
            g = cg[k] * c + g * resto;
            b = cb[k] * c + b * resto;
            a = ca[k] * c + a * resto;
        }
        destino.r[i] = r;
        destino.g[i] = g;
        destino.b[i] = b;
        destino.a[i] = a;
    }
}

} // namespace

RasterEfeito::Quadro::Quadro(const QRectF& dispositivo, const QRectF& recorte)
    : m_anterior(g_quadro)
    , m_valores{dispositivo.left(), dispositivo.top(), dispositivo.right(), dispositivo.bottom()}
    , m_temRecorte(recorte.isValid())
    , m_recorte{recorte.left(), recorte.top(), recorte.right(), recorte.bottom()}
{
    g_quadro = this;
}

RasterEfeito::Quadro::~Quadro()
{
    g_quadro = m_anterior;
}

RasterEfeito::InicioDoFio::InicioDoFio(const QPointF& a, const QPointF& b)
    : m_anterior(g_fio)
    , m_a(a)
    , m_b(b)
{
    g_fio = this;
}

RasterEfeito::InicioDoFio::~InicioDoFio()
{
    g_fio = m_anterior;
}

RasterEfeito::Areas::Areas(uchar* bits, qsizetype bytesPorLinha, const QSize& tamanho, const QRect* areas, int n)
    : m_anterior(g_areas)
    , m_bits(bits)
    , m_bytesPorLinha(bytesPorLinha)
    , m_limites(QPoint(0, 0), tamanho)
    , m_areas(areas)
    , m_n(n)
{
    g_areas = this;
}

RasterEfeito::Areas::~Areas()
{
    g_areas = m_anterior;
}

void RasterEfeito::Areas::recortarAoRecusar(QPainter* p, const QRegion& regiao)
{
    m_pintorDoRecorte = p;
    m_recorte = &regiao;
}

void RasterEfeito::recortarAdiado(QPainter* p)
{
    const Areas* a = g_areas;
    // Já posto, o pintor tem recorte; um restore() de quem desenha o tira, e ele volta.
    if (!a || !p || a->m_pintorDoRecorte != p || p->hasClipping())
        return;
    // A região é do dispositivo: posta sem a transformação do mundo, que fica como estava.
    const QTransform guardada = p->worldTransform();
    p->setWorldTransform(QTransform());
    p->setClipRegion(*a->m_recorte);
    p->setWorldTransform(guardada);
}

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
    if (prepararNoPintor(p))
        return true;
    recortarAdiado(p);
    return false;
}

bool RasterEfeito::prepararNoPintor(QPainter* p)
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
    m_dispositivo[0] = p->device() ? p->device()->width() * m_dpr : 1e9;
    m_dispositivo[1] = p->device() ? p->device()->height() * m_dpr : 1e9;
    // O dispositivo inteiro, também numa faixa (que pinta a imagem inteira sob um
    // recorte): recusar ou juntar grupos sai igual em todas as faixas.
    m_quadro[0] = m_quadro[1] = 0;
    m_quadro[2] = m_dispositivo[0];
    m_quadro[3] = m_dispositivo[1];
    if (g_quadro)
        std::copy(g_quadro->m_valores, g_quadro->m_valores + 4, m_quadro);
    m_pontos.clear();
    m_comandos.clear();
    m_grupos.clear();
    m_caixa[0] = m_caixa[1] = std::numeric_limits<double>::max();
    m_caixa[2] = m_caixa[3] = std::numeric_limits<double>::lowest();
    return true;
}

void RasterEfeito::grupo()
{
    if (m_pintor && (m_grupos.isEmpty() || m_grupos.last() != m_comandos.size()))
        m_grupos.append(int(m_comandos.size()));
}

void RasterEfeito::cobrir(Comando& c, double x0, double y0, double x1, double y1)
{
    c.caixa[0] = std::min(c.caixa[0], x0);
    c.caixa[1] = std::min(c.caixa[1], y0);
    c.caixa[2] = std::max(c.caixa[2], x1);
    c.caixa[3] = std::max(c.caixa[3], y1);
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
    c.camadas = std::min(nCamadas, 6);
    c.caixa[0] = c.caixa[1] = std::numeric_limits<double>::max();
    c.caixa[2] = c.caixa[3] = std::numeric_limits<double>::lowest();
    double maior = 0;
    for (int k = 0; k < c.camadas; ++k) {
        c.meia[k] = float(camadas[k].largura * m_escala / 2);
        preMultiplicada(camadas[k].cor, 1, c.cor[k]);
        maior = std::max(maior, double(c.meia[k]));
    }
    // O fio fino vai meio pixel para o lado e alcança um pixel: um pixel a mais de caixa.
    for (int k = 0; k < c.camadas; ++k)
        if (c.meia[k] < 0.5f) {
            maior += 1;
            break;
        }
    for (int i = 0; i < n; ++i) {
        const QPointF d = paraDispositivo(pontos[i]);
        m_pontos.append(d);
        cobrir(c, d.x() - maior - 1, d.y() - maior - 1, d.x() + maior + 1, d.y() + maior + 1);
    }
    if (n == 2) {
        if (g_fio)
            desvioDoFio(paraDispositivo(g_fio->m_a), paraDispositivo(g_fio->m_b), c.fio);
        else
            desvioDoFio(m_pontos.at(c.inicio), m_pontos.at(c.inicio + 1), c.fio);
    }
    m_comandos.append(c);
}

RasterEfeito::CoresDoPonto RasterEfeito::coresDoPonto(const QColor& nucleo, const QColor& brilho, double alfa)
{
    CoresDoPonto cores;
    cores.visivel = alfa > 0;
    preMultiplicada(brilho, std::min(0.55 * alfa, 1.0), cores.halo);
    preMultiplicada(nucleo, alfa, cores.disco);
    return cores;
}

void RasterEfeito::ponto(const QPointF& centro, double raio, const QColor& nucleo, const QColor& brilho, double alfa)
{
    if (!m_pintor || alfa <= 0 || raio <= 0)
        return;
    ponto(centro, raio, coresDoPonto(nucleo, brilho, alfa));
}

void RasterEfeito::ponto(const QPointF& centro, double raio, const CoresDoPonto& cores)
{
    if (!m_pintor || !cores.visivel || raio <= 0)
        return;
    Comando& c = m_comandos.emplace_back();
    c.ponto = true;
    c.inicio = int(m_pontos.size());
    c.n = 1;
    c.camadas = 2;
    c.meia[0] = float(3.2 * raio * m_escala);
    c.meia[1] = float(raio * m_escala);
    std::copy(cores.halo, cores.halo + 4, c.cor[0]);
    std::copy(cores.disco, cores.disco + 4, c.cor[1]);
    const QPointF d = paraDispositivo(centro);
    m_pontos.append(d);
    const double r = c.meia[0] + 1;
    c.caixa[0] = c.caixa[1] = std::numeric_limits<double>::max();
    c.caixa[2] = c.caixa[3] = std::numeric_limits<double>::lowest();
    cobrir(c, d.x() - r, d.y() - r, d.x() + r, d.y() + r);
}

namespace {

// Caixa em pixels inteiros, recortada ao alvo; vazia quando nada cai nele.
struct Caixa {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    qint64 area() const { return x1 > x0 && y1 > y0 ? qint64(x1 - x0) * (y1 - y0) : 0; }
};

// Chão e teto de um valor que cabe num int (aqui, já recortado ao alvo), sem o
// arredondamento emulado do processador de base: mesmos resultados.
inline int chao(double x)
{
    const int i = int(x);
    return i - (x < i);
}

inline int teto(double x)
{
    const int i = int(x);
    return i + (x > i);
}

inline Caixa caixaInteira(const double* c, const double* alvo)
{
    Caixa k;
    k.x0 = chao(std::clamp(c[0], alvo[0], alvo[2]));
    k.y0 = chao(std::clamp(c[1], alvo[1], alvo[3]));
    k.x1 = teto(std::clamp(c[2], alvo[0], alvo[2]));
    k.y1 = teto(std::clamp(c[3], alvo[1], alvo[3]));
    return k;
}

} // namespace

bool RasterEfeito::terminar()
{
    QPainter* p = m_pintor;
    m_pintor = nullptr;
    if (!p)
        return false;
    if (m_comandos.isEmpty())
        return true;
    const qint64 limite = m_limite > 0 ? m_limite : kMaxPixels;
    const Caixa uniao = caixaInteira(m_caixa, m_quadro);
    if (uniao.area() == 0)
        return true; // tudo fora do quadro

    // Grupos: a caixa de cada um; juntos num retalho só quando a união não sai
    // muito maior que a soma deles e nenhum é esparso. Um grupo esparso (os pontos
    // de um cometa num enlace longo, longe uns dos outros) vai em pedaços de
    // comandos seguidos que se tocam, cada um no seu retalho, na mesma ordem.
    if (m_grupos.isEmpty() || m_grupos.first() != 0)
        m_grupos.insert(m_grupos.begin(), 0);
    struct Pedaco {
        int inicio = 0;
        int fim = 0;
        Caixa caixa;
    };
    const auto unir = [](Caixa& a, const Caixa& b) {
        a.x0 = std::min(a.x0, b.x0);
        a.y0 = std::min(a.y0, b.y0);
        a.x1 = std::max(a.x1, b.x1);
        a.y1 = std::max(a.y1, b.y1);
    };
    QVarLengthArray<Pedaco, 32> pedacos;
    qint64 soma = 0;
    bool algumEsparso = false;
    for (int g = 0; g < m_grupos.size(); ++g) {
        const int inicio = m_grupos.at(g);
        const int fim = g + 1 < m_grupos.size() ? m_grupos.at(g + 1) : int(m_comandos.size());
        double c[4] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                       std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
        qint64 somaDosComandos = 0;
        for (int i = inicio; i < fim; ++i) {
            const Comando& k = m_comandos.at(i);
            c[0] = std::min(c[0], k.caixa[0]);
            c[1] = std::min(c[1], k.caixa[1]);
            c[2] = std::max(c[2], k.caixa[2]);
            c[3] = std::max(c[3], k.caixa[3]);
            somaDosComandos += caixaInteira(k.caixa, m_quadro).area();
        }
        const Caixa caixa = caixaInteira(c, m_quadro);
        soma += caixa.area();
        const bool esparso = caixa.area() > 64 * 64 && caixa.area() > 2 * somaDosComandos + 1024;
        algumEsparso = algumEsparso || esparso;
        if (!esparso) {
            pedacos.append({inicio, fim, caixa});
            continue;
        }
        for (int i = inicio; i < fim; ++i) {
            const Caixa k = caixaInteira(m_comandos.at(i).caixa, m_quadro);
            Pedaco* ultimo = pedacos.isEmpty() || pedacos.last().inicio < inicio ? nullptr : &pedacos.last();
            const bool toca = ultimo && k.x0 <= ultimo->caixa.x1 + 1 && ultimo->caixa.x0 <= k.x1 + 1
                && k.y0 <= ultimo->caixa.y1 + 1 && ultimo->caixa.y0 <= k.y1 + 1;
            if (toca) {
                ultimo->fim = i + 1;
                unir(ultimo->caixa, k);
            } else {
                pedacos.append({i, i + 1, k});
            }
        }
    }
    // Fora do recorte desta linha (a faixa) nada aparece: nem se rasteriza.
    const auto foraDoRecorte = [](const Caixa& k) {
        const Quadro* q = g_quadro;
        return q && q->m_temRecorte
            && (k.x1 <= q->m_recorte[0] || k.x0 >= q->m_recorte[2] || k.y1 <= q->m_recorte[1]
                || k.y0 >= q->m_recorte[3]);
    };
    if (!algumEsparso && uniao.area() <= limite && (m_grupos.size() == 1 || uniao.area() <= 2 * soma + 1024)) {
        if (!foraDoRecorte(uniao))
            rasterizar(p, 0, int(m_comandos.size()), uniao.x0, uniao.y0, uniao.x1 - uniao.x0, uniao.y1 - uniao.y0);
        return true;
    }
    for (const Pedaco& k : std::as_const(pedacos))
        if (k.caixa.area() > limite) {
            recortarAdiado(p);
            return false;
        }
    for (const Pedaco& k : std::as_const(pedacos))
        if (k.caixa.area() > 0 && !foraDoRecorte(k.caixa))
            rasterizar(p, k.inicio, k.fim, k.caixa.x0, k.caixa.y0, k.caixa.x1 - k.caixa.x0, k.caixa.y1 - k.caixa.y0);
    return true;
}

bool RasterEfeito::emRetalhos(QPainter* p, const QLineF* linhas, int nLinhas, double alcance,
                              const std::function<void(RasterEfeito&, const QRectF&)>& preencher)
{
    RasterEfeito base;
    if (nLinhas < 1 || !base.comecar(p))
        return false;
    base.m_pintor = nullptr;
    const double margem = alcance * base.m_escala + 2;
    // O que o recorte deixa ver (a faixa, a área suja), em pixels do dispositivo.
    double vista[4] = {base.m_quadro[0], base.m_quadro[1], base.m_quadro[2], base.m_quadro[3]};
    if (p->hasClipping()) {
        const QTransform guardada = p->worldTransform();
        p->setWorldTransform(QTransform());
        const QRectF r = p->clipBoundingRect();
        p->setWorldTransform(guardada);
        vista[0] = std::max(vista[0], std::floor(r.left() * base.m_dpr) - 1);
        vista[1] = std::max(vista[1], std::floor(r.top() * base.m_dpr) - 1);
        vista[2] = std::min(vista[2], std::ceil(r.right() * base.m_dpr) + 1);
        vista[3] = std::min(vista[3], std::ceil(r.bottom() * base.m_dpr) + 1);
    }
    if (vista[0] >= vista[2] || vista[1] >= vista[3])
        return true;
    // Os retalhos seguem o eixo maior da primeira linha, em passos contados do canto
    // do quadro (a âncora da vista): numa panorâmica que a guarda, os mesmos retalhos.
    const QPointF a0 = base.paraDispositivo(linhas[0].p1()), b0 = base.paraDispositivo(linhas[0].p2());
    const bool vertical = std::abs(b0.y() - a0.y()) >= std::abs(b0.x() - a0.x());
    const int eixo = vertical ? 1 : 0;
    const auto maior = [eixo](const QPointF& v) { return eixo ? v.y() : v.x(); };
    const auto menor = [eixo](const QPointF& v) { return eixo ? v.x() : v.y(); };
    double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
    for (int i = 0; i < nLinhas; ++i)
        for (const QPointF& v : {base.paraDispositivo(linhas[i].p1()), base.paraDispositivo(linhas[i].p2())}) {
            lo = std::min(lo, maior(v) - margem);
            hi = std::max(hi, maior(v) + margem);
        }
    lo = std::max(lo, vista[eixo]);
    hi = std::min(hi, vista[eixo + 2]);
    constexpr int kPasso = 48;
    const double origem = std::round(base.m_quadro[eixo]);
    const int k0 = int(std::floor((lo - origem) / kPasso));
    const int k1 = int(std::floor((hi - origem) / kPasso));
    const QTransform paraMundo = QTransform::fromScale(base.m_escala, base.m_escala)
                                     .translate(base.m_desvio.x() / base.m_escala, base.m_desvio.y() / base.m_escala)
                                     .inverted();
    for (int k = k0; k <= k1; ++k) {
        const double m0 = origem + double(k) * kPasso, m1 = m0 + kPasso;
        // O trecho do eixo menor que as linhas ocupam entre m0 e m1 (com o alcance).
        double n0 = std::numeric_limits<double>::max(), n1 = std::numeric_limits<double>::lowest();
        for (int i = 0; i < nLinhas; ++i) {
            const QPointF a = base.paraDispositivo(linhas[i].p1()), b = base.paraDispositivo(linhas[i].p2());
            const double da = maior(b) - maior(a);
            double t0 = 0, t1 = 1;
            if (std::abs(da) > 1e-9) {
                t0 = std::clamp((m0 - margem - maior(a)) / da, 0.0, 1.0);
                t1 = std::clamp((m1 + margem - maior(a)) / da, 0.0, 1.0);
            }
            const double x0 = menor(a) + t0 * (menor(b) - menor(a)), x1 = menor(a) + t1 * (menor(b) - menor(a));
            n0 = std::min({n0, x0 - margem, x1 - margem});
            n1 = std::max({n1, x0 + margem, x1 + margem});
        }
        double caixa[4];
        caixa[eixo] = m0;
        caixa[eixo + 2] = m1;
        caixa[1 - eixo] = std::floor(n0);
        caixa[3 - eixo] = std::ceil(n1);
        for (int c = 0; c < 2; ++c) {
            caixa[c] = std::max(caixa[c], std::round(base.m_quadro[c]));
            caixa[c + 2] = std::min(caixa[c + 2], std::round(base.m_quadro[c + 2]));
        }
        if (caixa[0] >= caixa[2] || caixa[1] >= caixa[3] || caixa[0] >= vista[2] || caixa[2] <= vista[0]
            || caixa[1] >= vista[3] || caixa[3] <= vista[1])
            continue;
        RasterEfeito r;
        r.comecar(p);
        std::copy(caixa, caixa + 4, r.m_quadro);
        r.limitar(std::numeric_limits<int>::max());
        const QRectF mundo =
            paraMundo.mapRect(QRectF(QPointF(caixa[0], caixa[1]), QPointF(caixa[2], caixa[3]))).adjusted(-1, -1, 1, 1);
        preencher(r, mundo);
        r.terminar();
    }
    return true;
}

void RasterEfeito::rasterizar(QPainter* p, int primeiro, int ultimo, int x0, int y0, int w, int h)
{
    // Só as linhas do retalho que caem no alvo (numa faixa do quadro, as dela); as
    // contas seguem na origem do retalho, a mesma em todas as faixas.
    int ry0 = std::max(0, -y0);
    int ry1 = std::min(h, int(std::ceil(m_dispositivo[1])) - y0);
    // E só o que o recorte deixa ver (a faixa, o retalho sujo): as contas de cada
    // pixel não mudam, porque a origem do retalho é a mesma; o resto nem se calcula.
    // Com áreas, elas mesmas limitam (e caem dentro do recorte): o recorte não se consulta.
    int kx0 = 0, kx1 = w;
    if (!g_areas && p->hasClipping()) {
        const QTransform guardada = p->worldTransform();
        p->setWorldTransform(QTransform());
        const QRectF r = p->clipBoundingRect();
        p->setWorldTransform(guardada);
        ry0 = std::max(ry0, int(std::floor(r.top() * m_dpr)) - y0);
        ry1 = std::min(ry1, int(std::ceil(r.bottom() * m_dpr)) - y0);
        kx0 = std::max(0, int(std::floor(r.left() * m_dpr)) - x0);
        kx1 = std::min(w, int(std::ceil(r.right() * m_dpr)) - x0);
    }
    if (ry0 >= ry1 || kx0 >= kx1)
        return;
    // Com áreas, cada pedaço de área que cai no retalho se calcula e se compõe à parte
    // (o recorte do pintor fica de fora): só os pixels dos pedaços se calculam.
    if (const Areas* areas = g_areas) {
        // Interseção e união de retângulos (positivos) aqui mesmo: as do QRect não se
        // expandem no laço, e na visão geral são dezenas de milhares por quadro.
        const auto cortar = [](const QRect& a, const QRect& b) {
            const int l = std::max(a.left(), b.left()), t = std::max(a.top(), b.top());
            const int r = std::min(a.right(), b.right()), f = std::min(a.bottom(), b.bottom());
            return l > r || t > f ? QRect() : QRect(QPoint(l, t), QPoint(r, f));
        };
        const auto unir = [](const QRect& a, const QRect& b) {
            if (a.isEmpty())
                return b;
            if (b.isEmpty())
                return a;
            return QRect(QPoint(std::min(a.left(), b.left()), std::min(a.top(), b.top())),
                         QPoint(std::max(a.right(), b.right()), std::max(a.bottom(), b.bottom())));
        };
        const QRect retalho = cortar(QRect(x0 + kx0, y0 + ry0, kx1 - kx0, ry1 - ry0), areas->m_limites);
        // E em cada pedaço só a caixa dos comandos que o tocam: fora delas o retalho é vazio.
        QVarLengthArray<QRect, 32> caixas;
        for (int indice = primeiro; indice < ultimo; ++indice) {
            const Comando& c = m_comandos.at(indice);
            const QRect k = cortar(QRect(QPoint(int(std::floor(c.caixa[0])), int(std::floor(c.caixa[1]))),
                                         QPoint(int(std::ceil(c.caixa[2])) - 1, int(std::ceil(c.caixa[3])) - 1)),
                                   retalho);
            if (!k.isEmpty())
                caixas.append(k);
        }
        if (caixas.isEmpty())
            return;
        // As áreas vêm em faixas, de cima para baixo, e em cada faixa da esquerda para a
        // direita: só as das linhas do retalho e, em cada faixa, só as das suas colunas.
        const QRect* fim = areas->m_areas + areas->m_n;
        const QRect* faixa = std::lower_bound(areas->m_areas, fim, retalho.top(),
                                              [](const QRect& a, int topo) { return a.bottom() < topo; });
        while (faixa != fim && faixa->top() <= retalho.bottom()) {
            const int topo = faixa->top();
            const QRect* fimDaFaixa =
                std::upper_bound(faixa, fim, topo, [](int t, const QRect& a) { return t < a.top(); });
            const QRect* area = std::lower_bound(faixa, fimDaFaixa, retalho.left(),
                                                 [](const QRect& a, int esquerda) { return a.right() < esquerda; });
            for (; area != fimDaFaixa && area->left() <= retalho.right(); ++area) {
                const QRect r = cortar(*area, retalho);
                if (r.isEmpty())
                    continue;
                QRect justa;
                for (const QRect& k : caixas)
                    justa = unir(justa, cortar(k, r));
                if (!justa.isEmpty())
                    rasterizarTrecho(p, primeiro, ultimo, x0, y0, justa.left() - x0, justa.right() + 1 - x0,
                                     justa.top() - y0, justa.bottom() + 1 - y0, areas);
            }
            faixa = fimDaFaixa;
        }
        return;
    }
    rasterizarTrecho(p, primeiro, ultimo, x0, y0, kx0, kx1, ry0, ry1, nullptr);
}

namespace {

// O ponto luminoso de um retalho (centro e raios em pixels, contados da origem do
// retalho): a corda de cada linha e a cobertura de cada pixel, as mesmas na
// composição por planos e na direta.
struct GeometriaDoPonto {
    float px, py;
    float rh, r; // raios do halo e do disco
    float alcance2;
    float pequeno; // disco menor que um pixel: a faixa radial vira área (π r² no lugar de 4 r²)
    float inversoRh;
    GeometriaDoPonto(const float* meia, const QPointF& centro, int x0, int y0)
        : px(float(centro.x() - x0))
        , py(float(centro.y() - y0))
        , rh(meia[0])
        , r(meia[1])
        , alcance2(std::max(rh, r + 0.5f) * std::max(rh, r + 0.5f))
        , pequeno(std::min(1.0f, 2 * r) * (1 - 0.2146f * std::max(0.0f, 1 - r)))
        , inversoRh(rh > 0 ? 1 / rh : 0)
    {
    }
    // Em cada linha só os pixels cujo centro cai na corda do círculo de alcance, dentro de
    // [cx0, cx1): fora dela o halo e o disco dão 0 e o pixel sai o mesmo. A folga de um
    // milésimo de pixel cobre o arredondamento da raiz.
    bool linha(int y, int cx0, int cx1, int& lx0, int& lx1, float& dy) const
    {
        dy = y + 0.5f - py;
        const float resto = alcance2 - dy * dy;
        if (resto <= 0)
            return false;
        const float corda = std::sqrt(resto);
        lx0 = std::max(cx0, int(std::floor(px - corda - 0.5f - 1e-3f)) + 1);
        lx1 = std::min(cx1, int(std::ceil(px + corda - 0.5f + 1e-3f)));
        return lx0 < lx1;
    }
    // Cada linha de [cy0, cy1) que a corda cruza: f(y, lx0, lx1, dy).
    template <typename F>
    void porLinha(int cy0, int cy1, int cx0, int cx1, const F& f) const
    {
        for (int y = cy0; y < cy1; ++y) {
            int lx0 = 0, lx1 = 0;
            float dy = 0;
            if (linha(y, cx0, cx1, lx0, lx1, dy))
                f(y, lx0, lx1, dy);
        }
    }
    float distancia(int x, float dy) const
    {
        const float dx = float(x) + 0.5f - px;
        return std::sqrt(dx * dx + dy * dy);
    }
    float halo(float d) const { return d < rh ? 1 - d * inversoRh : 0.0f; }
    float disco(float d) const { return cobertura(d, r) * pequeno; }
};

// A cor acumulada de um pixel (pré-multiplicada, 0..1) em 8 bits, componentes limitadas ao alfa.
inline QRgb emPixel(float vermelho, float verde, float azul, float alfa)
{
    const uint a = uint(int(alfa * 255 + 0.5f));
    const uint r = std::min(a, uint(int(vermelho * 255 + 0.5f)));
    const uint g = std::min(a, uint(int(verde * 255 + 0.5f)));
    const uint b = std::min(a, uint(int(azul * 255 + 0.5f)));
    return (a << 24) | (r << 16) | (g << 8) | b;
}

#if defined(__GNUC__)
// A origem pré-multiplicada sobre o destino d, em cada componente de um vetor de pixels
// (de quatro ou de oito): as mesmas operações inteiras de sobrePixelSemDesvio. Sempre
// embutida, para sair com o conjunto de instruções de quem a chama (e por referência:
// nenhum vetor passa de uma função a outra).
template <typename Vetor>
inline __attribute__((always_inline)) void sobreEmVetor(const Vetor& o, Vetor& d)
{
    const Vetor a = 255u - (o >> 24);
    Vetor rb = (d & 0xff00ffu) * a;
    rb = ((rb + ((rb >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    Vetor ag = ((d >> 8) & 0xff00ffu) * a;
    ag = (ag + ((ag >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    d = o + (rb | ag);
}
#endif

} // namespace

KR_DUAS_VERSOES void RasterEfeito::comporLinha(QRgb* destino, const QRgb* origem, int n)
{
    // Em blocos de oito: a camada dos nós é quase toda transparente, e o bloco vazio
    // nem se escreve; no resto, sem desvios (origem vazia dá o destino, e opaca a
    // origem, pela mesma conta).
    int i = 0;
#if defined(__GNUC__)
    // Os oito de uma vez, em vetores escritos à mão (o compilador deixava a conta pixel a
    // pixel).
    typedef quint32 Oito __attribute__((vector_size(32)));
    typedef quint64 Quatro __attribute__((vector_size(32)));
    for (; i + 8 <= n; i += 8) {
        Oito o;
        std::memcpy(&o, origem + i, sizeof o);
        const Quatro q = reinterpret_cast<Quatro>(o);
        if ((q[0] | q[1] | q[2] | q[3]) == 0)
            continue;
        Oito d;
        std::memcpy(&d, destino + i, sizeof d);
        sobreEmVetor(o, d);
        std::memcpy(destino + i, &d, sizeof d);
    }
    // Um bloco de quatro antes da cauda pixel a pixel.
    typedef quint32 Quatro32 __attribute__((vector_size(16)));
    if (i + 4 <= n) {
        Quatro32 o, d;
        std::memcpy(&o, origem + i, sizeof o);
        std::memcpy(&d, destino + i, sizeof d);
        sobreEmVetor(o, d);
        std::memcpy(destino + i, &d, sizeof d);
        i += 4;
    }
#else
    for (; i + 8 <= n; i += 8) {
        QRgb alguma = 0;
        for (int j = 0; j < 8; ++j)
            alguma |= origem[i + j];
        if (alguma == 0)
            continue;
        for (int j = 0; j < 8; ++j)
            destino[i + j] = sobrePixelSemDesvio(origem[i + j], destino[i + j]);
    }
#endif
    for (; i < n; ++i)
        destino[i] = sobrePixelSemDesvio(origem[i], destino[i]);
}

KR_DUAS_VERSOES void RasterEfeito::rasterizarTrecho(QPainter* p, int primeiro, int ultimo, int x0, int y0, int kx0,
                                                    int kx1, int ry0, int ry1, const Areas* areas)
{
    // Por linha de execução: as faixas do quadro se rasterizam ao mesmo tempo. As
    // contas seguem na origem do retalho (x0, y0); só o trecho [kx0, kx1) × [ry0, ry1)
    // dele se calcula, com linhas de largura própria nos auxiliares.
    thread_local std::vector<float> cor;
    thread_local std::vector<float> distancia;
    thread_local std::vector<float> distanciaFina;
    // Os auxiliares só crescem: o que cada trecho usa se escreve antes de se ler, e
    // crescer de novo a cada trecho maior zerava a sobra à toa.
    const auto garantir = [](auto& v, size_t n) {
        if (v.size() < n)
            v.resize(n);
    };
    const int nLinhas = ry1 - ry0;
    const int larg = kx1 - kx0;
    // As linhas dos auxiliares em múltiplos de oito pixels, e os trechos de cada linha
    // também, contados da coluna kx0: os laços por pixel saem em vetores inteiros, sem
    // as sobras de um a sete pixels (que, nos traços curtos do arco e nos pontos,
    // custavam mais que o próprio vetor). Os pixels a mais ficam de fora do alcance
    // (cobertura 0, o pixel sai o mesmo) ou além da largura (não vão ao alvo).
    const int passo = (larg + 7) & ~7;
    const auto alinharDe = [&](int x) { return kx0 + ((x - kx0) & ~7); };
    const auto alinharAte = [&](int x) { return kx0 + std::min((x - kx0 + 7) & ~7, passo); };
    const auto alinharDe4 = [&](int x) { return kx0 + ((x - kx0) & ~3); };
    const auto alinharAte4 = [&](int x) { return kx0 + std::min((x - kx0 + 3) & ~3, passo); };
    // A caixa do comando dentro do trecho, contada da origem do retalho.
    struct NoTrecho {
        int cx0, cy0, cx1, cy1;
    };
    const auto noTrecho = [&](const Comando& c) {
        return NoTrecho{std::max(kx0, int(std::floor(c.caixa[0])) - x0),
                        std::max(ry0, int(std::floor(c.caixa[1])) - y0), std::min(kx1, int(std::ceil(c.caixa[2])) - x0),
                        std::min(ry1, int(std::ceil(c.caixa[3])) - y0)};
    };
    if (areas && ultimo == primeiro + 1 && m_comandos.at(primeiro).ponto) {
        // Um ponto sozinho (um ponto de cometa na visão geral): cada pixel se calcula
        // e se compõe no alvo de uma vez, com as mesmas contas, sem os planos de cor.
        const Comando& c = m_comandos.at(primeiro);
        const auto [cx0, cy0, cx1, cy1] = noTrecho(c);
        const GeometriaDoPonto ponto(c.meia, m_pontos.at(c.inicio), x0, y0);
        const Cor4 halo(c.cor[0]), disco(c.cor[1]);
        ponto.porLinha(cy0, cy1, cx0, cx1, [&](int y, int lx0, int lx1, float dy) {
            QRgb* destino = reinterpret_cast<QRgb*>(areas->m_bits + areas->m_bytesPorLinha * (y0 + y)) + x0;
            for (int x = lx0; x < lx1; ++x) {
                const float d = ponto.distancia(x, dy);
                float r = 0, g = 0, b = 0, a = 0;
                sobre(&r, &g, &b, &a, 0, halo, ponto.halo(d));
                sobre(&r, &g, &b, &a, 0, disco, ponto.disco(d));
                destino[x] = sobrePixelSemDesvio(emPixel(r, g, b, a), destino[x]);
            }
        });
        return;
    }
    // A cor acumulada em quatro planos (vermelho, verde, azul, alfa), pré-multiplicada.
    const size_t plano = size_t(passo) * nLinhas;
    // Com áreas, cada linha só zera, converte e compõe o trecho que algum comando tocou
    // (fora dele a cor acumulada é 0, que deixa o pixel de destino como estava): os
    // cometas da visão geral ocupam pouco do seu retângulo. Sem áreas, a linha inteira,
    // que vai para a imagem do retalho.
    thread_local std::vector<int> tocadoDe, tocadoAte;
    if (areas) {
        garantir(cor, plano * 4);
        tocadoDe.assign(size_t(nLinhas), passo);
        tocadoAte.assign(size_t(nLinhas), 0);
    } else {
        cor.assign(plano * 4, 0.0f);
        tocadoDe.assign(size_t(nLinhas), 0);
        tocadoAte.assign(size_t(nLinhas), larg);
    }
    // A linha y (do retalho) tocada em [a, b) (colunas do retalho): o que é novo se zera.
    const auto tocar = [&](int y, int a, int b) {
        const size_t l = size_t(y - ry0);
        int& de = tocadoDe[l];
        int& ate = tocadoAte[l];
        a -= kx0;
        b -= kx0;
        const auto zerar = [&](int i, int f) {
            for (size_t k = 0; k < 4; ++k)
                std::fill_n(&cor[k * plano + l * passo + size_t(i)], f - i, 0.0f);
        };
        if (de >= ate) {
            zerar(a, b);
            de = a;
            ate = b;
            return;
        }
        if (a < de) {
            zerar(a, de);
            de = a;
        }
        if (b > ate) {
            zerar(ate, b);
            ate = b;
        }
    };
    garantir(distancia, size_t(passo) * nLinhas);
    garantir(distanciaFina, size_t(passo) * nLinhas);

    for (int indice = primeiro; indice < ultimo; ++indice) {
        const Comando& c = m_comandos.at(indice);
        const QPointF* pts = m_pontos.constData() + c.inicio;
        float maior = 0;
        for (int k = 0; k < c.camadas; ++k)
            maior = std::max(maior, c.meia[k]);
        const auto [cx0, cy0, cx1, cy1] = noTrecho(c);
        if (cx0 >= cx1 || cy0 >= cy1)
            continue;

        if (c.ponto) {
            const GeometriaDoPonto ponto(c.meia, pts[0], x0, y0);
            const Cor4 halo(c.cor[0]), disco(c.cor[1]);
            ponto.porLinha(cy0, cy1, cx0, cx1, [&](int y, int lx0, int lx1, float dy) {
                lx0 = alinharDe4(lx0);
                lx1 = alinharAte4(lx1);
                tocar(y, lx0, lx1);
                // Sem desvios: além do halo e do disco a cobertura é 0 e o pixel sai o mesmo.
                const Planos linha(&cor[size_t(y - ry0) * passo] - size_t(kx0), plano);
                for (int x = lx0; x < lx1; ++x) {
                    const float d = ponto.distancia(x, dy);
                    sobre(linha, x, halo, ponto.halo(d));
                    sobre(linha, x, disco, ponto.disco(d));
                }
            });
            continue;
        }

        // Traço: a menor distância de cada pixel à polilinha dá a união das
        // cápsulas, isto é, o traço com pontas e junções redondas. Guarda-se o
        // quadrado e tira-se a raiz uma vez por pixel.
        // Caneta de menos de um pixel: o pintor a traça como fio de um pixel com a luz
        // reduzida pela largura, repartida entre dois pixels pela distância medida no
        // eixo menor da linha. A mesma regra aqui, numa segunda distância.
        bool algumFino = false;
        for (int k = 0; k < c.camadas; ++k)
            algumFino = algumFino || c.meia[k] < 0.5f;
        const int segmentos = std::max(c.n - 1, 1);
        // O fio fino segue o lugar do fio do pintor (c.fio).
        const float folgaFina = algumFino ? 1.0f : 0.0f;
        // Em cada linha só o trecho perto de algum segmento conta: o começo e o fim
        // dele, medidos antes, limitam o preparo das distâncias e a composição.
        thread_local std::vector<int> inicioDaLinha, fimDaLinha;
        inicioDaLinha.assign(size_t(nLinhas), std::numeric_limits<int>::max());
        fimDaLinha.assign(size_t(nLinhas), std::numeric_limits<int>::min());
        for (int etapa = 0; etapa < 2; ++etapa) {
            if (etapa == 1) {
                for (int y = cy0; y < cy1; ++y) {
                    int& i0 = inicioDaLinha[size_t(y - ry0)];
                    int& i1 = fimDaLinha[size_t(y - ry0)];
                    if (i0 >= i1)
                        continue;
                    i0 = alinharDe(i0);
                    i1 = alinharAte(i1);
                    std::fill(distancia.begin() + ptrdiff_t(y - ry0) * passo + (i0 - kx0),
                              distancia.begin() + ptrdiff_t(y - ry0) * passo + (i1 - kx0),
                              std::numeric_limits<float>::max());
                    if (algumFino)
                        std::fill(distanciaFina.begin() + ptrdiff_t(y - ry0) * passo + (i0 - kx0),
                                  distanciaFina.begin() + ptrdiff_t(y - ry0) * passo + (i1 - kx0),
                                  std::numeric_limits<float>::max());
                }
            }
            for (int s = 0; s < segmentos; ++s) {
                const QPointF a = pts[s];
                const QPointF b = pts[std::min(s + 1, c.n - 1)];
                const int sx0 = std::max(cx0, int(std::floor(std::min(a.x(), b.x()) - maior - 1 - folgaFina)) - x0);
                const int sy0 = std::max(cy0, int(std::floor(std::min(a.y(), b.y()) - maior - 1 - folgaFina)) - y0);
                const int sx1 = std::min(cx1, int(std::ceil(std::max(a.x(), b.x()) + maior + 1 + folgaFina)) - x0);
                const int sy1 = std::min(cy1, int(std::ceil(std::max(a.y(), b.y()) + maior + 1 + folgaFina)) - y0);
                const float ax = float(a.x() - x0), ay = float(a.y() - y0);
                const float vx = float(b.x() - a.x()), vy = float(b.y() - a.y());
                const float l2 = vx * vx + vy * vy;
                const float inv = l2 > 0 ? 1 / l2 : 0;
                const float alcance = std::max(maior + 0.5f, algumFino ? 1.0f : 0.0f);
                const float alcance2 = alcance * alcance;
                // Fator do eixo menor: a distância perpendicular dividida por ele.
                const float menor = l2 > 0 ? std::max(std::abs(vx), std::abs(vy)) / std::sqrt(l2) : 1.0f;
                const float inverso2 = 1 / (menor * menor);
                const float fx = c.fio[0], fy = c.fio[1];
                // Segmento longo e inclinado: em cada linha só a faixa perto dele.
                const float largo = l2 > 0 ? alcance * std::sqrt(l2) / std::max(std::abs(vy), 1e-6f) : 1e9f;
                for (int y = sy0; y < sy1; ++y) {
                    const float py = y + 0.5f - ay;
                    int lx0 = sx0, lx1 = sx1;
                    if (std::abs(vy) > 1e-6f && largo < float(sx1 - sx0)) {
                        const float xc = ax + py * vx / vy; // onde a reta cruza esta linha
                        lx0 = std::max(sx0, int(std::floor(xc - largo - 1 - folgaFina)));
                        lx1 = std::min(sx1, int(std::ceil(xc + largo + 1 + folgaFina)));
                    }
                    if (etapa == 0) {
                        inicioDaLinha[size_t(y - ry0)] = std::min(inicioDaLinha[size_t(y - ry0)], lx0);
                        fimDaLinha[size_t(y - ry0)] = std::max(fimDaLinha[size_t(y - ry0)], lx1);
                        continue;
                    }
                    if (lx0 >= lx1)
                        continue;
                    // Dentro do trecho alinhado da linha, que contém este.
                    lx0 = alinharDe(lx0);
                    lx1 = alinharAte(lx1);
                    float* linha = &distancia[size_t(y - ry0) * passo] - kx0;
                    float* linhaFina = &distanciaFina[size_t(y - ry0) * passo] - kx0;
                    // Sem desvios no laço (o compilador o leva a vetores): o mínimo só
                    // muda dentro do alcance, e o fio fino vai num laço à parte.
                    for (int x = lx0; x < lx1; ++x) {
                        const float px = float(x) + 0.5f - ax;
                        const float t = minimo(maximo((px * vx + py * vy) * inv, 0.0f), 1.0f);
                        const float dx = px - t * vx, dy = py - t * vy;
                        const float d2 = dx * dx + dy * dy;
                        const float antes = linha[x];
                        linha[x] = d2 < alcance2 ? minimo(antes, d2) : antes;
                    }
                    if (algumFino)
                        for (int x = lx0; x < lx1; ++x) {
                            const float qx = float(x) + 0.5f - ax - fx, qy = py - fy;
                            const float tf = minimo(maximo((qx * vx + qy * vy) * inv, 0.0f), 1.0f);
                            const float ex = qx - tf * vx, ey = qy - tf * vy;
                            linhaFina[x] = minimo(linhaFina[x], (ex * ex + ey * ey) * inverso2);
                        }
                }
            }
        }
        // A composição, camada por camada em cada linha (a ordem de cada pixel é a
        // mesma): as raízes primeiro, depois cada camada num laço sem desvios. Fora do
        // alcance a cobertura é 0 e o pixel sai o mesmo.
        thread_local std::vector<float> raizes, finas;
        garantir(raizes, size_t(passo));
        garantir(finas, size_t(passo));
        for (int y = cy0; y < cy1; ++y) {
            const int i0 = inicioDaLinha[size_t(y - ry0)], i1 = fimDaLinha[size_t(y - ry0)];
            if (i0 >= i1)
                continue;
            const int n = i1 - i0;
            const float* d2 = &distancia[size_t(y - ry0) * passo + (i0 - kx0)];
            const float* f2 = &distanciaFina[size_t(y - ry0) * passo + (i0 - kx0)];
            float* d = raizes.data();
            float* fina = finas.data();
            for (int i = 0; i < n; ++i)
                d[i] = std::sqrt(d2[i]);
            if (algumFino)
                for (int i = 0; i < n; ++i)
                    fina[i] = maximo(0.0f, 1 - std::sqrt(f2[i]));
            tocar(y, i0, i1);
            const Planos destino(&cor[size_t(y - ry0) * passo + (i0 - kx0)], plano);
            if (!algumFino && c.camadas >= 1 && c.camadas <= 4) {
                switch (c.camadas) {
                case 1:
                    comporCamadas<1>(destino, d, n, c.meia, c.cor);
                    break;
                case 2:
                    comporCamadas<2>(destino, d, n, c.meia, c.cor);
                    break;
                case 3:
                    comporCamadas<3>(destino, d, n, c.meia, c.cor);
                    break;
                default:
                    comporCamadas<4>(destino, d, n, c.meia, c.cor);
                    break;
                }
                continue;
            }
            for (int k = 0; k < c.camadas; ++k) {
                const float m = c.meia[k];
                const Cor4 corDaCamada(c.cor[k]);
                if (m < 0.5f) {
                    const float dobro = 2 * m;
                    for (int i = 0; i < n; ++i)
                        sobre(destino, i, corDaCamada, dobro * fina[i]);
                } else {
                    for (int i = 0; i < n; ++i)
                        sobre(destino, i, corDaCamada, cobertura(d[i], m));
                }
            }
        }
    }

    // Cada pixel da cor acumulada em 8 bits pré-multiplicados (componentes limitadas ao alfa).
    // (só o trecho tocado de cada linha, [de, ate), contado da coluna kx0).
    const auto emPixels = [&](int y, QRgb* saida, int de, int ate) {
        const size_t linha = size_t(y) * passo;
        const float* vermelho = &cor[linha];
        const float* verde = vermelho + plano;
        const float* azul = verde + plano;
        const float* alfa = azul + plano;
        // Sem desvios (o compilador leva o laço a vetores).
        for (int x = de; x < ate; ++x)
            saida[x] = emPixel(vermelho[x], verde[x], azul[x], alfa[x]);
    };
    if (areas) {
        thread_local std::vector<QRgb> pixels;
        garantir(pixels, size_t(passo));
        for (int y = ry0; y < ry1; ++y) {
            // Só as colunas do trecho vão ao alvo.
            const int de = tocadoDe[size_t(y - ry0)], ate = std::min(tocadoAte[size_t(y - ry0)], larg);
            if (de >= ate)
                continue;
            QRgb* destino = reinterpret_cast<QRgb*>(areas->m_bits + areas->m_bytesPorLinha * (y0 + y)) + x0 + kx0;
            emPixels(y - ry0, pixels.data(), de, ate);
            // Alfa 0 dá o pixel de destino, e alfa 255 o de origem, pela mesma conta.
            comporLinha(destino + de, pixels.data() + de, ate - de);
        }
        return;
    }
    thread_local QImage imagem;
    if (imagem.width() < larg || imagem.height() < nLinhas)
        imagem = QImage(std::max(larg, imagem.width()), std::max(nLinhas, imagem.height()),
                        QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < nLinhas; ++y)
        emPixels(y, reinterpret_cast<QRgb*>(imagem.scanLine(y)), 0, larg);
    imagem.setDevicePixelRatio(m_dpr);
    const QTransform guardada = p->worldTransform();
    p->setWorldTransform(QTransform());
    p->drawImage(QPointF((x0 + kx0) / m_dpr, (y0 + ry0) / m_dpr), imagem, QRectF(0, 0, larg, nLinhas));
    p->setWorldTransform(guardada);
}

} // namespace kr
