// A aba do servidor contra o servidor simulado: cartões, consulta ao aparecer,
// cada seção do painel, o cadastro de acesso e os pedidos de energia.
#include <memory>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

#include "LeituraTabela.h"
#include "MaquinaServidorDemo.h"
#include "RespostasModais.h"
#include "RotasDados.h"
#include "ServidorSimulado.h"
#include "SessaoSimulada.h"
#include "nucleo/ClienteApi.h"
#include "servidor/CartaoServidor.h"
#include "servidor/TelaServidor.h"
#include "widgets/ConsultaPeriodica.h"
#include "widgets/Tema.h"

using namespace kr;

namespace {

// The simulated server records both the panel reads and the POST that saves the registration under
// this path, so counts on it mix the two: after one panel read, a save is request number 2.
const QString caminho = QStringLiteral("/app/servidor.php");
const QString energia = QStringLiteral("/servidor_energia.php");

// Decodes each item as UTF-8, because the expected cells hold dashes and accents that must compare
// equal to the texts of the tables.
QStringList lista(std::initializer_list<const char*> itens)
{
    QStringList l;
    for (const char* i : itens)
        l << QString::fromUtf8(i);
    return l;
}

// Bad JSON aborts the whole run through qFatal. Without that, a typo in a raw string would give an
// empty object, and the rows that expect empty or hidden parts could pass for the wrong reason.
QJsonObject json(const char* texto)
{
    QJsonParseError erro;
    const QJsonObject o = QJsonDocument::fromJson(QByteArray(texto), &erro).object();
    if (erro.error != QJsonParseError::NoError)
        qFatal("JSON de teste inválido: %s", texto);
    return o;
}

// Wraps the data in the envelope that mostrarPainel expects. The second argument holds the keys
// that sit beside "dados", such as "origem"; a "dados" key given there would be replaced by the
// first argument.
QJsonObject comDados(const QJsonObject& dados, const char* resto = "{}")
{
    QJsonObject p = json(resto);
    p.insert(QStringLiteral("dados"), dados);
    return p;
}

} // namespace

// The tests work in two ways. Some call abrir(), which logs in, and then show the screen so that
// it asks the simulated server for its panel. The others build the screen without a login and hand
// a JSON panel straight to mostrarPainel(), so that one section can be checked with exact input
// and no request. Widgets are found by object name, so renaming one in the screen breaks the tests
// that look for it.
class TesteTelaServidor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void cartaoPorLimiar_data();
    void cartaoPorLimiar();
    void aparecerPedeEEsconderPara();
    void identidade_data();
    void identidade();
    void cartoesDeRecursos();
    void discosCrescemEEncolhemNoLugar();
    void servicos_data();
    void servicos();
    void tabelas_data();
    void tabelas();
    void avisosEReinicios_data();
    void avisosEReinicios();
    void banco_data();
    void banco();
    void temperaturas();
    void direitosEUltimoPedido_data();
    void direitosEUltimoPedido();
    void cadastroEditadoSoVoltaDepoisDeSalvar();
    void falhaAoSalvarGuardaODigitado();
    void mostrarEOcultarASenha();
    void senhaSoParaAdministrador();
    void energiaRecusadaSemEnviar_data();
    void energiaRecusadaSemEnviar();
    void energiaPedidaEConcluida();
    void painelDoSimulado();

private:
    TelaServidor* abrir(const QString& usuario = QStringLiteral("admin"));
    // These finders search inside m_tela, so a screen must exist before they are called. They
    // return null when no child has both that name and that type; a label is not found through
    // tabela(), for example.
    QTableWidget* tabela(const char* nome) const { return m_tela->findChild<QTableWidget*>(QLatin1String(nome)); }
    QLabel* rotulo(const char* nome) const { return m_tela->findChild<QLabel*>(QLatin1String(nome)); }
    QWidget* widget(const char* nome) const { return m_tela->findChild<QWidget*>(QLatin1String(nome)); }
    QPushButton* botaoEnergia(const QString& texto) const;
    // Espera o painel chegar (a primeira consulta ao aparecer).
    void esperarPainel();

    // The screen keeps working with the API object that belongs to the session, so the session has
    // to outlive it; cleanup() releases them in that order.
    std::unique_ptr<SessaoSimulada> m_sessao;
    std::unique_ptr<TelaServidor> m_tela;
    std::unique_ptr<RespostasModais> m_modais;
    // The same light theme that the _data slots use to build their expected colours. Changing one
    // without the other makes the colour checks fail.
    Tema m_tema = Tema::claro();
};

// Expected texts such as "42,5%" and "1.234.567" depend on the Brazilian separators, so the
// default locale is set before the first test.
void TesteTelaServidor::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

// Qt Test calls this before each test and also before each data row, so requests, stored
// credentials and recorded boxes never pass from one row to the next. Both added accounts have the
// OPERADOR profile: "olhador" may only view, while "editor" holds the wider rights on the same
// module. This lets the tests tell a missing right from a missing administrator profile.
void TesteTelaServidor::init()
{
    m_sessao = std::make_unique<SessaoSimulada>();
    m_sessao->adicionarConta(7, QStringLiteral("olhador"), QStringLiteral("OPERADOR"),
                             {{"servidor", {QStringLiteral("ver")}}});
    m_sessao->adicionarConta(8, QStringLiteral("editor"), QStringLiteral("OPERADOR"),
                             {{"servidor", SessaoSimulada::tudo()}});
    m_modais = std::make_unique<RespostasModais>();
}

// The screen goes first, since it uses both the API of the session and the dialogs answered by
// m_modais; the session goes last.
void TesteTelaServidor::cleanup()
{
    m_tela.reset();
    m_modais.reset();
    m_sessao.reset();
}

// Returns null when the login fails, which is why callers wrap it in QVERIFY. The screen is left
// hidden on purpose: showing it is what starts the first request, and some tests need to look at
// it before that. The member keeps ownership, and the pointer returned is only for checking or
// short use.
TelaServidor* TesteTelaServidor::abrir(const QString& usuario)
{
    if (!m_sessao->entrar(usuario))
        return nullptr;
    m_tela = std::make_unique<TelaServidor>(&m_sessao->api());
    m_tela->aplicarTema(m_tema);
    m_tela->resize(1000, 800);
    return m_tela.get();
}

// The request count shows only that the question was sent. The second wait, for the label to leave
// its initial text, shows that the answer has been drawn, and tests can read the other sections
// after it. A failed check here returns from this helper, not from the test that called it.
void TesteTelaServidor::esperarPainel()
{
    m_tela->show();
    QVERIFY(m_sessao->esperarPedidos(caminho, 1));
    QTRY_VERIFY(rotulo("rotuloIdentidade")->text() != QStringLiteral("carregando…"));
}

// The power buttons share the object name "perigo", so the visible text decides between them. Null
// means that no button carries that exact text.
QPushButton* TesteTelaServidor::botaoEnergia(const QString& texto) const
{
    const auto botoes = m_tela->findChildren<QPushButton*>(QStringLiteral("perigo"));
    for (QPushButton* b : botoes)
        if (b->text() == texto)
            return b;
    return nullptr;
}

void TesteTelaServidor::cartaoPorLimiar_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("borda");
    QTest::addColumn<QString>("corValor");
    const Tema t = Tema::claro();
    QTest::newRow("sem valor é neutro") << -1.0 << "—" << t.neutro.name() << t.texto.name();
    QTest::newRow("zero é sucesso") << 0.0 << "0,0%" << t.sucesso.name() << t.texto.name();
    QTest::newRow("74,96 arredonda mas segue sucesso") << 74.96 << "75,0%" << t.sucesso.name() << t.texto.name();
    QTest::newRow("75 é âmbar") << 75.0 << "75,0%"
                                << "#ca8a04"
                                << "#ca8a04";
    QTest::newRow("89,99 ainda âmbar") << 89.99 << "90,0%"
                                       << "#ca8a04"
                                       << "#ca8a04";
    QTest::newRow("90 é erro") << 90.0 << "90,0%" << t.erro.name() << t.erro.name();
}

