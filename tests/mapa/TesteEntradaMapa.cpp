/*
 * Sends synthetic mouse, wheel and key events to a TelaMapa and checks what follows in the signals
 * it emits, in its selection and in the map it returns. A test usually grants rights with dar,
 * loads a map through apoio::preparar, sets a selection and attaches its QSignalSpy objects before
 * the first event, so the spies count the gesture and not the setup. Slots ending in _data fill
 * the tables that the slot of the same name reads with QFETCH. The literal points rest on screen
 * and world coordinates being equal in network 1 until a test moves or zooms the view.
 */
#include <QSignalSpy>
#include <QtTest>

#include "ApoioMapa.h"

using namespace kr;
using apoio::centro;
using apoio::dispositivo;

namespace {

// Rede 1 em tela = mundo: "1" (100, 100), "2" (400, 100), "3" (100, 400), enlace 5 entre "1" e "2";
// "4" na rede 2, fora da vista.
Mapa mapaBase()
{
    // The x and y given here are top-left corners. With the default device size of 150 × 54, "1"
    // has its centre at (175, 127), "3" at (175, 427), and the middle of link 5 falls at (325,
    // 127). Tests below click these points as bare numbers, so moving a node here means working
    // them out again.
    Mapa m;
    m.nos = {dispositivo(QStringLiteral("1"), 1, 100, 100), dispositivo(QStringLiteral("2"), 1, 400, 100),
             dispositivo(QStringLiteral("3"), 1, 100, 400), dispositivo(QStringLiteral("4"), 2, 600, 600)};
    m.enlaces = {apoio::enlace(5, QStringLiteral("1"), QStringLiteral("2"), true)};
    m.redes = {apoio::rede(1), apoio::rede(2)};
    return m;
}

// Rights for one canvas. The defaults grant nothing, so a row states just what it needs. proprios
// holds numeric device codes, and a device in it can be dragged even when editarMapa is false.
struct Direitos {
    bool editarMapa = false;
    bool editarRedes = false;
    QSet<int> proprios;
};

void dar(TelaMapa& t, const Direitos& d)
{
    t.definirPodeEditarMapa(d.editarMapa);
    t.definirPodeEditarRedes(d.editarRedes);
    // The remaining arguments stay false or empty, so a difference between rows can come from d
    // alone.
    t.definirPermissoes(false, false, d.proprios, false, {});
}

// Press, move em dois passos (o primeiro passa o limiar de 4 px) e solta.
void arrastar(QWidget* w, const QPoint& de, const QPoint& para, Qt::KeyboardModifiers mod = {})
{
    // The modifiers go with the press and the release, because QTest::mouseMove takes none. For a
    // shift of (50, 30) the first move lands at (25, 15), already past the threshold, and the
    // second at the full distance.
    QTest::mousePress(w, Qt::LeftButton, mod, de);
    QTest::mouseMove(w, de + (para - de) / 2);
    QTest::mouseMove(w, para);
    QTest::mouseRelease(w, Qt::LeftButton, mod, para);
}

// Pintura de uma tela nova com o mapa, a vista e a seleção de `t`: sem cache algum.
QImage pinturaNova(const TelaMapa& t)
{
    // The reference picture for the drag tests. It takes the map and the selection from t at the
    // moment of the call, so during a drag it shows the dragged nodes where t has them now. Rights
    // are not carried over, so the comparison expects them to leave the picture unchanged.
    TelaMapa nova;
    nova.definirPrefs(t.prefs());
    nova.resize(t.size());
    nova.show();
    nova.definirMapa(t.mapa());
    nova.mostrarRede(t.redeAtual());
    // Centres on the world point that sits in the middle of t, at the same zoom. This reproduces
    // the offset of t because both widgets have the same size, which is why resize comes earlier.
    nova.centrarEm(t.paraMundo(QPointF(t.width(), t.height()) / 2), t.zoom());
    nova.definirSelecao(t.selecao());
    return nova.grab().toImage();
}

// Maior diferença de um canal entre duas imagens do mesmo tamanho.
int maiorDiferenca(const QImage& a, const QImage& b)
{
    // Format_ARGB32 stores one QRgb per pixel, which is what makes the cast of the scan lines
    // below valid.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int maior = 0;
    // The bounds come from the first image and index both, so the second must not be smaller. The
    // result is the largest single difference, not a sum: pixels off by 1 in red and 2 in blue
    // give 2. Alpha is left out.
    for (int l = 0; l < x.height(); ++l) {
        const QRgb* px = reinterpret_cast<const QRgb*>(x.constScanLine(l));
        const QRgb* py = reinterpret_cast<const QRgb*>(y.constScanLine(l));
        for (int c = 0; c < x.width(); ++c)
            maior = std::max({maior, std::abs(qRed(px[c]) - qRed(py[c])), std::abs(qGreen(px[c]) - qGreen(py[c])),
                              std::abs(qBlue(px[c]) - qBlue(py[c]))});
    }
    return maior;
}

// Reduces each noMovido signal to its arguments 0, 2 and 3: the node code, x and y. Rows keep the
// order of emission, so a comparison with an expected list checks that order too.
QList<QList<int>> movimentos(const QSignalSpy& s)
{
    QList<QList<int>> r;
    for (const QList<QVariant>& a : s)
        r.append({a.at(0).toInt(), a.at(2).toInt(), a.at(3).toInt()});
    return r;
}

} // namespace

