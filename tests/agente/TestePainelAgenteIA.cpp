// O painel do agente de IA contra o servidor simulado: assinatura e redesenho,
// consulta enquanto a IA trabalha, disponibilidade, pedidos, links de decisão
// e um pedido levado até a alteração aplicada.
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include "ModeloAgente.h"
#include "ModeloDemo.h"
#include "RespostasModais.h"
#include "ServidorSimulado.h"
#include "SessaoSimulada.h"
#include "agente/PainelAgenteIA.h"
#include "nucleo/ClienteApi.h"

using namespace kr;

namespace {

// These paths serve two purposes: they select which request a scripted reply answers, and they
// pick the recorded requests that the tests count or read. Each must equal the path the panel
// requests, character for character.
const QString caminhoHistorico = QStringLiteral("/app/agente_historico.php");
const QString caminhoDisponibilidade = QStringLiteral("/app/dispositivo.php");
const QString caminhoEnviar = QStringLiteral("/app/agente_enviar.php");
const QString caminhoDecidir = QStringLiteral("/app/agente_decidir.php");
// The name handed to the panel in most tests. Applying a critical proposal requires typing it, and
// the rows in links_data repeat it literally, so changing it here means changing them too.
const QString nomeTeste = QStringLiteral("Borda Centro");

// Malformed text does not fail here: fromJson then gives a null document and object() gives an
// empty object, so a typo in a data row shows up as a comparison against {}.
QJsonObject json(const QString& texto)
{
    return QJsonDocument::fromJson(texto.toUtf8()).object();
}

// Builds one history entry whose texts derive from its code, so item(4, ...) reads "pedido 4" and
// "resposta 4" and can be told apart in the conversation.
QJsonObject item(int codigo, const QString& status, const QString& classe = {})
{
    QJsonObject o{{QStringLiteral("codigo"), codigo},
                  {QStringLiteral("status"), status},
                  {QStringLiteral("pedido"), QStringLiteral("pedido %1").arg(codigo)},
                  {QStringLiteral("resposta"), QStringLiteral("resposta %1").arg(codigo)}};
    // Only an entry waiting for approval carries commands and a class. A class passed with another
    // status is dropped, and with the default argument the key is still there, holding an empty
    // text.
    if (status == QLatin1String("AGUARDA_APROVACAO")) {
        o.insert(QStringLiteral("comandos"), QJsonArray{QStringLiteral("/system reboot")});
        o.insert(QStringLiteral("classe"), classe);
    }
    return o;
}

// The two permissions travel with every history reply, not with the session. Tests use that:
// podeAprovar changes the state line and whether decision links act, and podeAlterar set to false
// brings up the "soLeitura" label.
RespostaSimulada historico(const QJsonArray& itens, bool podeAprovar = true, bool podeAlterar = true)
{
    return RespostaSimulada::ok({{QStringLiteral("pode_aprovar"), podeAprovar},
                                 {QStringLiteral("pode_alterar"), podeAlterar},
                                 {QStringLiteral("itens"), itens}});
}

// Called without arguments it sends an empty "acoes" object. A missing "assistente_ia" key counts
// as available, so this is the reply for a working assistant.
RespostaSimulada disponivel(const QJsonObject& acoes = {})
{
    return RespostaSimulada::ok({{QStringLiteral("acoes"), acoes}});
}

// O servidor responde às duas leituras da construção com o mesmo histórico.
void roteirizarInicio(SessaoSimulada& sessao, const RespostaSimulada& resposta, const QJsonObject& acoes = {})
{
    // Has to run before the panel is constructed, because the construction itself sends these
    // requests. The history reply is scripted twice, one for each read.
    sessao.servidor().roteirizar(caminhoHistorico, resposta);
    sessao.servidor().roteirizar(caminhoHistorico, resposta);
    sessao.servidor().roteirizar(caminhoDisponibilidade, disponivel(acoes));
}

// Looks a child up by type and object name. findChild gives nullptr when nothing matches and
// callers dereference the result directly, so the object names set by the panel are part of the
// contract these tests depend on.
template <class T>
T* achar(const PainelAgenteIA& painel, const char* nome)
{
    return painel.findChild<T*>(QLatin1String(nome));
}

QString estado(const PainelAgenteIA& painel)
{
    return achar<QLabel>(painel, "rotuloEstado")->text();
}

QTextBrowser* conversa(const PainelAgenteIA& painel)
{
    return achar<QTextBrowser>(painel, "conversa");
}

// A vista mostra o fim do documento, onde fica o cursor.
bool vistaNoFim(const QTextBrowser* vista)
{
    // Both halves are needed. After scrolling up the text cursor can still be at the end of the
    // document, but its rectangle, given in viewport coordinates, then falls below the visible
    // area.
    return vista->textCursor().atEnd() && vista->viewport()->rect().intersects(vista->cursorRect());
}

// Searches all the notices recorded so far instead of only the last, so the order in which other
// notices arrive does not matter. The text is the first argument of the signal.
bool avisou(const QSignalSpy& avisos, const QString& texto)
{
    for (const QList<QVariant>& a : avisos)
        if (a.first().toString() == texto)
            return true;
    return false;
}

// Uma ida e volta pelo mesmo cliente: o que foi mandado antes já chegou.
bool idaEVolta(SessaoSimulada& sessao)
{
    // Set by the success and by the failure callback, so an error reply also ends the wait.
    // qWaitFor runs the event loop meanwhile, which lets pending replies reach the panel too.
    bool voltou = false;
    sessao.api().consultarApp(
        QStringLiteral("/tema.php"), [&](const QJsonObject&) { voltou = true; }, QStringLiteral("tema"), nullptr,
        [&](const QString&) { voltou = true; });
    return QTest::qWaitFor([&] { return voltou; }, 20000);
}

// As duas leituras da construção já voltaram.
bool esperarInicio(SessaoSimulada& sessao)
{
    // Two steps, in this order: first both requests must be recorded by the server, then a round
    // trip gives their replies time to come back. A recorded request alone does not mean the panel
    // has handled the answer.
    return sessao.esperarPedidos(caminhoHistorico, 2) && idaEVolta(sessao);
}

// With no recorded request the result is an empty object, so a test fails on its comparison
// instead of reading the last element of an empty list.
QJsonObject ultimoCorpo(const SessaoSimulada& sessao, const QString& caminho)
{
    const QList<RequisicaoRegistrada> pedidos = sessao.pedidos(caminho);
    return pedidos.isEmpty() ? QJsonObject() : pedidos.constLast().json();
}

} // namespace