void TesteTelaServidor::cartaoPorLimiar()
{
    QFETCH(double, valor);
    QFETCH(QString, borda);
    QFETCH(QString, corValor);
    CartaoServidor cartao(QStringLiteral("CPU"));
    // The value is set before the theme, so aplicarTema() has to colour the card from the value it
    // already holds, not wait for the next definirValor().
    cartao.definirValor(valor, QStringLiteral("a"), QStringLiteral("b"));
    // Antes do tema, nada de estilo (o tema padrão não conta como tema aplicado).
    QVERIFY(cartao.styleSheet().isEmpty());
    QTEST(cartao.textoValor(), "texto");
    cartao.aplicarTema(m_tema);
    // Qt needs this attribute for a plain QWidget subclass to paint the background given in its
    // style sheet.
    QVERIFY(cartao.testAttribute(Qt::WA_StyledBackground));
    // In a Qt style sheet the "::" of a namespaced class is written "--". Naming the class in the
    // selector keeps the border and background on the card; rules without a selector would also
    // reach the labels inside it.
    QVERIFY2(cartao.styleSheet().startsWith(QLatin1String("kr--CartaoServidor {")), qPrintable(cartao.styleSheet()));
    QVERIFY(cartao.styleSheet().contains(QStringLiteral("border-left: 4px solid %1;").arg(borda)));
    QVERIFY(cartao.styleSheet().contains(QStringLiteral("background: %1;").arg(m_tema.superficie.name())));
    QCOMPARE(cartao.findChild<QLabel*>(QStringLiteral("valorCartao"))->styleSheet(),
             QStringLiteral("color: %1;").arg(corValor));
    QCOMPARE(cartao.findChild<QLabel*>(QStringLiteral("detalheCartao"))->styleSheet(),
             QStringLiteral("color: %1;").arg(m_tema.textoSuave.name()));
}

// Polling follows visibility: nothing is sent while the screen is hidden, showing it sends one
// request at once and starts the timer, and hiding it stops the timer.
void TesteTelaServidor::aparecerPedeEEsconderPara()
{
    QVERIFY(abrir());
    // Criada escondida: nada sai.
    QCOMPARE(m_sessao->contar(caminho), 0);
    QVERIFY(!m_tela->consulta()->rodando());
    m_tela->show();
    QVERIFY(m_sessao->esperarPedidos(caminho, 1));
    QCOMPARE(m_sessao->contar(caminho), 1);
    QVERIFY(m_tela->consulta()->rodando());
    QCOMPARE(m_tela->consulta()->intervalo(), TelaServidor::intervaloAtualizacaoMs);
    m_tela->hide();
    QVERIFY(!m_tela->consulta()->rodando());

    // De volta, pede de novo na hora e depois a cada intervalo.
    m_tela->definirIntervaloAtualizacao(30);
    m_tela->show();
    QVERIFY(m_sessao->esperarPedidos(caminho, 2));
    QVERIFY(m_sessao->esperarPedidos(caminho, 4));
    m_tela->hide();
    QVERIFY(!m_tela->consulta()->rodando());
}

// The rows fix how missing and hostile text is drawn. The "%1" in the system name must survive,
// which would fail if the text were inserted and then passed through another QString::arg(). The
// origin is compared with its case, so "ssh" counts as a local reading. An empty CPU model removes
// that whole part, while an empty system or kernel leaves its separator in place. A host name that
// is not a string becomes "?".
void TesteTelaServidor::identidade_data()
{
    QTest::addColumn<QJsonObject>("painel");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("aviso");

    QTest::newRow("sem dados")
        << QJsonObject() << "<b>?</b> ·  · kernel <br>Ligado há <b>—</b> · dado de  (leitura local, sem privilégio)"
        << QString();
    QTest::newRow("completo, escapado, por SSH")
        << json(R"({"origem":"SSH","coletado_em":"14/03 <agora>","dados":{"uptime_seg":90061,
                  "identidade":{"hostname":"a<b>&c","sistema":"Debian %1","kernel":"6.1 <x>",
                                "cpu_modelo":"Xeon & cia","nucleos":8}}})")
        << "<b>a&lt;b&gt;&amp;c</b> · Debian %1 · kernel 6.1 &lt;x&gt; · Xeon &amp; cia (8 núcleos)<br>Ligado há "
           "<b>1 dia, 1 h</b> · dado de 14/03 &lt;agora&gt; (coleta privilegiada por SSH)"
        << QString();
    QTest::newRow("ssh minúsculo não é privilegiado; modelo vazio some")
        << json(R"({"origem":"ssh","aviso":"sem root","dados":{"identidade":{"hostname":"h","cpu_modelo":""}}})")
        << "<b>h</b> ·  · kernel <br>Ligado há <b>—</b> · dado de  (leitura local, sem privilégio)"
        << "Modo limitado. sem root";
    QTest::newRow("nome que não é texto vira ?")
        << json(R"({"dados":{"identidade":{"hostname":12}}})")
        << "<b>?</b> ·  · kernel <br>Ligado há <b>—</b> · dado de  (leitura local, sem privilégio)" << QString();
}

void TesteTelaServidor::identidade()
{
    QFETCH(QJsonObject, painel);
    QFETCH(QString, aviso);
    // The screen is built without a login because mostrarPainel() is fed directly, and this also
    // allows the initial "carregando…" to be checked before a panel arrives.
    m_tela = std::make_unique<TelaServidor>(&m_sessao->api());
    QCOMPARE(rotulo("rotuloIdentidade")->text(), QStringLiteral("carregando…"));
    m_tela->mostrarPainel(painel);
    QTEST(rotulo("rotuloIdentidade")->text(), "texto");
    QCOMPARE(rotulo("rotuloAviso")->text(), aviso);
    QCOMPARE(rotulo("rotuloAviso")->isHidden(), aviso.isEmpty());
    // The notice carries text from the server and is not escaped as the identity is, so the label
    // has to be plain text for tags in it to appear as typed.
    QCOMPARE(rotulo("rotuloAviso")->textFormat(), Qt::PlainText);
}

