/*
 * Checks the pure functions behind the map: node sizes, hit testing of nodes and links, link
 * geometry, automatic placement, the status text, link animation and the network hexagon. No
 * widget is created; small nodes and maps are built by hand and passed straight to the kr
 * functions, and the results are compared with numbers on both sides of each limit. Slots ending
 * in _data supply the rows for the slot of the same name. Calls carry the prefix kr:: where a test
 * slot has the same name as the function, since the slot would hide it.
 */
#include <cmath>

#include <QtTest>

#include "mapa/DesenhoEnlace.h"
#include "mapa/DesenhoNo.h"
#include "mapa/GeometriaMapa.h"

using namespace kr;

namespace {

// A width or height of 0 means that no size is stored, so the default for the kind of node
// applies. The node counts as placed; the placement test clears temPosicao itself.
No no(const QString& chave, double x, double y, int larg = 0, int alt = 0)
{
    No n;
    n.chave = chave;
    n.x = x;
    n.y = y;
    n.larg = larg;
    n.alt = alt;
    n.temPosicao = true;
    return n;
}

Enlace enlace(int codigo, const QString& a, const QString& b)
{
    Enlace e;
    e.codigo = codigo;
    e.origem = a;
    e.destino = b;
    return e;
}

// Dois nós 10 × 10 com centros em (0, 0) e (100, 0): o enlace corre sobre o eixo x.
Mapa mapaDeUmEnlace()
{
    Mapa m;
    m.nos = {no(QStringLiteral("a"), -5, -5, 10, 10), no(QStringLiteral("b"), 95, -5, 10, 10)};
    m.enlaces = {enlace(1, QStringLiteral("a"), QStringLiteral("b"))};
    // Called once the lists are filled, so that the lookups by key see these nodes.
    m.reindexar();
    return m;
}

} // namespace

class TesteGeometriaMapa : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tamanhoDoNo_data();
    void tamanhoDoNo();
    void noNoPonto_data();
    void noNoPonto();
    void enlaceNoPonto_data();
    void enlaceNoPonto();
    void enlaceEmEmpateOuSemPonta();
    void geometriaDoEnlace_data();
    void geometriaDoEnlace();
    void posicionarNosSemPosicao();
    void resumoDoEstado_data();
    void resumoDoEstado();
    void animacaoDoEnlace_data();
    void animacaoDoEnlace();
    void hexagonoOcupaORetangulo();
};

void TesteGeometriaMapa::tamanhoDoNo_data()
{
    QTest::addColumn<int>("larg");
    QTest::addColumn<int>("alt");
    QTest::addColumn<bool>("ehRede");
    QTest::addColumn<bool>("objeto");
    QTest::addColumn<QSizeF>("esperado");
    // Zero and negative sizes both fall back to the default: 150 × 54 for a device, 130 × 80 for
    // an object, 160 × 100 for a network. When a node is both network and object, the network size
    // wins.
    QTest::newRow("dispositivo com 0 e -5 usa o padrão") << 0 << -5 << false << false << QSizeF(150, 54);
    QTest::newRow("objeto padrão") << 0 << 0 << false << true << QSizeF(130, 80);
    QTest::newRow("rede marcada como objeto: rede primeiro") << 0 << 0 << true << true << QSizeF(160, 100);
    QTest::newRow("tamanho guardado vale") << 90 << 40 << false << true << QSizeF(90, 40);
}

void TesteGeometriaMapa::tamanhoDoNo()
{
    QFETCH(int, larg);
    QFETCH(int, alt);
    QFETCH(bool, ehRede);
    QFETCH(bool, objeto);
    QFETCH(QSizeF, esperado);
    No n = no(QStringLiteral("n"), 10, 20, larg, alt);
    n.ehRede = ehRede;
    n.objeto = objeto;
    QCOMPARE(QSizeF(larguraDoNo(n), alturaDoNo(n)), esperado);
    QCOMPARE(retanguloDoNo(n), QRectF(QPointF(10, 20), esperado));
    // The position is the top-left corner, so a default device at (10, 20) has its centre at (85,
    // 47).
    QCOMPARE(centroDoNo(n), QPointF(10 + esperado.width() / 2, 20 + esperado.height() / 2));
}

