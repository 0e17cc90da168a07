// A página de dispositivos contra o servidor simulado: células e direitos, o
// estado ao vivo, a leitura do cadastro (uma de cada vez, limite, respostas
// velhas), só leitura ou editável, os corpos enviados, as listas antes do
// formulário, o dispositivo criado no mapa e a exclusão com a prévia.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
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
#include "cadastros/TelaCadastros.h"
#include "nucleo/ClienteApi.h"
#include "widgets/FormularioGenerico.h"

using namespace kr;

namespace {

// Builds the expected cell texts from UTF-8 literals, so accents and dashes compare correctly. The
// order is that of the columns or rows being compared.
QStringList lista(std::initializer_list<const char*> textos)
{
    QStringList l;
    for (const char* t : textos)
        l << QString::fromUtf8(t);
    return l;
}

// Writes through the editor widget, so the form reacts as it would to a change of value. A combo
// is chosen by its stored value, not its label, and an unknown value leaves it with no selection.
// Other editors, such as check boxes, are left untouched; tests set those directly.
void preencher(FormularioGenerico* f, const QString& chave, const QString& valor)
{
    QWidget* editor = f->editorDoCampo(chave);
    if (auto* linha = qobject_cast<QLineEdit*>(editor))
        linha->setText(valor);
    else if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setCurrentIndex(combo->findData(valor));
}

// Visibility is asked relative to the form, so the answer does not depend on the form itself being
// on screen. A hidden label counts as no message even if it still holds text.
QString mensagem(FormularioGenerico* f)
{
    auto* rotulo = f->findChild<QLabel*>(QStringLiteral("mensagemDoFormulario"));
    return rotulo && rotulo->isVisibleTo(f) ? rotulo->text() : QString();
}

// The links share one object name, so they are gathered with findChildren and told apart by their
// text.
QStringList rotulosDosLinks(FormularioGenerico* f)
{
    QStringList t;
    for (QLabel* l : f->findChildren<QLabel*>(QStringLiteral("linkDoFormulario")))
        t << l->text();
    return t;
}

// Sets just enough for a table row. The address, network, room and flags keep their defaults, and
// tipo_rotulo stays empty, which makes the type cell fall back to the raw "SWITCH". Tests
// overwrite what they need.
DispositivoCadastro dispositivo(int codigo, const QString& status)
{
    DispositivoCadastro d;
    d.codigo = codigo;
    d.nome = QStringLiteral("Disp %1").arg(codigo);
    d.tipo = QStringLiteral("SWITCH");
    d.estado.status = status;
    d.metodo = QStringLiteral("AUTO");
    d.snmp_versao = QStringLiteral("2c");
    return d;
}

} // namespace

// Drives the real page with a real API client against a simulated server. A test logs in, builds
// the page, queues replies and dialog answers, acts on the widgets, then checks notices, request
// bodies and the server's model. Dialog answers have to be queued before the action that opens the
// dialog, because the modal call does not return until the dialog is closed. Requests are
// asynchronous, so outcomes that depend on a reply are awaited with a time limit.
class TesteCadastroDispositivos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void celulasEDireitos_data();
    void celulasEDireitos();
    void estadosAoVivo();
    void umaLeituraDeCadaVez();
    void limiteERespostaAtrasada();
    void respostaVelhaIgnorada();
    void somenteLeituraOuEditavel_data();
    void somenteLeituraOuEditavel();
    void credenciaisAPedido();
    void corposDaEdicao_data();
    void corposDaEdicao();
    void novoDispositivoCompleto();
    void listasAntesDoFormulario_data();
    void listasAntesDoFormulario();
    void dispositivoNoMapa_data();
    void dispositivoNoMapa();
    void validadorDoRapido_data();
    void validadorDoRapido();
    void cadastroCompletoDepoisDoRapido_data();
    void cadastroCompletoDepoisDoRapido();
    void exclusaoComPrevia_data();
    void exclusaoComPrevia();

private:
    void entrarEMontar(const QString& usuario = QStringLiteral("admin"), bool comCatalogos = true);
    void carregarInventario();
    QTableWidget* tabela() const { return m_tela->findChild<QTableWidget*>(QStringLiteral("tabelaDispositivos")); }
    // Finds the button by object name, so renaming one in the page makes this return null. The
    // same holds for the table above.
    QPushButton* botao(const char* nome) const { return m_tela->findChild<QPushButton*>(QLatin1String(nome)); }
    // Gives the text of the latest notice, or an empty text if none was emitted since the page was
    // built.
    QString ultimoAviso() const { return m_avisos->isEmpty() ? QString() : m_avisos->last().first().toString(); }
    int linhaDoCodigo(int codigo) const;

    std::unique_ptr<SessaoSimulada> m_sessao;
    std::unique_ptr<RespostasModais> m_modais;
    std::unique_ptr<TelaCadastros> m_tela;
    // The spies belong to one page instance: they are created right after it and miss anything
    // emitted by its constructor.
    std::unique_ptr<QSignalSpy> m_avisos;
    std::unique_ptr<QSignalSpy> m_mudou;
};

void TesteCadastroDispositivos::initTestCase()
{
    usarConfiguracoesTemporarias(QStringLiteral("teste-cadastro-dispositivos"));
}

// Runs before each test and each data row, so request counts start from zero and a scripted reply
// left over from one case cannot reach the next.
void TesteCadastroDispositivos::init()
{
    m_sessao = std::make_unique<SessaoSimulada>();
    // An account that can see but not change anything. The other two names used by the tests,
    // admin and operador, are not added here; they come with the simulated session.
    m_sessao->adicionarConta(20, QStringLiteral("leitor"), QStringLiteral("OPERADOR"),
                             {{"dispositivos", {QStringLiteral("ver")}},
                              {"mapa", {QStringLiteral("ver")}},
                              {"redes", {QStringLiteral("ver")}},
                              {"hierarquia", {QStringLiteral("ver")}}});
    m_modais = std::make_unique<RespostasModais>();
}

// The order follows the dependencies: the spies watch the page, and the page was given a pointer
// to the session's API client, so the session goes last.
void TesteCadastroDispositivos::cleanup()
{
    m_avisos.reset();
    m_mudou.reset();
    m_tela.reset();
    m_modais.reset();
    m_sessao.reset();
}

// Login comes before the page is built, so the page starts with the rights of that user. The light
// theme is applied because colour checks compare against Tema::claro(). With comCatalogos the map
// is fetched too, since the device types arrive with it; without it the page stays in its state
// before the first map.
void TesteCadastroDispositivos::entrarEMontar(const QString& usuario, bool comCatalogos)
{
    QVERIFY(m_sessao->entrar(usuario));
    m_tela = std::make_unique<TelaCadastros>(&m_sessao->api(), nullptr);
    m_tela->aplicarTema(Tema::claro());
    m_avisos = std::make_unique<QSignalSpy>(m_tela.get(), &TelaCadastros::aviso);
    m_mudou = std::make_unique<QSignalSpy>(m_tela.get(), &TelaCadastros::cadastroMudou);
    if (comCatalogos) {
        // The spy has to exist before the request is made, otherwise a quick reply could be missed
        // and the wait would run to its limit.
        QSignalSpy mapa(&m_sessao->api(), &ClienteApi::mapaRecebido);
        m_sessao->api().buscarMapa();
        QVERIFY(mapa.wait(20000));
    }
}

// Loads the list through the server and waits for it, unlike the tests that hand a list straight
// to aoReceberInventario. The row count is then compared with the server's own model.
void TesteCadastroDispositivos::carregarInventario()
{
    QSignalSpy recebido(&m_sessao->api(), &ClienteApi::inventarioRecebido);
    m_tela->atualizarDispositivos();
    QVERIFY(recebido.wait(20000));
    QCOMPARE(tabela()->rowCount(), m_sessao->modelo().dispositivos().size());
}

