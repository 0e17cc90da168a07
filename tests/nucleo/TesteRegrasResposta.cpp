// Regras comuns de resposta: cada linha é um caso de status e corpo.
#include <QJsonArray>
#include <QTest>

#include "nucleo/RegrasResposta.h"

using kr::DesfechoResposta;
using Tipo = DesfechoResposta::Tipo;

// Lets QtTest hold the enum in a data column and QFETCH it. The macro must stand outside
// namespaces and before the first use of the type as a column.
Q_DECLARE_METATYPE(DesfechoResposta::Tipo)

class TesteRegrasResposta : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void julgar_data();
    void julgar();
    void sucessoEntregaOObjeto();
    void corpoAcimaDoTeto();
    void login_data();
    void login();
    void retomada_data();
    void retomada();
    void versao_data();
    void versao();
    void download_data();
    void download();
    void upload_data();
    void upload();
    void tokenValido_data();
    void tokenValido();
};

namespace {

// Short form for tests that need only status and body. The server and network error are fixed so
// that the expected texts can be written out in full; the token flag and path keep their defaults.
kr::RespostaBruta bruta(int status, const QByteArray& corpo)
{
    kr::RespostaBruta r;
    r.status = status;
    r.corpo = corpo;
    r.servidor = QStringLiteral("http://h:8090");
    r.erroRede = QStringLiteral("Connection refused");
    return r;
}

// Repeats the server and error used in bruta(), so a change there must be made here too. The
// login, resume, version, download and upload rules all use it as it is; julgarResposta adds
// advice after it.
const QString semConexao = QStringLiteral("Não foi possível falar com http://h:8090 (Connection refused).");

// Colunas comuns das regras próprias: status, corpo, se deu certo e o texto.
void colunasProprias()
{
    // Values are streamed into a row in this column order, so a test that needs more columns must
    // add them after the call, as retomada_data() does.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("texto");
}

} // namespace

