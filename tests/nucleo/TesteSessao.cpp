// Login, retomada, encerramento e o teste de permissões da sessão.
#include <memory>

#include <QJsonArray>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include "ServidorSimulado.h"
#include "SessaoSimulada.h"
#include "nucleo/ClienteApi.h"

using kr::RespostaSimulada;

// Checks how kr::ClienteApi opens, resumes, closes and queries a session, using a simulated server
// that records the requests it gets. Before a test runs, init builds a new client and server and
// registers two accounts; cleanup destroys them. The tests call entrar, retomar or sair, wait for
// the signal or callback, then compare its values with the session the client holds and with the
// recorded requests. The server answers from its accounts and open tokens unless roteirizar has
// set a fixed reply for that path, which must happen before the call under test.
class TesteSessao : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void loginPreencheASessao();
    void loginRecusado_data();
    void loginRecusado();
    void loginSemTokenNaoAbreSessao();
    void segundoLoginSubstituiTudo();
    void retomar_data();
    void retomar();
    void retomarSemConexaoNaoRecusaOToken();
    void sairEncerraNoServidorEAqui();
    void sairSemServidorAindaChamaDepois();
    void sairComServidorMudoEsperaOLimite();
    void pode_data();
    void pode();

private:
    // Owns the client and the server. m_srv and m_api are borrowed from it and must not be used
    // once it is reset.
    std::unique_ptr<kr::SessaoSimulada> m_sessao;
    kr::ServidorSimulado* m_srv = nullptr;
    kr::ClienteApi* m_api = nullptr;
};

// Qt Test calls this before each test function and again before each data row, so tokens, scripted
// replies and recorded requests from one case can't reach the next. That is why the tests can take
// first() of the requests to a path.
void TesteSessao::init()
{
    m_sessao = std::make_unique<kr::SessaoSimulada>();
    m_srv = &m_sessao->servidor();
    m_api = &m_sessao->api();
    // A failure here makes Qt Test skip the test body, so a server without an address shows up at
    // this line and not as a timeout later.
    QVERIFY(!m_srv->url().isEmpty());
    // The spaces around the password matter: loginPreencheASessao expects them to arrive
    // unchanged, so a client that trims the field would fail there.
    kr::ContaSimulada ana{7,
                          QStringLiteral("Ana Lima"),
                          QStringLiteral("ana"),
                          QStringLiteral(" segredo "),
                          QStringLiteral("ADMINISTRADOR"),
                          {}};
    ana.permissoes.insert(QStringLiteral("mapa"), {QStringLiteral("ver"), QStringLiteral("editar")});
    m_srv->adicionarConta(ana);
    // Beto's permissions don't overlap with Ana's: she has "mapa", he has "servidor".
    // segundoLoginSubstituiTudo depends on this to tell a replaced session from a merged one.
    kr::ContaSimulada beto{
        8, QStringLiteral("Beto"), QStringLiteral("beto"), QStringLiteral("b"), QStringLiteral("VISITANTE"), {}};
    beto.permissoes.insert(QStringLiteral("servidor"), {QStringLiteral("ver")});
    m_srv->adicionarConta(beto);
}

void TesteSessao::cleanup()
{
    m_sessao.reset();
    m_srv = nullptr;
    m_api = nullptr;
}

