// Janela principal contra o servidor simulado: título e abas por perfil, a
// consulta periódica, o aviso de atualização, o tema, a saída, a sessão
// revogada, a gravação de posição, o seletor de rede, os modos e a tela cheia.
#include <memory>

#include <QAction>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include "ConfiguracoesTemporarias.h"
#include "ModeloDemo.h"
#include "ServidorSimulado.h"
#include "SessaoSimulada.h"
#include "janela/JanelaPrincipal.h"
#include "mapa/TelaMapa.h"
#include "nucleo/ChavesConfiguracao.h"
#include "nucleo/ClienteApi.h"
#include "nucleo/CofreMemoria.h"
#include "nucleo/Versao.h"
#include "servidor/CartaoServidor.h"
#include "servidor/TelaServidor.h"
#include "widgets/CaixaMensagem.h"

using namespace kr;

namespace {

// The same password goes into the accounts that conta() builds and into the login done by abrir(),
// so a change to it reaches both ends together.
const QString& senha = SessaoSimulada::senha;

// O título da janela para quem entrou, com a versão do programa.
QString titulo(const QString& quem)
{
    // The two-argument form of arg() fills both places in a single pass, so a "%2" inside the name
    // would stay as text instead of taking the version.
    return QStringLiteral("%1 · versão %2 — Orvel").arg(quem, QLatin1String(versaoPrograma));
}

// The display name comes from the code: account 3 is called "Ana 3", which is what the window
// titles expected below rely on. Each entry of direitos pairs a module with the actions allowed in
// it; a module left out gets no entry in permissoes.
ContaSimulada conta(int codigo, const char* usuario, const char* perfil,
                    std::initializer_list<std::pair<const char*, QStringList>> direitos)
{
    ContaSimulada c{codigo, QStringLiteral("Ana %1").arg(codigo), QLatin1String(usuario), senha, QLatin1String(perfil),
                    {}};
    for (const auto& [modulo, acoes] : direitos)
        c.permissoes.insert(QLatin1String(modulo), acoes);
    return c;
}

const QStringList tudo{QStringLiteral("ver"), QStringLiteral("editar"), QStringLiteral("criar"),
                       QStringLiteral("excluir")};
const QStringList ver{QStringLiteral("ver")};

// Cor (sem a transparência) do centro do ícone de um item.
QString corDoIcone(const QComboBox* combo, int i)
{
    // The icon is drawn at 12 by 12 and read at (6, 6), away from the softened edges of the shape.
    // name() returns "#rrggbb" in lower case, so the expected colours in the tests have to be
    // written in lower case too.
    return combo->itemIcon(i).pixmap(12, 12).toImage().pixelColor(6, 6).name();
}

} // namespace

// Each test gets a fresh simulated session from init(), opens a window with abrir() and holds it
// in a local variable, so the window is gone before cleanup() destroys the session it talks to.
// Message boxes are answered by a function installed once in initTestCase(), which records them in
// m_caixas.
class TesteJanelaPrincipal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void tituloAbasEPrimeirosPedidos_data();
    void tituloAbasEPrimeirosPedidos();
    void consultaAlimentaMapaContadoresESeletor();
    void abaServidorESobre();
    void avisoDeAtualizacao_data();
    void avisoDeAtualizacao();
    void temaDaConta_data();
    void temaDaConta();
    void temaPeloMenuGravaNaConta();
    void sair_data();
    void sair();
    void sairComServidorMudo();
    void sessaoRevogadaFechaAJanela();
    void gravacaoDePosicao_data();
    void gravacaoDePosicao();
    void falhaDeOutroPedidoNaoReleOMapa();
    void seletorEContadores();
    void botoesDeModoEAvisos();
    void sinaisDoMapa();
    void telaCheia();
    void controlesDaVistaDoMapa();
    void redeAbertaVoltaNaProximaJanela();
    void consumoDoCartaoDoEnlace();

private:
    std::unique_ptr<JanelaPrincipal> abrir(const QString& usuario);
    // Counts what the simulated server has registered for one path. abrir() clears the register
    // after the login, so the numbers cover only what the window and the test asked for since
    // then.
    int pedidos(const char* caminho) const { return int(m_srv->requisicoesPara(QLatin1String(caminho)).size()); }
    void esperarMapa(JanelaPrincipal& j);
    // Espera as respostas da partida, que escrevem na barra de estado.
    void assentar(JanelaPrincipal& j);

    // Owns the server, the model and the client; the three raw pointers below are borrowed from it
    // and hold good only between init() and cleanup().
    std::unique_ptr<SessaoSimulada> m_sessao;
    ServidorSimulado* m_srv = nullptr;
    ModeloDemo* m_modelo = nullptr;
    ClienteApi* m_api = nullptr;
    // Registered by address as the default vault in initTestCase(), so it must live as long as the
    // test object. It is not rebuilt for each test; init() only writes the remembered token into
    // it again.
    CofreMemoria m_cofre;
    // Created in abrir() before the window exists, so that the answer to the window's own
    // inventory request is counted; assentar() depends on it.
    std::unique_ptr<QSignalSpy> m_inventarios;
    QList<CaixaMensagem::Pedido> m_caixas;
    // Answer given to the next message box. The respondent reads it at the moment of the call, so
    // a test sets it just before the action that opens the box.
    QMessageBox::StandardButton m_resposta = QMessageBox::Ok;
};

void TesteJanelaPrincipal::initTestCase()
{
    usarConfiguracoesTemporarias(QStringLiteral("janela"));
    CofreCredenciais::definirPadrao(&m_cofre);
    // Takes the place of the modal box: it stores the request and returns at once, without waiting
    // for a user. It captures this, so tests can inspect m_caixas as soon as the call that asked
    // the question returns.
    CaixaMensagem::definirRespondente([this](const CaixaMensagem::Pedido& p) {
        m_caixas.append(p);
        return m_resposta;
    });
}

void TesteJanelaPrincipal::init()
{
    limparConfiguracoes();
    m_caixas.clear();
    m_resposta = QMessageBox::Ok;
    // The token is put back for each test because leaving or losing the session deletes it; sair()
    // and sessaoRevogadaFechaAJanela() check whether it is still there.
    m_cofre.gravar(chaves::lembrarToken, QStringLiteral("token-lembrado"));
    m_sessao = std::make_unique<SessaoSimulada>();
    m_srv = &m_sessao->servidor();
    m_modelo = &m_sessao->modelo();
    m_api = &m_sessao->api();
    m_srv->adicionarConta(conta(1, "admin", "ADMINISTRADOR",
                                {{"mapa", tudo}, {"redes", tudo}, {"dispositivos", tudo}, {"configuracoes", tudo}}));
    // Differs from account 1 in the case of the profile name. It serves to show that
    // "administrador" does not get the treatment given to "ADMINISTRADOR": no profile in the title
    // and no update request.
    m_srv->adicionarConta(conta(2, "minusculo", "administrador", {{"mapa", tudo}, {"configuracoes", tudo}}));
    m_srv->adicionarConta(conta(3, "leitor", "SOMENTE_LEITURA", {{"mapa", ver}, {"dispositivos", ver}}));
    // Has no "mapa" entry, so this is the account whose window has no map tab and whose telaMapa()
    // is null.
    m_srv->adicionarConta(conta(4, "semmapa", "OPERADOR", {{"dispositivos", ver}, {"hierarquia", ver}}));
    // May edit the map but only see the networks: node positions can be saved with this account,
    // which is what the position tests need.
    m_srv->adicionarConta(conta(5, "operador", "OPERADOR",
                                {{"mapa", {QStringLiteral("ver"), QStringLiteral("editar")}}, {"redes", ver}}));
    m_srv->adicionarConta(conta(6, "servidor", "OPERADOR", {{"mapa", ver}, {"servidor", ver}}));
    // An empty address means there is no server to talk to. A failure here keeps Qt Test from
    // running the test function, instead of letting the login wait until its time runs out.
    QVERIFY(!m_srv->url().isEmpty());
    ClienteApi::LimitesTempo limites;
    // A logout without an answer gives up after half a second; the other limits keep the values of
    // a newly built LimitesTempo. Tests that need other limits pass a new structure after this
    // point.
    limites.sair = 500;
    m_api->definirLimitesTempo(limites);
}

