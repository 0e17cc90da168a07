// Diálogo de entrada: composição do endereço, validação, login, sessão
// lembrada no cofre e o aviso de Caps Lock.
#include <memory>

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>

#include "ServidorSimulado.h"
#include "SessaoSimulada.h"
#include "nucleo/ChavesConfiguracao.h"
#include "nucleo/ClienteApi.h"
#include "nucleo/CofreMemoria.h"
#include "nucleo/DialogoLogin.h"
#include "nucleo/EnderecoServidor.h"

using kr::DialogoLogin;

// Drives the login dialog against a simulated server and an in-memory credential store, with no
// real network service or keychain involved. Each test starts from cleared settings and a fresh
// session built in init(), sets up what the dialog should find, and only then constructs it,
// because the dialog reads saved data and may start resuming a session by itself. Outcomes are
// read from the widgets, the settings, the store and the server's request log. Replies arrive
// through the event loop, so tests wait on signals before checking them.
class TesteDialogoLogin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void lerEMontarEndereco_data();
    void lerEMontarEndereco();
    void semNadaSalvo();
    void enderecoSalvoComHttps();
    void colarNoCampoIp_data();
    void colarNoCampoIp();
    void validacao_data();
    void validacao();
    void loginLembrado();
    void loginSemLembrarApagaOLembrado();
    void loginRecusadoLimpaASenha();
    void loginSemCofreDisponivelFunciona();
    void retomadaAutomatica();
    void retomadaRecusadaEsqueceSoOToken();
    void retomadaSemConexaoGuardaOToken();
    void tokenGuardadoAdulteradoEEsquecido_data();
    void tokenGuardadoAdulteradoEEsquecido();
    void semTokenNaoRetoma();
    void mostrarSenha();
    void capsLock_data();
    void capsLock();
    void aneisDaMarca();

private:
    // Looks a child up by object name and gives null when there is none. Callers dereference the
    // result directly, so renaming a widget in the dialog breaks these tests.
    QLineEdit* campo(DialogoLogin& d, const char* nome) { return d.findChild<QLineEdit*>(QLatin1String(nome)); }
    QLabel* rotuloErro(DialogoLogin& d) { return d.findChild<QLabel*>(QStringLiteral("rotuloErro")); }
    QPushButton* botaoEntrar(DialogoLogin& d) { return d.findChild<QPushButton*>(QStringLiteral("primario")); }
    void lembrar(const QString& usuario, const QString& token);

    // Owns the server and the client; m_srv and m_api merely point into it, so they are valid from
    // init() to cleanup() and must not outlive it.
    std::unique_ptr<kr::SessaoSimulada> m_sessao;
    kr::ServidorSimulado* m_srv = nullptr;
    kr::ClienteApi* m_api = nullptr;
    // Shared by all tests and registered by address as the default store, so it is a member of the
    // test object and not a local.
    kr::CofreMemoria m_cofre;
};

void TesteDialogoLogin::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // A default-constructed QSettings picks its storage from these two names. A name of its own
    // keeps the clear() in init() away from another application's settings.
    QCoreApplication::setOrganizationName(QStringLiteral("KR_Riruradorovir"));
    QCoreApplication::setApplicationName(QStringLiteral("Cliente-login"));
    // The dialog constructor receives just the client, so the store has to be installed as the
    // default before a dialog exists.
    kr::CofreCredenciais::definirPadrao(&m_cofre);
}

void TesteDialogoLogin::init()
{
    QSettings().clear();
    m_cofre.remover(kr::chaves::lembrarToken);
    m_cofre.definirDisponivel(true);
    m_sessao = std::make_unique<kr::SessaoSimulada>();
    m_srv = &m_sessao->servidor();
    m_api = &m_sessao->api();
    // A failure here means the simulated server has no address; Qt Test then skips the test
    // function instead of letting it wait for a timeout.
    QVERIFY(!m_srv->url().isEmpty());
    // The password has leading and trailing spaces on purpose: a dialog that trimmed it would send
    // "s" and the login would fail.
    m_srv->adicionarConta(
        {4, QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("  s "), QStringLiteral("ADMINISTRADOR"), {}});
    // Leaves the client with no address, so requests can reach the server just through what the
    // dialog fills in.
    m_api->definirServidor(QString());
}

