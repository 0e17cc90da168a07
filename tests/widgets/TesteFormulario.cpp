/*
 * Builds generic forms from lists of field descriptions and checks, through the real editors,
 * their starting values, the JSON they yield, their validation messages and their busy, read-only
 * and revealed states. Small helpers locate widgets by field key or object name and put input into
 * them. A typical test fills editors, then calls valores(), validar() or the confirm action and
 * inspects the result, the message label or the signals. Slots ending in _data feed rows to the
 * slot of the same base name.
 */
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

#include "widgets/CaixaMensagem.h"
#include "widgets/CampoForm.h"
#include "widgets/FormularioGenerico.h"
#include "widgets/Tema.h"

using kr::CampoForm;
using kr::FormularioGenerico;
using kr::TipoCampo;

// Lets field descriptions and lists of them travel in QVariant, which the addColumn and QFETCH
// calls below depend on. The macro has to stay at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(kr::CampoForm)
Q_DECLARE_METATYPE(QList<kr::CampoForm>)

namespace {

// Looks the button up by object name, so renaming it in the form makes this return null and the
// callers crash rather than fail a comparison.
QPushButton* botao(const FormularioGenerico& f, const char* nome)
{
    return f.findChild<QPushButton*>(QLatin1String(nome));
}

// The same label carries validation errors, errors passed to mostrarErro and the read-only notice.
QLabel* mensagem(const FormularioGenerico& f)
{
    return f.findChild<QLabel*>(QStringLiteral("mensagemDoFormulario"));
}

// A linha de ajuda fica logo abaixo da linha do editor.
QLabel* ajudaDe(const FormularioGenerico& f, const QString& chave)
{
    // Takes the first form layout found under the form. The row stays -1 when the editor isn't
    // placed directly in that layout, for instance when a container wraps it, and the result is
    // then null.
    auto* form = f.findChild<QFormLayout*>();
    int linha = -1;
    QFormLayout::ItemRole papel;
    form->getWidgetPosition(f.editorDoCampo(chave), &linha, &papel);
    if (linha < 0)
        return nullptr;
    // The help label spans both columns, hence SpanningRole: an editor in row 4 has its help in
    // row 5. Another kind of widget in that place gives null through the cast.
    QLayoutItem* item = form->itemAt(linha + 1, QFormLayout::SpanningRole);
    return item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
}

QLabel* rotuloDe(const FormularioGenerico& f, const QString& chave)
{
    auto* form = f.findChild<QFormLayout*>();
    QWidget* editor = f.editorDoCampo(chave);
    // An editor wrapped in a container is not itself in the layout, and the row's label then
    // belongs to the container. The key must name an existing field, because the editor is
    // dereferenced here.
    if (form->indexOf(editor) < 0)
        editor = editor->parentWidget();
    return qobject_cast<QLabel*>(form->labelForField(editor));
}

// Preenche o editor do primeiro campo como um usuário faria.
void preencher(FormularioGenerico& f, const QString& chave, const QVariant& entrada)
{
    // Picks the way to enter the value from the editor's actual class, so one table of QVariants
    // serves different field types. An editor that matches no branch, or a null one, is left alone
    // without an error.
    QWidget* editor = f.editorDoCampo(chave);
    if (auto* linha = qobject_cast<QLineEdit*>(editor)) {
        // keyClicks inserts into whatever text is there, so the default has to go first. clear()
        // doesn't emit textEdited but the simulated keys do, as with a user. An empty input sends
        // no keys and leaves the field empty.
        linha->clear();
        QTest::keyClicks(linha, entrada.toString());
    } else if (auto* caixa = qobject_cast<QPlainTextEdit*>(editor)) {
        caixa->setPlainText(entrada.toString());
    } else if (auto* numero = qobject_cast<QSpinBox*>(editor)) {
        numero->setValue(entrada.toInt());
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // For a choice the input is an item index, not a text, and the empty item counts when
        // there is one: with it, index 1 is the first real option.
        combo->setCurrentIndex(entrada.toInt());
    } else if (auto* marca = qobject_cast<QCheckBox*>(editor)) {
        marca->setChecked(entrada.toBool());
    } else if (auto* barra = editor ? editor->findChild<QSlider*>() : nullptr) {
        // The slider sits inside a composite editor next to its value label, which is why it is
        // searched for as a child instead of cast directly.
        barra->setValue(entrada.toInt());
    }
}

// Takes the field by value and returns the changed copy, so a base description can be reused in
// several rows without one default leaking into the next.
CampoForm comPadrao(CampoForm c, const QJsonValue& padrao)
{
    c.padrao = padrao;
    return c;
}

// Marker for rows where the key must be missing from the JSON. That differs from an empty string,
// which is itself an expected value in other rows.
const QString indefinido = QStringLiteral("<ausente>");

} // namespace

// Just confirmarDesabilitaAteOErro shows its form. In an unshown window isVisible() is false for
// children whatever their state, so the other tests use isHidden(), which tells whether the widget
// itself was hidden.
class TesteFormulario : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numeroComecaNoValorCerto_data();
    void numeroComecaNoValorCerto();
    void escolhaTemItemVazioSoQuandoPode();
    void coresEPaletas();
    void corDoSeletor();
    void secoesRotulosEAjudas();
    void valores_data();
    void valores();
    void validar_data();
    void validar();
    void confirmarDesabilitaAteOErro();
    void validadorExtra();
    void somenteLeitura();
    void campoMudouSoPorUsuario();
    void revelarSegredo();
    void revelarDuasVezesNaoPerdeOOriginal();
    void linksEscapadosEClicaveis();
};