void TesteGeometriaMapa::noNoPonto_data()
{
    QTest::addColumn<QPointF>("ponto");
    QTest::addColumn<bool>("rejeitaDeCima");
    QTest::addColumn<QString>("esperado");
    // "baixo" em (0,0) 150 × 54; "cima" em (100,0) por cima dele.
    QTest::newRow("sobreposição: o último da lista") << QPointF(120, 10) << false << QStringLiteral("cima");
    QTest::newRow("filtro recusa o de cima: o seguinte") << QPointF(120, 10) << true << QStringLiteral("baixo");
    // The point (150, 54) is the bottom right corner of "baixo" but also lies on the edge of
    // "cima", which spans x from 100 to 250. The filter removes "cima" so that the row tests the
    // border of "baixo" alone.
    QTest::newRow("borda direita conta") << QPointF(150, 54) << true << QStringLiteral("baixo");
    QTest::newRow("canto superior esquerdo conta") << QPointF(0, 0) << false << QStringLiteral("baixo");
    QTest::newRow("fora de todos") << QPointF(300, 10) << false << QString();
}

void TesteGeometriaMapa::noNoPonto()
{
    QFETCH(QPointF, ponto);
    QFETCH(bool, rejeitaDeCima);
    QFETCH(QString, esperado);
    const QList<No> nos = {no(QStringLiteral("baixo"), 0, 0), no(QStringLiteral("cima"), 100, 0)};
    // Left empty unless the row asks for a filter; an empty filter accepts any node.
    FiltroNo filtro;
    if (rejeitaDeCima)
        filtro = [](const No& n) { return n.chave != QLatin1String("cima"); };
    const No* achado = kr::noNoPonto(nos, ponto, filtro);
    // No hit comes back as a null pointer, turned here into the empty key that the last row
    // expects.
    QCOMPARE(achado ? achado->chave : QString(), esperado);
}

void TesteGeometriaMapa::enlaceNoPonto_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("distancia");
    QTest::addColumn<bool>("acerta");
    // The rows fit a reach of 10 px on screen, or 10 / zoom in the world, capped at 14: 10 at zoom
    // 1, 5 at zoom 2, and 14 instead of 20 at zoom 0.5. Zoom 0 must also end at the cap and not in
    // a division by zero.
    QTest::newRow("zoom 1, a 10: acerta") << 1.0 << 10.0 << true;
    QTest::newRow("zoom 1, a 10.1: erra") << 1.0 << 10.1 << false;
    QTest::newRow("zoom 0.5, a 14: acerta") << 0.5 << 14.0 << true;
    QTest::newRow("zoom 0.5, a 14.1: o limite é 14, não 20") << 0.5 << 14.1 << false;
    QTest::newRow("zoom 0, a 14: ainda acerta") << 0.0 << 14.0 << true;
    QTest::newRow("zoom 2, a 5.1: erra") << 2.0 << 5.1 << false;
}

void TesteGeometriaMapa::enlaceNoPonto()
{
    QFETCH(double, zoom);
    QFETCH(double, distancia);
    QFETCH(bool, acerta);
    const Mapa m = mapaDeUmEnlace();
    // The link lies on the x axis, so the y of the point is its distance from the link. At x = 50
    // the point is far from both nodes.
    QCOMPARE(kr::enlaceNoPonto(m, QPointF(50, distancia), zoom, {}) != nullptr, acerta);
}

void TesteGeometriaMapa::enlaceEmEmpateOuSemPonta()
{
    Mapa m = mapaDeUmEnlace();
    m.enlaces.append(enlace(2, QStringLiteral("b"), QStringLiteral("a"))); // mesma linha: empate
    // Comes first in the list but has an end that does not exist, so it must be skipped. Links 1
    // and 2 are then equally near, and the one earlier in the list, 1, wins.
    m.enlaces.prepend(enlace(3, QStringLiteral("a"), QStringLiteral("sumiu")));
    const Enlace* e = kr::enlaceNoPonto(m, QPointF(50, 3), 1, {});
    QVERIFY(e);
    QCOMPARE(e->codigo, 1);

    // Pontas com o mesmo centro: mede até o centro.
    Mapa ponto;
    ponto.nos = {no(QStringLiteral("a"), 0, 0, 10, 10), no(QStringLiteral("b"), 0, 0, 10, 10)};
    ponto.enlaces = {enlace(7, QStringLiteral("a"), QStringLiteral("b"))};
    ponto.reindexar();
    // Both centres are at (5, 5), so the link has no length and the distance is taken to that
    // point: 6 is within the reach of 10, while 10.1 below is not.
    QVERIFY(kr::enlaceNoPonto(ponto, QPointF(11, 5), 1, {}));
    QVERIFY(!kr::enlaceNoPonto(ponto, QPointF(15.1, 5), 1, {}));

    // Filtro que recusa uma ponta esconde o enlace.
    const FiltroNo semB = [](const No& n) { return n.chave != QLatin1String("b"); };
    // The point is right on the line, so the missing result can come from the filter alone; links
    // 1 and 2 both end at "b".
    QVERIFY(!kr::enlaceNoPonto(m, QPointF(50, 0), 1, semB));
}

