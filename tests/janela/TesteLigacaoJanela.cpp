// Ligar redes e itens, religar a ponta de um enlace e as propriedades de nó,
// rede e enlace pela janela principal, contra o servidor simulado.
#include <memory>

#include <QComboBox>
#include <QDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStatusBar>
#include <QTest>

#include "ConfiguracoesTemporarias.h"
#include "ModeloDemo.h"
#include "RespostasModais.h"
#include "ServidorSimulado.h"
#include "SessaoSimulada.h"
#include "dialogos/DialogoAparenciaRede.h"
#include "janela/JanelaPrincipal.h"
#include "mapa/TelaMapa.h"
#include "nucleo/ClienteApi.h"
#include "nucleo/CofreMemoria.h"
#include "widgets/CaixaMensagem.h"

using namespace kr;

namespace {

// Turns a JSON literal into an object, so request bodies are compared by content and key order
// doesn't matter. A literal that doesn't parse gives an empty object, so a typo in the expected
// text shows up as a failed comparison and not as a parse error.
QJsonObject json(const char* texto)
{
    return QJsonDocument::fromJson(QByteArray(texto)).object();
}

QStringList lista(std::initializer_list<const char*> textos)
{
    QStringList l;
    for (const char* t : textos)
        l << QString::fromUtf8(t);
    return l;
}

No rede(int codigo, const QString& nome)
{
    No n;
    n.chave = QStringLiteral("r%1").arg(codigo);
    n.codigo = codigo;
    n.nome = nome;
    n.ehRede = true;
    return n;
}

// Finds a button by its label, its object name or its “ponta” property, taking the first child
// that matches. That lets one helper reach “Ligar”, “sai_origem” and “destino”. It returns null
// when nothing matches and the callers use the result directly, so the text has to match exactly.
QPushButton* botao(QDialog* d, const QString& texto)
{
    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == texto || b->objectName() == texto || b->property("ponta").toString() == texto)
            return b;
    return nullptr;
}

// Looks a link up in the simulated server's own data, to check what was stored and not what the
// window shows. The result points at the model's element, so the callers read one field at once
// and don't keep it.
const ModeloDemo::Enlace* enlaceDoModelo(ModeloDemo& m, int codigo)
{
    for (const ModeloDemo::Enlace& e : m.enlaces())
        if (e.codigo == codigo)
            return &e;
    return nullptr;
}

} // namespace

// Each test gets a new session and modal recorder from init(), opens its window through abrir()
// with the profile it needs and drives it through its public methods. Dialog answers are queued in
// m_modais before the call that opens the dialog, because that call returns after the dialog has
// closed.
class TesteLigacaoJanela : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void ligarRedesRecusado_data();
    void ligarRedesRecusado();
    void ligarRedes();
    void ligarRedesCanceladoComPedidoNoAr();
    void ligarItens();
    void pontaQueSai_data();
    void pontaQueSai();
    void religarComErroENovaTentativa();
    void religarRecusadoPeloMapa();
    void propriedadesRecusadas();
    void propriedadesCanceladasVoltamODesenho();
    void propriedadesSalvasRelemOMapa();
    void propriedadesDoEnlacePassamAoReligar();
    void duploCliqueEClique();

private:
    std::unique_ptr<JanelaPrincipal> abrir(const QString& usuario);
    QString status() const { return m_janela->statusBar()->currentMessage(); }
    // Pelo seletor da barra, como a pessoa faz: o mapa relido mantém a rede.
    void mostrarRede(int codigo)
    {
        // The selector keeps the network code as item data, so the lookup doesn't depend on names
        // or positions. Tests that relink need this step first: a new window starts on the view of
        // all networks, where the map refuses the Religar mode.
        auto* seletor = m_janela->findChild<QComboBox*>(QStringLiteral("seletorRede"));
        seletor->setCurrentIndex(seletor->findData(codigo));
    }

    CofreMemoria m_cofre;
    std::unique_ptr<SessaoSimulada> m_sessao;
    std::unique_ptr<RespostasModais> m_modais;
    // Built on a pointer to the session's API, so it has to be destroyed before the session. Being
    // declared last ensures that, and cleanup() resets the members in the same order.
    std::unique_ptr<JanelaPrincipal> m_janela;
};

