// Aba "Sistema e IA": conta da quimel, modelo, personalidade, tempos, vigia,
// direito extra do perfil Usuário, retenção do histórico e o estado do histórico.
#include "TelaAdministracao.h"

#include <iterator>

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "nucleo/ClienteApi.h"
#include "nucleo/RegrasAdministracao.h"
#include "widgets/AuxiliarTabela.h"
#include "widgets/PreenchimentoEmLote.h"

namespace kr {

namespace {

// Minutes offered for the watcher, in combo order. The first entry doubles as the fallback
// selection, and selecionarIntervaloVigia uses the array's size to tell these fixed entries from
// an extra one appended later.
const int intervalosVigia[] = {5, 15, 30, 60};

// The range matters beyond typing: QSpinBox clamps values set from code too, so a stored number
// outside the limits is shown, and later saved, as the nearest limit.
QSpinBox* criarSpin(QWidget* pai, int minimo, int maximo, const QString& sufixo, const QString& dica = {})
{
    auto* spin = new QSpinBox(pai);
    spin->setRange(minimo, maximo);
    spin->setSuffix(sufixo);
    if (!dica.isEmpty())
        spin->setToolTip(dica);
    return spin;
}

QLabel* rotuloLargo(const QString& texto, QWidget* pai)
{
    auto* rotulo = new QLabel(texto, pai);
    rotulo->setWordWrap(true);
    return rotulo;
}

// QWidget hands out its font as a constant reference, so the change is made on a copy and set
// back.
QLabel* rotuloNegrito(const QString& texto, QWidget* pai)
{
    auto* rotulo = new QLabel(texto, pai);
    QFont fonte = rotulo->font();
    fonte.setWeight(QFont::Bold);
    rotulo->setFont(fonte);
    return rotulo;
}

// Accepts only a JSON true or false. A missing key, a null or a number gives the default: with the
// value 1 and a default of false the result is false.
bool lerBool(const QJsonObject& o, const char* chave, bool padrao)
{
    const QJsonValue v = o.value(QLatin1String(chave));
    return v.isBool() ? v.toBool() : padrao;
}

} // namespace

// Builds the tab as a scrolling form with the result line and the save button fixed below it. The
// widgets start empty, and those that depend on the server's answer start hidden;
// carregarConfiguracoes fills them and aplicarConfiguracoes decides what is enabled. The form
// layout is kept in a member because later replies show and hide whole rows of it.
QWidget* TelaAdministracao::montarAbaConfiguracoes()
{
    auto* pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("abaConfiguracoes"));
    auto* layout = new QVBoxLayout(pagina);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* rolagem = new QScrollArea(pagina);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    layout->addWidget(rolagem, 1);

    auto* conteudo = new QWidget(rolagem);
    auto* colunas = new QVBoxLayout(conteudo);
    colunas->setContentsMargins(14, 14, 14, 14);
    colunas->addWidget(rotuloLargo(tr("A IA do sistema usa a quimel. Aqui ficam a conta do sistema — a que os "
                                      "usuários com “Conta padrão do sistema” usam — e o modelo."),
                                   conteudo));
    m_formConfiguracoes = new QFormLayout();
    m_formConfiguracoes->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    colunas->addLayout(m_formConfiguracoes);
    colunas->addStretch(1);
    rolagem->setWidget(conteudo);
    QFormLayout* form = m_formConfiguracoes;

    // One text serves both the tooltip and the visible hint under the box, so the two cannot drift
    // apart.
    const QString dicaUrl = tr("Use o domínio, nunca o IP: o servidor da quimel já trocou de rede uma vez.");
    m_campoUrlIa = new QLineEdit(conteudo);
    m_campoUrlIa->setObjectName(QStringLiteral("campoUrlIa"));
    m_campoUrlIa->setToolTip(dicaUrl);
    // Endereço de exemplo, num domínio reservado para exemplos.
    m_campoUrlIa->setPlaceholderText(QStringLiteral("https://quimel.example.com:50120/proxy/v1"));
    form->addRow(tr("Servidor da quimel (URL)"), m_campoUrlIa);
    m_rotuloDicaUrlIa = rotuloDica(dicaUrl, conteudo);
    form->addRow(QString(), m_rotuloDicaUrlIa);

    m_campoUsuarioIa = new QLineEdit(conteudo);
    m_campoUsuarioIa->setObjectName(QStringLiteral("campoUsuarioIa"));
    form->addRow(tr("Usuário da quimel"), m_campoUsuarioIa);

    auto* linhaSenha = new QWidget(conteudo);
    auto* layoutSenha = new QHBoxLayout(linhaSenha);
    layoutSenha->setContentsMargins(0, 0, 0, 0);
    layoutSenha->setSpacing(8);
    m_campoSenhaIa = new QLineEdit(linhaSenha);
    m_campoSenhaIa->setObjectName(QStringLiteral("campoSenhaIa"));
    m_campoSenhaIa->setEchoMode(QLineEdit::Password);
    layoutSenha->addWidget(m_campoSenhaIa, 1);
    m_botaoMostrarSenhaIa = new QPushButton(tr("Mostrar"), linhaSenha);
    m_botaoMostrarSenhaIa->setObjectName(QStringLiteral("botaoMostrarSenhaIa"));
    m_botaoMostrarSenhaIa->setAutoDefault(false);
    m_botaoMostrarSenhaIa->setCursor(Qt::PointingHandCursor);
    // Stays hidden until aplicarConfiguracoes finds an editable account, a stored password and an
    // administrator session.
    m_botaoMostrarSenhaIa->hide();
    layoutSenha->addWidget(m_botaoMostrarSenhaIa);
    form->addRow(tr("Senha da quimel"), linhaSenha);

