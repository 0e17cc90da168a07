// Valores, validação, confirmação e as operações que as telas chamam num formulário montado.
#include "FormularioGenerico.h"

#include <algorithm>
#include <climits>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kr {

// Each editor is cast by its field's type, relying on the classes criarEditor creates. A field
// without an editor and an empty password add no key, so readers of the result must accept an
// absent one.
QJsonObject FormularioGenerico::valores() const
{
    QJsonObject v;
    for (int i = 0; i < m_campos.size(); ++i) {
        const CampoForm& c = m_campos.at(i);
        QWidget* editor = m_editores.at(i);
        if (!editor)
            continue;
        switch (c.tipo) {
        case TipoCampo::Texto:
        case TipoCampo::Senha: {
            QString t = static_cast<QLineEdit*>(editor)->text();
            if (!c.manterEspacos)
                t = t.trimmed();
            if (c.maiusculas)
                t = t.toUpper();
            // Senha vazia deixa a guardada como está.
            if (c.tipo == TipoCampo::Senha && t.isEmpty())
                break;
            v.insert(c.chave, t);
            break;
        }
        case TipoCampo::TextoLongo:
            v.insert(c.chave, static_cast<QPlainTextEdit*>(editor)->toPlainText().trimmed());
            break;
        case TipoCampo::Numero: {
            // An empty number goes out as an empty string, not as 0 or null. With vazioPermitido
            // and a minimum of 1, the box at 0 means empty; with a minimum of INT_MIN there is no
            // spare value, so nothing counts as empty.
            const int n = static_cast<QSpinBox*>(editor)->value();
            bool vazio;
            if (c.vazioPermitido)
                vazio = c.minimo > INT_MIN && n == c.minimo - 1;
            else
                // Só o 0 mostrado como "— não informado" é vazio; com mínimo negativo o 0 é um valor.
                vazio = n == 0 && !c.obrigatorio && c.minimo == 0;
            if (vazio)
                v.insert(c.chave, QString());
            else
                v.insert(c.chave, n);
            break;
        }
        case TipoCampo::Escolha: {
            auto* combo = static_cast<QComboBox*>(editor);
            v.insert(c.chave, combo->currentIndex() < 0 ? QString() : combo->currentData().toString());
            break;
        }
        case TipoCampo::Marcar:
            v.insert(c.chave, static_cast<QCheckBox*>(editor)->isChecked());
            break;
        case TipoCampo::Cor:
        case TipoCampo::Paleta:
            v.insert(c.chave, editor->property("cor").toString());
            break;
        case TipoCampo::Barra:
            if (auto* barra = editor->findChild<QSlider*>())
                v.insert(c.chave, barra->value());
            break;
        }
    }
    return v;
}

// Checks what valores() would send, so text is already trimmed and in upper case where the field
// asks for it. Passwords are skipped even when required, since an empty one keeps the stored one.
// Errors are gathered instead of stopping at the first, so one message can list them together.
QStringList FormularioGenerico::validar() const
{
    const QJsonObject v = valores();
    QStringList erros;
    for (const CampoForm& c : m_campos) {
        if (c.tipo == TipoCampo::Senha)
            continue;
        const QJsonValue entrada = v.value(c.chave);
        const QString texto = entrada.isString() ? entrada.toString() : QString();
        if (c.obrigatorio) {
            bool falta;
            // A required number must be above zero; the empty string of an empty box reads as 0
            // here and so counts as missing.
            if (c.tipo == TipoCampo::Numero)
                falta = entrada.toInt(0) <= 0;
            else if (entrada.isBool() || entrada.isDouble())
                falta = false; // caixa de marcar e barra sempre têm valor
            else
                falta = texto.trimmed().isEmpty();
            if (falta)
                erros.append(tr("Informe: %1.").arg(c.rotulo));
        }
        // The long text editor has no limit of its own, so this check enforces it there.
        // Single-line boxes are limited while typing, yet upper case can lengthen a text: "ß"
        // becomes "SS".
        if (c.maxComprimento > 0 && texto.size() > c.maxComprimento)
            erros.append(tr("%1 muito longo (máx. %2).").arg(c.rotulo, QString::number(c.maxComprimento)));
    }
    return erros;
}

