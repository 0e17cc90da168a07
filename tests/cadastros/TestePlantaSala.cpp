// A planta da sala (arrasto, duplo clique, pintura) e a janela da sala contra o servidor simulado.
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "ConfiguracoesTemporarias.h"
#include "ModeloDemo.h"
#include "SessaoSimulada.h"
#include "cadastros/GeometriaPlanta.h"
#include "cadastros/JanelaSala.h"
#include "cadastros/PlantaSala.h"

using namespace kr;

namespace {

// Marks the device as already positioned, so the plan uses x and y as given instead of treating it
// as one without a place. The name comes from the code: 7 becomes "D7".
DispositivoSala dispositivo(int codigo, const QString& tipo, double x, double y)
{
    DispositivoSala d;
    d.codigo = codigo;
    d.nome = QStringLiteral("D%1").arg(codigo);
    d.tipo = tipo;
    d.temPosicao = true;
    d.x = x;
    d.y = y;
    return d;
}

// Gives the widget point at the middle of a device's box, using the same geometry function as the
// application. It depends on the widget's current size, so it must be computed after any resize
// and not kept across one.
QPoint centro(const PlantaSala& p, int i)
{
    return planta::caixaNaTela(p.size(), p.dispositivos().at(i)).center().toPoint();
}

} // namespace

// The first three tests drive PlantaSala alone, with devices made here. The last two open a
// JanelaSala against a simulated session and follow the same gestures up to the request and the
// notice. Each of those creates its own session, so a position saved in one cannot affect the
// other.
class TestePlantaSala : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void arrasto_data();
    void arrasto();
    void duploCliqueNaCaixaDeCima();
    void pintura();
    void janelaDaSala_data();
    void janelaDaSala();
    void posicaoGravada();
};

void TestePlantaSala::initTestCase()
{
    usarConfiguracoesTemporarias(QStringLiteral("teste-planta"));
}

// At 1280×800 a pixel on screen equals one plan unit, so a device at (100, 100) dragged by (40,
// 25) ends at (140, 125).
void TestePlantaSala::arrasto_data()
{
    QTest::addColumn<QSize>("tamanho");
    QTest::addColumn<bool>("podeMover");
    QTest::addColumn<QPoint>("deslocamento");
    QTest::addColumn<bool>("emite");
    QTest::addColumn<QPoint>("esperado"); // (-1, -1): o canto truncado do que a planta guarda
    QTest::newRow("arrasto simples") << QSize(1280, 800) << true << QPoint(40, 25) << true << QPoint(140, 125);
    QTest::newRow("escala fracionária: canto truncado")
        << QSize(640, 420) << true << QPoint(33, 17) << true << QPoint(-1, -1);
    // The drag asks for (2100, 2100) and must stop at (770, 472). The box is 48 units high, since
    // pintura() takes 24 as its middle, so its lower edge stops at 472 + 48 = 520.
    QTest::newRow("além da borda para no limite")
        << QSize(1280, 800) << true << QPoint(2000, 2000) << true << QPoint(770, 472);
    // The null expected point means the position is not checked in this row; only the missing
    // signal matters.
    QTest::newRow("sem mover não emite") << QSize(1280, 800) << true << QPoint(0, 0) << false << QPoint();
    QTest::newRow("sem direito não move nem emite")
        << QSize(1280, 800) << false << QPoint(40, 25) << false << QPoint(100, 100);
}