    m_rotuloDicaModelos =
        rotuloDica(tr("A lista de modelos é a da conta: salve a conta para o combo “Modelo” mostrá-los."), conteudo);
    form->addRow(QString(), m_rotuloDicaModelos);
    m_comboModelo = new QComboBox(conteudo);
    m_comboModelo->setObjectName(QStringLiteral("comboModelo"));
    // The choice is limited to listed entries, which is why carregarModelos has to add the stored
    // model when the server's list lacks it.
    m_comboModelo->setEditable(false);
    form->addRow(tr("Modelo"), m_comboModelo);
    m_rotuloAvisoModelos = rotuloDica(QString(), conteudo);
    m_rotuloAvisoModelos->setObjectName(QStringLiteral("suave"));
    form->addRow(QString(), m_rotuloAvisoModelos);
    // Hiding the row, rather than just the label, also removes its space from the form.
    // carregarModelos brings it back when there is a warning to show.
    form->setRowVisible(m_rotuloAvisoModelos, false);

    form->addRow(rotuloLargo(tr("Personalidade mestra (regra de segurança inviolável)"), conteudo));
    form->addRow(rotuloLargo(tr("⚠ Personalidade GLOBAL — é a REGRA MESTRA da IA. A personalidade de cada usuário "
                                "é subordinada e não pode sobrepor o que estiver aqui."),
                             conteudo));
    m_campoPersonalidade = new QPlainTextEdit(conteudo);
    m_campoPersonalidade->setObjectName(QStringLiteral("campoPersonalidade"));
    m_campoPersonalidade->setMinimumHeight(140);
    form->addRow(m_campoPersonalidade);
    form->addRow(rotuloLargo(tr("Resposta para número de WhatsApp desconhecido"), conteudo));
    m_campoRespostaDesconhecido = new QPlainTextEdit(conteudo);
    m_campoRespostaDesconhecido->setObjectName(QStringLiteral("campoRespostaDesconhecido"));
    m_campoRespostaDesconhecido->setMinimumHeight(60);
    m_campoRespostaDesconhecido->setMaximumHeight(80);
    form->addRow(m_campoRespostaDesconhecido);

    // The lower limits of both timeouts also catch missing settings: aplicarConfiguracoes reads an
    // absent value as 0, which these boxes turn into 1 minute and 5 seconds.
    m_spinTimeoutSessao = criarSpin(conteudo, 1, 1440, QStringLiteral(" min"));
    m_spinTimeoutSessao->setObjectName(QStringLiteral("spinTimeoutSessao"));
    form->addRow(tr("Timeout de sessão (minutos)"), m_spinTimeoutSessao);
    m_spinTimeoutIa = criarSpin(conteudo, 5, 3600, QStringLiteral(" s"));
    m_spinTimeoutIa->setObjectName(QStringLiteral("spinTimeoutIa"));
    form->addRow(tr("Timeout de inferência de IA (segundos)"), m_spinTimeoutIa);

    form->addRow(rotuloNegrito(tr("Vigia da IA"), conteudo));
    form->addRow(rotuloLargo(tr("O vigia analisa o parque de tempos em tempos e a IA escreve o diagnóstico dos "
                                "problemas. Com os interruptores abaixo ligados, ela também pode agir pelas "
                                "políticas do painel \"Vigia da IA\" — sempre com tudo registrado no diário."),
                             conteudo));
    m_caixaVigiaAtivo = new QCheckBox(tr("Vigia ativo"), conteudo);
    m_caixaVigiaAtivo->setObjectName(QStringLiteral("caixaVigiaAtivo"));
    form->addRow(QString(), m_caixaVigiaAtivo);
    m_comboIntervaloVigia = new QComboBox(conteudo);
    m_comboIntervaloVigia->setObjectName(QStringLiteral("comboIntervaloVigia"));
    // The minutes travel as item data beside the translated text. Both the lookup after a read and
    // the value sent on saving use that data, so the wording can change freely.
    for (int minutos : intervalosVigia)
        m_comboIntervaloVigia->addItem(tr("a cada %1 minutos").arg(minutos), minutos);
    form->addRow(tr("A cada quanto tempo o vigia analisa"), m_comboIntervaloVigia);
    m_caixaIaPodeAgir = new QCheckBox(tr("A IA pode agir sozinha (executar as políticas)"), conteudo);
    m_caixaIaPodeAgir->setObjectName(QStringLiteral("caixaIaPodeAgir"));
    m_caixaIaPodeAgir->setToolTip(tr("Desmarcado, a IA só observa e escreve os diagnósticos — nunca executa nada."));
    form->addRow(QString(), m_caixaIaPodeAgir);
    m_caixaIaPodeReiniciar = new QCheckBox(tr("A IA pode reiniciar os equipamentos"), conteudo);
    m_caixaIaPodeReiniciar->setObjectName(QStringLiteral("caixaIaPodeReiniciar"));
    m_caixaIaPodeReiniciar->setToolTip(tr("Interruptor próprio por ser a ação mais sensível — só vale com o "
                                          "interruptor acima ligado E uma política que mande reiniciar."));
    form->addRow(QString(), m_caixaIaPodeReiniciar);

