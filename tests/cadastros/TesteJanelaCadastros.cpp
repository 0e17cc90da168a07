// Os cadastros dentro da janela principal: abas por perfil, sinais da tela,
// atualização da aba atual e uma janela por sala.
#include <QComboBox>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "ConfiguracoesTemporarias.h"
#include "ModeloDemo.h"
#include "RespostasModais.h"
#include "SessaoSimulada.h"
#include "cadastros/JanelaSala.h"
#include "cadastros/TelaCadastros.h"
#include "janela/JanelaPrincipal.h"
#include "nucleo/ClienteApi.h"

using namespace kr;

// Runs a real JanelaPrincipal on top of a SessaoSimulada and checks how its registration pages
// behave within it. Each test logs the session in, builds the window on the session's api(), then
// switches tabs or emits the screen's signals directly, as a user action would. Results are read
// from the tab bar, the status bar, child widgets and the requests the session has counted.
// Requests and deletions finish in the event loop, so those checks wait instead of comparing at
// once. The session is declared before the window in each test, so it is destroyed after it.
class TesteJanelaCadastros : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void abasPorPerfil_data();
    void abasPorPerfil();
    void verNoMapa_data();
    void verNoMapa();
    void umaJanelaPorSala();

private:
    // O aviso de versão nova que o administrador recebe ao abrir não prende os testes.
    RespostasModais m_modais;

    // Reads the labels from left to right, so comparing the list checks the order of the tabs as
    // well as their presence.
    static QStringList titulos(JanelaPrincipal& j)
    {
        QStringList t;
        for (int i = 0; i < j.abas()->count(); ++i)
            t << j.abas()->tabText(i);
        return t;
    }
};

void TesteJanelaCadastros::initTestCase()
{
    // Qt Test calls this once before the first test function, so it takes effect before a test
    // builds a window.
    usarConfiguracoesTemporarias(QStringLiteral("teste-janela-cadastros"));
}

void TesteJanelaCadastros::abasPorPerfil_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QStringList>("abas");
    const QString mapa = QStringLiteral("Mapa"), hierarquia = QStringLiteral("Hierarquia"),
                  cidades = QStringLiteral("Cidades"), redes = QStringLiteral("Redes");
    const QString config = QStringLiteral("Configurações");
    const QString dispositivos = QStringLiteral("Dispositivos"), objetos = QStringLiteral("Objetos");
    QTest::newRow("administração")
        << QStringLiteral("admin")
        << QStringList{QStringLiteral("Dashboard"), mapa, hierarquia, cidades, dispositivos, objetos, redes, config,
                       QStringLiteral("Servidor")};
    QTest::newRow("operador")
        << QStringLiteral("operador")
        << QStringList{QStringLiteral("Dashboard"), mapa, hierarquia, cidades, dispositivos, objetos, redes, config};
    QTest::newRow("visitante: o mapa e os objetos")
        << QStringLiteral("visitante") << QStringList{mapa, objetos, config};
    // This account exists only because abasPorPerfil() adds it. Its right over "hierarquia" yields
    // both Hierarquia and Cidades, and Configurações appears without being listed among its
    // rights.
    QTest::newRow("sem mapa: a primeira aba é a Hierarquia")
        << QStringLiteral("semmapa") << QStringList{hierarquia, cidades, redes, config};
}

