// O diálogo de permissões de um dispositivo contra o servidor simulado: uma
// caixa por permissão oferecida, o resumo dos conjuntos, o padrão marcado, os
// corpos do grupo e de um usuário e a falha que mantém as caixas.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "ConfiguracoesTemporarias.h"
#include "RotasDispositivosObjetos.h"
#include "ServidorSimulado.h"
#include "SessaoSimulada.h"
#include "cadastros/DialogoPermissoesDispositivo.h"
#include "nucleo/ClienteApi.h"

using namespace kr;

namespace {

// Decodes the literals as UTF-8, so accented text typed in this source would survive the
// conversion.
QStringList lista(std::initializer_list<const char*> textos)
{
    QStringList l;
    for (const char* t : textos)
        l << QString::fromUtf8(t);
    return l;
}

// Builds one permission in the shape the simulated server offers. The hint is derived from the
// label: "Alterar" gives "Dica de Alterar", which the tooltip check relies on. Both arguments are
// read as Latin-1, so an accented label passed as a UTF-8 literal would come out garbled.
QJsonObject permissao(const char* chave, const char* rotulo)
{
    return {{QStringLiteral("chave"), QLatin1String(chave)},
            {QStringLiteral("rotulo"), QLatin1String(rotulo)},
            {QStringLiteral("descricao"), QStringLiteral("Dica de %1").arg(QLatin1String(rotulo))}};
}

} // namespace

// QtTest calls init() and cleanup() around every data row, so each row gets a fresh session and
// server state. The dialogs receive a pointer to the API owned by m_sessao; they are locals of the
// test functions and therefore die before cleanup() destroys the session. Tests prepare the server
// state first and open the dialog afterwards, because the dialog reads that state when it opens.
class TestePermissoesDispositivo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void caixasEResumo_data();
    void caixasEResumo();
    void salvarGrupoEUsuario_data();
    void salvarGrupoEUsuario();
    void falhas();

private:
    // The angle brackets in the default name are there for the escaping check in caixasEResumo().
    std::unique_ptr<DialogoPermissoesDispositivo> abrir(const QString& nome = QStringLiteral("Borda <Sul>"));
    // Finds a label by object name. findChild() gives null when there is no match and callers
    // dereference the result at once, so the names here must follow those set in the dialog.
    QLabel* rotulo(DialogoPermissoesDispositivo* d, const char* nome)
    {
        return d->findChild<QLabel*>(QLatin1String(nome));
    }
    QStringList marcadas(DialogoPermissoesDispositivo* d);

    std::unique_ptr<SessaoSimulada> m_sessao;
};

void TestePermissoesDispositivo::initTestCase()
{
    usarConfiguracoesTemporarias(QStringLiteral("teste-permissoes-dispositivo"));
}

void TestePermissoesDispositivo::init()
{
    m_sessao = std::make_unique<SessaoSimulada>();
    // A failure here makes QtTest skip the test function for this row, so no test runs without a
    // login.
    QVERIFY(m_sessao->entrar());
}

void TestePermissoesDispositivo::cleanup()
{
    m_sessao.reset();
}

// Opens the dialog for device 2 and returns once the save button is enabled, which these tests
// take as the sign that the reading has ended well. It cannot be used where the reading is meant
// to fail: the button would stay disabled until the 20-second timeout.
std::unique_ptr<DialogoPermissoesDispositivo> TestePermissoesDispositivo::abrir(const QString& nome)
{
    auto d = std::make_unique<DialogoPermissoesDispositivo>(&m_sessao->api(), 2, nome, Tema::claro(), nullptr);
    auto* salvar = d->findChild<QPushButton*>(QStringLiteral("botaoSalvarPermissoes"));
    // On failure the QTRY macro runs a plain "return;", which does not compile in a function that
    // returns a pointer; the lambda gives it a void function to leave. A timeout is still recorded
    // as a failure, but only the lambda ends, so the caller receives the dialog and goes on.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(salvar->isEnabled(), 20000); }();
    return d;
}

// Collects the labels of the checked boxes in the order of caixas(), so the lists compared with it
// must follow the order of the offered permissions and not the order of the saved set.
QStringList TestePermissoesDispositivo::marcadas(DialogoPermissoesDispositivo* d)
{
    QStringList t;
    for (QCheckBox* c : d->caixas())
        if (c->isChecked())
            t << c->text();
    return t;
}