    // This title, the box and the explanation below it form one group. All three stay hidden
    // unless the server reports the option as available, and aplicarConfiguracoes switches them
    // together.
    m_rotuloPermissoesUsuario = rotuloNegrito(tr("Permissões do perfil Usuário"), conteudo);
    m_rotuloPermissoesUsuario->hide();
    form->addRow(m_rotuloPermissoesUsuario);
    m_caixaUsuarioGerencia = new QCheckBox(
        tr("Usuários com permissão “Usuário” podem criar e excluir dispositivos e objetos no mapa"), conteudo);
    m_caixaUsuarioGerencia->setObjectName(QStringLiteral("caixaUsuarioGerencia"));
    m_caixaUsuarioGerencia->hide();
    form->addRow(QString(), m_caixaUsuarioGerencia);
    m_rotuloExplicaUsuarioGerencia = rotuloLargo(
        tr("Ligado, o usuário cadastra dispositivos e objetos direto no mapa; exclui dispositivos — menos os "
           "cadastrados por um administrador, que só um administrador exclui — e, nos objetos que ele mesmo criou, "
           "faz tudo do desenho (Propriedades, arrastar, ligar e excluir). Mexer no que é dos outros e o resto da "
           "edição continuam só do administrador. Em qualquer caso, a IA nunca troca nem revela senhas, nem cria ou "
           "altera usuários no equipamento a pedido de quem não é administrador."),
        conteudo);
    m_rotuloExplicaUsuarioGerencia->hide();
    form->addRow(m_rotuloExplicaUsuarioGerencia);

    form->addRow(new QLabel(tr("<b>Retenção do histórico</b>"), conteudo));
    const QString dias = tr(" dias");
    // The minimums rise with the level of summary: 1 day for raw data, 7 for hourly and 30 for
    // daily. The boxes are independent of one another, so nothing here forces a longer period on
    // the coarser level.
    m_spinRetencaoBruto = criarSpin(conteudo, 1, 3650, dias,
                                    tr("Cada medição, como foi coletada. Os gráficos de 1 h, 6 h e 24 h leem daqui."));
    m_spinRetencaoBruto->setObjectName(QStringLiteral("spinRetencaoBruto"));
    form->addRow(tr("Dado detalhado — dias (cada medição, como foi coletada)"), m_spinRetencaoBruto);
    m_spinRetencaoHora = criarSpin(conteudo, 7, 3650, dias);
    m_spinRetencaoHora->setObjectName(QStringLiteral("spinRetencaoHora"));
    form->addRow(tr("Resumo por hora — dias"), m_spinRetencaoHora);
    m_spinRetencaoDia = criarSpin(conteudo, 30, 7300, dias);
    m_spinRetencaoDia->setObjectName(QStringLiteral("spinRetencaoDia"));
    form->addRow(tr("Resumo por dia — dias"), m_spinRetencaoDia);
    m_spinRetencaoExecucao =
        criarSpin(conteudo, 1, 3650, dias, tr("Registro técnico de cada tentativa de coleta. Não vira resumo."));
    m_spinRetencaoExecucao->setObjectName(QStringLiteral("spinRetencaoExecucao"));
    form->addRow(tr("Log de coleta — dias"), m_spinRetencaoExecucao);
    m_spinRetencaoBackup = criarSpin(
        conteudo, 0, 3650, dias,
        tr("Há quantos dias um backup .KRM pode ficar guardado no servidor antes de ser apagado sozinho. Um backup "
           "completo pesa dezenas de MB, e ele existe para ser levado embora — não para morar no disco de onde saiu."));
    m_spinRetencaoBackup->setObjectName(QStringLiteral("spinRetencaoBackup"));
    // QSpinBox shows the special text in place of the number when the value equals the minimum. It
    // therefore stands for 0 here, and raising the range's lower limit would attach "nunca apagar"
    // to another number.
    m_spinRetencaoBackup->setSpecialValueText(tr("nunca apagar"));
    form->addRow(tr("Arquivos de backup (.KRM) — dias"), m_spinRetencaoBackup);
    m_caixaExpurgo = new QCheckBox(tr("Apagar automaticamente o que passou dos prazos acima"), conteudo);
    m_caixaExpurgo->setObjectName(QStringLiteral("caixaExpurgo"));
    m_caixaExpurgo->setToolTip(
        tr("Desmarcado, o servidor continua gerando os resumos mas não apaga nada — o banco cresce sem parar."));
    form->addRow(QString(), m_caixaExpurgo);

