// Leitura das respostas do vigia: a frase do estado, números que chegam como
// texto ou como número e a linha de uma política.
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "agente/RegrasVigia.h"

using namespace kr;

namespace {

// Goes through UTF-8, the encoding fromJson expects, so accents in the rows survive. Invalid JSON
// gives an empty object.
QJsonObject objeto(const QString& json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

} // namespace

// Three table-driven tests over the functions of RegrasVigia.h. Each row holds a piece of JSON as
// text, which objeto() parses before the function is called, and the expected phrase or number
// stands beside it in the same row.
class TesteRegrasVigia : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void frase_data();
    void frase();
    void numeros_data();
    void numeros();
    void politica_data();
    void politica();
};

void TesteRegrasVigia::frase_data()
{
    QTest::addColumn<QString>("configuracoes");
    QTest::addColumn<QString>("frase");
    // The trailing space joins this sentence to the one about what the AI may do, and %1 takes the
    // minutes.
    const QString intervalo =
        QStringLiteral("O vigia analisa o parque a cada %1 minutos e a IA escreve o diagnóstico dos "
                       "problemas. ");
    const QString observa = QStringLiteral("A IA está em modo SÓ OBSERVAÇÃO (não executa nada).");
    // An empty object is a case of its own, different from a monitor that is switched off.
    QTest::newRow("sem configurações") << QStringLiteral("{}")
                                       << QStringLiteral("O vigia ainda não está disponível neste servidor (falta a "
                                                         "atualização do banco).");
    // With ativo false the other keys are ignored, even an interval and permission to act.
    QTest::newRow("desligado esconde o resto")
        << QStringLiteral(R"({"ativo": false, "intervalo_min": 9, "pode_agir": true})")
        << QStringLiteral("O vigia está DESLIGADO nas Configurações.");
    // Missing keys fall back to 5 minutes and to observation only.
    QTest::newRow("só ativo: 5 minutos e observação")
        << QStringLiteral(R"({"ativo": true})") << intervalo.arg(5) + observa;
    // Permission to restart has no effect on its own; it only alters the phrase when pode_agir is
    // also true.
    QTest::newRow("reiniciar sem agir é observação")
        << QStringLiteral(R"({"ativo": true, "intervalo_min": 15, "pode_reiniciar": true})")
        << intervalo.arg(15) + observa;
    QTest::newRow("age sem reiniciar") << QStringLiteral(R"({"ativo": true, "intervalo_min": 10, "pode_agir": true})")
                                       << intervalo.arg(10)
            + QStringLiteral("A IA pode agir pelas políticas (sem reiniciar).");
    QTest::newRow("age e reinicia") << QStringLiteral(
        R"({"ativo": true, "intervalo_min": 10, "pode_agir": true, "pode_reiniciar": true})")
                                    << intervalo.arg(10)
            + QStringLiteral("A IA pode agir pelas políticas, inclusive reiniciar equipamentos.");
}

void TesteRegrasVigia::frase()
{
    QFETCH(QString, configuracoes);
    QFETCH(QString, frase);
    QCOMPARE(fraseEstadoVigia(objeto(configuracoes)), frase);
}

