#pragma once

#include <functional>

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QVarLengthArray>

class QPainter;
class QRegion;

namespace kr {

// Rasteriza um efeito pequeno (brilho, arco, faíscas, cometa) em pixels do
// dispositivo num retalho próprio e o cola no pintor com uma só cópia: dezenas
// de traços largos com antialiasing saem pelo preço de uma imagem pequena.
// A cobertura vem da distância de cada centro de pixel à forma (filtro de caixa
// de um pixel), e a ordem de composição é a mesma do pintor, em "source over".
// Só vale com transformação de escala uniforme e translação; fora disso, e com
// o retalho grande demais, comecar() recusa e quem chamou usa o pintor direto.
class RasterEfeito
{
public:
    // Desligado, comecar() sempre recusa: o desenho direto, a referência dos testes.
    static void definirLigado(bool ligado);
    static bool ligado();

    // Enquanto vive, nesta linha de execução, o quadro que decide recusar e juntar
    // grupos é este (pixels do dispositivo do alvo), no lugar do dispositivo inteiro:
    // a pintura do mapa dá a sua âncora, e a decisão não muda com a panorâmica.
    class Quadro
    {
    public:
        // recorte: o retângulo (pixels do dispositivo) que o pintor desta linha recorta
        // (a faixa, a área); o que cai fora dele nem se rasteriza.
        explicit Quadro(const QRectF& dispositivo, const QRectF& recorte = QRectF());
        ~Quadro();
        Q_DISABLE_COPY_MOVE(Quadro)

    private:
        const Quadro* m_anterior;
        double m_valores[4];
        bool m_temRecorte = false;
        double m_recorte[4] = {0, 0, 0, 0};
        friend class RasterEfeito;
    };

    // Enquanto vive, nesta linha de execução, o fio fino (caneta de menos de um
    // pixel) dos traços de dois pontos sai como o do pintor para o segmento que
    // começa neste ponto do mundo (o traço inteiro, do qual o pedaço é parte).
    class InicioDoFio
    {
    public:
        explicit InicioDoFio(const QPointF& a, const QPointF& b);
        ~InicioDoFio();
        Q_DISABLE_COPY_MOVE(InicioDoFio)

    private:
        const InicioDoFio* m_anterior;
        QPointF m_a;
        QPointF m_b;
        friend class RasterEfeito;
    };

    // Enquanto vive, nesta linha de execução, os retalhos não passam pelo pintor: se
    // compõem direto na imagem (RGB32 ou ARGB32 pré-multiplicada, a do pintor) e só
    // nestas áreas (pixels do dispositivo, em faixas de cima para baixo e sem sobreposição,
    // como numa QRegion), com a mesma conta de "source over" do Qt.
    // Para quem repinta muitas áreas pequenas de uma vez: o recorte complexo do pintor
    // custaria mais que o próprio efeito.
    class Areas
    {
    public:
        // bits e bytesPorLinha: a memória da imagem do pintor (tomada com bits() antes de pintar).
        Areas(uchar* bits, qsizetype bytesPorLinha, const QSize& tamanho, const QRect* areas, int n);
        ~Areas();
        Q_DISABLE_COPY_MOVE(Areas)
        // O recorte (pixels lógicos do dispositivo, sem transformação) que o pintor p
        // precisa só quando um efeito recusa e quem chamou desenha direto com ele: posto
        // então (e de novo, se um restore() o tirou). Um recorte de centenas de
        // retângulos posto a cada quadro custava mais que muitos dos próprios efeitos,
        // que vão direto à memória e não o leem. A região tem de viver enquanto se pinta
        // com p.
        void recortarAoRecusar(QPainter* p, const QRegion& regiao);

