// Transporte do cliente contra o servidor simulado: o que sai na rede e o que
// chega a sinais e retornos.
#include <memory>

#include <QJsonArray>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include "ServidorSimulado.h"
#include "SessaoSimulada.h"
#include "nucleo/ClienteApi.h"

using kr::RespostaSimulada;

// Drives a real kr::ClienteApi against a kr::ServidorSimulado and compares both ends: the requests
// the server recorded and the signals and callbacks the client fired. QtTest runs init() before
// each test function and each data row and cleanup() after it, so sessions, scripts and recorded
// requests don't carry over. A test usually logs in through logar(), scripts an answer with
// roteirizar(), makes the call and spins the event loop until a signal or callback arrives. Spies
// and scripts must be in place before that loop runs. Three failure styles are pinned down: common
// requests, file transfers, and calls that fail before reaching the network.
class TesteClienteApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void definirServidorLimpaOEndereco();
    void semServidorFalhaSemRede();
    void metodoEHeaders();
    void semTokenNaoHaAutorizacao();
    void falhaComRespostaHttp_data();
    void falhaComRespostaHttp();
    void naoAutorizadoLimpaASessaoUmaVez();
    void contextoDestruidoNaoRecebeRetorno();
    void conexaoRecusada();
    void limiteDeTempoDaRequisicao();
    void redirecionamentoParaOutraOrigemNaoLevaOToken();
    void baixarArquivo();
    void baixarArquivoFalhas();
    void enviarArquivo();
    void enviarArquivoFalhas();
    void buscarCredencial();

private:
    void logar();
    static quint16 portaFechada();

    // Owns both the simulated server and the client. m_srv and m_api are borrowed pointers into
    // it, valid from init() until cleanup() resets it.
    std::unique_ptr<kr::SessaoSimulada> m_sessao;
    kr::ServidorSimulado* m_srv = nullptr;
    kr::ClienteApi* m_api = nullptr;
};

// Gets a port where nobody listens: binding to port 0 lets the system pick a free one, which is
// then released. conexaoRecusada() builds its address from it.
quint16 TesteClienteApi::portaFechada()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    // Must be read before close(), because serverPort() returns 0 once the socket is no longer
    // listening.
    const quint16 p = s.serverPort();
    s.close();
    return p;
}

// Builds a fresh session and registers the two accounts the tests log in with. The accounts live
// in the simulated server, so they have to be added again for each test.
void TesteClienteApi::init()
{
    m_sessao = std::make_unique<kr::SessaoSimulada>();
    m_srv = &m_sessao->servidor();
    m_api = &m_sessao->api();
    // A failure here makes QtTest skip the test function, so no test runs against a server without
    // an address.
    QVERIFY(!m_srv->url().isEmpty());
    // The account logar() uses. Its rights matter to buscarCredencial(), where the same credential
    // that ana reads is refused to beto.
    kr::ContaSimulada ana{
        7, QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("segredo"), QStringLiteral("ADMINISTRADOR"),
        {}};
    ana.permissoes.insert(QStringLiteral("configuracoes"), {QStringLiteral("ver"), QStringLiteral("editar")});
    ana.permissoes.insert(QStringLiteral("dispositivos"), {QStringLiteral("editar")});
    m_srv->adicionarConta(ana);
    // Has an empty permission map on purpose: it is the account that must be refused.
    kr::ContaSimulada beto{
        8, QStringLiteral("Beto"), QStringLiteral("beto"), QStringLiteral("outra"), QStringLiteral("VISITANTE"), {}};
    m_srv->adicionarConta(beto);
}

// Destroys the session first and then clears the two borrowed pointers, which would otherwise
// point into freed objects until the next init().
void TesteClienteApi::cleanup()
{
    m_sessao.reset();
    m_srv = nullptr;
    m_api = nullptr;
}

