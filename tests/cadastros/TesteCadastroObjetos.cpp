// A página de objetos contra o servidor simulado: células, direitos e alerta,
// a edição (rede fora das escolhas, cor, escala que falta), os corpos com
// números vazios, a exclusão com os enlaces, o "Ver no mapa" e o objeto criado
// num ponto do mapa.
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "ConfiguracoesTemporarias.h"
#include "LeituraTabela.h"
#include "ModeloDemo.h"
#include "RespostasModais.h"
#include "ServidorSimulado.h"
#include "SessaoSimulada.h"
#include "cadastros/LeituraCadastros.h"
#include "cadastros/TelaCadastros.h"
#include "nucleo/ClienteApi.h"
#include "widgets/FormularioGenerico.h"

using namespace kr;

namespace {

// A file that can't be opened gives an empty object, and carregar() takes an empty object as
// "script nothing", so the simulated server then answers with its own list. KR_DADOS_TESTE has to
// be a string literal, because the preprocessor joins it to the rest of the path.
QJsonObject fixture(const char* nome)
{
    QFile f(QStringLiteral(KR_DADOS_TESTE "/cadastros/%1").arg(QLatin1String(nome)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Returns the error text the form is showing, or an empty string when the label is missing or
// hidden. Callers therefore read "empty" as "no error", whatever text a hidden label may still
// hold.
QString mensagem(FormularioGenerico* f)
{
    auto* rotulo = f->findChild<QLabel*>(QStringLiteral("mensagemDoFormulario"));
    // isVisibleTo(f) asks whether the label would show if the form did, so the result doesn't
    // depend on the dialog itself being on screen.
    return rotulo && rotulo->isVisibleTo(f) ? rotulo->text() : QString();
}

// Converts through UTF-8 so that accented headers and the × and — signs compare equal to the texts
// of the table.
QStringList lista(std::initializer_list<const char*> textos)
{
    QStringList l;
    for (const char* t : textos)
        l << QString::fromUtf8(t);
    return l;
}

} // namespace

// Each test, and each row of its _data function, runs between init() and cleanup() with a session
// and page of its own. The usual path is entrarEMontar() to log in and build the page, carregar()
// to fill the list, then a wait on something the new list changes. Scripted answers and dialog
// replies are queued before the action that uses them. Results are read from the widgets, the
// signal spies, the recorded requests and the server's model.
class TesteCadastroObjetos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void listaEAlerta_data();
    void listaEAlerta();
    void edicao();
    void edicaoSemDireitoOuSemObjeto();
    void novoObjetoCompleto();
    void exclusao_data();
    void exclusao();
    void verNoMapa();
    void objetoNoMapa_data();
    void objetoNoMapa();

private:
    void entrarEMontar(const QString& usuario = QStringLiteral("admin"));
    // An empty answer means the list comes from the simulated server's demo data instead of a
    // script.
    void carregar(const QJsonObject& resposta = {});
    QTableWidget* tabela() const { return m_tela->findChild<QTableWidget*>(QStringLiteral("tabelaObjetos")); }
    QPushButton* botao(const char* nome) const { return m_tela->findChild<QPushButton*>(QLatin1String(nome)); }
    // Text of the newest notice, or an empty string before the first one. Tests compare it after
    // each step, so an older notice does not hide the latest.
    QString ultimoAviso() const { return m_avisos->isEmpty() ? QString() : m_avisos->last().first().toString(); }

    std::unique_ptr<SessaoSimulada> m_sessao;
    std::unique_ptr<RespostasModais> m_modais;
    std::unique_ptr<TelaCadastros> m_tela;
    // Both spies watch m_tela, so they can be created only once the page exists.
    std::unique_ptr<QSignalSpy> m_avisos;
    std::unique_ptr<QSignalSpy> m_mudou;
};

void TesteCadastroObjetos::initTestCase()
{
    usarConfiguracoesTemporarias(QStringLiteral("teste-cadastro-objetos"));
}

void TesteCadastroObjetos::init()
{
    m_sessao = std::make_unique<SessaoSimulada>();
    // This account's only listed right is to see "redes". It serves the case in which the alert
    // must not offer a link to the map.
    m_sessao->adicionarConta(20, QStringLiteral("semmapa"), QStringLiteral("OPERADOR"),
                             {{"redes", {QStringLiteral("ver")}}});
    m_modais = std::make_unique<RespostasModais>();
}

// Tears down in reverse order of dependence: the spies watch the page, and the page was given a
// pointer to the ClienteApi owned by the session, so the session goes last.
void TesteCadastroObjetos::cleanup()
{
    m_avisos.reset();
    m_mudou.reset();
    m_tela.reset();
    m_modais.reset();
    m_sessao.reset();
}

// Logs in before building the page, so the page starts with the account's rights already known.
// The spies are attached before the map is requested, so they also record what the page emits from
// then on.
void TesteCadastroObjetos::entrarEMontar(const QString& usuario)
{
    QVERIFY(m_sessao->entrar(usuario));
    m_tela = std::make_unique<TelaCadastros>(&m_sessao->api(), nullptr);
    m_tela->aplicarTema(Tema::claro());
    m_avisos = std::make_unique<QSignalSpy>(m_tela.get(), &TelaCadastros::aviso);
    m_mudou = std::make_unique<QSignalSpy>(m_tela.get(), &TelaCadastros::cadastroMudou);
    // An account without the right to see the map skips the request, and with it the wait for an
    // answer.
    if (m_sessao->api().sessao().pode(QStringLiteral("mapa"), QStringLiteral("ver"))) {
        // The spy is set up before buscarMapa() so that the signal can't come before anyone is
        // listening.
        QSignalSpy mapa(&m_sessao->api(), &ClienteApi::mapaRecebido);
        m_sessao->api().buscarMapa();
        QVERIFY(mapa.wait(20000));
    }
}

// Waits for the list request to reach the server and for the form choices to exist. On a second
// load those choices are already there, so that wait ends at once and says nothing about the new
// answer. Callers therefore go on to poll a row count, a cell or a button that the new answer
// changes.
void TesteCadastroObjetos::carregar(const QJsonObject& resposta)
{
    if (!resposta.isEmpty())
        m_sessao->servidor().roteirizar(QStringLiteral("/app/objetos.php"), RespostaSimulada::json(200, resposta));
    // The count is taken before the refresh, so requests from an earlier load can't satisfy the
    // wait: with 1 already recorded, it waits for 2.
    const int antes = m_sessao->contar(QStringLiteral("/app/objetos.php"));
    m_tela->atualizarObjetos();
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/objetos.php"), antes + 1));
    QTRY_VERIFY_WITH_TIMEOUT(!m_tela->opcoesFormas().isEmpty(), 20000);
    // Accepts either networks already offered or a request for them already made. A test that
    // needs the choices themselves waits for opcoesRedes() afterwards.
    QTRY_VERIFY_WITH_TIMEOUT(!m_tela->opcoesRedes().isEmpty() || m_sessao->contar(QStringLiteral("/app/redes.php")) > 0,
                             20000);
}

void TesteCadastroObjetos::listaEAlerta_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<bool>("link");
    QTest::newRow("administração: link e a frase do Editar") << QStringLiteral("admin") << true;
    QTest::newRow("sem ver o mapa: sem link") << QStringLiteral("semmapa") << false;
}

// Loads up to three lists in the same page: one with objects lacking a network, the demo list for
// the administrator, and the first one again with fewer rights. The same alert label and buttons
// must follow each answer.
void TesteCadastroObjetos::listaEAlerta()
{
    QFETCH(QString, usuario);
    QFETCH(bool, link);
    entrarEMontar(usuario);
    carregar(fixture("objetos_tolerante.json"));
    QTableWidget* t = tabela();
    QTRY_COMPARE_WITH_TIMEOUT(t->rowCount(), 3, 20000);
    QCOMPARE(cabecalhos(t),
             lista({"Nome", "Exibir nome", "Forma", "Rede", "Ícone", "Tamanho", "Posição", "Enlaces", "Cadastrado"}));
    QCOMPARE(textosDaLinha(t, 0),
             lista({"Rack 1", "Sim", "Círculo", "Sem rede", "—", "90×90", "automática", "3", "2026"}));
    QCOMPARE(textosDaLinha(t, 1),
             lista({"Poste <12>", "Não", "Retângulo", "Rede da torre", "Câmera (só a imagem)", "200×50", "300, 400",
                    "0", "Ana em 01/02/2026"}));
    QCOMPARE(textosDaLinha(t, 2), lista({"Nuvem", "Não", "Nuvem", "Sem rede", "—", "130×80", "automática", "0", "—"}));
    // The first cell carries the object's code under Qt::UserRole + 1. The 6 here is the code that
    // editing and deleting this row send to the server.
    QCOMPARE(t->item(1, 0)->data(Qt::UserRole + 1).toInt(), 6);
    QCOMPARE(t->item(0, 7)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(m_tela->opcoesFormas().size(), 2);

    auto* alerta = m_tela->paginaObjetos()->findChild<QLabel*>(QStringLiteral("alerta"));
    QVERIFY(!alerta->isHidden());
    // Rows 0 and 2 show "Sem rede", which gives the 2 in the alert.
    QVERIFY(alerta->text().startsWith(QStringLiteral("2 objeto(s) sem rede")));
    // The link is expected in the theme's error colour, so the colour is taken from the same theme
    // that entrarEMontar() applied.
    QCOMPARE(
        alerta->text().contains(QStringLiteral("<a href=\"#\" style=\"color:%1\">").arg(Tema::claro().erro.name())),
        link);
    QVERIFY(alerta->text().endsWith(QStringLiteral("use Editar e escolha a rede.")));
    QSignalSpy verNoMapa(m_tela.get(), &TelaCadastros::verNoMapa);
    // The signal is emitted on the label directly, so this step also runs for the account whose
    // text has no link.
    Q_EMIT alerta->linkActivated(QStringLiteral("#"));
    QCOMPARE(verNoMapa.size(), 1);
    // -1 stands for "no network", as it does for objects without one in verNoMapa().
    QCOMPARE(verNoMapa.first().first().toInt(), -1);

    // A lista da demonstração: todos têm rede, o alerta some; os botões seguem o "pode".
    if (usuario == QLatin1String("admin")) {
        carregar();
        // The first cell changing to the demo name proves the second answer has been applied.
        // Checking the alert before that would read the old list's state.
        QTRY_COMPARE_WITH_TIMEOUT(t->item(0, 0)->text(), m_sessao->modelo().objetos().first().nome, 20000);
        QVERIFY(alerta->isHidden());
    }
    for (const char* nome : {"botaoNovoObjeto", "botaoEditarObjeto", "botaoExcluirObjeto"})
        QVERIFY2(botao(nome)->isEnabled(), nome);
    QJsonObject semDireito = fixture("objetos_tolerante.json");
    // Replaces the whole "pode" object, leaving creation as the one right granted.
    semDireito.insert(QStringLiteral("pode"), QJsonObject{{QStringLiteral("criar"), true}});
    carregar(semDireito);
    // The Editar button turning off shows that the new rights have arrived, so the checks after it
    // can read the state directly.
    QTRY_VERIFY_WITH_TIMEOUT(!botao("botaoEditarObjeto")->isEnabled(), 20000);
    QVERIFY(botao("botaoNovoObjeto")->isEnabled());
    QVERIFY(!botao("botaoExcluirObjeto")->isEnabled());
    QVERIFY(!alerta->text().contains(QStringLiteral("Editar")));
}

// Edits rows 1 and 0 through a double click and confirms each form untouched. What is sent
// therefore shows how the form carries stored values, including ones that its own choices do not
// contain or that are empty.
void TesteCadastroObjetos::edicao()
{
    entrarEMontar();
    const QJsonObject resposta = fixture("objetos_tolerante.json");
    carregar(resposta);
    QTRY_COMPARE_WITH_TIMEOUT(tabela()->rowCount(), 3, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_tela->opcoesRedes().isEmpty(), 20000);
    // A releitura traz o objeto; a lista da página não muda com ela.
    QStringList titulos;
    QList<QJsonObject> valores;
    QString redeMostrada;
    for (int i = 0; i < 2; ++i)
        m_modais->responderDialogo([&](QDialog* d) {
            auto* f = qobject_cast<FormularioGenerico*>(d);
            titulos << f->windowTitle();
            // Values are captured before confirming, to record what the form was filled with.
            valores << f->valores();
            redeMostrada = qobject_cast<QComboBox*>(f->editorDoCampo(QStringLiteral("rede")))->currentText();
            f->aoConfirmar();
        });
    // Cada edição relê a lista e, gravada, a recarga a lê de novo: todas com a mesma resposta.
    for (int i = 0; i < 4; ++i)
        m_sessao->servidor().roteirizar(QStringLiteral("/app/objetos.php"), RespostaSimulada::json(200, resposta));
    // Row 1 goes first, so request 0 belongs to the Poste and request 1 to the Rack.
    for (int linha : {1, 0}) {
        m_sessao->servidor().roteirizar(QStringLiteral("/objeto_salvar.php"), RespostaSimulada::ok());
        tabela()->setCurrentCell(linha, 0);
        Q_EMIT tabela()->cellDoubleClicked(linha, 0);
        // The dialog opens only after the list has been read again, hence the wait: one dialog
        // after the first edit, two after the second.
        QTRY_COMPARE_WITH_TIMEOUT(m_modais->dialogos.size(), linha == 1 ? 1 : 2, 20000);
        // Each dialog overwrites redeMostrada, so the Poste's network must be checked before row 0
        // is opened.
        if (linha == 1)
            QCOMPARE(redeMostrada, QStringLiteral("Rede da torre"));
    }
    QCOMPARE(titulos, lista({"Editar objeto: Poste <12>", "Editar objeto: Rack 1"}));
    QTRY_COMPARE_WITH_TIMEOUT(m_sessao->contar(QStringLiteral("/objeto_salvar.php")), 2, 20000);
    const QJsonObject poste = m_sessao->pedidos(QStringLiteral("/objeto_salvar.php")).at(0).json();
    QCOMPARE(poste.value(QLatin1String("codigo")).toInt(), 6);
    QCOMPARE(poste.value(QLatin1String("rede")).toString(), QStringLiteral("42")); // a rede fora das escolhas fica
    QCOMPARE(poste.value(QLatin1String("cor")).toString().toLower(), QStringLiteral("#0891b2"));
    QCOMPARE(poste.value(QLatin1String("larg")).toInt(), 200);
    QCOMPARE(poste.value(QLatin1String("imagem")).toString(), QStringLiteral("camera.svg"));
    QCOMPARE(poste.value(QLatin1String("imagem_escala")).toInt(), 100); // sem escala guardada: 100, não 20
    QCOMPARE(poste.value(QLatin1String("descricao")).toString(), QStringLiteral("No alto"));
    const QJsonObject rack = m_sessao->pedidos(QStringLiteral("/objeto_salvar.php")).at(1).json();
    QCOMPARE(rack.value(QLatin1String("codigo")).toInt(), 5);
    QCOMPARE(rack.value(QLatin1String("rede")).toString(), QString());
    // Compared as a QJsonValue because toInt() would give 0 for an empty string, a missing key and
    // a real 0 alike.
    QCOMPARE(rack.value(QLatin1String("larg")), QJsonValue(QString())); // vazio: o padrão da forma
    QCOMPARE(rack.value(QLatin1String("alt")), QJsonValue(QString()));
    // The coordinates are independent: x keeps its 10 although y is empty.
    QCOMPARE(rack.value(QLatin1String("x")).toInt(), 10);
    QCOMPARE(rack.value(QLatin1String("y")), QJsonValue(QString()));
    // "red" não é #rrggbb: fica a primeira cor da paleta.
    QCOMPARE(rack.value(QLatin1String("cor")).toString().toLower(),
             paletaDoMapa(m_sessao->api().catalogos()).first().toLower());
    QCOMPARE(valores.at(1).value(QLatin1String("forma")).toString(), QStringLiteral("CIRCULO"));
    QCOMPARE(m_mudou->size(), 2);
}

// Covers three ways an edit ends without a form: no row chosen, an object gone by the time it is
// read again, and a profile without the right to edit.
void TesteCadastroObjetos::edicaoSemDireitoOuSemObjeto()
{
    entrarEMontar();
    QJsonObject resposta = fixture("objetos_tolerante.json");
    carregar(resposta);
    QTRY_COMPARE_WITH_TIMEOUT(tabela()->rowCount(), 3, 20000);
    m_tela->editarObjeto();
    QCOMPARE(ultimoAviso(), QStringLiteral("Escolha um objeto na lista."));
    // O objeto sumiu entre a lista e a releitura.
    QJsonObject semOPoste = resposta;
    QJsonArray objetos = semOPoste.value(QLatin1String("objetos")).toArray();
    // Index 1 is the Poste, the same row selected below. The table still shows it while the next
    // answer no longer has it.
    objetos.removeAt(1);
    semOPoste.insert(QStringLiteral("objetos"), objetos);
    m_sessao->servidor().roteirizar(QStringLiteral("/app/objetos.php"), RespostaSimulada::json(200, semOPoste));
    tabela()->setCurrentCell(1, 0);
    m_tela->editarObjeto();
    QTRY_COMPARE_WITH_TIMEOUT(ultimoAviso(), QStringLiteral("Este objeto não existe mais — recarregue a lista."),
                              20000);
    QCOMPARE(m_modais->dialogos.size(), 0);
    // Still 3 rows: the read made for editing does not refill the table, even though its answer
    // had 2 objects.
    QCOMPARE(tabela()->rowCount(), 3);
    // Sem "editar", nada é relido.
    resposta.insert(QStringLiteral("pode"), QJsonObject());
    carregar(resposta);
    QTRY_VERIFY_WITH_TIMEOUT(!botao("botaoEditarObjeto")->isEnabled(), 20000);
    // Counted after the load, so that any later read would show as a difference.
    const int leituras = m_sessao->contar(QStringLiteral("/app/objetos.php"));
    tabela()->setCurrentCell(0, 0);
    // A double click reaches the page even while the Editar button is disabled, so the right has
    // to be checked on this path too.
    Q_EMIT tabela()->cellDoubleClicked(0, 0);
    QCOMPARE(ultimoAviso(), QStringLiteral("Seu perfil só vê os objetos — não os edita."));
    QCOMPARE(m_sessao->contar(QStringLiteral("/app/objetos.php")), leituras);
}

// Creates an object with the full form, first with a refused colour and then with an accepted one.
// The size and position fields are left empty, so the server fills in the size.
void TesteCadastroObjetos::novoObjetoCompleto()
{
    entrarEMontar();
    // Uses the demo list, which offers more than one network, so that none is preselected.
    carregar();
    QTRY_VERIFY_WITH_TIMEOUT(!m_tela->opcoesRedes().isEmpty(), 20000);
    QString erro;
    QJsonObject padroes;
    QStringList rotulosDeTamanho;
    m_modais->responderDialogo([&](QDialog* d) {
        auto* f = qobject_cast<FormularioGenerico*>(d);
        padroes = f->valores();
        // Labels are read before anything is changed, so they show the default size of the form
        // selected on opening. Their order matters, since the lists are compared item by item.
        for (QLabel* l : f->findChildren<QLabel*>())
            if (l->text().startsWith(QStringLiteral("Largura")) || l->text().startsWith(QStringLiteral("Altura")))
                rotulosDeTamanho << l->text();
        qobject_cast<QLineEdit*>(f->editorDoCampo(QStringLiteral("nome")))->setText(QStringLiteral("Área"));
        // O servidor recusa tons de vermelho: o erro fica no formulário, que segue aberto.
        f->editorDoCampo(QStringLiteral("cor"))->setProperty("cor", QStringLiteral("#dc2626"));
        f->aoConfirmar();
        // The refusal comes in the server's answer, so the message has to be awaited. Confirming
        // again sooner would leave nothing to record.
        QTRY_VERIFY_WITH_TIMEOUT(!mensagem(f).isEmpty(), 20000);
        erro = mensagem(f);
        f->editorDoCampo(QStringLiteral("cor"))->setProperty("cor", QStringLiteral("#16a34a"));
        f->aoConfirmar();
    });
    m_tela->novoObjeto();
    // The refused attempt does not count as a change: two requests are sent, but cadastroMudou is
    // emitted once.
    QTRY_COMPARE_WITH_TIMEOUT(m_mudou->size(), 1, 20000);
    QCOMPARE(erro,
             QStringLiteral("Tons de vermelho são recusados: o vermelho é reservado para “offline” nos dispositivos."));
    QCOMPARE(rotulosDeTamanho,
             lista({"Largura (px, vazio = padrão da forma: 130)", "Altura (px, vazio = padrão da forma: 80)"}));
    QVERIFY(padroes.value(QLatin1String("exibir_nome")).toBool());
    QCOMPARE(padroes.value(QLatin1String("imagem_escala")).toInt(), 100);
    QCOMPARE(padroes.value(QLatin1String("forma")).toString(), m_tela->opcoesFormas().first().valor);
    QCOMPARE(padroes.value(QLatin1String("larg")), QJsonValue(QString()));
    QCOMPARE(padroes.value(QLatin1String("rede")), QJsonValue(QString())); // mais de uma rede: nenhuma escolhida
    const auto pedidos = m_sessao->pedidos(QStringLiteral("/objeto_salvar.php"));
    QCOMPARE(pedidos.size(), 2);
    // Leaving out "codigo" is what marks a creation; edits send it.
    QVERIFY(!pedidos.last().json().contains(QLatin1String("codigo")));
    // Larg, alt, x e y vazios: o servidor guarda o padrão da forma e deixa o mapa posicionar.
    const ModeloDemo::Objeto& novo = m_sessao->modelo().objetos().last();
    QCOMPARE(novo.nome, QStringLiteral("Área"));
    QCOMPARE(novo.larg, 130);
    QCOMPARE(ultimoAviso(), QStringLiteral("Gravado."));
}

void TesteCadastroObjetos::exclusao_data()
{
    QTest::addColumn<int>("linha");
    // The choice handed to the question box: 0 cancels and 1 confirms.
    QTest::addColumn<int>("resposta");
    QTest::addColumn<QString>("texto");
    QTest::newRow("três enlaces, cancelado")
        << 0 << 0
        << QStringLiteral("Excluir este objeto? Os enlaces ligados a ele também saem.\n\n“Rack 1”\n\nEste objeto tem 3 "
                          "enlace(s) ligado(s).");
    QTest::newRow("sem enlaces, excluído")
        << 1 << 1 << QStringLiteral("Excluir este objeto? Os enlaces ligados a ele também saem.\n\n“Poste <12>”");
}

// The question is built from the selected row, with the line about links added only when there are
// some: 3 for the Rack, none for the Poste. Confirming must send that row's code.
void TesteCadastroObjetos::exclusao()
{
    QFETCH(int, linha);
    QFETCH(int, resposta);
    entrarEMontar();
    carregar(fixture("objetos_tolerante.json"));
    QTRY_COMPARE_WITH_TIMEOUT(tabela()->rowCount(), 3, 20000);
    m_sessao->servidor().roteirizar(QStringLiteral("/app/objeto_excluir.php"), RespostaSimulada::ok());
    tabela()->setCurrentCell(linha, 0);
    // The reply has to be queued before the click, because the question is answered while click()
    // is still running. That is also why the recorded choice can be read right after it.
    m_modais->responderEscolha(resposta);
    botao("botaoExcluirObjeto")->click();
    QCOMPARE(m_modais->escolhas.size(), 1);
    // QTEST compares with the "texto" column of the current data row, so the text needs no QFETCH.
    QTEST(m_modais->escolhas.first().texto, "texto");
    if (resposta == 0) {
        QCOMPARE(m_sessao->contar(QStringLiteral("/app/objeto_excluir.php")), 0);
        return;
    }
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/objeto_excluir.php")));
    // The body must hold the code and nothing else. The parentheses of the QJsonObject constructor
    // also keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(m_sessao->pedidos(QStringLiteral("/app/objeto_excluir.php")).first().json(),
             QJsonObject({{QStringLiteral("codigo"), 6}}));
    QTRY_COMPARE_WITH_TIMEOUT(m_mudou->size(), 1, 20000);
    QCOMPARE(ultimoAviso(), QStringLiteral("Objeto excluído."));
    // Lista fora de passo: nada é perguntado.
    QTRY_VERIFY_WITH_TIMEOUT(tabela()->rowCount() > 0, 20000);
    tabela()->setCurrentCell(0, 0);
    // Puts a code in the cell that the page's own list doesn't have in that position. The page
    // must notice the mismatch and stop before deleting.
    tabela()->item(0, 0)->setData(Qt::UserRole + 1, 424242);
    botao("botaoExcluirObjeto")->click();
    QCOMPARE(ultimoAviso(), QStringLiteral("A lista mudou de lugar. Recarregue a aba antes de excluir."));
    // Still the one question from the first deletion.
    QCOMPARE(m_modais->escolhas.size(), 1);
}

// The signal carries the network of the object, not the object's code: 42 for the Poste, whose
// code is 6, and -1 for the two rows without a network.
void TesteCadastroObjetos::verNoMapa()
{
    entrarEMontar();
    carregar(fixture("objetos_tolerante.json"));
    QTRY_COMPARE_WITH_TIMEOUT(tabela()->rowCount(), 3, 20000);
    QSignalSpy ver(m_tela.get(), &TelaCadastros::verNoMapa);
    botao("botaoVerObjetoNoMapa")->click();
    QCOMPARE(ultimoAviso(), QStringLiteral("Escolha um objeto na lista."));
    for (int linha : {0, 1, 2}) {
        tabela()->setCurrentCell(linha, 0);
        botao("botaoVerObjetoNoMapa")->click();
    }
    QCOMPARE(ver.size(), 3);
    QCOMPARE(ver.at(0).first().toInt(), -1);
    QCOMPARE(ver.at(1).first().toInt(), 42);
    QCOMPARE(ver.at(2).first().toInt(), -1);
}

void TesteCadastroObjetos::objetoNoMapa_data()
{
    QTest::addColumn<QString>("forma");
    QTest::addColumn<int>("tamanho");
    QTest::addColumn<QPoint>("ponto");
    QTest::addColumn<int>("rede");
    QTest::addColumn<QList<int>>("esperado"); // larg, alt, x, y
    // The point is the centre of the object, while x and y are its top left corner: 226 / 2 = 113,
    // and 1000 - 113 = 887.
    QTest::newRow("quadrado 35 em (1000, 1000), sem rede")
        << QStringLiteral("QUADRADO") << 35 << QPoint(1000, 1000) << 0 << QList<int>{226, 226, 887, 887};
    // The height differs by form: half of 145 is 72.5, and 1000 - 72.5 = 927.5 is stored as 928.
    // The network is 2, so it must be sent too.
    QTest::newRow("retângulo 35 na rede 2")
        << QStringLiteral("RETANGULO") << 35 << QPoint(1000, 1000) << 2 << QList<int>{226, 145, 887, 928};
    // 50 - 113 would be -63, so both coordinates stop at 0.
    QTest::newRow("perto da origem") << QStringLiteral("QUADRADO") << 35 << QPoint(50, 50) << 1
                                     << QList<int>{226, 226, 0, 0};
}

// Creates an object from a point on the map through the short form, where one slider stands in for
// width and height. The body must carry the computed size and corner instead of the slider's
// value.
void TesteCadastroObjetos::objetoNoMapa()
{
    QFETCH(QString, forma);
    QFETCH(int, tamanho);
    QFETCH(QPoint, ponto);
    QFETCH(int, rede);
    QFETCH(QList<int>, esperado);
    entrarEMontar();
    QString erroSemNome, subtitulo, confirmar;
    int escalaInicial = -1;
    m_modais->responderDialogo([&](QDialog* d) {
        auto* f = qobject_cast<FormularioGenerico*>(d);
        subtitulo = f->findChild<QLabel*>(QStringLiteral("subtituloDoFormulario"))->text();
        confirmar = f->findChild<QPushButton*>(QStringLiteral("confirmarDoFormulario"))->text();
        auto* barra = f->editorDoCampo(TelaCadastros::escala)->findChild<QSlider*>();
        escalaInicial = barra->value();
        auto* nome = qobject_cast<QLineEdit*>(f->editorDoCampo(QStringLiteral("nome")));
        // A name made only of spaces is refused by the form itself: the message is read without
        // waiting, and a single request is recorded at the end.
        nome->setText(QStringLiteral("   "));
        f->aoConfirmar();
        erroSemNome = mensagem(f);
        // The spaces around the name must go: the final notice shows “Rack 9” without them.
        nome->setText(QStringLiteral(" Rack 9 "));
        barra->setValue(tamanho);
        auto* combo = qobject_cast<QComboBox*>(f->editorDoCampo(QStringLiteral("forma")));
        // Looks the form up by its code and not by the translated text shown in the list.
        combo->setCurrentIndex(combo->findData(forma));
        f->aoConfirmar();
        if (!mensagem(f).isEmpty())
            f->reject(); // não prende o teste: a comparação abaixo mostra o erro
    });
    // As formas vêm da lista dos objetos (o catálogo do mapa não tem o quadrado).
    carregar();
    // A network of 0 means the point belongs to none.
    m_tela->novoObjetoEm(ponto.x(), ponto.y(), rede);
    QTRY_COMPARE_WITH_TIMEOUT(m_mudou->size(), 1, 20000);
    QCOMPARE(erroSemNome, QStringLiteral("Informe o nome do objeto."));
    QCOMPARE(subtitulo, QStringLiteral("Objeto estático — organiza o mapa e liga links (não monitora)."));
    QCOMPARE(confirmar, QStringLiteral("Adicionar"));
    QCOMPARE(escalaInicial, 35);
    const auto pedidos = m_sessao->pedidos(QStringLiteral("/objeto_salvar.php"));
    QCOMPARE(pedidos.size(), 1);
    const QJsonObject corpo = pedidos.first().json();
    // The outer parentheses keep the commas of the braced list from being read as extra arguments
    // of QCOMPARE.
    QCOMPARE((QList<int>{corpo.value(QLatin1String("larg")).toInt(), corpo.value(QLatin1String("alt")).toInt(),
                         corpo.value(QLatin1String("x")).toInt(), corpo.value(QLatin1String("y")).toInt()}),
             esperado);
    // The slider's field exists in the form alone; it is turned into larg and alt before sending.
    QVERIFY(!corpo.contains(TelaCadastros::escala));
    // Without a network the key is left out entirely, unlike the full form, which sends an empty
    // string. When present, it is sent as text.
    QCOMPARE(corpo.contains(QLatin1String("rede")), rede > 0);
    if (rede > 0)
        QCOMPARE(corpo.value(QLatin1String("rede")).toString(), QString::number(rede));
    QVERIFY(corpo.value(QLatin1String("exibir_nome")).toBool());
    QVERIFY(corpo.value(QLatin1String("cor")).toString().startsWith(QLatin1Char('#')));
    QCOMPARE(ultimoAviso(), QStringLiteral("Objeto “Rack 9” adicionado ao mapa."));
    // Antes do formulário, a lista que faltava (as salas) foi carregada.
    QVERIFY(m_sessao->contar(QStringLiteral("/app/hierarquia.php")) >= 1);
    const ModeloDemo::Objeto& novo = m_sessao->modelo().objetos().last();
    // Checks what the server stored as well as what was sent, so a value lost on the server side
    // would also show.
    QCOMPARE(novo.larg, esperado.at(0));
    QCOMPARE(int(novo.x), esperado.at(2));
}

// Supplies main() with an application object and runs the test slots. The .moc include after it is
// needed because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TesteCadastroObjetos)
#include "TesteCadastroObjetos.moc"
