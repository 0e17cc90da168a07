// O executável de verdade: a opção "--versao" e a partida normal.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The program runs as a separate process here, so the tests see only what a user would: exit code,
// output, files and whether it keeps running.
class TestePrograma : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void versao_data();
    void versao();
    void opcaoParecidaNaoConta_data();
    void opcaoParecidaNaoConta();

private:
    QProcessEnvironment ambiente(const QTemporaryDir& dir) const;
};

// Starts from the real environment and moves HOME and the settings folder into the temporary
// directory, so the user's own settings are neither read nor changed. The "config" folder is named
// but not created; versao() relies on that to tell whether the program made it.
QProcessEnvironment TestePrograma::ambiente(const QTemporaryDir& dir) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets the dialog open on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return env;
}

// The option must count in whatever position it comes, also next to arguments the program may not
// know.
void TestePrograma::versao_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("sozinha") << QStringList{QStringLiteral("--versao")};
    QTest::newRow("por último") << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"),
                                               QStringLiteral("--versao")};
    QTest::newRow("primeiro") << QStringList{QStringLiteral("--versao"), QStringLiteral("--outra")};
    QTest::newRow("no meio") << QStringList{QStringLiteral("x"), QStringLiteral("--versao"), QStringLiteral("y")};
}

void TestePrograma::versao()
{
    QFETCH(QStringList, args);
    QTemporaryDir dir;
    // Declared after the directory, so it is destroyed first and the folder outlives the process.
    QProcess p;
    p.setProcessEnvironment(ambiente(dir));
    p.start(QStringLiteral(KR_PROGRAMA), args);
    QVERIFY(p.waitForFinished(60000));
    // Comes before the exit code, which means nothing after a crash.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    // Compares the whole output: the version, one line break and nothing else. The macro must be a
    // string literal, since it is joined to "\n" at compile time.
    QCOMPARE(p.readAllStandardOutput(), QByteArray(KR_VERSAO_ESPERADA "\n"));
    // Even a single warning on the error output fails the test.
    QCOMPARE(p.readAllStandardError(), QByteArray());
    // Nenhuma configuração foi lida nem criada.
    QVERIFY(!QDir(dir.filePath(QStringLiteral("config"))).exists());
}

// The match is exact: upper case or a single dash must not trigger the option.
void TestePrograma::opcaoParecidaNaoConta_data()
{
    QTest::addColumn<QString>("arg");
    QTest::newRow("maiúsculas") << QStringLiteral("--VERSAO");
    QTest::newRow("um traço") << QStringLiteral("-versao");
}

void TestePrograma::opcaoParecidaNaoConta()
{
    QFETCH(QString, arg);
    QTemporaryDir dir;
    QProcess p;
    p.setProcessEnvironment(ambiente(dir));
    p.start(QStringLiteral(KR_PROGRAMA), {arg});
    QVERIFY(p.waitForStarted());
    // O programa segue para o diálogo de entrada e fica esperando por ele.
    QVERIFY(!p.waitForFinished(1500));
    QVERIFY(!p.readAllStandardOutput().contains(KR_VERSAO_ESPERADA));
    // A tradução embutida está lá: nenhum aviso.
    QVERIFY(!p.readAllStandardError().contains("aviso: a tradução do Qt"));
    // The program would wait for the user for ever, so it is killed and then waited for; the
    // process has to be gone before its QProcess and folder are destroyed.
    p.kill();
    p.waitForFinished();
}

QTEST_GUILESS_MAIN(TestePrograma)
#include "TestePrograma.moc"
