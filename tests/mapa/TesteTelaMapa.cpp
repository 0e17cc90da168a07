/*
 * Drives a TelaMapa through its public calls and checks what it shows, which colours it picks,
 * what it lets the user do and which signals it sends. Small builders make devices, networks and
 * states; a test assembles them into a Mapa, hands it over with definirMapa, then reads the result
 * back through vistaDeRedes, mapa, selecao, modo or a QSignalSpy. A test creates its own screen,
 * so nothing carries over from one to the next. Order matters inside a test: a spy is attached
 * only after the setup whose signals must not be counted, and rights, map and view come before the
 * mode that depends on them.
 */
#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

#include "mapa/TelaMapa.h"

using namespace kr;

namespace {

// The code comes from the key with toInt, so a key that is not a number gives code 0. Tests pass
// numeric text such as "1" and can then look a device up by that key in the state table. Marking
// the position as present makes x and y count as stored coordinates.
No dispositivo(const QString& chave, int rede, double x = 100, double y = 100)
{
    No n;
    n.chave = chave;
    n.codigo = chave.toInt();
    n.nome = QStringLiteral("d") + chave;
    n.rede = rede;
    n.x = x;
    n.y = y;
    n.temPosicao = true;
    return n;
}

// Leaves the position unset, so the overview has to find a place for the network. The default
// colour is an invalid QColor, which stands for "no colour of its own" in the colour tests.
Rede rede(int codigo, QColor cor = QColor())
{
    Rede r;
    r.codigo = codigo;
    r.nome = QStringLiteral("rede %1").arg(codigo);
    r.cor = cor;
    return r;
}

Estado estado(const QString& status)
{
    Estado e;
    e.status = status;
    return e;
}

struct Direitos {
    bool editarMapa = false, editarRedes = false, criar = false, excluir = false, criarObjeto = false;
};

} // namespace

// Qt Test runs each private slot as a test. A slot with the _data suffix runs first and fills the
// table that its namesake reads through QFETCH, so the two must be renamed together, and the
// column names and types must match what is fetched.
class TesteTelaMapa : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void primeiroMapaVazio();
    void visaoGeralPosicionaRedes();
    void visaoGeralSemNoSemRede();
    void visaoGeralPulaVagaCoberta();
    void corDoNo_data();
    void corDoNo();
    void corDaRedeSegueOsDispositivos_data();
    void corDaRedeSegueOsDispositivos();
    void corDaRedeComTabelasReaproveitadas();
    void estadosZeramTrafegoSemRegistro();
    void direitosDoModo_data();
    void direitosDoModo();
    void ligarComPrimeiraPonta_data();
    void ligarComPrimeiraPonta();
    void mostrarRede();
    void noNovoForaDaAreaVisivel_data();
    void noNovoForaDaAreaVisivel();
    void contarEnlacesAnimandoPorDados();
    void aparenciaPrevia();
    void selecaoPerdeNosQueSumiram();
};

// An empty map is still a load: it sends one notice with zero counts. With nothing to fit, the
// zoom stays at 1 and the offset at (20, 20), so no division by an empty content size can show
// through.
void TesteTelaMapa::primeiroMapaVazio()
{
    TelaMapa tela;
    tela.resize(800, 600);
    QSignalSpy avisos(&tela, &TelaMapa::aviso);
    tela.definirMapa(Mapa());
    QCOMPARE(avisos.size(), 1);
    QCOMPARE(avisos.at(0).at(0).toString(), QStringLiteral("0 nó(s) e 0 enlace(s) carregados."));
    QVERIFY(tela.vistaDeRedes().nos.isEmpty());
    QCOMPARE(tela.zoom(), 1.0);
    QCOMPARE(tela.deslocamento(), QPointF(20, 20));
}