// Each test builds its own session and panel, so no scripted reply or recorded request passes from
// one to the next. The session is declared before the panel and so outlives it, which matters
// because the panel receives a pointer to the session's API client. Slots ending in _data feed the
// rows of the slot with the same name.
class TestePainelAgenteIA : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void semDireitoNadaEPedido();
    void assinaturaDecideORedesenho();
    void redesenhoSoDoFimIgualAoInteiro();
    void consultaELinhaDeEstado_data();
    void consultaELinhaDeEstado();
    void disponibilidade_data();
    void disponibilidade();
    void pedidos_data();
    void pedidos();
    void pedidoQueFalha();
    void links_data();
    void links();
    void decisaoQueFalha();
    void pedidoAteAAlteracaoAplicada();
};

// Enters with a profile that cannot edit devices and checks that the panel explains this in its
// state line, disables its three controls and sends nothing, even when asked to from code.
void TestePainelAgenteIA::semDireitoNadaEPedido()
{
    SessaoSimulada sessao;
    QVERIFY(sessao.entrar(QStringLiteral("visitante")));
    PainelAgenteIA painel(&sessao.api(), 2, nomeTeste, Tema(), nullptr);
    QSignalSpy avisos(&painel, &PainelAgenteIA::aviso);
    const QString texto = QStringLiteral("O Assistente de IA exige poder editar dispositivos — seu perfil só vê.");
    QCOMPARE(estado(painel), texto);
    QVERIFY(!achar<QCheckBox>(painel, "modoDetalhado")->isEnabled());
    QVERIFY(!achar<QPlainTextEdit>(painel, "entrada")->isEnabled());
    QVERIFY(!achar<QPushButton>(painel, "botaoEnviar")->isEnabled());
    painel.perguntar(QStringLiteral("qual o uso de CPU"));
    painel.aplicarTema(Tema::claro());
    painel.atualizar();
    // The question, the theme change and the refresh together produce a single notice, carrying
    // the same text as the state line.
    QCOMPARE(avisos.size(), 1);
    QCOMPARE(avisos.first().first().toString(), texto);
    // Without this round trip the zero counts below could pass merely because a request was still
    // on its way.
    QVERIFY(idaEVolta(sessao));
    QCOMPARE(sessao.contar(caminhoHistorico), 0);
    QCOMPARE(sessao.contar(caminhoDisponibilidade), 0);
    QCOMPARE(sessao.contar(caminhoEnviar), 0);
    QVERIFY(!painel.consultando());
}

// Separates the two outcomes of a history read: a reply with the same signature leaves the text
// and the scroll position alone, while a changed status redraws the conversation and returns the
// view to the end.
void TestePainelAgenteIA::assinaturaDecideORedesenho()
{
    SessaoSimulada sessao;
    QVERIFY(sessao.entrar());
    QJsonArray itens;
    // Thirty entries in a 500 x 400 panel make the conversation taller than its view, so there is
    // a scroll range to observe.
    for (int i = 1; i <= 30; ++i)
        itens.append(item(i, QStringLiteral("RESPONDIDA")));
    roteirizarInicio(sessao, historico(itens));
    PainelAgenteIA painel(&sessao.api(), 2, nomeTeste, Tema(), nullptr);
    painel.resize(500, 400);
    painel.show();
    QVERIFY(esperarInicio(sessao));
    QCOMPARE(estado(painel), QStringLiteral("30 interação(ões) no histórico."));
    QScrollBar* barra = conversa(painel)->verticalScrollBar();
    // Retried because the range of the bar depends on layout work done in the event loop after
    // show().
    QTRY_VERIFY(barra->maximum() > 0);
    QVERIFY(barra->value() > 0);
    QVERIFY(vistaNoFim(conversa(painel)));
    barra->setValue(0); // o operador sobe para reler

    // Mesma assinatura (só a resposta mudou): nada é redesenhado, nem a rolagem.
    QJsonArray mudada = itens;
    // toObject() returns a copy, so editing it does not touch the array; the changed entry has to
    // be put back with replace().
    QJsonObject ultimo = mudada.last().toObject();
    ultimo.insert(QStringLiteral("resposta"), QStringLiteral("texto novo"));
    mudada.replace(mudada.size() - 1, ultimo);
    // podeAlterar goes to false only to leave a visible trace. The conversation is expected not to
    // change, so the "soLeitura" label appearing is what tells the test that this reply was
    // processed; without it the next two checks could run too early.
    sessao.servidor().roteirizar(caminhoHistorico, historico(mudada, true, false));
    painel.atualizar();
    QTRY_VERIFY_WITH_TIMEOUT(achar<QLabel>(painel, "soLeitura")->isVisible(), 20000);
    QVERIFY(!conversa(painel)->toPlainText().contains(QStringLiteral("texto novo")));
    QCOMPARE(barra->value(), 0);

    // O status mudou: redesenho, com a vista no fim.
    ultimo.insert(QStringLiteral("status"), QStringLiteral("ERRO"));
    // The object still holds "texto novo" from the step before, so this redraw must show both the
    // error and the answer text that had been held back.
    mudada.replace(mudada.size() - 1, ultimo);
    // The default permissions return with this reply, which is why the "soLeitura" label must be
    // hidden again afterwards.
    sessao.servidor().roteirizar(caminhoHistorico, historico(mudada));
    painel.atualizar();
    QTRY_VERIFY_WITH_TIMEOUT(conversa(painel)->toPlainText().contains(QStringLiteral("Erro ao processar.")), 20000);
    QVERIFY(conversa(painel)->toPlainText().contains(QStringLiteral("texto novo")));
    QVERIFY(!achar<QLabel>(painel, "soLeitura")->isVisible());
    QTRY_VERIFY(barra->value() > 0);
    QVERIFY(vistaNoFim(conversa(painel)));
}

