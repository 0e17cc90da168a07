// O painel do vigia contra o servidor simulado: seções por perfil, propostas,
// a lista de políticas no lugar do marcador, o diálogo e a exclusão.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include "ModeloDemo.h"
#include "ModeloVigia.h"
#include "RespostasModais.h"
#include "ServidorSimulado.h"
#include "SessaoSimulada.h"
#include "agente/RegrasVigia.h"
#include "agente/TelaVigia.h"
#include "nucleo/ClienteApi.h"

using namespace kr;

namespace {

// These paths serve both to script the simulated server's answers and to look up the requests it
// received.
const QString caminhoVigia = QStringLiteral("/app/vigia.php");
const QString caminhoPoliticas = QStringLiteral("/app/politicas_ia.php");
const QString caminhoProposta = QStringLiteral("/app/vigia_proposta.php");

// Os widgets da coluna rolada, na ordem do layout.
QList<QWidget*> itens(const TelaVigia& tela)
{
    QList<QWidget*> r;
    // The object name ties the tests to TelaVigia: findChild returns null for an unknown name and
    // the result is used at once, so renaming the widget would crash here instead of failing a
    // check.
    const QLayout* layout = tela.findChild<QWidget*>(QStringLiteral("conteudoVigia"))->layout();
    // Spacers and nested layouts have no widget and are skipped.
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget* w = layout->itemAt(i)->widget())
            r << w;
    return r;
}

// Os textos de todos os rótulos da coluna, na ordem.
QStringList textos(const TelaVigia& tela)
{
    // A label placed directly in the column comes before the labels inside it, and each widget's
    // labels stay together. Tests rely on this to compare whole stretches of the panel.
    QStringList r;
    for (QWidget* w : itens(tela)) {
        if (auto* rotulo = qobject_cast<QLabel*>(w))
            r << rotulo->text();
        for (QLabel* filho : w->findChildren<QLabel*>())
            r << filho->text();
    }
    return r;
}

template <class T>
QList<T*> daColuna(const TelaVigia& tela, const QString& nome)
{
    // Looks inside each widget of the column but not at the widget itself. Starting from the
    // layout counts only what is laid out now, whereas a search of the whole screen could also
    // find widgets already taken out and awaiting deletion. A null name matches any object name.
    QList<T*> r;
    for (QWidget* w : itens(tela))
        r << w->findChildren<T*>(nome);
    return r;
}

QString status(const TelaVigia& tela)
{
    return tela.findChild<QLabel*>(QStringLiteral("rotuloStatus"))->text();
}

// O corpo do último POST no caminho.
QJsonObject ultimoCorpo(const SessaoSimulada& sessao, const QString& caminho)
{
    // Each POST overwrites the one before, so the last one remains; with no POST the object is
    // empty. Other methods are skipped because the policies are read and saved on the same path.
    QJsonObject corpo;
    for (const RequisicaoRegistrada& r : sessao.pedidos(caminho))
        if (r.metodo == QLatin1String("POST"))
            corpo = r.json();
    return corpo;
}

int posts(const SessaoSimulada& sessao, const QString& caminho)
{
    // The comparison adds 1 or 0, which leaves reads of the same path out of the count.
    int n = 0;
    for (const RequisicaoRegistrada& r : sessao.pedidos(caminho))
        n += r.metodo == QLatin1String("POST");
    return n;
}

// Painel e políticas (para o administrador) carregados.
bool esperarPainel(const TelaVigia& tela, bool comPoliticas)
{
    // qWaitFor keeps the event loop running, without which no reply would arrive, and gives up
    // after 20 seconds. The policies come in a request of their own, so the status text isn't
    // enough for an administrator: the new policy button shows that the list is there too. Callers
    // must check the result, as a timeout merely returns false.
    return QTest::qWaitFor(
        [&] {
            return status(tela) == QLatin1String("Painel atualizado.")
                && (!comPoliticas || !daColuna<QPushButton>(tela, QStringLiteral("botaoNovaPolitica")).isEmpty());
        },
        20000);
}

