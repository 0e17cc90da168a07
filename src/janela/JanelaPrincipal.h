#pragma once

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QTimer>

#include "cadastros/JanelaSala.h"
#include "janela/JanelasPorCodigo.h"
#include "janela/ResumoPorRede.h"
#include "janela/TelaHospedada.h"
#include "mapa/TelaMapa.h"
#include "nucleo/DispositivoCadastro.h"
#include "nucleo/Estado.h"
#include "nucleo/Mapa.h"
#include "widgets/Tema.h"

class QActionGroup;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace kr {

class ClienteApi;
class TelaCadastros;
class TelaServidor;
class TelaComunicacao;
class FichaDispositivo;
class JanelaConsumo;
class TelaPainel;
class TelaAdministracao;

// A janela que fica de pé depois do login: abas por direito, barra global,
// barra de estado, o estado ao vivo a cada 5 s e a distribuição de tudo o que o
// cliente do servidor recebe. Dividida por assunto: JanelaPrincipal.cpp (moldura
// e sinais do cliente), _janelas.cpp (painel, fichas e consumo), _barraGlobal.cpp
// (barra global, contadores e tema), _barraMapa.cpp (barra do mapa e seletor de
// rede), _abaMapa.cpp (aba do mapa e tela cheia), _cadastros.cpp (abas dos
// cadastros e janelas das salas), _direitos.cpp (quem altera o quê no mapa),
// _ligacao.cpp (ligar e religar), _propriedades.cpp (aparência com prévia),
// _exclusao.cpp (exclusões do mapa), _comandos.cpp (comandos de dispositivo) e
// _graficos.cpp (preferências do mapa).
class JanelaPrincipal : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(JanelaPrincipal)

public:
    // Intervalo da consulta do estado ao vivo.
    static constexpr int intervaloEstadoMs = 5000;

    explicit JanelaPrincipal(ClienteApi* api, QWidget* parent = nullptr);
    ~JanelaPrincipal() override;

    // Só para testes: encurta a consulta periódica sem mudar a regra.
    void definirIntervaloEstado(int ms);
    bool consultandoEstado() const { return m_temporizadorEstado.isActive(); }

    const Tema& tema() const { return m_tema; }
    const Mapa& mapa() const { return m_mapa; }
    TelaMapa* telaMapa() const { return m_telaMapa; }
    TelaCadastros* telaCadastros() const { return m_telaCadastros; }
    QTabWidget* abas() const { return m_abas; }
    // A janela aberta da sala, ou nula.
    JanelaSala* janelaSala(int codigo) const { return m_janelasSala.aberta(codigo); }
    TelaServidor* telaServidor() const { return m_telaServidor; }
    QWidget* paginaMapa() const { return m_paginaMapa; }
    TelaPainel* telaPainel() const { return m_telaPainel; }
    const JanelasPorCodigo<FichaDispositivo>& fichas() const { return m_fichas; }
    const JanelasPorCodigo<JanelaConsumo>& janelasConsumo() const { return m_janelasConsumo; }
    bool telaCheia() const { return m_telaCheia; }

    // Direitos de edição do mapa sobre a sessão e o último mapa
    // (JanelaPrincipal_direitos.cpp).
    bool podeEditarNo(const No& no) const;
    bool podeExcluirNo(const No& no) const;
    QString motivoRecusaExclusao(const No& no) const;
    bool podeEditarEnlace(const Enlace& enlace) const;

    // Ligar redes ou itens e religar a ponta de um enlace (JanelaPrincipal_ligacao.cpp).
    void abrirModalLigarRedes(const No& a, const No& b);
    void abrirModalLigarItens(const No& a, const No& b);
    // Escolhe a ponta que sai (a dona da interface monitorada fica) e começa a religar.
    void religarEnlaceDoMapa(const Enlace& enlace);
    void iniciarReligar(const Enlace& enlace, const QString& pontaQueSai);
    bool religando() const { return m_religando; }
    const Enlace& enlaceEmReligacao() const { return m_enlaceEmReligacao; }
    const QString& pontaQueSai() const { return m_pontaQueSai; }
    const QString& nomeQueSai() const { return m_nomeQueSai; }

    // Propriedades de nó, rede e enlace com prévia no mapa (JanelaPrincipal_propriedades.cpp).
    void abrirPropriedadesNo(const No& no);
    void abrirPropriedadesRede(const No& rede);

    // Exclusões do mapa, sempre depois da confirmação (JanelaPrincipal_exclusao.cpp).
    void excluirNoDoMapa(const No& no);
    // A caixa de toda exclusão: "Cancelar" (padrão e escape) e o botão destrutivo.
    bool confirmarExclusao(const QString& titulo, const QString& texto, const QString& rotuloConfirmar);
    // Comandos de um dispositivo e a ficha numa aba (JanelaPrincipal_comandos.cpp).
    void abrirComando(const No& no, const QString& tipo);
    void abrirFichaNaAba(const No& no, int aba);
    // Preferências do mapa (JanelaPrincipal_graficos.cpp).
    void abrirGraficosAnimacoes();

