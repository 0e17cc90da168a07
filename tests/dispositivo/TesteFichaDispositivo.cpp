// A ficha do dispositivo contra o servidor simulado: moldura e histórico,
// resumo ao vivo, identificação, aba Geral, interfaces no lugar, inventário
// (filtro, ordem, copiar, WiFi), coleta forçada, memória IA, consumo dos
// enlaces e pedidos periódicos limitados.
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include "ConfiguracoesTemporarias.h"
#include "RespostaSimulada.h"
#include "RotasFicha.h"
#include "ServidorSimulado.h"
#include "SessaoSimulada.h"
#include "dispositivo/CartaoMetrica.h"
#include "dispositivo/FichaDispositivo.h"
#include "dispositivo/JanelaConsumo.h"
#include "nucleo/ClienteApi.h"
#include "widgets/BarraFiltro.h"
#include "widgets/BotaoCopiar.h"
#include "widgets/Formatacao.h"

using namespace kr;

namespace {

// Intervalos longos: o teste decide quando há tique.
FichaDispositivo::Intervalos intervalosParados()
{
    // One hour, in milliseconds, for the four timers, far longer than any test lasts. The
    // no-answer limit keeps its default; the test that needs it shortens it.
    FichaDispositivo::Intervalos i;
    i.vivo = 3600000;
    i.idade = 3600000;
    i.releitura = 3600000;
    i.memoria = 3600000;
    return i;
}

// Um objeto JSON escrito como texto.
QJsonObject J(const char* texto)
{
    // Invalid text or a root that is not an object gives an empty object, with no error raised.
    return QJsonDocument::fromJson(QByteArray(texto)).object();
}

QStringList L(std::initializer_list<const char*> textos)
{
    QStringList lista;
    for (const char* t : textos)
        lista << QString::fromUtf8(t);
    return lista;
}

// Works on a copy and sets "ok" last, so it replaces an "ok" that the given object might already
// have.
QJsonObject ok(const QJsonObject& extra)
{
    QJsonObject o = extra;
    o.insert(QStringLiteral("ok"), true);
    return o;
}

// A cell without an item counts as an empty text, so the list has one entry for each row and
// positions match row numbers.
QStringList textosDaColuna(const QTableWidget* t, int coluna)
{
    QStringList lista;
    for (int l = 0; l < t->rowCount(); ++l)
        lista << (t->item(l, coluna) ? t->item(l, coluna)->text() : QString());
    return lista;
}

// Gives the colour as "#rrggbb", or an empty text when the cell has none of its own. The data rows
// use that empty text to say "no special colour".
QString corDe(const QTableWidgetItem* item)
{
    const QVariant v = item->data(Qt::ForegroundRole);
    return v.isValid() ? qvariant_cast<QBrush>(v).color().name() : QString();
}

} // namespace

// The ficha runs against a simulated server, with its timers parked at one hour and its clock
// replaced by m_agora. Nothing repeats by itself: a test makes reads happen by opening a tab,
// calling tiqueVivo or shortening one interval. The usual order is to script answers, open the
// ficha, wait until no request is pending, act and then compare texts. Answers and accounts that
// matter from the start must be in place before abrir, which logs in and sends the first requests.
class TesteFichaDispositivo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void moldurasEHistorico();
    void resumoAoVivo_data();
    void resumoAoVivo();
    void identificacaoTravada_data();
    void identificacaoTravada();
    void salvarIdentificacao();
    void geralAoVivo();
    void interfacesAtualizadasNoLugar();
    void inventarioFiltroOrdemECopiar();
    void sinaisDoWifi_data();
    void sinaisDoWifi();
    void coletaForcadaRecusada_data();
    void coletaForcadaRecusada();
    void coletaForcadaSemResposta();
    void coletaForcadaSeguida_data();
    void coletaForcadaSeguida();
    void coletaForcadaIgnoraPedidoAntigo();
    void coletaDeOutroPedido();
    void memoriaIa_data();
    void memoriaIa();
    void reconhecimentoAcompanhado();
    void consumoDosEnlaces();
    void pedidosPeriodicosLimitados();

private:
    // Returns null when the login fails, which is why the tests check the pointer before using it.
    std::unique_ptr<FichaDispositivo> abrir(int codigo, const QString& usuario = QStringLiteral("admin"));
    void esperarOcioso(FichaDispositivo& ficha);
    // A reference into the server's own state, so what a test writes here shows up in the answers
    // that follow.
    EstadoRotasFicha::Dispositivo& estado(int codigo)
    {
        return estadoRotasFicha(m_sessao->servidor())->dispositivo(codigo);
    }
    void roteirizar(const char* caminho, const QJsonObject& corpo, int atrasoMs = 0);

    std::unique_ptr<SessaoSimulada> m_sessao;
    // Time in milliseconds as the ficha sees it. It stands still unless a test adds to it, which
    // makes limits such as 20 s exact.
    qint64 m_agora = 1000000;
};