void TestePlantaSala::arrasto()
{
    QFETCH(QSize, tamanho);
    QFETCH(bool, podeMover);
    QFETCH(QPoint, deslocamento);
    QFETCH(bool, emite);
    QFETCH(QPoint, esperado);
    PlantaSala p;
    p.resize(tamanho);
    p.definirDispositivos({dispositivo(7, QStringLiteral("SWITCH"), 100, 100)}, podeMover);
    // The spy must exist before the press, or the signal sent during the gesture would be missed.
    QSignalSpy movido(&p, &PlantaSala::noMovido);
    const QPoint inicio = centro(p, 0);
    QTest::mousePress(&p, Qt::LeftButton, Qt::NoModifier, inicio);
    // Without displacement no move event is sent at all, so that row is a bare press and release.
    if (!deslocamento.isNull())
        QTest::mouseMove(&p, inicio + deslocamento);
    QTest::mouseRelease(&p, Qt::LeftButton, Qt::NoModifier, inicio + deslocamento);
    QCOMPARE(movido.size(), emite ? 1 : 0);
    const DispositivoSala& d = p.dispositivos().first();
    // (-1, -1) is a marker, not a position. At least one stored coordinate must have a fractional
    // part, otherwise the row would pass without exercising truncation; the marker is then
    // replaced by the truncated corner.
    if (esperado == QPoint(-1, -1)) {
        QVERIFY(d.x != std::trunc(d.x) || d.y != std::trunc(d.y));
        esperado = QPoint(int(std::trunc(d.x)), int(std::trunc(d.y)));
    }
    if (emite) {
        QCOMPARE(movido.first().at(0).toInt(), 7);
        // The signal carries the code, x and y, with the position in whole units even when the
        // plan stores fractions.
        QCOMPARE(QPoint(movido.first().at(1).toInt(), movido.first().at(2).toInt()), esperado);
        QVERIFY(d.temPosicao);
    } else if (!esperado.isNull()) {
        // Reached only when no signal is expected and a position was given: without the right to
        // move, the device must still be at (100, 100).
        QCOMPARE(QPointF(d.x, d.y), QPointF(esperado));
    }
}

void TestePlantaSala::duploCliqueNaCaixaDeCima()
{
    PlantaSala p;
    p.resize(1280, 800);
    p.definirDispositivos(
        {dispositivo(1, QStringLiteral("SWITCH"), 100, 100), dispositivo(2, QStringLiteral("SWITCH"), 150, 120)},
        false);
    QSignalSpy aberto(&p, &PlantaSala::noAberto);
    // This is plan point (160, 130), after the 190 and 140 pixels of margin at this size. It falls
    // inside both boxes, which start at (100, 100) and (150, 120), so the later device, drawn on
    // top, must win. Moving is disabled here, which shows that opening does not depend on that
    // right.
    QTest::mouseDClick(&p, Qt::LeftButton, Qt::NoModifier, QPoint(190 + 160, 140 + 130));
    // Outside both boxes: it must add nothing, which is why the count below stays at 1.
    QTest::mouseDClick(&p, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(aberto.size(), 1);
    QCOMPARE(aberto.first().at(0).toInt(), 2);
    QCOMPARE(aberto.first().at(1).toString(), QStringLiteral("D2"));
}

void TestePlantaSala::pintura()
{
    PlantaSala p;
    p.resize(1280, 800);
    const Tema tema = Tema::claro();
    p.aplicarTema(tema);
    // Grabbed before any device is defined; the same spot is background now, while the outline
    // appears only in the second image.
    QImage vazia = p.grab().toImage();
    QCOMPARE(vazia.pixelColor(190, 140), tema.fundo); // sem contorno da planta
    QCOMPARE(vazia.pixelColor(5, 5), tema.fundo);

    DispositivoSala roteador = dispositivo(1, QStringLiteral("roteador"), 100, 100);
    // One-letter names and type labels keep the text short, away from the pixels sampled 110 units
    // to the right of each box's left edge.
    roteador.nome = QStringLiteral("R");
    roteador.tipo_rotulo = QStringLiteral("R");
    DispositivoSala outro = dispositivo(2, QStringLiteral("GELADEIRA"), 400, 300);
    outro.nome = QStringLiteral("G");
    outro.tipo_rotulo = QStringLiteral("G");
    p.definirDispositivos({roteador, outro}, true);
    const QImage imagem = p.grab().toImage();
    // On a high-density screen the grabbed image has more pixels than the widget, so logical
    // coordinates must be multiplied by this ratio before sampling.
    const double r = imagem.devicePixelRatio();
    auto cor = [&](double x, double y) { return imagem.pixelColor(QPoint(int(x * r), int(y * r))); };
    // Longe do texto, no meio da altura de cada caixa: a cor do tipo, com ou sem maiúsculas.
    QCOMPARE(cor(190 + 100 + 110, 140 + 100 + 24), QColor(QStringLiteral("#2563eb")));
    QCOMPARE(cor(190 + 400 + 110, 140 + 300 + 24), QColor(QStringLiteral("#475569")));
    QCOMPARE(cor(5, 5), tema.fundo);
    // x = 190 is the plan's left edge and y = 400 lies 260 units down it, clear of both boxes, so
    // only the outline can change this pixel.
    QVERIFY(cor(190, 400) != tema.fundo); // o contorno da planta (a linha de 1 px se espalha na suavização)
}

// "%1" stands for the number of devices in the room and appears just in the rows whose user can
// see them.
void TestePlantaSala::janelaDaSala_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("dica");
    QTest::addColumn<bool>("comDispositivos");
    QTest::newRow("move e vê") << QStringLiteral("admin")
                               << QStringLiteral(
                                      "%1 dispositivo(s). Arraste para reposicionar (a posição é salva ao soltar) — "
                                      "esta posição é da PLANTA, não do mapa. Duplo clique abre a ficha.")
                               << true;
    QTest::newRow("só vê") << QStringLiteral(
        "ve") << QStringLiteral("%1 dispositivo(s). Seu perfil não move a planta; duplo clique abre a ficha.")
                           << true;
    QTest::newRow("não vê os dispositivos")
        << QStringLiteral("naove") << QStringLiteral("Seu perfil não vê os dispositivos desta sala.") << false;
}

