// Diálogo de comando contra o servidor simulado: os corpos enviados, a tabela
// dos estados e de quais botões voltam depois de cada evento, o limite de
// consultas, respostas atrasadas que não reabrem um comando terminado, o
// destino do ping conferido no diálogo e no servidor, e a fila simulada.
#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "ModeloDemo.h"
#include "RotasComando.h"
#include "ServidorSimulado.h"
#include "SessaoSimulada.h"
#include "dialogos/DialogoComando.h"
#include "dialogos/RegrasComando.h"
#include "nucleo/ClienteApi.h"

using namespace kr;

namespace {

// These two strings key both the scripted replies and the lookups of recorded requests, so the
// script and the count refer to the same route.
const QString enfileirarCaminho = QStringLiteral("/app/comando_enfileirar.php");
const QString statusCaminho = QStringLiteral("/app/comando_status.php");

// Text that doesn't parse yields an empty object, not an error, so a typo in an expected body
// shows up as a failed comparison in the test that uses it.
QJsonObject json(const char* texto)
{
    return QJsonDocument::fromJson(texto).object();
}

QStringList lista(std::initializer_list<const char*> itens)
{
    QStringList l;
    for (const char* i : itens)
        l << QString::fromUtf8(i);
    return l;
}

// Calls are written ::status because estados() has a local variable called status that would hide
// this function. The word goes through QLatin1String, so it has to stay plain ASCII.
RespostaSimulada status(const char* s, const QString& resultado = {})
{
    return RespostaSimulada::ok(
        {{QStringLiteral("status"), QLatin1String(s)}, {QStringLiteral("resultado"), resultado}});
}

} // namespace

// Drives DialogoComando through its widgets and checks both what it shows and what the simulated
// server received. Qt Test calls init() before and cleanup() after each test function and each
// data row, so scripted replies, request counts and queued commands never carry over from one row
// to the next. The usual path is abrir() to build the form, acionar() to fill it and click, then
// waiting on the state label while the event loop delivers replies. Widgets are found by object
// name, so renaming one in the dialog makes findChild return null here.
class TesteDialogoComando : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void destinoDoPing_data();
    void destinoDoPing();
    void respostaDoStatusQueVale_data();
    void respostaDoStatusQueVale();

    void corposEnviados_data();
    void corposEnviados();
    void pingRecusadoNoDialogo_data();
    void pingRecusadoNoDialogo();
    void confirmacaoDoReinicio();
    void estados_data();
    void estados();
    void botoesDepoisDeCadaEvento_data();
    void botoesDepoisDeCadaEvento();
    void respostaAtrasadaNaoReabreOComando();
    void limiteDeConsultas();
    void saidaDoModoDetalhado_data();
    void saidaDoModoDetalhado();
    void fecharApagaSemPedirNada();
    void filaSimuladaDoComecoAoFim();
    void servidorConfereODestino();
    void rotasDoSimuladoSemRepeticao();

private:
    // Diálogo do tipo, com o formulário montado e as consultas a cada 10 ms.
    DialogoComando* abrir(const QString& tipo);
    // Preenche e aperta o botão do formulário.
    void acionar(DialogoComando* d, const QString& tipo);
    QLabel* estado(DialogoComando* d) const { return d->findChild<QLabel*>(QStringLiteral("rotuloEstado")); }
    QPlainTextEdit* saida(DialogoComando* d) const { return d->findChild<QPlainTextEdit*>(QStringLiteral("saida")); }
    QPushButton* botaoAcao(DialogoComando* d, const QString& tipo) const;

    // Has to outlive the dialog, which is given a pointer to this session's api().
    std::unique_ptr<SessaoSimulada> m_sessao;
    // Becomes null by itself when the dialog is destroyed, which is how the closing test sees the
    // deletion and why cleanup() can delete it without checking.
    QPointer<DialogoComando> m_dialogo;
    // Name of the first device in the model, which a restart has to confirm. It is read again in
    // init() for each new session.
    QString m_nome;
};

// A failed login returns here and Qt Test then skips the test function, so no test runs against a
// session that isn't logged in.
void TesteDialogoComando::init()
{
    m_sessao = std::make_unique<SessaoSimulada>();
    QVERIFY(m_sessao->entrar());
    // Os comandos reais ficam PENDENTE enquanto o teste não roteiriza outra coisa.
    FilaComandos::de(m_sessao->servidor()).definirPassoMs(1000000);
    // The requests carry device 1 while the name comes from the first entry in the model, so the
    // tests rely on both being the same device.
    m_nome = m_sessao->modelo().dispositivos().first().nome;
}

