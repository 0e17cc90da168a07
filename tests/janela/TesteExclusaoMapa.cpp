// Exclusões do mapa, comandos de dispositivo e "Gráficos e animações" pela
// janela principal, contra o servidor simulado: a caixa de confirmação (nome,
// botões, papéis, padrão e escape), os pedidos como saem, a prévia da perda, o
// lote com um pedido sem resposta (um resumo e uma releitura do mapa), os
// enlaces comuns e entre redes e o que o mapa guarda ao fechar o diálogo.
#include <algorithm>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "ConfiguracoesTemporarias.h"
#include "ModeloDemo.h"
#include "RespostasModais.h"
#include "ServidorSimulado.h"
#include "SessaoSimulada.h"
#include "dialogos/DialogoComando.h"
#include "dialogos/DialogoGraficosAnimacoes.h"
#include "dispositivo/FichaDispositivo.h"
#include "janela/JanelaPrincipal.h"
#include "mapa/TelaMapa.h"
#include "nucleo/ClienteApi.h"
#include "nucleo/CofreMemoria.h"
#include "widgets/CaixaMensagem.h"

using namespace kr;

namespace {

// Paths are compared whole with what the server recorded. Mind that the map's path has no /app
// prefix, while the three above it do.
const QString objetoExcluir = QStringLiteral("/app/objeto_excluir.php");
const QString dispositivoExcluir = QStringLiteral("/app/dispositivo_excluir.php");
const QString perda = QStringLiteral("/app/dispositivo_perda.php");
const QString mapaCaminho = QStringLiteral("/mapa.php");

// Keeps the order of the nodes, which the batch tests rely on when they compare the order of the
// requests.
QStringList chavesDe(const QList<No>& nos)
{
    QStringList l;
    for (const No& n : nos)
        l << n.chave;
    return l;
}

} // namespace

// Drives the main window against a simulated server and judges it by three traces: the dialogs it
// asked for, the requests the server recorded and the status bar messages. Each test opens its
// window with abrir(), queues the dialog answer beforehand, calls the window and then waits for
// requests or messages. Deletions end in a fresh read of the map, so waiting for that path is the
// usual way to know the sequence has run. init() and cleanup() renew the session, the dialog
// answers and the window for each row.
class TesteExclusaoMapa : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void caixaDeConfirmacao_data();
    void caixaDeConfirmacao();
    void caixaDeVerdade();
    void excluirObjeto_data();
    void excluirObjeto();
    void dispositivoPedePreviaAntes();
    void previaQueFalhaNaoPergunta();
    void recusaPelosDireitos();
    void textoDoLote_data();
    void textoDoLote();
    void loteComUmPedidoSemResposta();
    void loteTodoRecusado();
    void selecaoComRecusadosEUmSo();
    void selecaoSoDeRedes();
    void enlaceComum_data();
    void enlaceComum();
    void enlaceEntreRedes_data();
    void enlaceEntreRedes();
    void modoExcluirEmEnlace_data();
    void modoExcluirEmEnlace();
    void comandos_data();
    void comandos();
    void fichaNaAba();
    void graficosGuardaOQueNaoRespondeu_data();
    void graficosGuardaOQueNaoRespondeu();
    void entradaDoMenuDeGraficos_data();
    void entradaDoMenuDeGraficos();

private:
    // Gives null when login or a wait fails, so callers check the result before using it.
    std::unique_ptr<JanelaPrincipal> abrir(const QString& usuario = QStringLiteral("admin"));
    // May give fewer nodes than asked for; a test that needs an exact number has to check the
    // size.
    QList<No> nos(bool objetos, int quantos) const;
    // Mensagens da barra de estado desde a abertura da janela.
    int contarMensagens(const QString& texto) const { return int(m_mensagens.count(texto)); }

    // The session comes first because the window holds the address of its API client: members are
    // destroyed in reverse order, so the window goes before it.
    std::unique_ptr<SessaoSimulada> m_sessao;
    std::unique_ptr<RespostasModais> m_modais;
    std::unique_ptr<JanelaPrincipal> m_janela;
    // A member, not a local, so that the address handed over in initTestCase() stays valid through
    // all the tests.
    CofreMemoria m_cofre;
    QStringList m_mensagens;
};

void TesteExclusaoMapa::initTestCase()
{
    usarConfiguracoesTemporarias(QStringLiteral("exclusao"));
    CofreCredenciais::definirPadrao(&m_cofre);
    // Registration makes the type usable in queued signals, which look it up at run time.
    qRegisterMetaType<PrefsMapa>();
}

void TesteExclusaoMapa::init()
{
    limparConfiguracoes();
    m_mensagens.clear();
    m_sessao = std::make_unique<SessaoSimulada>();
    m_modais = std::make_unique<RespostasModais>();
    // Two narrow accounts: so_redes may edit networks but only see the map, which separates the
    // two permissions in the link tests. The other one sees the map and the users, for the
    // disabled menu entry.
    m_sessao->adicionarConta(
        20, QStringLiteral("so_redes"), QStringLiteral("OPERADOR"),
        {{"mapa", {QStringLiteral("ver")}}, {"redes", {QStringLiteral("ver"), QStringLiteral("editar")}}});
    m_sessao->adicionarConta(21, QStringLiteral("usuarios"), QStringLiteral("OPERADOR"),
                             {{"mapa", {QStringLiteral("ver")}}, {"usuarios", {QStringLiteral("ver")}}});
}