    private:
        const Areas* m_anterior;
        QPainter* m_pintorDoRecorte = nullptr;
        const QRegion* m_recorte = nullptr;
        uchar* m_bits;
        qsizetype m_bytesPorLinha;
        QRect m_limites;
        const QRect* m_areas;
        int m_n;
        friend class RasterEfeito;
    };
    // A composição de um pixel pré-multiplicado sobre outro, igual à do pintor do Qt.
    static QRgb sobrePixel(QRgb origem, QRgb destino)
    {
        if (origem >= 0xff000000u)
            return origem;
        if (origem == 0)
            return destino;
        return sobrePixelSemDesvio(origem, destino);
    }
    // A mesma conta sem os atalhos de origem opaca ou vazia (que ela dá igual), para
    // laços que o compilador leva a vetores.
    static QRgb sobrePixelSemDesvio(QRgb origem, QRgb destino)
    {
        const uint a = 255 - (origem >> 24);
        uint rb = (destino & 0xff00ffu) * a;
        rb = ((rb + ((rb >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
        uint ag = ((destino >> 8) & 0xff00ffu) * a;
        ag = (ag + ((ag >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
        return origem + (rb | ag);
    }
    // Uma linha de pixels pré-multiplicados por cima de outra (n pixels), a mesma
    // conta de sobrePixel em cada um, em vetores.
    static void comporLinha(QRgb* destino, const QRgb* origem, int n);
    // Quanto de um pixel (caixa de um pixel, medida na direção da distância d) cai
    // dentro de uma faixa de meia largura m.
    static float coberturaDaFaixa(float d, float m)
    {
        // Mínimo e máximo por valor (sem desvios nos laços que a chamam).
        const float dentro = (m < d + 0.5f ? m : d + 0.5f) - (d - 0.5f < -m ? -m : d - 0.5f);
        return 0.0f < dentro ? dentro : 0.0f;
    }

    bool comecar(QPainter* p);
    // Em unidades do mundo; cor com o seu alfa. Traço com pontas e junções redondas.
    // Camadas de um mesmo traço, compostas em ordem (até seis): a linha com brilho e o arco,
    // a fibra com o seu núcleo.
    struct Camada {
        double largura = 0;
        QColor cor;
    };
    void tracar(const QPointF* pontos, int n, const Camada* camadas, int nCamadas);
    // O ponto luminoso: halo radial de raio 3,2r (brilho a 0,55 alfa no centro) e disco de raio r.
    void ponto(const QPointF& centro, double raio, const QColor& nucleo, const QColor& brilho, double alfa);
    // As cores do ponto já pré-multiplicadas, para quem desenha muitos pontos de
    // poucas cores (os cometas da visão geral): a conversão da QColor, feita uma
    // vez, custava mais que o resto do comando.
    struct CoresDoPonto {
        float halo[4] = {};
        float disco[4] = {};
        bool visivel = false; // alfa acima de 0
    };
    static CoresDoPonto coresDoPonto(const QColor& nucleo, const QColor& brilho, double alfa);
    void ponto(const QPointF& centro, double raio, const CoresDoPonto& cores);
    // Começa outro grupo (um pulso, um cometa, uma onda): grupos longe uns dos
    // outros vão em retalhos separados, na mesma ordem, para não colar vazio.
    void grupo();
    // Retalho maior que isto (em pixels) recusa; 0 volta ao limite normal.
    void limitar(int pixels) { m_limite = pixels; }
    // Cola o retalho; false quando ele passou do tamanho que vale a pena (nada foi
    // desenhado, quem chamou desenha direto).
    bool terminar();

    // Linhas compridas (um enlace que atravessa a tela) em retalhos pequenos, lado a
    // lado ao longo da primeira linha, cada um pintando só os seus pixels: a conta de
    // cada pixel é a mesma do retalho único (a distância à linha inteira), sem o vazio
    // de um retalho do tamanho da linha. `alcance` é o quanto o desenho passa das
    // linhas (meia largura do traço mais largo, em unidades do mundo); `preencher`
    // põe os comandos num retalho, dado o seu retângulo no mundo (para deixar de fora
    // o que não cai nele). false quando o pintor não serve (nada desenhado).
    static bool emRetalhos(QPainter* p, const QLineF* linhas, int nLinhas, double alcance,
                           const std::function<void(RasterEfeito&, const QRectF&)>& preencher);

private:
    struct Comando {
        // Construtor próprio: um comando novo (milhares por quadro na visão geral) não
        // passa por uma limpeza do objeto inteiro. Das camadas, só as `camadas`
        // primeiras se escrevem e se leem.
        Comando() { }
        bool ponto = false;
        int inicio = 0;
        int n = 0;
        int camadas = 0;
        float meia[6]; // meia largura (ou raio) de cada camada, em pixels
        float fio[2] = {0, 0}; // desvio do fio fino, em pixels (o meio pixel do pintor)
        float cor[6][4]; // pré-multiplicada, 0..1
        double caixa[4] = {0, 0, 0, 0};
    };
    void cobrir(Comando& c, double x0, double y0, double x1, double y1);
    // Recusado o efeito (quem chamou desenha direto com p), o recorte adiado das áreas.
    static void recortarAdiado(QPainter* p);
    bool prepararNoPintor(QPainter* p);
    void rasterizar(QPainter* p, int primeiro, int ultimo, int x0, int y0, int w, int h);
    void rasterizarTrecho(QPainter* p, int primeiro, int ultimo, int x0, int y0, int kx0, int kx1, int ry0, int ry1,
                          const Areas* areas);
    QPointF paraDispositivo(const QPointF& mundo) const { return mundo * m_escala + m_desvio; }

    QPainter* m_pintor = nullptr;
    double m_escala = 1;
    double m_dpr = 1;
    QPointF m_desvio;
    // Na pilha: um efeito por enlace a cada quadro, sem ida ao alocador.
    QVarLengthArray<QPointF, 128> m_pontos;
    QVarLengthArray<Comando, 32> m_comandos; // os 28 pontos dos cometas de uma fibra cabem
    QVarLengthArray<int, 8> m_grupos; // primeiro comando de cada grupo
    int m_limite = 0;
    double m_caixa[4] = {0, 0, 0, 0};
    double m_dispositivo[2] = {0, 0}; // largura e altura do alvo, em pixels
    double m_quadro[4] = {0, 0, 0, 0}; // o quadro inteiro nas coordenadas do alvo (numa faixa, maior que ele)
};

} // namespace kr
