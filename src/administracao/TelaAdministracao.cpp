/*
 * Builds the administration window's tabs and the conventions they share. The constructor reads
 * the session's rights once and adds just the pages they allow, so a page's pointer stays null
 * when its right is missing, and later code tests that pointer. Data does not arrive here:
 * atualizar() starts the requests, and the loaders defined per tab fill the widgets. The theme and
 * the intervals are kept as members, because pages, result labels and timers read them long after
 * construction.
 */
#include "TelaAdministracao.h"

#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "agente/TelaVigia.h"
#include "nucleo/ClienteApi.h"
#include "widgets/ConsultaPeriodica.h"

namespace kr {

namespace {

const QString ver = QStringLiteral("ver");
const QString editar = QStringLiteral("editar");

// "#rrggbb" do vermelho de perigo: escolhido pelo tema ser escuro, não pela cor de perigo do tema.
QString vermelhoPerigo(const Tema& tema)
{
    return tema.escuro ? QStringLiteral("#ef4444") : QStringLiteral("#b91c1c");
}

} // namespace

TelaAdministracao::TelaAdministracao(ClienteApi* api, QWidget* parent)
    : QWidget(parent)
    , m_api(api)
    , m_agoraUtc([] { return QDateTime::currentDateTimeUtc(); })
{
    setObjectName(QStringLiteral("telaAdministracao"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    m_abas = new QTabWidget(this);
    m_abas->setObjectName(QStringLiteral("abasAdministracao"));

    const Sessao& sessao = m_api->sessao();
    // The edit right is tested inside the view right, so a session with "editar" but no "ver" gets
    // neither Backup nor Atualizações.
    if (sessao.pode(QStringLiteral("configuracoes"), ver)) {
        m_abas->addTab(montarAbaConfiguracoes(), tr("Sistema e IA"));
        if (sessao.pode(QStringLiteral("configuracoes"), editar)) {
            m_abaBackup = montarAbaBackup();
            m_abas->addTab(m_abaBackup, tr("Backup"));
            m_abaAtualizacoes = montarAbaAtualizacoes();
            m_abas->addTab(m_abaAtualizacoes, tr("Atualizações"));
        }
    }
    if (sessao.pode(QStringLiteral("usuarios"), ver)) {
        m_abas->addTab(montarAbaUsuarios(), tr("Usuários"));
        m_abas->addTab(montarAbaMatriz(), tr("Matriz de permissões"));
    }
    // O vigia se carrega sozinho e guarda o tema de agora; a tela não o guarda nem o atualiza.
    if (sessao.pode(QStringLiteral("dispositivos"), ver))
        m_abas->addTab(new TelaVigia(m_api, m_tema, this), tr("Vigia da IA"));
    layout->addWidget(m_abas);
    // Connected after the pages are in, because inserting the first tab already emits
    // currentChanged. It is also tied to the updates page, since aoMudarAba uses the periodic
    // query that only montarAbaAtualizacoes creates.
    if (m_abaAtualizacoes)
        connect(m_abas, &QTabWidget::currentChanged, this, &TelaAdministracao::aoMudarAba);
    // Built for every session but left out of the tab bar; it shows up there when
    // adicionarAbaMinhaSenha() is called.
    m_abaMinhaSenha = montarAbaMinhaSenha();
}

TelaAdministracao::~TelaAdministracao() = default;

// The lock on save buttons reads m_intervalos at each click, so storing the value is enough for
// it. The two timers hold their own copy and need the new value pushed, if their tabs were built.
void TelaAdministracao::definirIntervalos(const Intervalos& intervalos)
{
    m_intervalos = intervalos;
    if (m_consultaAtualizacoes)
        m_consultaAtualizacoes->definirIntervalo(intervalos.atualizacoesMs);
    if (m_timerBackup)
        m_timerBackup->setInterval(intervalos.backupMs);
}

void TelaAdministracao::adicionarAba(QWidget* pagina, const QString& titulo)
{
    if (pagina)
        m_abas->addTab(pagina, titulo);
}

// Can be called repeatedly: a page that already has an index is not added again.
void TelaAdministracao::adicionarAbaMinhaSenha()
{
    if (m_abaMinhaSenha && m_abas->indexOf(m_abaMinhaSenha) < 0)
        m_abas->addTab(m_abaMinhaSenha, tr("Minha senha"));
}

// Matches by prefix and case, and the first tab from the left wins: "Sistema" selects "Sistema e
// IA". The comparison uses the translated tab text, and with no match the current tab stays.
void TelaAdministracao::mostrarAba(const QString& titulo)
{
    for (int i = 0; i < m_abas->count(); ++i) {
        if (m_abas->tabText(i).startsWith(titulo, Qt::CaseSensitive)) {
            m_abas->setCurrentIndex(i);
            return;
        }
    }
}

void TelaAdministracao::mostrarMinhaSenha()
{
    const int i = m_abas->indexOf(m_abaMinhaSenha);
    if (i >= 0)
        m_abas->setCurrentIndex(i);
}

void TelaAdministracao::aplicarTema(const Tema& tema)
{
    m_tema = tema;
    if (auto* vigia = findChild<TelaVigia*>())
        vigia->aplicarTema(tema);
    // QColor::name() drops the alpha channel, so the disabled text colour is written by hand as
    // rgba with 45% opacity.
    const QColor suave = tema.textoSuave;
    const QString desabilitado =
        QStringLiteral("rgba(%1,%2,%3,0.45)").arg(suave.red()).arg(suave.green()).arg(suave.blue());
    setStyleSheet(
        QStringLiteral(
            "QWidget { background: %1; color: %2; }"
            "QTableWidget { background: %3; alternate-background-color: %4; color: %2;  gridline-color: %5; "
            "border: 1px solid %5; border-radius: 6px; }"
            "QHeaderView::section { background: %4; color: %2; border: 0;  border-bottom: 1px solid %5; padding: "
            "5px; }"
            "QLineEdit, QPlainTextEdit, QComboBox, QSpinBox, QTimeEdit { background: %3; color: %2;  border: 1px "
            "solid %5; border-radius: 6px; padding: 4px 6px; }"
            "QPushButton { background: %3; color: %2; border: 1px solid %5;  border-radius: 6px; padding: 5px "
            "12px; }"
            "QPushButton:disabled { color: %7; }"
            "QPushButton#perigo { background: %6; color: #ffffff; border-color: %6;  font-weight: 600; }"
            "QPushButton#perigo:disabled { background: %3; color: %7; border-color: %5;  font-weight: normal; }"
            "QTabBar::tab { background: %4; color: %2; padding: 6px 12px; }"
            "QTabBar::tab:selected { background: %3; }")
            .arg(tema.fundo.name(), tema.texto.name(), tema.superficie.name(), tema.superficieAlternada.name(),
                 tema.borda.name(), vermelhoPerigo(tema), desabilitado));
}

// Checks the rights again instead of trusting the tabs alone, and also checks the page pointers,
// since a right held now may not have been held when the tabs were built.
void TelaAdministracao::atualizar()
{
    const Sessao& sessao = m_api->sessao();
    if (sessao.pode(QStringLiteral("usuarios"), ver)) {
        carregarUsuarios();
        carregarMatriz();
    }
    if (sessao.pode(QStringLiteral("configuracoes"), ver)) {
        carregarConfiguracoes();
        const bool podeEditar = sessao.pode(QStringLiteral("configuracoes"), editar);
        if (m_abaBackup && podeEditar)
            carregarBackups();
        if (m_abaAtualizacoes && podeEditar)
            carregarAtualizacoes();
    }
    atualizarCabecalhoSenha();
    carregarMinhaContaIa();
}

void TelaAdministracao::mostrarResultado(QLabel* rotulo, const QString& texto, bool sucesso)
{
    rotulo->setText(texto);
    rotulo->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 600;").arg((sucesso ? m_tema.sucesso : m_tema.erro).name()));
    rotulo->show();
}

// The button comes back after a fixed time, 20 seconds by default, whatever the request's outcome.
// QPointer covers a button destroyed meanwhile, and the context object "this" drops the timer if
// the screen goes first.
void TelaAdministracao::travarBotaoSalvar(QPushButton* botao)
{
    botao->setEnabled(false);
    QTimer::singleShot(m_intervalos.travaSalvarMs, Qt::CoarseTimer, this, [guarda = QPointer<QPushButton>(botao)] {
        if (guarda)
            guarda->setEnabled(true);
    });
}

QLabel* TelaAdministracao::rotuloDica(const QString& texto, QWidget* pai)
{
    auto* rotulo = new QLabel(texto, pai);
    rotulo->setObjectName(QStringLiteral("suave"));
    // Também mostra avisos do servidor: nunca interpretados como HTML.
    rotulo->setTextFormat(Qt::PlainText);
    rotulo->setWordWrap(true);
    return rotulo;
}

} // namespace kr
