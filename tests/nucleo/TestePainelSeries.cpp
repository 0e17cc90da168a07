// Leitores do painel, dos alertas e das séries de histórico.
#include <QFile>
#include <QJsonDocument>
#include <QTest>

#include "DadosDeTeste.h"
#include "nucleo/LeituraPainel.h"
#include "nucleo/RegrasResposta.h"

using namespace kr;

namespace {

// The name goes through QLatin1String, so a fixture file name with characters outside Latin-1
// would not be found.
QByteArray bytes(const char* nome)
{
    return apoio::dadoDeTeste(QLatin1String(nome));
}

// Builds a history list in the shape that lerSerieDePontos reads, one object per timestamp. Values
// count up from 1 because v is incremented before it is stored: two timestamps give v 1 and 2. The
// text is not checked here, so a test can pass broken dates on purpose.
QJsonArray pontos(std::initializer_list<const char*> ts)
{
    QJsonArray a;
    double v = 0;
    for (const char* t : ts)
        a.append(QJsonObject{{QStringLiteral("t"), QLatin1String(t)}, {QStringLiteral("v"), ++v}});
    return a;
}

} // namespace

// QtTest runs each private slot as a test and feeds a slot from the one with the same name plus
// "_data", so a pair must be renamed together. The tests share no members; the one thing they have
// in common is the time zone set in initTestCase().
class TestePainelSeries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void linhasDoPainel();
    void idadeDoAlerta_data();
    void idadeDoAlerta();
    void localDoAlerta_data();
    void localDoAlerta();
    void seriesDoDispositivo();
    void pontosTolerantes();
    void pontosSemNenhumValido();
    void horarioDeVerao_data();
    void horarioDeVerao();
    void maximo_data();
    void maximo();
};

// QtTest calls this once before the first test function, so the zone is in place before the rows
// of horarioDeVerao() are read. Without it those rows would run in the zone of the machine, where
// the critical hours may be ordinary ones.
void TestePainelSeries::initTestCase()
{
    // Fuso com horário de verão: a leitura dos pontos não pode depender dele.
    qputenv("TZ", "Europe/Berlin");
}

void TestePainelSeries::linhasDoPainel()
{
    // Four kinds of entry, checked by index below: 0 is complete, 1 has a null and no other key, 2
    // has wrong types and an oversized number, 3 is not an object at all.
    const QJsonObject r = QJsonDocument::fromJson(R"({"dispositivos": [
        {"codigo": 3, "nome": "A", "tipo": "ROTEADOR", "tipo_rotulo": "Roteador", "endereco": "10.0.0.1",
         "status": "online", "cpu": 12.5, "memoria": 40, "idade_seg": 7},
        {"cpu": null},
        {"codigo": 2.5, "cpu": "12", "idade_seg": 1e12, "nome": 5},
        7
    ]})")
                              .object();
    const QList<ItemPainel> l = lerPainel(r);
    // Bad entries are kept, not skipped: even the bare 7 yields a row, so the count is 4 and the
    // indexes match the input.
    QCOMPARE(l.size(), 4);
    QCOMPARE(l.at(0).codigo, 3);
    QCOMPARE(l.at(0).tipo_rotulo, QStringLiteral("Roteador"));
    QCOMPARE(l.at(0).cpu, 12.5);
    QCOMPARE(l.at(0).memoria, 40.0);
    QCOMPARE(l.at(0).idade_seg, 7);
    QCOMPARE(l.at(1).codigo, 0);
    // Null (cpu) and absent (memoria) both give -1, which keeps "no reading" apart from a real
    // load of 0.
    QCOMPARE(l.at(1).cpu, -1.0);
    QCOMPARE(l.at(1).memoria, -1.0);
    QCOMPARE(l.at(1).idade_seg, -1);
    QCOMPARE(l.at(2).codigo, 0); // fracionário
    // The text "12" is not converted to 12, and it does not count as missing either: -1 is kept
    // for null and absent.
    QCOMPARE(l.at(2).cpu, 0.0); // texto presente
    QCOMPARE(l.at(2).idade_seg, std::numeric_limits<int>::max()); // levado ao limite
    QVERIFY(l.at(2).nome.isEmpty());
    // A non-object entry reads like an empty object, so its age gets the same -1 as a missing key.
    QCOMPARE(l.at(3).idade_seg, -1);
    // A body whose top level is a list has no "dispositivos" key, and the result is an empty list.
    QVERIFY(lerPainel(objetoDoCorpo("[1]")).isEmpty());
}

