#pragma once

#include <functional>
#include <limits>
#include <memory>

#include <QImage>
#include <QVector>

#include "CachesDoDesenho.h"
#include "InstantaneoMapa.h"

class QObject;
class QPainter;
class QThreadPool;

namespace kr {

// A pintura do mapa: fundo, grade, enlaces, nós e as camadas do quadro. Lê só o
// instantâneo que recebe (constante) e os caches, atrás da trava deles; nada
// do widget. É o único lugar em que código do programa roda fora da linha da
// GUI: as camadas se pintam em faixas horizontais ao mesmo tempo, nas linhas de
// um conjunto próprio (do tamanho dos núcleos), porque um quadro numa linha só
// não cabe nos 16 ms com milhares de enlaces; e as camadas nítidas de um zoom
// novo se pintam inteiras numa linha a mais, também própria, enquanto a GUI
// segue com o quadro reduzido.
class PintorMapa
{
public:
    // As camadas guardadas de um quadro. fundo: fundo, grade, o que não se move dos
    // enlaces e, quando nada anima, os nós; nos: os nós numa camada transparente
    // (com animação ou no arrasto); quadro: com animação, a composição do tique;
    // enlaces: só no arrasto, os enlaces que não se movem.
    struct Camadas {
        QImage fundo;
        QImage nos;
        QImage quadro;
        QImage enlaces;
        QImage reduzido; // enquanto a roda gira: o quadro com detalhe reduzido
        QVector<int> animadosVisiveis; // índices em CenaMapa::enlaces
        // Por ladrilho fino da tela (kLadoFino), como a camada dos nós o cobre: inteiro
        // de pixels opacos (ali o quadro é o dos nós, o que quer que se mova por baixo),
        // nada (ali o quadro é o fundo com o que se move) ou em parte. Sabido aos poucos,
        // e esquecido (vazio) quando a camada dos nós muda: quem a muda o esvazia.
        enum Cobertura : qint8 { PorVer = -1, EmParte = 0, Opaca = 1, Vazia = 2 };
        QVector<qint8> coberturaDosNos;
        // Junto da cobertura, por ladrilho: em cada linha dele, dois bits (um por bloco de
        // 8 pixels) ligados onde a camada dos nós tem algo; todos ligados quando não se sabe.
        QVector<quint32> blocosDosNos;
        // As caixas do que se move na tela (pixels lógicos, com a folga) em cada enlace de
        // animadosVisiveis no instante do último tique, e os ladrilhos finos que elas
        // marcam: o tique seguinte parte deles para o instante de antes, e o quadro
        // desse instante usa as caixas em vez de contá-las de novo. Esquecidas (tempo
        // NaN) com a camada dos nós, como a cobertura: quem muda uma muda a outra.
        struct QueSeMove {
            double tempo = std::numeric_limits<double>::quiet_NaN();
            QVector<bool> ladrilhos;
            QVector<QRectF> caixas;
            QVector<int> inicio; // por enlace, a primeira caixa dele; mais uma no fim
        };
        QueSeMove queSeMove;
        // Com a vista parada, como o quadro inteiro se compõe: numa faixa só até caros
        // quadros seguidos passarem do que cabe no tique; dali em diante em todas, e
        // repartidos conta os quadros assim até a próxima prova numa faixa só.
        struct FaixaUnica {
            int caros = 0;
            int repartidos = 0;
        };
        FaixaUnica faixaUnica;
        // Esquece o que se sabia da camada dos nós e do que se move nela.
        void esquecerCobertura()
        {
            coberturaDosNos.clear();
            blocosDosNos.clear();
            queSeMove.tempo = std::numeric_limits<double>::quiet_NaN();
        }
    };

    PintorMapa();
    ~PintorMapa();
    Q_DISABLE_COPY_MOVE(PintorMapa)

    QThreadPool* conjunto() const { return m_conjunto.get(); }
    const CachesDoDesenho& caches() const { return m_caches; }
    void esquecerFontes() { m_caches.esquecerFontes(); }

