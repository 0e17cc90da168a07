// Leituras tolerantes e o leitor de "/mapa.php".
#include <limits>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "DadosDeTeste.h"
#include "nucleo/LeituraJson.h"
#include "nucleo/LeituraMapa.h"
#include "nucleo/RegrasResposta.h"

using namespace kr;

namespace {

QJsonObject carregar(const char* nome)
{
    return objetoDoCorpo(apoio::dadoDeTeste(QLatin1String(nome)));
}

// Valor JSON escrito como texto: "{\"v\": ...}" sem a chave dá ausente.
QJsonValue valor(const char* json)
{
    // Wrapping is needed because the value has to sit under a key to be read back: valor("12")
    // parses {"v":12} and returns the number 12. Text that fails to parse gives an empty object,
    // hence an undefined value.
    const QJsonObject o = QJsonDocument::fromJson(QByteArray("{\"v\":") + json + "}").object();
    return o.value(QLatin1String("v"));
}

} // namespace

// Checks the scalar readers first, through data tables, and then lerMapa, lerPrefsMapa and node
// lookup on whole structures. Qt Test runs a slot once per row of the matching _data slot, so the
// pair must agree on names, and each QFETCH must match a column's name and type.
class TesteLeituraMapa : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leiturasInteiras_data();
    void leiturasInteiras();
    void textoDeChave_data();
    void textoDeChave();
    void inteiro64Limitado_data();
    void inteiro64Limitado();
    void cor_data();
    void cor();
    void nosDaResposta();
    void enlacesRedesESalas();
    void direitosCatalogosEPrefs();
    void respostaVaziaOuListaNoTopo();
    void prefsDePadraoQuandoFaltam();
    void noPorChaveComIndiceVelho();
};

void TesteLeituraMapa::leiturasInteiras_data()
{
    // Each row feeds one JSON value to four readers; the 7 in the column names is the fallback
    // passed in, chosen to stand apart from a plain 0.
    QTest::addColumn<QString>("json"); // vazio: chave ausente
    QTest::addColumn<int>("inteiro");
    QTest::addColumn<int>("seAusente7");
    QTest::addColumn<int>("ou7");
    QTest::addColumn<int>("limitado7");
    QTest::newRow("inteiro comum") << "42" << 42 << 42 << 42 << 42;
    QTest::newRow("negativo") << "-3" << -3 << -3 << -3 << -3;
    QTest::newRow("ausente") << "" << 0 << 7 << 7 << 7;
    QTest::newRow("nulo") << "null" << 0 << 7 << 7 << 7;
    // A present value of the wrong type separates the readers: lerInteiroSeAusente uses its
    // fallback only for absent or null and gives 0 here, while lerInteiroOu and lerInteiroLimitado
    // give 7.
    QTest::newRow("número como texto") << "\"12\"" << 0 << 0 << 7 << 7;
    QTest::newRow("fracionário") << "3.5" << 0 << 0 << 7 << 7;
    // The test is on the value, not the spelling: 4.0 has no fractional part and is accepted,
    // unlike 3.5.
    QTest::newRow("inteiro escrito com ponto") << "4.0" << 4 << 4 << 4 << 4;
    QTest::newRow("booleano") << "true" << 0 << 0 << 7 << 7;
    // 3000000000 exceeds the int maximum of 2147483647. Only lerInteiroLimitado clamps to the
    // nearest limit; lerInteiroOu treats it as unusable and returns 7, and the other two return 0.
    QTest::newRow("acima de 32 bits") << "3000000000" << 0 << 0 << 7 << std::numeric_limits<int>::max();
    QTest::newRow("abaixo de 32 bits") << "-3000000000" << 0 << 0 << 7 << std::numeric_limits<int>::min();
    QTest::newRow("enorme") << "1e300" << 0 << 0 << 7 << std::numeric_limits<int>::max();
    QTest::newRow("lista") << "[1]" << 0 << 0 << 7 << 7;
}

