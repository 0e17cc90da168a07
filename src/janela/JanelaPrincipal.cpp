// Moldura da janela principal: construção, abas, sinais do cliente do servidor,
// consulta periódica do estado, aviso de atualização e fim de sessão.
#include "JanelaPrincipal.h"

#include <algorithm>

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>

#include "cadastros/TelaCadastros.h"
#include "comunicacao/TelaComunicacao.h"
#include "dispositivo/TelaPainel.h"
#include "nucleo/ChavesConfiguracao.h"
#include "nucleo/ClienteApi.h"
#include "nucleo/DialogoLogin.h"
#include "nucleo/Versao.h"
#include "servidor/TelaServidor.h"
#include "widgets/CaixaMensagem.h"

namespace kr {

namespace {

// Compared exactly with the session's permissao; it decides the title format and whether the
// update check runs at start.
const QString perfilAdministrador = QStringLiteral("ADMINISTRADOR");

} // namespace

JanelaPrincipal::JanelaPrincipal(ClienteApi* api, QWidget* parent)
    : QMainWindow(parent)
    , m_api(api)
    , m_tema(Tema::claro())
{
    const Sessao& sessao = m_api->sessao();
    const QString versao = QLatin1String(versaoPrograma);
    // The arg() overload with several strings replaces all markers in one pass, so a "%2" inside
    // the user's name stays plain text.
    if (sessao.permissao == perfilAdministrador)
        setWindowTitle(tr("%1 (%2) · versão %3 — Orvel").arg(sessao.nome, sessao.permissao, versao));
    else
        setWindowTitle(tr("%1 · versão %2 — Orvel").arg(sessao.nome, versao));
    resize(1280, 800);

    m_tema = Tema::porNome(QSettings().value(chaves::tema, QStringLiteral("claro")).toString());

    m_abas = new QTabWidget(this);
    m_abas->setObjectName(QStringLiteral("abas"));
    setCentralWidget(m_abas);
    // The tabs come before the theme and the client signals: screens put their callbacks in
    // m_telas while being built, and a theme or state handed out earlier would miss them.
    montarAbas();
    montarBarraGlobal();

    aplicarTema();
    carregarTemaDaConta();

    // Connected before the first requests below, so that even a quick reply finds its slot.
    conectarCliente();

    m_temporizadorEstado.setInterval(intervaloEstadoMs);
    connect(&m_temporizadorEstado, &QTimer::timeout, this, &JanelaPrincipal::aoTiqueEstado);
    m_temporizadorEstado.start();

    // Asked right away, because the timer gives its first tick only after a full interval.
    m_api->buscarMapa();
    m_api->buscarEstado();
    if (sessao.permissao == perfilAdministrador)
        conferirAvisoAtualizacao();
    m_api->buscarInventario(false, RetornoApi());
}

JanelaPrincipal::~JanelaPrincipal() = default;

// A running QTimer takes the new interval at once and starts counting again from zero; the timer
// needs no stop and start here.
void JanelaPrincipal::definirIntervaloEstado(int ms)
{
    m_temporizadorEstado.setInterval(ms);
}

void JanelaPrincipal::montarAbas()
{
    // As telas de cadastros, administração, comunicação e servidor entram
    // aqui, na ordem das abas, quando existirem.
    const Sessao& sessao = m_api->sessao();
    const QString perfil = sessao.permissao;
    // The permission alone is not enough: the two profiles named here get no dashboard.
    // m_telaPainel then stays null, which aoTiqueEstado checks before using it.
    if (sessao.pode(QStringLiteral("dispositivos"), QStringLiteral("ver")) && perfil != QLatin1String("SOMENTE_LEITURA")
        && perfil != QLatin1String("VISITANTE"))
        montarAbaPainel();
    if (sessao.pode(QStringLiteral("mapa"), QStringLiteral("ver")))
        montarAbaMapa();
    registrarJanelasPorCodigo();
    montarAbasCadastros();
    montarComunicacao();
    montarAbaAdministracao();
    if (m_api->sessao().pode(QStringLiteral("servidor"), QStringLiteral("ver")))
        montarAbaServidor();

    // Connected only after the tabs are in place, because QTabWidget emits currentChanged when the
    // first tab is added and the refresh would run on a half-built window.
    connect(m_abas, &QTabWidget::currentChanged, this, &JanelaPrincipal::atualizarAbaAtual);
    QWidget* atual = m_abas->currentWidget();
    // The change to the first tab went unheard, so a page other than the map or the dashboard is
    // refreshed here. The zero timer delays it until the event loop runs, after the constructor
    // has ended.
    if (atual && atual != m_paginaMapa && atual != static_cast<QWidget*>(m_telaPainel))
        QTimer::singleShot(0, this, &JanelaPrincipal::atualizarAbaAtual);
}

void JanelaPrincipal::montarAbaServidor()
{
    m_telaServidor = new TelaServidor(m_api, this);
    ligarAviso(m_telaServidor, 6000);
    m_abas->addTab(m_telaServidor, tr("Servidor"));
    // A aba se atualiza sozinha enquanto visível: só o tema passa pela janela.
    TelaHospedada hospedada;
    hospedada.etapa = TelaHospedada::Etapa::Servidor;
    hospedada.aplicarTema = [tela = m_telaServidor](const Tema& tema) { tela->aplicarTema(tema); };
    registrarTela(hospedada);
}

void JanelaPrincipal::montarComunicacao()
{
    m_telaComunicacao = new TelaComunicacao(m_api, this);
    // A child widget outside any layout would otherwise appear over the window's corner when the
    // window is shown.
    m_telaComunicacao->hide();
    ligarAviso(m_telaComunicacao, 6000);
    TelaHospedada hospedada;
    hospedada.etapa = TelaHospedada::Etapa::Comunicacao;
    hospedada.aplicarTema = [this](const Tema& tema) { m_telaComunicacao->aplicarTema(tema); };
    // Depois da administração (etapa anterior), quando "Configurações" vira a aba atual.
    hospedada.aoTornarAtual = [this](QWidget* pagina) {
        // The first test matters: m_abaConfiguracoes may be null, and two null pointers would
        // compare equal and start a refresh.
        if (pagina && pagina == m_abaConfiguracoes)
            m_telaComunicacao->atualizar();
    };
    registrarTela(hospedada);
}

void JanelaPrincipal::conectarCliente()
{
    connect(m_api, &ClienteApi::mapaRecebido, this, &JanelaPrincipal::aoReceberMapa);
    connect(m_api, &ClienteApi::estadoRecebido, this, &JanelaPrincipal::aoReceberEstado);
    connect(m_api, &ClienteApi::inventarioRecebido, this, &JanelaPrincipal::aoReceberInventario);
    connect(m_api, &ClienteApi::falhou, this, &JanelaPrincipal::aoFalhar);
    connect(m_api, &ClienteApi::prefsMapaSalvas, this, [this](const PrefsMapa& prefs) {
        if (m_telaMapa)
            m_telaMapa->definirPrefs(prefs);
        mostrarStatus(tr("Aparência do mapa salva (vale para o sistema todo)."), 6000);
    });
    // The link vanishes from the screen through a new map, not by local removal. The sample count
    // only picks the text: 0 gives the short message, 12 is quoted in the long one.
    connect(m_api, &ClienteApi::enlaceExcluido, this, [this](int, int amostrasApagadas) {
        m_api->buscarMapa();
        if (amostrasApagadas > 0)
            mostrarStatus(
                tr("Enlace excluído — %1 amostra(s) de consumo foram apagadas com ele.").arg(amostrasApagadas), 12000);
        else
            mostrarStatus(tr("Enlace excluído."), 12000);
    });
    connect(m_api, &ClienteApi::enlaceReligado, this, [this](int, int) {
        m_api->buscarMapa();
        mostrarStatus(tr("Ponta trocada — o histórico de consumo foi preservado."), 10000);
    });
    connect(m_api, &ClienteApi::sessaoExpirou, this, &JanelaPrincipal::aoExpirarSessao);
    connect(m_api, &ClienteApi::gravou, this, &JanelaPrincipal::aoGravar);
}

void JanelaPrincipal::mostrarStatus(const QString& texto, int ms)
{
    statusBar()->showMessage(texto, ms);
}

void JanelaPrincipal::aoReceberMapa(const Mapa& mapa)
{
    m_mapa = mapa; // cópia rasa: as listas são compartilhadas até alguém escrever
    // Handed over before the early return, since the registration screen needs the map even when
    // the user has no map tab.
    if (m_telaCadastros)
        m_telaCadastros->definirMapa(mapa);
    if (!m_telaMapa)
        return;
    m_telaMapa->definirPermissoes(mapa.criar, mapa.excluir, mapa.proprios, mapa.criar_objeto, mapa.objetos_proprios);
    m_telaMapa->definirPrefs(m_api->prefsMapa());
    // Filled before mostrarRede, which takes its network from the selector's current item. With no
    // current item, currentData is invalid and toInt gives 0.
    preencherSeletorRede(mapa);
    m_telaMapa->definirMapa(mapa);
    m_telaMapa->mostrarRede(m_seletorRede->currentData(Qt::UserRole).toInt());
    atualizarBotoesEdicao();
    atualizarContadores();
}

void JanelaPrincipal::aoReceberEstado(const QHash<QString, Estado>& porNo, const QHash<int, Enlace>& porEnlace)
{
    distribuirEstado(porNo, porEnlace);
}

void JanelaPrincipal::distribuirEstado(const QHash<QString, Estado>& porNo, const QHash<int, Enlace>& porEnlace)
{
    // Mapa e fichas antes dos contadores e do seletor; os cadastros por último.
    m_estados = porNo;
    // Runs over the list once per call. The two calls split it at the Cadastros stage, so a screen
    // with a state callback is served exactly once, either before or after the counters. Screens
    // without the callback, such as the server tab, are skipped.
    auto entregar = [&](bool antesDosContadores) {
        for (const TelaHospedada& tela : std::as_const(m_telas))
            if (tela.aoReceberEstado && (tela.etapa < TelaHospedada::Etapa::Cadastros) == antesDosContadores)
                tela.aoReceberEstado(porNo, porEnlace);
    };
    entregar(true);
    atualizarContadores();
    colorirSeletorRede();
    entregar(false);
}

void JanelaPrincipal::registrarTela(const TelaHospedada& tela)
{
    // Finds the first screen of a later stage, so a new one goes behind those of its own stage:
    // with stages 1, 2, 2, 3, another 2 enters at index 3. This needs the list to be sorted
    // already, so add screens here and not by appending to m_telas.
    auto depois = std::upper_bound(m_telas.begin(), m_telas.end(), tela.etapa,
                                   [](TelaHospedada::Etapa e, const TelaHospedada& t) { return e < t.etapa; });
    m_telas.insert(depois, tela);
}

void JanelaPrincipal::aoReceberInventario(const QList<DispositivoCadastro>& lista)
{
    // Only the size is used; the list itself is not kept by the window.
    mostrarStatus(tr("%1 dispositivo(s) no inventário.").arg(lista.size()), 5000);
}

void JanelaPrincipal::aoFalhar(const QString& mensagem)
{
    mostrarStatus(mensagem, 10000);
}

void JanelaPrincipal::aoGravar(bool ok, const QString& oQue, const QString& erro)
{
    // On success erro is ignored; on failure it takes the place of the word "salvo" after the same
    // subject.
    if (ok)
        mostrarStatus(tr("%1: salvo.").arg(oQue), 6000);
    else
        mostrarStatus(tr("%1: %2").arg(oQue, erro), 6000);
}

void JanelaPrincipal::aoTiqueEstado()
{
    m_api->buscarEstado();
    // The counter runs 1, 2, 0, so at 5000 ms the dashboard's turn comes every 15 s. It advances
    // whichever tab is current, and a turn that falls while another tab is open is skipped, not
    // made up later.
    m_ticksEstado = (m_ticksEstado + 1) % 3;
    // A cada terceiro tique o painel se atualiza quando é a aba atual; sem painel, nada.
    if (m_ticksEstado == 0 && m_telaPainel && m_abas->currentWidget() == m_telaPainel)
        m_telaPainel->atualizar();
}

void JanelaPrincipal::conferirAvisoAtualizacao()
{
    // The answer arrives in the first callback. The last one is empty on purpose of this call: a
    // failed check leaves no message from here.
    m_api->consultarApp(
        QStringLiteral("/atualizacoes.php"),
        [this](const QJsonObject& resposta) {
            // Missing or mistyped JSON fields become empty values, so a reply without
            // "atualizacoes" ends at the empty version test and shows nothing.
            const QJsonObject a = resposta.value(QLatin1String("atualizacoes")).toObject();
            const QString v = a.value(QLatin1String("versao_disponivel")).toString();
            if (v.isEmpty())
                return;
            QStringList linhas;
            const QJsonArray mudancas = a.value(QLatin1String("mudancas")).toArray();
            // Entries that are not strings read as empty and are dropped together with blank ones:
            // ["A", " ", 3] leaves the single line "• A".
            for (const QJsonValue& m : mudancas) {
                const QString texto = m.toString().trimmed();
                if (!texto.isEmpty())
                    linhas << QStringLiteral("• ") + texto;
            }
            // Without usable lines the shorter text is chosen, so the heading "O que muda" never
            // stands over an empty list.
            const QString texto = linhas.isEmpty()
                ? tr("Há uma atualização disponível (versão %1).\n\nVeja em Administração → Atualizações.").arg(v)
                : tr("Há uma atualização disponível (versão %1).\n\nO que muda:\n%2\n\nVeja em Administração → "
                     "Atualizações.")
                      .arg(v, linhas.join(QLatin1Char('\n')));
            CaixaMensagem::informar(this, tr("Atualização disponível"), texto);
        },
        tr("verificando atualizações"), this, [](const QString&) {});
}

void JanelaPrincipal::aoExpirarSessao()
{
    // Stopped first, so that no tick asks for the state with an expired session while the message
    // is on screen. The stored session is dropped before the message too, and close() comes last
    // so the user can read why the window goes away.
    m_temporizadorEstado.stop();
    DialogoLogin::esquecerSessaoGuardada();
    CaixaMensagem::avisar(this, tr("Sessão"),
                          tr("A sessão expirou ou o acesso foi revogado. O programa vai fechar; abra de novo para "
                             "entrar."));
    close();
}

} // namespace kr