void TesteGeometriaMapa::geometriaDoEnlace_data()
{
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("dy");
    QTest::addColumn<bool>("valida");
    QTest::newRow("centros a 0.5: inválida") << 0.5 << 0.0 << false;
    // Each end stops 8 beyond the edge of its node, so side by side a link loses 75 + 8 = 83 at
    // either end. Centres 200 apart leave 34, which is still valid; 199.9 leaves 33.9, which is
    // not.
    QTest::newRow("lado a lado a 200: válida no limite") << 200.0 << 0.0 << true;
    QTest::newRow("lado a lado a 199.9: inválida") << 199.9 << 0.0 << false;
    QTest::newRow("na vertical a 200: válida") << 0.0 << 200.0 << true;
}

void TesteGeometriaMapa::geometriaDoEnlace()
{
    QFETCH(double, dx);
    QFETCH(double, dy);
    QFETCH(bool, valida);
    const No a = no(QStringLiteral("a"), 0, 0);
    const No b = no(QStringLiteral("b"), dx, dy);
    const GeometriaEnlace g = kr::geometriaDoEnlace(a, b);
    QCOMPARE(g.valida, valida);
    if (!valida) {
        // An invalid geometry keeps a length of 0 and default points, so a caller has to look at
        // valida first.
        QCOMPARE(g.comprimento, 0.0);
        QCOMPARE(g.inicio, QPointF());
        return;
    }
    const QPointF ca = centroDoNo(a);
    if (dy == 0) {
        QCOMPARE(g.inicio, ca + QPointF(83, 0));
        QCOMPARE(g.fim, centroDoNo(b) - QPointF(83, 0));
        QCOMPARE(g.comprimento, 34.0);
        QCOMPARE(g.angulo, 0.0);
    } else {
        QCOMPARE(g.inicio, ca + QPointF(0, 35)); // meia altura 27 + 8
        // The vertical case loses 35 at each end, so 200 - 70 = 130. The angle is positive a
        // quarter turn because "b" has the larger y.
        QCOMPARE(g.comprimento, 130.0);
        QCOMPARE(g.angulo, M_PI / 2);
    }
}

void TesteGeometriaMapa::posicionarNosSemPosicao()
{
    QList<No> soltos;
    for (int i = 0; i < 6; ++i) {
        No n = no(QString::number(i), 0, 0);
        n.temPosicao = false;
        soltos.append(n);
    }
    kr::posicionarNosSemPosicao(soltos);
    // The grid starts at (30, 30) with five nodes per row. Columns are 200 apart, so the fifth
    // node is at 30 + 4 × 200 = 830; rows are 108 apart, so the sixth starts again at (30, 138).
    QCOMPARE(QPointF(soltos.at(0).x, soltos.at(0).y), QPointF(30, 30));
    QCOMPARE(QPointF(soltos.at(4).x, soltos.at(4).y), QPointF(830, 30));
    QCOMPARE(QPointF(soltos.at(5).x, soltos.at(5).y), QPointF(30, 138));
    QVERIFY(soltos.at(5).temPosicao);

    // Abaixo de tudo o que já tinha lugar, a partir do menor x; e tudo preso ao mundo.
    No longe = no(QStringLiteral("longe"), 25000, -3);
    No alto = no(QStringLiteral("alto"), 400, 500, 0, 100);
    No solto = no(QStringLiteral("solto"), 0, 0);
    solto.temPosicao = false;
    QList<No> mistos = {longe, alto, solto};
    kr::posicionarNosSemPosicao(mistos);
    // A node that already has a place is also limited to the world: 25000 becomes 20000 and -3
    // becomes 0.
    QCOMPARE(QPointF(mistos.at(0).x, mistos.at(0).y), QPointF(20000, 0));
    // "alto" ends lowest, at 500 + 100 = 600, and the free node goes 108 further down, to 708. Its
    // x is the smallest among the placed nodes, 400; its own initial 0 does not count.
    QCOMPARE(QPointF(mistos.at(2).x, mistos.at(2).y), QPointF(400, 708));
}

