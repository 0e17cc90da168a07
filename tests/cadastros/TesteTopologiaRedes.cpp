// O diálogo das conexões entre redes e o seu caminho até o mapa de todas as redes.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include "ConfiguracoesTemporarias.h"
#include "LeituraTabela.h"
#include "ModeloDemo.h"
#include "RespostasModais.h"
#include "ServidorSimulado.h"
#include "SessaoSimulada.h"
#include "cadastros/DialogoTopologiaRedes.h"
#include "cadastros/TelaCadastros.h"
#include "nucleo/ClienteApi.h"

using namespace kr;

namespace {

// Exercises the dialog that links and unlinks networks, first alone and then opened from the
// registration screen. Each test logs in to a simulated server, hands the dialog a map and checks
// three outlets: the error label, the requests the server counted and the change signal. Small
// maps are built here with codes from 1 up and no connections, so a test adds just the links it
// needs. Modal boxes are answered from a queue filled before the call that opens them. Tests that
// need link types fetch the server map first, because that fetch fills the catalogue.
Mapa mapaCom(int redes)
{
    Mapa m;
    for (int i = 1; i <= redes; ++i) {
        Rede r;
        r.codigo = i;
        r.nome = QStringLiteral("Rede %1").arg(i);
        m.redes.append(r);
    }
    return m;
}

} // namespace

class TesteTopologiaRedes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void recusasLocais_data();
    void recusasLocais();
    void tabelaDoMapa();
    void conectarMudaOMapa();
    void erroDoServidor();
    void remover_data();
    void remover();
    void abrirPelaTela();

private:
    QPushButton* botao(QWidget* w, const char* nome) { return w->findChild<QPushButton*>(QLatin1String(nome)); }
    // Returns an empty string while the label is hidden, so leftover text does not count as an
    // error. It asks isHidden() rather than isVisible() because these dialogs are not shown, and a
    // child of an unshown window is not visible even when its own hidden flag is off.
    QString erro(QWidget* w)
    {
        auto* r = w->findChild<QLabel*>(QStringLiteral("rotuloErro"));
        return r->isHidden() ? QString() : r->text();
    }

    std::unique_ptr<SessaoSimulada> m_sessao;
    // Declared after the session, so it is destroyed first, the same order cleanup() uses.
    std::unique_ptr<RespostasModais> m_modais;
};

void TesteTopologiaRedes::initTestCase()
{
    usarConfiguracoesTemporarias(QStringLiteral("teste-topologia"));
}

// Qt Test runs this before each data row too, so request counts and recorded boxes start from zero
// in each case.
void TesteTopologiaRedes::init()
{
    m_sessao = std::make_unique<SessaoSimulada>();
    m_modais = std::make_unique<RespostasModais>();
}

void TesteTopologiaRedes::cleanup()
{
    m_modais.reset();
    m_sessao.reset();
}

// Each row leaves one reason to refuse. With one network, origin and destination can only be the
// same entry. The operator row uses three networks so that neither selection rule applies and the
// missing right alone explains the message.
void TesteTopologiaRedes::recusasLocais_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<int>("redes");
    QTest::addColumn<QString>("resposta");
    const QString semDireito =
        QStringLiteral("Ligar ou desligar redes é alterar a topologia — seu perfil só visualiza as redes.");
    QTest::newRow("sem rede") << QStringLiteral("admin") << 0 << QStringLiteral("Escolha as duas redes.");
    QTest::newRow("uma rede só") << QStringLiteral("admin") << 1
                                 << QStringLiteral("Uma rede não pode se conectar a si mesma.");
    QTest::newRow("sem direito de editar redes") << QStringLiteral("operador") << 3 << semDireito;
}

