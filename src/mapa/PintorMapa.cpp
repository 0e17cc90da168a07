#include "PintorMapa.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <QElapsedTimer>
#include <QObject>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QThread>
#include <QThreadPool>
#include <QVarLengthArray>

#ifdef Q_OS_LINUX
#include <time.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "DesenhoEnlace.h"
#include "PinturaEmFaixas.h"
#include "RasterEfeito.h"

namespace kr {

namespace {

constexpr double kFolgaNo = 8;

// O quadro inteiro numa faixa só, com a vista parada: até três quartos do tique de
// processador (12 ms); tantos quadros seguidos acima disso antes de repartir, e repartido,
// de tantos em tantos quadros uma faixa só de novo, para ver se já cabe.
constexpr qint64 kFaixaUnicaAteNs = 12'000'000;
constexpr int kCarosAteRepartir = 3;
constexpr int kRepartidosAteProvar = 120;

// O processador gasto até aqui pela linha de quem chama, em ns: o que a pintura custou
// a ela, sem o tempo em que a máquina deu o núcleo a outro. Sem essa conta, o relógio.
qint64 processadorDaLinhaNs(const QElapsedTimer& relogio)
{
#ifdef Q_OS_LINUX
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0)
        return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
#endif
    return relogio.nsecsElapsed();
}

// As linhas da pintura ao fundo cedem os núcleos às da GUI: no Linux a prioridade
// do QThread não vale para linhas comuns (só a ociosa, que pararia de vez numa
// máquina ocupada), e o nice da linha sim. Uma vez por linha, que fica.
void baixarPrioridadeDestaLinha()
{
    thread_local bool baixada = false;
    if (baixada)
        return;
    baixada = true;
#ifdef Q_OS_LINUX
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10);
#else
    QThread::currentThread()->setPriority(QThread::LowPriority);
#endif
}

// As camadas de uma tela cheia (8 MB cada) em páginas grandes de memória, onde o
// sistema as dá: o tique lê e escreve ladrilhos espalhados pelas três camadas, e
// cada linha de pixels de um ladrilho cairia numa página de 4 KB diferente (a
// cada 16 ms, milhares de idas às tabelas de páginas). Cada camada começa num
// deslocamento seu dentro das páginas: com o mesmo, o mesmo pixel de duas camadas
// cairia nos mesmos conjuntos do cache (os 21 bits baixos do endereço iguais), e o
// quadro inteiro, que lê o fundo e escreve o quadro linha a linha, sai duas vezes
// mais lento. Fora do Linux, ou sem a memória alinhada, a imagem de sempre.
QImage imagemEmPaginasGrandes(const QSize& px, QImage::Format formato)
{
#ifdef Q_OS_LINUX
    constexpr size_t kPagina = size_t(2) << 20;
    const qsizetype linha = qsizetype(px.width()) * 4;
    const size_t bytes = size_t(linha) * size_t(std::max(px.height(), 0));
    if (px.width() > 0 && bytes >= kPagina && (formato == QImage::Format_ARGB32_Premultiplied
                                                  || formato == QImage::Format_RGB32)) {
        static std::atomic<unsigned> vez{0};
        const size_t desvio = size_t(vez++ % 8) * (4096 + 3 * 64);
        const size_t total = (desvio + bytes + kPagina - 1) / kPagina * kPagina;
        if (void* memoria = std::aligned_alloc(kPagina, total)) {
            madvise(memoria, total, MADV_HUGEPAGE);
            return QImage(static_cast<uchar*>(memoria) + desvio, px.width(), px.height(), linha, formato, std::free,
                          memoria);
        }
    }
#endif
    return QImage(px, formato);
}

void garantirCamada(QImage& camada, const QSize& px, qreal dpr, QImage::Format formato)
{
    if (camada.size() != px || camada.format() != formato)
        camada = imagemEmPaginasGrandes(px, formato);
    camada.setDevicePixelRatio(dpr);
}

// Folga do que se move num enlace além do segmento entre os centros (a mesma da
// caixa do enlace): brilho, faíscas, antenas e ondas.
constexpr double kFolgaDoQueSeMove = 30;

// Ladrilhos marcados de uma tela, juntados por linha.
struct Ladrilhos {
    int lado = PintorMapa::kLadoDoLadrilho;
    int colunas = 0;
    int linhas = 0;
    QVector<bool> marcados;
    Ladrilhos(const QSize& tela, int ladoDoLadrilho = PintorMapa::kLadoDoLadrilho)
        : lado(ladoDoLadrilho)
        , colunas((tela.width() + lado - 1) / lado)
        , linhas((tela.height() + lado - 1) / lado)
        , marcados(qsizetype(std::max(colunas, 0)) * std::max(linhas, 0), false)
    {
    }
    // Marca as colunas de x0 a x1 (pixels) na linha l.
    void marcar(int l, double x0, double x1)
    {
        if (l < 0 || l >= linhas || x1 < 0 || colunas <= 0)
            return;
        const int c0 = std::max(0, int(std::floor(x0 / lado)));
        const int c1 = std::min(colunas - 1, int(std::floor(x1 / lado)));
        if (c0 <= c1)
            std::fill_n(marcados.data() + qsizetype(l) * colunas + c0, c1 - c0 + 1, true);
    }
    // Os ladrilhos por onde passa o segmento de a a b (pixels), com a folga m para os lados.
    void marcarSegmento(const QPointF& a, const QPointF& b, double m)
    {
        const double topo = std::min(a.y(), b.y()) - m;
        const double base = std::max(a.y(), b.y()) + m;
        const int l0 = std::max(0, int(std::floor(topo / lado)));
        const int l1 = std::min(linhas - 1, int(std::floor(base / lado)));
        const double dy = b.y() - a.y();
        for (int k = l0; k <= l1; ++k) {
            // O trecho do segmento entre as linhas do ladrilho (com a folga), e a folga dos lados.
            double x0 = std::min(a.x(), b.x()), x1 = std::max(a.x(), b.x());
            if (std::abs(dy) > 1e-9) {
                const double t0 = std::clamp((k * lado - m - a.y()) / dy, 0.0, 1.0);
                const double t1 = std::clamp(((k + 1) * lado + m - a.y()) / dy, 0.0, 1.0);
                const double xa = a.x() + t0 * (b.x() - a.x()), xb = a.x() + t1 * (b.x() - a.x());
                x0 = std::min(xa, xb);
                x1 = std::max(xa, xb);
            }
            marcar(k, x0 - m, x1 + m);
        }
    }
    void marcarRetangulo(const QRectF& r)
    {
        const int l0 = std::max(0, int(std::floor(r.top() / lado)));
        const int l1 = std::min(linhas - 1, int(std::floor(r.bottom() / lado)));
        for (int l = l0; l <= l1; ++l)
            marcar(l, r.left(), r.right());
    }
    // Uma área por linha de ladrilhos, do primeiro marcado ao último: cada área é uma
    // passada por tudo o que a toca (enlaces longos se traçam de novo em cada uma), e
    // poucas áreas largas saem mais baratas que muitas estreitas.
    QVector<QRect> retangulos(const QSize& tela) const
    {
        QVector<QRect> r;
        for (int l = 0; l < linhas; ++l) {
            int primeiro = -1, ultimo = -1;
            for (int c = 0; c < colunas; ++c)
                if (marcados.at(qsizetype(l) * colunas + c)) {
                    if (primeiro < 0)
                        primeiro = c;
                    ultimo = c;
                }
            if (primeiro >= 0)
                r.append(QRect(primeiro * lado, l * lado, (ultimo - primeiro + 1) * lado, lado)
                             .intersected(QRect(QPoint(0, 0), tela)));
        }
        return r;
    }
    // Cada trecho seguido de marcados de uma linha num retângulo, e linhas seguidas
    // com os mesmos trechos numa faixa só: retângulos em faixas, sem sobreposição,
    // na ordem de uma QRegion (setRects).
    QVector<QRect> corridas(const QSize& tela) const
    {
        QVector<QRect> r;
        const QRect dentro(QPoint(0, 0), tela);
        const auto mesmaLinha = [&](int a, int b) {
            return std::equal(marcados.cbegin() + qsizetype(a) * colunas,
                              marcados.cbegin() + qsizetype(a + 1) * colunas,
                              marcados.cbegin() + qsizetype(b) * colunas);
        };
        for (int l = 0; l < linhas;) {
            const bool* linha = marcados.constData() + qsizetype(l) * colunas;
            if (std::find(linha, linha + colunas, true) == linha + colunas) {
                ++l;
                continue;
            }
            int fim = l + 1;
            while (fim < linhas && mesmaLinha(l, fim))
                ++fim;
            for (int c = 0; c < colunas;) {
                if (!linha[c]) {
                    ++c;
                    continue;
                }
                int ate = c + 1;
                while (ate < colunas && linha[ate])
                    ++ate;
                r.append(QRect(c * lado, l * lado, (ate - c) * lado, (fim - l) * lado).intersected(dentro));
                c = ate;
            }
            l = fim;
        }
        return r;
    }
};