void TesteFormulario::numeroComecaNoValorCerto_data()
{
    QTest::addColumn<CampoForm>("campo");
    QTest::addColumn<int>("valor");
    QTest::addColumn<QString>("mostrado");
    const CampoForm opcional = CampoForm::numeroOpcional(QStringLiteral("n"), QStringLiteral("N"), 1, 4094);
    // The range is 1 to 4094, so 0 lies outside it and can stand for "nothing entered", displayed
    // as text instead of a number.
    QTest::newRow("opcional sem padrão") << opcional << 0 << "— não informado";
    QTest::newRow("opcional com 5") << comPadrao(opcional, 5) << 5 << "5";
    // An optional number accepts a default written as text, "7" becoming 7. The plain number
    // further down does not: the same text there starts at the minimum.
    QTest::newRow("opcional com texto 7") << comPadrao(opcional, QStringLiteral("7")) << 7 << "7";
    QTest::newRow("opcional com texto em branco")
        << comPadrao(opcional, QStringLiteral("  ")) << 0 << "— não informado";
    // Not required and with minimum 0, so 0 doubles as "not informed". Raising the minimum to 1
    // below removes that reading, and the field starts on a real 1.
    const CampoForm livre = CampoForm::numero(QStringLiteral("n"), QStringLiteral("N"), false, 0, 100);
    QTest::newRow("mínimo 0 mostra não informado") << livre << 0 << "— não informado";
    CampoForm minimo1 = livre;
    minimo1.minimo = 1;
    QTest::newRow("mínimo 1 mostra números") << minimo1 << 1 << "1";
    QTest::newRow("texto 7 sem vazio começa no mínimo") << comPadrao(minimo1, QStringLiteral("7")) << 1 << "1";
    QTest::newRow("número 42") << comPadrao(livre, 42) << 42 << "42";
    // A fractional default is rejected as a whole rather than truncated: 2.5 gives the minimum 1,
    // not 2.
    QTest::newRow("fração começa no mínimo") << comPadrao(minimo1, 2.5) << 1 << "1";
    const CampoForm negativo = CampoForm::numero(QStringLiteral("n"), QStringLiteral("N"), false, -10, 10);
    // With a range of -10 to 10, zero is an ordinary value in the middle. It has to show as "0"
    // and not fall back to the minimum or to the special text.
    QTest::newRow("mínimo negativo guarda o 0") << comPadrao(negativo, 0) << 0 << "0";
}

void TesteFormulario::numeroComecaNoValorCerto()
{
    QFETCH(CampoForm, campo);
    FormularioGenerico f(QStringLiteral("t"), {campo}, kr::Tema(), nullptr);
    // Every row uses the key "n", so this lookup works for all of them. QTEST then compares with
    // the column named in its second argument.
    auto* numero = qobject_cast<QSpinBox*>(f.editorDoCampo(QStringLiteral("n")));
    QVERIFY(numero);
    QTEST(numero->value(), "valor");
    QTEST(numero->text(), "mostrado");
}

void TesteFormulario::escolhaTemItemVazioSoQuandoPode()
{
    const CampoForm::Opcoes opcoes = {{QStringLiteral("Fibra"), QStringLiteral("FIBRA")},
                                      {QStringLiteral("Cabo"), QStringLiteral("CABO")}};
    // A required choice normally gets no empty item. Setting textoVazio adds one, so the user has
    // to choose instead of silently accepting the first option.
    CampoForm comVazio = CampoForm::escolha(QStringLiteral("a"), QStringLiteral("A"), opcoes, true);
    comVazio.textoVazio = QStringLiteral("— escolha —");
    const QList<CampoForm> campos = {
        CampoForm::escolha(QStringLiteral("obrig"), QStringLiteral("O"), opcoes, true),
        CampoForm::escolha(QStringLiteral("livre"), QStringLiteral("L"), opcoes, false),
        comVazio,
        comPadrao(CampoForm::escolha(QStringLiteral("p"), QStringLiteral("P"), opcoes, false), QStringLiteral("CABO")),
        comPadrao(CampoForm::escolha(QStringLiteral("caixa"), QStringLiteral("C"), opcoes, false),
                  QStringLiteral("cabo")),
    };
    FormularioGenerico f(QStringLiteral("t"), campos, kr::Tema(), nullptr);
    auto combo = [&](const char* chave) { return qobject_cast<QComboBox*>(f.editorDoCampo(QLatin1String(chave))); };
    // Two options and two items: without an empty item the field starts on "Fibra", already has a
    // value, and so doesn't appear in the validation errors below.
    QCOMPARE(combo("obrig")->count(), 2);
    QCOMPARE(combo("obrig")->currentText(), QStringLiteral("Fibra"));
    QCOMPARE(combo("livre")->currentText(), QStringLiteral("— nenhum —"));
    QCOMPARE(combo("a")->currentText(), QStringLiteral("— escolha —"));
    QCOMPARE(combo("p")->currentText(), QStringLiteral("Cabo"));
    // The default "cabo" doesn't match the stored value "CABO", so the field stays on its empty
    // item at index 0.
    QCOMPARE(combo("caixa")->currentIndex(), 0); // comparação exata
    QCOMPARE(combo("obrig")->maxVisibleItems(), 12);

    const QJsonObject v = f.valores();
    QCOMPARE(v.value(QStringLiteral("obrig")).toString(), QStringLiteral("FIBRA"));
    // Leaving an optional choice empty still sends the key, with an empty string. The key is not
    // left out of the object.
    QCOMPARE(v.value(QStringLiteral("livre")), QJsonValue(QString()));
    QCOMPARE(v.value(QStringLiteral("p")).toString(), QStringLiteral("CABO"));
    // Obrigatório com item vazio escolhido falha.
    QCOMPARE(f.validar(), QStringList{QStringLiteral("Informe: A.")});
}

