// A consulta periódica (só visível, sem sobrepor pedidos, máximo e prazo), o
// botão ocupado e a costura modal única respondida pelos testes.
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "RespostasModais.h"
#include "widgets/BotaoOcupado.h"
#include "widgets/CaixaMensagem.h"
#include "widgets/ConsultaPeriodica.h"

using namespace kr;

// QTest runs the private slots in order. Their widgets, pollers and responders are locals of the
// slot that uses them, so the tests share no state. confirmacaoDestrutiva_data supplies the rows
// for the slot with the same base name.
class TesteConsultaEModais : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void consultaSoComTelaVisivel();
    void consultaNaoSobrepoePedido();
    void consultaMaximoEPrazo();
    void consultaCondicao();
    void botaoOcupadoRestauraUmaVez();
    void modaisRespondidos();
    void confirmacaoDestrutiva_data();
    void confirmacaoDestrutiva();
    void dialogoProprioConduzido();
};

// This test depends on the real timer, hence the short interval of 5 and the generous timeouts.
// The other polling tests use a huge interval and call tique() by hand.
void TesteConsultaEModais::consultaSoComTelaVisivel()
{
    QWidget tela;
    int pedidos = 0;
    ConsultaPeriodica consulta(&tela, 5, [&] { ++pedidos; });
    consulta.iniciar(true);
    QCOMPARE(pedidos, 0); // escondida: nada, nem o primeiro
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    QTRY_VERIFY_WITH_TIMEOUT(pedidos >= 1, 20000);
    // Ends the request in flight. If it stayed pending, the poller would refuse to overlap it and
    // the wait after the window reappears would time out. No event loop runs between here and the
    // snapshot, so aoEsconder can't go stale.
    consulta.concluir();
    tela.hide();
    const int aoEsconder = pedidos;
    consulta.tique(); // um tique que chegasse escondido não pede
    QCOMPARE(pedidos, aoEsconder);
    tela.show();
    QTRY_VERIFY_WITH_TIMEOUT(pedidos > aoEsconder, 20000); // volta ao reaparecer
    // Stopping and then clearing the pending request leaves nothing but the stopped state to hold
    // back the tick that follows, which must not reactivate the poller.
    consulta.parar();
    consulta.concluir();
    consulta.tique();
    QVERIFY(!consulta.ativa());
}

void TesteConsultaEModais::consultaNaoSobrepoePedido()
{
    QWidget tela;
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    int pedidos = 0;
    // The interval is far longer than the test lasts, so the direct calls to tique() are the ticks
    // that count.
    ConsultaPeriodica consulta(&tela, 1000000, [&] { ++pedidos; });
    consulta.iniciar();
    consulta.tique();
    consulta.tique();
    consulta.tique();
    QCOMPARE(pedidos, 1); // o primeiro ainda não voltou
    QVERIFY(consulta.pendente());
    // concluindo wraps a reply handler: calling the result with the reply also ends the pending
    // request, so callers need no separate concluir(). The next tick can then ask again, taking
    // the count from 1 to 2.
    auto retorno = consulta.concluindo([](const QString&) {});
    retorno(QStringLiteral("resposta"));
    QVERIFY(!consulta.pendente());
    consulta.tique();
    QCOMPARE(pedidos, 2);
}

void TesteConsultaEModais::consultaMaximoEPrazo()
{
    QWidget tela;
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    int pedidos = 0;
    ConsultaPeriodica consulta(&tela, 1000000, [&] { ++pedidos; });
    QSignalSpy esgotou(&consulta, &ConsultaPeriodica::esgotou);
    consulta.definirMaximo(3);
    consulta.iniciar();
    // Ten rounds against a maximum of 3. Concluding in each round keeps the overlap rule out of
    // the way, so the count stops at 3 because of the maximum. Rounds 4 to 10 must neither ask
    // again nor repeat esgotou.
    for (int i = 0; i < 10; ++i) {
        consulta.tique();
        consulta.concluir();
    }
    QCOMPARE(pedidos, 3);
    QCOMPARE(esgotou.size(), 1);
    QVERIFY(!consulta.ativa());

    ConsultaPeriodica comPrazo(&tela, 1000000, [&] { ++pedidos; });
    QSignalSpy prazo(&comPrazo, &ConsultaPeriodica::esgotou);
    comPrazo.definirPrazo(1);
    comPrazo.iniciar();
    // Started after iniciar(), so once this clock reads more than 1 ms the poller's own deadline
    // has passed too. The tick after the wait is what notices the expiry.
    QElapsedTimer relogio;
    relogio.start();
    QTRY_VERIFY(relogio.elapsed() > 1); // o prazo de 1 ms passa
    comPrazo.tique();
    QCOMPARE(prazo.size(), 1);
    // Both pollers increment the same counter. It still holds the 3 from the first one, so the
    // expired poller asked for nothing.
    QCOMPARE(pedidos, 3);
}