void TesteFichaDispositivo::initTestCase()
{
    usarConfiguracoesTemporarias(QStringLiteral("teste_ficha"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

// No login here: abrir does it with the user each test wants, after the test has had the chance to
// add accounts and script answers.
void TesteFichaDispositivo::init()
{
    m_sessao = std::make_unique<SessaoSimulada>();
    m_agora = 1000000;
}

void TesteFichaDispositivo::cleanup()
{
    // The fichas are locals of the tests, so they are destroyed before the session whose api they
    // use.
    m_sessao.reset();
}

std::unique_ptr<FichaDispositivo> TesteFichaDispositivo::abrir(int codigo, const QString& usuario)
{
    // Login comes first because the ficha sends requests as soon as it is built, and they need the
    // session.
    if (!m_sessao->entrar(usuario))
        return nullptr;
    No no;
    no.codigo = codigo;
    no.chave = QString::number(codigo);
    no.nome = QStringLiteral("Dispositivo %1").arg(codigo);
    no.tipo = QStringLiteral("ROTEADOR");
    no.endereco = QStringLiteral("10.1.0.%1").arg(codigo);
    auto ficha = std::make_unique<FichaDispositivo>(&m_sessao->api(), no, Tema::claro());
    // The unique_ptr owns the ficha, so closing it must not delete it as well.
    ficha->setAttribute(Qt::WA_DeleteOnClose, false);
    ficha->definirIntervalos(intervalosParados());
    // The clock reads m_agora through this object each time it is asked, so adding to the field is
    // enough to move time for an open ficha.
    ficha->definirRelogio([this] { return m_agora; });
    return ficha;
}

void TesteFichaDispositivo::esperarOcioso(FichaDispositivo& ficha)
{
    // The pending count could be zero before anything was sent. Waiting for the inventory request
    // first makes the zero that follows mean finished, not unstarted.
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/inventario_ao_vivo.php")));
    QTRY_COMPARE_WITH_TIMEOUT(ficha.pedidosPendentes(), 0, 20000);
}

// Queues one successful answer for a path, with "ok" already added. Calling it twice for the same
// path queues two answers, used in the order they were queued; a delay holds the answer back by
// that many milliseconds.
void TesteFichaDispositivo::roteirizar(const char* caminho, const QJsonObject& corpo, int atrasoMs)
{
    RespostaSimulada r = RespostaSimulada::json(200, ok(corpo));
    r.atrasoMs = atrasoMs;
    m_sessao->servidor().roteirizar(QLatin1String(caminho), r);
}

// Follows the history button through its states, then checks tab ids against tab positions, and
// ends with the style text after a change of theme.
void TesteFichaDispositivo::moldurasEHistorico()
{
    auto ficha = abrir(3);
    QVERIFY(ficha);
    // The ficha starts loading the history when it is built, so the button is already busy before
    // any answer.
    auto* atualizar = ficha->findChild<QPushButton*>(QStringLiteral("botaoAtualizarHistorico"));
    QCOMPARE(atualizar->text(), QStringLiteral("Atualizando…"));
    QVERIFY(!atualizar->isEnabled());
    QTabWidget* abas = ficha->abas();
    // The WiFi tab always has its place but is hidden until the device is known to have WiFi. The
    // loop below goes through hidden tabs too, so "WiFi" is in the expected list.
    QVERIFY(!abas->isTabVisible(ficha->indiceAbas().value(FichaDispositivo::Wifi)));
    QStringList textos;
    for (int i = 0; i < abas->count(); ++i)
        textos << abas->tabText(i);
    QCOMPARE(
        textos,
        L({"Geral", "Interfaces", "IP", "Rotas", "WiFi", "Histórico", "Assistente de IA", "Memória IA", "Consumo"}));
    // Tabs are asked for by id and indiceAbas gives the position. Counting from zero in the list
    // above, the assistant is at 6.
    QCOMPARE(ficha->indiceAbas().value(FichaDispositivo::AssistenteIa), 6);
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/metricas_series.php")));
    const auto series = m_sessao->pedidos(QStringLiteral("/app/metricas_series.php"));
    QCOMPARE(series.first().consulta.queryItemValue(QStringLiteral("horas")), QStringLiteral("24"));
    QTRY_VERIFY(atualizar->isEnabled());
    QCOMPARE(ficha->findChild<QWidget*>(QStringLiteral("graficoCpu"))->property("kr_titulo").toString(),
             QStringLiteral("CPU"));

    // Outro dispositivo ou outro período não mexem nos gráficos nem no botão.
    auto* combo = ficha->findChild<QComboBox*>(QStringLiteral("comboPeriodo"));
    // With no answer to the third-party-free 1 hour request, the button stays busy and only the
    // signals emitted below could free it.
    RespostaSimulada atrasada = RespostaSimulada::semResposta();
    m_sessao->servidor().roteirizar(QStringLiteral("/app/metricas_series.php"), atrasada);
    combo->setCurrentIndex(0);
    QVERIFY(!atualizar->isEnabled());
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/metricas_series.php"), 2));
    QCOMPARE(m_sessao->pedidos(QStringLiteral("/app/metricas_series.php"))
                 .at(1)
                 .consulta.queryItemValue(QStringLiteral("horas")),
             QStringLiteral("1"));
    // What is awaited is device 3 with 1 hour. The first series has the right device and the old
    // 24 hours; the second has the right period and device 4. Each one fails on a single field, so
    // both comparisons are covered.
    SeriesDispositivo velha;
    velha.dispositivo = 3;
    velha.horas = 24;
    Q_EMIT m_sessao->api().seriesRecebidas(velha);
    SeriesDispositivo deOutro;
    deOutro.dispositivo = 4;
    deOutro.horas = 1;
    Q_EMIT m_sessao->api().seriesRecebidas(deOutro);
    QVERIFY(!atualizar->isEnabled());
    // The unanswered request would keep the button busy, so it is freed by hand to send a third
    // one, which does get its answer.
    atualizar->setEnabled(true);
    atualizar->click();
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/metricas_series.php"), 3));
    QTRY_VERIFY(atualizar->isEnabled());
    QCOMPARE(atualizar->text(), QStringLiteral("Atualizar"));

    // Por id: 6 abre o assistente; 9 não faz nada; 7 abre e carrega a memória.
    ficha->mostrarAba(FichaDispositivo::AssistenteIa);
    QCOMPARE(abas->currentIndex(), 6);
    QCOMPARE(abas->currentWidget()->objectName(), QStringLiteral("painelAgente"));
    // 9 is not the id of a tab, so the current tab stays where it was.
    ficha->mostrarAba(9);
    QCOMPARE(abas->currentIndex(), 6);
    ficha->mostrarAba(FichaDispositivo::MemoriaIa);
    QCOMPARE(abas->currentIndex(), ficha->indiceAbas().value(FichaDispositivo::MemoriaIa));
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/dispositivo.php"), 2)); // o assistente e a memória

    // Trocar o tema duas vezes deixa uma cópia só do texto de estilo.
    ficha->aplicarTema(Tema::escuroOled());
    ficha->aplicarTema(Tema::escuroOled());
    // The selector is counted because a theme that appended its text, rather than replacing it,
    // would leave two copies after two changes.
    QCOMPARE(ficha->styleSheet().count(QStringLiteral("QLabel#secao")), 1);
}

// -1 stands for a value that was not measured. Each row gives the whole line and the colour
// expected from one state.
void TesteFichaDispositivo::resumoAoVivo_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<double>("latencia");
    QTest::addColumn<double>("cpu");
    QTest::addColumn<double>("memoria");
    QTest::addColumn<int>("idade");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("cor");
    const Tema t = Tema::claro();
    // Memory is -1 and leaves no trace in the text, so four parts remain: status, latency, CPU and
    // age.
    QTest::newRow("online com quatro partes")
        << "online" << 12.5 << 30.0 << -1.0 << 4 << "online  ·  12.5 ms  ·  CPU 30%  ·  amostra de 4 s atrás"
        << t.sucesso.name();
    QTest::newRow("offline") << "offline" << -1.0 << -1.0 << -1.0 << -1 << "OFFLINE" << t.erro.name();
    // The latency is missing but CPU, RAM and age are still shown, and the colour is the neutral
    // one, not the error one.
    QTest::newRow("sem_dado não é desligado")
        << "sem_dado" << -1.0 << 3.0 << 50.0 << 120 << "sem dado  ·  CPU 3%  ·  RAM 50%  ·  amostra de 120 s atrás"
        << t.neutro.name();
    // Without a status, the four numbers are ignored even though they are valid, and one fixed
    // text takes their place.
    QTest::newRow("sem estado") << "" << 5.0 << 5.0 << 5.0 << 5 << "sem dado (o Coletor pode estar parado)"
                                << t.neutro.name();
}

void TesteFichaDispositivo::resumoAoVivo()
{
    QFETCH(QString, status);
    auto ficha = abrir(3);
    QVERIFY(ficha);
    Estado e;
    e.status = status;
    QFETCH(double, latencia);
    QFETCH(double, cpu);
    QFETCH(double, memoria);
    QFETCH(int, idade);
    e.latencia = latencia;
    e.cpu = cpu;
    e.memoria = memoria;
    e.idade_seg = idade;
    // The state is handed over directly and the label changes during the call, so no waiting is
    // needed before comparing.
    ficha->definirEstado(e);
    auto* rotulo = ficha->findChild<QLabel*>(QStringLiteral("estadoFicha"));
    QTEST(rotulo->text(), "texto");
    QFETCH(QString, cor);
    // The whole style text is compared, so a change in weight fails here as well as a change in
    // colour.
    QCOMPARE(rotulo->styleSheet(), QStringLiteral("color: %1; font-weight: 600;").arg(cor));
}

// The form opens up when three things hold: the session may edit devices, the server says
// "pode_editar" and the read succeeded. Each row after the first takes away one of them.
void TesteFichaDispositivo::identificacaoTravada_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<bool>("servidorDeixa");
    QTest::addColumn<bool>("liberada");
    QTest::addColumn<QString>("aviso");
    QTest::newRow("sessão e servidor deixam") << "admin" << true << true << "";
    QTest::newRow("servidor não deixa") << "admin" << false << false << "";
    QTest::newRow("sessão sem editar dispositivos") << "leitor" << true << false << "";
    QTest::newRow("leitura recusada trava")
        << "admin" << true << false
        << "Não consegui ler o cadastro (Cadastro indisponível.) — a identificação fica travada.";
}

void TesteFichaDispositivo::identificacaoTravada()
{
    QFETCH(QString, usuario);
    QFETCH(bool, servidorDeixa);
    QFETCH(QString, aviso);
    // This account can see devices but not edit them. It has to exist before abrir, which logs in
    // with it.
    m_sessao->adicionarConta(20, QStringLiteral("leitor"), QStringLiteral("OPERADOR"),
                             {{"dispositivos", {QStringLiteral("ver")}}});
    // A filled-in notice marks the row where the read is refused. In the others the read succeeds,
    // and a server that does not allow editing simply leaves "pode_editar" out: absence counts as
    // no.
    if (!aviso.isEmpty())
        m_sessao->servidor().roteirizar(QStringLiteral("/app/dispositivo_cadastro.php"),
                                        RespostaSimulada::erro(500, QStringLiteral("Cadastro indisponível.")));
    else
        roteirizar("/app/dispositivo_cadastro.php",
                   servidorDeixa ? J(
                       R"({"dispositivo": {"nome": "Nome do servidor", "endereco": "10.9.9.9"}, "pode_editar": true})")
                                 : J(R"({"dispositivo": {"nome": "Nome do servidor", "endereco": "10.9.9.9"}})"));
    auto ficha = abrir(3, usuario);
    QVERIFY(ficha);
    auto* nome = ficha->findChild<QLineEdit*>(QStringLiteral("identNome"));
    auto* salvar = ficha->findChild<QPushButton*>(QStringLiteral("salvarIdent"));
    auto* avisoIdent = ficha->findChild<QLabel*>(QStringLiteral("avisoIdent"));
    // Until the answer arrives the fields are locked for everyone, including those who will be
    // allowed to edit.
    QCOMPARE(avisoIdent->text(), QStringLiteral("Lendo o cadastro…"));
    QVERIFY(!nome->isEnabled());
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/dispositivo_cadastro.php")));
    // The notice leaves its loading text in every row, for an empty text or for the refusal, so
    // this wait serves all four.
    QTRY_VERIFY(avisoIdent->text() != QStringLiteral("Lendo o cadastro…"));
    QTEST(avisoIdent->text(), "aviso");
    QFETCH(bool, liberada);
    QCOMPARE(nome->isEnabled(), liberada);
    // Enabled and visible are separate questions for this button. The check after this one uses
    // isHidden, because the ficha is never shown and isVisible would be false in every row.
    QTEST(salvar->isEnabled(), "liberada");
    // O botão só some para quem não pode editar; uma leitura recusada o deixa à vista e travado.
    QCOMPARE(!salvar->isHidden(), liberada || !aviso.isEmpty());
    // With a refused read the server's name never arrived, so there is nothing to compare.
    if (aviso.isEmpty())
        QCOMPARE(nome->text(), QStringLiteral("Nome do servidor"));
}

// Goes through three saves: one with a full echo, one with a partial echo and one refused. The
// title, the node and the signal that asks for a map reload must follow only the two that
// succeeded.
void TesteFichaDispositivo::salvarIdentificacao()
{
    auto ficha = abrir(3);
    QVERIFY(ficha);
    QSignalSpy recarregar(ficha.get(), &FichaDispositivo::precisaRecarregarMapa);
    auto* nome = ficha->findChild<QLineEdit*>(QStringLiteral("identNome"));
    auto* endereco = ficha->findChild<QLineEdit*>(QStringLiteral("identEndereco"));
    auto* salvar = ficha->findChild<QPushButton*>(QStringLiteral("salvarIdent"));
    auto* aviso = ficha->findChild<QLabel*>(QStringLiteral("avisoIdent"));
    // Saving is possible only after the cadastro has been read, so the test waits for the form to
    // be unlocked.
    QTRY_VERIFY(salvar->isEnabled());

    // O servidor ecoa o que guardou.
    nome->setText(QStringLiteral("  Borda Norte  "));
    endereco->setText(QStringLiteral(" 10.1.0.33 "));
    // The click locks the button and shows "Salvando…" at once; the answer is what unlocks it.
    salvar->click();
    QVERIFY(!salvar->isEnabled());
    QCOMPARE(aviso->text(), QStringLiteral("Salvando…"));
    QTRY_COMPARE(aviso->text(), QStringLiteral("Salvo."));
    // Reads what was really sent: the spaces around the name and the address were removed, and the
    // device code goes along.
    const QJsonObject corpo = m_sessao->pedidos(QStringLiteral("/app/dispositivo_basico_salvar.php")).last().json();
    QCOMPARE(corpo.value(QLatin1String("nome")).toString(), QStringLiteral("Borda Norte"));
    QCOMPARE(corpo.value(QLatin1String("endereco")).toString(), QStringLiteral("10.1.0.33"));
    QCOMPARE(corpo.value(QLatin1String("codigo")).toInt(), 3);
    QCOMPARE(ficha->windowTitle(), QStringLiteral("Borda Norte"));
    QCOMPARE(ficha->no().endereco, QStringLiteral("10.1.0.33"));
    QCOMPARE(recarregar.size(), 1);
    QVERIFY(salvar->isEnabled());
    QCOMPARE(nome->text(), QStringLiteral("  Borda Norte  ")); // o campo guarda o que foi digitado

    // Sem eco, vale o nome aparado que foi enviado; o eco do servidor vence quando vem.
    roteirizar("/app/dispositivo_basico_salvar.php", J(R"({"endereco": "borda.exemplo"})"));
    // The scripted echo has just an address. The title therefore comes from the trimmed name that
    // was sent, while the node's address comes from the echo, which differs from the one typed.
    nome->setText(QStringLiteral(" Outro "));
    salvar->click();
    QTRY_COMPARE(ficha->windowTitle(), QStringLiteral("Outro"));
    QCOMPARE(ficha->no().endereco, QStringLiteral("borda.exemplo"));

    // Nome vazio: o servidor recusa e o texto dele aparece no formulário.
    nome->setText(QStringLiteral("   "));
    // Three spaces trim down to an empty name, and the request still goes out: the refusal comes
    // from the server, and the title keeps the last name that was saved.
    salvar->click();
    QTRY_COMPARE(aviso->text(), QStringLiteral("Informe o nome do dispositivo."));
    QVERIFY(salvar->isEnabled());
    QCOMPARE(ficha->windowTitle(), QStringLiteral("Outro"));
    // Two successful saves gave two signals; the refusal added none.
    QCOMPARE(recarregar.size(), 2);
}

void TesteFichaDispositivo::geralAoVivo()
{
    // The first answer to the live state request. Some values are there on purpose to be odd: a
    // status in capitals, a null memory, a text inside the CPU series and an SSH port with SSH
    // turned off.
    roteirizar("/app/estado_ao_vivo.php", J(R"({
        "estado": {"status": "ONLINE", "latencia": 12.34, "cpu": 91, "memoria": null},
        "series": {"cpu": [1, 2, "x"]},
        "cadastro": {"tipo": "ROTEADOR", "endereco": "10.1.0.3", "rede": "Centro", "metodo": "routeros",
                     "snmp_versao": "2c", "ssh": false, "ssh_porta": 2222, "monitorado": true,
                     "intervalo_seg": 60, "interfaces": 7}})"));
    // The second answer, for the first tick, has no "cadastro". The third read finds nothing
    // scripted and gets the simulated server's own answer.
    roteirizar("/app/estado_ao_vivo.php", J(R"({"estado": {"status": "offline"}})"));
    auto ficha = abrir(3);
    QVERIFY(ficha);
    esperarOcioso(*ficha);
    auto* pilula = ficha->findChild<QLabel*>(QStringLiteral("pilula"));
    auto* chip = ficha->findChild<QLabel*>(QStringLiteral("chip"));
    // "ONLINE" in capitals is not taken as online: the pill falls to the no-recent-data text in
    // the neutral colour.
    QCOMPARE(pilula->text(), QStringLiteral("● Sem dado recente"));
    QVERIFY(pilula->styleSheet().contains(Tema::claro().neutro.name()));
    // 12.34 is shown with one decimal and the comma of the locale set in initTestCase. The card
    // below uses the same format.
    QCOMPARE(chip->text(), QStringLiteral("Latência 12,3 ms"));
    auto* latencia = ficha->findChild<CartaoMetrica*>(QStringLiteral("cartaoLatencia"));
    QCOMPARE(latencia->textoValor(), QStringLiteral("12,3 ms"));
    // A null is an absent value, shown as a dash, not as zero.
    QCOMPARE(ficha->findChild<CartaoMetrica*>(QStringLiteral("cartaoMemoria"))->textoValor(), QStringLiteral("—"));
    QCOMPARE(ficha->findChild<CartaoMetrica*>(QStringLiteral("cartaoCpu"))->cor().name(), QStringLiteral("#b91c1c"));
    // The labels are searched again on each call because the grid can be rebuilt, and pointers
    // kept from before would be to labels that are gone. The texts come in the order of the cells.
    auto valores = [&ficha] {
        QStringList lista;
        for (QLabel* l : ficha->findChildren<QLabel*>(QStringLiteral("valorFicha")))
            lista << l->text();
        return lista;
    };
    // Fields missing from "cadastro" become dashes, so the grid keeps its nine cells. With "ssh"
    // false the cell reads "desativado" and the port 2222 is not shown.
    QCOMPARE(valores(),
             L({"ROTEADOR", "Centro", "—", "SNMP + SSH (auto)", "v2c", "desativado", "a cada 60 s", "—", "7"}));
    QCOMPARE(ficha->findChild<QLabel*>(QStringLiteral("subtituloFicha"))->text(),
             QStringLiteral("ROTEADOR · 10.1.0.3"));

    // Sem "cadastro" a grade e o subtítulo ficam; com ele a grade é refeita com nove células.
    ficha->tiqueVivo();
    // The status changed, yet the nine cells and "v2c" are still there: an answer without
    // "cadastro" says nothing about it and must not clear it.
    QTRY_COMPARE(pilula->text(), QStringLiteral("● Offline"));
    QCOMPARE(chip->text(), QStringLiteral("Latência —"));
    QCOMPARE(valores().size(), 9);
    QCOMPARE(valores().at(4), QStringLiteral("v2c"));
    // This answer brings "cadastro" again. Still nine cells after the rebuild means the old ones
    // were taken out; otherwise there would be eighteen.
    ficha->tiqueVivo();
    QTRY_COMPARE(valores().at(5), QStringLiteral("porta 22"));
    QCOMPARE(valores().size(), 9);
}

// The lists are refreshed in place, so selection, scroll position, current tab and even the cell
// objects must survive an update. The test fixes all of these, sends an identical list and then a
// slightly different one.
void TesteFichaDispositivo::interfacesAtualizadasNoLugar()
{
    // Builds an answer where few things vary: the number of ethernet ports, whether wireless and
    // VLAN exist, and the input rate of ether0. The other ethernet ports stay at 1000, so changing
    // the last argument changes one cell.
    auto lista = [](int ethernets, bool wireless, bool vlan, double entrada) {
        QJsonArray a;
        for (int i = 0; i < ethernets; ++i) {
            QJsonObject o = J(R"({"categoria": "ethernet", "velocidade": 1e9, "saida": null})");
            o.insert(QStringLiteral("nome"), QStringLiteral("ether%1").arg(i));
            o.insert(QStringLiteral("entrada"), i == 0 ? entrada : 1000.0);
            a.append(o);
        }
        if (wireless)
            a.append(J(R"({"nome": "wlan1", "categoria": "WIRELESS", "entrada": 0})"));
        a.append(J(R"({"nome": "wg0", "categoria": "VPN", "descricao": "matriz"})"));
        a.append(J(R"({"nome": "br0", "categoria": "bridge"})"));
        if (vlan)
            a.append(J(R"({"nome": "vlan10", "categoria": "vlan"})"));
        return QJsonObject{{QStringLiteral("interfaces"), a}};
    };
    roteirizar("/app/interfaces_ao_vivo.php", lista(40, true, false, 5000));
    auto ficha = abrir(3);
    QVERIFY(ficha);
    // The window is shown so that the table has a real size and therefore something to scroll.
    ficha->show();
    esperarOcioso(*ficha);
    ficha->mostrarAba(FichaDispositivo::Interfaces);
    QTabWidget* inner = ficha->abasInterfaces();
    auto textosAbas = [inner] {
        QStringList l;
        for (int i = 0; i < inner->count(); ++i)
            l << inner->tabText(i);
        return l;
    };
    // The tabs have their own order: VPN comes before Wireless although the list has them the
    // other way round. Capitals in the category make no difference, and "bridge" has no tab of its
    // own, so it lands in "Outras".
    QTRY_COMPARE(textosAbas(), L({"Ethernet (40)", "VPN (1)", "Wireless (1)", "Outras (1)"}));
    auto* ether = qobject_cast<QTableWidget*>(inner->widget(0));
    QCOMPARE(ether->item(0, 2)->text(), formatarBps(1e9));
    QCOMPARE(ether->item(0, 4)->text(), QStringLiteral("—"));
    auto* wlan = qobject_cast<QTableWidget*>(inner->widget(2));
    // An absent speed is a dash, while a measured rate of 0 is formatted as a number. The two must
    // not be confused.
    QCOMPARE(wlan->item(0, 2)->text(), QStringLiteral("—"));
    QCOMPARE(wlan->item(0, 3)->text(), formatarBps(0));
    QCOMPARE(qobject_cast<QTableWidget*>(inner->widget(1))->item(0, 1)->text(), QStringLiteral("matriz"));

    ether->selectRow(7);
    ether->verticalScrollBar()->setValue(10);
    // The position is read back rather than assumed to be 10, because the scroll bar limits the
    // value to its range.
    const int rolagem = ether->verticalScrollBar()->value();
    // The item pointer is kept to show later that the cell was changed and not replaced.
    QTableWidgetItem* celula = ether->item(0, 3);
    inner->setCurrentIndex(1); // VPN
    // From here on, each rewrite of a cell in the ethernet table is counted, even one that an eye
    // could not notice.
    QSignalSpy mudancas(ether, &QTableWidget::itemChanged);

    // Resposta idêntica: nenhuma célula reescrita.
    roteirizar("/app/interfaces_ao_vivo.php", lista(40, true, false, 5000));
    // The wait is relative to this count because the ficha has already read the interfaces before.
    const int antes = m_sessao->contar(QStringLiteral("/app/interfaces_ao_vivo.php"));
    // Leaving the tab and coming back asks for a new read, with no need for a timer.
    ficha->mostrarAba(FichaDispositivo::Geral);
    ficha->mostrarAba(FichaDispositivo::Interfaces);
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/interfaces_ao_vivo.php"), antes + 1));
    QTRY_COMPARE(ficha->pedidosPendentes(), 0);
    QCOMPARE(mudancas.size(), 0);

    // Uma taxa muda, o Wireless some e aparece VLAN no fim: só aquela célula muda.
    roteirizar("/app/interfaces_ao_vivo.php", lista(40, false, true, 9000));
    // ether0 goes from 5000 to 9000 and nothing else in this table differs. Wireless loses its tab
    // and VLAN gets one at the end.
    ficha->tiqueVivo();
    QTRY_COMPARE(textosAbas(), L({"Ethernet (40)", "VPN (1)", "Outras (1)", "VLAN (1)"}));
    QCOMPARE(mudancas.size(), 1);
    // Same pointer as before, with a new text: the item was updated in place.
    QCOMPARE(ether->item(0, 3), celula);
    QCOMPARE(celula->text(), formatarBps(9000));
    // Compared by text and not by position, since tabs were removed and added around the selected
    // one.
    QCOMPARE(inner->tabText(inner->currentIndex()), QStringLiteral("VPN (1)"));
    QCOMPARE(ether->verticalScrollBar()->value(), rolagem);
    QCOMPARE(ether->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(ether->selectionModel()->selectedRows().first().row(), 7);
    Q_EMIT ether->horizontalHeader()->sectionClicked(0);
    QCOMPARE(ether->item(0, 0)->text(), QStringLiteral("ether0"));
}

void TesteFichaDispositivo::inventarioFiltroOrdemECopiar()
{
    QJsonArray ips;
    const char* enderecos[] = {"10.0.0.10",   "10.0.0.9",   "fe80::1",  "",
                               "192.168.0.1", "10.0.0.200", "10.0.1.1", "8.8.8.8"};
    for (const char* e : enderecos) {
        QJsonObject ip = J(R"({"prefixo": 24, "interface": "ether1"})");
        ip.insert(QStringLiteral("ip"), QString::fromUtf8(e));
        ips.append(ip);
    }
    // The age of 75 s must read "1min", cut down and not rounded. Only "rotas" is in "truncado",
    // so just the routes footer gets the extra sentence about the first 500 lines.
    QJsonObject resposta = J(R"({
        "rotas": [{"destino": "0.0.0.0/0", "gateway": "10.0.0.1", "distancia": 10, "ativa": true},
                  {"destino": "10.9.0.0/16", "interface": "sfp1", "ativa": false},
                  {"destino": "10.8.0.0/16", "distancia": 2, "ativa": true}],
        "wifi": [], "tem_wifi": true, "idade_seg": 75, "truncado": ["rotas"]})");
    resposta.insert(QStringLiteral("ips"), ips);
    roteirizar("/app/inventario_ao_vivo.php", resposta);
    auto ficha = abrir(3);
    QVERIFY(ficha);
    ficha->show();
    esperarOcioso(*ficha);
    const GrupoInventario& g = ficha->grupoIps();
    // "tem_wifi" decides whether the tab is visible, not the number of clients: the list is empty,
    // so the tab is there with its empty-list text.
    QVERIFY(ficha->abas()->isTabVisible(ficha->indiceAbas().value(FichaDispositivo::Wifi)));
    QCOMPARE(g.tabela->rowCount(), 8);
    QVERIFY(g.barraFiltro->isHidden()); // oito linhas: sem filtro
    QCOMPARE(g.rodape->text(), QStringLiteral("Coletado há 1min."));
    QCOMPARE(ficha->grupoRotas().rodape->text(),
             QStringLiteral("Coletado há 1min. Mostrando as primeiras 500 linhas."));
    QCOMPARE(ficha->grupoWifi().vazio->text(), QStringLiteral("Nenhum cliente conectado agora."));
    QVERIFY(!ficha->grupoWifi().vazio->isHidden());

    // Ordem pelo número do IPv4; o que não é IPv4 vem depois.
    g.tabela->sortByColumn(0, Qt::AscendingOrder);
    // The order read here serves twice: to check the sort and, further down, to find the row with
    // the empty address.
    const QStringList ordem = textosDaColuna(g.tabela, 0);
    QCOMPARE(ordem.mid(0, 6), L({"8.8.8.8", "10.0.0.9", "10.0.0.10", "10.0.0.200", "10.0.1.1", "192.168.0.1"}));
    // The last two are compared as a set, because the test fixes that they come after the IPv4
    // addresses but not which of them is first.
    QCOMPARE(QSet<QString>(ordem.begin() + 6, ordem.end()),
             (QSet<QString>{QStringLiteral("fe80::1"), QStringLiteral("—")}));

    // Rotas: inativa em neutro, sem distância por último.
    const GrupoInventario& r = ficha->grupoRotas();
    // Distances compare as numbers, so 2 comes before 10. The route without a distance is also the
    // inactive one, which is why row 2 is the one checked for the neutral colour.
    r.tabela->sortByColumn(3, Qt::AscendingOrder);
    QCOMPARE(textosDaColuna(r.tabela, 3), L({"2", "10", "—"}));
    QCOMPARE(corDe(r.tabela->item(2, 0)), Tema::claro().neutro.name());
    QCOMPARE(corDe(r.tabela->item(2, 5)), Tema::claro().neutro.name());
    QCOMPARE(r.tabela->item(2, 5)->text(), QStringLiteral("inativa"));

    // O botão de copiar põe o IP na área de transferência; "copiado!" fica o teste todo.
    kr::definirDuracaoCopiado(3600000);
    // The duration is shared by the whole program. The guard puts it back even when a failed check
    // leaves the test early.
    const auto duracaoDeVolta = qScopeGuard([] { kr::definirDuracaoCopiado(900); });
    // After the sort, row 1 is 10.0.0.9. The button sits over the cell, and its text changes to
    // "copiado!" while the address goes to the clipboard.
    auto* botao = qobject_cast<QPushButton*>(g.tabela->cellWidget(1, 0));
    QVERIFY(botao);
    QCOMPARE(botao->text(), QStringLiteral("10.0.0.9"));
    botao->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("10.0.0.9"));
    QCOMPARE(botao->text(), QStringLiteral("copiado!"));
    QVERIFY(!g.tabela->cellWidget(int(ordem.indexOf(QStringLiteral("—"))), 0)); // IP vazio: sem botão

    // A mesma resposta não refaz a tabela (o "copiado!" fica); nove linhas trazem o filtro.
    roteirizar("/app/inventario_ao_vivo.php", resposta);
    // Opening the IP tab asks for the inventory again, and the answer queued above is equal to the
    // first one.
    ficha->mostrarAba(FichaDispositivo::Ip);
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/inventario_ao_vivo.php"), 2));
    QTRY_COMPARE(ficha->pedidosPendentes(), 0);
    // The same button object is still in place; a rebuilt table would have a new one showing the
    // address.
    QCOMPARE(g.tabela->cellWidget(1, 0), botao);
    QCOMPARE(botao->text(), QStringLiteral("copiado!"));

    // The filter is typed while its bar is still hidden, with spaces around it. It must be trimmed
    // and take effect when the ninth line arrives.
    g.filtro->setText(QStringLiteral("  10.0.0  "));
    // The new line has no prefix and its interface is in capitals, which makes it stand apart in
    // the two filters below.
    ips.append(J(R"({"ip": "172.16.0.1", "interface": "VLAN10"})"));
    resposta.insert(QStringLiteral("ips"), ips);
    resposta.insert(QStringLiteral("tem_wifi"), false);
    roteirizar("/app/inventario_ao_vivo.php", resposta);
    ficha->tiqueVivo();
    QTRY_COMPARE(g.tabela->rowCount(), 9);
    QVERIFY(!g.barraFiltro->isHidden());
    QCOMPARE(g.contagem->text(), QStringLiteral("3 de 9"));
    g.filtro->setText(QStringLiteral("VLAN10"));
    QCOMPARE(g.contagem->text(), QStringLiteral("1 de 9"));
    // The filter looks across columns and ignores capitals: prefix 24 and interface ether1 are
    // true of the first eight lines, including the one with no address.
    g.filtro->setText(QStringLiteral("/24 ETHER1"));
    QCOMPARE(g.contagem->text(), QStringLiteral("8 de 9"));
    // "tem_wifi" went to false in this answer, so the tab that was visible is hidden again.
    QVERIFY(!ficha->abas()->isTabVisible(ficha->indiceAbas().value(FichaDispositivo::Wifi)));
}

