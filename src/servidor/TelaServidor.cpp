// Página do servidor: montagem, consulta periódica e tema.
#include "TelaServidor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include "CartaoServidor.h"
#include "TabelaServidor.h"
#include "nucleo/ClienteApi.h"
#include "widgets/ConsultaPeriodica.h"

namespace kr {

namespace {

// Labels start as plain text, so whatever is put in them is shown literally. The ones that need
// markup switch to rich text after creation.
QLabel* novoRotulo(const QString& nome, const QString& texto, QWidget* pai)
{
    auto* r = new QLabel(texto, pai);
    r->setObjectName(nome);
    r->setWordWrap(true);
    r->setTextFormat(Qt::PlainText);
    return r;
}

// Returns the group and hands its new layout back through `layout`, which must not be null.
// Building the layout with the group as parent already installs it there.
QGroupBox* novoGrupo(const QString& nome, const QString& titulo, QWidget* pai, QVBoxLayout** layout)
{
    auto* g = new QGroupBox(titulo, pai);
    g->setObjectName(nome);
    *layout = new QVBoxLayout(g);
    return g;
}

} // namespace

TelaServidor::TelaServidor(ClienteApi* api, QWidget* parent)
    : QWidget(parent)
    , m_api(api)
{
    setObjectName(QStringLiteral("telaServidor"));
    auto* externo = new QVBoxLayout(this);
    externo->setContentsMargins(0, 0, 0, 0);
    auto* rolagem = new QScrollArea(this);
    rolagem->setObjectName(QStringLiteral("rolagemServidor"));
    // Makes the content follow the width of the visible area, which is what lets the wrapped
    // labels break their lines to fit.
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    externo->addWidget(rolagem);

    auto* conteudo = new QWidget(rolagem);
    conteudo->setObjectName(QStringLiteral("conteudoServidor"));
    // The layout is attached to `conteudo` before the assembly calls because montarCabecalho and
    // montarSecoes take the parent of their widgets from layout->parentWidget().
    auto* layout = new QVBoxLayout(conteudo);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    // The order of these calls is the order of the blocks on the page.
    montarCabecalho(layout);
    montarSecoes(layout);
    montarEnergia(layout);
    montarCadastro(layout);
    layout->addStretch(1);
    // Done after the layout is in place, as QScrollArea requires; the scroll area then owns the
    // content.
    rolagem->setWidget(conteudo);

    // O primeiro pedido sai quando a tela aparece (showEvent); depois, a cada
    // intervalo, só com a tela visível.
    m_consulta = new ConsultaPeriodica(
        this, intervaloAtualizacaoMs, [this]() { atualizar(); }, this);
    m_consulta->iniciar(false);
}

TelaServidor::~TelaServidor() = default;

void TelaServidor::montarCabecalho(QVBoxLayout* layout)
{
    QWidget* pai = layout->parentWidget();
    m_rotuloIdentidade = novoRotulo(QStringLiteral("rotuloIdentidade"), tr("carregando…"), pai);
    // From here on the text is read as HTML, so data placed in this label has to be escaped first.
    m_rotuloIdentidade->setTextFormat(Qt::RichText);
    m_rotuloAviso = novoRotulo(QStringLiteral("rotuloAviso"), QString(), pai);
    // Hidden widgets take no space in the layout, so the notice leaves no gap while there is
    // nothing to say.
    m_rotuloAviso->hide();

    m_gradeCartoes = new QWidget(pai);
    m_gradeCartoes->setObjectName(QStringLiteral("gradeCartoes"));
    auto* grade = new QGridLayout(m_gradeCartoes);
    grade->setContentsMargins(0, 0, 0, 0);
    grade->setSpacing(10);
    m_cartaoCpu = new CartaoServidor(tr("CPU"), m_gradeCartoes);
    // Replaces the name the card gave itself, so the two cards can be told apart; their style does
    // not depend on it.
    m_cartaoCpu->setObjectName(QStringLiteral("cartaoCpu"));
    m_cartaoMemoria = new CartaoServidor(tr("Memória"), m_gradeCartoes);
    m_cartaoMemoria->setObjectName(QStringLiteral("cartaoMemoria"));
    grade->addWidget(m_cartaoCpu, 0, 0);
    grade->addWidget(m_cartaoMemoria, 0, 1);

    layout->addWidget(m_rotuloIdentidade);
    layout->addWidget(m_rotuloAviso);
    layout->addWidget(m_gradeCartoes);
}

// Creates an empty table with one column per label, so the order of `colunas` fixes the column
// indexes used when filling it. `colunaElastica` is a zero-based index into that same list. The
// screen is a temporary parent: adding the table to a group's layout moves it to that group.
QTableWidget* TelaServidor::novaTabela(const QString& nome, const QStringList& colunas, int colunaElastica)
{
    auto* t = new QTableWidget(0, int(colunas.size()), this);
    t->setObjectName(nome);
    t->setHorizontalHeaderLabels(colunas);
    prepararTabela(t, colunaElastica);
    // With no rows yet, this gives the table its minimum height instead of the default size of a
    // QTableWidget.
    ajustarAlturaTabela(t);
    return t;
}

void TelaServidor::montarSecoes(QVBoxLayout* layout)
{
    QWidget* pai = layout->parentWidget();
    // Reused for each group: novoGrupo overwrites it, so a group's widgets must be added before
    // the next group is created.
    QVBoxLayout* l = nullptr;

    QGroupBox* servicos = novoGrupo(QStringLiteral("grupoServicos"), tr("Serviços do sistema"), pai, &l);
    m_rotuloServicos = novoRotulo(
        QStringLiteral("rotuloServicos"),
        tr("Sem informação dos serviços — ela só aparece com a coleta privilegiada (a pasta /run/kr_riruradorovir "
           "não é legível pelo servidor web)."),
        servicos);
    // The label stands in for the table when there is no data. Both sit in the same layout, so
    // showing one and hiding the other swaps them in place.
    m_rotuloServicos->hide();
    m_tabelaServicos =
        novaTabela(QStringLiteral("tabelaServicos"),
                   {tr("Serviço"), tr("Estado"), tr("No ar desde"), tr("Reinícios"), tr("Último sinal de vida")}, 0);
    l->addWidget(m_rotuloServicos);
    l->addWidget(m_tabelaServicos);
    layout->addWidget(servicos);

    QGroupBox* rede = novoGrupo(QStringLiteral("grupoRede"), tr("Rede"), pai, &l);
    m_rotuloRede = novoRotulo(QStringLiteral("rotuloRede"), tr("Nenhuma interface para mostrar."), rede);
    m_rotuloRede->hide();
    // The addresses, column 1, stretch here, being the text of least predictable length.
    m_tabelaRede = novaTabela(QStringLiteral("tabelaRede"),
                              {tr("Interface"), tr("Endereços"), tr("Entrada"), tr("Saída"), tr("Total recebido"),
                               tr("Total enviado"), tr("Erros")},
                              1);
    l->addWidget(m_rotuloRede);
    l->addWidget(m_tabelaRede);
    layout->addWidget(rede);

    QGroupBox* sessoes = novoGrupo(QStringLiteral("grupoSessoes"), tr("Usuários logados"), pai, &l);
    m_rotuloSessoes = novoRotulo(QStringLiteral("rotuloSessoes"), QString(), sessoes);
    m_rotuloSessoes->hide();
    m_tabelaSessoes =
        novaTabela(QStringLiteral("tabelaSessoes"), {tr("Usuário"), tr("Terminal"), tr("Origem"), tr("Desde")}, 2);
    l->addWidget(m_rotuloSessoes);
    l->addWidget(m_tabelaSessoes);
    layout->addWidget(sessoes);

    // Sits directly on the page, outside any group, between the logged-in users and the processes.
    m_rotuloReinicios = novoRotulo(QStringLiteral("rotuloReinicios"), QString(), pai);
    m_rotuloReinicios->setTextFormat(Qt::RichText);
    m_rotuloReinicios->hide();
    layout->addWidget(m_rotuloReinicios);

    // This group and the two below are kept in members and start hidden as a whole, title
    // included. The three above are local variables and stay visible, with a label to explain an
    // empty table.
    m_grupoProcessos = novoGrupo(QStringLiteral("grupoProcessos"), tr("Processos que mais consomem"), pai, &l);
    auto* porCpu = new QLabel(tr("<b>Por CPU</b>"), m_grupoProcessos);
    porCpu->setTextFormat(Qt::RichText);
    m_tabelaProcessosCpu = novaTabela(QStringLiteral("tabelaProcessosCpu"),
                                      {tr("PID"), tr("Usuário"), tr("Comando"), tr("CPU"), tr("Memória")}, 2);
    auto* porMemoria = new QLabel(tr("<b>Por memória</b>"), m_grupoProcessos);
    porMemoria->setTextFormat(Qt::RichText);
    // The last two columns are swapped in relation to the CPU table: here memory is column 3 and
    // CPU column 4. Code that fills both tables has to respect that.
    m_tabelaProcessosMemoria = novaTabela(QStringLiteral("tabelaProcessosMemoria"),
                                          {tr("PID"), tr("Usuário"), tr("Comando"), tr("Memória"), tr("CPU")}, 2);
    l->addWidget(porCpu);
    l->addWidget(m_tabelaProcessosCpu);
    l->addWidget(porMemoria);
    l->addWidget(m_tabelaProcessosMemoria);
    m_grupoProcessos->hide();
    layout->addWidget(m_grupoProcessos);

    m_grupoBanco = novoGrupo(QStringLiteral("grupoBanco"), tr("Banco de dados"), pai, &l);
    // The dash stands until there is database information to show.
    m_rotuloBanco = novoRotulo(QStringLiteral("rotuloBanco"), QStringLiteral("\u2014"), m_grupoBanco);
    m_tabelaMaioresTabelas = novaTabela(QStringLiteral("tabelaMaioresTabelas"),
                                        {tr("Maiores tabelas"), tr("Tamanho"), tr("Linhas (estimativa)")}, 0);
    l->addWidget(m_rotuloBanco);
    l->addWidget(m_tabelaMaioresTabelas);
    m_grupoBanco->hide();
    layout->addWidget(m_grupoBanco);

    m_grupoTemperatura = novoGrupo(QStringLiteral("grupoTemperatura"), tr("Temperatura"), pai, &l);
    m_rotuloTemperaturas = novoRotulo(QStringLiteral("rotuloTemperaturas"), QString(), m_grupoTemperatura);
    m_rotuloTemperaturas->setTextFormat(Qt::RichText);
    l->addWidget(m_rotuloTemperaturas);
    m_grupoTemperatura->hide();
    layout->addWidget(m_grupoTemperatura);
}

void TelaServidor::definirIntervaloAtualizacao(int ms)
{
    m_consulta->definirIntervalo(ms);
}

// Sends the request and returns at once; the page changes when the answer arrives. Success and
// failure both have to call m_consulta->concluir(), since that is what frees the next tick: a path
// without it would stop the periodic updates.
void TelaServidor::atualizar()
{
    m_api->consultarApp(
        QStringLiteral("/servidor.php"),
        [this](const QJsonObject& resposta) {
            // Comes before the test of "ok", so an answer that is refused below still frees the
            // next tick.
            m_consulta->concluir();
            // A missing "ok", or one that is not a boolean, counts as false, and the page keeps
            // what it was showing.
            if (!resposta.value(QLatin1String("ok")).toBool(false))
                return;
            mostrarPainel(resposta.value(QLatin1String("painel")).toObject());
        },
        tr("consultar o servidor"), this,
        // A falha já chega à barra de estado pelo cliente; aqui só libera o próximo tique.
        [this](const QString&) { m_consulta->concluir(); });
}

void TelaServidor::showEvent(QShowEvent* evento)
{
    // The base class goes first; the query then leaves right away, so a page that reappears does
    // not wait a whole interval with old numbers.
    QWidget::showEvent(evento);
    // A consulta periódica liga o temporizador ao aparecer e o para ao sumir.
    atualizar();
}

void TelaServidor::hideEvent(QHideEvent* evento)
{
    QWidget::hideEvent(evento);
}

// Takes a pointer to a member of Tema, such as &Tema::erro, so one function serves any of its
// colours. Without a theme it returns an invalid QColor, which definirCelula takes as the normal
// colour of the style.
QColor TelaServidor::cor(QColor Tema::*campo) const
{
    return m_tema ? (*m_tema).*campo : QColor();
}

// The same choice as text for rich-text labels: pure red comes out as "#ff0000".
QString TelaServidor::corHtml(QColor Tema::*campo) const
{
    // Sem tema ainda, a cor herdada do rótulo.
    return m_tema ? ((*m_tema).*campo).name() : QStringLiteral("inherit");
}

// Has to run after the constructor has built the page, because it uses the labels, cards and
// buttons without testing them. The stored copy is what cor and corHtml consult from then on.
void TelaServidor::aplicarTema(const Tema& tema)
{
    m_tema = tema;
    m_cartaoCpu->aplicarTema(tema);
    m_cartaoMemoria->aplicarTema(tema);
    for (CartaoServidor* c : std::as_const(m_cartoesDisco))
        c->aplicarTema(tema);
    // The same fixed amber as the cards (0xca, 0x8a, 0x04), independent of the theme.
    m_rotuloAviso->setStyleSheet(QStringLiteral("color: %1;").arg(QStringLiteral("#ca8a04")));
    m_rotuloAlertaEnergia->setStyleSheet(QStringLiteral("color: %1;").arg(tema.erro.name()));
    const QColor suave = tema.textoSuave;
    // Written by hand because QColor::name() leaves out the transparency. A soft text of #64748b
    // becomes rgba(100,116,139,0.45).
    const QString desabilitado =
        QStringLiteral("rgba(%1,%2,%3,0.45)").arg(suave.red()).arg(suave.green()).arg(suave.blue());
    // The four values are replaced in a single call, and %1 serves both the background and the
    // border. The label is white in either theme, so the red is the part that varies: lighter in
    // the dark theme, deeper in the light one.
    const QString folha =
        QStringLiteral("QPushButton { background: %1; color: #ffffff; border: 1px solid %1;  border-radius: 8px; "
                       "padding: 7px 14px; font-weight: 600; }QPushButton:disabled { background: %2; color: %3; "
                       "border-color: %4;  font-weight: normal; }")
            .arg(tema.escuro ? QStringLiteral("#ef4444") : QStringLiteral("#b91c1c"), tema.superficie.name(),
                 desabilitado, tema.borda.name());
    m_botaoReiniciar->setStyleSheet(folha);
    m_botaoDesligar->setStyleSheet(folha);
}

} // namespace kr
