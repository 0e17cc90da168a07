// A caixa "Sobre": textos embutidos e os do servidor, e cada desfecho da
// verificação de atualizações (com uma camada de sistema de teste: nenhum
// teste troca o próprio executável).
#include <memory>

#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "MaquinaServidorDemo.h"
#include "RespostasModais.h"
#include "ServidorSimulado.h"
#include "SessaoSimulada.h"
#include "atualizacao/AmbienteAtualizacao.h"
#include "atualizacao/DialogoSobre.h"

using namespace kr;

namespace {

// Stands in for the operating system so the update check can run without starting, renaming or
// quitting anything real. Starting, running and renaming report failure, and the calls to start,
// rename and quit are counted so that verificar() can assert there were none.
class AmbienteDeTeste final : public AmbienteAtualizacao
{
public:
    QString executavel() const override { return QStringLiteral("/nao/existe/orvel"); }
    // This name reaches the user: the last row of verificar_data() expects "linux-teste" inside
    // the status text, so both must change together.
    QString plataforma() const override { return QStringLiteral("linux-teste"); }
    bool iniciarDesanexado(const QString&, const QStringList&) override
    {
        ++iniciados;
        return false;
    }
    int executar(const QString&, const QStringList&) override { return -1; }
    bool renomear(const QString&, const QString&, QString* erro) override
    {
        ++renomeados;
        // The caller may pass a null pointer for the error text, so it is written only when there
        // is somewhere to put it.
        if (erro)
            *erro = QStringLiteral("recusado no teste");
        return false;
    }
    void encerrarAplicacao() override { ++encerramentos; }
    int iniciados = 0;
    int renomeados = 0;
    int encerramentos = 0;
};

// Text that fails to parse yields an empty object rather than an error. In verificar() an empty
// object selects the 404 branch, so a typo in a row's JSON changes which case is being tested.
QJsonObject json(const char* texto)
{
    return QJsonDocument::fromJson(QByteArray(texto)).object();
}

} // namespace

// Qt Test runs the private slots in declaration order and pairs each one with the slot of the same
// name ending in _data, running it once per row. Every run builds its own dialog, so no state
// passes between rows.
class TesteDialogoSobre : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void semClienteSoTextosEmbutidos();
    void aplicarSobre_data();
    void aplicarSobre();
    void textosDoServidor();
    void verificar_data();
    void verificar();
};

void TesteDialogoSobre::semClienteSoTextosEmbutidos()
{
    DialogoSobre d(nullptr);
    QCOMPARE(d.windowTitle(), QStringLiteral("Sobre o Orvel"));
    QVERIFY(d.isModal());
    QVERIFY(!d.botaoVerificar()->isEnabled());
    QCOMPARE(d.botaoVerificar()->toolTip(), QStringLiteral("Sem servidor nesta tela."));
    QCOMPARE(d.rotuloSistema()->text(), QStringLiteral("Orvel — versão 1.0.12"));
    QVERIFY(!d.rotuloDesenvolvedor()->text().isEmpty());
    QVERIFY(d.rotuloDireitos()->text().contains(d.rotuloEmpresa()->text()));
    // The dialog is never shown, so isVisible() would be false whatever the label's state.
    // isHidden() is true only when the label itself was hidden, which is what this checks.
    QVERIFY(d.rotuloStatus()->isHidden());
    d.verificarAtualizacoes(); // sem cliente, nada acontece
    QVERIFY(d.rotuloStatus()->isHidden());
    QCOMPARE(tituloComVersao(QStringLiteral("A"), QStringLiteral("2")), QStringLiteral("A — versão 2"));
}

void TesteDialogoSobre::aplicarSobre_data()
{
    QTest::addColumn<QJsonObject>("sobre");
    QTest::addColumn<QString>("sistema");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("desenvolvedor"); // vazio: o embutido

    QTest::newRow("só o produto: versão do programa")
        << json(R"({"produto":"Outro"})") << "Outro — versão 1.0.12"
        << "<a href=\"mailto:contato@orvel.invalid\">contato@orvel.invalid</a>" << QString();
    // The JSON value decodes to a&b<c>"@x. The same escaped form is expected in the href and in
    // the visible text: & becomes &amp;, < becomes &lt;, > becomes &gt; and the quote becomes
    // &quot;, which keeps it from closing the attribute.
    QTest::newRow("e-mail com & e < escapado nos dois lugares")
        << json(R"({"versao":"2026.3.1","email":"a&b<c>\"@x"})") << "Orvel — versão 2026.3.1"
        << "<a href=\"mailto:a&amp;b&lt;c&gt;&quot;@x\">a&amp;b&lt;c&gt;&quot;@x</a>" << QString();
    // An empty e-mail counts as absent, so the built-in address is expected. The tags in the other
    // two fields must come out unchanged because those labels show plain text.
    QTest::newRow("marcação nos textos fica literal")
        << json(R"({"produto":"<b>P</b>","desenvolvedor":"<i>Equipe</i> & cia","email":""})")
        << "<b>P</b> — versão 1.0.12"
        << "<a href=\"mailto:contato@orvel.invalid\">contato@orvel.invalid</a>"
        << "<i>Equipe</i> & cia";
}