// Both sides of each limit: good down to -65, amber from -66 to -78, bad from -79. The rounding
// comes before the colour, so -65.5 becomes -66 and is already amber, while -61.5 becomes -62 and
// stays good.
void TesteFichaDispositivo::sinaisDoWifi_data()
{
    QTest::addColumn<QJsonValue>("sinal");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("cor");
    const Tema t = Tema::claro();
    QTest::newRow("-65 bom") << QJsonValue(-65) << "-65 dBm" << t.sucesso.name();
    QTest::newRow("-66 âmbar") << QJsonValue(-66) << "-66 dBm"
                               << "#d97706";
    QTest::newRow("-78 âmbar") << QJsonValue(-78) << "-78 dBm"
                               << "#d97706";
    QTest::newRow("-79 ruim") << QJsonValue(-79) << "-79 dBm" << t.erro.name();
    QTest::newRow("-61,5 arredonda, nunca 0") << QJsonValue(-61.5) << "-62 dBm" << t.sucesso.name();
    QTest::newRow("-65,5 já é âmbar") << QJsonValue(-65.5) << "-66 dBm"
                                      << "#d97706";
    // An undefined value tells the test to leave "sinal" out of the client, which must give a dash
    // with no colour.
    QTest::newRow("ausente") << QJsonValue(QJsonValue::Undefined) << "—"
                             << "";
}