void TesteDialogoLogin::cleanup()
{
    m_sessao.reset();
    m_srv = nullptr;
    m_api = nullptr;
}

// Reproduces what an earlier remembered login leaves behind: address, flag and user in the
// settings, token in the store. Call it before constructing the dialog and while m_srv is still
// set, since it reads the server's URL.
void TesteDialogoLogin::lembrar(const QString& usuario, const QString& token)
{
    QSettings cfg;
    cfg.setValue(kr::chaves::servidor, m_srv->url());
    cfg.setValue(kr::chaves::lembrar, true);
    cfg.setValue(kr::chaves::lembrarUsuario, usuario);
    m_cofre.gravar(kr::chaves::lembrarToken, token);
}

void TesteDialogoLogin::lerEMontarEndereco_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esquema");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("porta");
    QTest::addColumn<QString>("url");
    QTest::newRow("vazio") << QStringLiteral("  ") << "http" << QString() << 8090 << QStringLiteral("http://:8090");
    QTest::newRow("só o host") << QStringLiteral("10.0.0.5") << "http"
                               << "10.0.0.5" << 8090 << QStringLiteral("http://10.0.0.5:8090");
    QTest::newRow("host e porta") << QStringLiteral(" 10.0.0.5:9000 ") << "http"
                                  << "10.0.0.5" << 9000 << QStringLiteral("http://10.0.0.5:9000");
    QTest::newRow("https com porta") << QStringLiteral("https://10.0.0.5:8443") << "https"
                                     << "10.0.0.5" << 8443 << QStringLiteral("https://10.0.0.5:8443");
    // The scheme is matched without regard to case and the trailing slash is dropped. With no port
    // given, https also falls back to 8090, not to 443.
    QTest::newRow("https em maiúsculas") << QStringLiteral("HTTPS://mon.exemplo.net/") << "https"
                                         << "mon.exemplo.net" << 8090 << QStringLiteral("https://mon.exemplo.net:8090");
    QTest::newRow("outro esquema vira http") << QStringLiteral("ftp://h:21") << "http"
                                             << "h" << 21 << QStringLiteral("http://h:21");
    QTest::newRow("URL colada com caminho") << QStringLiteral("http://10.1.1.1:8091/app/mapa.php?x=1") << "http"
                                            << "10.1.1.1" << 8091 << QStringLiteral("http://10.1.1.1:8091");
    QTest::newRow("IPv6 entre colchetes") << QStringLiteral("[fe80::1]:8443") << "http"
                                          << "fe80::1" << 8443 << QStringLiteral("http://[fe80::1]:8443");
    // Without brackets the final ":1" must not be taken for a port. The whole text stays as host
    // with port 8090, and the brackets are added when the URL is built.
    QTest::newRow("IPv6 nu fica como digitado") << QStringLiteral("fe80::1") << "http"
                                                << "fe80::1" << 8090 << QStringLiteral("http://[fe80::1]:8090");
}

// Checks parsing and building separately, so a wrong URL can be traced to the step that caused it.
void TesteDialogoLogin::lerEMontarEndereco()
{
    QFETCH(QString, texto);
    QFETCH(QString, esquema);
    QFETCH(QString, host);
    QFETCH(int, porta);
    QFETCH(QString, url);
    const kr::EnderecoServidor e = kr::lerEnderecoServidor(texto);
    QCOMPARE(e.esquema, esquema);
    QCOMPARE(e.host, host);
    QCOMPARE(e.porta, porta);
    QCOMPARE(kr::montarUrlServidor(e), url);
}

void TesteDialogoLogin::semNadaSalvo()
{
    DialogoLogin d(m_api);
    QCOMPARE(campo(d, "campoIp")->text(), QString());
    QCOMPARE(d.findChild<QSpinBox*>(QStringLiteral("campoPorta"))->value(), 8090);
    // focusWidget() reports the child that last asked for focus, even though the dialog is never
    // shown. Focus should land on the first field still to be filled: address here, user once the
    // address is saved, password once the user is too.
    QCOMPARE(d.focusWidget(), campo(d, "campoIp"));
    QCOMPARE(d.windowTitle(), QStringLiteral("Entrar — Orvel"));
    // Gives work deferred by the constructor a chance to run; checking at once would find no
    // requests even if a resume were pending.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QVERIFY(campo(d, "campoIp")->isEnabled()); // nenhuma retomada
    QCOMPARE(m_srv->requisicoes().size(), 0);
}

