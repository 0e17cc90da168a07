// O contrato das telas da janela principal: uma tela registrada recebe o tema,
// a aba atual e o estado ao vivo na ordem das etapas; as janelas por código
// saem da tabela ao fechar e morrem com a janela sem tocá-la depois.
#include <memory>

#include <QDialog>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include "ConfiguracoesTemporarias.h"
#include "RespostasModais.h"
#include "SessaoSimulada.h"
#include "janela/JanelaPrincipal.h"
#include "janela/JanelasPorCodigo.h"
#include "nucleo/ClienteApi.h"

using namespace kr;

class TesteContratoTelas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { usarConfiguracoesTemporarias(QStringLiteral("contrato")); }
    void init() { limparConfiguracoes(); }
    void telaRegistradaRecebeTemaAbaEEstado();
    void janelasPorCodigo();
    void janelasAbertasMorremComAJanela();
};

void TesteContratoTelas::telaRegistradaRecebeTemaAbaEEstado()
{
    SessaoSimulada sessao;
    RespostasModais modais;
    QVERIFY(sessao.entrar());
    JanelaPrincipal janela(&sessao.api());
    janela.definirIntervaloEstado(1000000);

    QStringList ordem;
    QString temaRecebido;
    QList<QWidget*> atuais;
    int estados = 0;
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("paginaDeTeste"));
    janela.findChild<QTabWidget*>()->addTab(pagina, QStringLiteral("Teste"));

    // Registradas fora de ordem: a etapa decide.
    TelaHospedada depois;
    depois.etapa = TelaHospedada::Etapa::Servidor;
    depois.aplicarTema = [&](const Tema&) { ordem << QStringLiteral("servidor"); };
    janela.registrarTela(depois);
    TelaHospedada tela;
    tela.etapa = TelaHospedada::Etapa::Painel;
    tela.aplicarTema = [&](const Tema& t) {
        ordem << QStringLiteral("painel");
        temaRecebido = t.nome;
    };
    tela.aoTornarAtual = [&](QWidget* p) { atuais << p; };
    tela.aoReceberEstado = [&](const QHash<QString, Estado>&, const QHash<int, Enlace>&) { ++estados; };
    janela.registrarTela(tela);

    janela.aplicarTemaPorNome(QStringLiteral("noturno-azul"), false);
    QCOMPARE(temaRecebido, QStringLiteral("noturno-azul"));
    QCOMPARE(ordem, (QStringList{QStringLiteral("painel"), QStringLiteral("servidor")}));

    janela.findChild<QTabWidget*>()->setCurrentWidget(pagina);
    QVERIFY(atuais.contains(pagina));

    QSignalSpy estado(&sessao.api(), &ClienteApi::estadoRecebido);
    sessao.api().buscarEstado();
    QVERIFY(estado.wait(20000));
    QTRY_VERIFY_WITH_TIMEOUT(estados >= 1, 20000);
}

void TesteContratoTelas::janelasPorCodigo()
{
    QWidget dono;
    JanelasPorCodigo<QDialog> janelas;
    QVERIFY(!janelas.trazerAFrente(7));
    auto* d = new QDialog(&dono);
    janelas.guardar(7, d);
    QCOMPARE(janelas.aberta(7), d);
    QVERIFY(janelas.trazerAFrente(7));
    QCOMPARE(janelas.todas().size(), 1);
    delete d; // fechar (com apagar ao fechar) destrói a janela: a entrada sai
    QVERIFY(!janelas.aberta(7));
    QVERIFY(janelas.codigos().isEmpty());
}

void TesteContratoTelas::janelasAbertasMorremComAJanela()
{
    // A tabela é membro da dona e morre antes das filhas: os avisos de
    // destruição delas não tocam a tabela morta (o ASan pegaria).
    struct Dona : QWidget {
        JanelasPorCodigo<QDialog> janelas;
    };
    auto dona = std::make_unique<Dona>();
    for (int c = 0; c < 3; ++c) {
        auto* d = new QDialog(dona.get());
        dona->janelas.guardar(c, d);
        d->show();
    }
    dona.reset();
}

QTEST_MAIN(TesteContratoTelas)
#include "TesteContratoTelas.moc"