void TesteExclusaoMapa::cleanup()
{
    // The window goes first, while the dialog answers and the API client it works with still
    // exist.
    m_janela.reset();
    m_modais.reset();
    m_sessao.reset();
    // The style sheet belongs to the application, not to the window, so without this a theme would
    // carry over into the next test.
    qApp->setStyleSheet(QString());
}

std::unique_ptr<JanelaPrincipal> TesteExclusaoMapa::abrir(const QString& usuario)
{
    if (!m_sessao->entrar(usuario))
        return nullptr;
    auto j = std::make_unique<JanelaPrincipal>(&m_sessao->api());
    // Connected before the waits, so messages from the start-up are recorded too. The window is
    // the context object, which ends the connection when it dies. Empty texts, sent when the bar
    // is cleared, are left out.
    connect(j->statusBar(), &QStatusBar::messageChanged, j.get(), [this](const QString& m) {
        if (!m.isEmpty())
            m_mensagens << m;
    });
    if (!QTest::qWaitFor([&j] { return !j->mapa().nos.isEmpty(); }, 10000))
        return nullptr;
    // As respostas da partida (estado, inventário, tema) já chegaram.
    if (!QTest::qWaitFor([this] { return m_sessao->api().pedidosEmAndamento() == 0; }, 10000))
        return nullptr;
    // Start-up requests are wiped so that tests can count from zero; several of them expect no
    // request at all.
    m_sessao->servidor().limparRegistro();
    return j;
}

QList<No> TesteExclusaoMapa::nos(bool objetos, int quantos) const
{
    QList<No> l;
    // Networks are left out, and the map's own order is kept, so repeated calls on an unchanged
    // map give the same nodes.
    for (const No& n : m_janela->mapa().nos)
        if (!n.ehRede && n.objeto == objetos && l.size() < quantos)
            l << n;
    return l;
}

void TesteExclusaoMapa::caixaDeConfirmacao_data()
{
    // The answer is a button position: 0 for Cancelar, 1 for the confirming button, -1 for closing
    // without choosing.
    QTest::addColumn<int>("resposta");
    QTest::addColumn<bool>("confirmou");
    QTest::newRow("botão que confirma") << 1 << true;
    QTest::newRow("Cancelar") << 0 << false;
    QTest::newRow("fechada sem botão") << -1 << false;
}

void TesteExclusaoMapa::caixaDeConfirmacao()
{
    QFETCH(int, resposta);
    QFETCH(bool, confirmou);
    m_janela = abrir();
    QVERIFY(m_janela);
    // Has to be queued first: the call below returns with the answer already taken.
    m_modais->responderEscolha(resposta);
    QCOMPARE(m_janela->confirmarExclusao(QStringLiteral("Título"), QStringLiteral("Texto"), QStringLiteral("Apagar")),
             confirmou);
    QCOMPARE(m_modais->escolhas.size(), 1);
    const CaixaMensagem::Escolha& e = m_modais->escolhas.first();
    QCOMPARE(e.icone, QMessageBox::Warning);
    QCOMPARE(e.nomeObjeto, QStringLiteral("confirmacaoExclusao"));
    QCOMPARE(e.titulo, QStringLiteral("Título"));
    QCOMPARE(e.texto, QStringLiteral("Texto"));
    QCOMPARE(e.botoes.size(), 2);
    QCOMPARE(e.botoes.at(0).texto, QStringLiteral("Cancelar"));
    QCOMPARE(e.botoes.at(0).papel, QMessageBox::RejectRole);
    QCOMPARE(e.botoes.at(1).texto, QStringLiteral("Apagar"));
    QCOMPARE(e.botoes.at(1).papel, QMessageBox::DestructiveRole);
    // Both are button positions, so Enter and Esc lead to Cancelar and a stray key deletes
    // nothing.
    QCOMPARE(e.padrao, 0);
    QCOMPARE(e.escape, 0);
}

void TesteExclusaoMapa::caixaDeVerdade()
{
    // Sem respondente: a caixa de verdade, conferida enquanto está aberta e fechada com Esc.
    m_janela = abrir();
    QVERIFY(m_janela);
    m_modais.reset();
    bool conferida = false;
    // Has to be scheduled before the box opens, because confirmarExclusao() blocks until it
    // closes; the timer fires inside the box's own event loop.
    QTimer::singleShot(0, this, [&conferida]() {
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(caixa);
        QCOMPARE(caixa->objectName(), QStringLiteral("confirmacaoExclusao"));
        QCOMPARE(caixa->icon(), QMessageBox::Warning);
        // Plain text makes a name such as <b>nome</b> show its tags as typed instead of being
        // rendered as markup.
        QCOMPARE(caixa->textFormat(), Qt::PlainText);
        const QList<QAbstractButton*> botoes = caixa->buttons();
        QCOMPARE(botoes.size(), 2);
        QCOMPARE(caixa->defaultButton()->text(), QStringLiteral("Cancelar"));
        QCOMPARE(caixa->escapeButton()->text(), QStringLiteral("Cancelar"));
        for (QAbstractButton* b : botoes)
            QCOMPARE(caixa->buttonRole(b),
                     b->text() == QLatin1String("Cancelar") ? QMessageBox::RejectRole : QMessageBox::DestructiveRole);
        // A failed check leaves the lambda early, not the test, so the flag is set after the last
        // check and verified at the end.
        conferida = true;
        // Esc presses the escape button, which is why the call is expected to return false.
        QTest::keyClick(caixa, Qt::Key_Escape);
    });
    QVERIFY(
        !m_janela->confirmarExclusao(QStringLiteral("T"), QStringLiteral("<b>nome</b>"), QStringLiteral("Excluir")));
    QVERIFY(conferida);
}

