// Regras de versão, chave da plataforma, leitura de "/versao.php" e o roteiro do Windows.
#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include "atualizacao/InfoVersao.h"
#include "atualizacao/RegrasVersao.h"
#include "atualizacao/TrocaExecutavel.h"

// Checks the version rules with table-driven cases that need no network or window. Text goes in as
// a version string, a system name, a JSON reply or a file path, and the expected outcome sits
// beside it in the data row. Qt Test pairs a slot with its namesake ending in "_data" and runs it
// once per row, so the column names and types declared there must match the QFETCH calls. The
// slots share no state, so their order does not matter. The script tests compare exact text, line
// endings included.
class TesteRegrasVersao : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void partes_data();
    void partes();
    void comparar_data();
    void comparar();
    void plataforma_data();
    void plataforma();
    void lerInfo();
    void roteiroWindows();
    void roteiroWindowsEscapaPorcento();
    void roteiroWindowsRecusaCaminhoPerigoso_data();
    void roteiroWindowsRecusaCaminhoPerigoso();
    void pacoteDoAplicativo();
};

using Partes = QList<int>;

void TesteRegrasVersao::partes_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valida");
    QTest::addColumn<Partes>("partes");
    // Five positions: a kind (1 for three plain numbers, 0 for a date, -1 for no version), three
    // numbers and a build. The kind comes first because it outweighs the numbers when two versions
    // are compared.
    const Partes nada{-1, 0, 0, 0, 0};
    // The first number decides the kind: "1.0.12" gives {1, 1, 0, 12, 0}, while a four-digit first
    // number such as 2025 gives kind 0. The limit lies at 1000, and 25.3.14 stays a plain version.
    QTest::newRow("três números") << "1.0.12" << true << Partes{1, 1, 0, 12, 0};
    QTest::newRow("com brancos e quebra de linha") << " 1.0.12\n" << true << Partes{1, 1, 0, 12, 0};
    QTest::newRow("data") << "2025.3.14" << true << Partes{0, 2025, 3, 14, 0};
    QTest::newRow("data com build") << "2025.03.14.7" << true << Partes{0, 2025, 3, 14, 7};
    QTest::newRow("data sem calendário") << "2025.13.45" << true << Partes{0, 2025, 13, 45, 0};
    // A build too large for 32 bits becomes 0 and the text still counts as valid, so
    // "2024.1.1.99999999999" ranks the same as 2024.1.1.
    QTest::newRow("build que não cabe em 32 bits") << "2024.1.1.99999999999" << true << Partes{0, 2024, 1, 1, 0};
    QTest::newRow("mil é data") << "1000.0.0" << true << Partes{0, 1000, 0, 0, 0};
    QTest::newRow("25.3.14 é três números") << "25.3.14" << true << Partes{1, 25, 3, 14, 0};
    // Validity and parts are separate answers here: "0.0.0" matches the pattern, so it is valid,
    // yet its parts are those of no version at all.
    QTest::newRow("zeros passam no padrão mas não são versão") << "0.0.0" << true << nada;
    QTest::newRow("zeros com preenchimento") << "00.000.0" << true << nada;
    QTest::newRow("dois números") << "1.2" << false << nada;
    QTest::newRow("quatro números curtos") << "1.2.3.4" << false << nada;
    QTest::newRow("ano de cinco dígitos") << "10000.1.1" << false << nada;
    QTest::newRow("25.3.1234") << "25.3.1234" << false << nada;
    QTest::newRow("letra antes") << "v1.0.12" << false << nada;
    QTest::newRow("vazio") << "" << false << nada;
    // Digits from other scripts must be refused, although Unicode-aware digit tests accept them.
    QTest::newRow("dígitos não ASCII") << QString::fromUtf8("١.٠.١٢") << false << nada;
}

void TesteRegrasVersao::partes()
{
    QFETCH(QString, texto);
    QFETCH(bool, valida);
    QFETCH(Partes, partes);
    QCOMPARE(kr::versaoValida(texto), valida);
    QCOMPARE(kr::partesDaVersao(texto), partes);
}

void TesteRegrasVersao::comparar_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("resultado");
    QTest::newRow("mais nova por número") << "1.0.12"
                                          << "1.0.9" << 1;
    QTest::newRow("igual") << "1.0.12"
                           << "1.0.12" << 0;
    QTest::newRow("zeros à esquerda") << "1.00.012"
                                      << "1.0.12" << 0;
    QTest::newRow("mais velha") << "1.0.12"
                                << "1.1.0" << -1;
    // The kind is compared before the numbers: 1.0.12 starts with 1 and 2026.1.1 with 0, so the
    // plain version wins although 2026 is larger than 1.
    QTest::newRow("três números vence data") << "1.0.12"
                                             << "2026.1.1" << 1;
    QTest::newRow("data mais velha que 0.0.1") << "2099.12.31"
                                               << "0.0.1" << -1;
    QTest::newRow("data sem build igual a build 0") << "2025.3.14"
                                                    << "2025.3.14.0" << 0;
    QTest::newRow("build conta") << "2025.3.14.2"
                                 << "2025.3.14.1" << 1;
    QTest::newRow("não versões são iguais") << "abc"
                                            << "" << 0;
    QTest::newRow("0.0.0 igual ao vazio") << "0.0.0"
                                          << "" << 0;
    // Both sides may lack a version. "0.0.0" has kind -1, below the 0 of a date, so it loses to
    // 2025.1.1 but equals the empty text.
    QTest::newRow("0.0.0 mais velha que data") << "0.0.0"
                                               << "2025.1.1" << -1;
}

