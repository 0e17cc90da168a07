/*
 * Checks the map's hit testing and view arithmetic without opening a window. The spatial index is
 * compared with the linear searches, which serve as the reference, over a generated map and along
 * one very long link. The other tests fix the numbers of zooming, fitting and centring, where a
 * screen point equals the world point times the zoom plus the offset.
 */
#include <QRandomGenerator>
#include <QtTest>

#include "mapa/IndiceMapa.h"
#include "mapa/TransformacaoMapa.h"

using namespace kr;

// O índice espacial responde o mesmo que as buscas lineares; e as contas da vista.
class TesteContasMapa : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void indiceIgualABuscaLinear_data();
    void indiceIgualABuscaLinear();
    void indiceComEnlaceLongoEDiagonal();
    void zoomEmTornoDoCentro();
    void ajusteAoConteudo_data();
    void ajusteAoConteudo();
    void ajusteDoMinimapa();
    void centroPeloMinimapaFicaNoConteudo();
};

void TesteContasMapa::indiceIgualABuscaLinear_data()
{
    QTest::addColumn<int>("redeVista");
    QTest::addColumn<double>("zoom");
    QTest::newRow("todas as redes, zoom 1") << 0 << 1.0;
    QTest::newRow("só a rede 2, zoom 0.2 (tolerância 14)") << 2 << 0.2;
    QTest::newRow("só a rede 1, zoom 3") << 1 << 3.0;
}

void TesteContasMapa::indiceIgualABuscaLinear()
{
    QFETCH(int, redeVista);
    QFETCH(double, zoom);
    // The fixed seed yields the same map and the same points on each run, so a failure can be
    // repeated.
    QRandomGenerator gerador(7);
    Mapa m;
    for (int i = 0; i < 600; ++i) {
        No n;
        n.chave = QString::number(i);
        // Networks cycle through 1, 2 and 3, so a filtered row sees a third of the generated
        // nodes.
        n.rede = 1 + i % 3;
        n.x = gerador.bounded(3000.0);
        n.y = gerador.bounded(3000.0);
        n.larg = i % 4 == 0 ? 300 : 0; // alguns grandes, sobrepostos a vários
        m.nos.append(n);
    }
    // Nós repetidos e enlaces com ponta ausente também entram.
    m.nos.append(m.nos.at(5));
    for (int i = 0; i < 900; ++i) {
        Enlace e;
        e.codigo = i;
        e.origem = QString::number(gerador.bounded(600));
        // One link in fifty, 18 of the 900, points to a key that no node has; both searches must
        // cope with it alike.
        e.destino = i % 50 == 0 ? QStringLiteral("nao-existe") : QString::number(gerador.bounded(600));
        m.enlaces.append(e);
    }
    // Reindexing comes after the last change to nodes and links and before the index is built from
    // the map.
    m.reindexar();
    // An empty filter lets all nodes through; otherwise the network number is captured by value.
    const FiltroNo filtro = redeVista == 0 ? FiltroNo() : [redeVista](const No& no) { return no.rede == redeVista; };
    IndiceMapa indice;
    indice.construir(m, filtro);
    for (int k = 0; k < 3000; ++k) {
        // Coordinates run from -200 to 3200, beyond the 0 to 3000 range of the node corners, so
        // points outside the map are tried too. Where nodes overlap, both searches must pick the
        // same one.
        const QPointF p(gerador.bounded(3400.0) - 200, gerador.bounded(3400.0) - 200);
        QCOMPARE(indice.noNoPonto(m, p), noNoPonto(m.nos, p, filtro));
        QCOMPARE(indice.enlaceNoPonto(m, p, zoom), enlaceNoPonto(m, p, zoom, filtro));
    }
}

void TesteContasMapa::indiceComEnlaceLongoEDiagonal()
{
    Mapa m;
    No a;
    a.chave = QStringLiteral("a");
    No b = a;
    b.chave = QStringLiteral("b");
    // The link crosses a large area on a slant, so the index has to find it far from both of its
    // ends.
    b.x = 19000;
    b.y = 12000;
    m.nos = {a, b};
    m.enlaces = {Enlace{}};
    m.enlaces[0].origem = a.chave;
    m.enlaces[0].destino = b.chave;
    m.reindexar();
    IndiceMapa indice;
    indice.construir(m, {});
    // Pontos ao longo do enlace, um pouco de lado: todos o acham, como a busca linear.
    const QPointF ca = centroDoNo(m.nos.at(0));
    const QPointF cb = centroDoNo(m.nos.at(1));
    // A unit vector at right angles to the link: (dx, dy) becomes (-dy, dx) divided by the length,
    // here about (-0.53, 0.85).
    const QPointF normal = QPointF(-(cb - ca).y(), (cb - ca).x()) / QLineF(ca, cb).length();
    for (int i = 0; i <= 100; ++i) {
        const QPointF p = ca + (cb - ca) * (i / 100.0) + normal * 13.5;
        // At zoom 0.2 the tolerance is 14, so 13.5 to the side still hits and one unit more, 14.5,
        // misses.
        QCOMPARE(indice.enlaceNoPonto(m, p, 0.2), &m.enlaces.at(0));
        QCOMPARE(indice.enlaceNoPonto(m, p + normal, 0.2), nullptr);
    }
}