void TesteExclusaoMapa::excluirObjeto_data()
{
    QTest::addColumn<bool>("confirmar");
    QTest::newRow("confirmado") << true;
    QTest::newRow("cancelado não manda nada") << false;
}

void TesteExclusaoMapa::excluirObjeto()
{
    QFETCH(bool, confirmar);
    m_janela = abrir();
    QVERIFY(m_janela);
    const No objeto = nos(true, 1).first();
    m_modais->responderEscolha(confirmar ? 1 : 0);
    m_janela->excluirNoDoMapa(objeto);
    QCOMPARE(m_modais->escolhas.size(), 1);
    QCOMPARE(m_modais->escolhas.first().titulo, QStringLiteral("Excluir objeto"));
    QCOMPARE(
        m_modais->escolhas.first().texto,
        QStringLiteral("Deseja mesmo excluir o objeto “%1”? Os links ligados a ele também saem.").arg(objeto.nome));
    if (!confirmar) {
        // Gives a wrongly sent request time to reach the server; checking at once would pass even
        // if one were on its way.
        QTest::qWait(50);
        QCOMPARE(m_sessao->servidor().requisicoes().size(), 0);
        return;
    }
    // The map is read again after the deletion, so once that request is in, the deletion has
    // already been recorded.
    QVERIFY(m_sessao->esperarPedidos(mapaCaminho));
    const QList<RequisicaoRegistrada> pedidos = m_sessao->pedidos(objetoExcluir);
    QCOMPARE(pedidos.size(), 1);
    QCOMPARE(pedidos.first().json(), QJsonObject({{QStringLiteral("codigo"), objeto.codigo}}));
    // The code has to travel as a JSON number, not as a string.
    QVERIFY(pedidos.first().json().value(QLatin1String("codigo")).isDouble());
    QCOMPARE(contarMensagens(QStringLiteral("Objeto “%1” excluído.").arg(objeto.nome)), 1);
    // Polled, since the server sees the map request before the window has received and applied the
    // answer.
    QTRY_VERIFY(!m_janela->mapa().noPorChave(objeto.chave));
}

void TesteExclusaoMapa::dispositivoPedePreviaAntes()
{
    m_janela = abrir();
    QVERIFY(m_janela);
    const No d = nos(false, 1).first();
    QJsonObject numeros{
        {QStringLiteral("metricas"), 120}, {QStringLiteral("enlaces"), 3}, {QStringLiteral("consumo"), 45}};
    // Scripts the preview with known counts, which must show up as the three bullet lines of the
    // question: 120, 3 and 45.
    m_sessao->servidor().roteirizar(perda, RespostaSimulada::ok({{QStringLiteral("perda"), numeros}}));
    m_modais->responderEscolha(1);
    m_janela->excluirNoDoMapa(d);
    // The call returns before the preview has been answered, so at this point no question may have
    // been asked.
    QCOMPARE(m_modais->escolhas.size(), 0); // nada é perguntado antes da prévia
    QVERIFY(m_sessao->esperarPedidos(mapaCaminho));
    // The preview carries the code in the query string; the deletion further down carries it in a
    // JSON body.
    QCOMPARE(m_sessao->pedidos(perda).first().consulta.queryItemValue(QStringLiteral("codigo")),
             QString::number(d.codigo));
    QCOMPARE(m_modais->escolhas.size(), 1);
    QCOMPARE(m_modais->escolhas.first().titulo, QStringLiteral("Excluir dispositivo"));
    QCOMPARE(m_modais->escolhas.first().texto,
             QStringLiteral("Deseja mesmo excluir “%1”? Remove o dispositivo, os links e todo o histórico dele. Não dá "
                            "para desfazer.\n\nIsto apaga:\n• 120 amostra(s) de métrica (CPU, memória, latência)\n• 3 "
                            "enlace(s) do mapa\n• 45 amostra(s) de consumo dos enlaces")
                 .arg(d.nome));
    QCOMPARE(m_sessao->pedidos(dispositivoExcluir).first().json(), QJsonObject({{QStringLiteral("codigo"), d.codigo}}));
    QCOMPARE(contarMensagens(QStringLiteral("“%1” excluído.").arg(d.nome)), 1);
}