// This is the server's live data: what a test changes here shows up in the next load, and what the
// screen saves can be read back.
ModeloVigia& vigia(SessaoSimulada& sessao)
{
    return *sessao.servidor().findChild<ModeloVigia*>(QStringLiteral("modeloVigia"));
}

} // namespace

// Each test sets up its own simulated session, signs in, opens TelaVigia on the session's client
// and waits with esperarPainel before touching anything. It then drives the screen through object
// names and checks the labels, the requests recorded and the server's data. The session is
// declared before the screen so that it outlives it. Widgets fetched before a reload must be
// fetched again afterwards.
class TesteTelaVigia : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void perfis_data();
    void perfis();
    void politicasSubstituemSoOMarcador();
    void recargaQueFalhaMantemOsCartoes();
    void decidirProposta();
    void numerosDaProposta();
    void dialogoNovaPolitica_data();
    void dialogoNovaPolitica();
    void dialogoEditarPolitica();
    void gravacaoQueFalhaMantemODialogo();
    void excluirPolitica();
};

void TesteTelaVigia::perfis_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<bool>("administrador");
    QTest::newRow("ADMINISTRADOR") << QStringLiteral("admin") << true;
    // The profile is compared with its exact case: this account is created in perfis() as
    // "administrador" and is expected to see only what an operator sees.
    QTest::newRow("administrador em minúsculas não vale") << QStringLiteral("chefe") << false;
    QTest::newRow("operador") << QStringLiteral("operador") << false;
}

void TesteTelaVigia::perfis()
{
    QFETCH(QString, usuario);
    QFETCH(bool, administrador);
    SessaoSimulada sessao;
    // The account is added in every row before signing in, though only the "chefe" row uses it. It
    // has full rights over devices, so those can't be what opens the administrator's sections.
    sessao.adicionarConta(10, QStringLiteral("chefe"), QStringLiteral("administrador"),
                          {{"dispositivos", SessaoSimulada::tudo()}});
    QVERIFY(sessao.entrar(usuario));
    TelaVigia tela(&sessao.api(), Tema(), nullptr);
    QVERIFY(esperarPainel(tela, administrador));
    // Uma segunda carga inteira: um pedido de políticas da primeira já teria chegado.
    tela.findChild<QPushButton*>(QStringLiteral("botaoAtualizar"))->click();
    QVERIFY(sessao.esperarPedidos(caminhoVigia, 2));
    QVERIFY(esperarPainel(tela, administrador));

    const QStringList t = textos(tela);
    // The expected text comes from the same function applied to the server's settings, so this
    // checks the place and the source of the phrase; its wording is covered by the tests of the
    // rules.
    QCOMPARE(t.first(), fraseEstadoVigia(vigia(sessao).configuracoes));
    QVERIFY(t.contains(QStringLiteral("Diagnósticos em aberto")));
    QVERIFY(t.contains(QStringLiteral("Diário da IA (o que as políticas fizeram)")));
    QCOMPARE(t.contains(QStringLiteral("Propostas da IA (ajustes do monitoramento)")), administrador);
    QCOMPARE(t.contains(QStringLiteral("Políticas — o que a IA pode fazer sozinha")), administrador);
    // The demo data has two proposals, each with its own approve button.
    QCOMPARE(daColuna<QPushButton>(tela, QStringLiteral("botaoAprovar")).size(), administrador ? 2 : 0);
    // One request per load for the administrator and none for the others: the policies are not
    // merely hidden, they aren't asked for.
    QCOMPARE(sessao.contar(caminhoPoliticas), administrador ? 2 : 0);
}

