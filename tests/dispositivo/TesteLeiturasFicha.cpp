// Regras puras da ficha, do painel e do consumo: idades, durações, tamanhos,
// bytes, chave IPv4, inteiros do JSON, cores e o afinamento do histórico.
#include <QJsonValue>
#include <QLocale>
#include <QtTest>

#include "dispositivo/CartaoMetrica.h"
#include "dispositivo/LeiturasFicha.h"
#include "dispositivo/TelaPainel.h"
#include "widgets/ItemNumerico.h"
#include "widgets/Tema.h"

using namespace kr;

// Feeds boundary values to formatting, parsing and colour functions and compares the exact result,
// then does the same for one card widget and the panel's table cells. Qt Test runs initTestCase()
// first and then the test slots; where a slot has a twin ending in _data, the twin fills a table
// and the slot runs once per row. Columns are looked up by name, so the strings in addColumn,
// QFETCH and QTEST have to match, and so do their types. The default locale is the one setting the
// slots share.
class TesteLeiturasFicha : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Pins the locale so the results do not vary with the machine's settings. The card rows expect
    // a decimal comma (69,9 %), while the size and panel texts expect a point under this same
    // locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void idadeDaColeta_data();
    void idadeDaColeta();
    void formatos_data();
    void formatos();
    void chaveIpv4_data();
    void chaveIpv4();
    void inteiroDoJson_data();
    void inteiroDoJson();
    void coresDoWifi_data();
    void coresDoWifi();
    void afinamentoDoHistorico_data();
    void afinamentoDoHistorico();
    void cartaoMetrica_data();
    void cartaoMetrica();
    void celulasDoPainel();
};

void TesteLeiturasFicha::idadeDaColeta_data()
{
    QTest::addColumn<int>("segundosAtras");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("9 s é agora") << 9 << "atualizado agora";
    // A negative age puts the collection after the reference time. It has to read as now, not as a
    // negative count.
    QTest::newRow("no futuro é agora") << -30 << "atualizado agora";
    QTest::newRow("10 s") << 10 << "atualizado há 10 s";
    QTest::newRow("119 s") << 119 << "atualizado há 119 s";
    // Minutes are rounded, not cut: 149 / 60 = 2.48 gives 2, and 150 / 60 = 2.5 in the next row
    // gives 3.
    QTest::newRow("149 s arredonda para 2 min") << 149 << "atualizado há 2 min";
    QTest::newRow("150 s arredonda para 3 min") << 150 << "atualizado há 3 min";
}

void TesteLeiturasFicha::idadeDaColeta()
{
    QFETCH(int, segundosAtras);
    // A fixed UTC instant keeps the test independent of the clock. The text built from it carries
    // no zone, so the function has to read it as UTC for the ages to come out right on a machine
    // set to another zone.
    const QDateTime agora(QDate(2026, 3, 1), QTime(12, 0, 0), Qt::UTC);
    const QString texto = agora.addSecs(-segundosAtras).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QTEST(textoIdadeColeta(texto, agora), "esperado");
    // Empty and unreadable input are different cases: no text gives a message, while text that is
    // not a date gives an empty string.
    QCOMPARE(textoIdadeColeta(QString(), agora), QStringLiteral("sem coleta recente"));
    QCOMPARE(textoIdadeColeta(QStringLiteral("ontem"), agora), QString());
}