void TesteDialogoLogin::enderecoSalvoComHttps()
{
    QSettings().setValue(kr::chaves::servidor, QStringLiteral("https://10.0.0.5:8443"));
    DialogoLogin d(m_api);
    QCOMPARE(campo(d, "campoIp")->text(), QStringLiteral("10.0.0.5"));
    QCOMPARE(d.findChild<QSpinBox*>(QStringLiteral("campoPorta"))->value(), 8443);
    QCOMPARE(d.urlServidor(), QStringLiteral("https://10.0.0.5:8443"));
    QCOMPARE(d.focusWidget(), campo(d, "campoUsuario"));
}

void TesteDialogoLogin::colarNoCampoIp_data()
{
    QTest::addColumn<QStringList>("colagens");
    QTest::addColumn<QString>("url");
    QTest::newRow("host e porta") << QStringList{QStringLiteral("10.0.0.5:9000")}
                                  << QStringLiteral("http://10.0.0.5:9000");
    QTest::newRow("https sem porta mantém a porta")
        << QStringList{QStringLiteral("https://10.0.0.5")} << QStringLiteral("https://10.0.0.5:8090");
    QTest::newRow("host simples depois mantém https")
        << QStringList{QStringLiteral("https://10.0.0.5"), QStringLiteral("10.0.0.6")}
        << QStringLiteral("https://10.0.0.6:8090");
    // An entry with a port is taken as a complete address, so the missing scheme means http and
    // the earlier https is lost.
    QTest::newRow("com porta depois volta a http")
        << QStringList{QStringLiteral("https://10.0.0.5"), QStringLiteral("10.0.0.6:81")}
        << QStringLiteral("http://10.0.0.6:81");
    QTest::newRow("IPv6 com porta") << QStringList{QStringLiteral("[fe80::1]:8443")}
                                    << QStringLiteral("http://[fe80::1]:8443");
    QTest::newRow("IPv6 nu") << QStringList{QStringLiteral("fe80::1")} << QStringLiteral("http://[fe80::1]:8090");
}

void TesteDialogoLogin::colarNoCampoIp()
{
    QFETCH(QStringList, colagens);
    QFETCH(QString, url);
    DialogoLogin d(m_api);
    // Entries go through the same dialog one after another, because the scheme and port left by
    // one decide how the next is completed.
    for (const QString& t : colagens) {
        campo(d, "campoIp")->setText(t);
        d.desmontarCampoIp();
    }
    QCOMPARE(d.urlServidor(), url);
}

void TesteDialogoLogin::validacao_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("erro");
    // Spaces alone count as missing for the address and the user, and the address is checked
    // first.
    QTest::newRow("sem IP") << QStringLiteral("  ") << "ana"
                            << "x" << QStringLiteral("Informe o IP do servidor.");
    QTest::newRow("sem usuário") << QStringLiteral("h") << "  "
                                 << "x" << QStringLiteral("Informe usuário e senha.");
    QTest::newRow("sem senha") << QStringLiteral("h") << "ana"
                               << "" << QStringLiteral("Informe usuário e senha.");
}

void TesteDialogoLogin::validacao()
{
    QFETCH(QString, ip);
    QFETCH(QString, usuario);
    QFETCH(QString, senha);
    QFETCH(QString, erro);
    DialogoLogin d(m_api);
    campo(d, "campoIp")->setText(ip);
    campo(d, "campoUsuario")->setText(usuario);
    campo(d, "campoSenha")->setText(senha);
    d.tentarEntrar();
    QCOMPARE(rotuloErro(d)->text(), erro);
    // isHidden() is used because isVisible() would be false for any child of a dialog that was
    // never shown.
    QVERIFY(!rotuloErro(d)->isHidden());
    QVERIFY(botaoEntrar(d)->isEnabled());
    // Validation must stop the attempt before anything is sent.
    QCOMPARE(m_srv->requisicoes().size(), 0);
}

