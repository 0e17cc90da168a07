// A tela de cadastros contra o servidor simulado: filtro, formulário comum,
// exclusões, corpos enviados, direitos e o que as tabelas mostram.
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "ConfiguracoesTemporarias.h"
#include "LeituraTabela.h"
#include "RespostasModais.h"
#include "ServidorSimulado.h"
#include "SessaoSimulada.h"
#include "cadastros/TelaCadastros.h"
#include "nucleo/ClienteApi.h"
#include "widgets/BarraFiltro.h"
#include "widgets/FormularioGenerico.h"

using namespace kr;

namespace {

// Gives an empty object when the file can't be opened, and also when its text isn't valid JSON or
// its root isn't an object. A missing fixture therefore shows up later, as a failed comparison in
// the test that used it. KR_DADOS_TESTE is joined to the path at compile time, so it has to be
// defined as a string literal.
QJsonObject fixture(const char* nome)
{
    QFile f(QStringLiteral(KR_DADOS_TESTE "/cadastros/%1").arg(QLatin1String(nome)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Preenche o editor de um campo do formulário (texto, texto longo ou escolha pelo valor).
void preencher(FormularioGenerico* f, const QString& chave, const QString& valor)
{
    // The editor's class decides how the value goes in. An editor that is none of the three, or a
    // null one, is skipped without a failure. For a combo the value is matched against the item
    // data, not the visible text; an unknown value gives findData -1, which leaves the combo with
    // nothing chosen.
    QWidget* editor = f->editorDoCampo(chave);
    if (auto* linha = qobject_cast<QLineEdit*>(editor))
        linha->setText(valor);
    else if (auto* caixa = qobject_cast<QPlainTextEdit*>(editor))
        caixa->setPlainText(valor);
    else if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setCurrentIndex(combo->findData(valor));
}

QString mensagem(FormularioGenerico* f)
{
    // isVisibleTo(f) tells whether the label itself has been hidden, so old text left in a hidden
    // label counts as no message. A missing label also gives an empty string, which lets the tests
    // simply poll until the result is non-empty.
    auto* rotulo = f->findChild<QLabel*>(QStringLiteral("mensagemDoFormulario"));
    return rotulo && rotulo->isVisibleTo(f) ? rotulo->text() : QString();
}

} // namespace

// Each test function runs with its own session, scripted modal answers and screen. init creates
// the session and the modal answers; the screen and its spies exist only after entrarEMontar,
// which a test calls before using arvore or botao. A test then queues server replies and dialog or
// question answers, triggers the action, and checks three things: the requests that reached the
// server, the signals caught by the spies, and what the widgets show. The slots ending in _data
// supply the rows for the test of the same name.
class TesteTelaCadastros : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void filtro_data();
    void filtro();
    void formularioEnviaERecarrega_data();
    void formularioEnviaERecarrega();
    void erroMantemOFormulario();
    void cancelarComGravacaoPendente();
    void exclusaoSoComExcluir_data();
    void exclusaoSoComExcluir();
    void listaMudouDeLugar();
    void corposDaHierarquia_data();
    void corposDaHierarquia();
    void edicaoSemCamposDoNivel();
    void arvoreEDica();
    void direitosPorPagina_data();
    void direitosPorPagina();
    void celulasEAlertas();
    void semEstadoESemCidade();
    void redeEditadaEExcluida();
    void novaRedeChegaAoMapa();

private:
    void entrarEMontar(const QString& usuario = QStringLiteral("admin"));
    void carregarArvore();
    void selecionar(const QString& tipo, int codigo);
    // Both finders search by object name under the screen on every call, so renaming a widget in
    // the screen breaks them only at run time. They dereference m_tela and must not be called
    // before entrarEMontar.
    QTreeWidget* arvore() const { return m_tela->findChild<QTreeWidget*>(QStringLiteral("arvoreHierarquia")); }
    QPushButton* botao(const char* nome) const { return m_tela->findChild<QPushButton*>(QLatin1String(nome)); }

    // The screen holds a raw pointer to the session's API client, so the session must outlive it.
    // The declaration order gives the same guarantee as cleanup, since members are destroyed in
    // reverse: spies, screen, modal answers, session.
    std::unique_ptr<SessaoSimulada> m_sessao;
    std::unique_ptr<RespostasModais> m_modais;
    std::unique_ptr<TelaCadastros> m_tela;
    std::unique_ptr<QSignalSpy> m_avisos;
    std::unique_ptr<QSignalSpy> m_mudou;
};

void TesteTelaCadastros::initTestCase()
{
    // Qt Test runs this once, before the first test, so it is in place before any session or
    // screen is created.
    usarConfiguracoesTemporarias(QStringLiteral("teste-cadastros"));
}

void TesteTelaCadastros::init()
{
    m_sessao = std::make_unique<SessaoSimulada>();
    // A second account that only has "ver" on the hierarchy and the networks. direitosPorPagina
    // logs in with it to check the read-only screen.
    m_sessao->adicionarConta(20, QStringLiteral("semdireitos"), QStringLiteral("OPERADOR"),
                             {{"hierarquia", {QStringLiteral("ver")}}, {"redes", {QStringLiteral("ver")}}});
    m_modais = std::make_unique<RespostasModais>();
}

void TesteTelaCadastros::cleanup()
{
    // Tears down in dependency order: the spies watch the screen, and the screen uses the
    // session's API client, so the session goes last.
    m_avisos.reset();
    m_mudou.reset();
    m_tela.reset();
    m_modais.reset();
    m_sessao.reset();
}

void TesteTelaCadastros::entrarEMontar(const QString& usuario)
{
    // The login comes before the screen is built, so the screen starts with the rights of this
    // user already known to the session.
    QVERIFY(m_sessao->entrar(usuario));
    // The null parent leaves the unique_ptr as the only owner. The spies are attached right away,
    // so their counts start at zero and cover everything the test triggers afterwards.
    m_tela = std::make_unique<TelaCadastros>(&m_sessao->api(), nullptr);
    m_avisos = std::make_unique<QSignalSpy>(m_tela.get(), &TelaCadastros::aviso);
    m_mudou = std::make_unique<QSignalSpy>(m_tela.get(), &TelaCadastros::cadastroMudou);
}

void TesteTelaCadastros::carregarArvore()
{
    // The count is taken before the refresh, and the wait asks for one more than that. A request
    // made earlier can't satisfy it.
    const int antes = m_sessao->contar(QStringLiteral("/app/hierarquia.php"));
    m_tela->atualizarHierarquia();
    // Three stages are awaited: the level definitions, the tree request reaching the server, and
    // the items being built. The last wait is needed because a request that has arrived doesn't
    // mean its reply is already drawn. Tests that select items or open level forms depend on both
    // the levels and the items.
    QTRY_VERIFY_WITH_TIMEOUT(!m_tela->niveis().isEmpty(), 20000);
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/hierarquia.php"), antes + 1));
    QTRY_VERIFY_WITH_TIMEOUT(arvore()->topLevelItemCount() > 0, 20000);
}

void TesteTelaCadastros::selecionar(const QString& tipo, int codigo)
{
    // Walks the items at every depth. UserRole holds the type and UserRole + 1 the code, and both
    // must match because codes repeat between types: the tests use state 1, city 1, company 1 and
    // room 1. Making the item current is what updates the hint and the buttons.
    for (QTreeWidgetItemIterator it(arvore()); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == tipo && (*it)->data(0, Qt::UserRole + 1).toInt() == codigo) {
            arvore()->setCurrentItem(*it);
            return;
        }
    }
    QFAIL("item não encontrado na árvore");
}

void TesteTelaCadastros::filtro_data()
{
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("barraVisivel");
    QTest::addColumn<int>("visiveis");
    QTest::addColumn<QString>("contagem");
    // The rows sit on both sides of the limit for showing the bar. With 6 lines the bar is hidden
    // and "rio" hides nothing; with 7 it appears, and "  RIO " is trimmed and compared without
    // case, so it finds just the "rio claro" line and the count reads "1 de 7".
    QTest::newRow("6 linhas: sem barra, texto ignorado")
        << 6 << QStringLiteral("rio") << false << 6 << QStringLiteral("6 registro(s)");
    QTest::newRow("7 linhas: brancos e maiúsculas")
        << 7 << QStringLiteral("  RIO ") << true << 1 << QStringLiteral("1 de 7 registro(s)");
    QTest::newRow("7 linhas: texto vazio") << 7 << QString() << true << 7 << QStringLiteral("7 registro(s)");
}

void TesteTelaCadastros::filtro()
{
    QFETCH(int, linhas);
    QFETCH(QString, texto);
    QWidget pagina;
    // The table is a child of the page but lives on the stack. Declared after the page, it is
    // destroyed first and detaches itself, so the page doesn't try to delete it.
    QTableWidget tabela(0, 2, &pagina);
    BarraFiltro* barra = TelaCadastros::montarLinhaDeFiltro(&tabela, &pagina, QStringLiteral("Filtrar…"));
    QCOMPARE(barra->campo()->objectName(), QStringLiteral("filtroDaLista"));
    QCOMPARE(barra->contagem()->objectName(), QStringLiteral("contagemDoFiltro"));
    QVERIFY(barra->campo()->isClearButtonEnabled());
    QVERIFY(barra->isHidden());
    auto encher = [&](int n) {
        tabela.setRowCount(n);
        for (int l = 0; l < n; ++l) {
            tabela.setItem(l, 0, new QTableWidgetItem(l == 0 ? QStringLiteral("rio claro") : QStringLiteral("Araras")));
            // Only odd lines get an item in the second column. The even ones leave a null item
            // there, so the filter is also exercised on cells that were never filled.
            if (l % 2)
                tabela.setItem(l, 1, new QTableWidgetItem(QStringLiteral("SP")));
        }
        TelaCadastros::aplicarFiltro(barra);
    };
    encher(linhas);
    barra->definirTexto(texto);
    // Uses isHidden because the page is never shown: isVisible would be false in every row,
    // whatever the filter decided.
    QTEST(!barra->isHidden(), "barraVisivel");
    // The two readings of the column differ by the number of hidden lines. For "  RIO " with 7
    // lines that gives 7 - (7 - 1) = 1 visible.
    QTEST(linhas - int(textosDaColuna(&tabela, 0, false).size() - textosDaColuna(&tabela, 0, true).size()), "visiveis");
    QTEST(barra->contagem()->text(), "contagem");

    // De 7 para 6 linhas numa recarga: a barra some e todas voltam, com o texto ainda na caixa.
    if (linhas == 7) {
        barra->definirTexto(QStringLiteral("rio"));
        encher(6);
        QVERIFY(barra->isHidden());
        QCOMPARE(textosDaColuna(&tabela, 0, true).size(), 6);
        QCOMPARE(barra->texto(), QStringLiteral("rio"));
    }
}

void TesteTelaCadastros::formularioEnviaERecarrega_data()
{
    QTest::addColumn<bool>("comMensagem");
    QTest::addColumn<QString>("mensagemDada");
    QTest::addColumn<QString>("aviso");
    // The first two rows tell apart an option that was never set and one that is set but returns
    // an empty text. Both must fall back to "Gravado.".
    QTest::newRow("sem a opção: Gravado.") << false << QString() << QStringLiteral("Gravado.");
    QTest::newRow("mensagem vazia: Gravado.") << true << QString() << QStringLiteral("Gravado.");
    QTest::newRow("mensagem própria") << true << QStringLiteral("Cidade salva.") << QStringLiteral("Cidade salva.");
}

void TesteTelaCadastros::formularioEnviaERecarrega()
{
    QFETCH(bool, comMensagem);
    QFETCH(QString, mensagemDada);
    entrarEMontar();
    m_sessao->servidor().roteirizar(QStringLiteral("/app/cidade_salvar.php"), RespostaSimulada::ok());
    TelaCadastros::OpcoesFormulario opcoes;
    QJsonObject ajustado;
    // The hook adds a field and keeps a copy of what it received. That copy is later compared with
    // the whole body, which proves that the hook runs after the fixed values are merged in and
    // that nothing is changed between it and the sending.
    opcoes.ajustarValores = [&](QJsonObject& v) {
        v.insert(QStringLiteral("extra"), true);
        ajustado = v;
    };
    if (comMensagem)
        opcoes.mensagemDeSucesso = [mensagemDada](const QJsonObject&) { return mensagemDada; };
    // The answer must be queued before abrirFormulario, because it runs while that call is still
    // in progress. The checks after the call don't wait for anything: they rely on the call
    // returning only once the save has finished and the form has closed.
    m_modais->responderDialogo([](QDialog* d) {
        auto* f = qobject_cast<FormularioGenerico*>(d);
        // Types "99" in a field whose fixed value is 5. The body must carry 5, so the fixed values
        // win over what was typed.
        preencher(f, QStringLiteral("codigo"), QStringLiteral("99"));
        preencher(f, QStringLiteral("nome"), QStringLiteral("Nova"));
        f->aoConfirmar();
    });
    m_tela->abrirFormulario(QStringLiteral("Nova cidade"),
                            {CampoForm::texto(QStringLiteral("codigo"), QStringLiteral("Código"), false, 0),
                             CampoForm::texto(QStringLiteral("nome"), QStringLiteral("Nome"), true, 0)},
                            QStringLiteral("/app/cidade_salvar.php"), {{QStringLiteral("codigo"), 5}}, opcoes);
    const auto pedidos = m_sessao->pedidos(QStringLiteral("/app/cidade_salvar.php"));
    QCOMPARE(pedidos.size(), 1);
    // The path is given already starting with /app. This catches a client that adds the prefix a
    // second time.
    QCOMPARE(m_sessao->contar(QStringLiteral("/app/app/cidade_salvar.php")), 0);
    const QJsonObject corpo = pedidos.first().json();
    QCOMPARE(corpo.value(QLatin1String("codigo")).toInt(), 5);
    QCOMPARE(corpo.value(QLatin1String("nome")).toString(), QStringLiteral("Nova"));
    QVERIFY(corpo.value(QLatin1String("extra")).toBool());
    QCOMPARE(ajustado, corpo);
    QCOMPARE(m_avisos->size(), 1);
    QTEST(m_avisos->first().first().toString(), "aviso");
    QCOMPARE(m_mudou->size(), 1);
    // A recarga completa: níveis (vazios), árvore, cidades e redes.
    for (const char* caminho :
         {"/app/hierarquia_campos.php", "/app/hierarquia.php", "/app/cidades.php", "/app/redes.php"})
        QVERIFY2(m_sessao->esperarPedidos(QLatin1String(caminho)), caminho);
    QCOMPARE(m_modais->inesperadas, 0);
}

void TesteTelaCadastros::erroMantemOFormulario()
{
    entrarEMontar();
    ServidorSimulado& srv = m_sessao->servidor();
    // Replies for the same path are used in the order they were queued: the first save is refused
    // with 422 and the second is accepted.
    srv.roteirizar(
        QStringLiteral("/app/cidade_salvar.php"),
        RespostaSimulada::json(422,
                               {{QStringLiteral("ok"), false},
                                {QStringLiteral("erros"),
                                 QJsonArray{QStringLiteral("Nome repetido."), QStringLiteral("Escolha o estado.")}}}));
    srv.roteirizar(QStringLiteral("/app/cidade_salvar.php"), RespostaSimulada::ok());
    QStringList erros;
    m_modais->responderDialogo([&](QDialog* d) {
        auto* f = qobject_cast<FormularioGenerico*>(d);
        preencher(f, QStringLiteral("nome"), QStringLiteral("Primeira"));
        f->aoConfirmar();
        // The reply arrives while the form is open, so the handler keeps the events running until
        // the message appears. Confirming again before that would not exercise a retry after an
        // error.
        QTRY_VERIFY_WITH_TIMEOUT(!mensagem(f).isEmpty(), 20000);
        erros << mensagem(f);
        // After a refusal the form must still be on screen with its confirm button enabled again,
        // or the user couldn't correct and resend.
        QVERIFY(f->isVisible());
        QVERIFY(f->findChild<QPushButton*>(QStringLiteral("confirmarDoFormulario"))->isEnabled());
        preencher(f, QStringLiteral("nome"), QStringLiteral("Corrigida"));
        f->aoConfirmar();
    });
    m_tela->abrirFormulario(QStringLiteral("Nova cidade"),
                            {CampoForm::texto(QStringLiteral("nome"), QStringLiteral("Nome"), true, 0)},
                            QStringLiteral("/app/cidade_salvar.php"), {}, {});
    // The two errors in the reply's list become one message, joined by a space.
    QCOMPARE(erros, QStringList{QStringLiteral("Nome repetido. Escolha o estado.")});
    const auto pedidos = m_sessao->pedidos(QStringLiteral("/app/cidade_salvar.php"));
    QCOMPARE(pedidos.size(), 2);
    QCOMPARE(pedidos.at(1).json().value(QLatin1String("nome")).toString(), QStringLiteral("Corrigida"));
    // Two requests but one notice and one change signal: the refused save must produce neither.
    QCOMPARE(m_avisos->size(), 1);
    QCOMPARE(m_mudou->size(), 1);
}

void TesteTelaCadastros::cancelarComGravacaoPendente()
{
    entrarEMontar();
    RespostaSimulada lenta = RespostaSimulada::ok();
    // The delay keeps the save in flight while the handler calls reject right after confirming.
    // With an immediate reply the form might close by success and the cancel would not be tested.
    lenta.atrasoMs = 200;
    m_sessao->servidor().roteirizar(QStringLiteral("/app/cidade_salvar.php"), lenta);
    m_modais->responderDialogo([](QDialog* d) {
        auto* f = qobject_cast<FormularioGenerico*>(d);
        preencher(f, QStringLiteral("nome"), QStringLiteral("X"));
        f->aoConfirmar();
        f->reject();
    });
    m_tela->abrirFormulario(QStringLiteral("Nova cidade"),
                            {CampoForm::texto(QStringLiteral("nome"), QStringLiteral("Nome"), true, 0)},
                            QStringLiteral("/app/cidade_salvar.php"), {}, {});
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/cidade_salvar.php")));
    // A gravação deu certo com o formulário fechado: nada aparece, mas as listas são relidas.
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/cidades.php")));
    // These zeros are read only after the wait for the city list. The reload comes from the
    // finished save, so the reply has been handled by now; checked earlier, the zeros would hold
    // just because nothing had happened yet.
    QCOMPARE(m_avisos->size(), 0);
    QCOMPARE(m_mudou->size(), 0);
}

void TesteTelaCadastros::exclusaoSoComExcluir_data()
{
    // The answer is the index of the clicked button in the question, with -1 for a box closed
    // without a choice. Only index 1 may delete.
    QTest::addColumn<int>("resposta");
    QTest::addColumn<bool>("exclui");
    QTest::newRow("caixa fechada") << -1 << false;
    QTest::newRow("Cancelar (também Enter e Esc)") << 0 << false;
    QTest::newRow("clique em Excluir") << 1 << true;
}

void TesteTelaCadastros::exclusaoSoComExcluir()
{
    QFETCH(int, resposta);
    QFETCH(bool, exclui);
    entrarEMontar();
    m_tela->atualizarCidades();
    auto* tabela = m_tela->findChild<QTableWidget*>(QStringLiteral("tabelaCidades"));
    QTRY_VERIFY_WITH_TIMEOUT(tabela->rowCount() > 0, 20000);
    tabela->setCurrentCell(0, 0);
    // The name is read before the click, since the question must quote the row that was selected
    // at that moment.
    const QString nome = tabela->item(0, 0)->text();
    // The answer is queued before the click, because the question opens while the click is being
    // handled.
    m_modais->responderEscolha(resposta);
    m_sessao->servidor().roteirizar(QStringLiteral("/app/cidade_excluir.php"), RespostaSimulada::ok());
    botao("botaoExcluirCidade")->click();

    QCOMPARE(m_modais->escolhas.size(), 1);
    const CaixaMensagem::Escolha& e = m_modais->escolhas.first();
    QCOMPARE(e.titulo, QStringLiteral("Confirmar exclusão"));
    QCOMPARE(e.icone, QMessageBox::Warning);
    QCOMPARE(e.texto, QStringLiteral("Excluir esta cidade?\n\n“%1”").arg(nome));
    QCOMPARE(e.botoes.size(), 2);
    // The button order is part of the contract: the default and the escape button are given as
    // indexes, and both point at 0. Swapping the two buttons without changing those indexes would
    // make Enter delete.
    QCOMPARE(e.botoes.at(0).texto, QStringLiteral("Cancelar"));
    QCOMPARE(e.botoes.at(0).papel, QMessageBox::RejectRole);
    QCOMPARE(e.botoes.at(1).texto, QStringLiteral("Excluir"));
    QCOMPARE(e.botoes.at(1).papel, QMessageBox::DestructiveRole);
    QCOMPARE(e.padrao, 0);
    QCOMPARE(e.escape, 0);
    if (exclui) {
        QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/cidade_excluir.php")));
        QCOMPARE(m_sessao->pedidos(QStringLiteral("/app/cidade_excluir.php")).first().json(),
                 QJsonObject({{QStringLiteral("codigo"), tabela->item(0, 0)->data(Qt::UserRole + 1).toInt()}}));
        QTRY_COMPARE_WITH_TIMEOUT(m_mudou->size(), 1, 20000);
        QCOMPARE(m_avisos->last().first().toString(), QStringLiteral("Cidade excluída."));
    } else {
        // For a closed box and for Cancel, no delete request may reach the server, even though a
        // successful reply is queued.
        QCOMPARE(m_sessao->contar(QStringLiteral("/app/cidade_excluir.php")), 0);
    }
}

void TesteTelaCadastros::listaMudouDeLugar()
{
    entrarEMontar();
    m_tela->atualizarCidades();
    auto* tabela = m_tela->findChild<QTableWidget*>(QStringLiteral("tabelaCidades"));
    QTRY_VERIFY_WITH_TIMEOUT(tabela->rowCount() > 0, 20000);
    tabela->setCurrentCell(0, 0);
    // Writes a code into the cell that the loaded list doesn't have, so the table and the list
    // disagree about the row. The screen must refuse with a notice before it asks anything, rather
    // than delete a record other than the one shown.
    tabela->item(0, 0)->setData(Qt::UserRole + 1, 424242);
    botao("botaoExcluirCidade")->click();
    QCOMPARE(m_modais->escolhas.size(), 0);
    QCOMPARE(m_avisos->last().first().toString(),
             QStringLiteral("A lista mudou de lugar. Recarregue a aba antes de excluir."));

    // Cell (-1, -1) leaves the table without a current row. That is a different case from the
    // mismatch above and has its own notice.
    tabela->setCurrentCell(-1, -1);
    botao("botaoExcluirCidade")->click();
    QCOMPARE(m_avisos->last().first().toString(), QStringLiteral("Escolha uma cidade na lista."));
}

void TesteTelaCadastros::corposDaHierarquia_data()
{
    QTest::addColumn<QString>("acao");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("caminho");
    // "fixos" holds the keys whose values the test checks. For "pai" and "codigo" the absence is
    // checked too, so a row without "pai" means it must not be sent.
    QTest::addColumn<QJsonObject>("fixos");
    const QString salvar = QStringLiteral("/app/hierarquia_salvar.php");
    const QString excluir = QStringLiteral("/app/hierarquia_excluir.php");
    auto t = [](const char* x) { return QString::fromUtf8(x); };
    QTest::newRow("novo sem seleção cria estado sem pai")
        << t("novo") << QString() << 0 << salvar << QJsonObject{{t("tipo"), t("estados")}};
    // Creating goes one level below the selected item: the body's type is the child level and
    // "pai" is the selected code. With city 1 selected, the new item is a company with "pai" 1.
    QTest::newRow("novo num estado cria cidade")
        << t("novo") << t("estados") << 1 << salvar << QJsonObject{{t("tipo"), t("cidades")}, {t("pai"), 1}};
    QTest::newRow("novo numa cidade cria empresa")
        << t("novo") << t("cidades") << 1 << salvar << QJsonObject{{t("tipo"), t("empresas")}, {t("pai"), 1}};
    QTest::newRow("novo numa empresa cria sala")
        << t("novo") << t("empresas") << 1 << salvar << QJsonObject{{t("tipo"), t("salas")}, {t("pai"), 1}};
    QTest::newRow("editar estado: sem pai")
        << t("editar") << t("estados") << 1 << salvar << QJsonObject{{t("tipo"), t("estados")}, {t("codigo"), 1}};
    QTest::newRow("editar sala: com pai") << t("editar") << t("salas") << 1 << salvar
                                          << QJsonObject{{t("tipo"), t("salas")}, {t("codigo"), 1}, {t("pai"), 1}};
    // Deleting and saving treat the top level differently. Saving a state leaves "pai" out, while
    // deleting one sends it as 0.
    QTest::newRow("excluir estado: pai 0") << t("excluir") << t("estados") << 2 << excluir
                                           << QJsonObject{{t("tipo"), t("estados")}, {t("codigo"), 2}, {t("pai"), 0}};
}

void TesteTelaCadastros::corposDaHierarquia()
{
    QFETCH(QString, acao);
    QFETCH(QString, tipo);
    QFETCH(int, codigo);
    QFETCH(QString, caminho);
    QFETCH(QJsonObject, fixos);
    entrarEMontar();
    carregarArvore();
    if (!tipo.isEmpty())
        selecionar(tipo, codigo);
    QString titulo;
    QJsonObject padroes;
    // The form answer and the confirmation are both prepared in every row, though each action uses
    // only one: creating and editing open the form, deleting asks the question. The form's values
    // are copied before any typing, so they show what it opened with.
    m_modais->responderDialogo([&](QDialog* d) {
        auto* f = qobject_cast<FormularioGenerico*>(d);
        titulo = f->windowTitle();
        padroes = f->valores();
        if (acao == QLatin1String("novo")) {
            preencher(f, QStringLiteral("nome"), QStringLiteral("Novo item"));
            // Typed in lower case on purpose: when a state is created, the body must carry "RJ".
            preencher(f, QStringLiteral("sigla"), QStringLiteral("rj"));
        }
        f->aoConfirmar();
    });
    m_modais->confirmarDestrutiva();
    if (acao == QLatin1String("novo"))
        m_tela->novoNivel();
    else if (acao == QLatin1String("editar"))
        m_tela->editarNivel();
    else
        m_tela->excluirNivel();
    QVERIFY(m_sessao->esperarPedidos(caminho));
    const QJsonObject corpo = m_sessao->pedidos(caminho).first().json();
    // Compares JSON values, so the type counts as well: a code sent as the text "1" would not
    // equal the number 1.
    for (auto it = fixos.constBegin(); it != fixos.constEnd(); ++it)
        QCOMPARE(corpo.value(it.key()), it.value());
    QCOMPARE(corpo.contains(QLatin1String("pai")), fixos.contains(QLatin1String("pai")));
    QCOMPARE(corpo.contains(QLatin1String("codigo")), fixos.contains(QLatin1String("codigo")));
    if (acao == QLatin1String("novo")) {
        QVERIFY(titulo.startsWith(QStringLiteral("Novo: ")));
        if (fixos.value(QLatin1String("tipo")) == QLatin1String("estados"))
            QCOMPARE(corpo.value(QLatin1String("sigla")).toString(), QStringLiteral("RJ")); // campo "maiusculo"
    } else if (acao == QLatin1String("editar")) {
        // O formulário abre com o que o item guarda; o número guardado vira o seu texto.
        QVERIFY(titulo.startsWith(QStringLiteral("Editar ")));
        QVERIFY(!padroes.value(QLatin1String("nome")).toString().isEmpty());
        // toString gives an empty string for a JSON number, so this passes only if "andar" was
        // sent as the text "1".
        if (tipo == QLatin1String("salas"))
            QCOMPARE(corpo.value(QLatin1String("andar")).toString(), QStringLiteral("1"));
    } else {
        // Exactly "tipo", "codigo" and "pai": nothing else about the item may go along with a
        // deletion.
        QCOMPARE(corpo.size(), 3);
        QCOMPARE(m_modais->escolhas.first().texto, QStringLiteral("Excluir este item?\n\n“Minas Gerais”"));
    }
}

void TesteTelaCadastros::edicaoSemCamposDoNivel()
{
    entrarEMontar();
    carregarArvore();
    // The tree is loaded before this reply is queued, so there are items to select. The empty
    // reply is then taken by the next request for the level fields, which removes the levels while
    // the tree stays on screen.
    m_sessao->servidor().roteirizar(QStringLiteral("/app/hierarquia_campos.php"),
                                    RespostaSimulada::ok({{QStringLiteral("niveis"), QJsonArray()}}));
    const int antes = m_sessao->contar(QStringLiteral("/app/hierarquia_campos.php"));
    // Os níveis somem (resposta sem "niveis"): a edição não abre um formulário vazio.
    m_tela->carregarCamposHierarquia();
    QTRY_VERIFY_WITH_TIMEOUT(m_tela->niveis().isEmpty(), 20000);
    selecionar(QStringLiteral("estados"), 1);
    m_tela->editarNivel();
    QCOMPARE(m_avisos->last().first().toString(),
             QStringLiteral("Os campos da hierarquia ainda não chegaram do servidor."));
    // Two new requests are expected: the reload made by the test and another one made by
    // editarNivel, which asks for the fields again when it finds none. The item itself is not read
    // and no dialog opens.
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/hierarquia_campos.php"), antes + 2));
    QCOMPARE(m_sessao->contar(QStringLiteral("/app/hierarquia_item.php")), 0);
    QCOMPARE(m_modais->dialogos.size(), 0);
    m_tela->novoNivel();
    QCOMPARE(m_avisos->last().first().toString(),
             QStringLiteral("Os campos da hierarquia ainda não chegaram do servidor."));
}

void TesteTelaCadastros::arvoreEDica()
{
    entrarEMontar();
    carregarArvore();
    QTreeWidget* a = arvore();
    QTreeWidgetItem* estado = a->topLevelItem(0);
    QCOMPARE(estado->text(0), QStringLiteral("São Paulo"));
    QCOMPARE(estado->text(1), QStringLiteral("SP"));
    QVERIFY(estado->text(2).endsWith(QStringLiteral("cidade(s)")));
    QVERIFY(estado->isExpanded());
    // The second state has no cities and must still show a zero count instead of an empty cell.
    QCOMPARE(a->topLevelItem(1)->text(2), QStringLiteral("0 cidade(s)"));
    QVERIFY(!m_tela->opcoesSalas().isEmpty());
    // A room's label is built from city, company and room, without the state. Its value is the
    // code as text, the form a combo's item data is compared in by preencher.
    QCOMPARE(m_tela->opcoesSalas().first().rotulo, QStringLiteral("Rio Claro / Provedor Demo / CPD"));
    QCOMPARE(m_tela->opcoesSalas().first().valor, QStringLiteral("1"));

    auto* dica = m_tela->findChild<QLabel*>(QStringLiteral("dicaHierarquia"));
    // Plain text makes an item's name appear literally in the hint, even if it contains something
    // that looks like markup.
    QCOMPARE(dica->textFormat(), Qt::PlainText);
    QVERIFY(dica->text().startsWith(QStringLiteral("Nada selecionado")));
    selecionar(QStringLiteral("empresas"), 1);
    QCOMPARE(dica->text(), QStringLiteral("Selecionado: Empresa “Provedor Demo”. “Novo” cria sala dentro dele."));
    QVERIFY(!botao("botaoPlanta")->isEnabled());
    QSignalSpy planta(m_tela.get(), &TelaCadastros::abrirPlantaPedida);
    // Calls the method directly while its button is disabled. The check for a room must therefore
    // live in the method too, not just in the button's state.
    m_tela->abrirPlantaDaSala();
    QCOMPARE(planta.size(), 0);
    QCOMPARE(m_avisos->last().first().toString(), QStringLiteral("Escolha uma SALA na árvore para abrir a planta."));

    selecionar(QStringLiteral("salas"), 1);
    QVERIFY(!botao("botaoNovoNivel")->isEnabled());
    QCOMPARE(botao("botaoNovoNivel")->toolTip(),
             QStringLiteral("A sala é o último nível: não há o que criar dentro dela."));
    QVERIFY(botao("botaoPlanta")->isEnabled());
    botao("botaoPlanta")->click();
    QCOMPARE(planta.size(), 1);
    QCOMPARE(planta.first().at(0).toInt(), 1);
    QCOMPARE(planta.first().at(1).toString(), QStringLiteral("CPD"));

    // Esc com o foco na árvore limpa a seleção, e os botões seguem.
    QWidget janela;
    // The key press needs a focused widget in an active window, and the screen itself is never
    // shown in these tests. The page is borrowed by a temporary window; show is called on it
    // because changing the parent hides a widget.
    QWidget* pagina = m_tela->paginaHierarquia();
    pagina->setParent(&janela);
    pagina->show();
    janela.show();
    janela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    a->setFocus();
    QTest::keyClick(a, Qt::Key_Escape);
    // The page must go back to the screen before the temporary window is destroyed at the end of
    // the test. A window deletes its children, and the screen would be left pointing at a page
    // that no longer exists.
    pagina->setParent(m_tela.get());
    QVERIFY(!a->currentItem());
    QVERIFY(!botao("botaoLimparSelecao")->isEnabled());
    QVERIFY(dica->text().startsWith(QStringLiteral("Nada selecionado")));
}

void TesteTelaCadastros::direitosPorPagina_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<bool>("criar");
    QTest::addColumn<bool>("editar");
    QTest::newRow("administração: tudo") << QStringLiteral("admin") << true << true;
    QTest::newRow("só ver") << QStringLiteral("semdireitos") << false << false;
}