// The dialog goes first because it works with the session's api(). After the closing test the
// pointer is already null, and deleting null does nothing.
void TesteDialogoComando::cleanup()
{
    delete m_dialogo;
    m_sessao.reset();
}

// Has no parent widget and overwrites m_dialogo, so a test that opens a second dialog must delete
// the first one before calling this again. The restart form gets the name with blanks around it,
// so that trimming is exercised on the expected name as well as on the typed one.
DialogoComando* TesteDialogoComando::abrir(const QString& tipo)
{
    m_dialogo =
        new DialogoComando(&m_sessao->api(), QStringLiteral("Título"), QStringLiteral("Descrição"), Tema::claro());
    // At 10 ms, 150 queries go out in a few seconds at most instead of the 5 minutes the dialog's
    // message speaks of. Tests that need a reply to land before the next query raise this value
    // afterwards.
    m_dialogo->definirIntervaloConsulta(10);
    const QJsonObject pedido{{QStringLiteral("dispositivo"), 1}, {QStringLiteral("tipo"), tipo}};
    m_dialogo->show();
    if (tipo == QLatin1String("PING"))
        m_dialogo->montarPing(pedido);
    else if (tipo == QLatin1String("REINICIAR"))
        m_dialogo->montarReiniciar(pedido, QStringLiteral("  %1 ").arg(m_nome));
    else
        m_dialogo->montarHabilitarSnmp(pedido);
    return m_dialogo;
}

// The action button has a different object name in each form. Any type other than PING and
// REINICIAR falls through to "primario", just as abrir() falls through to the SNMP form.
QPushButton* TesteDialogoComando::botaoAcao(DialogoComando* d, const QString& tipo) const
{
    if (tipo == QLatin1String("PING"))
        return d->findChild<QPushButton*>(QStringLiteral("botaoPingar"));
    if (tipo == QLatin1String("REINICIAR"))
        return d->findChild<QPushButton*>(QStringLiteral("perigo"));
    return d->findChild<QPushButton*>(QStringLiteral("primario"));
}

// The typed values carry blanks on purpose, because the bodies sent must come out trimmed. A
// failing QVERIFY in here returns from this helper but not from the test that called it, which
// goes on with the failure already recorded.
void TesteDialogoComando::acionar(DialogoComando* d, const QString& tipo)
{
    if (tipo == QLatin1String("PING")) {
        d->findChild<QLineEdit*>(QStringLiteral("campoDestino"))->setText(QStringLiteral(" 8.8.8.8 "));
        // Index 1 is the entry that sends "contagem": 8, the number corposEnviados_data() expects
        // and the last icmp_seq looked for in the simulated queue test.
        d->findChild<QComboBox*>(QStringLiteral("comboContagem"))->setCurrentIndex(1);
    } else if (tipo == QLatin1String("REINICIAR")) {
        d->findChild<QLineEdit*>(QStringLiteral("campoConfirmacao"))->setText(QStringLiteral(" %1 ").arg(m_nome));
    }
    // For a restart the button is enabled by the name typed just above, so it has to be checked
    // after the field is filled.
    QPushButton* b = botaoAcao(d, tipo);
    QVERIFY(b->isEnabled());
    b->click();
}

void TesteDialogoComando::destinoDoPing_data()
{
    QTest::addColumn<QString>("destino");
    QTest::addColumn<bool>("valido");
    QTest::newRow("IPv4") << "8.8.8.8" << true;
    QTest::newRow("IPv6 curto") << "::1" << true;
    QTest::newRow("IPv6") << "2001:db8::1" << true;
    QTest::newRow("nome com hífen e pontos") << "gw-01.provedor.com.br" << true;
    // Three labels of 63 characters plus their dots make 3 × 64 = 192. Adding 61 gives 253, the
    // longest name accepted, and adding 62 gives 254, refused although no single label passes 63.
    const QString tres = QString(63, u'a') + u'.' + QString(63, u'b') + u'.' + QString(63, u'c') + u'.';
    QTest::newRow("253 caracteres") << QString(tres + QString(61, u'd')) << true;
    QTest::newRow("254 caracteres") << QString(tres + QString(62, u'd')) << false;
    // Short in total, so this row fails on the label limit alone.
    QTest::newRow("rótulo de 64") << QString(64, u'a') << false;
    QTest::newRow("vazio") << "" << false;
    // A leading hyphen would let the ping program read the destination as an option.
    QTest::newRow("parece opção") << "-f" << false;
    QTest::newRow("rótulo termina em hífen") << "host-.com" << false;
    QTest::newRow("espaço") << "8.8.8.8 -c 1000" << false;
    QTest::newRow("ponto e vírgula") << "8.8.8.8;reboot" << false;
    QTest::newRow("aspas") << "\"x\"" << false;
    QTest::newRow("ponto duplo") << "a..b" << false;
    QTest::newRow("começa com ponto") << ".com" << false;
    QTest::newRow("acento") << "ação.com" << false;
    QTest::newRow("IPv6 com zona") << "fe80::1%eth0" << false;
    QTest::newRow("IPv6 entre colchetes") << "[::1]" << false;
    // A colon is accepted just as part of a valid IPv6 address, so a host with a port is refused.
    QTest::newRow("dois-pontos sem ser IPv6") << "host:22" << false;
}

