// A janela de consumo (pedido mais novo, datas, resumo), o painel (filtro,
// resumo, idades, escolha do gráfico, alertas) e as janelas por código da
// janela principal (uma por código, estado inicial, tema, saída segura).
#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "ConfiguracoesTemporarias.h"
#include "RespostaSimulada.h"
#include "RespostasModais.h"
#include "ServidorSimulado.h"
#include "SessaoSimulada.h"
#include "dispositivo/FichaDispositivo.h"
#include "dispositivo/JanelaConsumo.h"
#include "dispositivo/LeiturasFicha.h"
#include "dispositivo/TelaPainel.h"
#include "janela/JanelaPrincipal.h"
#include "nucleo/ClienteApi.h"

using namespace kr;

namespace {

// Text that fails to parse, or whose root is not an object, comes back as an empty object. A typo
// in a literal therefore shows up as missing fields in the answer, not as a parse failure.
QJsonObject J(const char* texto)
{
    return QJsonDocument::fromJson(QByteArray(texto)).object();
}

ItemPainel item(int codigo, const char* nome, const char* status, double cpu, int idade,
                const char* rotulo = "Roteador")
{
    ItemPainel i;
    i.codigo = codigo;
    i.nome = QString::fromUtf8(nome);
    i.status = QString::fromUtf8(status);
    i.cpu = cpu;
    i.idade_seg = idade;
    i.tipo = QStringLiteral("RTCORE");
    i.tipo_rotulo = QString::fromUtf8(rotulo);
    i.endereco = QStringLiteral("10.0.0.%1").arg(codigo);
    return i;
}

// Rows are read in the order the table shows them, so after sortByColumn the list is the sorted
// order. With soVisiveis, rows hidden by the filter are skipped. Every cell read must have an
// item, because the result of item() is used directly.
QStringList coluna(const QTableWidget* t, int c, bool soVisiveis = false)
{
    QStringList l;
    for (int r = 0; r < t->rowCount(); ++r)
        if (!soVisiveis || !t->isRowHidden(r))
            l << t->item(r, c)->text();
    return l;
}

} // namespace

// Each test gets a fresh simulated session, already logged in. Two ways of feeding the windows are
// used: scripted server answers, where the test also counts and reads the requests that arrived,
// and ClienteApi signals emitted by the test itself, which reach the panel with no network
// involved. Checks that depend on an answer poll with QTRY or esperarPedidos; checks right after
// an emit or a click run at once.
class TesteConsumoEPainel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // When the login check fails here, Qt Test does not run the test function, so the tests can
    // count on a logged-in session.
    void init()
    {
        m_sessao = std::make_unique<SessaoSimulada>();
        QVERIFY(m_sessao->entrar());
    }
    // The windows are locals of the test functions, so they are gone before the session that owns
    // the api they point to.
    void cleanup() { m_sessao.reset(); }

    void consumoSoOPedidoMaisNovo();
    void consumoPorDatas();
    void consumoResumo_data();
    void consumoResumo();
    void painelFiltroEResumo();
    void painelIdadesEOrdem();
    void painelGraficosEEscolha();
    void painelAlertas();
    void janelasPorCodigo();

private:
    std::unique_ptr<JanelaConsumo> abrirConsumo(int codigo = 5);
    std::unique_ptr<SessaoSimulada> m_sessao;
};

