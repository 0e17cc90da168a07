/*
 * Checks the text formatters and the table helpers of the server screen, with fixed inputs and
 * exact expected texts. Qt Test runs initTestCase first, so the default locale is Brazilian before
 * a number is formatted. The four formatter tests are data driven: a _data slot fills rows of
 * input and expected text, and the slot of the same name runs once per row. The last two tests
 * build a QTableWidget and read back its height, row heights and cell colour after the kr helpers
 * have worked on it.
 */
#include <cmath>
#include <limits>

#include <QHeaderView>
#include <QJsonValue>
#include <QLocale>
#include <QTableWidget>
#include <QtTest>

#include "LeituraTabela.h"
#include "servidor/FormatacaoServidor.h"
#include "servidor/TabelaServidor.h"

// Os formatos da tela do servidor, na notação brasileira (o programa não fixa
// localidade; o teste fixa a padrão para comparar textos).
class TesteFormatacaoServidor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void duracao_data();
    void duracao();
    void percentual_data();
    void percentual();
    void bytes_data();
    void bytes();
    void taxa_data();
    void taxa();
    void alturaDaTabelaNuncaAbaixoDe60();
    void celulaSemCorVoltaACorDoEstilo();
};

// Values are cut, not rounded, and at most two units appear, with minutes dropped once there is a
// day. For example, 90061 s is 1 day, 1 h, 1 min and 1 s, shown as "1 dia, 1 h". 1000000 s is 11
// days (950400 s) plus 49600 s, hence 13 h.
void TesteFormatacaoServidor::duracao_data()
{
    QTest::addColumn<qint64>("segundos");
    QTest::addColumn<QString>("texto");
    QTest::newRow("zero é traço") << qint64(0) << "—";
    QTest::newRow("negativo é traço") << qint64(-5) << "—";
    QTest::newRow("45 s") << qint64(45) << "45 s";
    QTest::newRow("59 s") << qint64(59) << "59 s";
    QTest::newRow("um minuto") << qint64(60) << "1 min";
    QTest::newRow("3599") << qint64(3599) << "59 min";
    QTest::newRow("uma hora") << qint64(3600) << "1 h";
    QTest::newRow("hora e minuto") << qint64(3660) << "1 h, 1 min";
    QTest::newRow("quase um dia") << qint64(86399) << "23 h, 59 min";
    QTest::newRow("um dia") << qint64(86400) << "1 dia";
    QTest::newRow("um dia e um minuto perde o minuto") << qint64(86460) << "1 dia";
    QTest::newRow("dia e hora") << qint64(90061) << "1 dia, 1 h";
    QTest::newRow("quase dois dias") << qint64(172799) << "1 dia, 23 h";
    QTest::newRow("dois dias") << qint64(172800) << "2 dias";
    QTest::newRow("um milhão, sem separador") << qint64(1000000) << "11 dias, 13 h";
    QTest::newRow("muitos dias sem separador") << qint64(86400) * 12345 << "12345 dias";
}

void TesteFormatacaoServidor::duracao()
{
    QFETCH(qint64, segundos);
    QTEST(kr::formatarDuracao(segundos), "texto");
}

// Missing and null give a dash, but a JSON string counts as zero: QJsonValue does not turn the
// text "12" into a number.
void TesteFormatacaoServidor::percentual_data()
{
    QTest::addColumn<QJsonValue>("valor");
    QTest::addColumn<QString>("texto");
    QTest::newRow("ausente") << QJsonValue(QJsonValue::Undefined) << "—";
    QTest::newRow("nulo") << QJsonValue(QJsonValue::Null) << "—";
    QTest::newRow("uma casa") << QJsonValue(12.345) << "12,3%";
    QTest::newRow("zero") << QJsonValue(0) << "0,0%";
    QTest::newRow("cem") << QJsonValue(100) << "100,0%";
    QTest::newRow("texto vale zero") << QJsonValue(QStringLiteral("12")) << "0,0%";
    QTest::newRow("milhar com ponto") << QJsonValue(1234.5) << "1.234,5%";
}

void TesteFormatacaoServidor::percentual()
{
    QFETCH(QJsonValue, valor);
    QTEST(kr::formatarPercentual(valor), "texto");
}

// Units step by 1024 and plain bytes are rounded to a whole number. The scale stops at PB: 5 *
// 1024^6 bytes is 5120 * 1024^5, shown as 5.120,0 PB. The infinite row leaves its text empty
// because bytes() checks it apart.
void TesteFormatacaoServidor::bytes_data()
{
    QTest::addColumn<double>("bytes");
    QTest::addColumn<QString>("texto");
    const double k = 1024;
    QTest::newRow("zero") << 0.0 << "0 B";
    QTest::newRow("negativo") << -10.0 << "0 B";
    QTest::newRow("fração arredonda para 0") << 0.4 << "0 B";
    QTest::newRow("fração arredonda para 1") << 0.6 << "1 B";
    QTest::newRow("512") << 512.0 << "512 B";
    QTest::newRow("1023 com separador") << 1023.0 << "1.023 B";
    QTest::newRow("1 KB") << k << "1,0 KB";
    QTest::newRow("1,5 KB") << 1536.0 << "1,5 KB";
    QTest::newRow("1 MB") << k * k << "1,0 MB";
    QTest::newRow("3,5 GB") << 3.5 * k * k * k << "3,5 GB";
    QTest::newRow("PB é o último") << 5 * std::pow(k, 6) << "5.120,0 PB";
    QTest::newRow("infinito fica em PB") << std::numeric_limits<double>::infinity() << QString();
}