// Logs in as ana and waits for entrou, whose first argument tells success from refusal. Tests that
// check the Authorization header or the session state depend on it; the others skip it and run
// without a token.
void TesteClienteApi::logar()
{
    QSignalSpy entrou(m_api, &kr::ClienteApi::entrou);
    m_api->entrar(QStringLiteral("ana"), QStringLiteral("segredo"));
    QVERIFY(entrou.wait(20000));
    QCOMPARE(entrou.first().at(0).toBool(), true);
    // Drops the login request from the record. Without this, naoAutorizadoLimpaASessaoUmaVez()
    // would count 3 requests where it expects 2.
    m_srv->limparRegistro();
}

// Checks that blanks and trailing slashes are both removed. In the sample the space and tab come
// after the two slashes, so cutting slashes without first trimming the blanks would leave them in
// place.
void TesteClienteApi::definirServidorLimpaOEndereco()
{
    kr::ClienteApi api;
    api.definirServidor(QStringLiteral("  http://10.0.0.5:8090// \t"));
    QCOMPARE(api.servidor(), QStringLiteral("http://10.0.0.5:8090"));
    // An address made of blanks ends up as no address at all, not as a string of spaces.
    api.definirServidor(QStringLiteral("   "));
    QCOMPARE(api.servidor(), QString());
}

// With no address the error callback runs inside consultarApp() itself, so the locals can be
// compared without waiting on the event loop.
void TesteClienteApi::semServidorFalhaSemRede()
{
    kr::ClienteApi api;
    QSignalSpy falhou(&api, &kr::ClienteApi::falhou);
    QSignalSpy gravou(&api, &kr::ClienteApi::gravou);
    QString erro;
    bool ok = false;
    api.consultarApp(
        QStringLiteral("/x.php"), [&](const QJsonObject&) { ok = true; }, QStringLiteral("carregar"), nullptr,
        [&](const QString& e) { erro = e; });
    // Síncrono: nada foi à rede.
    QCOMPARE(erro, QStringLiteral("Endereço do servidor não configurado."));
    // The signal carries the bare text, without the "carregar: " prefix, and gravou stays silent.
    // conexaoRecusada() expects the same, as there was no HTTP answer there either.
    QCOMPARE(falhou.size(), 1);
    QCOMPARE(falhou.first().first().toString(), erro);
    QCOMPARE(gravou.size(), 0);
    QVERIFY(!ok);
}

// Sends three requests to x.php and one to y.php, then reads from the server's record the method,
// headers, query and body that went out.
void TesteClienteApi::metodoEHeaders()
{
    logar();
    const QString token = m_api->sessao().token;
    int respostas = 0;
    auto contar = [&](const QJsonObject&) { ++respostas; };
    // The method is compared by exact case: "GET" leaves as GET, while "get" leaves as POST. That
    // is why the sorted list below has one GET and two POSTs.
    for (const char* metodo : {"GET", "get", "POST"}) {
        m_srv->roteirizar(QStringLiteral("/app/x.php"), RespostaSimulada::ok());
        // requisitar() takes the full path, /app included, while enviarApp() and consultarApp()
        // take "/y.php" and add /app themselves. The query string is no part of the path used for
        // scripting and lookup.
        m_api->requisitar(QLatin1String(metodo), QStringLiteral("/app/x.php?a=1"), QJsonObject(), contar,
                          QStringLiteral("testar"), nullptr);
    }
    m_srv->roteirizar(QStringLiteral("/app/y.php"), RespostaSimulada::ok());
    m_api->enviarApp(QStringLiteral("/y.php"), {{QStringLiteral("nome"), QStringLiteral("ç")}}, contar,
                     QStringLiteral("salvar"), nullptr);
    // Waits for all 3 + 1 answers, since the record is complete by then.
    QTRY_COMPARE(respostas, 4);

    const auto x = m_srv->requisicoesPara(QStringLiteral("/app/x.php"));
    QCOMPARE(x.size(), 3);
    QStringList metodos;
    for (const auto& r : x) {
        metodos << r.metodo;
        QCOMPARE(r.cabecalho("Content-Type"), QByteArray("application/json"));
        QCOMPARE(r.cabecalho("Authorization"), "Bearer " + token.toUtf8());
        QCOMPARE(r.consulta.queryItemValue(QStringLiteral("a")), QStringLiteral("1"));
    }
    // The three requests are in flight together, so their arrival order isn't fixed; sorting makes
    // the comparison independent of it.
    metodos.sort();
    QCOMPARE(metodos, (QStringList{QStringLiteral("GET"), QStringLiteral("POST"), QStringLiteral("POST")}));
    // An empty object still goes out as "{}", so a POST doesn't arrive with an empty body.
    for (const auto& r : x)
        if (r.metodo == QLatin1String("POST"))
            QCOMPARE(r.corpo, QByteArray("{}"));
    const auto y = m_srv->requisicoesPara(QStringLiteral("/app/y.php"));
    QCOMPARE(y.size(), 1);
    QCOMPARE(y.first().corpo, QByteArray("{\"nome\":\"\xc3\xa7\"}"));
}