// Updates one panel step by step, then builds a second one from the same final history and
// requires identical text and HTML. Any difference left behind by replacing just the end of the
// document would appear here.
void TestePainelAgenteIA::redesenhoSoDoFimIgualAoInteiro()
{
    SessaoSimulada sessao;
    QVERIFY(sessao.entrar());
    QJsonArray itens;
    // The class is passed for all six entries but item() keeps it only for number 3, the one
    // waiting for approval. The proposal thus sits in the middle of the part that must stay
    // untouched.
    for (int i = 1; i <= 6; ++i)
        itens.append(item(i, i == 3 ? QStringLiteral("AGUARDA_APROVACAO") : QStringLiteral("EXECUTADA"),
                          QStringLiteral("CATASTROFICO")));
    // An entry being executed puts the panel in its working state although entry 3 is waiting for
    // a decision, which the state line below confirms.
    itens.append(item(7, QStringLiteral("EXECUTANDO")));
    roteirizarInicio(sessao, historico(itens));
    PainelAgenteIA painel(&sessao.api(), 2, nomeTeste, Tema(), nullptr);
    QVERIFY(esperarInicio(sessao));
    QCOMPARE(estado(painel), QStringLiteral("A IA está trabalhando no servidor… (atualizando a cada 2,5 s)"));
    // Só o último muda: o documento é o mesmo, trocado do fim.
    const QTextDocument* documento = conversa(painel)->document();
    // Entry 7 finishes and gains an output, and entry 8 is new, while entries 1 to 6 stay equal.
    // With nothing running any more, the state line falls back to the one proposal, entry 3.
    QJsonObject ultimo = itens.last().toObject();
    ultimo.insert(QStringLiteral("status"), QStringLiteral("EXECUTADA"));
    ultimo.insert(QStringLiteral("saida"), QStringLiteral("> /system reboot\nok"));
    itens.replace(itens.size() - 1, ultimo);
    itens.append(item(8, QStringLiteral("RESPONDIDA")));
    sessao.servidor().roteirizar(caminhoHistorico, historico(itens));
    painel.atualizar();
    QTRY_COMPARE_WITH_TIMEOUT(estado(painel), QStringLiteral("Há 1 proposta(s) esperando a sua decisão."), 20000);
    // Compares pointers, not contents: the view must still hold the same QTextDocument object
    // after the update.
    QCOMPARE(conversa(painel)->document(), documento);

    // Scripted only now, when the first panel has nothing in progress and no longer polls, so
    // these replies are left for the second panel.
    roteirizarInicio(sessao, historico(itens));
    PainelAgenteIA inteiro(&sessao.api(), 2, nomeTeste, Tema(), nullptr);
    // Five history requests in the session: two from the first construction, one from atualizar()
    // and two from the second construction. esperarInicio() would not do, since its count of two
    // was reached long ago.
    QVERIFY(sessao.esperarPedidos(caminhoHistorico, 5) && idaEVolta(sessao));
    QCOMPARE(estado(inteiro), estado(painel));
    QCOMPARE(conversa(painel)->toPlainText(), conversa(inteiro)->toPlainText());
    QCOMPARE(conversa(painel)->toHtml(), conversa(inteiro)->toHtml());
}

