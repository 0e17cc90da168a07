// Aba "Configurações": a tela de administração, a entrada do próprio usuário
// na barra global e os atalhos do menu "⚙ Configurações".
#include "JanelaPrincipal.h"

#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

#include "administracao/TelaAdministracao.h"
#include "comunicacao/TelaComunicacao.h"
#include "nucleo/ClienteApi.h"

namespace kr {

// Needs the communication screen to exist already if its pages are to be shown, because two of its
// pages are placed as tabs here. Each one also needs its own "ver" right. The order of the calls
// is the order of the tabs, with the password tab after the borrowed ones.
void JanelaPrincipal::montarAbaAdministracao()
{
    m_telaAdministracao = new TelaAdministracao(m_api, this);
    ligarAviso(m_telaAdministracao);
    // As páginas emprestadas da comunicação, antes de "Minha senha".
    const Sessao& sessao = m_api->sessao();
    if (m_telaComunicacao && sessao.pode(QStringLiteral("whatsapp"), QStringLiteral("ver")))
        m_telaAdministracao->adicionarAba(m_telaComunicacao->paginaWhatsapp(), tr("WhatsApp"));
    if (m_telaComunicacao && sessao.pode(QStringLiteral("emails"), QStringLiteral("ver")))
        m_telaAdministracao->adicionarAba(m_telaComunicacao->paginaEmails(), tr("E-mails"));
    m_telaAdministracao->adicionarAbaMinhaSenha();
    m_abaConfiguracoes = m_telaAdministracao;
    m_abas->addTab(m_telaAdministracao, tr("Configurações"));

    TelaHospedada tela;
    tela.etapa = TelaHospedada::Etapa::Administracao;
    tela.aplicarTema = [this](const Tema& tema) { m_telaAdministracao->aplicarTema(tema); };
    // Reloads the screen each time its tab becomes current, and also when "Atualizar agora" runs
    // while it is in front.
    tela.aoTornarAtual = [this](QWidget* pagina) {
        if (pagina == m_telaAdministracao)
            m_telaAdministracao->atualizar();
    };
    registrarTela(tela);
}

// Reached from the user name in the global bar. If the screen wasn't built or isn't among the
// tabs, the click does nothing.
void JanelaPrincipal::mostrarMinhaSenha()
{
    if (!m_telaAdministracao || m_abas->indexOf(m_telaAdministracao) < 0)
        return;
    m_abas->setCurrentWidget(m_telaAdministracao);
    m_telaAdministracao->mostrarMinhaSenha();
}

// Opens the administration tab and then the inner tab with this title. The title is the translated
// text, so a menu shortcut and its tab must use the same string, as "WhatsApp" and "E-mails" do
// here.
void JanelaPrincipal::mostrarAbaDeConfiguracao(const QString& titulo)
{
    if (!m_telaAdministracao) {
        mostrarStatus(tr("Seu perfil não vê essa configuração."), 6000);
        return;
    }
    m_abas->setCurrentWidget(m_telaAdministracao);
    m_telaAdministracao->mostrarAba(titulo);
}

// Returns nullptr when the profile has none of the five rights tested, so the caller must check
// before adding the button to a layout.
QPushButton* JanelaPrincipal::montarBotaoConfiguracoes(QWidget* pai)
{
    const Sessao& sessao = m_api->sessao();
    // Holds a reference to the local session and is called just while the menu is being built. The
    // connected lambdas don't capture it, so it doesn't outlive this method.
    const auto pode = [&sessao](const char* modulo, const char* acao) {
        return sessao.pode(QLatin1String(modulo), QLatin1String(acao));
    };
    if (!pode("mapa", "editar") && !pode("configuracoes", "ver") && !pode("usuarios", "ver") && !pode("whatsapp", "ver")
        && !pode("emails", "ver"))
        return nullptr;
    auto* botao = new QPushButton(tr("⚙ Configurações"), pai);
    botao->setObjectName(QStringLiteral("botaoConfiguracoes"));
    botao->setToolTip(tr("Configurações: gráficos e animações do mapa, sistema, usuários, WhatsApp e e-mails"));
    auto* menu = new QMenu(botao);
    menu->setObjectName(QStringLiteral("menuConfiguracoes"));
    menu->setToolTipsVisible(true);
    menu->addAction(tr("Configurações"))->setEnabled(false);
    menu->addSeparator();
    QAction* graficos = menu->addAction(tr("Gráficos e animações…"));
    graficos->setObjectName(QStringLiteral("acaoGraficosAnimacoes"));
    if (pode("mapa", "editar")) {
        connect(graficos, &QAction::triggered, this, &JanelaPrincipal::abrirGraficosAnimacoes);
    } else {
        // The entry stays visible but disabled, with a tooltip giving the reason. The shortcuts
        // below are left out altogether when the right is missing.
        graficos->setEnabled(false);
        graficos->setToolTip(tr("A aparência do mapa vale para todos — seu perfil só visualiza."));
    }
    const QList<QPair<QString, bool>> atalhos{
        {tr("Sistema"), pode("configuracoes", "ver")},
        {tr("Usuários"), pode("usuarios", "ver")},
        {tr("WhatsApp"), pode("whatsapp", "ver")},
        {tr("E-mails"), pode("emails", "ver")},
    };
    for (const auto& [texto, permitido] : atalhos) {
        if (!permitido)
            continue;
        // The init capture copies the title, since the lambda outlives both the loop and the list.
        connect(menu->addAction(texto), &QAction::triggered, this,
                [this, texto = texto] { mostrarAbaDeConfiguracao(texto); });
    }
    botao->setMenu(menu);
    return botao;
}

} // namespace kr