// The rows fix the order of the decisions: status 0 and 401 are settled by the status, a 2xx needs
// "ok" to be true, and the remaining statuses are failures whose text is searched for in the body.
void TesteRegrasResposta::julgar_data()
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
    // Other 2xx statuses count as success here, while julgarDownload accepts 200 alone.
    QTest::newRow("204 com ok verdadeiro é sucesso")
        << 204 << QByteArray(R"({"ok":true})") << true << app << Tipo::Sucesso << QString();
    // Only the JSON value true counts. The number 1 and the text "true" are failures, so a loose
    // conversion to bool would break this row and the next.
    QTest::newRow("200 com ok 1 não é verdadeiro")
        << 200 << QByteArray(R"({"ok":1})") << true << app << Tipo::Falha << QStringLiteral("resposta sem ok");
    QTest::newRow("200 com ok texto não é verdadeiro")
        << 200 << QByteArray(R"({"ok":"true"})") << true << app << Tipo::Falha << QStringLiteral("resposta sem ok");
    QTest::newRow("200 sem JSON") << 200 << QByteArray("<html>oi</html>") << true << app << Tipo::Falha
                                  << QStringLiteral("resposta sem ok");
    // Valid JSON is not enough: a list has no "ok" key and ends up like a page of HTML.
    QTest::newRow("200 com lista no topo")
        << 200 << QByteArray("[1,2]") << true << app << Tipo::Falha << QStringLiteral("resposta sem ok");
    QTest::newRow("200 ok falso com mensagem") << 200 << QByteArray(R"({"ok":false,"mensagem":"nome repetido"})")
                                               << true << app << Tipo::Falha << QStringLiteral("nome repetido");
    // On a 200 an empty message is still a message and is kept, so the default text does not
    // appear. On a 500 an empty message gives way to "erro".
    QTest::newRow("200 ok falso com mensagem vazia fica vazio")
        << 200 << QByteArray(R"({"ok":false,"mensagem":""})") << true << app << Tipo::Falha << QString();
    // A message that is not text counts as missing, which brings back the default text.
    QTest::newRow("200 ok falso com mensagem numérica") << 200 << QByteArray(R"({"ok":false,"mensagem":5})") << true
                                                        << app << Tipo::Falha << QStringLiteral("resposta sem ok");
    // The "erro" key is read for error statuses only; on a 200 it has no say.
    QTest::newRow("200 ok falso ignora erro") << 200 << QByteArray(R"({"ok":false,"erro":"x"})") << true << app
                                              << Tipo::Falha << QStringLiteral("resposta sem ok");
    // The body's message is dropped and the text stays empty, because the type alone tells the
    // caller what happened.
    QTest::newRow("401 com token expira a sessão")
        << 401 << QByteArray(R"({"mensagem":"x"})") << true << app << Tipo::SessaoExpirou << QString();
    // Without a token there is no session to expire, so the same status gives another result.
    QTest::newRow("401 sem token é ignorado") << 401 << QByteArray() << false << app << Tipo::Ignorar << QString();
    // The text quotes the server and network error that julgar() sets, followed by advice that
    // semConexao does not have.
    QTest::newRow("status 0 é sem resposta")
        << 0 << QByteArray() << true << app << Tipo::SemResposta
        << QStringLiteral("Não foi possível falar com http://h:8090 (Connection refused). Verifique o endereço, "
                          "a porta 8090 e a rede.");
    // With both keys filled, "mensagem" wins over "erro"; julgarDownload does the opposite.
    QTest::newRow("500 com mensagem") << 500 << QByteArray(R"({"mensagem":"falhou","erro":"e"})") << true << app
                                      << Tipo::Falha << QStringLiteral("falhou");
    QTest::newRow("500 com erro e mensagem vazia")
        << 500 << QByteArray(R"({"mensagem":"","erro":"e"})") << true << app << Tipo::Falha << QStringLiteral("e");
    // A filled "erros" list beats even a filled message. Its items are joined with one space: "um"
    // and "dois" give "um dois".
    QTest::newRow("500 erros substitui a mensagem") << 500 << QByteArray(R"({"mensagem":"m","erros":["um","dois"]})")
                                                    << true << app << Tipo::Falha << QStringLiteral("um dois");
    // An empty list has nothing to show and must not wipe out the text already found.
    QTest::newRow("500 erros vazio mantém o erro")
        << 500 << QByteArray(R"({"erro":"e","erros":[]})") << true << app << Tipo::Falha << QStringLiteral("e");
    // The 3 becomes an empty text but keeps its place, so joining "a", "" and "b" leaves two
    // spaces in "a  b".
    QTest::newRow("422 erros com item não texto")
        << 422 << QByteArray(R"({"erros":["a",3,"b"]})") << true << app << Tipo::Falha << QStringLiteral("a  b");
    QTest::newRow("400 erros não lista") << 400 << QByteArray(R"({"erro":"e","erros":"x"})") << true << app
                                         << Tipo::Falha << QStringLiteral("e");
    // A 404 without content is taken to mean that the page does not exist on that server, and the
    // text names the requested path.
    QTest::newRow("404 vazio diz que o servidor é antigo")
        << 404 << QByteArray() << true << app << Tipo::Falha
        << QStringLiteral("este servidor não tem /app/usuarios.php — ele é de uma versão anterior a essa função");
    QTest::newRow("404 objeto vazio diz que o servidor é antigo")
        << 404 << QByteArray("{}") << true << QStringLiteral("/mapa.php") << Tipo::Falha
        << QStringLiteral("este servidor não tem /mapa.php — ele é de uma versão anterior a essa função");
    // One key is enough to show that a page did answer, so the old-server text would be wrong and
    // the plain status is used.
    QTest::newRow("404 com chave sem texto é HTTP 404")
        << 404 << QByteArray(R"({"ok":false})") << true << app << Tipo::Falha << QStringLiteral("HTTP 404");
    QTest::newRow("404 com mensagem") << 404 << QByteArray(R"({"mensagem":"sumiu"})") << true << app << Tipo::Falha
                                      << QStringLiteral("sumiu");
    QTest::newRow("503 sem corpo") << 503 << QByteArray() << true << app << Tipo::Falha << QStringLiteral("HTTP 503");
    // The status comes before the body: "ok" cannot turn a 400 into a success.
    QTest::newRow("400 com ok verdadeiro continua falha")
        << 400 << QByteArray(R"({"ok":true})") << true << app << Tipo::Falha << QStringLiteral("HTTP 400");
}