void TesteTelaVigia::politicasSubstituemSoOMarcador()
{
    SessaoSimulada sessao;
    QVERIFY(sessao.entrar());
    // Only the policies request fails, and only once; the panel itself loads. That leaves the
    // placeholder on screen long enough to examine it.
    sessao.servidor().roteirizar(caminhoPoliticas, RespostaSimulada::erro(500, QStringLiteral("banco fora")));
    TelaVigia tela(&sessao.api(), Tema(), nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(status(tela), QStringLiteral("banco fora"), 20000);
    const QStringList antes = textos(tela);
    const QString titulo = QStringLiteral("Políticas — o que a IA pode fazer sozinha");
    // Taking everything from the title onwards shows that this section is the last and holds just
    // the placeholder. The extra parentheses keep the commas of the list from splitting the
    // macro's arguments.
    QCOMPARE(antes.mid(antes.indexOf(titulo)), (QStringList{titulo, QStringLiteral("Carregando as políticas…")}));

    tela.findChild<QPushButton*>(QStringLiteral("botaoAtualizar"))->click();
    // Waits for the second request first, so that the checks below concern the new load and not
    // the one that failed.
    QVERIFY(sessao.esperarPedidos(caminhoVigia, 2));
    QVERIFY(esperarPainel(tela, true));
    const QStringList depois = textos(tela);
    const qsizetype inicio = antes.indexOf(titulo);
    // The sections above the policies must be the same in both loads, with or without the list.
    QCOMPARE(depois.mid(0, inicio), antes.mid(0, inicio));
    QCOMPARE(depois.count(titulo), 1);
    QVERIFY(!depois.contains(QStringLiteral("Carregando as políticas…")));
    // Each policy gives two labels, its summary and its state. The comparison runs to the end of
    // the column, so an extra label after the list would fail it.
    QCOMPARE(
        depois.mid(inicio + 1),
        (QStringList{QStringLiteral("Todos os monitorados — se Fora do ar há mais de (10 min) → Forçar uma coleta"),
                     QStringLiteral("Ativa"),
                     sessao.modelo().dispositivos().at(2).nome
                         + QStringLiteral(" — se CPU acima de (95 %) → Testar com ping → 10.1.0.1"),
                     QStringLiteral("Desligada")}));
    // The button for a new policy sits in the last widget of the column, below the list.
    QVERIFY(itens(tela).constLast()->findChild<QPushButton*>(QStringLiteral("botaoNovaPolitica")));

    // Sem políticas: o texto vazio e a linha de "➕ Nova política".
    vigia(sessao).politicas.clear();
    tela.findChild<QPushButton*>(QStringLiteral("botaoAtualizar"))->click();
    // Waits for the text itself, because the status line says the same after a load with policies
    // as after one without.
    QTRY_VERIFY_WITH_TIMEOUT(textos(tela).contains(QStringLiteral("Nenhuma política ainda — a IA está só observando.")),
                             20000);
    QCOMPARE(daColuna<QPushButton>(tela, QStringLiteral("botaoNovaPolitica")).size(), 1);
}

void TesteTelaVigia::recargaQueFalhaMantemOsCartoes()
{
    SessaoSimulada sessao;
    QVERIFY(sessao.entrar());
    TelaVigia tela(&sessao.api(), Tema(), nullptr);
    QVERIFY(esperarPainel(tela, true));
    const QStringList antes = textos(tela);
    // Scripted after the first load, so the failure falls on the reload.
    sessao.servidor().roteirizar(caminhoVigia, RespostaSimulada::erro(503, QStringLiteral("vigia em manutenção")));
    tela.findChild<QPushButton*>(QStringLiteral("botaoAtualizar"))->click();
    // Checked with no event loop in between: the click itself changes the status. This is also why
    // esperarPainel can be used after a click without being satisfied by the old text.
    QCOMPARE(status(tela), QStringLiteral("Lendo o painel…"));
    QTRY_COMPARE_WITH_TIMEOUT(status(tela), QStringLiteral("vigia em manutenção"), 20000);
    // The earlier cards stay as they were; only the status line reports the failure.
    QCOMPARE(textos(tela), antes);
    // The screen was built with a default Tema, so the error colour of another default one is the
    // colour to look for.
    QVERIFY(tela.findChild<QLabel*>(QStringLiteral("rotuloStatus"))->styleSheet().contains(Tema().erro.name()));
}

void TesteTelaVigia::decidirProposta()
{
    SessaoSimulada sessao;
    QVERIFY(sessao.entrar());
    TelaVigia tela(&sessao.api(), Tema(), nullptr);
    QVERIFY(esperarPainel(tela, true));
    const QString nome = sessao.modelo().dispositivos().at(2).nome;
    QVERIFY(textos(tela).contains(nome + QStringLiteral(" — intervalo de 60s → 30s")));

    // These pointers serve only until the reload, which rebuilds the cards; the list is fetched
    // anew after it.
    QList<QPushButton*> aprovar = daColuna<QPushButton>(tela, QStringLiteral("botaoAprovar"));
    QCOMPARE(aprovar.size(), 2);
    aprovar.first()->click();
    // Nenhuma segunda decisão enquanto esta não volta.
    QVERIFY(!aprovar.first()->parentWidget()->isEnabled());
    // The second panel request comes from the decision, since nobody clicks the refresh button in
    // this test.
    QVERIFY(sessao.esperarPedidos(caminhoVigia, 2));
    QVERIFY(esperarPainel(tela, true));
    QCOMPARE(ultimoCorpo(sessao, caminhoProposta),
             (QJsonObject{{QStringLiteral("codigo"), 17}, {QStringLiteral("decisao"), QStringLiteral("aprovar")}}));
    // Confirms the effect on the server's device, from 60 s to 30 s, and not just the text on
    // screen.
    QCOMPARE(sessao.modelo().dispositivos().at(2).intervalo_seg, 30);
    QVERIFY(textos(tela).contains(nome + QStringLiteral(" — Intervalo de coleta ajustado · OK")));
    QCOMPARE(daColuna<QPushButton>(tela, QStringLiteral("botaoAprovar")).size(), 1);

    // Uma decisão recusada: o erro na linha de estado, sem recarga, e os botões de volta.
    sessao.servidor().roteirizar(caminhoProposta,
                                 RespostaSimulada::erro(409, QStringLiteral("Esta proposta já foi decidida.")));
    QPushButton* recusar = daColuna<QPushButton>(tela, QStringLiteral("botaoRecusar")).first();
    recusar->click();
    QTRY_COMPARE_WITH_TIMEOUT(status(tela), QStringLiteral("Esta proposta já foi decidida."), 20000);
    // The same pointer can still be used here because a refused decision doesn't rebuild the
    // column.
    QVERIFY(recusar->parentWidget()->isEnabled());
    // Still the first load and the one after the approval: the refusal caused no third.
    QCOMPARE(sessao.contar(caminhoVigia), 2);
    QCOMPARE(ultimoCorpo(sessao, caminhoProposta).value(QLatin1String("decisao")).toString(),
             QStringLiteral("recusar"));
}

void TesteTelaVigia::numerosDaProposta()
{
    SessaoSimulada sessao;
    QVERIFY(sessao.entrar());
    // The intervals come as an integer, a decimal and a text. The second proposal has neither a
    // proposed value nor a code, to show what takes their place.
    const QJsonArray propostas{QJsonObject{{QStringLiteral("codigo"), 3},
                                           {QStringLiteral("nome_dispositivo"), QStringLiteral("R1")},
                                           {QStringLiteral("atual"), 300},
                                           {QStringLiteral("proposto"), 600.0},
                                           {QStringLiteral("justificativa"), QStringLiteral("<b>estável</b>")}},
                               QJsonObject{{QStringLiteral("nome_dispositivo"), QStringLiteral("R2")},
                                           {QStringLiteral("atual"), QStringLiteral("60")}}};
    // The answer contains nothing but the proposals, so the panel must also finish loading without
    // settings, diagnostics or diary.
    sessao.servidor().roteirizar(caminhoVigia, RespostaSimulada::ok({{QStringLiteral("propostas"), propostas}}));
    TelaVigia tela(&sessao.api(), Tema(), nullptr);
    QVERIFY(esperarPainel(tela, true));
    const QStringList t = textos(tela);
    QVERIFY(t.contains(QStringLiteral("R1 — intervalo de 300s → 600s")));
    // The missing value leaves only the unit, "s"; the current one, sent as the text "60", reads
    // like a number.
    QVERIFY(t.contains(QStringLiteral("R2 — intervalo de 60s → s")));
    // Texto da IA é texto puro.
    const QList<QLabel*> rotulos = daColuna<QLabel>(tela, QString());
    // Without the counter the loop would pass even if no label showed the justification.
    int vistos = 0;
    for (QLabel* r : rotulos)
        if (r->text() == QStringLiteral("<b>estável</b>")) {
            // By default a QLabel detects rich text and would turn the tags into bold, so the
            // plain format has to be set.
            QCOMPARE(r->textFormat(), Qt::PlainText);
            ++vistos;
        }
    QVERIFY(vistos > 0);
    // Sem "codigo": a decisão vai com 0.
    daColuna<QPushButton>(tela, QStringLiteral("botaoRecusar")).at(1)->click();
    QVERIFY(sessao.esperarPedidos(caminhoProposta));
    QCOMPARE(ultimoCorpo(sessao, caminhoProposta).value(QLatin1String("codigo")), QJsonValue(0));
}

// Each row describes the steps taken in the dialog, the limits and hint it must then show, and the
// exact body sent. The antes column matters because choosing an action puts the threshold back to
// its default.
void TesteTelaVigia::dialogoNovaPolitica_data()
{
    QTest::addColumn<QString>("condicao"); // vazio: a primeira
    QTest::addColumn<int>("limiar"); // -1: o que o diálogo pôs
    QTest::addColumn<bool>("antes"); // o limiar digitado antes de escolher as ações
    QTest::addColumn<QStringList>("acoes"); // escolhidas nessa ordem
    QTest::addColumn<QString>("parametro");
    QTest::addColumn<int>("dispositivo"); // 0: todos
    QTest::addColumn<bool>("ativa");
    QTest::addColumn<int>("minimo");
    QTest::addColumn<int>("maximo");
    QTest::addColumn<QString>("dica");
    QTest::addColumn<bool>("campoParametro");
    QTest::addColumn<QString>("corpo");
    // Nothing is touched: the first condition, its threshold of 90 and the first action go as they
    // are, and all devices are sent as an empty text.
    QTest::newRow("a primeira condição com o seu padrão")
        << QString() << -1 << false << QStringList{} << QString() << 0 << true << 50 << 100
        << QStringLiteral("em %, de 50 a 100") << false
        << R"({"dispositivo":"","condicao":"cpu_alta","limiar":90,"acao":"avisar","parametro":"","ativo":1})";
    // This condition has no default of its own and takes 10, which lies within its range of 5 to
    // 2000.
    QTest::newRow("condição sem padrão dá 10")
        << QStringLiteral("latencia_alta") << -1 << false << QStringList{} << QString() << 0 << true << 5 << 2000
        << QStringLiteral("em ms, de 5 a 2000") << false
        << R"({"dispositivo":"","condicao":"latencia_alta","limiar":10,"acao":"avisar","parametro":"","ativo":1})";
    // Choosing ping reveals the parameter field, and the spaces around the address are removed
    // before sending.
    QTest::newRow("ação com parâmetro mostra o campo, texto aparado")
        << QStringLiteral("memoria_alta") << 70 << false << QStringList{QStringLiteral("ping")}
        << QStringLiteral("  10.0.0.9 ") << 0 << true << 50 << 100 << QStringLiteral("em %, de 50 a 100") << true
        << R"({"dispositivo":"","condicao":"memoria_alta","limiar":70,"acao":"ping","parametro":"10.0.0.9","ativo":1})";
    // The threshold is set to 300, ping is chosen and " x " typed, then restart is chosen. That
    // returns the threshold to 10 and hides the field, but its trimmed text is still sent.
    QTest::newRow("trocar a ação volta o limiar ao padrão; o texto escondido vai")
        << QStringLiteral("fora_do_ar") << 300 << true
        << QStringList{QStringLiteral("ping"), QStringLiteral("reiniciar")} << QStringLiteral(" x ") << 0 << true << 1
        << 1440 << QStringLiteral("em min, de 1 a 1440") << false
        << R"({"dispositivo":"","condicao":"fora_do_ar","limiar":10,"acao":"reiniciar","parametro":"x","ativo":1})";
    // The device code travels as the text "12", while the unticked box is sent as the number 0.
    QTest::newRow("dispositivo 12 vai como texto, desligada")
        << QString() << 95 << false << QStringList{QStringLiteral("coletar")} << QString() << 12 << false << 50 << 100
        << QStringLiteral("em %, de 50 a 100") << false
        << R"({"dispositivo":"12","condicao":"cpu_alta","limiar":95,"acao":"coletar","parametro":"","ativo":0})";
}

void TesteTelaVigia::dialogoNovaPolitica()
{
    QFETCH(QString, condicao);
    QFETCH(int, limiar);
    QFETCH(bool, antes);
    QFETCH(QStringList, acoes);
    QFETCH(QString, parametro);
    QFETCH(int, dispositivo);
    QFETCH(bool, ativa);
    QFETCH(int, minimo);
    QFETCH(int, maximo);
    QFETCH(QString, dica);
    QFETCH(bool, campoParametro);
    QFETCH(QString, corpo);

    SessaoSimulada sessao;
    QVERIFY(sessao.entrar());
    TelaVigia tela(&sessao.api(), Tema(), nullptr);
    QVERIFY(esperarPainel(tela, true));
    RespostasModais modais;
    bool conduzido = false;
    // The answer is registered before the click because the dialog is modal: the click further
    // down returns only once it has closed. A failed QCOMPARE in here leaves just the lambda, so
    // conduzido, set at the very end, tells the test that all the steps ran.
    modais.responderDialogo([&](QDialog* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Nova política"));
        auto* caixaCondicao = d->findChild<QComboBox*>(QStringLiteral("caixaCondicao"));
        auto* caixaAcao = d->findChild<QComboBox*>(QStringLiteral("caixaAcao"));
        auto* campoLimiar = d->findChild<QSpinBox*>(QStringLiteral("campoLimiar"));
        auto* campo = d->findChild<QLineEdit*>(QStringLiteral("campoParametro"));
        if (!condicao.isEmpty())
            caixaCondicao->setCurrentIndex(caixaCondicao->findData(condicao));
        // Set before the actions, so that the change of action has something to undo.
        if (limiar >= 0 && antes)
            campoLimiar->setValue(limiar);
        for (const QString& a : acoes) {
            caixaAcao->setCurrentIndex(caixaAcao->findData(a));
            // Types only while the field is on show, as a user would. isVisibleTo asks whether it
            // would be visible along with the dialog.
            if (!parametro.isEmpty() && campo->isVisibleTo(d))
                campo->setText(parametro);
        }
        if (limiar >= 0 && !antes)
            campoLimiar->setValue(limiar);
        if (dispositivo) {
            auto* caixa = d->findChild<QComboBox*>(QStringLiteral("caixaDispositivo"));
            caixa->setCurrentIndex(caixa->findData(QString::number(dispositivo)));
        }
        d->findChild<QCheckBox*>(QStringLiteral("marcaAtiva"))->setChecked(ativa);
        QCOMPARE(campoLimiar->minimum(), minimo);
        QCOMPARE(campoLimiar->maximum(), maximo);
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("rotuloDicaLimiar"))->text(), dica);
        QCOMPARE(campo->isVisibleTo(d), campoParametro);
        auto* salvar = d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save);
        salvar->click();
        // The button is disabled by the click itself, before any reply, so a second click can't
        // send the policy twice.
        QVERIFY(!salvar->isEnabled());
        conduzido = true;
    });
    daColuna<QPushButton>(tela, QStringLiteral("botaoNovaPolitica")).first()->click();
    QVERIFY(conduzido);
    QCOMPARE(modais.dialogos, QList<QString>{QStringLiteral("dialogoPolitica")});
    // Comparing objects ignores the order of keys but not their types: the device must be text and
    // ativo a number.
    QCOMPARE(ultimoCorpo(sessao, caminhoPoliticas), QJsonDocument::fromJson(corpo.toUtf8()).object());
    QTRY_COMPARE_WITH_TIMEOUT(status(tela), QStringLiteral("Painel atualizado."), 20000);
    // The demo data starts with two policies, so the new one makes three.
    QCOMPARE(vigia(sessao).politicas.size(), 3);
}