// Como a camada dos nós cobre o retângulo (pixels do dispositivo, dentro da imagem).
// blocos (quando dado, e o retângulo é de até 16 × 16): em cada linha do retângulo,
// dois bits, um por bloco de 8 pixels, ligados onde a camada tem algum pixel.
PintorMapa::Camadas::Cobertura coberturaDe(const QImage& nos, const QRect& r, quint32* blocos = nullptr)
{
    QRgb todos = 0xffffffffu, algum = 0;
    quint32 mascara = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb* linha = reinterpret_cast<const QRgb*>(nos.constScanLine(y)) + r.left();
        QRgb blocosDaLinha[2] = {0, 0};
        for (int x = 0; x < r.width(); ++x) {
            todos &= linha[x];
            blocosDaLinha[(x >> 3) & 1] |= linha[x];
        }
        algum |= blocosDaLinha[0] | blocosDaLinha[1];
        const int bit = 2 * (y - r.top());
        if (bit < 32)
            mascara |= (blocosDaLinha[0] ? 1u : 0u) << bit | (blocosDaLinha[1] ? 2u : 0u) << bit;
    }
    if (blocos)
        *blocos = r.width() <= 16 && r.height() <= 16 ? mascara : 0xffffffffu;
    if ((todos >> 24) == 0xffu)
        return PintorMapa::Camadas::Opaca;
    return algum == 0 ? PintorMapa::Camadas::Vazia : PintorMapa::Camadas::EmParte;
}

// Os nós (a camada transparente deles) por cima do retângulo r da imagem (pixels do
// dispositivo), com a mesma conta do pintor. Com a cobertura (vista antes, na linha de quem
// chama; nula, tudo se compõe), em cada linha de ladrilhos só nos ladrilhos em que a camada
// dos nós tem algo e, nos de escala 1, só nos blocos de 8 pixels de cada linha em que ela
// tem algo (o resto nem se lê).
struct NosPorCima {
    const QImage& nos;
    const qint8* cobertura = nullptr;
    const quint32* blocos = nullptr;
    int lado = 0; // do ladrilho, em pixels do dispositivo
    int colunas = 0; // de ladrilhos
    int k = 1; // a escala
    void comporLinhas(uchar* bits, qsizetype linha, const QRect& r, int x0, int x1) const
    {
        for (int y = r.top(); y <= r.bottom(); ++y)
            RasterEfeito::comporLinha(reinterpret_cast<QRgb*>(bits + linha * y) + x0,
                                      reinterpret_cast<const QRgb*>(nos.constScanLine(y)) + x0, x1 - x0);
    }
    void compor(uchar* bits, qsizetype linha, const QRect& r) const
    {
        if (!cobertura) {
            comporLinhas(bits, linha, r, r.left(), r.right() + 1);
            return;
        }
        for (int l = r.top() / lado; l <= r.bottom() / lado; ++l) {
            const int topo = std::max(r.top(), l * lado);
            const QRect faixa(r.left(), topo, r.width(), std::min(r.bottom() + 1, (l + 1) * lado) - topo);
            const qint8* daLinha = cobertura + qsizetype(l) * colunas;
            const quint32* blocosDaLinha = blocos + qsizetype(l) * colunas;
            const int ultima = r.right() / lado;
            for (int col = r.left() / lado; col <= ultima; ++col) {
                if (daLinha[col] == PintorMapa::Camadas::Vazia)
                    continue;
                const int x0 = std::max(r.left(), col * lado), x1 = std::min(r.right() + 1, (col + 1) * lado);
                const quint32 dosBlocos = blocosDaLinha[col];
                if (k != 1 || dosBlocos == 0xffffffffu) {
                    comporLinhas(bits, linha, faixa, x0, x1);
                    continue;
                }
                const int meio = col * lado + 8;
                for (int y = faixa.top(); y <= faixa.bottom(); ++y) {
                    const quint32 dois = (dosBlocos >> (2 * (y - l * lado))) & 3u;
                    if (dois == 0)
                        continue;
                    const int a = (dois & 1u) ? x0 : std::max(x0, meio);
                    const int b = (dois & 2u) ? x1 : std::min(x1, meio);
                    if (a < b)
                        RasterEfeito::comporLinha(reinterpret_cast<QRgb*>(bits + linha * y) + a,
                                                  reinterpret_cast<const QRgb*>(nos.constScanLine(y)) + a, b - a);
                }
            }
        }
    }
};