// Runs without logar(), so there is no token. The header must then be absent altogether, not
// present with an empty Bearer value.
void TesteClienteApi::semTokenNaoHaAutorizacao()
{
    m_srv->roteirizar(QStringLiteral("/app/x.php"), RespostaSimulada::ok());
    bool ok = false;
    m_api->consultarApp(
        QStringLiteral("/x.php"), [&](const QJsonObject&) { ok = true; }, QStringLiteral("ver"), nullptr);
    QTRY_VERIFY(ok);
    QVERIFY(!m_srv->requisicoes().last().temCabecalho("Authorization"));
}

// Each row gives the status and raw body to script and the error text the caller should get from
// them.
void TesteClienteApi::falhaComRespostaHttp_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("200 sem JSON") << 200 << QByteArray("nada") << QStringLiteral("resposta sem ok");
    // A message that is present but empty is kept as it is; the "resposta sem ok" fallback isn't
    // used for it.
    QTest::newRow("200 ok falso e mensagem vazia") << 200 << QByteArray(R"({"ok":false,"mensagem":""})") << QString();
    // The erros list wins over mensagem and is joined with spaces: ["a","b"] gives "a b" and "m"
    // is dropped.
    QTest::newRow("500 com mensagem e erros")
        << 500 << QByteArray(R"({"mensagem":"m","erros":["a","b"]})") << QStringLiteral("a b");
    // With no body to quote, a 404 yields a text naming the path as sent, /app/x.php, although the
    // caller passed /x.php.
    QTest::newRow("404 vazio") << 404 << QByteArray()
                               << QStringLiteral(
                                      "este servidor não tem /app/x.php — ele é de uma versão anterior a essa função");
}

// Once an HTTP answer has arrived, a failure is reported three ways: the bare text to the error
// callback, gravou(false, action, text), and falhou with the action in front.
void TesteClienteApi::falhaComRespostaHttp()
{
    QFETCH(int, status);
    QFETCH(QByteArray, corpo);
    QFETCH(QString, texto);
    m_srv->roteirizar(QStringLiteral("/app/x.php"), RespostaSimulada::bruta(status, corpo));
    QSignalSpy gravou(m_api, &kr::ClienteApi::gravou);
    QSignalSpy falhou(m_api, &kr::ClienteApi::falhou);
    // A marker that no row expects. One row waits for an empty text, and starting from an empty
    // string would let the wait below pass before the answer came.
    QString erro = QStringLiteral("<nada>");
    bool ok = false;
    m_api->consultarApp(
        QStringLiteral("/x.php"), [&](const QJsonObject&) { ok = true; }, QStringLiteral("carregar x"), nullptr,
        [&](const QString& e) { erro = e; });
    QTRY_COMPARE(erro, texto);
    QVERIFY(!ok);
    QCOMPARE(gravou.size(), 1);
    QCOMPARE(gravou.first().at(0).toBool(), false);
    QCOMPARE(gravou.first().at(1).toString(), QStringLiteral("carregar x"));
    QCOMPARE(gravou.first().at(2).toString(), texto);
    QCOMPARE(falhou.size(), 1);
    QCOMPARE(falhou.first().first().toString(), QStringLiteral("carregar x: ") + texto);
}