void TesteExclusaoMapa::previaQueFalhaNaoPergunta()
{
    m_janela = abrir();
    QVERIFY(m_janela);
    m_sessao->servidor().roteirizar(perda, RespostaSimulada::erro(500, QStringLiteral("sem banco")));
    m_janela->excluirNoDoMapa(nos(false, 1).first());
    // The server's own text, "sem banco", is appended to the message. The count compares whole
    // messages, not parts of them.
    QTRY_VERIFY(contarMensagens(QStringLiteral("conferir o que a exclusão apaga: sem banco")) == 1);
    QCOMPARE(m_modais->escolhas.size(), 0);
    // Without the preview the user cannot be told what would be lost, so neither the question nor
    // the deletion may follow.
    QCOMPARE(m_sessao->contar(dispositivoExcluir), 0);
}

void TesteExclusaoMapa::recusaPelosDireitos()
{
    m_janela = abrir(QStringLiteral("visitante"));
    QVERIFY(m_janela);
    const No d = nos(false, 1).first();
    m_janela->excluirNoDoMapa(d);
    // The bar must show the same reason the window gives elsewhere; the next line pins the wording
    // itself.
    QCOMPARE(m_janela->statusBar()->currentMessage(), m_janela->motivoRecusaExclusao(d));
    QCOMPARE(m_janela->statusBar()->currentMessage(), QStringLiteral("Só administrador exclui itens do mapa."));
    // The selection route has to refuse in the same way as the single-node route, even for a list
    // of one.
    m_janela->excluirSelecionados({d.chave});
    QCOMPARE(m_janela->statusBar()->currentMessage(), QStringLiteral("Só administrador exclui itens do mapa."));
    // Leaves time for a request to show up before checking that none was sent.
    QTest::qWait(50);
    QCOMPARE(m_modais->escolhas.size(), 0);
    QCOMPARE(m_sessao->servidor().requisicoes().size(), 0);
}

void TesteExclusaoMapa::textoDoLote_data()
{
    QTest::addColumn<int>("objetos");
    QTest::addColumn<int>("dispositivos");
    QTest::addColumn<QString>("meio");
    // Names are listed up to eight, so eight and nine items sit on either side of the limit.
    QTest::newRow("oito itens: todos os nomes")
        << 0 << 8 << "Inclui 8 dispositivo(s) — remove os enlaces e TODO o histórico deles. ";
    QTest::newRow("nove itens: oito nomes e mais 1")
        << 0 << 9 << "Inclui 9 dispositivo(s) — remove os enlaces e TODO o histórico deles. ";
    QTest::newRow("só objetos") << 3 << 0 << "Os enlaces ligados a eles também saem. ";
    // One device among objects is enough to switch the sentence to the stronger warning, and the
    // number in it counts devices, not items.
    QTest::newRow("um dispositivo entre objetos")
        << 3 << 1 << "Inclui 1 dispositivo(s) — remove os enlaces e TODO o histórico deles. ";
}

void TesteExclusaoMapa::textoDoLote()
{
    QFETCH(int, objetos);
    QFETCH(int, dispositivos);
    QFETCH(QString, meio);
    m_janela = abrir();
    QVERIFY(m_janela);
    // Objects come first, then devices; the names in the question are expected in this order.
    const QList<No> alvos = nos(true, objetos) + nos(false, dispositivos);
    // Guards against a demo map too small for the row, which would make the other checks
    // misleading.
    QCOMPARE(alvos.size(), objetos + dispositivos);
    // Selects the nodes as a user would, so that the end of the test can show that cancelling
    // keeps the selection.
    m_janela->telaMapa()->definirSelecao(chavesDe(alvos));
    m_modais->responderEscolha(0);
    m_janela->excluirSelecionados(chavesDe(alvos));
    QCOMPARE(m_modais->escolhas.size(), 1);
    QStringList nomes;
    // The type is spelled out because 8 is an int and size() is a qsizetype, which std::min would
    // not accept together. With nine items this lists eight names and the rest becomes “e mais 1”.
    for (qsizetype i = 0; i < std::min<qsizetype>(8, alvos.size()); ++i)
        nomes << QStringLiteral("“%1”").arg(alvos.at(i).nome);
    QString lista = nomes.join(QStringLiteral(", "));
    if (alvos.size() > 8)
        lista += QStringLiteral(" e mais %1").arg(alvos.size() - 8);
    const CaixaMensagem::Escolha& e = m_modais->escolhas.first();
    QCOMPARE(e.titulo, QStringLiteral("Excluir %1 itens").arg(alvos.size()));
    QCOMPARE(e.texto,
             QStringLiteral("Deseja mesmo excluir %1? ").arg(lista) + meio + QStringLiteral("Não dá para desfazer."));
    QCOMPARE(e.botoes.at(1).texto, QStringLiteral("Excluir todos"));
    // Cancelado: nada sai e a seleção fica.
    QTest::qWait(50);
    QCOMPARE(m_sessao->servidor().requisicoes().size(), 0);
    QCOMPARE(m_janela->telaMapa()->selecao().size(), alvos.size());
    QCOMPARE(m_sessao->contar(perda), 0);
}