// Covers the automatic grid of the overview. Free places start at (30, 30), step 250 to the right
// and 190 down, four to a row, so the fifth network lands at (30, 220).
void TesteTelaMapa::visaoGeralPosicionaRedes()
{
    Mapa m;
    for (int c = 1; c <= 5; ++c)
        m.redes.append(rede(c));
    // Inserted at index 2, between networks 2 and 3, to show that a stored position uses up no
    // grid place: network 3 still gets the third one, (530, 30), although it is now fourth in the
    // list.
    Rede posta = rede(6);
    posta.temPosicao = true;
    posta.x = 4000;
    posta.y = 50;
    posta.alt = -5;
    m.redes.insert(2, posta);
    // A device with network 0 belongs to no network, and its presence is what makes the extra
    // "rede:sem" node appear. That node comes last and takes the next free place, (280, 220).
    m.nos.append(dispositivo(QStringLiteral("9"), 0));
    RedeConexao c;
    c.codigo = 3;
    c.origem = 1;
    // No network has code 99, so this connection has only one end that can be drawn.
    c.destino = 99;
    c.tipo = QStringLiteral("FIBRA");
    m.redeConexoes.append(c);

    TelaMapa tela;
    tela.definirMapa(m);
    const Mapa& v = tela.vistaDeRedes();
    const QList<QPointF> esperado = {QPointF(30, 30),  QPointF(280, 30), QPointF(4000, 50), QPointF(530, 30),
                                     QPointF(780, 30), QPointF(30, 220), QPointF(280, 220)};
    QCOMPARE(v.nos.size(), esperado.size());
    for (int i = 0; i < esperado.size(); ++i)
        QCOMPARE(QPointF(v.nos.at(i).x, v.nos.at(i).y), esperado.at(i));
    const No* r6 = v.noPorChave(QStringLiteral("rede:6"));
    QVERIFY(r6);
    // The stored height of -5 is not used as it stands: the box comes out 160 by 100, the size
    // expected when no usable one is given.
    QCOMPARE(QSizeF(larguraDoNo(*r6), alturaDoNo(*r6)), QSizeF(160, 100));
    QCOMPARE(r6->glifo, QStringLiteral("HUB"));
    QVERIFY(r6->ehRede);
    const No* sem = v.noPorChave(QStringLiteral("rede:sem"));
    QVERIFY(sem);
    QCOMPARE(sem->codigo, -1);
    QCOMPARE(sem->nome, QStringLiteral("Sem rede"));
    // Enlace para uma rede que não existe fica na lista, mas fora da vista.
    QCOMPARE(v.enlaces.size(), 1);
    QVERIFY(v.enlaces.at(0).entreRedes);
    // -1 marks a link with no traffic reading, which keeps it apart from a real reading of 0.
    QCOMPARE(v.enlaces.at(0).entrada_bps, -1.0);
    QVERIFY(!tela.enlaceNaVista(v.enlaces.at(0)));
    // (110, 80) is the middle of network 1's box, 30 + 160/2 by 30 + 100/2. That is the existing
    // end of the dangling connection, so a hit there would mean that the undrawn link still reacts
    // to the cursor.
    QVERIFY(!tela.enlaceSobCursor(QPointF(110, 80)));
}

// The counterpart of the previous test: when each device has a network, the overview holds just
// the real networks and no "rede:sem" node.
void TesteTelaMapa::visaoGeralSemNoSemRede()
{
    Mapa m;
    m.redes = {rede(1)};
    m.nos = {dispositivo(QStringLiteral("1"), 1)};
    TelaMapa tela;
    tela.definirMapa(m);
    QCOMPARE(tela.vistaDeRedes().nos.size(), 1);
    QVERIFY(!tela.vistaDeRedes().noPorChave(QStringLiteral("rede:sem")));
}

void TesteTelaMapa::visaoGeralPulaVagaCoberta()
{
    // Uma rede gravada em cima da vaga 1 e outra cobrindo parte da vaga 3: as redes
    // sem posição e "Sem rede" vão para as vagas livres, e as gravadas ficam onde estão.
    Mapa m;
    m.redes = {rede(1), rede(2), rede(3)};
    // Counting places from 0, place 1 is (280, 30), exactly where this network is stored. Networks
    // 1 and 2 therefore get places 0 and 2.
    Rede naVaga = rede(4);
    naVaga.temPosicao = true;
    naVaga.x = 280;
    naVaga.y = 30;
    // Spans x from 700 to 900, so it overlaps place 3, which begins at 780. Place 2 ends at 530 +
    // 160 = 690 and stays free. Network 3 then moves on to place 4, (30, 220), and "Sem rede" to
    // place 5, (280, 220).
    Rede grande = rede(5);
    grande.temPosicao = true;
    grande.x = 700;
    grande.y = 0;
    grande.larg = 200;
    m.redes.append(naVaga);
    m.redes.append(grande);
    m.nos = {dispositivo(QStringLiteral("1"), 0)};
    TelaMapa tela;
    tela.definirMapa(m);
    const Mapa& v = tela.vistaDeRedes();
    const auto posicao = [&v](const char* chave) {
        const No* n = v.noPorChave(QString::fromLatin1(chave));
        // A missing node yields (-1, -1), which matches none of the expected points, so the
        // comparison fails with a readable message instead of dereferencing a null pointer.
        return n ? QPointF(n->x, n->y) : QPointF(-1, -1);
    };
    QCOMPARE(posicao("rede:1"), QPointF(30, 30));
    QCOMPARE(posicao("rede:2"), QPointF(530, 30));
    QCOMPARE(posicao("rede:3"), QPointF(30, 220));
    QCOMPARE(posicao("rede:4"), QPointF(280, 30));
    QCOMPARE(posicao("rede:5"), QPointF(700, 0));
    QCOMPARE(posicao("rede:sem"), QPointF(280, 220));
}