// Lets QTest keep a Direitos in a table column. It stands outside the anonymous namespace because
// the macro specialises a Qt template, which has to happen at global scope, and it must come
// before the first addColumn or QFETCH of the type.
Q_DECLARE_METATYPE(Direitos)

class TesteEntradaMapa : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cliqueEArrasto_data();
    void cliqueEArrasto();
    void arrastoCurtoNaoInforma();
    void grupoParaNaBordaDoMundo();
    void arrastoSobreviveAMapaNovo();
    void quadrosDoArrasto_data();
    void quadrosDoArrasto();
    void botaoDireito_data();
    void botaoDireito();
    void cliqueNoFundoENoEnlace();
    void banda_data();
    void banda();
    void teclado();
    void empurroes_data();
    void empurroes();
    void empurroesSaemUmaVez();
    void rodaAproximaEmTornoDoPonteiro();
    void redesNaVisaoGeral();
    void arrastoDaVista();
    void escape();
};

void TesteEntradaMapa::cliqueEArrasto_data()
{
    QTest::addColumn<Direitos>("direitos");
    QTest::addColumn<QStringList>("selecaoAntes");
    QTest::addColumn<Qt::KeyboardModifiers>("mod");
    QTest::addColumn<QStringList>("selecaoDepois");
    QTest::addColumn<QList<QList<int>>>("movidos");
    const QStringList nada;
    const QStringList dois{QStringLiteral("1"), QStringLiteral("3")};
    // The gesture is the same in each row: press the centre of "1" and drag by (50, 30). Where "1"
    // moves, it goes from (100, 100) to (150, 130).
    QTest::newRow("sem direito: nem seleciona nem arrasta")
        << Direitos{} << nada << Qt::KeyboardModifiers() << nada << QList<QList<int>>{};
    QTest::newRow("sem direito com Shift: só seleciona")
        << Direitos{} << nada << Qt::KeyboardModifiers(Qt::ShiftModifier) << QStringList{QStringLiteral("1")}
        << QList<QList<int>>{};
    QTest::newRow("dispositivo próprio: arrasta sozinho")
        << Direitos{false, false, {1}} << nada << Qt::KeyboardModifiers() << QStringList{QStringLiteral("1")}
        << QList<QList<int>>{{1, 150, 130}};
    // Pressing a node that is already selected keeps the selection, so "3" comes along with the
    // same shift, from (100, 400) to (150, 430).
    QTest::newRow("editar o mapa: arrasta a seleção inteira")
        << Direitos{true, false, {}} << dois << Qt::KeyboardModifiers() << dois
        << QList<QList<int>>{{1, 150, 130}, {3, 150, 430}};
    // Having a device in proprios moves that device and not its companions: "3" stays in the
    // selection but sends no signal.
    QTest::newRow("próprio sem editar o mapa: na seleção múltipla só ele anda")
        << Direitos{false, false, {1}} << dois << Qt::KeyboardModifiers() << dois << QList<QList<int>>{{1, 150, 130}};
    // Here Ctrl acts as a toggle and no drag follows, although the pointer travels the full
    // distance and the right to edit is granted.
    QTest::newRow("Ctrl num selecionado o tira da seleção")
        << Direitos{true, false, {}} << dois << Qt::KeyboardModifiers(Qt::ControlModifier)
        << QStringList{QStringLiteral("3")} << QList<QList<int>>{};
}

