/*
 * Checks what the map screen remembers between runs: zoom and centre for each network, the open
 * network, the move mode and the minimap's place. A test changes a TelaMapa, waits for its save
 * timer or forces the write, then looks at the JSON in QSettings or opens a second screen that
 * reads it back. Values are filed under a context text, and views under the network code inside
 * it. The settings are shared by all tests, so they are cleared before each one.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include "ApoioMapa.h"
#include "mapa/ConfiguracaoJson.h"
#include "mapa/Minimapa.h"

using namespace kr;
using apoio::dispositivo;

namespace {

// Outer key of the saved JSON. Some tests paste it into JSON text as it is, so it must not contain
// quotes or backslashes.
const QString kContexto = QStringLiteral("http://srv:8090|7");

Mapa duasRedes()
{
    Mapa m;
    // Network 3 is spread wide enough that fitting it needs a zoom below 1, which makes a restored
    // zoom easy to tell from a fresh fit. Its first device is centred on (1075, 1027), the point
    // used in other tests.
    m.nos = {dispositivo(QStringLiteral("1"), 3, 1000, 1000), dispositivo(QStringLiteral("2"), 3, 3000, 2000),
             dispositivo(QStringLiteral("3"), 4, 200, 200)};
    m.redes = {apoio::rede(3), apoio::rede(4)};
    return m;
}

QJsonObject vistasGuardadas()
{
    // Reads the settings again on each call, so a polling check sees the timer's write. A missing
    // or mistyped entry becomes an empty object, which simply contains no keys.
    return lerJsonConfiguracao("mapa/vista_pos").value(kContexto).toObject();
}

// Tela com contexto e o temporizador de gravação curto.
void montar(TelaMapa& t, const QSize& tamanho, int rede)
{
    t.definirIntervaloSalvarVista(1);
    t.definirContexto(kContexto);
    t.resize(tamanho);
    // Shown and exposed before the map arrives, so the fit is computed for the final size and a
    // later hide is a real one.
    t.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t));
    t.definirMapa(duasRedes());
    t.mostrarRede(rede);
}

} // namespace

class TesteVistaMapa : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void vistaVoltaDepoisDeReiniciar();
    void cadaRedeGuardaASua();
    void vistaGuardadaRecusada_data();
    void vistaGuardadaRecusada();
    void reajustarEsqueceSoAVistaMostrada();
    void esconderGravaNaHora();
    void zoomNoLimiteAindaAgenda();
    void redimensionarMantemOCentro();
    void semContextoNadaSeGrava();
    void redeAbertaPorContexto();
    void modoMoverLembradoEEncerraBanda();
    void minimapaGuardado_data();
    void minimapaGuardado();
};

void TesteVistaMapa::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Set before QSettings is first used, because a default QSettings picks its storage from these
    // names. init() erases everything kept under them, so they must not match those of an
    // installed client.
    QCoreApplication::setOrganizationName(QStringLiteral("KR_Riruradorovir"));
    QCoreApplication::setApplicationName(QStringLiteral("Cliente-vista"));
}

void TesteVistaMapa::init()
{
    // Runs before each test and before each data row, so one row's saved value cannot reach the
    // next.
    QSettings().clear();
}

void TesteVistaMapa::vistaVoltaDepoisDeReiniciar()
{
    QPointF centro;
    double zoom = 0;
    {
        // The inner block destroys the first screen before the second is built, which stands in
        // for a restart.
        TelaMapa t;
        montar(t, QSize(800, 600), 3);
        t.aplicarZoom(2);
        centro = t.paraMundo(QPointF(400, 300));
        zoom = t.zoom();
        QTRY_VERIFY(vistasGuardadas().contains(QStringLiteral("3")));
        const QJsonObject v = vistasGuardadas().value(QStringLiteral("3")).toObject();
        QCOMPARE(v.value(QStringLiteral("w")).toInt(), 800);
        QCOMPARE(v.value(QStringLiteral("h")).toInt(), 600);
    }
    // Outro tamanho de janela: mesmo zoom e mesmo centro.
    TelaMapa t;
    montar(t, QSize(1000, 700), 3);
    QCOMPARE(t.zoom(), zoom);
    // (500, 350) is the middle of the 1000 by 700 window, as (400, 300) was of the first one. The
    // centre is what gets restored, so the offset itself may differ.
    QCOMPARE(t.paraMundo(QPointF(500, 350)), centro);
}

void TesteVistaMapa::cadaRedeGuardaASua()
{
    TelaMapa t;
    montar(t, QSize(800, 600), 3);
    const double ajusteDa3 = t.zoom();
    t.aplicarZoom(2);
    const double zoomDa3 = t.zoom();
    const QPointF desl3 = t.deslocamento();
    t.mostrarRede(4); // grava a 3 pendente antes de trocar
    QVERIFY(vistasGuardadas().contains(QStringLiteral("3")));
    // Evaluates to 600 / 900, about 0.667. The lone device with its margins is only 54 + 280 = 334
    // high, so the fit is not taken from that box alone.
    QCOMPARE(t.zoom(), 600.0 / 900 < 1 ? 600.0 / 900 : 1.0);
    t.mostrarRede(3);
    QCOMPARE(t.zoom(), zoomDa3);
    QCOMPARE(t.deslocamento(), desl3);
    QVERIFY(ajusteDa3 != zoomDa3);
}

void TesteVistaMapa::vistaGuardadaRecusada_data()
{
    QTest::addColumn<QString>("texto");
    // The two-argument form of arg fills both markers in one pass, so a percent sign in the
    // inserted text would not be replaced again.
    const auto com = [](const QString& vista) { return QStringLiteral("{\"%1\":{\"3\":%2}}").arg(kContexto, vista); };
    QTest::newRow("zoom 3.5 fora da faixa") << com(QStringLiteral("{\"e\":3.5,\"cx\":1075,\"cy\":1027}"));
    QTest::newRow("centro que não mostra nenhum nó") << com(QStringLiteral("{\"e\":1,\"cx\":15000,\"cy\":15000}"));
    QTest::newRow("zoom em texto") << com(QStringLiteral("{\"e\":\"2\",\"cx\":1075,\"cy\":1027}"));
    QTest::newRow("sem cy") << com(QStringLiteral("{\"e\":2,\"cx\":1075}"));
    QTest::newRow("vista que não é objeto") << com(QStringLiteral("[1,2]"));
    QTest::newRow("JSON quebrado") << QStringLiteral("{\"%1\":{\"3\":{\"e\":2,").arg(kContexto);
    QTest::newRow("lista no lugar do objeto") << QStringLiteral("[{\"e\":2}]");
}

void TesteVistaMapa::vistaGuardadaRecusada()
{
    QFETCH(QString, texto);
    QSettings().setValue(QStringLiteral("mapa/vista_pos"), texto);
    TelaMapa t;
    montar(t, QSize(800, 600), 3);
    // Has no context, so it shows the plain fit. It must have the same size as the tested screen,
    // since the fit depends on it.
    TelaMapa referencia;
    referencia.resize(800, 600);
    referencia.definirMapa(duasRedes());
    referencia.mostrarRede(3);
    QCOMPARE(t.zoom(), referencia.zoom());
    QCOMPARE(t.deslocamento(), referencia.deslocamento());
    // A próxima mudança substitui o valor ruim por um objeto válido.
    t.aplicarZoom(1.2);
    QTRY_VERIFY(vistasGuardadas().value(QStringLiteral("3")).toObject().value(QStringLiteral("e")).isDouble());
}

void TesteVistaMapa::reajustarEsqueceSoAVistaMostrada()
{
    TelaMapa t;
    montar(t, QSize(800, 600), 3);
    t.aplicarZoom(2);
    t.mostrarRede(4);
    t.aplicarZoom(2);
    t.mostrarRede(3);
    // Changing view writes the pending one at once, so both entries are there without waiting for
    // the timer.
    QCOMPARE(vistasGuardadas().keys(), (QStringList{QStringLiteral("3"), QStringLiteral("4")}));
    t.reajustar();
    QCOMPARE(vistasGuardadas().keys(), QStringList{QStringLiteral("4")});
    // The smaller ratio wins: 800 / 2430 is about 0.33, against 600 / 1334, about 0.45.
    QCOMPARE(t.zoom(), 800.0 / 2430); // conteúdo de 2000 + 150 + 280 por 1000 + 54 + 280
}

void TesteVistaMapa::esconderGravaNaHora()
{
    TelaMapa t;
    montar(t, QSize(800, 600), 3);
    // One hour, so the timer cannot fire during the test and only hide() can cause the write.
    t.definirIntervaloSalvarVista(3600000);
    t.aplicarZoom(2);
    QVERIFY(!vistasGuardadas().contains(QStringLiteral("3")));
    t.hide();
    QCOMPARE(vistasGuardadas().value(QStringLiteral("3")).toObject().value(QStringLiteral("e")).toDouble(), t.zoom());
}

void TesteVistaMapa::zoomNoLimiteAindaAgenda()
{
    TelaMapa t;
    montar(t, QSize(800, 600), 3);
    t.definirIntervaloSalvarVista(3600000);
    t.centrarEm(QPointF(1075, 1027), 3.0);
    const QPointF antes = t.deslocamento();
    // 3 times 1.2 would be 3.6, but the zoom is held at 3. The offset must not move either, or
    // repeated zooming at the limit would drift.
    t.aplicarZoom(1.2);
    QCOMPARE(t.zoom(), 3.0);
    QCOMPARE(t.deslocamento(), antes);
    t.hide();
    QCOMPARE(vistasGuardadas().value(QStringLiteral("3")).toObject().value(QStringLiteral("e")).toDouble(), 3.0);
}

void TesteVistaMapa::redimensionarMantemOCentro()
{
    TelaMapa t;
    montar(t, QSize(800, 600), 3);
    const QPointF antes = t.deslocamento();
    t.resize(1000, 600);
    // 200 more pixels of width move the content by half of that, 100, which keeps the same point
    // in the middle.
    QCOMPARE(t.deslocamento(), antes + QPointF(100, 0));
}

void TesteVistaMapa::semContextoNadaSeGrava()
{
    TelaMapa t;
    QSignalSpy minimapa(&t, &TelaMapa::minimapaMudou);
    t.definirContexto(QString());
    QCOMPARE(minimapa.size(), 1);
    QCOMPARE(minimapa.at(0).at(0).toBool(), true);
    t.resize(800, 600);
    t.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t));
    t.definirMapa(duasRedes());
    t.mostrarRede(3);
    t.aplicarZoom(2);
    // From here each call that would normally save something is made once; with an empty context
    // none may leave a key behind.
    t.salvarRedeAberta(3);
    t.definirModoMover(true);
    t.definirMinimapaVisivel(false);
    t.salvarVista();
    QCOMPARE(t.lerRedeAberta(-2), -2);
    QVERIFY(QSettings().allKeys().isEmpty());
}

void TesteVistaMapa::redeAbertaPorContexto()
{
    TelaMapa a;
    a.definirContexto(kContexto);
    TelaMapa b;
    b.definirContexto(QStringLiteral("http://outro|7"));
    a.salvarRedeAberta(4);
    // The argument is what comes back when nothing is stored; -999 is used because no saved code
    // here equals it.
    QCOMPARE(a.lerRedeAberta(-999), 4);
    QCOMPARE(b.lerRedeAberta(-999), -999);
    b.salvarRedeAberta(-1);
    QCOMPARE(a.lerRedeAberta(-999), 4);
    QCOMPARE(b.lerRedeAberta(-999), -1);
}

void TesteVistaMapa::modoMoverLembradoEEncerraBanda()
{
    {
        TelaMapa t;
        montar(t, QSize(800, 600), 3);
        // Uma banda começa no fundo; ligar o modo mover a encerra.
        QTest::mousePress(&t, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(&t, QPoint(300, 300));
        t.definirModoMover(true);
        // Attached after the band was cut short, so a signal could only come from the release,
        // which must no longer select anything.
        QSignalSpy selecao(&t, &TelaMapa::selecaoMudou);
        QTest::mouseRelease(&t, Qt::LeftButton, {}, QPoint(300, 300));
        QCOMPARE(selecao.size(), 0);
    }
    TelaMapa t;
    t.definirContexto(kContexto);
    QVERIFY(t.modoMover());
    QCOMPARE(t.cursor().shape(), Qt::OpenHandCursor);
}

void TesteVistaMapa::minimapaGuardado_data()
{
    QTest::addColumn<QString>("guardado");
    QTest::addColumn<bool>("visivel");
    QTest::addColumn<bool>("noCanto");
    QTest::newRow("nada guardado: visível no canto") << QString() << true << true;
    // One coordinate is not enough: without both x and y the minimap stays in its corner.
    QTest::newRow("só x: fica no canto") << QStringLiteral("{\"x\":10}") << true << true;
    QTest::newRow("x e y: no lugar dado") << QStringLiteral("{\"x\":10,\"y\":20}") << true << false;
    QTest::newRow("oculto") << QStringLiteral("{\"oculto\":true}") << false << true;
    // 1e300 does not fit in an int, so the value has to be limited before it becomes a position.
    QTest::newRow("números enormes não estouram") << QStringLiteral("{\"x\":1e300,\"y\":-1e300}") << true << false;
}

void TesteVistaMapa::minimapaGuardado()
{
    QFETCH(QString, guardado);
    QFETCH(bool, visivel);
    QFETCH(bool, noCanto);
    if (!guardado.isEmpty())
        QSettings().setValue(QStringLiteral("mapa/minimapa"), QStringLiteral("{\"%1\":%2}").arg(kContexto, guardado));
    TelaMapa t;
    t.resize(1000, 700);
    QSignalSpy mudou(&t, &TelaMapa::minimapaMudou);
    t.definirContexto(kContexto);
    QCOMPARE(mudou.size(), 1);
    QCOMPARE(mudou.at(0).at(0).toBool(), visivel);
    QCOMPARE(t.minimapaVisivel(), visivel);
    t.minimapa()->reposicionar();
    // In a 1000 by 700 screen the corner place is (790, 520). The comparison gives a bool, so rows
    // with a stored position only require that it is somewhere else.
    QCOMPARE(t.minimapa()->pos() == QPoint(790, 520), noCanto);

    // Voltar ao canto esquece x e y.
    t.minimapa()->voltarAoCanto();
    const QJsonObject o = lerJsonConfiguracao("mapa/minimapa").value(kContexto).toObject();
    QVERIFY(!o.contains(QStringLiteral("x")) && !o.contains(QStringLiteral("y")));
    QCOMPARE(t.minimapa()->pos(), QPoint(790, 520));
}

QTEST_MAIN(TesteVistaMapa)
#include "TesteVistaMapa.moc"