void TesteJanelaCadastros::abasPorPerfil()
{
    QFETCH(QString, usuario);
    SessaoSimulada sessao;
    // Added before entrar() so the "semmapa" row can log in; the other rows simply don't use it.
    sessao.adicionarConta(40, QStringLiteral("semmapa"), QStringLiteral("OPERADOR"),
                          {{"hierarquia", {QStringLiteral("ver")}}, {"redes", {QStringLiteral("ver")}}});
    QVERIFY(sessao.entrar(usuario));
    JanelaPrincipal j(&sessao.api());
    QTEST(titulos(j), "abas");
    // A aba atual ao abrir, quando é de cadastros, carrega a sua página; ir para
    // outra página de cadastros carrega a dela.
    if (titulos(j).first() == QLatin1String("Hierarquia")) {
        // No tab has been switched yet, so these requests come from opening the window with
        // Hierarquia already current.
        QVERIFY(sessao.esperarPedidos(QStringLiteral("/app/hierarquia.php")));
        QVERIFY(sessao.esperarPedidos(QStringLiteral("/app/hierarquia_campos.php")));
    }
    if (titulos(j).contains(QStringLiteral("Redes"))) {
        // Selecting by page instead of index works for every profile: Redes sits at index 6 for
        // admin but at index 2 for semmapa.
        j.abas()->setCurrentWidget(j.telaCadastros()->paginaRedes());
        QVERIFY(sessao.esperarPedidos(QStringLiteral("/app/redes.php")));
        QVERIFY(sessao.esperarPedidos(QStringLiteral("/app/cidades.php")));
    }
    // Páginas sem aba continuam filhas escondidas da tela.
    if (!titulos(j).contains(QStringLiteral("Hierarquia")))
        QCOMPARE(j.telaCadastros()->paginaHierarquia()->parent(), j.telaCadastros());
    // Dispositivos e Objetos carregam quando viram a aba atual; o estado ao vivo chega à lista.
    if (titulos(j).contains(QStringLiteral("Dispositivos"))) {
        j.abas()->setCurrentWidget(j.telaCadastros()->paginaDispositivos());
        // The list arrives asynchronously. It must be filled before item(0, 7) is dereferenced
        // below, since item() returns null for a cell that has no item.
        QTRY_VERIFY_WITH_TIMEOUT(!j.telaCadastros()->dispositivos().isEmpty(), 20000);
        auto* tabela = j.telaCadastros()->paginaDispositivos()->findChild<QTableWidget*>();
        // Changes the simulated side only; the window learns of it when buscarEstado() fetches the
        // state. The check relies on table row 0 showing the model's first device.
        sessao.modelo().dispositivos()[0].status = QStringLiteral("offline");
        // Empty states put the cell in a known starting condition, "sem dado", so the later
        // "offline" is a visible change. The comparison doesn't wait, so the table has to update
        // within this call.
        j.telaCadastros()->definirEstados({});
        QCOMPARE(tabela->item(0, 7)->text(), QStringLiteral("sem dado"));
        sessao.api().buscarEstado();
        QTRY_COMPARE_WITH_TIMEOUT(tabela->item(0, 7)->text(), QStringLiteral("offline"), 20000);
    }
    if (titulos(j).contains(QStringLiteral("Objetos"))) {
        j.abas()->setCurrentWidget(j.telaCadastros()->paginaObjetos());
        QVERIFY(sessao.esperarPedidos(QStringLiteral("/app/objetos.php")));
    }
    // Uma mudança nos cadastros relê o mapa e, havendo painel, o painel.
    const int mapas = sessao.contar(QStringLiteral("/mapa.php"));
    // The counters accumulate over the session, so the totals are taken before the signal and the
    // waits ask for one more than each.
    const int paineis = sessao.contar(QStringLiteral("/app/dashboard.php"));
    Q_EMIT j.telaCadastros()->cadastroMudou();
    QVERIFY(sessao.esperarPedidos(QStringLiteral("/mapa.php"), mapas + 1));
    if (j.telaPainel())
        QVERIFY(sessao.esperarPedidos(QStringLiteral("/app/dashboard.php"), paineis + 1));
}

void TesteJanelaCadastros::verNoMapa_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::newRow("com a aba do mapa") << QStringLiteral("admin");
    QTest::newRow("sem a aba do mapa") << QStringLiteral("semmapa");
}