void TesteDialogoComando::destinoDoPing()
{
    QFETCH(QString, destino);
    QFETCH(bool, valido);
    QCOMPARE(destinoPingValido(destino), valido);
}

void TesteDialogoComando::respostaDoStatusQueVale_data()
{
    // Passos "codigo:numero:STATUS" e se cada um vale, com o comando 7 atual.
    QTest::addColumn<QStringList>("passos");
    QTest::addColumn<QList<bool>>("valem");
    QTest::newRow("em ordem") << lista({"7:1:PENDENTE", "7:2:PROCESSANDO", "7:3:CONCLUIDO"})
                              << QList<bool>{true, true, true};
    // Number 2 is accepted, so 1 arrives as older and is dropped, while 3 is newer and counts
    // again.
    QTest::newRow("mais velha depois da nova")
        << lista({"7:2:PROCESSANDO", "7:1:PENDENTE", "7:3:PROCESSANDO"}) << QList<bool>{true, false, true};
    // The end at number 2 closes the command: 1 is refused, and so is 3, even though its number is
    // higher.
    QTest::newRow("PROCESSANDO atrasado depois de CONCLUIDO")
        << lista({"7:2:CONCLUIDO", "7:1:PROCESSANDO", "7:3:PROCESSANDO"}) << QList<bool>{true, false, false};
    QTest::newRow("nada depois de ERRO") << lista({"7:1:ERRO", "7:2:CONCLUIDO"}) << QList<bool>{true, false};
    // The refused reply from command 6 carries number 5 and must not move the counter. If it did,
    // 7:1 would be dropped as older.
    QTest::newRow("de outro comando") << lista({"6:5:CONCLUIDO", "7:1:PENDENTE"}) << QList<bool>{false, true};
    // The number has to be strictly greater than the last one accepted, so a repeat is refused
    // even with a different status.
    QTest::newRow("mesmo número duas vezes") << lista({"7:1:PENDENTE", "7:1:PROCESSANDO"}) << QList<bool>{true, false};
    QTest::newRow("palavra desconhecida não encerra")
        << lista({"7:1:AGUARDANDO", "7:2:CONCLUIDO"}) << QList<bool>{true, true};
}

void TesteDialogoComando::respostaDoStatusQueVale()
{
    QFETCH(QStringList, passos);
    QFETCH(QList<bool>, valem);
    AcompanhamentoComando a;
    a.reiniciar(7);
    // The steps share one object and run in order, since whether a reply counts depends on those
    // accepted before it.
    for (qsizetype i = 0; i < passos.size(); ++i) {
        const QStringList p = passos.at(i).split(u':');
        QCOMPARE(a.aceitar(p.at(0).toInt(), p.at(1).toInt(), p.at(2)), valem.at(i));
    }
    // Depois de desistir, só o fim ainda vale.
    a.reiniciar(7);
    a.desistir();
    QVERIFY(!a.aceitar(7, 1, QStringLiteral("PENDENTE")));
    QVERIFY(!a.aceitar(7, 2, QStringLiteral("PROCESSANDO")));
    QVERIFY(a.aceitar(7, 3, QStringLiteral("CONCLUIDO")));
    // Um comando novo recomeça a contagem.
    a.reiniciar(8);
    // Number 1 counts again although 3 was accepted for command 7, and below a reply for 7 is
    // refused despite its number 9.
    QVERIFY(a.aceitar(8, 1, QStringLiteral("PENDENTE")));
    QVERIFY(!a.aceitar(7, 9, QStringLiteral("PENDENTE")));
}

