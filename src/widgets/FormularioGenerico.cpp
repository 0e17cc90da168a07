/*
 * Turns a list of field descriptions into a modal form. The constructor walks the list once, asks
 * criarEditor for a widget per field and appends one entry to m_editores, m_rotulos and m_ajudas,
 * null where there is nothing, so one index finds a field in all of them. Where an editor reports
 * a change, it does so through campoMudou with the field's key. The colour button and the palette
 * have no native value and keep it in a dynamic property named "cor". Theme colours reach most
 * widgets through the style sheet built by estilo().
 */
#include "FormularioGenerico.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "CaixaMensagem.h"

namespace kr {

namespace {

const int larguraMinima = 460;

QString comoTexto(const QJsonValue& v)
{
    return v.isString() ? v.toString() : QString();
}

// Cor vinda do servidor só entra numa folha de estilo depois de validada.
QString corValidaOu(const QString& texto, const QString& alternativa)
{
    return !texto.isEmpty() && QColor::isValidColorName(texto) ? texto : alternativa;
}

QLabel* rotuloSimples(const QString& texto, QWidget* pai)
{
    auto* rotulo = new QLabel(texto, pai);
    // QLabel guesses the format by default and would render a text that looks like HTML; forcing
    // plain text shows labels and hints exactly as they came.
    rotulo->setTextFormat(Qt::PlainText);
    return rotulo;
}

} // namespace

FormularioGenerico::FormularioGenerico(const QString& titulo, const QList<CampoForm>& campos, const Tema& tema,
                                       QWidget* parent)
    : QDialog(parent)
    , m_tema(tema)
    , m_campos(campos)
    , m_textoConfirmar(tr("Salvar"))
    , m_textoOcupado(tr("Salvando…"))
{
    setWindowTitle(titulo);
    setModal(true);
    setMinimumWidth(larguraMinima);
    const QString suave = QStringLiteral("color: %1;").arg(m_tema.textoSuave.name());

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(16, 14, 16, 14);
    principal->setSpacing(10);

    m_subtitulo = rotuloSimples(QString(), this);
    m_subtitulo->setWordWrap(true);
    m_subtitulo->setObjectName(QStringLiteral("subtituloDoFormulario"));
    m_subtitulo->setStyleSheet(suave);
    m_subtitulo->hide();
    principal->addWidget(m_subtitulo);

    auto* conteudo = new QWidget;
    conteudo->setObjectName(QStringLiteral("conteudoDoFormulario"));
    m_form = new QFormLayout(conteudo);
    m_form->setSpacing(8);
    m_form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    const int larguraAjuda = std::max(larguraMinima - 40, 240);
    QString ultimaSecao;
    for (const CampoForm& campo : std::as_const(m_campos)) {
        // A heading goes in only when the section differs from the last one shown. Fields with an
        // empty section don't reset it: the sequence A, empty, A yields one heading, while A, B, A
        // yields three.
        if (!campo.secao.isEmpty() && campo.secao != ultimaSecao) {
            QLabel* secao = rotuloSimples(campo.secao, conteudo);
            secao->setWordWrap(true);
            QFont f = secao->font();
            f.setWeight(QFont::Bold);
            secao->setFont(f);
            secao->setContentsMargins(0, 8, 0, 0);
            m_form->addRow(secao);
            ultimaSecao = campo.secao;
        }

        QWidget* editor = criarEditor(campo);
        m_editores.append(editor);
        const QString chave = campo.chave;
        // These connections come after criarEditor has filled in the default, so building the form
        // emits nothing. textEdited reports typing only, not setText() from code, whereas combo
        // and checkbox also report changes made by code. Slider and palette editors are plain
        // containers that match none of the casts and emit from their own handlers.
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            connect(combo, &QComboBox::currentIndexChanged, this, [this, chave] { Q_EMIT campoMudou(chave); });
        else if (auto* linha = qobject_cast<QLineEdit*>(editor))
            connect(linha, &QLineEdit::textEdited, this, [this, chave] { Q_EMIT campoMudou(chave); });
        else if (auto* marca = qobject_cast<QCheckBox*>(editor))
            connect(marca, &QCheckBox::toggled, this, [this, chave] { Q_EMIT campoMudou(chave); });

        if (campo.tipo == TipoCampo::Marcar) {
            m_rotulos.append(nullptr);
            m_form->addRow(editor);
        } else {
            QLabel* rotulo = rotuloSimples(textoDoRotulo(campo), conteudo);
            m_rotulos.append(rotulo);
            if (editor)
                m_form->addRow(rotulo, editor);
            else
                m_form->addRow(rotulo, new QWidget(conteudo));
        }

        // Text and password fields show their hint as a placeholder and keep the null entry. The
        // others get a label row even with an empty hint, so that definirAjuda can fill and show
        // it later.
        m_ajudas.append(nullptr);
        if (campo.tipo != TipoCampo::Texto && campo.tipo != TipoCampo::Senha) {
            QLabel* ajuda = rotuloSimples(campo.dica, conteudo);
            ajuda->setWordWrap(true);
            QFont f = ajuda->font();
            // pointSize() is -1 when the font was sized in pixels, and setPointSize() accepts only
            // positive values. Otherwise the text shrinks by 2 points with a floor of 8: 11
            // becomes 9, and 9 becomes 8.
            if (f.pointSize() > 0)
                f.setPointSize(std::max(8, f.pointSize() - 2));
            ajuda->setFont(f);
            ajuda->setStyleSheet(suave);
            m_form->addRow(ajuda);
            const QRect medida =
                QFontMetrics(f).boundingRect(QRect(0, 0, larguraAjuda, 0), Qt::TextWordWrap, campo.dica);
            ajuda->setMinimumHeight(medida.height() + 4);
            if (editor)
                editor->setToolTip(campo.dica);
            m_ajudas.last() = ajuda;
            if (campo.dica.isEmpty())
                m_form->setRowVisible(ajuda, false);
        }
    }

    m_rolagem = new QScrollArea(this);
    m_rolagem->setWidgetResizable(true);
    m_rolagem->setFrameShape(QFrame::NoFrame);
    m_rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rolagem->setWidget(conteudo);
    const QScreen* tela = QGuiApplication::primaryScreen();
    // The scroll area stops at 62% of the usable screen height, for example 644 pixels of 1040,
    // which leaves room for the buttons below; ajustarAltura uses this same maximum as its cap.
    m_rolagem->setMaximumHeight(tela ? static_cast<int>(tela->availableGeometry().height() * 0.62) : 496);
    principal->addWidget(m_rolagem, 1);

    m_rodape = rotuloSimples(QString(), this);
    m_rodape->setWordWrap(true);
    m_rodape->setObjectName(QStringLiteral("rodapeDoFormulario"));
    m_rodape->setStyleSheet(suave);
    m_rodape->hide();
    principal->addWidget(m_rodape);

    m_mensagem = rotuloSimples(QString(), this);
    m_mensagem->setWordWrap(true);
    m_mensagem->setObjectName(QStringLiteral("mensagemDoFormulario"));
    m_mensagem->hide();
    principal->addWidget(m_mensagem);

    m_layoutLinks = new QVBoxLayout;
    m_layoutLinks->setContentsMargins(0, 0, 0, 0);
    principal->addLayout(m_layoutLinks);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    m_botaoCancelar = new QPushButton(tr("Cancelar"), this);
    m_botaoCancelar->setObjectName(QStringLiteral("cancelarDoFormulario"));
    m_botaoConfirmar = new QPushButton(m_textoConfirmar, this);
    m_botaoConfirmar->setObjectName(QStringLiteral("confirmarDoFormulario"));
    m_botaoConfirmar->setDefault(true);
    botoes->addWidget(m_botaoCancelar);
    botoes->addWidget(m_botaoConfirmar);
    principal->addLayout(botoes);
    connect(m_botaoCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_botaoConfirmar, &QPushButton::clicked, this, &FormularioGenerico::aoConfirmar);

    setStyleSheet(estilo());
}

// The widget class returned for each type is a contract: valores() casts statically by campo.tipo,
// so changing a class here without changing it there is undefined behaviour. A type with no case
// gives null, which the constructor tests for.
QWidget* FormularioGenerico::criarEditor(const CampoForm& campo)
{
    switch (campo.tipo) {
    case TipoCampo::Texto:
    case TipoCampo::Senha: {
        auto* linha = new QLineEdit(this);
        // Set before the text so that a default longer than the limit is cut: with a limit of 3,
        // "abcde" starts as "abc".
        if (campo.maxComprimento > 0)
            linha->setMaxLength(campo.maxComprimento);
        linha->setText(comoTexto(campo.padrao));
        if (campo.tipo == TipoCampo::Senha) {
            linha->setEchoMode(QLineEdit::Password);
            linha->setPlaceholderText(campo.dica.isEmpty() ? tr("deixe em branco para manter a atual") : campo.dica);
        } else {
            linha->setPlaceholderText(campo.dica);
        }
        return linha;
    }
    case TipoCampo::TextoLongo: {
        auto* caixa = new QPlainTextEdit(this);
        caixa->setPlainText(comoTexto(campo.padrao));
        caixa->setMaximumHeight(80);
        return caixa;
    }
    case TipoCampo::Numero: {
        auto* numero = new QSpinBox(this);
        if (campo.vazioPermitido) {
            // minimo − 1 representa o campo vazio.
            const int vazio = campo.minimo > INT_MIN ? campo.minimo - 1 : campo.minimo;
            // QSpinBox shows its special text only at the minimum, so the range is widened by one
            // to make room for "empty". With 1 to 10 it becomes 0 to 10, and 0 reads as not
            // informed. A minimum of INT_MIN can't go lower without overflow and stays as it is.
            numero->setRange(vazio, std::max(vazio, campo.maximo));
            numero->setSpecialValueText(tr("— não informado"));
            const QJsonValue& p = campo.padrao;
            const bool semValor = p.isNull() || p.isUndefined() || (p.isString() && p.toString().trimmed().isEmpty());
            // The conversion through QVariant also accepts numeric text such as "42"; text that
            // isn't a number becomes 0, and the spin box then clamps the result to its range.
            numero->setValue(semValor ? vazio : p.toVariant().toInt());
        } else {
            numero->setRange(campo.minimo, std::max(campo.minimo, campo.maximo));
            if (campo.minimo == 0 && !campo.obrigatorio)
                numero->setSpecialValueText(tr("— não informado"));
            const QJsonValue& p = campo.padrao;
            const double d = p.toDouble();
            // Only a whole JSON number that fits an int is taken; 3.5 or "7" falls back to the
            // minimum. The range test has to guard the cast, which is undefined for a double
            // outside int.
            const bool inteiro = p.isDouble() && std::trunc(d) == d && d >= INT_MIN && d <= INT_MAX;
            numero->setValue(inteiro ? static_cast<int>(d) : campo.minimo);
        }
        return numero;
    }
    case TipoCampo::Escolha: {
        auto* combo = new QComboBox(this);
        combo->setMaxVisibleItems(12);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
        // The first entry carries empty data and stands for no choice. A required field gets one
        // only if textoVazio is given, and validar() rejects it while selected; otherwise the
        // first option starts out selected.
        if (!campo.textoVazio.isEmpty())
            combo->addItem(campo.textoVazio, QString());
        else if (!campo.obrigatorio)
            combo->addItem(tr("— nenhum —"), QString());
        for (const auto& opcao : campo.opcoes)
            combo->addItem(opcao.rotulo, opcao.valor);
        const int i =
            combo->findData(campo.padrao.toVariant(), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (i >= 0)
            combo->setCurrentIndex(i);
        return combo;
    }
    case TipoCampo::Marcar: {
        auto* marca = new QCheckBox(campo.rotulo, this);
        marca->setChecked(campo.padrao.toBool(false));
        return marca;
    }
    case TipoCampo::Cor: {
        auto* botao = new QPushButton(this);
        const QString cor = corValidaOu(comoTexto(campo.padrao), QStringLiteral("#3B82F6"));
        // The property is the value that valores() reads; caption and background only display it
        // and must change along with it, as aoClicarCor does.
        botao->setProperty("cor", cor);
        botao->setText(cor);
        botao->setStyleSheet(QStringLiteral("background: %1; color: #fff;").arg(cor));
        connect(botao, &QPushButton::clicked, this, [this, botao] { aoClicarCor(botao); });
        return botao;
    }
    case TipoCampo::Barra:
        return criarBarra(campo);
    case TipoCampo::Paleta:
        return criarPaleta(campo);
    }
    return nullptr;
}

// The editor is the container, not the slider: valores() looks for the QSlider inside it.
QWidget* FormularioGenerico::criarBarra(const CampoForm& campo)
{
    auto* caixa = new QWidget(this);
    auto* linha = new QHBoxLayout(caixa);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(8);
    auto* menor = rotuloSimples(QString(QChar(0x25AA)), caixa);
    auto* barra = new QSlider(Qt::Horizontal, caixa);
    barra->setRange(campo.minimo, std::max(campo.minimo, campo.maximo));
    // A default that is missing or not numeric counts as 0, then moves to the nearest end of the
    // range: with 10 to 50, a missing default gives 10 and 80 gives 50.
    barra->setValue(std::clamp(campo.padrao.toVariant().toInt(), barra->minimum(), barra->maximum()));
    auto* maior = rotuloSimples(QString(QChar(0x25FC)), caixa);
    QFont f = maior->font();
    f.setPixelSize(17);
    maior->setFont(f);
    auto* valor = rotuloSimples(QString::number(barra->value()), caixa);
    valor->setObjectName(QStringLiteral("valorDaBarra"));
    valor->setMinimumWidth(34);
    valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    linha->addWidget(menor);
    linha->addWidget(barra, 1);
    linha->addWidget(maior);
    linha->addWidget(valor);
    const QString chave = campo.chave;
    connect(barra, &QSlider::valueChanged, this, [this, valor, chave](int v) {
        valor->setText(QString::number(v));
        Q_EMIT campoMudou(chave);
    });
    return caixa;
}

QWidget* FormularioGenerico::criarPaleta(const CampoForm& campo)
{
    auto* caixa = new QWidget(this);
    auto* grade = new QGridLayout(caixa);
    grade->setContentsMargins(0, 0, 0, 0);
    grade->setSpacing(6);

    // Cores que não se leem como cor não viram amostra (iriam para a folha de estilo).
    QStringList cores;
    for (const auto& opcao : campo.opcoes) {
        if (QColor::isValidColorName(opcao.valor))
            cores.append(opcao.valor);
    }
    // The default is matched ignoring case, but the option's own spelling is kept: "#ff0000" picks
    // "#FF0000", which lets the exact comparisons below and in aoEscolherAmostra work. Without a
    // match the first colour becomes the value; without any colour the default stays.
    const QString padrao = comoTexto(campo.padrao);
    QString escolhida;
    for (const QString& c : std::as_const(cores)) {
        if (c.compare(padrao, Qt::CaseInsensitive) == 0) {
            escolhida = c;
            break;
        }
    }
    if (escolhida.isEmpty())
        escolhida = cores.isEmpty() ? padrao : cores.first();
    caixa->setProperty("cor", escolhida);

    const QString chave = campo.chave;
    for (int n = 0; n < cores.size(); ++n) {
        const QString& c = cores.at(n);
        auto* amostra = new QPushButton(caixa);
        amostra->setCheckable(true);
        // Buttons in a QDialog are autoDefault, so a focused swatch would take the Enter key from
        // the confirm button.
        amostra->setAutoDefault(false);
        amostra->setFixedSize(30, 30);
        amostra->setToolTip(c);
        amostra->setProperty("cor", c);
        amostra->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; border-radius: 8px; border: 2px solid %2; } ")
                .arg(c, m_tema.borda.name())
            + QStringLiteral("QPushButton:checked { border: 2px solid %1; }").arg(m_tema.texto.name()));
        amostra->setChecked(c == escolhida);
        grade->addWidget(amostra, n / 6, n % 6);
        connect(amostra, &QPushButton::clicked, this, [this, caixa, c, chave] { aoEscolherAmostra(caixa, c, chave); });
    }
    // Column 6 is empty and absorbs the spare width, which keeps the swatches together on the
    // left.
    grade->setColumnStretch(6, 1);
    return caixa;
}