void TesteLeituraMapa::leiturasInteiras()
{
    QFETCH(QString, json);
    QFETCH(int, inteiro);
    QFETCH(int, seAusente7);
    QFETCH(int, ou7);
    QFETCH(int, limitado7);
    // Undefined is what QJsonObject::value returns for a missing key. JSON text cannot spell it,
    // so it is built directly; null has its own row.
    const QJsonValue v = json.isEmpty() ? QJsonValue(QJsonValue::Undefined) : valor(json.toUtf8().constData());
    QCOMPARE(lerInteiro(v), inteiro);
    QCOMPARE(lerInteiroSeAusente(v, 7), seAusente7);
    QCOMPARE(lerInteiroOu(v, 7), ou7);
    QCOMPARE(lerInteiroLimitado(v, 7), limitado7);
}

void TesteLeituraMapa::textoDeChave_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("texto");
    QTest::newRow("número inteiro") << "12"
                                    << "12";
    QTest::newRow("número fracionário") << "12.5"
                                        << "12.5";
    // Default six-digit formatting of a double would print 1e+06, and the key would no longer
    // match the same id written as text.
    QTest::newRow("milhão sem expoente") << "1000000"
                                         << "1000000";
    // This is 2^53 + 1, which a double rounds to 9007199254740992. The reader has to take the
    // 64-bit integer path, or two different ids could share one key.
    QTest::newRow("inteiro grande exato") << "9007199254740993"
                                          << "9007199254740993";
    // Beyond the 64-bit range only the floating-point form is left, so the exponent appears in the
    // key.
    QTest::newRow("fora de 64 bits") << "1e20"
                                     << "1e+20";
    QTest::newRow("texto") << "\"o7\""
                           << "o7";
    QTest::newRow("booleano") << "false"
                              << "false";
    // Null and containers have no key text and give an empty string, whereas a boolean is spelled
    // out.
    QTest::newRow("nulo") << "null"
                          << "";
    QTest::newRow("objeto") << "{}"
                            << "";
}

void TesteLeituraMapa::textoDeChave()
{
    QFETCH(QString, json);
    QFETCH(QString, texto);
    QCOMPARE(lerTextoChave(valor(json.toUtf8().constData())), texto);
}

void TesteLeituraMapa::inteiro64Limitado_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<qint64>("esperado");
    // The fraction is dropped, not rounded: 1500000.9 gives 1500000 and, in the next row, -2.7
    // gives -2.
    QTest::newRow("trunca em direção a zero") << "1500000.9" << qint64(1500000);
    QTest::newRow("negativo trunca para cima") << "-2.7" << qint64(-2);
    QTest::newRow("texto dá o padrão") << "\"2000000\"" << qint64(-5);
    QTest::newRow("inteiro acima de 2^53 exato") << "9007199254740993" << qint64(9007199254740993LL);
    // Converting an out-of-range double to qint64 is undefined in C++, so the limit has to be
    // applied before the cast.
    QTest::newRow("enorme leva ao máximo") << "1e300" << std::numeric_limits<qint64>::max();
    QTest::newRow("enorme negativo leva ao mínimo") << "-1e300" << std::numeric_limits<qint64>::min();
}

void TesteLeituraMapa::inteiro64Limitado()
{
    QFETCH(QString, json);
    QFETCH(qint64, esperado);
    // The fallback -5 is expected by the text row alone, so it cannot be mistaken for a converted
    // value.
    QCOMPARE(lerInteiro64Ou(valor(json.toUtf8().constData()), -5), esperado);
}

void TesteLeituraMapa::cor_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QColor>("esperada");
    QTest::newRow("hex com brancos") << "\" #ff0000 \"" << QColor(255, 0, 0);
    QTest::newRow("nome") << "\"navy\"" << QColor(0, 0, 128);
    // Each digit is doubled, so a, b and c become aa, bb and cc.
    QTest::newRow("três dígitos") << "\"#abc\"" << QColor(0xaa, 0xbb, 0xcc);
    // Eight digits are read as alpha, red, green, blue: 80 is alpha 128, which QColor's
    // constructor takes last.
    QTest::newRow("alfa primeiro") << "\"#80ff0000\"" << QColor(255, 0, 0, 128);
    QTest::newRow("vazio") << "\"\"" << QColor();
    QTest::newRow("número") << "5" << QColor();
    QTest::newRow("palavra sem cor") << "\"naoecor\"" << QColor();
}