void TesteFichaDispositivo::sinaisDoWifi()
{
    QFETCH(QJsonValue, sinal);
    // This client has a remote signal of -70 in every row. In the row without "sinal" the cell
    // still shows a dash, so the remote one is not used in its place.
    QJsonObject cliente = J(R"({"mac": "AA:BB:CC:00:11:22", "identificacao": "Casa", "ip": "100.64.0.9",
                                "interface": "wlan1", "ccq_rx": 45, "sinal_remoto": -70})");
    if (!sinal.isUndefined())
        cliente.insert(QStringLiteral("sinal"), sinal);
    // The second client stays the same in every row. Its -50 is stronger than any signal given to
    // the first one.
    const QJsonObject outro = J(R"({"mac": "AA:BB:CC:00:11:33", "sinal": -50, "ccq_tx": 85, "ccq_rx": 40,
        "bytes_tx": 1024, "sinal_ch0": -61, "sinal_ch1": -64, "taxa_tx_texto": "144Mbps", "taxa_rx_texto": "144Mbps"})");
    roteirizar("/app/inventario_ao_vivo.php",
               QJsonObject{{QStringLiteral("wifi"), QJsonArray{cliente, outro}}, {QStringLiteral("tem_wifi"), true}});
    auto ficha = abrir(4);
    QVERIFY(ficha);
    esperarOcioso(*ficha);
    QTableWidget* t = ficha->grupoWifi().tabela;
    QCOMPARE(t->rowCount(), 2);
    QTEST(t->item(0, 2)->text(), "texto");
    QTEST(corDe(t->item(0, 2)), "cor");
    // The cell joins name, MAC and IP, while its button copies only the MAC.
    QCOMPARE(t->item(0, 0)->text(), QStringLiteral("Casa · AA:BB:CC:00:11:22 · 100.64.0.9"));
    auto* botao = qobject_cast<QPushButton*>(t->cellWidget(0, 0));
    QVERIFY(botao);
    botao->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("AA:BB:CC:00:11:22"));
    // With just "ccq_rx" present, its 45 is shown alone and sets the bad colour. The other client
    // has 85 and 40, and there the first value, the one from "ccq_tx", gives the good colour.
    QCOMPARE(t->item(0, 5)->text(), QStringLiteral("45%"));
    QCOMPARE(corDe(t->item(0, 5)), Tema::claro().erro.name());
    QCOMPARE(t->item(1, 5)->text(), QStringLiteral("85% 40%"));
    QCOMPARE(corDe(t->item(1, 5)), Tema::claro().sucesso.name());
    // The sending and receiving rates are the same text, so it appears once.
    QCOMPARE(t->item(1, 7)->text(), QStringLiteral("144Mbps"));
    QVERIFY(t->item(1, 2)->toolTip().endsWith(QStringLiteral(" · por cadeia: ch0 -61 / ch1 -64 dBm")));
    // The summary labels are collected in order: the client count comes first and the worst signal
    // last.
    QStringList chips;
    for (QLabel* chip : ficha->findChildren<QLabel*>(QStringLiteral("chipWifi")))
        chips << chip->text();
    QCOMPARE(chips.first(), QStringLiteral("2 cliente(s)"));
    // 1024 bytes make "1.0 KB". The first client has no byte counters and adds nothing to the
    // total.
    QVERIFY(chips.contains(QStringLiteral("total desde a conexão 1.0 KB")));
    // Só o outro cliente tem sinal: ele é o pior.
    if (sinal.isUndefined())
        QCOMPARE(chips.last(), QStringLiteral("pior sinal: AA:BB:CC:00:11:33 (-50 dBm)"));
    else
        QCOMPARE(
            chips.last(),
            QStringLiteral("pior sinal: Casa (%1 dBm)").arg(t->item(0, 2)->text().section(QLatin1Char(' '), 0, 0)));
}