// The rows fix the order of precedence for a device: offline beats its own colour, its own colour
// beats the rest, then online gives green and anything else the no-data grey. Objects skip the
// state entirely and use their own colour or a fixed slate.
void TesteTelaMapa::corDoNo_data()
{
    // Expected colours are read from a default Tema, so a change of palette there does not call
    // for new rows here.
    const Tema t;
    QTest::addColumn<bool>("objeto");
    QTest::addColumn<QColor>("propria");
    QTest::addColumn<QString>("status"); // "-" sem estado
    QTest::addColumn<QColor>("esperado");
    QTest::newRow("offline pinta fora do ar mesmo com cor própria")
        << false << QColor(Qt::blue) << "offline" << t.noOffline;
    QTest::newRow("manutenção não é offline: a cor própria")
        << false << QColor(Qt::blue) << "manutencao" << QColor(Qt::blue);
    QTest::newRow("sem_dado sem cor: cinza da legenda") << false << QColor() << "sem_dado" << t.noSemDado;
    QTest::newRow("online com cor própria: a própria") << false << QColor(Qt::blue) << "online" << QColor(Qt::blue);
    QTest::newRow("online sem cor: verde do tema") << false << QColor() << "online" << t.noOnline;
    QTest::newRow("sem estado e sem cor: sem dado") << false << QColor() << "-" << t.noSemDado;
    QTest::newRow("status vazio conta como sem dado") << false << QColor() << "" << t.noSemDado;
    QTest::newRow("objeto sem cor: ardósia") << true << QColor() << "offline" << QColor(0x47, 0x55, 0x69);
    QTest::newRow("objeto ignora o estado") << true << QColor(Qt::yellow) << "offline" << QColor(Qt::yellow);
}

void TesteTelaMapa::corDoNo()
{
    QFETCH(bool, objeto);
    QFETCH(QColor, propria);
    QFETCH(QString, status);
    QFETCH(QColor, esperado);
    // The node is never put in a map. The colour has to follow from the node passed in plus the
    // state found under its key, so the key must be the same in both.
    No n = dispositivo(QStringLiteral("1"), 0);
    n.objeto = objeto;
    n.cor = propria;
    TelaMapa tela;
    QHash<QString, Estado> estados;
    // "-" leaves the key out of the table, while an empty status puts in an entry with no text.
    // Both must give the no-data colour, but they get there by different lookups.
    if (status != QLatin1String("-"))
        estados.insert(n.chave, estado(status));
    tela.definirEstados(estados, {});
    QCOMPARE(tela.corDoNo(n), esperado);
}

// A network takes its colour from its devices: one offline device is enough to override even its
// own colour; failing that its own colour applies, then green if at least one device is online,
// then no data. Position i in the status list belongs to the device with key i + 1.
void TesteTelaMapa::corDaRedeSegueOsDispositivos_data()
{
    const Tema t;
    QTest::addColumn<QColor>("propria");
    QTest::addColumn<QStringList>("status");
    QTest::addColumn<QColor>("esperado");
    QTest::newRow("todos online com cor própria: a própria")
        << QColor(Qt::magenta) << QStringList{QStringLiteral("online"), QStringLiteral("online")}
        << QColor(Qt::magenta);
    QTest::newRow("um offline vence a cor própria")
        << QColor(Qt::magenta) << QStringList{QStringLiteral("online"), QStringLiteral("offline")} << t.noOffline;
    QTest::newRow("online sem cor própria: verde")
        << QColor() << QStringList{QStringLiteral("online"), QStringLiteral("-")} << t.noOnline;
    QTest::newRow("sem estados: sem dado")
        << QColor() << QStringList{QStringLiteral("-"), QStringLiteral("")} << t.noSemDado;
    QTest::newRow("sem_dado não é offline")
        << QColor() << QStringList{QStringLiteral("sem_dado"), QStringLiteral("sem_dado")} << t.noSemDado;
    QTest::newRow("alerta e online: verde")
        << QColor() << QStringList{QStringLiteral("alerta"), QStringLiteral("online")} << t.noOnline;
}