// Each row gives a history, whether the user may approve, whether polling must go on afterwards
// and the exact state line.
void TestePainelAgenteIA::consultaELinhaDeEstado_data()
{
    QTest::addColumn<QJsonArray>("itens");
    QTest::addColumn<bool>("podeAprovar");
    QTest::addColumn<bool>("consulta");
    QTest::addColumn<QString>("linha");
    const QString trabalhando = QStringLiteral("A IA está trabalhando no servidor… (atualizando a cada 2,5 s)");
    const QJsonObject proposta = item(4, QStringLiteral("AGUARDA_APROVACAO"));
    QTest::newRow("vazio para") << QJsonArray{} << true << false
                                << QStringLiteral("Nenhuma conversa ainda com este dispositivo.");
    // The proposal is included on purpose: work in progress takes precedence over a waiting
    // decision, both in the line shown and in keeping the polling on.
    QTest::newRow("PENDENTE") << QJsonArray{item(1, QStringLiteral("PENDENTE")), proposta} << true << true
                              << trabalhando;
    QTest::newRow("APROVADA") << QJsonArray{item(1, QStringLiteral("APROVADA"))} << true << true << trabalhando;
    QTest::newRow("EXECUTANDO") << QJsonArray{item(1, QStringLiteral("EXECUTANDO"))} << true << true << trabalhando;
    // A waiting proposal does not keep the polling on by itself, since it is the operator who has
    // to act.
    QTest::newRow("proposta sozinha para") << QJsonArray{item(1, QStringLiteral("RESPONDIDA")), proposta} << true
                                           << false << QStringLiteral("Há 1 proposta(s) esperando a sua decisão.");
    // Without podeAprovar the same waiting entries are still counted, but the line refers to an
    // administrator instead of asking for the user's decision.
    QTest::newRow("três propostas de um administrador")
        << QJsonArray{proposta, item(5, QStringLiteral("AGUARDA_APROVACAO")),
                      item(6, QStringLiteral("AGUARDA_APROVACAO"))}
        << false << false << QStringLiteral("Há 3 proposta(s) esperando aprovação de um administrador.");
    // Statuses are matched with exact case: "Pendente" is counted as an ordinary interaction and
    // does not start polling.
    QTest::newRow("outra caixa não conta") << QJsonArray{item(1, QStringLiteral("Pendente"))} << true << false
                                           << QStringLiteral("1 interação(ões) no histórico.");
}

void TestePainelAgenteIA::consultaELinhaDeEstado()
{
    QFETCH(QJsonArray, itens);
    QFETCH(bool, podeAprovar);
    QFETCH(bool, consulta);
    QFETCH(QString, linha);
    SessaoSimulada sessao;
    QVERIFY(sessao.entrar());
    // Starts from a pending entry so that polling is on before every row. A row expecting false
    // then proves that polling stopped, not that it never started.
    roteirizarInicio(sessao, historico({item(1, QStringLiteral("PENDENTE"))}));
    PainelAgenteIA painel(&sessao.api(), 2, nomeTeste, Tema(), nullptr);
    // An interval far longer than the test keeps the timer from sending its own history request
    // and taking the reply scripted for atualizar().
    painel.definirIntervaloConsulta(600000);
    QVERIFY(esperarInicio(sessao));
    QVERIFY(painel.consultando());
    sessao.servidor().roteirizar(caminhoHistorico, historico(itens, podeAprovar));
    painel.atualizar();
    QTRY_COMPARE_WITH_TIMEOUT(estado(painel), linha, 20000);
    QCOMPARE(painel.consultando(), consulta);
}

void TestePainelAgenteIA::disponibilidade_data()
{
    QTest::addColumn<QString>("acoes");
    QTest::addColumn<QString>("motivo"); // vazio: disponível
    // Another action being false does not matter; only the assistant's own key is considered, and
    // its absence means available.
    QTest::newRow("sem a chave") << QStringLiteral(R"({"outra": false})") << QString();
    // A reason sent along with true must be ignored: the label text and the button's tooltip stay
    // empty.
    QTest::newRow("verdadeiro") << QStringLiteral(R"({"assistente_ia": true, "motivo_ia": "x"})") << QString();
    // The reason is trimmed before being judged, so two spaces count as none and the default
    // sentence is used.
    QTest::newRow("falso sem motivo") << QStringLiteral(R"({"assistente_ia": false, "motivo_ia": "  "})")
                                      << QStringLiteral("O assistente não está disponível para este dispositivo.");
    QTest::newRow("falso com motivo aparado")
        << QStringLiteral(R"({"assistente_ia": false, "motivo_ia": " Sem acesso SSH. "})")
        << QStringLiteral("Sem acesso SSH.");
    // Only the JSON boolean true enables the assistant when the key is present; the text "sim" is
    // treated as unavailable.
    QTest::newRow("texto não é verdadeiro")
        << QStringLiteral(R"({"assistente_ia": "sim"})")
        << QStringLiteral("O assistente não está disponível para este dispositivo.");
}