void TesteDialogoComando::corposEnviados_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QJsonObject>("corpo");
    QTest::newRow("PING: destino sem brancos e contagem inteira")
        << "PING" << json(R"({"dispositivo": 1, "tipo": "PING", "destino": "8.8.8.8", "contagem": 8})");
    // NOME is a placeholder that corposEnviados() replaces with m_nome, because the device name is
    // known only once the session exists.
    QTest::newRow("REINICIAR: o nome digitado sem brancos")
        << "REINICIAR" << json(R"({"dispositivo": 1, "tipo": "REINICIAR", "confirmacao": "NOME"})");
    QTest::newRow("HABILITAR_SNMP: só o pedido do chamador")
        << "HABILITAR_SNMP" << json(R"({"dispositivo": 1, "tipo": "HABILITAR_SNMP"})");
}

void TesteDialogoComando::corposEnviados()
{
    QFETCH(QString, tipo);
    QFETCH(QJsonObject, corpo);
    if (corpo.contains(QLatin1String("confirmacao")))
        corpo.insert(QStringLiteral("confirmacao"), m_nome);
    DialogoComando* d = abrir(tipo);
    acionar(d, tipo);
    // Checked with no waiting in between: the click itself must block the button and change the
    // label before any reply arrives, otherwise a second click could queue the command twice.
    QVERIFY(!botaoAcao(d, tipo)->isEnabled());
    QCOMPARE(estado(d)->text(), QStringLiteral("Enfileirando…"));
    QVERIFY(m_sessao->esperarPedidos(enfileirarCaminho));
    const QJsonObject enviado = m_sessao->pedidos(enfileirarCaminho).first().json();
    // Compares the whole object, so an extra key fails the test just as a missing one does.
    QCOMPARE(enviado, corpo);
    // Tipos do JSON, não só os valores.
    QVERIFY(enviado.value(QLatin1String("dispositivo")).isDouble());
    if (corpo.contains(QLatin1String("contagem")))
        QVERIFY(enviado.value(QLatin1String("contagem")).isDouble());
    QTRY_COMPARE(estado(d)->text(), QStringLiteral("Aguardando o daemon…"));
    QVERIFY(d->codigo() >= 1);
    QVERIFY(m_sessao->esperarPedidos(statusCaminho));
    // The code in the query string must be the one the dialog took from the enqueue reply.
    QCOMPARE(m_sessao->pedidos(statusCaminho).first().consulta.queryItemValue(QStringLiteral("codigo")),
             QString::number(d->codigo()));
}

void TesteDialogoComando::pingRecusadoNoDialogo_data()
{
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QString>("texto");
    // Blanks alone count as an empty field and get their own message, distinct from a destination
    // that was typed but is invalid.
    QTest::newRow("só brancos") << "   "
                                << "Informe o destino.";
    QTest::newRow("opção disfarçada") << "-c 1000 8.8.8.8"
                                      << "Destino inválido.";
    QTest::newRow("dois comandos") << "8.8.8.8;reboot"
                                   << "Destino inválido.";
}

void TesteDialogoComando::pingRecusadoNoDialogo()
{
    QFETCH(QString, destino);
    QFETCH(QString, texto);
    DialogoComando* d = abrir(QStringLiteral("PING"));
    d->findChild<QLineEdit*>(QStringLiteral("campoDestino"))->setText(destino);
    botaoAcao(d, QStringLiteral("PING"))->click();
    QCOMPARE(estado(d)->text(), texto);
    // Nothing was sent, so the button stays available for the user to correct the text and try
    // again.
    QVERIFY(botaoAcao(d, QStringLiteral("PING"))->isEnabled());
    QTest::qWait(30); // o envio seria imediato
    QCOMPARE(m_sessao->contar(enfileirarCaminho), 0);
}