    // Menus de contexto do mapa (JanelaPrincipal_menus.cpp): cada construtor
    // devolve o menu pronto, com a janela por mãe, sem rodá-lo; os slots
    // `menuDo…` o rodam no ponto do clique e o apagam.
    QMenu* montarMenuDoNo(const No& no);
    QMenu* montarMenuDoEnlace(const Enlace& enlace);
    QMenu* montarMenuDaSelecao(const No& noClicado, int quantidade);
    QMenu* montarMenuDoFundo(const QPointF& mundo);

    // Copiar, colar e itens novos num ponto do mapa (JanelaPrincipal_colar.cpp).
    void copiarNo(const No& no);
    void colarNo(const QPointF& mundo);
    void novoNoEm(bool objeto, const QPointF& mundo);
    bool temCopia() const { return m_temCopia; }
    const No& copia() const { return m_copia; }

    void aplicarTemaPorNome(const QString& nome, bool salvarNaConta);
    TelaAdministracao* telaAdministracao() const { return m_telaAdministracao; }
    // "Configurações" atual com a aba interna cujo título começa com `titulo`.
    void mostrarAbaDeConfiguracao(const QString& titulo);
    void definirTelaCheia(bool ligar);

    // Contrato das telas: cada tela (ou tipo de janela por código) se registra
    // uma vez; tema, aba atual e estado ao vivo passam pela lista, na ordem das
    // etapas (duas da mesma etapa ficam na ordem de registro).
    void registrarTela(const TelaHospedada& tela);
    // O `aviso(QString)` de uma tela na barra de estado, por `ms` milissegundos.
    template <class T>
    void ligarAviso(T* tela, int ms = 6000)
    {
        connect(tela, &T::aviso, this, [this, ms](const QString& texto) { mostrarStatus(texto, ms); });
    }

public Q_SLOTS:
    void aoReceberMapa(const kr::Mapa& mapa);
    void aoReceberEstado(const QHash<QString, kr::Estado>& porNo, const QHash<int, kr::Enlace>& porEnlace);
    void aoReceberInventario(const QList<kr::DispositivoCadastro>& lista);
    void conferirAvisoAtualizacao();
    void aoFalhar(const QString& mensagem);
    void aoMoverNo(int codigo, bool ehObjeto, int x, int y);
    // A janela da sala, uma por sala: pedir de novo traz a aberta à frente.
    void abrirSala(int codigo, const QString& nome);
    void abrirFicha(int codigo, const QString& nome);
    void abrirConsumo(const kr::Enlace& enlace);
    // O clique no equipamento novo, no modo Religar.
    void concluirReligar(kr::No novoDestino);
    void abrirPropriedadesEnlace(kr::Enlace enlace);
    void excluirSelecionados(const QStringList& chaves);
    void excluirEnlaceDoMapa(const kr::Enlace& enlace);
    void menuDoNo(const kr::No& no, const QPoint& onde);
    void menuDoEnlace(const kr::Enlace& enlace, const QPoint& onde);
    void menuDoFundo(const QPointF& mundo, const QPoint& onde);
    void menuDaSelecao(const kr::No& noClicado, int quantidade, const QPoint& onde);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void changeEvent(QEvent* evento) override;

private:
    // Moldura (JanelaPrincipal.cpp).
    void montarAbas();
    void montarAbaServidor();
    void montarComunicacao();
    void conectarCliente();
    void aoTiqueEstado();
    void aoGravar(bool ok, const QString& oQue, const QString& erro);
    void aoExpirarSessao();
    void mostrarStatus(const QString& texto, int ms);
    // Entrega o estado ao vivo a cada tela registrada, aos contadores e ao seletor.
    void distribuirEstado(const QHash<QString, Estado>& porNo, const QHash<int, Enlace>& porEnlace);

    // Barra global, contadores e tema (JanelaPrincipal_barraGlobal.cpp).
    void montarBarraGlobal();
    void aplicarTema();
    void carregarTemaDaConta();
    void atualizarContadores();
    void atualizarAbaAtual();
    void sair();

    // Barra do mapa e seletor de rede (JanelaPrincipal_barraMapa.cpp).
    QWidget* montarBarraMapa(QWidget* pagina);
    void aoMudarSeletor();
    void preencherSeletorRede(const Mapa& mapa);
    void colorirSeletorRede();
    void atualizarBotoesEdicao();
    void igualarBotoesDaBarraMapa();
    void aoMudarModoEdicao(TelaMapa::ModoEdicao modo);
    void selecionarRedeNoSeletor(int redeCodigo);
    static QIcon iconeTodasAsRedes();
    static QLabel* criarSeloLegenda(const QString& texto, const QString& cor, QWidget* pai);