// Sends two requests before either answer is read, so both come back refused. The first refusal
// clears the session and emits sessaoExpirou; the second must find nothing left to expire.
void TesteClienteApi::naoAutorizadoLimpaASessaoUmaVez()
{
    logar();
    QSignalSpy expirou(m_api, &kr::ClienteApi::sessaoExpirou);
    QSignalSpy falhou(m_api, &kr::ClienteApi::falhou);
    // Revokes on the server side, so the client still holds its token and sends both requests.
    m_srv->revogarTodos();
    int erros = 0;
    for (int i = 0; i < 2; ++i)
        m_api->consultarApp(
            QStringLiteral("/credencial_ver.php"), [](const QJsonObject&) {}, QStringLiteral("ver"), nullptr,
            [&](const QString&) { ++erros; });
    QTRY_COMPARE(m_srv->requisicoes().size(), 2);
    QTRY_COMPARE(expirou.size(), 1);
    QTRY_COMPARE(m_api->pedidosEmAndamento(), 0); // a segunda resposta também chega
    // Compared again after the pending count reached 0, because a second emission could only show
    // up once the second answer had been handled.
    QCOMPARE(expirou.size(), 1);
    QVERIFY(!m_api->sessao().logado());
    QCOMPARE(m_api->sessao().codigo, 0);
    QVERIFY(m_api->sessao().permissoes.isEmpty());
    // An expired session is told through sessaoExpirou alone; neither the error callbacks nor
    // falhou run for it.
    QCOMPARE(erros, 0);
    QCOMPARE(falhou.size(), 0);
}

// Deletes the context object while the request is pending. Both callbacks set the same flag, so a
// call to either would show, yet the signals must still come because they belong to the client and
// not to the context.
void TesteClienteApi::contextoDestruidoNaoRecebeRetorno()
{
    RespostaSimulada atrasada = RespostaSimulada::bruta(500, R"({"erro":"e"})");
    // Holds the answer back 30 ms, so it arrives after the context is gone.
    atrasada.atrasoMs = 30;
    m_srv->roteirizar(QStringLiteral("/app/x.php"), atrasada);
    auto* tela = new QObject;
    bool chamado = false;
    QSignalSpy falhou(m_api, &kr::ClienteApi::falhou);
    QSignalSpy gravou(m_api, &kr::ClienteApi::gravou);
    m_api->consultarApp(
        QStringLiteral("/x.php"), [&](const QJsonObject&) { chamado = true; }, QStringLiteral("ver"), tela,
        [&](const QString&) { chamado = true; });
    delete tela;
    QVERIFY(falhou.wait(20000));
    QCOMPARE(gravou.size(), 1);
    QVERIFY(!chamado);
}

// The middle of the message, in parentheses, depends on the system's network error, so the test
// compares just its start and end.
void TesteClienteApi::conexaoRecusada()
{
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(portaFechada());
    m_api->definirServidor(base);
    QSignalSpy falhou(m_api, &kr::ClienteApi::falhou);
    QSignalSpy gravou(m_api, &kr::ClienteApi::gravou);
    QString erro;
    m_api->consultarApp(
        QStringLiteral("/x.php"), [](const QJsonObject&) {}, QStringLiteral("ver"), nullptr,
        [&](const QString& e) { erro = e; });
    QVERIFY(falhou.wait(20000));
    QVERIFY2(erro.startsWith(QStringLiteral("Não foi possível falar com %1 (").arg(base)), qPrintable(erro));
    QVERIFY(erro.endsWith(QStringLiteral("). Verifique o endereço, a porta 8090 e a rede.")));
    QCOMPARE(falhou.first().first().toString(), erro);
    // gravou is kept for requests that got an HTTP answer; a refused connection reports through
    // falhou and the callback.
    QCOMPARE(gravou.size(), 0);
}

