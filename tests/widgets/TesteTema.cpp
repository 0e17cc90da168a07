/*
 * Checks the colour themes and the application style sheet built from them, using Qt Test. Themes
 * are obtained by name, by default construction or through the light-theme factory, and their
 * fields are compared with fixed values. The style tests then pass a theme to the style builder
 * and search the returned text for exact fragments, counts and relative positions of blocks. Most
 * of the expected text is literal, so changing a palette value, or even the spacing inside a
 * checked rule, needs a matching change here. The tests share no fixture state; each builds its
 * own theme.
 */
#include <QApplication>
#include <QtTest>

#include "widgets/Tema.h"

using kr::Tema;

// Qt Test finds the private slots through the meta-object and runs them in declaration order. A
// slot ending in _data is not a test itself: it fills the table for the slot with the same base
// name, so the two must be renamed together.
class TesteTema : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void porNome_data();
    void porNome();
    void temaPadraoEhEscuro();
    void paletasDiferemOndeDevem_data();
    void paletasDiferemOndeDevem();
    void disponiveisNaOrdemDoMenu();
    void estiloComecaPeloBlocoCerto_data();
    void estiloComecaPeloBlocoCerto();
    void estiloUsaAsCoresDoTema_data();
    void estiloUsaAsCoresDoTema();
    void estiloCaiParaSuperficieEErroSemBotaoEPerigo();
    void estiloDeixaSetasEMarcasVisiveis_data();
    void estiloDeixaSetasEMarcasVisiveis();
};

void TesteTema::porNome_data()
{
    // Column names and types must match the QFETCH calls in porNome, and each row must stream its
    // values in this column order.
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<bool>("escuro");
    QTest::newRow("escuro") << QStringLiteral("escuro") << QStringLiteral("escuro") << true;
    QTest::newRow("oled") << QStringLiteral("escuro-oled") << QStringLiteral("escuro-oled") << true;
    QTest::newRow("noturno azul") << QStringLiteral("noturno-azul") << QStringLiteral("noturno-azul") << true;
    QTest::newRow("claro") << QStringLiteral("claro") << QStringLiteral("claro") << false;
    // Lookup is case-sensitive: "Escuro" is not "escuro", so it takes the same fallback to the
    // light theme as an empty or unknown name.
    QTest::newRow("maiúscula vira claro") << QStringLiteral("Escuro") << QStringLiteral("claro") << false;
    QTest::newRow("vazio vira claro") << QString() << QStringLiteral("claro") << false;
    QTest::newRow("desconhecido vira claro") << QStringLiteral("roxo") << QStringLiteral("claro") << false;
}

// Runs once per row. Besides the name and the dark flag, it checks two rules that hold for every
// row, fallbacks included: the map background equals the general background, and the map grid has
// one fixed colour.
void TesteTema::porNome()
{
    QFETCH(QString, nome);
    QFETCH(QString, esperado);
    QFETCH(bool, escuro);
    const Tema t = Tema::porNome(nome);
    QCOMPARE(t.nome, esperado);
    QCOMPARE(t.escuro, escuro);
    QCOMPARE(t.fundoMapa, t.fundo);
    // Alpha is compared on its own because QColor::rgb() reports an opaque colour, so the next
    // comparison would not notice a change in transparency.
    QCOMPARE(t.gradeMapa.alpha(), 46);
    QCOMPARE(t.gradeMapa.rgb(), QColor(QStringLiteral("#94a3b8")).rgb());
}

void TesteTema::temaPadraoEhEscuro()
{
    // Default construction bypasses the name lookup, and must give the dark theme even though
    // unknown names resolve to the light one.
    const Tema t;
    QCOMPARE(t.nome, QStringLiteral("escuro"));
    QVERIFY(t.escuro);
    // QColor::name() returns lowercase #rrggbb, so the expected literals have to be lowercase too.
    QCOMPARE(t.fundo.name(), QStringLiteral("#0f172a"));
    QCOMPARE(t.superficie.name(), QStringLiteral("#1e293b"));
    QCOMPARE(t.fundoMapa.name(), QStringLiteral("#0f172a"));
}

// As variantes escuras trocam só alguns campos da paleta escura.
void TesteTema::paletasDiferemOndeDevem_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("fundo");
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QString>("enfase");
    QTest::addColumn<QString>("primaria");
    QTest::addColumn<QString>("erro");
    QTest::newRow("claro") << "claro"
                           << "#f3f4f6"
                           << "#e5e7eb"
                           << "#1e40af"
                           << "#1d4ed8"
                           << "#dc2626";
    QTest::newRow("escuro") << "escuro"
                            << "#0f172a"
                            << "#334155"
                            << "#0b1220"
                            << "#3b82f6"
                            << "#f87171";
    // Shares the primary and error colours with "escuro" but replaces the background, button and
    // emphasis: the button goes from #334155 to #1c1c22, for instance.
    QTest::newRow("oled") << "escuro-oled"
                          << "#000000"
                          << "#1c1c22"
                          << "#000000"
                          << "#3b82f6"
                          << "#f87171";
    QTest::newRow("noturno azul") << "noturno-azul"
                                  << "#0b1220"
                                  << "#24314c"
                                  << "#060b16"
                                  << "#60a5fa"
                                  << "#f87171";
}