// Fills the response by hand instead of calling bruta(), because these rows also vary the token
// flag and the path, which goes into the 404 text.
void TesteRegrasResposta::julgar()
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
    r.servidor = QStringLiteral("http://h:8090");
    r.erroRede = QStringLiteral("Connection refused");
    const DesfechoResposta d = kr::julgarResposta(r);
    QCOMPARE(d.tipo, tipo);
    QCOMPARE(d.texto, texto);
}

// On success the parsed object is handed over with its other keys, so the caller need not parse
// the body again.
void TesteRegrasResposta::sucessoEntregaOObjeto()
{
    kr::RespostaBruta r;
    r.status = 200;
    r.corpo = R"({"ok":true,"lista":[1,2,3]})";
    const DesfechoResposta d = kr::julgarResposta(r);
    QCOMPARE(d.objeto.value(QLatin1String("lista")).toArray().size(), 3);
}

void TesteRegrasResposta::corpoAcimaDoTeto()
{
    // O teto vale antes de tudo: mesmo um 200 com "ok" ou um 401 com token viram falha com o texto dele.
    for (const int status : {200, 401, 0}) {
        kr::RespostaBruta r = bruta(status, R"({"ok":true})");
        r.tinhaToken = true;
        // The field carries the limit that was passed, and the text is made from it: 256 * 1024 *
        // 1024 = 268435456 bytes is shown as 256 MiB.
        r.excedeuLimite = qint64(256) * 1024 * 1024;
        const DesfechoResposta d = kr::julgarResposta(r);
        QCOMPARE(d.tipo, Tipo::Falha);
        QCOMPARE(d.texto, QStringLiteral("a resposta do servidor passou de 256 MiB e foi interrompida"));
    }
    // The body is empty because only the limit matters. The separate rules put their own action in
    // front of the same sentence.
    kr::RespostaBruta r = bruta(200, {});
    // 64 * 1024 = 65536 bytes is a whole number of KiB, so it is shown as 64 KiB.
    r.excedeuLimite = 64 * 1024;
    QCOMPARE(kr::julgarLogin(r).texto,
             QStringLiteral("entrar: a resposta do servidor passou de 64 KiB e foi interrompida"));
    QCOMPARE(kr::julgarRetomada(r).texto,
             QStringLiteral("retomar a sessão: a resposta do servidor passou de 64 KiB e foi interrompida"));
    // A cut answer says nothing about the stored token, so it must not be reported as refused.
    QVERIFY(!kr::julgarRetomada(r).tokenRecusado);
    QCOMPARE(kr::julgarVersao(r).texto,
             QStringLiteral("consultar as versões: a resposta do servidor passou de 64 KiB e foi interrompida"));
    // 1000 is not a whole number of KiB, so it is shown in bytes and not rounded.
    r.excedeuLimite = 1000;
    QCOMPARE(kr::julgarDownload(r, QStringLiteral("baixar a cópia")).texto,
             QStringLiteral("Falha ao baixar a cópia: a resposta do servidor passou de 1000 bytes e foi interrompida"));
    // A 200 would be a success for an upload, and the limit has to win over that as well.
    QVERIFY(!kr::julgarUpload(r, QStringLiteral("enviar")).ok);
}