void TesteLigacaoJanela::initTestCase()
{
    usarConfiguracoesTemporarias(QStringLiteral("janela-ligacao"));
    CofreCredenciais::definirPadrao(&m_cofre);
}

// Runs before each test and before each data row, so the requests counted, links made and dialogs
// recorded in one case don't reach the next.
void TesteLigacaoJanela::init()
{
    limparConfiguracoes();
    m_sessao = std::make_unique<SessaoSimulada>();
    const QStringList tudo = SessaoSimulada::tudo();
    m_sessao->adicionarConta(60, QStringLiteral("editor"), QStringLiteral("OPERADOR"),
                             {{"mapa", tudo}, {"redes", tudo}, {"dispositivos", tudo}});
    m_sessao->adicionarConta(61, QStringLiteral("leitor"), QStringLiteral("OPERADOR"),
                             {{"mapa", {QStringLiteral("ver")}},
                              {"redes", {QStringLiteral("ver")}},
                              {"dispositivos", {QStringLiteral("ver")}}});
    m_modais = std::make_unique<RespostasModais>();
}

void TesteLigacaoJanela::cleanup()
{
    m_janela.reset();
    m_modais.reset();
    m_sessao.reset();
}

// Logs in and returns a window that has settled: the map has nodes and no request is in flight.
// Without the second wait, late start-up replies could change the status bar or add to the request
// counts that the tests take next. A failed login, or 20 seconds without the expected state, gives
// null, which the callers check with QVERIFY.
std::unique_ptr<JanelaPrincipal> TesteLigacaoJanela::abrir(const QString& usuario)
{
    if (!m_sessao->entrar(usuario))
        return nullptr;
    auto j = std::make_unique<JanelaPrincipal>(&m_sessao->api());
    if (!QTest::qWaitFor([&] { return !j->mapa().nos.isEmpty(); }, 20000))
        return nullptr;
    if (!QTest::qWaitFor([&] { return m_sessao->api().pedidosEmAndamento() == 0; }, 20000))
        return nullptr;
    return j;
}

void TesteLigacaoJanela::ligarRedesRecusado_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<int>("a");
    QTest::addColumn<QString>("texto");
    QTest::newRow("sem rede") << "editor" << -1 << "“Sem rede” não é uma rede — não pode ser ligada.";
    QTest::newRow("sem direito nas redes")
        << "leitor" << 3 << "Ligar ou desligar redes é alterar a topologia — seu perfil só visualiza as redes.";
}

void TesteLigacaoJanela::ligarRedesRecusado()
{
    QFETCH(QString, usuario);
    QFETCH(int, a);
    QFETCH(QString, texto);
    m_janela = abrir(usuario);
    QVERIFY(m_janela);
    TelaMapa* mapa = m_janela->telaMapa();
    // A first end is chosen beforehand so that the check on origemLigar() means something: after
    // the refusal of the “Sem rede” group it must have gone from “r2” to empty.
    mapa->definirModoEdicao(TelaMapa::Ligar, QStringLiteral("r2"));
    m_janela->abrirModalLigarRedes(rede(a, QStringLiteral("A")), rede(2, QStringLiteral("Bairro Norte")));
    QCOMPARE(status(), texto);
    QVERIFY(m_modais->dialogos.isEmpty());
    QCOMPARE(m_sessao->contar(QStringLiteral("/app/rede_conexao_salvar.php")), 0);
    if (a < 1) { // o Ligar recomeça sem primeira ponta
        QCOMPARE(mapa->modoEdicao(), TelaMapa::Ligar);
        QCOMPARE(mapa->origemLigar(), QString());
    }
}