void TesteTelaVigia::dialogoEditarPolitica()
{
    SessaoSimulada sessao;
    QVERIFY(sessao.entrar());
    // A value other than the default shows whether opening the dialog keeps the stored threshold
    // or resets it on choosing the condition. It is set before the screen opens so that the first
    // load brings it.
    vigia(sessao).politicas.first().limiar = 30; // fora_do_ar: a terceira condição, padrão 10
    TelaVigia tela(&sessao.api(), Tema(), nullptr);
    QVERIFY(esperarPainel(tela, true));
    RespostasModais modais;
    // Two answers are queued, used in the order of the clicks below: the first saves without
    // changes, the second looks at the other policy and cancels.
    modais.responderDialogo([&](QDialog* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Editar política"));
        QCOMPARE(d->findChild<QComboBox*>(QStringLiteral("caixaDispositivo"))->currentText(),
                 QStringLiteral("Todos os monitorados"));
        QCOMPARE(d->findChild<QComboBox*>(QStringLiteral("caixaCondicao"))->currentData().toString(),
                 QStringLiteral("fora_do_ar"));
        QCOMPARE(d->findChild<QSpinBox*>(QStringLiteral("campoLimiar"))->value(), 30);
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("rotuloDicaLimiar"))->text(),
                 QStringLiteral("em min, de 1 a 1440"));
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
    });
    modais.responderDialogo([&](QDialog* d) {
        QCOMPARE(d->findChild<QComboBox*>(QStringLiteral("caixaDispositivo"))->currentData().toString(),
                 QStringLiteral("3"));
        QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("campoParametro"))->text(), QStringLiteral("10.1.0.1"));
        // The stored action takes a parameter, so the field must be on show from the start,
        // without the action being changed by hand.
        QVERIFY(d->findChild<QLineEdit*>(QStringLiteral("campoParametro"))->isVisibleTo(d));
        QVERIFY(!d->findChild<QCheckBox*>(QStringLiteral("marcaAtiva"))->isChecked());
        d->reject();
    });
    daColuna<QPushButton>(tela, QStringLiteral("botaoEditarPolitica")).first()->click();
    // The code marks this as a change to policy 1, and the untouched threshold goes back as 30.
    QCOMPARE(ultimoCorpo(sessao, caminhoPoliticas).value(QLatin1String("codigo")), QJsonValue(1));
    QCOMPARE(ultimoCorpo(sessao, caminhoPoliticas).value(QLatin1String("limiar")), QJsonValue(30));
    // Saving reloads the panel, so the buttons are fetched again for the second click.
    QVERIFY(esperarPainel(tela, true));
    const int postsAntes = posts(sessao, caminhoPoliticas);
    daColuna<QPushButton>(tela, QStringLiteral("botaoEditarPolitica")).at(1)->click();
    // Cancelling must send nothing.
    QCOMPARE(posts(sessao, caminhoPoliticas), postsAntes);
    QCOMPARE(modais.inesperadas, 0);
}