// Follows one good login from both ends: first the session the client filled in, then the request
// the server recorded.
void TesteSessao::loginPreencheASessao()
{
    QSignalSpy entrou(m_api, &kr::ClienteApi::entrou);
    m_api->entrar(QStringLiteral("ana"), QStringLiteral(" segredo "));
    QVERIFY(entrou.wait(20000));
    QCOMPARE(entrou.first().at(0).toBool(), true);
    QCOMPARE(entrou.first().at(1).toString(), QString());

    const kr::Sessao& s = m_api->sessao();
    // The server chooses the token, so the test looks for it among the active ones instead of
    // comparing it with a fixed text.
    QVERIFY(m_srv->tokensAtivos().contains(s.token));
    QCOMPARE(s.codigo, 7);
    QCOMPARE(s.nome, QStringLiteral("Ana Lima"));
    QCOMPARE(s.usuario, QStringLiteral("ana"));
    QCOMPARE(s.permissao, QStringLiteral("ADMINISTRADOR"));
    QVERIFY(!s.expira_em.isEmpty());
    QVERIFY(s.pode(QStringLiteral("mapa"), QStringLiteral("editar")));

    const auto req = m_srv->requisicoesPara(QStringLiteral("/autenticacao.php")).first();
    QCOMPARE(req.metodo, QStringLiteral("POST"));
    // No session exists yet, so the login must go out without a token header.
    QVERIFY(!req.temCabecalho("Authorization"));
    QCOMPARE(req.cabecalho("Content-Type"), QByteArray("application/json"));
    const QJsonObject corpo = req.json();
    QCOMPARE(corpo.value(QLatin1String("usuario")).toString(), QStringLiteral("ana"));
    QCOMPARE(corpo.value(QLatin1String("senha")).toString(), QStringLiteral(" segredo "));
    QVERIFY(!corpo.value(QLatin1String("cliente")).toString().isEmpty());
}

// The expected texts give the order of choice: a "mensagem" in the body wins; without one, 429 has
// its own text and the other statuses here, even 200 and 500, fall back to the wrong-password
// text.
void TesteSessao::loginRecusado_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("401 com mensagem") << 401 << QByteArray(R"({"ok":false,"mensagem":"Conta bloqueada."})")
                                      << QStringLiteral("Conta bloqueada.");
    QTest::newRow("401 vazio") << 401 << QByteArray() << QStringLiteral("Usuário ou senha inválidos.");
    QTest::newRow("429 vazio") << 429 << QByteArray()
                               << QStringLiteral("Muitas tentativas desta origem. Aguarde e tente de novo.");
    QTest::newRow("429 com mensagem") << 429 << QByteArray(R"({"mensagem":"Espere 5 min."})")
                                      << QStringLiteral("Espere 5 min.");
    // A token in the body is not enough: without "ok" the login counts as refused and the session
    // stays closed.
    QTest::newRow("200 sem ok") << 200 << QByteArray(R"({"token":"t"})")
                                << QStringLiteral("Usuário ou senha inválidos.");
    QTest::newRow("500 sem JSON") << 500 << QByteArray("oops") << QStringLiteral("Usuário ou senha inválidos.");
}

void TesteSessao::loginRecusado()
{
    QFETCH(int, status);
    QFETCH(QByteArray, corpo);
    QFETCH(QString, texto);
    // The scripted reply replaces the account check, so the outcome depends on the row and not on
    // the password sent below.
    m_srv->roteirizar(QStringLiteral("/autenticacao.php"), RespostaSimulada::bruta(status, corpo));
    QSignalSpy entrou(m_api, &kr::ClienteApi::entrou);
    m_api->entrar(QStringLiteral("ana"), QStringLiteral("x"));
    QVERIFY(entrou.wait(20000));
    QCOMPARE(entrou.first().at(0).toBool(), false);
    QCOMPARE(entrou.first().at(1).toString(), texto);
    QVERIFY(!m_api->sessao().logado());
}

// The reply accepts the login and carries user code 3 but no token. The code must still be 0
// afterwards, so user data may not stay in the session when the token is missing.
void TesteSessao::loginSemTokenNaoAbreSessao()
{
    m_srv->roteirizar(QStringLiteral("/autenticacao.php"),
                      RespostaSimulada::ok({{QStringLiteral("usuario"), QJsonObject{{QStringLiteral("codigo"), 3}}}}));
    QSignalSpy entrou(m_api, &kr::ClienteApi::entrou);
    m_api->entrar(QStringLiteral("ana"), QStringLiteral("x"));
    QVERIFY(entrou.wait(20000));
    QCOMPARE(entrou.first().at(0).toBool(), false);
    QCOMPARE(entrou.first().at(1).toString(),
             QStringLiteral("O servidor aceitou o login, mas não enviou o token da sessão."));
    QCOMPARE(m_api->sessao().codigo, 0);
}