void TesteLeiturasFicha::formatos_data()
{
    QTest::addColumn<QString>("funcao");
    // The column holds a QJsonValue, not a number, so that null and undefined can go through the
    // same table.
    QTest::addColumn<QJsonValue>("valor");
    QTest::addColumn<QString>("esperado");
    const QJsonValue nulo(QJsonValue::Null);
    QTest::newRow("duração 59") << "duracao" << QJsonValue(59) << "59s";
    QTest::newRow("duração 60") << "duracao" << QJsonValue(60) << "1min";
    QTest::newRow("duração 3599") << "duracao" << QJsonValue(3599) << "59min";
    QTest::newRow("duração 3600") << "duracao" << QJsonValue(3600) << "1h 0min";
    // Durations are cut, not rounded: 86399 is 23 h, 59 min and 59 s, and the spare seconds are
    // dropped. One second more moves to days and hours.
    QTest::newRow("duração 86399") << "duracao" << QJsonValue(86399) << "23h 59min";
    QTest::newRow("duração 86400") << "duracao" << QJsonValue(86400) << "1d 0h";
    QTest::newRow("duração negativa") << "duracao" << QJsonValue(-5) << "0s";
    QTest::newRow("duração nula") << "duracao" << nulo << "—";
    QTest::newRow("tamanho 1023") << "tamanho" << QJsonValue(1023) << "1023 B";
    QTest::newRow("tamanho 1024") << "tamanho" << QJsonValue(1024) << "1.0 KB";
    QTest::newRow("tamanho 1536") << "tamanho" << QJsonValue(1536) << "1.5 KB";
    QTest::newRow("tamanho 1048576") << "tamanho" << QJsonValue(1048576) << "1.0 MB";
    // TB is the largest unit, so 2048 times 1024^4 stays 2048.0 TB. The leading 1024.0 makes the
    // whole product a double; in int it would overflow.
    QTest::newRow("tamanho além de TB fica em TB")
        << "tamanho" << QJsonValue(1024.0 * 1024 * 1024 * 1024 * 2048) << "2048.0 TB";
    QTest::newRow("tamanho ausente") << "tamanho" << QJsonValue(QJsonValue::Undefined) << "—";
    // These rows step by 1000, unlike the size rows above, which step by 1024. A whole result
    // shows no decimal: 1 MB, not 1.0 MB.
    QTest::newRow("bytes 0") << "bytes" << QJsonValue(0) << "0 B";
    QTest::newRow("bytes 999") << "bytes" << QJsonValue(999) << "999 B";
    QTest::newRow("bytes 1500") << "bytes" << QJsonValue(1500) << "1.5 kB";
    // The unit is picked from the raw value: 999999 is below 1000000, so it stays in kB, and
    // 999.999 then rounds to 1000.
    QTest::newRow("bytes 999999 escolhe a unidade antes de arredondar") << "bytes" << QJsonValue(999999) << "1000 kB";
    QTest::newRow("bytes 1000000") << "bytes" << QJsonValue(1000000) << "1 MB";
    QTest::newRow("bytes 2000000") << "bytes" << QJsonValue(2000000) << "2 MB";
}

void TesteLeiturasFicha::formatos()
{
    QFETCH(QString, funcao);
    QFETCH(QJsonValue, valor);
    QString obtido;
    if (funcao == QLatin1String("duracao"))
        obtido = formatarDuracao(valor);
    else if (funcao == QLatin1String("tamanho"))
        obtido = formatarTamanho(valor);
    else
        obtido = consumo::formatarBytes(valor.toDouble());
    QTEST(obtido, "esperado");
}

void TesteLeiturasFicha::chaveIpv4_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<double>("chave");
    // The key is the address as one number: 10 * 2^24 + 9 = 167772169. It puts .9 before .10,
    // which comparing the texts would not.
    QTest::newRow("10.0.0.9") << "10.0.0.9" << 167772169.0;
    QTest::newRow("10.0.0.10") << "10.0.0.10" << 167772170.0;
    // Whatever is not four parts from 0 to 255 gets the shared no-value marker, so bad addresses
    // end up with one common key.
    QTest::newRow("parte acima de 255") << "10.0.0.256" << semValorOrdenacao;
    QTest::newRow("três partes") << "10.0.1" << semValorOrdenacao;
    QTest::newRow("parte vazia") << "10..0.1" << semValorOrdenacao;
    QTest::newRow("IPv6") << "fe80::1" << semValorOrdenacao;
    QTest::newRow("vazio") << "" << semValorOrdenacao;
}

void TesteLeiturasFicha::chaveIpv4()
{
    QFETCH(QString, ip);
    // The kr:: prefix is needed: inside this slot the plain name finds the slot itself, which
    // hides the function.
    QTEST(kr::chaveIpv4(ip), "chave");
}

