/*
 * Drives a real TelaMapa with synthetic mouse events and checks what the user would get: the hover
 * card, the minimap, the clicks of the edit modes and the mode cursor. Most tests build a fresh
 * widget, load the map from mapaBase, hover or click, then read the card's properties or the
 * signals that came out. In tests set up by apoio::preparar, zoom is 1 and the offset zero, so
 * screen and world coordinates are equal and points can be written as literals. The window has to
 * be exposed before events are sent.
 */
#include <QDir>
#include <QSignalSpy>
#include <QtTest>

#include "ApoioMapa.h"
#include "mapa/HintMapa.h"
#include "mapa/Minimapa.h"

using namespace kr;
using apoio::centro;
using apoio::dispositivo;

namespace {

// Network 1 holds devices 1 and 2 plus the object obj:9, whose name is hidden; device 3 has
// network 0, meaning none. Link 5 is monitored and gets a card, link 6 is not. Many literals below
// depend on this layout: the centres of devices 1 and 2 are (175, 127) and (475, 127), so (325,
// 127) is the middle of link 5.
Mapa mapaBase()
{
    Mapa m;
    No d = dispositivo(QStringLiteral("1"), 1, 100, 100);
    d.endereco = QStringLiteral("10.0.0.1");
    No objeto = dispositivo(QStringLiteral("obj:9"), 1, 400, 400, true);
    objeto.exibir_nome = false;
    m.nos = {d, dispositivo(QStringLiteral("2"), 1, 400, 100), objeto, dispositivo(QStringLiteral("3"), 0, 50, 600)};
    m.enlaces = {apoio::enlace(5, QStringLiteral("1"), QStringLiteral("2"), true),
                 apoio::enlace(6, QStringLiteral("1"), QStringLiteral("obj:9"), false)};
    m.redes = {apoio::rede(1, QStringLiteral("Lages"))};
    return m;
}

// A tela 1000 × 700 exposta, com a rede 1 do mapa de base.
bool mostrarMapaBase(TelaMapa& t)
{
    // Failure is returned rather than checked here, because a QVERIFY inside a helper would leave
    // just the helper; the caller's QVERIFY stops the test. There is no centrarEm, so screen and
    // world may differ and points must go through the view's conversions.
    t.resize(1000, 700);
    t.show();
    if (!QTest::qWaitForWindowExposed(&t))
        return false;
    t.definirMapa(mapaBase());
    t.mostrarRede(1);
    return true;
}

// A cpu or latencia of -1 means no reading, and the card then leaves that line out.
Estado estado(const QString& status, double cpu, double latencia)
{
    Estado e;
    e.status = status;
    e.cpu = cpu;
    e.latencia = latencia;
    return e;
}

// The card publishes its text as dynamic properties, with one "label=value" string per line, so
// the tests need not read pixels.
QStringList linhas(const TelaMapa& t)
{
    return t.hint()->property("kr_linhas").toStringList();
}

// Dois passos: um movimento para o mesmo ponto da última vez não chega ao widget.
void pairar(TelaMapa& t, const QPoint& p)
{
    // The neighbouring pixel should fall on the same item as p. One hover can thus deliver two
    // events, and the request counts below also check that the second event does not ask again.
    QTest::mouseMove(&t, p + QPoint(1, 1));
    QTest::mouseMove(&t, p);
}

// Imagem para olhar: em KR_FIGURAS_MAPA, quando definida.
void guardar(QWidget& w, const QString& nome)
{
    // With the variable unset nothing is written. The picture is for the eye alone; no check
    // depends on it.
    const QString pasta = qEnvironmentVariable("KR_FIGURAS_MAPA");
    if (!pasta.isEmpty())
        w.grab().save(QDir(pasta).filePath(nome));
}

} // namespace

class TesteCartaoMapa : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cartaoDoNo_data();
    void cartaoDoNo();
    void cartaoDaRede();
    void consumoDoEnlace();
    void consumoVencido();
    void enlaceSemCartao();
    void posicaoEAltura();
    void minimapa();
    void minimapaGuardadoSegueOMapa_data();
    void minimapaGuardadoSegueOMapa();
    void cliquesDosModos_data();
    void cliquesDosModos();
    void religar();
    void cursorDoModo();
};