// The device code is kept in the first column under Qt::UserRole + 1. Searching by it avoids
// assuming that table rows follow the model's order. A result of -1 means the device is not
// listed, which the deletion test relies on.
int TesteCadastroDispositivos::linhaDoCodigo(int codigo) const
{
    for (int l = 0; l < tabela()->rowCount(); ++l)
        if (tabela()->item(l, 0)->data(Qt::UserRole + 1).toInt() == codigo)
            return l;
    return -1;
}

void TesteCadastroDispositivos::celulasEDireitos_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QList<bool>>("botoes"); // novo, editar, excluir, detalhes
    // One value covers two facts about the credentials box: whether it is enabled and whether it
    // stays ticked once the inventory arrives.
    QTest::addColumn<bool>("caixa");
    QTest::newRow("administração") << QStringLiteral("admin") << QList<bool>{true, true, true, true} << true;
    QTest::newRow("operador: sem excluir, sem credenciais")
        << QStringLiteral("operador") << QList<bool>{true, true, false, true} << false;
    QTest::newRow("só ver") << QStringLiteral("leitor") << QList<bool>{false, false, false, true} << false;
}

void TesteCadastroDispositivos::celulasEDireitos()
{
    QFETCH(QString, usuario);
    QFETCH(QList<bool>, botoes);
    QFETCH(bool, caixa);
    // No catalogues and no server inventory: the rows are fed by hand below, so requests to
    // "/dispositivos.php" can be counted exactly.
    entrarEMontar(usuario, false);
    auto* credenciais = m_tela->findChild<QCheckBox*>(QStringLiteral("caixaCredenciais"));
    QCOMPARE(credenciais->text(), QStringLiteral("Mostrar credenciais dos ativos (usuário, senha, comunidade SNMP)"));
    // Antes do primeiro inventário tudo fica como o Qt cria; a caixa marcada de
    // quem não é administrador é desmarcada sem pedir outro inventário.
    QVERIFY(credenciais->isEnabled());
    {
        // Ticking the box normally asks for a new inventory. Blocking its signals sets the
        // starting state without that request, which would spoil the count compared later.
        const QSignalBlocker semPedido(credenciais);
        credenciais->setChecked(true);
    }

    // Three devices cover the cell rules: the first is fully described and online, the second uses
    // RouterOS with SSL and has one credential, and the third has an empty status.
    DispositivoCadastro online = dispositivo(1, QStringLiteral("online"));
    online.tipo_rotulo = QStringLiteral("Switch");
    online.endereco = QStringLiteral("10.0.0.1");
    online.rede_nome = QStringLiteral("Centro");
    online.sala_nome = QStringLiteral("CPD");
    online.monitorado = true;
    DispositivoCadastro alerta = dispositivo(2, QStringLiteral("alerta"));
    alerta.acesso_ssh = true;
    alerta.metodo = QStringLiteral("ROUTEROS");
    alerta.routeros_porta = 8729;
    alerta.routeros_ssl = true;
    alerta.comunidade_snmp = QStringLiteral("publica");
    DispositivoCadastro vazio = dispositivo(3, QString());
    const int pedidosAntes = m_sessao->contar(QStringLiteral("/dispositivos.php"));
    m_tela->aoReceberInventario({online, alerta, vazio});

    QTableWidget* t = tabela();
    QCOMPARE(
        cabecalhos(t),
        (lista({"Nome", "Tipo", "Endereço", "Rede", "Sala", "Monitorado", "SSH", "Status", "Coleta", "Credenciais"})));
    QCOMPARE(textosDaLinha(t, 0),
             (lista({"Disp 1", "Switch", "10.0.0.1", "Centro", "CPD", "Sim", "Não", "online", "auto (SNMP 2c)", ""})));
    // The status "alerta" is shown as offline in the error colour. In the credentials cell a dash
    // stands for each missing user and password because the community exists; with none of the
    // three, as in the first row, the cell stays empty.
    QCOMPARE(textosDaLinha(t, 1),
             (lista({"Disp 2", "SWITCH", "", "", "", "Não", "Sim", "offline", "RouterOS:8729 SSL",
                     "— / — / SNMP publica"})));
    QCOMPARE(t->item(2, 7)->text(), QStringLiteral("sem dado"));
    QCOMPARE(corDaCelula(t, 0, 7), Tema::claro().sucesso);
    QCOMPARE(corDaCelula(t, 1, 7), Tema::claro().erro);
    QCOMPARE(corDaCelula(t, 2, 7), Tema::claro().neutro);
    QCOMPARE(t->item(1, 0)->data(Qt::UserRole + 1).toInt(), 2);
    // Nenhum segredo vai para dica de célula.
    for (int c = 0; c < t->columnCount(); ++c)
        QVERIFY(t->item(1, c)->toolTip().isEmpty());

    const QList<bool> estados{botao("botaoNovoDispositivo")->isEnabled(), botao("botaoEditarDispositivo")->isEnabled(),
                              botao("botaoExcluirDispositivo")->isEnabled(),
                              botao("botaoDetalhesDispositivo")->isEnabled()};
    QCOMPARE(estados, botoes);
    QCOMPARE(credenciais->isEnabled(), caixa);
    QCOMPARE(credenciais->isChecked(), caixa);
    QCOMPARE(credenciais->toolTip(), caixa ? QString() : QStringLiteral("Seu perfil não recebe credenciais."));
    // Neither filling the table nor clearing the box for a user without the right may start
    // another inventory request.
    QCOMPARE(m_sessao->contar(QStringLiteral("/dispositivos.php")), pedidosAntes);

    // Um inventário sem credenciais troca as que a tabela mostrava; um vazio deixa a tabela vazia.
    alerta.comunidade_snmp.clear();
    m_tela->aoReceberInventario({online, alerta});
    QCOMPARE(t->item(1, 9)->text(), QString());
    m_tela->aoReceberInventario({});
    // An empty list clears the rows but leaves the rights alone, so the button for a new device
    // keeps its state.
    QCOMPARE(t->rowCount(), 0);
    QCOMPARE(botao("botaoNovoDispositivo")->isEnabled(), botoes.at(0));

    // "Detalhes": sem linha, o aviso; com linha, a ficha daquele dispositivo.
    m_tela->aoReceberInventario({online, alerta});
    // The table was emptied and refilled, so no row is current and the first click must give the
    // notice. Choosing any cell of the row is enough: column 3 still leads to the code stored in
    // column 0.
    QSignalSpy ficha(m_tela.get(), &TelaCadastros::abrirFichaPedida);
    botao("botaoDetalhesDispositivo")->click();
    QCOMPARE(ultimoAviso(), QStringLiteral("Escolha um dispositivo na lista."));
    t->setCurrentCell(1, 3);
    botao("botaoDetalhesDispositivo")->click();
    QCOMPARE(ficha.size(), 1);
    QCOMPARE(ficha.first().at(0).toInt(), 2);
    QCOMPARE(ficha.first().at(1).toString(), QStringLiteral("Disp 2"));

    // A caixa pede o inventário com credenciais (só a administração consegue marcá-la).
    if (caixa) {
        // The box is ticked at this point, so this is a real change and sends one request.
        // Switched off, the query must leave the parameter out altogether.
        credenciais->setChecked(false);
        QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/dispositivos.php"), pedidosAntes + 1));
        QVERIFY(!m_sessao->pedidos(QStringLiteral("/dispositivos.php"))
                     .last()
                     .consulta.hasQueryItem(QStringLiteral("credenciais")));
    }
}