void TesteJanelaCadastros::verNoMapa()
{
    QFETCH(QString, usuario);
    SessaoSimulada sessao;
    // Here the account has no right over "hierarquia", unlike in abasPorPerfil(). The two
    // definitions don't clash because each run creates its own session.
    sessao.adicionarConta(40, QStringLiteral("semmapa"), QStringLiteral("OPERADOR"),
                          {{"redes", {QStringLiteral("ver")}}});
    QVERIFY(sessao.entrar(usuario));
    JanelaPrincipal j(&sessao.api());
    if (j.paginaMapa()) {
        // The map has to arrive before verNoMapa(3), because network 3 is later expected to be
        // selected in seletorRede.
        QTRY_VERIFY_WITH_TIMEOUT(!j.mapa().redes.isEmpty(), 20000);
        QCOMPARE(j.telaCadastros()->mapa().redes.size(), j.mapa().redes.size());
    }
    // Starting from Redes makes both outcomes visible: with a map the current tab must change,
    // without one it must stay here and a message must appear.
    j.abas()->setCurrentWidget(j.telaCadastros()->paginaRedes());
    Q_EMIT j.telaCadastros()->verNoMapa(3);
    if (j.paginaMapa()) {
        QCOMPARE(j.abas()->currentWidget(), j.paginaMapa());
        // Compares the data attached to the entry, not its position in the list.
        QCOMPARE(j.findChild<QComboBox*>(QStringLiteral("seletorRede"))->currentData().toInt(), 3);
    } else {
        QCOMPARE(j.abas()->currentWidget(), j.telaCadastros()->paginaRedes());
        QCOMPARE(j.statusBar()->currentMessage(), QStringLiteral("Seu perfil não vê o mapa."));
    }
}

void TesteJanelaCadastros::umaJanelaPorSala()
{
    SessaoSimulada sessao;
    QVERIFY(sessao.entrar());
    JanelaPrincipal j(&sessao.api());
    Q_EMIT j.telaCadastros()->abrirPlantaPedida(1, QStringLiteral("CPD"));
    // The repeated request for room 1 must reuse its window, so three signals leave two JanelaSala
    // children.
    Q_EMIT j.telaCadastros()->abrirPlantaPedida(1, QStringLiteral("CPD"));
    Q_EMIT j.telaCadastros()->abrirPlantaPedida(2, QStringLiteral("Rack da torre"));
    QCOMPARE(j.findChildren<JanelaSala*>().size(), 2);
    // QPointer becomes null when the window is destroyed, which lets the closing step below detect
    // deletion without touching a dangling pointer.
    QPointer<JanelaSala> primeira = j.janelaSala(1);
    QVERIFY(primeira);
    QVERIFY(primeira->isVisible());
    QVERIFY(sessao.esperarPedidos(QStringLiteral("/app/sala.php"), 2));

    // O tema chega às janelas abertas.
    j.aplicarTemaPorNome(QStringLiteral("noturno-azul"), false);
    QVERIFY(primeira->styleSheet().contains(j.tema().fundo.name()));

    // O aviso da janela vai para a barra de estado.
    Q_EMIT primeira->aviso(QStringLiteral("Posição salva na planta da sala."));
    QCOMPARE(j.statusBar()->currentMessage(), QStringLiteral("Posição salva na planta da sala."));

    // Fechada, ela sai da tabela; pedir de novo abre outra, que lê a sala de novo.
    primeira->close();
    // A plain close() only hides a widget. Waiting for null proves the window was really deleted,
    // and deferred deletion needs the event loop to run.
    QTRY_VERIFY_WITH_TIMEOUT(!primeira, 20000);
    QVERIFY(!j.janelaSala(1));
    Q_EMIT j.telaCadastros()->abrirPlantaPedida(1, QStringLiteral("CPD"));
    QVERIFY(j.janelaSala(1));
    // Two reads came from the first two windows, so the third belongs to the reopened room 1.
    QVERIFY(sessao.esperarPedidos(QStringLiteral("/app/sala.php"), 3));
}

// Creates a QApplication, which widgets require. The .moc include is needed because a Q_OBJECT
// class is defined in a .cpp.
QTEST_MAIN(TesteJanelaCadastros)
#include "TesteJanelaCadastros.moc"