void TesteConsultaEModais::consultaCondicao()
{
    QWidget tela;
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    int pedidos = 0;
    bool atual = false;
    ConsultaPeriodica consulta(&tela, 1000000, [&] { ++pedidos; });
    // The condition reads atual by reference and is evaluated again on later ticks. A refused tick
    // must leave no pending request and keep the poller running, or the tick after atual turns
    // true could not ask.
    consulta.definirCondicao([&] { return atual; });
    consulta.iniciar();
    consulta.tique();
    QCOMPARE(pedidos, 0);
    atual = true;
    consulta.tique();
    QCOMPARE(pedidos, 1);
}

void TesteConsultaEModais::botaoOcupadoRestauraUmaVez()
{
    QPushButton botao(QStringLiteral("Salvar"));
    RestaurarBotao restaurar = ocuparBotao(&botao, QStringLiteral("Salvando…"));
    QVERIFY(!botao.isEnabled());
    QCOMPARE(botao.text(), QStringLiteral("Salvando…"));
    // Copies must share one "already restored" mark. With a mark per copy, the later copia() would
    // put "Salvar" back over "Outro" and enable the button again.
    RestaurarBotao copia = restaurar; // o retorno de sucesso e o de erro levam cópias
    restaurar();
    QVERIFY(botao.isEnabled());
    QCOMPARE(botao.text(), QStringLiteral("Salvar"));
    botao.setText(QStringLiteral("Outro"));
    botao.setEnabled(false);
    copia(); // a segunda chamada não desfaz o que veio depois
    QCOMPARE(botao.text(), QStringLiteral("Outro"));
    QVERIFY(!botao.isEnabled());

    auto* morto = new QPushButton;
    RestaurarBotao tarde = ocuparBotao(morto, QStringLiteral("…"));
    delete morto;
    tarde(); // o botão já morreu: nada
}

void TesteConsultaEModais::modaisRespondidos()
{
    // While r is alive it answers the modals from queues filled beforehand, one queue per kind,
    // and records what was asked.
    RespostasModais r;
    r.responderCaixa(QMessageBox::Yes);
    QVERIFY(CaixaMensagem::confirmar(nullptr, QStringLiteral("Sair"), QStringLiteral("Encerrar?")));
    QCOMPARE(r.caixas.last().titulo, QStringLiteral("Sair"));
    QVERIFY(!CaixaMensagem::confirmar(nullptr, QStringLiteral("Sair"), QStringLiteral("De novo?"))); // fila vazia: não
    // inesperadas counts modals that found no queued answer. The first confirmation used the
    // queued Yes, so just the second one counts.
    QCOMPARE(r.inesperadas, 1);

    r.responderTexto(QStringLiteral("servidor-01"));
    CaixaMensagem::PedidoTexto pedido;
    pedido.titulo = QStringLiteral("Confirmação");
    pedido.nomeObjeto = QStringLiteral("confirmacaoNome");
    QCOMPARE(CaixaMensagem::pedirTexto(nullptr, pedido), std::optional<QString>(QStringLiteral("servidor-01")));
    QCOMPARE(r.textos.last().nomeObjeto, QStringLiteral("confirmacaoNome"));
    // A queued nullopt is a real answer meaning "cancelled", unlike an empty queue. The optional
    // result keeps cancelling apart from accepting an empty text.
    r.responderTexto(std::nullopt);
    QVERIFY(!CaixaMensagem::pedirTexto(nullptr, pedido));

    r.responderArquivo(QStringLiteral("/tmp/a.KRM"));
    QCOMPARE(CaixaMensagem::arquivoParaAbrir(nullptr, QStringLiteral("Enviar"), QStringLiteral("/tmp"),
                                             QStringLiteral("Backups (*.KRM)")),
             QStringLiteral("/tmp/a.KRM"));
    QVERIFY(r.arquivos.last().abrir);
    QCOMPARE(r.arquivos.last().filtros, QStringLiteral("Backups (*.KRM)"));
    // No second file answer was queued, so the path comes back empty, as for a cancelled dialog.
    // The request is recorded all the same, with abrir false marking it as a save.
    QVERIFY(CaixaMensagem::arquivoParaSalvar(nullptr, QStringLiteral("Salvar"), QStringLiteral("/tmp/b")).isEmpty());
    QVERIFY(!r.arquivos.last().abrir);
    QCOMPARE(r.arquivos.last().proposto, QStringLiteral("/tmp/b"));
}

