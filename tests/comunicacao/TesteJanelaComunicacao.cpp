// A comunicação dentro da janela principal: criada sempre, sem aba nem lugar
// na tela, o aviso na barra de estado e o tema de cada troca nas duas páginas.
#include <QStatusBar>
#include <QTabWidget>

#include "ApoioComunicacao.h"
#include "ConfiguracoesTemporarias.h"
#include "comunicacao/RegrasComunicacao.h"
#include "janela/JanelaPrincipal.h"
#include "nucleo/CofreMemoria.h"

using namespace kr;

// Builds the real main window over a simulated session and searches it for the communication
// widget. The data rows log in as two different users, and the same checks run for both, so the
// widget has to exist whatever the user may do with it.
class TesteJanelaComunicacao : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void criadaSempreComAvisoETema_data();
    void criadaSempreComAvisoETema();

private:
    CofreMemoria m_cofre;
};

void TesteJanelaComunicacao::initTestCase()
{
    usarConfiguracoesTemporarias(QStringLiteral("teste-comunicacao-janela"));
    // The vault is passed by pointer, so it is a member: it outlives the windows that the test
    // method builds.
    CofreCredenciais::definirPadrao(&m_cofre);
}

void TesteJanelaComunicacao::criadaSempreComAvisoETema_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::newRow("administração") << "admin";
    QTest::newRow("sem comunicação") << "visitante";
}

void TesteJanelaComunicacao::criadaSempreComAvisoETema()
{
    QFETCH(QString, usuario);
    SessaoSimulada sessao;
    RespostasModais modais;
    QVERIFY(sessao.entrar(usuario));
    // Declared after the session so that it is destroyed first, while the API it points to still
    // exists.
    JanelaPrincipal janela(&sessao.api());
    const auto telas = janela.findChildren<TelaComunicacao*>();
    QCOMPARE(telas.size(), 1);
    TelaComunicacao* tela = telas.first();
    QVERIFY(tela->isHidden());
    QVERIFY(tela->layout() == nullptr);
    auto* abas = janela.findChild<QTabWidget*>(QStringLiteral("abas"));
    // indexOf gives -1 for a widget that is not one of the pages.
    QCOMPARE(abas->indexOf(tela), -1);

    Q_EMIT tela->aviso(QStringLiteral("Conta excluída."));
    // Compared right after the signal, with no wait, so the text must reach the bar synchronously.
    QCOMPARE(janela.statusBar()->currentMessage(), QStringLiteral("Conta excluída."));

    for (const char* nome : {"escuro", "claro", "noturno-azul"}) {
        janela.aplicarTemaPorNome(QLatin1String(nome), false);
        const QString estilo = estiloComunicacao(Tema::porNome(QLatin1String(nome)));
        QCOMPARE(tela->paginaEmails()->styleSheet(), estilo);
        QCOMPARE(tela->paginaWhatsapp()->styleSheet(), estilo);
        // The style goes to the two pages; the widget that holds them must stay without one.
        QCOMPARE(tela->styleSheet(), QString());
    }
    // Nenhuma aba atual é a das configurações: a comunicação não carrega nada sozinha.
    QVERIFY(QTest::qWaitFor([&] { return sessao.contar(QStringLiteral("/app/tema.php")) >= 1; }, 20000));
    // The theme request has arrived by now, so the window has already talked to the server. Counts
    // are never negative, so a sum of 0 means neither page asked.
    QCOMPARE(sessao.contar(QStringLiteral("/app/emails.php")) + sessao.contar(QStringLiteral("/app/whatsapp.php")), 0);
}

QTEST_MAIN(TesteJanelaComunicacao)
#include "TesteJanelaComunicacao.moc"