void TesteGeometriaMapa::resumoDoEstado_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<double>("latencia");
    QTest::addColumn<double>("cpu");
    QTest::addColumn<QString>("esperado");
    // A value of -1 stands for unknown and drops its part together with the separator. An empty
    // status suppresses the whole text, even when both numbers are known.
    QTest::newRow("latência e CPU com três espaços") << "online" << 12.5 << 37.0 << "12.5 ms   CPU 37%";
    QTest::newRow("latência desconhecida: só CPU") << "online" << -1.0 << 40.0 << "CPU 40%";
    QTest::newRow("status vazio: nada") << "" << 3.0 << 4.0 << "";
    QTest::newRow("seis algarismos significativos") << "offline" << 1.23456789 << -1.0 << "1.23457 ms";
}

void TesteGeometriaMapa::resumoDoEstado()
{
    QFETCH(QString, status);
    QFETCH(double, latencia);
    QFETCH(double, cpu);
    QFETCH(QString, esperado);
    Estado e;
    e.status = status;
    e.latencia = latencia;
    e.cpu = cpu;
    QCOMPARE(kr::resumoDoEstado(&e), esperado);
    // A node without a state passes a null pointer and must give an empty text.
    QCOMPARE(kr::resumoDoEstado(nullptr), QString());
}

void TesteGeometriaMapa::animacaoDoEnlace_data()
{
    QTest::addColumn<bool>("animacao");
    QTest::addColumn<bool>("porDados");
    QTest::addColumn<bool>("monitorar");
    QTest::addColumn<double>("entrada");
    QTest::addColumn<double>("saida");
    QTest::addColumn<bool>("anima");
    QTest::addColumn<double>("forca");
    QTest::newRow("animação desligada") << false << false << true << 1e9 << 1e9 << false << 0.0;
    QTest::newRow("sem por dados: as preferências") << true << false << false << -1.0 << -1.0 << true << 70.0;
    // The two rates are added: 600000 + 500000 = 1.1 million, just above the limit of 1 million,
    // gives the lowest strength seen here, 12. Exactly 1 million, in the last row, does not
    // animate.
    QTest::newRow("logo acima do limiar anima a 12") << true << true << true << 600000.0 << 500000.0 << true << 12.0;
    QTest::newRow("200 Mbit/s anima a 100") << true << true << true << 150e6 << 50e6 << true << 100.0;
    QTest::newRow("taxas desconhecidas não animam") << true << true << true << -1.0 << -1.0 << false << 0.0;
    // Monitoring matters only when the animation follows the data; the second row animates an
    // unmonitored link from the preferences.
    QTest::newRow("não monitorado nunca anima por dados") << true << true << false << 1e9 << 1e9 << false << 0.0;
    QTest::newRow("no limiar exato não anima") << true << true << true << 1e6 << -1.0 << false << 0.0;
}

void TesteGeometriaMapa::animacaoDoEnlace()
{
    QFETCH(bool, animacao);
    QFETCH(bool, porDados);
    QFETCH(bool, monitorar);
    QFETCH(double, entrada);
    QFETCH(double, saida);
    QFETCH(bool, anima);
    QFETCH(double, forca);
    PrefsMapa p;
    p.animacao = animacao;
    p.por_dados = porDados;
    // 70 differs from the 12 and 100 that the rates give, so the result shows which source was
    // used.
    p.intensidade = 70;
    p.velocidade = 70;
    Enlace e;
    e.monitorar = monitorar;
    e.entrada_bps = entrada;
    e.saida_bps = saida;
    const AnimacaoEnlace a = kr::animacaoDoEnlace(p, e);
    QCOMPARE(a.animar, anima);
    // The strength is compared just when the link animates, so the 0.0 in the other rows is a
    // filler.
    if (anima) {
        QCOMPARE(a.intensidade, forca);
        QCOMPARE(a.velocidade, forca);
    }
}

void TesteGeometriaMapa::hexagonoOcupaORetangulo()
{
    const QRectF r(10, 20, 160, 100);
    const QPainterPath h = caminhoHexagonoRede(r);
    // The path must stay within the rectangle, whose corners are nevertheless outside the shape:
    // (12, 22) is 2 units in from the corner and still misses, while (90, 21) at the top centre
    // hits.
    QVERIFY(r.contains(h.boundingRect()));
    QVERIFY(h.contains(r.center()));
    QVERIFY(!h.contains(QPointF(12, 22))); // canto do retângulo fica fora
    QVERIFY(h.contains(QPointF(r.center().x(), r.top() + 1)));
}

// Runs without an application object, which works because the tests handle plain values and a
// QPainterPath and no widget.
QTEST_APPLESS_MAIN(TesteGeometriaMapa)
#include "TesteGeometriaMapa.moc"