void TesteEntradaMapa::cliqueEArrasto()
{
    QFETCH(Direitos, direitos);
    QFETCH(QStringList, selecaoAntes);
    QFETCH(Qt::KeyboardModifiers, mod);
    QFETCH(QStringList, selecaoDepois);
    QFETCH(QList<QList<int>>, movidos);
    TelaMapa t;
    dar(t, direitos);
    apoio::preparar(t, mapaBase(), 1);
    // Set after the map is loaded, since the keys refer to its nodes.
    t.definirSelecao(selecaoAntes);
    QSignalSpy movido(&t, &TelaMapa::noMovido);
    const QPoint de = centro(t, QStringLiteral("1"));
    arrastar(&t, de, de + QPoint(50, 30), mod);
    QCOMPARE(t.selecao(), selecaoDepois);
    QCOMPARE(movimentos(movido), movidos);
}

void TesteEntradaMapa::arrastoCurtoNaoInforma()
{
    TelaMapa t;
    dar(t, {true, false, {}});
    apoio::preparar(t, mapaBase(), 1);
    t.definirSelecao({QStringLiteral("2"), QStringLiteral("1")});
    QSignalSpy movido(&t, &TelaMapa::noMovido);
    const QPoint de = centro(t, QStringLiteral("1"));
    // The straight distance of (3, 2) is about 3.6 px, below the 4 px threshold, although the two
    // parts add up to 5. The press must then count as a click that leaves the selection as it was,
    // including its order "2", "1".
    arrastar(&t, de, de + QPoint(3, 2));
    QCOMPARE(movido.size(), 0);
    QCOMPARE(t.selecao(), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    QCOMPARE(t.mapa().noPorChave(QStringLiteral("1"))->x, 100.0);
}

void TesteEntradaMapa::grupoParaNaBordaDoMundo()
{
    TelaMapa t;
    dar(t, {true, false, {}});
    apoio::preparar(t, mapaBase(), 1);
    t.definirSelecao({QStringLiteral("1"), QStringLiteral("2")});
    QSignalSpy movido(&t, &TelaMapa::noMovido);
    const QPoint de = centro(t, QStringLiteral("2"));
    // The limit applies to the shift of the whole group, not node by node. The pointer asks for
    // (-300, -250), but "1" has just 100 free in each direction, so both nodes move by (-100,
    // -100). Clamped alone, "2" would have reached x = 100 and the spacing would be lost.
    arrastar(&t, de, de + QPoint(-300, -250));
    // "1" chega a x = 0 e y = 0; "2" mantém os 300 de distância.
    QCOMPARE(movimentos(movido), (QList<QList<int>>{{1, 0, 0}, {2, 300, 0}}));
}

void TesteEntradaMapa::quadrosDoArrasto_data()
{
    QTest::addColumn<QStringList>("selecao");
    QTest::addColumn<QString>("arrastado");
    QTest::addColumn<QPoint>("passo");
    QTest::addColumn<bool>("grade");
    QTest::addColumn<double>("zoom");
    // True marks a row whose dragged node stays clear of the others, which is what allows a
    // comparison in the middle of the drag. It also keeps the extra links out of the map.
    QTest::addColumn<bool>("semSobreposicao");
    // Five steps of (30, 45) bring "1" to (250, 325). Its lower edge is then at y = 379, above
    // "3", which begins at y = 400.
    QTest::newRow("um nó e o seu enlace")
        << QStringList{} << QStringLiteral("1") << QPoint(30, 45) << true << 1.0 << true;
    QTest::newRow("grupo") << QStringList{QStringLiteral("1"), QStringLiteral("3")} << QStringLiteral("3")
                           << QPoint(25, -20) << false << 1.0 << false;
    // Five steps of 60 bring "1" from x = 100 to x = 400, exactly where "2" lies. As "2" comes
    // later in the list, a layer order that differs from common painting would show here.
    QTest::newRow("nó arrastado para baixo de outro que vem depois na lista")
        << QStringList{} << QStringLiteral("1") << QPoint(60, 0) << true << 1.0 << false;
    // At zoom 0.5 the pointer path of (300, 250) px stands for (600, 500) in the world, so the
    // group ends well beyond where the nodes were.
    QTest::newRow("grupo sai do conteúdo e o fundo muda")
        << QStringList{QStringLiteral("2"), QStringLiteral("3")} << QStringLiteral("2") << QPoint(60, 50) << true << 0.5
        << false;
    QTest::newRow("aproximado") << QStringList{} << QStringLiteral("3") << QPoint(-10, 15) << true << 2.0 << false;
}

// Durante o arrasto as camadas saem sem os nós arrastados; o quadro depois de
// soltar é o de uma pintura nova do mesmo mapa, e no meio (sem nada sobreposto)
// o quadro só difere pelo arredondamento da composição das camadas.
void TesteEntradaMapa::quadrosDoArrasto()
{
    QFETCH(QStringList, selecao);
    QFETCH(QString, arrastado);
    QFETCH(QPoint, passo);
    QFETCH(bool, grade);
    QFETCH(double, zoom);
    QFETCH(bool, semSobreposicao);
    TelaMapa t;
    dar(t, {true, false, {}});
    PrefsMapa prefs;
    prefs.grade = grade;
    t.definirPrefs(prefs);
    Mapa m = mapaBase();
    // The extra links join the three nodes of the view in a triangle, so both links tied to a
    // dragged node and links between nodes left in place can occur.
    if (!semSobreposicao)
        m.enlaces += {apoio::enlace(6, QStringLiteral("2"), QStringLiteral("3")),
                      apoio::enlace(7, QStringLiteral("1"), QStringLiteral("3"), true)};
    apoio::preparar(t, m, 1);
    t.centrarEm(QPointF(300, 250), zoom);
    if (!selecao.isEmpty())
        t.definirSelecao(selecao);
    QSignalSpy movido(&t, &TelaMapa::noMovido);
    const QImage antes = t.grab().toImage();
    const QPoint de = centro(t, arrastado);
    QTest::mousePress(&t, Qt::LeftButton, {}, de);
    QImage meio;
    // Grabbing after each move forces a paint per step, so the drag frames are really drawn
    // several times and not merged into one.
    for (int i = 1; i <= 5; ++i) {
        QTest::mouseMove(&t, de + passo * i);
        meio = t.grab().toImage();
    }
    // Guards the checks that follow: if the drag had changed nothing on screen, comparing later
    // frames would prove little.
    QVERIFY(meio != antes);
    if (semSobreposicao)
        QVERIFY2(maiorDiferenca(meio, pinturaNova(t)) <= 2, "quadro do arrasto longe da pintura comum");
    QTest::mouseRelease(&t, Qt::LeftButton, {}, de + passo * 5);
    QVERIFY(!movido.isEmpty());
    const QImage depois = t.grab().toImage();
    // After the release no tolerance is left: the frame must match a fresh painting pixel by
    // pixel.
    QCOMPARE(depois, pinturaNova(t));
    // Um arrasto novo depois de soltar volta a montar as camadas.
    const QPoint de2 = centro(t, arrastado);
    // The centre is read again because the first drag moved the node. The pointer now goes back
    // four of the five steps, so the nodes do not end where they began. Where "1" lies exactly
    // under "2", the check holds whichever of them the press takes, since the fresh picture uses
    // the map of t.
    QTest::mousePress(&t, Qt::LeftButton, {}, de2);
    QTest::mouseMove(&t, de2 - passo * 2);
    (void)t.grab();
    QTest::mouseMove(&t, de2 - passo * 4);
    (void)t.grab();
    QTest::mouseRelease(&t, Qt::LeftButton, {}, de2 - passo * 4);
    QCOMPARE(t.grab().toImage(), pinturaNova(t));
}

// Despite the name, the drag is expected to end when the new map arrives: no noMovido is sent and
// "1" stays at x = 100, although the pointer goes on moving and the button is released later.
void TesteEntradaMapa::arrastoSobreviveAMapaNovo()
{
    TelaMapa t;
    dar(t, {true, false, {}});
    apoio::preparar(t, mapaBase(), 1);
    QSignalSpy movido(&t, &TelaMapa::noMovido);
    const QPoint de = centro(t, QStringLiteral("1"));
    QTest::mousePress(&t, Qt::LeftButton, {}, de);
    QTest::mouseMove(&t, de + QPoint(20, 0));
    // Um mapa novo chega no meio do arrasto: as listas são refeitas e o arrasto acaba.
    Mapa novo = mapaBase();
    // Putting "7" in front shifts "1" from index 0 to index 1, and the 200 nodes added below make
    // the list grow. A drag that still held an old index or pointer would move the wrong node or
    // read stale memory.
    novo.nos.prepend(dispositivo(QStringLiteral("7"), 1, 900, 900));
    for (int i = 0; i < 200; ++i)
        novo.nos.append(dispositivo(QString::number(100 + i), 2, 900, 900));
    t.definirMapa(novo);
    QTest::mouseMove(&t, de + QPoint(60, 0));
    QTest::mouseRelease(&t, Qt::LeftButton, {}, de + QPoint(60, 0));
    QCOMPARE(movido.size(), 0);
    QCOMPARE(t.mapa().noPorChave(QStringLiteral("1"))->x, 100.0);
}

void TesteEntradaMapa::botaoDireito_data()
{
    QTest::addColumn<QStringList>("selecao");
    QTest::addColumn<QPoint>("ponto");
    QTest::addColumn<QString>("sinal");
    QTest::addColumn<int>("quantidade");
    const QStringList dois{QStringLiteral("2"), QStringLiteral("3")};
    // The points are the centres of "1" and "3", the middle of link 5 and an empty spot. The menu
    // for the selection needs a click on a selected node and more than that one selected;
    // quantidade is compared just in that row.
    QTest::newRow("nó fora de uma seleção de dois: menu do nó") << dois << QPoint(175, 127) << "no" << 0;
    QTest::newRow("nó de uma seleção de dois: menu da seleção") << dois << QPoint(175, 427) << "selecao" << 2;
    QTest::newRow("único selecionado: menu do nó") << QStringList{QStringLiteral("1")} << QPoint(175, 127) << "no" << 0;
    QTest::newRow("enlace") << dois << QPoint(325, 127) << "enlace" << 0;
    QTest::newRow("fundo") << dois << QPoint(700, 500) << "fundo" << 0;
}

void TesteEntradaMapa::botaoDireito()
{
    QFETCH(QStringList, selecao);
    QFETCH(QPoint, ponto);
    QFETCH(QString, sinal);
    QFETCH(int, quantidade);
    TelaMapa t;
    dar(t, {true, true, {}});
    apoio::preparar(t, mapaBase(), 1);
    t.definirSelecao(selecao);
    QSignalSpy no(&t, &TelaMapa::menuNoPedido);
    QSignalSpy sel(&t, &TelaMapa::menuSelecaoPedido);
    QSignalSpy enl(&t, &TelaMapa::menuEnlacePedido);
    QSignalSpy fundo(&t, &TelaMapa::menuFundoPedido);
    QTest::mouseClick(&t, Qt::RightButton, {}, ponto);
    // Each count is 1 for the expected signal and 0 for the others, so one click must open exactly
    // one menu.
    QCOMPARE(no.size(), int(sinal == QLatin1String("no")));
    QCOMPARE(sel.size(), int(sinal == QLatin1String("selecao")));
    QCOMPARE(enl.size(), int(sinal == QLatin1String("enlace")));
    QCOMPARE(fundo.size(), int(sinal == QLatin1String("fundo")));
    if (!sel.isEmpty())
        QCOMPARE(sel.at(0).at(1).toInt(), quantidade);
    // The signal carries a point that equals the clicked one because the view has not been moved
    // or zoomed.
    if (!fundo.isEmpty())
        QCOMPARE(fundo.at(0).at(0).toPointF(), QPointF(700, 500));
    if (!enl.isEmpty())
        QCOMPARE(enl.at(0).at(0).value<Enlace>().codigo, 5);
    // A right click leaves the selection alone, even on a node outside it.
    QCOMPARE(t.selecao(), selecao);
}

void TesteEntradaMapa::cliqueNoFundoENoEnlace()
{
    TelaMapa t;
    dar(t, {true, false, {}});
    apoio::preparar(t, mapaBase(), 1);
    const QStringList dois{QStringLiteral("1"), QStringLiteral("2")};
    t.definirSelecao(dois);
    QSignalSpy aberto(&t, &TelaMapa::enlaceAberto);
    // The steps share one selection, so their order matters: the link click and the Shift click
    // must keep it, and the plain click on the background, which empties it, comes last.
    QTest::mouseClick(&t, Qt::LeftButton, {}, QPoint(325, 127));
    QCOMPARE(aberto.size(), 1);
    QCOMPARE(t.selecao(), dois);
    QTest::mouseClick(&t, Qt::LeftButton, Qt::ShiftModifier, QPoint(700, 500));
    QCOMPARE(t.selecao(), dois);
    QTest::mouseClick(&t, Qt::LeftButton, {}, QPoint(700, 500));
    QVERIFY(t.selecao().isEmpty());
}

void TesteEntradaMapa::banda_data()
{
    QTest::addColumn<QStringList>("antes");
    QTest::addColumn<Qt::KeyboardModifiers>("mod");
    QTest::addColumn<QRect>("banda");
    QTest::addColumn<QStringList>("depois");
    // A QRect built from two points gives back exactly those points as topLeft and bottomRight, so
    // they serve as the start and end of the drag.
    const QRect todos(QPoint(50, 50), QPoint(600, 500));
    QTest::newRow("banda sem modificador troca a seleção")
        << QStringList{QStringLiteral("2")} << Qt::KeyboardModifiers() << QRect(QPoint(50, 50), QPoint(300, 500))
        << QStringList{QStringLiteral("1"), QStringLiteral("3")};
    // The band covers "1", "2" and "3". The two already selected keep their places and "1" alone
    // is appended, giving "3", "2", "1".
    QTest::newRow("banda com Shift acrescenta no fim, sem repetir")
        << QStringList{QStringLiteral("3"), QStringLiteral("2")} << Qt::KeyboardModifiers(Qt::ShiftModifier) << todos
        << QStringList{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")};
    // The line y = 127 runs through the centres of "1" and "2", yet neither is taken. The old
    // selection is still replaced, so the result is empty.
    QTest::newRow("banda de altura zero não pega nada") << QStringList{QStringLiteral("2")} << Qt::KeyboardModifiers()
                                                        << QRect(QPoint(20, 127), QPoint(600, 127)) << QStringList{};
}

void TesteEntradaMapa::banda()
{
    QFETCH(QStringList, antes);
    QFETCH(Qt::KeyboardModifiers, mod);
    QFETCH(QRect, banda);
    QFETCH(QStringList, depois);
    TelaMapa t;
    // No rights are granted here: selecting with a band must work without them.
    apoio::preparar(t, mapaBase(), 1);
    t.definirSelecao(antes);
    const QPoint inicio = banda.topLeft(); // no fundo

    QTest::mousePress(&t, Qt::LeftButton, mod, inicio);
    QTest::mouseMove(&t, banda.bottomRight());
    QTest::mouseRelease(&t, Qt::LeftButton, mod, banda.bottomRight());
    QCOMPARE(t.selecao(), depois);
}

void TesteEntradaMapa::teclado()
{
    TelaMapa t;
    apoio::preparar(t, mapaBase(), 1);
    QSignalSpy exclusao(&t, &TelaMapa::exclusaoPedida);
    t.setFocus();
    // Nothing is selected yet, so Delete must not ask for a deletion.
    QTest::keyClick(&t, Qt::Key_Delete);
    QCOMPARE(exclusao.size(), 0);
    // Ctrl+A pega os nós da vista, mesmo sem direito de movê-los.
    QTest::keyClick(&t, Qt::Key_A, Qt::ControlModifier);
    // "4" is missing because it belongs to network 2. Backspace then asks for the deletion of
    // these three keys in a single signal.
    const QStringList vista{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    QCOMPARE(t.selecao(), vista);
    QTest::keyClick(&t, Qt::Key_Backspace);
    QCOMPARE(exclusao.size(), 1);
    QCOMPARE(exclusao.at(0).at(0).toStringList(), vista);
}

void TesteEntradaMapa::empurroes_data()
{
    QTest::addColumn<bool>("editar");
    QTest::addColumn<double>("xMaior");
    QTest::addColumn<Qt::KeyboardModifiers>("mod");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QPointF>("andou");
    QTest::newRow("direita anda 1") << true << 400.0 << Qt::KeyboardModifiers() << int(Qt::Key_Right) << QPointF(1, 0);
    QTest::newRow("Shift+direita anda 10")
        << true << 400.0 << Qt::KeyboardModifiers(Qt::ShiftModifier) << int(Qt::Key_Right) << QPointF(10, 0);
    // From 19995 there are 5 units left before the edge at 20000, so a step of 10 is cut to 5. The
    // cut applies to "1" as well, although it has plenty of room.
    QTest::newRow("Shift+direita em 19995 anda 5")
        << true << 19995.0 << Qt::KeyboardModifiers(Qt::ShiftModifier) << int(Qt::Key_Right) << QPointF(5, 0);
    QTest::newRow("em 20000 não anda") << true << 20000.0 << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                       << int(Qt::Key_Right) << QPointF(0, 0);
    QTest::newRow("cima anda -1") << true << 400.0 << Qt::KeyboardModifiers() << int(Qt::Key_Up) << QPointF(0, -1);
    // The three devices are in proprios here, which is enough to drag them with the mouse but not
    // to push them with the arrow keys.
    QTest::newRow("sem direito de editar não anda")
        << false << 400.0 << Qt::KeyboardModifiers() << int(Qt::Key_Left) << QPointF(0, 0);
}

void TesteEntradaMapa::empurroes()
{
    QFETCH(bool, editar);
    QFETCH(double, xMaior);
    QFETCH(Qt::KeyboardModifiers, mod);
    QFETCH(int, tecla);
    QFETCH(QPointF, andou);
    Mapa m = mapaBase();
    // Index 1 is "2", the node farthest to the right and so the one that meets the edge first.
    m.nos[1].x = xMaior;
    TelaMapa t;
    dar(t, {editar, false, {1, 2, 3}});
    t.definirIntervaloMovimentos(1);
    apoio::preparar(t, m, 1);
    t.definirSelecao({QStringLiteral("1"), QStringLiteral("2")});
    QSignalSpy movido(&t, &TelaMapa::noMovido);
    t.setFocus();
    QTest::keyClick(&t, Qt::Key(tecla), mod);
    // The map changes at once with the key, before the delayed signals. The checks on positions
    // therefore need no wait, while the one for two signals, one per selected node, does.
    QCOMPARE(QPointF(t.mapa().noPorChave(QStringLiteral("2"))->x, t.mapa().noPorChave(QStringLiteral("2"))->y),
             QPointF(xMaior, 100) + andou);
    QCOMPARE(t.mapa().noPorChave(QStringLiteral("1"))->x, 100 + andou.x());
    if (andou.isNull()) {
        QCOMPARE(movido.size(), 0);
    } else {
        QTRY_COMPARE(movido.size(), 2);
    }
}

void TesteEntradaMapa::empurroesSaemUmaVez()
{
    TelaMapa t;
    dar(t, {true, false, {}});
    // A longer interval than in empurroes, so that the five key presses fit before the signals go
    // out.
    t.definirIntervaloMovimentos(50);
    apoio::preparar(t, mapaBase(), 1);
    t.definirSelecao({QStringLiteral("3"), QStringLiteral("1")});
    QSignalSpy movido(&t, &TelaMapa::noMovido);
    t.setFocus();
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(&t, Qt::Key_Down);
    QCOMPARE(movido.size(), 0);
    QTRY_COMPARE(movido.size(), 2);
    // Five presses add up to 5 units, from 400 to 405 and from 100 to 105, and each node is
    // reported once with its final position, in the order of the selection.
    QCOMPARE(movimentos(movido), (QList<QList<int>>{{3, 100, 405}, {1, 100, 105}}));
}

void TesteEntradaMapa::rodaAproximaEmTornoDoPonteiro()
{
    TelaMapa t;
    apoio::preparar(t, mapaBase(), 1);
    const QPointF ponteiro(250, 170);
    const QPointF mundo = t.paraMundo(ponteiro);
    const auto roda = [&](int delta) {
        // The pixel delta is left empty and the angle delta carries the movement; 120 is one notch
        // of a common wheel. sendEvent delivers at once, so the zoom can be read on the next line.
        QWheelEvent e(ponteiro, t.mapToGlobal(ponteiro), QPoint(), QPoint(0, delta), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&t, &e);
    };
    roda(120);
    QCOMPARE(t.zoom(), 1.1);
    QCOMPARE(t.paraMundo(ponteiro), mundo);
    for (int i = 0; i < 20; ++i)
        roda(120);
    // The zoom stops at 3.0. One more notch must then leave the offset untouched, or the view
    // would drift while the zoom stands still.
    QCOMPARE(t.zoom(), 3.0);
    const QPointF desl = t.deslocamento();
    roda(120);
    QCOMPARE(t.deslocamento(), desl);
    QCOMPARE(t.paraMundo(ponteiro), mundo);
}

void TesteEntradaMapa::redesNaVisaoGeral()
{
    Mapa m = mapaBase();
    m.nos.append(dispositivo(QStringLiteral("8"), 0, 900, 900)); // sem rede: cria "rede:sem"
    TelaMapa t;
    // The right to edit networks is enough here; editing the map stays off.
    dar(t, {false, true, {}});
    apoio::preparar(t, m, 0);
    QSignalSpy aberta(&t, &TelaMapa::redeAberta);
    QSignalSpy movida(&t, &TelaMapa::redeMovida);
    const QPoint hex1 = centro(t, QStringLiteral("rede:1"));
    // Clique sem arrasto abre na soltura; o duplo-clique que segue não repete.
    QTest::mouseClick(&t, Qt::LeftButton, {}, hex1);
    QCOMPARE(aberta.size(), 1);
    QCOMPARE(aberta.at(0).at(0).toInt(), 1);
    QTest::mouseDClick(&t, Qt::LeftButton, {}, hex1);
    QCOMPARE(aberta.size(), 1);
    // Arrastar a rede 1 informa; a de sem rede arrasta mas não informa; o clique nela abre -1.
    arrastar(&t, hex1, hex1 + QPoint(40, 40));
    // The first drag sends one signal. The count is still 1 after the second drag, which is how
    // the silence of "rede:sem" is checked.
    QCOMPARE(movida.size(), 1);
    QCOMPARE(movida.at(0).at(0).toInt(), 1);
    const QPoint sem = centro(t, QStringLiteral("rede:sem"));
    arrastar(&t, sem, sem + QPoint(40, 40));
    QCOMPARE(movida.size(), 1);
    QTest::mouseClick(&t, Qt::LeftButton, {}, sem + QPoint(40, 40));
    QCOMPARE(aberta.last().at(0).toInt(), -1);
}

void TesteEntradaMapa::arrastoDaVista()
{
    TelaMapa t;
    dar(t, {true, false, {}});
    apoio::preparar(t, mapaBase(), 1);
    QSignalSpy movido(&t, &TelaMapa::noMovido);
    // Com o botão do meio o arrasto move a vista mesmo começando num nó.
    const QPoint de = centro(t, QStringLiteral("1"));
    QTest::mousePress(&t, Qt::MiddleButton, {}, de);
    QTest::mouseMove(&t, de + QPoint(30, 40));
    QTest::mouseRelease(&t, Qt::MiddleButton, {}, de + QPoint(30, 40));
    // The offset follows the pointer one to one in pixels, and the later check adds to it: (30,
    // 40) plus (-10, -20) gives (20, 20).
    QCOMPARE(t.deslocamento(), QPointF(30, 40));
    // No modo mover, no fundo o esquerdo move a vista; num nó ainda arrasta o nó.
    t.definirModoMover(true);
    arrastar(&t, QPoint(700, 500), QPoint(690, 480));
    QCOMPARE(t.deslocamento(), QPointF(20, 20));
    QVERIFY(t.selecao().isEmpty());
    arrastar(&t, centro(t, QStringLiteral("1")), centro(t, QStringLiteral("1")) + QPoint(10, 0));
    // The spy has been listening since before the first gesture, so a count of 1 also shows that
    // dragging with the middle button on the node did not move it.
    QCOMPARE(movido.size(), 1);
}

void TesteEntradaMapa::escape()
{
    TelaMapa t;
    dar(t, {true, false, {}});
    apoio::preparar(t, mapaBase(), 1);
    QSignalSpy avisos(&t, &TelaMapa::aviso);
    t.definirModoEdicao(TelaMapa::Ligar, QStringLiteral("1"));
    QCOMPARE(t.selecao(), QStringList{QStringLiteral("1")});
    t.setFocus();
    QTest::keyClick(&t, Qt::Key_Escape);
    QCOMPARE(t.modo(), TelaMapa::Nenhum);
    // Reads the last notice, so one sent on entering the mode would not disturb the check.
    QCOMPARE(avisos.last().at(0).toString(), QStringLiteral("Modo cancelado."));
    t.definirSelecao({QStringLiteral("2")});
    // With no mode active, Escape clears the selection; while a mode is active, it ends the mode.
    QTest::keyClick(&t, Qt::Key_Escape);
    QVERIFY(t.selecao().isEmpty());
}

// Creates the QApplication that widgets need. The .moc file is included below because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(TesteEntradaMapa)
#include "TesteEntradaMapa.moc"