// Two known codes are turned into sentences; any other text from the server is shown as it came.
void TesteFichaDispositivo::coletaForcadaRecusada_data()
{
    QTest::addColumn<QString>("erro");
    QTest::addColumn<QString>("texto");
    QTest::newRow("sem permissão") << "sem_permissao"
                                   << "Seu perfil não pode pedir esta atualização.";
    QTest::newRow("não encontrado") << "nao_encontrado"
                                    << "Este dispositivo não existe mais no servidor.";
    QTest::newRow("outro texto como vem") << "Fila do coletor cheia."
                                          << "Fila do coletor cheia.";
}

void TesteFichaDispositivo::coletaForcadaRecusada()
{
    QFETCH(QString, erro);
    // The refusal is an answer with "ok" false and a code in "erro", queued before the click that
    // will receive it.
    m_sessao->servidor().roteirizar(
        QStringLiteral("/app/inventario_forcar.php"),
        RespostaSimulada::json(403, QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("erro"), erro}}));
    auto ficha = abrir(4);
    QVERIFY(ficha);
    // The opening requests are finished first, so what changes after the click comes from the
    // click alone.
    esperarOcioso(*ficha);
    auto* botao = ficha->findChild<QPushButton*>(QStringLiteral("botaoSinal"));
    auto* aviso = ficha->findChild<QLabel*>(QStringLiteral("avisoSinal"));
    botao->click();
    // Button and notice change inside the click; the refusal then frees the button and leaves its
    // own text.
    QVERIFY(!botao->isEnabled());
    QCOMPARE(aviso->text(), QStringLiteral("pedindo…"));
    QTRY_VERIFY(botao->isEnabled());
    QTEST(aviso->text(), "texto");
    // A refused collection has nothing to follow, so the repeated reading must not be running.
    QVERIFY(!ficha->releituraAtiva());
}