void TesteLigacaoJanela::ligarRedes()
{
    m_janela = abrir(QStringLiteral("editor"));
    QVERIFY(m_janela);
    m_janela->telaMapa()->definirModoEdicao(TelaMapa::Ligar, QString());
    // Queued first because abrirModalLigarRedes() blocks until the dialog closes. The type is
    // picked by its data, “RADIO”, and not by its label. The button must be disabled right after
    // the click, so that a second click can't send the same link again while the reply is pending.
    m_modais->responderDialogo([](QDialog* d) {
        auto* tipo = d->findChild<QComboBox*>(QStringLiteral("tipoEnlaceRede"));
        tipo->setCurrentIndex(tipo->findData(QStringLiteral("RADIO")));
        botao(d, QStringLiteral("Ligar"))->click();
        QVERIFY(!botao(d, QStringLiteral("Ligar"))->isEnabled());
    });
    // Opening the window already asked for a map, so the reload after saving is measured against
    // this count: one request more than before.
    const int mapasAntes = m_sessao->contar(QStringLiteral("/mapa.php"));
    m_janela->abrirModalLigarRedes(rede(2, QStringLiteral("Bairro Norte")), rede(3, QStringLiteral("Filial")));
    QCOMPARE(m_modais->dialogos, lista({"dialogoLigarRedes"}));
    QCOMPARE(m_sessao->pedidos(QStringLiteral("/app/rede_conexao_salvar.php")).last().json(),
             json(R"({"origem": 2, "destino": 3, "tipo": "RADIO"})"));
    QCOMPARE(status(), QStringLiteral("Redes ligadas."));
    QCOMPARE(m_janela->telaMapa()->modoEdicao(), TelaMapa::Nenhum);
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/mapa.php"), mapasAntes + 1));
    const auto& conexoes = m_sessao->modelo().redeConexoes();
    QVERIFY(std::any_of(conexoes.cbegin(), conexoes.cend(),
                        [](const ModeloDemo::RedeConexao& c) { return c.origem == 2 && c.destino == 3; }));
}

void TesteLigacaoJanela::ligarRedesCanceladoComPedidoNoAr()
{
    m_janela = abrir(QStringLiteral("editor"));
    QVERIFY(m_janela);
    // The 300 ms delay keeps the reply away until the dialog is gone: click() sends the request
    // and reject() follows at once in the same lambda.
    RespostaSimulada lenta = RespostaSimulada::ok(json(R"({"codigo": 9})"));
    lenta.atrasoMs = 300;
    m_sessao->servidor().roteirizar(QStringLiteral("/app/rede_conexao_salvar.php"), lenta);
    m_modais->responderDialogo([](QDialog* d) {
        botao(d, QStringLiteral("Ligar"))->click();
        d->reject();
    });
    m_janela->telaMapa()->definirModoEdicao(TelaMapa::Ligar, QString());
    const int mapasAntes = m_sessao->contar(QStringLiteral("/mapa.php"));
    m_janela->abrirModalLigarRedes(rede(2, QStringLiteral("Bairro Norte")), rede(3, QStringLiteral("Filial")));
    // Waits for the request to end before looking at the results. Otherwise the checks below would
    // pass simply because the late reply hadn't arrived yet.
    QTRY_COMPARE_WITH_TIMEOUT(m_sessao->api().pedidosEmAndamento(), 0, 20000);
    QVERIFY(status() != QStringLiteral("Redes ligadas."));
    QCOMPARE(m_sessao->contar(QStringLiteral("/mapa.php")), mapasAntes);
    QCOMPARE(m_janela->telaMapa()->modoEdicao(), TelaMapa::Ligar);
}