void TesteConsumoEPainel::initTestCase()
{
    // The temporary settings come first, before any session or window exists, so nothing later
    // starts from the settings of whoever runs the test.
    usarConfiguracoesTemporarias(QStringLiteral("teste_consumo_painel"));
    // Text formatted with the default locale would otherwise depend on the machine.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

// The window is never shown: building it is enough to send the first request. WA_DeleteOnClose is
// turned off because the unique_ptr owns the window, and closing it would otherwise delete it a
// second time.
std::unique_ptr<JanelaConsumo> TesteConsumoEPainel::abrirConsumo(int codigo)
{
    Enlace e;
    e.codigo = codigo;
    auto janela = std::make_unique<JanelaConsumo>(&m_sessao->api(), e, QStringLiteral("A ⇆ B (ether1)"), Tema::claro());
    janela->setAttribute(Qt::WA_DeleteOnClose, false);
    return janela;
}

void TesteConsumoEPainel::consumoSoOPedidoMaisNovo()
{
    // Two requests are in flight at once. The first gets an error and the second gets no answer,
    // so any change of the label could come only from the outdated one. The answers are queued
    // before the window opens because opening it already sends a request.
    ServidorSimulado& srv = m_sessao->servidor();
    srv.roteirizar(QStringLiteral("/app/consumo_dados.php"), RespostaSimulada::erro(500, QStringLiteral("antigo")));
    srv.roteirizar(QStringLiteral("/app/consumo_dados.php"), RespostaSimulada::semResposta());
    auto janela = abrirConsumo();
    QCOMPARE(janela->windowTitle(), QStringLiteral("Consumo — A ⇆ B (ether1)"));
    QCOMPARE(janela->rotuloEstado()->text(), QStringLiteral("Carregando…"));
    // A troca de período sai antes de qualquer resposta: a do primeiro pedido chega depois.
    janela->comboPeriodo()->setCurrentIndex(1);
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/consumo_dados.php"), 2));
    // Requests are kept in arrival order: position 0 is the 8 hours of the opening, position 1 the
    // 24 hours of combo index 1. The connection is the default code 5 of abrirConsumo.
    const auto pedidos = m_sessao->pedidos(QStringLiteral("/app/consumo_dados.php"));
    QCOMPARE(pedidos.at(0).consulta.queryItemValue(QStringLiteral("horas")), QStringLiteral("8"));
    QCOMPARE(pedidos.at(1).consulta.queryItemValue(QStringLiteral("horas")), QStringLiteral("24"));
    QCOMPARE(pedidos.at(1).consulta.queryItemValue(QStringLiteral("conexao")), QStringLiteral("5"));
    QTRY_VERIFY(janela->botaoAtualizar()->isEnabled()); // a resposta velha só devolve o botão
    // The button came back because the old error was handled, so had that error been accepted, its
    // message would already have replaced this text.
    QCOMPARE(janela->rotuloEstado()->text(), QStringLiteral("Carregando…"));

    // O erro do servidor entra escapado no rótulo de rich text.
    srv.roteirizar(QStringLiteral("/app/consumo_dados.php"),
                   RespostaSimulada::erro(500, QStringLiteral("<b>banco</b> fora do ar")));
    // The button is disabled inside the click itself, before the event loop runs, which is why the
    // next check does not poll.
    janela->botaoAtualizar()->click();
    QVERIFY(!janela->botaoAtualizar()->isEnabled());
    QTRY_VERIFY(janela->rotuloEstado()->text().startsWith(QStringLiteral("Não foi possível carregar o consumo: ")));
    QVERIFY(janela->rotuloEstado()->text().contains(QStringLiteral("&lt;b&gt;banco&lt;/b&gt;")));
    QVERIFY(janela->botaoAtualizar()->isEnabled());
}

void TesteConsumoEPainel::consumoPorDatas()
{
    auto janela = abrirConsumo();
    // The opening request is left to finish first, so the counts below start from one and the
    // button is known to be free.
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/consumo_dados.php")));
    QTRY_VERIFY(janela->botaoAtualizar()->isEnabled());
    const QDate hoje = QDate::currentDate();
    auto* aplicar = janela->findChild<QPushButton*>(QStringLiteral("primario"));

    // "De" depois de "até": as datas se trocam e o pedido usa a ordem certa.
    janela->dataDe()->setDate(hoje);
    // From 365 days ago until today, counting both ends, is 366 days: the longest span accepted.
    janela->dataAte()->setDate(hoje.addDays(-365));
    aplicar->click();
    QCOMPARE(janela->dataDe()->date(), hoje.addDays(-365));
    QCOMPARE(janela->dataAte()->date(), hoje);
    // Index -1 means no ready-made period is selected while the dates are in use.
    QCOMPARE(janela->comboPeriodo()->currentIndex(), -1);
    QVERIFY(janela->usarDatas());
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/consumo_dados.php"), 2));
    const auto pedido = m_sessao->pedidos(QStringLiteral("/app/consumo_dados.php")).at(1);
    QCOMPARE(pedido.consulta.queryItemValue(QStringLiteral("de")), hoje.addDays(-365).toString(Qt::ISODate));
    QCOMPARE(pedido.consulta.queryItemValue(QStringLiteral("ate")), hoje.toString(Qt::ISODate));
    QTRY_VERIFY(janela->botaoAtualizar()->isEnabled());

    // Um dia a mais que 366 dias de calendário é recusado antes de mandar.
    janela->dataDe()->setDate(hoje.addDays(-366));
    aplicar->click();
    QCOMPARE(janela->rotuloEstado()->text(), QStringLiteral("O período pode ter no máximo 366 dias."));
    // The refusal happens inside the click, and the count stays at the opening request plus the
    // one sent with dates.
    QCOMPARE(m_sessao->contar(QStringLiteral("/app/consumo_dados.php")), 2);

    // Escolher "7 dias" volta aos períodos prontos.
    janela->comboPeriodo()->setCurrentIndex(2);
    QVERIFY(!janela->usarDatas());
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/consumo_dados.php"), 3));
    // Index 2 is 7 days, sent as 7 × 24 = 168 hours. The request goes back to "horas" in place of
    // "de" and "ate".
    QCOMPARE(m_sessao->pedidos(QStringLiteral("/app/consumo_dados.php"))
                 .at(2)
                 .consulta.queryItemValue(QStringLiteral("horas")),
             QStringLiteral("168"));
}

// Each row pairs an answer with the whole rich text expected from it, so colours, separators and
// line breaks are part of the check.
void TesteConsumoEPainel::consumoResumo_data()
{
    QTest::addColumn<QJsonObject>("resposta");
    QTest::addColumn<QString>("texto");
    QTest::newRow("sem amostras")
        << J(R"({"resumo": {"amostras": 0}})")
        << "Sem dados nesse período. Assim que o Coletor registrar tráfego dessa interface, aparece aqui.";
    // 999999 bytes is 999.999 kB, still under the next unit, and rounding then gives "1000 kB"
    // rather than 1 MB. The missing "saida" block reads as zeros, and a missing "bucket" is
    // reported as raw.
    QTest::newRow("uma amostra sem agregação dita")
        << J(R"({"resumo": {"amostras": 1, "entrada": {"total_bytes": 999999, "media_bps": 1000, "max_bps": 2000}}})")
        << "<span style=\"color:#16a34a\">●</span> Entrada (total): <b>1000 kB</b> &nbsp;<span>média 1 kbps · pico 2 "
           "kbps</span>"
           "<br><span style=\"color:#dc2626\">●</span> Saída (total): <b>0 B</b> &nbsp;<span>média 0 bps · pico 0 "
           "bps</span>"
           "<br>1 amostras · agregação: raw";
    QTest::newRow("agregação escapada") << J(R"({"resumo": {"amostras": 3}, "bucket": "<hora>"})")
                                        << "<span style=\"color:#16a34a\">●</span> Entrada (total): <b>0 B</b> "
                                           "&nbsp;<span>média 0 bps · pico 0 bps</span>"
                                           "<br><span style=\"color:#dc2626\">●</span> Saída (total): <b>0 B</b> "
                                           "&nbsp;<span>média 0 bps · pico 0 bps</span>"
                                           "<br>3 amostras · agregação: &lt;hora&gt;";
}

void TesteConsumoEPainel::consumoResumo()
{
    QFETCH(QJsonObject, resposta);
    // The rows leave out "ok"; it is added here for all of them, so that the client takes the
    // answer as a success. The answer is queued before the window is built, since the constructor
    // sends the request.
    resposta.insert(QStringLiteral("ok"), true);
    m_sessao->servidor().roteirizar(QStringLiteral("/app/consumo_dados.php"), RespostaSimulada::json(200, resposta));
    auto janela = abrirConsumo();
    QTRY_VERIFY(janela->botaoAtualizar()->isEnabled());
    QTEST(janela->rotuloEstado()->text(), "texto");
}

void TesteConsumoEPainel::painelFiltroEResumo()
{
    TelaPainel painel(&m_sessao->api());
    painel.aplicarTema(Tema::claro());
    QCOMPARE(painel.rotuloResumo()->text(), QStringLiteral("carregando…"));
    ClienteApi& api = m_sessao->api();
    // The emit reaches the panel before the next line runs, so the label can be compared without
    // waiting. Counters at zero are left out of the summary: with three devices online, neither
    // the offline nor the no-data part appears.
    Q_EMIT api.painelRecebido({item(1, "Borda", "online", 10, 5), item(2, "Core", "online", 20, 5, "Switch"),
                               item(3, "Acesso", "online", 30, 5)});
    QCOMPARE(painel.rotuloResumo()->text(), QStringLiteral("3 dispositivo(s)   ·   3 online"));
    Q_EMIT api.painelRecebido({});
    QCOMPARE(painel.rotuloResumo()->text(), QStringLiteral("0 dispositivo(s)"));
    QCOMPARE(painel.comboDispositivo()->count(), 0);

    // An empty status counts as no data together with "sem_dado", which gives 1 online, 1 offline
    // and 2 without data, 4 in all. The last device also has -1 for CPU and age, and no label.
    Q_EMIT api.painelRecebido({item(1, "Borda", "online", 10, 5), item(2, "Core", "offline", 20, 5, "Switch"),
                               item(3, "Acesso", "sem_dado", 30, 5), item(4, "Antena", "", -1, -1, "")});
    painel.filtro()->setText(QStringLiteral("SWITCH"));
    QCOMPARE(coluna(painel.tabela(), 0, true), QStringList{QStringLiteral("Core")});
    // The counters cover all four devices whatever the filter hides; just the last part follows
    // the visible rows.
    QCOMPARE(painel.rotuloResumo()->text(),
             QStringLiteral("4 dispositivo(s)   ·   1 online   ·   1 OFFLINE   ·   2 sem dado   ·   mostrando 1"));
    // Só no tipo (com rótulo preenchido) não acha; só espaços mostra tudo.
    painel.filtro()->setText(QStringLiteral("rtcore"));
    QCOMPARE(coluna(painel.tabela(), 0, true).size(), 0);
    painel.filtro()->setText(QStringLiteral("10.0.0.3"));
    QCOMPARE(coluna(painel.tabela(), 0, true), QStringList{QStringLiteral("Acesso")});
    painel.filtro()->setText(QStringLiteral("   "));
    QCOMPARE(coluna(painel.tabela(), 0, true).size(), 4);
    QVERIFY(!painel.rotuloResumo()->text().contains(QStringLiteral("mostrando")));

    // O filtro continua valendo numa atualização.
    painel.filtro()->setText(QStringLiteral("bor"));
    Q_EMIT api.painelRecebido({item(1, "Borda", "online", 11, 6), item(2, "Core", "offline", 20, 5, "Switch")});
    QCOMPARE(coluna(painel.tabela(), 0, true), QStringList{QStringLiteral("Borda")});
    QVERIFY(painel.rotuloResumo()->text().endsWith(QStringLiteral("mostrando 1")));

    // Estados com as cores do tema; o duplo clique abre a ficha.
    QSignalSpy aberto(&painel, &TelaPainel::dispositivoAberto);
    // The row is looked up by name, so the test does not depend on how the table happens to be
    // sorted after the update.
    for (int r = 0; r < painel.tabela()->rowCount(); ++r) {
        if (painel.tabela()->item(r, 0)->text() == QLatin1String("Core")) {
            QCOMPARE(painel.tabela()->item(r, 3)->text(), QStringLiteral("OFFLINE"));
            QCOMPARE(painel.tabela()->item(r, 3)->foreground().color(), Tema::claro().erro);
            // The table signal is emitted directly, on a column other than the name, and the panel
            // must still report the code and name of that row.
            Q_EMIT painel.tabela()->cellDoubleClicked(r, 4);
        }
    }
    QCOMPARE(aberto.size(), 1);
    QCOMPARE(aberto.first().at(0).toInt(), 2);
    QCOMPARE(aberto.first().at(1).toString(), QStringLiteral("Core"));
}

void TesteConsumoEPainel::painelIdadesEOrdem()
{
    TelaPainel painel(&m_sessao->api());
    painel.aplicarTema(Tema::claro());
    // Ages sit on both sides of each limit. Seconds are used up to 89, and 90 s becomes "1 min"
    // because 1.5 is cut. Minutes go up to 5399 s, which is 89.98 and shows 89, and 5400 s turns
    // into "1.5 h". An age of -1 shows "nunca".
    Q_EMIT m_sessao->api().painelRecebido({item(1, "a", "online", 0, 89), item(2, "b", "online", -1, 90),
                                           item(3, "c", "online", 5, 5399), item(4, "d", "online", 6, 5400),
                                           item(5, "e", "online", 7, 7200), item(6, "f", "online", 8, 900),
                                           item(7, "g", "online", 9, 901), item(8, "h", "online", 10, -1)});
    QTableWidget* t = painel.tabela();
    // The order follows the seconds, not the text: as text, "1 min" would come before "89 s". The
    // -1 of "nunca" goes last, although it is the lowest number.
    t->sortByColumn(6, Qt::AscendingOrder);
    QCOMPARE(coluna(t, 6),
             (QStringList{QStringLiteral("89 s"), QStringLiteral("1 min"), QStringLiteral("15 min"),
                          QStringLiteral("15 min"), QStringLiteral("89 min"), QStringLiteral("1.5 h"),
                          QStringLiteral("2.0 h"), QStringLiteral("nunca")}));
    const QColor neutro = Tema::claro().neutro;
    // 900 s and 901 s both read "15 min"; the colour is what tells them apart, with neutral
    // starting at 901. An empty role means the cell keeps the table's own colour.
    QVERIFY(t->item(2, 6)->data(Qt::ForegroundRole).isNull()); // 900 s
    QCOMPARE(t->item(3, 6)->foreground().color(), neutro); // 901 s
    QCOMPARE(t->item(7, 6)->foreground().color(), neutro); // nunca
    // In the CPU column the missing value comes first, ahead of a real 0%, unlike the age column,
    // where the missing one is last.
    t->sortByColumn(4, Qt::AscendingOrder);
    QCOMPARE(coluna(t, 4).mid(0, 2), (QStringList{QStringLiteral("—"), QStringLiteral("0%")}));
}

void TesteConsumoEPainel::painelGraficosEEscolha()
{
    TelaPainel painel(&m_sessao->api());
    ClienteApi& api = m_sessao->api();
    Q_EMIT api.painelRecebido(
        {item(3, "beta", "offline", 1, 1), item(2, "Zeta", "online", 1, 1), item(1, "alfa", "online", 1, 1)});
    // Ordem por código UTF-16 (maiúsculas antes); sem escolha anterior, o primeiro online.
    QCOMPARE(painel.comboDispositivo()->itemText(0), QStringLiteral("Zeta"));
    // "Z" comes before "a" in code order, so the list is Zeta, alfa, beta, and Zeta is also the
    // first one online.
    QCOMPARE(painel.comboDispositivo()->currentText(), QStringLiteral("Zeta"));
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/metricas_series.php")));
    QCOMPARE(m_sessao->pedidos(QStringLiteral("/app/metricas_series.php"))
                 .first()
                 .consulta.queryItemValue(QStringLiteral("horas")),
             QStringLiteral("6"));
    // A choice made by hand survives an update while the device is still listed, even offline.
    // Once beta is gone, the choice falls back to the first online, alfa.
    painel.comboDispositivo()->setCurrentIndex(painel.comboDispositivo()->findText(QStringLiteral("beta")));
    Q_EMIT api.painelRecebido({item(3, "beta", "offline", 1, 1), item(1, "alfa", "online", 1, 1)});
    QCOMPARE(painel.comboDispositivo()->currentText(), QStringLiteral("beta"));
    Q_EMIT api.painelRecebido({item(1, "alfa", "online", 1, 1)});
    QCOMPARE(painel.comboDispositivo()->currentText(), QStringLiteral("alfa"));

    // Só a resposta do dispositivo e do período atuais entra nos gráficos.
    auto* cpu = painel.findChild<QWidget*>(QStringLiteral("graficoCpu"));
    SeriesDispositivo s;
    s.dispositivo = 3;
    s.horas = 6;
    s.cpu.valores = {1, 2};
    s.cpu.tempos = {0, 60};
    // At this point alfa (1) is selected with 6 hours. The same series is refused with device 3
    // and accepted with device 1, so the device is the only thing that differs between the two.
    Q_EMIT api.seriesRecebidas(s);
    QCOMPARE(cpu->property("kr_curvas").toInt(), 0);
    s.dispositivo = 1;
    Q_EMIT api.seriesRecebidas(s);
    QCOMPARE(cpu->property("kr_curvas").toInt(), 1);
    QCOMPARE(cpu->property("kr_titulo").toString(), QStringLiteral("CPU (%)"));
    painel.comboHoras()->setCurrentIndex(2); // limpa já
    QCOMPARE(cpu->property("kr_curvas").toInt(), 0);
    Q_EMIT api.seriesRecebidas(s); // 6 h: velha
    QCOMPARE(cpu->property("kr_curvas").toInt(), 0);
}

void TesteConsumoEPainel::painelAlertas()
{
    TelaPainel painel(&m_sessao->api());
    painel.aplicarTema(Tema::claro());
    Alerta critico;
    critico.dispositivo_codigo = 4;
    critico.dispositivo = QStringLiteral("Rádio 4");
    critico.mensagem = QStringLiteral("sem resposta");
    critico.local = QStringLiteral("10.1.0.4");
    critico.idade = QStringLiteral("há 5 min");
    critico.severidade = QStringLiteral("critico");
    Alerta soMensagem;
    soMensagem.mensagem = QStringLiteral("coletor atrasado");
    soMensagem.severidade = QStringLiteral("CRITICO");
    // The first alert has every part and the second just a message, whose line carries no
    // separators for the missing parts. Severity is compared exactly: "critico" gets the error
    // colour, while "CRITICO" keeps the normal text colour.
    Q_EMIT m_sessao->api().alertasRecebidos({critico, soMensagem});
    QListWidget* lista = painel.listaAlertas();
    QCOMPARE(lista->count(), 2);
    QCOMPARE(lista->item(0)->text(), QStringLiteral("Rádio 4  ·  sem resposta  ·  10.1.0.4  ·  há 5 min"));
    QCOMPARE(lista->item(0)->foreground().color(), Tema::claro().erro);
    QCOMPARE(lista->item(1)->text(), QStringLiteral("coletor atrasado"));
    QCOMPARE(lista->item(1)->foreground().color(), Tema::claro().texto);
    QCOMPARE(painel.findChild<QLabel*>(QStringLiteral("tituloAlertas"))->text(),
             QStringLiteral("Alertas — 2 em aberto"));
    QSignalSpy aberto(&painel, &TelaPainel::dispositivoAberto);
    Q_EMIT lista->itemDoubleClicked(lista->item(1)); // sem dispositivo: nada
    Q_EMIT lista->itemDoubleClicked(lista->item(0));
    // One signal for two double clicks shows that the alert without a device opened nothing.
    QCOMPARE(aberto.size(), 1);
    QCOMPARE(aberto.first().at(0).toInt(), 4);
    Q_EMIT m_sessao->api().alertasRecebidos({});
    QCOMPARE(painel.findChild<QLabel*>(QStringLiteral("tituloAlertas"))->text(),
             QStringLiteral("Alertas — nenhum em aberto"));
}

void TesteConsumoEPainel::janelasPorCodigo()
{
    RespostasModais modais; // o aviso de versão nova do administrador não prende o teste
    auto janela = std::make_unique<JanelaPrincipal>(&m_sessao->api());
    // The names and the lookups below read the map, so nothing can be checked until it has
    // arrived.
    QTRY_VERIFY_WITH_TIMEOUT(!janela->mapa().nos.isEmpty(), 20000);
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/estado.php")));
    QTRY_VERIFY(m_sessao->contar(QStringLiteral("/app/tema.php")) >= 1);

    // O painel e o alerta abrem a ficha; a segunda vez traz a mesma à frente.
    Q_EMIT janela->telaPainel()->dispositivoAberto(3, QStringLiteral("Nome do painel"));
    FichaDispositivo* ficha = janela->fichas().aberta(3);
    QVERIFY(ficha);
    // The name given in the signal is just a fallback: device 3 is in the map, so the map's name
    // wins. The map's index goes from the key, the code as text, to the position in the node list.
    QCOMPARE(ficha->no().nome, janela->mapa().nos.at(janela->mapa().indice.value(QStringLiteral("3"))).nome);
    // The tab is changed as a mark: if the second request built another window, it would not be on
    // Rotas.
    ficha->mostrarAba(FichaDispositivo::Rotas);
    Q_EMIT janela->telaPainel()->dispositivoAberto(3, QStringLiteral("Nome do painel"));
    QCOMPARE(janela->fichas().todas().size(), 1);
    QCOMPARE(ficha->abas()->currentIndex(), ficha->indiceAbas().value(FichaDispositivo::Rotas));
    // O estado conhecido entra na hora, sem esperar a próxima consulta.
    QVERIFY(!ficha->findChild<QLabel*>(QStringLiteral("estadoFicha"))->text().isEmpty());

    // Fora do mapa: a ficha nasce do código e do nome dados.
    janela->abrirFicha(999, QStringLiteral("Só no cadastro"));
    QCOMPARE(janela->fichas().aberta(999)->windowTitle(), QStringLiteral("Só no cadastro"));

    // Consumo: o título pelos nomes do mapa, "?" para ponta ausente, o tipo sem interface.
    Enlace e;
    // Key "3" exists in the map and "o999" does not, so the second end becomes "?". With no
    // interface set, the type goes between the brackets. Asking twice for code 77 must leave a
    // single window.
    e.codigo = 77;
    e.origem = QStringLiteral("3");
    e.destino = QStringLiteral("o999");
    e.tipo = QStringLiteral("FIBRA");
    janela->abrirConsumo(e);
    janela->abrirConsumo(e);
    QCOMPARE(janela->janelasConsumo().todas().size(), 1);
    QCOMPARE(janela->janelasConsumo().aberta(77)->windowTitle(),
             QStringLiteral("Consumo — %1 ⇆ ? (FIBRA)").arg(ficha->no().nome));

    // O tema chega às janelas abertas.
    janela->aplicarTemaPorNome(QStringLiteral("escuro-oled"), false);
    QVERIFY(ficha->styleSheet().contains(Tema::escuroOled().fundo.name()));
    QVERIFY(janela->janelasConsumo().aberta(77)->styleSheet().contains(Tema::escuroOled().fundo.name()));

    // Fechar tira da tabela; pedir de novo abre uma nova.
    QPointer<FichaDispositivo> guarda(ficha);
    ficha->close();
    QTRY_VERIFY(guarda.isNull());
    QVERIFY(!janela->fichas().aberta(3));
    janela->abrirFicha(3, QString());
    QVERIFY(janela->fichas().aberta(3));

    // Sair com fichas e consumo abertos é seguro.
    janela.reset();
}

// The class with Q_OBJECT lives in this .cpp, so the generated .moc has to be included after its
// definition.
QTEST_MAIN(TesteConsumoEPainel)
#include "TesteConsumoEPainel.moc"