void TesteTelaMapa::corDaRedeSegueOsDispositivos()
{
    QFETCH(QColor, propria);
    QFETCH(QStringList, status);
    QFETCH(QColor, esperado);
    Mapa m;
    // Network 5 exists only to hold device 3, which is set offline below. If states leaked between
    // networks, network 4 would turn to the offline colour in the rows that expect another one.
    m.redes = {rede(4, propria), rede(5)};
    m.nos = {dispositivo(QStringLiteral("1"), 4), dispositivo(QStringLiteral("2"), 4),
             dispositivo(QStringLiteral("3"), 5)};
    TelaMapa tela;
    tela.definirMapa(m);
    QHash<QString, Estado> estados;
    for (int i = 0; i < status.size(); ++i)
        if (status.at(i) != QLatin1String("-"))
            estados.insert(QString::number(i + 1), estado(status.at(i)));
    estados.insert(QStringLiteral("3"), estado(QStringLiteral("offline"))); // outra rede não interfere
    tela.definirEstados(estados, {});
    const No* n = tela.vistaDeRedes().noPorChave(QStringLiteral("rede:4"));
    QVERIFY(n);
    QCOMPARE(tela.corDoNo(*n), esperado);
}

void TesteTelaMapa::corDaRedeComTabelasReaproveitadas()
{
    // Como a leitura do estado faz: duas tabelas que se alternam, mudadas no lugar (as
    // chaves são os mesmos textos de antes), uma chave que entra e outra que sai, e o
    // mapa trocado com a mesma tabela. A cor de cada rede tem de ser a que os estados
    // da vez dão, e nunca a de uma tabela anterior.
    const Tema t;
    // Builds a map from key and network pairs. The same key may be given twice with different
    // networks, which makes two nodes share one state.
    const auto mapa = [](const QList<QPair<const char*, int>>& nos) {
        Mapa m;
        m.redes = {rede(4), rede(5)};
        for (const auto& [chave, r] : nos)
            m.nos.append(dispositivo(QString::fromLatin1(chave), r));
        return m;
    };
    // Key "2" sits in both networks, so a change to its state has to reach both colours. In the
    // second map the devices change networks, so the same states must lead to different results.
    const Mapa primeiro = mapa({{"1", 4}, {"2", 4}, {"3", 5}, {"2", 5}});
    const Mapa segundo = mapa({{"3", 4}, {"1", 5}, {"2", 5}});
    TelaMapa tela;
    tela.definirMapa(primeiro);
    QHash<QString, Estado> tabelas[2];
    const auto passo = [&](int qual, const QString& texto, const Mapa& m) {
        QHash<QString, Estado>& tab = tabelas[qual];
        QSet<QString> vistas;
        for (const QString& par : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString chave = par.section(QLatin1Char('='), 0, 0);
            // Writing through the index operator changes the entry in place when the key is
            // already there. The table then keeps its keys and its size while its contents differ,
            // which a shortcut based on those alone would miss.
            tab[chave].status = par.section(QLatin1Char('='), 1);
            vistas.insert(chave);
        }
        // Drops the keys that this step does not name. erase returns the next valid iterator, so
        // the loop must take its result rather than advance past an erased entry.
        for (auto it = tab.begin(); it != tab.end();)
            it = vistas.contains(it.key()) ? std::next(it) : tab.erase(it);
        tela.definirEstados(tab, {});
        // The expected colour is worked out afresh from the table and the map's devices, with no
        // memory of earlier steps, so a colour kept from a previous table shows up as a mismatch.
        for (const int r : {4, 5}) {
            bool online = false;
            bool offline = false;
            for (const No& n : m.nos) {
                if (n.rede != r)
                    continue;
                const QString s = tab.value(n.chave).status;
                online = online || s == QLatin1String("online");
                offline = offline || s == QLatin1String("offline");
            }
            const QColor esperada = offline ? t.noOffline : online ? t.noOnline : t.noSemDado;
            const No* n = tela.vistaDeRedes().noPorChave(QStringLiteral("rede:%1").arg(r));
            // These checks return from the lambda only, so the steps after a failed one still run.
            // The step's text goes into the message to tell them apart.
            QVERIFY2(n, qPrintable(texto));
            QVERIFY2(tela.corDoNo(*n) == esperada,
                     qPrintable(QStringLiteral("rede %1 após %2").arg(QString::number(r), texto)));
        }
    };
    passo(0, QStringLiteral("1=online 2=online 3=online"), primeiro);
    // Only key "2" changes, to offline. It is in both networks of the first map, so both go from
    // green to the offline colour.
    passo(1, QStringLiteral("1=online 2=offline 3=online"), primeiro);
    passo(0, QStringLiteral("1=online 2=online 3=offline"), primeiro);
    passo(1, QStringLiteral("1=sem_dado 2=sem_dado 3=online"), primeiro);
    // In table 0, key "2" leaves and "4" enters, so the size stays at 3 although the keys differ.
    // No device has key "4", so it must not affect a colour. Network 4 is offline through "1", and
    // network 5 is green through "3".
    passo(0, QStringLiteral("1=offline 3=online 4=online"), primeiro);
    tela.definirMapa(segundo);
    // Same table and same contents as before the swap, but the colours trade places: network 4 now
    // holds only "3", which is online, and network 5 holds "1", which is offline. Results kept per
    // table would be wrong here.
    passo(0, QStringLiteral("1=offline 3=online 4=online"), segundo);
    passo(1, QStringLiteral("1=online 2=sem_dado 3=offline"), segundo);
    passo(0, QStringLiteral("2=offline 3=online"), segundo);
}