void TesteExclusaoMapa::loteComUmPedidoSemResposta()
{
    m_janela = abrir();
    QVERIFY(m_janela);
    ClienteApi::LimitesTempo limites;
    // Set after abrir(), so the short limit does not apply to the start-up requests.
    limites.requisicao = 1500; // o pedido mudo vira falha por tempo
    m_sessao->api().definirLimitesTempo(limites);
    const QList<No> alvos = nos(false, 4) + nos(true, 2);
    ServidorSimulado& srv = m_sessao->servidor();
    // Silences the second target alone; the other five are answered, hence 5 deleted and 1 failed.
    srv.roteirizarCodigo(dispositivoExcluir, alvos.at(1).codigo, RespostaSimulada::semResposta());
    srv.definirAtraso(dispositivoExcluir, 20);
    m_janela->telaMapa()->definirSelecao(chavesDe(alvos));
    m_modais->responderEscolha(1);
    m_janela->excluirSelecionados(chavesDe(alvos));
    // A seleção some na hora, antes de qualquer resposta.
    QVERIFY(m_janela->telaMapa()->selecao().isEmpty());
    // The silent request counts too: the server records its arrival even though it sends no reply.
    QVERIFY(m_sessao->esperarPedidos(dispositivoExcluir, 4));
    QVERIFY(m_sessao->esperarPedidos(objetoExcluir, 2));
    QCOMPARE(m_sessao->contar(perda), 0); // um lote nunca busca a prévia
    const QString resumo = QStringLiteral("5 excluído(s), 1 não puderam ser excluídos.");
    // The summary has to wait for the time limit of the silent request, so it gets far longer than
    // the 1.5 s of that limit.
    QTRY_COMPARE_WITH_TIMEOUT(contarMensagens(resumo), 1, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(m_sessao->api().pedidosEmAndamento(), 0, 10000);
    // Gives a second summary or a second map read the chance to appear; the checks after it
    // require exactly one of each.
    QTest::qWait(100);
    QCOMPARE(contarMensagens(resumo), 1);
    QCOMPARE(m_sessao->contar(mapaCaminho), 1);
    // A releitura vem depois da última resposta.
    const QList<RequisicaoRegistrada>& todas = srv.requisicoes();
    QCOMPARE(todas.last().caminho, mapaCaminho);
    QStringList oQue;
    // Collects the codes in order of arrival, devices and objects together, to compare them with
    // the selection.
    for (const RequisicaoRegistrada& r : todas)
        if (r.caminho == dispositivoExcluir || r.caminho == objetoExcluir)
            oQue << QString::number(r.json().value(QLatin1String("codigo")).toInt());
    QStringList esperados;
    for (const No& n : alvos)
        esperados << QString::number(n.codigo);
    QCOMPARE(oQue, esperados); // na ordem da seleção
}

void TesteExclusaoMapa::loteTodoRecusado()
{
    m_janela = abrir();
    QVERIFY(m_janela);
    const QList<No> alvos = nos(true, 3);
    // Refuses each code separately. A batch with no success still has to end in the summary and
    // one fresh map.
    for (const No& n : alvos)
        m_sessao->servidor().roteirizarCodigo(objetoExcluir, n.codigo,
                                              RespostaSimulada::erro(409, QStringLiteral("em uso")));
    m_modais->responderEscolha(1);
    m_janela->excluirSelecionados(chavesDe(alvos));
    QTRY_COMPARE_WITH_TIMEOUT(contarMensagens(QStringLiteral("0 excluído(s), 3 não puderam ser excluídos.")), 1, 10000);
    QVERIFY(m_sessao->esperarPedidos(mapaCaminho));
    QTest::qWait(100);
    QCOMPARE(m_sessao->contar(mapaCaminho), 1);
}

void TesteExclusaoMapa::selecaoComRecusadosEUmSo()
{
    // Um operador com o direito do mapa de excluir, e dois dispositivos protegidos.
    m_janela = abrir(QStringLiteral("operador"));
    QVERIFY(m_janela);
    // Changes a copy of the map and hands it back as if the server had sent it: the operator's
    // rights come with the map, not just with the session.
    Mapa m = m_janela->mapa();
    const QList<No> alvos = nos(false, 3);
    m.excluir = true;
    // Protects the second and third devices, which leaves the first as the single one that may go.
    m.protegidos = {alvos.at(1).codigo, alvos.at(2).codigo};
    m_janela->aoReceberMapa(m);
    m_modais->responderEscolha(0);
    m_janela->excluirSelecionados(chavesDe(alvos));
    // Looked up in the recorded messages instead of the bar, because a later message may already
    // have replaced it.
    QVERIFY(contarMensagens(QStringLiteral("2 item(ns) da seleção ficam: objetos e dispositivos cadastrados por "
                                           "administrador só um administrador exclui."))
            == 1);
    // O único que pode sair segue o caminho de um nó só: a prévia, depois a caixa dele.
    QVERIFY(m_sessao->esperarPedidos(perda));
    QTRY_COMPARE(m_modais->escolhas.size(), 1);
    QCOMPARE(m_modais->escolhas.first().titulo, QStringLiteral("Excluir dispositivo"));

    // Now all three are protected, so the route stops with a message of its own and opens no
    // dialog.
    m.protegidos = {alvos.at(0).codigo, alvos.at(1).codigo, alvos.at(2).codigo};
    m_janela->aoReceberMapa(m);
    m_janela->excluirSelecionados(chavesDe(alvos));
    QCOMPARE(m_janela->statusBar()->currentMessage(),
             QStringLiteral("Nenhum dos itens selecionados pode ser excluído pelo seu perfil (objetos e dispositivos "
                            "cadastrados por administrador)."));
}

void TesteExclusaoMapa::selecaoSoDeRedes()
{
    m_janela = abrir();
    QVERIFY(m_janela);
    const QString antes = m_janela->statusBar()->currentMessage();
    // Networks and unknown keys are dropped without a word: the message stays as it was and
    // nothing is asked.
    m_janela->excluirSelecionados({QStringLiteral("rede:1"), QStringLiteral("rede:2"), QStringLiteral("nao-existe")});
    QCOMPARE(m_janela->statusBar()->currentMessage(), antes);
    QCOMPARE(m_modais->escolhas.size(), 0);
}

void TesteExclusaoMapa::enlaceComum_data()
{
    QTest::addColumn<bool>("monitora");
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("tipoMostrado");
    QTest::addColumn<QString>("aviso");
    // With monitoring on but no interface name, the warning says “uma interface” instead of
    // showing empty quotes.
    QTest::newRow("monitorado sem nome de interface")
        << true << ""
        << "FIBRA"
        << "Fibra óptica"
        << " Ele monitora uma interface e TODO o histórico de consumo dele será apagado — isso não tem volta.";
    QTest::newRow("monitorado com nome")
        << true << "ether1"
        << "CABO"
        << "Cabo de rede"
        << " Ele monitora “ether1” e TODO o histórico de consumo dele será apagado — isso não tem volta.";
    // A type missing from the catalogue is shown by its raw value. Monitoring is off here, so
    // there is no warning.
    QTest::newRow("tipo fora do catálogo") << false << ""
                                           << "LASER"
                                           << "LASER"
                                           << "";
}

void TesteExclusaoMapa::enlaceComum()
{
    QFETCH(bool, monitora);
    QFETCH(QString, interface);
    QFETCH(QString, tipo);
    QFETCH(QString, tipoMostrado);
    QFETCH(QString, aviso);
    m_janela = abrir();
    QVERIFY(m_janela);
    // Um catálogo com rótulos próprios; dois para "CABO": vale o último.
    QJsonObject mapaJson = m_sessao->modelo().mapaJson(*m_sessao->servidor().contaPorUsuario(QStringLiteral("admin")));
    QJsonObject catalogos = mapaJson.value(QLatin1String("catalogos")).toObject();
    QJsonArray tipos;
    for (const auto& [rotulo, valor] :
         {std::pair{"Fibra óptica", "FIBRA"}, std::pair{"Cabo", "CABO"}, std::pair{"Cabo de rede", "CABO"}})
        tipos.append(QJsonObject{{QStringLiteral("rotulo"), QString::fromUtf8(rotulo)},
                                 {QStringLiteral("valor"), QString::fromUtf8(valor)}});
    catalogos.insert(QStringLiteral("tipos_enlace"), tipos);
    mapaJson.insert(QStringLiteral("catalogos"), catalogos);
    // The scripted reply replaces the whole answer, so the success field has to be put in by hand.
    mapaJson.insert(QStringLiteral("ok"), true);
    m_sessao->servidor().roteirizar(mapaCaminho, RespostaSimulada::json(200, mapaJson));
    // Created before the request, so the signal cannot be missed.
    QSignalSpy recebido(&m_sessao->api(), &ClienteApi::mapaRecebido);
    m_sessao->api().buscarMapa();
    QVERIFY(recebido.wait(10000));
    // Clears the map request just made; otherwise the wait further down would accept it as the
    // read that follows the deletion.
    m_sessao->servidor().limparRegistro();
    Enlace e = m_janela->mapa().enlaces.first();
    // Changes a local copy of the link. The question is built from the link passed in, so the
    // server's data need not match.
    e.monitorar = monitora;
    e.if_nome = interface;
    e.tipo = tipo;
    const No* a = m_janela->mapa().noPorChave(e.origem);
    const No* b = m_janela->mapa().noPorChave(e.destino);
    QVERIFY(a && b);
    // Puts the sample count into the server's model, because the final message reports what the
    // server says it deleted. That holds even for the row without monitoring.
    for (ModeloDemo::Enlace& x : m_sessao->modelo().enlaces())
        if (x.codigo == e.codigo)
            x.amostras = 77;
    m_modais->responderEscolha(1);
    m_janela->excluirEnlaceDoMapa(e);
    QCOMPARE(m_modais->escolhas.first().titulo, QStringLiteral("Excluir enlace"));
    QCOMPARE(
        m_modais->escolhas.first().texto,
        QStringLiteral("Deseja mesmo excluir o enlace “%1” ⇆ “%2” (%3)?%4").arg(a->nome, b->nome, tipoMostrado, aviso));
    QVERIFY(m_sessao->esperarPedidos(mapaCaminho));
    QCOMPARE(m_sessao->pedidos(QStringLiteral("/enlace_excluir.php")).first().json(),
             QJsonObject({{QStringLiteral("codigo"), e.codigo}}));
    QTRY_COMPARE(contarMensagens(QStringLiteral("Enlace excluído — 77 amostra(s) de consumo foram apagadas com ele.")),
                 1);
}

void TesteExclusaoMapa::enlaceEntreRedes_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<bool>("pode");
    QTest::newRow("com redes/editar") << "so_redes" << true;
    QTest::newRow("sem redes/editar") << "operador" << false;
}