// Three panels are given to the same cards, so each one must also replace what the former left
// behind, down to the dash that returns in the memory card when "percentual" is null.
void TesteTelaServidor::cartoesDeRecursos()
{
    m_tela = std::make_unique<TelaServidor>(&m_sessao->api());
    auto* cpu = m_tela->findChild<CartaoServidor*>(QStringLiteral("cartaoCpu"));
    auto* mem = m_tela->findChild<CartaoServidor*>(QStringLiteral("cartaoMemoria"));
    // Sem dados: traço e cache sem swap.
    m_tela->mostrarPainel({});
    QCOMPARE(cpu->textoValor(), QStringLiteral("—"));
    QCOMPARE(cpu->detalhe(), QString());
    // Missing loads are drawn as 0,00, whereas a missing CPU total is a dash. The "por núcleo"
    // part depends on the key being present, not on its value: it is absent here, and appears
    // below with the value 0.
    QCOMPARE(cpu->detalhe2(), QStringLiteral("Carga: 0,00 / 0,00 / 0,00"));
    QCOMPARE(mem->detalhe2(), QStringLiteral("Cache 0 B · sem swap"));
    QVERIFY(!cpu->temTema());

    // 1073741824 bytes is 1 GB and 536870912 is half of it, 512 MB. The disk wait is left out of
    // the details and becomes a dash, and 5.56 rounds to 5,6. A swap total of 0 means "sem swap",
    // even with 10 bytes reported as used.
    m_tela->mostrarPainel(comDados(json(R"({
        "cpu":{"total":42.5,"detalhe":{"usuario":30,"sistema":5.56}},
        "carga":{"1min":1.5,"5min":1,"15min":0.25,"por_nucleo":0},
        "memoria":{"total":1073741824,"usada":536870912,"disponivel":536870912,"cache":1024,
                   "swap_total":0,"swap_usada":10,"percentual":50}})")));
    QCOMPARE(cpu->textoValor(), QStringLiteral("42,5%"));
    QCOMPARE(cpu->detalhe(), QStringLiteral("usuário 30,0% · sistema 5,6% · espera de disco —"));
    QCOMPARE(cpu->detalhe2(), QStringLiteral("Carga: 1,50 / 1,00 / 0,25 — 0,00 por núcleo"));
    QCOMPARE(mem->detalhe(), QStringLiteral("512,0 MB de 1,0 GB · disponível 512,0 MB"));
    QCOMPARE(mem->detalhe2(), QStringLiteral("Cache 1,0 KB · sem swap"));

    m_tela->mostrarPainel(
        comDados(json(R"({"memoria":{"cache":0,"swap_total":2048,"swap_usada":1024,"percentual":null}})")));
    QCOMPARE(mem->detalhe2(), QStringLiteral("Cache 0 B · swap 1,0 KB de 2,0 KB"));
    QCOMPARE(mem->textoValor(), QStringLiteral("—"));
}

// Disk cards are reused, not rebuilt: a new panel updates the cards already there, adds cards at
// the end or removes them from the end. Disk i sits in cell i + 2 of a grid with three columns.
// Disk 2, for example, is in cell 4, which is column 1 of row 1.
void TesteTelaServidor::discosCrescemEEncolhemNoLugar()
{
    m_tela = std::make_unique<TelaServidor>(&m_sessao->api());
    auto* grade = static_cast<QGridLayout*>(widget("gradeCartoes")->layout());
    auto discos = [](int n) {
        QJsonArray a;
        for (int i = 0; i < n; ++i)
            a.append(QJsonObject{{QStringLiteral("ponto"), QStringLiteral("/d%1").arg(i)},
                                 {QStringLiteral("dispositivo"), QStringLiteral("sd%1").arg(i)},
                                 {QStringLiteral("total"), 2048},
                                 {QStringLiteral("usado"), 1024},
                                 {QStringLiteral("livre"), 1024},
                                 {QStringLiteral("percentual"), 80}});
        return QJsonObject{{QStringLiteral("dados"), QJsonObject{{QStringLiteral("discos"), a}}}};
    };
    // The result has the column as x and the row as y, so QPoint(2, 0) is the third column of the
    // first row.
    auto posicao = [&](QWidget* w) {
        int l, c, ls, cs;
        grade->getItemPosition(grade->indexOf(w), &l, &c, &ls, &cs);
        return QPoint(c, l);
    };
    m_tela->mostrarPainel(discos(3));
    QCOMPARE(m_tela->cartoesDisco().size(), 3);
    // The pointers are kept so that later comparisons prove that the very same cards stay, not
    // just cards with equal contents.
    const QList<CartaoServidor*> primeiros = m_tela->cartoesDisco();
    QCOMPARE(posicao(primeiros.at(0)), QPoint(2, 0));
    QCOMPARE(posicao(primeiros.at(2)), QPoint(1, 1));
    QCOMPARE(primeiros.at(1)->titulo(), QStringLiteral("Disco /d1"));
    QCOMPARE(primeiros.at(1)->detalhe(), QStringLiteral("1,0 KB de 2,0 KB · livre 1,0 KB"));
    QCOMPARE(primeiros.at(1)->detalhe2(), QStringLiteral("sd1"));

    // Três para cinco: os três ficam onde estavam, os novos em 5 e 6; recebem o tema.
    m_tela->mostrarPainel(discos(5));
    QCOMPARE(m_tela->cartoesDisco().mid(0, 3), primeiros);
    QCOMPARE(posicao(m_tela->cartoesDisco().at(3)), QPoint(2, 1));
    QCOMPARE(posicao(m_tela->cartoesDisco().at(4)), QPoint(0, 2));
    // No theme has been applied yet, so new cards have none. Once the screen has one, cards
    // created later must receive it at birth, as the check after the list shrinks and grows again
    // confirms.
    QVERIFY(!m_tela->cartoesDisco().at(4)->temTema());
    m_tela->aplicarTema(m_tema);
    QVERIFY(m_tela->cartoesDisco().at(4)->temTema());

    // Cinco para um: os quatro últimos somem já.
    QPointer<CartaoServidor> ultimo = m_tela->cartoesDisco().at(4);
    m_tela->mostrarPainel(discos(1));
    QCOMPARE(m_tela->cartoesDisco(), QList<CartaoServidor*>{primeiros.at(0)});
    QVERIFY(ultimo.isNull());
    m_tela->mostrarPainel(discos(2));
    QVERIFY(m_tela->cartoesDisco().at(1)->temTema());
    // The disks made by the lambda are at 80 percent, between 75 and 90, hence the amber.
    QVERIFY(m_tela->cartoesDisco().at(1)->styleSheet().contains(QLatin1String("#ca8a04")));

    // Disco sem percentual: traço e neutro, textos preenchidos; inodes nulo não entra.
    m_tela->mostrarPainel(json(R"({"dados":{"discos":[{"ponto":"/","dispositivo":"sda","inodes_percentual":null},
                                                      {"ponto":"/x","dispositivo":"sdb","inodes_percentual":7}]}})"));
    QCOMPARE(m_tela->cartoesDisco().at(0)->textoValor(), QStringLiteral("—"));
    QVERIFY(m_tela->cartoesDisco().at(0)->styleSheet().contains(m_tema.neutro.name()));
    QCOMPARE(m_tela->cartoesDisco().at(0)->detalhe2(), QStringLiteral("sda"));
    QCOMPARE(m_tela->cartoesDisco().at(1)->detalhe2(), QStringLiteral("sdb · inodes 7,0%"));
}

// Each row has one service and lists the cells after the name: state, since when, restarts and
// last sign of life. A signal is late above 300 s: 300 gives "há 5 min", and 301 gives the same
// time with "(parado?)" in the error colour. An age of 0 is shown as 1 s, since formatarDuracao()
// would give a dash for 0. When a unit has two signals the later entry in the list wins, so 3700 s
// beats 5 s.
void TesteTelaServidor::servicos_data()
{
    QTest::addColumn<QJsonObject>("dados");
    QTest::addColumn<QStringList>("linha"); // colunas 1 a 4
    QTest::addColumn<QString>("dica");
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("sinalEmErro");

    const QString suave = Tema::claro().textoSuave.name();
    QTest::newRow("sem rótulo: só a unidade escapada; sinal de 0 s vira 1 s")
        << json(R"({"daemons":{"a<b>&.service":{"ok":true,"estado":"active","subestado":"","desde":"","reinicios":2}},
                   "heartbeats":[{"unidade":"a<b>&.service","idade_seg":0}]})")
        << lista({"active", "—", "2", "há 1 s"}) << "a<b>&.service"
        << "a&lt;b&gt;&amp;.service" << false;
    // The unit has a label in both groups, and the one under "daemons" wins. The row after it has
    // a label only under "servicos", which is then used.
    QTest::newRow("rótulo do daemon, subestado, 300 s ainda vivo")
        << json(R"({"daemons":{"u":{"ok":false,"estado":"failed","subestado":"exit","desde":"ontem"}},
                   "rotulos":{"daemons":{"u":"Coletor"},"servicos":{"u":"Outro"}},
                   "heartbeats":[{"unidade":"u","idade_seg":300}]})")
        << lista({"failed (exit)", "ontem", "0", "há 5 min"}) << "Coletor — u"
        << QStringLiteral("Coletor<br><small style=\"color:%1\">u</small>").arg(suave) << false;
    QTest::newRow("rótulo dos serviços na falta do daemon; 301 s parado")
        << json(R"({"daemons":{"u":{"ok":true,"estado":"active"}},"rotulos":{"servicos":{"u":"Séries"}},
                   "heartbeats":[{"unidade":"u","idade_seg":301}]})")
        << lista({"active", "—", "0", "há 5 min (parado?)"}) << "Séries — u"
        << QStringLiteral("Séries<br><small style=\"color:%1\">u</small>").arg(suave) << true;
    QTest::newRow("o último sinal da mesma unidade vale")
        << json(R"({"daemons":{"u":{"ok":true,"estado":"active"}},
                   "heartbeats":[{"unidade":"u","idade_seg":5},{"unidade":"u","idade_seg":3700}]})")
        << lista({"active", "—", "0", "há 1 h, 1 min (parado?)"}) << "u"
        << "u" << true;
    QTest::newRow("sinal nulo ou ausente é traço")
        << json(R"({"daemons":{"u":{"ok":true,"estado":"active"}},"heartbeats":[{"unidade":"u","idade_seg":null}]})")
        << lista({"active", "—", "0", "—"}) << "u"
        << "u" << false;
}