// The rows sit on both sides of each change of unit. The division drops the remainder: 3599 / 60
// gives 59 min and 7199 / 3600 gives 1 h, so nothing is rounded up.
void TestePainelSeries::idadeDoAlerta_data()
{
    QTest::addColumn<QString>("json"); // vazio: chave ausente
    QTest::addColumn<QString>("texto");
    QTest::newRow("59 s") << "59"
                          << "há 59 s";
    // A negative age is below 60, so it takes the seconds branch with its sign kept.
    QTest::newRow("negativo fica em segundos") << "-5"
                                               << "há -5 s";
    QTest::newRow("60 vira 1 min") << "60"
                                   << "há 1 min";
    QTest::newRow("3599 vira 59 min") << "3599"
                                      << "há 59 min";
    QTest::newRow("3600 vira 1 h") << "3600"
                                   << "há 1 h";
    QTest::newRow("7199 ainda 1 h") << "7199"
                                    << "há 1 h";
    // A fraction is not cut to 59 or rounded to 60; the whole value is replaced by 0, as happens
    // with codigo 2.5 in linhasDoPainel().
    QTest::newRow("fracionário vira 0") << "59.5"
                                        << "há 0 s";
    // The age is held at the 64-bit maximum before the division: 9223372036854775807 / 3600 gives
    // 2562047788015215. The panel's idade_seg stops earlier, at the int maximum.
    QTest::newRow("enorme sem estourar") << "1e300"
                                         << "há 2562047788015215 h";
    QTest::newRow("nulo") << "null"
                          << "nunca coletado";
    QTest::newRow("ausente") << ""
                             << "nunca coletado";
    // The escaped quotes are part of the JSON, so the reader gets a string. It counts as no age,
    // not as 120 seconds.
    QTest::newRow("número em texto") << "\"120\""
                                     << "nunca coletado";
}

void TestePainelSeries::idadeDoAlerta()
{
    QFETCH(QString, json);
    QFETCH(QString, texto);
    // The column is pasted into the body without quotes, so the row itself picks the JSON type: 59
    // is a number, null is null and "\"120\"" is a string.
    const QByteArray corpo =
        json.isEmpty() ? QByteArray("{\"alertas\": [{}]}") : "{\"alertas\": [{\"idade_seg\": " + json.toUtf8() + "}]}";
    const QList<Alerta> l = lerAlertas(objetoDoCorpo(corpo));
    QCOMPARE(l.size(), 1);
    QCOMPARE(l.at(0).idade, texto);
}

// The " · " separator belongs only between two filled parts; with one part missing, empty or of
// the wrong type, the other must stand alone.
void TestePainelSeries::localDoAlerta_data()
{
    QTest::addColumn<QString>("corpo");
    QTest::addColumn<QString>("local");
    QTest::newRow("endereço e sala") << R"({"endereco": "10.0.0.1", "sala": "CPD"})"
                                     << "10.0.0.1 · CPD";
    QTest::newRow("sala vazia") << R"({"endereco": "10.0.0.1", "sala": ""})"
                                << "10.0.0.1";
    // The numeric address counts as missing, so no separator is left in front of the room.
    QTest::newRow("só a sala") << R"({"sala": "CPD", "endereco": 5})"
                               << "CPD";
    QTest::newRow("nenhum") << R"({})"
                            << "";
}

