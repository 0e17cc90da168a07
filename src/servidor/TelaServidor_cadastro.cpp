// O cadastro de acesso ao servidor: formulário, gravação e a senha guardada.
#include "TelaServidor.h"

#include <QCheckBox>
#include <QFormLayout>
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

namespace {

// Builds the access form, sends it to the server and switches the password field between hidden
// and shown. Hand edits raise m_cadastroEditado, and while it is up mostrarCadastroEEnergia leaves
// the fields alone, so a periodic refresh cannot wipe what is being typed. A successful save
// lowers the flag and passes the panel in the reply to mostrarPainel, which fills the form again.
// The password field serves both for typing a new password and for showing the stored one, so the
// typed text is kept aside during a reveal. montarCadastro must run first, because the other
// methods use its widgets without a null check.
const QString contextoSenha = QStringLiteral("servidor.senha");

// The length limit holds for setText as well as for typing: QLineEdit cuts longer text at the
// limit.
QLineEdit* novoCampo(const QString& nome, int maximo, QWidget* pai)
{
    auto* c = new QLineEdit(pai);
    c->setObjectName(nome);
    c->setMaxLength(maximo);
    return c;
}

// The range also clamps values set by code. With 5 to 3600, a setValue(2) leaves 5 in the field.
QSpinBox* novoNumero(const QString& nome, int minimo, int maximo, QWidget* pai)
{
    auto* c = new QSpinBox(pai);
    c->setObjectName(nome);
    c->setRange(minimo, maximo);
    return c;
}

} // namespace

// Creates each widget once, under a group owned by the parent of the given layout, and connects
// the signals last. Later panels only change the contents and visibility of these widgets.
void TelaServidor::montarCadastro(QVBoxLayout* layout)
{
    m_grupoCadastro = new QGroupBox(tr("Acesso ao servidor"), layout->parentWidget());
    m_grupoCadastro->setObjectName(QStringLiteral("grupoCadastro"));
    auto* l = new QVBoxLayout(m_grupoCadastro);

    auto* explicacao = new QLabel(
        tr("É com esta credencial que o sistema entra no servidor <b>como root</b> para ler o que o servidor web não "
           "enxerga (os serviços, as sessões, o histórico de reinícios) e para executar o reinício e o desligamento. "
           "A senha é gravada cifrada e, salvo pelo botão <b>Mostrar</b> (exclusivo do administrador), nunca é "
           "exibida de volta."),
        m_grupoCadastro);
    explicacao->setObjectName(QStringLiteral("suave"));
    explicacao->setWordWrap(true);
    // The explanation has bold tags, so the format is fixed as rich text instead of being left to
    // detection.
    explicacao->setTextFormat(Qt::RichText);
    l->addWidget(explicacao);

    auto* form = new QFormLayout;
    m_campoNome = novoCampo(QStringLiteral("campoNome"), 120, m_grupoCadastro);
    m_campoEndereco = novoCampo(QStringLiteral("campoEndereco"), 120, m_grupoCadastro);
    m_campoPortaSsh = novoNumero(QStringLiteral("campoPortaSsh"), 1, 65535, m_grupoCadastro);
    m_campoUsuario = novoCampo(QStringLiteral("campoUsuario"), 80, m_grupoCadastro);

    // The password field and its button share a container widget so that the form can treat them
    // as one row.
    auto* linhaSenha = new QWidget(m_grupoCadastro);
    auto* hSenha = new QHBoxLayout(linhaSenha);
    hSenha->setContentsMargins(0, 0, 0, 0);
    hSenha->setSpacing(8);
    m_campoSenha = novoCampo(QStringLiteral("campoSenha"), 200, linhaSenha);
    m_campoSenha->setEchoMode(QLineEdit::Password);
    m_campoSenha->setPlaceholderText(tr("em branco mantém a senha atual; \"-\" apaga"));
    m_botaoMostrar = new QPushButton(tr("Mostrar"), linhaSenha);
    m_botaoMostrar->setObjectName(QStringLiteral("botaoMostrar"));
    // Inside a dialog, an auto-default button can be pressed by Enter; this one must react only to
    // a deliberate click.
    m_botaoMostrar->setAutoDefault(false);
    m_botaoMostrar->setCursor(Qt::PointingHandCursor);
    // Stays hidden until mostrarEstadoCredencial finds both a stored password and an administrator
    // session.
    m_botaoMostrar->hide();
    hSenha->addWidget(m_campoSenha, 1);
    hSenha->addWidget(m_botaoMostrar);

    m_campoIntervalo = novoNumero(QStringLiteral("campoIntervalo"), 5, 3600, m_grupoCadastro);
    // The suffix is display only: value() still returns the plain number that salvarCadastro
    // sends.
    m_campoIntervalo->setSuffix(QStringLiteral(" s"));
    m_marcaAtivo = new QCheckBox(tr("Coletar por SSH"), m_grupoCadastro);
    m_marcaAtivo->setObjectName(QStringLiteral("marcaAtivo"));
    m_marcaPermiteEnergia = new QCheckBox(tr("Permitir reiniciar e desligar por aqui"), m_grupoCadastro);
    m_marcaPermiteEnergia->setObjectName(QStringLiteral("marcaPermiteEnergia"));
    m_campoObservacoes = new QPlainTextEdit(m_grupoCadastro);
    m_campoObservacoes->setObjectName(QStringLiteral("campoObservacoes"));
    m_campoObservacoes->setMaximumHeight(60);

    form->addRow(tr("Nome"), m_campoNome);
    form->addRow(tr("Endereço (IP ou nome)"), m_campoEndereco);
    form->addRow(tr("Porta SSH"), m_campoPortaSsh);
    form->addRow(tr("Usuário"), m_campoUsuario);
    form->addRow(tr("Senha"), linhaSenha);
    form->addRow(tr("Tempo entre coletas (segundos)"), m_campoIntervalo);
    form->addRow(QString(), m_marcaAtivo);
    form->addRow(QString(), m_marcaPermiteEnergia);
    form->addRow(tr("Observações"), m_campoObservacoes);
    l->addLayout(form);

    m_rotuloCredencial = new QLabel(m_grupoCadastro);
    m_rotuloCredencial->setObjectName(QStringLiteral("rotuloCredencial"));
    m_rotuloCredencial->setWordWrap(true);
    l->addWidget(m_rotuloCredencial);

    auto* linhaSalvar = new QHBoxLayout;
    linhaSalvar->addStretch(1);
    m_botaoSalvar = new QPushButton(tr("Salvar"), m_grupoCadastro);
    // As outras telas estilizam o botão principal pelo nome "primario".
    m_botaoSalvar->setObjectName(QStringLiteral("primario"));
    m_botaoSalvar->setProperty("class", QStringLiteral("primario"));
    linhaSalvar->addWidget(m_botaoSalvar);
    l->addLayout(linhaSalvar);

    // textEdited fires only for changes made by the user, so the setText calls that fill the form
    // or reveal the password do not count as edits. The connections come after the setup above, so
    // the value changes caused by setRange do not count either.
    for (QLineEdit* c : {m_campoNome, m_campoEndereco, m_campoUsuario, m_campoSenha})
        connect(c, &QLineEdit::textEdited, this, &TelaServidor::aoEditarCadastro);
    // Unlike textEdited, valueChanged, toggled and textChanged also fire when code sets the value.
    // That is why aoEditarCadastro has to look at m_preenchendoCadastro.
    for (QSpinBox* c : {m_campoPortaSsh, m_campoIntervalo})
        connect(c, &QSpinBox::valueChanged, this, &TelaServidor::aoEditarCadastro);
    for (QCheckBox* c : {m_marcaAtivo, m_marcaPermiteEnergia})
        connect(c, &QCheckBox::toggled, this, &TelaServidor::aoEditarCadastro);
    connect(m_campoObservacoes, &QPlainTextEdit::textChanged, this, &TelaServidor::aoEditarCadastro);
    connect(m_botaoSalvar, &QPushButton::clicked, this, &TelaServidor::salvarCadastro);
    connect(m_botaoMostrar, &QPushButton::clicked, this, &TelaServidor::aoClicarMostrar);

    // The form appears only when a panel arrives with "pode_editar" true.
    m_grupoCadastro->hide();
    layout->addWidget(m_grupoCadastro);
}