void TesteCadastroDispositivos::estadosAoVivo()
{
    entrarEMontar(QStringLiteral("admin"), false);
    QTableWidget* t = tabela();
    // Antes do primeiro inventário, nada muda.
    m_tela->definirEstados({{QStringLiteral("1"), Estado{}}});
    QCOMPARE(t->rowCount(), 0);

    m_tela->aoReceberInventario({dispositivo(1, QStringLiteral("online")), dispositivo(2, QStringLiteral("online")),
                                 dispositivo(3, QStringLiteral("offline"))});
    Estado online;
    online.status = QStringLiteral("online");
    Estado caiu;
    caiu.status = QStringLiteral("timeout");
    // The new table replaces the earlier states instead of being merged with them: device 1 is
    // absent, so it turns to "sem dado" although the inventory called it online. The status
    // "timeout" is shown as offline.
    m_tela->definirEstados({{QStringLiteral("2"), caiu}, {QStringLiteral("3"), online}});
    QCOMPARE(textosDaColuna(t, 7), (lista({"sem dado", "offline", "online"})));
    QCOMPARE(corDaCelula(t, 0, 7), Tema::claro().neutro);
    QCOMPARE(corDaCelula(t, 1, 7), Tema::claro().erro);
    QCOMPARE(corDaCelula(t, 2, 7), Tema::claro().sucesso);
    Estado semStatus;
    // An entry with an empty status counts the same as a missing entry.
    m_tela->definirEstados(
        {{QStringLiteral("1"), online}, {QStringLiteral("2"), semStatus}, {QStringLiteral("3"), online}});
    QCOMPARE(textosDaColuna(t, 7), (lista({"online", "sem dado", "online"})));

    // Uma tabela mudada no lugar, como a leitura do estado faz (as chaves são os mesmos
    // textos), e um inventário novo em outra ordem com a mesma tabela: cada linha segue o
    // estado do seu código, não o da posição de antes.
    QHash<QString, Estado> tab{{QStringLiteral("1"), online}, {QStringLiteral("2"), caiu}, {QStringLiteral("3"), semStatus}};
    m_tela->definirEstados(tab);
    QCOMPARE(textosDaColuna(t, 7), (lista({"online", "offline", "sem dado"})));
    // The values change while the keys stay the same, so an update that looked only at the keys
    // would leave the old texts in place.
    tab[QStringLiteral("1")].status = QStringLiteral("offline");
    tab[QStringLiteral("3")].status = QStringLiteral("online");
    m_tela->definirEstados(tab);
    QCOMPARE(textosDaColuna(t, 7), (lista({"offline", "offline", "online"})));
    // The rows now hold codes 3, 1 and 2. With 1 offline, 2 timed out and 3 online, the column
    // must read online, offline, offline. Matching by the old positions would give offline,
    // offline, online.
    m_tela->aoReceberInventario({dispositivo(3, QStringLiteral("online")), dispositivo(1, QStringLiteral("online")),
                                 dispositivo(2, QStringLiteral("online"))});
    m_tela->definirEstados(tab);
    QCOMPARE(textosDaColuna(t, 7), (lista({"online", "offline", "offline"})));
    m_tela->aoReceberInventario({dispositivo(1, QStringLiteral("online")), dispositivo(2, QStringLiteral("online")),
                                 dispositivo(3, QStringLiteral("offline"))});

    // A tabela mais curta que a lista: só as linhas que existem.
    t->setRowCount(2);
    m_tela->definirEstados({});
    QCOMPARE(t->rowCount(), 2);
    QCOMPARE(textosDaColuna(t, 7), (lista({"sem dado", "sem dado"})));
    // Uma linha sem a célula de status é pulada.
    delete t->takeItem(0, 7);
    m_tela->definirEstados({{QStringLiteral("1"), online}});
    QVERIFY(!t->item(0, 7));
}

// Covers the rule of a single read at a time. The scripted delay keeps the first read pending long
// enough for the second click to find it busy.
void TesteCadastroDispositivos::umaLeituraDeCadaVez()
{
    entrarEMontar();
    carregarInventario();
    RespostaSimulada lenta = RespostaSimulada::ok(
        {{QStringLiteral("dispositivo"),
          QJsonObject{{QStringLiteral("codigo"), 2}, {QStringLiteral("nome"), QStringLiteral("Lido")}}},
         {QStringLiteral("pode_editar"), true}});
    lenta.atrasoMs = 300;
    m_sessao->servidor().roteirizar(QStringLiteral("/app/dispositivo_cadastro.php"), lenta);
    QString titulo;
    // The answer notes the title and rejects the form, so nothing is saved. It runs while the
    // dialog is open, because the dialog may no longer exist after the call returns.
    m_modais->responderDialogo([&](QDialog* d) {
        titulo = d->windowTitle();
        d->reject();
    });
    tabela()->setCurrentCell(linhaDoCodigo(2), 0);
    botao("botaoEditarDispositivo")->click();
    // Both clicks happen before the event loop can deliver the reply, so the second is refused
    // with a notice and must not be queued as a later read.
    botao("botaoEditarDispositivo")->click();
    QCOMPARE(ultimoAviso(), QStringLiteral("Já estou lendo um cadastro — um instante."));
    QCOMPARE(m_avisos->at(0).first().toString(), QStringLiteral("Lendo o cadastro do dispositivo…"));
    QTRY_COMPARE_WITH_TIMEOUT(m_modais->dialogos.size(), 1, 20000);
    QCOMPARE(titulo, QStringLiteral("Editar dispositivo: Lido"));
    QCOMPARE(m_sessao->contar(QStringLiteral("/app/dispositivo_cadastro.php")), 1);
    QCOMPARE(m_sessao->pedidos(QStringLiteral("/app/dispositivo_cadastro.php"))
                 .first()
                 .consulta.queryItemValue(QStringLiteral("codigo")),
             QStringLiteral("2"));
    // Zero means that no read is in progress. It has to return to zero after a success and,
    // further down, after an error, or later edits would be refused.
    QCOMPARE(m_tela->codigoEmLeitura(), 0);

    // Sem linha escolhida, nada é lido; um erro libera a leitura com o texto.
    tabela()->setCurrentCell(-1, -1);
    m_tela->editarDispositivo();
    QCOMPARE(ultimoAviso(), QStringLiteral("Escolha um dispositivo na lista."));
    m_sessao->servidor().roteirizar(QStringLiteral("/app/dispositivo_cadastro.php"),
                                    RespostaSimulada::erro(404, QStringLiteral("Dispositivo não encontrado.")));
    m_tela->editarDispositivoPorCodigo(999);
    QTRY_COMPARE_WITH_TIMEOUT(ultimoAviso(), QStringLiteral("Não consegui ler o cadastro: Dispositivo não encontrado."),
                              20000);
    QCOMPARE(m_tela->codigoEmLeitura(), 0);
    // Still one dialog: the failed read gave a notice but opened no form.
    QCOMPARE(m_modais->dialogos.size(), 1);
}

void TesteCadastroDispositivos::limiteERespostaAtrasada()
{
    entrarEMontar();
    // The limit has to be set before the read starts. At 100 ms against a reply delayed by 800 ms,
    // the notice comes first and the form follows about 700 ms later.
    m_tela->definirLimiteLeitura(100);
    RespostaSimulada atrasada = RespostaSimulada::ok(
        {{QStringLiteral("dispositivo"),
          QJsonObject{{QStringLiteral("codigo"), 2}, {QStringLiteral("nome"), QStringLiteral("Atrasado")}}},
         {QStringLiteral("pode_editar"), true}});
    atrasada.atrasoMs = 800;
    m_sessao->servidor().roteirizar(QStringLiteral("/app/dispositivo_cadastro.php"), atrasada);
    QString titulo;
    m_modais->responderDialogo([&](QDialog* d) {
        titulo = d->windowTitle();
        d->reject();
    });
    m_tela->editarDispositivoPorCodigo(2);
    QTRY_COMPARE_WITH_TIMEOUT(
        ultimoAviso(), QStringLiteral("Não consegui ler o cadastro (o servidor não respondeu). Tente de novo."), 20000);
    // Reaching the limit frees the page for another read but does not discard the pending reply,
    // as the second half of this test shows.
    QCOMPARE(m_tela->codigoEmLeitura(), 0);
    QCOMPARE(m_modais->dialogos.size(), 0);
    // Sem leitura nova no meio, a resposta que chega depois do limite ainda abre o formulário.
    QTRY_COMPARE_WITH_TIMEOUT(m_modais->dialogos.size(), 1, 20000);
    QCOMPARE(titulo, QStringLiteral("Editar dispositivo: Atrasado"));
}