void TesteDialogoComando::confirmacaoDoReinicio()
{
    DialogoComando* d = abrir(QStringLiteral("REINICIAR"));
    auto* campo = d->findChild<QLineEdit*>(QStringLiteral("campoConfirmacao"));
    QPushButton* reiniciar = botaoAcao(d, QStringLiteral("REINICIAR"));
    // The placeholder shows the name exactly as the caller gave it, blanks included, while the
    // comparison ignores the blanks at both ends.
    QCOMPARE(campo->placeholderText(), QStringLiteral("  %1 ").arg(m_nome));
    QCOMPARE(d->findChild<QPushButton*>(QStringLiteral("botaoFechar"))->text(), QStringLiteral("Cancelar"));
    QVERIFY(!reiniciar->isEnabled());
    // If it were the default button, pressing Enter in the field could trigger the restart.
    QVERIFY(!reiniciar->isDefault());
    // Picks whichever case differs from the real name, to prove that the comparison is case
    // sensitive.
    campo->setText(m_nome.toUpper() == m_nome ? m_nome.toLower() : m_nome.toUpper());
    QVERIFY(!reiniciar->isEnabled());
    campo->setText(QStringLiteral("\t%1  ").arg(m_nome));
    QVERIFY(reiniciar->isEnabled());
    // One character short after a match: the button has to be disabled again, so the check must
    // follow each edit and not just the first success.
    campo->setText(m_nome.left(m_nome.size() - 1));
    QVERIFY(!reiniciar->isEnabled());
}

void TesteDialogoComando::estados_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("resultado");
    QTest::addColumn<int>("respostas"); // quantas vezes a mesma resposta vem
    QTest::addColumn<QString>("rotulo");
    QTest::addColumn<QString>("saidaEsperada");
    QTest::addColumn<bool>("segue");

    QTest::newRow("PENDENTE") << "PING"
                              << "PENDENTE"
                              << "" << 1 << "Aguardando o daemon…"
                              << "" << true;
    QTest::newRow("PROCESSANDO sem formulário da IA") << "PING"
                                                      << "PROCESSANDO"
                                                      << "64 bytes" << 1 << "Executando no dispositivo…"
                                                      << "64 bytes" << true;
    // Same status as the row above, but this form holds back the partial output until the end
    // while the detail box is unchecked.
    QTest::newRow("PROCESSANDO da IA sem detalhe")
        << "HABILITAR_SNMP"
        << "PROCESSANDO"
        << "passo 1" << 1
        << "A IA está acessando o equipamento e configurando o SNMP…  (marque “Modo Detalhado” para ver os passos)"
        << "" << true;
    QTest::newRow("CONCLUIDO com saída") << "PING"
                                         << "CONCLUIDO"
                                         << "4 recebidos" << 1 << "concluído."
                                         << "4 recebidos" << false;
    // An empty result on completion is replaced by a fixed text, so the user can tell it from
    // output that hasn't arrived.
    QTest::newRow("CONCLUIDO sem saída") << "REINICIAR"
                                         << "CONCLUIDO"
                                         << "" << 1 << "concluído."
                                         << "(sem saída)" << false;
    QTest::newRow("ERRO") << "PING"
                          << "ERRO"
                          << "sem rota" << 1 << "o equipamento devolveu ERRO (a saída está abaixo)."
                          << "sem rota" << false;
    // An unknown word is shown in lower case with a time worked out from the number of queries at
    // 2 s each, so the fourth reply reads 8 s whatever the real interval.
    QTest::newRow("palavra desconhecida depois de 4 consultas") << "PING"
                                                                << "NA_FILA_DO_COLETOR"
                                                                << "" << 4 << "na_fila_do_coletor… (8 s)"
                                                                << "" << true;
    // The tags must appear as typed. Rich text would render them and hide the characters the
    // server sent.
    QTest::newRow("texto do servidor fica simples") << "PING"
                                                    << "<b>Quase</b>"
                                                    << "<i>x</i>" << 1 << "<b>quase</b>… (2 s)"
                                                    << "<i>x</i>" << true;
}

// Scripts the replies first, then opens the dialog, so that the first query already finds its
// answer waiting.
void TesteDialogoComando::estados()
{
    QFETCH(QString, tipo);
    QFETCH(QString, status);
    QFETCH(QString, resultado);
    QFETCH(int, respostas);
    QFETCH(QString, rotulo);
    QFETCH(QString, saidaEsperada);
    QFETCH(bool, segue);
    ServidorSimulado& srv = m_sessao->servidor();
    for (int i = 0; i < respostas; ++i)
        srv.roteirizar(statusCaminho, ::status(status.toUtf8().constData(), resultado));
    for (int i = 0; i < 200; ++i) // depois, ninguém responde: o estado fica o da última resposta
        srv.roteirizar(statusCaminho, RespostaSimulada::semResposta());
    DialogoComando* d = abrir(tipo);
    // Cada resposta chega antes da consulta seguinte: "(8 s)" é a quarta.
    d->definirIntervaloConsulta(150);
    acionar(d, tipo);
    QTRY_COMPARE_WITH_TIMEOUT(estado(d)->text(), rotulo, 10000);
    QCOMPARE(estado(d)->textFormat(), Qt::PlainText);
    QCOMPARE(saida(d)->toPlainText(), saidaEsperada);
    QCOMPARE(d->consultando(), segue);
    // The theme's error colour may appear in the label for ERRO and for no other status in the
    // table.
    const bool vermelho = estado(d)->styleSheet().contains(Tema::claro().erro.name());
    QCOMPARE(vermelho, status == QLatin1String("ERRO"));
}