void TesteLigacaoJanela::ligarItens()
{
    m_janela = abrir(QStringLiteral("editor"));
    QVERIFY(m_janela);
    TelaMapa* mapa = m_janela->telaMapa();
    mostrarRede(1);
    const No a = *m_janela->mapa().noPorChave(QStringLiteral("2"));
    const No b = *m_janela->mapa().noPorChave(QStringLiteral("3"));
    const No outraRede = *m_janela->mapa().noPorChave(QStringLiteral("13"));
    QVERIFY(outraRede.rede != a.rede);

    mapa->definirModoEdicao(TelaMapa::Ligar, a.chave);
    m_janela->abrirModalLigarItens(a, outraRede);
    QCOMPARE(status(),
             QStringLiteral("“%1” e “%2” estão em redes diferentes — um enlace entre redes não aparece no "
                            "mapa. Ligue itens da mesma rede.")
                 .arg(a.nome, outraRede.nome));
    QCOMPARE(mapa->origemLigar(), QString());

    // Fechar sem salvar mantém a primeira ponta escolhida.
    m_modais->responderDialogo([](QDialog* d) { d->reject(); });
    // The refusal above left the first end empty. Finding the key of the first node there after
    // this cancelled dialog means that the call itself puts the first end back, so the person can
    // go on from it.
    m_janela->abrirModalLigarItens(a, b);
    QCOMPARE(mapa->modoEdicao(), TelaMapa::Ligar);
    QCOMPARE(mapa->origemLigar(), a.chave);

    m_modais->responderDialogo([](QDialog* d) { botao(d, QStringLiteral("Salvar"))->click(); });
    m_janela->abrirModalLigarItens(a, b);
    QCOMPARE(m_modais->dialogos, (lista({"dialogoEnlace", "dialogoEnlace"})));
    QCOMPARE(mapa->modoEdicao(), TelaMapa::Nenhum);
    QCOMPARE(status(), QStringLiteral("Ligado: “%1” ⇆ “%2”.").arg(a.nome, b.nome));
}

// Link 1 carries an interface of its origin, so the origin stays and the destination leaves. With
// monitorarDestino the test moves that interface to the other end and the result flips. Link 2 has
// no interface to decide by, hence the question and its three answers.
void TesteLigacaoJanela::pontaQueSai_data()
{
    QTest::addColumn<int>("enlace");
    QTest::addColumn<bool>("monitorarDestino");
    QTest::addColumn<int>("resposta"); // -1 sem pergunta; 0 origem; 1 destino; 2 cancelar
    QTest::addColumn<QString>("ponta");
    QTest::newRow("interface da origem: sai o destino") << 1 << false << -1 << "destino";
    QTest::newRow("interface do destino: sai a origem") << 1 << true << -1 << "origem";
    QTest::newRow("sem interface: pergunta, sai a origem") << 2 << false << 0 << "origem";
    QTest::newRow("sem interface: pergunta, sai o destino") << 2 << false << 1 << "destino";
    QTest::newRow("sem interface: pergunta cancelada") << 2 << false << 2 << "";
}

void TesteLigacaoJanela::pontaQueSai()
{
    QFETCH(int, enlace);
    QFETCH(bool, monitorarDestino);
    QFETCH(int, resposta);
    QFETCH(QString, ponta);
    m_janela = abrir(QStringLiteral("editor"));
    QVERIFY(m_janela);
    mostrarRede(1);
    auto it = std::find_if(m_janela->mapa().enlaces.cbegin(), m_janela->mapa().enlaces.cend(),
                           [enlace](const Enlace& e) { return e.codigo == enlace; });
    QVERIFY(it != m_janela->mapa().enlaces.cend());
    // Works on a copy, so that making the destination the owner of the interface doesn't touch the
    // window's map.
    Enlace e = *it;
    if (monitorarDestino)
        e.if_dispositivo = m_janela->mapa().noPorChave(e.destino)->codigo;
    if (resposta >= 0)
        m_modais->responderDialogo([resposta](QDialog* d) {
            const QString nomes[] = {QStringLiteral("sai_origem"), QStringLiteral("sai_destino"),
                                     QStringLiteral("Cancelar")};
            botao(d, nomes[resposta])->click();
        });
    m_janela->religarEnlaceDoMapa(e);
    QCOMPARE(m_modais->dialogos, resposta >= 0 ? lista({"dialogoReligarEnlace"}) : QStringList());
    QCOMPARE(m_janela->religando(), !ponta.isEmpty());
    if (ponta.isEmpty())
        return;
    QCOMPARE(m_janela->pontaQueSai(), ponta);
    QCOMPARE(m_janela->telaMapa()->modoEdicao(), TelaMapa::Religar);
    // The end that stays is the opposite of the one that leaves: with “origem” leaving, the status
    // has to name the destination as staying.
    const No* fica = m_janela->mapa().noPorChave(ponta == QLatin1String("origem") ? e.destino : e.origem);
    QCOMPARE(status(),
             QStringLiteral("Religar: “%1” fica. Clique no equipamento que entra no lugar de “%2” (Esc "
                            "cancela).")
                 .arg(fica->nome, m_janela->nomeQueSai()));
}