void TesteTelaVigia::gravacaoQueFalhaMantemODialogo()
{
    SessaoSimulada sessao;
    QVERIFY(sessao.entrar());
    TelaVigia tela(&sessao.api(), Tema(), nullptr);
    QVERIFY(esperarPainel(tela, true));
    // Scripted after the load, so the error meets the first save and not the reading of the list.
    // The messages in erros are joined with a space into "Limiar fora.".
    sessao.servidor().roteirizar(
        caminhoPoliticas,
        RespostaSimulada::json(
            400,
            {{QStringLiteral("ok"), false},
             {QStringLiteral("erros"), QJsonArray{QStringLiteral("Limiar"), QStringLiteral("fora.")}}}));
    RespostasModais modais;
    modais.responderDialogo([&](QDialog* d) {
        auto* caixaAcao = d->findChild<QComboBox*>(QStringLiteral("caixaAcao"));
        caixaAcao->setCurrentIndex(caixaAcao->findData(QStringLiteral("ping")));
        auto* campo = d->findChild<QLineEdit*>(QStringLiteral("campoParametro"));
        campo->setText(QStringLiteral("8.8.8.8"));
        auto* salvar = d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save);
        salvar->click();
        auto* erro = d->findChild<QLabel*>(QStringLiteral("rotuloErro"));
        // The wait runs inside the open dialog and lets the reply arrive. It needs a limit, as the
        // dialog would otherwise stay open for good.
        QTRY_VERIFY_WITH_TIMEOUT(erro->isVisibleTo(d), 20000);
        QCOMPARE(erro->text(), QStringLiteral("Limiar fora."));
        QCOMPARE(status(tela), QStringLiteral("Limiar fora."));
        // The button returns and the typed text stays, so the user can correct the entry and send
        // it again.
        QVERIFY(salvar->isEnabled());
        QCOMPARE(campo->text(), QStringLiteral("8.8.8.8"));
        QVERIFY(d->isVisible());
        salvar->click(); // agora o servidor aceita e o diálogo fecha
    });
    daColuna<QPushButton>(tela, QStringLiteral("botaoNovaPolitica")).first()->click();
    // One POST was refused and one accepted, both from the same dialog.
    QCOMPARE(posts(sessao, caminhoPoliticas), 2);
    QCOMPARE(vigia(sessao).politicas.constLast().parametro, QStringLiteral("8.8.8.8"));
    QVERIFY(esperarPainel(tela, true));
}