void TesteDialogoComando::botoesDepoisDeCadaEvento_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("evento");
    QTest::addColumn<QString>("rotulo");
    QTest::addColumn<bool>("liberado");
    const QString semCodigo =
        QStringLiteral("O servidor aceitou, mas não devolveu o código do comando — não é possível acompanhar aqui.");
    const QString semFim = QStringLiteral(
        "Sem resposta em 5 minutos. O comando pode continuar na fila — confira se o daemon do Coletor está rodando.");
    // Three types by five events give 15 rows. The restart button comes back only after a refusal,
    // when nothing was queued. Once the server has accepted the request, even without a code or an
    // end, it stays blocked, as the equipment may already be restarting.
    for (const char* tipo : {"PING", "REINICIAR", "HABILITAR_SNMP"}) {
        const bool reinicio = qstrcmp(tipo, "REINICIAR") == 0;
        QTest::addRow("%s: fila recusada", tipo) << tipo << "recusa"
                                                 << "a fila está cheia" << true;
        QTest::addRow("%s: aceito sem código", tipo) << tipo << "semCodigo" << semCodigo << !reinicio;
        QTest::addRow("%s: CONCLUIDO", tipo) << tipo << "CONCLUIDO"
                                             << "concluído." << !reinicio;
        QTest::addRow("%s: ERRO", tipo) << tipo << "ERRO"
                                        << "o equipamento devolveu ERRO (a saída está abaixo)." << !reinicio;
        // 150 queries at the 2 s the label counts for each make 300 s, the 5 minutes quoted in the
        // message.
        QTest::addRow("%s: 150 consultas sem fim", tipo) << tipo << "limite" << semFim << !reinicio;
    }
}

// The "limite" event scripts nothing on purpose: init() keeps the queue at PENDENTE, so the dialog
// runs out of queries. In "semCodigo" the server answers successfully with code 0, which the
// dialog must treat as no code.
void TesteDialogoComando::botoesDepoisDeCadaEvento()
{
    QFETCH(QString, tipo);
    QFETCH(QString, evento);
    QFETCH(QString, rotulo);
    QFETCH(bool, liberado);
    ServidorSimulado& srv = m_sessao->servidor();
    if (evento == QLatin1String("recusa"))
        srv.roteirizar(enfileirarCaminho, RespostaSimulada::erro(500, QStringLiteral("a fila está cheia")));
    else if (evento == QLatin1String("semCodigo"))
        srv.roteirizar(enfileirarCaminho, RespostaSimulada::ok({{QStringLiteral("codigo"), 0}}));
    else if (evento != QLatin1String("limite"))
        srv.roteirizar(statusCaminho, ::status(evento.toUtf8().constData(), QStringLiteral("saída")));
    DialogoComando* d = abrir(tipo);
    acionar(d, tipo);
    QTRY_COMPARE_WITH_TIMEOUT(estado(d)->text(), rotulo, 90000);
    QCOMPARE(botaoAcao(d, tipo)->isEnabled(), liberado);
    QVERIFY(!d->consultando());
    // As respostas que ainda estavam no caminho não mudam o que ficou.
    QTRY_COMPARE_WITH_TIMEOUT(m_sessao->api().pedidosEmAndamento(), 0, 20000);
    QCOMPARE(estado(d)->text(), rotulo);
}