void TesteExclusaoMapa::enlaceEntreRedes()
{
    QFETCH(QString, usuario);
    QFETCH(bool, pode);
    m_janela = abrir(usuario);
    QVERIFY(m_janela);
    Enlace e;
    e.codigo = 1;
    e.entreRedes = true;
    e.origem = QStringLiteral("rede:1");
    // No network has this key, so the question shows “?” for that end, next to “Centro” for the
    // other.
    e.destino = QStringLiteral("rede:99");
    // Queued for the refused row as well; the zero dialogs checked there show that the refusal
    // comes first.
    m_modais->responderEscolha(1);
    m_janela->excluirEnlaceDoMapa(e);
    if (!pode) {
        QCOMPARE(m_janela->statusBar()->currentMessage(),
                 QStringLiteral("Ligar ou desligar redes é alterar a topologia — seu perfil só visualiza as redes."));
        QCOMPARE(m_modais->escolhas.size(), 0);
        return;
    }
    QCOMPARE(m_modais->escolhas.first().titulo, QStringLiteral("Excluir enlace de rede"));
    QCOMPARE(m_modais->escolhas.first().texto, QStringLiteral("Remover a ligação entre “Centro” e “?”?"));
    QVERIFY(m_sessao->esperarPedidos(mapaCaminho));
    QCOMPARE(m_sessao->pedidos(QStringLiteral("/app/rede_conexao_excluir.php")).first().json(),
             QJsonObject({{QStringLiteral("codigo"), 1}}));
    QCOMPARE(contarMensagens(QStringLiteral("Conexão entre redes excluída.")), 1);
    QCOMPARE(m_sessao->modelo().redeConexoes().size(), 2);
}