void TesteFormulario::coresEPaletas()
{
    // The first entry is lower case on purpose: the "caixa" field asks for "#ABCDEF" and must
    // still find it, because the palette ignores case.
    const QStringList cores = {QStringLiteral("#abcdef"), QStringLiteral("#112233"), QStringLiteral("#445566")};
    const QList<CampoForm> campos = {
        CampoForm::cor(QStringLiteral("semPadrao"), QStringLiteral("Cor")),
        comPadrao(CampoForm::cor(QStringLiteral("invalida"), QStringLiteral("Cor")),
                  QStringLiteral("red; } QWidget { background: url(x)")),
        comPadrao(CampoForm::cor(QStringLiteral("dada"), QStringLiteral("Cor")), QStringLiteral("#ABCDEF")),
        comPadrao(CampoForm::paleta(QStringLiteral("caixa"), QStringLiteral("P"), cores), QStringLiteral("#ABCDEF")),
        comPadrao(CampoForm::paleta(QStringLiteral("fora"), QStringLiteral("P"), cores), QStringLiteral("#000000")),
        comPadrao(CampoForm::barra(QStringLiteral("barra"), QStringLiteral("B")), 150),
    };
    FormularioGenerico f(QStringLiteral("t"), campos, kr::Tema::claro(), nullptr);

    auto* cor = qobject_cast<QPushButton*>(f.editorDoCampo(QStringLiteral("semPadrao")));
    // A colour field without a default starts on a fixed colour rather than empty. The button's
    // text shows the value and its style sheet paints it.
    QCOMPARE(cor->text(), QStringLiteral("#3B82F6"));
    QCOMPARE(cor->styleSheet(), QStringLiteral("background: #3B82F6; color: #fff;"));
    // Texto que não é cor não entra na folha de estilo.
    auto* invalida = qobject_cast<QPushButton*>(f.editorDoCampo(QStringLiteral("invalida")));
    QCOMPARE(invalida->styleSheet(), QStringLiteral("background: #3B82F6; color: #fff;"));

    QWidget* paleta = f.editorDoCampo(QStringLiteral("caixa"));
    // The property holds the palette's own spelling, "#abcdef", not that of the default. The free
    // colour field "dada" keeps "#ABCDEF" as given, as checked at the end.
    QCOMPARE(paleta->property("cor").toString(), QStringLiteral("#abcdef"));
    // findChildren returns siblings in creation order, so index i here is colour i of the palette.
    const auto amostras = paleta->findChildren<QPushButton*>();
    QCOMPARE(amostras.size(), 3);
    QVERIFY(amostras.at(0)->isChecked());
    QVERIFY(!amostras.at(1)->isChecked());
    QCOMPARE(amostras.at(0)->size(), QSize(30, 30));
    QVERIFY(amostras.at(0)->styleSheet().contains(
        QStringLiteral("border: 2px solid %1;").arg(kr::Tema::claro().borda.name())));

    QWidget* fora = f.editorDoCampo(QStringLiteral("fora"));
    // "#000000" isn't in the palette, so the first colour is taken and its swatch checked, leaving
    // the field with a valid selection.
    QCOMPARE(fora->property("cor").toString(), QStringLiteral("#abcdef"));
    QVERIFY(fora->findChildren<QPushButton*>().at(0)->isChecked());

    // Attached after the form is built, so the initial selection of the swatches isn't counted.
    QSignalSpy mudou(&f, &FormularioGenerico::campoMudou);
    QPushButton* terceira = fora->findChildren<QPushButton*>().at(2);
    QTest::mouseClick(terceira, Qt::LeftButton);
    QCOMPARE(fora->property("cor").toString(), QStringLiteral("#445566"));
    QVERIFY(terceira->isChecked());
    QVERIFY(!fora->findChildren<QPushButton*>().at(0)->isChecked());
    QTest::mouseClick(terceira, Qt::LeftButton); // clicar de novo não desmarca
    QVERIFY(terceira->isChecked());
    // Two clicks give two signals, although the second one left the colour as it was. Listeners
    // must tolerate a notice without a real change.
    QCOMPARE(mudou.count(), 2);
    QCOMPARE(mudou.at(0).at(0).toString(), QStringLiteral("fora"));

    QWidget* barra = f.editorDoCampo(QStringLiteral("barra"));
    // The default of 150 is past the end of the slider and is clamped to 100. The label beside it
    // and the JSON number follow the clamped value.
    QCOMPARE(barra->findChild<QSlider*>()->value(), 100);
    QCOMPARE(barra->findChild<QLabel*>(QStringLiteral("valorDaBarra"))->text(), QStringLiteral("100"));

    const QJsonObject v = f.valores();
    QCOMPARE(v.value(QStringLiteral("semPadrao")).toString(), QStringLiteral("#3B82F6"));
    QCOMPARE(v.value(QStringLiteral("invalida")).toString(), QStringLiteral("#3B82F6"));
    QCOMPARE(v.value(QStringLiteral("dada")).toString(), QStringLiteral("#ABCDEF"));
    QCOMPARE(v.value(QStringLiteral("fora")).toString(), QStringLiteral("#445566"));
    QCOMPARE(v.value(QStringLiteral("barra")), QJsonValue(100));
}

void TesteFormulario::corDoSeletor()
{
    FormularioGenerico f(QStringLiteral("t"), {CampoForm::cor(QStringLiteral("c"), QStringLiteral("Cor"))},
                         kr::Tema::claro(), nullptr);
    auto* cor = qobject_cast<QPushButton*>(f.editorDoCampo(QStringLiteral("c")));
    // O seletor de cor passa pela costura dos modais: aceito, a cor fica; cancelado, nada muda.
    QColor proxima(QStringLiteral("#12ab34"));
    // These locals are captured by reference in the responder, so changing them between the clicks
    // changes what the next dialog "user" does.
    bool aceitar = true;
    QString inicial;
    // Plays the user: it receives the dialog, notes the colour it opened with, picks another and
    // closes it. A failing QVERIFY in here leaves the lambda, not the test.
    kr::CaixaMensagem::definirRespondenteDialogo([&](QDialog* d) {
        auto* seletor = qobject_cast<QColorDialog*>(d);
        QVERIFY(seletor);
        inicial = seletor->currentColor().name();
        seletor->setCurrentColor(proxima);
        aceitar ? seletor->accept() : seletor->reject();
    });
    // The responder is installed statically and would outlive the test, holding references to dead
    // locals. The guard removes it even when a failed comparison returns early.
    const auto semRespondente = qScopeGuard([] { kr::CaixaMensagem::definirRespondenteDialogo({}); });
    QTest::mouseClick(cor, Qt::LeftButton);
    // The dialog opens on the field's current colour. QColor::name() writes lower case, so
    // "#3B82F6" reads "#3b82f6" here.
    QCOMPARE(inicial, QStringLiteral("#3b82f6"));
    QCOMPARE(cor->text(), QStringLiteral("#12ab34"));
    QCOMPARE(f.valores().value(QStringLiteral("c")).toString(), QStringLiteral("#12ab34"));
    aceitar = false;
    proxima = QColor(QStringLiteral("#000000"));
    QTest::mouseClick(cor, Qt::LeftButton);
    // The second dialog opened on the colour accepted in the first. Black was picked in it but
    // rejected, so the field still holds "#12ab34".
    QCOMPARE(inicial, QStringLiteral("#12ab34"));
    QCOMPARE(f.valores().value(QStringLiteral("c")).toString(), QStringLiteral("#12ab34"));
}