void TesteTelaServidor::servicos()
{
    QFETCH(QJsonObject, dados);
    QFETCH(QStringList, linha);
    QFETCH(bool, sinalEmErro);
    m_tela = std::make_unique<TelaServidor>(&m_sessao->api());
    m_tela->aplicarTema(m_tema);
    m_tela->mostrarPainel(comDados(dados));
    QTableWidget* t = tabela("tabelaServicos");
    QCOMPARE(t->rowCount(), 1);
    QVERIFY(!t->isHidden());
    QVERIFY(rotulo("rotuloServicos")->isHidden());
    QCOMPARE(textosDaLinha(t, 0).mid(1), linha);
    // The name is drawn by a QLabel placed over the cell, so the item below stays without text and
    // carries only the tooltip. The tooltip expects the raw unit name, while the HTML of the label
    // expects it escaped.
    QCOMPARE(t->item(0, 0)->text(), QString());
    QTEST(t->item(0, 0)->toolTip(), "dica");
    auto* celula = qobject_cast<QLabel*>(t->cellWidget(0, 0));
    QVERIFY(celula);
    QTEST(celula->text(), "html");
    // With rich text and an optional label in the cell, the plain unit name has to be kept
    // somewhere. It travels in this property of the label, unescaped.
    QCOMPARE(celula->property("kr_unidade").toString(),
             dados.value(QLatin1String("daemons")).toObject().keys().first());
    const bool ok =
        dados.value(QLatin1String("daemons")).toObject().begin()->toObject().value(QLatin1String("ok")).toBool();
    QCOMPARE(corDaCelula(t, 0, 1), ok ? m_tema.sucesso : m_tema.erro);
    // The signal has its own colour, independent of the state in column 1: a service with "ok"
    // true can still have a late signal in red. An invalid colour means that the cell was left
    // uncoloured.
    QCOMPARE(corDaCelula(t, 0, 4), sinalEmErro ? m_tema.erro : QColor());

    // Sem serviços, o aviso no lugar da tabela, qualquer que seja o sinal de vida.
    m_tela->mostrarPainel(comDados(json(R"({"heartbeats":[{"unidade":"u","idade_seg":1}]})")));
    QVERIFY(t->isHidden());
    QVERIFY(!rotulo("rotuloServicos")->isHidden());
    QCOMPARE(t->rowCount(), 0);
}

// Rates use steps of 1000 and totals steps of 1024, which is why 1500 gives "1,5 kbps" and 1024
// gives "1,0 KB" in the same row. A missing rate is a dash, but a missing total or error count is
// zero.
void TesteTelaServidor::tabelas_data()
{
    QTest::addColumn<QJsonObject>("dados");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QList<QStringList>>("linhas");

    QTest::newRow("rede: endereços, taxas ausentes e totais")
        << json(R"({"rede":[{"nome":"eth0","enderecos":["10.0.0.1/24","fe80::1"],"rx_bps":1500,"tx_bps":2.5e9,
                             "rx_total":1024,"tx_total":0,"rx_erros":3},
                            {"nome":"wg0","enderecos":[]}]})")
        << "tabelaRede"
        << QList<QStringList>{lista({"eth0", "10.0.0.1/24, fe80::1", "1,5 kbps", "2,5 Gbps", "1,0 KB", "0 B", "3"}),
                              lista({"wg0", "—", "—", "—", "0 B", "0 B", "0"})};
    QTest::newRow("sessões: origem local e traços") << json(
        R"({"sessoes":[{"usuario":"root","tty":"pts/0","origem":"10.0.0.5","desde":"08:00"},{"usuario":"ana"}]})")
                                                    << "tabelaSessoes"
                                                    << QList<QStringList>{lista({"root", "pts/0", "10.0.0.5", "08:00"}),
                                                                          lista({"ana", "—", "local", "—"})};
    QTest::newRow("processos por CPU: sem cpu é traço, sem rss 0 B")
        << json(R"({"processos_cpu":[{"pid":42,"usuario":"www","comando":"php <x>","cpu":12.34,"rss":1048576},
                                     {"pid":7}]})")
        << "tabelaProcessosCpu"
        << QList<QStringList>{lista({"42", "www", "php <x>", "12,3%", "1,0 MB"}), lista({"7", "", "", "—", "0 B"})};
    // The CPU list is filled too, with another pid, so that the memory table would show the wrong
    // process if it read that list. Its last two columns are in the opposite order to those of the
    // CPU table: memory, then CPU.
    QTest::newRow("processos por memória: memória antes da CPU")
        << json(R"({"processos_cpu":[{"pid":1}],"processos_memoria":[{"pid":9,"usuario":"pg","comando":"postgres",
                                                                       "cpu":1,"rss":2048}]})")
        << "tabelaProcessosMemoria" << QList<QStringList>{lista({"9", "pg", "postgres", "2,0 KB", "1,0%"})};
    // The total is given because the whole database group depends on it.
    QTest::newRow("maiores tabelas do banco")
        << json(R"({"banco":{"total_bytes":1,"tabelas":[{"nome":"historico","bytes":1536,"linhas":1234567}]}})")
        << "tabelaMaioresTabelas" << QList<QStringList>{lista({"historico", "1,5 KB", "1.234.567"})};
}