void TesteExclusaoMapa::modoExcluirEmEnlace_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<bool>("entreRedes");
    QTest::addColumn<bool>("pergunta");
    // Same account, two kinds of link: redes/editar covers links between networks and gives
    // nothing on ordinary ones.
    QTest::newRow("redes/editar sozinho não apaga enlace comum") << "so_redes" << false << false;
    QTest::newRow("redes/editar apaga enlace entre redes") << "so_redes" << true << true;
    QTest::newRow("mapa/editar apaga enlace comum") << "operador" << false << true;
    QTest::newRow("visitante não apaga nada") << "visitante" << false << false;
}

void TesteExclusaoMapa::modoExcluirEmEnlace()
{
    QFETCH(QString, usuario);
    QFETCH(bool, entreRedes);
    QFETCH(bool, pergunta);
    m_janela = abrir(usuario);
    QVERIFY(m_janela);
    Enlace e = m_janela->mapa().enlaces.first();
    if (entreRedes) {
        // Turns an ordinary link into one between networks; the flag and both keys are changed
        // together.
        e.entreRedes = true;
        e.origem = QStringLiteral("rede:1");
        e.destino = QStringLiteral("rede:2");
    }
    m_modais->responderEscolha(0);
    // Emits the map view's signal directly, which exercises the window's handler without
    // simulating a click at a position.
    Q_EMIT m_janela->telaMapa()->exclusaoEnlacePedida(e);
    QCOMPARE(m_modais->escolhas.size(), pergunta ? 1 : 0);
    if (!pergunta)
        QCOMPARE(
            m_janela->statusBar()->currentMessage(),
            QStringLiteral("Modo excluir: clique num item seu (ou num enlace de um dispositivo ou objeto seu) para "
                           "apagar."));
}

void TesteExclusaoMapa::comandos_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<bool>("enfileiraJa");
    QTest::newRow("PING") << "PING"
                          << "Pingar a partir de %1" << false;
    QTest::newRow("REINICIAR") << "REINICIAR"
                               << "Reiniciar %1" << false;
    QTest::newRow("HABILITAR_SNMP") << "HABILITAR_SNMP"
                                    << "Habilitar SNMP em %1" << false;
    // Types other than the three above have no description to show, so the dialog sends them to
    // the queue as soon as it opens and uses the raw type in its title.
    QTest::newRow("outro tipo vai direto para a fila") << "COLETAR"
                                                       << "COLETAR — %1" << true;
    // The comparison is exact: "ping" is not "PING" and takes the direct route.
    QTest::newRow("tipos comparados com maiúsculas") << "ping"
                                                     << "ping — %1" << true;
}

void TesteExclusaoMapa::comandos()
{
    QFETCH(QString, tipo);
    QFETCH(QString, titulo);
    QFETCH(bool, enfileiraJa);
    m_janela = abrir();
    QVERIFY(m_janela);
    const No d = nos(false, 1).first();
    m_janela->abrirComando(d, tipo);
    auto* dialogo = m_janela->findChild<DialogoComando*>();
    QVERIFY(dialogo);
    QVERIFY(dialogo->isVisible());
    QVERIFY(!dialogo->isModal());
    QCOMPARE(dialogo->windowTitle(), titulo.arg(d.nome));
    // The description is empty exactly for the types that are queued at once.
    QCOMPARE(dialogo->findChild<QLabel*>(QStringLiteral("descricaoComando"))->text().isEmpty(), enfileiraJa);
    if (enfileiraJa) {
        QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/comando_enfileirar.php")));
        QCOMPARE(m_sessao->pedidos(QStringLiteral("/app/comando_enfileirar.php")).first().json(),
                 QJsonObject({{QStringLiteral("dispositivo"), d.codigo}, {QStringLiteral("tipo"), tipo}}));
    }
    // Vários ao mesmo tempo; cada um se apaga ao fechar.
    m_janela->abrirComando(d, tipo);
    QCOMPARE(m_janela->findChildren<DialogoComando*>().size(), 2);
    dialogo->close();
    // Polled because a dialog that deletes itself on closing does so later, from the event loop.
    QTRY_COMPARE(m_janela->findChildren<DialogoComando*>().size(), 1);
}