// Lowers the request limit to 200 ms against a route scripted to give no answer, so the limit is
// what ends the request. The 10 s in the wait is just a ceiling for slow machines.
void TesteClienteApi::limiteDeTempoDaRequisicao()
{
    kr::ClienteApi::LimitesTempo limites;
    limites.requisicao = 200;
    m_api->definirLimitesTempo(limites);
    m_srv->roteirizar(QStringLiteral("/app/x.php"), RespostaSimulada::semResposta());
    QString erro;
    m_api->consultarApp(
        QStringLiteral("/x.php"), [](const QJsonObject&) {}, QStringLiteral("ver"), nullptr,
        [&](const QString& e) { erro = e; });
    QTRY_VERIFY_WITH_TIMEOUT(!erro.isEmpty(), 10000);
    QVERIFY2(erro.startsWith(QStringLiteral("Não foi possível falar com ")), qPrintable(erro));
}

// Logs in first so that there is a token to leak, then answers with a 302 pointing at a second
// server. Its different port makes it another origin, and the client must report an error instead
// of following.
void TesteClienteApi::redirecionamentoParaOutraOrigemNaoLevaOToken()
{
    logar();
    kr::ServidorSimulado outro;
    QVERIFY(outro.escutar() != 0);
    RespostaSimulada r = RespostaSimulada::bruta(302, {});
    r.cabecalhos.append({"Location", (outro.url() + QStringLiteral("/app/x.php")).toUtf8()});
    m_srv->roteirizar(QStringLiteral("/app/x.php"), r);
    QString erro;
    m_api->consultarApp(
        QStringLiteral("/x.php"), [](const QJsonObject&) {}, QStringLiteral("ver"), nullptr,
        [&](const QString& e) { erro = e; });
    QTRY_VERIFY(!erro.isEmpty());
    // Checked after the error arrived. Zero requests is stronger than a missing header: the other
    // server wasn't contacted at all.
    QCOMPARE(outro.requisicoes().size(), 0);
}

// Downloads 6 + 100000 bytes, most of them non-text, and compares them whole, so any truncation or
// text conversion would show.
void TesteClienteApi::baixarArquivo()
{
    logar();
    const QByteArray bytes = QByteArray("KRMBKP") + QByteArray(100000, '\x01');
    m_srv->arquivos().insert(QStringLiteral("cópia 1.KRM"), bytes);
    QByteArray recebido;
    bool chegou = false;
    m_api->baixarArquivo(
        QStringLiteral("/backup_baixar.php?arquivo=")
            + QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("cópia 1.KRM"))),
        [&](const QByteArray& b) {
            recebido = b;
            chegou = true;
        },
        QStringLiteral("baixar a cópia"), nullptr);
    QTRY_VERIFY(chegou);
    QCOMPARE(recebido, bytes);
    const auto req = m_srv->requisicoes().last();
    // A download sends no Content-Type, unlike the GET in metodoEHeaders(), which carries
    // application/json.
    QVERIFY(!req.temCabecalho("Content-Type"));
    QVERIFY(req.cabecalho("Authorization").startsWith("Bearer "));

    // 200 vazio chega como bytes vazios, sem falha.
    m_srv->roteirizar(QStringLiteral("/app/vazio.php"), RespostaSimulada::bruta(200, {}));
    QSignalSpy falhou(m_api, &kr::ClienteApi::falhou);
    // Still true from the first download; without the reset the next wait would pass at once.
    chegou = false;
    m_api->baixarArquivo(
        QStringLiteral("/vazio.php"),
        [&](const QByteArray& b) {
            recebido = b;
            chegou = true;
        },
        QStringLiteral("baixar"), nullptr);
    QTRY_VERIFY(chegou);
    QVERIFY(recebido.isEmpty());
    QCOMPARE(falhou.size(), 0);
}