    m_rotuloResumoHistorico = rotuloDica(QString(), conteudo);
    m_rotuloResumoHistorico->setTextFormat(Qt::PlainText);
    form->addRow(QString(), m_rotuloResumoHistorico);
    m_rotuloTituloEstadoHistorico = new QLabel(tr("<b>Estado do histórico</b>"), conteudo);
    // The title and the table wait for the first report with tables; an empty grid would otherwise
    // be on view while the request is pending.
    m_rotuloTituloEstadoHistorico->hide();
    form->addRow(m_rotuloTituloEstadoHistorico);
    m_tabelaEstadoHistorico = new QTableWidget(0, 4, conteudo);
    m_tabelaEstadoHistorico->setObjectName(QStringLiteral("tabelaEstadoHistorico"));
    m_tabelaEstadoHistorico->setHorizontalHeaderLabels(
        {tr("Tabela"), tr("Linhas (aprox.)"), tr("Tamanho (MB)"), tr("Guarda desde")});
    prepararTabelaPadrao(m_tabelaEstadoHistorico, 3);
    m_tabelaEstadoHistorico->setSelectionMode(QAbstractItemView::NoSelection);
    m_tabelaEstadoHistorico->setMaximumHeight(210);
    m_tabelaEstadoHistorico->hide();
    form->addRow(m_tabelaEstadoHistorico);
    m_rotuloNotasHistorico = rotuloDica(QString(), conteudo);
    // mostrarEstadoHistorico joins the notes with line-break tags, so this label has to render
    // rich text, unlike the summary above.
    m_rotuloNotasHistorico->setTextFormat(Qt::RichText);
    form->addRow(m_rotuloNotasHistorico);
    form->setRowVisible(m_rotuloNotasHistorico, false);

    // The result line and the button belong to the outer page and not to the scrolled content, so
    // both remain in view wherever the long form is scrolled.
    m_rotuloResultadoConfiguracoes = new QLabel(pagina);
    m_rotuloResultadoConfiguracoes->setObjectName(QStringLiteral("rotuloResultadoConfiguracoes"));
    m_rotuloResultadoConfiguracoes->setWordWrap(true);
    m_rotuloResultadoConfiguracoes->setTextFormat(Qt::PlainText);
    m_rotuloResultadoConfiguracoes->setContentsMargins(14, 0, 14, 0);
    m_rotuloResultadoConfiguracoes->hide();
    layout->addWidget(m_rotuloResultadoConfiguracoes);
    auto* linhaBotao = new QHBoxLayout();
    linhaBotao->setContentsMargins(14, 6, 14, 10);
    m_botaoSalvarConfiguracoes = new QPushButton(tr("Salvar configurações"), pagina);
    m_botaoSalvarConfiguracoes->setObjectName(QStringLiteral("botaoSalvarConfiguracoes"));
    linhaBotao->addWidget(m_botaoSalvarConfiguracoes);
    linhaBotao->addStretch(1);
    layout->addLayout(linhaBotao);

    connect(m_botaoSalvarConfiguracoes, &QPushButton::clicked, this, &TelaAdministracao::salvarConfiguracoes);
    connect(m_botaoMostrarSenhaIa, &QPushButton::clicked, this, &TelaAdministracao::alternarSenhaIa);
    return pagina;
}

// Hands over the whole reply rather than just its "configuracoes" part, because the edit
// permission sits beside that object. It also runs after a successful save.
void TelaAdministracao::carregarConfiguracoes()
{
    m_api->consultarApp(
        QStringLiteral("/configuracoes.php"), [this](const QJsonObject& r) { aplicarConfiguracoes(r); },
        tr("carregar as configurações"), this);
}

// Selects the stored interval, adding a temporary entry when it is not among the offered ones. A
// stored 45 is appended as a fifth item, index 4; if the next read brings 15, that item is removed
// and index 1 is selected.
void TelaAdministracao::selecionarIntervaloVigia(const QJsonValue& valor)
{
    // Sobra de uma leitura anterior: um valor que a tela não oferece.
    while (m_comboIntervaloVigia->count() > int(std::size(intervalosVigia)))
        m_comboIntervaloVigia->removeItem(m_comboIntervaloVigia->count() - 1);
    // A missing or non-numeric value counts as 5 and is never appended: the later condition asks
    // again whether the value was a number.
    const int minutos = valor.isDouble() ? valor.toInt() : 5;
    int indice = m_comboIntervaloVigia->findData(minutos);
    if (indice < 0 && valor.isDouble() && minutos > 0) {
        // Guardado no servidor mas fora da lista: mostrado como está e gravado de volta sem mudar.
        m_comboIntervaloVigia->addItem(tr("%1 (atual)").arg(tr("a cada %1 minutos").arg(minutos)), minutos);
        indice = m_comboIntervaloVigia->count() - 1;
    }
    // A zero or negative number is neither found nor appended, so the index is still -1 and the
    // first interval gets selected.
    m_comboIntervaloVigia->setCurrentIndex(qMax(0, indice));
}