void TesteLeiturasFicha::inteiroDoJson_data()
{
    QTest::addColumn<QJsonValue>("valor");
    QTest::addColumn<int>("esperado");
    QTest::newRow("inteiro") << QJsonValue(-61) << -61;
    // Halves go away from zero on both sides: -61.5 gives -62 and 84.5 gives 85, while -61.4 stays
    // at -61.
    QTest::newRow("fração negativa arredonda para longe do zero") << QJsonValue(-61.5) << -62;
    QTest::newRow("fração positiva") << QJsonValue(84.5) << 85;
    QTest::newRow("fração abaixo da metade") << QJsonValue(-61.4) << -61;
    // 1e12 does not fit an int, and converting it directly is undefined in C++, so the result has
    // to be held at the maximum.
    QTest::newRow("grande demais fica no teto") << QJsonValue(1e12) << std::numeric_limits<int>::max();
    // A string is not parsed, even when it spells a number.
    QTest::newRow("texto vale 0") << QJsonValue(QStringLiteral("-70")) << 0;
}

void TesteLeiturasFicha::inteiroDoJson()
{
    QFETCH(QJsonValue, valor);
    QTEST(inteiroJson(valor), "esperado");
}

void TesteLeiturasFicha::coresDoWifi_data()
{
    // Picks the function under test: true for corDoSinal, false for corDoCcq. The amber band runs
    // from -78 to -66 for the first and from 50 to 79 for the second.
    QTest::addColumn<bool>("sinal");
    QTest::addColumn<int>("valor");
    QTest::addColumn<QString>("cor");
    const Tema t = Tema::claro();
    const QString ambar = QStringLiteral("#d97706");
    QTest::newRow("sinal -65 bom") << true << -65 << t.sucesso.name();
    QTest::newRow("sinal -66 âmbar") << true << -66 << ambar;
    QTest::newRow("sinal -78 âmbar") << true << -78 << ambar;
    QTest::newRow("sinal -79 ruim") << true << -79 << t.erro.name();
    QTest::newRow("CCQ 80 bom") << false << 80 << t.sucesso.name();
    QTest::newRow("CCQ 79 âmbar") << false << 79 << ambar;
    QTest::newRow("CCQ 50 âmbar") << false << 50 << ambar;
    QTest::newRow("CCQ 49 ruim") << false << 49 << t.erro.name();
}

void TesteLeiturasFicha::coresDoWifi()
{
    QFETCH(bool, sinal);
    QFETCH(int, valor);
    const Tema t = Tema::claro();
    QTEST((sinal ? corDoSinal(valor, t) : corDoCcq(valor, t)).name(), "cor");
}

void TesteLeiturasFicha::afinamentoDoHistorico_data()
{
    QTest::addColumn<int>("amostras");
    QTest::addColumn<int>("pontos");
    QTest::newRow("120 ficam todos") << 120 << 120;
    // The counts fit a step of samples / 120 rounded up, plus the last sample appended. Here the
    // step is 2: 61 points, then the last again, 62.
    QTest::newRow("121: um sim outro não e o último de novo") << 121 << 62;
    QTest::newRow("240") << 240 << 121;
    // Step 3 takes 81 of the 241 samples, and the appended last one makes 82.
    QTest::newRow("241: um a cada três") << 241 << 82;
    QTest::newRow("10000") << 10000 << 121;
}

void TesteLeiturasFicha::afinamentoDoHistorico()
{
    QFETCH(int, amostras);
    // The samples are 1, 2, 3 and so on, so a value tells its position and the checks below can
    // prove that both ends survive.
    QList<double> h;
    for (int i = 1; i <= amostras; ++i)
        h.append(i);
    const QList<double> p = afinarHistorico(h);
    QTEST(int(p.size()), "pontos");
    QCOMPARE(p.first(), 1.0);
    QCOMPARE(p.last(), double(amostras));
}

