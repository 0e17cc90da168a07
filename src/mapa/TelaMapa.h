#pragma once

#include <QColor>
#include <QCursor>
#include <QElapsedTimer>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSharedPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include "DesenhoEnlace.h"
#include "GeometriaMapa.h"
#include "nucleo/Estado.h"
#include "nucleo/Mapa.h"
#include "nucleo/PrefsMapa.h"
#include "widgets/Tema.h"

class QPainter;
class QSvgRenderer;

namespace kr {

// Tipos de enlace que se movem quando a animação está ligada.
bool enlaceTemTipoAnimado(const QString& tipo);
// O conjunto fixo de figuras embutidas; só esses nomes chegam ao recurso.
bool ehFiguraDeDispositivo(const QString& nome);

// O mapa da rede, pintado à mão: guarda a sua cópia do mapa, a visão geral das
// redes, o estado ao vivo, as preferências e os direitos; nunca fala com o
// servidor — cada mudança pedida sai como sinal.
class TelaMapa : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TelaMapa)

public:
    enum ModoEdicao { Nenhum = 0, InserirDispositivo = 1, InserirObjeto = 2, Ligar = 3, Excluir = 4, Religar = 5 };
    Q_ENUM(ModoEdicao)

    explicit TelaMapa(QWidget* parent = nullptr);
    ~TelaMapa() override;

    // Direitos da sessão, dados pela janela principal logo depois de criar a tela.
    void definirPodeEditarMapa(bool pode) { m_podeEditarMapa = pode; }
    void definirPodeEditarRedes(bool pode) { m_podeEditarRedes = pode; }
    bool podeEditarMapa() const { return m_podeEditarMapa; }
    bool podeEditarRedes() const { return m_podeEditarRedes; }

    void aplicarTema(const Tema& tema);
    void definirPermissoes(bool podeCriar, bool podeExcluir, const QSet<int>& dispositivosProprios,
                           bool podeCriarObjeto, const QSet<int>& objetosProprios);
    void definirMapa(const Mapa& mapa);
    void definirEstados(const QHash<QString, Estado>& porNo, const QHash<int, Enlace>& porEnlace);
    void definirPrefs(const PrefsMapa& prefs);
    int contarEnlacesAnimandoPorDados() const;
    bool temEnlaceAnimavelNaVista() const;
    void aplicarAparenciaNo(const No& no);
    void aplicarAparenciaEnlace(const Enlace& enlace);
    void mostrarRede(int rede);
    void restaurarVista();
    void definirModoEdicao(TelaMapa::ModoEdicao modo, const QString& chave);
    // Troca a seleção inteira (chaves em ordem de seleção).
    void definirSelecao(const QStringList& chaves);

    QColor corDoNo(const No& no) const;
    QColor corDoEnlace(const Enlace& enlace) const;
    QSvgRenderer* iconeDoDispositivo(const QString& imagem);

    // Transformação: tela = mundo × zoom + deslocamento.
    QPointF paraTela(const QPointF& mundo) const { return mundo * m_zoom + m_deslocamento; }
    QPointF paraMundo(const QPointF& tela) const { return (tela - m_deslocamento) / m_zoom; }
    QRectF retanguloVisivel() const;
    QRectF limitesDaVista() const;
    QRectF retanguloDoConteudo() const;
    void ajustarTudo();
    void centrarEm(const QPointF& mundo, double zoom);
    const No* noSobCursor(const QPointF& mundo) const;
    const Enlace* enlaceSobCursor(const QPointF& mundo) const;

    // O tique de 16 ms: só decide se repinta.
    void avancarAnimacao();
    void definirIntervaloAnimacao(int ms) { m_timerAnimacao.setInterval(ms); }

    const Mapa& mapa() const { return m_mapa; }
    const Mapa& vistaDeRedes() const { return m_vistaDeRedes; }
    const Mapa& mapaMostrado() const { return m_redeAtual == -2 ? m_vistaDeRedes : m_mapa; }
    const QHash<QString, Estado>& estados() const { return m_estados; }
    const PrefsMapa& prefs() const { return m_prefs; }
    const Tema& tema() const { return m_tema; }
    int redeAtual() const { return m_redeAtual; }
    ModoEdicao modo() const { return m_modo; }
    const QStringList& selecao() const { return m_selecao; }
    QString origemDaLigacao() const { return m_origemDaLigacao; }
    double zoom() const { return m_zoom; }
    QPointF deslocamento() const { return m_deslocamento; }
    bool noNaVista(const No& no) const;
    bool enlaceNaVista(const Enlace& enlace) const;
    FiltroNo filtroDaVista() const;

Q_SIGNALS:
    void noAberto(kr::No no);
    void enlaceAberto(kr::Enlace enlace);
    void noMovido(int codigo, bool ehObjeto, int x, int y);
    void modoEdicaoMudou(kr::TelaMapa::ModoEdicao modo);
    void insercaoPedida(bool objeto, QPointF mundo);
    void ligacaoPedida(kr::No a, kr::No b);
    void exclusaoNoPedida(kr::No no);
    void exclusaoEnlacePedida(kr::Enlace enlace);
    void religacaoPedida(kr::No novoDestino);
    void redeMovida(int codigo, int x, int y);
    void redeAberta(int redeCodigo);
    void aviso(QString texto);
    void menuNoPedido(kr::No no, QPoint posicaoTela);
    void menuEnlacePedido(kr::Enlace enlace, QPoint posicaoTela);
    void menuFundoPedido(QPointF mundo, QPoint posicaoTela);
    void menuSelecaoPedido(kr::No noClicado, int quantidade, QPoint posicaoTela);
    void selecaoMudou(int quantidade);
    void minimapaMudou(bool visivel);
    void exclusaoPedida(QStringList chaves);
    void consumoHintPedido(int enlaceCodigo);