void TesteTelaServidor::tabelas()
{
    QFETCH(QJsonObject, dados);
    QFETCH(QString, nome);
    QFETCH(QList<QStringList>, linhas);
    m_tela = std::make_unique<TelaServidor>(&m_sessao->api());
    m_tela->aplicarTema(m_tema);
    m_tela->mostrarPainel(comDados(dados, R"({"origem":"SSH"})"));
    QTableWidget* t = m_tela->findChild<QTableWidget*>(nome);
    QCOMPARE(textosDaTabela(t), linhas);
    QVERIFY(!t->isHidden());
    QCOMPARE(t->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // A tabela tem a altura de todas as suas linhas.
    int soma = 0;
    for (int r = 0; r < t->rowCount(); ++r)
        soma += t->rowHeight(r);
    // The height also includes header and frame, hence at least the sum of the rows. Equal minimum
    // and maximum mean that a layout cannot squeeze the table, which matters because its scroll
    // bar is switched off and cut rows could not be reached.
    QVERIFY(t->height() >= soma);
    QCOMPARE(t->minimumHeight(), t->maximumHeight());
    if (nome == QLatin1String("tabelaRede")) {
        // In the network rows, 3 errors turn the cell red and 0 errors leave it uncoloured.
        QCOMPARE(corDaCelula(t, 0, 6), m_tema.erro);
        QVERIFY(!corDaCelula(t, 1, 6).isValid());
    }

    // A próxima lista vazia esvazia a tabela.
    m_tela->mostrarPainel(comDados(json(R"({"banco":{"total_bytes":1}})")));
    QCOMPARE(t->rowCount(), 0);
}

// The text for an empty session list depends on the origin: a local reading cannot see the
// sessions and says so, while a reading by SSH means that nobody is logged in. The process group
// follows the CPU list alone, so a panel with only the memory list keeps it hidden.
void TesteTelaServidor::avisosEReinicios_data()
{
    QTest::addColumn<QJsonObject>("painel");
    QTest::addColumn<QString>("sessoes"); // vazio: aviso escondido
    QTest::addColumn<bool>("semRede");
    QTest::addColumn<bool>("processos");
    QTest::addColumn<QString>("reinicios"); // vazio: escondido

    QTest::newRow("leitura local sem nada")
        << QJsonObject() << "A lista de sessões exige a coleta privilegiada." << true << false << QString();
    QTest::newRow("por SSH, ninguém logado; reinícios escapados")
        << json(R"({"origem":"SSH","dados":{"reinicios":["ontem <queda>","a & b"],"rede":[{"nome":"lo"}]}})")
        << "Ninguém logado no servidor agora." << false << false
        << "<b>Últimos reinícios</b><br>ontem &lt;queda&gt;<br>a &amp; b";
    QTest::newRow("com sessões o aviso some; só memória não mostra processos")
        << json(R"({"dados":{"sessoes":[{"usuario":"x"}],"processos_memoria":[{"pid":1}]}})") << QString() << true
        << false << QString();
    QTest::newRow("processos por CPU mostram o grupo")
        << json(R"({"dados":{"processos_cpu":[{"pid":1}]}})") << "A lista de sessões exige a coleta privilegiada."
        << true << true << QString();
}

void TesteTelaServidor::avisosEReinicios()
{
    QFETCH(QJsonObject, painel);
    QFETCH(QString, sessoes);
    QFETCH(bool, semRede);
    QFETCH(QString, reinicios);
    m_tela = std::make_unique<TelaServidor>(&m_sessao->api());
    m_tela->mostrarPainel(painel);
    // isHidden() reads the hidden flag of the widget itself, so these checks work although the
    // screen was never shown; isVisible() would be false for everything here.
    QCOMPARE(rotulo("rotuloSessoes")->isHidden(), sessoes.isEmpty());
    if (!sessoes.isEmpty())
        QCOMPARE(rotulo("rotuloSessoes")->text(), sessoes);
    QCOMPARE(tabela("tabelaSessoes")->isHidden(), !sessoes.isEmpty());
    QCOMPARE(rotulo("rotuloRede")->isHidden(), !semRede);
    QCOMPARE(tabela("tabelaRede")->isHidden(), semRede);
    QTEST(!widget("grupoProcessos")->isHidden(), "processos");
    // The memory table is filled even when its group stays hidden, as in the row that has only
    // "processos_memoria" and expects one line.
    QCOMPARE(tabela("tabelaProcessosMemoria")->rowCount(),
             int(painel.value(QLatin1String("dados"))
                     .toObject()
                     .value(QLatin1String("processos_memoria"))
                     .toArray()
                     .size()));
    QCOMPARE(rotulo("rotuloReinicios")->isHidden(), reinicios.isEmpty());
    if (!reinicios.isEmpty())
        QCOMPARE(rotulo("rotuloReinicios")->text(), reinicios);
}

// The forecast is free space divided by daily growth, cut to whole days. The growth used is
// 1073741824 bytes, 1 GB per day, so 107374182400 free bytes give 100 days and 21474836480 give
// 20. Below 30 days the number takes the error colour; exactly 30 does not. No forecast appears
// when the result is under one day or no longer fits below 2^31.
void TesteTelaServidor::banco_data()
{
    QTest::addColumn<QJsonObject>("dados");
    QTest::addColumn<QString>("resumo"); // vazio: grupo escondido

    const QString erro = Tema::claro().erro.name();
    const char* cresce = " Cresce cerca de <b>1,0 GB por dia</b> (1.234 linhas de histórico nas últimas 24 h).";
    QTest::newRow("sem total, escondido") << json(R"({"banco":{"crescimento_dia_bytes":5}})") << QString();
    QTest::newRow("sem crescimento, só o tamanho")
        << json(R"({"banco":{"total_bytes":2048}})") << "Ocupa <b>2,0 KB</b>.";
    // /var is preferred to the root: it has 100 GB free and "/" only 10 GB, which would give 10
    // days. When /var is not listed the root is used, and other mount points such as /data are
    // ignored.
    QTest::newRow("100 dias em /var, em negrito simples")
        << json(R"({"banco":{"total_bytes":1024,"crescimento_dia_bytes":1073741824,"linhas_24h":1234},
                   "discos":[{"ponto":"/var","livre":107374182400},{"ponto":"/","livre":10737418240}]})")
        << QStringLiteral("Ocupa <b>1,0 KB</b>.%1 Nesse ritmo, o espaço livre acaba em cerca de <b>100 dias</b>.")
               .arg(QString::fromUtf8(cresce));
    QTest::newRow("20 dias na cor de erro")
        << json(R"({"banco":{"total_bytes":1024,"crescimento_dia_bytes":1073741824,"linhas_24h":1234},
                   "discos":[{"ponto":"/","livre":21474836480}]})")
        << QStringLiteral("Ocupa <b>1,0 KB</b>.%1 Nesse ritmo, o espaço livre acaba em cerca de <b "
                          "style=\"color:%2\">20 dias</b>.")
               .arg(QString::fromUtf8(cresce), erro);
    QTest::newRow("30 dias exatos é simples")
        << json(R"({"banco":{"total_bytes":1024,"crescimento_dia_bytes":1073741824,"linhas_24h":1234},
                   "discos":[{"ponto":"/","livre":32212254720}]})")
        << QStringLiteral("Ocupa <b>1,0 KB</b>.%1 Nesse ritmo, o espaço livre acaba em cerca de <b>30 dias</b>.")
               .arg(QString::fromUtf8(cresce));
    QTest::newRow("um dia é 1 dias") << json(
        R"({"banco":{"total_bytes":1024,"crescimento_dia_bytes":1073741824,"linhas_24h":1234},
                   "discos":[{"ponto":"/","livre":1073741824}]})")
                                     << QStringLiteral(
                                            "Ocupa <b>1,0 KB</b>.%1 Nesse ritmo, o espaço livre acaba em cerca de <b "
                                            "style=\"color:%2\">1 dias</b>.")
                                            .arg(QString::fromUtf8(cresce), erro);
    QTest::newRow("menos de um dia, sem previsão")
        << json(R"({"banco":{"total_bytes":1024,"crescimento_dia_bytes":1073741824,"linhas_24h":1234},
                   "discos":[{"ponto":"/","livre":1000}]})")
        << QStringLiteral("Ocupa <b>1,0 KB</b>.%1").arg(QString::fromUtf8(cresce));
    QTest::newRow("só /data, sem previsão")
        << json(R"({"banco":{"total_bytes":1024,"crescimento_dia_bytes":1073741824,"linhas_24h":1234},
                   "discos":[{"ponto":"/data","livre":1e15}]})")
        << QStringLiteral("Ocupa <b>1,0 KB</b>.%1").arg(QString::fromUtf8(cresce));
    // 2.5e18 bytes at 1 GB per day is about 2.33e9 days, above 2^31, which is about 2.15e9.
    QTest::newRow("2^31 dias ou mais, sem previsão")
        << json(R"({"banco":{"total_bytes":1024,"crescimento_dia_bytes":1073741824,"linhas_24h":1234},
                   "discos":[{"ponto":"/","livre":2.5e18}]})")
        << QStringLiteral("Ocupa <b>1,0 KB</b>.%1").arg(QString::fromUtf8(cresce));
}

void TesteTelaServidor::banco()
{
    QFETCH(QJsonObject, dados);
    QFETCH(QString, resumo);
    m_tela = std::make_unique<TelaServidor>(&m_sessao->api());
    m_tela->aplicarTema(m_tema);
    m_tela->mostrarPainel(comDados(dados));
    QCOMPARE(widget("grupoBanco")->isHidden(), resumo.isEmpty());
    if (resumo.isEmpty()) {
        // Even with the group hidden the label must hold the dash, so no earlier or half-built
        // summary stays in it.
        QCOMPARE(rotulo("rotuloBanco")->text(), QStringLiteral("—"));
        return;
    }
    QCOMPARE(rotulo("rotuloBanco")->text(), resumo);
    QCOMPARE(rotulo("rotuloBanco")->textFormat(), Qt::RichText);
    // Sem tabelas, só a tabela some.
    QVERIFY(tabela("tabelaMaioresTabelas")->isHidden());
}

// Zone names are escaped and joined with line breaks in a single label. 48.26 rounds to 48,3, and
// a zone without a reading is drawn as 0,0 °C, not as a dash. An empty list hides the whole group.
void TesteTelaServidor::temperaturas()
{
    m_tela = std::make_unique<TelaServidor>(&m_sessao->api());
    m_tela->mostrarPainel(
        comDados(json(R"({"temperaturas":[{"zona":"CPU <0> & x","celsius":48.26},{"zona":"nvme"}]})")));
    QVERIFY(!widget("grupoTemperatura")->isHidden());
    QCOMPARE(rotulo("rotuloTemperaturas")->text(),
             QStringLiteral("CPU &lt;0&gt; &amp; x: <b>48,3 °C</b><br>nvme: <b>0,0 °C</b>"));
    m_tela->mostrarPainel(comDados(json(R"({"temperaturas":[]})")));
    QVERIFY(widget("grupoTemperatura")->isHidden());
}