void TesteDialogoLogin::loginLembrado()
{
    DialogoLogin d(m_api);
    const QUrl url(m_srv->url());
    // The port is typed into the address field and not split beforehand, so the login itself must
    // take it apart. The saved URL checked below proves it did.
    campo(d, "campoIp")->setText(QStringLiteral("127.0.0.1:%1").arg(url.port()));
    campo(d, "campoUsuario")->setText(QStringLiteral("  ana "));
    campo(d, "campoSenha")->setText(QStringLiteral("  s ")); // a senha vai como foi digitada
    d.findChild<QCheckBox*>(QStringLiteral("caixaLembrar"))->setChecked(true);
    QSignalSpy aceito(&d, &QDialog::accepted);
    QTest::mouseClick(botaoEntrar(d), Qt::LeftButton);
    // The click is handled synchronously, while the reply needs the event loop, so the waiting
    // state can be checked here. Unlike a resume, a typed login leaves the password field enabled.
    QCOMPARE(botaoEntrar(d)->text(), QStringLiteral("Entrando…"));
    QVERIFY(!botaoEntrar(d)->isEnabled());
    QVERIFY(campo(d, "campoSenha")->isEnabled());
    QVERIFY(aceito.wait(20000));
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(botaoEntrar(d)->text(), QStringLiteral("Entrar"));

    QSettings cfg;
    QCOMPARE(cfg.value(kr::chaves::servidor).toString(), m_srv->url());
    QCOMPARE(cfg.value(kr::chaves::lembrar).toBool(), true);
    QCOMPARE(cfg.value(kr::chaves::lembrarUsuario).toString(), QStringLiteral("ana"));
    // A senha sai do campo com o login, sem volta pelo desfazer.
    QCOMPARE(campo(d, "campoSenha")->text(), QString());
    campo(d, "campoSenha")->undo();
    QCOMPARE(campo(d, "campoSenha")->text(), QString());
    // Retried because the store may finish writing after the dialog has been accepted.
    QTRY_COMPARE(m_cofre.valor(kr::chaves::lembrarToken), m_api->sessao().token);
    // Without this, two empty strings would satisfy the comparison above.
    QVERIFY(!m_api->sessao().token.isEmpty());
    // O token e a senha nunca vão para as configurações.
    for (const QString& k : cfg.allKeys()) {
        QVERIFY(cfg.value(k).toString() != m_api->sessao().token);
        QVERIFY(cfg.value(k).toString() != QStringLiteral("  s "));
    }
}

void TesteDialogoLogin::loginSemLembrarApagaOLembrado()
{
    lembrar(QStringLiteral("velho"), QStringLiteral("token-velho-recusado"));
    DialogoLogin d(m_api);
    QSignalSpy retomou(m_api, &kr::ClienteApi::retomou);
    // The resume starts by itself and locks the fields, so it has to end before the new login is
    // typed. The spy can be created after the dialog because the signal comes later, from the
    // event loop.
    QVERIFY(retomou.wait(20000)); // a retomada do token velho falha
    d.findChild<QCheckBox*>(QStringLiteral("caixaLembrar"))->setChecked(false);
    campo(d, "campoUsuario")->setText(QStringLiteral("ana"));
    campo(d, "campoSenha")->setText(QStringLiteral("  s "));
    QSignalSpy aceito(&d, &QDialog::accepted);
    d.tentarEntrar();
    QVERIFY(aceito.wait(20000));
    QSettings cfg;
    QCOMPARE(cfg.value(kr::chaves::lembrar).toBool(), false);
    QVERIFY(!cfg.contains(kr::chaves::lembrarUsuario));
    // Covers both tokens: the old refused one must be gone and the new login's must not have been
    // stored.
    QTRY_VERIFY(!m_cofre.contem(kr::chaves::lembrarToken));
}