// Traffic is replaced as a whole on each call, not merged. A link absent from the new table goes
// back to -1 in both directions and in age, so an old reading is not shown as current.
void TesteTelaMapa::estadosZeramTrafegoSemRegistro()
{
    Mapa m;
    m.nos = {dispositivo(QStringLiteral("1"), 0), dispositivo(QStringLiteral("2"), 0, 400)};
    Enlace a;
    a.codigo = 10;
    a.origem = QStringLiteral("1");
    a.destino = QStringLiteral("2");
    // Copied from the first link, so both join the same two devices and only the code tells them
    // apart. Traffic therefore has to be matched by code, not by the ends.
    Enlace b = a;
    b.codigo = 11;
    m.enlaces = {a, b};
    TelaMapa tela;
    tela.definirMapa(m);
    Enlace trafego;
    trafego.entrada_bps = 1000;
    trafego.saida_bps = 2000;
    trafego.idade_seg = 5;
    tela.definirEstados({}, {{10, trafego}, {11, trafego}});
    QCOMPARE(tela.mapa().enlaces.at(1).saida_bps, 2000.0);
    tela.definirEstados({}, {{10, trafego}});
    QCOMPARE(tela.mapa().enlaces.at(0).entrada_bps, 1000.0);
    QCOMPARE(tela.mapa().enlaces.at(0).idade_seg, 5);
    QCOMPARE(tela.mapa().enlaces.at(1).entrada_bps, -1.0);
    QCOMPARE(tela.mapa().enlaces.at(1).saida_bps, -1.0);
    QCOMPARE(tela.mapa().enlaces.at(1).idade_seg, -1);
}

// The rights needed depend on the view: 3 is a network, -1 the devices with no network and -2 the
// overview of networks. In the overview, the right to edit networks decides; elsewhere it does not
// count, and map editing or a narrower right opens the modes it covers.
void TesteTelaMapa::direitosDoModo_data()
{
    QTest::addColumn<int>("vista");
    QTest::addColumn<int>("modo");
    QTest::addColumn<int>("direitos"); // bits: 1 editarMapa, 2 editarRedes, 4 criar, 8 excluir, 16 criarObjeto
    QTest::addColumn<bool>("aceito");
    using M = TelaMapa;
    QTest::newRow("rede: só criar_objeto entra em Excluir") << 3 << int(M::Excluir) << 16 << true;
    QTest::newRow("rede: só criar_objeto entra em Ligar") << 3 << int(M::Ligar) << 16 << true;
    QTest::newRow("rede: só criar_objeto não Religa") << 3 << int(M::Religar) << 16 << false;
    QTest::newRow("rede: criar insere dispositivo") << -1 << int(M::InserirDispositivo) << 4 << true;
    QTest::newRow("rede: criar não insere objeto") << -1 << int(M::InserirObjeto) << 4 << false;
    QTest::newRow("rede: excluir entra em Excluir") << 3 << int(M::Excluir) << 8 << true;
    QTest::newRow("rede: editar redes não vale aqui") << 3 << int(M::Ligar) << 2 << false;
    QTest::newRow("rede: editar mapa Religa") << 3 << int(M::Religar) << 1 << true;
    QTest::newRow("rede: Nenhum sem direito algum") << 3 << int(M::Nenhum) << 0 << true;
    // 1 | 4 | 16 is 21, which holds the map, device and object rights but lacks bit 2, the only
    // one that would open a mode in the overview.
    QTest::newRow("redes: editar mapa não basta") << -2 << int(M::Ligar) << (1 | 4 | 16) << false;
    QTest::newRow("redes: editar redes libera Excluir") << -2 << int(M::Excluir) << 2 << true;
}