    // Abas dos cadastros e janelas das salas (JanelaPrincipal_cadastros.cpp).
    void montarAbasCadastros();
    void aoPedirVerNoMapa(int redeCodigo);
    // Painel e janelas por código (JanelaPrincipal_janelas.cpp).
    void montarAbaPainel();
    void registrarJanelasPorCodigo();
    // Aba "Configurações" (JanelaPrincipal_administracao.cpp).
    void montarAbaAdministracao();
    void mostrarMinhaSenha();
    QPushButton* montarBotaoConfiguracoes(QWidget* pai);

    // Aba do mapa e tela cheia (JanelaPrincipal_abaMapa.cpp).
    void montarAbaMapa();
    void aoPedirConsumoHint(int enlaceCodigo);
    void aoMudarSelecao(int quantidade);
    void aoMoverRede(int codigo, int x, int y);
    void aoFalharGravacaoDePosicao();
    void mostrarBarrasForaDaTelaCheia();
    // Os dois itens clicados no modo Ligar: redes, itens com direito ou a recusa.
    void aoPedirLigacao(const No& a, const No& b);
    void aoAbrirNo(const No& no);
    void aoAbrirEnlace(const Enlace& enlace);

    // Pedidos de exclusão da tela do mapa (JanelaPrincipal_exclusao.cpp).
    void ligarPedidosDeExclusao();
    void aoPedirExclusaoEnlace(const Enlace& enlace);

    // Menus de contexto e colar (JanelaPrincipal_menus.cpp, _colar.cpp).
    void executarMenu(QMenu* menu, const QPoint& onde);
    bool vendoTodasAsRedes() const;
    // Um ponto do mundo em coordenada de nó: metades para longe do zero, 0..20000.
    static int coordenadaNoMapa(double v);

    ClienteApi* m_api;
    Tema m_tema;
    QTabWidget* m_abas = nullptr;
    TelaPainel* m_telaPainel = nullptr;
    TelaAdministracao* m_telaAdministracao = nullptr;

    TelaMapa* m_telaMapa = nullptr;
    TelaServidor* m_telaServidor = nullptr;
    // Sem aba própria: as suas páginas entram na aba "Configurações".
    TelaComunicacao* m_telaComunicacao = nullptr;
    // A aba "Configurações" (a tela da administração); nula enquanto não existe.
    QWidget* m_abaConfiguracoes = nullptr;
    QWidget* m_paginaMapa = nullptr;
    TelaCadastros* m_telaCadastros = nullptr;
    JanelasPorCodigo<JanelaSala> m_janelasSala;
    QLabel* m_dicaMapa = nullptr;

    QToolBar* m_barraGlobal = nullptr;
    QToolButton* m_botaoTema = nullptr;
    QActionGroup* m_grupoTemas = nullptr;
    QLabel* m_rotuloContadores = nullptr;

    QWidget* m_barraMapa = nullptr;
    QComboBox* m_seletorRede = nullptr;
    QPushButton* m_botaoTelaCheia = nullptr;
    QPushButton* m_botaoMinimapa = nullptr;
    QPushButton* m_botaoMover = nullptr;
    QFrame* m_separadorEdicao = nullptr;
    QPushButton* m_botaoDispositivo = nullptr;
    QPushButton* m_botaoObjeto = nullptr;
    QPushButton* m_botaoLigar = nullptr;
    QPushButton* m_botaoExcluir = nullptr;

    QTimer m_temporizadorEstado;
    int m_ticksEstado = 0;
    bool m_seletorPreenchido = false;
    bool m_vistaRestaurada = false;
    bool m_telaCheia = false;
    Qt::WindowStates m_estadoAntesDaTelaCheia;
    // Gravações de posição sem resposta ainda: uma falha delas busca o mapa de novo.

    // Religar pendente: o enlace (cópia), a ponta que sai e o nome dela; o
    // contexto da tentativa atual é trocado a cada clique.
    bool m_religando = false;
    Enlace m_enlaceEmReligacao;
    QString m_pontaQueSai;
    QString m_nomeQueSai;
    QObject* m_guardaReligar = nullptr;

    Mapa m_mapa;
    // O nó copiado, como o mapa o tinha; só a próxima cópia o troca.
    No m_copia;
    bool m_temCopia = false;
    QHash<QString, Estado> m_estados;
    ResumoPorRede m_resumoRedes; // contadores e seletor, de m_mapa e m_estados
    QList<TelaHospedada> m_telas; // em ordem de etapa
    // Por último: morrem antes das janelas filhas, cujos avisos de destruição
    // então não tocam mais as tabelas.
    JanelasPorCodigo<FichaDispositivo> m_fichas;
    JanelasPorCodigo<JanelaConsumo> m_janelasConsumo;
};

} // namespace kr