void TesteDialogoLogin::loginRecusadoLimpaASenha()
{
    // Scripted before the login so that the reply is a refusal carrying markup, which the label
    // must show literally.
    m_srv->roteirizar(QStringLiteral("/autenticacao.php"),
                      kr::RespostaSimulada::bruta(401, R"({"ok":false,"mensagem":"<b>negado</b>"})"));
    QSettings().setValue(kr::chaves::servidor, m_srv->url());
    DialogoLogin d(m_api);
    campo(d, "campoUsuario")->setText(QStringLiteral("ana"));
    campo(d, "campoSenha")->setText(QStringLiteral("errada"));
    // This signal also reports refused logins, so it marks the end of the attempt where accepted()
    // would never come.
    QSignalSpy entrou(m_api, &kr::ClienteApi::entrou);
    d.tentarEntrar();
    QVERIFY(entrou.wait(20000));
    QCOMPARE(rotuloErro(d)->text(), QStringLiteral("<b>negado</b>"));
    QCOMPARE(rotuloErro(d)->textFormat(), Qt::PlainText); // texto do servidor não vira HTML
    QVERIFY(!rotuloErro(d)->isHidden());
    QCOMPARE(campo(d, "campoSenha")->text(), QString());
    QCOMPARE(d.focusWidget(), campo(d, "campoSenha"));
    QVERIFY(botaoEntrar(d)->isEnabled());
    QCOMPARE(d.result(), 0);
}

// Ticking "remember" with the store unavailable must not block the login; the token is just not
// kept.
void TesteDialogoLogin::loginSemCofreDisponivelFunciona()
{
    m_cofre.definirDisponivel(false);
    QSettings().setValue(kr::chaves::servidor, m_srv->url());
    DialogoLogin d(m_api);
    campo(d, "campoUsuario")->setText(QStringLiteral("ana"));
    campo(d, "campoSenha")->setText(QStringLiteral("  s "));
    d.findChild<QCheckBox*>(QStringLiteral("caixaLembrar"))->setChecked(true);
    QSignalSpy aceito(&d, &QDialog::accepted);
    d.tentarEntrar();
    QVERIFY(aceito.wait(20000));
    QVERIFY(!m_cofre.contem(kr::chaves::lembrarToken));
}

void TesteDialogoLogin::retomadaAutomatica()
{
    // Opens a session on the server first, so the stored token is one it will accept.
    const QString token = m_srv->abrirSessao(QStringLiteral("ana"));
    // The spaces around the name show that it is used as saved: "Entrando como " followed by " ana
    // " gives the double space expected in the notice below.
    lembrar(QStringLiteral(" ana "), token);
    DialogoLogin d(m_api);
    QCOMPARE(campo(d, "campoUsuario")->text(), QStringLiteral(" ana "));
    QCOMPARE(d.focusWidget(), campo(d, "campoSenha"));
    QSignalSpy aceito(&d, &QDialog::accepted);
    // Fotografa o diálogo quando o pedido de retomada chega ao servidor.
    bool travado = false, sairLivre = false;
    // The placeholder makes the style check fail if no request arrives, since the expected style
    // is itself empty.
    QString aviso, estilo = QStringLiteral("<não chegou>");
    // The locked state has to be captured inside this slot, as the fields are enabled again by the
    // time accepted() is seen. The exit button must stay usable meanwhile.
    connect(m_srv, &kr::ServidorSimulado::requisicaoRecebida, this, [&](const kr::RequisicaoRegistrada&) {
        travado =
            !campo(d, "campoIp")->isEnabled() && !campo(d, "campoSenha")->isEnabled() && !botaoEntrar(d)->isEnabled();
        sairLivre = d.findChild<QPushButton*>(QStringLiteral("botaoSair"))->isEnabled();
        aviso = rotuloErro(d)->text();
        estilo = rotuloErro(d)->styleSheet();
    });
    QVERIFY(aceito.wait(20000));
    QVERIFY(travado);
    QVERIFY(sairLivre);
    QCOMPARE(aviso, QStringLiteral("Entrando como  ana …"));
    // A progress notice carries no style, unlike the red one used for a refused resume.
    QCOMPARE(estilo, QString());
    QVERIFY(campo(d, "campoIp")->isEnabled());
    QCOMPARE(m_api->sessao().token, token);
    // Resuming takes one session request and never goes through the password endpoint.
    QCOMPARE(m_srv->requisicoesPara(QStringLiteral("/sessao.php")).size(), 1);
    QCOMPARE(m_srv->requisicoesPara(QStringLiteral("/autenticacao.php")).size(), 0);
}