void TesteRegrasVersao::comparar()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, resultado);
    QCOMPARE(kr::compararVersoes(a, b), resultado);
    // Swapping the arguments must flip the sign, so each row also covers the opposite direction
    // and equal versions must give 0 both ways.
    QCOMPARE(kr::compararVersoes(b, a), -resultado);
}

void TesteRegrasVersao::plataforma_data()
{
    QTest::addColumn<QString>("sistema");
    QTest::addColumn<QString>("arquitetura");
    QTest::addColumn<QString>("chave");
    QTest::newRow("windows arm64") << "windows"
                                   << "arm64"
                                   << "windows-arm64";
    QTest::newRow("windows x86_64") << "windows"
                                    << "x86_64"
                                    << "windows-x86_64";
    // Only arm64 gets its own key in these rows: i386 and an empty architecture both end in
    // x86_64, and macos carries no architecture at all.
    QTest::newRow("windows i386") << "windows"
                                  << "i386"
                                  << "windows-x86_64";
    QTest::newRow("macos") << "macos"
                           << "arm64"
                           << "macos";
    QTest::newRow("ubuntu arm64") << "ubuntu"
                                  << "arm64"
                                  << "linux-arm64";
    QTest::newRow("debian sem arquitetura") << "debian"
                                            << ""
                                            << "linux-x86_64";
    QTest::newRow("freebsd sem arquitetura") << "freebsd"
                                             << ""
                                             << "freebsd-x86_64";
    // The system name is matched by exact case. "Windows" is not "windows", so it takes the same
    // fallback as Linux distributions and gives linux-arm64.
    QTest::newRow("maiúsculas não contam") << "Windows"
                                           << "arm64"
                                           << "linux-arm64";
}

void TesteRegrasVersao::plataforma()
{
    QFETCH(QString, sistema);
    QFETCH(QString, arquitetura);
    QFETCH(QString, chave);
    QCOMPARE(kr::chaveDaPlataforma(sistema, arquitetura), chave);
}

void TesteRegrasVersao::lerInfo()
{
    // The reply mixes good and bad entries. Versions carry blanks to be trimmed, "minima" is a
    // number where text is expected, and the downloads include an empty address, a missing address
    // and an entry that is not an object.
    const QByteArray json = R"({
        "ok": true,
        "servidor": {"versao": " 2026.12.1 "},
        "apps": {"versao": "1.0.13\n", "minima": 7},
        "downloads": {
            "linux-x86_64": {"url": "http://h/p", "sha256": "  ABCD  ", "tamanho": 123.9},
            "macos": {"url": "http://h/m"},
            "windows-x86_64": {"url": "", "sha256": "x"},
            "freebsd-x86_64": {"sha256": "x"},
            "windows-arm64": {"url": "http://h/w", "tamanho": 1e300},
            "ruim": 5
        }
    })";
    const kr::InfoVersao i = kr::lerInfoVersao(QJsonDocument::fromJson(json).object());
    QVERIFY(i.ok);
    QCOMPARE(i.servidorVersao, QStringLiteral("2026.12.1"));
    QCOMPARE(i.appsVersao, QStringLiteral("1.0.13"));
    QCOMPARE(i.appsMinima, QString());
    // Three of six survive: linux-x86_64, macos and windows-arm64 have an address. A missing hash
    // or size does not drop an entry, but a missing or empty address does.
    QCOMPARE(i.downloads.size(), 3);
    QCOMPARE(i.downloads.value(QStringLiteral("linux-x86_64")).sha256, QStringLiteral("ABCD"));
    QCOMPARE(i.downloads.value(QStringLiteral("linux-x86_64")).tamanho, qint64(123));
    QCOMPARE(i.downloads.value(QStringLiteral("macos")).tamanho, qint64(0));
    // 1e300 does not fit in 64 bits, and converting such a double directly is undefined in C++, so
    // the expected result is the largest qint64. The fraction in 123.9 is simply cut off.
    QCOMPARE(i.downloads.value(QStringLiteral("windows-arm64")).tamanho, std::numeric_limits<qint64>::max());

    // "ok" must be a JSON boolean: the text "true" does not count. The missing sections leave
    // empty fields instead of causing a failure.
    const kr::InfoVersao vazio = kr::lerInfoVersao(QJsonObject{{QStringLiteral("ok"), QStringLiteral("true")}});
    QVERIFY(!vazio.ok);
    QVERIFY(vazio.appsVersao.isEmpty() && vazio.downloads.isEmpty());
}