void TesteCadastroDispositivos::respostaVelhaIgnorada()
{
    entrarEMontar();
    // The name is what tells the replies apart later. They carry the same code, so the dialog
    // title shows which one was opened.
    auto cadastro = [](const char* nome, int atraso) {
        RespostaSimulada r = RespostaSimulada::ok(
            {{QStringLiteral("dispositivo"),
              QJsonObject{{QStringLiteral("codigo"), 2}, {QStringLiteral("nome"), QLatin1String(nome)}}},
             {QStringLiteral("pode_editar"), true}});
        r.atrasoMs = atraso;
        return r;
    };
    ServidorSimulado& srv = m_sessao->servidor();
    // This reply needs 1500 ms while the limit will be 100 ms, so the read is given up and a newer
    // one can start before it arrives. Replies for one path are used in the order they were
    // queued.
    srv.roteirizar(QStringLiteral("/app/dispositivo_cadastro.php"), cadastro("Velho", 1500));
    srv.roteirizar(QStringLiteral("/app/dispositivo_cadastro.php"), cadastro("Segundo", 0));
    // A terceira responde bem depois da primeira: quando ela abre, a velha já chegou.
    srv.roteirizar(QStringLiteral("/app/dispositivo_cadastro.php"), cadastro("Terceiro", 2500));
    QStringList titulos;
    // Three answers are queued although two dialogs are expected. If the old reply did open a
    // form, it would be answered and its title would show up in the comparison instead of blocking
    // the test.
    for (int i = 0; i < 3; ++i)
        m_modais->responderDialogo([&](QDialog* d) {
            titulos << d->windowTitle();
            d->reject();
        });
    m_tela->definirLimiteLeitura(100);
    m_tela->editarDispositivoPorCodigo(2);
    QTRY_COMPARE_WITH_TIMEOUT(m_tela->codigoEmLeitura(), 0, 20000);
    // The long limit is for the reads that follow; with 100 ms the third one, which takes 2500 ms,
    // would be given up as well.
    m_tela->definirLimiteLeitura(30000);
    m_tela->editarDispositivoPorCodigo(3);
    QTRY_COMPARE_WITH_TIMEOUT(titulos.size(), 1, 20000);
    // The third read is pending while the first reply arrives. That reply belongs to a read since
    // replaced, so it must be dropped, unlike a late reply with no newer read after it.
    m_tela->editarDispositivoPorCodigo(4);
    QTRY_COMPARE_WITH_TIMEOUT(titulos.size(), 2, 20000);
    QCOMPARE(
        titulos,
        (QStringList{QStringLiteral("Editar dispositivo: Segundo"), QStringLiteral("Editar dispositivo: Terceiro")}));
    QCOMPARE(m_modais->dialogos.size(), 2);
}

// The way in decides which rights count. From the page, both the local right and the server's
// pode_editar are needed; by code, as the map does, the server alone decides; through "ver" the
// form is read-only whatever the server says.
void TesteCadastroDispositivos::somenteLeituraOuEditavel_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("entrada"); // pagina, codigo, ver
    QTest::addColumn<bool>("podeEditar");
    QTest::addColumn<bool>("somenteLeitura");
    // The administrator's extras are the reveal buttons and the permissions link. They need both
    // an administrator and an editable form, so the first row is the one case that has them.
    QTest::addColumn<bool>("extrasDoAdministrador");
    const QString pagina = QStringLiteral("pagina"), codigo = QStringLiteral("codigo"), ver = QStringLiteral("ver");
    const QString admin = QStringLiteral("admin"), operador = QStringLiteral("operador"),
                  leitor = QStringLiteral("leitor");
    QTest::newRow("página, com direito, servidor deixa") << admin << pagina << true << false << true;
    QTest::newRow("página, com direito, servidor não deixa") << admin << pagina << false << true << false;
    QTest::newRow("página, sem direito local, servidor deixa") << leitor << pagina << true << true << false;
    QTest::newRow("mapa, sem direito local, servidor deixa") << leitor << codigo << true << false << false;
    QTest::newRow("mapa, servidor não deixa") << admin << codigo << false << true << false;
    QTest::newRow("ver: sempre leitura") << admin << ver << true << true << false;
    QTest::newRow("operador editável: sem Mostrar nem permissões") << operador << pagina << true << false << false;
}

void TesteCadastroDispositivos::somenteLeituraOuEditavel()
{
    QFETCH(QString, usuario);
    QFETCH(QString, entrada);
    QFETCH(bool, podeEditar);
    entrarEMontar(usuario);
    carregarInventario();
    const ModeloDemo::Dispositivo& d = m_sessao->modelo().dispositivos().at(1);
    // The reply uses values that the form cannot find in its choices: an unknown type, network 77
    // and room 0. The port differs from the default of 22, which proves that it was read from the
    // reply.
    m_sessao->servidor().roteirizar(
        QStringLiteral("/app/dispositivo_cadastro.php"),
        RespostaSimulada::ok({{QStringLiteral("dispositivo"),
                               QJsonObject{{QStringLiteral("codigo"), d.codigo},
                                           {QStringLiteral("nome"), d.nome},
                                           {QStringLiteral("tipo"), QStringLiteral("TIPO_NOVO")},
                                           {QStringLiteral("rede"), 77},
                                           {QStringLiteral("sala"), 0},
                                           {QStringLiteral("ssh_porta"), 2200}}},
                              {QStringLiteral("pode_editar"), podeEditar}}));
    bool leitura = false;
    int revelar = -1;
    QStringList links;
    QString tipo, rede, sala, confirmar;
    int porta = 0;
    // Everything is read inside the answer, while the form still exists; the checks run later on
    // the copies.
    m_modais->responderDialogo([&](QDialog* dialogo) {
        auto* f = qobject_cast<FormularioGenerico*>(dialogo);
        leitura = f->somenteLeitura();
        revelar = int(f->findChildren<QPushButton*>(QStringLiteral("revelarDoFormulario")).size());
        links = rotulosDosLinks(f);
        const QJsonObject v = f->valores();
        tipo = qobject_cast<QComboBox*>(f->editorDoCampo(QStringLiteral("tipo")))->currentText();
        rede = qobject_cast<QComboBox*>(f->editorDoCampo(QStringLiteral("rede")))->currentText();
        sala = qobject_cast<QComboBox*>(f->editorDoCampo(QStringLiteral("sala")))->currentText();
        porta = v.value(QLatin1String("ssh_porta")).toInt();
        f->reject();
    });
    if (entrada == QLatin1String("pagina")) {
        tabela()->setCurrentCell(linhaDoCodigo(d.codigo), 0);
        // Emits the table's signal directly instead of simulating a mouse double-click, so the row
        // does not need to be visible on screen.
        Q_EMIT tabela()->cellDoubleClicked(linhaDoCodigo(d.codigo), 2);
    } else if (entrada == QLatin1String("codigo")) {
        m_tela->editarDispositivoPorCodigo(d.codigo);
    } else {
        m_tela->verCadastroDispositivo(d.codigo);
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_modais->dialogos.size(), 1, 20000);
    // Compares with the "somenteLeitura" column of the current data row, so that column needs no
    // QFETCH of its own.
    QTEST(leitura, "somenteLeitura");
    QFETCH(bool, extrasDoAdministrador);
    // An administrator gets one reveal button for each of the three credential fields, while other
    // cases must have none at all.
    QCOMPARE(revelar, extrasDoAdministrador ? 3 : 0);
    QCOMPARE(links.size(), extrasDoAdministrador ? 1 : 0);
    if (extrasDoAdministrador)
        QVERIFY(links.first().contains(QStringLiteral("Permissões do dispositivo")));
    // O tipo fora do catálogo e a rede fora das escolhas aparecem como estão guardados.
    QCOMPARE(tipo, QStringLiteral("TIPO_NOVO"));
    // A stored network missing from the choices is added as an entry of its own. Without it the
    // combo would show another network, and saving would silently move the device there.
    QCOMPARE(rede, QStringLiteral("Rede #77 (atual)"));
    QCOMPARE(sala, QStringLiteral("(nenhuma)"));
    QCOMPARE(porta, 2200);
    // Antes do formulário as duas listas foram relidas.
    QVERIFY(m_sessao->contar(QStringLiteral("/app/redes.php")) >= 1);
    QVERIFY(m_sessao->contar(QStringLiteral("/app/hierarquia.php")) >= 1);
}