void TestePlantaSala::janelaDaSala()
{
    QFETCH(QString, usuario);
    QFETCH(QString, dica);
    QFETCH(bool, comDispositivos);
    SessaoSimulada sessao;
    // The accounts must exist before entrar(). Both may see the hierarchy, which is enough to open
    // the room, but only "ve" may see devices; neither has a right to move them.
    sessao.adicionarConta(30, QStringLiteral("ve"), QStringLiteral("OPERADOR"),
                          {{"hierarquia", {QStringLiteral("ver")}}, {"dispositivos", {QStringLiteral("ver")}}});
    sessao.adicionarConta(31, QStringLiteral("naove"), QStringLiteral("OPERADOR"),
                          {{"hierarquia", {QStringLiteral("ver")}}});
    QVERIFY(sessao.entrar(usuario));
    // Counted from the demo model rather than written as a number, so adding devices to room 1
    // does not break the test.
    int naSala = 0;
    for (const ModeloDemo::Dispositivo& d : sessao.modelo().dispositivos())
        naSala += d.sala == 1;
    JanelaSala janela(&sessao.api(), 1, QStringLiteral("Nome antigo"), Tema::claro(), nullptr);
    // The window is a local variable, so closing it must not make Qt delete it.
    janela.setAttribute(Qt::WA_DeleteOnClose, false);
    QCOMPARE(janela.windowTitle(), QStringLiteral("Sala: Nome antigo"));
    auto* dicaRotulo = janela.findChild<QLabel*>(QStringLiteral("suave"));
    // The hint is empty until the room has been read, so its text marks the end of loading. From
    // then on the title must show the server's name, "CPD", instead of the one passed in.
    QTRY_VERIFY_WITH_TIMEOUT(!dicaRotulo->text().isEmpty(), 20000);
    QCOMPARE(janela.windowTitle(), QStringLiteral("Sala: CPD"));
    QCOMPARE(janela.findChild<QLabel*>(QStringLiteral("tituloSala"))->text(),
             QStringLiteral("Sala: CPD — Provedor Demo / Rio Claro"));
    // arg() is applied only when the placeholder exists, because Qt prints a warning when there is
    // nothing to replace.
    QCOMPARE(dicaRotulo->text(), dica.contains(QLatin1String("%1")) ? dica.arg(naSala) : dica);
    QCOMPARE(janela.planta()->dispositivos().size(), comDispositivos ? naSala : 0);
    if (!comDispositivos)
        return;
    // Três já têm lugar na planta; os outros vão para a grade sem que nada seja gravado.
    int semLugar = 0;
    for (const DispositivoSala& d : janela.planta()->dispositivos())
        semLugar += !d.temPosicao;
    QCOMPARE(semLugar, naSala - 3);
    QSignalSpy aberto(&janela, &JanelaSala::dispositivoAberto);
    janela.resize(1280, 800);
    janela.show();
    // The click position depends on the plan's final size, which is known only after the window is
    // laid out and shown.
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    PlantaSala* p = janela.planta();
    QTest::mouseDClick(p, Qt::LeftButton, Qt::NoModifier, centro(*p, 0));
    QCOMPARE(aberto.size(), 1);
    QCOMPARE(aberto.first().at(0).toInt(), p->dispositivos().first().codigo);
    // Neither placing devices on the grid nor a double click, itself made of presses and releases,
    // may count as a drag and save a position.
    QCOMPARE(sessao.contar(QStringLiteral("/app/sala_posicao_salvar.php")), 0);
}