void FormularioGenerico::aoClicarCor(QPushButton* botao)
{
    const QColor inicial(botao->property("cor").toString());
    QColorDialog seletor(inicial, botao->window());
    seletor.setObjectName(QStringLiteral("seletorCor"));
    if (CaixaMensagem::executar(&seletor) != QDialog::Accepted)
        return;
    const QColor escolhida = seletor.selectedColor();
    if (!escolhida.isValid())
        return;
    const QString nome = escolhida.name();
    botao->setProperty("cor", nome);
    botao->setText(nome);
    botao->setStyleSheet(QStringLiteral("background: %1; color: #fff;").arg(nome));
}

void FormularioGenerico::aoEscolherAmostra(QWidget* paleta, const QString& cor, const QString& chave)
{
    paleta->setProperty("cor", cor);
    const QList<QPushButton*> amostras = paleta->findChildren<QPushButton*>();
    // A click has already toggled the checkable button, so clicking the selected swatch would
    // leave it unchecked; comparing each swatch with the chosen colour restores it and clears the
    // others.
    for (QPushButton* amostra : amostras)
        amostra->setChecked(amostra->property("cor").toString() == cor);
    // Sent last, so a slot that calls valores() already gets the new colour.
    Q_EMIT campoMudou(chave);
}

QString FormularioGenerico::textoDoRotulo(const CampoForm& campo) const
{
    // semMarcador only drops the asterisk; validar() still demands the field.
    return campo.obrigatorio && !campo.semMarcador ? campo.rotulo + QStringLiteral(" *") : campo.rotulo;
}