void TesteContasMapa::zoomEmTornoDoCentro()
{
    const Vista v = zoomEmTorno(Vista{1, QPointF(0, 0)}, QPointF(400, 300), 2);
    QCOMPARE(v.zoom, 2.0);
    // The world point under (400, 300) stays there: 400 × 2 - 400 = 400 and 300 × 2 - 300 = 300.
    QCOMPARE(v.deslocamento, QPointF(-400, -300));
    // No limite nada muda.
    const Vista limite = zoomEmTorno(Vista{3, QPointF(12, 34)}, QPointF(400, 300), 3.6);
    QCOMPARE(limite.zoom, 3.0);
    // The offset must be left alone too, or the view would slide while the zoom stood still.
    QCOMPARE(limite.deslocamento, QPointF(12, 34));
}

void TesteContasMapa::ajusteAoConteudo_data()
{
    QTest::addColumn<QRectF>("limites");
    QTest::addColumn<QSizeF>("tamanho");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("centroNoMeio");
    // The tighter side decides: 600 / 900 is less than 800 / 900. In the next row 2000 / 900 would
    // exceed 1 and is held there.
    QTest::newRow("um dispositivo: 900 × 900 em volta do centro")
        << QRectF(1000, 1000, 150, 54) << QSizeF(800, 600) << 600.0 / 900 << QPointF(1075, 1027);
    QTest::newRow("nunca passa de zoom 1") << QRectF(0, 0, 150, 54) << QSizeF(2000, 2000) << 1.0 << QPointF(75, 27);
    QTest::newRow("conteúdo enorme para no zoom 0.2")
        << QRectF(0, 0, 20000, 20000) << QSizeF(800, 600) << 0.2 << QPointF(10000, 10000);
}

void TesteContasMapa::ajusteAoConteudo()
{
    QFETCH(QRectF, limites);
    QFETCH(QSizeF, tamanho);
    QFETCH(double, zoom);
    QFETCH(QPointF, centroNoMeio);
    const Vista v = ajustarAoConteudo(limites, tamanho);
    QCOMPARE(v.zoom, zoom);
    // Inverts the view to get the world point shown in the middle of the window.
    QCOMPARE((QPointF(tamanho.width(), tamanho.height()) * 0.5 - v.deslocamento) / v.zoom, centroNoMeio);

    // A null rectangle stands for an empty map and gives a fixed view instead of a division by its
    // zero size.
    const Vista vazia = ajustarAoConteudo(QRectF(), tamanho);
    QCOMPARE(vazia.zoom, 1.0);
    QCOMPARE(vazia.deslocamento, QPointF(20, 20));
    QCOMPARE(conteudoDosLimites(QRectF()), QRectF(-140, -140, 1180, 1180));
}

void TesteContasMapa::ajusteDoMinimapa()
{
    const QRectF conteudo(0, 0, 1000, 500);
    const AjusteMinimapa a = ajustarMinimapa(QSize(190, 140), conteudo, QRectF());
    QVERIFY(a.valido);
    // 1080 × 580 com margem de 40 cabem em 182 × 132: a largura manda.
    QCOMPARE(a.escala, 182.0 / 1080);
    // The content's centre must land in the middle of the 190 × 140 area.
    const QPointF centro = a.deslocamento + a.escala * conteudo.center();
    QCOMPARE(centro, QPointF(95, 70));
    // A vista fora do conteúdo amplia o que o minimapa mostra.
    const AjusteMinimapa comVista = ajustarMinimapa(QSize(190, 140), conteudo, QRectF(3000, 0, 100, 100));
    QVERIFY(comVista.escala < a.escala);
    // Taking 8 from a width of 8 leaves no room to draw, so the result is marked invalid.
    QVERIFY(!ajustarMinimapa(QSize(8, 140), conteudo, QRectF()).valido);
}

void TesteContasMapa::centroPeloMinimapaFicaNoConteudo()
{
    const QRectF conteudo(0, 0, 2000, 500);
    // Eixo x maior que a vista: preso entre 400 e 1600; eixo y menor: o meio.
    QCOMPARE(centroPeloMinimapa(conteudo, QSizeF(800, 600), QPointF(-500, 9000)), QPointF(400, 250));
    // Inside the limits x is kept as asked, while y still goes to the middle, 250, because the
    // content is only 500 high against a view of 600.
    QCOMPARE(centroPeloMinimapa(conteudo, QSizeF(800, 600), QPointF(1000, 100)), QPointF(1000, 250));
    QCOMPARE(centroPeloMinimapa(conteudo, QSizeF(800, 600), QPointF(5000, 100)), QPointF(1600, 250));
}

// Plain arithmetic on values, so the tests run without an application object.
QTEST_APPLESS_MAIN(TesteContasMapa)
#include "TesteContasMapa.moc"