// A stored secret is fetched when its button is pressed, not when the form opens. One field has a
// value and the other has been removed on the server, which covers both outcomes.
void TesteCadastroDispositivos::credenciaisAPedido()
{
    entrarEMontar();
    const ModeloDemo::Dispositivo d = m_sessao->modelo().dispositivos().at(1);
    m_sessao->servidor().removerCredencial(QStringLiteral("dispositivo.snmp"), d.codigo);
    QString senhaMostrada, erroSnmp, botaoDepois;
    QStringList avisosAntes;
    m_modais->responderDialogo([&](QDialog* dialogo) {
        auto* f = qobject_cast<FormularioGenerico*>(dialogo);
        const auto botoes = f->findChildren<QPushButton*>(QStringLiteral("revelarDoFormulario"));
        QCOMPARE(botoes.size(), 3);
        // The three buttons share an object name, so the right one is found through the container
        // that holds it together with its editor.
        auto botaoDe = [&](const char* chave) {
            return f->editorDoCampo(QLatin1String(chave))
                ->parentWidget()
                ->findChild<QPushButton*>(QStringLiteral("revelarDoFormulario"));
        };
        botaoDe("cred_senha")->click();
        // The secret arrives in a later reply, so the test waits inside the open dialog. The label
        // changing to "Ocultar" marks that the value is now in the editor.
        QTRY_COMPARE_WITH_TIMEOUT(botaoDe("cred_senha")->text(), QStringLiteral("Ocultar"), 20000);
        senhaMostrada = qobject_cast<QLineEdit*>(f->editorDoCampo(QStringLiteral("cred_senha")))->text();
        botaoDe("cred_snmp")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!mensagem(f).isEmpty(), 20000);
        erroSnmp = mensagem(f);
        f->reject();
    });
    m_tela->editarDispositivoPorCodigo(d.codigo);
    QTRY_COMPARE_WITH_TIMEOUT(m_modais->dialogos.size(), 1, 20000);
    QCOMPARE(senhaMostrada, d.senha);
    QCOMPARE(erroSnmp, QStringLiteral("Nada gravado para este campo."));
    const auto pedidos = m_sessao->pedidos(QStringLiteral("/app/credencial_ver.php"));
    // Two clicks, two requests. The third button was not pressed, so its secret was not fetched.
    QCOMPARE(pedidos.size(), 2);
    QCOMPARE(pedidos.first().consulta.queryItemValue(QStringLiteral("contexto")), QStringLiteral("dispositivo.senha"));
    // O segredo não vai para aviso algum.
    for (const QList<QVariant>& a : std::as_const(*m_avisos))
        QVERIFY(!a.first().toString().contains(d.senha));
}

// The last column holds what the server should store afterwards, as user, password and community.
// A blank secret keeps the stored one, while a single hyphen erases it; the second row shows both
// at once.
void TesteCadastroDispositivos::corposDaEdicao_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("comunidade");
    QTest::addColumn<QString>("rede");
    QTest::addColumn<QStringList>("guardado"); // usuário, senha, comunidade depois da gravação
    QTest::newRow("tudo vazio: nenhum segredo enviado, todos mantidos")
        << QString() << QString() << QString() << QString() << lista({"monitor", "demo-2", "public"});
    QTest::newRow("hífen apaga; usuário com brancos vai como digitado")
        << QStringLiteral("  ana  ") << QStringLiteral("-") << QString() << QStringLiteral("3")
        << lista({"  ana  ", "", "public"});
}

void TesteCadastroDispositivos::corposDaEdicao()
{
    QFETCH(QString, usuario);
    QFETCH(QString, senha);
    QFETCH(QString, comunidade);
    QFETCH(QString, rede);
    entrarEMontar();
    const int codigo = m_sessao->modelo().dispositivos().at(1).codigo;
    // The form opens with the device's stored data; the answer sets the fields under test and
    // confirms, so the other fields go back as they were read.
    m_modais->responderDialogo([&](QDialog* dialogo) {
        auto* f = qobject_cast<FormularioGenerico*>(dialogo);
        preencher(f, QStringLiteral("cred_usuario"), usuario);
        preencher(f, QStringLiteral("cred_senha"), senha);
        preencher(f, QStringLiteral("cred_snmp"), comunidade);
        auto* combo = qobject_cast<QComboBox*>(f->editorDoCampo(QStringLiteral("rede")));
        // An empty network value selects the first entry, which stands for none; otherwise the
        // entry is found by its stored code.
        combo->setCurrentIndex(rede.isEmpty() ? 0 : combo->findData(rede));
        f->aoConfirmar();
    });
    m_tela->editarDispositivoPorCodigo(codigo);
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/dispositivo_salvar.php")));
    // Waiting for the request is not enough: cadastroMudou shows that the reply was handled, so
    // the notice and the model can be checked.
    QTRY_COMPARE_WITH_TIMEOUT(m_mudou->size(), 1, 20000);
    const QJsonObject corpo = m_sessao->pedidos(QStringLiteral("/dispositivo_salvar.php")).first().json();
    QCOMPARE(corpo.value(QLatin1String("codigo")).toInt(), codigo);
    // The user name is sent even when blank, with its spaces untouched. The password and the
    // community are left out of the body when blank, which is how the server can tell keep from
    // replace.
    QCOMPARE(corpo.value(QLatin1String("cred_usuario")).toString(), usuario);
    QCOMPARE(corpo.contains(QLatin1String("cred_senha")), !senha.isEmpty());
    QCOMPARE(corpo.contains(QLatin1String("cred_snmp")), !comunidade.isEmpty());
    if (!senha.isEmpty())
        QCOMPARE(corpo.value(QLatin1String("cred_senha")).toString(), senha);
    QCOMPARE(corpo.value(QLatin1String("rede")).toString(), rede);
    // The JSON types matter as well as the values: the port is a number and the monitoring flag a
    // boolean, while the network goes as text.
    QVERIFY(corpo.value(QLatin1String("ssh_porta")).isDouble());
    QVERIFY(corpo.value(QLatin1String("monitorar")).isBool());
    QCOMPARE(ultimoAviso(), QStringLiteral("Gravado."));
    const ModeloDemo::Dispositivo& d = m_sessao->modelo().dispositivos().at(1);
    QTEST((QStringList{d.usuario, d.senha, d.comunidade}), "guardado");
    // An empty network text converts to 0, the stored value for no network.
    QCOMPARE(d.rede, rede.toInt());
    // A gravação relê tudo, o inventário junto.
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/dispositivos.php")));
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/objetos.php")));
}