void TestePainelAgenteIA::disponibilidade()
{
    QFETCH(QString, acoes);
    QFETCH(QString, motivo);
    SessaoSimulada sessao;
    QVERIFY(sessao.entrar());
    roteirizarInicio(sessao, historico({}), json(acoes));
    PainelAgenteIA painel(&sessao.api(), 2, nomeTeste, Tema(), nullptr);
    QSignalSpy avisos(&painel, &PainelAgenteIA::aviso);
    QVERIFY(sessao.esperarPedidos(caminhoDisponibilidade));
    QVERIFY(idaEVolta(sessao));
    // The device code given to the constructor must arrive as the "codigo" parameter of the query,
    // here 2.
    QCOMPARE(sessao.pedidos(caminhoDisponibilidade).first().consulta.queryItemValue(QStringLiteral("codigo")),
             QStringLiteral("2"));
    auto* rotulo = achar<QLabel>(painel, "motivoIndisponivel");
    auto* entrada = achar<QPlainTextEdit>(painel, "entrada");
    auto* enviar = achar<QPushButton>(painel, "botaoEnviar");
    // The panel is never shown in this test, so isVisible() would be false in every row.
    // isVisibleTo() tells whether the label would appear if the panel did.
    QCOMPARE(rotulo->isVisibleTo(&painel), !motivo.isEmpty());
    QCOMPARE(rotulo->text(), motivo);
    QCOMPARE(entrada->isEnabled(), motivo.isEmpty());
    QCOMPARE(enviar->isEnabled(), motivo.isEmpty());
    QCOMPARE(enviar->toolTip(), motivo);
    // Unavailability blocks writing and sending but not the detailed mode, unlike the profile
    // without rights, which loses all three controls.
    QVERIFY(achar<QCheckBox>(painel, "modoDetalhado")->isEnabled());
    if (motivo.isEmpty())
        return;
    // A refused question must leave no trace: perguntar() normally fills the input and turns the
    // detailed mode on, so the draft and the unchecked box show that the refusal comes first.
    entrada->setPlainText(QStringLiteral("meu rascunho"));
    painel.perguntar(QStringLiteral("mostre as rotas"));
    QCOMPARE(avisos.size(), 1);
    QCOMPARE(avisos.first().first().toString(), motivo);
    QCOMPARE(entrada->toPlainText(), QStringLiteral("meu rascunho"));
    QVERIFY(!achar<QCheckBox>(painel, "modoDetalhado")->isChecked());
}

// The limit is 2000 UTF-16 units, measured after trimming. The rows sit on both sides of that
// limit and cover text that trims to nothing.
void TestePainelAgenteIA::pedidos_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("enviado"); // vazio: nada vai
    QTest::addColumn<QString>("aviso");
    const QString enviado = QStringLiteral("Pedido enviado. A IA está processando no servidor.");
    const QString longo = QStringLiteral("Pedido muito longo (máximo de 2000 caracteres).");
    const QString doisMil(2000, QLatin1Char('a'));
    QString emojis;
    // Each of these four-byte UTF-8 sequences becomes a surrogate pair, so 1000 of them make a
    // QString of size 2000.
    for (int i = 0; i < 1000; ++i)
        emojis += QString::fromUtf8("\xF0\x9F\x93\xA1");
    // The raw text has 2005 units, three before and two after the 2000 letters, so it is accepted
    // only because the trimming comes before the measuring.
    QTest::newRow("2000 depois de aparar vai")
        << QStringLiteral("  \n") + doisMil + QStringLiteral(" \n") << doisMil << enviado;
    QTest::newRow("2001 não vai") << doisMil + QLatin1Char('b') << QString() << longo;
    QTest::newRow("2000 unidades UTF-16 vão") << emojis << emojis << enviado;
    // Only 1001 visible characters, but 2002 units: the length is that of the QString, not the
    // number of symbols.
    QTest::newRow("2002 unidades UTF-16 não vão")
        << emojis + QString::fromUtf8("\xF0\x9F\x93\xA1") << QString() << longo;
    QTest::newRow("só espaços e quebras")
        << QStringLiteral(" \n\t \n") << QString() << QStringLiteral("Escreva o que você quer antes de enviar.");
    QTest::newRow("vai aparado") << QStringLiteral("  mostre a tabela de rotas \n")
                                 << QStringLiteral("mostre a tabela de rotas") << enviado;
}

void TestePainelAgenteIA::pedidos()
{
    QFETCH(QString, texto);
    QFETCH(QString, enviado);
    QFETCH(QString, aviso);
    SessaoSimulada sessao;
    QVERIFY(sessao.entrar());
    roteirizarInicio(sessao, historico({}));
    PainelAgenteIA painel(&sessao.api(), 5, nomeTeste, Tema(), nullptr);
    painel.definirIntervaloConsulta(600000);
    QSignalSpy avisos(&painel, &PainelAgenteIA::aviso);
    QVERIFY(esperarInicio(sessao));
    auto* entrada = achar<QPlainTextEdit>(painel, "entrada");
    auto* botao = achar<QPushButton>(painel, "botaoEnviar");
    entrada->setPlainText(texto);
    botao->click();
    // A refused text stays in the input exactly as typed, untrimmed, and the button remains usable
    // so the operator can correct it.
    if (enviado.isEmpty()) {
        QCOMPARE(avisos.size(), 1);
        QCOMPARE(avisos.first().first().toString(), aviso);
        QCOMPARE(entrada->toPlainText(), texto);
        QVERIFY(botao->isEnabled());
        QVERIFY(idaEVolta(sessao));
        QCOMPARE(sessao.contar(caminhoEnviar), 0);
        return;
    }
    // Checked right after the click, before the event loop runs again, so the button must be
    // blocked by the click itself and not by the reply.
    QVERIFY(!botao->isEnabled());
    QCOMPARE(botao->text(), QStringLiteral("Enviando…"));
    QTRY_VERIFY_WITH_TIMEOUT(avisou(avisos, aviso), 20000);
    // The whole object is compared: the device goes as a number, the text goes trimmed, and an
    // extra key would fail.
    QCOMPARE(ultimoCorpo(sessao, caminhoEnviar),
             (QJsonObject{{QStringLiteral("dispositivo"), 5}, {QStringLiteral("pedido"), enviado}}));
    QCOMPARE(entrada->toPlainText(), QString());
    QVERIFY(botao->isEnabled());
    QCOMPARE(botao->text(), QStringLiteral("Enviar"));
    QVERIFY(painel.consultando());
}