void TestePermissoesDispositivo::caixasEResumo_data()
{
    QTest::addColumn<int>("oferecidas");
    QTest::newRow("quatro: quatro caixas") << 4;
    QTest::newRow("sete: todas, não só seis") << 7;
}

void TestePermissoesDispositivo::caixasEResumo()
{
    QFETCH(int, oferecidas);
    // This is the live state behind the simulated routes: changing it affects later replies, not a
    // dialog that has already read.
    EstadoRotasDispositivosObjetos* estado = estadoRotasDispositivosObjetos(m_sessao->servidor());
    // The order matters. The row with 4 takes ver, alterar, pingar and reiniciar, which covers
    // every key used in the sets and in the default below, so the same expectations hold for both
    // rows.
    const QJsonObject todas[] = {permissao("ver", "Ver"),
                                 permissao("alterar", "Alterar"),
                                 permissao("pingar", "Pingar"),
                                 permissao("reiniciar", "Reiniciar"),
                                 permissao("ia", "IA"),
                                 permissao("comandos", "Comandos"),
                                 permissao("credenciais", "Credenciais")};
    estado->permissoes = {};
    for (int i = 0; i < oferecidas; ++i)
        estado->permissoes.append(todas[i]);
    // The default has "pingar" and the group's set does not, so the checks below can tell a saved
    // set from the default.
    estado->padrao = {QStringLiteral("ver"), QStringLiteral("pingar")};
    // Um conjunto do grupo, um do operador (código 2) e um de uma conta que sumiu.
    estado->conjuntos[2].insert(QString(), QJsonArray{QStringLiteral("ver")});
    estado->conjuntos[2].insert(QStringLiteral("2"),
                                QJsonArray{QStringLiteral("alterar"), QStringLiteral("reiniciar")});
    // No account has code 77, so the summary has to fall back to "usuário 77" where code 2 shows
    // the name "operador".
    estado->conjuntos[2].insert(QStringLiteral("77"), QJsonArray{QStringLiteral("ver")});

    auto d = abrir();
    QCOMPARE(d->windowTitle(), QStringLiteral("Permissões do dispositivo"));
    QCOMPARE(d->caixas().size(), oferecidas);
    QCOMPARE(d->caixas().at(1)->text(), QStringLiteral("Alterar"));
    QCOMPARE(d->caixas().at(1)->toolTip(), QStringLiteral("Dica de Alterar"));
    auto* introducao = d->findChild<QLabel*>(QStringLiteral("introducaoPermissoes"));
    // The name goes into a rich text label, so its brackets must arrive escaped inside the
    // dialog's own bold tag.
    QVERIFY(introducao->text().contains(QStringLiteral("<b>Borda &lt;Sul&gt;</b>")));
    QCOMPARE(m_sessao->pedidos(QStringLiteral("/app/dispositivo_permissoes.php"))
                 .first()
                 .consulta.queryItemValue(QStringLiteral("dispositivo")),
             QStringLiteral("2"));

    auto* combo = d->findChild<QComboBox*>(QStringLiteral("comboAlvo"));
    QCOMPARE(combo->itemText(0), QStringLiteral("Todos os usuários (grupo USUARIOS)"));
    // The group is the target with an empty code, the same key under which its set was inserted
    // above; users carry their code as text.
    QCOMPARE(combo->itemData(0).toString(), QString());
    QCOMPARE(combo->itemText(1), QStringLiteral("admin — Administração"));
    QCOMPARE(combo->itemData(1).toString(), QStringLiteral("1"));
    QCOMPARE(rotulo(d.get(), "rotuloConjuntos")->text(),
             QStringLiteral("Conjuntos já salvos: grupo USUARIOS, operador, usuário 77."));
    // O grupo tem conjunto próprio; o administrador segue o padrão.
    QCOMPARE(marcadas(d.get()), QStringList{QStringLiteral("Ver")});
    QCOMPARE(rotulo(d.get(), "rotuloAlvo")->text(),
             QStringLiteral("Conjunto salvo para este alvo. Salvar SUBSTITUI o conjunto inteiro."));
    // Index 1 is the administrator, code 1, who has no saved set. The boxes are compared right
    // after the change, without a wait, so switching targets must work from data already read.
    combo->setCurrentIndex(1);
    QCOMPARE(marcadas(d.get()), (QStringList{QStringLiteral("Ver"), QStringLiteral("Pingar")}));
    QVERIFY(rotulo(d.get(), "rotuloAlvo")
                ->text()
                .startsWith(QStringLiteral("Sem conjunto salvo: valendo o padrão do perfil")));
    // Located by code, since the operator's position in the list is not something this test fixes.
    combo->setCurrentIndex(combo->findData(QStringLiteral("2")));
    QCOMPARE(marcadas(d.get()), (QStringList{QStringLiteral("Alterar"), QStringLiteral("Reiniciar")}));

    // Sem conjunto algum, o resumo diz que todos seguem o padrão.
    estado->conjuntos.clear();
    // A second dialog is needed because the first one still shows what it read before the sets
    // were cleared.
    auto outro = abrir();
    QCOMPARE(rotulo(outro.get(), "rotuloConjuntos")->text(),
             QStringLiteral("Nenhum conjunto salvo ainda: todos seguem o padrão do perfil (sem reiniciar)."));
}