void TesteDialogoSobre::aplicarSobre()
{
    QFETCH(QJsonObject, sobre);
    QFETCH(QString, desenvolvedor);
    DialogoSobre d(nullptr);
    // Read before aplicarSobre() so the built-in text can be compared later without repeating it
    // here.
    const QString embutido = d.rotuloDesenvolvedor()->text();
    d.aplicarSobre(sobre);
    QTEST(d.rotuloSistema()->text(), "sistema");
    QFETCH(QString, email);
    // O enlace leva a cor do texto do rótulo; o resto é o modelo, com o endereço escapado.
    QString texto = d.rotuloEmail()->text();
    // The link colour can vary with the palette, so the style attribute is cut out before the
    // comparison; only six lowercase hex digits match.
    texto.remove(QRegularExpression(QStringLiteral(" style=\"color:#[0-9a-f]{6}\"")));
    QCOMPARE(texto, email);
    QCOMPARE(d.rotuloDesenvolvedor()->text(), desenvolvedor.isEmpty() ? embutido : desenvolvedor);
    for (const QLabel* r : {d.rotuloSistema(), d.rotuloDesenvolvedor(), d.rotuloEmpresa(), d.rotuloDireitos(),
                            d.rotuloLicenca(), d.rotuloStatus()})
        QCOMPARE(r->textFormat(), Qt::PlainText);
    // The heading keeps the built-in name even in the row where the product becomes "Outro".
    QCOMPARE(d.findChild<QLabel*>(QStringLiteral("titulo"))->text(), QStringLiteral("Orvel"));
    // Um objeto vazio depois devolve os embutidos, menos o produto já trocado.
    d.aplicarSobre({});
    // Only the row that supplies a developer really exercises this return, since in the others the
    // label never left the built-in text.
    QCOMPARE(d.rotuloDesenvolvedor()->text(), embutido);
}

void TesteDialogoSobre::textosDoServidor()
{
    SessaoSimulada sessao;
    QVERIFY(sessao.entrar());
    // The variant must be set before the dialog exists, because constructing it with a client is
    // what sends the /sobre.php request awaited below.
    MaquinaServidorDemo::de(sessao.servidor()).definirVarianteSobre(MaquinaServidorDemo::VarianteSobre::Completo);
    DialogoSobre d(&sessao.api());
    QVERIFY(sessao.esperarPedidos(QStringLiteral("/sobre.php")));
    // The request having gone out does not mean the reply was applied, so this waits on the label.
    // The checks after it do not wait, relying on the texts being filled in together.
    QTRY_COMPARE(d.rotuloEmpresa()->text(), QStringLiteral("Provedor Demo"));
    QCOMPARE(d.rotuloSistema()->text(), QStringLiteral("Orvel — versão 2026.3.14"));
    QVERIFY(d.botaoVerificar()->isEnabled());
}