// The server rejects the request, and a second question is asked while the first is still in
// flight.
void TestePainelAgenteIA::pedidoQueFalha()
{
    SessaoSimulada sessao;
    QVERIFY(sessao.entrar());
    roteirizarInicio(sessao, historico({}));
    PainelAgenteIA painel(&sessao.api(), 5, nomeTeste, Tema(), nullptr);
    QSignalSpy avisos(&painel, &PainelAgenteIA::aviso);
    QVERIFY(esperarInicio(sessao));
    // Taken after the initial reads have settled, so the count at the end measures only what this
    // test provoked.
    const int historicos = sessao.contar(caminhoHistorico);
    sessao.servidor().roteirizar(caminhoEnviar, RespostaSimulada::erro(500, QStringLiteral("fila cheia")));
    painel.perguntar(QStringLiteral("qual o uso de CPU"));
    // Outro pedido enquanto o primeiro não volta é ignorado.
    painel.perguntar(QStringLiteral("mostre as rotas"));
    QTRY_VERIFY_WITH_TIMEOUT(avisou(avisos, QStringLiteral("Não consegui enviar o pedido: fila cheia")), 20000);
    QVERIFY(idaEVolta(sessao));
    // Two questions, one request: the body checked next shows that it was the first that went out.
    QCOMPARE(sessao.contar(caminhoEnviar), 1);
    QCOMPARE(ultimoCorpo(sessao, caminhoEnviar).value(QLatin1String("pedido")).toString(),
             QStringLiteral("qual o uso de CPU"));
    // The second question was not sent, but its text stays in the input, ready to be sent once the
    // button is enabled again.
    QCOMPARE(achar<QPlainTextEdit>(painel, "entrada")->toPlainText(), QStringLiteral("mostre as rotas"));
    QVERIFY(achar<QPushButton>(painel, "botaoEnviar")->isEnabled());
    QCOMPARE(achar<QPushButton>(painel, "botaoEnviar")->text(), QStringLiteral("Enviar"));
    // Só a troca do modo detalhado releu o histórico; a falha não relê.
    QCOMPARE(sessao.contar(caminhoHistorico), historicos + 1);
}

void TestePainelAgenteIA::links_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("podeAprovar");
    QTest::addColumn<bool>("pergunta");
    QTest::addColumn<QString>("digitado"); // "-": cancela
    QTest::addColumn<QString>("corpo"); // vazio: nada vai
    QTest::addColumn<QString>("aviso");
    const QString aprovado = QStringLiteral("Aprovado. O servidor vai executar e trazer a saída.");
    // Interaction 5 is the critical one, yet refusing it asks nothing: typing the name is required
    // only for applying.
    QTest::newRow("recusar sem pergunta")
        << QStringLiteral("decidir://recusar/5") << true << false << QString() << R"({"interacao":5,"acao":"recusar"})"
        << QStringLiteral("Proposta recusada.");
    // Interaction 6 has a milder class, so it is approved directly and the body carries no
    // "confirmacao" key.
    QTest::newRow("aplicar comum sem pergunta") << QStringLiteral("decidir://aplicar/6") << true << false << QString()
                                                << R"({"interacao":6,"acao":"aprovar"})" << aprovado;
    // The typed name is trimmed before being compared and sent: "  Borda Centro \n" goes out as
    // "Borda Centro".
    QTest::newRow("crítica com o nome aparado")
        << QStringLiteral("decidir://aplicar/5") << true << true << QStringLiteral("  Borda Centro \n")
        << R"({"interacao":5,"acao":"aprovar","confirmacao":"Borda Centro"})" << aprovado;
    // The comparison is case-sensitive, so "borda centro" is refused with a notice and nothing is
    // sent.
    QTest::newRow("crítica em outra caixa não vai")
        << QStringLiteral("decidir://aplicar/5") << true << true << QStringLiteral("borda centro") << QString()
        << QStringLiteral("O nome digitado não confere com “Borda Centro” — a proposta não foi aplicada.");
    QTest::newRow("crítica cancelada") << QStringLiteral("decidir://aplicar/5") << true << true << QStringLiteral("-")
                                       << QString() << QString();
    // From here on every row is ignored in silence, with no question, notice or request. Each one
    // breaks a single condition: the scheme, the numeric code, the waiting status, the known
    // action and, last, the permission to approve.
    QTest::newRow("outro esquema") << QStringLiteral("https://aplicar/6") << true << false << QString() << QString()
                                   << QString();
    QTest::newRow("código não numérico") << QStringLiteral("decidir://aplicar/seis") << true << false << QString()
                                         << QString() << QString();
    QTest::newRow("interação que não espera decisão")
        << QStringLiteral("decidir://aplicar/7") << true << false << QString() << QString() << QString();
    QTest::newRow("ação desconhecida") << QStringLiteral("decidir://executar/6") << true << false << QString()
                                       << QString() << QString();
    QTest::newRow("sem pode_aprovar") << QStringLiteral("decidir://aplicar/6") << false << false << QString()
                                      << QString() << QString();
}