void TesteTema::paletasDiferemOndeDevem()
{
    // Only the name is fetched, since QTEST looks up the expected value itself in the column named
    // by its second argument.
    QFETCH(QString, nome);
    const Tema t = Tema::porNome(nome);
    QTEST(t.fundo.name(), "fundo");
    // Reuses the "fundo" column, because the map background has to follow the general one in each
    // palette.
    QTEST(t.fundoMapa.name(), "fundo");
    QTEST(t.botao.name(), "botao");
    QTEST(t.enfase.name(), "enfase");
    QTEST(t.primaria.name(), "primaria");
    QTEST(t.erro.name(), "erro");
    // Has no column because the value is the same in all four themes.
    QCOMPARE(t.enlaceCabo.name(), QStringLiteral("#111827"));
}

void TesteTema::disponiveisNaOrdemDoMenu()
{
    const auto lista = Tema::disponiveis();
    // Checking the size first keeps the at() calls below in range, as a failed QCOMPARE leaves the
    // function.
    QCOMPARE(lista.size(), 4);
    // Each pair holds the visible label first and then the identifier that porNome accepts. Both
    // the text and the position are fixed.
    QCOMPARE(lista.at(0), qMakePair(QStringLiteral("Claro"), QStringLiteral("claro")));
    QCOMPARE(lista.at(1), qMakePair(QStringLiteral("Escuro"), QStringLiteral("escuro")));
    QCOMPARE(lista.at(2), qMakePair(QStringLiteral("Escuro (OLED)"), QStringLiteral("escuro-oled")));
    QCOMPARE(lista.at(3), qMakePair(QStringLiteral("Noturno azul"), QStringLiteral("noturno-azul")));
}

void TesteTema::estiloComecaPeloBlocoCerto_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("desabilitado");
    // Deliberately stops before the brace, as it is used only as a prefix of the style sheet.
    const QString indicador = QStringLiteral("QCheckBox::indicator, QRadioButton::indicator");
    const QString perigo = QStringLiteral("QPushButton#perigo {");
    const QString suaveEscuro = QStringLiteral("rgba(148,163,184,0.45)");
    QTest::newRow("claro") << "claro" << perigo << QStringLiteral("rgba(107,114,128,0.45)");
    QTest::newRow("escuro") << "escuro" << perigo << suaveEscuro;
    // The only theme whose sheet opens with the indicator block; in the other three the danger
    // button comes first.
    QTest::newRow("oled tem indicadores") << "escuro-oled" << indicador << suaveEscuro;
    QTest::newRow("noturno azul") << "noturno-azul" << perigo << suaveEscuro;
}

void TesteTema::estiloComecaPeloBlocoCerto()
{
    QFETCH(QString, nome);
    QFETCH(QString, inicio);
    QFETCH(QString, desabilitado);
    const QString estilo = kr::montarEstiloAplicacao(Tema::porNome(nome));
    // On failure, prints just the first 80 characters of the sheet, enough to see which block
    // actually came first.
    QVERIFY2(estilo.startsWith(inicio), qPrintable(estilo.left(80)));
    // A disabled danger button takes the normal button background and a faded text colour. For
    // "claro" the fragment becomes "background: #e5e7eb; color: rgba(107,114,128,0.45);".
    QVERIFY(estilo.contains(QStringLiteral("QPushButton#perigo:disabled { background: %1; color: %2;")
                                .arg(Tema::porNome(nome).botao.name(), desabilitado)));
    // Perigo antes do bloco principal, e o QWidget geral depois dele.
    QVERIFY(estilo.indexOf(QStringLiteral("QPushButton#perigo {")) < estilo.indexOf(QStringLiteral("QWidget {")));
    // Cores sempre como #rrggbb, sem alfa.
    QVERIFY(!estilo.contains(QRegularExpression(QStringLiteral("#[0-9a-fA-F]{8}"))));
}

void TesteTema::estiloUsaAsCoresDoTema_data()
{
    QTest::addColumn<QString>("nome");
    // Rows come from the theme list itself, so a theme added there is tested without editing this
    // table.
    for (const auto& par : Tema::disponiveis())
        QTest::newRow(qPrintable(par.second)) << par.second;
}