void TesteCadastroDispositivos::novoDispositivoCompleto()
{
    // Antes do mapa: os tipos não chegaram e nada abre.
    entrarEMontar(QStringLiteral("admin"), false);
    // Without the map there are no device types to offer, so both ways of creating a device must
    // stop before opening a form.
    m_tela->novoDispositivo();
    QCOMPARE(ultimoAviso(), QStringLiteral("Os tipos de dispositivo ainda não chegaram (abra o Mapa uma vez)."));
    m_tela->novoDispositivoEm(10, 10, 0);
    QCOMPARE(m_modais->dialogos.size(), 0);

    QSignalSpy mapa(&m_sessao->api(), &ClienteApi::mapaRecebido);
    m_sessao->api().buscarMapa();
    QVERIFY(mapa.wait(20000));
    QJsonObject valores;
    QString secao;
    m_modais->responderDialogo([&](QDialog* dialogo) {
        auto* f = qobject_cast<FormularioGenerico*>(dialogo);
        valores = f->valores();
        for (QLabel* l : f->findChildren<QLabel*>())
            if (l->text().startsWith(QStringLiteral("Credenciais do ativo")))
                secao = l->text();
        f->reject();
    });
    m_tela->novoDispositivo();
    // No wait is needed: this form depends on no list from the server, so it has opened and closed
    // by the time the call returns.
    QCOMPARE(m_modais->dialogos.size(), 1);
    QCOMPARE(valores.value(QLatin1String("ssh_porta")).toInt(), 22);
    QCOMPARE(valores.value(QLatin1String("routeros_porta")).toInt(), 8728);
    QCOMPARE(valores.value(QLatin1String("intervalo_seg")).toInt(), 60);
    QCOMPARE(valores.value(QLatin1String("snmp_versao")).toString(), QStringLiteral("2c"));
    // The true passed as default makes a missing key fail the check, so the field must be present
    // and false, not merely absent.
    QCOMPARE(valores.value(QLatin1String("monitorar")).toBool(true), false);
    QCOMPARE(valores.value(QLatin1String("acesso_ssh")).toBool(true), false);
    QCOMPARE(valores.value(QLatin1String("routeros_ssl")).toBool(true), false);
    QCOMPARE(secao, QStringLiteral("Credenciais do ativo (armazenadas cifradas)"));
    // Nada foi carregado antes do formulário novo da página.
    QCOMPARE(m_sessao->contar(QStringLiteral("/app/redes.php")), 0);
    // O catálogo sem "ROTEADOR_MIKROTIK" deixa o primeiro tipo; com ele, ele vem escolhido.
    Catalogos c = m_sessao->api().catalogos();
    // Index 1 is the type field. Without the MikroTik type in the catalogue it has no default
    // value, so the combo stays on its first entry.
    QCOMPARE(camposDispositivo(c, {}, {}, false).at(1).padrao, QJsonValue());
    c.tipos_dispositivo.append({QStringLiteral("MikroTik"), QStringLiteral("ROTEADOR_MIKROTIK")});
    // With no SNMP versions in the catalogue the field still has to offer something, and "2c" is
    // that single fallback.
    c.snmp_versoes.clear();
    const QList<CampoForm> campos = camposDispositivo(c, {}, {}, true);
    // The checks go by position: 1 is the type, 9 the SNMP version, and 13 to 15 the credentials.
    // A field inserted before them shifts these numbers.
    QCOMPARE(campos.size(), 17);
    QCOMPARE(campos.at(1).padrao.toString(), QStringLiteral("ROTEADOR_MIKROTIK"));
    QCOMPARE(campos.at(9).opcoes.size(), 1);
    QCOMPARE(campos.at(9).opcoes.first().valor, QStringLiteral("2c"));
    // The hint about blank and hyphen appears when the last argument is true; the new-device form
    // above has the title without it.
    QCOMPARE(campos.at(13).secao,
             QStringLiteral("Credenciais do ativo (armazenadas cifradas) — em branco mantém; \"-\" apaga"));
    // Credentials keep leading and trailing spaces, since these may be part of the secret.
    QVERIFY(campos.at(13).manterEspacos && campos.at(14).manterEspacos && campos.at(15).manterEspacos);
}

void TesteCadastroDispositivos::listasAntesDoFormulario_data()
{
    QTest::addColumn<QString>("modo"); // recarregar, recarregarNaFalha, comListas
    // Only the network list is made to fail. The rooms come from another request and still arrive,
    // so the test can see that one finished list is not enough to continue.
    QTest::addColumn<bool>("falhaRedes");
    QTest::addColumn<int>("continuacoes");
    QTest::newRow("recarregar: uma vez, depois das duas") << QStringLiteral("recarregar") << false << 1;
    QTest::newRow("recarregar com falha: nada") << QStringLiteral("recarregar") << true << 0;
    QTest::newRow("recarregar com falha, continuando mesmo assim") << QStringLiteral("recarregarNaFalha") << true << 1;
    QTest::newRow("só as vazias: uma vez") << QStringLiteral("comListas") << false << 1;
    QTest::newRow("só as vazias com falha: nada") << QStringLiteral("comListas") << true << 0;
}

void TesteCadastroDispositivos::listasAntesDoFormulario()
{
    QFETCH(QString, modo);
    QFETCH(bool, falhaRedes);
    QFETCH(int, continuacoes);
    entrarEMontar(QStringLiteral("admin"), false);
    if (falhaRedes)
        m_sessao->servidor().roteirizar(QStringLiteral("/app/redes.php"),
                                        RespostaSimulada::erro(500, QStringLiteral("falhou")));
    // The spy is placed before the loads start, so a quick failure is counted as well.
    QSignalSpy falhou(&m_sessao->api(), &ClienteApi::falhou);
    int rodou = 0;
    // Counts how often the continuation runs and checks the lists at that very moment, since a
    // continuation called too early would open a form with empty choices.
    auto contar = [&]() {
        ++rodou;
        // As listas já estão refeitas quando a continuação roda.
        QVERIFY(!m_tela->opcoesSalas().isEmpty());
        QVERIFY(falhaRedes || !m_tela->opcoesRedes().isEmpty());
    };
    if (modo == QLatin1String("comListas"))
        m_tela->comListasDeCadastro(contar);
    else
        m_tela->recarregarListasDeCadastro(contar, modo == QLatin1String("recarregarNaFalha"));
    // Both requests have to be settled before the count is read. The rooms fill in each case, and
    // the networks end in either a filled list or one failure.
    QTRY_VERIFY_WITH_TIMEOUT(!m_tela->opcoesSalas().isEmpty(), 20000);
    if (falhaRedes)
        QTRY_COMPARE_WITH_TIMEOUT(falhou.size(), 1, 20000);
    else
        QTRY_VERIFY_WITH_TIMEOUT(!m_tela->opcoesRedes().isEmpty(), 20000);
    // Two lists arrive separately, yet the continuation must run once and not once per list. After
    // a failure it runs only when the caller asked for that.
    QCOMPARE(rodou, continuacoes);
    // Com as duas listas cheias, só as vazias não carregam nada e seguem na hora.
    if (!falhaRedes && modo == QLatin1String("comListas")) {
        const int redes = m_sessao->contar(QStringLiteral("/app/redes.php"));
        m_tela->comListasDeCadastro(contar);
        // The count rises without any waiting, so with both lists filled the continuation is
        // called directly.
        QCOMPARE(rodou, 2);
        QCOMPARE(m_sessao->contar(QStringLiteral("/app/redes.php")), redes);
    }
}

// The stored position is the click moved 75 to the left and 27 up, and not below zero: (500, 400)
// becomes (425, 373), while (30, 10) would give (-45, -17) and is kept at (0, 0).
void TesteCadastroDispositivos::dispositivoNoMapa_data()
{
    QTest::addColumn<int>("rede");
    QTest::addColumn<QPoint>("clique");
    QTest::addColumn<QString>("metodo");
    QTest::addColumn<bool>("monitorar");
    QTest::addColumn<QString>("subtitulo");
    QTest::addColumn<QPoint>("guardado");
    QTest::addColumn<QString>("aviso");
    QTest::newRow("sem rede, monitorado")
        << 0 << QPoint(100, 50) << QStringLiteral("SNMP") << true
        << QStringLiteral("Sem rede (grupo “Sem rede” do mapa).") << QPoint(25, 23)
        << QStringLiteral(
               "“Novo rápido” cadastrado no mapa. A coleta começa no próximo ciclo (até 15s para o status aparecer).");
    // Network 12 is not among the choices, so the subtitle shows its number instead of a name. The
    // network is still sent.
    QTest::newRow("rede fora das escolhas, RouterOS, só o desenho")
        << 12 << QPoint(30, 10) << QStringLiteral("ROUTEROS") << false
        << QStringLiteral("Entra na rede “#12” e já começa a ser coletado.") << QPoint(0, 0)
        << QStringLiteral("“Novo rápido” cadastrado no mapa. Riruradorovir desligado — só o desenho.");
    QTest::newRow("rede conhecida")
        << 2 << QPoint(500, 400) << QStringLiteral("SNMP") << true
        << QStringLiteral("Entra na rede “Bairro Norte” e já começa a ser coletado.") << QPoint(425, 373)
        << QStringLiteral(
               "“Novo rápido” cadastrado no mapa. A coleta começa no próximo ciclo (até 15s para o status aparecer).");
}