void TesteFormulario::secoesRotulosEAjudas()
{
    CampoForm a = CampoForm::texto(QStringLiteral("a"), QStringLiteral("<b>Nome</b>"), true, 0);
    a.secao = QStringLiteral("X");
    // This field has no section and sits between two fields of section "X". It must not make the
    // heading appear again, which is why one heading is expected below.
    CampoForm b = CampoForm::numero(QStringLiteral("b"), QStringLiteral("Porta"), false, 0, 10);
    CampoForm c = CampoForm::marcar(QStringLiteral("c"), QStringLiteral("Ativo"));
    c.secao = QStringLiteral("X");
    c.obrigatorio = true;
    CampoForm d = CampoForm::textoLongo(QStringLiteral("d"), QStringLiteral("Obs"), 0);
    d.dica = QStringLiteral("<i>até 500</i>");
    CampoForm e = CampoForm::texto(QStringLiteral("e"), QStringLiteral("Senha mestre"), true, 0);
    // Drops the " *" from the label but not the requirement: validation still reports "Senha
    // mestre" further down.
    e.semMarcador = true;
    FormularioGenerico f(QStringLiteral("t"), {a, b, c, d, e}, kr::Tema(), nullptr);

    int secoes = 0;
    for (QLabel* l : f.findChildren<QLabel*>())
        secoes += l->text() == QLatin1String("X");
    QCOMPARE(secoes, 1);

    QLabel* rotuloA = rotuloDe(f, QStringLiteral("a"));
    // The label is shown as plain text, so markup in a field name appears literally. The marker
    // for required fields is appended to it.
    QCOMPARE(rotuloA->text(), QStringLiteral("<b>Nome</b> *"));
    QCOMPARE(rotuloA->textFormat(), Qt::PlainText);
    QCOMPARE(rotuloDe(f, QStringLiteral("e"))->text(), QStringLiteral("Senha mestre"));
    QCOMPARE(qobject_cast<QCheckBox*>(f.editorDoCampo(QStringLiteral("c")))->text(), QStringLiteral("Ativo"));
    // A checkbox carries its own caption, so its row has no separate label. Being required adds no
    // marker to that caption either.
    QCOMPARE(rotuloDe(f, QStringLiteral("c")), nullptr);

    QLabel* ajudaD = ajudaDe(f, QStringLiteral("d"));
    QVERIFY(ajudaD && !ajudaD->isHidden());
    QCOMPARE(ajudaD->textFormat(), Qt::PlainText);
    QCOMPARE(f.editorDoCampo(QStringLiteral("d"))->toolTip(), d.dica);

    // The help label exists even for a field without a hint, just hidden, so that definirAjuda can
    // fill it in later.
    QLabel* ajudaB = ajudaDe(f, QStringLiteral("b"));
    QVERIFY(ajudaB && ajudaB->isHidden());
    f.mostrarCampo(QStringLiteral("b"), true);
    QVERIFY(ajudaB->isHidden()); // ajuda vazia continua escondida
    f.definirAjuda(QStringLiteral("b"), QStringLiteral("1 a 10"));
    QVERIFY(!ajudaB->isHidden());
    QCOMPARE(f.editorDoCampo(QStringLiteral("b"))->toolTip(), QStringLiteral("1 a 10"));
    // Hiding a field takes its help along, and showing it again brings back help that has text.
    // The earlier call to show the field left the help hidden because it was still empty.
    f.mostrarCampo(QStringLiteral("b"), false);
    QVERIFY(f.editorDoCampo(QStringLiteral("b"))->isHidden());
    QVERIFY(ajudaB->isHidden());
    f.mostrarCampo(QStringLiteral("b"), true);
    QVERIFY(!f.editorDoCampo(QStringLiteral("b"))->isHidden());
    QVERIFY(!ajudaB->isHidden());

    f.definirRotulo(QStringLiteral("a"), QStringLiteral("Apelido"));
    // The new name gets the marker again, and validation messages use it without the marker:
    // "Informe: Apelido."
    QCOMPARE(rotuloA->text(), QStringLiteral("Apelido *"));
    QCOMPARE(f.validar(), (QStringList{QStringLiteral("Informe: Apelido."), QStringLiteral("Informe: Senha mestre.")}));
    // For a checkbox the same call changes the caption on the box itself, as there is no label in
    // the row.
    f.definirRotulo(QStringLiteral("c"), QStringLiteral("Ligado"));
    QCOMPARE(qobject_cast<QCheckBox*>(f.editorDoCampo(QStringLiteral("c")))->text(), QStringLiteral("Ligado"));
    QCOMPARE(f.editorDoCampo(QStringLiteral("nada")), nullptr);
}