// "marcar" holds indexes into caixas() and "enviadas" the keys expected in the request body, so
// {0, 6} must become "ver" and "credenciais". An empty list is a valid save: it removes the
// target's set.
void TestePermissoesDispositivo::salvarGrupoEUsuario_data()
{
    QTest::addColumn<QString>("alvo");
    QTest::addColumn<QList<int>>("marcar");
    QTest::addColumn<QStringList>("enviadas");
    QTest::newRow("grupo com a sétima permissão") << QString() << QList<int>{0, 6} << lista({"ver", "credenciais"});
    QTest::newRow("usuário, nada marcado: volta ao padrão") << QStringLiteral("2") << QList<int>{} << QStringList{};
}

void TestePermissoesDispositivo::salvarGrupoEUsuario()
{
    QFETCH(QString, alvo);
    QFETCH(QList<int>, marcar);
    QFETCH(QStringList, enviadas);
    EstadoRotasDispositivosObjetos* estado = estadoRotasDispositivosObjetos(m_sessao->servidor());
    // Saved before opening so that both rows have something to observe: the group row must leave
    // this set alone and still list "operador", while the user row must remove it and end with no
    // set at all.
    estado->conjuntos[2].insert(QStringLiteral("2"), QJsonArray{QStringLiteral("reiniciar")});
    auto d = abrir();
    auto* combo = d->findChild<QComboBox*>(QStringLiteral("comboAlvo"));
    combo->setCurrentIndex(combo->findData(alvo));
    // Sets every box, checked or not, so nothing preselected from a saved set or the default leaks
    // into the body.
    for (int i = 0; i < d->caixas().size(); ++i)
        d->caixas().at(i)->setChecked(marcar.contains(i));
    d->salvar();
    auto* status = rotulo(d.get(), "rotuloStatus");
    // The reply can only be handled once the event loop runs again, so the intermediate text and
    // the disabled button are seen here without a race. The disabled button keeps a second save
    // from starting from it meanwhile.
    QCOMPARE(status->text(), QStringLiteral("Salvando…"));
    QVERIFY(!d->findChild<QPushButton*>(QStringLiteral("botaoSalvarPermissoes"))->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("Salvo."), 20000);
    QVERIFY(status->styleSheet().contains(Tema::claro().sucesso.name()));
    // The opening read used this same path, so the save is the last request and not the first.
    const auto pedidos = m_sessao->pedidos(QStringLiteral("/app/dispositivo_permissoes.php"));
    const QJsonObject corpo = pedidos.last().json();
    QCOMPARE(pedidos.last().metodo, QStringLiteral("POST"));
    // Checks the JSON type before the value: the device travels as a number, while the user
    // travels as text, empty for the group.
    QVERIFY(corpo.value(QLatin1String("dispositivo")).isDouble());
    QCOMPARE(corpo.value(QLatin1String("dispositivo")).toInt(), 2);
    QCOMPARE(corpo.value(QLatin1String("usuario")), QJsonValue(alvo));
    QStringList chaves;
    for (const QJsonValue& v : corpo.value(QLatin1String("permissoes")).toArray())
        chaves << v.toString();
    QCOMPARE(chaves, enviadas);
    if (enviadas.isEmpty()) {
        // O conjunto saiu: o alvo volta ao padrão.
        QVERIFY(rotulo(d.get(), "rotuloAlvo")->text().startsWith(QStringLiteral("Sem conjunto salvo")));
        QCOMPARE(rotulo(d.get(), "rotuloConjuntos")->text(),
                 QStringLiteral("Nenhum conjunto salvo ainda: todos seguem o padrão do perfil (sem reiniciar)."));
        QCOMPARE(marcadas(d.get()).size(), estado->padrao.size());
    } else {
        // Two keys are expected, "ver" and "credenciais". Reading with value() does not create an
        // entry when the save failed to store one, as operator[] would.
        QCOMPARE(estado->conjuntos.value(2).value(alvo).size(), 2);
        QCOMPARE(rotulo(d.get(), "rotuloConjuntos")->text(),
                 QStringLiteral("Conjuntos já salvos: grupo USUARIOS, operador."));
    }
}