void TesteTelaMapa::direitosDoModo()
{
    QFETCH(int, vista);
    QFETCH(int, modo);
    QFETCH(int, direitos);
    QFETCH(bool, aceito);
    Mapa m;
    m.redes = {rede(3)};
    m.nos = {dispositivo(QStringLiteral("1"), 3)};
    TelaMapa tela;
    tela.definirPodeEditarMapa(direitos & 1);
    tela.definirPodeEditarRedes(direitos & 2);
    tela.definirPermissoes(direitos & 4, direitos & 8, {}, direitos & 16, {});
    tela.definirMapa(m);
    tela.mostrarRede(vista);
    // Parte de um modo já aceito, para ver que a recusa não o muda.
    tela.definirPodeEditarMapa(true);
    tela.definirPodeEditarRedes(true);
    tela.definirModoEdicao(TelaMapa::InserirObjeto, QString());
    QCOMPARE(tela.modo(), TelaMapa::InserirObjeto);
    // Takes the borrowed rights back. This does not itself switch the mode off, so InserirObjeto
    // is still in force when the mode under test is requested.
    tela.definirPodeEditarMapa(direitos & 1);
    tela.definirPodeEditarRedes(direitos & 2);

    QSignalSpy mudou(&tela, &TelaMapa::modoEdicaoMudou);
    tela.definirModoEdicao(TelaMapa::ModoEdicao(modo), QString());
    const TelaMapa::ModoEdicao esperado = aceito ? TelaMapa::ModoEdicao(modo) : TelaMapa::InserirObjeto;
    QCOMPARE(tela.modo(), esperado);
    // A refusal also sends the signal, exactly once and with the mode that stays in force, so a
    // listener that had already shown the requested mode can put itself right.
    QCOMPARE(mudou.size(), 1);
    QCOMPARE(mudou.at(0).at(0).value<TelaMapa::ModoEdicao>(), esperado);
}

// A key counts as the first end only when its node is drawn in the current view. A network node
// qualifies in the overview, and a device only in the view that holds it.
void TesteTelaMapa::ligarComPrimeiraPonta_data()
{
    QTest::addColumn<int>("vista");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("origem");
    QTest::newRow("rede na vista de uma rede: sem primeira ponta") << 3 << "rede:3"
                                                                   << "";
    QTest::newRow("rede na visão geral: primeira ponta") << -2 << "rede:3"
                                                         << "rede:3";
    QTest::newRow("dispositivo da vista: primeira ponta") << 3 << "1"
                                                          << "1";
    QTest::newRow("dispositivo de outra rede: sem ponta") << -1 << "1"
                                                          << "";
}

void TesteTelaMapa::ligarComPrimeiraPonta()
{
    QFETCH(int, vista);
    QFETCH(QString, chave);
    QFETCH(QString, origem);
    Mapa m;
    m.redes = {rede(3)};
    m.nos = {dispositivo(QStringLiteral("1"), 3), dispositivo(QStringLiteral("2"), 3, 500)};
    TelaMapa tela;
    tela.definirPodeEditarMapa(true);
    tela.definirPodeEditarRedes(true);
    tela.definirMapa(m);
    tela.mostrarRede(vista);
    // Starts with another device selected, so that entering the mode has something to replace.
    // Whether the key is accepted or not, "2" must go, and the selection signal must be sent just
    // once.
    tela.definirSelecao({QStringLiteral("2")});
    QSignalSpy selecao(&tela, &TelaMapa::selecaoMudou);
    tela.definirModoEdicao(TelaMapa::Ligar, chave);
    QCOMPARE(tela.modo(), TelaMapa::Ligar);
    QCOMPARE(tela.origemDaLigacao(), origem);
    QCOMPARE(tela.selecao(), origem.isEmpty() ? QStringList() : QStringList{origem});
    QCOMPARE(selecao.size(), 1);

    // Sair do modo com a ligação pendente esvazia a seleção.
    tela.definirModoEdicao(TelaMapa::Nenhum, QString());
    QVERIFY(tela.selecao().isEmpty());
    QVERIFY(tela.origemDaLigacao().isEmpty());
}