void TesteFormulario::valores_data()
{
    QTest::addColumn<CampoForm>("campo");
    QTest::addColumn<QVariant>("entrada"); // nulo: deixa o valor inicial
    QTest::addColumn<QJsonValue>("esperado"); // texto indefinido: sem entrada

    const QString k = QStringLiteral("k");
    const QString r = QStringLiteral("Campo");
    const QJsonValue ausente(indefinido);
    CampoForm texto = CampoForm::texto(k, r, false, 0);
    // Surrounding blanks are trimmed by default. The next row turns that off with manterEspacos.
    QTest::newRow("texto aparado") << texto << QVariant(QStringLiteral("  ab  ")) << QJsonValue(QStringLiteral("ab"));
    CampoForm espacos = texto;
    espacos.manterEspacos = true;
    QTest::newRow("texto com espaços mantidos")
        << espacos << QVariant(QStringLiteral(" a ")) << QJsonValue(QStringLiteral(" a "));
    CampoForm maiusculas = texto;
    maiusculas.maiusculas = true;
    // Trimming and upper-casing combine: " abc " becomes "ABC".
    QTest::newRow("texto em maiúsculas") << maiusculas << QVariant(QStringLiteral(" abc "))
                                         << QJsonValue(QStringLiteral("ABC"));
    // An empty QString inside a QVariant is still a valid variant, so this row does clear the
    // field. A plain QVariant() would leave the initial value.
    QTest::newRow("texto vazio vira texto vazio") << texto << QVariant(QString()) << QJsonValue(QString());

    CampoForm senha = CampoForm::senha(k, r, QString());
    // An empty password is left out of the JSON, in line with the placeholder saying that blank
    // keeps the current one. An ordinary empty text is sent as "" instead.
    QTest::newRow("senha vazia sem entrada") << senha << QVariant(QString()) << ausente;
    QTest::newRow("senha só de brancos sem entrada") << senha << QVariant(QStringLiteral("  ")) << ausente;
    CampoForm senhaEspacos = senha;
    senhaEspacos.manterEspacos = true;
    // With manterEspacos two blanks are a password of their own and must be sent unchanged.
    QTest::newRow("senha de brancos mantidos")
        << senhaEspacos << QVariant(QStringLiteral("  ")) << QJsonValue(QStringLiteral("  "));

    // Blanks and line breaks are trimmed at both ends, while the break between the lines stays.
    QTest::newRow("texto longo aparado") << CampoForm::textoLongo(k, r, 0) << QVariant(QStringLiteral("\n a\nb \n"))
                                         << QJsonValue(QStringLiteral("a\nb"));

    const CampoForm livre = CampoForm::numero(k, r, false, 0, 100);
    // In an optional field with minimum 0, zero means "not informed" and is returned as an empty
    // string. The required field two rows below returns the number 0.
    QTest::newRow("número livre em 0 é vazio") << livre << QVariant(0) << QJsonValue(QString());
    QTest::newRow("número livre em 3") << livre << QVariant(3) << QJsonValue(3);
    QTest::newRow("número obrigatório em 0 é 0")
        << CampoForm::numero(k, r, true, 0, 100) << QVariant(0) << QJsonValue(0);
    const CampoForm negativo = CampoForm::numero(k, r, false, -10, 10);
    // When the minimum is below zero, 0 is a real value even in an optional field and comes back
    // as a number.
    QTest::newRow("mínimo negativo devolve 0") << negativo << QVariant(0) << QJsonValue(0);
    QTest::newRow("mínimo negativo devolve -4") << negativo << QVariant(-4) << QJsonValue(-4);
    const CampoForm opcional = CampoForm::numeroOpcional(k, r, 1, 4094);
    // No input is given, so the field stays on its "not informed" value and yields an empty
    // string, not the number behind it.
    QTest::newRow("opcional no valor especial é vazio") << opcional << QVariant() << QJsonValue(QString());
    QTest::newRow("opcional com 12") << opcional << QVariant(12) << QJsonValue(12);
    QTest::newRow("opcional negativo com 0") << CampoForm::numeroOpcional(k, r, -5, 5) << QVariant(0) << QJsonValue(0);

    QTest::newRow("marcar desmarcado") << CampoForm::marcar(k, r) << QVariant() << QJsonValue(false);
    QTest::newRow("marcar marcado") << CampoForm::marcar(k, r) << QVariant(true) << QJsonValue(true);
    QTest::newRow("barra") << CampoForm::barra(k, r) << QVariant(37) << QJsonValue(37);
    CampoForm semTipo;
    semTipo.chave = k;
    // A value outside the known field types must not break the form: it still builds, and
    // valores() leaves the key out.
    semTipo.tipo = static_cast<TipoCampo>(42);
    QTest::newRow("tipo desconhecido sem entrada") << semTipo << QVariant() << ausente;
}

void TesteFormulario::valores()
{
    QFETCH(CampoForm, campo);
    QFETCH(QVariant, entrada);
    QFETCH(QJsonValue, esperado);
    FormularioGenerico f(QStringLiteral("t"), {campo}, kr::Tema(), nullptr);
    // isValid() separates "leave the initial value" from "enter an empty text". isNull() would not
    // do, since it can be true for an empty QString as well.
    if (entrada.isValid())
        preencher(f, campo.chave, entrada);
    const QJsonObject v = f.valores();
    if (esperado == QJsonValue(indefinido)) {
        // On failure the whole object is printed, which shows the value that was sent by mistake.
        QVERIFY2(!v.contains(campo.chave), qPrintable(QString::fromUtf8(QJsonDocument(v).toJson())));
    } else {
        QVERIFY(v.contains(campo.chave));
        QCOMPARE(v.value(campo.chave), esperado);
    }
}

void TesteFormulario::validar_data()
{
    QTest::addColumn<QList<CampoForm>>("campos");
    // Inputs match the fields by position, so both lists in a row need the same length.
    QTest::addColumn<QVariantList>("entradas");
    QTest::addColumn<QStringList>("erros");

    const CampoForm nome = CampoForm::texto(QStringLiteral("nome"), QStringLiteral("Nome"), true, 5);
    const CampoForm porta = CampoForm::numero(QStringLiteral("porta"), QStringLiteral("Porta"), true, 0, 65535);
    const CampoForm obs = CampoForm::textoLongo(QStringLiteral("obs"), QStringLiteral("Obs"), 500);
    CampoForm senha = CampoForm::senha(QStringLiteral("senha"), QStringLiteral("Senha"), QString());
    senha.obrigatorio = true;
    CampoForm aceito = CampoForm::marcar(QStringLiteral("aceito"), QStringLiteral("Aceito"));
    aceito.obrigatorio = true;

    QTest::newRow("tudo certo") << QList<CampoForm>{nome, porta} << QVariantList{QStringLiteral("ab"), 8090}
                                << QStringList();
    // Two blanks trim to nothing, and a required number left at 0 counts as missing. Both errors
    // are returned in field order, not just the first.
    QTest::newRow("dois erros em ordem") << QList<CampoForm>{nome, porta} << QVariantList{QStringLiteral("  "), 0}
                                         << QStringList{QStringLiteral("Informe: Nome."),
                                                        QStringLiteral("Informe: Porta.")};
    // -3 is inside the range of -5 to 5, yet a required number reports it as missing, just as it
    // does 0.
    QTest::newRow("obrigatório negativo falta")
        << QList<CampoForm>{CampoForm::numero(QStringLiteral("n"), QStringLiteral("N"), true, -5, 5)}
        << QVariantList{-3} << QStringList{QStringLiteral("Informe: N.")};
    // 501 characters exceed the limit of 500. The next row shows that exactly 500 pass.
    QTest::newRow("texto longo demais") << QList<CampoForm>{obs} << QVariantList{QString(501, QLatin1Char('a'))}
                                        << QStringList{QStringLiteral("Obs muito longo (máx. 500).")};
    // Length is measured after trimming: 503 characters typed, 500 left, no error.
    QTest::newRow("texto longo com brancos aparados cabe")
        << QList<CampoForm>{obs} << QVariantList{QString(QString(500, QLatin1Char('a')) + QStringLiteral("   "))}
        << QStringList();
    // A required password left blank raises no error, which fits valores() omitting it so that the
    // current one is kept.
    QTest::newRow("senha obrigatória não é validada")
        << QList<CampoForm>{senha} << QVariantList{QString()} << QStringList();
    // An unchecked box has the value false, which counts as an answer even when the field is
    // required.
    QTest::newRow("marcar obrigatório tem valor") << QList<CampoForm>{aceito} << QVariantList{false} << QStringList();
}