void TesteLeituraMapa::cor()
{
    QFETCH(QString, json);
    QFETCH(QColor, esperada);
    const QColor lida = lerCor(valor(json.toUtf8().constData()));
    // Validity is compared first because an invalid QColor still returns a number from rgba(),
    // which could pass for a real colour.
    QCOMPARE(lida.isValid(), esperada.isValid());
    if (esperada.isValid())
        QCOMPARE(lida.rgba(), esperada.rgba());
}

void TesteLeituraMapa::nosDaResposta()
{
    const Mapa m = lerMapa(carregar("mapa_tolerante.json")).mapa;
    QCOMPARE(m.nos.size(), 6); // o 7 solto vira nó de padrões, nada é pulado

    // These references point into m.nos, so m must stay alive and unchanged while they are used.
    const No& a = m.nos.at(0);
    QCOMPARE(a.chave, QStringLiteral("12"));
    QCOMPARE(a.codigo, 12);
    QVERIFY(!a.objeto);
    QVERIFY(a.monitorado);
    QVERIFY(a.temPosicao);
    QCOMPARE(a.x, 10.5);
    QCOMPARE(a.cor, QColor(255, 0, 0));
    QCOMPARE(a.imagem_escala, 150);
    QVERIFY(a.so_imagem);
    QVERIFY(a.exibir_nome); // dispositivo sempre mostra o nome
    QCOMPARE(a.rede, 3);
    QCOMPARE(a.sala, 4);

    const No& b = m.nos.at(1);
    QCOMPARE(b.chave, QStringLiteral("12"));
    QCOMPARE(b.codigo, 0); // "12" em texto não é inteiro
    QVERIFY(b.nome.isEmpty());
    // A position needs both coordinates. One null is enough to clear temPosicao, yet the usable x
    // is still stored.
    QVERIFY(!b.temPosicao); // "y" nulo
    QCOMPARE(b.x, 5.0);
    QCOMPARE(b.y, 0.0);
    QCOMPARE(b.imagem_escala, 0); // texto presente: 0, não 100
    QVERIFY(!b.monitorado);
    QVERIFY(!b.cor.isValid());
    QCOMPARE(b.larg, 0);

    const No& solto = m.nos.at(2);
    QVERIFY(solto.chave.isEmpty());
    // An absent scale means 100, but a present, unusable one gives 0, as the previous node shows.
    QCOMPARE(solto.imagem_escala, 100);
    QVERIFY(!solto.temPosicao);

    const No& enorme = m.nos.at(3);
    QCOMPARE(enorme.chave, QStringLiteral("1e+20"));
    QCOMPARE(enorme.codigo, 0);
    QCOMPARE(enorme.imagem_escala, 100); // nulo conta como ausente
    QCOMPARE(enorme.larg, 0);
    QCOMPARE(enorme.rede, 0);
    // Presence is judged apart from type: text counts as present, so the node keeps a position and
    // the unreadable coordinate becomes 0.
    QVERIFY(enorme.temPosicao); // "x" em texto está presente
    QCOMPARE(enorme.x, 0.0);

    const No& obj = m.nos.at(4);
    QVERIFY(obj.objeto);
    QCOMPARE(obj.chave, QStringLiteral("o7"));
    QCOMPARE(obj.codigo, 7);
    // Objects may hide their name, while devices may not; the last node shows that an object can
    // also display it.
    QVERIFY(!obj.exibir_nome);
    QCOMPARE(obj.forma, QStringLiteral("RETANGULO"));
    QCOMPARE(m.nos.at(5).codigo, 0); // "id" em texto
    QVERIFY(m.nos.at(5).exibir_nome);

    // Chave repetida: o índice aponta o último nó com ela.
    QCOMPARE(m.noPorChave(QStringLiteral("12")), &m.nos.at(1));
    // Comparing addresses proves that the lookup returns the element inside the list, not a copy.
    QCOMPARE(m.noPorChave(QStringLiteral("o7")), &m.nos.at(4));
    // An unknown key gives a null pointer, which callers must check.
    QVERIFY(!m.noPorChave(QStringLiteral("13")));
}