void TesteTelaMapa::mostrarRede()
{
    Mapa m;
    m.redes = {rede(3)};
    m.nos = {dispositivo(QStringLiteral("1"), 3), dispositivo(QStringLiteral("2"), 3, 500)};
    TelaMapa tela;
    tela.resize(800, 600);
    tela.definirPodeEditarMapa(true);
    tela.definirMapa(m);
    // Code 0 names no view of its own and ends up as the overview, -2.
    tela.mostrarRede(0);
    QCOMPARE(tela.redeAtual(), -2);
    tela.mostrarRede(3);
    QCOMPARE(tela.redeAtual(), 3);
    tela.definirSelecao({QStringLiteral("1")});
    tela.definirModoEdicao(TelaMapa::Excluir, QString());
    // Selected again after the mode change, so that the selection and the mode are both in force
    // before the view is requested, whatever entering Excluir did to the selection.
    tela.definirSelecao({QStringLiteral("1")});

    // A mesma vista de novo: seleção e modo ficam.
    QSignalSpy selecao(&tela, &TelaMapa::selecaoMudou);
    tela.mostrarRede(3);
    QCOMPARE(tela.selecao(), QStringList{QStringLiteral("1")});
    QCOMPARE(tela.modo(), TelaMapa::Excluir);
    QCOMPARE(selecao.size(), 0);

    // Outra vista: seleção vazia (avisada mesmo assim) e modo desligado.
    QSignalSpy modo(&tela, &TelaMapa::modoEdicaoMudou);
    tela.mostrarRede(-1);
    QVERIFY(tela.selecao().isEmpty());
    QCOMPARE(selecao.size(), 1);
    // The signal carries the number of selected nodes, here 0.
    QCOMPARE(selecao.at(0).at(0).toInt(), 0);
    QCOMPARE(tela.modo(), TelaMapa::Nenhum);
    QCOMPARE(modo.size(), 1);
}

void TesteTelaMapa::noNovoForaDaAreaVisivel_data()
{
    QTest::addColumn<QPointF>("posicao");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("avisa");
    QTest::newRow("fora da área: avisa com o nome") << QPointF(15000, 15000) << "novo" << true;
    QTest::newRow("dentro da área: nada") << QPointF(200, 200) << "novo" << false;
    QTest::newRow("fora mas sem nome: nada") << QPointF(15000, 15000) << "" << false;
}

// The notice depends on the difference between two maps shown one after the other: device "2" is
// new in the second one. The view has to be chosen first, since the visible area it sets is what
// the new position is judged against.
void TesteTelaMapa::noNovoForaDaAreaVisivel()
{
    QFETCH(QPointF, posicao);
    QFETCH(QString, nome);
    QFETCH(bool, avisa);
    Mapa m;
    m.nos = {dispositivo(QStringLiteral("1"), 0, 100, 100)};
    TelaMapa tela;
    tela.resize(800, 600);
    tela.definirMapa(m);
    tela.mostrarRede(-1);
    No novo = dispositivo(QStringLiteral("2"), 0, posicao.x(), posicao.y());
    novo.nome = nome;
    m.nos.append(novo);
    // Attached after the first map, so its load notice is not counted and only what the second map
    // causes is seen.
    QSignalSpy avisos(&tela, &TelaMapa::aviso);
    tela.definirMapa(m);
    QCOMPARE(avisos.size(), avisa ? 1 : 0);
    if (avisa)
        QCOMPARE(avisos.at(0).at(0).toString(),
                 QStringLiteral("“novo” foi criado FORA da área visível — use Reajustar para ver tudo."));
}