// Os ladrilhos finos das camadas em escala inteira, com a cobertura de cada um vista
// uma vez enquanto a camada dos nós não muda; fora da escala inteira, ou sem a
// camada dos nós, nada se sabe.
class CoberturaDosLadrilhos
{
public:
    CoberturaDosLadrilhos(const InstantaneoMapa& q, PintorMapa::Camadas& c)
        : m_c(c)
        , m_k(int(q.dpr))
        , m_colunas((q.tamanho.width() + PintorMapa::kLadoFino - 1) / PintorMapa::kLadoFino)
        , m_linhas((q.tamanho.height() + PintorMapa::kLadoFino - 1) / PintorMapa::kLadoFino)
    {
        m_vale = m_k >= 1 && q.dpr == m_k && c.nos.format() == QImage::Format_ARGB32_Premultiplied
            && c.nos.size() == q.tamanho * m_k;
        const qsizetype n = qsizetype(m_colunas) * m_linhas;
        if (m_vale && c.coberturaDosNos.size() != n) {
            c.coberturaDosNos.fill(PintorMapa::Camadas::PorVer, n);
            c.blocosDosNos.fill(0xffffffffu, n);
        }
    }
    bool vale() const { return m_vale; }
    int colunas() const { return m_colunas; }
    int linhas() const { return m_linhas; }
    // O lado do ladrilho em pixels do dispositivo.
    int lado() const { return PintorMapa::kLadoFino * m_k; }
    // Vê a cobertura de todos os ladrilhos que as áreas (pixels do dispositivo) tocam, para
    // as faixas só a lerem: os nós por cima só onde há algo deles (tudo, sem a cobertura).
    NosPorCima verTudo(const QVector<QRect>& areas)
    {
        NosPorCima nos{m_c.nos};
        if (!m_vale)
            return nos;
        for (const QRect& r : areas)
            for (int l = r.top() / lado(); l <= r.bottom() / lado(); ++l)
                for (int col = r.left() / lado(); col <= r.right() / lado(); ++col)
                    de(col, l);
        nos.cobertura = m_c.coberturaDosNos.constData();
        nos.blocos = m_c.blocosDosNos.constData();
        nos.lado = lado();
        nos.colunas = m_colunas;
        nos.k = m_k;
        return nos;
    }
    PintorMapa::Camadas::Cobertura de(int coluna, int linha)
    {
        if (!m_vale)
            return PintorMapa::Camadas::PorVer;
        qint8& v = m_c.coberturaDosNos[qsizetype(linha) * m_colunas + coluna];
        if (v == PintorMapa::Camadas::PorVer)
            v = coberturaDe(m_c.nos,
                            QRect(coluna * lado(), linha * lado(), lado(), lado()) & QRect(QPoint(0, 0), m_c.nos.size()),
                            &m_c.blocosDosNos[qsizetype(linha) * m_colunas + coluna]);
        return PintorMapa::Camadas::Cobertura(v);
    }

private:
    PintorMapa::Camadas& m_c;
    int m_k;
    int m_colunas;
    int m_linhas;
    bool m_vale = false;
};

// Desmarca os ladrilhos (de kLadoFino) que a camada dos nós cobre inteiros de pixels opacos.
void deixarDeForaOsOpacos(Ladrilhos& l, const InstantaneoMapa& q, PintorMapa::Camadas& c)
{
    CoberturaDosLadrilhos cobertura(q, c);
    if (!cobertura.vale() || cobertura.colunas() != l.colunas || cobertura.linhas() != l.linhas)
        return;
    for (int linha = 0; linha < l.linhas; ++linha)
        for (int coluna = 0; coluna < l.colunas; ++coluna) {
            const qsizetype i = qsizetype(linha) * l.colunas + coluna;
            if (l.marcados.at(i) && cobertura.de(coluna, linha) == PintorMapa::Camadas::Opaca)
                l.marcados[i] = false;
        }
}

// A âncora em pixels do dispositivo do alvo, para o quadro do retalho rasterizado.
QRectF ancoraNoDispositivo(const InstantaneoMapa& q)
{
    const QRectF a = q.ancora.isValid() ? q.ancora : q.visivel();
    return QRectF((a.topLeft() * q.zoom + q.deslocamento) * q.dpr, a.size() * q.zoom * q.dpr);
}

// Cola as linhas dadas de uma camada (pixels do dispositivo) em fatias de poucas
// linhas: com muitas linhas de uma vez o Qt reparte a cópia no conjunto de linhas
// dele, e cada faixa do quadro esperaria por ele.
void colarEmFatias(QPainter& p, const QImage& alvo, const QImage& camada, const QRect& linhas)
{
    constexpr int kFatia = 48;
    for (int y = linhas.top(); y <= linhas.bottom(); y += kFatia) {
        const QRect fatia(linhas.left(), y, linhas.width(), std::min(kFatia, linhas.bottom() + 1 - y));
        p.drawImage(PinturaEmFaixas::recorte(alvo, fatia), camada, QRectF(fatia));
    }
}

} // namespace

QVector<QRect> PintorMapa::areasDoQueSeMove(const InstantaneoMapa& q, const QVector<int>& enlaces, double antes,
                                            double agora, Camadas& camadas, qint64 limite, bool* passou)
{
    if (passou)
        *passou = false;
    const QRectF tela(QPointF(0, 0), QSizeF(q.tamanho));
    QRectF caixas[kMaxCaixasAnimadas];
    // As caixas de agora de cada enlace, na tela, guardadas nas camadas.
    Camadas::QueSeMove deAgora;
    deAgora.tempo = agora;
    Ladrilhos marcasDeAgora(q.tamanho, kLadoFino);
    deAgora.inicio.reserve(enlaces.size() + 1);
    for (int i : enlaces) {
        deAgora.inicio.append(int(deAgora.caixas.size()));
        const EnlaceDaCena& e = q.cena->enlaces.at(i);
        const int n = caixasDoQueSeMove(e, agora, caixas);
        const double folga = folgaDoQueSeMove(e);
        for (int k = 0; k < n; ++k) {
            const QRectF r = telaDaCaixa(q, caixas[k], folga);
            deAgora.caixas.append(r);
            if (r.intersects(tela))
                marcasDeAgora.marcarRetangulo(r);
        }
    }
    deAgora.inicio.append(int(deAgora.caixas.size()));
    Ladrilhos l = marcasDeAgora;
    if (antes != agora) {
        // As de antes: as do último tique, quando foi nesse instante, ou contadas agora.
        const Camadas::QueSeMove& guardadas = camadas.queSeMove;
        if (guardadas.tempo == antes && guardadas.ladrilhos.size() == l.marcados.size()
            && guardadas.inicio.size() == enlaces.size() + 1) {
            bool* marcados = l.marcados.data();
            const bool* deAntes = guardadas.ladrilhos.constData();
            for (qsizetype k = 0; k < l.marcados.size(); ++k)
                marcados[k] = marcados[k] || deAntes[k];
        } else {
            for (int i : enlaces) {
                const EnlaceDaCena& e = q.cena->enlaces.at(i);
                const int n = caixasDoQueSeMove(e, antes, caixas);
                const double folga = folgaDoQueSeMove(e);
                for (int k = 0; k < n; ++k) {
                    const QRectF r = telaDaCaixa(q, caixas[k], folga);
                    if (r.intersects(tela))
                        l.marcarRetangulo(r);
                }
            }
        }
    }
    deAgora.ladrilhos = std::move(marcasDeAgora.marcados);
    camadas.queSeMove = std::move(deAgora);
    if (limite > 0 && passou) {
        const qint64 marcados = std::count(l.marcados.cbegin(), l.marcados.cend(), true);
        if (marcados * l.lado * l.lado > limite) {
            *passou = true;
            return {};
        }
    }
    deixarDeForaOsOpacos(l, q, camadas);
    return l.corridas(q.tamanho);
}