void TesteTema::estiloUsaAsCoresDoTema()
{
    QFETCH(QString, nome);
    const Tema t = Tema::porNome(nome);
    const QString estilo = kr::montarEstiloAplicacao(t);
    // Each entry is a template filled with the theme's own colours, and a repeated %1 receives the
    // same value: in "claro", the primary button has #1d4ed8 as both background and border.
    // Entries without a closing brace leave the rest of the rule free to change.
    const QStringList regras = {
        QStringLiteral("QWidget { background: %1; color: %2; }").arg(t.fundo.name(), t.texto.name()),
        QStringLiteral("QFrame#cartao { background: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(t.superficie.name(), t.borda.name()),
        QStringLiteral("QLabel#suave { color: %1; }").arg(t.textoSuave.name()),
        QStringLiteral("QPushButton#primario { background: %1; color: %2; border-color: %1; font-weight: 600; }")
            .arg(t.primaria.name(), t.textoPrimaria.name()),
        QStringLiteral("QPushButton:checked { background: %1;").arg(t.primaria.name()),
        QStringLiteral("selection-background-color: %1; selection-color: %2;")
            .arg(t.primaria.name(), t.textoPrimaria.name()),
        QStringLiteral("QPushButton#perigo { background: %1; color: #ffffff; border-color: %1;").arg(t.perigo.name()),
        QStringLiteral("QHeaderView::section { background: %1; color: %2;")
            .arg(t.superficieAlternada.name(), t.textoSuave.name()),
        QStringLiteral("QToolBar { background: %1; border-bottom: 1px solid %2; spacing: 6px; }")
            .arg(t.superficie.name(), t.borda.name()),
        QStringLiteral("QMenu::item:disabled { color: #9ca3af; }"),
    };
    // Passing the rule as the message shows which fragment was not found.
    for (const QString& regra : regras)
        QVERIFY2(estilo.contains(regra), qPrintable(regra));
    // O mapa de nomes que as telas usam.
    QVERIFY(estilo.contains(QStringLiteral("QLabel#titulo { font-size: 16pt; font-weight: 600; }")));
}

// Covers themes that leave the button or danger colour unset: the builder must use the surface
// colour for the first and the error colour for the second.
void TesteTema::estiloCaiParaSuperficieEErroSemBotaoEPerigo()
{
    Tema t = Tema::claro();
    // A default QColor is invalid, yet its name() is still "#000000", so without the fallback the
    // button would be painted black.
    t.botao = QColor();
    t.perigo = QColor();
    const QString estilo = kr::montarEstiloAplicacao(t);
    QVERIFY(estilo.contains(QStringLiteral("QPushButton { background: #ffffff;")));
    QVERIFY(estilo.contains(QStringLiteral("QPushButton#perigo { background: #dc2626;")));
}

void TesteTema::estiloDeixaSetasEMarcasVisiveis_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("seta");
    // Number of times the custom indicator block must appear: 0 keeps the native marks, 1 means it
    // is present without duplication.
    QTest::addColumn<int>("blocosDeIndicador");
    QTest::newRow("claro usa setas escuras e a marca nativa") << "claro"
                                                              << "seta-baixo-clara" << 0;
    QTest::newRow("escuro ganha as marcas no fim") << "escuro"
                                                   << "seta-baixo-escura" << 1;
    // This sheet already opens with the indicator block, so a second one appended at the end would
    // make the count 2 and fail.
    QTest::newRow("oled não repete as marcas") << "escuro-oled"
                                               << "seta-baixo-escura" << 1;
    QTest::newRow("noturno azul ganha as marcas no fim") << "noturno-azul"
                                                         << "seta-baixo-escura" << 1;
}

void TesteTema::estiloDeixaSetasEMarcasVisiveis()
{
    QFETCH(QString, nome);
    QFETCH(QString, seta);
    QFETCH(int, blocosDeIndicador);
    const QString estilo = kr::montarEstiloAplicacao(Tema::porNome(nome));
    QVERIFY(
        estilo.contains(QStringLiteral("QComboBox::down-arrow { image: url(:/imagens/interface/%1.svg)").arg(seta)));
    // The cast keeps both sides int, since QCOMPARE needs matching types and count() returns a
    // wider type in Qt 6.
    QCOMPARE(int(estilo.count(QStringLiteral("QCheckBox::indicator, QRadioButton::indicator {"))), blocosDeIndicador);
    // O complemento vem depois do bloco principal.
    QVERIFY(estilo.indexOf(QStringLiteral("QToolBar {")) < estilo.indexOf(QStringLiteral("QComboBox::down-arrow")));
}

// Generates main(), which creates the application object and runs the slots. The .moc include
// after it is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TesteTema)
#include "TesteTema.moc"