void TesteTelaMapa::contarEnlacesAnimandoPorDados()
{
    Mapa m;
    // The two ends are in different networks, so the count must not be limited to links inside one
    // network.
    m.nos = {dispositivo(QStringLiteral("1"), 1), dispositivo(QStringLiteral("2"), 2, 500)};
    const auto enlace = [](int codigo, const char* tipo) {
        Enlace e;
        e.codigo = codigo;
        e.origem = QStringLiteral("1");
        e.destino = QStringLiteral("2");
        e.tipo = QString::fromLatin1(tipo);
        e.monitorar = true;
        return e;
    };
    m.enlaces = {enlace(1, "FIBRA"), enlace(2, "PTP"), enlace(3, "WIFI"), enlace(4, "CABO_100M"), enlace(5, "CABO")};
    TelaMapa tela;
    tela.definirMapa(m);
    PrefsMapa p; // animação e por dados desligados: a contagem não liga para isso
    tela.definirPrefs(p);
    // 600000 in and 500000 out make 1100000 bits per second in total, against 400000 in only for
    // the weak one.
    Enlace forte;
    forte.entrada_bps = 600000;
    forte.saida_bps = 500000;
    Enlace fraco;
    fraco.entrada_bps = 400000;
    tela.definirEstados({}, {{1, forte}, {2, forte}, {3, forte}, {4, forte}, {5, fraco}});
    // Links 1 to 4 carry identical traffic and differ only in type, yet only two links are
    // counted, so the type weighs in as well as the traffic.
    QCOMPARE(tela.contarEnlacesAnimandoPorDados(), 2);
}

void TesteTelaMapa::aparenciaPrevia()
{
    Mapa m;
    m.redes = {rede(3)};
    m.nos = {dispositivo(QStringLiteral("1"), 3)};
    TelaMapa tela;
    tela.definirMapa(m);
    // A copy of the node: edits to it stay local until aplicarAparenciaNo hands them over. The
    // screen finds its target by key, so the key must not be changed.
    No r = tela.vistaDeRedes().nos.at(0);
    r.nome = QStringLiteral("Centro");
    r.cor = QColor(Qt::cyan);
    r.glifo = QStringLiteral("GLOBO");
    tela.aplicarAparenciaNo(r);
    QCOMPARE(tela.vistaDeRedes().nos.at(0).nome, QStringLiteral("Centro"));
    QCOMPARE(tela.vistaDeRedes().nos.at(0).glifo, QStringLiteral("GLOBO"));
    // For a network, the colour is also written to the map's own record, not only to the node in
    // the overview. Otherwise the next recolouring would bring the old one back.
    QCOMPARE(tela.mapa().redes.at(0).cor, QColor(Qt::cyan));
    QCOMPARE(tela.vistaDeRedes().nos.at(0).cor, QColor(Qt::cyan)); // pela recoloração

    No d = tela.mapa().nos.at(0);
    d.imagem = QStringLiteral("roteador.svg");
    d.x = 9999; // posição não faz parte da aparência
    tela.aplicarAparenciaNo(d);
    QCOMPARE(tela.mapa().nos.at(0).imagem, QStringLiteral("roteador.svg"));
    QCOMPARE(tela.mapa().nos.at(0).x, 100.0);
    No estranho = d;
    estranho.chave = QStringLiteral("não existe");
    // An unknown key is ignored rather than added, so the map still has one device.
    tela.aplicarAparenciaNo(estranho); // nada acontece
    QCOMPARE(tela.mapa().nos.size(), 1);
}

void TesteTelaMapa::selecaoPerdeNosQueSumiram()
{
    Mapa m;
    m.nos = {dispositivo(QStringLiteral("1"), 0), dispositivo(QStringLiteral("2"), 0, 400),
             dispositivo(QStringLiteral("3"), 7, 400)};
    TelaMapa tela;
    tela.definirMapa(m);
    tela.mostrarRede(-1);
    tela.definirSelecao({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    // Removes the device with key "2". The other two must stay selected in their earlier order,
    // and the change is announced once with the new count, 2.
    m.nos.removeAt(1);
    QSignalSpy selecao(&tela, &TelaMapa::selecaoMudou);
    tela.definirMapa(m);
    // O de outra rede fica: ainda está no mapa mostrado.
    QCOMPARE(tela.selecao(), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    QCOMPARE(selecao.size(), 1);
    QCOMPARE(selecao.at(0).at(0).toInt(), 2);
}

// Provides a main of its own, with the application object that widgets need, so this test builds
// as a separate executable. The .moc include after it is needed because a Q_OBJECT class is
// defined in a .cpp file.
QTEST_MAIN(TesteTelaMapa)
#include "TesteTelaMapa.moc"