// A failed download calls the receiver with empty bytes and emits falhou as "Falha ao <action>:
// <reason>", without gravou. The counter vazios follows this through the steps: 1, 2, still 2
// after the destroyed context, then 3.
void TesteClienteApi::baixarArquivoFalhas()
{
    logar();
    QSignalSpy falhou(m_api, &kr::ClienteApi::falhou);
    QSignalSpy gravou(m_api, &kr::ClienteApi::gravou);
    QSignalSpy expirou(m_api, &kr::ClienteApi::sessaoExpirou);
    int vazios = 0;
    auto aoReceber = [&](const QByteArray& b) { vazios += b.isEmpty() ? 1 : 0; };

    m_api->baixarArquivo(QStringLiteral("/backup_baixar.php?arquivo=nao.KRM"), aoReceber,
                         QStringLiteral("baixar a cópia"), nullptr);
    QVERIFY(falhou.wait(20000));
    QCOMPARE(falhou.last().first().toString(), QStringLiteral("Falha ao baixar a cópia: arquivo não encontrado"));

    // 401 é um status como outro aqui: não mexe na sessão.
    m_srv->roteirizar(QStringLiteral("/app/b.php"), RespostaSimulada::bruta(401, {}));
    m_api->baixarArquivo(QStringLiteral("/b.php"), aoReceber, QStringLiteral("baixar"), nullptr);
    QVERIFY(falhou.wait(20000));
    // With an empty body there is no reason to quote, so the status number takes its place.
    QCOMPARE(falhou.last().first().toString(), QStringLiteral("Falha ao baixar: HTTP 401"));
    QVERIFY(m_api->sessao().logado());
    QCOMPARE(expirou.size(), 0);
    QCOMPARE(gravou.size(), 0);
    QCOMPARE(vazios, 2);

    // Contexto destruído: nada, nem sinal.
    m_srv->roteirizar(QStringLiteral("/app/b.php"), RespostaSimulada::bruta(500, {}));
    auto* tela = new QObject;
    m_api->baixarArquivo(QStringLiteral("/b.php"), aoReceber, QStringLiteral("baixar"), tela);
    delete tela;
    // The count is 2 because the 401 case used the same path. Arrival alone proves little, so the
    // pending count must also reach 0 before the unchanged totals show that nothing was reported.
    QTRY_COMPARE(m_srv->requisicoesPara(QStringLiteral("/app/b.php")).size(), 2);
    QTRY_COMPARE(m_api->pedidosEmAndamento(), 0);
    QCOMPARE(falhou.size(), 2);
    QCOMPARE(vazios, 2);

    kr::ClienteApi semEndereco;
    QSignalSpy falhouSem(&semEndereco, &kr::ClienteApi::falhou);
    semEndereco.baixarArquivo(QStringLiteral("/b.php"), aoReceber, QStringLiteral("baixar"), nullptr);
    // Without an address the signal and the empty result come before baixarArquivo() returns, so
    // no wait is needed.
    QCOMPARE(falhouSem.size(), 1);
    QCOMPARE(vazios, 3);
}