void TesteDialogoComando::respostaAtrasadaNaoReabreOComando()
{
    ServidorSimulado& srv = m_sessao->servidor();
    RespostaSimulada atrasada = ::status("PROCESSANDO", QStringLiteral("parcial"));
    // With queries 10 ms apart, the second goes out and gets its CONCLUIDO long before these 400
    // ms are over, so the replies arrive in reverse order.
    atrasada.atrasoMs = 400;
    srv.roteirizar(statusCaminho, atrasada);
    srv.roteirizar(statusCaminho, ::status("CONCLUIDO", QStringLiteral("completa")));
    DialogoComando* d = abrir(QStringLiteral("PING"));
    acionar(d, QStringLiteral("PING"));
    QTRY_COMPARE_WITH_TIMEOUT(estado(d)->text(), QStringLiteral("concluído."), 10000);
    QVERIFY(!d->consultando());
    // A primeira consulta responde por último, com um PROCESSANDO velho.
    QTRY_COMPARE_WITH_TIMEOUT(m_sessao->api().pedidosEmAndamento(), 0, 10000);
    QCOMPARE(estado(d)->text(), QStringLiteral("concluído."));
    QCOMPARE(saida(d)->toPlainText(), QStringLiteral("completa"));
    QVERIFY(!d->consultando());
    QVERIFY(botaoAcao(d, QStringLiteral("PING"))->isEnabled());
}

void TesteDialogoComando::limiteDeConsultas()
{
    DialogoComando* d = abrir(QStringLiteral("PING"));
    acionar(d, QStringLiteral("PING"));
    // The code is part of the condition because consultando() can also be false before the enqueue
    // reply arrives, which would end the wait too early.
    QTRY_VERIFY_WITH_TIMEOUT(d->codigo() >= 1 && !d->consultando(), 90000);
    QCOMPARE(d->consultas(), DialogoComando::maximoConsultas);
    QTRY_COMPARE_WITH_TIMEOUT(m_sessao->api().pedidosEmAndamento(), 0, 10000);
    // Counted after the pending requests drain, so the number is what the server really received
    // and not just what the dialog believes it sent.
    QCOMPARE(m_sessao->contar(statusCaminho), DialogoComando::maximoConsultas);
    // Um novo envio recomeça do zero.
    acionar(d, QStringLiteral("PING"));
    QTRY_VERIFY_WITH_TIMEOUT(m_sessao->contar(statusCaminho) > DialogoComando::maximoConsultas, 10000);
    // The server's total is already past the limit while the dialog's own counter is below it,
    // which shows that the counter restarted with the new command.
    QVERIFY(d->consultas() < DialogoComando::maximoConsultas);
}

void TesteDialogoComando::saidaDoModoDetalhado_data()
{
    QTest::addColumn<bool>("detalhado");
    QTest::addColumn<QString>("rotulo");
    QTest::addColumn<QString>("duranteProcessamento");
    QTest::newRow("marcado mostra os passos") << true << "A IA está acessando o equipamento e configurando o SNMP…"
                                              << "passo 1";
    QTest::newRow("desmarcado só mostra no fim")
        << false
        << "A IA está acessando o equipamento e configurando o SNMP…  (marque “Modo Detalhado” para ver os passos)"
        << "";
}

void TesteDialogoComando::saidaDoModoDetalhado()
{
    QFETCH(bool, detalhado);
    QFETCH(QString, rotulo);
    QFETCH(QString, duranteProcessamento);
    ServidorSimulado& srv = m_sessao->servidor();
    RespostaSimulada processando = ::status("PROCESSANDO", QStringLiteral("passo 1"));
    srv.roteirizar(statusCaminho, processando);
    RespostaSimulada fim = ::status("CONCLUIDO", QStringLiteral("passo 1\npasso 2"));
    // The delay keeps the processing state on screen long enough for the label and the partial
    // output to be checked before the end replaces them.
    fim.atrasoMs = 300;
    srv.roteirizar(statusCaminho, fim);
    // Around 30 more queries can go out during those 300 ms. Without these silent replies they
    // would get PENDENTE from the real queue with higher numbers, and the label would change in
    // the middle of the check.
    for (int i = 0; i < 200; ++i)
        srv.roteirizar(statusCaminho, RespostaSimulada::semResposta());
    DialogoComando* d = abrir(QStringLiteral("HABILITAR_SNMP"));
    d->findChild<QCheckBox*>(QStringLiteral("caixaDetalhado"))->setChecked(detalhado);
    acionar(d, QStringLiteral("HABILITAR_SNMP"));
    QTRY_COMPARE_WITH_TIMEOUT(estado(d)->text(), rotulo, 10000);
    QCOMPARE(saida(d)->toPlainText(), duranteProcessamento);
    QTRY_COMPARE_WITH_TIMEOUT(estado(d)->text(), QStringLiteral("concluído."), 10000);
    QCOMPARE(saida(d)->toPlainText(), QStringLiteral("passo 1\npasso 2"));
}