void TesteLigacaoJanela::religarComErroENovaTentativa()
{
    m_janela = abrir(QStringLiteral("editor"));
    QVERIFY(m_janela);
    mostrarRede(1);
    Enlace e = *std::find_if(m_janela->mapa().enlaces.cbegin(), m_janela->mapa().enlaces.cend(),
                             [](const Enlace& x) { return x.codigo == 1; });
    m_janela->iniciarReligar(e, QStringLiteral("destino"));
    QVERIFY(m_janela->religando());
    const No novo = *m_janela->mapa().noPorChave(QStringLiteral("4"));

    const QString caminho = QStringLiteral("/enlace_religar.php");
    // The scripted reply serves one request: the first attempt gets the 400, while the second one,
    // to the same path, is answered by the simulated server as usual.
    m_sessao->servidor().roteirizar(caminho, RespostaSimulada::erro(400, QStringLiteral("Ponta inválida")));
    m_janela->concluirReligar(novo);
    QCOMPARE(status(), QStringLiteral("Religando…"));
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("Ponta inválida — clique em outro equipamento ou aperte Esc."),
                              20000);
    QVERIFY(m_janela->religando());
    QCOMPARE(m_janela->telaMapa()->modoEdicao(), TelaMapa::Religar);

    // Outro enlace religado por outro caminho não encerra este.
    Q_EMIT m_sessao->api().enlaceReligado(99, 5);
    // Lets whatever the signal set off finish, both to see its whole effect and to keep it out of
    // the map count taken below.
    QTRY_COMPARE_WITH_TIMEOUT(m_sessao->api().pedidosEmAndamento(), 0, 20000);
    QVERIFY(m_janela->religando());
    QCOMPARE(m_janela->telaMapa()->modoEdicao(), TelaMapa::Religar);

    const int mapasAntes = m_sessao->contar(QStringLiteral("/mapa.php"));
    m_janela->concluirReligar(novo);
    QTRY_VERIFY_WITH_TIMEOUT(!m_janela->religando(), 20000);
    const int amostras = enlaceDoModelo(m_sessao->modelo(), 1)->amostras;
    QCOMPARE(status(), QStringLiteral("Religado. %1 amostra(s) de consumo preservada(s).").arg(amostras));
    QCOMPARE(m_janela->telaMapa()->modoEdicao(), TelaMapa::Nenhum);
    QCOMPARE(m_sessao->pedidos(caminho).last().json(),
             json(R"({"codigo": 1, "qual": "destino", "novo_tipo": "DISPOSITIVO", "novo": 4})"));
    QCOMPARE(enlaceDoModelo(m_sessao->modelo(), 1)->destino, QStringLiteral("4"));
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/mapa.php"), mapasAntes + 1));
}

