// O cofre do sistema de verdade (Secret Service via QtKeychain).
#include <QTest>

#include "nucleo/ChavesConfiguracao.h"
#include "nucleo/CofreChaveiro.h"

// Exercises a write, read and remove round trip against the session's real secret store. The store
// answers through callbacks, so two helpers make each call blocking: they start it, run the event
// loop until the answer comes, and return the result. Without a D-Bus session the suite skips, or
// fails if the environment demands the store.
class TesteCofreChaveiro : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void gravarLerRemover();

private:
    QString ler(kr::CofreChaveiro& cofre);
    bool concluir(const std::function<void(const kr::CofreCredenciais::AoConcluir&)>& acao);
};

void TesteCofreChaveiro::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("KR_Riruradorovir"));
    QCoreApplication::setApplicationName(QStringLiteral("Cliente-teste"));
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        if (!qEnvironmentVariableIsEmpty("KR_EXIGIR_COFRE"))
            QFAIL("sem sessão D-Bus: o cofre de teste não subiu");
        QSKIP("sem sessão D-Bus; rode pelo ctest, que sobe um Secret Service");
    }
}

QString TesteCofreChaveiro::ler(kr::CofreChaveiro& cofre)
{
    // Differs from the values the test expects, so a missing answer can't pass for the empty
    // string that means "no entry".
    QString valor = QStringLiteral("<sem resposta>");
    bool chegou = false;
    cofre.ler(kr::chaves::lembrarToken, nullptr, [&](const QString& v) {
        valor = v;
        chegou = true;
    });
    // On timeout the macro does a bare return, which a QString function can't contain; the void
    // lambda absorbs it and the placeholder is returned.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(chegou, 20000); }();
    return valor;
}

bool TesteCofreChaveiro::concluir(const std::function<void(const kr::CofreCredenciais::AoConcluir&)>& acao)
{
    bool chegou = false;
    bool ok = false;
    acao([&](bool r) {
        ok = r;
        chegou = true;
    });
    [&] { QTRY_VERIFY_WITH_TIMEOUT(chegou, 20000); }();
    return ok;
}

void TesteCofreChaveiro::gravarLerRemover()
{
    kr::CofreChaveiro cofre;
    QVERIFY(concluir([&](const auto& cb) { cofre.remover(kr::chaves::lembrarToken, cb); })); // ausente não é erro
    QCOMPARE(ler(cofre), QString());

    // The accented letters also check that non-ASCII text survives storage.
    const QString token = QStringLiteral("a1b2c3-ção");
    QVERIFY(concluir([&](const auto& cb) { cofre.gravar(kr::chaves::lembrarToken, token, cb); }));
    QCOMPARE(ler(cofre), token);
    kr::CofreChaveiro outro; // outra instância lê o mesmo cofre
    QCOMPARE(ler(outro), token);

    QVERIFY(concluir([&](const auto& cb) { cofre.remover(kr::chaves::lembrarToken, cb); }));
    QCOMPARE(ler(cofre), QString());
}

QTEST_GUILESS_MAIN(TesteCofreChaveiro)
#include "TesteCofreChaveiro.moc"