void TesteConsultaEModais::confirmacaoDestrutiva_data()
{
    // resposta is an index into the buttons in the order asserted below: 0 is "Cancelar", 1 the
    // destructive one, and -1 means closed without a button. Index 1 alone confirms.
    QTest::addColumn<int>("resposta");
    QTest::addColumn<bool>("confirmou");
    QTest::newRow("Cancelar") << 0 << false;
    QTest::newRow("botão que confirma") << 1 << true;
    QTest::newRow("fechada sem botão") << -1 << false;
}

void TesteConsultaEModais::confirmacaoDestrutiva()
{
    QFETCH(int, resposta);
    QFETCH(bool, confirmou);
    RespostasModais r;
    r.responderEscolha(resposta);
    const bool ok = CaixaMensagem::confirmarDestrutiva(nullptr,
                                                       {QStringLiteral("Excluir objeto"),
                                                        QStringLiteral("Excluir?"),
                                                        QStringLiteral("Excluir"),
                                                        QStringLiteral("confirmacaoExclusao"),
                                                        {}});
    QCOMPARE(ok, confirmou);
    // A reference into the recorded list, valid as long as no further choice is recorded in this
    // test.
    const CaixaMensagem::Escolha& e = r.escolhas.last();
    QCOMPARE(e.icone, QMessageBox::Warning);
    QCOMPARE(e.nomeObjeto, QStringLiteral("confirmacaoExclusao"));
    QCOMPARE(e.botoes.size(), 2);
    QCOMPARE(e.botoes.at(0).texto, QStringLiteral("Cancelar"));
    QCOMPARE(e.botoes.at(0).papel, QMessageBox::RejectRole);
    QCOMPARE(e.botoes.at(1).papel, QMessageBox::DestructiveRole);
    // Enter e Esc caem em "Cancelar".
    QCOMPARE(e.padrao, 0);
    QCOMPARE(e.escape, 0);
}

void TesteConsultaEModais::dialogoProprioConduzido()
{
    RespostasModais r;
    QDialog dialogo;
    dialogo.setObjectName(QStringLiteral("dialogoTeste"));
    auto* campo = new QLineEdit(&dialogo);
    campo->setObjectName(QStringLiteral("campo"));
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
    auto* coluna = new QVBoxLayout(&dialogo);
    coluna->addWidget(campo);
    coluna->addWidget(botoes);
    // QDialogButtonBox doesn't close its dialog by itself. Without this connection the click on Ok
    // would leave the dialog open and executar would not return.
    QObject::connect(botoes, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);

    // Aceito na hora.
    r.responderDialogo([](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("campo"))->setText(QStringLiteral("valor"));
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    QCOMPARE(CaixaMensagem::executar(&dialogo), int(QDialog::Accepted));
    QCOMPARE(campo->text(), QStringLiteral("valor"));
    QCOMPARE(r.dialogos, QList<QString>{QStringLiteral("dialogoTeste")});

    // Deixado aberto, esperando algo que chega depois (uma resposta do servidor):
    // a chamada só volta quando o diálogo termina.
    r.responderDialogo([](QDialog* d) {
        // The queued call runs once control is back in an event loop, so done(7) can't happen
        // inside the responder. Using d as context drops the call if the dialog is destroyed
        // first.
        QMetaObject::invokeMethod(
            d, [d] { d->done(7); }, Qt::QueuedConnection);
    });
    QCOMPARE(CaixaMensagem::executar(&dialogo), 7);

    // Sem resposta na fila: rejeitado.
    QCOMPARE(CaixaMensagem::executar(&dialogo), int(QDialog::Rejected));
    // The two earlier runs consumed queued responders, so the count of 1 comes from this last run.
    QCOMPARE(r.inesperadas, 1);
}

// Creates the QApplication that widgets need. The moc file is included below because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TesteConsultaEModais)
#include "TesteConsultaEModais.moc"