// Shared slot for all the form fields. The flag it raises is lowered only by a successful save, so
// one edit is enough to hold back refills until then.
void TelaServidor::aoEditarCadastro()
{
    // mostrarCadastroEEnergia raises m_preenchendoCadastro while it sets the fields. Without this
    // test the first fill would count as an edit and block the later ones.
    if (!m_preenchendoCadastro)
        m_cadastroEditado = true;
}

// Sends the whole form, not just the changed fields. The password goes as the field holds it, so a
// blank one travels as an empty string, which the placeholder describes as keeping the current
// password.
void TelaServidor::salvarCadastro()
{
    // Os textos vão como estão: sem cortar espaços, vazios permitidos.
    const QJsonObject corpo{
        {QStringLiteral("nome"), m_campoNome->text()},
        {QStringLiteral("endereco"), m_campoEndereco->text()},
        {QStringLiteral("porta_ssh"), m_campoPortaSsh->value()},
        {QStringLiteral("usuario"), m_campoUsuario->text()},
        {QStringLiteral("senha"), m_campoSenha->text()},
        {QStringLiteral("intervalo_seg"), m_campoIntervalo->value()},
        {QStringLiteral("ativo"), m_marcaAtivo->isChecked()},
        {QStringLiteral("permite_energia"), m_marcaPermiteEnergia->isChecked()},
        {QStringLiteral("descricao"), m_campoObservacoes->toPlainText()},
    };
    // Blocks a second save while this one is pending. Both callbacks enable the button again.
    m_botaoSalvar->setEnabled(false);
    m_api->enviarApp(
        QStringLiteral("/servidor.php"), corpo,
        [this](const QJsonObject& resposta) {
            m_botaoSalvar->setEnabled(true);
            // Must be lowered before mostrarPainel runs below; otherwise the form would be taken
            // as still being edited and would not receive the saved values.
            m_cadastroEditado = false;
            // A senha gravada não fica à mostra: a próxima digitada nunca aparece em claro.
            encerrarRevelacao(false);
            // encerrarRevelacao(false) leaves the field's text in place, so it has to be cleared
            // here. clear() does not emit textEdited, so the edit flag stays down.
            m_campoSenha->clear();
            Q_EMIT aviso(tr("Cadastro do servidor salvo."));
            mostrarPainel(resposta.value(QLatin1String("painel")).toObject());
        },
        tr("salvar o cadastro do servidor"), this,
        [this](const QString& erro) {
            // On failure m_cadastroEditado is left as it was, so the typed values survive the next
            // refresh and can be sent again.
            m_botaoSalvar->setEnabled(true);
            CaixaMensagem::avisar(this, tr("Não foi possível salvar"),
                                  erro.isEmpty() ? tr("O servidor recusou o cadastro.") : erro);
        });
}