// Restores the mask and discards the remembered texts without changing the box. alternarSenhaIa
// therefore has to compare and restore before calling it, since afterwards both copies are empty.
void TelaAdministracao::esconderSenhaIa()
{
    m_senhaIaRevelada = false;
    m_campoSenhaIa->setEchoMode(QLineEdit::Password);
    m_botaoMostrarSenhaIa->setText(tr("Mostrar"));
    m_senhaIaMostrada.clear();
    m_textoAntesDeRevelar.clear();
}

// Puts a full reading on the screen and records what salvarConfiguracoes will depend on: which
// keys came, and whether the account and the user option are available. It overwrites the fields
// without looking for unsaved edits. Two further requests start from here, for the history state
// and for the models, and each fills its own part when it answers.
void TelaAdministracao::aplicarConfiguracoes(const QJsonObject& r)
{
    const QJsonObject c = r.value(QLatin1String("configuracoes")).toObject();
    m_configuracoesCarregadas = true;
    // The set describes the latest reading alone. Keys left over from an earlier one would let
    // salvarConfiguracoes send values that this reading did not provide.
    m_chavesCarregadas.clear();
    for (auto it = c.constBegin(); it != c.constEnd(); ++it)
        m_chavesCarregadas.insert(it.key());

    // A failure message is removed by a fresh reading because the form no longer shows the values
    // that were refused. A success message survives: the save clears this flag before reloading,
    // so its own reload does not wipe the confirmation.
    if (m_falhaAoSalvarConfiguracoes) {
        m_rotuloResultadoConfiguracoes->hide();
        m_falhaAoSalvarConfiguracoes = false;
    }
    m_contaIaDisponivel = lerBool(c, "quimel_disponivel", false);
    m_campoUrlIa->setText(c.value(QLatin1String("quimel_url")).toString());
    m_campoUrlIa->setCursorPosition(0);
    m_campoUsuarioIa->setText(c.value(QLatin1String("quimel_usuario")).toString());
    // A senha nunca vem: o campo fica vazio e o que estava revelado se perde com ele.
    m_campoSenhaIa->clear();
    // With the box emptied, the remembered texts are stale. The flag and the unmasked mode stay,
    // and the next click on the button finds an empty box equal to an empty copy and simply masks
    // it.
    if (m_senhaIaRevelada) {
        m_senhaIaMostrada.clear();
        m_textoAntesDeRevelar.clear();
    }
    const bool senhaConfigurada = lerBool(c, "quimel_senha_configurada", false);
    m_campoSenhaIa->setPlaceholderText(senhaConfigurada ? tr("configurada — deixe em branco para manter")
                                                        : tr("não configurada"));
    m_campoPersonalidade->setPlainText(c.value(QLatin1String("personalidade")).toString());
    m_campoRespostaDesconhecido->setPlainText(c.value(QLatin1String("resposta_numero_desconhecido")).toString());
    m_spinTimeoutSessao->setValue(c.value(QLatin1String("timeout_sessao_min")).toInt(0));
    m_spinTimeoutIa->setValue(c.value(QLatin1String("timeout_ia_seg")).toInt(0));
    // The defaults differ on purpose of meaning: without the keys, the watcher shows as on, but
    // acting and restarting show as off.
    m_caixaVigiaAtivo->setChecked(lerBool(c, "vigia_ativo", true));
    selecionarIntervaloVigia(c.value(QLatin1String("vigia_intervalo_min")));
    m_caixaIaPodeAgir->setChecked(lerBool(c, "vigia_ia_pode_agir", false));
    m_caixaIaPodeReiniciar->setChecked(lerBool(c, "vigia_ia_pode_reiniciar", false));

    // Kept in a member because saving needs it too: the box exists even when hidden, and its state
    // must not be sent for a server that lacks the option.
    m_usuarioGerenciaDisponivel = lerBool(c, "usuario_gerencia_dispositivo_mapa_disponivel", false);
    m_caixaUsuarioGerencia->setChecked(lerBool(c, "usuario_gerencia_dispositivo_mapa", false));
    m_rotuloPermissoesUsuario->setVisible(m_usuarioGerenciaDisponivel);
    m_caixaUsuarioGerencia->setVisible(m_usuarioGerenciaDisponivel);
    m_rotuloExplicaUsuarioGerencia->setVisible(m_usuarioGerenciaDisponivel);

    // The fallbacks fill the boxes when a key is absent, but such a value is for display only.
    // salvarConfiguracoes leaves out keys that were not in the reading, so a shown 1095 is not
    // written back as if it had been chosen.
    m_spinRetencaoBruto->setValue(c.value(QLatin1String("retencao_bruto_dias")).toInt(7));
    m_spinRetencaoHora->setValue(c.value(QLatin1String("retencao_hora_dias")).toInt(90));
    m_spinRetencaoDia->setValue(c.value(QLatin1String("retencao_dia_dias")).toInt(1095));
    m_spinRetencaoExecucao->setValue(c.value(QLatin1String("retencao_execucao_dias")).toInt(7));
    m_spinRetencaoBackup->setValue(c.value(QLatin1String("retencao_backup_dias")).toInt(30));
    m_caixaExpurgo->setChecked(lerBool(c, "expurgo_ativo", true));

    // Comes after the purge box is set, because the summary text built from the reply depends on
    // whether that box is checked.
    carregarEstadoHistorico();

    m_modeloAtual = c.value(QLatin1String("modelo")).toString();
    {
        // Until the list arrives, the stored model is the only entry. If the list request fails,
        // the combo still holds it and a save sends the same model back.
        const QSignalBlocker bloqueio(m_comboModelo);
        m_comboModelo->clear();
        if (!m_modeloAtual.isEmpty())
            m_comboModelo->addItem(m_modeloAtual);
    }
    carregarModelos(m_modeloAtual);

    const bool pode = lerBool(r, "pode_editar", false);
    // The element type is spelled out because the pointers have different classes, and a braced
    // list in a range loop cannot deduce a common one.
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_comboModelo, m_campoPersonalidade, m_campoRespostaDesconhecido, m_spinTimeoutSessao, m_spinTimeoutIa,
             m_caixaVigiaAtivo, m_comboIntervaloVigia, m_caixaIaPodeAgir, m_caixaIaPodeReiniciar, m_spinRetencaoBruto,
             m_spinRetencaoHora, m_spinRetencaoDia, m_spinRetencaoExecucao, m_spinRetencaoBackup, m_caixaExpurgo,
             m_caixaUsuarioGerencia})
        w->setEnabled(pode);
    // The account boxes need both the edit permission and a server that offers the account. They
    // are kept out of the loop above, which looks at the permission alone.
    const bool contaEditavel = pode && m_contaIaDisponivel;
    m_campoUrlIa->setEnabled(contaEditavel);
    m_campoUsuarioIa->setEnabled(contaEditavel);
    m_campoSenhaIa->setEnabled(contaEditavel);
    const bool revelar =
        contaEditavel && senhaConfigurada && m_api->sessao().permissao == QLatin1String("ADMINISTRADOR");
    m_botaoMostrarSenhaIa->setVisible(revelar);
    // Runs even when nothing was revealed; in that case it only repeats the masked state.
    if (!revelar)
        esconderSenhaIa();
    m_botaoSalvarConfiguracoes->setEnabled(pode);
}