void TesteSessao::segundoLoginSubstituiTudo()
{
    QSignalSpy entrou(m_api, &kr::ClienteApi::entrou);
    m_api->entrar(QStringLiteral("ana"), QStringLiteral(" segredo "));
    QVERIFY(entrou.wait(20000));
    const QString primeiro = m_api->sessao().token;
    m_api->entrar(QStringLiteral("beto"), QStringLiteral("b"));
    // wait() returns true only for a signal emitted after it is called, so the same spy serves all
    // three logins and the first emission can't satisfy this line.
    QVERIFY(entrou.wait(20000));
    QVERIFY(m_api->sessao().token != primeiro);
    QCOMPARE(m_api->sessao().codigo, 8);
    // Ana could see "mapa"; if the new login merged permissions instead of replacing them, this
    // would still be true.
    QVERIFY(!m_api->sessao().pode(QStringLiteral("mapa"), QStringLiteral("ver")));
    QVERIFY(m_api->sessao().pode(QStringLiteral("servidor"), QStringLiteral("ver")));

    // Falha depois de um login bom não mexe na sessão.
    m_api->entrar(QStringLiteral("beto"), QStringLiteral("errada"));
    QVERIFY(entrou.wait(20000));
    QCOMPARE(m_api->sessao().codigo, 8);
}

void TesteSessao::retomar_data()
{
    QTest::addColumn<bool>("tokenValido");
    QTest::addColumn<QByteArray>("roteiro"); // vazio: o servidor decide
    // This is the column retomar() tests: 0 leaves the answer to the simulated server, any other
    // value scripts a reply with that status and the body in "roteiro".
    QTest::addColumn<int>("statusRoteiro");
    QTest::addColumn<bool>("ok");
    // True just for the token the server itself turned down. A 500, or a 200 with "ok" false,
    // fails the resumption without saying that the token is bad.
    QTest::addColumn<bool>("recusado");
    QTest::addColumn<QString>("texto");
    QTest::newRow("token válido") << true << QByteArray() << 0 << true << false << QString();
    QTest::newRow("token revogado") << false << QByteArray() << 0 << false << true
                                    << QStringLiteral("A sessão guardada expirou ou foi encerrada. Entre com a senha.");
    QTest::newRow("200 com ok falso") << true << QByteArray(R"({"ok":false})") << 200 << false << false
                                      << QStringLiteral("O servidor respondeu HTTP 200 ao retomar a sessão.");
    QTest::newRow("500") << true << QByteArray("x") << 500 << false << false
                         << QStringLiteral("O servidor respondeu HTTP 500 ao retomar a sessão.");
}

void TesteSessao::retomar()
{
    QFETCH(bool, tokenValido);
    QFETCH(QByteArray, roteiro);
    QFETCH(int, statusRoteiro);
    QFETCH(bool, ok);
    QFETCH(bool, recusado);
    QFETCH(QString, texto);

    // abrirSessao gives a token the server knows without the client logging in, so /sessao.php is
    // the first request this client makes. "velho" was not opened here, so the server refuses it.
    const QString token = tokenValido ? m_srv->abrirSessao(QStringLiteral("ana")) : QStringLiteral("velho");
    if (statusRoteiro)
        m_srv->roteirizar(QStringLiteral("/sessao.php"), RespostaSimulada::bruta(statusRoteiro, roteiro));
    QSignalSpy retomou(m_api, &kr::ClienteApi::retomou);
    QSignalSpy expirou(m_api, &kr::ClienteApi::sessaoExpirou);
    m_api->retomar(token);
    QVERIFY(retomou.wait(20000));
    QCOMPARE(retomou.first().at(0).toBool(), ok);
    QCOMPARE(retomou.first().at(1).toBool(), recusado);
    QCOMPARE(retomou.first().at(2).toString(), texto);
    // A refused token at this stage is reported through retomou alone; sessaoExpirou must stay
    // silent.
    QCOMPARE(expirou.size(), 0);
    // The token is kept only if the resumption worked; after a failure the session must hold none.
    QCOMPARE(m_api->sessao().token, ok ? token : QString());
    if (ok)
        QCOMPARE(m_api->sessao().nome, QStringLiteral("Ana Lima"));

    const auto req = m_srv->requisicoesPara(QStringLiteral("/sessao.php")).first();
    QCOMPARE(req.metodo, QStringLiteral("GET"));
    QCOMPARE(req.cabecalho("Authorization"), "Bearer " + token.toUtf8());
    QVERIFY(!req.temCabecalho("Content-Type"));
}

