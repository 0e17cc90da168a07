// Barra global, barra de estado com os contadores, tema e saída.
#include "JanelaPrincipal.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "ResumoRedes.h"
#include "atualizacao/DialogoSobre.h"
#include "nucleo/ChavesConfiguracao.h"
#include "nucleo/ClienteApi.h"
#include "nucleo/DialogoLogin.h"
#include "widgets/CaixaMensagem.h"

namespace kr {

namespace {

// Data da última gravação do próprio executável, "desconhecida" quando não se lê.
QString dataDoExecutavel()
{
    const QDateTime quando = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
    if (!quando.isValid())
        return QStringLiteral("desconhecida");
    return quando.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

} // namespace

// Reads the current theme and the session while building, so both must be set beforehand. Besides
// the bar it creates the counter label that atualizarContadores fills; until then that method
// returns without doing anything.
void JanelaPrincipal::montarBarraGlobal()
{
    m_barraGlobal = new QToolBar(tr("Principal"), this);
    m_barraGlobal->setObjectName(QStringLiteral("barraGlobal"));
    m_barraGlobal->setMovable(false);
    addToolBar(Qt::TopToolBarArea, m_barraGlobal);

    QAction* atualizar = m_barraGlobal->addAction(tr("Atualizar agora"));
    atualizar->setObjectName(QStringLiteral("acaoAtualizar"));
    // Asks for the map and the device states again, then runs the hooks of the hosted screens, so
    // the tab in front can refresh its own data as well.
    connect(atualizar, &QAction::triggered, this, [this]() {
        m_api->buscarMapa();
        m_api->buscarEstado();
        atualizarAbaAtual();
    });

    // An empty expanding widget takes the free width and pushes the entries after it to the far
    // end of the bar.
    auto* mola = new QWidget(m_barraGlobal);
    mola->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_barraGlobal->addWidget(mola);

    QAction* sobre = m_barraGlobal->addAction(tr("Sobre"));
    sobre->setObjectName(QStringLiteral("acaoSobre"));
    sobre->setToolTip(tr("Quem desenvolveu o sistema"));
    connect(sobre, &QAction::triggered, this, [this]() {
        DialogoSobre dialogo(m_api, this);
        CaixaMensagem::executar(&dialogo);
    });

    m_botaoTema = new QToolButton(m_barraGlobal);
    m_botaoTema->setObjectName(QStringLiteral("botaoTema"));
    m_botaoTema->setText(tr("Tema"));
    m_botaoTema->setToolTip(tr("Tema da interface (fica gravado na sua conta)"));
    m_botaoTema->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(m_botaoTema);
    menu->setObjectName(QStringLiteral("menuTema"));
    m_grupoTemas = new QActionGroup(m_botaoTema);
    m_grupoTemas->setExclusive(true);
    const auto temas = Tema::disponiveis();
    for (const auto& [rotulo, nome] : temas) {
        QAction* acao = menu->addAction(rotulo);
        acao->setCheckable(true);
        acao->setData(nome);
        acao->setChecked(nome == m_tema.nome);
        m_grupoTemas->addAction(acao);
        // triggered fires on a user's choice and not on setChecked, so the marks set by code don't
        // come back here. The true argument also saves the choice to the account.
        connect(acao, &QAction::triggered, this, [this, nome = nome]() { aplicarTemaPorNome(nome, true); });
    }
    m_botaoTema->setMenu(menu);
    m_barraGlobal->addWidget(m_botaoTema);

    const Sessao& sessao = m_api->sessao();
    // Administrators see their role beside the name, as in "Name (ADMINISTRADOR)"; other profiles
    // see the name alone.
    QAction* acaoUsuario = m_barraGlobal->addAction(sessao.permissao == QLatin1String("ADMINISTRADOR")
                                                        ? tr("%1 (%2)").arg(sessao.nome, sessao.permissao)
                                                        : sessao.nome);
    acaoUsuario->setObjectName(QStringLiteral("acaoUsuario"));
    acaoUsuario->setToolTip(tr("Trocar a minha senha"));
    connect(acaoUsuario, &QAction::triggered, this, &JanelaPrincipal::mostrarMinhaSenha);

    QAction* acaoSair = m_barraGlobal->addAction(tr("Sair"));
    acaoSair->setObjectName(QStringLiteral("acaoSair"));
    connect(acaoSair, &QAction::triggered, this, &JanelaPrincipal::sair);

    m_rotuloContadores = new QLabel(this);
    m_rotuloContadores->setObjectName(QStringLiteral("suave"));
    m_rotuloContadores->setTextFormat(Qt::PlainText);
    // A permanent widget stays visible while temporary messages come and go in the same status
    // bar.
    statusBar()->addPermanentWidget(m_rotuloContadores, 0);

    mostrarStatus(tr("Conectado a %1 · este programa é a versão de %2").arg(m_api->servidor(), dataDoExecutavel()),
                  12000);
}

// Applies the theme from the outside in: colour scheme, application style sheet, then each hosted
// screen with a theme hook. The map bar comes last because its buttons are measured by size hints,
// which depend on the style already in force.
void JanelaPrincipal::aplicarTema()
{
    m_tema.aplicarEsquemaDeCores();
    qApp->setStyleSheet(montarEstiloAplicacao(m_tema));
    for (const TelaHospedada& tela : std::as_const(m_telas))
        if (tela.aplicarTema)
            tela.aplicarTema(m_tema);
    igualarBotoesDaBarraMapa();
}

// Switches the theme at once and remembers it on this machine; saving to the account is optional.
// From here on the name of the theme that Tema::porNome returned is used, not the argument, so
// settings, menu and account agree with what is on screen.
void JanelaPrincipal::aplicarTemaPorNome(const QString& nome, bool salvarNaConta)
{
    m_tema = Tema::porNome(nome);
    QSettings().setValue(chaves::tema, m_tema.nome);
    // Also needed when the theme came from the account and not from the menu. Each action is set
    // explicitly, the chosen one on and the others off, with signals blocked. The group is null
    // until the global bar is built.
    if (m_grupoTemas) {
        const auto acoes = m_grupoTemas->actions();
        for (QAction* acao : acoes) {
            const bool antes = acao->blockSignals(true);
            acao->setChecked(acao->data().toString() == m_tema.nome);
            acao->blockSignals(antes);
        }
    }
    aplicarTema();
    if (!salvarNaConta)
        return;
    // By now the theme is applied and stored locally, so the request doesn't hold up the change on
    // screen. The message waits for a successful answer.
    m_api->enviarApp(
        QStringLiteral("/tema.php"), QJsonObject{{QStringLiteral("tema"), m_tema.nome}},
        [this](const QJsonObject&) {
            mostrarStatus(tr("Tema salvo na sua conta — vale também no site e no celular."), 6000);
        },
        tr("salvar o tema na sua conta"), this);
}

// Brings in the theme stored in the account, which wins over the local one. An empty answer means
// no choice there and keeps the current theme.
void JanelaPrincipal::carregarTemaDaConta()
{
    m_api->consultarApp(
        QStringLiteral("/tema.php"),
        [this](const QJsonObject& resposta) {
            const QString t = resposta.value(QLatin1String("tema")).toString();
            if (t.isEmpty())
                return;
            // Compares resolved names, so a stored name that resolves to the current theme doesn't
            // restyle the application. The false argument avoids sending back to the account what
            // was just read from it.
            if (Tema::porNome(t).nome != m_tema.nome)
                aplicarTemaPorNome(t, false);
            else
                QSettings().setValue(chaves::tema, m_tema.nome);
        },
        tr("carregar o tema da sua conta"), this);
}

void JanelaPrincipal::atualizarContadores()
{
    if (!m_rotuloContadores)
        return;
    // The summary must be refreshed before it is read: the counts and the device total below both
    // come from it.
    m_resumoRedes.atualizar(m_mapa, m_estados);
    // With one network on screen the label shows its online, offline and no-data counts. With all
    // networks it shows how many networks and devices there are.
    if (m_telaMapa && m_telaMapa->redeMostrada() != codigoTodasAsRedes) {
        const ContagemEstados c = m_resumoRedes.contagem(m_telaMapa->redeMostrada());
        m_rotuloContadores->setText(
            tr("%1 online · %2 offline · %3 sem dado")
                .arg(QString::number(c.online), QString::number(c.offline), QString::number(c.semDado)));
        return;
    }
    m_rotuloContadores->setText(
        tr("%1 rede(s) · %2 dispositivo(s)")
            .arg(QString::number(m_mapa.redes.size()), QString::number(m_resumoRedes.dispositivos())));
}

// Calls the hook of each hosted screen with the current page. The screens compare the page
// themselves, so a new hook must do the same or it will run for other tabs too.
void JanelaPrincipal::atualizarAbaAtual()
{
    QWidget* atual = m_abas ? m_abas->currentWidget() : nullptr;
    if (!atual)
        return;
    for (const TelaHospedada& tela : std::as_const(m_telas))
        if (tela.aoTornarAtual)
            tela.aoTornarAtual(atual);
}

// After confirmation it stops the state timer, so no further periodic query starts from it,
// forgets the stored session and then asks the server to end the session. The window closes in the
// callback.
void JanelaPrincipal::sair()
{
    if (!CaixaMensagem::confirmar(this, tr("Sair"), tr("Encerrar a sessão e fechar o programa?")))
        return;
    m_temporizadorEstado.stop();
    DialogoLogin::esquecerSessaoGuardada();
    // The callback may run after the window is gone. QPointer turns null when its object is
    // destroyed, so the test avoids a dangling pointer.
    QPointer<JanelaPrincipal> janela(this);
    m_api->sair([janela]() {
        if (janela)
            janela->close();
    });
}

} // namespace kr