// Replaces the provisional entry with the server's list while keeping the given model selected.
// The model is captured by value, so the reply is matched against the one that was current when
// the request left.
void TelaAdministracao::carregarModelos(const QString& atual)
{
    m_api->consultarApp(
        QStringLiteral("/modelos_motor.php?motor=QUIMEL"),
        [this, atual](const QJsonObject& m) {
            const QString aviso = m.value(QLatin1String("aviso")).toString();
            m_rotuloAvisoModelos->setText(aviso);
            m_formConfiguracoes->setRowVisible(m_rotuloAvisoModelos, !aviso.isEmpty());
            // Changing a row's visibility leaves the layout out of date; recalculating it at once
            // avoids rows staying at their old positions until the next layout pass.
            m_formConfiguracoes->invalidate();
            m_formConfiguracoes->activate();
            const QSignalBlocker bloqueio(m_comboModelo);
            m_comboModelo->clear();
            const QJsonArray modelos = m.value(QLatin1String("modelos")).toArray();
            for (const QJsonValue& v : modelos)
                m_comboModelo->addItem(v.toString());
            // The match is exact and case-sensitive, so "Modelo-A" does not pass for "modelo-a".
            // An absent model goes on top: a list of a and b with stored c becomes c, a, b, and c
            // is selected.
            if (!atual.isEmpty() && m_comboModelo->findText(atual, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
                m_comboModelo->insertItem(0, atual);
            const int i =
                atual.isEmpty() ? 0 : m_comboModelo->findText(atual, Qt::MatchExactly | Qt::MatchCaseSensitive);
            // An empty combo takes -1, no selection. Otherwise an empty stored model selects the
            // first entry, and a stored b in the list a, b selects index 1.
            m_comboModelo->setCurrentIndex(m_comboModelo->count() > 0 ? qMax(0, i) : -1);
        },
        tr("listar os modelos da quimel"), this);
}

// Same exchange as alternarSenhaMinhaContaIa, but for the system account, whose credential is
// requested with code 0 instead of a user's code. The visible state changes only after a value
// arrives; an error or an empty record just produces a notice.
void TelaAdministracao::alternarSenhaIa()
{
    if (m_senhaIaRevelada) {
        // If the revealed value was edited, the edit is the user's new password and stays in the
        // box, now masked. Only an untouched value gives way to what had been typed before.
        if (m_campoSenhaIa->text() == m_senhaIaMostrada)
            m_campoSenhaIa->setText(m_textoAntesDeRevelar);
        esconderSenhaIa();
        return;
    }
    m_api->buscarCredencial(
        QStringLiteral("quimel.senha"), 0,
        [this](bool configurado, const QString& valor, const QString& erro) {
            if (!erro.isEmpty()) {
                Q_EMIT aviso(erro);
                return;
            }
            if (!configurado) {
                Q_EMIT aviso(tr("Nada gravado para este campo."));
                return;
            }
            // Must precede setText, which replaces the typed text that hiding may need to restore.
            m_textoAntesDeRevelar = m_campoSenhaIa->text();
            m_senhaIaMostrada = valor;
            m_campoSenhaIa->setText(valor);
            m_campoSenhaIa->setEchoMode(QLineEdit::Normal);
            m_senhaIaRevelada = true;
            m_botaoMostrarSenhaIa->setText(tr("Ocultar"));
        },
        this);
}

// Collects the form into one request, in three groups with different conditions: the general keys
// that the last reading contained, the user option when available, and the account when available.
// The button stays locked until one of the callbacks runs, so both have to unlock it.
void TelaAdministracao::salvarConfiguracoes()
{
    travarBotaoSalvar(m_botaoSalvarConfiguracoes);
    m_rotuloResultadoConfiguracoes->hide();

    // Switches leave as the numbers 1 and 0, while lerBool takes only JSON booleans when reading.
    // The two directions use different forms, and changing one does not change the other.
    const auto um = [](bool ligado) { return ligado ? 1 : 0; };
    // The model comes from the visible text because its items carry no data, whereas the interval
    // comes from item data. Adding a setting here also requires filling its widget in
    // aplicarConfiguracoes, or a save would send the widget's initial value.
    const QList<QPair<const char*, QJsonValue>> sempre{
        {"modelo", m_comboModelo->currentText().trimmed()},
        {"personalidade", m_campoPersonalidade->toPlainText()},
        {"resposta_numero_desconhecido", m_campoRespostaDesconhecido->toPlainText()},
        {"timeout_sessao_min", m_spinTimeoutSessao->value()},
        {"timeout_ia_seg", m_spinTimeoutIa->value()},
        {"retencao_bruto_dias", m_spinRetencaoBruto->value()},
        {"retencao_hora_dias", m_spinRetencaoHora->value()},
        {"retencao_dia_dias", m_spinRetencaoDia->value()},
        {"retencao_execucao_dias", m_spinRetencaoExecucao->value()},
        {"retencao_backup_dias", m_spinRetencaoBackup->value()},
        {"expurgo_ativo", um(m_caixaExpurgo->isChecked())},
        {"vigia_ativo", um(m_caixaVigiaAtivo->isChecked())},
        {"vigia_intervalo_min", m_comboIntervaloVigia->currentData().toInt()},
        {"vigia_ia_pode_agir", um(m_caixaIaPodeAgir->isChecked())},
        {"vigia_ia_pode_reiniciar", um(m_caixaIaPodeReiniciar->isChecked())},
    };
    // Uma chave que a última leitura não trouxe não volta com um valor padrão.
    const auto incluir = [this](const QString& chave) {
        // Before the first reading there is no set of keys to compare with, so everything in the
        // list is sent. After it, a reading without "retencao_backup_dias", for instance, keeps
        // that key out of the request.
        return !m_configuracoesCarregadas || m_chavesCarregadas.contains(chave);
    };
    QJsonObject corpo;
    for (const auto& [chave, valor] : sempre)
        if (incluir(QLatin1String(chave)))
            corpo.insert(QLatin1String(chave), valor);
    if (m_usuarioGerenciaDisponivel && incluir(QStringLiteral("usuario_gerencia_dispositivo_mapa")))
        corpo.insert(QStringLiteral("usuario_gerencia_dispositivo_mapa"), um(m_caixaUsuarioGerencia->isChecked()));
    // These keys depend on availability and not on the set of read keys: the reading does not
    // bring the password, so that test would drop it. A blank password is still sent, and the
    // placeholder tells the user that blank keeps the stored one.
    if (m_contaIaDisponivel) {
        corpo.insert(QStringLiteral("quimel_url"), m_campoUrlIa->text().trimmed());
        corpo.insert(QStringLiteral("quimel_usuario"), m_campoUsuarioIa->text().trimmed());
        corpo.insert(QStringLiteral("quimel_senha"), m_campoSenhaIa->text());
    }
    m_api->enviarApp(
        QStringLiteral("/configuracoes_salvar.php"), corpo,
        [this](const QJsonObject&) {
            m_botaoSalvarConfiguracoes->setEnabled(true);
            // Has to be cleared before the reload below, or aplicarConfiguracoes would take the
            // confirmation for an old failure and hide it.
            m_falhaAoSalvarConfiguracoes = false;
            mostrarResultado(m_rotuloResultadoConfiguracoes, tr("Configurações salvas."), true);
            Q_EMIT aviso(tr("Configurações salvas."));
            // Reading again shows the values as the server now holds them, empties the password
            // box and renews the set of known keys.
            carregarConfiguracoes();
        },
        tr("salvar as configurações"), this,
        [this](const QString& erro) {
            m_botaoSalvarConfiguracoes->setEnabled(true);
            // The form is left as typed so the user can correct it and try again; the flag lets
            // the next successful reading remove this message.
            m_falhaAoSalvarConfiguracoes = true;
            mostrarResultado(m_rotuloResultadoConfiguracoes, erro, false);
        });
}

// The old summary is cleared before asking, so a failed request does not leave outdated text
// looking current. The table keeps its rows until a new report replaces them.
void TelaAdministracao::carregarEstadoHistorico()
{
    m_rotuloResumoHistorico->clear();
    m_api->consultarApp(
        QStringLiteral("/manutencao.php"), [this](const QJsonObject& r) { mostrarEstadoHistorico(r); },
        tr("consultar o estado do histórico"), this);
}

// Fills the summary, the table and the notes from one report. When the migration is reported as
// not applied, it writes the warning and stops, leaving the table and notes as they were.
void TelaAdministracao::mostrarEstadoHistorico(const QJsonObject& r)
{
    // Compares with a JSON true, so a false, a 0 or even a 1 counts as not migrated. A reply
    // without the key does not trigger the warning and is treated as a normal report.
    if (r.contains(QLatin1String("migrado")) && r.value(QLatin1String("migrado")) != QJsonValue(true)) {
        m_rotuloResumoHistorico->setText(
            tr("⚠ A migração 23_retencao_historico.sql ainda não foi aplicada no banco: nada é resumido nem apagado, "
               "e os prazos acima não têm efeito."));
        return;
    }
    const QLocale local;
    // Uses the purge box as it stands on the screen when the reply arrives, which may include a
    // change not saved yet.
    m_rotuloResumoHistorico->setText(resumoDoHistorico(r, m_caixaExpurgo->isChecked(), local));

    const QJsonArray tabelas = r.value(QLatin1String("tabelas")).toArray();
    QFormLayout* form = m_formConfiguracoes;
    // Two settings are involved: the row's visibility in the form and the widget's own, which was
    // turned off with hide() during construction. Both are set so that title and table appear or
    // vanish together with their space.
    form->setRowVisible(m_rotuloTituloEstadoHistorico, !tabelas.isEmpty());
    form->setRowVisible(m_tabelaEstadoHistorico, !tabelas.isEmpty());
    m_rotuloTituloEstadoHistorico->setVisible(!tabelas.isEmpty());
    m_tabelaEstadoHistorico->setVisible(!tabelas.isEmpty());
    form->invalidate();
    form->activate();

    QTableWidget* t = m_tabelaEstadoHistorico;
    {
        const PreenchimentoEmLote lote(t);
        // Going through zero discards the old items, so the bold total of a shorter earlier report
        // cannot remain among the new rows. One row is added for the total: five tables give six
        // rows, with the total at index 5.
        t->setRowCount(0);
        t->setRowCount(int(tabelas.size()) + 1);
        // Works on an existing item, so it has to follow the call that writes the cell; item()
        // returns null for a cell that was not filled.
        const auto alinharDireita = [t](int linha, int coluna) {
            t->item(linha, coluna)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        };
        int linha = 0;
        for (const QJsonValue& v : tabelas) {
            const QJsonObject e = v.toObject();
            // Read through double because toInt falls back to 0 when a number does not fit an int,
            // which a large row count may exceed. Whole numbers up to 2^53 pass through double
            // exactly.
            const qint64 linhas = qint64(e.value(QLatin1String("linhas")).toDouble());
            const QString desde = e.value(QLatin1String("mais_antigo")).toString();
            escreverCelula(t, linha, 0, e.value(QLatin1String("rotulo")).toString());
            escreverCelulaNumerica(t, linha, 1, QString::number(linhas), double(linhas));
            // One decimal in the user's locale: 1234.56 reads as 1.234,6 in Brazilian format.
            escreverCelula(t, linha, 2, local.toString(e.value(QLatin1String("mb")).toDouble(), 'f', 1));
            alinharDireita(linha, 2);
            escreverCelula(t, linha, 3, desde.isEmpty() ? QStringLiteral("—") : desde);
            ++linha;
        }
        // The totals are taken from the report and not added up from the rows, so they can differ
        // from the visible sum. After the loop, linha already points at the row reserved for them.
        const qint64 total = qint64(r.value(QLatin1String("total_linhas")).toDouble());
        escreverCelula(t, linha, 0, tr("Total"));
        escreverCelulaNumerica(t, linha, 1, QString::number(total), double(total));
        escreverCelula(t, linha, 2, local.toString(r.value(QLatin1String("total_mb")).toDouble(), 'f', 1));
        alinharDireita(linha, 2);
        escreverCelula(t, linha, 3, QString());
        // Stops before the last column, which has no date in the total row and is left blank.
        for (int coluna = 0; coluna < 3; ++coluna) {
            QFont fonte = t->item(linha, coluna)->font();
            fonte.setWeight(QFont::Bold);
            t->item(linha, coluna)->setFont(fonte);
        }
    }

    // The notes receive the current time from m_agoraUtc as an argument instead of reading a clock
    // themselves. With no notes the whole row is hidden again, which also removes those of an
    // earlier report from view.
    const QStringList notas = notasDoHistorico(r, m_agoraUtc());
    m_rotuloNotasHistorico->setText(notas.join(QStringLiteral("<br>")));
    form->setRowVisible(m_rotuloNotasHistorico, !notas.isEmpty());
    form->invalidate();
    form->activate();
}

} // namespace kr