// Runs the field checks first, then the screen's own validator, which therefore receives only
// values that passed them. After confirmado the dialog stays open and busy: whoever handles the
// signal closes it or calls mostrarErro, which gives the button back.
void FormularioGenerico::aoConfirmar()
{
    if (m_somenteLeitura)
        return;
    const QStringList erros = validar();
    if (!erros.isEmpty()) {
        mostrarErro(erros.join(QLatin1Char(' ')));
        return;
    }
    const QJsonObject v = valores();
    if (m_validador) {
        const QString t = m_validador(v);
        if (!t.isEmpty()) {
            mostrarErro(t);
            return;
        }
    }
    m_mensagem->hide();
    // The busy state is set before the signal so that a second click can't send again and a slot
    // that calls mostrarErro at once isn't overwritten.
    m_botaoConfirmar->setEnabled(false);
    m_botaoConfirmar->setText(m_textoOcupado);
    Q_EMIT confirmado(v);
}

void FormularioGenerico::mostrarErro(const QString& mensagem)
{
    m_mensagem->setText(mensagem);
    m_mensagem->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(m_tema.erro.name()));
    m_mensagem->show();
    if (!m_somenteLeitura)
        m_botaoConfirmar->setEnabled(true);
    m_botaoConfirmar->setText(m_textoConfirmar);
}