void TestePainelSeries::localDoAlerta()
{
    QFETCH(QString, corpo);
    QFETCH(QString, local);
    // The row's alert comes first and a fixed, well-formed one second. The second shows that gaps
    // in the first do not spill over into its neighbour.
    const QByteArray json =
        "{\"alertas\": [" + corpo.toUtf8() + R"(, {"dispositivo_codigo": 9, "mensagem": "caiu", "severidade": "critico",
                                 "dispositivo": "Borda"}]})";
    const QList<Alerta> l = lerAlertas(objetoDoCorpo(json));
    QCOMPARE(l.size(), 2);
    QCOMPARE(l.at(0).local, local);
    // No row carries "dispositivo_codigo", so the first alert has the default 0 in all of them.
    QCOMPARE(l.at(0).dispositivo_codigo, 0);
    QCOMPARE(l.at(1).dispositivo_codigo, 9);
    QCOMPARE(l.at(1).mensagem, QStringLiteral("caiu"));
    QCOMPARE(l.at(1).severidade, QStringLiteral("critico"));
    QCOMPARE(l.at(1).dispositivo, QStringLiteral("Borda"));
}

void TestePainelSeries::seriesDoDispositivo()
{
    // The device 12 and the 6 hours are arguments, and the result must repeat them whatever the
    // body says.
    const SeriesDispositivo s = lerSeriesDispositivo(objetoDoCorpo(bytes("series_tolerante.json")), 12, 6);
    QCOMPARE(s.dispositivo, 12); // do pedido, não da resposta
    QCOMPARE(s.horas, 6);
    QCOMPARE(s.nome, QStringLiteral("Borda"));

    QCOMPARE(s.cpu.nome, QStringLiteral("CPU"));
    QCOMPARE(s.cpu.valores, QList<double>({1, 2, 3})); // corta no mais curto
    QCOMPARE(s.cpu.tempos, QList<double>({0, 60, 120}));
    // This count is independent of the lists: 500 is reported while three points are kept.
    QCOMPARE(s.cpu.brutos, 500);
    QCOMPARE(s.cpu.inicio, QStringLiteral("2024-01-01 00:00:00"));
    QCOMPARE(s.cpu.fim, QStringLiteral("2024-01-01 00:02:00"));

    // Both lists keep three entries, because index i in valores and index i in tempos describe the
    // same point.
    QCOMPARE(s.memoria.valores, QList<double>({10, 0, 0}));
    QCOMPARE(s.memoria.tempos, QList<double>({0, 0, 120}));
    QCOMPARE(s.memoria.brutos, 0); // fracionário

    QCOMPARE(s.trafego_entrada.nome, QStringLiteral("TRAFEGO_ENTRADA"));
    QVERIFY(s.trafego_entrada.valores.isEmpty());
    QCOMPARE(s.trafego_entrada.brutos, 0);
    // A count too large for int stops at 2147483647 instead of wrapping round.
    QCOMPARE(s.trafego_saida.brutos, std::numeric_limits<int>::max());

    // A list at the top level leaves the reader without keys. The hours still come from the call,
    // and the series still get a name of their own, "MEMORIA" here.
    const SeriesDispositivo vazia = lerSeriesDispositivo(objetoDoCorpo("[]"), 1, 24);
    QCOMPARE(vazia.horas, 24);
    QVERIFY(vazia.nome.isEmpty());
    QCOMPARE(vazia.memoria.nome, QStringLiteral("MEMORIA"));
}

// Times are seconds from the first accepted point, 10:00:00, so 10:01:30 gives 90 and 09:59:00
// gives -60. Points stay in list order and are not sorted.
void TestePainelSeries::pontosTolerantes()
{
    const QJsonArray lista = QJsonDocument::fromJson(bytes("pontos_tolerante.json")).array();
    const Serie s = lerSerieDePontos(lista, QStringLiteral("entrada"));
    QCOMPARE(s.nome, QStringLiteral("entrada"));
    // Válidos: 10:00:00, 10:01:30, 09:59:00 (antes da origem) e 10:01:30 sem "v".
    QCOMPARE(s.valores, QList<double>({5, 7, 0, 0}));
    QCOMPARE(s.tempos, QList<double>({0, 90, -60, 90}));
    // Here brutos is the number of accepted points, unlike in lerSeriesDispositivo, where it can
    // differ from the list size.
    QCOMPARE(s.brutos, 4);
    // Start and end are the first and last accepted points of the list, not the smallest and
    // largest: 09:59:00 is earlier but is not the start.
    QCOMPARE(s.inicio, QStringLiteral("2024-05-10 10:00:00"));
    QCOMPARE(s.fim, QStringLiteral("2024-05-10 10:01:30"));
}

