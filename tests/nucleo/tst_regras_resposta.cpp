// Regras comuns de resposta: cada linha é um caso de status e corpo.
#include "nucleo/RegrasResposta.h"

#include <QJsonArray>
#include <QTest>

using kr::DesfechoResposta;
using Tipo = DesfechoResposta::Tipo;

// Checks kr::julgarResposta, which turns a status and a body into a type of outcome, a text and,
// on success, the JSON object. julgar_data lists the cases, and julgar builds a RespostaBruta from
// each row and compares type and text; a separate test looks at the object. No server or network
// takes part. The metatype declaration lets the outcome type be used as a data column.
Q_DECLARE_METATYPE(DesfechoResposta::Tipo)

class TstRegrasResposta : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void julgar_data();
    void julgar();
    void sucessoEntregaOObjeto();
};

// Status 0 and 401 are settled without using the body's text. A 2xx needs "ok" to be true; the
// other statuses are failures whose text comes from "erros", "mensagem" or "erro", with a fallback
// built from the status.
void TstRegrasResposta::julgar_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<bool>("tinhaToken");
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<Tipo>("tipo");
    QTest::addColumn<QString>("texto");

    const QString app = QStringLiteral("/app/usuarios.php");
    QTest::newRow("200 com ok verdadeiro é sucesso")
        << 200 << QByteArray(R"({"ok":true,"x":1})") << true << app << Tipo::Sucesso << QString();
    QTest::newRow("204 com ok verdadeiro é sucesso")
        << 204 << QByteArray(R"({"ok":true})") << true << app << Tipo::Sucesso << QString();
    // "ok" must be the JSON boolean true; the number 1 here and the text "true" in the next row
    // both fail.
    QTest::newRow("200 com ok 1 não é verdadeiro")
        << 200 << QByteArray(R"({"ok":1})") << true << app << Tipo::Falha << QStringLiteral("resposta sem ok");
    QTest::newRow("200 com ok texto não é verdadeiro")
        << 200 << QByteArray(R"({"ok":"true"})") << true << app << Tipo::Falha << QStringLiteral("resposta sem ok");
    QTest::newRow("200 sem JSON")
        << 200 << QByteArray("<html>oi</html>") << true << app << Tipo::Falha << QStringLiteral("resposta sem ok");
    QTest::newRow("200 com lista no topo")
        << 200 << QByteArray("[1,2]") << true << app << Tipo::Falha << QStringLiteral("resposta sem ok");
    QTest::newRow("200 ok falso com mensagem")
        << 200 << QByteArray(R"({"ok":false,"mensagem":"nome repetido"})") << true << app << Tipo::Falha
        << QStringLiteral("nome repetido");
    // In a 2xx an empty "mensagem" is kept as the text. In a 500 an empty one gives way to "erro",
    // as a later row shows.
    QTest::newRow("200 ok falso com mensagem vazia fica vazio")
        << 200 << QByteArray(R"({"ok":false,"mensagem":""})") << true << app << Tipo::Falha << QString();
    // A "mensagem" that is not text counts as missing, so the default text is used.
    QTest::newRow("200 ok falso com mensagem numérica")
        << 200 << QByteArray(R"({"ok":false,"mensagem":5})") << true << app << Tipo::Falha
        << QStringLiteral("resposta sem ok");
    QTest::newRow("200 ok falso ignora erro")
        << 200 << QByteArray(R"({"ok":false,"erro":"x"})") << true << app << Tipo::Falha
        << QStringLiteral("resposta sem ok");
    // The body's "mensagem" is dropped: the type alone tells the caller that the session ended.
    QTest::newRow("401 com token expira a sessão")
        << 401 << QByteArray(R"({"mensagem":"x"})") << true << app << Tipo::SessaoExpirou << QString();
    // The same 401 without a token sent has no session to expire, so it produces neither a type of
    // failure nor a text.
    QTest::newRow("401 sem token é ignorado")
        << 401 << QByteArray() << false << app << Tipo::Ignorar << QString();
    // The address and the error in this text come from the fixed values in julgar(); the port 8090
    // is repeated from that address.
    QTest::newRow("status 0 é sem resposta")
        << 0 << QByteArray() << true << app << Tipo::SemResposta
        << QStringLiteral("Não foi possível falar com http://h:8090 (Connection refused). Verifique o endereço, "
                          "a porta 8090 e a rede.");
    QTest::newRow("500 com mensagem")
        << 500 << QByteArray(R"({"mensagem":"falhou","erro":"e"})") << true << app << Tipo::Falha
        << QStringLiteral("falhou");
    QTest::newRow("500 com erro e mensagem vazia")
        << 500 << QByteArray(R"({"mensagem":"","erro":"e"})") << true << app << Tipo::Falha << QStringLiteral("e");
    // A filled "erros" list wins over "mensagem", with its items joined by one space.
    QTest::newRow("500 erros substitui a mensagem")
        << 500 << QByteArray(R"({"mensagem":"m","erros":["um","dois"]})") << true << app << Tipo::Falha
        << QStringLiteral("um dois");
    QTest::newRow("500 erros vazio mantém o erro")
        << 500 << QByteArray(R"({"erro":"e","erros":[]})") << true << app << Tipo::Falha << QStringLiteral("e");
    // The 3 becomes an empty item but keeps its place: "a", "" and "b" joined by spaces give "a
    // b", with two spaces.
    QTest::newRow("422 erros com item não texto")
        << 422 << QByteArray(R"({"erros":["a",3,"b"]})") << true << app << Tipo::Falha << QStringLiteral("a  b");
    QTest::newRow("400 erros não lista")
        << 400 << QByteArray(R"({"erro":"e","erros":"x"})") << true << app << Tipo::Falha << QStringLiteral("e");
    QTest::newRow("404 vazio diz que o servidor é antigo")
        << 404 << QByteArray() << true << app << Tipo::Falha
        << QStringLiteral("este servidor não tem /app/usuarios.php — ele é de uma versão anterior a essa função");
    QTest::newRow("404 objeto vazio diz que o servidor é antigo")
        << 404 << QByteArray("{}") << true << QStringLiteral("/mapa.php") << Tipo::Falha
        << QStringLiteral("este servidor não tem /mapa.php — ele é de uma versão anterior a essa função");
    // A single key, even one with no text, shows that the path exists, so the text is the plain
    // status and not the one about an older server.
    QTest::newRow("404 com chave sem texto é HTTP 404")
        << 404 << QByteArray(R"({"ok":false})") << true << app << Tipo::Falha << QStringLiteral("HTTP 404");
    QTest::newRow("404 com mensagem")
        << 404 << QByteArray(R"({"mensagem":"sumiu"})") << true << app << Tipo::Falha << QStringLiteral("sumiu");
    QTest::newRow("503 sem corpo")
        << 503 << QByteArray() << true << app << Tipo::Falha << QStringLiteral("HTTP 503");
    // "ok" true counts only with a 2xx status; here the 400 decides.
    QTest::newRow("400 com ok verdadeiro continua falha")
        << 400 << QByteArray(R"({"ok":true})") << true << app << Tipo::Falha << QStringLiteral("HTTP 400");
}