// Runs four readers over the same key to show where they differ on text, numbers and unusable
// values.
void TesteRegrasVigia::numeros_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("texto"); // textoOuInteiro
    QTest::addColumn<QString>("soTexto"); // textoJson
    QTest::addColumn<int>("inteiro"); // inteiroJson
    QTest::addColumn<int>("flexivel"); // inteiroFlexivel, -1: nada
    // inteiroJson doesn't convert text and gives 0, while inteiroFlexivel reads the 300.
    QTest::newRow("texto numérico") << QStringLiteral(R"({"v": "300"})") << QStringLiteral("300")
                                    << QStringLiteral("300") << 0 << 300;
    // For a number the roles turn around: textoJson gives nothing, and textoOuInteiro writes it
    // out.
    QTest::newRow("número inteiro") << QStringLiteral(R"({"v": 600})") << QStringLiteral("600") << QString() << 600
                                    << 600;
    QTest::newRow("número com casas") << QStringLiteral(R"({"v": 95.0})") << QStringLiteral("95") << QString() << 95
                                      << 95;
    // Text keeps its decimals when read as text, but the flexible reader rounds to the nearest
    // whole number, 80.6 to 81.
    QTest::newRow("texto com casas") << QStringLiteral(R"({"v": "80.6"})") << QStringLiteral("80.6")
                                     << QStringLiteral("80.6") << 0 << 81;
    QTest::newRow("texto qualquer") << QStringLiteral(R"({"v": "abc"})") << QStringLiteral("abc")
                                    << QStringLiteral("abc") << 0 << -1;
    // A boolean is neither text nor number, and true is not read as 1.
    QTest::newRow("booleano") << QStringLiteral(R"({"v": true})") << QString() << QString() << 0 << -1;
    QTest::newRow("ausente") << QStringLiteral("{}") << QString() << QString() << 0 << -1;
    // 1e12 is above 2147483647, the largest int, and is treated as no value instead of being cut
    // down.
    QTest::newRow("fora de 32 bits") << QStringLiteral(R"({"v": 1e12})") << QString() << QString() << 0 << -1;
}

void TesteRegrasVigia::numeros()
{
    QFETCH(QString, json);
    QFETCH(QString, texto);
    QFETCH(QString, soTexto);
    QFETCH(int, inteiro);
    QFETCH(int, flexivel);
    const QJsonObject o = objeto(json);
    const QString v = QStringLiteral("v");
    QCOMPARE(textoOuInteiro(o, v), texto);
    QCOMPARE(textoJson(o, v), soTexto);
    QCOMPARE(inteiroJson(o.value(v)), inteiro);
    // The -1 stands for an empty optional, so that "nothing" can be told from a real 0. No row can
    // therefore expect a genuine -1.
    QCOMPARE(inteiroFlexivel(o.value(v)).value_or(-1), flexivel);
}

void TesteRegrasVigia::politica_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("linha");
    // A fragment without braces, put into each row's template through %1. The "%" used as unit is
    // safe from arg(), which doesn't search the inserted text for markers.
    const QString base = QStringLiteral(R"("nome_dispositivo": "Roteador 3", "condicao_rotulo": "CPU acima de",
                                           "unidade": "%", "acao_rotulo": "Testar com ping")");
    QTest::newRow("sem parâmetro termina na ação")
        << QStringLiteral(R"({%1, "limiar": 90})").arg(base)
        << QStringLiteral("Roteador 3 — se CPU acima de (90 %) → Testar com ping");
    // Here limiar comes as text and prints just like a number. The second arrow appears only along
    // with a parameter.
    QTest::newRow("parâmetro depois de outra seta")
        << QStringLiteral(R"({%1, "limiar": "95", "parametro": "10.0.0.1"})").arg(base)
        << QStringLiteral("Roteador 3 — se CPU acima de (95 %) → Testar com ping → 10.0.0.1");
    // Only the number disappears: the space before the unit stays, giving "( %)".
    QTest::newRow("limiar que não é número fica vazio")
        << QStringLiteral(R"({%1, "limiar": null})").arg(base)
        << QStringLiteral("Roteador 3 — se CPU acima de ( %) → Testar com ping");
}

void TesteRegrasVigia::politica()
{
    QFETCH(QString, json);
    QFETCH(QString, linha);
    const QJsonObject o = objeto(json);
    // Tells a badly assembled JSON row apart from a wrong phrase.
    QVERIFY(!o.isEmpty());
    QCOMPARE(resumoPolitica(o), linha);
}

QTEST_GUILESS_MAIN(TesteRegrasVigia)
#include "TesteRegrasVigia.moc"