// Follows a drag from the mouse to the server and back: the request body, the notice after the
// reply, and a second window that reads the saved position.
void TestePlantaSala::posicaoGravada()
{
    SessaoSimulada sessao;
    QVERIFY(sessao.entrar());
    JanelaSala janela(&sessao.api(), 1, QStringLiteral("CPD"), Tema::claro(), nullptr);
    janela.setAttribute(Qt::WA_DeleteOnClose, false);
    janela.resize(1280, 800);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    PlantaSala* p = janela.planta();
    // The devices arrive with the server's reply; before that there is no box to grab.
    QTRY_VERIFY_WITH_TIMEOUT(!p->dispositivos().isEmpty(), 20000);
    QSignalSpy aviso(&janela, &JanelaSala::aviso);
    const QPoint inicio = centro(*p, 0);
    QTest::mousePress(p, Qt::LeftButton, Qt::NoModifier, inicio);
    QTest::mouseMove(p, inicio + QPoint(15, 9));
    QTest::mouseRelease(p, Qt::LeftButton, Qt::NoModifier, inicio + QPoint(15, 9));
    QVERIFY(sessao.esperarPedidos(QStringLiteral("/app/sala_posicao_salvar.php")));
    const DispositivoSala& d = p->dispositivos().first();
    // Compares the whole object, so an extra or missing key fails too. The coordinates are the
    // stored ones cut to integers, as in the signal.
    QCOMPARE(sessao.pedidos(QStringLiteral("/app/sala_posicao_salvar.php")).first().json(),
             QJsonObject({{QStringLiteral("codigo"), d.codigo},
                          {QStringLiteral("sala"), 1},
                          {QStringLiteral("x"), int(d.x)},
                          {QStringLiteral("y"), int(d.y)}}));
    // wait() counts only signals sent from this point on, so it relies on the reply still being
    // pending when the request is first seen.
    QVERIFY(aviso.wait(20000));
    QCOMPARE(aviso.first().first().toString(), QStringLiteral("Posição salva na planta da sala."));
    // A posição volta na próxima leitura da sala, e o mapa não muda.
    JanelaSala outra(&sessao.api(), 1, QStringLiteral("CPD"), Tema::claro(), nullptr);
    outra.setAttribute(Qt::WA_DeleteOnClose, false);
    // The second window starts empty and makes its own read, so the position compared below comes
    // from the server and not from the first window's memory.
    QTRY_VERIFY_WITH_TIMEOUT(!outra.planta()->dispositivos().isEmpty(), 20000);
    QCOMPARE(QPointF(outra.planta()->dispositivos().first().x, outra.planta()->dispositivos().first().y),
             QPointF(int(d.x), int(d.y)));
}

QTEST_MAIN(TestePlantaSala)
#include "TestePlantaSala.moc"