// Works as a toggle: with the password shown it hides it at once, without a request; otherwise it
// asks for the stored value and shows it when the reply comes.
void TelaServidor::aoClicarMostrar()
{
    if (m_senhaRevelada) {
        encerrarRevelacao(true);
        return;
    }
    // Um pedido já a caminho basta: "Ocultar" devolve sempre o que foi digitado.
    if (m_revelando)
        return;
    m_revelando = true;
    m_api->buscarCredencial(
        contextoSenha, 0,
        [this](bool configurado, const QString& valor, const QString& erro) {
            // Lowered before any of the early returns below. If one of them left it raised, later
            // clicks would be ignored.
            m_revelando = false;
            if (!erro.isEmpty()) {
                Q_EMIT aviso(erro);
                return;
            }
            // No error and nothing configured is a normal answer: the user gets a notice and the
            // field keeps its text.
            if (!configurado) {
                Q_EMIT aviso(tr("Nada gravado para este campo."));
                return;
            }
            // O grupo sumiu (ou o botão) enquanto o pedido andava: nada é mostrado.
            if (m_grupoCadastro->isHidden() || m_botaoMostrar->isHidden() || m_senhaRevelada)
                return;
            // The typed text must be copied before setText replaces it, since
            // encerrarRevelacao(true) gives it back from this copy.
            m_senhaAntesDeRevelar = m_campoSenha->text();
            // Kept so that encerrarRevelacao can tell whether the user changed the text while it
            // was visible.
            m_valorRevelado = valor;
            m_campoSenha->setText(valor);
            m_campoSenha->setEchoMode(QLineEdit::Normal);
            m_senhaRevelada = true;
            m_botaoMostrar->setText(tr("Ocultar"));
        },
        this);
}

// Common exit from the revealed state, also called when nothing is revealed: it then only restores
// the password echo and the button text. Both stored strings are cleared, so the revealed value
// does not stay in these members.
void TelaServidor::encerrarRevelacao(bool devolverTexto)
{
    // With "abc" typed and "xyz" revealed, hiding brings back "abc". If the user changed the shown
    // text to "xyz1", the comparison fails and "xyz1" stays as the new entry.
    if (m_senhaRevelada && devolverTexto && m_campoSenha->text() == m_valorRevelado)
        m_campoSenha->setText(m_senhaAntesDeRevelar);
    m_senhaRevelada = false;
    m_campoSenha->setEchoMode(QLineEdit::Password);
    m_botaoMostrar->setText(tr("Mostrar"));
    m_valorRevelado.clear();
    m_senhaAntesDeRevelar.clear();
}

// Runs for every panel whose user may edit, even while the form has unsaved edits, because it
// touches only the button, the reveal state and the status label.
void TelaServidor::mostrarEstadoCredencial(const QJsonObject& cadastro)
{
    const bool temSenha = cadastro.value(QLatin1String("tem_senha")).toBool(false);
    // Decided again on each panel, so the button follows both the stored password and the
    // permission of the current session.
    m_botaoMostrar->setVisible(temSenha && m_api->sessao().permissao == QLatin1String("ADMINISTRADOR"));
    // With nothing stored there is no value to keep revealed. Passing false leaves the text of the
    // field untouched.
    if (!temSenha)
        encerrarRevelacao(false);

    QString linha = temSenha ? tr("Senha de root: já cadastrada.") : tr("Senha de root: <b>ainda não cadastrada</b>.");
    const QString coleta = cadastro.value(QLatin1String("ultima_coleta")).toString();
    // The date and the error come from the server and enter a rich text label, so they are
    // escaped; a "<" in an error message shows as a character and does not start a tag.
    if (!coleta.isEmpty())
        linha += tr(" Última coleta: %1.").arg(coleta.toHtmlEscaped());
    const QString erro = cadastro.value(QLatin1String("ultimo_erro")).toString();
    if (!erro.isEmpty())
        linha += QStringLiteral(" <span style=\"color:%1\">%2</span>")
                     .arg(corHtml(&Tema::erro), tr("Erro: %1").arg(erro.toHtmlEscaped()));
    m_rotuloCredencial->setTextFormat(Qt::RichText);
    m_rotuloCredencial->setText(linha);
}

} // namespace kr
