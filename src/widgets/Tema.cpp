/*
 * Builds the application's colour palettes as plain values and turns a chosen one into the text of
 * the application-wide style sheet. Construction always fills the dark palette first; the named
 * factories then overwrite what differs and copy the final background into the map background as
 * their last colour step. A theme name selects a palette through porNome, and
 * montarEstiloAplicacao reads the resulting value without changing it. Telling Qt whether the
 * scheme is dark or light is a separate call on the same value.
 */
#include "Tema.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QStyleHints>

#include "ComboAuxiliar.h"

namespace kr {

namespace {

// A name that Qt cannot parse yields an invalid QColor and no error, so a typing slip in a palette
// only shows up on screen.
QColor cor(const char* nome)
{
    return QColor(QLatin1String(nome));
}

QColor gradeTranslucida()
{
    QColor c = cor("#94a3b8");
    // Alpha 46 of 255 is about 18% opacity. QColor::name() without a format drops alpha, so this
    // colour keeps its translucency only when used as a QColor.
    c.setAlpha(46);
    return c;
}

// Cores comuns a todos os temas (estados do mapa e enlaces).
void preencherMapa(Tema& t)
{
    t.enlaceCabo = cor("#111827");
    t.noOnline = cor("#16a34a");
    t.noOffline = cor("#dc2626");
    t.noSemDado = cor("#6b7280");
    t.enlaceNeutro = cor("#94a3b8");
    t.gradeMapa = gradeTranslucida();
}

} // namespace

// A default Tema is the complete dark palette, never a blank one; the factories below count on
// this for the fields they leave alone.
Tema::Tema()
    : nome(QStringLiteral("escuro"))
{
    preencherEscuro();
}

// Fills the dark flag and all the colours but not nome, which each caller sets. It overwrites
// everything, so it has to run before a variant's own colours.
void Tema::preencherEscuro()
{
    escuro = true;
    fundo = cor("#0f172a");
    superficie = cor("#1e293b");
    superficieAlternada = cor("#172033");
    texto = cor("#e2e8f0");
    textoSuave = cor("#94a3b8");
    borda = cor("#334155");
    bordaRealce = cor("#475569");
    primaria = cor("#3b82f6");
    textoPrimaria = cor("#ffffff");
    enfase = cor("#0b1220");
    textoEnfase = cor("#e2e8f0");
    botao = cor("#334155");
    perigo = cor("#ef4444");
    sucesso = cor("#22c55e");
    erro = cor("#f87171");
    neutro = cor("#94a3b8");
    preencherMapa(*this);
    // This is a copy, not a link: a variant that changes fundo afterwards must copy it again, as
    // the factories do.
    fundoMapa = fundo;
}

// Starts from the dark values left by the constructor, so a colour added to Tema but not assigned
// here would stay dark in the light theme.
Tema Tema::claro()
{
    Tema t;
    t.nome = QStringLiteral("claro");
    t.escuro = false;
    t.fundo = cor("#f3f4f6");
    t.superficie = cor("#ffffff");
    t.superficieAlternada = cor("#f9fafb");
    t.texto = cor("#1f2937");
    t.textoSuave = cor("#6b7280");
    t.borda = cor("#e5e7eb");
    t.bordaRealce = cor("#d1d5db");
    t.primaria = cor("#1d4ed8");
    t.textoPrimaria = cor("#ffffff");
    t.enfase = cor("#1e40af");
    t.textoEnfase = cor("#ffffff");
    t.botao = cor("#e5e7eb");
    t.perigo = cor("#b91c1c");
    t.sucesso = cor("#16a34a");
    t.erro = cor("#dc2626");
    t.neutro = cor("#6b7280");
    preencherMapa(t);
    t.fundoMapa = t.fundo;
    return t;
}

Tema Tema::escuroOled()
{
    Tema t;
    t.nome = QStringLiteral("escuro-oled");
    // Must precede the assignments below, which it would otherwise undo. Text, primary and status
    // colours stay as in the dark theme.
    t.preencherEscuro();
    t.fundo = cor("#000000");
    t.superficie = cor("#0b0b0d");
    t.superficieAlternada = cor("#111114");
    t.borda = cor("#26262b");
    t.bordaRealce = cor("#3a3a42");
    t.botao = cor("#1c1c22");
    t.enfase = cor("#000000");
    t.fundoMapa = t.fundo;
    return t;
}

Tema Tema::noturnoAzul()
{
    Tema t;
    t.nome = QStringLiteral("noturno-azul");
    t.preencherEscuro();
    // Lightness here is about 21 of 255, above the limit of 11 used by montarEstiloAplicacao, so
    // this theme gets its check marks from the complement block.
    t.fundo = cor("#0b1220");
    t.superficie = cor("#131c31");
    t.superficieAlternada = cor("#0f1729");
    t.borda = cor("#24314c");
    t.bordaRealce = cor("#33436a");
    t.botao = cor("#24314c");
    t.enfase = cor("#060b16");
    t.primaria = cor("#60a5fa");
    t.fundoMapa = t.fundo;
    return t;
}

// The comparison is exact and case-sensitive. Any other name, including an empty one or "Escuro",
// gives the light theme, although a default Tema is dark.
Tema Tema::porNome(const QString& nome)
{
    if (nome == QLatin1String("escuro"))
        return Tema();
    if (nome == QLatin1String("escuro-oled"))
        return escuroOled();
    if (nome == QLatin1String("noturno-azul"))
        return noturnoAzul();
    return claro();
}

// The second text of each pair is the key for porNome; a new entry also needs a branch there, or
// choosing it would show the light theme. Labels are translated at each call.
QList<QPair<QString, QString>> Tema::disponiveis()
{
    return {
        {QObject::tr("Claro"), QStringLiteral("claro")},
        {QObject::tr("Escuro"), QStringLiteral("escuro")},
        {QObject::tr("Escuro (OLED)"), QStringLiteral("escuro-oled")},
        {QObject::tr("Noturno azul"), QStringLiteral("noturno-azul")},
    };
}

// Only the escuro flag matters, so the three dark palettes ask for the same scheme. The version
// test happens at compile time: built against an older Qt, the body is empty.
void Tema::aplicarEsquemaDeCores() const
{
    // A dica de esquema de cores só existe a partir do Qt 6.8; antes disso a
    // folha de estilo sozinha dá a aparência.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (auto* dicas = QGuiApplication::styleHints())
        dicas->setColorScheme(escuro ? Qt::ColorScheme::Dark : Qt::ColorScheme::Light);
#endif
}

// Returns the text and leaves applying it to the caller. Between rules of equal specificity the
// later one wins, so the order of the blocks and of the rules inside them matters.
QString montarEstiloAplicacao(const Tema& t)
{
    instalarAjustadorDePopupDeCombo();

    // Disabled text is the soft text colour at 45% opacity, written by hand because name() would
    // lose the alpha. In the dark theme #94a3b8 becomes rgba(148,163,184,0.45).
    const QString d = QStringLiteral("rgba(%1,%2,%3,0.45)")
                          .arg(QString::number(t.textoSuave.red()), QString::number(t.textoSuave.green()),
                               QString::number(t.textoSuave.blue()));
    // An invalid QColor has the name #000000, so without these fallbacks a theme lacking botao or
    // perigo would paint black buttons.
    const QString b = (t.botao.isValid() ? t.botao : t.superficie).name();
    const QString p = (t.perigo.isValid() ? t.perigo : t.erro).name();
    auto n = [](const QColor& c) { return c.name(); };

    // Marcas de caixas de seleção e botões de rádio desenhadas pela folha.
    auto blocoIndicadores = [&t](bool comDesabilitado) {
        // The 13px box plus a 1px border on each side measures 15px, so a 7px radius makes the
        // radio mark round. The checked state is shown by fill alone, with no image.
        QString r = QStringLiteral("QCheckBox::indicator, QRadioButton::indicator { width: 13px; height: 13px; "
                                   "border: 1px solid %1; background: %2; }\n"
                                   "QCheckBox::indicator { border-radius: 3px; }\n"
                                   "QRadioButton::indicator { border-radius: 7px; }\n"
                                   "QCheckBox::indicator:checked, QRadioButton::indicator:checked { "
                                   "background: %3; border-color: %3; }\n")
                        .arg(t.textoSuave.name(), t.superficie.name(), t.primaria.name());
        if (comDesabilitado)
            r += QStringLiteral("QCheckBox::indicator:disabled, QRadioButton::indicator:disabled { "
                                "border-color: %1; }\n")
                     .arg(t.bordaRealce.name());
        return r;
    };
    // Lightness runs from 0 to 255. Among the palettes above only the OLED one, with 0, is within
    // the limit; the plain dark background gives about 28.
    const QString indicadores = t.fundo.lightness() <= 11 ? blocoIndicadores(true) : QString();

    // Marcado, o botão de perigo escurece além do contorno: um modo ligado que se vê de longe.
    const QString perigoMarcado = (t.perigo.isValid() ? t.perigo : t.erro).darker(170).name();
    // A button opts in through the object name "perigo", and that id outranks the generic
    // QPushButton rules that come later. Markers are matched by number, not position: %6 is the
    // sixth argument, the darkened colour.
    const QString perigoBloco =
        QStringLiteral("QPushButton#perigo { background: %1; color: #ffffff; border-color: %1; "
                       "font-weight: 600; }\n"
                       "QPushButton#perigo:checked { background: %6; color: #ffffff; "
                       "border: 2px solid %2; }\n"
                       "QPushButton#perigo:disabled { background: %3; color: %4; border-color: %5; }\n")
            .arg(p, n(t.texto), b, d, n(t.borda), perigoMarcado);

    // The two templates number their markers separately: %4 is superficie in the first and
    // superficieAlternada in the second. The checked rule follows the hover rule, so a checked
    // button keeps the primary border under the mouse.
    const QString principal =
        QStringLiteral("QWidget { background: %1; color: %2; }\n"
                       "QLabel:disabled, QCheckBox:disabled, QRadioButton:disabled, QPushButton:disabled, "
                       "QComboBox:disabled, QSpinBox:disabled, QDoubleSpinBox:disabled, QLineEdit:disabled, "
                       "QTextEdit:disabled { color: %3; }\n"
                       "QMenu::item:disabled { color: #9ca3af; }\n"
                       "QFrame#cartao { background: %4; border: 1px solid %5; border-radius: 10px; }\n"
                       "QLabel#titulo { font-size: 16pt; font-weight: 600; }\n"
                       "QLabel#suave { color: %6; }\n"
                       "QLineEdit, QComboBox, QSpinBox, QTextEdit { background: %4; color: %2; "
                       "border: 1px solid %5; border-radius: 6px; padding: 6px; }\n"
                       "QComboBox QAbstractItemView { background: %4; color: %2; border: 1px solid %5; "
                       "border-radius: 6px; padding: 4px; selection-background-color: %7; "
                       "selection-color: %8; outline: none; }\n"
                       "QComboBox QAbstractItemView::item { min-height: 24px; padding: 2px 8px; }\n"
                       "QComboBox::drop-down { width: 22px; border: 0; }\n"
                       "QPushButton { background: %9; color: %2; border: 1px solid %5; border-radius: 8px; "
                       "padding: 7px 14px; }\n")
            .arg(n(t.fundo), n(t.texto), d, n(t.superficie), n(t.borda), n(t.textoSuave), n(t.primaria),
                 n(t.textoPrimaria), b)
        + QStringLiteral("QPushButton:hover { border-color: %1; }\n"
                         "QPushButton#primario { background: %2; color: %3; border-color: %2; font-weight: 600; }\n"
                         "QPushButton:checked { background: %2; color: %3; border-color: %2; }\n"
                         "QHeaderView::section { background: %4; color: %5; border: 0; "
                         "border-bottom: 1px solid %6; padding: 6px; }\n"
                         "QTableWidget, QTreeWidget, QTableView, QTreeView { background: %7; "
                         "gridline-color: %6; alternate-background-color: %4; }\n"
                         "QStatusBar { color: %5; }\n"
                         "QToolBar { background: %7; border-bottom: 1px solid %6; spacing: 6px; }\n")
              .arg(n(t.bordaRealce), n(t.primaria), n(t.textoPrimaria), n(t.superficieAlternada), n(t.textoSuave),
                   n(t.borda), n(t.superficie));

    // Complemento: o que o estilo nativo deixaria ilegível sob esta folha (setas
    // das caixas e, nos temas escuros sem o bloco de indicadores, as marcas).
    const QString variante = t.escuro ? QStringLiteral("escura") : QStringLiteral("clara");
    // One arg() call replaces every %1, giving for instance seta-baixo-escura.svg. Both variants
    // of each arrow must exist in the resources, since these rules replace the native drawing.
    QString complemento =
        QStringLiteral("QComboBox::down-arrow { image: url(:/imagens/interface/seta-baixo-%1.svg); "
                       "width: 10px; height: 10px; }\n"
                       "QSpinBox::up-button, QSpinBox::down-button { subcontrol-origin: border; width: 18px; "
                       "border: 0; background: transparent; }\n"
                       "QSpinBox::up-button { subcontrol-position: top right; }\n"
                       "QSpinBox::down-button { subcontrol-position: bottom right; }\n"
                       "QSpinBox::up-arrow { image: url(:/imagens/interface/seta-cima-%1.svg); width: 9px; "
                       "height: 9px; }\n"
                       "QSpinBox::down-arrow { image: url(:/imagens/interface/seta-baixo-%1.svg); width: 9px; "
                       "height: 9px; }\n")
            .arg(variante);
    // Dark themes above the lightness limit get the marks here, without the disabled rule. The
    // OLED theme already has them and the light theme keeps the native ones, so the block is never
    // duplicated.
    if (t.escuro && indicadores.isEmpty())
        complemento += blocoIndicadores(false);
    return indicadores + perigoBloco + principal + complemento;
}

} // namespace kr