void FormularioGenerico::definirSomenteLeitura(bool somenteLeitura)
{
    m_somenteLeitura = somenteLeitura;
    for (int i = 0; i < m_campos.size(); ++i) {
        const CampoForm& c = m_campos.at(i);
        QWidget* editor = m_editores.at(i);
        if (!editor)
            continue;
        // Text, long text and number boxes become read-only instead of disabled, so their content
        // can still be selected and copied. The other editors have no such mode and are disabled.
        if (auto* linha = qobject_cast<QLineEdit*>(editor)) {
            linha->setReadOnly(somenteLeitura);
            if (c.tipo == TipoCampo::Senha) {
                if (somenteLeitura)
                    linha->setPlaceholderText(tr("(não exibida)"));
                else
                    linha->setPlaceholderText(c.dica.isEmpty() ? tr("deixe em branco para manter a atual") : c.dica);
            }
        } else if (auto* caixa = qobject_cast<QPlainTextEdit*>(editor)) {
            caixa->setReadOnly(somenteLeitura);
        } else if (auto* numero = qobject_cast<QSpinBox*>(editor)) {
            numero->setReadOnly(somenteLeitura);
            numero->setButtonSymbols(somenteLeitura ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
        } else {
            editor->setEnabled(!somenteLeitura);
        }
    }
    m_botaoConfirmar->setVisible(!somenteLeitura);
    m_botaoConfirmar->setEnabled(!somenteLeitura);
    if (!somenteLeitura)
        m_botaoConfirmar->setText(m_textoConfirmar);
    m_botaoCancelar->setText(somenteLeitura ? tr("Fechar") : tr("Cancelar"));
    m_botaoCancelar->setDefault(somenteLeitura);
    // The message line is shared with mostrarErro: entering read-only mode replaces an error on
    // display, and leaving it hides whatever is there.
    if (somenteLeitura) {
        m_mensagem->setText(tr("Seu perfil pode ver o cadastro, mas não alterá-lo."));
        m_mensagem->setStyleSheet(QStringLiteral("color: %1;").arg(m_tema.textoSuave.name()));
        m_mensagem->show();
    } else {
        m_mensagem->hide();
    }
}

void FormularioGenerico::definirTextosConfirmar(const QString& texto, const QString& textoOcupado)
{
    m_textoConfirmar = texto;
    m_textoOcupado = textoOcupado;
    // A disabled button means busy or read-only. The texts are only stored then, and mostrarErro
    // or leaving read-only mode applies them.
    if (m_botaoConfirmar->isEnabled())
        m_botaoConfirmar->setText(texto);
}

void FormularioGenerico::definirSubtitulo(const QString& texto)
{
    m_subtitulo->setText(texto);
    m_subtitulo->setVisible(!texto.isEmpty());
}

void FormularioGenerico::definirRodape(const QString& texto)
{
    m_rodape->setText(texto);
    m_rodape->setVisible(!texto.isEmpty());
}

void FormularioGenerico::definirRotulo(const QString& chave, const QString& rotulo)
{
    const int i = indiceDoCampo(chave, true);
    if (i < 0)
        return;
    CampoForm& c = m_campos[i];
    // Stored as well as shown, because validar() quotes this label in its messages.
    c.rotulo = rotulo;
    if (auto* marca = qobject_cast<QCheckBox*>(m_editores.at(i)))
        marca->setText(rotulo);
    else if (QLabel* r = m_rotulos.at(i))
        r->setText(textoDoRotulo(c));
}

void FormularioGenerico::adicionarLink(const QString& texto, const QString& textoLink, const QString& dica,
                                       const Acao& aoClicar)
{
    auto* rotulo = new QLabel(this);
    rotulo->setObjectName(QStringLiteral("linkDoFormulario"));
    rotulo->setWordWrap(true);
    rotulo->setTextFormat(Qt::RichText);
    rotulo->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    rotulo->setOpenExternalLinks(false);
    // Rich text is needed for the link, so the given texts are escaped. The four values are
    // substituted in one pass, so a "%3" inside a text stays as it is. The "#" target is never
    // opened: it only makes linkActivated fire.
    rotulo->setText(
        QStringLiteral("<span style=\"color:%1\">%2</span> <a href=\"#\" style=\"color:%3\">%4</a>")
            .arg(m_tema.textoSuave.name(), texto.toHtmlEscaped(), m_tema.primaria.name(), textoLink.toHtmlEscaped()));
    rotulo->setToolTip(dica);
    connect(rotulo, &QLabel::linkActivated, this, [aoClicar] {
        if (aoClicar)
            aoClicar();
    });
    m_layoutLinks->addWidget(rotulo);
}

void FormularioGenerico::ajustarAltura()
{
    QWidget* conteudo = m_rolagem->widget();
    conteudo->adjustSize();
    // Grows the area to fit its content up to the constructor's cap: with a cap of 644, content of
    // 300 gives 304 and content of 900 gives 644 plus scrolling. It measures the current content,
    // so call it again after showing or hiding fields.
    m_rolagem->setMinimumHeight(std::min(conteudo->sizeHint().height() + 4, m_rolagem->maximumHeight()));
}

void FormularioGenerico::definirValidador(const Validador& validador)
{
    m_validador = validador;
}

QWidget* FormularioGenerico::editorDoCampo(const QString& chave) const
{
    const int i = indiceDoCampo(chave, false);
    return i < 0 ? nullptr : m_editores.at(i);
}

void FormularioGenerico::mostrarCampo(const QString& chave, bool visivel)
{
    const int i = indiceDoCampo(chave, false);
    if (i < 0)
        return;
    if (QWidget* editor = m_editores.at(i)) {
        // Com botão de revelar, a linha guarda o recipiente, não a caixa de texto.
        QWidget* naLinha = m_form->indexOf(editor) >= 0 ? editor : editor->parentWidget();
        m_form->setRowVisible(naLinha, visivel);
    } else if (QLabel* r = m_rotulos.at(i)) {
        m_form->setRowVisible(r, visivel);
    }
    // Help has a row of its own and returns with the field only if it has text.
    if (QLabel* ajuda = m_ajudas.at(i))
        m_form->setRowVisible(ajuda, visivel && !ajuda->text().isEmpty());
}

// Searches by itself instead of through indiceDoCampo because fields without a help label are
// passed over: a text or password field with this key is left untouched.
void FormularioGenerico::definirAjuda(const QString& chave, const QString& texto)
{
    for (int i = 0; i < m_campos.size(); ++i) {
        if (m_campos.at(i).chave != chave || !m_ajudas.at(i))
            continue;
        m_ajudas.at(i)->setText(texto);
        m_form->setRowVisible(m_ajudas.at(i), !texto.isEmpty());
        if (QWidget* editor = m_editores.at(i))
            editor->setToolTip(texto);
        return;
    }
}

// The first match wins when a key repeats. With comEditor set, fields without an editor are
// skipped; -1 means none was found.
int FormularioGenerico::indiceDoCampo(const QString& chave, bool comEditor) const
{
    for (int i = 0; i < m_campos.size(); ++i) {
        if (m_campos.at(i).chave == chave && (!comEditor || m_editores.at(i)))
            return i;
    }
    return -1;
}

} // namespace kr
