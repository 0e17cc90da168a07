// Identidade do programa e o catálogo de tradução do Qt embutido.
#include <QGuiApplication>
#include <QIcon>
#include <QTest>

#include "nucleo/Inicializacao.h"
#include "nucleo/Versao.h"

// Checks the start-up helpers against the QGuiApplication that QTEST_MAIN creates: name, version
// and icon set by definirIdentidade, then the embedded Qt catalogue. The slots run in declaration
// order and share that one application and its resources, so the last one registers again what it
// took out.
class TesteInicializacao : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void identidade();
    void traducaoEmbutida();
    void semCatalogoAvisaEFalha();
};

void TesteInicializacao::identidade()
{
    kr::definirIdentidade();
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("KR_Riruradorovir"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Cliente"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Orvel"));
    QCOMPARE(QCoreApplication::applicationVersion(), QString::fromLatin1(kr::versaoPrograma));
    const QList<QSize> tamanhos = QGuiApplication::windowIcon().availableSizes();
    // Each side must be offered by the window icon and also exist as a PNG of that exact size,
    // 16x16 for orvel-16.png.
    for (int lado : {16, 24, 32, 48, 64, 128, 256}) {
        QVERIFY2(tamanhos.contains(QSize(lado, lado)), qPrintable(QString::number(lado)));
        const QImage img(QStringLiteral(":/icones/orvel-%1.png").arg(lado));
        QCOMPARE(img.size(), QSize(lado, lado));
    }
}

void TesteInicializacao::traducaoEmbutida()
{
    QVERIFY(QFile::exists(QStringLiteral(":/i18n/qtbase_pt_BR.qm")));
    QVERIFY(kr::carregarTraducaoQt());
    // Without an installed catalogue translate gives back the source text "Cancel".
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
}

void TesteInicializacao::semCatalogoAvisaEFalha()
{
    // Takes the catalogue path away, so the loader has nothing to open.
    Q_CLEANUP_RESOURCE(orvel);
    QVERIFY(!QFile::exists(QStringLiteral(":/i18n/qtbase_pt_BR.qm")));
    QVERIFY(!kr::carregarTraducaoQt());
    Q_INIT_RESOURCE(orvel);
}

QTEST_MAIN(TesteInicializacao)
#include "TesteInicializacao.moc"