void TesteLeituraMapa::enlacesRedesESalas()
{
    const Mapa m = lerMapa(carregar("mapa_tolerante.json")).mapa;
    QCOMPARE(m.enlaces.size(), 3);
    const Enlace& e = m.enlaces.at(0);
    QCOMPARE(e.codigo, 5);
    QCOMPARE(e.origem, QStringLiteral("12"));
    QCOMPARE(e.destino, QStringLiteral("o7"));
    QCOMPARE(e.tipo, QStringLiteral("FIBRA"));
    QCOMPARE(e.cor.alpha(), 128);
    QVERIFY(e.monitorar);
    QCOMPARE(e.if_dispositivo, 12);
    QCOMPARE(e.if_indice, QStringLiteral("3"));
    // The map reader leaves traffic and age at -1, the same marker lerEstados gives for missing
    // readings.
    QCOMPARE(e.entrada_bps, -1.0);
    QCOMPARE(e.saida_bps, -1.0);
    QCOMPARE(e.idade_seg, -1);
    QVERIFY(!e.entreRedes);

    QCOMPARE(m.enlaces.at(1).codigo, 0); // "x" solto: registro de padrões
    const Enlace& estranho = m.enlaces.at(2);
    QCOMPARE(estranho.codigo, 0);
    // Link ends are text keys, so booleans and fractions keep their written form even when no node
    // matches them.
    QCOMPARE(estranho.origem, QStringLiteral("true"));
    QCOMPARE(estranho.destino, QStringLiteral("2.5"));
    QVERIFY(!estranho.monitorar); // 1 não é booleano
    QVERIFY(estranho.if_indice.isEmpty());
    QVERIFY(!estranho.cor.isValid());

    QCOMPARE(m.redes.size(), 2);
    QVERIFY(m.redes.at(0).temPosicao);
    QCOMPARE(m.redes.at(0).x, 100.0);
    QCOMPARE(m.redes.at(0).glifo, QStringLiteral("HUB"));
    QVERIFY(!m.redes.at(1).temPosicao); // só "y" não basta
    QCOMPARE(m.redes.at(1).y, 5.0);

    QCOMPARE(m.redeConexoes.size(), 1);
    // Connections between networks use integer codes, unlike node links, so an unusable end
    // becomes 0.
    QCOMPARE(m.redeConexoes.at(0).origem, 3);
    QCOMPARE(m.redeConexoes.at(0).destino, 0);

    // As salas são as do nível de cima, não as de dentro de "mapa".
    QCOMPARE(m.salas.size(), 2);
    QCOMPARE(m.salas.at(0).nome, QStringLiteral("CPD"));
    QCOMPARE(m.salas.at(0).dispositivos, 2);
    QCOMPARE(m.salas.at(1).codigo, 0);
}

void TesteLeituraMapa::direitosCatalogosEPrefs()
{
    const RespostaMapa r = lerMapa(carregar("mapa_tolerante.json"));
    QVERIFY(r.mapa.criar);
    QVERIFY(!r.mapa.excluir); // "SIM" não é booleano
    QVERIFY(r.mapa.criar_objeto);
    QCOMPARE(r.mapa.protegidos, QSet<int>({12}));
    // The 0 is kept in the set like any other code, so membership of 0 does not point to a real
    // record.
    QCOMPARE(r.mapa.proprios, QSet<int>({3, 0}));
    QCOMPARE(r.mapa.objetos_proprios, QSet<int>({7}));

    const QList<ParRotuloValor>& tipos = r.catalogos.tipos_enlace;
    QCOMPARE(tipos.size(), 4);
    QCOMPARE(tipos.at(0).rotulo, QStringLiteral("CABO"));
    QCOMPARE(tipos.at(0).valor, QStringLiteral("CABO"));
    QCOMPARE(tipos.at(1).rotulo, QStringLiteral("X"));
    QCOMPARE(tipos.at(1).valor, QStringLiteral("FIBRA"));
    // Unusable catalogue entries stay as empty pairs and keep their place in the list, so the
    // count remains four.
    QVERIFY(tipos.at(2).rotulo.isEmpty() && tipos.at(2).valor.isEmpty());
    QVERIFY(tipos.at(3).rotulo.isEmpty());
    QVERIFY(r.catalogos.imagens.isEmpty());
    QVERIFY(r.catalogos.formas_objeto.isEmpty());
    QCOMPARE(r.catalogos.glifos_rede.size(), 1);
    // The colour list follows the same rule: an unusable entry becomes an empty string and is not
    // dropped.
    QCOMPARE(r.catalogos.cores_mapa, QStringList({QStringLiteral("#1d4ed8"), QString()}));

    QVERIFY(r.temPrefs);
    QVERIFY(r.prefs.grade); // "NAO" não é booleano: padrão
    QVERIFY(r.prefs.animacao);
    QCOMPARE(r.prefs.limiar, qint64(1500000));
    QCOMPARE(r.prefs.banda_cheia, qint64(100000000));
    QCOMPARE(r.prefs.intensidade, 50);
    QCOMPARE(r.prefs.velocidade, 70);
    QCOMPARE(r.prefs.fundo, QStringLiteral("#000000"));
    QVERIFY(!r.prefs.por_dados);
}