void TesteCadastroDispositivos::dispositivoNoMapa()
{
    QFETCH(int, rede);
    QFETCH(QPoint, clique);
    QFETCH(QString, metodo);
    QFETCH(bool, monitorar);
    entrarEMontar();
    QString subtitulo, confirmar, rotuloUsuario, dicaSenha;
    bool snmpVisivel = true;
    m_modais->responderDialogo([&](QDialog* dialogo) {
        auto* f = qobject_cast<FormularioGenerico*>(dialogo);
        subtitulo = f->findChild<QLabel*>(QStringLiteral("subtituloDoFormulario"))->text();
        confirmar = f->findChild<QPushButton*>(QStringLiteral("confirmarDoFormulario"))->text();
        dicaSenha = qobject_cast<QLineEdit*>(f->editorDoCampo(QStringLiteral("cred_senha")))->placeholderText();
        preencher(f, QStringLiteral("nome"), QStringLiteral("Novo rápido"));
        preencher(f, QStringLiteral("endereco"), QStringLiteral("10.9.9.9"));
        // The community is filled in before the method changes. When RouterOS then hides the
        // field, the typed value must not reach the request, which is checked below.
        preencher(f, QStringLiteral("cred_snmp"), QStringLiteral("comunidade"));
        preencher(f, QStringLiteral("cred_usuario"), QStringLiteral(" api "));
        // The quick form starts with monitoring on, the opposite of the full form, so the box is
        // touched only for the row that wants it off.
        if (!monitorar)
            qobject_cast<QCheckBox*>(f->editorDoCampo(QStringLiteral("monitorar")))->setChecked(false);
        auto* combo = qobject_cast<QComboBox*>(f->editorDoCampo(QStringLiteral("metodo")));
        combo->setCurrentIndex(combo->findData(metodo));
        snmpVisivel = f->editorDoCampo(QStringLiteral("cred_snmp"))->isVisibleTo(f);
        // The user label changes with the method, so it is found by how its text begins and read
        // after the combo was set.
        for (QLabel* l : f->findChildren<QLabel*>())
            if (l->text().startsWith(QStringLiteral("Usuário")))
                rotuloUsuario = l->text();
        f->aoConfirmar();
    });
    m_tela->novoDispositivoEm(clique.x(), clique.y(), rede);
    QTRY_COMPARE_WITH_TIMEOUT(m_mudou->size(), 1, 20000);
    QTEST(subtitulo, "subtitulo");
    QCOMPARE(confirmar, QStringLiteral("Cadastrar"));
    QCOMPARE(dicaSenha, QString());
    const bool api = metodo == QLatin1String("ROUTEROS");
    QCOMPARE(snmpVisivel, !api);
    QCOMPARE(rotuloUsuario, api ? QStringLiteral("Usuário da API RouterOS") : QStringLiteral("Usuário (SSH/SNMP)"));
    const QJsonObject corpo = m_sessao->pedidos(QStringLiteral("/dispositivo_salvar.php")).first().json();
    QFETCH(QPoint, guardado);
    QCOMPARE(corpo.value(QLatin1String("x")).toInt(), guardado.x());
    QCOMPARE(corpo.value(QLatin1String("y")).toInt(), guardado.y());
    // With no network the key is left out instead of being sent as 0; a known or unknown network
    // goes as text.
    QCOMPARE(corpo.contains(QLatin1String("rede")), rede > 0);
    if (rede > 0)
        QCOMPARE(corpo.value(QLatin1String("rede")).toString(), QString::number(rede));
    QCOMPARE(corpo.contains(QLatin1String("cred_snmp")), !api);
    QCOMPARE(corpo.value(QLatin1String("cred_usuario")).toString(), QStringLiteral(" api "));
    // A blank password is omitted, and so is the code: its absence marks the body as a new device.
    QVERIFY(!corpo.contains(QLatin1String("cred_senha")));
    QVERIFY(!corpo.contains(QLatin1String("codigo")));
    QTEST(ultimoAviso(), "aviso");
    // The new device is the last one in the server's model, so this confirms what was stored and
    // not just what was sent.
    const ModeloDemo::Dispositivo& novo = m_sessao->modelo().dispositivos().last();
    QCOMPARE(novo.nome, QStringLiteral("Novo rápido"));
    QCOMPARE(QPoint(int(novo.x), int(novo.y)), guardado);
}

void TesteCadastroDispositivos::validadorDoRapido_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("endereco");
    QTest::addColumn<bool>("monitorar");
    QTest::addColumn<QString>("erro");
    // A name made of spaces counts as empty. The address is required only while monitoring is on,
    // since a device that is just drawn on the map is not contacted.
    QTest::newRow("nome em branco") << QStringLiteral("   ") << QStringLiteral("10.0.0.1") << true
                                    << QStringLiteral("Informe o nome.");
    QTest::newRow("monitorado sem endereço")
        << QStringLiteral("R1") << QStringLiteral("  ") << true
        << QStringLiteral("Informe o endereço (IP/hostname) para monitorar o dispositivo.");
    QTest::newRow("sem monitorar, endereço vazio passa") << QStringLiteral("R1") << QString() << false << QString();
}

void TesteCadastroDispositivos::validadorDoRapido()
{
    QFETCH(QString, nome);
    QFETCH(QString, endereco);
    QFETCH(bool, monitorar);
    QFETCH(QString, erro);
    entrarEMontar();
    QString mostrado;
    m_modais->responderDialogo([&](QDialog* dialogo) {
        auto* f = qobject_cast<FormularioGenerico*>(dialogo);
        preencher(f, QStringLiteral("nome"), nome);
        preencher(f, QStringLiteral("endereco"), endereco);
        qobject_cast<QCheckBox*>(f->editorDoCampo(QStringLiteral("monitorar")))->setChecked(monitorar);
        // The validator runs during this call, so its message can be read right after it.
        f->aoConfirmar();
        mostrado = mensagem(f);
        // A refused form stays open and would hold the test, so it is closed here. When the data
        // is accepted the form closes by itself.
        if (!mostrado.isEmpty())
            f->reject();
    });
    m_tela->novoDispositivoEm(500, 500, 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_modais->dialogos.size(), 1, 20000);
    QCOMPARE(mostrado, erro);
    if (erro.isEmpty())
        QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/dispositivo_salvar.php")));
    else
        QCOMPARE(m_sessao->contar(QStringLiteral("/dispositivo_salvar.php")), 0);
}

// The network label can come from three places: the choices, the map when the choices lack it, and
// otherwise its bare number. RouterOS drops the community typed in the quick form.
void TesteCadastroDispositivos::cadastroCompletoDepoisDoRapido_data()
{
    QTest::addColumn<int>("rede");
    QTest::addColumn<QString>("metodo");
    QTest::addColumn<QString>("rotuloRede");
    QTest::addColumn<bool>("comunidade");
    QTest::newRow("rede das escolhas") << 2 << QStringLiteral("SNMP") << QStringLiteral("Bairro Norte") << true;
    QTest::newRow("rede só no mapa, RouterOS sem comunidade")
        << 3 << QStringLiteral("ROUTEROS") << QStringLiteral("Filial") << false;
    QTest::newRow("rede desconhecida") << 99 << QStringLiteral("SNMP") << QStringLiteral("Rede #99 (atual)") << true;
}