void TesteTopologiaRedes::recusasLocais()
{
    QFETCH(QString, usuario);
    QFETCH(int, redes);
    QVERIFY(m_sessao->entrar(usuario));
    DialogoTopologiaRedes d(&m_sessao->api(), mapaCom(redes), Tema::claro(), nullptr);
    auto* origem = d.findChild<QComboBox*>(QStringLiteral("comboOrigem"));
    auto* destino = d.findChild<QComboBox*>(QStringLiteral("comboDestino"));
    if (redes == 0) {
        QCOMPARE(origem->currentText(), QStringLiteral("(nenhuma rede cadastrada)"));
        QVERIFY(!origem->isEnabled() && !destino->isEnabled());
    } else {
        // With two or more networks the destination starts on the second entry, so the initial
        // pair differs. With a single network it has to fall back to index 0, which is what
        // triggers the refusal to connect a network to itself.
        QCOMPARE(destino->currentIndex(), redes > 1 ? 1 : 0);
    }
    const bool pode = usuario == QLatin1String("admin");
    QCOMPARE(botao(&d, "botaoConectar")->isEnabled(), pode);
    QCOMPARE(botao(&d, "botaoRemover")->isEnabled(), pode);
    QCOMPARE(botao(&d, "botaoConectar")->toolTip().isEmpty(), pode);
    // Called directly rather than through the button: a disabled button ignores click(), and the
    // method has to refuse by itself.
    d.conectar();
    QTEST(erro(&d), "resposta");
    QCOMPARE(m_sessao->contar(QStringLiteral("/app/rede_conexao_salvar.php")), 0);
    d.remover();
    QCOMPARE(erro(&d), pode ? QStringLiteral("Escolha uma conexão na lista.") : erro(&d));
    // The refusal to remove comes before the confirmation, so no choice box may have been opened.
    QCOMPARE(m_modais->escolhas.size(), 0);
}

void TesteTopologiaRedes::tabelaDoMapa()
{
    QVERIFY(m_sessao->entrar());
    QSignalSpy mapa(&m_sessao->api(), &ClienteApi::mapaRecebido);
    // Fetched for its side effect on the link type catalogue. The map that arrives is not used;
    // the dialog gets the one built below.
    m_sessao->api().buscarMapa();
    QVERIFY(mapa.wait(20000));
    Mapa m = mapaCom(2);
    // The second link is odd on purpose: network 77 is not in the map and its type is not a known
    // one. The row must still appear, as "(rede 77)" and with the raw type, while FIBRA turns into
    // "Fibra".
    m.redeConexoes = {RedeConexao{5, 1, 2, QStringLiteral("FIBRA")}, RedeConexao{6, 2, 77, QStringLiteral("MISTERIO")}};
    DialogoTopologiaRedes d(&m_sessao->api(), m, Tema::claro(), nullptr);
    auto* tabela = d.findChild<QTableWidget*>(QStringLiteral("tabelaConexoes"));
    QCOMPARE(
        textosDaTabela(tabela),
        (QList<QStringList>{
            {QStringLiteral("Rede 1"), QStringLiteral("Rede 2"), QStringLiteral("Fibra"), QStringLiteral("5")},
            {QStringLiteral("Rede 2"), QStringLiteral("(rede 77)"), QStringLiteral("MISTERIO"), QStringLiteral("6")}}));
    // Column 0 carries the connection code as item data, apart from the text shown in the last
    // column.
    QCOMPARE(tabela->item(1, 0)->data(Qt::UserRole + 1).toInt(), 6);
    auto* enlace = d.findChild<QComboBox*>(QStringLiteral("comboEnlace"));
    QCOMPARE(enlace->count(), m_sessao->api().catalogos().tipos_enlace_rede.size());
    QVERIFY(enlace->isEnabled());
}