// Uploads a file from disk and checks the multipart part as the server parsed it: field name, file
// name, type and bytes.
void TesteClienteApi::enviarArquivo()
{
    logar();
    QTemporaryDir dir;
    // Aspas e quebra de linha no nome não podem mexer no cabeçalho da parte.
    const QString caminho = dir.filePath(QStringLiteral("có\"pia\n1.KRM"));
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    const QByteArray bytes = QByteArray("KRMBKP") + QByteArray(5000, 'z');
    f.write(bytes);
    // Flushes the buffered bytes to disk; enviarArquivo() gets a path, so it would otherwise find
    // an incomplete file.
    f.close();

    QJsonObject resposta;
    bool chegou = false;
    m_api->enviarArquivo(
        QStringLiteral("/backup_enviar.php"), QStringLiteral("arquivo"), caminho,
        [&](const QJsonObject& o) {
            resposta = o;
            chegou = true;
        },
        QStringLiteral("enviar a cópia"), nullptr);
    QTRY_VERIFY(chegou);
    QCOMPARE(resposta.value(QLatin1String("ok")).toBool(), true);
    const auto req = m_srv->requisicoes().last();
    QCOMPARE(req.partes.size(), 1);
    const kr::ParteMultipart& p = req.partes.first();
    QCOMPARE(p.nome, QStringLiteral("arquivo"));
    // The quote and the line break are removed and the accent stays.
    QCOMPARE(p.arquivo, QStringLiteral("cópia1.KRM"));
    QCOMPARE(p.tipo, QByteArray("application/octet-stream"));
    QCOMPARE(p.conteudo, bytes);
    QVERIFY(req.cabecalho("Content-Type").startsWith("multipart/form-data"));

    // 200 com ok falso vai ao chamador como veio, sem sinal.
    QSignalSpy falhou(m_api, &kr::ClienteApi::falhou);
    m_srv->roteirizar(QStringLiteral("/app/backup_enviar.php"),
                      RespostaSimulada::json(
                          200, {{QStringLiteral("ok"), false}, {QStringLiteral("erro"), QStringLiteral("cheio")}}));
    chegou = false;
    m_api->enviarArquivo(
        QStringLiteral("/backup_enviar.php"), QStringLiteral("arquivo"), caminho,
        [&](const QJsonObject& o) {
            resposta = o;
            chegou = true;
        },
        QStringLiteral("enviar a cópia"), nullptr);
    QTRY_VERIFY(chegou);
    QCOMPARE(resposta.value(QLatin1String("erro")).toString(), QStringLiteral("cheio"));
    QCOMPARE(falhou.size(), 0);
}

// Failed uploads hand the caller an empty object and emit falhou with the "Falha ao" prefix. Three
// failures are tried: refused by the server, a scripted 422, and a local file that doesn't exist.
void TesteClienteApi::enviarArquivoFalhas()
{
    logar();
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("x.KRM"));
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("nao e copia");
    f.close();

    QSignalSpy falhou(m_api, &kr::ClienteApi::falhou);
    int vazios = 0;
    auto aoConcluir = [&](const QJsonObject& o) { vazios += o.isEmpty() ? 1 : 0; };
    m_api->enviarArquivo(QStringLiteral("/backup_enviar.php"), QStringLiteral("arquivo"), caminho, aoConcluir,
                         QStringLiteral("enviar a cópia"), nullptr);
    QVERIFY(falhou.wait(20000));
    QCOMPARE(falhou.last().first().toString(),
             QStringLiteral("Falha ao enviar a cópia: o arquivo não é uma cópia de segurança"));

    m_srv->roteirizar(QStringLiteral("/app/backup_enviar.php"),
                      RespostaSimulada::bruta(422, R"({"erro":"e","erros":["um","","dois"]})"));
    m_api->enviarArquivo(QStringLiteral("/backup_enviar.php"), QStringLiteral("arquivo"), caminho, aoConcluir,
                         QStringLiteral("enviar"), nullptr);
    QVERIFY(falhou.wait(20000));
    // The list is joined with its empty entry kept: "um", "" and "dois" give two spaces in the
    // middle. The erro field is ignored when erros is there.
    QCOMPARE(falhou.last().first().toString(), QStringLiteral("Falha ao enviar: um  dois"));

    const QString inexistente = dir.filePath(QStringLiteral("nao-existe.KRM"));
    m_api->enviarArquivo(QStringLiteral("/backup_enviar.php"), QStringLiteral("arquivo"), inexistente, aoConcluir,
                         QStringLiteral("enviar"), nullptr);
    // The missing file is noticed before anything is sent, so signal and callback have already run
    // here. It brings the empty results to 3.
    QCOMPARE(falhou.last().first().toString(), QStringLiteral("Não foi possível ler %1.").arg(inexistente));
    QCOMPARE(vazios, 3);
}