// A false comEstado leaves the node out of the state table, which is not the same as an entry with
// empty readings, yet both "alerta" and a missing entry read "Sem dado". Device 2 has no address,
// so its subtitle is the type alone. The object shows no lines at all, not even a status.
void TesteCartaoMapa::cartaoDoNo_data()
{
    QTest::addColumn<QString>("chave");
    QTest::addColumn<bool>("comEstado");
    QTest::addColumn<Estado>("estadoNo");
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QStringList>("esperado");
    QTest::newRow("online com CPU e sem latência")
        << QStringLiteral("1") << true << estado(QStringLiteral("online"), 12.5, -1)
        << QStringLiteral("ROTEADOR · 10.0.0.1")
        << QStringList{QStringLiteral("Status=Online"), QStringLiteral("CPU=12.5 %")};
    QTest::newRow("sem estado") << QStringLiteral("2") << false << Estado() << QStringLiteral("ROTEADOR")
                                << QStringList{QStringLiteral("Status=Sem dado")};
    QTest::newRow("alerta vira sem dado, com latência")
        << QStringLiteral("2") << true << estado(QStringLiteral("alerta"), -1, 3) << QStringLiteral("ROTEADOR")
        << QStringList{QStringLiteral("Status=Sem dado"), QStringLiteral("Latência=3 ms")};
    QTest::newRow("objeto com nome oculto") << QStringLiteral("obj:9") << false << Estado()
                                            << QStringLiteral("Objeto · nome oculto no mapa") << QStringList{};
}

void TesteCartaoMapa::cartaoDoNo()
{
    QFETCH(QString, chave);
    QFETCH(bool, comEstado);
    QFETCH(Estado, estadoNo);
    QFETCH(QString, sub);
    QFETCH(QStringList, esperado);
    TelaMapa t;
    apoio::preparar(t, mapaBase(), 1);
    QHash<QString, Estado> estados;
    // The key is inserted just for rows that carry a state; otherwise the widget receives an empty
    // table.
    if (comEstado)
        estados.insert(chave, estadoNo);
    t.definirEstados(estados, {});
    pairar(t, centro(t, chave));
    QVERIFY(t.hint()->isVisible());
    QCOMPARE(t.hint()->property("kr_sub").toString(), sub);
    QCOMPARE(linhas(t), esperado);
    // A single row uses key 1, so the picture is written once and not overwritten by later rows.
    if (chave == QLatin1String("1"))
        guardar(t, QStringLiteral("cartao-dispositivo.png"));
}

void TesteCartaoMapa::cartaoDaRede()
{
    Mapa m = mapaBase();
    TelaMapa t;
    // Network 0 selects the view in which the networks themselves are the nodes, keyed "rede:"
    // plus the code; devices without a network are gathered under "rede:sem".
    apoio::preparar(t, m, 0);
    // A rede 1 tem um dispositivo em alerta e outro sem estado: cor de fora do ar, cartão "Sem dado".
    t.definirEstados({{QStringLiteral("1"), estado(QStringLiteral("alerta"), -1, -1)}}, {});
    pairar(t, centro(t, QStringLiteral("rede:1")));
    QCOMPARE(t.hint()->property("kr_sub").toString(), QStringLiteral("Rede"));
    QCOMPARE(linhas(t),
             (QStringList{QStringLiteral("Cidade=Lages"), QStringLiteral("Status=Sem dado"),
                          QStringLiteral("Dispositivos=3")}));
    // Device 3 is the sole member of "rede:sem", so its state becomes that of the group. There is
    // no city line, as the group has no city.
    t.definirEstados({{QStringLiteral("3"), estado(QStringLiteral("offline"), -1, -1)}}, {});
    pairar(t, centro(t, QStringLiteral("rede:sem")));
    QCOMPARE(linhas(t), (QStringList{QStringLiteral("Status=Offline"), QStringLiteral("Dispositivos=1")}));
    // The two counts differ on purpose in this check: the card says 3 for network 1 because it
    // includes obj:9, while estadoDaRede reports 2, the devices alone.
    int quantidade = 0;
    QCOMPARE(t.estadoDaRede(1, &quantidade), QStringLiteral("sem_dado"));
    QCOMPARE(quantidade, 2);
}