void TestePermissoesDispositivo::falhas()
{
    // Leitura que falha: o erro em vermelho, como texto simples, e salvar fica desligado.
    m_sessao->servidor().roteirizar(QStringLiteral("/app/dispositivo_permissoes.php"),
                                    RespostaSimulada::erro(500, QStringLiteral("<b>quebrou</b>")));
    {
        // Built directly instead of through abrir(), whose wait for an enabled button could not
        // succeed here. The block destroys this dialog before the next scenario begins.
        DialogoPermissoesDispositivo d(&m_sessao->api(), 2, QStringLiteral("X"), Tema::claro(), nullptr);
        auto* status = rotulo(&d, "rotuloStatus");
        QCOMPARE(status->text(), QStringLiteral("Lendo as permissões do dispositivo…"));
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("<b>quebrou</b>"), 20000);
        // Plain text keeps the tags in the server's message visible instead of letting the label
        // interpret them.
        QCOMPARE(status->textFormat(), Qt::PlainText);
        QVERIFY(status->styleSheet().contains(Tema::claro().erro.name()));
        QVERIFY(!d.findChild<QPushButton*>(QStringLiteral("botaoSalvarPermissoes"))->isEnabled());
    }
    // Gravação recusada: as caixas ficam como marcadas e salvar volta.
    auto d = abrir();
    d->caixas().at(3)->setChecked(true);
    // Taken after the extra tick, so it records the unsaved selection that the refusal must not
    // discard.
    const QStringList antes = marcadas(d.get());
    // Scripted only after abrir() has finished; earlier, the dialog's read would have consumed the
    // 403 meant for the save.
    m_sessao->servidor().roteirizar(
        QStringLiteral("/app/dispositivo_permissoes.php"),
        RespostaSimulada::json(
            403, {{QStringLiteral("ok"), false}, {QStringLiteral("erro"), QStringLiteral("Sem permissão.")}}));
    d->salvar();
    auto* status = rotulo(d.get(), "rotuloStatus");
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("Sem permissão."), 20000);
    QCOMPARE(marcadas(d.get()), antes);
    QVERIFY(d->findChild<QPushButton*>(QStringLiteral("botaoSalvarPermissoes"))->isEnabled());
    QVERIFY(status->styleSheet().contains(Tema::claro().erro.name()));
    // Quem não é da administração é recusado pelo servidor.
    QVERIFY(m_sessao->entrar(QStringLiteral("operador")));
    // The operator can read and the save button is enabled, so the refusal checked below is the
    // server's answer to the save, not a block in the dialog.
    auto doOperador = abrir();
    doOperador->salvar();
    QTRY_VERIFY_WITH_TIMEOUT(
        rotulo(doOperador.get(), "rotuloStatus")->text().startsWith(QStringLiteral("Só a administração")), 20000);
}

// The dialog is made of widgets, so the main needs a full GUI application. The moc include after
// it is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestePermissoesDispositivo)
#include "TestePermissoesDispositivo.moc"