void TesteFormulario::validar()
{
    QFETCH(QList<CampoForm>, campos);
    QFETCH(QVariantList, entradas);
    FormularioGenerico f(QStringLiteral("t"), campos, kr::Tema(), nullptr);
    // Fills all the fields before validating once, since the expected list holds the errors of the
    // whole form.
    for (int i = 0; i < campos.size(); ++i)
        preencher(f, campos.at(i).chave, entradas.at(i));
    QTEST(f.validar(), "erros");
}

void TesteFormulario::confirmarDesabilitaAteOErro()
{
    FormularioGenerico f(QStringLiteral("Cidade"),
                         {CampoForm::texto(QStringLiteral("nome"), QStringLiteral("Nome"), true, 0),
                          CampoForm::numero(QStringLiteral("porta"), QStringLiteral("Porta"), true, 0, 65535)},
                         kr::Tema(), nullptr);
    // The form has to be shown here because the checks on the message use isVisible().
    f.show();
    QSignalSpy confirmou(&f, &FormularioGenerico::confirmado);
    QPushButton* confirmar = botao(f, "confirmarDoFormulario");
    QCOMPARE(confirmar->text(), QStringLiteral("Salvar"));
    QVERIFY(confirmar->isDefault());

    QTest::mouseClick(confirmar, Qt::LeftButton);
    QCOMPARE(confirmou.count(), 0);
    QVERIFY(mensagem(f)->isVisible());
    // All errors go into one label, joined by a space. A refused confirmation emits nothing and
    // leaves the button enabled for another try.
    QCOMPARE(mensagem(f)->text(), QStringLiteral("Informe: Nome. Informe: Porta."));
    QVERIFY(mensagem(f)->styleSheet().contains(kr::Tema().erro.name()));
    QVERIFY(confirmar->isEnabled());

    preencher(f, QStringLiteral("nome"), QStringLiteral("Recife"));
    preencher(f, QStringLiteral("porta"), 8090);
    // The first text is for the idle button and applies at once. The second replaces it while a
    // confirmation is being handled.
    f.definirTextosConfirmar(QStringLiteral("Cadastrar"), QStringLiteral("Cadastrando…"));
    QCOMPARE(confirmar->text(), QStringLiteral("Cadastrar"));
    QTest::mouseClick(confirmar, Qt::LeftButton);
    QCOMPARE(confirmou.count(), 1);
    const QJsonObject v = confirmou.at(0).at(0).toJsonObject();
    QCOMPARE(v.value(QStringLiteral("nome")).toString(), QStringLiteral("Recife"));
    QCOMPARE(v.value(QStringLiteral("porta")).toInt(), 8090);
    QVERIFY(!mensagem(f)->isVisible());
    // After emitting, the form stays busy until it is told how the request ended. That keeps a
    // second click from submitting the same data again.
    QVERIFY(!confirmar->isEnabled());
    QCOMPARE(confirmar->text(), QStringLiteral("Cadastrando…"));

    QTest::mouseClick(confirmar, Qt::LeftButton); // desabilitado: nada
    QCOMPARE(confirmou.count(), 1);

    // Textos novos com o botão ocupado só aparecem quando ele volta.
    f.definirTextosConfirmar(QStringLiteral("Adicionar"), QStringLiteral("Criando…"));
    QCOMPARE(confirmar->text(), QStringLiteral("Cadastrando…"));
    // Ends the busy state: the button is enabled again and takes the idle text set meanwhile. The
    // message is plain text, so markup in an error shows literally.
    f.mostrarErro(QStringLiteral("<b>nome já existe</b>"));
    QVERIFY(confirmar->isEnabled());
    QCOMPARE(confirmar->text(), QStringLiteral("Adicionar"));
    QCOMPARE(mensagem(f)->text(), QStringLiteral("<b>nome já existe</b>"));
    QCOMPARE(mensagem(f)->textFormat(), Qt::PlainText);

    QTest::mouseClick(botao(f, "cancelarDoFormulario"), Qt::LeftButton);
    QCOMPARE(f.result(), int(QDialog::Rejected));
}

void TesteFormulario::validadorExtra()
{
    FormularioGenerico f(QStringLiteral("t"),
                         {CampoForm::texto(QStringLiteral("a"), QStringLiteral("A"), false, 0),
                          CampoForm::texto(QStringLiteral("b"), QStringLiteral("B"), false, 0)},
                         kr::Tema(), nullptr);
    QSignalSpy confirmou(&f, &FormularioGenerico::confirmado);
    // Receives the form's values and returns a message to block the confirmation, or an empty
    // string to let it through.
    f.definirValidador([](const QJsonObject& v) {
        return v.value(QStringLiteral("a")) == v.value(QStringLiteral("b")) ? QStringLiteral("A e B devem diferir.")
                                                                            : QString();
    });
    // Both fields are empty, so the values are equal and the validator blocks. With "x" in the
    // first field they differ, and the next attempt goes through.
    f.aoConfirmar();
    QCOMPARE(confirmou.count(), 0);
    QCOMPARE(mensagem(f)->text(), QStringLiteral("A e B devem diferir."));
    preencher(f, QStringLiteral("a"), QStringLiteral("x"));
    f.aoConfirmar();
    QCOMPARE(confirmou.count(), 1);
    // Brings the form back from the busy state left by the successful confirmation, before the
    // next attempt.
    f.mostrarErro(QStringLiteral("falhou"));
    // An empty function removes the validator. The fields are equal again below, yet the
    // confirmation passes and the count reaches 2.
    f.definirValidador({});
    preencher(f, QStringLiteral("a"), QString());
    f.aoConfirmar();
    QCOMPARE(confirmou.count(), 2);
}