void TestePainelAgenteIA::links()
{
    QFETCH(QString, url);
    QFETCH(bool, podeAprovar);
    QFETCH(bool, pergunta);
    QFETCH(QString, digitado);
    QFETCH(QString, corpo);
    QFETCH(QString, aviso);
    SessaoSimulada sessao;
    QVERIFY(sessao.entrar());
    const QJsonArray itens{item(5, QStringLiteral("AGUARDA_APROVACAO"), QStringLiteral("CATASTROFICO")),
                           item(6, QStringLiteral("AGUARDA_APROVACAO"), QStringLiteral("MODERADO")),
                           item(7, QStringLiteral("RESPONDIDA"))};
    roteirizarInicio(sessao, historico(itens, podeAprovar));
    PainelAgenteIA painel(&sessao.api(), 2, nomeTeste, Tema(), nullptr);
    QSignalSpy avisos(&painel, &PainelAgenteIA::aviso);
    // Matches only the beginning because the rest of the line depends on podeAprovar, which varies
    // between rows.
    QTRY_VERIFY_WITH_TIMEOUT(estado(painel).startsWith(QStringLiteral("Há 2 proposta(s)")), 20000);
    QVERIFY(esperarInicio(sessao));
    // Counted after both initial reads; otherwise a late one could pass for the read that follows
    // the decision.
    const int historicos = sessao.contar(caminhoHistorico);

    RespostasModais modais;
    // The answer is prepared before the click, since the question is asked and answered inside
    // aoClicarLink(). An empty optional stands for cancelling.
    if (pergunta)
        modais.responderTexto(digitado == QLatin1String("-") ? std::nullopt : std::optional<QString>(digitado));
    sessao.servidor().roteirizar(caminhoDecidir, RespostaSimulada::ok());
    // The same entries come back after the decision, so the proposal is still waiting and its
    // links must reappear.
    sessao.servidor().roteirizar(caminhoHistorico, historico(itens, podeAprovar));
    painel.aoClicarLink(QUrl(url));
    QCOMPARE(modais.textos.size(), pergunta ? 1 : 0);
    if (pergunta) {
        const CaixaMensagem::PedidoTexto& p = modais.textos.first();
        QCOMPARE(p.titulo, QStringLiteral("Alteração CRÍTICA"));
        QCOMPARE(p.rotulo, QStringLiteral("Para aplicar, digite o nome do dispositivo:"));
        QCOMPARE(p.textoInicial, QString());
        QCOMPARE(p.dica, nomeTeste);
        QCOMPARE(p.rotuloAceitar, QStringLiteral("Aplicar"));
        QCOMPARE(p.rotuloCancelar, QStringLiteral("Cancelar"));
    }
    const bool vai = !corpo.isEmpty();
    // The progress text must be there as soon as the click returns, before the server answers, and
    // must not appear when nothing is sent.
    QCOMPARE(conversa(painel)->toPlainText().contains(QStringLiteral("Enviando a decisão…")), vai);
    if (!vai) {
        // Among the clicks that send nothing, only the mismatched name produces a notice;
        // cancelling and invalid links stay silent.
        QCOMPARE(avisos.size(), aviso.isEmpty() ? 0 : 1);
        if (!aviso.isEmpty())
            QCOMPARE(avisos.first().first().toString(), aviso);
        QVERIFY(idaEVolta(sessao));
        QCOMPARE(sessao.contar(caminhoDecidir), 0);
        return;
    }
    // A decisão a caminho: um segundo clique no mesmo link não manda outra.
    painel.aoClicarLink(QUrl(url));
    QTRY_VERIFY_WITH_TIMEOUT(avisou(avisos, aviso), 20000);
    QCOMPARE(sessao.contar(caminhoDecidir), 1);
    // Both sides are parsed objects, so the order of the keys in the row's text does not matter.
    QCOMPARE(ultimoCorpo(sessao, caminhoDecidir), json(corpo));
    // Relida depois da decisão, a proposta volta com os links.
    QVERIFY(sessao.esperarPedidos(caminhoHistorico, historicos + 1));
    QTRY_VERIFY_WITH_TIMEOUT(!conversa(painel)->toPlainText().contains(QStringLiteral("Enviando a decisão…")), 20000);
}

// A decision rejected by the server must show the server's own message, with no prefix, and then
// return the proposal to a state where it can be decided again.
void TestePainelAgenteIA::decisaoQueFalha()
{
    SessaoSimulada sessao;
    QVERIFY(sessao.entrar());
    const QJsonArray itens{item(6, QStringLiteral("AGUARDA_APROVACAO"), QStringLiteral("MODERADO"))};
    roteirizarInicio(sessao, historico(itens));
    PainelAgenteIA painel(&sessao.api(), 2, nomeTeste, Tema(), nullptr);
    QSignalSpy avisos(&painel, &PainelAgenteIA::aviso);
    QVERIFY(esperarInicio(sessao));
    QCOMPARE(estado(painel), QStringLiteral("Há 1 proposta(s) esperando a sua decisão."));
    sessao.servidor().roteirizar(
        caminhoDecidir, RespostaSimulada::erro(409, QStringLiteral("Esta interação não está esperando decisão.")));
    // The history is read again after a failure too; this reply keeps interaction 6 waiting.
    sessao.servidor().roteirizar(caminhoHistorico, historico(itens));
    painel.aoClicarLink(QUrl(QStringLiteral("decidir://aplicar/6")));
    QVERIFY(conversa(painel)->toPlainText().contains(QStringLiteral("Enviando a decisão…")));
    QTRY_VERIFY_WITH_TIMEOUT(avisou(avisos, QStringLiteral("Esta interação não está esperando decisão.")), 20000);
    // The HTML is searched because the link address is not part of the plain text.
    QTRY_VERIFY_WITH_TIMEOUT(conversa(painel)->toHtml().contains(QStringLiteral("decidir://aplicar/6")), 20000);
    QVERIFY(!conversa(painel)->toPlainText().contains(QStringLiteral("Enviando a decisão…")));
}