void TesteFichaDispositivo::coletaForcadaSemResposta()
{
    m_sessao->servidor().roteirizar(QStringLiteral("/app/inventario_forcar.php"), RespostaSimulada::semResposta());
    auto ficha = abrir(4);
    QVERIFY(ficha);
    FichaDispositivo::Intervalos i = intervalosParados();
    // Only this limit is shortened, to 100 ms, so the test does not wait for the default one. It
    // has to be in place before the click.
    i.semResposta = 100;
    ficha->definirIntervalos(i);
    esperarOcioso(*ficha);
    auto* botao = ficha->findChild<QPushButton*>(QStringLiteral("botaoSinal"));
    auto* aviso = ficha->findChild<QLabel*>(QStringLiteral("avisoSinal"));
    botao->click();
    QTRY_COMPARE(aviso->text(), QStringLiteral("sem resposta do servidor — tente de novo."));
    // The click must be possible again, as the notice asks the user to try once more.
    QVERIFY(botao->isEnabled());
}

// "leituras" is how many inventory reads the server takes to finish, and "avanco" is how far the
// clock moves, in milliseconds. With 1000 reads the collection is still pending when the limits
// are tested.
void TesteFichaDispositivo::coletaForcadaSeguida_data()
{
    QTest::addColumn<bool>("falha");
    QTest::addColumn<int>("leituras");
    QTest::addColumn<qint64>("avanco");
    QTest::addColumn<QString>("texto");
    QTest::newRow("termina bem") << false << 1 << qint64(0) << "sinal atualizado agora.";
    QTest::newRow("termina com erro de coleta")
        << true << 1 << qint64(0) << "não foi possível ler o equipamento — timeout SNMP após 3 tentativas";
    // One millisecond past 20 s is enough to give up on the equipment. Past 25 s, in the next row,
    // the message is about the server instead.
    QTest::newRow("pendente por mais de 20 s")
        << false << 1000 << qint64(20001) << "o equipamento não respondeu — o coletor tenta de novo.";
    QTest::newRow("re-leituras além de 25 s")
        << false << 1000 << qint64(25001) << "sem resposta do servidor — tente de novo.";
}

// Accepts a forced collection, follows it with the timer parked, moves the clock if the row asks
// for it and only then lets the repeated reading run to its end.
void TesteFichaDispositivo::coletaForcadaSeguida()
{
    QFETCH(bool, falha);
    QFETCH(int, leituras);
    QFETCH(qint64, avanco);
    auto ficha = abrir(4);
    QVERIFY(ficha);
    esperarOcioso(*ficha);
    // Set after the opening reads are over and before the click, so it applies to this collection.
    estadoRotasFicha(m_sessao->servidor())->leiturasAteTerminar = leituras;
    estado(4).forcadoFalha = falha;
    auto* botao = ficha->findChild<QPushButton*>(QStringLiteral("botaoSinal"));
    auto* aviso = ficha->findChild<QLabel*>(QStringLiteral("avisoSinal"));
    // The waits below are relative to this count, since the opening has already read the
    // inventory.
    const int antes = m_sessao->contar(QStringLiteral("/app/inventario_ao_vivo.php"));
    botao->click();
    QTRY_COMPARE(aviso->text(), QStringLiteral("atualizando…"));
    QVERIFY(ficha->releituraAtiva());
    // One inventory read goes out as soon as the request is accepted, without waiting for the
    // timer, which is still at one hour.
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/inventario_ao_vivo.php"), antes + 1));
    QTRY_COMPARE(ficha->pedidosPendentes(), 0);
    QCOMPARE(m_sessao->pedidos(QStringLiteral("/app/inventario_forcar.php"))
                 .last()
                 .json()
                 .value(QLatin1String("dispositivo"))
                 .toInt(),
             4);

    if (avanco > 0) {
        // Exatamente 20 s depois ainda espera.
        m_agora += 20000;
        // Changing tab forces one read with the clock exactly at the limit. The notice must not
        // change: the limit is "more than 20 s", not "20 s or more".
        ficha->mostrarAba(FichaDispositivo::Ip);
        QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/inventario_ao_vivo.php"), antes + 2));
        QTRY_COMPARE(ficha->pedidosPendentes(), 0);
        QCOMPARE(aviso->text(), QStringLiteral("atualizando…"));
        // Adds what is left of the advance: 1 ms for the 20001 row and 5001 ms for the 25001 one.
        m_agora += avanco - 20000;
    }
    FichaDispositivo::Intervalos i = intervalosParados();
    // The timer is shortened only now, so no read happens between the steps above. From here the
    // reads repeat every 20 ms until one of them closes the collection.
    i.releitura = 20;
    ficha->definirIntervalos(i);
    QTRY_VERIFY(botao->isEnabled());
    QTEST(aviso->text(), "texto");
    QVERIFY(!ficha->releituraAtiva());
}