void TesteTelaCadastros::direitosPorPagina()
{
    QFETCH(QString, usuario);
    QFETCH(bool, criar);
    QFETCH(bool, editar);
    entrarEMontar(usuario);
    carregarArvore();
    // Refreshing the networks fills the city table as well, so the wait below covers both tables.
    m_tela->atualizarRedes();
    auto* cidades = m_tela->findChild<QTableWidget*>(QStringLiteral("tabelaCidades"));
    auto* redes = m_tela->findChild<QTableWidget*>(QStringLiteral("tabelaRedes"));
    QTRY_VERIFY_WITH_TIMEOUT(cidades->rowCount() > 0 && redes->rowCount() > 0, 20000);
    // Checked with nothing selected, when "Novo" would create a state, so only the right to create
    // decides. Editing and deleting need a current item, which is why a state is selected before
    // they are checked.
    QCOMPARE(botao("botaoNovoNivel")->isEnabled(), criar);
    selecionar(QStringLiteral("estados"), 1);
    QCOMPARE(botao("botaoEditarNivel")->isEnabled(), editar);
    QCOMPARE(botao("botaoExcluirNivel")->isEnabled(), editar);
    // One flag serves all six buttons because "criar" and "editar" are equal in both rows of data.
    // A row in which they differ would need the edit and delete buttons compared with "editar".
    for (const char* nome : {"botaoNovaCidade", "botaoEditarCidade", "botaoExcluirCidade", "botaoNovaRede",
                             "botaoEditarRede", "botaoExcluirRede"})
        QVERIFY2(botao(nome)->isEnabled() == criar, nome);
    // Viewing the topology and the map doesn't depend on the right to edit, so both stay enabled
    // for the read-only user.
    QVERIFY(botao("botaoTopologia")->isEnabled());
    QVERIFY(botao("botaoVerNoMapa")->isEnabled());
    if (!editar) {
        cidades->setCurrentCell(0, 0);
        // A double click is a second way into editing that disabled buttons don't block. For a
        // read-only user it must give the notice and must not request the network's data.
        Q_EMIT cidades->cellDoubleClicked(0, 0);
        QCOMPARE(m_avisos->last().first().toString(), QStringLiteral("Seu perfil só vê as cidades — não as edita."));
        redes->setCurrentCell(0, 0);
        Q_EMIT redes->cellDoubleClicked(0, 0);
        QCOMPARE(m_avisos->last().first().toString(), QStringLiteral("Seu perfil só vê as redes — não as edita."));
        QCOMPARE(m_sessao->contar(QStringLiteral("/app/rede.php")), 0);
    }
}