void TesteJanelaPrincipal::cleanup()
{
    // The spy listens to the client that belongs to m_sessao, so it goes first. The borrowed
    // pointers are then cleared, so that none is left pointing into the destroyed session.
    m_inventarios.reset();
    m_sessao.reset();
    m_srv = nullptr;
    m_modelo = nullptr;
    m_api = nullptr;
    // The window sets its style on the whole application, not on itself, so the style would
    // outlive the window and reach the next test.
    qApp->setStyleSheet(QString());
}

// Logs in through the simulated server and creates the window, without showing it. Returns null if
// no answer comes within 10 seconds or the login is refused, so each caller checks the pointer
// before using it. It may be called twice in a test; the request count then starts again from
// zero.
std::unique_ptr<JanelaPrincipal> TesteJanelaPrincipal::abrir(const QString& usuario)
{
    // The spy has to exist before entrar() is called, or an early answer could be missed. The
    // first argument of the signal tells whether the login worked.
    QSignalSpy entrou(m_api, &ClienteApi::entrou);
    m_api->entrar(usuario, senha);
    if (!entrou.wait(10000) || !entrou.first().first().toBool())
        return nullptr;
    // Order matters: the register is cleared after the login, so its requests do not count, and
    // before the window is built, so the window's first requests do. The inventory spy is also in
    // place before the window.
    m_srv->limparRegistro();
    m_inventarios = std::make_unique<QSignalSpy>(m_api, &ClienteApi::inventarioRecebido);
    return std::make_unique<JanelaPrincipal>(m_api);
}

void TesteJanelaPrincipal::esperarMapa(JanelaPrincipal& j)
{
    // A timeout here marks the test as failed but returns only from this helper, since the QTRY
    // macros leave just the function they are written in.
    QTRY_VERIFY_WITH_TIMEOUT(!j.mapa().nos.isEmpty(), 10000);
}