// A read that left before the collection was accepted knows nothing about it. Its "not pending"
// must not be taken as the end of the new collection.
void TesteFichaDispositivo::coletaForcadaIgnoraPedidoAntigo()
{
    auto ficha = abrir(4);
    QVERIFY(ficha);
    esperarOcioso(*ficha);
    // Um inventário pedido antes do aceite chega depois dele dizendo "não pendente".
    RespostaSimulada lenta = RespostaSimulada::json(200, ok(J(R"({"forcado_pendente": false})")));
    // The delay of 1.5 s leaves room for the click and its acceptance while this read is still on
    // its way.
    lenta.atrasoMs = 1500;
    m_sessao->servidor().roteirizar(QStringLiteral("/app/inventario_ao_vivo.php"), lenta);
    ficha->mostrarAba(FichaDispositivo::Ip);
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/inventario_ao_vivo.php"), 2));
    const int antes = m_sessao->contar(QStringLiteral("/app/inventario_ao_vivo.php"));
    // The clock moves one second, so the acceptance has a later time than the read that is in
    // flight.
    m_agora += 1000;
    auto* aviso = ficha->findChild<QLabel*>(QStringLiteral("avisoSinal"));
    ficha->findChild<QPushButton*>(QStringLiteral("botaoSinal"))->click();
    QTRY_COMPARE(aviso->text(), QStringLiteral("atualizando…"));
    // Zero pending means the slow answer has arrived and been handled, so the checks after it are
    // about its effect.
    QTRY_COMPARE(ficha->pedidosPendentes(), 0);
    // No other inventory read went out, so the notice was tested against the old answer and
    // nothing else.
    QCOMPARE(m_sessao->contar(QStringLiteral("/app/inventario_ao_vivo.php")), antes);
    QCOMPARE(aviso->text(), QStringLiteral("atualizando…"));
    QVERIFY(ficha->releituraAtiva());
}

// The button is never pressed here. The notice must follow what the inventory says about a
// collection asked for elsewhere.
void TesteFichaDispositivo::coletaDeOutroPedido()
{
    auto ficha = abrir(4);
    QVERIFY(ficha);
    esperarOcioso(*ficha);
    auto* aviso = ficha->findChild<QLabel*>(QStringLiteral("avisoSinal"));
    // Queues one inventory answer, goes to Geral and then to Rotas to force a read, and compares
    // the notice once nothing is pending. Going through Geral first makes each call a real change
    // of tab, even when the previous one ended on Rotas.
    auto responder = [&](const QJsonObject& corpo, const QString& esperado) {
        roteirizar("/app/inventario_ao_vivo.php", corpo);
        const int antes = m_sessao->contar(QStringLiteral("/app/inventario_ao_vivo.php"));
        ficha->mostrarAba(FichaDispositivo::Geral);
        ficha->mostrarAba(FichaDispositivo::Rotas);
        QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/inventario_ao_vivo.php"), antes + 1));
        QTRY_COMPARE(ficha->pedidosPendentes(), 0);
        QCOMPARE(aviso->text(), esperado);
    };
    // The order matters: each text shown is followed by an answer that must clear it.
    // "forcado_pendente" false removes the waiting text, and an answer with neither field removes
    // the collection error.
    const QString aguardando = QStringLiteral("atualização pedida, aguardando o equipamento…");
    responder(J(R"({"forcado_pendente": true})"), aguardando);
    responder(J(R"({"forcado_pendente": false})"), QString());
    responder(J(R"({"erro_coleta": "SNMP sem resposta"})"), QStringLiteral("SNMP sem resposta"));
    responder({}, QString());
}

// Each row joins a user, the device and the allowed actions, and gives the text, the state of the
// button, its tooltip and the reason shown on the page. The "motivo" column is empty when no
// reason should be visible.
void TesteFichaDispositivo::memoriaIa_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QJsonObject>("dispositivo");
    QTest::addColumn<QJsonObject>("acoes");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("habilitado");
    QTest::addColumn<QString>("dica");
    QTest::addColumn<QString>("motivo");
    const QJsonObject pronto = J(R"({"tem_ssh": true, "endereco": "10.0.0.1", "memoria_ia": "Roteador de borda."})");
    const QString comMemoria =
        QStringLiteral("Memória cognitiva (IA) — resumo escrito pela IA sobre este equipamento:");
    const QString conecta = QStringLiteral("Conecta por SSH (no servidor), lê a configuração e reescreve o resumo.");
    const QString requer = QStringLiteral("Requer “Acesso por SSH” ativo e endereço definido no cadastro.");
    QTest::newRow("com memória") << "admin" << pronto << J(R"({"reconhecer": true})") << comMemoria << true << conecta
                                 << "";
    // SSH and address are both required. Without either, the tooltip is the same and the main text
    // says which one is missing.
    QTest::newRow("sem SSH")
        << "admin" << J(R"({"endereco": "10.0.0.1"})") << QJsonObject()
        << "Este dispositivo está sem “Acesso por SSH”: o reconhecimento lê a configuração por SSH, no servidor."
        << false << requer << "";
    // An address made only of spaces counts as no address.
    QTest::newRow("endereço em branco")
        << "admin" << J(R"({"tem_ssh": true, "endereco": "   "})") << QJsonObject()
        << "Sem endereço cadastrado: o reconhecimento precisa de um IP ou host para conectar." << false << requer << "";
    // A reason with nothing but spaces counts as absent and gives the general text. The row after
    // it has a real reason, shown without the spaces around it. An error does not lock the button,
    // so another attempt can be made.
    QTest::newRow("erro sem motivo")
        << "admin" << J(R"({"tem_ssh": true, "endereco": "h", "reconhecimento": "ERRO", "reconhecimento_erro": "  "})")
        << QJsonObject() << "O último reconhecimento terminou em ERRO — confira SSH e credenciais do equipamento."
        << true << conecta << "";
    QTest::newRow("erro com motivo")
        << "admin"
        << J(R"({"tem_ssh": true, "endereco": "h", "reconhecimento": "ERRO", "reconhecimento_erro": " SSH recusou "})")
        << QJsonObject() << "O último reconhecimento terminou em erro: SSH recusou" << true << conecta << "";
    // While one is running the button is locked, but the tooltip stays the usual one.
    QTest::newRow("em andamento") << "admin"
                                  << J(R"({"tem_ssh": true, "endereco": "h", "reconhecimento": "EM_ANDAMENTO"})")
                                  << QJsonObject() << "Reconhecimento EM ANDAMENTO no servidor… (atualiza a cada 5 s)"
                                  << false << conecta << "";
    // The server's reason, trimmed, takes the place of the tooltip and also appears on the page.
    QTest::newRow("servidor bloqueia com motivo")
        << "admin" << pronto << J(R"({"reconhecer": false, "motivo_reconhecer": " Cota da IA esgotada. "})")
        << comMemoria << false << "Cota da IA esgotada."
        << "Cota da IA esgotada.";
    // A bare false does not lock the button: it takes a false together with a reason.
    QTest::newRow("falso sem motivo não bloqueia")
        << "admin" << pronto << J(R"({"reconhecer": false})") << comMemoria << true << conecta << "";
    // Here the lock comes from the session's permissions, although the device itself has
    // everything it needs.
    QTest::newRow("perfil sem editar") << "leitor" << pronto << QJsonObject() << comMemoria << false
                                       << "Seu perfil não pede reconhecimento: é preciso poder editar dispositivos."
                                       << "";
}

void TesteFichaDispositivo::memoriaIa()
{
    QFETCH(QString, usuario);
    QFETCH(QJsonObject, dispositivo);
    QFETCH(QJsonObject, acoes);
    m_sessao->adicionarConta(20, QStringLiteral("leitor"), QStringLiteral("OPERADOR"),
                             {{"dispositivos", {QStringLiteral("ver")}}});
    // A mesma resposta para o painel do assistente (que a pede ao abrir) e para a memória.
    for (int i = 0; i < 2; ++i)
        roteirizar("/app/dispositivo.php",
                   QJsonObject{{QStringLiteral("dispositivo"), dispositivo}, {QStringLiteral("acoes"), acoes}});
    auto ficha = abrir(3, usuario);
    QVERIFY(ficha);
    auto* rotulo = ficha->findChild<QLabel*>(QStringLiteral("rotuloMemoria"));
    auto* botao = ficha->findChild<QPushButton*>(QStringLiteral("botaoReconhecer"));
    QCOMPARE(rotulo->text(), QStringLiteral("carregando…"));
    // The memory is read when its tab is opened; until then the label keeps its loading text.
    ficha->mostrarAba(FichaDispositivo::MemoriaIa);
    QTRY_VERIFY(rotulo->text() != QStringLiteral("carregando…"));
    QTEST(rotulo->text(), "texto");
    QTEST(botao->isEnabled(), "habilitado");
    QTEST(botao->toolTip(), "dica");
    // Other labels in the ficha may share the name "suave", so the search is kept to the page that
    // holds the memory text.
    QWidget* pagina = ficha->findChild<QPlainTextEdit*>(QStringLiteral("textoMemoria"))->parentWidget();
    auto* rotuloMotivo = pagina->findChild<QLabel*>(QStringLiteral("suave"));
    QTEST(rotuloMotivo->text(), "motivo");
    // The label is hidden exactly when it has nothing to say, so it leaves no empty gap on the
    // page.
    QCOMPARE(rotuloMotivo->isHidden(), rotuloMotivo->text().isEmpty());
    // The repeated reading runs just for the row in progress, recognised here by the start of its
    // text.
    QCOMPARE(ficha->memoriaAtiva(), rotulo->text().startsWith(QStringLiteral("Reconhecimento EM")));
}

