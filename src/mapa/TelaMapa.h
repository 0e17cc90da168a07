#pragma once

#include <memory>

#include <QColor>
#include <QCursor>
#include <QElapsedTimer>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QJsonValue>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QRegion>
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
#include "IndiceMapa.h"
#include "InstantaneoMapa.h"
#include "PintorMapa.h"
#include "TransformacaoMapa.h"
#include "nucleo/ChavesDoEstado.h"
#include "nucleo/Estado.h"
#include "nucleo/Mapa.h"
#include "nucleo/PrefsMapa.h"
#include "nucleo/Serie.h"
#include "widgets/Tema.h"

class QPainter;
class QSvgRenderer;

namespace kr {

class HintMapa;
class Minimapa;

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

    // Navegação e memória das vistas (TelaMapa_navegacao.cpp, TelaMapa_memoria.cpp).
    void aplicarZoom(double fator);
    void reajustar();
    void agendarSalvarVista();
    void salvarVista();
    void esquecerVista();
    bool restaurarVistaDaRede(int rede);
    // "%1|%2": endereço do servidor e código do usuário; separa as vistas guardadas.
    void definirContexto(const QString& contexto);
    const QString& contexto() const { return m_contexto; }
    void salvarRedeAberta(int rede);
    int lerRedeAberta(int padrao) const;
    void definirModoMover(bool ligado);
    bool modoMover() const { return m_modoMover; }
    void aplicarCursor(Qt::CursorShape forma);
    bool minimapaVisivel() const;
    void definirMinimapaVisivel(bool visivel);
    AjusteMinimapa ajusteDoMinimapa(const QSize& area) const;
    AjusteMinimapa desenharMinimapa(QPainter* p, const QSize& area) const;
    void centrarPeloMinimapa(const QPointF& mundo);
    void confirmarVistaDoMinimapa();
    quint64 assinaturaDoConteudo() const;
    void salvarPosicaoMinimapa(const QPoint& pos);
    void esquecerPosicaoMinimapa();
    // Intervalos dos temporizadores (350 ms e 700 ms); os testes encurtam.
    void definirIntervaloSalvarVista(int ms) { m_timerSalvarVista.setInterval(ms); }
    void definirIntervaloMovimentos(int ms) { m_timerMovimentos.setInterval(ms); }

    // Seleção e entrada do ponteiro (TelaMapa_selecao.cpp).
    bool limparSelecao();
    QStringList chavesSelecionadas() const;
    int quantidadeNaVista() const;
    void selecionarTudo();
    void alternarSelecao(const QString& chave);
    bool estaSelecionado(const No& no) const;
    QStringList chavesNoRetangulo(const QRectF& mundo) const;
    bool podeMover(const No& no) const;
    void deslocarSelecao(double dx, double dy);
    void emitirMovimentos(const QStringList& chaves);
    void abrirRedePressionada(int codigo);

    // Arranjo da seleção (TelaMapa_arranjo.cpp).
    void alinharSelecao(const QString& modo);
    void distribuirSelecao(bool horizontal);
    void organizarEmGrade();

    // Cartão do ponteiro (TelaMapa_hint.cpp).
    void atualizarHint(const QPointF& posTela);
    void mostrarHintDoNo(const No& no, const QPointF& posTela);
    void mostrarHintDoEnlace(const Enlace& enlace, const QPointF& posTela);
    QString estadoDaRede(int rede, int* quantidade) const;
    void definirConsumoHint(int enlaceCodigo, const Serie& entrada, const Serie& saida);
    // Validade do consumo recebido (29999 ms) e espera antes de pedir de novo (10000 ms).
    void definirPrazosDoConsumo(qint64 validadeMs, qint64 repeticaoMs);
    HintMapa* hint() const { return m_hint; }
    Minimapa* minimapa() const { return m_minimapa; }
    int enlaceDoHint() const { return m_enlaceDoHint; }