void TesteCartaoMapa::consumoDoEnlace()
{
    TelaMapa t;
    apoio::preparar(t, mapaBase(), 1);
    // An Enlace serves here as the carrier of the readings, filed under link code 5. A rate of
    // 1500000 is shown as 1.5 Mbps and -1 as a dash.
    Enlace trafego;
    trafego.entrada_bps = 1500000;
    trafego.saida_bps = -1;
    t.definirEstados({}, {{5, trafego}});
    QSignalSpy pedido(&t, &TelaMapa::consumoHintPedido);
    pairar(t, QPoint(325, 127));
    // The widget does not fetch the history itself: it emits the link code and shows the loading
    // caption until definirConsumoHint brings the answer.
    QCOMPARE(pedido.size(), 1);
    QCOMPARE(pedido.at(0).at(0).toInt(), 5);
    QCOMPARE(t.hint()->property("kr_titulo").toString(), QStringLiteral("d1  →  d2"));
    QCOMPARE(linhas(t), (QStringList{QStringLiteral("RX ↓=1.5 Mbps"), QStringLiteral("TX ↑=—")}));
    QCOMPARE(t.hint()->legenda(), QStringLiteral("Carregando consumo…"));
    // Sair e voltar logo não pede de novo.
    pairar(t, QPoint(700, 300));
    QVERIFY(!t.hint()->isVisible());
    // A different point of the same link, with the first request still unanswered, so the count
    // has to stay at 1.
    pairar(t, QPoint(330, 127));
    QCOMPARE(pedido.size(), 1);
    // A resposta com o cartão aberto enche o gráfico.
    Serie rx;
    rx.tempos = {0, 3600, 7200};
    rx.valores = {1e6, 3e6, 2e6};
    // The copy keeps the same instants for both series; the values are replaced below.
    Serie tx = rx;
    tx.valores = {5e5, 1e6, 4e5};
    t.definirConsumoHint(5, rx, tx);
    // No mouse event happens between the answer and this check: the open card has to update
    // itself.
    QCOMPARE(t.hint()->legenda(), QStringLiteral("Consumo · últimas 8h"));
    QCOMPARE(t.hint()->valoresRx(), rx.valores);
    guardar(t, QStringLiteral("cartao-enlace.png"));
    // Voltando depois, o consumo guardado ainda vale: nada de pedido novo.
    pairar(t, QPoint(700, 300));
    pairar(t, QPoint(325, 127));
    QCOMPARE(pedido.size(), 1);
    QCOMPARE(t.hint()->legenda(), QStringLiteral("Consumo · últimas 8h"));
}

void TesteCartaoMapa::consumoVencido()
{
    TelaMapa t;
    apoio::preparar(t, mapaBase(), 1);
    t.definirPrazosDoConsumo(-1, -1); // tudo vencido, repetição liberada
    QSignalSpy pedido(&t, &TelaMapa::consumoHintPedido);
    // The answer is stored before any card is open. Were it still valid, the hover below would
    // show the chart caption and ask for nothing.
    t.definirConsumoHint(5, Serie(), Serie());
    pairar(t, QPoint(325, 127));
    QCOMPARE(t.hint()->legenda(), QStringLiteral("Carregando consumo…"));
    QCOMPARE(pedido.size(), 1);
    // The same leave and return that made no new request in consumoDoEnlace makes a second one
    // here, since both time limits are lifted. Negative limits spare the test from waiting for
    // real time to pass.
    pairar(t, QPoint(700, 300));
    pairar(t, QPoint(325, 127));
    QCOMPARE(pedido.size(), 2);
}

void TesteCartaoMapa::enlaceSemCartao()
{
    TelaMapa t;
    apoio::preparar(t, mapaBase(), 1);
    pairar(t, centro(t, QStringLiteral("1")));
    QVERIFY(t.hint()->isVisible());
    // O enlace 6 não é monitorado: o ponteiro sobre ele esconde o cartão do nó.
    const QPoint meio = (centro(t, QStringLiteral("1")) + centro(t, QStringLiteral("obj:9"))) / 2;
    pairar(t, meio);
    QVERIFY(!t.hint()->isVisible());
    // -1 means that no link owns the card.
    QCOMPARE(t.enlaceDoHint(), -1);
}