void TesteFormulario::somenteLeitura()
{
    const QList<CampoForm> campos = {
        CampoForm::texto(QStringLiteral("nome"), QStringLiteral("Nome"), true, 0),
        CampoForm::senha(QStringLiteral("senha"), QStringLiteral("Senha"), QString()),
        CampoForm::numero(QStringLiteral("porta"), QStringLiteral("Porta"), false, 0, 10),
        CampoForm::marcar(QStringLiteral("ativo"), QStringLiteral("Ativo")),
        CampoForm::textoLongo(QStringLiteral("obs"), QStringLiteral("Obs"), 0),
    };
    FormularioGenerico f(QStringLiteral("t"), campos, kr::Tema(), nullptr);
    QSignalSpy confirmou(&f, &FormularioGenerico::confirmado);
    // The required name is filled now so that the last confirmation, after read-only mode is
    // switched off, passes validation.
    preencher(f, QStringLiteral("nome"), QStringLiteral("x"));
    f.definirSomenteLeitura(true);

    auto* senha = qobject_cast<QLineEdit*>(f.editorDoCampo(QStringLiteral("senha")));
    QVERIFY(qobject_cast<QLineEdit*>(f.editorDoCampo(QStringLiteral("nome")))->isReadOnly());
    // The usual placeholder invites typing a new password, which makes no sense in read-only mode,
    // so it is swapped and put back later.
    QCOMPARE(senha->placeholderText(), QStringLiteral("(não exibida)"));
    auto* porta = qobject_cast<QSpinBox*>(f.editorDoCampo(QStringLiteral("porta")));
    QVERIFY(porta->isReadOnly());
    QCOMPARE(porta->buttonSymbols(), QAbstractSpinBox::NoButtons);
    // QCheckBox has no read-only mode, so it is disabled. The text and number editors are made
    // read-only instead.
    QVERIFY(!f.editorDoCampo(QStringLiteral("ativo"))->isEnabled());
    QVERIFY(qobject_cast<QPlainTextEdit*>(f.editorDoCampo(QStringLiteral("obs")))->isReadOnly());
    QPushButton* confirmar = botao(f, "confirmarDoFormulario");
    QPushButton* cancelar = botao(f, "cancelarDoFormulario");
    QVERIFY(confirmar->isHidden());
    QVERIFY(!confirmar->isEnabled());
    QCOMPARE(cancelar->text(), QStringLiteral("Fechar"));
    // With the confirm button hidden, the close button becomes the default and Enter has something
    // to act on.
    QVERIFY(cancelar->isDefault());
    QCOMPARE(mensagem(f)->text(), QStringLiteral("Seu perfil pode ver o cadastro, mas não alterá-lo."));
    QVERIFY(!mensagem(f)->isHidden());

    f.aoConfirmar(); // chamado direto também não faz nada
    QCOMPARE(confirmou.count(), 0);
    f.mostrarErro(QStringLiteral("erro do servidor"));
    // mostrarErro normally enables the confirm button, as after a failed save. Read-only mode has
    // to win over that.
    QVERIFY(!confirmar->isEnabled());

    f.definirSomenteLeitura(false);
    QVERIFY(!confirmar->isHidden());
    QVERIFY(confirmar->isEnabled());
    QCOMPARE(cancelar->text(), QStringLiteral("Cancelar"));
    QVERIFY(!cancelar->isDefault());
    // Leaving read-only mode hides the message label, even though an error replaced the notice in
    // the meantime.
    QVERIFY(mensagem(f)->isHidden());
    QCOMPARE(senha->placeholderText(), QStringLiteral("deixe em branco para manter a atual"));
    QCOMPARE(porta->buttonSymbols(), QAbstractSpinBox::UpDownArrows);
    QVERIFY(f.editorDoCampo(QStringLiteral("ativo"))->isEnabled());
    f.aoConfirmar();
    QCOMPARE(confirmou.count(), 1);
}

void TesteFormulario::campoMudouSoPorUsuario()
{
    const CampoForm::Opcoes opcoes = {{QStringLiteral("A"), QStringLiteral("a")},
                                      {QStringLiteral("B"), QStringLiteral("b")}};
    const QList<CampoForm> campos = {
        comPadrao(CampoForm::texto(QStringLiteral("texto"), QStringLiteral("T"), false, 0), QStringLiteral("x")),
        comPadrao(CampoForm::escolha(QStringLiteral("escolha"), QStringLiteral("E"), opcoes, false),
                  QStringLiteral("b")),
        comPadrao(CampoForm::marcar(QStringLiteral("marcar"), QStringLiteral("M")), true),
        comPadrao(CampoForm::barra(QStringLiteral("barra"), QStringLiteral("B")), 30),
        CampoForm::numero(QStringLiteral("numero"), QStringLiteral("N"), false, 0, 10),
        CampoForm::textoLongo(QStringLiteral("longo"), QStringLiteral("L"), 0),
    };
    auto* f = new FormularioGenerico(QStringLiteral("t"), campos, kr::Tema(), nullptr);
    QSignalSpy mudou(f, &FormularioGenerico::campoMudou);
    // The edits before the first count are made by the program and must stay silent: setText()
    // emits textChanged but not textEdited. The number and long text fields report nothing for
    // setValue() and setPlainText() either.
    auto* texto = qobject_cast<QLineEdit*>(f->editorDoCampo(QStringLiteral("texto")));
    texto->setText(QStringLiteral("pelo programa"));
    preencher(*f, QStringLiteral("numero"), 4);
    preencher(*f, QStringLiteral("longo"), QStringLiteral("abc"));
    QCOMPARE(mudou.count(), 0);

    QTest::keyClick(texto, Qt::Key_A);
    // These three inputs differ from the defaults: "B" sits at index 2 after the empty item, the
    // box was checked and the slider stood at 30. Qt emits no change signal for an equal value, so
    // repeating a default would leave the expected list short.
    preencher(*f, QStringLiteral("escolha"), 1);
    preencher(*f, QStringLiteral("marcar"), false);
    preencher(*f, QStringLiteral("barra"), 31);
    QStringList chaves;
    for (const auto& args : std::as_const(mudou))
        chaves << args.at(0).toString();
    // One signal per field, in the order of the edits. A second signal for the same change would
    // break the comparison too.
    QCOMPARE(chaves,
             (QStringList{QStringLiteral("texto"), QStringLiteral("escolha"), QStringLiteral("marcar"),
                          QStringLiteral("barra")}));
    QCOMPARE(f->editorDoCampo(QStringLiteral("barra"))->findChild<QLabel*>(QStringLiteral("valorDaBarra"))->text(),
             QStringLiteral("31"));
    // Destroys the form while the spy is still alive. Qt drops the connections of a destroyed
    // sender, so the spy can go out of scope afterwards.
    delete f;
}