// With no connection, both ok and recusado must be false: nobody judged the token, so it can't be
// reported as refused.
void TesteSessao::retomarSemConexaoNaoRecusaOToken()
{
    QTcpServer s;
    // Port 0 lets the system pick a free port. The number has to be read before close(); after
    // that nothing listens there and the connection fails.
    s.listen(QHostAddress::LocalHost, 0);
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(s.serverPort());
    s.close();
    m_api->definirServidor(base);
    QSignalSpy retomou(m_api, &kr::ClienteApi::retomou);
    m_api->retomar(QStringLiteral("t"));
    QVERIFY(retomou.wait(20000));
    QCOMPARE(retomou.first().at(0).toBool(), false);
    QCOMPARE(retomou.first().at(1).toBool(), false);
    const QString texto = retomou.first().at(2).toString();
    // Only the start and the end are compared, because the text between the parentheses is the
    // network error, which varies by system.
    QVERIFY2(texto.startsWith(QStringLiteral("Não foi possível falar com %1 (").arg(base))
                 && texto.endsWith(QStringLiteral(").")),
             qPrintable(texto));
}

void TesteSessao::sairEncerraNoServidorEAqui()
{
    QSignalSpy entrou(m_api, &kr::ClienteApi::entrou);
    m_api->entrar(QStringLiteral("ana"), QStringLiteral(" segredo "));
    QVERIFY(entrou.wait(20000));
    const QString token = m_api->sessao().token;

    int depois = 0;
    m_api->sair([&]() { ++depois; });
    // A sessão some já no envio, antes da resposta.
    QVERIFY(!m_api->sessao().logado());
    // With a token to close, the callback must wait for the request to finish. It is still 0 here
    // because the event loop hasn't run since sair(); QTRY_COMPARE below runs it.
    QCOMPARE(depois, 0);
    QTRY_COMPARE(depois, 1);
    QVERIFY(!m_srv->tokensAtivos().contains(token));
    const auto req = m_srv->requisicoesPara(QStringLiteral("/app/logout.php")).first();
    QCOMPARE(req.metodo, QStringLiteral("POST"));
    QCOMPARE(req.corpo, QByteArray("{}"));
    QCOMPARE(req.cabecalho("Authorization"), "Bearer " + token.toUtf8());

    // Segunda vez: sem token, chama `depois` na hora e não manda nada.
    m_api->sair([&]() { ++depois; });
    // Compared without waiting: with no session the callback has to run inside sair() itself,
    // taking the count from 1 to 2.
    QCOMPARE(depois, 2);
    QCOMPARE(m_srv->requisicoesPara(QStringLiteral("/app/logout.php")).size(), 1);
    // An empty callback must be accepted too; the test passes if the call simply returns.
    m_api->sair({});
}

// The session is opened while the server is up and closed after it is gone, so the logout request
// fails and the callback must run all the same.
void TesteSessao::sairSemServidorAindaChamaDepois()
{
    const QString token = m_srv->abrirSessao(QStringLiteral("ana"));
    QSignalSpy retomou(m_api, &kr::ClienteApi::retomou);
    m_api->retomar(token);
    QVERIFY(retomou.wait(20000));
    m_sessao->derrubarServidor(); // servidor fora do ar
    // Cleared so that the rest of the test can't use a server that was taken down.
    m_srv = nullptr;
    bool depois = false;
    m_api->sair([&]() { depois = true; });
    QTRY_VERIFY(depois);
}