void TesteDialogoLogin::retomadaRecusadaEsqueceSoOToken()
{
    lembrar(QStringLiteral("ana"), QStringLiteral("revogado"));
    DialogoLogin d(m_api);
    QSignalSpy retomou(m_api, &kr::ClienteApi::retomou);
    QVERIFY(retomou.wait(20000));
    QCOMPARE(rotuloErro(d)->text(), QStringLiteral("A sessão guardada expirou ou foi encerrada. Entre com a senha."));
    QCOMPARE(rotuloErro(d)->styleSheet(), QStringLiteral("color:#dc2626;font-weight:600;"));
    QVERIFY(campo(d, "campoIp")->isEnabled());
    QTRY_VERIFY(!m_cofre.contem(kr::chaves::lembrarToken));
    QSettings cfg;
    // Just the token is dropped. The flag and user survive, so the person has only the password
    // left to type.
    QCOMPARE(cfg.value(kr::chaves::lembrar).toBool(), true);
    QCOMPARE(cfg.value(kr::chaves::lembrarUsuario).toString(), QStringLiteral("ana"));
    QCOMPARE(d.result(), 0);
}

// Tokens that could not travel intact in an HTTP header. CR LF ends a header line and a double CR
// LF ends the whole header block, so the text after it would be read as something else.
void TesteDialogoLogin::tokenGuardadoAdulteradoEEsquecido_data()
{
    QTest::addColumn<QString>("token");
    QTest::newRow("CR LF acrescenta cabeçalho") << QStringLiteral("abc\r\nX-Injetado: sim");
    QTest::newRow("CR LF CR LF parte a requisição") << QStringLiteral("abc\r\n\r\nGET /estado.php HTTP/1.1");
    QTest::newRow("espaço no meio") << QStringLiteral("abc def");
    QTest::newRow("igual no meio") << QStringLiteral("ab=cd");
}

void TesteDialogoLogin::tokenGuardadoAdulteradoEEsquecido()
{
    QFETCH(QString, token);
    lembrar(QStringLiteral("ana"), token);
    DialogoLogin d(m_api);
    QSignalSpy retomou(m_api, &kr::ClienteApi::retomou);
    QVERIFY(retomou.wait(20000));
    // The first argument says whether the session was resumed, the second whether the stored token
    // was rejected. True here leads to its removal; a lost connection gives false and the token
    // stays.
    QCOMPARE(retomou.first().at(0).toBool(), false);
    QCOMPARE(retomou.first().at(1).toBool(), true);
    QCOMPARE(rotuloErro(d)->text(), QStringLiteral("A sessão guardada é inválida. Entre com a senha."));
    QTRY_VERIFY(!m_cofre.contem(kr::chaves::lembrarToken));
    // The token is refused on the client's side, before any request is made.
    QCOMPARE(m_srv->requisicoesPara(QStringLiteral("/sessao.php")).size(), 0);
    QVERIFY(!m_api->sessao().logado());
}

void TesteDialogoLogin::retomadaSemConexaoGuardaOToken()
{
    lembrar(QStringLiteral("ana"), QStringLiteral("guardado"));
    // Comes after lembrar(), which needs the server's URL. The pointer is then cleared so that it
    // is not used once the server is down.
    m_sessao->derrubarServidor(); // servidor fora do ar
    m_srv = nullptr;
    DialogoLogin d(m_api);
    QSignalSpy retomou(m_api, &kr::ClienteApi::retomou);
    QVERIFY(retomou.wait(20000));
    QCOMPARE(retomou.first().at(1).toBool(), false);
    // Lets a late removal run before the check. A retrying macro would not help, since it passes
    // at once while the token is still there.
    QCoreApplication::processEvents();
    QCOMPARE(m_cofre.valor(kr::chaves::lembrarToken), QStringLiteral("guardado"));
}

void TesteDialogoLogin::semTokenNaoRetoma()
{
    // The settings say a user is remembered but the token is empty, so the dialog must stay
    // unlocked and send nothing.
    lembrar(QStringLiteral("ana"), QString());
    DialogoLogin d(m_api);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QVERIFY(campo(d, "campoIp")->isEnabled());
    QCOMPARE(m_srv->requisicoes().size(), 0);
}