void TesteCartaoMapa::posicaoEAltura()
{
    QWidget pai;
    // The parent's size is what bounds the card, so the test picks it to force each placement.
    pai.resize(600, 400);
    HintMapa h(&pai);
    h.definirConteudoComGrafico(
        QStringLiteral("t"), QStringLiteral("s"),
        {{QStringLiteral("a"), QStringLiteral("1"), {}}, {QStringLiteral("b"), QStringLiteral("2"), {}}},
        QStringLiteral("l"));
    QFont negrito = h.font();
    negrito.setWeight(QFont::Bold);
    QFont pequena = h.font();
    // One point below the normal font but never under 7.5: a size of 9 gives 8, and 8 gives 7.5.
    pequena.setPointSizeF(std::max(pequena.pointSizeF() - 1, 7.5));
    const double hb = QFontMetricsF(negrito).height();
    const double hs = QFontMetricsF(pequena).height();
    const double hn = QFontMetricsF(h.font()).height();
    // The expected height is built from the metrics of the fonts in use, so the check holds
    // whatever font the system supplies. The factor 2 stands for the two lines passed in, and hs
    // enters twice, for the subtitle and for the caption. Rounding comes last, on the sum.
    QCOMPARE(h.height(), int(std::lround(10 + hb + 3 + hs + 3 + 2 * (hn + 3) + 91 + hs + 10)));
    h.posicionarPerto(QPointF(100, 50));
    // There is room to the right and below, so the card sits 14 pixels from the pointer on both
    // axes.
    QCOMPARE(h.pos(), QPoint(114, 64));
    // Perto da borda direita vai para a esquerda; perto de baixo, para cima; nunca negativo.
    h.posicionarPerto(QPointF(500, 390));
    // On the right the card would end at 500 + 14 + 252 = 766, past 600, so it goes to 500 - 252 -
    // 14 = 234.
    QCOMPARE(h.pos(), QPoint(500 - 252 - 14, std::max(0, 390 - h.height() - 14)));
    // With a width of 300 neither side fits: the right would end at 366 and the left would start
    // at -166, so x stops at 0.
    pai.resize(300, 400);
    h.posicionarPerto(QPointF(100, 50));
    QCOMPARE(h.x(), 0);
}

void TesteCartaoMapa::minimapa()
{
    TelaMapa t;
    QVERIFY(mostrarMapaBase(t));
    Minimapa* mm = t.minimapa();
    // The panel measures 198 × 168 and rests 12 pixels from the lower right corner: 1000 - 198 -
    // 12 = 790 and 700 - 168 - 12 = 520.
    QCOMPARE(mm->pos(), QPoint(790, 520));
    t.definirSelecao({QStringLiteral("1"), QStringLiteral("2")});
    guardar(t, QStringLiteral("minimapa-e-selecao.png"));
    // Arrastar pelo título além da borda esquerda para em x = 0 e sobrevive ao redimensionar.
    const QPoint titulo(50, 10);
    // Press, move and release are all given in the panel's own coordinates. The move asks for x =
    // 790 - 2000, which stops at 0, and y = 520 - 100 = 420.
    QTest::mousePress(mm, Qt::LeftButton, {}, titulo);
    QTest::mouseMove(mm, titulo + QPoint(-2000, -100));
    QTest::mouseRelease(mm, Qt::LeftButton, {}, titulo + QPoint(-2000, -100));
    QCOMPARE(mm->x(), 0);
    QCOMPARE(mm->y(), 420);
    // At a height of 300 the dragged position no longer fits, so y drops to 300 - 168 = 132, flush
    // with the edge and without the 12 pixel gap. The double click then returns the panel to its
    // corner.
    t.resize(900, 300);
    QCOMPARE(mm->pos(), QPoint(0, 132));
    QTest::mouseDClick(mm, Qt::LeftButton, {}, titulo);
    QCOMPARE(mm->pos(), QPoint(900 - 198 - 12, 300 - 168 - 12));
    // Clique na miniatura centra a vista lá, dentro do conteúdo.
    const AjusteMinimapa a = t.ajusteDoMinimapa(QSize(190, 140));
    const QPointF alvo(175, 127);
    // The world point is turned into miniature coordinates, then moved by (4, 24), where the 190 ×
    // 140 drawing area begins inside the panel.
    QTest::mouseClick(mm, Qt::LeftButton, {}, (a.deslocamento + a.escala * alvo + QPointF(4, 24)).toPoint());
    // (450, 150) is the middle of the window, now 900 × 300. The check asks that it lie within the
    // content, not that it equal the target, because the view centre is limited.
    const QPointF centroVista = t.paraMundo(QPointF(450, 150));
    const QRectF conteudo = t.retanguloDoConteudo();
    QVERIFY(conteudo.contains(centroVista));
    // A assinatura muda com a vista e não com um quadro igual.
    const quint64 antes = t.assinaturaDoConteudo();
    t.update();
    QCOMPARE(t.assinaturaDoConteudo(), antes);
    // Zooming changes what is shown, so the signature must differ; a bare update() must leave it
    // alone.
    t.aplicarZoom(1.2);
    QVERIFY(t.assinaturaDoConteudo() != antes);
}

