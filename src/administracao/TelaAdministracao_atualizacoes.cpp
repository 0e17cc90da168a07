// Aba "Atualizações": versão instalada e disponível, a atualização em
// andamento, as três ações, a configuração e o histórico das atualizações do
// próprio servidor.
#include "TelaAdministracao.h"

#include <utility>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "nucleo/ClienteApi.h"
#include "nucleo/RegrasAdministracao.h"
#include "widgets/AuxiliarTabela.h"
#include "widgets/CaixaMensagem.h"
#include "widgets/ConsultaPeriodica.h"
#include "widgets/PreenchimentoEmLote.h"

namespace kr {

namespace {

// The style must contain "%1", which receives the colour as it is now; a later theme change does
// not reach this label by itself. A parent is needed, because making a parentless label visible
// would open it as a window.
QLabel* rotuloColorido(const QString& texto, const QString& estilo, const QColor& cor, QWidget* pai, bool escondido)
{
    auto* rotulo = new QLabel(texto, pai);
    rotulo->setWordWrap(true);
    rotulo->setStyleSheet(estilo.arg(cor.name()));
    rotulo->setVisible(!escondido);
    return rotulo;
}

// For values that come from the server: plain text keeps any markup in them literal, and the mouse
// can select them for copying.
QLabel* rotuloSelecionavel(const QString& texto, QWidget* pai)
{
    auto* rotulo = new QLabel(texto, pai);
    rotulo->setTextFormat(Qt::PlainText);
    rotulo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return rotulo;
}

// Peels off the envelope shared by the query and the action replies. If the key is missing or is
// not an object, the result is an empty object, which mostrarAtualizacoes() ignores, leaving the
// screen as it was.
QJsonObject atualizacoesDe(const QJsonObject& resposta)
{
    return resposta.value(QLatin1String("atualizacoes")).toObject();
}

} // namespace

// A free function with no tr() of its own, so it names the class's translation context explicitly.
// Adding the editor to the layout makes it a child of the returned widget, whatever parent it had
// before.
QWidget* campoHoraDoServidor(QWidget* pai, QTimeEdit* editor)
{
    auto* campo = new QWidget(pai);
    auto* linha = new QHBoxLayout(campo);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(editor);
    auto* dica = new QLabel(QCoreApplication::translate("kr::TelaAdministracao", "hora do servidor"), campo);
    dica->setObjectName(QStringLiteral("suave"));
    linha->addWidget(dica);
    linha->addStretch(1);
    return campo;
}

// Stacks the editor over its help text and hands back the container for the form row. The editor
// becomes the container's child, while the caller keeps using its own pointer to it. The stretch
// at the end keeps both at the top when the row is taller than they need.
QWidget* TelaAdministracao::campoComAjuda(QWidget* pai, QWidget* editor, const QString& ajuda)
{
    auto* campo = new QWidget(pai);
    auto* coluna = new QVBoxLayout(campo);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(4);
    coluna->addWidget(editor);
    auto* rotulo = new QLabel(ajuda, campo);
    rotulo->setWordWrap(true);
    rotulo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    rotulo->setStyleSheet(QStringLiteral("color: %1;").arg(m_tema.neutro.name()));
    coluna->addWidget(rotulo);
    coluna->addStretch(1);
    return campo;
}

// Creates the whole page in the state it has before any answer: notices hidden, dashes for the
// versions, default hours in the window. Nothing is requested here; the first reading comes from
// entering the tab or from atualizar(). The constructor stores the returned scroll area in
// m_abaAtualizacoes, and that pointer is what the other methods compare with the current tab.
QWidget* TelaAdministracao::montarAbaAtualizacoes()
{
    auto* conteudo = new QWidget(this);
    auto* layout = new QVBoxLayout(conteudo);
    layout->setContentsMargins(14, 14, 14, 14);
    const QString cor = QStringLiteral("color: %1;");
    const QString forte = QStringLiteral("font-weight: 600; color: %1;");

    layout->addWidget(new QLabel(tr("<b>Atualizações do sistema</b>"), conteudo));
    layout->addWidget(rotuloColorido(
        tr("O servidor confere o endereço das versões uma vez por hora e, havendo versão nova, a baixa, confere a "
           "assinatura e a aplica sozinho dentro da janela — com cópia de segurança antes e volta automática se o "
           "teste de saúde falhar. \"Atualizar agora\" aplica fora da janela."),
        cor, m_tema.neutro, conteudo, false));
    // The three notices start hidden and share no state: mostrarAtualizacoes() shows or hides each
    // from its own key in the answer, so more than one can be visible.
    m_rotuloMigracao = rotuloColorido(tr("O servidor ainda não tem a migração 29 (atualizações)."), forte, m_tema.erro,
                                      conteudo, true);
    m_rotuloServico =
        rotuloColorido(tr("O serviço de atualização não está respondendo."), forte, m_tema.erro, conteudo, true);
    m_rotuloFonte =
        rotuloColorido(tr("Esta instalação roda a partir do fonte: a atualização automática só verifica, não aplica."),
                       forte, m_tema.neutro, conteudo, true);
    m_rotuloMigracao->setObjectName(QStringLiteral("rotuloMigracaoAtualizacoes"));
    m_rotuloServico->setObjectName(QStringLiteral("rotuloServicoAtualizacoes"));
    m_rotuloFonte->setObjectName(QStringLiteral("rotuloFonteAtualizacoes"));
    layout->addWidget(m_rotuloMigracao);
    layout->addWidget(m_rotuloServico);
    layout->addWidget(m_rotuloFonte);

    layout->addWidget(new QLabel(tr("<b>Versão</b>"), conteudo));
    auto* formVersao = new QFormLayout();
    formVersao->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_rotuloVersaoInstalada = rotuloSelecionavel(QStringLiteral("—"), conteudo);
    m_rotuloVersaoInstalada->setObjectName(QStringLiteral("rotuloVersaoInstalada"));
    m_rotuloVersaoDisponivel = rotuloSelecionavel(QStringLiteral("—"), conteudo);
    m_rotuloVersaoDisponivel->setObjectName(QStringLiteral("rotuloVersaoDisponivel"));
    m_rotuloMudancas = rotuloSelecionavel(QStringLiteral("—"), conteudo);
    m_rotuloMudancas->setObjectName(QStringLiteral("rotuloMudancas"));
    m_rotuloMudancas->setWordWrap(true);
    m_rotuloUltimaVerificacao = new QLabel(tr("nunca"), conteudo);
    m_rotuloUltimaVerificacao->setObjectName(QStringLiteral("rotuloUltimaVerificacao"));
    m_rotuloUltimaVerificacao->setTextFormat(Qt::PlainText);
    formVersao->addRow(tr("Versão instalada"), m_rotuloVersaoInstalada);
    formVersao->addRow(tr("Versão disponível"), m_rotuloVersaoDisponivel);
    formVersao->addRow(tr("O que muda"), m_rotuloMudancas);
    formVersao->addRow(tr("Última verificação"), m_rotuloUltimaVerificacao);
    layout->addLayout(formVersao);

    // Shared by two sources: the last error reported by the service and a failed query. The latest
    // answer decides what it says, so a good reading also removes an earlier connection message.
    m_rotuloErroAtualizacao = rotuloColorido(QString(), cor, m_tema.erro, conteudo, true);
    m_rotuloErroAtualizacao->setObjectName(QStringLiteral("rotuloErroAtualizacao"));
    m_rotuloErroAtualizacao->setTextFormat(Qt::PlainText);
    layout->addWidget(m_rotuloErroAtualizacao);
    m_rotuloAndamento = rotuloColorido(QString(), forte, m_tema.primaria, conteudo, true);
    m_rotuloAndamento->setObjectName(QStringLiteral("rotuloAndamento"));
    m_rotuloAndamento->setTextFormat(Qt::PlainText);
    layout->addWidget(m_rotuloAndamento);

    layout->addWidget(new QLabel(tr("<b>Ações</b>"), conteudo));
    auto* linhaAcoes = new QHBoxLayout();
    m_botaoVerificar = new QPushButton(tr("Verificar agora"), conteudo);
    m_botaoVerificar->setObjectName(QStringLiteral("botaoVerificarAtualizacoes"));
    m_botaoVerificar->setToolTip(
        tr("Pede ao servidor que consulte o endereço das versões agora, sem esperar a próxima hora."));
    m_botaoAplicar = new QPushButton(tr("Atualizar agora"), conteudo);
    m_botaoAplicar->setObjectName(QStringLiteral("botaoAplicarAtualizacao"));
    m_botaoAplicar->setToolTip(tr("Aplica a versão disponível agora, fora da janela. O sistema reinicia os serviços."));
    m_botaoCancelarAtualizacao = new QPushButton(tr("Cancelar"), conteudo);
    m_botaoCancelarAtualizacao->setObjectName(QStringLiteral("botaoCancelarAtualizacao"));
    m_botaoCancelarAtualizacao->setToolTip(
        tr("Cancela uma atualização ainda AGENDADA (as outras etapas não podem ser interrompidas)."));
    linhaAcoes->addWidget(m_botaoVerificar);
    linhaAcoes->addWidget(m_botaoAplicar);
    linhaAcoes->addWidget(m_botaoCancelarAtualizacao);
    linhaAcoes->addStretch(1);
    layout->addLayout(linhaAcoes);
    layout->addWidget(rotuloColorido(
        tr("\"Verificar agora\" pede ao serviço que consulte o endereço das versões neste instante. \"Atualizar "
           "agora\" agenda a versão disponível para já, sem esperar a janela — o sistema reinicia durante a troca. "
           "\"Cancelar\" só vale enquanto a atualização ainda está agendada."),
        cor, m_tema.neutro, conteudo, false));

    layout->addWidget(new QLabel(tr("<b>Configuração</b>"), conteudo));
    auto* formConfig = new QFormLayout();
    formConfig->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_campoUrlVersoes = new QLineEdit(conteudo);
    m_campoUrlVersoes->setObjectName(QStringLiteral("campoUrlVersoes"));
    // The limit also holds for setText(), so a longer address coming from the server would be cut
    // to 255 characters in the field.
    m_campoUrlVersoes->setMaxLength(255);
    m_campoUrlVersoes->setPlaceholderText(QStringLiteral("https://… /versao.json"));
    formConfig->addRow(tr("Endereço das versões (versao.json)"),
                       campoComAjuda(conteudo, m_campoUrlVersoes,
                                     tr("O endereço publicado pela quimel. Em branco, o servidor não verifica nem "
                                        "atualiza.")));
    m_caixaAutomatica = new QCheckBox(tr("Atualização automática"), conteudo);
    m_caixaAutomatica->setObjectName(QStringLiteral("caixaAtualizacaoAutomatica"));
    formConfig->addRow(QString(),
                       campoComAjuda(conteudo, m_caixaAutomatica,
                                     tr("Ligada, a versão nova é aplicada sozinha dentro da janela abaixo (e só "
                                        "quando não há reconhecimento, comando nem backup em andamento). Desligada, "
                                        "o servidor só avisa que há versão nova — aplicar fica por conta do "
                                        "\"Atualizar agora\".")));
    // 03:00 to 05:00 is only the starting content; the same two times are passed again when the
    // server's answer is read into the editors.
    m_horaInicio = new QTimeEdit(QTime(3, 0), conteudo);
    m_horaInicio->setObjectName(QStringLiteral("horaInicioJanela"));
    m_horaInicio->setDisplayFormat(QStringLiteral("HH:mm"));
    m_horaFim = new QTimeEdit(QTime(5, 0), conteudo);
    m_horaFim->setObjectName(QStringLiteral("horaFimJanela"));
    m_horaFim->setDisplayFormat(QStringLiteral("HH:mm"));
    formConfig->addRow(tr("Janela — início"), campoHoraDoServidor(conteudo, m_horaInicio));
    formConfig->addRow(tr("Janela — fim"), campoHoraDoServidor(conteudo, m_horaFim));
    formConfig->addRow(QString(),
                       rotuloColorido(tr("Hora do servidor. A janela pode virar a meia-noite (ex.: 23:00 "
                                         "a 02:00)."),
                                      cor, m_tema.neutro, conteudo, false));
    layout->addLayout(formConfig);

    m_rotuloResultadoAtualizacoes = new QLabel(conteudo);
    m_rotuloResultadoAtualizacoes->setObjectName(QStringLiteral("rotuloResultadoAtualizacoes"));
    m_rotuloResultadoAtualizacoes->setWordWrap(true);
    m_rotuloResultadoAtualizacoes->setTextFormat(Qt::PlainText);
    m_rotuloResultadoAtualizacoes->hide();
    layout->addWidget(m_rotuloResultadoAtualizacoes);
    auto* linhaSalvar = new QHBoxLayout();
    m_botaoSalvarAtualizacoes = new QPushButton(tr("Salvar"), conteudo);
    m_botaoSalvarAtualizacoes->setObjectName(QStringLiteral("botaoSalvarAtualizacoes"));
    linhaSalvar->addWidget(m_botaoSalvarAtualizacoes);
    linhaSalvar->addStretch(1);
    layout->addLayout(linhaSalvar);

    layout->addWidget(new QLabel(tr("<b>Histórico</b>"), conteudo));
    m_rotuloHistoricoVazio =
        rotuloColorido(tr("Nenhuma atualização registrada ainda."), cor, m_tema.neutro, conteudo, true);
    m_rotuloHistoricoVazio->setWordWrap(false);
    layout->addWidget(m_rotuloHistoricoVazio);
    // The column order is a contract with mostrarAtualizacoes(), which writes cells by the fixed
    // indexes 0 to 6; moving a title here means moving its index there.
    m_tabelaHistoricoAtualizacoes = new QTableWidget(0, 7, conteudo);
    m_tabelaHistoricoAtualizacoes->setObjectName(QStringLiteral("tabelaHistoricoAtualizacoes"));
    m_tabelaHistoricoAtualizacoes->setHorizontalHeaderLabels(
        {tr("Quando"), tr("De"), tr("Para"), tr("Origem"), tr("Situação"), tr("Detalhe"), tr("Pedida por")});
    prepararTabelaPadrao(m_tabelaHistoricoAtualizacoes, 5);
    m_tabelaHistoricoAtualizacoes->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tabelaHistoricoAtualizacoes->setMinimumHeight(120);
    // Larguras pelo que está à vista: medir mil linhas a cada releitura custaria um quinto de segundo.
    m_tabelaHistoricoAtualizacoes->horizontalHeader()->setResizeContentsPrecision(0);
    layout->addWidget(m_tabelaHistoricoAtualizacoes, 1);

    connect(m_botaoVerificar, &QPushButton::clicked, this, &TelaAdministracao::verificarAtualizacoesAgora);
    connect(m_botaoAplicar, &QPushButton::clicked, this, &TelaAdministracao::aplicarAtualizacaoAgora);
    connect(m_botaoCancelarAtualizacao, &QPushButton::clicked, this, &TelaAdministracao::cancelarAtualizacaoAgendada);
    connect(m_botaoSalvarAtualizacoes, &QPushButton::clicked, this, &TelaAdministracao::salvarAtualizacoes);
    // Shared by the four fields. It raises the edited flag just for changes that do not come from
    // mostrarAtualizacoes() filling the form.
    const auto editado = [this] {
        if (!m_preenchendoAtualizacoes)
            m_atualizacaoEditada = true;
    };
    // textEdited fires for typing but not for setText(), whereas toggled and timeChanged below
    // also fire for changes made in code. Those are the ones that need the filling flag.
    connect(m_campoUrlVersoes, &QLineEdit::textEdited, this, editado);
    connect(m_caixaAutomatica, &QCheckBox::toggled, this, editado);
    connect(m_horaInicio, &QTimeEdit::timeChanged, this, editado);
    connect(m_horaFim, &QTimeEdit::timeChanged, this, editado);

    auto* rolagem = new QScrollArea(this);
    rolagem->setObjectName(QStringLiteral("abaAtualizacoes"));
    // Lets the page follow the width of the scroll area, so that the wrapped texts reflow instead
    // of keeping their initial size.
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidget(conteudo);

    // Só recarrega com a página visível e atual; nunca com um pedido pendente.
    m_consultaAtualizacoes = new ConsultaPeriodica(
        rolagem, m_intervalos.atualizacoesMs, [this] { carregarAtualizacoes(); }, this);
    // The member is read each time the condition runs, not now: at this point it is still null,
    // since the constructor assigns it only after this method returns.
    m_consultaAtualizacoes->definirCondicao([this] { return m_abas->currentWidget() == m_abaAtualizacoes; });
    // Gives the buttons their state for "nothing known yet": no version, no update in progress, no
    // failure.
    ajustarBotoesAtualizacao();
    return rolagem;
}

// Starts polling on entering the tab and stops it on leaving. The constructor connects it only
// when the updates page exists, which guarantees that the periodic query used here exists too.
void TelaAdministracao::aoMudarAba(int)
{
    if (m_abas->currentWidget() == m_abaAtualizacoes) {
        // Reads at once, so the user does not wait a whole interval, 5 seconds by default, for the
        // first data.
        carregarAtualizacoes();
        m_consultaAtualizacoes->iniciar();
    } else {
        m_consultaAtualizacoes->parar();
    }
}

// Reached from the tab change, the periodic query, atualizar() and a failed action. The answer is
// judged in two stages: raw bytes first, and the parsed object only if the bytes bring something
// to read. The page pointer is tested first because a session without the edit right has neither
// page nor periodic query.
void TelaAdministracao::carregarAtualizacoes()
{
    if (!m_abaAtualizacoes)
        return;
    m_api->consultarAppCorpo(
        QStringLiteral("/atualizacoes.php"),
        [this](const QByteArray& corpo) {
            // A consulta de 5 s quase sempre devolve os mesmos bytes da anterior: o
            // estado já lido vale de novo, sem montar o JSON de 1.000 linhas outra vez.
            if (m_falhaAoCarregarAtualizacoes || m_ultimasAtualizacoes.isEmpty() || corpo != m_corpoAtualizacoes) {
                // Kept apart until the JSON handler runs. If the answer turns out unreadable,
                // m_corpoAtualizacoes still pairs with m_ultimasAtualizacoes, and a later equal
                // body cannot be matched with data that was never read.
                m_corpoAtualizacoesChegando = corpo;
                return false;
            }
            // The two handlers below are wrapped by concluindo(); this shortcut is not, so it
            // closes the round by hand.
            m_consultaAtualizacoes->concluir();
            // Drawn again even with equal bytes, because the screen may have changed in between:
            // an action's reply may have been shown, or the theme may be another.
            mostrarAtualizacoes(m_ultimasAtualizacoes);
            // A failure stops the polling, and a reading asked for by other means may succeed
            // later. Restarting is limited to the current tab, since the answer can arrive after
            // the user has left it.
            if (!m_consultaAtualizacoes->ativa() && m_abas->currentWidget() == m_abaAtualizacoes)
                m_consultaAtualizacoes->iniciar();
            return true;
        },
        m_consultaAtualizacoes->concluindo([this](const QJsonObject& r) {
            // Cleared before the drawing below, whose last word on the buttons depends on this
            // flag.
            m_falhaAoCarregarAtualizacoes = false;
            // From here on these bytes stand for the object stored next; both must be replaced
            // together, or the shortcut would show data from a different answer.
            m_corpoAtualizacoes = std::exchange(m_corpoAtualizacoesChegando, QByteArray());
            m_ultimasAtualizacoes = atualizacoesDe(r);
            mostrarAtualizacoes(m_ultimasAtualizacoes);
            if (!m_consultaAtualizacoes->ativa() && m_abas->currentWidget() == m_abaAtualizacoes)
                m_consultaAtualizacoes->iniciar();
        }),
        tr("consultar as atualizações"), this, m_consultaAtualizacoes->concluindo([this](const QString& erro) {
            // After a failure the automatic queries stop rather than repeat the error at each
            // interval. Entering the tab again, atualizar() or a failed apply or cancel makes a
            // new attempt.
            m_consultaAtualizacoes->parar();
            // Ends the sentence with exactly one full stop: "sem rede" becomes "sem rede.", and
            // "Sem rede." stays as it is. Passing both values in one arg() call also keeps a "%2"
            // inside the error from being replaced.
            m_rotuloErroAtualizacao->setText(
                tr("Não foi possível consultar as atualizações: %1%2")
                    .arg(erro, erro.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")));
            m_rotuloErroAtualizacao->show();
            m_falhaAoCarregarAtualizacoes = true;
            // Comes after the flag is set, because the rule takes that flag as input.
            ajustarBotoesAtualizacao();
        }));
}

// The one place where a server state becomes screen and members, used by the readings, the actions
// and the save alike. It goes from the version labels to the form, the update in progress, the
// notices and the buttons, and leaves the history for last because that part may return early. An
// empty object changes nothing.
void TelaAdministracao::mostrarAtualizacoes(const QJsonObject& a)
{
    if (a.isEmpty())
        return;
    const QString instalada = a.value(QLatin1String("versao_instalada")).toString();
    m_rotuloVersaoInstalada->setText(instalada.isEmpty() ? QStringLiteral("—") : instalada);
    const QJsonValue disponivel = a.value(QLatin1String("versao_disponivel"));
    // Null, missing or non-text values all end as an empty string, the sign for "nothing newer"
    // that the button rule and aplicarAtualizacaoAgora() receive.
    m_versaoDisponivel = disponivel.isString() ? disponivel.toString() : QString();
    m_rotuloVersaoDisponivel->setText(m_versaoDisponivel.isEmpty() ? tr("nenhuma mais nova que a instalada")
                                                                   : m_versaoDisponivel);
    m_rotuloMudancas->setText(textoMudancas(a.value(QLatin1String("mudancas"))));
    const QString verificada = a.value(QLatin1String("verificada_em")).toString();
    m_rotuloUltimaVerificacao->setText(verificada.isEmpty() ? tr("nunca") : verificada);
    const QString ultimoErro = a.value(QLatin1String("ultimo_erro")).toString();
    m_rotuloErroAtualizacao->setText(ultimoErro.isEmpty() ? QString()
                                                          : tr("Último erro do serviço: %1").arg(ultimoErro));
    m_rotuloErroAtualizacao->setVisible(!ultimoErro.isEmpty());

    // Without this test, a reading every few seconds would overwrite an address the user is still
    // typing. The flag falls only after a successful save.
    if (!m_atualizacaoEditada) {
        m_preenchendoAtualizacoes = true;
        m_campoUrlVersoes->setText(a.value(QLatin1String("url")).toString());
        const QJsonValue automatica = a.value(QLatin1String("automatica"));
        // When the value is missing or not a boolean, the box is ticked, so the absence of an
        // answer reads as automatic updates on.
        m_caixaAutomatica->setChecked(automatica.isBool() ? automatica.toBool() : true);
        m_horaInicio->setTime(lerHoraDaJanela(a.value(QLatin1String("janela_inicio")), QTime(3, 0)));
        m_horaFim->setTime(lerHoraDaJanela(a.value(QLatin1String("janela_fim")), QTime(5, 0)));
        m_preenchendoAtualizacoes = false;
    }

    // A null or missing value gives an empty object, so both mean that no update is running.
    const QJsonObject andamento = a.value(QLatin1String("em_andamento")).toObject();
    if (!andamento.isEmpty()) {
        // A code that is not a JSON number becomes 0, which cancelarAtualizacaoAgendada() refuses.
        m_andamentoCodigo = andamento.value(QLatin1String("codigo")).toInt(0);
        m_andamentoStatus = andamento.value(QLatin1String("status")).toString();
        m_andamentoVersaoPara = andamento.value(QLatin1String("versao_para")).toString();
        QString texto = tr("Atualização em andamento para a versão %1: %2")
                            .arg(m_andamentoVersaoPara, rotuloSituacaoAtualizacao(m_andamentoStatus));
        const QString detalhe = juntarEtapaMensagem(andamento.value(QLatin1String("etapa")).toString(),
                                                    andamento.value(QLatin1String("mensagem")).toString());
        if (!detalhe.isEmpty())
            texto += QStringLiteral(" — ") + detalhe;
        m_rotuloAndamento->setText(texto);
        m_rotuloAndamento->show();
    } else {
        // All three are reset together; a code or status left over from a finished update would
        // still let the cancel request through.
        m_andamentoCodigo = 0;
        m_andamentoStatus.clear();
        m_andamentoVersaoPara.clear();
        m_rotuloAndamento->hide();
    }
    const QJsonValue daemon = a.value(QLatin1String("daemon_ativo"));
    // Only an explicit false shows the notice. If the key is missing, the state of the service is
    // unknown and nothing is claimed.
    m_rotuloServico->setVisible(daemon.isBool() && !daemon.toBool());
    m_instalacaoFonte = a.value(QLatin1String("instalacao_fonte")).toBool(false);
    m_rotuloFonte->setVisible(m_instalacaoFonte);
    m_migracaoPendente = a.value(QLatin1String("migracao_pendente")).toBool(false);
    m_rotuloMigracao->setVisible(m_migracaoPendente);
    // Called after the version, progress and migration members are updated, as the rule reads them
    // all.
    ajustarBotoesAtualizacao();

    // Histórico: a consulta de 5 s chega quase sempre igual; nada muda se nem ele nem o tema mudaram.
    const QJsonArray historico = a.value(QLatin1String("historico")).toArray();
    m_rotuloHistoricoVazio->setVisible(historico.isEmpty());
    m_tabelaHistoricoAtualizacoes->setVisible(!historico.isEmpty());
    // Covers what the rows depend on besides the data: the theme's name and the two colours used
    // for the status column. A change in any of them makes the table be painted again even with an
    // equal history.
    const QString assinatura = m_tema.nome + m_tema.sucesso.name() + m_tema.erro.name();
    if (historico == m_historicoMostrado && assinatura == m_temaDoHistorico)
        return;
    m_historicoMostrado = historico;
    m_temaDoHistorico = assinatura;
    QTableWidget* t = m_tabelaHistoricoAtualizacoes;
    // Kept as a named local so that it lives until the method ends, spanning the row count and
    // every cell written below.
    const PreenchimentoEmLote lote(t);
    t->setRowCount(int(historico.size()));
    for (int i = 0; i < historico.size(); ++i) {
        const QJsonObject h = historico.at(i).toObject();
        // Captures the row by reference, so it is valid only within this iteration. A missing or
        // non-text key gives an empty string.
        const auto texto = [&h](const char* chave) { return h.value(QLatin1String(chave)).toString(); };
        const QString status = texto("status");
        // Stays an invalid QColor unless the status is one of the three tested, so a scheduled or
        // running update gets no status colour.
        QColor cor;
        if (status == QLatin1String("CONCLUIDA"))
            cor = m_tema.sucesso;
        else if (status == QLatin1String("FALHOU") || status == QLatin1String("REVERTIDA"))
            cor = m_tema.erro;
        const QString detalhe = juntarEtapaMensagem(texto("etapa"), texto("mensagem"));
        const QString pedidaPor = texto("solicitado_por");
        escreverCelula(t, i, 0, texto("criado_em"));
        escreverCelula(t, i, 1, texto("versao_de"));
        escreverCelula(t, i, 2, texto("versao_para"));
        escreverCelula(t, i, 3, rotuloOrigemAtualizacao(texto("origem")));
        escreverCelula(t, i, 4, rotuloSituacaoAtualizacao(status), cor);
        escreverCelula(t, i, 5, detalhe.isEmpty() ? QStringLiteral("—") : detalhe);
        escreverCelula(t, i, 6, pedidaPor.isEmpty() ? QStringLiteral("—") : pedidaPor);
    }
}

// Turns the current members into enabled or disabled buttons through one rule. It does nothing
// before the page is built or while an action is pending; whoever ends the action must therefore
// lower the busy flag before calling it.
void TelaAdministracao::ajustarBotoesAtualizacao()
{
    if (!m_botaoVerificar || m_ocupadoComAtualizacao)
        return;
    const BotoesAtualizacao b = regraBotoesAtualizacao(m_migracaoPendente, m_falhaAoCarregarAtualizacoes,
                                                       m_versaoDisponivel, m_andamentoCodigo, m_andamentoStatus);
    m_botaoVerificar->setEnabled(b.verificar);
    m_botaoAplicar->setEnabled(b.aplicar);
    m_botaoCancelarAtualizacao->setEnabled(b.cancelar);
    // "Salvar" fica preso do clique até a resposta: nada de gravar duas vezes.
    m_botaoSalvarAtualizacoes->setEnabled(b.salvar && !m_salvandoAtualizacoes);
}

// Carries an action from click to reply: lock, show the busy text, send, unlock, then report
// through the aviso signal. The callers do their checks and confirmations first, since from here
// on the request is sent without further questions.
void TelaAdministracao::pedirAcaoAtualizacao(const AcaoAtualizacao& acao)
{
    // Uma ação por vez: os três botões ficam presos, também nas releituras, até a resposta.
    m_ocupadoComAtualizacao = true;
    for (QPushButton* b : {m_botaoVerificar, m_botaoAplicar, m_botaoCancelarAtualizacao})
        b->setEnabled(false);
    const QString texto = acao.botao->text();
    acao.botao->setText(acao.textoOcupado);
    // Copies the button pointer and the old text instead of referring to acao, which the callers
    // create as a temporary and which is gone by the time the answer arrives. The busy flag falls
    // first, otherwise the button rule would return without releasing anything.
    const auto responder = [this, botao = acao.botao, texto] {
        m_ocupadoComAtualizacao = false;
        ajustarBotoesAtualizacao();
        botao->setText(texto);
    };
    m_api->enviarApp(
        acao.caminho, acao.corpo,
        [this, responder, avisoOk = acao.avisoOk](const QJsonObject& r) {
            // Unlocking comes before drawing, so that the button rule run by mostrarAtualizacoes()
            // takes effect with the state just received.
            responder();
            mostrarAtualizacoes(atualizacoesDe(r));
            Q_EMIT aviso(avisoOk);
        },
        acao.oQue, this,
        [this, responder, falha = acao.falha, recarregar = acao.recarregarNaFalha](const QString& erro) {
            responder();
            Q_EMIT aviso(falha.arg(erro));
            // A refused apply or cancel can mean that the server has moved on, for instance that a
            // scheduled update has already started, so the true state is fetched.
            if (recarregar)
                carregarAtualizacoes();
        });
}

// Needs no confirmation, as it only asks for a check. The reply acknowledges the request; the
// result shows up in a later periodic reading.
void TelaAdministracao::verificarAtualizacoesAgora()
{
    pedirAcaoAtualizacao({m_botaoVerificar,
                          tr("Verificando…"),
                          QStringLiteral("/atualizacoes_verificar.php"),
                          {},
                          tr("pedir a verificação de versão"),
                          tr("Verificação pedida. O serviço consulta o endereço das versões em instantes; esta tela "
                             "se atualiza sozinha."),
                          tr("Não foi possível pedir a verificação: %1"),
                          false});
}

void TelaAdministracao::aplicarAtualizacaoAgora()
{
    // Repeats in code what the button should already prevent, because this is a public slot and
    // can be called without the button.
    if (m_versaoDisponivel.isEmpty()) {
        Q_EMIT aviso(tr("Não há versão nova para aplicar."));
        return;
    }
    CaixaMensagem::Escolha escolha;
    escolha.icone = QMessageBox::Warning;
    escolha.nomeObjeto = QStringLiteral("confirmacaoAtualizar");
    escolha.titulo = tr("Atualizar o servidor");
    escolha.texto = tr("Atualizar agora para a versão %1? O sistema vai reiniciar durante a atualização e ficar fora "
                       "do ar por alguns minutos.")
                        .arg(m_versaoDisponivel);
    // The answer is the position in this list: 0 gives up and 1 goes on. Enter and Escape both
    // fall on 0, so a hasty key does not restart the server; reordering the list means changing
    // the three numbers below.
    escolha.botoes = {{tr("Cancelar"), QMessageBox::RejectRole}, {tr("Atualizar agora"), QMessageBox::AcceptRole}};
    escolha.padrao = 0;
    escolha.escape = 0;
    if (CaixaMensagem::escolher(this, escolha) != 1)
        return;
    pedirAcaoAtualizacao({m_botaoAplicar,
                          tr("Agendando…"),
                          QStringLiteral("/atualizacoes_aplicar.php"),
                          {},
                          tr("agendar a atualização"),
                          tr("Atualização agendada. O serviço começa em instantes; acompanhe a situação na aba "
                             "Atualizações."),
                          tr("Não foi possível agendar a atualização: %1"),
                          true});
}

void TelaAdministracao::cancelarAtualizacaoAgendada()
{
    // Both conditions are needed: code 12 with status "AGENDADA" goes on to the question, while
    // the same code in another stage, or code 0, ends with the notice.
    if (!(m_andamentoCodigo > 0 && m_andamentoStatus == QLatin1String("AGENDADA"))) {
        Q_EMIT aviso(tr("Só uma atualização ainda agendada pode ser cancelada."));
        return;
    }
    CaixaMensagem::Escolha escolha;
    escolha.icone = QMessageBox::Question;
    escolha.nomeObjeto = QStringLiteral("confirmacaoCancelarAtualizacao");
    escolha.titulo = tr("Cancelar atualização");
    escolha.texto = tr("Cancelar a atualização agendada? Ela deixa de ser aplicada; a versão disponível continua "
                       "podendo ser pedida depois.");
    // Position 1 is again the one that acts; "Não" is both the default and the Escape choice.
    escolha.botoes = {{tr("Não"), QMessageBox::RejectRole}, {tr("Cancelar atualização"), QMessageBox::DestructiveRole}};
    escolha.padrao = 0;
    escolha.escape = 0;
    if (CaixaMensagem::escolher(this, escolha) != 1)
        return;
    pedirAcaoAtualizacao({m_botaoCancelarAtualizacao, tr("Cancelando…"), QStringLiteral("/atualizacoes_cancelar.php"),
                          QJsonObject{{QStringLiteral("codigo"), m_andamentoCodigo}}, tr("cancelar a atualização"),
                          tr("Atualização cancelada."), tr("Não foi possível cancelar: %1"), true});
}

// Sends the four settings together, changed or not. The times go as two-digit text, so 3 a.m. is
// "03:00", and an end earlier than the start is sent as it is, since a window such as 23:00 to
// 02:00 crosses midnight.
void TelaAdministracao::salvarAtualizacoes()
{
    const QJsonObject corpo{
        {QStringLiteral("url"), m_campoUrlVersoes->text().trimmed()},
        {QStringLiteral("automatica"), m_caixaAutomatica->isChecked()},
        {QStringLiteral("janela_inicio"), m_horaInicio->time().toString(QStringLiteral("HH:mm"))},
        {QStringLiteral("janela_fim"), m_horaFim->time().toString(QStringLiteral("HH:mm"))},
    };
    // Set besides disabling the button, because a periodic reading during the request runs the
    // button rule, which would otherwise enable it again.
    m_salvandoAtualizacoes = true;
    m_botaoSalvarAtualizacoes->setEnabled(false);
    m_botaoSalvarAtualizacoes->setText(tr("Salvando…"));
    m_rotuloResultadoAtualizacoes->hide();
    // Common ending for success and failure, so the button never stays stuck on the busy text
    // after a reply.
    const auto terminou = [this] {
        m_salvandoAtualizacoes = false;
        m_botaoSalvarAtualizacoes->setText(tr("Salvar"));
        // A regra dos botões não anda com uma ação pendente; "Salvar" não depende dela.
        m_botaoSalvarAtualizacoes->setEnabled(!m_migracaoPendente && !m_falhaAoCarregarAtualizacoes);
    };
    m_api->enviarApp(
        QStringLiteral("/atualizacoes_salvar.php"), corpo,
        [this, terminou](const QJsonObject& r) {
            terminou();
            // Lowered before drawing, so that the form takes the values the server returned, which
            // may differ from those typed. On failure it is not touched, and the user's text
            // survives the next readings.
            m_atualizacaoEditada = false;
            mostrarAtualizacoes(atualizacoesDe(r));
            m_rotuloResultadoAtualizacoes->setText(tr("Configuração de atualização salva."));
            m_rotuloResultadoAtualizacoes->setStyleSheet(QStringLiteral("color: %1;").arg(m_tema.sucesso.name()));
            m_rotuloResultadoAtualizacoes->show();
        },
        tr("salvar a configuração de atualização"), this,
        [this, terminou](const QString& erro) {
            terminou();
            // The server's message is shown alone in the error colour; the label is set to plain
            // text, so any markup in it stays literal.
            m_rotuloResultadoAtualizacoes->setText(erro);
            m_rotuloResultadoAtualizacoes->setStyleSheet(QStringLiteral("color: %1;").arg(m_tema.erro.name()));
            m_rotuloResultadoAtualizacoes->show();
        });
}

} // namespace kr