    // Cliques dos modos de edição e o cursor desenhado (TelaMapa_modos.cpp).
    bool tratarCliqueDeModo(const QPointF& mundo);
    void iniciarReligar(const No& fica, const QString& nomeQueSai);
    QCursor cursorDeEdicao();

    // Enquanto a roda gira (ou os botões de zoom se seguem) o quadro sai com detalhe
    // reduzido; este tempo depois do último passo (150 ms) as camadas nítidas começam
    // a se pintar fora da linha da GUI, e prontas o quadro volta nítido, igual a uma
    // pintura nova. Até lá, o reduzido fica na tela.
    void definirIntervaloNitidez(int ms) { m_timerNitidez.setInterval(ms); }
    bool nitidezReduzida() const { return m_timerNitidez.isActive() || m_nitidez.rodando; }
    // Numa cena com ao menos tantos nós e enlaces na vista (1000), uma consulta que
    // pede a tela inteira também a pinta ao fundo: até as camadas novas ficarem
    // prontas, a tela segue com as de antes (o estado anterior, por um quadro ou dois).
    void definirLimiteAoFundo(int nosEEnlaces) { m_limiteAoFundo = nosEEnlaces; }
    bool pintandoAoFundo() const { return m_nitidez.rodando; }

    // O tique de 16 ms: só decide se repinta.
    void avancarAnimacao();
    void definirIntervaloAnimacao(int ms) { m_timerAnimacao.setInterval(ms); }
    // Para quadros que se comparam: o que se move fica neste instante (em ms);
    // negativo volta ao relógio.
    void pararRelogioDaAnimacao(qint64 ms) { m_relogioParado = ms; }
    // Cresce a cada mudança do que se desenha (mapa, estado, tema, preferências, posições).
    quint64 versaoDoDesenho() const { return m_versao; }
    // O próximo quadro refaz as camadas inteiras, sem nada do anterior (a pintura
    // direta dos benchmarks).
    void esquecerCamadas()
    {
        m_chaveCamadas = ChaveCamadas();
        update();
    }
    // Quem pinta, com o seu conjunto de linhas.
    const PintorMapa& pintor() const { return m_pintor; }

