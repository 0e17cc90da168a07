// O programa de verdade contra o servidor simulado: retoma a sessão lembrada
// no cofre do sistema, abre a janela principal, busca mapa, estado e
// inventário e consulta o estado a cada 5 s. Roda dentro de uma sessão D-Bus
// com um Secret Service próprio (com_chaveiro.sh).
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include "ServidorSimulado.h"
#include "SessaoSimulada.h"
#include "nucleo/ChavesConfiguracao.h"
#include "nucleo/CofreChaveiro.h"

using namespace kr;

class TesteProgramaJanela : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void retomaEConsultaACada5s();
};

void TesteProgramaJanela::initTestCase()
{
    // As mesmas identidades do programa: ele lê estas configurações e este cofre.
    QCoreApplication::setOrganizationName(QStringLiteral("KR_Riruradorovir"));
    QCoreApplication::setApplicationName(QStringLiteral("Cliente"));
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        if (!qEnvironmentVariableIsEmpty("KR_EXIGIR_COFRE"))
            QFAIL("sem sessão D-Bus: o cofre de teste não subiu");
        QSKIP("sem sessão D-Bus; rode pelo ctest, que sobe um Secret Service");
    }
}

void TesteProgramaJanela::retomaEConsultaACada5s()
{
    SessaoSimulada sessao;
    ServidorSimulado& srv = sessao.servidor();
    QVERIFY(!srv.url().isEmpty());

    // Quando cada "/estado.php" chegou, pelo relógio deste processo.
    QElapsedTimer relogio;
    relogio.start();
    QList<qint64> estados;
    connect(&srv, &ServidorSimulado::requisicaoRecebida, this, [&](const RequisicaoRegistrada& r) {
        if (r.caminho == QLatin1String("/estado.php"))
            estados.append(relogio.elapsed());
    });

    const QString token = srv.abrirSessao(QStringLiteral("admin"));
    {
        QSettings cfg; // XDG_CONFIG_HOME é a pasta temporária do envoltório
        cfg.clear();
        cfg.setValue(chaves::servidor, srv.url());
        cfg.setValue(chaves::lembrar, true);
        cfg.setValue(chaves::lembrarUsuario, QStringLiteral("admin"));
        cfg.sync();
        QCOMPARE(cfg.status(), QSettings::NoError);
    }
    CofreChaveiro cofre;
    bool gravou = false;
    bool chegou = false;
    cofre.gravar(chaves::lembrarToken, token, [&](bool ok) {
        gravou = ok;
        chegou = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(chegou, 20000);
    QVERIFY(gravou);

    QProcess programa;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    programa.setProcessEnvironment(env);
    programa.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    programa.start(QStringLiteral(KR_PROGRAMA), {});
    QVERIFY(programa.waitForStarted(20000));

    auto pediu = [&](const char* caminho) { return !srv.requisicoesPara(QLatin1String(caminho)).isEmpty(); };
    QTRY_VERIFY_WITH_TIMEOUT(pediu("/sessao.php"), 30000);
    QCOMPARE(srv.requisicoesPara(QStringLiteral("/sessao.php")).first().token, token);
    QTRY_VERIFY_WITH_TIMEOUT(pediu("/mapa.php") && pediu("/dispositivos.php"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(estados.size() >= 3, 30000);
    for (const char* caminho : {"/mapa.php", "/estado.php", "/dispositivos.php"})
        QCOMPARE(srv.requisicoesPara(QLatin1String(caminho)).first().token, token);
    QVERIFY(pediu("/app/tema.php"));
    QVERIFY(pediu("/app/atualizacoes.php"));
    QCOMPARE(programa.state(), QProcess::Running);

    // O primeiro sai na construção; os seguintes vêm do temporizador de 5 s.
    const qint64 intervalo = estados.at(2) - estados.at(1);
    QVERIFY2(intervalo >= 4000 && intervalo <= 9000, qPrintable(QString::number(intervalo)));

    programa.terminate();
    if (!programa.waitForFinished(10000)) {
        programa.kill();
        programa.waitForFinished(10000);
    }
}

QTEST_GUILESS_MAIN(TesteProgramaJanela)
#include "TesteProgramaJanela.moc"
