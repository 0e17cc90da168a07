// Reinício e desligamento do servidor, direitos do painel e preenchimento do cadastro.
#include "TelaServidor.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "nucleo/ClienteApi.h"
#include "widgets/CaixaMensagem.h"

namespace kr {

// Builds the restart and shutdown controls, sends those requests, and applies the rights in each
// panel to this group and to the access form. A button click goes through pedirEnergia, which asks
// for a yes and then sends the action with the typed confirmation; the buttons stay disabled until
// the reply. mostrarCadastroEEnergia is the last step of mostrarPainel: it shows or hides both
// groups and fills the access form unless m_cadastroEditado says the user is editing it. Both
// montarEnergia and montarCadastro must have run before it, since it uses their widgets directly.
void TelaServidor::montarEnergia(QVBoxLayout* layout)
{
    m_grupoEnergia = new QGroupBox(tr("Ligar e desligar"), layout->parentWidget());
    m_grupoEnergia->setObjectName(QStringLiteral("grupoEnergia"));
    auto* l = new QVBoxLayout(m_grupoEnergia);

    // The last request is a direct child of the group, outside m_controlesEnergia, so it can be
    // shown to someone who has no right to use the buttons.
    m_rotuloUltimoPedido = new QLabel(m_grupoEnergia);
    m_rotuloUltimoPedido->setObjectName(QStringLiteral("rotuloUltimoPedido"));
    m_rotuloUltimoPedido->setWordWrap(true);
    m_rotuloUltimoPedido->setTextFormat(Qt::RichText);
    m_rotuloUltimoPedido->hide();
    l->addWidget(m_rotuloUltimoPedido);

    // The warning, the confirmation field and the buttons share this container, so one setVisible
    // call shows or hides them together.
    m_controlesEnergia = new QWidget(m_grupoEnergia);
    m_controlesEnergia->setObjectName(QStringLiteral("controlesEnergia"));
    auto* c = new QVBoxLayout(m_controlesEnergia);
    c->setContentsMargins(0, 0, 0, 0);
    m_rotuloAlertaEnergia = new QLabel(
        tr("Isto derruba tudo. Reiniciar ou desligar interrompe a coleta de todos os ativos, o site, o aplicativo e "
           "os nove serviços do sistema. Enquanto a máquina estiver fora, nada é monitorado — e o desligamento só se "
           "desfaz com acesso físico (ou ao painel da máquina virtual)."),
        m_controlesEnergia);
    m_rotuloAlertaEnergia->setObjectName(QStringLiteral("rotuloAlertaEnergia"));
    m_rotuloAlertaEnergia->setWordWrap(true);
    m_rotuloAlertaEnergia->setTextFormat(Qt::PlainText);
    m_rotuloConfirmacao = new QLabel(tr("Para confirmar, digite o nome do servidor:"), m_controlesEnergia);
    m_rotuloConfirmacao->setObjectName(QStringLiteral("rotuloConfirmacao"));
    m_rotuloConfirmacao->setWordWrap(true);
    // This label later receives the name sent by the server; as plain text, any markup in it is
    // shown literally and needs no escaping.
    m_rotuloConfirmacao->setTextFormat(Qt::PlainText);

    auto* linha = new QHBoxLayout;
    m_campoConfirmacao = new QLineEdit(m_controlesEnergia);
    m_campoConfirmacao->setObjectName(QStringLiteral("campoConfirmacao"));
    m_campoConfirmacao->setPlaceholderText(tr("digite o nome do servidor para confirmar"));
    m_botaoReiniciar = new QPushButton(tr("Reiniciar servidor"), m_controlesEnergia);
    m_botaoReiniciar->setObjectName(QStringLiteral("perigo"));
    m_botaoDesligar = new QPushButton(tr("Desligar servidor"), m_controlesEnergia);
    // Both buttons carry the same object name so that one style rule can cover them. A lookup by
    // name therefore cannot tell them apart.
    m_botaoDesligar->setObjectName(QStringLiteral("perigo"));
    linha->addWidget(m_campoConfirmacao, 1);
    linha->addWidget(m_botaoReiniciar);
    linha->addWidget(m_botaoDesligar);

    c->addWidget(m_rotuloAlertaEnergia);
    c->addWidget(m_rotuloConfirmacao);
    c->addLayout(linha);
    l->addWidget(m_controlesEnergia);

    // The first argument is the fixed code sent to the server and must not be translated; the
    // second is the verb shown in the question.
    connect(m_botaoReiniciar, &QPushButton::clicked, this,
            [this]() { pedirEnergia(QStringLiteral("REINICIAR"), tr("reiniciar")); });
    connect(m_botaoDesligar, &QPushButton::clicked, this,
            [this]() { pedirEnergia(QStringLiteral("DESLIGAR"), tr("desligar")); });

    m_grupoEnergia->hide();
    layout->addWidget(m_grupoEnergia);
}

// Asks first and sends later: nothing is disabled or sent before the user answers yes. The typed
// name is not compared here with m_confirmacaoEsperada.
void TelaServidor::pedirEnergia(const QString& acao, const QString& verbo)
{
    CaixaMensagem::Pedido pergunta;
    pergunta.icone = QMessageBox::Warning;
    pergunta.titulo = tr("Confirmar");
    pergunta.texto = tr("Confirma %1 o servidor?\n\nTudo sai do ar: a coleta, o site, o aplicativo e os serviços do "
                        "sistema.")
                         .arg(verbo);
    pergunta.botoes = QMessageBox::Yes | QMessageBox::No;
    pergunta.nomeObjeto = QStringLiteral("confirmarEnergia");
    // No is the default button, and any result other than Yes ends the method here.
    if (CaixaMensagem::perguntar(this, pergunta, QMessageBox::No) != QMessageBox::Yes)
        return;

    // Both buttons are disabled, not just the one clicked, so a shutdown cannot be requested while
    // a restart is pending, or the reverse.
    m_botaoReiniciar->setEnabled(false);
    m_botaoDesligar->setEnabled(false);
    // A confirmação vai como digitada: quem confere é o servidor.
    m_api->pedirEnergiaServidor(
        acao, m_campoConfirmacao->text(),
        [this](const QString& mensagem) {
            m_botaoReiniciar->setEnabled(true);
            m_botaoDesligar->setEnabled(true);
            // Emptied after an accepted request, so the next one needs the name typed again. On
            // failure the text stays for another attempt.
            m_campoConfirmacao->clear();
            Q_EMIT aviso(mensagem);
            CaixaMensagem::informar(this, tr("Pedido enviado"), mensagem);
        },
        this,
        [this](const QString& erro) {
            // The buttons are enabled before the message box opens, so they are ready again
            // whatever happens with the box.
            m_botaoReiniciar->setEnabled(true);
            m_botaoDesligar->setEnabled(true);
            CaixaMensagem::avisar(this, tr("Não foi possível"),
                                  erro.isEmpty() ? tr("O servidor recusou o pedido.") : erro);
        });
}

// Reads the rights from the outer panel object, not from "dados". The order matters: visibility
// first, then the credential state, and last the fields, which are skipped during an edit.
void TelaServidor::mostrarCadastroEEnergia(const QJsonObject& painel)
{
    const QJsonObject cadastro = painel.value(QLatin1String("cadastro")).toObject();
    // A missing or non-boolean right counts as false, so an incomplete panel hides the controls.
    const bool podeEditar = painel.value(QLatin1String("pode_editar")).toBool(false);
    const bool podeEnergia = painel.value(QLatin1String("pode_energia")).toBool(false);

    m_confirmacaoEsperada = painel.value(QLatin1String("confirmacao_esperada")).toString();
    m_campoConfirmacao->setPlaceholderText(tr("digite \"%1\" para confirmar").arg(m_confirmacaoEsperada));
    m_rotuloConfirmacao->setText(
        m_confirmacaoEsperada.isEmpty()
            ? tr("Para confirmar, digite o nome do servidor:")
            : tr("Para confirmar, digite o nome do servidor (%1):").arg(m_confirmacaoEsperada));

    const QJsonObject ultimo = painel.value(QLatin1String("ultimo_pedido")).toObject();
    // The group shows for either reason. With "pode_energia" false and a last request present, the
    // group and its label are visible but the controls stay hidden.
    m_grupoEnergia->setVisible(podeEnergia || !ultimo.isEmpty());
    m_controlesEnergia->setVisible(podeEnergia);
    m_rotuloUltimoPedido->setVisible(!ultimo.isEmpty());
    if (!ultimo.isEmpty()) {
        const QString usuario = ultimo.value(QLatin1String("usuario")).toString();
        const QString resultado = ultimo.value(QLatin1String("resultado")).toString();
        // One arg call with all five values replaces the markers in a single pass, so a "%1"
        // inside a value stays as it is. A result "ok" after the status "FEITO" gives "FEITO: ok";
        // an empty result adds nothing, not even the colon.
        m_rotuloUltimoPedido->setText(
            tr("Último pedido: <b>%1</b> em %2 por %3 — %4%5")
                .arg(ultimo.value(QLatin1String("acao")).toString().toHtmlEscaped(),
                     ultimo.value(QLatin1String("quando")).toString().toHtmlEscaped(),
                     usuario.isEmpty() ? QStringLiteral("?") : usuario.toHtmlEscaped(),
                     ultimo.value(QLatin1String("status")).toString().toHtmlEscaped(),
                     resultado.isEmpty() ? QString() : QStringLiteral(": ") + resultado.toHtmlEscaped()));
    }

    m_grupoCadastro->setVisible(podeEditar);
    if (!podeEditar) {
        // Com o grupo escondido, a senha mostrada volta a ficar oculta e é esquecida.
        if (m_senhaRevelada)
            encerrarRevelacao(true);
        // Without the right to edit, the hidden fields are not filled from the panel.
        return;
    }
    // Comes before the edit test so that the credential line and the button stay current while the
    // user types.
    mostrarEstadoCredencial(cadastro);
    if (m_cadastroEditado)
        return;
    // Raised around the whole fill because the spin boxes, check boxes and notes emit their change
    // signals during these calls, and aoEditarCadastro would take them for user edits. The
    // password field is not filled here.
    m_preenchendoCadastro = true;
    m_campoNome->setText(cadastro.value(QLatin1String("nome")).toString());
    m_campoEndereco->setText(cadastro.value(QLatin1String("endereco")).toString());
    // A port missing from the panel becomes 22. The spin box then limits whatever arrives to 1 to
    // 65535, so 0 would show as 1.
    m_campoPortaSsh->setValue(cadastro.value(QLatin1String("porta_ssh")).toInt(22));
    m_campoUsuario->setText(cadastro.value(QLatin1String("usuario")).toString());
    m_campoIntervalo->setValue(cadastro.value(QLatin1String("intervalo_seg")).toInt(15));
    m_marcaAtivo->setChecked(cadastro.value(QLatin1String("ativo")).toBool(false));
    m_marcaPermiteEnergia->setChecked(cadastro.value(QLatin1String("permite_energia")).toBool(false));
    const QString descricao = cadastro.value(QLatin1String("descricao")).toString();
    // setPlainText resets the cursor and the undo history even when the text is the same, so a
    // refresh that brings no change skips it.
    if (m_campoObservacoes->toPlainText() != descricao)
        m_campoObservacoes->setPlainText(descricao);
    // Must come down on leaving, or real edits would go unnoticed and the next refresh would
    // overwrite them.
    m_preenchendoCadastro = false;
}

} // namespace kr