void TesteCartaoMapa::minimapaGuardadoSegueOMapa_data()
{
    QTest::addColumn<QString>("mudanca");
    QTest::newRow("estado de um nó") << QStringLiteral("estado");
    QTest::newRow("tema") << QStringLiteral("tema");
    QTest::newRow("fundo das preferências") << QStringLiteral("fundo");
    QTest::newRow("zoom da vista") << QStringLiteral("zoom");
    QTest::newRow("posição de um nó") << QStringLiteral("posicao");
    QTest::newRow("cor própria de um nó") << QStringLiteral("cor");
}

void TesteCartaoMapa::minimapaGuardadoSegueOMapa()
{
    // O painel do minimapa fica pronto entre quadros; qualquer mudança do que ele
    // mostra tem de chegar nele, e um quadro igual o deixa igual.
    QFETCH(QString, mudanca);
    TelaMapa t;
    QVERIFY(mostrarMapaBase(t));
    Minimapa* mm = t.minimapa();
    // This first grab is the reference for both checks. The equal grab after update() shows that
    // rendering is repeatable, so a later difference comes from the change under test.
    const QImage antes = mm->grab().toImage();
    t.update();
    QCOMPARE(mm->grab().toImage(), antes);
    if (mudanca == QLatin1String("estado")) {
        t.definirEstados({{QStringLiteral("1"), estado(QStringLiteral("offline"), 0, 0)}}, {});
    } else if (mudanca == QLatin1String("tema")) {
        t.aplicarTema(Tema::porNome(QStringLiteral("claro")));
    } else if (mudanca == QLatin1String("fundo")) {
        PrefsMapa p;
        p.fundo = QStringLiteral("#ff00ff");
        t.definirPrefs(p);
    } else if (mudanca == QLatin1String("zoom")) {
        t.aplicarZoom(1.2);
    } else if (mudanca == QLatin1String("cor")) {
        // A copy of the node is edited and handed back, since the change has to enter through
        // aplicarAparenciaNo for the widget to notice it.
        No no = *t.mapa().noPorChave(QStringLiteral("1"));
        no.cor = QColor(255, 0, 255);
        t.aplicarAparenciaNo(no);
    } else {
        // The remaining row, "posicao", takes the editing path: permission first, then the
        // selection, then the move of that selection by (300, 200).
        t.definirPodeEditarMapa(true);
        t.definirSelecao({QStringLiteral("2")});
        t.deslocarSelecao(300, 200);
    }
    QVERIFY(mm->grab().toImage() != antes);
}