void TesteTopologiaRedes::conectarMudaOMapa()
{
    QVERIFY(m_sessao->entrar());
    QSignalSpy mapa(&m_sessao->api(), &ClienteApi::mapaRecebido);
    m_sessao->api().buscarMapa();
    QVERIFY(mapa.wait(20000));
    const Mapa antes = qvariant_cast<Mapa>(mapa.first().first());
    DialogoTopologiaRedes d(&m_sessao->api(), antes, Tema::claro(), nullptr);
    QSignalSpy mudou(&d, &DialogoTopologiaRedes::topologiaMudou);
    QSignalSpy fechou(&d, &QDialog::finished);
    auto* destino = d.findChild<QComboBox*>(QStringLiteral("comboDestino"));
    destino->setCurrentIndex(destino->count() - 1);
    auto* enlace = d.findChild<QComboBox*>(QStringLiteral("comboEnlace"));
    enlace->setCurrentIndex(enlace->count() - 1);
    // Origem "Centro" e destino a última rede já ligadas no modelo: escolhe duas não ligadas.
    auto* origem = d.findChild<QComboBox*>(QStringLiteral("comboOrigem"));
    origem->setCurrentIndex(1);
    botao(&d, "botaoConectar")->click();
    // Checked before the event loop runs again, so the reply cannot have arrived yet: the button
    // is locked while the request is on its way.
    QVERIFY(!botao(&d, "botaoConectar")->isEnabled());
    QVERIFY(mudou.wait(20000));
    // The dialog has also closed by the time the change signal has been waited for.
    QCOMPARE(fechou.size(), 1);
    const QJsonObject corpo = m_sessao->pedidos(QStringLiteral("/app/rede_conexao_salvar.php")).first().json();
    QCOMPARE(corpo,
             QJsonObject({{QStringLiteral("origem"), origem->currentData().toInt()},
                          {QStringLiteral("destino"), destino->currentData().toInt()},
                          {QStringLiteral("tipo"), enlace->currentData().toString()}}));
    // The codes must travel as JSON numbers, not as text.
    QVERIFY(corpo.value(QLatin1String("origem")).isDouble());
    // A conexão gravada aparece no próximo mapa.
    mapa.clear();
    // The spy was emptied just before; otherwise first() would still return the map held in
    // `antes`.
    m_sessao->api().buscarMapa();
    QVERIFY(mapa.wait(20000));
    const Mapa depois = qvariant_cast<Mapa>(mapa.first().first());
    QCOMPARE(depois.redeConexoes.size(), antes.redeConexoes.size() + 1);
    // The new link is expected at the end of the list, hence last().
    QCOMPARE(depois.redeConexoes.last().origem, corpo.value(QLatin1String("origem")).toInt());
}

void TesteTopologiaRedes::erroDoServidor()
{
    QVERIFY(m_sessao->entrar());
    // The message carries tags on purpose. The label must be plain text, so the tags show up as
    // typed instead of turning into bold.
    m_sessao->servidor().roteirizar(QStringLiteral("/app/rede_conexao_salvar.php"),
                                    RespostaSimulada::erro(409, QStringLiteral("<b>Já</b> conectadas.")));
    DialogoTopologiaRedes d(&m_sessao->api(), mapaCom(2), Tema::claro(), nullptr);
    QSignalSpy mudou(&d, &DialogoTopologiaRedes::topologiaMudou);
    d.conectar();
    QTRY_COMPARE_WITH_TIMEOUT(erro(&d), QStringLiteral("<b>Já</b> conectadas."), 20000);
    QCOMPARE(d.findChild<QLabel*>(QStringLiteral("rotuloErro"))->textFormat(), Qt::PlainText);
    // After a failure the dialog stays usable: both buttons come back and no change is announced.
    QVERIFY(botao(&d, "botaoConectar")->isEnabled());
    QVERIFY(botao(&d, "botaoRemover")->isEnabled());
    QCOMPARE(mudou.size(), 0);
}

// The answer is the index of the chosen button, and -1 stands for a box closed without a choice.
// Only index 1 may delete, so a check for "not zero" would wrongly remove on -1.
void TesteTopologiaRedes::remover_data()
{
    QTest::addColumn<int>("resposta");
    QTest::addColumn<bool>("remove");
    QTest::newRow("Cancelar") << 0 << false;
    QTest::newRow("caixa fechada") << -1 << false;
    QTest::newRow("Remover") << 1 << true;
}