void TesteLigacaoJanela::religarRecusadoPeloMapa()
{
    m_janela = abrir(QStringLiteral("editor"));
    QVERIFY(m_janela);
    // Na vista de todas as redes o mapa não entra no Religar: nada fica pendente.
    QCOMPARE(m_janela->telaMapa()->redeMostrada(), codigoTodasAsRedes);
    Enlace e = m_janela->mapa().enlaces.first();
    // The message speaks of the profile, but “editor” does have the right to edit. What refuses
    // here is the map, which doesn't enter the mode in this view; the window finds that out and
    // must not keep the link as pending.
    m_janela->iniciarReligar(e, QStringLiteral("destino"));
    QVERIFY(!m_janela->religando());
    QCOMPARE(m_janela->telaMapa()->modoEdicao(), TelaMapa::Nenhum);
    QCOMPARE(status(), QStringLiteral("Religar é alterar o mapa — seu perfil só visualiza."));
    m_janela->concluirReligar(*m_janela->mapa().noPorChave(QStringLiteral("4")));
    QCOMPARE(m_sessao->contar(QStringLiteral("/enlace_religar.php")), 0);

    // Ponta que fica fora do mapa.
    e.origem = QStringLiteral("999");
    // The destination is the end that leaves, so the unknown origin “999” is the one that would
    // stay. Its own message appears even in the view of all networks, so this lookup comes before
    // the map is asked to change mode.
    m_janela->iniciarReligar(e, QStringLiteral("destino"));
    QCOMPARE(status(),
             QStringLiteral("A outra ponta deste enlace não está no mapa agora — recarregue e tente de novo."));
    QVERIFY(!m_janela->religando());
}

void TesteLigacaoJanela::propriedadesRecusadas()
{
    m_janela = abrir(QStringLiteral("editor"));
    QVERIFY(m_janela);
    m_janela->abrirPropriedadesNo(rede(1, QStringLiteral("Centro")));
    QCOMPARE(status(), QStringLiteral("A aparência da rede é editada no cadastro de Redes."));
    m_janela->abrirPropriedadesRede(rede(-1, QStringLiteral("Sem rede")));
    QCOMPARE(status(),
             QStringLiteral("“Sem rede” é um agrupamento do desenho, não uma rede cadastrada — não tem "
                            "propriedades para editar."));
    QVERIFY(m_modais->dialogos.isEmpty());
}

void TesteLigacaoJanela::propriedadesCanceladasVoltamODesenho()
{
    m_janela = abrir(QStringLiteral("editor"));
    QVERIFY(m_janela);
    TelaMapa* mapa = m_janela->telaMapa();
    mostrarRede(1);
    const No antes = *mapa->mapa().noPorChave(QStringLiteral("o1"));
    int largNaPrevia = 0;
    // Capturing by reference works because the lambda runs inside abrirPropriedadesNo(), while the
    // locals still exist. The node is looked up again after the slider moves and before reject(),
    // the one moment when the drawing shows the preview width.
    m_modais->responderDialogo([&](QDialog* d) {
        d->findChild<QSlider*>(QStringLiteral("barraTamanho"))->setValue(90);
        largNaPrevia = mapa->mapa().noPorChave(QStringLiteral("o1"))->larg;
        d->reject();
    });
    m_janela->abrirPropriedadesNo(antes);
    QCOMPARE(m_modais->dialogos, lista({"dialogoAparenciaNo"}));
    QVERIFY(largNaPrevia != antes.larg); // a prévia chegou ao desenho
    QCOMPARE(mapa->mapa().noPorChave(QStringLiteral("o1"))->larg, antes.larg);
    QCOMPARE(m_sessao->contar(QStringLiteral("/objeto_salvar.php")), 0);

    // Rede: nome e glifo completados pela lista de redes do último mapa.
    No r = rede(2, QStringLiteral("?"));
    // The name “?” and the glyph “PREDIO” don't match the stored network 2, so a dialog showing
    // “Bairro Norte” and “WIFI” must have taken both from the network list.
    r.glifo = QStringLiteral("PREDIO");
    QString glifo, titulo;
    m_modais->responderDialogo([&](QDialog* d) {
        titulo = d->windowTitle();
        glifo = qobject_cast<DialogoAparenciaRede*>(d)->glifoAtual();
        d->reject();
    });
    m_janela->abrirPropriedadesRede(r);
    QCOMPARE(titulo, QStringLiteral("Propriedades — Bairro Norte"));
    QCOMPARE(glifo, QStringLiteral("WIFI"));
}