QRectF PintorMapa::telaDaCaixa(const InstantaneoMapa& q, const QRectF& mundo, double folga)
{
    return QRectF(mundo.topLeft() * q.zoom + q.deslocamento, mundo.size() * q.zoom)
        .adjusted(-folga, -folga, folga, folga);
}

double PintorMapa::folgaDoQueSeMove(const EnlaceDaCena& e)
{
    // Os pontos dos cometas da fibra (a caixa de cada um é a do halo) não passam de meio
    // pixel além dele, com o pintor ou rasterizados: um pixel basta, e na visão geral, com
    // milhares de pontos de poucos pixels, a folga decide quantos ladrilhos se repintam.
    // Nos traços, dois: a borda suavizada do pintor e a caixa do retalho rasterizado.
    return e.tipo == QLatin1String("FIBRA") ? 1 : 2;
}

QVector<QRect> PintorMapa::ladrilhosDasAreas(const InstantaneoMapa& q, const QVector<QRectF>& mundo,
                                             const QVector<int>& enlaces)
{
    Ladrilhos l(q.tamanho);
    const QRectF tela(QPointF(0, 0), QSizeF(q.tamanho));
    for (const QRectF& r : mundo) {
        // Na tela, com dois pixels de folga pela borda suavizada.
        const QRectF t = QRectF(r.topLeft() * q.zoom + q.deslocamento, r.size() * q.zoom).adjusted(-2, -2, 2, 2);
        if (t.intersects(tela))
            l.marcarRetangulo(t);
    }
    // Um enlace desenha a menos de kFolgaDoQueSeMove do seu segmento (brilho, antenas,
    // ondas): só os ladrilhos ao longo dele, não a caixa inteira (a de um enlace longo
    // e inclinado cobre meia tela).
    const double m = kFolgaDoQueSeMove * q.zoom + 3;
    for (int i : enlaces) {
        const EnlaceDaCena& e = q.cena->enlaces.at(i);
        l.marcarSegmento(e.pa * q.zoom + q.deslocamento, e.pb * q.zoom + q.deslocamento, m);
    }
    return l.retangulos(q.tamanho);
}

QRectF InstantaneoMapa::ancoraDe(double zoom, const QPointF& deslocamento, const QSize& tamanho, qreal dpr)
{
    // Em pixels do dispositivo sem o deslocamento: cada borda fica entre meio passo e
    // um passo e meio além da tela, e as duas cruzam um múltiplo juntas.
    const double k = zoom * dpr;
    if (!(k > 0))
        return QRectF();
    const double passo = kPassoDaAncora;
    const auto eixo = [&](double desloc, int lado, double* ini, double* fim) {
        const double x = -desloc * dpr;
        *ini = std::floor((x - passo / 2) / passo) * passo;
        *fim = *ini + std::ceil(lado * dpr / passo) * passo + 2 * passo;
    };
    double x0, x1, y0, y1;
    eixo(deslocamento.x(), tamanho.width(), &x0, &x1);
    eixo(deslocamento.y(), tamanho.height(), &y0, &y1);
    return QRectF(QPointF(x0 / k, y0 / k), QPointF(x1 / k, y1 / k));
}

QRectF InstantaneoMapa::faixaNoMundo(double topo, double altura) const
{
    return areaNoMundo(QRectF(0, topo, tamanho.width(), altura));
}

QRectF InstantaneoMapa::areaNoMundo(const QRectF& tela) const
{
    const double folga = 2 / zoom;
    return QRectF((tela.topLeft() - deslocamento) / zoom, tela.size() / zoom).adjusted(-folga, -folga, folga, folga);
}

PintorMapa::PintorMapa()
    : m_conjunto(std::make_unique<QThreadPool>())
{
    // A linha da GUI pinta uma das faixas: o conjunto tem uma linha a menos que os núcleos.
    m_conjunto->setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, 7));
    m_conjunto->setObjectName(QStringLiteral("pinturaDoMapa"));
    // As linhas ficam enquanto a tela vive: cada uma guarda os textos que compôs (com
    // os motores de fonte dela), e uma linha nova recomeçaria do zero.
    m_conjunto->setExpiryTimeout(-1);
    m_conjuntoDoFundo = std::make_unique<QThreadPool>();
    m_conjuntoDoFundo->setMaxThreadCount(m_conjunto->maxThreadCount());
    m_conjuntoDoFundo->setObjectName(QStringLiteral("pinturaAoFundo"));
    m_conjuntoDoFundo->setExpiryTimeout(-1);
    m_aoFundo = std::make_unique<QThreadPool>();
    m_aoFundo->setMaxThreadCount(1);
    m_aoFundo->setObjectName(QStringLiteral("camadasAoFundo"));
    m_aoFundo->setExpiryTimeout(-1);
}

PintorMapa::~PintorMapa()
{
    // O trabalho ao fundo pinta pelo conjunto dele: ele para antes.
    m_aoFundo->waitForDone();
    m_conjuntoDoFundo->waitForDone();
    m_conjunto->waitForDone();
}

void PintorMapa::pintarCamadasAoFundo(const InstantaneoMapa& q, std::shared_ptr<Camadas> c, bool separadas,
                                      QObject* contexto, std::function<void(std::shared_ptr<Camadas>)> pronto) const
{
    // O contexto vive mais que o trabalho: quem o tem tem este pintor, e o destrutor
    // do pintor espera o trabalho acabar. O pedido que o trabalho deixa na fila do
    // contexto se apaga com ele, se não rodar antes.
    m_aoFundo->start([this, q, c = std::move(c), separadas, contexto, pronto = std::move(pronto)]() mutable {
        pintarCamadasNo(m_conjuntoDoFundo.get(), true, q, *c, separadas, nullptr, nullptr, false);
        QMetaObject::invokeMethod(
            contexto, [c = std::move(c), pronto = std::move(pronto)]() mutable { pronto(std::move(c)); },
            Qt::QueuedConnection);
    });
}