void TesteDialogoComando::fecharApagaSemPedirNada()
{
    DialogoComando* d = abrir(QStringLiteral("PING"));
    acionar(d, QStringLiteral("PING"));
    // Waits for a first query so that the dialog is closed while it is still polling.
    QVERIFY(m_sessao->esperarPedidos(statusCaminho));
    d->findChild<QPushButton*>(QStringLiteral("botaoFechar"))->click();
    QTRY_VERIFY(m_dialogo.isNull());
    QTRY_COMPARE_WITH_TIMEOUT(m_sessao->api().pedidosEmAndamento(), 0, 10000);
    // Taken after the pending requests finish, so any later increase could come only from a timer
    // that survived the dialog.
    const int depois = m_sessao->contar(statusCaminho);
    QTest::qWait(60); // seis intervalos do diálogo apagado
    QCOMPARE(m_sessao->contar(statusCaminho), depois);
    QCOMPARE(m_sessao->contar(enfileirarCaminho), 1);
}

void TesteDialogoComando::filaSimuladaDoComecoAoFim()
{
    FilaComandos& fila = FilaComandos::de(m_sessao->servidor());
    // Replaces the very long step set in init(), so the commands really advance from queued to
    // finished.
    fila.definirPassoMs(20);
    // Keeps the device down for a minute, far longer than the checks below need, so it can't come
    // back online before they run.
    fila.definirForaDoArMs(60000);
    // Must be a reference: the checks below read the live status in the model, and a copy would
    // keep the old value.
    ModeloDemo::Dispositivo& d = m_sessao->modelo().dispositivos().first();
    // Starts online so that the offline seen later can come only from the restart.
    d.status = QStringLiteral("online");
    DialogoComando* ping = abrir(QStringLiteral("PING"));
    acionar(ping, QStringLiteral("PING"));
    QTRY_COMPARE_WITH_TIMEOUT(estado(ping)->text(), QStringLiteral("concluído."), 10000);
    QVERIFY(saida(ping)->toPlainText().contains(QStringLiteral("64 bytes de 8.8.8.8: icmp_seq=8")));
    // abrir() overwrites m_dialogo, so without this the first dialog would be left with nobody to
    // delete it.
    delete m_dialogo;

    DialogoComando* reiniciar = abrir(QStringLiteral("REINICIAR"));
    acionar(reiniciar, QStringLiteral("REINICIAR"));
    QTRY_COMPARE_WITH_TIMEOUT(estado(reiniciar)->text(), QStringLiteral("concluído."), 10000);
    // O reinício tira o equipamento do ar no estado ao vivo, mesmo com o relógio do modelo andando.
    QCOMPARE(d.status, QStringLiteral("offline"));
    m_sessao->modelo().avancar();
    QCOMPARE(d.status, QStringLiteral("offline"));
    QVERIFY(!botaoAcao(reiniciar, QStringLiteral("REINICIAR"))->isEnabled());
}

// Calls the api directly, skipping the dialog's own check, so the refusal has to come from the
// server side.
void TesteDialogoComando::servidorConfereODestino()
{
    // O simulado recusa por conta própria o que o diálogo não deixaria passar.
    QString erro;
    // Set by both callbacks, so the wait ends on success too. In that case erro stays empty and
    // the comparison below fails at once instead of timing out.
    bool respondeu = false;
    m_sessao->api().enviarApp(
        QStringLiteral("/comando_enfileirar.php"),
        json(R"({"dispositivo": 1, "tipo": "PING", "destino": "8.8.8.8 -f", "contagem": 4})"),
        [&](const QJsonObject&) { respondeu = true; }, QStringLiteral("teste"), nullptr,
        [&](const QString& e) {
            respondeu = true;
            erro = e;
        });
    QTRY_VERIFY_WITH_TIMEOUT(respondeu, 10000);
    QCOMPARE(erro, QStringLiteral("Destino inválido."));
    // The server is new in each test, so finding nothing under code 1 shows that the refused
    // request left no command in the queue.
    QVERIFY(FilaComandos::de(m_sessao->servidor()).comando(1) == nullptr);
}

void TesteDialogoComando::rotasDoSimuladoSemRepeticao()
{
    // Uma rota registrada duas vezes responderia só pela primeira, em silêncio.
    QCOMPARE(m_sessao->servidor().rotasRepetidas(), QStringList());
}

// Supplies main() with the application object the widgets need. The .moc include below is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TesteDialogoComando)
#include "TesteDialogoComando.moc"