void TesteJanelaPrincipal::assentar(JanelaPrincipal& j)
{
    // Needs the spy made by abrir(). The map and the inventory are awaited as received answers,
    // while for the theme it is enough that the request has reached the server. Tests that compare
    // the status bar text call this first, so that late start-up messages do not replace the text
    // they expect.
    esperarMapa(j);
    QTRY_VERIFY_WITH_TIMEOUT(!m_inventarios->isEmpty(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(pedidos("/app/tema.php") >= 1, 10000);
}

void TesteJanelaPrincipal::tituloAbasEPrimeirosPedidos_data()
{
    // "abas" is compared in order, from left to right. "primeiros" is compared as a set, so the
    // order written in each row does not matter.
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QStringList>("abas");
    QTest::addColumn<QStringList>("primeiros");

    const QString mapa = QStringLiteral("/mapa.php");
    const QString estado = QStringLiteral("/estado.php");
    const QString inventario = QStringLiteral("/dispositivos.php");
    const QString config = QStringLiteral("Configurações"); // sempre existe
    // The only row with the profile in the title and with the updates path among the first
    // requests.
    QTest::newRow("administrador vê o perfil e confere atualizações")
        << "admin" << titulo(QStringLiteral("Ana 1 (ADMINISTRADOR)"))
        << QStringList{QStringLiteral("Dashboard"), QStringLiteral("Mapa"),  QStringLiteral("Dispositivos"),
                       QStringLiteral("Objetos"),   QStringLiteral("Redes"), config}
        << QStringList{mapa, estado, QStringLiteral("/app/atualizacoes.php"), inventario};
    QTest::newRow("administrador em minúsculas é perfil comum")
        << "minusculo" << titulo(QStringLiteral("Ana 2"))
        << QStringList{QStringLiteral("Mapa"), QStringLiteral("Objetos"), config}
        << QStringList{mapa, estado, inventario};
    QTest::newRow("somente leitura com mapa")
        << "leitor" << titulo(QStringLiteral("Ana 3"))
        << QStringList{QStringLiteral("Mapa"), QStringLiteral("Dispositivos"), QStringLiteral("Objetos"), config}
        << QStringList{mapa, estado, inventario};
    // The server tab comes even after Configurações, which closes the list in every other row.
    QTest::newRow("com o servidor, a aba Servidor por último")
        << "servidor" << titulo(QStringLiteral("Ana 6"))
        << QStringList{QStringLiteral("Mapa"), QStringLiteral("Objetos"), config, QStringLiteral("Servidor")}
        << QStringList{mapa, estado, inventario};
    // Even without the map tab the window still asks for the map and the state; the end of the
    // test checks what it does with them.
    QTest::newRow("sem ver o mapa não há aba Mapa")
        << "semmapa" << titulo(QStringLiteral("Ana 4"))
        << QStringList{QStringLiteral("Dashboard"), QStringLiteral("Hierarquia"), QStringLiteral("Cidades"),
                       QStringLiteral("Dispositivos"), config}
        << QStringList{mapa, estado, inventario};
}

void TesteJanelaPrincipal::tituloAbasEPrimeirosPedidos()
{
    QFETCH(QString, usuario);
    QFETCH(QStringList, primeiros);
    auto j = abrir(usuario);
    QVERIFY(j);
    QTEST(j->windowTitle(), "titulo");
    auto* abas = j->findChild<QTabWidget*>(QStringLiteral("abas"));
    QVERIFY(abas);
    QStringList titulos;
    for (int i = 0; i < abas->count(); ++i)
        titulos << abas->tabText(i);
    QTEST(titulos, "abas");
    // telaMapa() must be null exactly when there is no Mapa tab; the other tests use that pointer
    // with accounts that can see the map.
    QCOMPARE(j->telaMapa() != nullptr, titulos.contains(QStringLiteral("Mapa")));

    // The inventory is the request that every row expects, and exactly once. Waiting for it gives
    // the window time to send its first round before the register is read.
    QTRY_VERIFY_WITH_TIMEOUT(pedidos("/dispositivos.php") == 1, 10000);
    // O painel se carrega ao ser criado (lista e alertas), antes de tudo.
    if (titulos.contains(QStringLiteral("Dashboard"))) {
        QTRY_COMPARE_WITH_TIMEOUT(pedidos("/app/dashboard.php"), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(pedidos("/app/alertas.php"), 1, 10000);
    }
    // Os pedidos saem juntos e chegam ao servidor em qualquer ordem: confere-se o conjunto.
    QStringList vistos;
    // O painel e a primeira aba de cadastros carregam as suas páginas: esses pedidos ficam de fora.
    for (const RequisicaoRegistrada& r : m_srv->requisicoes())
        if (!r.caminho.startsWith(QLatin1String("/app/")) || r.caminho == QLatin1String("/app/atualizacoes.php"))
            vistos << r.caminho;
    // Only as many paths as expected are kept, so a later periodic state request does not spoil
    // the comparison: with four expected, a fifth entry is cut. Sorting comes after the cut; the
    // other way round, the cut would pick by alphabet and not by arrival.
    vistos = vistos.mid(0, primeiros.size());
    vistos.sort();
    primeiros.sort();
    QCOMPARE(vistos, primeiros);
    QVERIFY(m_srv->requisicoesPara(QStringLiteral("/dispositivos.php")).first().consulta.isEmpty());

    // Sem aba do mapa, a cópia do mapa ainda é guardada e os contadores contam tudo.
    if (!j->telaMapa()) {
        // A small map made by hand: one network, one device and one object. Both nodes must be
        // kept in mapa(), but only the device enters the count, so the label says 1 dispositivo(s)
        // and not 2.
        Mapa m;
        m.redes = {{7, QStringLiteral("R"), QString(), false, 0, 0, 0, 0, {}, {}}};
        No d;
        d.chave = QStringLiteral("1");
        No o;
        o.chave = QStringLiteral("o2");
        o.objeto = true;
        m.nos = {d, o};
        j->aoReceberMapa(m);
        QCOMPARE(j->mapa().nos.size(), 2);
        j->aoReceberEstado({}, {});
        // The label is searched inside the status bar because the name "suave" is also used by the
        // hint label on the map page.
        auto* contadores = j->statusBar()->findChild<QLabel*>(QStringLiteral("suave"));
        QVERIFY(contadores);
        QCOMPARE(contadores->text(), QStringLiteral("1 rede(s) · 1 dispositivo(s)"));
    }
}

void TesteJanelaPrincipal::abaServidorESobre()
{
    auto j = abrir(QStringLiteral("servidor"));
    QVERIFY(j);
    esperarMapa(*j);
    TelaServidor* tela = j->telaServidor();
    QVERIFY(tela);
    auto* abas = j->findChild<QTabWidget*>(QStringLiteral("abas"));
    QCOMPARE(abas->indexOf(tela), abas->count() - 1);
    // O tema chega à tela pelo contrato das telas.
    QVERIFY(tela->findChild<CartaoServidor*>(QStringLiteral("cartaoCpu"))->temTema());
    // Signals are public functions in Qt, so the test can emit them in the screen's place. The
    // connection is direct within one thread, and the message is already in the bar on the next
    // line.
    Q_EMIT tela->aviso(QStringLiteral("salvo"));
    QCOMPARE(j->statusBar()->currentMessage(), QStringLiteral("salvo"));
    // A aba pede o painel ao virar a atual (a janela não faz nada por ela).
    QCOMPARE(pedidos("/app/servidor.php"), 0);
    // The window is shown before the tab is changed, so the page really becomes visible at the
    // change. Up to here the server panel must not have been requested.
    j->show();
    abas->setCurrentWidget(tela);
    QTRY_COMPARE(pedidos("/app/servidor.php"), 1);

    // "Sobre" vem logo depois do espaçador e roda a caixa pela costura modal.
    const QList<QAction*> acoes = j->findChild<QToolBar*>(QStringLiteral("barraGlobal"))->actions();
    QAction* sobre = j->findChild<QAction*>(QStringLiteral("acaoSobre"));
    QVERIFY(sobre);
    QCOMPARE(sobre->toolTip(), QStringLiteral("Quem desenvolveu o sistema"));
    const int i = int(acoes.indexOf(sobre));
    // This covers two cases: -1, when the action is not in the bar, and 0, when nothing comes
    // before it. Only after that is i - 1 a valid position.
    QVERIFY(i > 0);
    // A widget placed in a toolbar is represented by a QWidgetAction, so the spacer is reached
    // through defaultWidget(). Its expanding horizontal policy is what pushes the following
    // actions to the far end.
    auto* mola = qobject_cast<QWidgetAction*>(acoes.at(i - 1));
    QVERIFY(mola);
    QCOMPARE(mola->defaultWidget()->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QStringList rodados;
    // Answers a whole dialog rather than a message box: it notes the name and rejects it, so
    // trigger() returns. It captures a local list by reference, so it has to be removed again
    // before the function ends.
    CaixaMensagem::definirRespondenteDialogo([&](QDialog* d) {
        rodados << d->objectName();
        d->reject();
    });
    sobre->trigger();
    CaixaMensagem::definirRespondenteDialogo({});
    QCOMPARE(rodados, QStringList{QStringLiteral("dialogoSobre")});
}

void TesteJanelaPrincipal::consultaAlimentaMapaContadoresESeletor()
{
    auto j = abrir(QStringLiteral("admin"));
    QVERIFY(j);
    // With 40 ms between state requests, several rounds fit in the normal waiting time of the QTRY
    // macros.
    j->definirIntervaloEstado(40);
    esperarMapa(*j);
    auto* seletor = j->findChild<QComboBox*>(QStringLiteral("seletorRede"));
    QVERIFY(seletor);
    QCOMPARE(seletor->itemText(0), QStringLiteral("Todas as redes"));
    // "Todas as redes" plus the four networks of the model give at least five items; the selector
    // is filled only when the map arrives.
    QTRY_VERIFY(seletor->count() >= 5);
    const int centro = seletor->findData(1);
    // findData() gives -1 when the code is missing, and position 0 belongs to "Todas as redes", so
    // a real network has to be above zero.
    QVERIFY(centro > 0);
    QVERIFY(seletor->itemText(centro).startsWith(QStringLiteral("Centro (")));
    QCOMPARE(seletor->itemData(centro, Qt::ToolTipRole).toString(), QStringLiteral("Centro · Rio Claro"));
    QCOMPARE(seletor->itemData(seletor->findData(4), Qt::ToolTipRole).toString(), QStringLiteral("Nuvem"));

    auto* contadores = j->statusBar()->findChild<QLabel*>(QStringLiteral("suave"));
    QTRY_COMPARE(contadores->text(),
                 QStringLiteral("4 rede(s) · %1 dispositivo(s)").arg(m_modelo->dispositivos().size()));

    // Um dispositivo da rede 1 cai: a próxima consulta pinta a rede de vermelho no seletor e no mapa.
    QString chaveCaida;
    // Only the first device found in network 1 is changed, through a reference into the model the
    // server answers from. One offline device is enough to turn the whole network red.
    for (auto& d : m_modelo->dispositivos()) {
        if (d.rede == 1 && chaveCaida.isEmpty()) {
            d.status = QStringLiteral("offline");
            chaveCaida = QString::number(d.codigo);
        }
    }
    // Read after the change in the model, so that a larger number afterwards proves that a request
    // was made since then.
    const int antes = pedidos("/estado.php");
    QTRY_COMPARE_WITH_TIMEOUT(corDoIcone(seletor, centro), QStringLiteral("#dc2626"), 10000);
    QVERIFY(pedidos("/estado.php") > antes);
    QCOMPARE(j->telaMapa()->estados().value(chaveCaida).status, QStringLiteral("offline"));
    // Three more requests show that the query keeps repeating by itself and does not stop after
    // bringing the change.
    QTRY_VERIFY(pedidos("/estado.php") >= antes + 3);
}

void TesteJanelaPrincipal::avisoDeAtualizacao_data()
{
    QTest::addColumn<QJsonObject>("atualizacoes");
    QTest::addColumn<QString>("texto"); // vazio: nenhuma caixa

    // Items are trimmed and the empty ones dropped: out of three entries, "  mapa mais rápido "
    // loses its spaces, "   " disappears and "b" stays, which leaves two bullets.
    QTest::newRow("com mudanças, as em branco somem")
        << QJsonObject{{QStringLiteral("versao_disponivel"), QStringLiteral("1.0.13")},
                       {QStringLiteral("mudancas"),
                        QJsonArray{QStringLiteral("  mapa mais rápido "), QStringLiteral("   "), QStringLiteral("b")}}}
        << QStringLiteral("Há uma atualização disponível (versão 1.0.13).\n\nO que muda:\n• mapa mais rápido\n• b\n\n"
                          "Veja em Administração → Atualizações.");
    // The window does not compare the version with its own; any version that is not empty is
    // announced.
    QTest::newRow("versão mais velha também é anunciada")
        << QJsonObject{{QStringLiteral("versao_disponivel"), QStringLiteral("0.9")}}
        << QStringLiteral("Há uma atualização disponível (versão 0.9).\n\nVeja em Administração → Atualizações.");
    // The list has an item, but nothing is left of it after trimming, so the heading "O que muda"
    // is left out as well.
    QTest::newRow("só mudanças em branco dão o texto curto")
        << QJsonObject{{QStringLiteral("versao_disponivel"), QStringLiteral("2.0")},
                       {QStringLiteral("mudancas"), QJsonArray{QStringLiteral(" ")}}}
        << QStringLiteral("Há uma atualização disponível (versão 2.0).\n\nVeja em Administração → Atualizações.");
    QTest::newRow("sem versão nada aparece") << QJsonObject{{QStringLiteral("mudancas"), QJsonArray{}}} << QString();
    QTest::newRow("versão vazia nada aparece")
        << QJsonObject{{QStringLiteral("versao_disponivel"), QString()}} << QString();
}

void TesteJanelaPrincipal::avisoDeAtualizacao()
{
    QFETCH(QJsonObject, atualizacoes);
    QFETCH(QString, texto);
    // Set before the window is opened, because the window asks for updates only once, when it
    // starts.
    m_srv->definirAtualizacoes(atualizacoes);
    auto j = abrir(QStringLiteral("admin"));
    QVERIFY(j);
    // A consulta do inventário sai depois da de atualizações e volta depois dela.
    QSignalSpy inventario(m_api, &ClienteApi::inventarioRecebido);
    QVERIFY(inventario.wait(10000));
    QCOMPARE(pedidos("/app/atualizacoes.php"), 1);
    if (texto.isEmpty()) {
        QVERIFY(m_caixas.isEmpty());
        return;
    }
    QTRY_COMPARE(m_caixas.size(), 1);
    QCOMPARE(m_caixas.first().titulo, QStringLiteral("Atualização disponível"));
    QCOMPARE(m_caixas.first().icone, QMessageBox::Information);
    // The expected value is converted to the flags type because QCOMPARE needs both sides to have
    // the same type.
    QCOMPARE(m_caixas.first().botoes, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(m_caixas.first().texto, texto);
}

void TesteJanelaPrincipal::temaDaConta_data()
{
    // "local" is what the settings hold before the window opens, "daConta" is what the server
    // answers (empty: the account has no theme), and "esperado" is the theme after that answer.
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("daConta");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("local e conta escuros") << "escuro"
                                           << "escuro"
                                           << "escuro";
    QTest::newRow("conta claro troca o escuro local") << "escuro"
                                                      << "claro"
                                                      << "claro";
    QTest::newRow("conta com nome desconhecido vira claro") << "noturno-azul"
                                                            << "roxo"
                                                            << "claro";
    QTest::newRow("conta desconhecida com local claro") << "claro"
                                                        << "roxo"
                                                        << "claro";
    QTest::newRow("conta sem tema mantém o local") << "escuro-oled"
                                                   << ""
                                                   << "escuro-oled";
    QTest::newRow("local inválido começa claro e a conta manda") << "xyz"
                                                                 << "noturno-azul"
                                                                 << "noturno-azul";
}

void TesteJanelaPrincipal::temaDaConta()
{
    QFETCH(QString, local);
    QFETCH(QString, daConta);
    QFETCH(QString, esperado);
    // Must be stored before abrir(), since the window applies the local theme while it is being
    // built.
    QSettings().setValue(chaves::tema, local);
    if (!daConta.isEmpty())
        m_srv->definirTemaDaConta(QStringLiteral("leitor"), daConta);
    // O inventário, pedido depois do tema, responde bem depois: quando chega, o tema já chegou.
    RespostaSimulada lenta = RespostaSimulada::ok({{QStringLiteral("dispositivos"), QJsonArray()}});
    lenta.atrasoMs = 300;
    m_srv->roteirizar(QStringLiteral("/dispositivos.php"), lenta);
    QSignalSpy inventario(m_api, &ClienteApi::inventarioRecebido);
    auto j = abrir(QStringLiteral("leitor"));
    QVERIFY(j);
    // The name goes through porNome() because the stored one may not be a theme: in the last row
    // "xyz" starts out as "claro". No answer has been waited for yet, so this still sees the local
    // choice.
    QCOMPARE(j->tema().nome, Tema::porNome(local).nome); // antes da resposta, o tema local
    QTRY_COMPARE_WITH_TIMEOUT(inventario.size(), 1, 10000);
    QCOMPARE(j->tema().nome, esperado);
    // The stored value is compared only when the account has a theme, the case in which the window
    // writes the account's choice over the local one.
    if (!daConta.isEmpty())
        QCOMPARE(QSettings().value(chaves::tema).toString(), esperado);
    QCOMPARE(pedidos("/app/tema.php"), 1); // a escolha da conta não volta para a conta
    QCOMPARE(m_srv->requisicoesPara(QStringLiteral("/app/tema.php")).first().metodo, QStringLiteral("GET"));
    QCOMPARE(qApp->styleSheet(), montarEstiloAplicacao(Tema::porNome(esperado)));
}

void TesteJanelaPrincipal::temaPeloMenuGravaNaConta()
{
    auto j = abrir(QStringLiteral("leitor"));
    QVERIFY(j);
    // The account's theme has to be asked for before the menu is used, and the start-up messages
    // must be out of the way, because the status bar text is compared below.
    assentar(*j);
    auto* botao = j->findChild<QToolButton*>(QStringLiteral("botaoTema"));
    QVERIFY(botao && botao->menu());
    QCOMPARE(botao->text(), QStringLiteral("Tema"));
    QCOMPARE(botao->popupMode(), QToolButton::InstantPopup);
    QStringList rotulos;
    QAction* oled = nullptr;
    for (QAction* a : botao->menu()->actions()) {
        rotulos << a->text();
        // Actions are identified by the theme name kept in their data, not by the label the user
        // reads.
        if (a->data().toString() == QLatin1String("escuro-oled"))
            oled = a;
    }
    QCOMPARE(rotulos,
             (QStringList{QStringLiteral("Claro"), QStringLiteral("Escuro"), QStringLiteral("Escuro (OLED)"),
                          QStringLiteral("Noturno azul")}));
    QVERIFY(oled);
    oled->trigger();
    QCOMPARE(j->tema().nome, QStringLiteral("escuro-oled"));
    QCOMPARE(QSettings().value(chaves::tema).toString(), QStringLiteral("escuro-oled"));
    for (QAction* a : botao->menu()->actions())
        QCOMPARE(a->isChecked(), a == oled);
    QTRY_COMPARE(m_srv->temaDaConta(QStringLiteral("leitor")), QStringLiteral("escuro-oled"));
    const auto posts = m_srv->requisicoesPara(QStringLiteral("/app/tema.php"));
    // The start-up GET uses the same path, so the save is the last request and not the first.
    QCOMPARE(posts.last().metodo, QStringLiteral("POST"));
    QCOMPARE(posts.last().json(), (QJsonObject{{QStringLiteral("tema"), QStringLiteral("escuro-oled")}}));
    QTRY_COMPARE(j->statusBar()->currentMessage(),
                 QStringLiteral("Tema salvo na sua conta — vale também no site e no celular."));

    // Um nome que não é tema vira o claro, e é o claro que vai para a conta.
    j->aplicarTemaPorNome(QStringLiteral("roxo"), true);
    QCOMPARE(j->tema().nome, QStringLiteral("claro"));
    QCOMPARE(QSettings().value(chaves::tema).toString(), QStringLiteral("claro"));
    QTRY_COMPARE(m_srv->temaDaConta(QStringLiteral("leitor")), QStringLiteral("claro"));

    // A conta recusa: a falha aparece e o tema fica aplicado e guardado aqui.
    m_srv->roteirizar(QStringLiteral("/app/tema.php"), RespostaSimulada::erro(500, QStringLiteral("banco fora")));
    j->aplicarTemaPorNome(QStringLiteral("escuro"), true);
    QTRY_COMPARE(j->statusBar()->currentMessage(), QStringLiteral("salvar o tema na sua conta: banco fora"));
    QCOMPARE(j->tema().nome, QStringLiteral("escuro"));
    QCOMPARE(QSettings().value(chaves::tema).toString(), QStringLiteral("escuro"));
}

void TesteJanelaPrincipal::sair_data()
{
    QTest::addColumn<bool>("confirma");
    QTest::newRow("Não segue tudo como estava") << false;
    QTest::newRow("Sim encerra a sessão e fecha") << true;
}

void TesteJanelaPrincipal::sair()
{
    QFETCH(bool, confirma);
    auto j = abrir(QStringLiteral("leitor"));
    QVERIFY(j);
    // A short interval lets the refused exit be checked quickly: the state requests must go on as
    // before.
    j->definirIntervaloEstado(40);
    j->show();
    auto* acao = j->findChild<QAction*>(QStringLiteral("acaoSair"));
    QVERIFY(acao);
    QCOMPARE(acao->text(), QStringLiteral("Sair"));
    m_resposta = confirma ? QMessageBox::Yes : QMessageBox::No;
    acao->trigger();
    // The respondent answers inside trigger(), so the box is already in the list without any
    // waiting.
    QCOMPARE(m_caixas.size(), 1);
    QCOMPARE(m_caixas.first().titulo, QStringLiteral("Sair"));
    QCOMPARE(m_caixas.first().texto, QStringLiteral("Encerrar a sessão e fechar o programa?"));
    QCOMPARE(m_caixas.first().botoes, QMessageBox::Yes | QMessageBox::No);
    if (!confirma) {
        const int antes = pedidos("/estado.php");
        // Asks for at least two more requests, since one could already have been on its way when
        // the count was taken.
        QTRY_VERIFY(pedidos("/estado.php") > antes + 1);
        QVERIFY(j->isVisible());
        QVERIFY(m_cofre.contem(chaves::lembrarToken));
        QCOMPARE(pedidos("/app/logout.php"), 0);
        return;
    }
    // These two checks do not wait: the remembered token and the local session are dropped at
    // once, before the server answers. The window itself closes later, which is why the next check
    // is a QTRY.
    QVERIFY(!m_cofre.contem(chaves::lembrarToken));
    QVERIFY(!m_api->sessao().logado());
    QTRY_VERIFY(!j->isVisible());
    QCOMPARE(pedidos("/app/logout.php"), 1);
    QVERIFY(m_srv->tokensAtivos().isEmpty());
}

void TesteJanelaPrincipal::sairComServidorMudo()
{
    auto j = abrir(QStringLiteral("leitor"));
    QVERIFY(j);
    j->show();
    // Um limite folgado: a janela ainda aberta logo depois do pedido não depende da carga da máquina.
    ClienteApi::LimitesTempo limites;
    limites.sair = 3000;
    m_api->definirLimitesTempo(limites);
    // The request is registered but never answered. The new limit and this script must both be in
    // place before the action is triggered, because the logout request leaves right after the
    // "Yes".
    m_srv->roteirizar(QStringLiteral("/app/logout.php"), RespostaSimulada::semResposta());
    m_resposta = QMessageBox::Yes;
    j->findChild<QAction*>(QStringLiteral("acaoSair"))->trigger();
    QTRY_COMPARE(pedidos("/app/logout.php"), 1);
    QVERIFY(j->isVisible()); // espera a resposta, ou o limite do pedido
    QTRY_VERIFY_WITH_TIMEOUT(!j->isVisible(), 20000);
}

void TesteJanelaPrincipal::sessaoRevogadaFechaAJanela()
{
    auto j = abrir(QStringLiteral("leitor"));
    QVERIFY(j);
    esperarMapa(*j);
    j->show();
    j->definirIntervaloEstado(40);
    // All tokens stop being valid at the server while the window still believes it is logged in.
    // The next state request, at most about 40 ms away, is the one that finds out.
    m_srv->revogarTodos();
    QTRY_COMPARE_WITH_TIMEOUT(m_caixas.size(), 1, 5000);
    QCOMPARE(m_caixas.first().titulo, QStringLiteral("Sessão"));
    QCOMPARE(m_caixas.first().icone, QMessageBox::Warning);
    QCOMPARE(m_caixas.first().texto,
             QStringLiteral("A sessão expirou ou o acesso foi revogado. O programa vai "
                            "fechar; abra de novo para entrar."));
    QVERIFY(!j->isVisible());
    QVERIFY(!m_cofre.contem(chaves::lembrarToken));
    // A consulta parou: nenhum pedido novo sai.
    QVERIFY(!j->consultandoEstado());
    QCOMPARE(m_caixas.size(), 1);
}

void TesteJanelaPrincipal::gravacaoDePosicao_data()
{
    QTest::addColumn<int>("status"); // 0: conexão derrubada; 200: gravada
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("gravada não relê o mapa") << 200 << "mover: salvo.";
    QTest::newRow("recusada relê o mapa") << 403 << "mover o nó: Sem permissão para esta ação.";
    // The empty message means that the text is not compared; for this row it is enough that the
    // map is read again.
    QTest::newRow("sem resposta relê o mapa") << 0 << QString();
}

void TesteJanelaPrincipal::gravacaoDePosicao()
{
    QFETCH(int, status);
    QFETCH(QString, mensagem);
    auto j = abrir(QStringLiteral("operador"));
    QVERIFY(j);
    esperarMapa(*j);
    QTRY_COMPARE(pedidos("/dispositivos.php"), 1);
    if (status == 0) {
        ClienteApi::LimitesTempo limites;
        // Without an answer, the request fails after 800 ms instead of the normal limit, well
        // within the 5 seconds allowed for the map to be read again.
        limites.requisicao = 800;
        m_api->definirLimitesTempo(limites);
        m_srv->roteirizar(QStringLiteral("/posicao_salvar.php"), RespostaSimulada::semResposta());
    } else if (status != 200)
        m_srv->roteirizar(QStringLiteral("/posicao_salvar.php"),
                          RespostaSimulada::erro(status, QStringLiteral("Sem permissão para esta ação.")));
    // Slots run in the order they were connected, so these, added after the window was built, see
    // the text the window has just written. Reading the bar later could catch the message of
    // another answer.
    QString mostrado;
    connect(m_api, &ClienteApi::gravou, j.get(), [&]() { mostrado = j->statusBar()->currentMessage(); });
    connect(m_api, &ClienteApi::falhou, j.get(), [&]() { mostrado = j->statusBar()->currentMessage(); });
    const int mapas = pedidos("/mapa.php");
    const int codigo = m_modelo->dispositivos().first().codigo;
    // Emits what the map sends after a drag: code, whether it is an object, x and y. With false
    // the body must say "DISPOSITIVO", as compared below.
    Q_EMIT j->telaMapa()->noMovido(codigo, false, 321, 654);
    QTRY_COMPARE(pedidos("/posicao_salvar.php"), 1);
    const QJsonObject corpo = m_srv->requisicoesPara(QStringLiteral("/posicao_salvar.php")).first().json();
    QCOMPARE(corpo,
             (QJsonObject{{QStringLiteral("tipo"), QStringLiteral("DISPOSITIVO")},
                          {QStringLiteral("codigo"), codigo},
                          {QStringLiteral("x"), 321},
                          {QStringLiteral("y"), 654}}));
    if (status == 200) {
        QTRY_COMPARE(mostrado, mensagem);
        // After a saved position the window already shows the right place, so the number of map
        // requests must not have changed.
        QCOMPARE(pedidos("/mapa.php"), mapas);
        return;
    }
    // When the save fails, the map is requested exactly once more, which brings back the positions
    // the server really holds.
    QTRY_COMPARE_WITH_TIMEOUT(pedidos("/mapa.php"), mapas + 1, 5000);
    if (!mensagem.isEmpty())
        QCOMPARE(mostrado, mensagem);
}

void TesteJanelaPrincipal::falhaDeOutroPedidoNaoReleOMapa()
{
    auto j = abrir(QStringLiteral("operador"));
    QVERIFY(j);
    esperarMapa(*j);
    QTRY_COMPARE(pedidos("/dispositivos.php"), 1);
    RespostaSimulada lenta = RespostaSimulada::ok();
    // The 300 ms keep the save pending while the other request fails, which is the overlap this
    // test is about.
    lenta.atrasoMs = 300;
    m_srv->roteirizar(QStringLiteral("/posicao_salvar.php"), lenta);
    const int mapas = pedidos("/mapa.php");
    Q_EMIT j->telaMapa()->noMovido(m_modelo->dispositivos().first().codigo, false, 10, 20);
    // Enquanto a posição não volta, outro pedido falha: o mapa não é relido por isso.
    QSignalSpy falhou(m_api, &ClienteApi::falhou);
    m_api->consultarApp(
        QStringLiteral("/nao_existe.php"), [](const QJsonObject&) {}, QStringLiteral("ver"), nullptr);
    QVERIFY(falhou.wait(20000));
    // This spy is created only after the failure arrives, so it counts on the save still being on
    // its way; the delay above provides for that.
    QSignalSpy gravou(m_api, &ClienteApi::gravou);
    QVERIFY(gravou.wait(20000));
    QCOMPARE(gravou.last().at(0).toBool(), true);
    QCOMPARE(pedidos("/mapa.php"), mapas);
}

void TesteJanelaPrincipal::seletorEContadores()
{
    auto j = abrir(QStringLiteral("admin"));
    QVERIFY(j);
    // Ten minutes between requests: no answer from the server may replace the map and the states
    // that the test supplies by hand from here on.
    j->definirIntervaloEstado(600000);
    esperarMapa(*j);
    QSignalSpy estado(m_api, &ClienteApi::estadoRecebido);
    if (j->mapa().nos.isEmpty() || estado.isEmpty())
        estado.wait(2000); // o primeiro estado do servidor chega antes do nosso

    auto no = [](const char* chave, int rede, bool objeto = false) {
        No n;
        n.chave = QLatin1String(chave);
        // The code is the number inside the key. Objects carry one letter in front, which is
        // skipped: "o5" gives 5 and "6" gives 6.
        n.codigo = QString::fromLatin1(chave).mid(objeto ? 1 : 0).toInt();
        n.nome = QStringLiteral("nó %1").arg(QLatin1String(chave));
        n.rede = rede;
        n.objeto = objeto;
        return n;
    };
    Mapa m;
    m.redes = {{10, QStringLiteral("Alfa"), QStringLiteral("Rio"), false, 0, 0, 0, 0, {}, {}},
               // "%2" no nome aparece como está (uma substituição só).
               {20, QStringLiteral("Filial %2"), QString(), false, 0, 0, 0, 0, {}, {}}};
    // Alfa gets 1 to 4 and o5, five nodes; Filial gets 6 and o7, two; node 8, with network 0,
    // falls under "Sem rede". The number beside a network includes objects, while the status bar
    // counts only devices: eight nodes less two objects make 6.
    m.nos = {no("1", 10),        no("2", 10),        no("3", 10),        no("4", 10),
             no("o5", 10, true), no("6", 20, false), no("o7", 20, true), no("8", 0)};
    // Called after every change to the node or network lists and before the map is handed over, so
    // that what the map derives from them matches their contents.
    m.reindexar();
    j->aoReceberMapa(m);
    auto* seletor = j->findChild<QComboBox*>(QStringLiteral("seletorRede"));
    QStringList textos;
    for (int i = 0; i < seletor->count(); ++i)
        textos << seletor->itemText(i);
    QCOMPARE(textos,
             (QStringList{QStringLiteral("Todas as redes"), QStringLiteral("Alfa (5)"), QStringLiteral("Filial %2 (2)"),
                          QStringLiteral("Sem rede (1)")}));
    // "Sem rede" is identified by -1, not by the 0 held in the node itself; "Todas as redes"
    // corresponds to -2 on the map, as checked at the end.
    QCOMPARE(seletor->itemData(3).toInt(), -1);
    QCOMPARE(seletor->itemData(1, Qt::ToolTipRole).toString(), QStringLiteral("Alfa · Rio"));
    QCOMPARE(seletor->itemData(2, Qt::ToolTipRole).toString(), QStringLiteral("Filial %2"));
    const QColor globo(corDoIcone(seletor, 0)); // a linha do globo "#3b82f6", suavizada
    QVERIFY(globo.blue() > 220 && globo.red() < 80);
    auto* contadores = j->statusBar()->findChild<QLabel*>(QStringLiteral("suave"));
    QCOMPARE(contadores->text(), QStringLiteral("2 rede(s) · 6 dispositivo(s)"));

    auto e = [](const char* status) {
        Estado s;
        s.status = QLatin1String(status);
        return s;
    };
    // States are matched by node key; 4, o5 and 6 are left out on purpose. Alfa has one device
    // online and one offline, and red wins. In Filial only the object is online, so it stays grey.
    // Node 8 is online and makes "Sem rede" green.
    j->aoReceberEstado({{QStringLiteral("1"), e("online")},
                        {QStringLiteral("2"), e("offline")},
                        {QStringLiteral("3"), e("sem_dado")},
                        {QStringLiteral("o7"), e("online")},
                        {QStringLiteral("8"), e("online")}},
                       {});
    QCOMPARE(corDoIcone(seletor, 1), QStringLiteral("#dc2626"));
    QCOMPARE(corDoIcone(seletor, 2), QStringLiteral("#6b7280")); // o objeto não conta como online
    QCOMPARE(corDoIcone(seletor, 3), QStringLiteral("#16a34a"));

    seletor->setCurrentIndex(1);
    QCOMPARE(j->telaMapa()->redeAtual(), 10);
    // The two without data are node 3, which says so, and node 4, for which no state came. The
    // object o5 is not counted at all.
    QCOMPARE(contadores->text(), QStringLiteral("1 online · 1 offline · 2 sem dado"));
    seletor->setCurrentIndex(3);
    QCOMPARE(j->telaMapa()->redeAtual(), -1);
    QCOMPARE(contadores->text(), QStringLiteral("1 online · 0 offline · 0 sem dado"));

    // Rede aberta pelo mapa: um código que o seletor não tem não muda nada.
    Q_EMIT j->telaMapa()->redeAberta(99);
    QCOMPARE(seletor->currentIndex(), 3);
    // A network opened from the map moves the selector as well, so both always point to the same
    // one.
    Q_EMIT j->telaMapa()->redeAberta(20);
    QCOMPARE(seletor->currentIndex(), 2);
    QCOMPARE(j->telaMapa()->redeAtual(), 20);

    // Novo mapa: a escolha sobrevive enquanto a rede existe; sem nós sem rede, sem "Sem rede".
    m.nos.removeLast();
    m.reindexar();
    j->aoReceberMapa(m);
    QCOMPARE(seletor->count(), 3);
    QCOMPARE(seletor->currentData().toInt(), 20);
    QCOMPARE(j->telaMapa()->redeAtual(), 20);
    // A rede mostrada some: volta a "Todas as redes" e o mapa mostra todas.
    m.redes.removeLast();
    // The same position is removed twice on purpose: after node 6 leaves, o7 slides into position
    // 5. Only nodes 1 to 5 of Alfa remain, four devices and one object.
    m.nos.removeAt(5);
    m.nos.removeAt(5);
    m.reindexar();
    j->aoReceberMapa(m);
    QCOMPARE(seletor->count(), 2);
    QCOMPARE(seletor->currentIndex(), 0);
    QCOMPARE(j->telaMapa()->redeAtual(), -2);
    QCOMPARE(contadores->text(), QStringLiteral("1 rede(s) · 4 dispositivo(s)"));
}

void TesteJanelaPrincipal::botoesDeModoEAvisos()
{
    auto j = abrir(QStringLiteral("admin"));
    QVERIFY(j);
    assentar(*j);
    auto* seletor = j->findChild<QComboBox*>(QStringLiteral("seletorRede"));
    auto* ligar = j->findChild<QPushButton*>(QStringLiteral("botaoLigar"));
    auto* objeto = j->findChild<QPushButton*>(QStringLiteral("botaoObjeto"));
    auto* dispositivo = j->findChild<QPushButton*>(QStringLiteral("botaoDispositivo"));
    auto* excluir = j->paginaMapa()->findChild<QPushButton*>(QStringLiteral("perigo"));
    QVERIFY(ligar && objeto && dispositivo && excluir);
    QCOMPARE(excluir->text(), QStringLiteral("Excluir"));

    // Todas as redes: nada de inserir; ligar e excluir mexem nas redes.
    seletor->setCurrentIndex(0);
    // isHidden() and not isVisible(): this window is never shown, so isVisible() would be false
    // for every button, whatever its state.
    QVERIFY(dispositivo->isHidden());
    QVERIFY(!ligar->isHidden() && ligar->isEnabled());
    QCOMPARE(ligar->toolTip(), QStringLiteral("Ligar duas redes: clique na rede A e depois na B"));

    seletor->setCurrentIndex(seletor->findData(1));
    QVERIFY(!dispositivo->isHidden() && !objeto->isHidden());
    ligar->click();
    QVERIFY(ligar->isChecked());
    QCOMPARE(j->telaMapa()->modo(), TelaMapa::Ligar);
    QCOMPARE(j->statusBar()->currentMessage(),
             QStringLiteral("Modo Ligar: clique no primeiro item e depois no segundo (Esc cancela)."));
    objeto->click();
    QCOMPARE(j->telaMapa()->modo(), TelaMapa::InserirObjeto);
    QVERIFY(objeto->isChecked());
    QVERIFY(!ligar->isChecked());
    QCOMPARE(j->statusBar()->currentMessage(),
             QStringLiteral("Clique no mapa onde o OBJETO deve nascer (Esc cancela)."));
    // Clicking the button of the active mode turns the mode off and clears its message, while
    // clicking another button switches directly, as just seen from Ligar to Objeto.
    objeto->click();
    QCOMPARE(j->telaMapa()->modo(), TelaMapa::Nenhum);
    QCOMPARE(j->statusBar()->currentMessage(), QString());

    // Ligar começando de um nó (o menu do nó): o aviso diz o nome dele.
    const No* primeiro = nullptr;
    // Takes the first device, not object, of network 1. The pointer goes into the window's own
    // map, so it is only good while no new map arrives.
    for (const No& n : j->mapa().nos)
        if (n.rede == 1 && !n.objeto && !primeiro)
            primeiro = &n;
    QVERIFY(primeiro);
    j->telaMapa()->definirModoEdicao(TelaMapa::Ligar, primeiro->chave);
    QVERIFY(ligar->isChecked());
    QCOMPARE(j->statusBar()->currentMessage(),
             QStringLiteral("Ligar “%1” a: clique no outro dispositivo ou objeto (Esc cancela).").arg(primeiro->nome));
    excluir->click();
    QCOMPARE(j->statusBar()->currentMessage(),
             QStringLiteral("Modo Excluir: clique num enlace, objeto ou dispositivo para apagar (Esc cancela)."));
    QVERIFY(!ligar->isChecked());

    // Logo depois do clique no botão, Esc cancela o modo: o foco não fica no botão.
    QTest::mouseClick(excluir, Qt::LeftButton);
    QTest::mouseClick(excluir, Qt::LeftButton);
    QCOMPARE(j->telaMapa()->modo(), TelaMapa::Excluir);
    QCOMPARE(j->focusWidget(), j->telaMapa());
    QTest::keyClick(j->focusWidget(), Qt::Key_Escape);
    QCOMPARE(j->telaMapa()->modo(), TelaMapa::Nenhum);
    QVERIFY(!excluir->isChecked());

    // Um tema novo deixa todos os botões da barra com a mesma altura.
    j->aplicarTemaPorNome(QStringLiteral("noturno-azul"), false);
    const auto botoes = j->findChild<QWidget*>(QStringLiteral("barraMapa"))->findChildren<QPushButton*>();
    QVERIFY(botoes.size() >= 5);
    for (QPushButton* b : botoes)
        QCOMPARE(b->minimumHeight(), botoes.first()->minimumHeight());
    // Equal heights would also be true if all of them were zero; this makes sure that a height was
    // really set.
    QVERIFY(botoes.first()->minimumHeight() > 0);
}

void TesteJanelaPrincipal::sinaisDoMapa()
{
    auto j = abrir(QStringLiteral("leitor"));
    QVERIFY(j);
    assentar(*j);
    TelaMapa* tela = j->telaMapa();
    QVERIFY(!tela->podeEditarMapa());
    QVERIFY(!tela->podeEditarRedes());
    auto* dica = j->paginaMapa()->findChild<QLabel*>(QStringLiteral("suave"));
    QVERIFY(dica);
    QCOMPARE(dica->textFormat(), Qt::RichText);
    QVERIFY(dica->text().startsWith(QStringLiteral("Arraste os nós para posicionar.")));
    QVERIFY(!dica->text().contains(QStringLiteral("<b>Ligar</b>")));
    QVERIFY(dica->text().endsWith(QStringLiteral("O status (ping) atualiza sozinho a cada 5 s.")));

    // One item and several items have different texts, and zero clears the bar even when the
    // message there came from elsewhere, as checked a little further down.
    Q_EMIT tela->selecaoMudou(1);
    QCOMPARE(j->statusBar()->currentMessage(),
             QStringLiteral("1 item selecionado. Shift (ou Ctrl) + clique adiciona "
                            "outros; arraste para mover; Esc limpa."));
    Q_EMIT tela->selecaoMudou(3);
    QCOMPARE(
        j->statusBar()->currentMessage(),
        QStringLiteral("3 itens selecionados — arraste qualquer um para mover o grupo. Setas ajustam fino (Shift = "
                       "10), botão direito abre alinhar/distribuir, Delete exclui, Esc limpa."));
    j->statusBar()->showMessage(QStringLiteral("outra parte falou"));
    Q_EMIT tela->selecaoMudou(0);
    QCOMPARE(j->statusBar()->currentMessage(), QString());

    Q_EMIT tela->aviso(QStringLiteral("aviso do mapa"));
    QCOMPARE(j->statusBar()->currentMessage(), QStringLiteral("aviso do mapa"));

    // Sem editar redes, mover uma rede é recusado aqui mesmo.
    Q_EMIT tela->redeMovida(1, 10, 20);
    QCOMPARE(j->statusBar()->currentMessage(),
             QStringLiteral("Ligar ou desligar redes é alterar a topologia — seu perfil só visualiza as redes."));
    QCOMPARE(pedidos("/posicao_salvar.php"), 0);

    // O editor de mapa tem a frase de ligar e move redes pelo servidor.
    j.reset();
    auto admin = abrir(QStringLiteral("admin"));
    QVERIFY(admin);
    QVERIFY(admin->telaMapa()->podeEditarMapa());
    QVERIFY(admin->paginaMapa()
                ->findChild<QLabel*>(QStringLiteral("suave"))
                ->text()
                .contains(QStringLiteral(
                    "<b>Ligar</b>: clique no dispositivo A e depois no B; escolha a interface de A para monitorar "
                    "o consumo. ")));
    // O texto é lido logo depois da janela tratar o sinal: outras respostas podem trocá-lo em seguida.
    QString mostrado;
    connect(m_api, &ClienteApi::gravou, admin.get(), [&]() { mostrado = admin->statusBar()->currentMessage(); });
    Q_EMIT admin->telaMapa()->redeMovida(2, 30, 40);
    QTRY_COMPARE(pedidos("/posicao_salvar.php"), 1);
    QCOMPARE(m_srv->requisicoesPara(QStringLiteral("/posicao_salvar.php")).first().json().value(QLatin1String("tipo")),
             QJsonValue(QStringLiteral("REDE")));
    QTRY_COMPARE(mostrado, QStringLiteral("mover a rede: salvo."));
}

void TesteJanelaPrincipal::telaCheia()
{
    auto j = abrir(QStringLiteral("admin"));
    QVERIFY(j);
    assentar(*j);
    // The window starts maximised so that leaving full screen can be seen to return to that state
    // and not to the normal size.
    j->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(j.get()));
    auto* abas = j->findChild<QTabWidget*>(QStringLiteral("abas"));
    auto* barra = j->findChild<QToolBar*>(QStringLiteral("barraGlobal"));
    auto* botao = j->findChild<QPushButton*>(QStringLiteral("botaoTelaCheia"));
    QVERIFY(abas && barra && botao);

    botao->click();
    QVERIFY(j->telaCheia());
    QVERIFY(j->isFullScreen());
    QVERIFY(abas->tabBar()->isHidden());
    QVERIFY(barra->isHidden());
    QCOMPARE(j->statusBar()->currentMessage(),
             QStringLiteral("Tela cheia: só o mapa. Esc ou o botão “Tela cheia” volta."));
    j->statusBar()->showMessage(QStringLiteral("outra"));
    j->definirTelaCheia(true); // de novo: nada muda, a mensagem não volta
    QCOMPARE(j->statusBar()->currentMessage(), QStringLiteral("outra"));

    // Esc no mapa só sai da tela cheia; o mapa não vê esse Esc.
    j->telaMapa()->definirModoEdicao(TelaMapa::Excluir, QString());
    QCOMPARE(j->telaMapa()->modo(), TelaMapa::Excluir);
    QTest::keyClick(j->telaMapa(), Qt::Key_Escape);
    QVERIFY(!j->telaCheia());
    QVERIFY(!botao->isChecked());
    QVERIFY(!abas->tabBar()->isHidden());
    QVERIFY(!barra->isHidden());
    QCOMPARE(j->telaMapa()->modo(), TelaMapa::Excluir);
    // The window system may take a moment to restore the state, so this is waited for, while the
    // bars and the button are checked immediately.
    QTRY_VERIFY(j->windowState().testFlag(Qt::WindowMaximized));
    QVERIFY(!j->isFullScreen());

    // Saída pelo sistema de janelas: o botão desmarca sem passar pela troca.
    j->definirTelaCheia(true);
    QVERIFY(botao->isChecked());
    // Changes the window state without going through the button or definirTelaCheia(); the window
    // has to notice the change and bring back the tabs, the toolbar and the button.
    j->setWindowState(Qt::WindowNoState);
    QVERIFY(!j->telaCheia());
    QVERIFY(!botao->isChecked());
    QVERIFY(!abas->tabBar()->isHidden());
    QVERIFY(!barra->isHidden());
}

void TesteJanelaPrincipal::controlesDaVistaDoMapa()
{
    auto j = abrir(QStringLiteral("admin"));
    QVERIFY(j);
    assentar(*j);
    TelaMapa* tela = j->telaMapa();
    auto botao = [&](const char* nome) { return j->findChild<QPushButton*>(QLatin1String(nome)); };
    QVERIFY(botao("botaoAproximar") && botao("botaoAfastar") && botao("botaoReajustar"));
    QVERIFY(botao("botaoMinimapa") && botao("botaoMover"));

    const double z = tela->zoom();
    botao("botaoAproximar")->click();
    // Each step multiplies the zoom by 1.2, up to 3.0: from 1.0 it goes to 1.2, and from 2.8 it
    // would stop at 3.0. The small tolerance absorbs floating-point rounding.
    QVERIFY(qAbs(tela->zoom() - qMin(3.0, z * 1.2)) < 1e-9);
    botao("botaoAfastar")->click();
    // Coming back to the starting value requires that the step up was not cut at the limit, which
    // holds for a starting zoom of up to 2.5.
    QVERIFY(qAbs(tela->zoom() - z) < 1e-9);

    // The starting state is read rather than assumed, and the click is then expected to invert it,
    // so the test does not depend on the default.
    QCOMPARE(botao("botaoMinimapa")->isChecked(), tela->minimapaVisivel());
    const bool minimapa = tela->minimapaVisivel();
    botao("botaoMinimapa")->click();
    QCOMPARE(tela->minimapaVisivel(), !minimapa);

    QCOMPARE(botao("botaoMover")->isChecked(), tela->modoMover());
    botao("botaoMover")->click();
    QVERIFY(tela->modoMover());
    QVERIFY(j->statusBar()->currentMessage().startsWith(QStringLiteral("Modo Mover:")));
    botao("botaoMover")->click();
    QVERIFY(!tela->modoMover());
}

void TesteJanelaPrincipal::redeAbertaVoltaNaProximaJanela()
{
    int escolhida = 0;
    {
        auto j = abrir(QStringLiteral("admin"));
        QVERIFY(j);
        assentar(*j);
        auto* seletor = j->findChild<QComboBox*>(QStringLiteral("seletorRede"));
        QVERIFY(seletor && seletor->count() > 2);
        // The third item is a network of the model; its code, not its position, is kept for the
        // comparison, because the position could change in the new window.
        seletor->setCurrentIndex(2);
        escolhida = seletor->currentData(Qt::UserRole).toInt();
        QCOMPARE(j->telaMapa()->redeAtual(), escolhida);
    }
    auto j = abrir(QStringLiteral("admin"));
    QVERIFY(j);
    assentar(*j);
    auto* seletor = j->findChild<QComboBox*>(QStringLiteral("seletorRede"));
    QCOMPARE(seletor->currentData(Qt::UserRole).toInt(), escolhida);
    // The selector and the map are checked separately, since restoring only the selected item
    // would leave the map showing something else.
    QCOMPARE(j->telaMapa()->redeAtual(), escolhida);
}

void TesteJanelaPrincipal::consumoDoCartaoDoEnlace()
{
    auto j = abrir(QStringLiteral("admin"));
    QVERIFY(j);
    assentar(*j);
    QVERIFY(!j->mapa().enlaces.isEmpty());
    const int codigo = j->mapa().enlaces.first().codigo;
    // Emits the map's request for the consumption shown on a link's card. The window has to turn
    // it into one query that carries the link's code and a period of 8 hours.
    Q_EMIT j->telaMapa()->consumoHintPedido(codigo);
    QTRY_COMPARE_WITH_TIMEOUT(pedidos("/app/consumo_dados.php"), 1, 10000);
    const RequisicaoRegistrada r = m_srv->requisicoesPara(QStringLiteral("/app/consumo_dados.php")).first();
    QCOMPARE(r.consulta.queryItemValue(QStringLiteral("conexao")), QString::number(codigo));
    QCOMPARE(r.consulta.queryItemValue(QStringLiteral("horas")), QStringLiteral("8"));
}

// Creates the application and runs the private slots in the order they were declared, with init()
// and cleanup() around each one and around each data row. As the class lives in a .cpp with
// Q_OBJECT, the generated .moc has to be included after it.
QTEST_MAIN(TesteJanelaPrincipal)
#include "TesteJanelaPrincipal.moc"