void TesteLeiturasFicha::cartaoMetrica_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<bool>("temValor");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("cor");
    QTest::newRow("69,9 verde") << 69.9 << true << "69,9 %"
                                << "#16a34a";
    QTest::newRow("70 âmbar") << 70.0 << true << "70,0 %"
                              << "#d97706";
    QTest::newRow("89,9 âmbar") << 89.9 << true << "89,9 %"
                                << "#d97706";
    QTest::newRow("90 vermelho") << 90.0 << true << "90,0 %"
                                 << "#b91c1c";
    QTest::newRow("acima de 100 mostra o valor") << 120.0 << true << "120,0 %"
                                                 << "#b91c1c";
    // Passes 50 with the flag off to show that the number is ignored: dash, grey, and -1 from
    // valor().
    QTest::newRow("sem valor") << 50.0 << false << "—"
                               << "#9ca3af";
}

void TesteLeiturasFicha::cartaoMetrica()
{
    QFETCH(double, valor);
    QFETCH(bool, temValor);
    CartaoMetrica cartao(QStringLiteral("CPU"), true, Tema::claro());
    cartao.resize(240, 126);
    cartao.definirValor(valor, temValor, {1, 5, 3});
    QTEST(cartao.textoValor(), "texto");
    QTEST(cartao.cor().name(), "cor");
    QCOMPARE(cartao.valor(), temValor ? valor : -1.0);
    // A pintura cobre o cartão e a cor da barra aparece (com valor) no trilho.
    const QImage imagem = cartao.grab().toImage();
    // Row 126 - 70 + 3 = 59 depends on the height set above. Column 14 is near the left edge,
    // where the bar is filled even at the lowest value tested, 69.9.
    const QColor noTrilho = imagem.pixelColor(14, 126 - 70 + 3);
    if (temValor)
        QCOMPARE(noTrilho.name(), cartao.cor().name());
    else
        QCOMPARE(noTrilho.name(), Tema::claro().fundo.name());
    // A free text replaces the number: valor() falls back to -1 although a value was set just
    // before.
    cartao.definirTexto(QStringLiteral("12,3 ms"), {}, QColor(QStringLiteral("#1d4ed8")));
    QCOMPARE(cartao.valor(), -1.0);
    QCOMPARE(cartao.textoValor(), QStringLiteral("12,3 ms"));
}

void TesteLeiturasFicha::celulasDoPainel()
{
    // The function hands back a raw pointer and no table takes the item here, so the test owns and
    // frees it.
    const std::unique_ptr<ItemNumerico> cpu(celulaPercentual(37.5, QStringLiteral("%")));
    QCOMPARE(cpu->text(), QStringLiteral("37.5%"));
    const std::unique_ptr<ItemNumerico> cheio(celulaPercentual(100, QStringLiteral("%")));
    QCOMPARE(cheio->text(), QStringLiteral("100%"));
    const std::unique_ptr<ItemNumerico> sem(celulaPercentual(-1, QStringLiteral("%")));
    QCOMPARE(sem->text(), QStringLiteral("—"));
    const std::unique_ptr<ItemNumerico> zero(celulaPercentual(0, QStringLiteral("%")));
    // A missing value sorts below a real zero, so the two stay apart when the column is ordered.
    QVERIFY(*sem < *zero);
    // This text cuts minutes where textoIdadeColeta rounds them: 90 s is 1 min and 5399 s is 89
    // min. From 5400 s it turns to hours with one decimal, 5400 / 3600 = 1.5.
    const QList<std::pair<int, QString>> idades = {{-1, QStringLiteral("nunca")},   {89, QStringLiteral("89 s")},
                                                   {90, QStringLiteral("1 min")},   {5399, QStringLiteral("89 min")},
                                                   {5400, QStringLiteral("1.5 h")}, {7200, QStringLiteral("2.0 h")}};
    for (const auto& [segundos, texto] : idades)
        QCOMPARE(textoIdadePainel(segundos), texto);
}

// The class is declared in a .cpp file, so the moc output has to be included below or its slots
// would not link.
QTEST_MAIN(TesteLeiturasFicha)
#include "TesteLeiturasFicha.moc"