void TesteRegrasResposta::login_data()
{
    colunasProprias();
    // The token uses letters, digits, each of the permitted signs and "=" at the end, so a
    // narrower rule would lock out a valid login.
    QTest::newRow("200 com ok e token entra")
        << 200 << QByteArray(R"({"ok":true,"token":"abc.DEF-1_2~3+4/5=="})") << true << QString();
    // A login without a token would be useless for later requests, so "ok" alone does not let the
    // user in.
    QTest::newRow("200 com ok sem token não entra")
        << 200 << QByteArray(R"({"ok":true})") << false
        << QStringLiteral("O servidor aceitou o login, mas não enviou o token da sessão.");
    // The raw string leaves \r\n to the JSON parser, which turns it into real line breaks. In an
    // HTTP header a line break ends the line, and the rest of the token would be read as another
    // header.
    QTest::newRow("token com CR LF é recusado")
        << 200 << QByteArray(R"({"ok":true,"token":"abc\r\nX-Injetado: sim"})") << false << kr::textoTokenInvalido();
    QTest::newRow("token com CR LF CR LF é recusado")
        << 200 << QByteArray(R"({"ok":true,"token":"a\r\n\r\nGET /estado.php HTTP/1.1"})") << false
        << kr::textoTokenInvalido();
    QTest::newRow("token com espaço é recusado")
        << 200 << QByteArray(R"({"ok":true,"token":"a b"})") << false << kr::textoTokenInvalido();
    // A number is treated as no token at all, so the text says it was not sent and not that it is
    // invalid.
    QTest::newRow("token não texto conta como ausente")
        << 200 << QByteArray(R"({"ok":true,"token":5})") << false
        << QStringLiteral("O servidor aceitou o login, mas não enviou o token da sessão.");
    // A 200 without "ok" gets the same default text as an empty 401.
    QTest::newRow("200 sem ok") << 200 << QByteArray("{}") << false << QStringLiteral("Usuário ou senha inválidos.");
    // The server's own message replaces the default text when there is one.
    QTest::newRow("401 com mensagem") << 401 << QByteArray(R"({"mensagem":"conta bloqueada"})") << false
                                      << QStringLiteral("conta bloqueada");
    QTest::newRow("401 vazio") << 401 << QByteArray() << false << QStringLiteral("Usuário ou senha inválidos.");
    // This status has its own default, so that the user waits instead of doubting the password.
    QTest::newRow("429 vazio") << 429 << QByteArray() << false
                               << QStringLiteral("Muitas tentativas desta origem. Aguarde e tente de novo.");
    QTest::newRow("sem resposta") << 0 << QByteArray() << false << semConexao;
}

void TesteRegrasResposta::login()
{
    QFETCH(int, status);
    QFETCH(QByteArray, corpo);
    QFETCH(bool, ok);
    QFETCH(QString, texto);
    const kr::DesfechoSessao d = kr::julgarLogin(bruta(status, corpo));
    QCOMPARE(d.ok, ok);
    QCOMPARE(d.texto, texto);
    // The token is filled exactly when the login worked. A refused one must not travel on in the
    // result, where a caller could store it by mistake.
    QCOMPARE(d.token.isEmpty(), !ok);
}

void TesteRegrasResposta::retomada_data()
{
    colunasProprias();
    // Comes after the four common columns, so it is the last value in each row.
    QTest::addColumn<bool>("recusado");
    QTest::newRow("200 com ok retoma") << 200 << QByteArray(R"({"ok":true})") << true << QString() << false;
    // The only row that marks the token as refused: a 401 is the server's clear word on it, while
    // the other failures leave it undecided.
    QTest::newRow("401 recusa o token") << 401 << QByteArray() << false
                                        << QStringLiteral(
                                               "A sessão guardada expirou ou foi encerrada. Entre com a senha.")
                                        << true;
    // Without "ok" even a 200 does not resume the session; the text gives the status and the token
    // is not marked as refused.
    QTest::newRow("200 ok falso") << 200 << QByteArray(R"({"ok":false})") << false
                                  << QStringLiteral("O servidor respondeu HTTP 200 ao retomar a sessão.") << false;
    QTest::newRow("500") << 500 << QByteArray() << false
                         << QStringLiteral("O servidor respondeu HTTP 500 ao retomar a sessão.") << false;
    // A network that is down must not cost the user the stored session, so the token is not
    // refused.
    QTest::newRow("sem resposta guarda o token") << 0 << QByteArray() << false << semConexao << false;
}