void TesteCartaoMapa::cliquesDosModos_data()
{
    QTest::addColumn<int>("rede");
    QTest::addColumn<int>("modo");
    QTest::addColumn<QList<QPoint>>("cliques");
    QTest::addColumn<QStringList>("esperado"); // sinal:detalhe, na ordem
    // These points count on zoom 1 and zero offset. d1 and d2 are node centres, enlace is the
    // middle of link 5, and fundo hits nothing.
    const QPoint d1(175, 127), d2(475, 127), fundo(700, 300), enlace(325, 127);
    QTest::newRow("inserir objeto sobre um nó ainda pede a inserção, depois do fim do modo")
        << 1 << int(TelaMapa::InserirObjeto) << QList<QPoint>{d1}
        << QStringList{QStringLiteral("modo:0"), QStringLiteral("insercao:true")};
    // The second click on d1 drops the choice instead of linking the node to itself, so a third
    // click is needed to choose it again before d2 completes the link.
    QTest::newRow("ligar: fundo, primeiro, o mesmo de novo, primeiro, segundo")
        << 1 << int(TelaMapa::Ligar) << QList<QPoint>{fundo, d1, d1, d1, d2}
        << QStringList{
               QStringLiteral("aviso:Modo Ligar: clique no primeiro item (dispositivo ou objeto). Esc cancela."),
               QStringLiteral("aviso:Ligar “d1” a: clique no outro dispositivo ou objeto (Esc cancela)."),
               QStringLiteral("aviso:Modo Ligar: clique no primeiro item (dispositivo ou objeto)."),
               QStringLiteral("aviso:Ligar “d1” a: clique no outro dispositivo ou objeto (Esc cancela)."),
               QStringLiteral("ligacao:1-2")};
    // The centre of d1 is also an end of link 5, which is why the node must win. No "modo:" entry
    // is expected: the mode stays on after each deletion.
    QTest::newRow("excluir na rede: o nó ganha do enlace; enlace; fundo")
        << 1 << int(TelaMapa::Excluir) << QList<QPoint>{d1, enlace, fundo}
        << QStringList{QStringLiteral("excluirNo:1"), QStringLiteral("excluirEnlace:5"),
                       QStringLiteral("aviso:Modo excluir: clique num enlace, objeto ou dispositivo para apagar.")};
}

void TesteCartaoMapa::cliquesDosModos()
{
    QFETCH(int, rede);
    QFETCH(int, modo);
    QFETCH(QList<QPoint>, cliques);
    QFETCH(QStringList, esperado);
    TelaMapa t;
    t.definirPodeEditarMapa(true);
    apoio::preparar(t, mapaBase(), rede);
    // The mode is set before the signals are connected, so the change made by this call does not
    // enter the recorded list.
    t.definirModoEdicao(TelaMapa::ModoEdicao(modo), QString());
    // All signals write to one list, which lets a single comparison check the order between
    // different signals as well as their contents.
    QStringList vistos;
    connect(&t, &TelaMapa::modoEdicaoMudou, &t,
            [&](TelaMapa::ModoEdicao m) { vistos << QStringLiteral("modo:%1").arg(int(m)); });
    connect(&t, &TelaMapa::insercaoPedida, &t, [&](bool objeto, QPointF) {
        vistos << QStringLiteral("insercao:%1").arg(objeto ? QStringLiteral("true") : QStringLiteral("false"));
    });
    connect(&t, &TelaMapa::aviso, &t, [&](const QString& s) { vistos << QStringLiteral("aviso:") + s; });
    connect(&t, &TelaMapa::ligacaoPedida, &t,
            [&](const No& a, const No& b) { vistos << QStringLiteral("ligacao:%1-%2").arg(a.chave, b.chave); });
    connect(&t, &TelaMapa::exclusaoNoPedida, &t,
            [&](const No& n) { vistos << QStringLiteral("excluirNo:") + n.chave; });
    connect(&t, &TelaMapa::exclusaoEnlacePedida, &t,
            [&](const Enlace& e) { vistos << QStringLiteral("excluirEnlace:%1").arg(e.codigo); });
    for (const QPoint& p : cliques)
        QTest::mouseClick(&t, Qt::LeftButton, {}, p);
    QCOMPARE(vistos, esperado);
}