void TesteFormatacaoServidor::bytes()
{
    QFETCH(double, bytes);
    QFETCH(QString, texto);
    if (std::isinf(bytes)) {
        // Só importa que não haja conversão indefinida e que fique em PB.
        QVERIFY(kr::formatarBytes(bytes).endsWith(QLatin1String(" PB")));
        return;
    }
    QCOMPARE(kr::formatarBytes(bytes), texto);
}

void TesteFormatacaoServidor::taxa_data()
{
    QTest::addColumn<QJsonValue>("valor");
    QTest::addColumn<QString>("texto");
    QTest::newRow("ausente") << QJsonValue(QJsonValue::Undefined) << "—";
    QTest::newRow("nulo") << QJsonValue(QJsonValue::Null) << "—";
    QTest::newRow("zero") << QJsonValue(0) << "0 bps";
    QTest::newRow("999") << QJsonValue(999) << "999 bps";
    QTest::newRow("mil") << QJsonValue(1000) << "1,0 kbps";
    QTest::newRow("1500") << QJsonValue(1500) << "1,5 kbps";
    QTest::newRow("unidade antes do arredondamento") << QJsonValue(999999) << "1.000,0 kbps";
    QTest::newRow("giga") << QJsonValue(2.5e9) << "2,5 Gbps";
    QTest::newRow("Gbps é o último") << QJsonValue(3e12) << "3.000,0 Gbps";
    QTest::newRow("negativo") << QJsonValue(-20) << "-20 bps";
}

void TesteFormatacaoServidor::taxa()
{
    QFETCH(QJsonValue, valor);
    QTEST(kr::formatarTaxa(valor), "texto");
}

void TesteFormatacaoServidor::alturaDaTabelaNuncaAbaixoDe60()
{
    QTableWidget tabela(0, 3);
    tabela.setHorizontalHeaderLabels({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    kr::prepararTabela(&tabela, 1);
    QCOMPARE(tabela.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    kr::ajustarAlturaTabela(&tabela);
    const QHeaderView* cab = tabela.horizontalHeader();
    // The larger of the current height and the size hint is used, because the header of a table
    // that was never shown may not have been laid out yet.
    const int soCabecalho = qMax(cab->height(), cab->sizeHint().height()) + 2 * tabela.frameWidth();
    QCOMPARE(tabela.height(), qMax(60, soCabecalho));
    QCOMPARE(tabela.minimumHeight(), tabela.maximumHeight());

    // Com linhas, a altura é a soma delas: nenhuma fica escondida atrás de uma barra.
    tabela.setRowCount(40);
    for (int r = 0; r < 40; ++r)
        kr::definirCelula(&tabela, r, r % 3, QStringLiteral("linha %1").arg(r));
    kr::ajustarAlturaTabela(&tabela);
    int soma = soCabecalho;
    for (int r = 0; r < 40; ++r)
        soma += tabela.rowHeight(r);
    QCOMPARE(tabela.height(), soma);
    // O mesmo que medir linha por linha.
    QList<int> rapido;
    for (int r = 0; r < 40; ++r)
        rapido << tabela.rowHeight(r);
    // The standard Qt measurement runs over the heights that ajustarAlturaTabela left, and must
    // not change them.
    tabela.resizeRowsToContents();
    for (int r = 0; r < 40; ++r)
        QCOMPARE(tabela.rowHeight(r), rapido.at(r));
}

// The second write passes an invalid QColor, which must remove the red of the first write instead
// of keeping it. An invalid colour read back means the cell has no colour of its own.
void TesteFormatacaoServidor::celulaSemCorVoltaACorDoEstilo()
{
    QTableWidget tabela(1, 1);
    kr::definirCelula(&tabela, 0, 0, QStringLiteral("3"), QColor(Qt::red));
    QCOMPARE(kr::corDaCelula(&tabela, 0, 0), QColor(Qt::red));
    kr::definirCelula(&tabela, 0, 0, QStringLiteral("0"), QColor());
    QVERIFY(!kr::corDaCelula(&tabela, 0, 0).isValid());
    QCOMPARE(tabela.item(0, 0)->text(), QStringLiteral("0"));
}

QTEST_MAIN(TesteFormatacaoServidor)
#include "TesteFormatacaoServidor.moc"