void TesteTelaVigia::excluirPolitica()
{
    SessaoSimulada sessao;
    QVERIFY(sessao.entrar());
    TelaVigia tela(&sessao.api(), Tema(), nullptr);
    QVERIFY(esperarPainel(tela, true));
    RespostasModais modais;
    // The refusal comes first, and its effect is checked by the POST count further down.
    modais.responderCaixa(QMessageBox::No);
    daColuna<QPushButton>(tela, QStringLiteral("botaoExcluirPolitica")).first()->click();
    QCOMPARE(modais.caixas.size(), 1);
    QCOMPARE(modais.caixas.first().titulo, QStringLiteral("Excluir política"));
    // The question names the policy by the label of its condition.
    QCOMPARE(modais.caixas.first().texto, QStringLiteral("Excluir a política \"Fora do ar há mais de\"?"));
    QCOMPARE(modais.caixas.first().botoes, QMessageBox::Yes | QMessageBox::No);

    modais.responderCaixa(QMessageBox::Yes);
    daColuna<QPushButton>(tela, QStringLiteral("botaoExcluirPolitica")).first()->click();
    QVERIFY(sessao.esperarPedidos(caminhoVigia, 2));
    // A single POST in the whole test: answering No sent nothing.
    QCOMPARE(posts(sessao, caminhoPoliticas), 1);
    // Deletion uses the same path as saving, with just the code and excluir set to 1.
    QCOMPARE(ultimoCorpo(sessao, caminhoPoliticas),
             (QJsonObject{{QStringLiteral("codigo"), 1}, {QStringLiteral("excluir"), 1}}));
    QVERIFY(esperarPainel(tela, true));
    QCOMPARE(daColuna<QPushButton>(tela, QStringLiteral("botaoExcluirPolitica")).size(), 1);
}

// The screen and its dialogs are widgets, so this test needs the full application object, unlike
// the tests of the rules.
QTEST_MAIN(TesteTelaVigia)
#include "TesteTelaVigia.moc"