void TesteSessao::sairComServidorMudoEsperaOLimite()
{
    const QString token = m_srv->abrirSessao(QStringLiteral("ana"));
    QSignalSpy retomou(m_api, &kr::ClienteApi::retomou);
    m_api->retomar(token);
    QVERIFY(retomou.wait(20000));
    kr::ClienteApi::LimitesTempo limites;
    // Set after the resumption, so the short limit applies to the logout alone. The 10000 ms wait
    // below is far longer than these 150 ms, which leaves room for a slow machine.
    limites.sair = 150;
    m_api->definirLimitesTempo(limites);
    m_srv->roteirizar(QStringLiteral("/app/logout.php"), RespostaSimulada::semResposta());
    bool depois = false;
    m_api->sair([&]() { depois = true; });
    QTRY_VERIFY_WITH_TIMEOUT(depois, 10000);
}

// The rows are read against the permissions built in pode(): "mapa" is a list with "ver" and
// "editar", "redes" is a plain text and "hierarquia" is a list holding the number 5.
void TesteSessao::pode_data()
{
    QTest::addColumn<QString>("modulo");
    QTest::addColumn<QString>("acao");
    QTest::addColumn<bool>("esperado");
    QTest::newRow("ação listada") << QStringLiteral("mapa") << QStringLiteral("editar") << true;
    QTest::newRow("ação não listada") << QStringLiteral("mapa") << QStringLiteral("criar") << false;
    // "redes" holds the text "ver", equal to the action asked for, yet it grants nothing because
    // it is not a list.
    QTest::newRow("módulo que não é lista") << QStringLiteral("redes") << QStringLiteral("ver") << false;
    QTest::newRow("módulo ausente") << QStringLiteral("usuarios") << QStringLiteral("ver") << false;
    QTest::newRow("maiúsculas contam") << QStringLiteral("Mapa") << QStringLiteral("ver") << false;
    QTest::newRow("ação com acento difere") << QStringLiteral("mapa") << QStringLiteral("vêr") << false;
    // The number 5 is not text and reads as an empty string, so asking for an empty action finds a
    // match and gives true.
    QTest::newRow("item não texto vira vazio") << QStringLiteral("hierarquia") << QString() << true;
}

void TesteSessao::pode()
{
    QFETCH(QString, modulo);
    QFETCH(QString, acao);
    QFETCH(bool, esperado);
    const QJsonObject usuario{
        {QStringLiteral("codigo"), 1},
        {QStringLiteral("permissoes"),
         QJsonObject{{QStringLiteral("mapa"), QJsonArray{QStringLiteral("ver"), QStringLiteral("editar")}},
                     {QStringLiteral("redes"), QStringLiteral("ver")},
                     {QStringLiteral("hierarquia"), QJsonArray{5}}}},
    };
    // With a scripted reply the token "t" needs no open session on the server, and the permissions
    // can have shapes that an account wouldn't give.
    m_srv->roteirizar(QStringLiteral("/sessao.php"), RespostaSimulada::ok({{QStringLiteral("usuario"), usuario}}));
    QSignalSpy retomou(m_api, &kr::ClienteApi::retomou);
    m_api->retomar(QStringLiteral("t"));
    QVERIFY(retomou.wait(20000));
    QCOMPARE(m_api->sessao().pode(modulo, acao), esperado);
    // The malformed module stays in the stored permissions; it is pode() that refuses it.
    QVERIFY(m_api->sessao().permissoes.contains(QStringLiteral("redes")));
    QCOMPARE(kr::Sessao().pode(QStringLiteral("mapa"), QStringLiteral("ver")), false);
}

// Starts a QCoreApplication, which supplies the event loop the signals need without requiring a
// display.
QTEST_GUILESS_MAIN(TesteSessao)
#include "TesteSessao.moc"