void PintorMapa::prepararPintor(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

void PintorMapa::prepararNoMundo(QPainter& p, const InstantaneoMapa& q, double topo)
{
    prepararPintor(p);
    p.translate(q.deslocamento - QPointF(0, topo));
    p.scale(q.zoom, q.zoom);
}

void PintorMapa::pintarFundo(QPainter* p, const InstantaneoMapa& q) const
{
    p->fillRect(QRect(QPoint(0, 0), q.tamanho), q.fundo);
    p->translate(q.deslocamento);
    p->scale(q.zoom, q.zoom);
    if (q.grade)
        desenharGrade(p, q);
    desenharForaDoConteudo(p, q);
}

void PintorMapa::desenharGrade(QPainter* p, const InstantaneoMapa& q) const
{
    if (q.zoom < 0.45)
        return;
    // A área é o conteúdo no quadro da âncora (o que passa da tela não aparece): as
    // linhas não mudam numa panorâmica que guarda a âncora.
    const QRectF area = q.conteudo.intersected(q.ancora.isValid() ? q.ancora : q.visivel());
    if (area.width() <= 0 || area.height() <= 0)
        return;
    // As linhas caem em posições do dispositivo quase inteiras; a conta mundo × zoom +
    // deslocamento em ponto flutuante arredonda para um lado ou outro conforme o
    // deslocamento. Cada posição vai antes para a grade de 1/64 de pixel (a do
    // pintor) sem o deslocamento, que é inteiro: a linha sai a mesma em qualquer
    // panorâmica de pixels inteiros.
    const QTransform mundo = p->worldTransform();
    const double k = mundo.m11();
    const auto naGrade = [](double v) { return std::round(v * 64) / 64; };
    const double ex = mundo.dx(), ey = mundo.dy();
    QVector<QLineF> linhas;
    const double topo = naGrade(area.top() * k) + ey, base = naGrade(area.bottom() * k) + ey;
    const double esquerda = naGrade(area.left() * k) + ex, direita = naGrade(area.right() * k) + ex;
    for (double x = std::ceil(area.left() / 50) * 50; x <= area.right(); x += 50) {
        const double xd = naGrade(x * k) + ex;
        linhas.append(QLineF(xd, topo, xd, base));
    }
    for (double y = std::ceil(area.top() / 50) * 50; y <= area.bottom(); y += 50) {
        const double yd = naGrade(y * k) + ey;
        linhas.append(QLineF(esquerda, yd, direita, yd));
    }
    p->save();
    p->setWorldTransform(QTransform());
    p->setPen(QPen(q.tema.gradeMapa, 1));
    p->drawLines(linhas);
    p->restore();
}

void PintorMapa::desenharForaDoConteudo(QPainter* p, const InstantaneoMapa& q) const
{
    const QRectF& c = q.conteudo;
    const QPointF vistoIni = -q.deslocamento / q.zoom;
    const QPointF vistoFim = (QPointF(q.tamanho.width(), q.tamanho.height()) - q.deslocamento) / q.zoom;
    const QPointF ini(std::min(c.left(), vistoIni.x()) - 20, std::min(c.top(), vistoIni.y()) - 20);
    const QPointF fim(std::max(c.right(), vistoFim.x()) + 20, std::max(c.bottom(), vistoFim.y()) + 20);
    p->save();
    p->setPen(Qt::NoPen);
    // Só o pedaço do anel que cai no recorte, com dois pixels de folga: o Qt varre o
    // caminho inteiro a cada preenchimento, e uma consulta repinta dezenas de áreas
    // pequenas (o anel de uma rede ajustada cobre quase a tela). Dentro do recorte cada
    // pixel sai como do anel inteiro: as bordas que mudam de lugar ficam na folga, e a
    // de fora do anel nunca cai na tela (vinte unidades além da vista).
    QRectF fora(ini, fim);
    QRectF dentro = c;
    if (p->hasClipping()) {
        const double folga = 2 / q.zoom;
        fora = fora.intersected(p->clipBoundingRect().adjusted(-folga, -folga, folga, folga));
        dentro = dentro.intersected(fora);
    }
    const QColor sombra(100, 116, 139, 41);
    if (dentro.isEmpty()) {
        if (!fora.isEmpty())
            p->fillRect(fora, sombra); // cobre o recorte inteiro
    } else if (dentro != fora) {
        QPainterPath anel;
        anel.setFillRule(Qt::OddEvenFill);
        anel.addRect(fora);
        anel.addRect(dentro);
        p->fillPath(anel, sombra);
    }
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(QColor(100, 116, 139, 140), 2 / q.zoom));
    p->drawRect(c);
    p->restore();
}

QVector<QRect> PintorMapa::areasNoDispositivo(const InstantaneoMapa& q, const QVector<QRect>* so)
{
    // Só em escala inteira: as áreas caem em pixels inteiros do dispositivo e o
    // recorte de cada uma é exato.
    QVector<QRect> areas;
    if (!so || q.dpr != std::round(q.dpr) || q.dpr < 1)
        return areas;
    const int k = int(q.dpr);
    const QRect tela(QPoint(0, 0), q.tamanho);
    for (const QRect& r : *so) {
        const QRect dentro = r.intersected(tela);
        if (!dentro.isEmpty())
            areas.append(QRect(dentro.x() * k, dentro.y() * k, dentro.width() * k, dentro.height() * k));
    }
    return areas;
}

void PintorMapa::pintarCamadas(const InstantaneoMapa& q, Camadas& c, bool separadas, const QVector<bool>* deFora,
                               const QVector<QRect>* so, bool soNos) const
{
    pintarCamadasNo(m_conjunto.get(), false, q, c, separadas, deFora, so, soNos);
}