protected:
    void paintEvent(QPaintEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    // Enlace da vista mostrada com as pontas resolvidas (válido até a próxima mudança do mapa).
    struct EnlaceDaCena {
        const Enlace* enlace = nullptr;
        const No* a = nullptr;
        const No* b = nullptr;
        QRectF caixa; // alcance do desenho, com folga para brilho, antenas e rótulo
        QColor cor;
        AnimacaoEnlace animacao;
        bool tipoAnimado = false;
        bool animando = false; // tipo animado e animação pedida: tem parte que se move
    };
    struct Cena {
        quint64 versao = ~quint64(0);
        QVector<EnlaceDaCena> enlaces;
        QVector<const No*> nos;
        bool temTipoAnimado = false;
        bool algumAnimando = false;
    };
    // Camadas guardadas do quadro: fundo, grade, sombra e o que não se move dos
    // enlaces; e, quando algo anima, os nós numa camada transparente por cima.
    struct ChaveCamadas {
        quint64 versao = ~quint64(0);
        double zoom = 0;
        QPointF deslocamento;
        QSize tamanho;
        qreal escala = 0;
        bool separadas = false;
        bool operator==(const ChaveCamadas& o) const
        {
            return versao == o.versao && zoom == o.zoom && deslocamento == o.deslocamento && tamanho == o.tamanho
                   && escala == o.escala && separadas == o.separadas;
        }
    };
    struct TextoCortado {
        QString texto;
        double avanco = 0;
    };

    // Modelo (TelaMapa_vista.cpp).
    void montarVistaDeRedes();
    void colorirRedes();
    void mudou();

    // Desenho (TelaMapa_desenho.cpp, TelaMapa_enlaces.cpp, TelaMapa_nos.cpp).
    void garantirCena();
    void pintarCamadas(const QRectF& visivel, bool separadas);
    void desenharGrade(QPainter* p) const;
    void desenharForaDoConteudo(QPainter* p) const;
    void desenharEnlace(QPainter* p, const Enlace& enlace);
    void desenharEnlaceResolvido(QPainter* p, const EnlaceDaCena& e, bool parteFixa, bool parteAnimada,
                                 bool rotulo);
    void desenharRotuloDoEnlace(QPainter* p, const Enlace& enlace, const QPointF& a, const QPointF& b);
    void desenharNo(QPainter* p, const No& no);
    void desenharSoImagem(QPainter* p, const No& no, QSvgRenderer* icone);
    void desenharTextoDoCartao(QPainter* p, const No& no, double k, double esquerda, double direita);
    void desenharTextoEmBloco(QPainter* p, const No& no, double k, double x, double largura, double topo,
                              double altura);
    void desenharFigura(QPainter* p, const QString& nome, QSvgRenderer* icone, const QRectF& alvo);
    void desenharTexto(QPainter* p, const QRectF& r, int flags, const QString& texto, int px, int peso,
                       double largura, const QColor& cor);
    const QFont& fonte(int px, int peso);
    TextoCortado cortado(const QString& texto, int px, int peso, double largura);
    double escalaDeTela() const;

    Mapa m_mapa;
    Mapa m_vistaDeRedes;
    Tema m_tema;
    QHash<QString, Estado> m_estados;
    int m_redeAtual = -2;
    bool m_podeEditarMapa = false;
    bool m_podeEditarRedes = false;
    bool m_podeCriar = false;
    bool m_podeExcluir = false;
    QSet<int> m_dispositivosProprios;
    bool m_podeCriarObjeto = false;
    QSet<int> m_objetosProprios;
    bool m_mapaCarregado = false;
    double m_zoom = 1.0;
    QPointF m_deslocamento;
    QSize m_ultimoTamanho;
    bool m_redeEscolhida = false;
    QSet<QString> m_chavesConhecidas;
    No* m_noArrastado = nullptr;
    QStringList m_selecao;
    bool m_modoMover = false;
    ModoEdicao m_modo = Nenhum;
    QString m_origemDaLigacao;
    QString m_religarFica;
    QString m_religarNomeQueSai;
    bool m_selecionandoRetangulo = false;
    QPointF m_inicioRetangulo;
    QPointF m_fimRetangulo;
    QHash<QString, QPointF> m_posicoesIniciais;
    bool m_arrastoEmGrupo = false;
    PrefsMapa m_prefs;
    QTimer m_timerAnimacao;
    QElapsedTimer m_relogioAnimacao;
    QHash<QString, QSharedPointer<QSvgRenderer>> m_cacheIcones;
    int m_enlaceDoHint = -1;

    // Caches do desenho.
    quint64 m_versao = 0; // cresce a cada mudança do que se desenha
    Cena m_cena;
    ChaveCamadas m_chaveCamadas;
    QImage m_camadaFundo;
    QImage m_camadaNos;
    QVector<int> m_animadosVisiveis; // índices em m_cena.enlaces
    QHash<QString, QImage> m_figuras;      // figura por nome e lado em pixels
    QHash<quint32, QFont> m_fontes;         // por tamanho e peso
    QHash<QString, TextoCortado> m_cortes;  // texto cortado por fonte e largura
};

} // namespace kr