void TesteDialogoLogin::mostrarSenha()
{
    DialogoLogin d(m_api);
    auto* acao = d.findChild<QAction*>(QStringLiteral("acaoMostrarSenha"));
    QVERIFY(acao);
    // The tooltip names what the next click will do, so it changes together with the echo mode.
    QCOMPARE(acao->toolTip(), QStringLiteral("Mostrar a senha"));
    acao->setChecked(true);
    QCOMPARE(campo(d, "campoSenha")->echoMode(), QLineEdit::Normal);
    QCOMPARE(acao->toolTip(), QStringLiteral("Ocultar a senha"));
    acao->setChecked(false);
    QCOMPARE(campo(d, "campoSenha")->echoMode(), QLineEdit::Password);
}

// Caps Lock is inferred from the typed letter: upper case without Shift or lower case with Shift
// means it is on, and the other two pairs mean it is off. Characters without case, such as "7" or
// "#", tell nothing and leave the notice alone.
void TesteDialogoLogin::capsLock_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<int>("visivel"); // -1: não muda
    QTest::newRow("A sem Shift") << QStringLiteral("A") << false << 1;
    QTest::newRow("a com Shift") << QStringLiteral("a") << true << 1;
    QTest::newRow("a sem Shift") << QStringLiteral("a") << false << 0;
    QTest::newRow("A com Shift") << QStringLiteral("A") << true << 0;
    // Accented letters have case too, so a test limited to A-Z would miss these rows.
    QTest::newRow("Ç sem Shift") << QStringLiteral("Ç") << false << 1;
    QTest::newRow("é com Shift") << QStringLiteral("é") << true << 1;
    QTest::newRow("dígito não muda") << QStringLiteral("7") << false << -1;
    QTest::newRow("símbolo não muda") << QStringLiteral("#") << true << -1;
}

void TesteDialogoLogin::capsLock()
{
    QFETCH(QString, texto);
    QFETCH(bool, shift);
    QFETCH(int, visivel);
    DialogoLogin d(m_api);
    auto* aviso = d.findChild<QLabel*>(QStringLiteral("avisoCaps"));
    QLineEdit* senha = campo(d, "campoSenha");
    // Each row runs from both starting states. For "7" the expected result is hidden and then
    // visible, which separates "unchanged" from "always hidden".
    for (bool antes : {false, true}) {
        aviso->setVisible(antes);
        // The key code is deliberately unknown, so the outcome can depend only on the text and the
        // Shift modifier.
        QKeyEvent ev(QEvent::KeyPress, Qt::Key_unknown, shift ? Qt::ShiftModifier : Qt::NoModifier, texto);
        QCoreApplication::sendEvent(senha, &ev);
        QCOMPARE(!aviso->isHidden(), visivel < 0 ? antes : visivel == 1);
    }
    // Leaving the field hides the notice whatever the last key showed. In the rows expecting 1 or
    // -1 it is still visible at this point.
    QFocusEvent sair(QEvent::FocusOut);
    QCoreApplication::sendEvent(senha, &sair);
    QVERIFY(aviso->isHidden());
}

void TesteDialogoLogin::aneisDaMarca()
{
    // The rings run half a cycle apart. At phase 0 the first has radius 40 × 1.2 = 48, and the
    // second, at 0.5, has 40 × (1.2 + 1.2 × 0.5) = 72.
    const auto zero = kr::aneisDaMarca(0.0);
    QCOMPARE(zero.size(), 2);
    QCOMPARE(zero[0].raio, 48.0);
    QCOMPARE(zero[0].alfa, 0.5);
    QCOMPARE(zero[1].raio, 72.0);
    QCOMPARE(zero[1].alfa, 0.25);
    const auto depois = kr::aneisDaMarca(0.7);
    // Checks the wrap-around: 0.7 + 0.5 = 1.2 becomes phase 0.2, giving a radius of 57.6. The
    // tolerance absorbs floating-point rounding in that step.
    QVERIFY(qAbs(depois[1].raio - 40.0 * (1.2 + 1.2 * 0.2)) < 1e-9);
}

// Widgets need a full QApplication, so the GUI-less main would not do here.
QTEST_MAIN(TesteDialogoLogin)
#include "TesteDialogoLogin.moc"