void TesteLigacaoJanela::propriedadesSalvasRelemOMapa()
{
    m_janela = abrir(QStringLiteral("editor"));
    QVERIFY(m_janela);
    const No disp = *m_janela->mapa().noPorChave(QStringLiteral("5"));
    const int mapasAntes = m_sessao->contar(QStringLiteral("/mapa.php"));
    m_modais->responderDialogo([](QDialog* d) {
        d->findChild<QSlider*>(QStringLiteral("barraTamanho"))->setValue(50);
        botao(d, QStringLiteral("Salvar"))->click();
    });
    m_janela->abrirPropriedadesNo(disp);
    QCOMPARE(status(), QStringLiteral("Propriedades salvas."));
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/mapa.php"), mapasAntes + 1));
    QTRY_COMPARE_WITH_TIMEOUT(m_janela->mapa().noPorChave(QStringLiteral("5"))->larg, 270, 20000);
}

void TesteLigacaoJanela::propriedadesDoEnlacePassamAoReligar()
{
    m_janela = abrir(QStringLiteral("editor"));
    QVERIFY(m_janela);
    mostrarRede(1);
    const Enlace e = *std::find_if(m_janela->mapa().enlaces.cbegin(), m_janela->mapa().enlaces.cend(),
                                   [](const Enlace& x) { return x.codigo == 1; });
    bool fechadoAntes = false;
    m_modais->responderDialogo([&](QDialog* d) {
        // The signal comes while the dialog is closing. Relinking must not have begun by then: a
        // modal dialog still open would keep the person from clicking the new device on the map.
        connect(d, &QDialog::finished, d, [&]() { fechadoAntes = !m_janela->religando(); });
        botao(d, QStringLiteral("destino"))->click();
    });
    m_janela->abrirPropriedadesEnlace(e);
    QCOMPARE(m_modais->dialogos, lista({"dialogoAparenciaEnlace"}));
    QVERIFY(fechadoAntes);
    QVERIFY(m_janela->religando());
    QCOMPARE(m_janela->pontaQueSai(), QStringLiteral("destino"));
    QCOMPARE(m_janela->enlaceEmReligacao().codigo, 1);
    QCOMPARE(m_janela->telaMapa()->modoEdicao(), TelaMapa::Religar);
    // Esc (o modo volta a Nenhum) desfaz o religar pendente.
    m_janela->telaMapa()->definirModoEdicao(TelaMapa::Nenhum, QString());
    QVERIFY(!m_janela->religando());
}

void TesteLigacaoJanela::duploCliqueEClique()
{
    m_janela = abrir(QStringLiteral("editor"));
    QVERIFY(m_janela);
    m_modais->responderDialogo([](QDialog* d) { d->reject(); });
    m_modais->responderDialogo([](QDialog* d) { d->reject(); });
    Q_EMIT m_janela->telaMapa()->noAberto(*m_janela->mapa().noPorChave(QStringLiteral("o1")));
    const Enlace semMonitorar = *std::find_if(m_janela->mapa().enlaces.cbegin(), m_janela->mapa().enlaces.cend(),
                                              [](const Enlace& x) { return !x.monitorar && !x.entreRedes; });
    Q_EMIT m_janela->telaMapa()->enlaceAberto(semMonitorar);
    QCOMPARE(m_modais->dialogos, (lista({"dialogoAparenciaNo", "dialogoAparenciaEnlace"})));
}

// Supplies main() with an application object and runs the private slots. The .moc include after it
// is needed because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TesteLigacaoJanela)
#include "TesteLigacaoJanela.moc"