void TesteRegrasVersao::roteiroWindows()
{
    QString erro;
    const QString t = kr::montarRoteiroWindows(4321, QStringLiteral("C:/Program Files/Orvel/orvel.exe.novo.exe"),
                                               QStringLiteral("C:/Program Files/Orvel/orvel.exe"), &erro);
    // The script loops while tasklist still lists the process, because a running .exe cannot be
    // replaced. find returns 0 when it sees the number, so "if not errorlevel 1" means still
    // running. The empty quotes after start fill the window title, otherwise the quoted path would
    // be taken as one. The last line leaves the batch context before deleting the script itself.
    const QString esperado = QStringLiteral(
        "@echo off\r\n"
        "rem Atualizador do Orvel: espera o programa fechar, troca o .exe e abre o novo.\r\n"
        "set PID=4321\r\n"
        ":espera\r\n"
        "tasklist /FI \"PID eq %PID%\" 2>nul | find \"%PID%\" >nul\r\n"
        "if not errorlevel 1 (\r\n"
        "  timeout /t 1 /nobreak >nul\r\n"
        "  goto espera\r\n"
        ")\r\n"
        "move /y \"C:\\Program Files\\Orvel\\orvel.exe.novo.exe\" \"C:\\Program Files\\Orvel\\orvel.exe\" >nul\r\n"
        "start \"\" \"C:\\Program Files\\Orvel\\orvel.exe\"\r\n"
        "(goto) 2>nul & del \"%~f0\"\r\n");
    QCOMPARE(t, esperado);
    QVERIFY(erro.isEmpty());
}

void TesteRegrasVersao::roteiroWindowsEscapaPorcento()
{
    // Um nome com %PATH% não pode virar o conteúdo da variável.
    const QString t = kr::montarRoteiroWindows(7, QStringLiteral("D:/a%PATH%b/o.exe.novo.exe"),
                                               QStringLiteral("D:/a%PATH%b/o.exe"), nullptr);
    QVERIFY(
        t.contains(QStringLiteral("move /y \"D:\\a%%PATH%%b\\o.exe.novo.exe\" \"D:\\a%%PATH%%b\\o.exe\" >nul\r\n")));
    QVERIFY(t.contains(QStringLiteral("start \"\" \"D:\\a%%PATH%%b\\o.exe\"\r\n")));
    QVERIFY(t.contains(QStringLiteral("set PID=7\r\n")));
}

void TesteRegrasVersao::roteiroWindowsRecusaCaminhoPerigoso_data()
{
    QTest::addColumn<QString>("caminho");
    // A quote would close the quoted path and let "&" start another command; a line break would
    // begin a new script line. Escaping is not attempted: the result is an empty script plus an
    // error text.
    QTest::newRow("aspas") << QStringLiteral("C:/x\" & calc & \"/o.exe");
    QTest::newRow("quebra de linha") << QStringLiteral("C:/x\r\ndel C:/y/o.exe");
}

void TesteRegrasVersao::roteiroWindowsRecusaCaminhoPerigoso()
{
    QFETCH(QString, caminho);
    QString erro;
    QVERIFY(kr::montarRoteiroWindows(1, caminho + QLatin1String(".novo.exe"), caminho, &erro).isEmpty());
    QVERIFY2(erro.contains(QStringLiteral("aspas ou quebra de linha")), qPrintable(erro));
}

void TesteRegrasVersao::pacoteDoAplicativo()
{
    QTemporaryDir dir;
    // The suffix is in capitals on purpose: the bundle must be recognised whatever the case of
    // ".app".
    const QString app = dir.filePath(QStringLiteral("Orvel.APP"));
    QDir().mkpath(app + QLatin1String("/Contents/MacOS"));
    QCOMPARE(kr::pacoteDoAplicativo(app + QLatin1String("/Contents/MacOS/orvel")), QDir(app).absolutePath());
    QCOMPARE(kr::pacoteDoAplicativo(dir.filePath(QStringLiteral("orvel"))), QString());
    // Pelo texto do caminho, sem o disco: pastas que não existem servem do mesmo jeito.
    QCOMPARE(kr::pacoteDoAplicativo(QStringLiteral("/nao/existe/Orvel.app/Contents/MacOS/orvel")),
             QStringLiteral("/nao/existe/Orvel.app"));
    // With two matching folders in the path the one nearest the executable wins, so Dois.APP is
    // returned and not Um.app.
    QCOMPARE(kr::pacoteDoAplicativo(QStringLiteral("/nao/Um.app/existe/Dois.APP/Contents/MacOS/orvel")),
             QStringLiteral("/nao/Um.app/existe/Dois.APP"));
    QCOMPARE(kr::pacoteDoAplicativo(QStringLiteral("/nao/existe/bin/orvel")), QString());
    // A file directly under the root has no folder left to examine; the search must end there with
    // an empty result.
    QCOMPARE(kr::pacoteDoAplicativo(QStringLiteral("/orvel")), QString());
}

// These rules handle text, JSON and paths, so a core application without a graphical platform is
// enough.
QTEST_GUILESS_MAIN(TesteRegrasVersao)
#include "TesteRegrasVersao.moc"