    const Mapa& mapa() const { return m_mapa; }
    const Mapa& vistaDeRedes() const
    {
        colorirRedesSePreciso();
        return m_vistaDeRedes;
    }
    const Mapa& mapaMostrado() const { return m_redeAtual == codigoTodasAsRedes ? vistaDeRedes() : m_mapa; }
    const QHash<QString, Estado>& estados() const { return m_estados; }
    const PrefsMapa& prefs() const { return m_prefs; }
    const Tema& tema() const { return m_tema; }
    int redeAtual() const { return m_redeAtual; }
    ModoEdicao modo() const { return m_modo; }
    // Os nomes com que a janela pergunta pela vista: a rede mostrada (-2 todas,
    // -1 sem rede), o modo de edição, a primeira ponta do Ligar e se altera o mapa.
    int redeMostrada() const { return m_redeAtual; }
    ModoEdicao modoEdicao() const { return m_modo; }
    QString origemLigar() const { return m_origemDaLigacao; }
    bool podeEditar() const { return m_podeEditarMapa; }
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
    void showEvent(QShowEvent* evento) override;
    void hideEvent(QHideEvent* evento) override;
    void leaveEvent(QEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void mouseDoubleClickEvent(QMouseEvent* evento) override;
    void wheelEvent(QWheelEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void keyReleaseEvent(QKeyEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;

private:
    // Retrato de uma vista esperando o temporizador para ser gravado.
    struct VistaGuardada {
        bool pendente = false;
        int rede = 0;
        double e = 1.0;
        double cx = 0;
        double cy = 0;
        int w = -1;
        int h = -1;
    };
    struct ConsumoHint {
        qint64 recebidoEm = 0;
        QList<double> temposRx, valoresRx, temposTx, valoresTx;
    };
    // Camadas guardadas do quadro (PintorMapa::Camadas), pela vista em que se pintaram.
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
    // Camadas do arrasto de nós: montadas sem os nós arrastados e sem os enlaces
    // que os tocam; a cada passo só estes se desenham, entre as duas camadas.
    struct CamadasDoArrasto {
        bool montadas = false;
        quint64 versao = ~quint64(0); // versão que as camadas acompanham
        ChaveCamadas chave; // vista da montagem
        QRectF conteudo; // retângulo do conteúdo na montagem
        QVector<const No*> nos; // nós arrastados na vista, na ordem da lista
        QVector<int> enlaces; // índices em CenaMapa::enlaces, na ordem da lista
    };

    // O que o tique repinta na vista das camadas quando nela nada se move, mas há um
    // tipo animado na tela: um ladrilho só (a mesma imagem).
    struct RegiaoDoTique {
        ChaveCamadas chave;
        QRegion regiao;
    };
    // O estado ao vivo mudado desde a versão em que as camadas se pintaram: as áreas
    // do mundo (nós e enlaces de cor, resumo ou tráfego novos) que uma consulta suja.
    struct EstadoSujo {
        quint64 desde = ~quint64(0);
        QVector<QRectF> mundo;
        QVector<int> enlaces; // índices na cena: só os ladrilhos ao longo de cada um
        bool soNos = true; // nenhum enlace mudou: só a camada dos nós (quando separada) se refaz
    };

    // Modelo (TelaMapa_vista.cpp).
    void montarVistaDeRedes();
    // As cores das redes da visão geral ficam por refazer; refazem-se quando alguém
    // olha a visão geral (colorirRedesSePreciso), não a cada consulta numa rede.
    void colorirRedes() { m_redesPorColorir = true; }
    void colorirRedesSePreciso() const;
    void mudou();
    Mapa& mapaMostradoEditavel()
    {
        if (m_redeAtual != codigoTodasAsRedes)
            return m_mapa;
        colorirRedesSePreciso();
        return m_vistaDeRedes;
    }

    // Navegação e memória (TelaMapa_navegacao.cpp, TelaMapa_memoria.cpp).
    void gravarVistaPendente();
    void tentarRestaurarPendente();
    void carregarMinimapa();
    void carregarModoMover();
    void gravarMinimapa(const QString& chave, const QJsonValue& valor);
    void esconderHint();
    bool podeEditarAVista() const;
    void confirmarMovimentosPorTeclado();
    void moverArrasto(const QPointF& ponto);
    void soltar(QMouseEvent* evento);

    // Desenho (TelaMapa_desenho.cpp, TelaMapa_enlaces.cpp, TelaMapa_nos.cpp): a cena e o
    // instantâneo se montam aqui, na linha da GUI; quem pinta é o PintorMapa.
    void mudouEstado();
    // O quadro que a consulta pede: só os ladrilhos sujos, quando é só o que ele refaz.
    void pedirPinturaDaConsulta();
    void garantirCena();
    void montarCena();
    bool atualizarEstadoDaCena(); // verdadeiro se algo da cena mudou
    void guardarQuadroDaTela();
    NoDaCena noDaCena(const No& no, int indice);
    void estadoDoNo(NoDaCena& n, const No& no) const;
    EnlaceDaCena enlaceDaCena(const Enlace& enlace, int indice, const No& a, const No& b) const;
    void estadoDoEnlace(EnlaceDaCena& e, const Enlace& enlace) const;
    InstantaneoMapa instantaneo() const;
    ChaveCamadas chaveDasCamadas(const InstantaneoMapa& q) const;
    bool soOEstadoMudou(const ChaveCamadas& chave) const;
    bool cenaGrande(const InstantaneoMapa& q) const;
    // Os ladrilhos do que o estado sujou desde as camadas; muitas: passam de meia tela
    // (aí a consulta não repinta só eles).
    QVector<QRect> ladrilhosSujos(const InstantaneoMapa& q, bool* muitas) const;
    // repintadas: as áreas repintadas, quando não foi a tela inteira.
    bool repintarSoOSujo(const InstantaneoMapa& q, const ChaveCamadas& chave, bool senaoAoFundo,
                         QVector<QRect>* repintadas);
    // passo: a translação (pixels do dispositivo); tiras: as áreas que entraram.
    bool deslocarCamadas(const InstantaneoMapa& q, const ChaveCamadas& chave, QPoint* passo, QVector<QRect>* tiras);
    // As camadas nítidas da vista de agora, pintadas ao fundo (o fim do detalhe reduzido).
    void comecarNitidez();
    void receberNitidas(std::shared_ptr<PintorMapa::Camadas> c);
    void pintarFundo(QPainter* p) const;
    bool arrastandoNos() const { return !m_chaveArrastada.isEmpty() && m_arrastoMoveu; }
    void montarCamadasDoArrasto(const InstantaneoMapa& q, bool separadas, const ChaveCamadas& chave);
    void descartarCamadasDoArrasto();
    void desenharGrade(QPainter* p) const;
    void desenharForaDoConteudo(QPainter* p) const;
    void desenharEnlace(QPainter* p, const Enlace& enlace);
    void desenharNo(QPainter* p, const No& no);
    void desenharSoImagem(QPainter* p, const No& no, QSvgRenderer* icone);
    void desenharTextoDoCartao(QPainter* p, const No& no, double k, double esquerda, double direita);
    void desenharTextoEmBloco(QPainter* p, const No& no, double k, double x, double largura, double topo,
                              double altura);

    Mapa m_mapa;
    mutable Mapa m_vistaDeRedes; // as cores dos nós das redes se refazem sob demanda
    mutable bool m_redesPorColorir = false;
    // Montados com a visão geral: os dispositivos das redes pela chave, a marca da rede
    // de cada um, e a marca de cada nó da visão geral (-1: nenhum dispositivo na rede).
    mutable ChavesDoEstado m_dispositivosDasRedes;
    QVector<int> m_marcaDoDispositivo;
    QVector<int> m_marcaDoNoDaRede;
    int m_quantasMarcas = 0;
    Tema m_tema;
    QHash<QString, Estado> m_estados;
    int m_redeAtual = codigoTodasAsRedes;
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
    // Arrasto guardado pela chave: as listas do mapa podem ser refeitas no meio dele.
    QString m_chaveArrastada;
    QPointF m_desvioDoArrasto;
    bool m_arrastoMoveu = false;
    QPointF m_pontoPressionado;
    QString m_redePressionada;
    bool m_ignorarDuploClique = false;
    bool m_houveDuploClique = false;
    bool m_arrastandoVista = false;
    QPointF m_inicioArrastoVista;
    QPointF m_deslocamentoNoInicio;
    bool m_retanguloSoma = false;
    QStringList m_selecaoAntesDoRetangulo;
    bool m_espacoPressionado = false;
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
    qint64 m_relogioParado = -1;
    // O instante (ms) dos quadros até o próximo tique, tomado pelo tique: todo quadro
    // entre dois tiques sai no mesmo instante, e o que o tique pede cobre o que muda.
    double m_tempoDoQuadro = 0;
    double m_tempoPintado = 0; // o instante do último quadro pintado
    QHash<QString, QSharedPointer<QSvgRenderer>> m_cacheIcones;
    int m_enlaceDoHint = -1;
    QHash<int, ConsumoHint> m_consumoDoHint;
    QHash<int, qint64> m_consumoPedidoEm;
    qint64 m_validadeConsumo = 29999;
    qint64 m_repeticaoConsumo = 10000;
    HintMapa* m_hint = nullptr;
    Minimapa* m_minimapa = nullptr;
    QString m_contexto;
    bool m_vistaPorRestaurar = false;
    QTimer m_timerSalvarVista;
    VistaGuardada m_vistaAGravar;
    QTimer m_timerMovimentos;
    QTimer m_timerNitidez;
    QCursor m_cursorDoModo;
    int m_cursorDoModoTipo = 0;
    double m_cursorDoModoEscala = -1.0;

    // Índice espacial da vista mostrada, refeito quando as posições, os nós ou a vista mudam.
    mutable IndiceMapa m_indice;
    mutable quint64 m_versaoIndice = ~quint64(0);
    mutable int m_redeIndice = 0;

    // limitesDaVista pela geometria em que foi medido.
    struct LimitesGuardados {
        quint64 geometria = ~quint64(0);
        int rede = 0;
        QRectF valor;
    };
    mutable LimitesGuardados m_limites;

    // A parte de assinaturaDoConteudo que não depende da vista (nós, posições, cores).
    struct AssinaturaGuardada {
        bool valida = false;
        quint64 versao = 0;
        int rede = 0;
        quint64 valor = 0;
        quint64 posicoes = 0; // só as posições dos nós e o número de enlaces, sem as cores
    };
    mutable AssinaturaGuardada m_assinatura;

    // A miniatura sem o retângulo da vista, pelo que a decide: durante a navegação
    // só o retângulo se redesenha por cima.
    struct MiniaturaGuardada {
        quint64 versao = ~quint64(0); // o conteúdo que ela mostra (assinatura dos nós e geometria)
        int rede = 0;
        QSize area;
        qreal dpr = 0;
        double escala = 0;
        QPointF deslocamento;
        QColor fundo;
        QImage imagem;
        // Fundo, conteúdo e enlaces, sem os nós: uma consulta que só muda cores refaz
        // só os nós por cima dela.
        quint64 versaoEnlaces = ~quint64(0);
        QImage enlaces;
    };
    mutable MiniaturaGuardada m_miniatura;

    // Caches do desenho.
    quint64 m_versao = 0; // cresce a cada mudança do que se desenha
    quint64 m_versaoGeometria = 0; // cresce a cada mudança além do estado ao vivo
    std::shared_ptr<CenaMapa> m_cena;
    quint64 m_versaoCena = ~quint64(0);
    quint64 m_geometriaCena = ~quint64(0);
    ChaveCamadas m_chaveCamadas;
    PintorMapa::Camadas m_camadas;
    CamadasDoArrasto m_arrasto;
    // As camadas nítidas que se pintam ao fundo, pela vista delas; a reserva são as
    // imagens que o próximo trabalho reaproveita (as camadas que saíram da tela).
    struct Nitidez {
        bool rodando = false;
        ChaveCamadas chave;
        std::shared_ptr<PintorMapa::Camadas> reserva;
        bool reduzidoNaTela = false; // o último quadro pintado saiu com detalhe reduzido
        bool antigasNaTela = false; // ou com as camadas de antes de uma consulta
        ChaveCamadas chaveDoReduzido; // a vista em que Camadas::reduzido se pintou
        bool quadroPorCompor = false; // camadas trocadas: o quadro animado se compõe inteiro
        // O último quadro (inteiro, ou nas áreas do tique) se compôs direto na memória da
        // janela, e Camadas::quadro ficou para trás: o que parte dele (as camadas de antes,
        // a consulta, a panorâmica) compõe a tela inteira.
        bool quadroSoNaTela = false;
    };
    Nitidez m_nitidez;
    int m_limiteAoFundo = 1000;
    RegiaoDoTique m_tique;
    // A vista dos últimos tiques e há quantos ela não muda: parada, o quadro poupa.
    ChaveCamadas m_chaveDoTique;
    int m_tiquesNaMesmaVista = 0;
    static constexpr int kTiquesAtePoupar = 30;
    // Na mesma vista parada, depois de um tique em que o que se move passou de meia tela,
    // os seguintes pedem a tela inteira sem contar de novo: quantos já pediram desde a
    // última conta (0: o próximo conta), e a cada tantos tiques um conta.
    int m_tiquesSemContar = 0;
    static constexpr int kTiquesPorConta = 16;
    EstadoSujo m_sujo;
    PintorMapa m_pintor;
};

} // namespace kr