    // Camadas do quadro; deFora (por índice em CenaMapa::nos, no arrasto) deixa de
    // fora esses nós e os enlaces que os tocam, e separa os enlaces numa camada.
    // so: só essas áreas da tela (pixels lógicos inteiros), sobre camadas já pintadas
    // na mesma vista; fora da escala inteira, ou sem as camadas, tudo se repinta.
    // soNos: com as camadas separadas já pintadas na mesma vista, só a dos nós se
    // refaz (nas áreas de so, ou inteira): o fundo e os enlaces ficam como estão.
    void pintarCamadas(const InstantaneoMapa& q, Camadas& c, bool separadas, const QVector<bool>* deFora = nullptr,
                       const QVector<QRect>* so = nullptr, bool soNos = false) const;
    // Com animação: o fundo, o que se move e os nós, compostos em c.quadro (ou só nas áreas de so).
    // alvo: compostos nele, no lugar de c.quadro, que então fica como estava; tem de ser outra
    // imagem de 32 bits do tamanho de c.fundo, opaca ou pré-multiplicada (a memória da janela).
    // repartir: Todas reparte o quadro inteiro em todas as faixas também com a vista parada,
    // para quem espera por ele fora do tique (a consulta que guarda a tela de antes).
    enum class Faixas { PelaVista, Todas };
    void pintarQuadroAnimado(const InstantaneoMapa& q, Camadas& c, const QVector<QRect>* so = nullptr,
                             QImage* alvo = nullptr, Faixas repartir = Faixas::PelaVista) const;
    // Detalhe reduzido, enquanto a roda gira: fundo, grade e sombra de fora, cada
    // enlace num traço fino da sua cor e cada nó no seu retângulo da sua cor, em c.reduzido.
    void pintarReduzido(const InstantaneoMapa& q, Camadas& c) const;
    // As camadas inteiras (pintarCamadas sem áreas nem arrasto) em c, na linha do
    // fundo, fora da linha de quem pede; prontas, pronto(c) roda na linha de contexto
    // (nada roda se o contexto já se foi). c é só do trabalho até ele acabar.
    void pintarCamadasAoFundo(const InstantaneoMapa& q, std::shared_ptr<Camadas> c, bool separadas, QObject* contexto,
                              std::function<void(std::shared_ptr<Camadas>)> pronto) const;

    // Lado dos ladrilhos da tela (pixels lógicos) que as consultas repintam.
    static constexpr int kLadoDoLadrilho = 32;
    // O que muda na tela entre os instantes antes e agora (ms) nos enlaces dados: as
    // caixas do que se move neles nos dois instantes, em ladrilhos de kLadoFino,
    // em faixas e sem sobreposição (como numa QRegion); vazio quando nada disso
    // cai na tela. Conta só, sem pintar.
    static constexpr int kLadoFino = 16;
    // Ficam de fora os ladrilhos que a camada dos nós (das camadas separadas dadas)
    // cobre inteiros de pixels opacos: ali o quadro não muda. As caixas de agora e a
    // cobertura vista de cada ladrilho ficam anotadas nas camadas.
    // limite > 0: quando os ladrilhos marcados, antes de deixar os opacos de fora, já
    // passam de limite pixels, *passou fica true e nada volta (quem chama vai compor
    // tudo, e a cobertura, refeita a cada panorâmica, não se vê à toa).
    static QVector<QRect> areasDoQueSeMove(const InstantaneoMapa& q, const QVector<int>& enlaces, double antes,
                                           double agora, Camadas& camadas, qint64 limite = 0,
                                           bool* passou = nullptr);
    // As caixas (no mundo) do que se move no enlace no instante t: fora delas a
    // parte animada do desenho não toca pixel; 0 quando nada nele se move.
    static int caixasDoQueSeMove(const EnlaceDaCena& e, double t, QRectF* saida);
    // Uma caixa do mundo na tela (pixels lógicos), com a folga da borda suavizada.
    static QRectF telaDaCaixa(const InstantaneoMapa& q, const QRectF& mundo, double folga = 2);
    // A folga (pixels lógicos) das caixas do que se move no enlace, para telaDaCaixa.
    static double folgaDoQueSeMove(const EnlaceDaCena& e);
    // Os ladrilhos que tocam os retângulos dados (no mundo) e os por onde passam os
    // enlaces dados (índices em CenaMapa::enlaces, com a folga do desenho deles);
    // ladrilhos vizinhos de uma linha vêm juntos num retângulo só.
    static QVector<QRect> ladrilhosDasAreas(const InstantaneoMapa& q, const QVector<QRectF>& mundo,
                                            const QVector<int>& enlaces = {});
    // As áreas em pixels do dispositivo; vazio fora da escala inteira.
    static QVector<QRect> areasNoDispositivo(const InstantaneoMapa& q, const QVector<QRect>* so);