void TstRegrasResposta::julgar()
{
    QFETCH(int, status);
    QFETCH(QByteArray, corpo);
    QFETCH(bool, tinhaToken);
    QFETCH(QString, caminho);
    QFETCH(Tipo, tipo);
    QFETCH(QString, texto);

    kr::RespostaBruta r;
    r.status = status;
    r.corpo = corpo;
    r.tinhaToken = tinhaToken;
    r.caminho = caminho;
    // The same for every row, though only the status 0 row expects to see the address and the
    // network error in its text.
    r.servidor = QStringLiteral("http://h:8090");
    r.erroRede = QStringLiteral("Connection refused");
    const DesfechoResposta d = kr::julgarResposta(r);
    QCOMPARE(d.tipo, tipo);
    QCOMPARE(d.texto, texto);
}

void TstRegrasResposta::sucessoEntregaOObjeto()
{
    // tinhaToken, caminho and the server fields keep their defaults, since a success doesn't need
    // them. If the object were not delivered, "lista" would read as an empty array and the size
    // would be 0 instead of 3.
    kr::RespostaBruta r;
    r.status = 200;
    r.corpo = R"({"ok":true,"lista":[1,2,3]})";
    const DesfechoResposta d = kr::julgarResposta(r);
    QCOMPARE(d.objeto.value(QLatin1String("lista")).toArray().size(), 3);
}

QTEST_GUILESS_MAIN(TstRegrasResposta)
#include "tst_regras_resposta.moc"