// Checks the value returned by a credential query and how its context is encoded. The requests go
// one at a time, so the index in respostas matches the order of the calls.
void TesteClienteApi::buscarCredencial()
{
    logar();
    m_srv->definirCredencial(QStringLiteral("dispositivo.senha"), 12, QStringLiteral("s3nh@"));
    m_srv->definirCredencial(QStringLiteral("a&codigo=12"), 0, QStringLiteral("nao devia"));

    struct Resposta {
        bool configurado;
        QString valor, erro;
    };
    QList<Resposta> respostas;
    auto cb = [&](bool c, const QString& v, const QString& e) { respostas.append({c, v, e}); };
    m_api->buscarCredencial(QStringLiteral("dispositivo.senha"), 12, cb, nullptr);
    QTRY_COMPARE(respostas.size(), 1);
    QCOMPARE(respostas[0].configurado, true);
    QCOMPARE(respostas[0].valor, QStringLiteral("s3nh@"));
    QCOMPARE(m_srv->requisicoes().last().consulta.queryItemValue(QStringLiteral("codigo")), QStringLiteral("12"));

    // Um contexto com "&" continua um valor só da consulta.
    m_api->buscarCredencial(QStringLiteral("configuracoes.x&codigo=12"), 3, cb, nullptr);
    QTRY_COMPARE(respostas.size(), 2);
    const auto req = m_srv->requisicoes().last();
    QCOMPARE(req.consulta.queryItemValue(QStringLiteral("contexto"), QUrl::FullyDecoded),
             QStringLiteral("configuracoes.x&codigo=12"));
    // An unescaped "&" would have split the context and added a second codigo with the value 12;
    // the list must hold just "3".
    QCOMPARE(req.consulta.allQueryItemValues(QStringLiteral("codigo")), QStringList{QStringLiteral("3")});
    QCOMPARE(respostas[1].configurado, false);

    // "/" e "%2" no contexto chegam como foram escritos (uma substituição só, tudo codificado).
    m_api->buscarCredencial(QStringLiteral("conta/%2 x"), 4, cb, nullptr);
    QTRY_COMPARE(respostas.size(), 3);
    const auto barra = m_srv->requisicoes().last();
    // FullyDecoded is needed because the default mode leaves some codes, such as %25, undecoded.
    // If the address were filled by two chained arg() calls, the 4 would also replace a "%2"
    // inside the context.
    QCOMPARE(barra.consulta.queryItemValue(QStringLiteral("contexto"), QUrl::FullyDecoded),
             QStringLiteral("conta/%2 x"));
    QCOMPARE(barra.consulta.queryItemValue(QStringLiteral("codigo")), QStringLiteral("4"));

    // Sem o direito: o texto de erro das regras comuns.
    QSignalSpy entrou(m_api, &kr::ClienteApi::entrou);
    // Logs in as beto on the same client, taking over from ana's session. The query below repeats
    // the first one, so the account is what changes the outcome.
    m_api->entrar(QStringLiteral("beto"), QStringLiteral("outra"));
    QVERIFY(entrou.wait(20000));
    m_api->buscarCredencial(QStringLiteral("dispositivo.senha"), 12, cb, nullptr);
    QTRY_COMPARE(respostas.size(), 4);
    QCOMPARE(respostas[3].configurado, false);
    QCOMPARE(respostas[3].valor, QString());
    QCOMPARE(respostas[3].erro, QStringLiteral("Sem permissão para ver esta credencial."));
}

// Supplies main() with a QCoreApplication, enough for the event loop and network without a
// display. The .moc include must follow because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TesteClienteApi)
#include "TesteClienteApi.moc"