void PintorMapa::pintarCamadasNo(QThreadPool* conjunto, bool aoFundo, const InstantaneoMapa& q, Camadas& c,
                                 bool separadas, const QVector<bool>* deFora, const QVector<QRect>* so,
                                 bool soNos) const
{
    // Cada faixa pinta o fundo e os enlaces das suas linhas e, na camada
    // transparente deles, os nós (com animação ou no arrasto); sem animação nem
    // arrasto os nós vão direto por cima do fundo. No arrasto (com os nós de fora)
    // os enlaces têm também a sua camada: o fundo acompanha o conteúdo, e o que
    // ficou de fora se desenha entre as camadas. Com áreas (so), as camadas já
    // existem e só o que cai nelas se repinta, igual ao que a pintura inteira
    // deixaria ali.
    const CenaMapa& cena = *q.cena;
    const bool arrasto = deFora != nullptr;
    c.esquecerCobertura(); // a camada dos nós vai mudar
    const bool nosAParte = separadas || arrasto;
    const QSize px = q.tamanho * q.dpr;
    const auto deixado = [&](int no) { return arrasto && deFora->at(no); };
    const QRectF visivel = q.visivel();
    c.animadosVisiveis.clear();
    if (separadas)
        for (int i = 0; i < cena.enlaces.size(); ++i) {
            const EnlaceDaCena& e = cena.enlaces.at(i);
            if (e.animando && e.caixa.intersects(visivel) && !deixado(e.a) && !deixado(e.b))
                c.animadosVisiveis.append(i);
        }

    const QVector<QRect> areas = areasNoDispositivo(q, so);
    bool parcial = so != nullptr && c.fundo.size() == px && c.fundo.format() == QImage::Format_RGB32
        && (!nosAParte || (c.nos.size() == px && c.nos.format() == QImage::Format_ARGB32_Premultiplied))
        && (!arrasto || (c.enlaces.size() == px && c.enlaces.format() == QImage::Format_ARGB32_Premultiplied));
    if (parcial && areas.isEmpty() && q.dpr == std::round(q.dpr))
        return; // nada da tela a repintar
    parcial = parcial && !areas.isEmpty();
    // Só a camada dos nós: vale quando ela e o fundo já estão pintados nesta vista.
    soNos = soNos && separadas && !arrasto && c.fundo.size() == px && c.fundo.format() == QImage::Format_RGB32
        && c.nos.size() == px && c.nos.format() == QImage::Format_ARGB32_Premultiplied && (parcial || !so);
    garantirCamada(c.fundo, px, q.dpr, QImage::Format_RGB32);
    if (nosAParte)
        garantirCamada(c.nos, px, q.dpr, QImage::Format_ARGB32_Premultiplied);
    if (arrasto)
        garantirCamada(c.enlaces, px, q.dpr, QImage::Format_ARGB32_Premultiplied);
    // bits() aqui, na linha de quem chama: separa as imagens de cópias rasas antes das faixas.
    uchar* bitsNos = nosAParte ? c.nos.bits() : nullptr;
    uchar* bitsEnlaces = arrasto ? c.enlaces.bits() : nullptr;
    const QImage& modeloNos = c.nos;
    const QImage& modeloEnlaces = c.enlaces;
    const QVector<int>& animados = c.animadosVisiveis;
    const QRectF alcanceNos = visivel.adjusted(-kFolgaNo, -kFolgaNo, kFolgaNo, kFolgaNo);

    // Em parte: só os enlaces e nós que tocam alguma área, na ordem das listas.
    QVector<int> enlacesDaArea, nosDaArea;
    if (parcial) {
        QVector<QRectF> mundos;
        for (const QRect& a : std::as_const(areas))
            mundos.append(q.areaNoMundo(PinturaEmFaixas::recorte(c.fundo, a)));
        const auto toca = [&](const QRectF& r) {
            return std::any_of(mundos.cbegin(), mundos.cend(), [&](const QRectF& m) { return r.intersects(m); });
        };
        for (int i = 0; i < cena.enlaces.size() && !soNos; ++i)
            if (toca(cena.enlaces.at(i).caixa))
                enlacesDaArea.append(i);
        for (int i = 0; i < cena.nos.size(); ++i) {
            const QRectF r = cena.nos.at(i).retangulo.adjusted(-kFolgaNo, -kFolgaNo, kFolgaNo, kFolgaNo);
            if (r.intersects(visivel) && toca(r))
                nosDaArea.append(i);
        }
    }

    const QRectF quadro = ancoraNoDispositivo(q);
    const auto pintarArea = [&](QImage& imagem, const QRect& linhas) {
        if (aoFundo)
            baixarPrioridadeDestaLinha();
        const QRectF recorte = PinturaEmFaixas::recorte(imagem, linhas);
        const RasterEfeito::Quadro ancora(quadro, QRectF(linhas));
        const QRectF mundo = q.areaNoMundo(recorte);
        QPainter p;
        if (!soNos) {
            p.begin(&imagem);
            p.setClipRect(recorte);
            prepararPintor(p);
            pintarFundo(&p, q);
        }
        // As linhas desta faixa numa camada transparente, com o seu pintor no mundo.
        const auto transparente = [&](QImage& camada, QPainter& pintor, uchar* bits, const QImage& modelo) {
            camada = PinturaEmFaixas::mesmaMemoria(bits, modelo);
            PinturaEmFaixas::limpar(camada, linhas);
            pintor.begin(&camada);
            pintor.setClipRect(recorte);
            prepararNoMundo(pintor, q, 0);
            return &pintor;
        };

        QImage imagemEnlaces;
        QPainter pe;
        QPainter* enlaces = arrasto ? transparente(imagemEnlaces, pe, bitsEnlaces, modeloEnlaces) : &p;
        const auto enlace = [&](const EnlaceDaCena& e) {
            if (!e.caixa.intersects(mundo) || deixado(e.a) || deixado(e.b))
                return;
            // Quando algo anima, o rótulo do enlace animado vai para a camada dos nós,
            // por cima do que se move, como no desenho em ordem.
            desenharEnlace(enlaces, q, e, true, !separadas, !(separadas && e.animando));
        };
        if (!soNos && parcial) {
            for (int i : enlacesDaArea)
                enlace(cena.enlaces.at(i));
        } else if (!soNos) {
            for (const EnlaceDaCena& e : cena.enlaces)
                enlace(e);
        }
        if (pe.isActive())
            pe.end();

        QImage imagemNos;
        QPainter pn;
        QPainter* nos = nosAParte ? transparente(imagemNos, pn, bitsNos, modeloNos) : &p;
        for (int i : animados) {
            const EnlaceDaCena& e = cena.enlaces.at(i);
            if (e.monitorar && e.caixa.intersects(mundo))
                desenharRotuloDoEnlace(nos, q, e);
        }
        const QRectF alcanceFaixa = mundo.adjusted(-kFolgaNo, -kFolgaNo, kFolgaNo, kFolgaNo);
        const auto no = [&](int i) {
            const NoDaCena& n = cena.nos.at(i);
            if (n.retangulo.intersects(alcanceNos) && n.retangulo.intersects(alcanceFaixa) && !deixado(i))
                desenharNo(nos, q, n);
        };
        if (parcial) {
            for (int i : nosDaArea)
                no(i);
        } else {
            for (int i = 0; i < cena.nos.size(); ++i)
                no(i);
        }
    };
    if (parcial)
        PinturaEmFaixas::pintarAreas(conjunto, c.fundo, areas, pintarArea);
    else
        PinturaEmFaixas::pintar(conjunto, c.fundo, pintarArea);
}

void PintorMapa::pintarReduzido(const InstantaneoMapa& q, Camadas& c) const
{
    garantirCamada(c.reduzido, q.tamanho * q.dpr, q.dpr, QImage::Format_RGB32);
    const CenaMapa& cena = *q.cena;
    PinturaEmFaixas::pintar(m_conjunto.get(), c.reduzido, [&](QImage& imagem, const QRect& linhas) {
        const QRectF recorte = PinturaEmFaixas::recorte(imagem, linhas);
        const QRectF mundo = q.areaNoMundo(recorte);
        QPainter p(&imagem);
        p.setClipRect(recorte);
        pintarFundo(&p, q);
        p.setRenderHint(QPainter::Antialiasing, false);
        QPen caneta(Qt::black, 0);
        for (const EnlaceDaCena& e : cena.enlaces) {
            if (!e.caixa.intersects(mundo))
                continue;
            caneta.setColor(e.cor);
            p.setPen(caneta);
            p.drawLine(e.pa, e.pb);
        }
        p.setPen(Qt::NoPen);
        for (const NoDaCena& n : cena.nos)
            if (n.retangulo.intersects(mundo))
                p.fillRect(n.retangulo, n.cor);
    });
}

