// A aba "Mapa": a página com a barra, a tela do mapa e a linha de dicas; os
// pedidos da tela do mapa que viram chamadas ao servidor; a tela cheia.
#include "JanelaPrincipal.h"

#include <QEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "nucleo/ClienteApi.h"
#include "nucleo/Serie.h"

namespace kr {

namespace {

// Builds the rich-text hint under the map. The paragraph on linking two devices is added only with
// the map edit right, so a view-only profile doesn't read about a mode it can't use. The text is
// chosen once, when the tab is built.
QString textoDaDica(bool podeEditarMapa)
{
    QString texto = QStringLiteral(
        "Arraste os nós para posicionar. <b>Arraste o fundo para SELECIONAR vários</b> (retângulo) e depois arraste "
        "qualquer selecionado para mover o grupo; <b>Shift+clique</b> inclui/exclui um item, <b>Ctrl+A</b> seleciona "
        "tudo, <b>setas</b> ajustam fino, <b>Delete</b> (no Mac, a tecla delete) exclui os selecionados e <b>Esc</b> "
        "limpa a seleção. <b>Botão direito num item selecionado</b> abre o menu do grupo: alinhar, distribuir, "
        "organizar em grade e excluir vários. Para mover o MAPA: botão do meio do mouse, <b>ESPAÇO</b>+arrastar ou o "
        "botão <b>✋ Mover</b>. Role o mouse para dar zoom. <b>Duplo-clique</b> num dispositivo abre os detalhes; "
        "<b>botão direito</b> abre o menu (informações, pingar, reiniciar, excluir…). ");
    if (podeEditarMapa)
        texto += QStringLiteral(
            "<b>Ligar</b>: clique no dispositivo A e depois no B; escolha a interface de A para monitorar o "
            "consumo. ");
    texto += QStringLiteral(
        "Em <b>⚙ Configurações → Gráficos e animações</b> você liga as animações (a <b>fibra</b> mostra a luz "
        "correndo e o <b>cabo</b> a corrente elétrica), ajusta a intensidade, o fundo e a grade. Passe o "
        "mouse num <b>enlace</b> monitorado para ver o gráfico de consumo; clique para abrir o histórico e as "
        "propriedades. <b>Botão direito no fundo</b> do mapa: dispositivos, objetos e propriedades do mapa. O "
        "status (ping) atualiza sozinho a cada 5 s.");
    return texto;
}

} // namespace

// Creates the canvas first, because montarBarraMapa connects buttons to it and reads its minimap
// and move state while building. Canvas signals are wired to this window's slots, which turn them
// into server calls, dialogs or menus. The tab then registers hooks through which the window
// passes on themes, tab changes and device states.
void JanelaPrincipal::montarAbaMapa()
{
    const Sessao& sessao = m_api->sessao();
    const bool podeEditarMapa = sessao.pode(QStringLiteral("mapa"), QStringLiteral("editar"));

    m_telaMapa = new TelaMapa(this);
    m_telaMapa->setObjectName(QStringLiteral("telaMapa"));
    // Lets eventFilter see the canvas's key presses before the canvas does, which is how Esc
    // leaves full screen while the map has the focus.
    m_telaMapa->installEventFilter(this);
    m_telaMapa->definirPodeEditarMapa(podeEditarMapa);
    m_telaMapa->definirPodeEditarRedes(sessao.pode(QStringLiteral("redes"), QStringLiteral("editar")));
    // Joins server and user code, so two accounts on one server, or one code on two servers, give
    // different contexts: server S with code 7 becomes "S|7". Both values go into a single arg
    // call, so a percent marker inside the server text isn't replaced again.
    m_telaMapa->definirContexto(QStringLiteral("%1|%2").arg(m_api->servidor(), QString::number(sessao.codigo)));

    connect(m_telaMapa, &TelaMapa::noAberto, this, &JanelaPrincipal::aoAbrirNo);
    connect(m_telaMapa, &TelaMapa::enlaceAberto, this, &JanelaPrincipal::aoAbrirEnlace);
    connect(m_telaMapa, &TelaMapa::ligacaoPedida, this, &JanelaPrincipal::aoPedirLigacao);
    connect(m_telaMapa, &TelaMapa::religacaoPedida, this, &JanelaPrincipal::concluirReligar);
    connect(m_telaMapa, &TelaMapa::noMovido, this, &JanelaPrincipal::aoMoverNo);
    connect(m_telaMapa, &TelaMapa::redeMovida, this, &JanelaPrincipal::aoMoverRede);
    ligarAviso(m_telaMapa, 5000);
    connect(m_telaMapa, &TelaMapa::redeAberta, this, &JanelaPrincipal::selecionarRedeNoSeletor);
    connect(m_telaMapa, &TelaMapa::selecaoMudou, this, &JanelaPrincipal::aoMudarSelecao);
    connect(m_telaMapa, &TelaMapa::consumoHintPedido, this, &JanelaPrincipal::aoPedirConsumoHint);
    connect(m_telaMapa, &TelaMapa::menuNoPedido, this, &JanelaPrincipal::menuDoNo);
    connect(m_telaMapa, &TelaMapa::menuEnlacePedido, this, &JanelaPrincipal::menuDoEnlace);
    connect(m_telaMapa, &TelaMapa::menuFundoPedido, this, &JanelaPrincipal::menuDoFundo);
    connect(m_telaMapa, &TelaMapa::menuSelecaoPedido, this, &JanelaPrincipal::menuDaSelecao);

    m_paginaMapa = new QWidget(this);
    m_paginaMapa->setObjectName(QStringLiteral("paginaMapa"));
    auto* coluna = new QVBoxLayout(m_paginaMapa);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    coluna->addWidget(montarBarraMapa(m_paginaMapa), 0);
    // Stretch 1 against 0 for the bar and the hint: the canvas takes the spare height.
    coluna->addWidget(m_telaMapa, 1);

    m_dicaMapa = new QLabel(m_paginaMapa);
    m_dicaMapa->setObjectName(QStringLiteral("suave"));
    m_dicaMapa->setWordWrap(true);
    m_dicaMapa->setTextFormat(Qt::RichText);
    m_dicaMapa->setContentsMargins(8, 4, 8, 4);
    m_dicaMapa->setText(textoDaDica(podeEditarMapa)); // texto fixo do programa, nada do servidor
    coluna->addWidget(m_dicaMapa, 0);

    m_abas->addTab(m_paginaMapa, tr("Mapa"));

    TelaHospedada tela;
    tela.etapa = TelaHospedada::Etapa::Mapa;
    tela.aplicarTema = [this](const Tema& tema) { m_telaMapa->aplicarTema(tema); };
    // A vista guardada volta só na primeira visita da aba.
    tela.aoTornarAtual = [this](QWidget* pagina) {
        // atualizarAbaAtual calls this hook whichever tab is current, so the page has to be
        // compared first. The flag keeps later visits from undoing the user's zoom and position.
        if (pagina == m_paginaMapa && !m_vistaRestaurada) {
            m_vistaRestaurada = true;
            m_telaMapa->restaurarVista();
        }
    };
    tela.aoReceberEstado = [this](const QHash<QString, Estado>& porNo, const QHash<int, Enlace>& porEnlace) {
        m_telaMapa->definirEstados(porNo, porEnlace);
    };
    registrarTela(tela);
}

// Networks are ignored here, since opening one arrives through redeAberta and goes to the
// selector. A device opens its record for any profile, while a static object has just its
// properties to show and needs the map edit right.
void JanelaPrincipal::aoAbrirNo(const No& no)
{
    if (no.ehRede)
        return;
    if (!no.objeto)
        abrirFicha(no.codigo, no.nome);
    else if (m_api->sessao().pode(QStringLiteral("mapa"), QStringLiteral("editar")))
        abrirPropriedadesNo(no);
}

// A link between networks opens nothing. A monitored link opens its consumption history and an
// unmonitored one, having no history to show, its properties.
void JanelaPrincipal::aoAbrirEnlace(const Enlace& enlace)
{
    if (enlace.entreRedes)
        return;
    if (enlace.monitorar)
        abrirConsumo(enlace);
    else
        abrirPropriedadesEnlace(enlace);
}

// The canvas has already moved the item when this runs, so success needs no action. On failure the
// map is read again and the item returns to its stored place.
void JanelaPrincipal::aoMoverNo(int codigo, bool ehObjeto, int x, int y)
{
    m_api->salvarPosicao(codigo, ehObjeto, x, y, this, [this](const QString&) { aoFalharGravacaoDePosicao(); });
}

void JanelaPrincipal::aoFalharGravacaoDePosicao()
{
    // A posição não ficou no servidor: relê o mapa para o desenho voltar ao que ele guardou.
    m_api->buscarMapa();
}

// Moving a network depends on the "redes" right, not on the "mapa" right used for nodes. Without
// it nothing is sent and the user gets a status message instead.
void JanelaPrincipal::aoMoverRede(int codigo, int x, int y)
{
    if (m_api->sessao().pode(QStringLiteral("redes"), QStringLiteral("editar"))) {
        m_api->salvarPosicaoRede(codigo, x, y, this, [this](const QString&) { aoFalharGravacaoDePosicao(); });
        return;
    }
    mostrarStatus(tr("Ligar ou desligar redes é alterar a topologia — seu perfil só visualiza as redes."), 8000);
}

void JanelaPrincipal::aoMudarSelecao(int quantidade)
{
    if (quantidade == 0)
        statusBar()->clearMessage();
    else if (quantidade == 1)
        mostrarStatus(tr("1 item selecionado. Shift (ou Ctrl) + clique adiciona outros; arraste para mover; Esc "
                         "limpa."),
                      8000);
    else
        mostrarStatus(tr("%1 itens selecionados — arraste qualquer um para mover o grupo. Setas ajustam fino (Shift = "
                         "10), botão direito abre alinhar/distribuir, Delete exclui, Esc limpa.")
                          .arg(quantidade),
                      12000);
}

// Fetches eight hours of consumption for the link under the mouse and hands both series back to
// the canvas. The link code travels with the answer, so the canvas can tell which link the data
// belongs to. The callback uses the canvas pointer and not the window.
void JanelaPrincipal::aoPedirConsumoHint(int enlaceCodigo)
{
    TelaMapa* tela = m_telaMapa;
    m_api->consultarApp(
        QStringLiteral("/consumo_dados.php?conexao=%1&horas=8").arg(enlaceCodigo),
        [tela, enlaceCodigo](const QJsonObject& resposta) {
            // A missing or mistyped "series" becomes an empty object and its members empty arrays,
            // so an incomplete answer reaches lerSerieDePontos as no points.
            const QJsonObject series = resposta.value(QLatin1String("series")).toObject();
            tela->definirConsumoHint(
                enlaceCodigo,
                lerSerieDePontos(series.value(QLatin1String("entrada")).toArray(), QStringLiteral("ENTRADA")),
                lerSerieDePontos(series.value(QLatin1String("saida")).toArray(), QStringLiteral("SAIDA")));
        },
        tr("carregar o consumo do enlace"), tela);
}

// Common path for the bar button and for Esc. Asking for the current state returns at once, so
// repeated calls can't overwrite the saved window state with the full screen one.
void JanelaPrincipal::definirTelaCheia(bool ligar)
{
    if (ligar == m_telaCheia)
        return;
    // Must change before the window state does: changeEvent reads this flag to tell a change made
    // here from one made by the window system.
    m_telaCheia = ligar;
    if (ligar) {
        // The full screen bit is masked out so that leaving can't restore full screen. A maximized
        // window comes back maximized, a normal one normal.
        m_estadoAntesDaTelaCheia = windowState() & ~Qt::WindowFullScreen;
        // The tab bar is about to disappear, so the map has to be the current page or the user
        // would be stuck on another tab.
        if (m_paginaMapa)
            m_abas->setCurrentWidget(m_paginaMapa);
        m_abas->tabBar()->hide();
        if (m_barraGlobal)
            m_barraGlobal->hide();
        showFullScreen();
        mostrarStatus(tr("Tela cheia: só o mapa. Esc ou o botão “Tela cheia” volta."), 8000);
    } else {
        mostrarBarrasForaDaTelaCheia();
        setWindowState(m_estadoAntesDaTelaCheia);
        show();
    }
    // After Esc the button still shows the old state. Its signals are blocked during the
    // correction because toggled leads back to this method, and the earlier blocking state is
    // restored instead of being forced off.
    if (m_botaoTelaCheia && m_botaoTelaCheia->isChecked() != ligar) {
        const bool antes = m_botaoTelaCheia->blockSignals(true);
        m_botaoTelaCheia->setChecked(ligar);
        m_botaoTelaCheia->blockSignals(antes);
    }
}

// Shared by the two ways out of full screen, definirTelaCheia and changeEvent, so both bring back
// the same bars.
void JanelaPrincipal::mostrarBarrasForaDaTelaCheia()
{
    m_abas->tabBar()->show();
    if (m_barraGlobal)
        m_barraGlobal->show();
}

void JanelaPrincipal::keyPressEvent(QKeyEvent* evento)
{
    if (evento->key() == Qt::Key_Escape && m_telaCheia) {
        definirTelaCheia(false);
        evento->accept();
        return;
    }
    QMainWindow::keyPressEvent(evento);
}

bool JanelaPrincipal::eventFilter(QObject* objeto, QEvent* evento)
{
    // The type test comes before the cast, which is valid just for key events. Returning true
    // consumes Esc, so in full screen the canvas doesn't receive it.
    if (objeto == m_telaMapa && m_telaCheia && evento->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape) {
        definirTelaCheia(false);
        return true;
    }
    return QMainWindow::eventFilter(objeto, evento);
}

void JanelaPrincipal::changeEvent(QEvent* evento)
{
    QMainWindow::changeEvent(evento);
    // When definirTelaCheia leaves full screen it has already cleared the flag, and when it enters
    // isFullScreen is true, so neither case goes further. What remains is an exit started by the
    // window system, whose chosen window state is left as it is.
    if (evento->type() != QEvent::WindowStateChange || !m_telaCheia || isFullScreen())
        return;
    // Saiu da tela cheia pelo sistema de janelas: só as barras voltam.
    m_telaCheia = false;
    mostrarBarrasForaDaTelaCheia();
    if (m_botaoTelaCheia && m_botaoTelaCheia->isChecked()) {
        const bool antes = m_botaoTelaCheia->blockSignals(true);
        m_botaoTelaCheia->setChecked(false);
        m_botaoTelaCheia->blockSignals(antes);
    }
}

} // namespace kr