// Two conditions act apart. The controls need "pode_energia", while the group around them appears
// for that right or for a last request, so a user without the right can still follow what was
// asked. A missing user becomes "?", and a missing result drops the colon and the text after it.
void TesteTelaServidor::direitosEUltimoPedido_data()
{
    QTest::addColumn<QJsonObject>("painel");
    QTest::addColumn<bool>("grupo");
    QTest::addColumn<bool>("controles");
    QTest::addColumn<QString>("ultimo"); // vazio: linha escondida
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("dica");

    QTest::newRow("sem energia e sem pedido: escondido") << json(R"({"confirmacao_esperada":""})") << false << false
                                                         << QString() << "Para confirmar, digite o nome do servidor:"
                                                         << "digite \"\" para confirmar";
    // The same server name is expected raw in the prompt and the placeholder, which are plain
    // text, whereas the values in the last request line are expected escaped, since that line is
    // HTML.
    QTest::newRow("sem energia com pedido: só a linha, sem usuário e resultado")
        << json(R"({"ultimo_pedido":{"acao":"REINICIAR","quando":"hoje","status":"PENDENTE"},
                   "confirmacao_esperada":"srv <1>"})")
        << true << false << "Último pedido: <b>REINICIAR</b> em hoje por ? — PENDENTE"
        << "Para confirmar, digite o nome do servidor (srv <1>):"
        << "digite \"srv <1>\" para confirmar";
    QTest::newRow("com energia e resultado escapado")
        << json(R"({"pode_energia":true,"confirmacao_esperada":"srv",
                   "ultimo_pedido":{"acao":"DESLIGAR","quando":"h","usuario":"a&b","status":"ERRO","resultado":"<falhou>"}})")
        << true << true << "Último pedido: <b>DESLIGAR</b> em h por a&amp;b — ERRO: &lt;falhou&gt;"
        << "Para confirmar, digite o nome do servidor (srv):"
        << "digite \"srv\" para confirmar";
    QTest::newRow("com energia sem pedido: controles sem a linha")
        << json(R"({"pode_energia":true,"confirmacao_esperada":"srv"})") << true << true << QString()
        << "Para confirmar, digite o nome do servidor (srv):"
        << "digite \"srv\" para confirmar";
}

void TesteTelaServidor::direitosEUltimoPedido()
{
    QFETCH(QJsonObject, painel);
    QFETCH(QString, ultimo);
    m_tela = std::make_unique<TelaServidor>(&m_sessao->api());
    m_tela->mostrarPainel(painel);
    QTEST(!widget("grupoEnergia")->isHidden(), "grupo");
    QTEST(!widget("controlesEnergia")->isHidden(), "controles");
    QCOMPARE(rotulo("rotuloUltimoPedido")->isHidden(), ultimo.isEmpty());
    if (!ultimo.isEmpty())
        QCOMPARE(rotulo("rotuloUltimoPedido")->text(), ultimo);
    QTEST(rotulo("rotuloConfirmacao")->text(), "prompt");
    QCOMPARE(rotulo("rotuloConfirmacao")->textFormat(), Qt::PlainText);
    QTEST(m_tela->findChild<QLineEdit*>(QStringLiteral("campoConfirmacao"))->placeholderText(), "dica");
    // None of these panels has "pode_editar", so the registration must stay hidden whatever the
    // power rights are.
    QVERIFY(widget("grupoCadastro")->isHidden());
}

// Follows one registration through its cycle: filled by panels while untouched, protected from
// them once edited, and following them again after a successful save. The steps depend on each
// other, since every one starts from the fields left by the previous.
void TesteTelaServidor::cadastroEditadoSoVoltaDepoisDeSalvar()
{
    QVERIFY(abrir());
    esperarPainel();
    auto* nome = m_tela->findChild<QLineEdit*>(QStringLiteral("campoNome"));
    auto* porta = m_tela->findChild<QSpinBox*>(QStringLiteral("campoPortaSsh"));
    auto* obs = m_tela->findChild<QPlainTextEdit*>(QStringLiteral("campoObservacoes"));
    QTRY_VERIFY(!widget("grupoCadastro")->isHidden());
    QCOMPARE(nome->text(), QStringLiteral("Servidor de monitoramento"));
    QVERIFY(!m_tela->cadastroEditado());

    // O preenchimento do painel não conta como edição: um painel novo continua valendo.
    QJsonObject painel = json(R"({"pode_editar":true,"cadastro":{"nome":"outro","descricao":"d"}})");
    m_tela->mostrarPainel(painel);
    QCOMPARE(nome->text(), QStringLiteral("outro"));
    // The panel gives no port and no interval, so the fields take 22 and 15. The same defaults
    // turn up in the saved body further on: 15 for the interval, and 2222 in place of 22 because
    // the test changes it.
    QCOMPARE(porta->value(), 22);
    QCOMPARE(m_tela->findChild<QSpinBox*>(QStringLiteral("campoIntervalo"))->value(), 15);
    QVERIFY(!m_tela->cadastroEditado());

    // A pessoa digita: os painéis seguintes não apagam o que ela fez.
    QTest::keyClicks(nome, QStringLiteral(" novo"));
    QVERIFY(m_tela->cadastroEditado());
    // This panel brings another name and no description. Both fields have to keep what they had,
    // so the protection covers the whole form and not only the field that was typed in.
    m_tela->mostrarPainel(json(R"({"pode_editar":true,"cadastro":{"nome":"do servidor"}})"));
    QCOMPARE(nome->text(), QStringLiteral("outro novo"));
    QCOMPARE(obs->toPlainText(), QStringLiteral("d"));

    // Salvar manda cada chave como está (sem cortar espaços) e volta a seguir o painel.
    auto* senha = m_tela->findChild<QLineEdit*>(QStringLiteral("campoSenha"));
    QTest::keyClicks(senha, QStringLiteral(" s3nha "));
    porta->setValue(2222);
    auto* salvar = m_tela->findChild<QPushButton*>(QStringLiteral("primario"));
    QCOMPARE(salvar->property("class").toString(), QStringLiteral("primario"));
    // The spy is created before the click so that it catches every notice of the save, which the
    // loop below then searches for the password.
    QSignalSpy avisos(m_tela.get(), &TelaServidor::aviso);
    salvar->click();
    // The button is disabled at once and enabled again with the answer, which blocks a second save
    // in between and gives the test something to wait for.
    QVERIFY(!salvar->isEnabled());
    QVERIFY(m_sessao->esperarPedidos(caminho, 2));
    const QJsonObject corpo = m_sessao->pedidos(caminho).last().json();
    QCOMPARE(m_sessao->pedidos(caminho).last().metodo, QStringLiteral("POST"));
    // Fields the panel did not send go out as empty or false, and the password keeps its outer
    // spaces. QJsonObject compares by key, so the order written here does not matter.
    QCOMPARE(corpo, json(R"({"nome":"outro novo","endereco":"","porta_ssh":2222,"usuario":"",
                           "senha":" s3nha ","intervalo_seg":15,"ativo":false,"permite_energia":false,"descricao":"d"})"));
    QTRY_VERIFY(salvar->isEnabled());
    QCOMPARE(avisos.last().first().toString(), QStringLiteral("Cadastro do servidor salvo."));
    QVERIFY(!m_tela->cadastroEditado());
    // The password field is emptied after a save, because an empty password means "keep the stored
    // one". Left filled, it would be sent again by the next save.
    QCOMPARE(senha->text(), QString());
    QCOMPARE(nome->text(), QStringLiteral("outro novo")); // o que o servidor guardou
    QVERIFY(m_sessao->servidor().temCredencial(QStringLiteral("servidor.senha"), 0));
    QVERIFY(
        rotulo("rotuloCredencial")->text().startsWith(QStringLiteral("Senha de root: já cadastrada. Última coleta: ")));
    // A senha nunca vai para a barra de estado.
    for (const QList<QVariant>& a : avisos)
        QVERIFY(!a.first().toString().contains(QLatin1String("s3nha")));

    // "-" apaga; vazio mantém.
    QTest::keyClicks(senha, QStringLiteral("-"));
    salvar->click();
    QTRY_VERIFY(!m_sessao->servidor().temCredencial(QStringLiteral("servidor.senha"), 0));
    QTRY_VERIFY(salvar->isEnabled());
    QVERIFY(
        rotulo("rotuloCredencial")->text().startsWith(QStringLiteral("Senha de root: <b>ainda não cadastrada</b>.")));
}