// Follows one request from the question to the applied change. Here the model behind the simulated
// server produces the history, and each avancar() moves it one stage. The panel must be seen
// showing a stage before the next call, or that stage could go by without being drawn.
void TestePainelAgenteIA::pedidoAteAAlteracaoAplicada()
{
    SessaoSimulada sessao;
    QVERIFY(sessao.entrar());
    // The model is found by its object name among the server's children; findChild gives nullptr
    // if it is not there, hence the check before use.
    ModeloAgente* agente = sessao.servidor().findChild<ModeloAgente*>(QStringLiteral("modeloAgente"));
    QVERIFY(agente);
    const ModeloDemo::Dispositivo alvo = sessao.modelo().dispositivos().at(4);
    sessao.servidor().roteirizar(caminhoDisponibilidade, disponivel({{QStringLiteral("assistente_ia"), true}}));
    PainelAgenteIA painel(&sessao.api(), alvo.codigo, alvo.nome, Tema(), nullptr);
    // Polls very often, so the panel picks up each new stage by itself, without the test calling
    // atualizar().
    painel.definirIntervaloConsulta(20);
    QSignalSpy avisos(&painel, &PainelAgenteIA::aviso);
    QTRY_COMPARE_WITH_TIMEOUT(estado(painel), QStringLiteral("Nenhuma conversa ainda com este dispositivo."), 20000);
    QCOMPARE(conversa(painel)->toPlainText(), QStringLiteral("Comece a conversa abaixo."));

    // O pedido pelo menu da ficha: liga o modo detalhado e envia.
    painel.perguntar(QStringLiteral("reinicie o equipamento na ether1"));
    QVERIFY(achar<QCheckBox>(painel, "modoDetalhado")->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(avisou(avisos, QStringLiteral("Pedido enviado. A IA está processando no servidor.")),
                             20000);
    QTRY_VERIFY_WITH_TIMEOUT(conversa(painel)->toPlainText().contains(QStringLiteral("Processando…")), 20000);
    QVERIFY(painel.consultando());
    agente->avancar();
    QTRY_VERIFY_WITH_TIMEOUT(conversa(painel)->toPlainText().contains(QStringLiteral("Lendo a configuração")), 20000);
    agente->avancar();
    QTRY_COMPARE_WITH_TIMEOUT(estado(painel), QStringLiteral("Há 1 proposta(s) esperando a sua decisão."), 20000);
    // With the proposal waiting there is nothing left to follow on the server, so polling stops
    // until the operator decides.
    QVERIFY(!painel.consultando());
    QVERIFY(conversa(painel)->toPlainText().contains(QStringLiteral("⚠ Alteração CRÍTICA — revise com atenção")));
    QVERIFY(conversa(painel)->toPlainText().contains(QStringLiteral("/system reboot")));

    // Aprovação com o nome digitado.
    const int codigo = agente->interacoes().constLast().codigo;
    RespostasModais modais;
    // Registered before the click because the question is answered during it. The surrounding
    // spaces must be trimmed, as the "confirmacao" value checked below shows.
    modais.responderTexto(QStringLiteral(" ") + alvo.nome + QStringLiteral(" "));
    painel.aoClicarLink(QUrl(QStringLiteral("decidir://aplicar/%1").arg(codigo)));
    QTRY_VERIFY_WITH_TIMEOUT(avisou(avisos, QStringLiteral("Aprovado. O servidor vai executar e trazer a saída.")),
                             20000);
    QCOMPARE(ultimoCorpo(sessao, caminhoDecidir).value(QLatin1String("confirmacao")).toString(), alvo.nome);
    QTRY_VERIFY_WITH_TIMEOUT(
        conversa(painel)->toPlainText().contains(QStringLiteral("Aprovada — na fila para aplicar…")), 20000);
    // The approval puts the interaction back in progress, so the polling that had stopped at the
    // proposal is on again.
    QVERIFY(painel.consultando());
    agente->avancar();
    QTRY_VERIFY_WITH_TIMEOUT(conversa(painel)->toPlainText().contains(QStringLiteral("Aplicando no equipamento…")),
                             20000);
    QVERIFY(painel.consultando());
    agente->avancar();
    QTRY_VERIFY_WITH_TIMEOUT(
        conversa(painel)->toPlainText().contains(QStringLiteral("Alteração aplicada. · IA: orvel-ia-local")), 20000);
    // Checks the model as well as the screen: the text shown must correspond to an interaction
    // that really ended on the server side.
    QCOMPARE(agente->interacoes().constLast().status, QStringLiteral("EXECUTADA"));
    QTRY_VERIFY_WITH_TIMEOUT(!painel.consultando(), 20000);
    QCOMPARE(estado(painel), QStringLiteral("1 interação(ões) no histórico."));
    // No dialog appeared other than the name question that was prepared.
    QCOMPARE(modais.inesperadas, 0);
}

// Supplies main() with the application object the widgets need and runs the slots. The .moc is
// included after it because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TestePainelAgenteIA)
#include "TestePainelAgenteIA.moc"