void TesteRegrasResposta::retomada()
{
    QFETCH(int, status);
    QFETCH(QByteArray, corpo);
    QFETCH(bool, ok);
    QFETCH(QString, texto);
    QFETCH(bool, recusado);
    const kr::DesfechoSessao d = kr::julgarRetomada(bruta(status, corpo));
    QCOMPARE(d.ok, ok);
    QCOMPARE(d.texto, texto);
    // Checked apart from ok, because a failure with the token refused and one without call for
    // different actions.
    QCOMPARE(d.tokenRecusado, recusado);
}

void TesteRegrasResposta::versao_data()
{
    colunasProprias();
    QTest::newRow("200 com ok") << 200 << QByteArray(R"({"ok":true,"apps":{}})") << true << QString();
    QTest::newRow("200 sem ok") << 200 << QByteArray("{}") << false
                                << QStringLiteral("O servidor respondeu HTTP 200 em /versao.php.");
    // A 404 and a 400 share one text: both are read as a server that has no version page.
    QTest::newRow("404 não informa versões")
        << 404 << QByteArray() << false << QStringLiteral("Este servidor não informa versões (não tem /versao.php).");
    QTest::newRow("400 não informa versões")
        << 400 << QByteArray() << false << QStringLiteral("Este servidor não informa versões (não tem /versao.php).");
    // Unlike in julgarResposta, a 401 has no special meaning here and does not expire the session.
    QTest::newRow("401 é um status como outro")
        << 401 << QByteArray() << false << QStringLiteral("O servidor respondeu HTTP 401 em /versao.php.");
    QTest::newRow("sem resposta") << 0 << QByteArray() << false << semConexao;
}

void TesteRegrasResposta::versao()
{
    QFETCH(int, status);
    QFETCH(QByteArray, corpo);
    QFETCH(bool, ok);
    QFETCH(QString, texto);
    const kr::DesfechoPedido d = kr::julgarVersao(bruta(status, corpo));
    QCOMPARE(d.ok, ok);
    QCOMPARE(d.texto, texto);
}

void TesteRegrasResposta::download_data()
{
    colunasProprias();
    // The body of a download is the file itself, so an empty one is valid.
    QTest::newRow("200 vazio é sucesso") << 200 << QByteArray() << true << QString();
    // A downloaded file may itself be JSON with "ok" false, so the body of a 200 is not judged.
    QTest::newRow("200 com ok falso é sucesso") << 200 << QByteArray(R"({"ok":false})") << true << QString();
    // With both keys present "erro" wins. The text is "Falha ao " plus the action given by the
    // caller, here "baixar".
    QTest::newRow("403 com erro") << 403 << QByteArray(R"({"erro":"sem direito","mensagem":"m"})") << false
                                  << QStringLiteral("Falha ao baixar: sem direito");
    QTest::newRow("401 é um status como outro")
        << 401 << QByteArray() << false << QStringLiteral("Falha ao baixar: HTTP 401");
    // Success means exactly 200, so a 204 is a failure even though it is a 2xx status.
    QTest::newRow("204 não é sucesso") << 204 << QByteArray() << false << QStringLiteral("Falha ao baixar: HTTP 204");
    QTest::newRow("sem resposta") << 0 << QByteArray() << false << semConexao;
}