void PintorMapa::pintarQuadroAnimado(const InstantaneoMapa& q, Camadas& c, const QVector<QRect>* so, QImage* alvo,
                                     Faixas repartir) const
{
    const QImage& fundo = c.fundo;
    const QImage& nos = c.nos;
    // Quem dá o alvo o fez do tamanho do fundo (veja o cabeçalho): trocar por c.quadro em
    // silêncio deixaria a tela sem o quadro que quem chamou conta como pintado nela.
    Q_ASSERT(!alvo || (alvo->size() == fundo.size() && alvo->depth() == 32));
    const QVector<QRect> areas = areasNoDispositivo(q, so);
    // Num alvo de fora, o que ele tem fora das áreas é dele: as áreas valem sempre.
    const bool quadroValido = alvo || (c.quadro.size() == fundo.size() && c.quadro.format() == fundo.format());
    if (so && quadroValido && areas.isEmpty() && q.dpr == std::round(q.dpr))
        return; // nenhuma área cai na tela
    const bool parcial = quadroValido && !areas.isEmpty();
    if (!alvo && (c.quadro.size() != fundo.size() || c.quadro.format() != fundo.format()))
        c.quadro = imagemEmPaginasGrandes(fundo.size(), fundo.format());
    QImage& destino = alvo ? *alvo : c.quadro;
    destino.setDevicePixelRatio(q.dpr);
    const CenaMapa& cena = *q.cena;
    const QVector<int>& animados = c.animadosVisiveis;
    const QRectF quadro = ancoraNoDispositivo(q);
    const auto copiarFundo = [&](QImage& imagem, const QRect& linhas) {
        uchar* bits = imagem.bits();
        const int bytes = imagem.depth() / 8;
        const size_t largura = size_t(std::min(imagem.bytesPerLine(), fundo.bytesPerLine()));
        const size_t inicio = std::min(size_t(bytes) * linhas.left(), largura);
        const size_t copia = std::min(size_t(bytes) * linhas.width(), largura - inicio);
        for (int y = linhas.top(); y <= linhas.bottom(); ++y)
            std::memcpy(bits + imagem.bytesPerLine() * y + inicio, fundo.constScanLine(y) + inicio, copia);
    };
    if (parcial) {
        pintarQuadroEmAreas(q, c, areas, destino);
        return;
    }
    // Com a vista parada (o tique da visão geral ajustada), uma faixa só, na linha de quem
    // chama: cada faixa a mais monta de novo os efeitos dos enlaces que a cruzam e acorda
    // uma linha a cada 16 ms, e o processador gasto crescia com elas (com 1, 2 e 4 faixas,
    // cerca de 5, 6,5 e 8,5 ms por tique). Enquanto a vista anda, todas. E todas também
    // quando uma faixa só não cabe folgada no tique (mil enlaces animados na tela, em zoom
    // 1: 19 a 27 ms numa faixa, 4 ms em oito), que a linha da GUI presa além dele perde
    // quadros: alguns quadros caros seguidos, não um só (a memória disputada com outros
    // processos), e a prova de tempos em tempos. Em quantas faixas for, o quadro sai igual.
    Camadas::FaixaUnica& unica = c.faixaUnica;
    if (!q.poupar)
        unica = {};
    const bool repartido = unica.caros >= kCarosAteRepartir;
    const bool foraDoTique = repartir == Faixas::Todas;
    const bool umaFaixa = q.poupar && !foraDoTique && (!repartido || unica.repartidos >= kRepartidosAteProvar);
    const int faixas = umaFaixa ? 1 : 0;
    QElapsedTimer relogio;
    relogio.start();
    const qint64 antes = umaFaixa ? processadorDaLinhaNs(relogio) : 0;
    // Parada a vista, a cobertura dos nós (que vale enquanto a camada deles não muda) poupa
    // a leitura dela onde não há nó; enquanto a vista anda, ela se refaria a cada quadro.
    const NosPorCima nosPorCima = [&] {
        if (!q.poupar)
            return NosPorCima{nos};
        CoberturaDosLadrilhos cobertura(q, c);
        return cobertura.verTudo({QRect(QPoint(0, 0), fundo.size())});
    }();
    const auto pintarFaixa = [&](QImage& imagem, const QRect& linhas) {
        const RasterEfeito::Quadro ancora(quadro, QRectF(linhas));
        copiarFundo(imagem, linhas);
        uchar* bits = imagem.bits();
        {
            // Os efeitos direto na memória da faixa, como no tique: um drawImage por
            // retalho (milhares na visão geral) custava mais que os próprios retalhos.
            const RasterEfeito::Areas naFaixa(bits, imagem.bytesPerLine(), imagem.size(), &linhas, 1);
            const QRectF recorte = PinturaEmFaixas::recorte(imagem, linhas);
            QPainter p(&imagem);
            p.setClipRect(recorte);
            prepararNoMundo(p, q, 0);
            const QRectF mundo = q.areaNoMundo(recorte);
            // Só a parte animada, como no tique: sem guardar e repor o estado do pintor a
            // cada enlace (na visão geral, milhares de cópias de caneta, pincel e fonte por quadro).
            p.setBrush(Qt::NoBrush);
            for (int i : animados) {
                const EnlaceDaCena& e = cena.enlaces.at(i);
                if (e.caixa.intersects(mundo))
                    desenharParteAnimada(&p, q, e);
            }
        }
        // Os nós por cima, com a conta do pintor, sem passar por ele.
        if (nos.size() == imagem.size() && nos.format() == QImage::Format_ARGB32_Premultiplied
            && imagem.depth() == 32) {
            nosPorCima.compor(bits, imagem.bytesPerLine(), linhas);
            return;
        }
        QPainter p(&imagem);
        colarEmFatias(p, imagem, nos, linhas);
    };
    PinturaEmFaixas::pintar(m_conjunto.get(), destino, pintarFaixa, faixas);
    // Fora do tique, o quadro não conta para a escolha das faixas do tique.
    if (!q.poupar || foraDoTique)
        return;
    if (!umaFaixa) {
        ++unica.repartidos;
        return;
    }
    const bool caro = processadorDaLinhaNs(relogio) - antes > kFaixaUnicaAteNs;
    if (repartido) // a prova: cabendo, uma faixa de novo
        unica = caro ? Camadas::FaixaUnica{kCarosAteRepartir, 0} : Camadas::FaixaUnica{};
    else
        unica.caros = caro ? unica.caros + 1 : 0;
}