void TesteFichaDispositivo::reconhecimentoAcompanhado()
{
    auto ficha = abrir(3);
    QVERIFY(ficha);
    esperarOcioso(*ficha);
    FichaDispositivo::Intervalos i = intervalosParados();
    // The memory is re-read every 20 ms while a reconhecimento runs; the other timers stay parked.
    i.memoria = 20;
    ficha->definirIntervalos(i);
    auto* rotulo = ficha->findChild<QLabel*>(QStringLiteral("rotuloMemoria"));
    auto* botao = ficha->findChild<QPushButton*>(QStringLiteral("botaoReconhecer"));
    ficha->mostrarAba(FichaDispositivo::MemoriaIa);
    QTRY_COMPARE(rotulo->text(), QStringLiteral("Nenhum reconhecimento feito ainda."));
    QVERIFY(!ficha->memoriaAtiva());
    // O reconhecimento só termina quando o teste deixa: nada depende de quantas leituras cabem num intervalo.
    EstadoRotasFicha* estado = estadoRotasFicha(m_sessao->servidor());
    // So many reads that it cannot finish on its own during the test.
    estado->leiturasAteTerminar = 1000000;
    botao->click();
    QVERIFY(!botao->isEnabled());
    // Corre na fila, a aba se relê enquanto "EM_ANDAMENTO" (mesmo em outra aba) e para no fim.
    ficha->mostrarAba(FichaDispositivo::Geral);
    QTRY_VERIFY(ficha->memoriaAtiva());
    // Counts the reads of the device at the moment it is called, so it can be polled.
    const auto leituras = [this] { return m_sessao->pedidos(QStringLiteral("/app/dispositivo.php")).size(); };
    const qsizetype antes = leituras();
    // Two reads beyond the starting count show that the timer repeats, and with the Geral tab in
    // front.
    QTRY_VERIFY(leituras() >= antes + 2);
    QVERIFY(ficha->memoriaAtiva());
    // Leaves a single read to go, so the next one or so brings the finished state and the
    // following stops by itself.
    estado->dispositivo(3).leiturasReconhecendo = 1;
    QTRY_COMPARE(rotulo->text(),
                 QStringLiteral("Memória cognitiva (IA) — resumo escrito pela IA sobre este equipamento:"));
    QVERIFY(!ficha->memoriaAtiva());
    QVERIFY(botao->isEnabled());
    QVERIFY(ficha->findChild<QPlainTextEdit*>(QStringLiteral("textoMemoria"))
                ->toPlainText()
                .contains(QStringLiteral("sfp1")));
    QCOMPARE(
        m_sessao->pedidos(QStringLiteral("/app/reconhecer.php")).last().json().value(QLatin1String("codigo")).toInt(),
        3);

    // Recusa: o texto do servidor e o botão de volta.
    m_sessao->servidor().roteirizar(
        QStringLiteral("/app/reconhecer.php"),
        RespostaSimulada::erro(409, QStringLiteral("Já há um reconhecimento em andamento.")));
    // The answer scripted above refuses this second request. The label shows the server's text
    // after a fixed start, and the button is free again.
    botao->click();
    QTRY_COMPARE(rotulo->text(), QStringLiteral("Não consegui enfileirar: Já há um reconhecimento em andamento."));
    QVERIFY(botao->isEnabled());
}

// The first enlace can be opened; the second has neither a code nor an interface, just spaces, and
// must be refused with an explanation.
void TesteFichaDispositivo::consumoDosEnlaces()
{
    roteirizar("/app/enlaces_dispositivo.php", J(R"({"enlaces": [
        {"codigo": 7, "origem": "OLT 1", "destino": "Switch 2", "tipo_rotulo": "Fibra", "interface": "sfp1"},
        {"origem": "OLT 1", "destino": "Câmera 9", "interface": "  "}]})"));
    auto ficha = abrir(1);
    QVERIFY(ficha);
    esperarOcioso(*ficha);
    ficha->mostrarAba(FichaDispositivo::Consumo);
    QTableWidget* t = ficha->tabelaConsumo();
    QTRY_COMPARE(t->rowCount(), 2);
    QCOMPARE(t->item(0, 0)->text(), QStringLiteral("OLT 1 ⇆ Switch 2"));
    // The refusal uses the state label at the top of the ficha, and the list of child windows
    // stays empty.
    Q_EMIT t->cellDoubleClicked(1, 3);
    QCOMPARE(
        ficha->findChild<QLabel*>(QStringLiteral("estadoFicha"))->text(),
        QStringLiteral("Este enlace não tem interface monitorada — não há consumo para mostrar. Escolha a interface "
                       "em Propriedades do enlace, no mapa."));
    QVERIFY(ficha->findChildren<JanelaConsumo*>().isEmpty());
    // Two double clicks on the same row, on different columns, give two windows: the ficha does
    // not reuse one that is already open.
    Q_EMIT t->cellDoubleClicked(0, 2);
    Q_EMIT t->cellDoubleClicked(0, 0);
    const auto janelas = ficha->findChildren<JanelaConsumo*>();
    QCOMPARE(janelas.size(), 2);
    // The windows are children of the ficha, and each sends its own opening request with the
    // default 8 hours.
    QCOMPARE(janelas.first()->codigo(), 7);
    QCOMPARE(janelas.first()->windowTitle(), QStringLiteral("Consumo — OLT 1 ⇆ Switch 2"));
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/consumo_dados.php"), 2));
    QCOMPARE(m_sessao->pedidos(QStringLiteral("/app/consumo_dados.php"))
                 .first()
                 .consulta.queryItemValue(QStringLiteral("horas")),
             QStringLiteral("8"));
}

// A server that stops answering must not make requests pile up. Each of the three periodic paths
// can have one request on its way, and ticks or tab changes while it is pending send nothing more
// for it.
void TesteFichaDispositivo::pedidosPeriodicosLimitados()
{
    auto ficha = abrir(4);
    QVERIFY(ficha);
    esperarOcioso(*ficha);
    // Queued after the opening reads are done, so the next request of each path is the one left
    // without an answer.
    for (const char* caminho :
         {"/app/estado_ao_vivo.php", "/app/interfaces_ao_vivo.php", "/app/inventario_ao_vivo.php"})
        m_sessao->servidor().roteirizar(QLatin1String(caminho), RespostaSimulada::semResposta());
    // Opening the IP tab sends the second inventory read, the first one having been made at the
    // opening. It stays pending.
    ficha->mostrarAba(FichaDispositivo::Ip);
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/inventario_ao_vivo.php"), 2));
    const int vivo = m_sessao->contar(QStringLiteral("/app/estado_ao_vivo.php"));
    // This tick sends the live state and the interfaces, but no inventory, since one is already on
    // its way. That makes the three pending requests.
    ficha->tiqueVivo();
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/estado_ao_vivo.php"), vivo + 1));
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/interfaces_ao_vivo.php"), 2));
    QCOMPARE(ficha->pedidosPendentes(), 3);
    // Five more ticks, and then a tab that reads the inventory, are all absorbed: the count
    // remains at three.
    for (int i = 0; i < 5; ++i)
        ficha->tiqueVivo();
    ficha->mostrarAba(FichaDispositivo::Rotas);
    QCOMPARE(ficha->pedidosPendentes(), 3);
    // Um pedido que chega depois dos tiques: se os tiques tivessem mandado mais, já teriam chegado.
    const int alertas = m_sessao->contar(QStringLiteral("/app/alertas.php"));
    // The alerts request goes out after the ticks and serves as a marker: once it has arrived, the
    // counts below can be trusted to be final.
    m_sessao->api().buscarAlertas();
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/alertas.php"), alertas + 1));
    QCOMPARE(m_sessao->contar(QStringLiteral("/app/estado_ao_vivo.php")), vivo + 1);
    QCOMPARE(m_sessao->contar(QStringLiteral("/app/inventario_ao_vivo.php")), 2);
}

// The moc output for the class above is included after it because the class is declared in this
// .cpp and not in a header.
QTEST_MAIN(TesteFichaDispositivo)
#include "TesteFichaDispositivo.moc"