void TesteExclusaoMapa::fichaNaAba()
{
    m_janela = abrir();
    QVERIFY(m_janela);
    const No d = nos(false, 1).first();
    m_janela->abrirFichaNaAba(d, 1);
    FichaDispositivo* ficha = m_janela->fichas().aberta(d.codigo);
    QVERIFY(ficha);
    const int antes = ficha->abas()->currentIndex();
    // Confirms that the first call moved away from tab 0; without this the return to 0 below would
    // prove nothing.
    QVERIFY(antes > 0);
    // Pedida de novo: a mesma ficha, agora na aba "Geral".
    m_janela->abrirFichaNaAba(d, 0);
    QCOMPARE(m_janela->fichas().aberta(d.codigo), ficha);
    QCOMPARE(ficha->abas()->currentIndex(), 0);
    ficha->close();
}

void TesteExclusaoMapa::graficosGuardaOQueNaoRespondeu_data()
{
    QTest::addColumn<bool>("semResposta");
    QTest::newRow("gravação ainda sem resposta: o mapa fica com a prévia") << true;
    QTest::newRow("gravação que falhou: o mapa volta ao do servidor") << false;
}

void TesteExclusaoMapa::graficosGuardaOQueNaoRespondeu()
{
    QFETCH(bool, semResposta);
    m_janela = abrir();
    QVERIFY(m_janela);
    const bool gradeAntes = m_sessao->api().prefsMapa().grade;
    // Both rows end in the same error 500. What differs is whether it arrives before or after the
    // dialog closes.
    RespostaSimulada r = RespostaSimulada::erro(500, QStringLiteral("fora"));
    // The 400 ms keep the answer away until the dialog has been accepted.
    if (semResposta)
        r.atrasoMs = 400;
    m_sessao->servidor().roteirizar(QStringLiteral("/prefs_mapa_salvar.php"), r);
    // Runs while the dialog is open, so it can click in it and decide when to close it.
    m_modais->responderDialogo([semResposta](QDialog* d) {
        auto* dialogo = qobject_cast<DialogoGraficosAnimacoes*>(d);
        QVERIFY(dialogo);
        dialogo->findChild<QCheckBox*>(QStringLiteral("caixaGrade"))->click();
        // Waits until no write is pending, so the failure is known before closing and the map can
        // go back to the old value.
        if (!semResposta)
            QVERIFY(QTest::qWaitFor([dialogo] { return dialogo->gravacoesEnviadas() == 0; }, 10000));
        d->accept();
    });
    m_janela->abrirGraficosAnimacoes();
    QCOMPARE(m_modais->dialogos, QList<QString>{QStringLiteral("dialogoGraficosAnimacoes")});
    // With the write still pending the map keeps the toggled grid; with the failure already known
    // it shows the earlier one.
    QCOMPARE(m_janela->telaMapa()->prefs().grade, semResposta ? !gradeAntes : gradeAntes);
    if (semResposta) // a falha chega depois de fechado: o mapa é relido
        QVERIFY(m_sessao->esperarPedidos(mapaCaminho));
}

void TesteExclusaoMapa::entradaDoMenuDeGraficos_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<bool>("habilitada");
    // Being able to see the map and the users is not enough: the entry stays in the menu,
    // disabled, with a tooltip that gives the reason.
    QTest::newRow("admin") << "admin" << true;
    QTest::newRow("só usuários/ver") << "usuarios" << false;
}

void TesteExclusaoMapa::entradaDoMenuDeGraficos()
{
    QFETCH(QString, usuario);
    QFETCH(bool, habilitada);
    m_janela = abrir(usuario);
    QVERIFY(m_janela);
    auto* menu = m_janela->findChild<QMenu*>(QStringLiteral("menuConfiguracoes"));
    QVERIFY(menu);
    QAction* acao = menu->findChild<QAction*>(QStringLiteral("acaoGraficosAnimacoes"));
    QVERIFY(acao);
    QCOMPARE(acao->text(), QStringLiteral("Gráficos e animações…"));
    QCOMPARE(acao->isEnabled(), habilitada);
    if (!habilitada)
        QCOMPARE(acao->toolTip(), QStringLiteral("A aparência do mapa vale para todos — seu perfil só visualiza."));
    // Pins the position, so an entry inserted above it in this menu would fail the test.
    QCOMPARE(menu->actions().at(2), acao); // depois do título e do separador
}

QTEST_MAIN(TesteExclusaoMapa)
#include "TesteExclusaoMapa.moc"