void PintorMapa::pintarQuadroEmAreas(const InstantaneoMapa& q, Camadas& c, const QVector<QRect>& areas,
                                     QImage& alvo) const
{
    // Só nas áreas (pixels do dispositivo, em faixas e sem sobreposição): o fundo
    // copiado, por cima a parte animada dos enlaces cujo movimento de agora cai nelas
    // e, por cima de tudo, os nós. Cada faixa pinta todos os seus pedaços de uma vez,
    // sob um recorte só: cada enlace se desenha uma vez por faixa, não uma por pedaço.
    const QImage& fundo = c.fundo;
    const CenaMapa& cena = *q.cena;
    const int k = int(q.dpr);
    const QRectF quadro = ancoraNoDispositivo(q);
    // As caixas do que se move agora, no dispositivo, contadas uma vez para todas as faixas.
    struct Movel {
        int enlace = -1;
        int primeira = 0;
        int n = 0;
        QRect uniao;
    };
    QVector<QRect> caixas;
    QVector<Movel> moveis;
    const QRect imagemToda(QPoint(0, 0), fundo.size());
    QRectF mundo[kMaxCaixasAnimadas];
    // As caixas deste instante guardadas pelo tique, quando foi nele.
    const Camadas::QueSeMove& guardadas = c.queSeMove;
    const bool usarGuardadas = guardadas.tempo == q.tempo && guardadas.inicio.size() == c.animadosVisiveis.size() + 1;
    QRectF naTela[kMaxCaixasAnimadas];
    for (int indice = 0; indice < c.animadosVisiveis.size(); ++indice) {
        const int i = c.animadosVisiveis.at(indice);
        const QRectF* telas = naTela;
        int n = 0;
        if (usarGuardadas) {
            telas = guardadas.caixas.constData() + guardadas.inicio.at(indice);
            n = guardadas.inicio.at(indice + 1) - guardadas.inicio.at(indice);
        } else {
            n = caixasDoQueSeMove(cena.enlaces.at(i), q.tempo, mundo);
            const double folga = folgaDoQueSeMove(cena.enlaces.at(i));
            for (int j = 0; j < n; ++j)
                naTela[j] = telaDaCaixa(q, mundo[j], folga);
        }
        Movel m;
        m.enlace = i;
        m.primeira = int(caixas.size());
        for (int j = 0; j < n; ++j) {
            const QRectF& t = telas[j];
            const QRect r = QRectF(t.topLeft() * k, t.size() * k).toAlignedRect().intersected(imagemToda);
            if (r.isEmpty())
                continue;
            caixas.append(r);
            m.uniao = m.uniao.united(r);
            ++m.n;
        }
        if (m.n > 0)
            moveis.append(m);
    }
    // A cobertura da camada dos nós em cada ladrilho das áreas, vista aqui, na linha de
    // quem chama (as faixas só a leem): onde ela é vazia, os nós não se compõem.
    CoberturaDosLadrilhos cobertura(q, c);
    const NosPorCima nosPorCima = cobertura.verTudo(areas);
    const auto pintarPedacos = [&](QImage& imagem, const QVector<QRect>& pedacos) {
        uchar* bits = imagem.bits();
        const qsizetype linha = imagem.bytesPerLine();
        const int bytes = imagem.depth() / 8;
        QVector<QRect> logicos;
        logicos.reserve(pedacos.size());
        QRect limite;
        for (const QRect& r : pedacos) {
            for (int y = r.top(); y <= r.bottom(); ++y)
                std::memcpy(bits + linha * y + size_t(bytes) * r.left(),
                            fundo.constScanLine(y) + size_t(bytes) * r.left(), size_t(bytes) * r.width());
            logicos.append(QRect(r.x() / k, r.y() / k, r.width() / k, r.height() / k));
            limite = limite.united(r);
        }
        // O recorte da âncora é o contorno dos pedaços: retalho fora dele nem se rasteriza.
        const RasterEfeito::Quadro ancora(quadro, QRectF(limite));
        {
            // Os efeitos vão direto para a memória, só nos pedaços; o recorte do pintor
            // (a região dos pedaços) só se põe para o desenho direto, quando um efeito recusa.
            RasterEfeito::Areas soNosPedacos(bits, linha, imagem.size(), pedacos.constData(), int(pedacos.size()));
            QRegion regiao;
            regiao.setRects(logicos.constData(), int(logicos.size()));
            // Quais células (de kCelula pixels) os pedaços tocam: a caixa de um movimento
            // que não toca nenhuma não tem o que pintar aqui. Conta de células, não de
            // regiões: na visão geral são milhares de caixas e de pedaços.
            constexpr int kCelula = 8;
            const int colunas = (imagem.width() + kCelula - 1) / kCelula;
            // Só as linhas de células do contorno dos pedaços.
            const int primeiraLinha = limite.top() / kCelula;
            const int ultimaLinha = limite.bottom() / kCelula;
            QVarLengthArray<bool, 1024> tocadas(qsizetype(colunas) * (ultimaLinha - primeiraLinha + 1));
            std::fill(tocadas.begin(), tocadas.end(), false);
            for (const QRect& r : pedacos)
                for (int cy = r.top() / kCelula; cy <= r.bottom() / kCelula; ++cy)
                    std::fill_n(tocadas.begin() + qsizetype(cy - primeiraLinha) * colunas + r.left() / kCelula,
                                r.right() / kCelula - r.left() / kCelula + 1, true);
            const auto tocaPedaco = [&](const QRect& r) {
                const int de = std::max(r.top() / kCelula, primeiraLinha);
                const int ate = std::min(r.bottom() / kCelula, ultimaLinha);
                for (int cy = de; cy <= ate; ++cy) {
                    const bool* linhaDeCelulas = tocadas.constData() + qsizetype(cy - primeiraLinha) * colunas;
                    if (std::find(linhaDeCelulas + r.left() / kCelula, linhaDeCelulas + r.right() / kCelula + 1, true)
                        != linhaDeCelulas + r.right() / kCelula + 1)
                        return true;
                }
                return false;
            };
            QPainter p(&imagem);
            soNosPedacos.recortarAoRecusar(&p, regiao);
            prepararNoMundo(p, q, 0);
            for (const Movel& m : std::as_const(moveis)) {
                if (!m.uniao.intersects(limite))
                    continue;
                if (std::any_of(caixas.cbegin() + m.primeira, caixas.cbegin() + m.primeira + m.n, tocaPedaco))
                    desenharParteAnimada(&p, q, cena.enlaces.at(m.enlace));
            }
        }
        // Os nós por cima, só onde a camada deles tem algo.
        for (const QRect& r : pedacos)
            nosPorCima.compor(bits, linha, r);
    };
    // Até meia tela (o tique de sempre): na linha de quem chama, sem acordar o
    // conjunto, que a cada 16 ms custaria mais processador que o próprio quadro (o
    // acordar e dormir das linhas); mais que isso, em faixas, para caber no tique.
    qint64 area = 0;
    for (const QRect& r : areas)
        area += qint64(r.width()) * r.height();
    if (2 * area <= qint64(fundo.width()) * fundo.height()) {
        pintarPedacos(alvo, areas);
        return;
    }
    // Mais que isso, em faixas. Com a vista parada, uma por meio milhão de pixels, não uma
    // por núcleo: cada faixa desenha de novo os enlaces que passam por ela, e com muitas
    // o processador gasto passa do dobro do de uma linha só (na visão geral, a cada
    // tique). Enquanto a vista anda, todas: o tique entre dois passos sai mais cedo.
    constexpr qint64 kPixelsPorFaixa = 512 * 1024;
    const int faixas = q.poupar ? int((area + kPixelsPorFaixa - 1) / kPixelsPorFaixa) : 0;
    PinturaEmFaixas::pintarAreasPorFaixa(m_conjunto.get(), alvo, areas, pintarPedacos, faixas);
}

} // namespace kr