void TesteTelaCadastros::celulasEAlertas()
{
    entrarEMontar();
    ServidorSimulado& srv = m_sessao->servidor();
    srv.roteirizar(QStringLiteral("/app/redes.php"), RespostaSimulada::json(200, fixture("redes_tolerante.json")));
    srv.roteirizar(QStringLiteral("/app/cidades.php"), RespostaSimulada::json(200, fixture("cidades_tolerante.json")));
    // The theme is applied before the data arrives, so that the alert built from the reply uses
    // the colours checked further down.
    m_tela->aplicarTema(Tema::claro());
    m_tela->atualizarRedes();
    auto* redes = m_tela->findChild<QTableWidget*>(QStringLiteral("tabelaRedes"));
    auto* cidades = m_tela->findChild<QTableWidget*>(QStringLiteral("tabelaCidades"));
    QTRY_COMPARE_WITH_TIMEOUT(redes->rowCount(), 3, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(cidades->rowCount(), 3, 20000);

    QCOMPARE(textosDaLinha(redes, 0),
             (QStringList{QStringLiteral("Centro"), QStringLiteral("Rio Claro / SP"), QStringLiteral("10.0.0.0/8"),
                          QStringLiteral("100"), QStringLiteral("LAN"), QStringLiteral("12"),
                          QStringLiteral("Ana em 01/02/2026")}));
    QCOMPARE(textosDaLinha(redes, 1),
             (QStringList{QStringLiteral("Sem cidade"), QStringLiteral("— (defina)"), QStringLiteral("—"),
                          QStringLiteral("—"), QStringLiteral("—"), QStringLiteral("0"), QStringLiteral("0")}));
    // Takes columns 1 to 3 only: city, address range and VLAN, which must fall back to the same
    // placeholders as in the line above.
    QCOMPARE(textosDaLinha(redes, 2).mid(1, 3),
             (QStringList{QStringLiteral("— (defina)"), QStringLiteral("—"), QStringLiteral("—")}));
    QCOMPARE(redes->item(0, 5)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    // The cell carries the numeric code that selection and deletion use, while the option list
    // carries the same code as text: 7 and "7". The two networks without a city remain in the
    // options, so there are 3.
    QCOMPARE(redes->item(0, 0)->data(Qt::UserRole + 1).toInt(), 7);
    QCOMPARE(m_tela->opcoesRedes().size(), 3);
    QCOMPARE(m_tela->opcoesRedes().at(0).valor, QStringLiteral("7"));
    auto* alertaRedes = m_tela->paginaRedes()->findChild<QLabel*>(QStringLiteral("alerta"));
    QVERIFY(!alertaRedes->isHidden());
    QVERIFY(alertaRedes->text().startsWith(QStringLiteral("2 rede(s) ainda sem cidade")));
    // "editar" e "excluir" que não são booleanos contam como falsos.
    QVERIFY(botao("botaoNovaRede")->isEnabled());
    QVERIFY(!botao("botaoEditarRede")->isEnabled());
    QVERIFY(!botao("botaoExcluirRede")->isEnabled());

    QCOMPARE(cidades->item(0, 2)->text().size(), 60);
    QCOMPARE(cidades->item(0, 2)->toolTip().size(), 60);
    QVERIFY(cidades->item(1, 2)->text().endsWith(QStringLiteral("…")));
    QCOMPARE(cidades->item(1, 3)->text(), QStringLiteral("0"));
    QCOMPARE(cidades->item(2, 2)->text(), QStringLiteral("—"));
    QVERIFY(cidades->item(2, 2)->toolTip().isEmpty());
    auto* alertaCidades = m_tela->paginaCidades()->findChild<QLabel*>(QStringLiteral("alerta"));
    QVERIFY(!alertaCidades->isHidden());
    QVERIFY(alertaCidades->text().contains(QStringLiteral("color:%1").arg(Tema::claro().erro.name())));
    // With no state registered a city has nowhere to belong, so creating is disabled and the
    // tooltip says where to go first.
    QVERIFY(!botao("botaoNovaCidade")->isEnabled());
    QCOMPARE(botao("botaoNovaCidade")->toolTip(), QStringLiteral("Cadastre um estado antes, na Hierarquia."));
    QSignalSpy hierarquia(m_tela.get(), &TelaCadastros::abrirHierarquiaPedida);
    // The link in the alert and the button lead to the same place, so the two actions must give
    // two signals.
    Q_EMIT alertaCidades->linkActivated(QStringLiteral("#"));
    botao("botaoEstados")->click();
    QCOMPARE(hierarquia.size(), 2);

    // A próxima resposta conta de novo: no modelo de demonstração, uma rede sem cidade.
    m_tela->carregarRedes();
    QTRY_VERIFY_WITH_TIMEOUT(alertaRedes->text().startsWith(QStringLiteral("1 rede(s)")), 20000);
    QVERIFY(!alertaRedes->isHidden());
}

void TesteTelaCadastros::semEstadoESemCidade()
{
    entrarEMontar();
    ServidorSimulado& srv = m_sessao->servidor();
    const QJsonObject vazio{{QStringLiteral("cidades"), QJsonArray()}, {QStringLiteral("estados"), QJsonArray()}};
    srv.roteirizar(QStringLiteral("/app/cidades.php"), RespostaSimulada::ok(vazio));
    // novaCidade asks the server for the lists before it decides, so the notice comes later and
    // has to be awaited. The empty reply is queued again before novaRede because each queued reply
    // serves one request.
    m_tela->novaCidade();
    QTRY_VERIFY_WITH_TIMEOUT(!m_avisos->isEmpty(), 20000);
    QCOMPARE(m_avisos->last().first().toString(),
             QStringLiteral("Nenhum estado cadastrado. Cadastre o estado na aba Hierarquia."));
    srv.roteirizar(QStringLiteral("/app/cidades.php"), RespostaSimulada::ok(vazio));
    m_tela->novaRede();
    // The count is cumulative: one notice from novaCidade plus one from novaRede.
    QTRY_COMPARE_WITH_TIMEOUT(m_avisos->size(), 2, 20000);
    QCOMPARE(m_avisos->last().first().toString(),
             QStringLiteral("Nenhuma cidade cadastrada. Toda rede fica dentro de uma cidade — cadastre a cidade "
                            "primeiro na aba Cidades."));
    QCOMPARE(m_modais->dialogos.size(), 0);
    // Sem a rota respondendo, nada abre e nada continua.
    srv.roteirizar(QStringLiteral("/app/cidades.php"), RespostaSimulada::erro(500, QStringLiteral("falhou")));
    // On a failed request the signal comes from the API client, not from the screen. The notice
    // count staying at 2 shows that the screen didn't go on to claim there are no states.
    QSignalSpy falhou(&m_sessao->api(), &ClienteApi::falhou);
    m_tela->novaCidade();
    QVERIFY(falhou.wait(20000));
    QCOMPARE(m_avisos->size(), 2);
}

void TesteTelaCadastros::redeEditadaEExcluida()
{
    entrarEMontar();
    m_tela->atualizarRedes();
    auto* redes = m_tela->findChild<QTableWidget*>(QStringLiteral("tabelaRedes"));
    // The city options are awaited too: the simulated reply below takes its city from them, and
    // the form must find that city in its list.
    QTRY_VERIFY_WITH_TIMEOUT(redes->rowCount() > 0 && !m_tela->opcoesCidades().isEmpty(), 20000);
    redes->setCurrentCell(0, 0);
    const int codigo = redes->item(0, 0)->data(Qt::UserRole + 1).toInt();
    // A leitura da rede traz outro código e a cor automática: vale o da tabela, e a cor fica travada.
    QJsonObject rede = fixture("redes_tolerante.json"); // só para ter um objeto qualquer
    // The reply names the city "cidade_codigo" and gives a number, while the form's field is
    // "cidade" and works with text. The null VLAN must open as an empty field.
    rede = {{QStringLiteral("rede"),
             QJsonObject{{QStringLiteral("codigo"), 999},
                         {QStringLiteral("nome"), QStringLiteral("Lida")},
                         {QStringLiteral("cidade_codigo"), m_tela->opcoesCidades().first().valor.toInt()},
                         {QStringLiteral("vlan"), QJsonValue()},
                         {QStringLiteral("cor_auto"), true}}}};
    m_sessao->servidor().roteirizar(QStringLiteral("/app/rede.php"), RespostaSimulada::ok(rede));
    QString titulo;
    bool corTravada = false, corDestravada = false;
    QJsonObject valores;
    m_modais->responderDialogo([&](QDialog* d) {
        auto* f = qobject_cast<FormularioGenerico*>(d);
        titulo = f->windowTitle();
        // With the automatic colour on, the colour editor starts locked. One click on the toggle
        // must unlock it at once, without reopening the form. The values are copied before reject,
        // which ends the edit without saving.
        corTravada = !f->editorDoCampo(QStringLiteral("cor_canvas"))->isEnabled();
        auto* automatica = qobject_cast<QAbstractButton*>(f->editorDoCampo(QStringLiteral("cor_auto")));
        automatica->click();
        corDestravada = f->editorDoCampo(QStringLiteral("cor_canvas"))->isEnabled();
        valores = f->valores();
        f->reject();
    });
    botao("botaoEditarRede")->click();
    // Editing first reads the network from the server, so the form opens some time after the
    // click.
    QTRY_COMPARE_WITH_TIMEOUT(m_modais->dialogos.size(), 1, 20000);
    QCOMPARE(titulo, QStringLiteral("Editar rede: Lida"));
    QVERIFY(corTravada);
    QVERIFY(corDestravada);
    QCOMPARE(valores.value(QLatin1String("cidade")).toString(), m_tela->opcoesCidades().first().valor);
    QCOMPARE(valores.value(QLatin1String("vlan")).toString(), QString());
    QCOMPARE(
        m_sessao->pedidos(QStringLiteral("/app/rede.php")).first().consulta.queryItemValue(QStringLiteral("codigo")),
        QString::number(codigo));

    // A exclusão pergunta com o que ela leva junto; cancelar não envia nada.
    m_modais->responderEscolha(0);
    botao("botaoExcluirRede")->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_modais->escolhas.size(), 1, 20000);
    const QString texto = m_modais->escolhas.first().texto;
    QVERIFY(texto.startsWith(QStringLiteral("Excluir a rede “%1”?\n\n").arg(redes->item(0, 0)->text())));
    QVERIFY(texto.contains(QStringLiteral("ficam sem rede")));
    QCOMPARE(m_sessao->contar(QStringLiteral("/app/rede_excluir.php")), 0);
    m_modais->confirmarDestrutiva();
    botao("botaoExcluirRede")->click();
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/rede_excluir.php")));
    QCOMPARE(m_sessao->pedidos(QStringLiteral("/app/rede_excluir.php")).first().json(),
             QJsonObject({{QStringLiteral("codigo"), codigo}}));
    // One change signal for the whole test so far: the rejected edit and the cancelled deletion
    // must not have added any.
    QTRY_COMPARE_WITH_TIMEOUT(m_mudou->size(), 1, 20000);
    QCOMPARE(m_avisos->last().first().toString(), QStringLiteral("Rede excluída."));

    QSignalSpy verNoMapa(m_tela.get(), &TelaCadastros::verNoMapa);
    // Without a current row the button stays usable, but the screen must answer with a notice
    // instead of sending the signal.
    redes->setCurrentCell(-1, -1);
    botao("botaoVerNoMapa")->click();
    QCOMPARE(verNoMapa.size(), 0);
    QCOMPARE(m_avisos->last().first().toString(), QStringLiteral("Escolha uma rede na lista."));
}

void TesteTelaCadastros::novaRedeChegaAoMapa()
{
    entrarEMontar();
    // O servidor recusa uma rede sem cidade mesmo que o formulário deixe passar:
    // o erro fica no formulário, que continua aberto para a correção.
    m_sessao->servidor().roteirizar(
        QStringLiteral("/app/rede_salvar.php"),
        RespostaSimulada::json(422,
                               {{QStringLiteral("ok"), false},
                                {QStringLiteral("erros"), QJsonArray{QStringLiteral("Escolha a cidade.")}}}));
    QString erroMostrado;
    QString cidade;
    m_modais->responderDialogo([&](QDialog* d) {
        auto* f = qobject_cast<FormularioGenerico*>(d);
        // Index 0 is the prompt, so index 1 is the first real city. Its data, not its label, is
        // what preencher needs and what the body must carry.
        auto* combo = qobject_cast<QComboBox*>(f->editorDoCampo(QStringLiteral("cidade")));
        QCOMPARE(combo->currentText(), QStringLiteral("(escolha a cidade)"));
        cidade = combo->itemData(1).toString();
        preencher(f, QStringLiteral("nome_rede"), QStringLiteral("Rede nova"));
        preencher(f, QStringLiteral("cidade"), cidade);
        preencher(f, QStringLiteral("cidr"), QStringLiteral("10.9.0.0/16"));
        f->aoConfirmar();
        QTRY_VERIFY_WITH_TIMEOUT(!mensagem(f).isEmpty(), 20000);
        erroMostrado = mensagem(f);
        // Confirms again with the same values. Only the first save has a queued refusal, so this
        // one gets the simulated server's own answer and the network is really stored, which the
        // map check below depends on.
        f->aoConfirmar();
    });
    m_tela->novaRede();
    // novaRede has to fetch the cities before it opens the form, so the end of the whole flow is
    // awaited through the change signal, which the refused first save doesn't send.
    QTRY_COMPARE_WITH_TIMEOUT(m_mudou->size(), 1, 20000);
    QCOMPARE(erroMostrado, QStringLiteral("Escolha a cidade."));
    const auto pedidos = m_sessao->pedidos(QStringLiteral("/app/rede_salvar.php"));
    QCOMPARE(pedidos.size(), 2);
    const QJsonObject corpo = pedidos.last().json();
    QCOMPARE(corpo.value(QLatin1String("nome_rede")).toString(), QStringLiteral("Rede nova"));
    QCOMPARE(corpo.value(QLatin1String("cidade")).toString(), cidade);
    QCOMPARE(corpo.value(QLatin1String("vlan")).toString(), QString());
    QVERIFY(corpo.value(QLatin1String("cor_canvas")).toString().startsWith(QLatin1Char('#')));
    // The default is true on purpose: a missing or non-boolean "cor_auto" would read as true and
    // fail, so the body must hold an explicit false.
    QCOMPARE(corpo.value(QLatin1String("cor_auto")).toBool(true), false);
    // A new network has no code yet. Sending one could make the save look like the edit of an
    // existing network.
    QVERIFY(!corpo.contains(QLatin1String("codigo")));

    // The spy is created before the request so that the reply can't be missed. Its first argument
    // carries the whole map as a Mapa.
    QSignalSpy mapa(&m_sessao->api(), &ClienteApi::mapaRecebido);
    m_sessao->api().buscarMapa();
    QVERIFY(mapa.wait(20000));
    const Mapa m = qvariant_cast<Mapa>(mapa.first().first());
    // The name alone isn't enough: the network must also reach the map with its city filled in,
    // which shows that the code chosen in the form was accepted as a real city.
    const bool achou = std::any_of(m.redes.cbegin(), m.redes.cend(), [](const Rede& r) {
        return r.nome == QLatin1String("Rede nova") && !r.cidade.isEmpty();
    });
    QVERIFY(achou);
}

// Supplies the main function, with the application object that widgets need, and runs the test
// slots. The .moc include below is required because a class with Q_OBJECT is defined in this
// source file instead of a header.
QTEST_MAIN(TesteTelaCadastros)
#include "TesteTelaCadastros.moc"