// A point without a readable time is dropped, whether the text is no date, has month 13 or is
// empty. A point without "v" is kept as 0, as in pontosTolerantes().
void TestePainelSeries::pontosSemNenhumValido()
{
    const Serie s = lerSerieDePontos(pontos({"ontem", "2024-13-01 00:00:00", ""}), QStringLiteral("saida"));
    // The name comes from the argument, so it survives even when no point does.
    QCOMPARE(s.nome, QStringLiteral("saida"));
    QVERIFY(s.valores.isEmpty() && s.tempos.isEmpty());
    QCOMPARE(s.brutos, 0);
    QVERIFY(s.inicio.isEmpty() && s.fim.isEmpty());
    QCOMPARE(lerSerieDePontos(QJsonArray(), QStringLiteral("x")).brutos, 0);
}

// The expected offsets are plain differences of the written clock times. Real elapsed time in
// Berlin from 01:30 to 03:30 would be 3600 s on the March date and 10800 s on the October one;
// both rows expect 7200.
void TestePainelSeries::horarioDeVerao_data()
{
    QTest::addColumn<QJsonArray>("lista");
    QTest::addColumn<QList<double>>("tempos");
    // Em Berlim, 2024-03-31 02:00–03:00 não existe e 2024-10-27 02:00–03:00 acontece duas vezes.
    QTest::newRow("hora que não existe não some")
        << pontos({"2024-03-31 01:30:00", "2024-03-31 02:30:00", "2024-03-31 03:30:00"})
        << QList<double>({0, 3600, 7200});
    QTest::newRow("hora repetida não desordena")
        << pontos({"2024-10-27 01:30:00", "2024-10-27 02:30:00", "2024-10-27 03:30:00"})
        << QList<double>({0, 3600, 7200});
    // The last offset is 1 s to midnight plus 60 days, 31 of January and 29 of February: 1 + 60 *
    // 86400 = 5184001. A February of 28 days would give 86400 less.
    QTest::newRow("virada de ano e dia bissexto")
        << pontos({"2023-12-31 23:59:59", "2024-01-01 00:00:00", "2024-03-01 00:00:00"})
        << QList<double>({0, 1, 1 + 60 * 86400});
}

void TestePainelSeries::horarioDeVerao()
{
    QFETCH(QJsonArray, lista);
    QFETCH(QList<double>, tempos);
    const Serie s = lerSerieDePontos(lista, QStringLiteral("s"));
    QCOMPARE(s.tempos, tempos);
    // A dropped point would shorten valores too, so the sizes are compared as well as the times.
    QCOMPARE(s.valores.size(), tempos.size());
}

void TestePainelSeries::maximo_data()
{
    QTest::addColumn<QList<double>>("valores");
    QTest::addColumn<double>("esperado");
    QTest::newRow("maior repetido") << QList<double>({3, 9, 9, 1}) << 9.0;
    QTest::newRow("vazio") << QList<double>() << 0.0;
    // A search that started from 0 would answer 0 here; 0 is right only for the empty list.
    QTest::newRow("todos negativos") << QList<double>({-4, -2}) << -2.0;
}

void TestePainelSeries::maximo()
{
    QFETCH(QList<double>, valores);
    QFETCH(double, esperado);
    // Only valores is filled, since the maximum must not depend on times or counts.
    Serie s;
    s.valores = valores;
    QCOMPARE(s.maximo(), esperado);
}

// Runs on QCoreApplication, without a display. The .moc include that follows is needed because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestePainelSeries)
#include "TestePainelSeries.moc"