void TesteFormulario::revelarSegredo()
{
    FormularioGenerico f(QStringLiteral("t"),
                         {CampoForm::senha(QStringLiteral("snmp"), QStringLiteral("Comunidade"), QString())},
                         kr::Tema(), nullptr);
    int buscas = 0;
    // The function just starts the search for the secret. The form shows nothing until
    // revelarValor delivers the text, which may happen later.
    f.adicionarRevelar(QStringLiteral("snmp"), [&] { ++buscas; });
    auto* caixa = qobject_cast<QLineEdit*>(f.editorDoCampo(QStringLiteral("snmp")));
    QVERIFY(caixa);
    auto* revelar = f.findChild<QPushButton*>(QStringLiteral("revelarDoFormulario"));
    QVERIFY(revelar);
    QCOMPARE(revelar->text(), QStringLiteral("Mostrar"));
    // In a dialog an autoDefault button can be triggered by Enter. This one must not be, or Enter
    // in a field could reveal the secret.
    QVERIFY(!revelar->autoDefault());

    QTest::mouseClick(revelar, Qt::LeftButton);
    QCOMPARE(buscas, 1);
    f.revelarValor(QStringLiteral("snmp"), QStringLiteral("publica"));
    QCOMPARE(caixa->text(), QStringLiteral("publica"));
    QCOMPARE(caixa->echoMode(), QLineEdit::Normal);
    QCOMPARE(revelar->text(), QStringLiteral("Ocultar"));
    // While revealed, the secret counts as the field's value and would be sent on confirmation.
    QCOMPARE(f.valores().value(QStringLiteral("snmp")).toString(), QStringLiteral("publica"));

    // Ocultar sem ter mexido: volta ao vazio, e o segredo não é reenviado.
    QTest::mouseClick(revelar, Qt::LeftButton);
    // Hiding needs no search, so the count stays at 1. The next click, which shows again, raises
    // it to 2.
    QCOMPARE(buscas, 1);
    QCOMPARE(caixa->text(), QString());
    QCOMPARE(caixa->echoMode(), QLineEdit::Password);
    QVERIFY(!f.valores().contains(QStringLiteral("snmp")));

    // Editado depois de revelado: o texto fica, mascarado.
    QTest::mouseClick(revelar, Qt::LeftButton);
    QCOMPARE(buscas, 2);
    f.revelarValor(QStringLiteral("snmp"), QStringLiteral("publica"));
    // setText leaves the cursor at the end, so the key appends and gives "publica2". The text now
    // differs from what was revealed, which is how hiding knows to keep it.
    QTest::keyClicks(caixa, QStringLiteral("2"));
    QTest::mouseClick(revelar, Qt::LeftButton);
    QCOMPARE(caixa->text(), QStringLiteral("publica2"));
    QCOMPARE(caixa->echoMode(), QLineEdit::Password);
    QCOMPARE(f.valores().value(QStringLiteral("snmp")).toString(), QStringLiteral("publica2"));

    // Segunda chamada: um botão só, e vale a busca nova.
    int outras = 0;
    f.adicionarRevelar(QStringLiteral("snmp"), [&] { ++outras; });
    QCOMPARE(f.findChildren<QPushButton*>(QStringLiteral("revelarDoFormulario")).size(), 1);
    QTest::mouseClick(revelar, Qt::LeftButton);
    // The box was masked again, so this click asks to reveal. Only the new function runs: buscas
    // stays at 2.
    QCOMPARE(outras, 1);
    QCOMPARE(buscas, 2);

    // Esconder o campo esconde a linha com o botão.
    f.mostrarCampo(QStringLiteral("snmp"), false);
    // The box shares a container with its button. Hiding the container takes both away, while
    // hiding the box alone would leave the button behind.
    QVERIFY(caixa->parentWidget()->isHidden());
    // Campo sem caixa de texto ou chave desconhecida: nada.
    f.revelarValor(QStringLiteral("outra"), QStringLiteral("x"));
    f.adicionarRevelar(QStringLiteral("outra"), [] {});
}

void TesteFormulario::revelarDuasVezesNaoPerdeOOriginal()
{
    // Dois cliques antes da resposta dão duas buscas e duas respostas.
    FormularioGenerico f(QStringLiteral("t"), {CampoForm::senha(QStringLiteral("s"), QStringLiteral("S"), QString())},
                         kr::Tema(), nullptr);
    // The function does nothing because the test hands in both replies itself. The single click
    // below therefore hides.
    f.adicionarRevelar(QStringLiteral("s"), [] {});
    auto* caixa = qobject_cast<QLineEdit*>(f.editorDoCampo(QStringLiteral("s")));
    f.revelarValor(QStringLiteral("s"), QStringLiteral("segredo"));
    // The second reply arrives with the secret already on display. If it saved that text as the
    // original, hiding would restore "segredo" instead of the empty field, and the secret would be
    // sent.
    f.revelarValor(QStringLiteral("s"), QStringLiteral("segredo"));
    QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("revelarDoFormulario")), Qt::LeftButton);
    QCOMPARE(caixa->echoMode(), QLineEdit::Password);
    QCOMPARE(caixa->text(), QString());
    QVERIFY(!f.valores().contains(QStringLiteral("s")));
}

void TesteFormulario::linksEscapadosEClicaveis()
{
    // A form without fields is valid. The fixed light theme matters because its colours are part
    // of the expected link text.
    FormularioGenerico f(QStringLiteral("t"), {}, kr::Tema::claro(), nullptr);
    int cliques = 0;
    f.adicionarLink(QStringLiteral("Sem <conta>?"), QStringLiteral("Criar & entrar"), QStringLiteral("dica"),
                    [&] { ++cliques; });
    f.adicionarLink(QStringLiteral("Outra"), QStringLiteral("linha"), QString(), {});
    const auto links = f.findChildren<QLabel*>(QStringLiteral("linkDoFormulario"));
    QCOMPARE(links.size(), 2);
    QLabel* link = links.at(0);
    // Both texts are escaped before going into rich text: "<conta>" becomes "&lt;conta&gt;" and
    // "&" becomes "&amp;". Without that they would be read as markup.
    QCOMPARE(link->text(),
             QStringLiteral("<span style=\"color:#6b7280\">Sem &lt;conta&gt;?</span> "
                            "<a href=\"#\" style=\"color:#1d4ed8\">Criar &amp; entrar</a>"));
    QCOMPARE(link->toolTip(), QStringLiteral("dica"));
    // Emits the label's public signal directly, which avoids having to find the link's position
    // for a mouse click.
    Q_EMIT link->linkActivated(QStringLiteral("#"));
    QCOMPARE(cliques, 1);
    Q_EMIT links.at(1)->linkActivated(QStringLiteral("#")); // sem função: nada
}

// Runs the slots under a QApplication. The moc output is included after it because the test class
// is declared in this .cpp.
QTEST_MAIN(TesteFormulario)
#include "TesteFormulario.moc"