void TesteCadastroDispositivos::cadastroCompletoDepoisDoRapido()
{
    QFETCH(int, rede);
    QFETCH(QString, metodo);
    QFETCH(QString, rotuloRede);
    QFETCH(bool, comunidade);
    entrarEMontar();
    // A rede 3 não está entre as escolhas desta conta, mas o mapa a conhece.
    QJsonObject redes{
        {QStringLiteral("redes"),
         QJsonArray{
             QJsonObject{{QStringLiteral("codigo"), 1}, {QStringLiteral("nome"), QStringLiteral("Centro")}},
             QJsonObject{{QStringLiteral("codigo"), 2}, {QStringLiteral("nome"), QStringLiteral("Bairro Norte")}}}}};
    // Replaces the network list with one that lacks network 3, so its name can come only from the
    // map defined below.
    m_sessao->servidor().roteirizar(QStringLiteral("/app/redes.php"), RespostaSimulada::ok(redes));
    Mapa mapa;
    Rede filial;
    filial.codigo = 3;
    filial.nome = QStringLiteral("Filial");
    mapa.redes.append(filial);
    m_tela->definirMapa(mapa);
    QString titulo;
    QJsonObject valores;
    QString rotuloEscolhido;
    // The first answer plays the quick form: it fills some fields and follows the link to the full
    // form instead of confirming.
    m_modais->responderDialogo([&](QDialog* dialogo) {
        auto* f = qobject_cast<FormularioGenerico*>(dialogo);
        preencher(f, QStringLiteral("nome"), QStringLiteral("Torre"));
        preencher(f, QStringLiteral("cred_snmp"), QStringLiteral("comunidade-x"));
        auto* combo = qobject_cast<QComboBox*>(f->editorDoCampo(QStringLiteral("metodo")));
        combo->setCurrentIndex(combo->findData(metodo));
        // Activating the link hands over what was typed, so the fields have to be filled before
        // this point.
        for (QLabel* l : f->findChildren<QLabel*>(QStringLiteral("linkDoFormulario")))
            Q_EMIT l->linkActivated(QStringLiteral("#"));
    });
    // The second answer plays the full form and must be queued in advance, because that form opens
    // as a result of the first one.
    m_modais->responderDialogo([&](QDialog* dialogo) {
        auto* f = qobject_cast<FormularioGenerico*>(dialogo);
        titulo = f->windowTitle();
        valores = f->valores();
        rotuloEscolhido = qobject_cast<QComboBox*>(f->editorDoCampo(QStringLiteral("rede")))->currentText();
        f->aoConfirmar();
    });
    // The click (1075, 527) leads to the stored position (1000, 500) after taking off 75 and 27.
    // The full form has to carry that position although it was opened from the quick one.
    m_tela->novoDispositivoEm(1075, 527, rede);
    QTRY_COMPARE_WITH_TIMEOUT(m_modais->dialogos.size(), 2, 20000);
    QCOMPARE(titulo, QStringLiteral("Novo dispositivo (na posição clicada)"));
    QCOMPARE(valores.value(QLatin1String("nome")).toString(), QStringLiteral("Torre"));
    QCOMPARE(valores.value(QLatin1String("metodo")).toString(), metodo);
    QCOMPARE(valores.value(QLatin1String("rede")).toString(), QString::number(rede));
    QCOMPARE(rotuloEscolhido, rotuloRede);
    // A value hidden by the chosen method is absent from the full form's values, not just empty.
    QCOMPARE(valores.contains(QLatin1String("cred_snmp")), comunidade);
    QCOMPARE(valores.value(QLatin1String("ssh_porta")).toInt(), 22);
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/dispositivo_salvar.php")));
    // Só o completo gravou, na posição do clique.
    const auto pedidos = m_sessao->pedidos(QStringLiteral("/dispositivo_salvar.php"));
    QCOMPARE(pedidos.size(), 1);
    QCOMPARE(pedidos.first().json().value(QLatin1String("x")).toInt(), 1000);
    QCOMPARE(pedidos.first().json().value(QLatin1String("y")).toInt(), 500);
}

void TesteCadastroDispositivos::exclusaoComPrevia_data()
{
    QTest::addColumn<bool>("semPerda");
    // The answer given to the question: 0 cancels and 1 deletes.
    QTest::addColumn<int>("resposta");
    QTest::newRow("cancelar não envia nada") << false << 0;
    QTest::newRow("sem \"perda\": zeros, e exclui") << true << 1;
    QTest::newRow("com a prévia do modelo, exclui") << false << 1;
}

void TesteCadastroDispositivos::exclusaoComPrevia()
{
    QFETCH(bool, semPerda);
    QFETCH(int, resposta);
    entrarEMontar();
    carregarInventario();
    // A copy, not a reference: the device is removed from the server's model during the test, and
    // its code and name are needed afterwards.
    const ModeloDemo::Dispositivo d = m_sessao->modelo().dispositivos().at(1);
    if (semPerda)
        m_sessao->servidor().roteirizar(QStringLiteral("/app/dispositivo_perda.php"), RespostaSimulada::ok());
    const int linha = linhaDoCodigo(d.codigo);
    tabela()->setCurrentCell(linha, 0);
    m_modais->responderEscolha(resposta);
    // The inventory was already loaded once, so the reload after the deletion is recognised by
    // this count plus one.
    const int inventarios = m_sessao->contar(QStringLiteral("/dispositivos.php"));
    botao("botaoExcluirDispositivo")->click();
    // The question appears only after the preview has arrived, so it has to be awaited.
    QTRY_COMPARE_WITH_TIMEOUT(m_modais->escolhas.size(), 1, 20000);
    const QString texto = m_modais->escolhas.first().texto;
    QVERIFY(texto.startsWith(
        QStringLiteral("Excluir este dispositivo? As métricas coletadas também serão removidas.\n\n“%1”\n\n"
                       "Isto apaga, sem volta:\n• ")
            .arg(d.nome)));
    if (semPerda)
        QVERIFY(
            texto.endsWith(QStringLiteral("• 0 amostra(s) de métrica (CPU, memória, latência)\n• 0 enlace(s) do mapa\n"
                                          "• 0 amostra(s) de consumo dos enlaces")));
    else
        QVERIFY(!texto.contains(QStringLiteral("• 0 amostra(s) de métrica")));
    QCOMPARE(m_sessao->pedidos(QStringLiteral("/app/dispositivo_perda.php"))
                 .first()
                 .consulta.queryItemValue(QStringLiteral("codigo")),
             QString::number(d.codigo));
    if (resposta == 0) {
        // Cancelling leaves no trace: no deletion request and no change signal, so the rest of the
        // test does not apply.
        QCOMPARE(m_sessao->contar(QStringLiteral("/app/dispositivo_excluir.php")), 0);
        QCOMPARE(m_mudou->size(), 0);
        return;
    }
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/app/dispositivo_excluir.php")));
    // The whole body is compared, so an extra field would fail the test too.
    QCOMPARE(m_sessao->pedidos(QStringLiteral("/app/dispositivo_excluir.php")).first().json(),
             QJsonObject({{QStringLiteral("codigo"), d.codigo}}));
    QTRY_COMPARE_WITH_TIMEOUT(m_mudou->size(), 1, 20000);
    QCOMPARE(ultimoAviso(), QStringLiteral("“%1” excluído.").arg(d.nome));
    QVERIFY(m_sessao->esperarPedidos(QStringLiteral("/dispositivos.php"), inventarios + 1));
    // The request count shows that the reload was sent; the rows change once its reply is handled,
    // hence the second wait.
    QTRY_COMPARE_WITH_TIMEOUT(tabela()->rowCount(), m_sessao->modelo().dispositivos().size(), 20000);
    QCOMPARE(linhaDoCodigo(d.codigo), -1);

    // Lista e tabela fora de passo: nada é perguntado.
    tabela()->setCurrentCell(0, 0);
    // Gives the first row a code that differs from the page's own list. The page must compare the
    // two before asking, since a mismatch could delete a device other than the one seen.
    tabela()->item(0, 0)->setData(Qt::UserRole + 1, 424242);
    botao("botaoExcluirDispositivo")->click();
    QCOMPARE(ultimoAviso(), QStringLiteral("A lista mudou de lugar. Recarregue a aba antes de excluir."));
    // Still the single question from before: the mismatch is caught ahead of the confirmation.
    QCOMPARE(m_modais->escolhas.size(), 1);
}

// The page uses widgets, so this needs a full GUI application rather than the core one.
QTEST_MAIN(TesteCadastroDispositivos)
#include "TesteCadastroDispositivos.moc"