// A failed save must lose nothing: the form stays marked as edited and keeps its text, so the next
// panel does not overwrite it.
void TesteTelaServidor::falhaAoSalvarGuardaODigitado()
{
    QVERIFY(abrir());
    esperarPainel();
    QTRY_VERIFY(!widget("grupoCadastro")->isHidden());
    auto* nome = m_tela->findChild<QLineEdit*>(QStringLiteral("campoNome"));
    QTest::keyClicks(nome, QStringLiteral("!"));
    // O simulado recusa a porta fora do intervalo; o roteiro dá uma recusa sem texto.
    m_sessao->servidor().roteirizar(caminho, RespostaSimulada::bruta(500, "{}"));
    auto* salvar = m_tela->findChild<QPushButton*>(QStringLiteral("primario"));
    salvar->click();
    QTRY_VERIFY(salvar->isEnabled());
    QCOMPARE(m_modais->caixas.size(), 1);
    QCOMPARE(m_modais->caixas.first().titulo, QStringLiteral("Não foi possível salvar"));
    QCOMPARE(m_modais->caixas.first().texto, QStringLiteral("HTTP 500"));
    QCOMPARE(m_modais->caixas.first().botoes, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(m_tela->cadastroEditado());
    QCOMPARE(nome->text(), QStringLiteral("Servidor de monitoramento!"));

    // A recusa do servidor chega com o texto dele.
    QSignalSpy falhou(&m_sessao->api(), &ClienteApi::falhou);
    QJsonObject corpo;
    // Goes straight to the API with port 0, just under the accepted range. The error callback puts
    // the text in "corpo", and the wait ends when that object is no longer empty.
    m_sessao->api().enviarApp(
        QStringLiteral("/servidor.php"), json(R"({"porta_ssh":0,"intervalo_seg":15})"), [](const QJsonObject&) {},
        QStringLiteral("x"), nullptr, [&](const QString& e) { corpo.insert(QStringLiteral("e"), e); });
    QTRY_VERIFY(!corpo.isEmpty());
    QCOMPARE(corpo.value(QLatin1String("e")).toString(), QStringLiteral("Porta SSH fora do intervalo (1 a 65535)."));
}

// Showing the password swaps the typed text for the stored one and keeps the typed text aside. The
// state has to end, with the field masked again, in each of the ways tried below: hiding, a panel
// without a password, the loss of the edit right, and a save.
void TesteTelaServidor::mostrarEOcultarASenha()
{
    // Stored before the screen opens, so that the first panel already reports a password and the
    // show button appears.
    m_sessao->servidor().definirCredencial(QStringLiteral("servidor.senha"), 0, QStringLiteral("guardada"));
    QVERIFY(abrir());
    esperarPainel();
    auto* senha = m_tela->findChild<QLineEdit*>(QStringLiteral("campoSenha"));
    auto* mostrar = m_tela->findChild<QPushButton*>(QStringLiteral("botaoMostrar"));
    QTRY_VERIFY(!mostrar->isHidden());
    QTest::keyClicks(senha, QStringLiteral("digitada"));

    // Dois cliques antes da resposta: um pedido só.
    mostrar->click();
    mostrar->click();
    QTRY_VERIFY(m_tela->senhaRevelada());
    QCOMPARE(m_sessao->contar(QStringLiteral("/app/credencial_ver.php")), 1);
    QCOMPARE(m_sessao->pedidos(QStringLiteral("/app/credencial_ver.php")).first().consulta.toString(),
             QStringLiteral("contexto=servidor.senha&codigo=0"));
    QCOMPARE(senha->text(), QStringLiteral("guardada"));
    QCOMPARE(senha->echoMode(), QLineEdit::Normal);
    QCOMPARE(mostrar->text(), QStringLiteral("Ocultar"));

    // Ocultar sem mexer devolve o que foi digitado.
    mostrar->click();
    QCOMPARE(senha->text(), QStringLiteral("digitada"));
    QCOMPARE(senha->echoMode(), QLineEdit::Password);
    QCOMPARE(mostrar->text(), QStringLiteral("Mostrar"));

    // Mexido depois de mostrar, o texto mexido fica (mascarado).
    mostrar->click();
    QTRY_VERIFY(m_tela->senhaRevelada());
    // The revealed text is changed to "guardada2". Hiding now must keep it, since giving back
    // "digitada" would throw away the newer edit.
    QTest::keyClicks(senha, QStringLiteral("2"));
    mostrar->click();
    QCOMPARE(senha->text(), QStringLiteral("guardada2"));
    QCOMPARE(senha->echoMode(), QLineEdit::Password);

    // Mostrada e então o painel diz que não há senha: volta ao eco de senha.
    mostrar->click();
    QTRY_VERIFY(m_tela->senhaRevelada());
    // The button disappears with this panel, so the user would have no way to hide the text again;
    // the screen has to end the reveal by itself.
    m_tela->mostrarPainel(json(R"({"pode_editar":true,"cadastro":{"tem_senha":false}})"));
    QVERIFY(!m_tela->senhaRevelada());
    QVERIFY(mostrar->isHidden());
    QCOMPARE(senha->echoMode(), QLineEdit::Password);
    QCOMPARE(mostrar->text(), QStringLiteral("Mostrar"));

    // Mostrada e então o grupo some: a revelação acaba também.
    m_tela->mostrarPainel(json(R"({"pode_editar":true,"cadastro":{"tem_senha":true}})"));
    mostrar->click();
    QTRY_VERIFY(m_tela->senhaRevelada());
    m_tela->mostrarPainel(json(R"({"pode_editar":false})"));
    QVERIFY(!m_tela->senhaRevelada());
    QCOMPARE(senha->echoMode(), QLineEdit::Password);

    // Depois de salvar com a senha à mostra, a próxima digitada não aparece em claro.
    m_tela->mostrarPainel(
        json(R"({"pode_editar":true,"cadastro":{"tem_senha":true,"porta_ssh":22,"intervalo_seg":15}})"));
    mostrar->click();
    QTRY_VERIFY(m_tela->senhaRevelada());
    // Saving while revealed sends what is in the field, here the stored password itself.
    // Afterwards the field is both emptied and masked, so the next thing typed is not readable.
    m_tela->findChild<QPushButton*>(QStringLiteral("primario"))->click();
    QTRY_VERIFY(m_tela->findChild<QPushButton*>(QStringLiteral("primario"))->isEnabled());
    QCOMPARE(m_sessao->pedidos(caminho).last().json().value(QLatin1String("senha")).toString(),
             QStringLiteral("guardada"));
    QVERIFY(!m_tela->senhaRevelada());
    QCOMPARE(senha->text(), QString());
    QCOMPARE(senha->echoMode(), QLineEdit::Password);
}

// The right to edit is not enough to read the password: "editor" gets the registration form but no
// show button. The credential is stored beforehand, so the button is hidden because of the profile
// and not because there is nothing to show.
void TesteTelaServidor::senhaSoParaAdministrador()
{
    m_sessao->servidor().definirCredencial(QStringLiteral("servidor.senha"), 0, QStringLiteral("guardada"));
    QVERIFY(abrir(QStringLiteral("editor")));
    esperarPainel();
    QTRY_VERIFY(!widget("grupoCadastro")->isHidden());
    QVERIFY(widget("botaoMostrar")->isHidden());
    // O servidor também recusa a outro perfil.
    QString erro;
    // Calls the API directly, going around the hidden button, to check that the refusal also comes
    // from the server side.
    m_sessao->api().buscarCredencial(
        QStringLiteral("servidor.senha"), 0, [&](bool, const QString&, const QString& e) { erro = e; }, nullptr);
    QTRY_VERIFY(!erro.isEmpty());

    // Quem só vê não recebe o cadastro nem a energia.
    m_tela.reset();
    QVERIFY(abrir(QStringLiteral("olhador")));
    esperarPainel();
    QVERIFY(widget("grupoCadastro")->isHidden());
    QVERIFY(widget("grupoEnergia")->isHidden());
}

// The box offers only Yes and No; Cancel covers it being dismissed without a choice, and has to
// count as a refusal.
void TesteTelaServidor::energiaRecusadaSemEnviar_data()
{
    QTest::addColumn<int>("resposta");
    QTest::newRow("Não") << int(QMessageBox::No);
    QTest::newRow("Escape ou fechar") << int(QMessageBox::Cancel);
}

void TesteTelaServidor::energiaRecusadaSemEnviar()
{
    QFETCH(int, resposta);
    QVERIFY(abrir());
    esperarPainel();
    QTRY_VERIFY(!widget("controlesEnergia")->isHidden());
    // The answer is queued before the click, because the box opens and is answered inside click().
    // That is also why the recorded box can be read on the next lines without waiting.
    m_modais->responderCaixa(QMessageBox::StandardButton(resposta));
    QPushButton* reiniciar = botaoEnergia(QStringLiteral("Reiniciar servidor"));
    reiniciar->click();
    QCOMPARE(m_modais->caixas.size(), 1);
    const CaixaMensagem::Pedido& p = m_modais->caixas.first();
    QCOMPARE(p.titulo, QStringLiteral("Confirmar"));
    QCOMPARE(p.icone, QMessageBox::Warning);
    QCOMPARE(p.botoes, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(p.texto,
             QStringLiteral("Confirma reiniciar o servidor?\n\nTudo sai do ar: a coleta, o site, o aplicativo e "
                            "os serviços do sistema."));
    QVERIFY(reiniciar->isEnabled());
    // Anything but Yes has to end before the request, with the button still usable.
    QCOMPARE(m_sessao->contar(energia), 0);
}

// Follows a power request from the refused confirmation to the finished order. The simulated
// machine moves only when avancar() is called, so the pending state lasts until the test chooses
// to end it.
void TesteTelaServidor::energiaPedidaEConcluida()
{
    QVERIFY(abrir());
    esperarPainel();
    QTRY_VERIFY(!widget("controlesEnergia")->isHidden());
    auto* campo = m_tela->findChild<QLineEdit*>(QStringLiteral("campoConfirmacao"));
    QPushButton* reiniciar = botaoEnergia(QStringLiteral("Reiniciar servidor"));
    QPushButton* desligar = botaoEnergia(QStringLiteral("Desligar servidor"));

    // Confirmação errada vai como digitada; a recusa do servidor vem numa caixa.
    QTest::keyClicks(campo, QStringLiteral(" errado"));
    m_modais->responderCaixa(QMessageBox::Yes);
    desligar->click();
    // Both buttons are locked while one request is on its way, so a restart and a shutdown cannot
    // be sent together.
    QVERIFY(!reiniciar->isEnabled() && !desligar->isEnabled());
    QVERIFY(m_sessao->esperarPedidos(energia, 1));
    QCOMPARE(m_sessao->pedidos(energia).first().json(), json(R"({"acao":"DESLIGAR","confirmacao":" errado"})"));
    QTRY_VERIFY(desligar->isEnabled());
    QVERIFY(reiniciar->isEnabled());
    QCOMPARE(m_modais->caixas.last().titulo, QStringLiteral("Não foi possível"));
    QCOMPARE(m_modais->caixas.last().texto, QStringLiteral("Confirmação não confere: digite o nome do servidor."));
    // After a refusal the typed name stays, to be corrected; after an accepted request the field
    // is emptied, so the next order needs the name typed again.
    QCOMPARE(campo->text(), QStringLiteral(" errado"));

    // Com o nome certo: pedido aceito, campo vazio, aviso e caixa de informação.
    campo->setText(nomeServidorDemo());
    QSignalSpy avisos(m_tela.get(), &TelaServidor::aviso);
    // Each click needs its own queued answer; the earlier one was for the shutdown button.
    m_modais->responderCaixa(QMessageBox::Yes);
    reiniciar->click();
    QTRY_COMPARE(avisos.size(), 1);
    QCOMPARE(avisos.first().first().toString(), QStringLiteral("Reinício pedido; o servidor volta em alguns minutos."));
    QCOMPARE(m_modais->caixas.last().titulo, QStringLiteral("Pedido enviado"));
    QCOMPARE(campo->text(), QString());
    QCOMPARE(m_sessao->pedidos(energia).last().json().value(QLatin1String("acao")).toString(),
             QStringLiteral("REINICIAR"));

    // O próximo painel traz o pedido pendente; um passo da máquina o conclui.
    m_tela->atualizar();
    QTRY_VERIFY(rotulo("rotuloUltimoPedido")->text().contains(QLatin1String("PENDENTE")));
    QVERIFY(rotulo("rotuloUltimoPedido")->text().startsWith(QStringLiteral("Último pedido: <b>REINICIAR</b> em ")));
    MaquinaServidorDemo::de(m_sessao->servidor()).avancar();
    m_tela->atualizar();
    QTRY_VERIFY(rotulo("rotuloUltimoPedido")->text().contains(QStringLiteral("CONCLUÍDO")));

    // Sem a permissão de energia no cadastro, o servidor recusa e a tela só mostra a linha.
    MaquinaServidorDemo::de(m_sessao->servidor()).definirPermiteEnergia(false);
    m_tela->atualizar();
    QTRY_VERIFY(widget("controlesEnergia")->isHidden());
    QVERIFY(!widget("grupoEnergia")->isHidden());
    QString erro;
    m_sessao->api().pedirEnergiaServidor(QStringLiteral("REINICIAR"), nomeServidorDemo(), {}, nullptr,
                                         [&](const QString& e) { erro = e; });
    QTRY_COMPARE(erro, QStringLiteral("Sem permissão para esta ação."));
}

// Runs the screen through the variants of the simulated machine, in one session and on the same
// widgets. Each step changes the variant, asks for a panel and waits for a sign that belongs to
// it, so the next step does not start on the former answer.
void TesteTelaServidor::painelDoSimulado()
{
    // As variantes da máquina de mentira chegam à tela sem quebrar nada.
    QVERIFY(abrir());
    MaquinaServidorDemo& maquina = MaquinaServidorDemo::de(m_sessao->servidor());
    esperarPainel();
    QTRY_VERIFY(tabela("tabelaServicos")->rowCount() == 9);
    QCOMPARE(m_tela->cartoesDisco().size(), 2);
    maquina.definirVariante(MaquinaServidorDemo::Variante::CincoDiscos);
    m_tela->atualizar();
    QTRY_COMPARE(m_tela->cartoesDisco().size(), 5);
    maquina.definirVariante(MaquinaServidorDemo::Variante::SemPrivilegio);
    m_tela->atualizar();
    QTRY_VERIFY(tabela("tabelaServicos")->isHidden());
    QVERIFY(!rotulo("rotuloAviso")->isHidden());
    maquina.definirVariante(MaquinaServidorDemo::Variante::Marcacao);
    m_tela->atualizar();
    // The raw host name is "<b>&amp; x</b> &". Escaped exactly once, its own "&amp;" becomes
    // "&amp;amp;", which tells a single escape from none or from two.
    QTRY_VERIFY(rotulo("rotuloIdentidade")->text().contains(QLatin1String("&lt;b&gt;&amp;amp; x&lt;/b&gt; &amp;")));
    maquina.definirVariante(MaquinaServidorDemo::Variante::DiasEnormes);
    m_tela->atualizar();
    QTRY_VERIFY(!rotulo("rotuloBanco")->text().contains(QLatin1String("Marcacao")));
    QTRY_VERIFY(!rotulo("rotuloBanco")->text().contains(QLatin1String("Nesse ritmo")));
    maquina.definirVariante(MaquinaServidorDemo::Variante::Vazio);
    m_tela->atualizar();
    // An empty panel has to remove all the disk cards, including the five added earlier in this
    // test.
    QTRY_COMPARE(m_tela->cartoesDisco().size(), 0);

    // O vigia fica parado e volta: os passos do simulado mexem no sinal de vida.
    maquina.definirVariante(MaquinaServidorDemo::Variante::Normal);
    // The simulated signal goes quiet in part of a cycle of 12 steps. The loop stops at a step
    // whose remainder is 7, where one service is late, and three more steps lead to remainder 10,
    // where it is alive again. Starting from step 0, that is 7 calls and then 3.
    while (maquina.passos() % 12 != 7)
        maquina.avancar();
    m_tela->atualizar();
    // Column 4 holds the last sign of life. Exactly one service may be marked, so a late signal
    // cannot spread to the others.
    QTRY_VERIFY(textosDaColuna(tabela("tabelaServicos"), 4).filter(QStringLiteral("parado?")).size() == 1);
    for (int i = 0; i < 3; ++i)
        maquina.avancar();
    m_tela->atualizar();
    QTRY_VERIFY(textosDaColuna(tabela("tabelaServicos"), 4).filter(QStringLiteral("parado?")).isEmpty());
}

// Generates main() with the application object that widgets need. The .moc included after it holds
// the meta-object of the class above, which Qt Test uses to find the slots; it is needed because
// the class is declared in a .cpp.
QTEST_MAIN(TesteTelaServidor)
#include "TesteTelaServidor.moc"