void TesteLeituraMapa::respostaVaziaOuListaNoTopo()
{
    for (const QJsonObject& o : {QJsonObject{{QStringLiteral("ok"), true}}, carregar("lista_no_topo.json")}) {
        const RespostaMapa r = lerMapa(o);
        QVERIFY(r.mapa.nos.isEmpty());
        QVERIFY(r.mapa.enlaces.isEmpty());
        QVERIFY(r.mapa.salas.isEmpty());
        QVERIFY(r.mapa.indice.isEmpty());
        QVERIFY(!r.mapa.criar && !r.mapa.excluir && !r.mapa.criar_objeto);
        QVERIFY(r.mapa.proprios.isEmpty());
        // temPrefs lets a caller tell missing preferences from ones that happen to equal the
        // defaults.
        QVERIFY(!r.temPrefs);
        QVERIFY(r.catalogos.tipos_enlace.isEmpty());
        QVERIFY(r.catalogos.cores_mapa.isEmpty());
    }
    // "mapa" que não é objeto, listas que não são listas.
    const QJsonObject torto =
        QJsonDocument::fromJson(R"({"mapa": [1], "salas": {"a": 1}, "prefs": [], "operador_mapa": "tudo"})").object();
    // Every key exists here but has the wrong type, so being present must not be enough: the empty
    // prefs list still leaves temPrefs false.
    const RespostaMapa r = lerMapa(torto);
    QVERIFY(r.mapa.nos.isEmpty());
    QVERIFY(r.mapa.salas.isEmpty());
    QVERIFY(!r.temPrefs);
}

void TesteLeituraMapa::prefsDePadraoQuandoFaltam()
{
    const PrefsMapa p = lerPrefsMapa(QJsonObject{{QStringLiteral("velocidade"), 10}});
    // Comparing with a default-constructed PrefsMapa instead of literals keeps the test valid if
    // the defaults change.
    const PrefsMapa padrao;
    QCOMPARE(p.velocidade, 10);
    QCOMPARE(p.grade, padrao.grade);
    QCOMPARE(p.intensidade, padrao.intensidade);
    QCOMPARE(p.limiar, padrao.limiar);
    QCOMPARE(p.banda_cheia, padrao.banda_cheia);
    QVERIFY(p.fundo.isEmpty());
}

void TesteLeituraMapa::noPorChaveComIndiceVelho()
{
    Mapa m;
    No a;
    a.chave = QStringLiteral("1");
    No b;
    b.chave = QStringLiteral("2");
    m.nos = {a, b};
    // The index is not updated by assigning to nos; it has to be rebuilt after the list is filled.
    m.reindexar();
    m.nos.removeLast(); // índice ficou mais velho que a lista
    // The index still knows "2" but the list now holds one node, so the lookup must check against
    // the list and return null instead of reaching past its end.
    QVERIFY(!m.noPorChave(QStringLiteral("2")));
    // The non-const lookup returns a pointer into m.nos, so the write to x shows in the list.
    // Adding or removing nodes can invalidate that pointer.
    No* achado = m.noPorChave(QStringLiteral("1"));
    QVERIFY(achado);
    achado->x = 9; // altera no lugar
    QCOMPARE(m.nos.at(0).x, 9.0);
}

// QColor values work without a GUI application, so the guiless main is enough here too.
QTEST_GUILESS_MAIN(TesteLeituraMapa)
#include "TesteLeituraMapa.moc"
