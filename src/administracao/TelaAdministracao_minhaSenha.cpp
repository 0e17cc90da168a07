// Página "Minha senha": a troca da própria senha e a própria conta na quimel.
#include "TelaAdministracao.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "nucleo/ClienteApi.h"
#include "nucleo/RegrasAdministracao.h"

namespace kr {

// Builds the page in two blocks: the password change, usable at once, and the quimel account,
// which starts hidden until preencherMinhaContaIa learns from the server whether this user may
// edit it. The widgets other methods need are kept in members; buttons lead to trocarPropriaSenha,
// alternarSenhaMinhaContaIa and salvarMinhaContaIa. No request is sent from here, so
// carregarMinhaContaIa has to run afterwards for the second block to appear.
QWidget* TelaAdministracao::montarAbaMinhaSenha()
{
    auto* pagina = new QWidget(this);
    auto* layout = new QVBoxLayout(pagina);
    layout->setContentsMargins(14, 14, 14, 14);
    m_rotuloTrocaSenha = new QLabel(pagina);
    m_rotuloTrocaSenha->setObjectName(QStringLiteral("rotuloTrocaSenha"));
    m_rotuloTrocaSenha->setWordWrap(true);
    m_rotuloTrocaSenha->setTextFormat(Qt::RichText);
    layout->addWidget(m_rotuloTrocaSenha);
    // The label must already be in its member at this point, because atualizarCabecalhoSenha
    // returns without writing when the pointer is null.
    atualizarCabecalhoSenha();

    // The password boxes share one recipe: masked text, a 320 px ceiling and an object name by
    // which the widget can be found.
    const auto campoSenha = [pagina](const char* nome) {
        auto* campo = new QLineEdit(pagina);
        campo->setObjectName(QLatin1String(nome));
        campo->setEchoMode(QLineEdit::Password);
        campo->setMaximumWidth(320);
        return campo;
    };
    auto* form = new QFormLayout();
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_campoSenhaAtual = campoSenha("campoSenhaAtual");
    m_campoSenhaNova = campoSenha("campoSenhaNova");
    m_campoSenhaNova->setPlaceholderText(tr("mínimo de 8 caracteres"));
    m_campoSenhaConfirma = campoSenha("campoSenhaConfirma");
    form->addRow(tr("Senha atual"), m_campoSenhaAtual);
    form->addRow(tr("Nova senha (mínimo 8 caracteres)"), m_campoSenhaNova);
    form->addRow(tr("Repita a nova senha"), m_campoSenhaConfirma);
    layout->addLayout(form);
    m_rotuloResultadoSenha = new QLabel(pagina);
    m_rotuloResultadoSenha->setObjectName(QStringLiteral("rotuloResultadoSenha"));
    m_rotuloResultadoSenha->setWordWrap(true);
    // Error text from the request lands here as well as local messages, so plain text keeps any
    // markup characters in it literal.
    m_rotuloResultadoSenha->setTextFormat(Qt::PlainText);
    m_rotuloResultadoSenha->hide();
    layout->addWidget(m_rotuloResultadoSenha);
    auto* linhaAlterar = new QHBoxLayout();
    auto* botaoAlterar = new QPushButton(tr("Alterar senha"), pagina);
    botaoAlterar->setObjectName(QStringLiteral("botaoAlterarSenha"));
    linhaAlterar->addWidget(botaoAlterar);
    linhaAlterar->addStretch(1);
    layout->addLayout(linhaAlterar);
    layout->addSpacing(18);
    connect(botaoAlterar, &QPushButton::clicked, this, &TelaAdministracao::trocarPropriaSenha);

    // Title, access line and panel are hidden separately because preencherMinhaContaIa shows them
    // in different combinations: the title in both cases, then either the access line or the
    // panel.
    m_rotuloTituloMinhaContaIa = new QLabel(tr("<b>Minha conta de IA</b>"), pagina);
    m_rotuloTituloMinhaContaIa->setObjectName(QStringLiteral("rotuloTituloMinhaContaIa"));
    m_rotuloTituloMinhaContaIa->hide();
    layout->addWidget(m_rotuloTituloMinhaContaIa);
    m_rotuloMeuAcessoIa = new QLabel(pagina);
    m_rotuloMeuAcessoIa->setObjectName(QStringLiteral("rotuloMeuAcessoIa"));
    m_rotuloMeuAcessoIa->setWordWrap(true);
    m_rotuloMeuAcessoIa->setTextFormat(Qt::PlainText);
    m_rotuloMeuAcessoIa->hide();
    layout->addWidget(m_rotuloMeuAcessoIa);

    m_painelMinhaContaIa = new QWidget(pagina);
    m_painelMinhaContaIa->setObjectName(QStringLiteral("painelMinhaContaIa"));
    m_painelMinhaContaIa->hide();
    auto* painel = new QVBoxLayout(m_painelMinhaContaIa);
    painel->setContentsMargins(0, 0, 0, 0);
    auto* explica = new QLabel(tr("A IA usa a sua conta na quimel. A senha nunca volta para a tela: em branco, fica a "
                                  "atual."),
                               m_painelMinhaContaIa);
    explica->setWordWrap(true);
    painel->addWidget(explica);
    auto* formIa = new QFormLayout();
    formIa->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    formIa->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_campoUsuarioMinhaContaIa = new QLineEdit(m_painelMinhaContaIa);
    m_campoUsuarioMinhaContaIa->setObjectName(QStringLiteral("campoUsuarioMinhaContaIa"));
    m_campoUsuarioMinhaContaIa->setMaxLength(120);
    m_campoUsuarioMinhaContaIa->setMaximumWidth(320);
    // The box and its reveal button need a common parent widget so that they can occupy the single
    // field cell of one form row.
    auto* linhaSenha = new QWidget(m_painelMinhaContaIa);
    auto* layoutSenha = new QHBoxLayout(linhaSenha);
    layoutSenha->setContentsMargins(0, 0, 0, 0);
    layoutSenha->setSpacing(8);
    m_campoSenhaMinhaContaIa = new QLineEdit(linhaSenha);
    m_campoSenhaMinhaContaIa->setObjectName(QStringLiteral("campoSenhaMinhaContaIa"));
    m_campoSenhaMinhaContaIa->setEchoMode(QLineEdit::Password);
    m_campoSenhaMinhaContaIa->setMaxLength(200);
    m_campoSenhaMinhaContaIa->setMaximumWidth(320);
    m_campoSenhaMinhaContaIa->setMinimumWidth(220);
    layoutSenha->addWidget(m_campoSenhaMinhaContaIa, 1);
    m_botaoMostrarSenhaMinhaContaIa = new QPushButton(tr("Mostrar"), linhaSenha);
    m_botaoMostrarSenhaMinhaContaIa->setObjectName(QStringLiteral("botaoMostrarSenhaMinhaContaIa"));
    // Without this, a push button inside a dialog can become the default one, and Enter in a text
    // box would reveal the password.
    m_botaoMostrarSenhaMinhaContaIa->setAutoDefault(false);
    m_botaoMostrarSenhaMinhaContaIa->setCursor(Qt::PointingHandCursor);
    m_botaoMostrarSenhaMinhaContaIa->hide();
    layoutSenha->addWidget(m_botaoMostrarSenhaMinhaContaIa);
    layoutSenha->addStretch(0); // a caixa tem largura máxima: a sobra fica à direita
    m_comboModeloMinhaContaIa = new QComboBox(m_painelMinhaContaIa);
    m_comboModeloMinhaContaIa->setObjectName(QStringLiteral("comboModeloMinhaContaIa"));
    m_comboModeloMinhaContaIa->setMaximumWidth(320);
    formIa->addRow(tr("Usuário da quimel"), m_campoUsuarioMinhaContaIa);
    formIa->addRow(tr("Senha da quimel"), linhaSenha);
    formIa->addRow(tr("Modelo"), m_comboModeloMinhaContaIa);
    painel->addLayout(formIa);

    // Os rótulos das duas formas com a mesma largura, para as caixas se alinharem.
    int largura = 0;
    // The two forms are separate layouts and would size their label columns independently. The
    // widest label sets the minimum for both: with widths of 210 and 130, both columns end up at
    // 210. This has to run after the last addRow, or later labels would be left out of the
    // measure.
    QList<QWidget*> rotulos;
    for (QFormLayout* f : {form, formIa})
        for (int i = 0; i < f->rowCount(); ++i)
            if (QLayoutItem* item = f->itemAt(i, QFormLayout::LabelRole))
                if (QWidget* w = item->widget()) {
                    // The labels are collected during the measuring pass because the final width
                    // is known only once both forms have been walked.
                    rotulos << w;
                    largura = qMax(largura, w->sizeHint().width());
                }
    for (QWidget* w : std::as_const(rotulos))
        w->setMinimumWidth(largura);

    m_rotuloAvisoMinhaContaIa = rotuloDica(QString(), m_painelMinhaContaIa);
    m_rotuloAvisoMinhaContaIa->setTextFormat(Qt::PlainText);
    m_rotuloAvisoMinhaContaIa->hide();
    painel->addWidget(m_rotuloAvisoMinhaContaIa);
    m_rotuloResultadoMinhaContaIa = new QLabel(m_painelMinhaContaIa);
    m_rotuloResultadoMinhaContaIa->setObjectName(QStringLiteral("rotuloResultadoMinhaContaIa"));
    m_rotuloResultadoMinhaContaIa->setWordWrap(true);
    m_rotuloResultadoMinhaContaIa->setTextFormat(Qt::PlainText);
    m_rotuloResultadoMinhaContaIa->hide();
    painel->addWidget(m_rotuloResultadoMinhaContaIa);
    auto* linhaSalvar = new QHBoxLayout();
    m_botaoSalvarMinhaContaIa = new QPushButton(tr("Salvar conta de IA"), m_painelMinhaContaIa);
    m_botaoSalvarMinhaContaIa->setObjectName(QStringLiteral("botaoSalvarMinhaContaIa"));
    linhaSalvar->addWidget(m_botaoSalvarMinhaContaIa);
    linhaSalvar->addStretch(1);
    painel->addLayout(linhaSalvar);
    layout->addWidget(m_painelMinhaContaIa);

    // Marks that the user has unsaved input, which makes preencherMinhaContaIa leave the fields
    // alone on a reload. The signals chosen, textEdited and activated, fire on user action and not
    // on setText or setCurrentIndex, so filling the form or revealing the password from code does
    // not set the flag.
    const auto editado = [this] { m_minhaContaIaEditada = true; };
    connect(m_campoUsuarioMinhaContaIa, &QLineEdit::textEdited, this, editado);
    connect(m_campoSenhaMinhaContaIa, &QLineEdit::textEdited, this, editado);
    connect(m_comboModeloMinhaContaIa, &QComboBox::activated, this, editado);
    connect(m_botaoMostrarSenhaMinhaContaIa, &QPushButton::clicked, this,
            &TelaAdministracao::alternarSenhaMinhaContaIa);
    connect(m_botaoSalvarMinhaContaIa, &QPushButton::clicked, this, &TelaAdministracao::salvarMinhaContaIa);
    layout->addStretch(1);

    auto* rolagem = new QScrollArea(this);
    rolagem->setObjectName(QStringLiteral("abaMinhaSenha"));
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of the page and becomes its parent, replacing the one given
    // at construction. The caller receives the scroll area, not the inner page.
    rolagem->setWidget(pagina);
    return rolagem;
}

// Rewrites the heading from the current session, so it has to be called again when the session's
// user changes. With a null label it does nothing.
void TelaAdministracao::atualizarCabecalhoSenha()
{
    if (!m_rotuloTrocaSenha)
        return;
    const Sessao& sessao = m_api->sessao();
    // The label renders rich text, so both names are escaped: a name such as "A<b" would otherwise
    // be read as a tag. The two-argument arg replaces both markers in one pass, so a "%2" inside
    // the user name is not substituted.
    m_rotuloTrocaSenha->setText(tr("Trocando a senha de <b>%1</b> (%2). Só você pode trocar a sua senha — nem o "
                                   "administrador vê a atual.")
                                    .arg(sessao.usuario.toHtmlEscaped(), sessao.nome.toHtmlEscaped()));
}

// Checks the three boxes locally first and sends them only when conferirTrocaDeSenha returns an
// empty string, which means no problem was found. The texts are taken untrimmed, since a leading
// or trailing space is part of a password.
void TelaAdministracao::trocarPropriaSenha()
{
    const QString atual = m_campoSenhaAtual->text();
    const QString nova = m_campoSenhaNova->text();
    const QString confirma = m_campoSenhaConfirma->text();
    const QString problema = conferirTrocaDeSenha(atual, nova, confirma);
    if (!problema.isEmpty()) {
        mostrarResultado(m_rotuloResultadoSenha, problema, false);
        return;
    }
    m_api->enviarApp(
        QStringLiteral("/minha_senha.php"),
        QJsonObject{{QStringLiteral("senha_atual"), atual},
                    {QStringLiteral("senha_nova"), nova},
                    {QStringLiteral("senha_confirma"), confirma}},
        [this](const QJsonObject&) {
            // The boxes are emptied on success alone. After a refusal the typed values stay, so
            // the user can correct one of them without retyping the rest.
            m_campoSenhaAtual->clear();
            m_campoSenhaNova->clear();
            m_campoSenhaConfirma->clear();
            const QString texto = tr("Senha alterada. Use a nova no próximo login.");
            mostrarResultado(m_rotuloResultadoSenha, texto, true);
            Q_EMIT aviso(texto);
        },
        tr("trocar a senha"), this,
        [this](const QString& erro) { mostrarResultado(m_rotuloResultadoSenha, erro, false); });
}

// Asks for the account and hands the "conta" object to preencherMinhaContaIa. A reply without that
// object yields an empty one, which reads as not editable and leaves the panel hidden. The check
// on the title covers a call made while the page's widgets do not exist.
void TelaAdministracao::carregarMinhaContaIa()
{
    if (!m_rotuloTituloMinhaContaIa)
        return;
    m_api->consultarApp(
        QStringLiteral("/minha_conta_ia.php"),
        [this](const QJsonObject& r) { preencherMinhaContaIa(r.value(QLatin1String("conta")).toObject()); },
        tr("carregar a sua conta de IA"), this);
}

// Returns to the masked state and forgets both copies of the text. It does not touch what is in
// the box, so a caller that wants the earlier text back must restore it before calling, while the
// copies still exist.
void TelaAdministracao::esconderSenhaMinhaContaIa()
{
    m_senhaMinhaContaIaRevelada = false;
    m_campoSenhaMinhaContaIa->setEchoMode(QLineEdit::Password);
    m_botaoMostrarSenhaMinhaContaIa->setText(tr("Mostrar"));
    m_valorReveladoMinhaContaIa.clear();
    m_textoAntesDeRevelarMinhaContaIa.clear();
}

// Puts a server reply on the screen, both after loading and after saving. Visibility and the
// reveal button are updated first, even while the user is typing, so a changed permission takes
// effect at once; the field values come after the check for unsaved edits.
void TelaAdministracao::preencherMinhaContaIa(const QJsonObject& conta)
{
    const bool podeEditar = conta.value(QLatin1String("pode_editar")).toBool(false);
    m_rotuloTituloMinhaContaIa->show();
    m_rotuloMeuAcessoIa->setText(
        tr("Seu acesso à IA: %1.").arg(conta.value(QLatin1String("acesso_ia_rotulo")).toString()));
    m_rotuloMeuAcessoIa->setVisible(!podeEditar);
    m_painelMinhaContaIa->setVisible(podeEditar);
    if (!podeEditar)
        return;
    const bool configurada = conta.value(QLatin1String("senha_configurada")).toBool(false);
    // Revealing needs something stored and an administrator session. For anyone else the button
    // goes away and any revealed state is dropped.
    const bool revelar = configurada && m_api->sessao().permissao == QLatin1String("ADMINISTRADOR");
    m_botaoMostrarSenhaMinhaContaIa->setVisible(revelar);
    if (!revelar)
        esconderSenhaMinhaContaIa();
    if (m_minhaContaIaEditada)
        return;
    m_campoUsuarioMinhaContaIa->setText(conta.value(QLatin1String("usuario")).toString());
    // Setting the text leaves the cursor at the end, which would scroll a long name so that its
    // beginning is out of sight.
    m_campoUsuarioMinhaContaIa->setCursorPosition(0);
    m_campoSenhaMinhaContaIa->clear();
    // The box has just been emptied, so the remembered texts no longer match it. The revealed mode
    // itself stays on: on the next click an empty box equals the empty copy, stays empty and is
    // masked, while newly typed text differs and is kept.
    if (m_senhaMinhaContaIaRevelada) {
        m_valorReveladoMinhaContaIa.clear();
        m_textoAntesDeRevelarMinhaContaIa.clear();
    }
    m_campoSenhaMinhaContaIa->setPlaceholderText(configurada ? tr("configurada — deixe em branco para manter")
                                                             : tr("não configurada"));
    const QString modelo = conta.value(QLatin1String("modelo")).toString();
    {
        // Clearing and refilling changes the current index several times; blocking the signals
        // keeps those passing selections from being announced.
        const QSignalBlocker bloqueio(m_comboModeloMinhaContaIa);
        m_comboModeloMinhaContaIa->clear();
        for (const QJsonValue& v : conta.value(QLatin1String("modelos")).toArray())
            m_comboModeloMinhaContaIa->addItem(v.toString(), v.toString());
        // A stored model missing from the offered list is put on top, so that saving does not
        // silently swap it. With the list a, b and stored c the combo becomes c, a, b.
        if (!modelo.isEmpty() && m_comboModeloMinhaContaIa->findData(modelo) < 0)
            m_comboModeloMinhaContaIa->insertItem(0, modelo, modelo);
        // An empty or unmatched model gives -1, which is raised to 0 to select the first entry.
        m_comboModeloMinhaContaIa->setCurrentIndex(qMax(0, m_comboModeloMinhaContaIa->findData(modelo)));
    }
    const QString aviso = conta.value(QLatin1String("aviso")).toString();
    m_rotuloAvisoMinhaContaIa->setText(aviso);
    m_rotuloAvisoMinhaContaIa->setVisible(!aviso.isEmpty());
}

// Locks the button for the duration of the request; both callbacks unlock it, and any new way out
// must do the same. The user name is trimmed but the password goes exactly as typed, and it is
// sent even when blank, which the placeholder presents as keeping the stored one.
void TelaAdministracao::salvarMinhaContaIa()
{
    travarBotaoSalvar(m_botaoSalvarMinhaContaIa);
    m_rotuloResultadoMinhaContaIa->hide();
    const QJsonObject corpo{
        {QStringLiteral("quimel_usuario"), m_campoUsuarioMinhaContaIa->text().trimmed()},
        {QStringLiteral("quimel_senha"), m_campoSenhaMinhaContaIa->text()},
        {QStringLiteral("quimel_modelo"), m_comboModeloMinhaContaIa->currentData(Qt::UserRole).toString()},
    };
    m_api->enviarApp(
        QStringLiteral("/minha_conta_ia_salvar.php"), corpo,
        [this](const QJsonObject& r) {
            m_botaoSalvarMinhaContaIa->setEnabled(true);
            // The flag has to drop before the refill. Otherwise preencherMinhaContaIa would stop
            // early, leaving the password in its box and the server's values unseen.
            m_minhaContaIaEditada = false;
            preencherMinhaContaIa(r.value(QLatin1String("conta")).toObject());
            const QString texto = tr("Conta de IA salva.");
            mostrarResultado(m_rotuloResultadoMinhaContaIa, texto, true);
            Q_EMIT aviso(texto);
        },
        tr("salvar a conta de IA"), this,
        [this](const QString& erro) {
            m_botaoSalvarMinhaContaIa->setEnabled(true);
            mostrarResultado(m_rotuloResultadoMinhaContaIa, erro, false);
        });
}

// Switches between masked and revealed. Revealing fetches the stored password for the session's
// own user on demand, and the state changes only once a value has arrived, so an error or an empty
// record leaves the box as it was.
void TelaAdministracao::alternarSenhaMinhaContaIa()
{
    // Hiding puts back the text that preceded the reveal only if the shown value was not altered.
    // With "abc" typed before and "xyz" revealed, an untouched "xyz" returns to "abc", while an
    // edited "xyz1" stays as the new password.
    if (m_senhaMinhaContaIaRevelada) {
        if (m_campoSenhaMinhaContaIa->text() == m_valorReveladoMinhaContaIa)
            m_campoSenhaMinhaContaIa->setText(m_textoAntesDeRevelarMinhaContaIa);
        esconderSenhaMinhaContaIa();
        return;
    }
    m_api->buscarCredencial(
        QStringLiteral("usuario.quimel_senha"), m_api->sessao().codigo,
        [this](bool configurado, const QString& valor, const QString& erro) {
            if (!erro.isEmpty()) {
                Q_EMIT aviso(erro);
                return;
            }
            if (!configurado) {
                Q_EMIT aviso(tr("Nada gravado para este campo."));
                return;
            }
            // The typed text must be copied before setText replaces it, or hiding could not bring
            // it back.
            m_textoAntesDeRevelarMinhaContaIa = m_campoSenhaMinhaContaIa->text();
            m_valorReveladoMinhaContaIa = valor;
            m_campoSenhaMinhaContaIa->setText(valor);
            m_campoSenhaMinhaContaIa->setEchoMode(QLineEdit::Normal);
            m_senhaMinhaContaIaRevelada = true;
            m_botaoMostrarSenhaMinhaContaIa->setText(tr("Ocultar"));
        },
        this);
}

} // namespace kr