void TesteDialogoSobre::verificar_data()
{
    QTest::addColumn<QJsonObject>("versoes"); // vazio: o servidor não tem /versao.php
    QTest::addColumn<int>("escolha"); // -1: nenhuma oferta
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("sistema"); // a de "/sobre.php" é 2026.3.14

    QTest::newRow("erro na consulta") << QJsonObject() << -1
                                      << "Este servidor não informa versões (não tem /versao.php)."
                                      << "Orvel — versão 2026.3.14";
    QTest::newRow("já na mais recente; versão do servidor no sistema")
        << json(R"({"ok":true,"servidor":{"versao":"2026.4.1"},"apps":{"versao":"1.0.12","minima":"1.0.1"}})") << -1
        << "Você já tem a versão mais recente deste programa (1.0.12)."
        << "Orvel — versão 2026.4.1";
    QTest::newRow("versão do servidor inválida não muda o sistema")
        << json(R"({"ok":true,"servidor":{"versao":"abc"},"apps":{"versao":"1.0.12"}})") << -1
        << "Você já tem a versão mais recente deste programa (1.0.12)."
        << "Orvel — versão 2026.3.14";
    // The announced 1.0.12 equals the running version, but the minimum 1.0.13 is above it, so an
    // offer is still expected, and it names 1.0.12.
    QTest::newRow("só a mínima é nova: oferta com a versão anunciada, recusada")
        << json(R"({"ok":true,"apps":{"versao":"1.0.12","minima":"1.0.13"}})") << 1 << "Versão nova disponível: 1.0.12."
        << "Orvel — versão 2026.3.14";
    QTest::newRow("nova e recusada") << json(R"({"ok":true,"apps":{"versao":"1.0.13","minima":"1.0.0"}})") << 1
                                     << "Versão nova disponível: 1.0.13."
                                     << "Orvel — versão 2026.3.14";
    // Choice 0 accepts the offer. The status then keeps the offer sentence and appends the reason
    // the installation stopped.
    QTest::newRow("aceita e a instalação falha")
        << json(R"({"ok":true,"apps":{"versao":"1.0.13"}})") << 0
        << "Versão nova disponível: 1.0.13. O servidor não oferece o programa para esta plataforma (linux-teste). "
           "Peça a quem administra o servidor que publique os apps da versão 1.0.13."
        << "Orvel — versão 2026.3.14";
}

void TesteDialogoSobre::verificar()
{
    QFETCH(QJsonObject, versoes);
    QFETCH(int, escolha);
    SessaoSimulada sessao;
    QVERIFY(sessao.entrar());
    if (versoes.isEmpty())
        sessao.servidor().roteirizar(QStringLiteral("/versao.php"), RespostaSimulada::bruta(404, {}));
    else
        sessao.servidor().definirVersoes(versoes);
    RespostasModais modais;
    // The answer is queued before the check starts, so it is ready when the offer opens. Rows with
    // -1 queue nothing and expect no offer.
    if (escolha >= 0)
        modais.responderEscolha(escolha);
    // Declared before the dialog, which receives its address, so it is destroyed after the dialog.
    AmbienteDeTeste ambiente;
    DialogoSobre d(&sessao.api());
    d.definirAmbiente(&ambiente);
    QVERIFY(sessao.esperarPedidos(QStringLiteral("/sobre.php")));
    QTRY_VERIFY(!d.rotuloEmpresa()->text().isEmpty());
    sessao.servidor().limparRegistro();

    d.verificarAtualizacoes();
    // These checks run before control returns to the event loop, so they see the state while the
    // query is still pending.
    QVERIFY(!d.botaoVerificar()->isEnabled());
    QCOMPARE(d.botaoVerificar()->text(), QStringLiteral("Verificando…"));
    QCOMPARE(d.rotuloStatus()->text(), QStringLiteral("Consultando o servidor…"));
    QVERIFY(!d.rotuloStatus()->isHidden());
    // The button being enabled again marks the end of the check; the final texts and the modal
    // counts are read only after that.
    QTRY_VERIFY(d.botaoVerificar()->isEnabled());
    QCOMPARE(d.botaoVerificar()->text(), QStringLiteral("Verificar atualizações"));
    QTEST(d.rotuloStatus()->text(), "status");
    QTEST(d.rotuloSistema()->text(), "sistema");
    QCOMPARE(modais.escolhas.size(), escolha >= 0 ? 1 : 0);
    if (escolha >= 0)
        QCOMPARE(modais.escolhas.first().nomeObjeto, QStringLiteral("versaoNova"));
    // A falha da instalação vem na caixa do atualizador; nada toca o programa que roda.
    QCOMPARE(modais.caixas.size(), escolha == 0 ? 1 : 0);
    // Zero even in the accepted row: with no program offered for the platform, the installation
    // stops before starting, renaming or quitting.
    QCOMPARE(ambiente.iniciados + ambiente.renomeados + ambiente.encerramentos, 0);
}

// Creates the application object that widgets need before any slot runs. The .moc include that
// follows is required because a class with Q_OBJECT is defined in this .cpp.
QTEST_MAIN(TesteDialogoSobre)
#include "TesteDialogoSobre.moc"