void TesteCartaoMapa::religar()
{
    TelaMapa t;
    apoio::preparar(t, mapaBase(), 1);
    QSignalSpy avisos(&t, &TelaMapa::aviso);
    QSignalSpy modo(&t, &TelaMapa::modoEdicaoMudou);
    // Taken by value, so it does not depend on the widget's map staying unchanged during the test.
    const No fica = *t.mapa().noPorChave(QStringLiteral("1"));
    // Without edit permission the call ends in a notice: the mode does not change and
    // modoEdicaoMudou stays silent.
    t.iniciarReligar(fica, QStringLiteral("velho"));
    QCOMPARE(avisos.last().at(0).toString(), QStringLiteral("Religar é alterar o mapa — seu perfil só visualiza."));
    QCOMPARE(modo.size(), 0);

    t.definirPodeEditarMapa(true);
    t.iniciarReligar(fica, QStringLiteral("velho"));
    QCOMPARE(t.modo(), TelaMapa::Religar);
    QCOMPARE(t.selecao(), QStringList{QStringLiteral("1")});
    QSignalSpy religacao(&t, &TelaMapa::religacaoPedida);
    // Neither the background nor the end that stays is accepted. Both clicks just produce a
    // notice, and the mode goes on waiting.
    QTest::mouseClick(&t, Qt::LeftButton, {}, QPoint(700, 300));
    QCOMPARE(avisos.last().at(0).toString(),
             QStringLiteral("Religar: clique no equipamento que entra no lugar de “velho” (Esc cancela)."));
    QTest::mouseClick(&t, Qt::LeftButton, {}, centro(t, QStringLiteral("1")));
    QCOMPARE(avisos.last().at(0).toString(),
             QStringLiteral("“d1” é a ponta que FICA — clique no equipamento NOVO (Esc cancela)."));
    QTest::mouseClick(&t, Qt::LeftButton, {}, centro(t, QStringLiteral("2")));
    QCOMPARE(religacao.size(), 1);
    // The signal carries the new device as its first argument. The mode is still Religar
    // afterwards, so emitting the request does not end it.
    QCOMPARE(religacao.at(0).at(0).value<No>().chave, QStringLiteral("2"));
    QCOMPARE(t.modo(), TelaMapa::Religar);
    guardar(t, QStringLiteral("modo-religar.png"));
}

void TesteCartaoMapa::cursorDoModo()
{
    TelaMapa t;
    t.definirPodeEditarMapa(true);
    apoio::preparar(t, mapaBase(), 1);
    t.definirModoEdicao(TelaMapa::Excluir, QString());
    const QCursor excluir = t.cursorDeEdicao();
    // The hot spot is the centre of the crosshair, not of the 32 × 32 image, so clicks land where
    // the lines cross.
    QCOMPARE(excluir.hotSpot(), QPoint(9, 9));
    QCOMPARE(excluir.pixmap().size(), QSize(32, 32));
    // O da mesma configuração é reaproveitado; outro modo desenha outro.
    QCOMPARE(t.cursorDeEdicao().pixmap().cacheKey(), excluir.pixmap().cacheKey());
    t.definirModoEdicao(TelaMapa::InserirDispositivo, QString());
    // Equal cache keys mean the same pixmap data, not just a similar picture, so these comparisons
    // tell reuse from redrawing.
    QVERIFY(t.cursorDeEdicao().pixmap().cacheKey() != excluir.pixmap().cacheKey());
    QCOMPARE(t.cursor().pixmap().cacheKey(), t.cursorDeEdicao().pixmap().cacheKey());
    // Pixel do selo vermelho da lixeira e centro da mira escuro.
    const QImage img = excluir.pixmap().toImage();
    // The limits are loose, red above 150 and lightness below 80, so smoothing at the edges does
    // not break the check.
    QVERIFY(img.pixelColor(23, 29).red() > 150);
    QVERIFY(img.pixelColor(9, 9).lightness() < 80);
    // The variable is read again because guardar grabs a widget, and a cursor is only a pixmap.
    const QString pasta = qEnvironmentVariable("KR_FIGURAS_MAPA");
    if (!pasta.isEmpty())
        excluir.pixmap().scaled(128, 128).save(QDir(pasta).filePath(QStringLiteral("cursor-excluir.png")));
}

// Widgets need an application object, which this macro creates before running the slots.
QTEST_MAIN(TesteCartaoMapa)
#include "TesteCartaoMapa.moc"