void TesteRegrasResposta::download()
{
    QFETCH(int, status);
    QFETCH(QByteArray, corpo);
    QFETCH(bool, ok);
    QFETCH(QString, texto);
    const kr::DesfechoPedido d = kr::julgarDownload(bruta(status, corpo), QStringLiteral("baixar"));
    QCOMPARE(d.ok, ok);
    QCOMPARE(d.texto, texto);
}

void TesteRegrasResposta::upload_data()
{
    colunasProprias();
    // A 200 means that the upload was answered. The object is passed on with its "ok" false, and
    // it is up to the caller to look inside.
    QTest::newRow("200 com ok falso entrega o objeto")
        << 200 << QByteArray(R"({"ok":false,"erro":"x"})") << true << QString();
    // Joining "", "a", "" (from the 3) and "b" gives " a  b". The space in front is removed, and
    // the two in the middle stay.
    QTest::newRow("500 erros concatenados") << 500 << QByteArray(R"({"erros":["", "a", 3, "b"],"erro":"e"})") << false
                                            << QStringLiteral("Falha ao enviar: a  b");
    // A list holding only an empty text joins to nothing, so "erro" is used as if the list were
    // empty.
    QTest::newRow("500 erros vazios caem no erro")
        << 500 << QByteArray(R"({"erros":[""],"erro":"e"})") << false << QStringLiteral("Falha ao enviar: e");
    QTest::newRow("413 vazio") << 413 << QByteArray() << false << QStringLiteral("Falha ao enviar: HTTP 413");
    QTest::newRow("sem resposta") << 0 << QByteArray() << false << semConexao;
}

void TesteRegrasResposta::upload()
{
    QFETCH(int, status);
    QFETCH(QByteArray, corpo);
    QFETCH(bool, ok);
    QFETCH(QString, texto);
    const kr::DesfechoPedido d = kr::julgarUpload(bruta(status, corpo), QStringLiteral("enviar"));
    QCOMPARE(d.ok, ok);
    QCOMPARE(d.texto, texto);
    // Relies on the single success row, whose body has "erro" set to "x"; a new success row would
    // need the same key and value.
    if (ok)
        QCOMPARE(d.objeto.value(QLatin1String("erro")).toString(), QStringLiteral("x"));
}

void TesteRegrasResposta::tokenValido_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("valido");
    QTest::newRow("hexadecimal") << QStringLiteral("0123abcdef") << true;
    // One lower-case letter, one capital, a digit and the six signs - . _ ~ + / in a single token.
    QTest::newRow("todos os sinais permitidos") << QStringLiteral("aZ9-._~+/") << true;
    // "=" is accepted at the end only, and more than one may stand there. The rows below refuse it
    // alone and in the middle.
    QTest::newRow("iguais no fim") << QStringLiteral("abc==") << true;
    QTest::newRow("vazio") << QString() << false;
    QTest::newRow("só iguais") << QStringLiteral("==") << false;
    QTest::newRow("igual no meio") << QStringLiteral("a=b") << false;
    // Here the escapes belong to C++, so the text already holds real line breaks, without passing
    // through JSON as in login_data().
    QTest::newRow("CR LF") << QStringLiteral("abc\r\nX-Injetado: sim") << false;
    QTest::newRow("espaço") << QStringLiteral("a b") << false;
    // Letters means the ASCII ones: a check by Unicode letter class would let the "ã" through and
    // fail this row.
    QTest::newRow("letra acentuada") << QStringLiteral("sessão") << false;
    QTest::newRow("dois-pontos") << QStringLiteral("a:b") << false;
}

void TesteRegrasResposta::tokenValido()
{
    QFETCH(QString, token);
    QFETCH(bool, valido);
    QCOMPARE(kr::tokenValido(token), valido);
}

QTEST_GUILESS_MAIN(TesteRegrasResposta)
#include "TesteRegrasResposta.moc"