// The two halves are filled separately and number their placeholders anew: %1 is the background in
// the first and the border in the second, so a rule moved from one to the other needs its numbers
// changed. Labels with a style sheet of their own override the QLabel colour given here.
QString FormularioGenerico::estilo() const
{
    const QString fundo = m_tema.fundo.name();
    const QString texto = m_tema.texto.name();
    const QString superficie = m_tema.superficie.name();
    const QString borda = m_tema.borda.name();
    const QString primaria = m_tema.primaria.name();
    const QString textoPrimaria = m_tema.textoPrimaria.name();
    return QStringLiteral("QDialog { background: %1; }"
                          "QWidget#conteudoDoFormulario { background: %1; }"
                          "QLabel { color: %2; }"
                          "QCheckBox, QRadioButton { color: %2; }"
                          "QLineEdit, QPlainTextEdit, QSpinBox, QComboBox { background: %3; color: %2;  "
                          "border: 1px solid %4; border-radius: 6px; padding: 4px 6px; }"
                          "QComboBox { min-height: 22px; combobox-popup: 1; }"
                          "QComboBox::drop-down { width: 22px; border: 0; }"
                          "QComboBox QAbstractItemView { background: %3; color: %2;  border: 1px solid %4; "
                          "border-radius: 6px; padding: 4px;  selection-background-color: %5; "
                          "selection-color: %6;  outline: none; }")
               .arg(fundo, texto, superficie, borda, primaria, textoPrimaria)
        + QStringLiteral("QScrollArea { background: transparent; border: 0; }"
                         "QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }"
                         "QScrollBar::handle:vertical { background: %1; border-radius: 5px;  min-height: 28px; }"
                         "QScrollBar::handle:vertical:hover { background: %2; }"
                         "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                         "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"
                         "QPushButton { background: %3; color: %4; border: 1px solid %1;  border-radius: 6px; "
                         "padding: 5px 14px; }"
                         "QPushButton:default { background: %2; color: %5; border-color: %2; }")
              .arg(borda, primaria, superficie, texto, textoPrimaria);
}

} // namespace kr