void TesteTopologiaRedes::remover()
{
    QFETCH(int, resposta);
    QFETCH(bool, remove);
    QVERIFY(m_sessao->entrar());
    Mapa m = mapaCom(2);
    m.redeConexoes = {RedeConexao{2, 1, 2, QStringLiteral("RADIO")}};
    DialogoTopologiaRedes d(&m_sessao->api(), m, Tema::claro(), nullptr);
    QSignalSpy mudou(&d, &DialogoTopologiaRedes::topologiaMudou);
    d.findChild<QTableWidget*>(QStringLiteral("tabelaConexoes"))->setCurrentCell(0, 0);
    // Queued before remover(), because the box opens and is answered inside that call.
    m_modais->responderEscolha(resposta);
    d.remover();
    QCOMPARE(m_modais->escolhas.size(), 1);
    const CaixaMensagem::Escolha& e = m_modais->escolhas.first();
    QCOMPARE(e.titulo, QStringLiteral("Confirmar"));
    QCOMPARE(e.icone, QMessageBox::Question);
    QCOMPARE(e.texto, QStringLiteral("Remover a conexão entre “Rede 1” e “Rede 2”?"));
    QCOMPARE(e.botoes.at(1).texto, QStringLiteral("Remover"));
    // Enter and Esc both land on button 0, so neither one confirms a removal by accident.
    QCOMPARE(e.padrao, 0);
    QCOMPARE(e.escape, 0);
    if (remove) {
        QVERIFY(mudou.wait(20000));
        // The request carries just the code of the connection, not the two networks it joins.
        QCOMPARE(m_sessao->pedidos(QStringLiteral("/app/rede_conexao_excluir.php")).first().json(),
                 QJsonObject({{QStringLiteral("codigo"), 2}}));
    } else {
        QCOMPARE(m_sessao->contar(QStringLiteral("/app/rede_conexao_excluir.php")), 0);
        QVERIFY(botao(&d, "botaoRemover")->isEnabled());
    }
}

void TesteTopologiaRedes::abrirPelaTela()
{
    QVERIFY(m_sessao->entrar());
    TelaCadastros tela(&m_sessao->api(), nullptr);
    QSignalSpy aviso(&tela, &TelaCadastros::aviso);
    QSignalSpy mudou(&tela, &TelaCadastros::cadastroMudou);
    // First attempt without any map fetched: the link types are missing, so the screen gives a
    // notice and opens no dialog.
    tela.abrirTopologia();
    QCOMPARE(aviso.size(), 1);
    QCOMPARE(aviso.first().first().toString(),
             QStringLiteral("Os tipos de enlace entre redes ainda não chegaram (abra o Mapa uma vez)."));
    QCOMPARE(m_modais->dialogos.size(), 0);

    QSignalSpy mapa(&m_sessao->api(), &ClienteApi::mapaRecebido);
    m_sessao->api().buscarMapa();
    QVERIFY(mapa.wait(20000));
    tela.definirMapa(qvariant_cast<Mapa>(mapa.first().first()));
    m_sessao->servidor().roteirizar(QStringLiteral("/app/rede_conexao_excluir.php"), RespostaSimulada::ok());
    int linhas = 0;
    // Runs while the dialog is open, inside abrirTopologia(). The row count is taken before the
    // removal and leaves through the captured reference.
    m_modais->responderDialogo([&](QDialog* d) {
        auto* tabela = d->findChild<QTableWidget*>(QStringLiteral("tabelaConexoes"));
        linhas = tabela->rowCount();
        tabela->setCurrentCell(0, 0);
        qobject_cast<DialogoTopologiaRedes*>(d)->remover();
    });
    // Answers the confirmation that remover() opens from within the handler, so it must be queued
    // before the screen opens the dialog.
    m_modais->responderEscolha(1);
    tela.abrirTopologia();
    QCOMPARE(m_modais->dialogos, QList<QString>{QStringLiteral("dialogoTopologiaRedes")});
    // This holds only while the scripted reply leaves the model's connections untouched; a real
    // deletion there would make the model one shorter than the count taken earlier.
    QCOMPARE(linhas, m_sessao->modelo().redeConexoes().size());
    // The change made in the dialog reaches the outside as a single signal of the screen.
    QCOMPARE(mudou.size(), 1);
}

QTEST_MAIN(TesteTopologiaRedes)
#include "TesteTopologiaRedes.moc"