    // Peças, em unidades do mundo (o pintor já transladado e escalado), menos pintarFundo.
    void pintarFundo(QPainter* p, const InstantaneoMapa& q) const;
    void desenharGrade(QPainter* p, const InstantaneoMapa& q) const;
    void desenharForaDoConteudo(QPainter* p, const InstantaneoMapa& q) const;
    // O traço se recorta à área visível antes de ir ao pintor.
    void desenharEnlace(QPainter* p, const InstantaneoMapa& q, const EnlaceDaCena& e, bool parteFixa, bool parteAnimada,
                        bool rotulo) const;
    // Só a parte animada do enlace, sem guardar o estado do pintor: deixa a caneta e
    // o pincel mudados (cada efeito põe os seus antes de desenhar). Para quem desenha
    // muitos enlaces animados num pintor só para eles.
    static void desenharParteAnimada(QPainter* p, const InstantaneoMapa& q, const EnlaceDaCena& e);
    void desenharRotuloDoEnlace(QPainter* p, const InstantaneoMapa& q, const EnlaceDaCena& e) const;
    void desenharNo(QPainter* p, const InstantaneoMapa& q, const NoDaCena& n) const;

    void desenharSoImagem(QPainter* p, const InstantaneoMapa& q, const NoDaCena& n) const;
    void desenharTextoDoCartao(QPainter* p, const InstantaneoMapa& q, const NoDaCena& n, double k, double esquerda,
                               double direita) const;
    void desenharTextoEmBloco(QPainter* p, const InstantaneoMapa& q, const NoDaCena& n, double k, double x,
                              double largura, double topo, double altura) const;

    static void prepararPintor(QPainter& p);
    static void prepararNoMundo(QPainter& p, const InstantaneoMapa& q, double topo);

private:
    void desenharFigura(QPainter* p, const InstantaneoMapa& q, const QString& nome, QSvgRenderer* icone,
                        const QRectF& alvo) const;
    void pintarQuadroEmAreas(const InstantaneoMapa& q, Camadas& c, const QVector<QRect>& areas, QImage& alvo) const;
    // pintarCamadas pelas linhas do conjunto dado; aoFundo baixa a prioridade de cada
    // linha que pinta uma faixa (a GUI, que espera as suas, passa na frente).
    void pintarCamadasNo(QThreadPool* conjunto, bool aoFundo, const InstantaneoMapa& q, Camadas& c, bool separadas,
                         const QVector<bool>* deFora, const QVector<QRect>* so, bool soNos) const;
    void desenharTexto(QPainter* p, const InstantaneoMapa& q, const QRectF& r, int flags, const QString& texto, int px,
                       int peso, double largura, const QColor& cor) const;

    std::unique_ptr<QThreadPool> m_conjunto;
    CachesDoDesenho m_caches;
    // A linha das camadas pintadas ao fundo (um trabalho de cada vez), e o conjunto
    // das faixas delas: outro, de prioridade menor, para os quadros da GUI não
    // esperarem na fila atrás delas. O destrutor espera o trabalho antes de desfazer
    // o resto do pintor, que ele usa.
    std::unique_ptr<QThreadPool> m_conjuntoDoFundo;
    std::unique_ptr<QThreadPool> m_aoFundo;
};

} // namespace kr
