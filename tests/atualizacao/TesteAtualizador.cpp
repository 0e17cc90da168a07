// O atualizador contra o servidor simulado: decisões da entrada, download
// conferido, recusas e a troca de verdade numa pasta temporária.
#include <memory>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "ServidorSimulado.h"
#include "SessaoSimulada.h"
#include "atualizacao/AmbienteAtualizacao.h"
#include "atualizacao/AtualizadorApp.h"
#include "nucleo/ChavesConfiguracao.h"
#include "nucleo/ClienteApi.h"
#include "widgets/CaixaMensagem.h"

using kr::CaixaMensagem;
using kr::RespostaSimulada;

namespace {

// Sistema de mentira: o executável é um arquivo da pasta temporária e os
// processos só ficam registrados.
class AmbienteTeste final : public kr::AmbienteAtualizacao
{
public:
    QString m_executavel;
    QString m_plataforma = QStringLiteral("linux-teste");
    // Result handed back by iniciarDesanexado(). Set to false, it makes the reopening step fail,
    // although the call is still recorded.
    bool m_iniciaOk = true;
    struct Chamada {
        QString programa;
        QStringList argumentos;
    };
    // Calls are kept in order and nothing is launched, so a test can read the program and
    // arguments the updater would have used.
    QList<Chamada> desanexados;
    QList<Chamada> executados;
    // Counts requests to quit instead of quitting, which would end the test process itself. Tests
    // expect 1 after a finished swap and 0 after a refusal or a failure.
    int encerramentos = 0;
    // When set, it decides the exit code of executar() and can create the files the real tool
    // would leave behind. When empty, the command counts as successful with 0.
    std::function<int(const QString&, const QStringList&)> aoExecutar;

    QString executavel() const override { return m_executavel; }
    QString plataforma() const override { return m_plataforma; }
    // Fixed so that text built from the process number can be predicted: the write marker's name
    // ends in 4242 and the Windows script contains "set PID=4242".
    qint64 pid() const override { return 4242; }
    bool iniciarDesanexado(const QString& programa, const QStringList& argumentos) override
    {
        desanexados.append({programa, argumentos});
        return m_iniciaOk;
    }
    int executar(const QString& programa, const QStringList& argumentos) override
    {
        executados.append({programa, argumentos});
        return aoExecutar ? aoExecutar(programa, argumentos) : 0;
    }
    void encerrarAplicacao() override { ++encerramentos; }
};

// Gives the sum as 64 lowercase hexadecimal digits, which is what anunciar() publishes when a test
// passes no sum of its own.
QString sha(const QByteArray& b)
{
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex());
}

// A file that can't be opened gives a marker text, so a missing file doesn't compare equal to an
// empty one and the failure output shows the difference.
QByteArray lerArquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

} // namespace

// Tests drive an AtualizadorApp with its surroundings replaced: a server in the same process
// publishes versions and packages, AmbienteTeste records process calls, and box responders answer
// from m_escolhas while noting names in m_caixas. The outcome is read from the file on disk, the
// settings, the recorded calls and the boxes shown. init() renews everything but the responders,
// so one test's state doesn't reach the next.
class TesteAtualizador : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void consultar();
    void consultarSemServidorVoltaNaHora();
    void consultarEsgotaOLimite();
    void entrada_data();
    void entrada();
    void lacoAvisadoUmaVez();
    void obrigatoriaComFalhaVoltaACaixa();
    void downloadComSucessoTrocaDeVerdade();
    void recusas_data();
    void recusas();
    void downloadSemTamanhoEMaiusculas();
    void tamanhoDiferenteDoAnunciadoEAceito_data();
    void tamanhoDiferenteDoAnunciadoEAceito();
    void cancelarDownload();
    void linkNoDestinoNaoEhSeguido();
    void pastaSemEscritaSalvaEmOutroLugar();
    void falhaAoReiniciarNaoRegistraTentativa();
    void trocaRenomeandoFalha();
    void trocaWindows();
    void trocaMacosComAplicativo();
    void trocaMacosDittoFalha();

private:
    void anunciar(const QString& minima, const QString& versao, const QByteArray& pacote,
                  const QString& sha256 = QString(), qint64 tamanho = 0);
    kr::InfoVersao info();
    void responderCaixas(const QList<int>& escolhas);

    std::unique_ptr<kr::SessaoSimulada> m_sessao;
    // Borrowed from m_sessao, like m_api, and valid only while the session lives; cleanup() sets
    // both back to null.
    kr::ServidorSimulado* m_srv = nullptr;
    kr::ClienteApi* m_api = nullptr;
    std::unique_ptr<kr::AtualizadorApp> m_atu;
    std::unique_ptr<QTemporaryDir> m_dir;
    // The updater receives this as a plain pointer, so the environment has to outlive m_atu.
    std::unique_ptr<AmbienteTeste> m_amb;
    // Boxes shown, in order. A choice is noted by its object name; a plain box by its object name
    // or, if it has none, by its title.
    QStringList m_caixas;
    // Answers for the coming choice boxes, taken from the front. They are button indexes: in these
    // tests 0 accepts and 1 declines.
    QList<int> m_escolhas;
};

// Runs once, before the tests. The organisation and application names decide which store a plain
// QSettings() opens, so they have to be set before init() clears the settings.
void TesteAtualizador::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KR_Riruradorovir"));
    QCoreApplication::setApplicationName(QStringLiteral("Cliente-atualizador"));
    CaixaMensagem::definirRespondenteEscolha([this](const CaixaMensagem::Escolha& e) {
        m_caixas << e.nomeObjeto;
        // With no answer queued the choice reports -1, the value also used for an offer closed
        // without a button. An unplanned box is therefore not accepted, and its name still appears
        // in m_caixas, where a comparison can catch it.
        return m_escolhas.isEmpty() ? -1 : m_escolhas.takeFirst();
    });
    CaixaMensagem::definirRespondente([this](const CaixaMensagem::Pedido& p) {
        m_caixas << (p.nomeObjeto.isEmpty() ? p.titulo : p.nomeObjeto);
        return QMessageBox::Ok;
    });
}

// Qt Test calls this before each test function and also before each data row, so rows don't share
// settings, folder, server or recorded calls either. The executable starts as "programa velho",
// the text later checks look for to prove that nothing was replaced.
void TesteAtualizador::init()
{
    QSettings().clear();
    m_caixas.clear();
    m_escolhas.clear();
    m_dir = std::make_unique<QTemporaryDir>();
    m_amb = std::make_unique<AmbienteTeste>();
    m_amb->m_executavel = m_dir->filePath(QStringLiteral("orvel"));
    QFile exe(m_amb->m_executavel);
    QVERIFY(exe.open(QIODevice::WriteOnly));
    exe.write("programa velho");
    exe.close();
    m_sessao = std::make_unique<kr::SessaoSimulada>();
    m_srv = &m_sessao->servidor();
    m_api = &m_sessao->api();
    // The session sets the client's address only when the server is listening, so a missing
    // address would make the later tests fail for an unrelated reason.
    QVERIFY(!m_srv->url().isEmpty());
    // Built after the session because it takes the session's client, and given the environment
    // before any test can make it touch files or processes.
    m_atu = std::make_unique<kr::AtualizadorApp>(m_api);
    m_atu->definirAmbiente(m_amb.get());
}

// The updater goes first because it was built on the client that the session owns. The folder and
// the environment stay until the next init() replaces them.
void TesteAtualizador::cleanup()
{
    m_atu.reset();
    m_sessao.reset();
    m_srv = nullptr;
    m_api = nullptr;
}

// Publishes a package and the version answer that points to it. The download is listed for
// "linux-teste" only, so a test that changes the platform finds no package. Calling it again
// replaces the earlier announcement, which is how a test simulates a server moving on to another
// version.
void TesteAtualizador::anunciar(const QString& minima, const QString& versao, const QByteArray& pacote,
                                const QString& sha256, qint64 tamanho)
{
    m_srv->pacotes().insert(QStringLiteral("orvel"), pacote);
    const QString url = m_srv->url() + QStringLiteral("/pacote.php?nome=orvel");
    // Only a null sum is replaced by the real one. Anything else is published as given, so a case
    // can announce a sum that is malformed or belongs to other bytes.
    const QString soma = sha256.isNull() ? sha(pacote) : sha256;
    QJsonObject d{{QStringLiteral("url"), url}, {QStringLiteral("sha256"), soma}};
    // Zero leaves the size out of the answer altogether. JSON numbers are doubles, which hold the
    // largest size used here, 3221225472, exactly.
    if (tamanho)
        d.insert(QStringLiteral("tamanho"), double(tamanho));
    m_srv->definirVersoes({
        {QStringLiteral("ok"), true},
        {QStringLiteral("apps"), QJsonObject{{QStringLiteral("versao"), versao}, {QStringLiteral("minima"), minima}}},
        {QStringLiteral("downloads"), QJsonObject{{QStringLiteral("linux-teste"), d}}},
    });
}

// Queries the server for the version data that baixarEAplicar() needs, so anunciar() has to be
// called first.
kr::InfoVersao TesteAtualizador::info()
{
    const kr::InfoVersao i = m_atu->consultar(10000);
    // QVERIFY returns with no value, which a function returning InfoVersao can't do, so it sits in
    // a lambda. A failure marks the test as failed but leaves only the lambda; the caller still
    // receives the result and goes on.
    [&] { QVERIFY(i.ok); }();
    return i;
}

// Checks both what is read from the answer and what is sent: the version query must carry neither
// credentials nor a content type, even when the same client has just tried to log in.
void TesteAtualizador::consultar()
{
    anunciar(QStringLiteral("1.0.0"), QStringLiteral("1.0.13"), "novo");
    m_api->entrar(QStringLiteral("ninguem"), QStringLiteral("x")); // sem token de qualquer jeito
    const kr::InfoVersao i = m_atu->consultar(10000);
    QVERIFY(i.ok);
    QCOMPARE(i.appsVersao, QStringLiteral("1.0.13"));
    QVERIFY(i.downloads.contains(QStringLiteral("linux-teste")));
    const auto req = m_srv->requisicoesPara(QStringLiteral("/versao.php")).first();
    QVERIFY(!req.temCabecalho("Authorization"));
    QVERIFY(!req.temCabecalho("Content-Type"));
}

// Covers two ways of having nowhere to ask, a client without an address and no client at all. Both
// must give a result that is not ok without using up the limit.
void TesteAtualizador::consultarSemServidorVoltaNaHora()
{
    kr::ClienteApi semEndereco;
    kr::AtualizadorApp a(&semEndereco);
    QVERIFY(!a.consultar(600000).ok); // voltaria só depois de 10 min se esperasse
    kr::AtualizadorApp semApi(nullptr);
    QVERIFY(!semApi.consultar(600000).ok);
}

void TesteAtualizador::consultarEsgotaOLimite()
{
    RespostaSimulada atrasada = RespostaSimulada::ok(
        {{QStringLiteral("apps"), QJsonObject{{QStringLiteral("versao"), QStringLiteral("9.9.9")}}}});
    // The answer is held back for 300 ms while the query allows 30 ms, so the limit runs out first
    // and the result is not ok, although a version was on its way.
    atrasada.atrasoMs = 300;
    m_srv->roteirizar(QStringLiteral("/versao.php"), atrasada);
    QVERIFY(!m_atu->consultar(30).ok);
    // A resposta tardia chega depois e não mexe em nada.
    QTRY_COMPARE_WITH_TIMEOUT(m_api->pedidosEmAndamento(), 0, 20000);
    // Checked only after the client has no request pending, because before that the late answer
    // could still arrive and the check would prove nothing.
    QVERIFY(m_atu->versaoTentada().isEmpty());
}

// The rows treat 1.0.12 as the running version. A published version above it leads to an offer,
// and a minimum above it makes the update mandatory. The column encerrar is the expected return of
// verificarNaEntrada(), while trocou says whether the file was really replaced; the two differ
// when a mandatory update is declined.
void TesteAtualizador::entrada_data()
{
    QTest::addColumn<QString>("minima");
    QTest::addColumn<QString>("versao");
    QTest::addColumn<QString>("tentadaAntes");
    QTest::addColumn<QList<int>>("escolhas");
    QTest::addColumn<bool>("encerrar");
    QTest::addColumn<QStringList>("caixas");
    QTest::addColumn<bool>("trocou");
    QTest::addColumn<QString>("tentadaDepois");

    const QStringList oferta{QStringLiteral("versaoNova")};
    const QStringList obrigatoria{QStringLiteral("versaoIncompativel")};
    QTest::newRow("nada mais novo") << "1.0.0"
                                    << "1.0.12"
                                    << "" << QList<int>{} << false << QStringList{} << false << "";
    // The minimum is compared strictly: 1.0.12 against a running 1.0.12 is still accepted, so the
    // person gets the optional offer and may answer 1 to put it off.
    QTest::newRow("mínima igual à atual não obriga; Depois") << "1.0.12"
                                                             << "1.0.13"
                                                             << "" << QList<int>{1} << false << oferta << false << "";
    // Closing the box gives -1, which has to count as declining, not as the first button.
    QTest::newRow("oferta fechada sem botão") << "1.0.0"
                                              << "1.0.13"
                                              << "" << QList<int>{-1} << false << oferta << false << "";
    // The only optional row that swaps: answer 0 installs the package, asks the application to end
    // and leaves 1.0.13 recorded as the attempted version.
    QTest::newRow("oferta aceita troca e reinicia") << "1.0.0"
                                                    << "1.0.13"
                                                    << "" << QList<int>{0} << true << oferta << true << "1.0.13";
    // Declining a mandatory update returns true, so the caller must not go on, yet nothing is
    // downloaded and no attempt is recorded.
    QTest::newRow("obrigatória recusada") << "1.0.13"
                                          << "1.0.13"
                                          << "" << QList<int>{1} << true << obrigatoria << false << "";
    // The minimum 1.0.14 is higher than anything published. The updater still installs 1.0.13 and
    // records that number, not the minimum, as attempted.
    QTest::newRow("obrigatória com versão abaixo da mínima instala a publicada")
        << "1.0.14"
        << "1.0.13"
        << "" << QList<int>{0} << true << obrigatoria << true << "1.0.13";
    // Text that isn't a version must neither oblige nor offer, so a malformed answer can't lock
    // the person out.
    QTest::newRow("versões inválidas não oferecem nada") << "abc"
                                                         << "v2"
                                                         << "" << QList<int>{} << false << QStringList{} << false << "";
    // The attempted version equals the running one, so the earlier update worked and the record
    // has to be cleared.
    QTest::newRow("tentada que pegou some") << "1.0.0"
                                            << "1.0.12"
                                            << "1.0.12" << QList<int>{} << false << QStringList{} << false << "";
}

void TesteAtualizador::entrada()
{
    QFETCH(QString, minima);
    QFETCH(QString, versao);
    QFETCH(QString, tentadaAntes);
    QFETCH(QList<int>, escolhas);
    QFETCH(bool, encerrar);
    QFETCH(QStringList, caixas);
    QFETCH(bool, trocou);
    QFETCH(QString, tentadaDepois);

    // Written before the check runs, as if an earlier run of the program had left it there. The
    // rows with no earlier attempt keep the key absent.
    if (!tentadaAntes.isEmpty())
        QSettings().setValue(kr::chaves::versaoTentada, tentadaAntes);
    anunciar(minima, versao, "programa novo");
    m_escolhas = escolhas;
    QCOMPARE(m_atu->verificarNaEntrada(nullptr), encerrar);
    QCOMPARE(m_caixas, caixas);
    QCOMPARE(lerArquivo(m_amb->m_executavel), trocou ? QByteArray("programa novo") : QByteArray("programa velho"));
    // This counts calls to the environment, not the return value: a declined mandatory update
    // returns true with 0 calls here.
    QCOMPARE(m_amb->encerramentos, trocou ? 1 : 0);
    QCOMPARE(QSettings().value(kr::chaves::versaoTentada).toString(), tentadaDepois);
    // After a swap the new file must be started from the same path with no arguments, be
    // executable, and leave no ".novo" file beside it.
    if (trocou) {
        QCOMPARE(m_amb->desanexados.size(), 1);
        QCOMPARE(m_amb->desanexados.first().programa, m_amb->m_executavel);
        QVERIFY(m_amb->desanexados.first().argumentos.isEmpty());
        QVERIFY(QFileInfo(m_amb->m_executavel).isExecutable());
        QVERIFY(!QFile::exists(m_amb->m_executavel + QLatin1String(".novo")));
    }
}

// Follows the guard against updating in circles. 1.0.13 was attempted, yet the running version is
// still older and the server offers 1.0.13 again, so the person is warned instead of being offered
// the same update. The steps share the settings on purpose, so their order matters.
void TesteAtualizador::lacoAvisadoUmaVez()
{
    QSettings().setValue(kr::chaves::versaoTentada, QStringLiteral("1.0.13"));
    anunciar(QStringLiteral("1.0.0"), QStringLiteral("1.0.13"), "mentira");
    QVERIFY(!m_atu->verificarNaEntrada(nullptr));
    QCOMPARE(m_caixas, QStringList{QStringLiteral("atualizacaoEmLaco")});
    QCOMPARE(QSettings().value(kr::chaves::lacoAvisado).toBool(), true);

    // Second entry in the same situation: the stored lacoAvisado keeps the warning from coming
    // back, and the version is still not offered.
    m_caixas.clear();
    QVERIFY(!m_atu->verificarNaEntrada(nullptr));
    QCOMPARE(m_caixas, QStringList());

    // Consulta que falha não mexe na guarda.
    m_srv->roteirizar(QStringLiteral("/versao.php"), RespostaSimulada::bruta(500, {}));
    QVERIFY(!m_atu->verificarNaEntrada(nullptr));
    QCOMPARE(QSettings().value(kr::chaves::versaoTentada).toString(), QStringLiteral("1.0.13"));

    // O servidor passa a oferecer outra versão: a guarda cai e a nova é oferecida.
    anunciar(QStringLiteral("1.0.0"), QStringLiteral("1.0.14"), "nova");
    // Answer 1 declines the offer, so the two keys must vanish because the version changed, not
    // because an update was installed.
    m_escolhas = {1};
    QVERIFY(!m_atu->verificarNaEntrada(nullptr));
    QCOMPARE(m_caixas, QStringList{QStringLiteral("versaoNova")});
    QVERIFY(!QSettings().contains(kr::chaves::versaoTentada));
    QVERIFY(!QSettings().contains(kr::chaves::lacoAvisado));
}

void TesteAtualizador::obrigatoriaComFalhaVoltaACaixa()
{
    // Mesmo com a guarda de laço, a mínima continua mandando.
    QSettings().setValue(kr::chaves::versaoTentada, QStringLiteral("1.0.13"));
    QSettings().setValue(kr::chaves::lacoAvisado, true);
    // The sum has a valid form, 64 hexadecimal digits, but doesn't belong to the bytes, so the
    // failure comes after the download and not from a check of the announcement.
    anunciar(QStringLiteral("1.0.13"), QStringLiteral("1.0.13"), "bytes", QString(64, QLatin1Char('a')));
    // The first answer accepts and the download is refused. The mandatory box then returns and the
    // second answer declines, which ends the cycle. That gives the three boxes expected below,
    // with the error notice in the middle.
    m_escolhas = {0, 1};
    QVERIFY(m_atu->verificarNaEntrada(nullptr));
    QCOMPARE(m_caixas,
             (QStringList{QStringLiteral("versaoIncompativel"), QStringLiteral("Atualização não aplicada"),
                          QStringLiteral("versaoIncompativel")}));
    QCOMPARE(lerArquivo(m_amb->m_executavel), QByteArray("programa velho"));
    QCOMPARE(m_amb->encerramentos, 0);
}

// Runs the whole path with a logged-in client: query, download of 3 MiB, sum check, swap and
// restart. The login matters for the last check, since a missing token header proves something
// only when there is a token to send.
void TesteAtualizador::downloadComSucessoTrocaDeVerdade()
{
    QVERIFY(m_api->sessao().token.isEmpty());
    m_srv->adicionarConta(
        {1, QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("s"), QStringLiteral("ADMINISTRADOR"), {}});
    QSignalSpy entrou(m_api, &kr::ClienteApi::entrou);
    m_api->entrar(QStringLiteral("a"), QStringLiteral("s"));
    QVERIFY(entrou.wait(20000));
    QVERIFY(!m_api->sessao().token.isEmpty());

    const QByteArray pacote(3 * 1024 * 1024, 'n');
    anunciar(QStringLiteral("1.0.0"), QStringLiteral("1.0.13"), pacote, QString(), pacote.size());
    QSignalSpy informou(m_atu.get(), &kr::AtualizadorApp::informou);
    // Starts with leftover text to show that a successful call empties the error instead of
    // leaving it untouched.
    QString erro = QStringLiteral("sujo");
    QVERIFY(m_atu->baixarEAplicar(info(), nullptr, &erro));
    QVERIFY(erro.isEmpty());
    QCOMPARE(lerArquivo(m_amb->m_executavel), pacote);
    QCOMPARE(m_atu->versaoTentada(), QStringLiteral("1.0.13"));
    QCOMPARE(QSettings().value(kr::chaves::versaoTentada).toString(), QStringLiteral("1.0.13"));
    QStringList textos;
    // A spy entry holds the arguments of one emission, so the first argument is the message text.
    for (const auto& a : informou)
        textos << a.first().toString();
    QVERIFY(textos.contains(QStringLiteral("Versão 1.0.13 baixada e conferida (SHA-256 ok).")));
    QVERIFY(textos.contains(QStringLiteral("Programa trocado em %1; reabrindo.").arg(m_amb->m_executavel)));
    // O download não leva o token da sessão.
    const auto req = m_srv->requisicoesPara(QStringLiteral("/pacote.php")).first();
    QVERIFY(!req.temCabecalho("Authorization"));
}

// Rows with baixou false must be refused from the announcement alone, before any package request.
// The others reach the server and fail during or after the download.
void TesteAtualizador::recusas_data()
{
    QTest::addColumn<QString>("plataforma");
    QTest::addColumn<QString>("sha256"); // nulo: o certo
    QTest::addColumn<qint64>("tamanho");
    QTest::addColumn<int>("roteiro"); // 0 nenhum, 1 404, 2 corte
    QTest::addColumn<QString>("inicio"); // começo do texto de erro
    QTest::addColumn<bool>("baixou");

    const QString semPlataforma =
        QStringLiteral("O servidor não oferece o programa para esta plataforma (linux-outra).");
    QTest::newRow("sem pacote para a plataforma")
        << "linux-outra" << QString() << qint64(0) << 0 << semPlataforma << false;
    QTest::newRow("sem SHA-256") << "linux-teste"
                                 << "" << qint64(0) << 0
                                 << "O servidor não informou o SHA-256 do arquivo da versão 1.0.13;" << false;
    // 63 digits, one short of a SHA-256. The next row has the right length but ends in "g", so
    // length and alphabet are tested separately.
    QTest::newRow("SHA-256 curto") << "linux-teste" << QString(63, QLatin1Char('a')) << qint64(0) << 0
                                   << "O SHA-256 que o servidor informou para a versão 1.0.13 não é válido" << false;
    QTest::newRow("SHA-256 com letra fora do hexadecimal")
        << "linux-teste" << QString(63, QLatin1Char('a')) + QLatin1Char('g') << qint64(0) << 0
        << "O SHA-256 que o servidor informou" << false;
    // A well-formed sum that doesn't match the package, so only comparing it with the downloaded
    // bytes can reject it.
    QTest::newRow("bytes errados") << "linux-teste" << QString(64, QLatin1Char('0')) << qint64(0) << 0
                                   << "O arquivo baixado não confere com a assinatura (SHA-256)" << true;
    QTest::newRow("HTTP 404") << "linux-teste" << QString() << qint64(0) << 1
                              << "Não foi possível baixar a versão nova de " << true;
    QTest::newRow("conexão cortada no meio")
        << "linux-teste" << QString() << qint64(0) << 2 << "Não foi possível baixar a versão nova de " << true;
    // 3 x 1024 x 1024 x 1024 is 3221225472 bytes, above the 2147483648 of 2 GiB. The real package
    // has 200000 bytes, so it is the announced number that causes the refusal.
    QTest::newRow("anunciado acima de 2 GiB")
        << "linux-teste" << QString() << qint64(3) * 1024 * 1024 * 1024 << 0
        << "O servidor anunciou um pacote de 3221225472 bytes, acima do limite" << false;
}

// Whatever the reason for the refusal, the result must be the same: one error box, the same text
// in the signal and in erro, the old program intact, nothing started and no attempt recorded.
void TesteAtualizador::recusas()
{
    QFETCH(QString, plataforma);
    QFETCH(QString, sha256);
    QFETCH(qint64, tamanho);
    QFETCH(int, roteiro);
    QFETCH(QString, inicio);
    QFETCH(bool, baixou);

    const QByteArray pacote(200000, 'p');
    anunciar(QStringLiteral("1.0.0"), QStringLiteral("1.0.13"), pacote, sha256, tamanho);
    // Changed after the announcement, which still lists only "linux-teste"; "linux-outra"
    // therefore finds no download.
    m_amb->m_plataforma = plataforma;
    if (roteiro == 1)
        m_srv->roteirizar(QStringLiteral("/pacote.php"), RespostaSimulada::bruta(404, {}));
    if (roteiro == 2) {
        RespostaSimulada r = RespostaSimulada::bruta(200, pacote, "application/octet-stream");
        // The answer starts as a normal 200 with the full package but breaks off after 5000 of its
        // 200000 bytes.
        r.cortarApos = 5000;
        m_srv->roteirizar(QStringLiteral("/pacote.php"), r);
    }
    QSignalSpy informou(m_atu.get(), &kr::AtualizadorApp::informou);
    QString erro;
    QVERIFY(!m_atu->baixarEAplicar(info(), nullptr, &erro));
    QVERIFY2(erro.startsWith(inicio), qPrintable(erro));
    QCOMPARE(m_caixas, QStringList{QStringLiteral("Atualização não aplicada")});
    QCOMPARE(informou.last().first().toString(), erro);
    // Conexão que cai no meio: o Qt pode repetir o GET uma vez por conta própria.
    const qsizetype pedidos = m_srv->requisicoesPara(QStringLiteral("/pacote.php")).size();
    if (roteiro == 2)
        QVERIFY2(pedidos == 1 || pedidos == 2, qPrintable(QString::number(pedidos)));
    else
        QCOMPARE(pedidos, baixou ? 1 : 0);
    QCOMPARE(lerArquivo(m_amb->m_executavel), QByteArray("programa velho"));
    // Hidden files are listed too, so a forgotten partial download or write marker would show up
    // next to "orvel".
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("orvel")});
    QCOMPARE(m_amb->desanexados.size(), 0);
    QVERIFY(!QSettings().contains(kr::chaves::versaoTentada));
    if (roteiro == 1)
        QVERIFY(erro.endsWith(QStringLiteral("(HTTP 404).")));
    // The status had already arrived when the connection broke, so the message ends with 200
    // although the download failed.
    if (roteiro == 2)
        QVERIFY2(erro.endsWith(QStringLiteral("(HTTP 200).")), qPrintable(erro));
}

// Two variations the updater must accept: a response that doesn't state its length, and an
// announced sum in capitals, while sha() produces lowercase digits. A plain case-sensitive
// comparison would refuse this package.
void TesteAtualizador::downloadSemTamanhoEMaiusculas()
{
    const QByteArray pacote(150000, 'q');
    anunciar(QStringLiteral("1.0.0"), QStringLiteral("1.0.13"), pacote, sha(pacote).toUpper());
    RespostaSimulada r = RespostaSimulada::bruta(200, pacote, "application/octet-stream");
    r.semTamanho = true;
    m_srv->roteirizar(QStringLiteral("/pacote.php"), r);
    QString erro;
    QVERIFY(m_atu->baixarEAplicar(info(), nullptr, &erro));
    QCOMPARE(lerArquivo(m_amb->m_executavel), pacote);
}

void TesteAtualizador::tamanhoDiferenteDoAnunciadoEAceito_data()
{
    // The package has 200000 bytes, so 1000 and 900000 lie on either side of the true size.
    QTest::addColumn<qint64>("tamanho");
    QTest::newRow("anunciado menor") << qint64(1000);
    QTest::newRow("anunciado maior") << qint64(900000);
}

void TesteAtualizador::tamanhoDiferenteDoAnunciadoEAceito()
{
    // O tamanho nunca é comparado: o SHA-256 que confere basta.
    QFETCH(qint64, tamanho);
    const QByteArray pacote(200000, 'p');
    anunciar(QStringLiteral("1.0.0"), QStringLiteral("1.0.13"), pacote, sha(pacote), tamanho);
    QString erro;
    QVERIFY2(m_atu->baixarEAplicar(info(), nullptr, &erro), qPrintable(erro));
    QCOMPARE(lerArquivo(m_amb->m_executavel), pacote);
}

// Cancelling is not an error: the call returns false with erro empty and no box shown, and only
// the signal tells what happened. The old program stays and the partial file is gone.
void TesteAtualizador::cancelarDownload()
{
    const QByteArray pacote(400000, 'c');
    anunciar(QStringLiteral("1.0.0"), QStringLiteral("1.0.13"), pacote);
    RespostaSimulada r = RespostaSimulada::bruta(200, pacote, "application/octet-stream");
    // The body is sent in small pieces with pauses, so the download is still running when the
    // progress dialog opens and its button is clicked.
    r.gotejarBytes = 1000;
    r.gotejarMs = 5;
    m_srv->roteirizar(QStringLiteral("/pacote.php"), r);
    // Quando o diálogo de progresso aparece, a pessoa cancela.
    bool viu = false;
    // The responder runs while baixarEAplicar() is still working. A failed check inside it only
    // leaves the lambda, so viu is set after the checks and tested at the end to show that they
    // all passed.
    kr::CaixaMensagem::definirRespondenteDialogo([&viu](QDialog* d) {
        auto* progresso = qobject_cast<QProgressDialog*>(d);
        QVERIFY(progresso);
        QCOMPARE(progresso->objectName(), QStringLiteral("progressoAtualizacao"));
        QCOMPARE(progresso->windowTitle(), QStringLiteral("Atualização"));
        auto* botao = progresso->findChild<QPushButton*>();
        QVERIFY(botao);
        QCOMPARE(botao->text(), QStringLiteral("Cancelar"));
        viu = true;
        QTest::mouseClick(botao, Qt::LeftButton);
    });
    // The responder refers to the local viu, so the guard removes it on every way out, including a
    // failed check that returns early.
    const auto semRespondente = qScopeGuard([] { kr::CaixaMensagem::definirRespondenteDialogo({}); });
    QSignalSpy informou(m_atu.get(), &kr::AtualizadorApp::informou);
    QString erro = QStringLiteral("sujo");
    QVERIFY(!m_atu->baixarEAplicar(info(), nullptr, &erro));
    QVERIFY(erro.isEmpty());
    QVERIFY(viu);
    QCOMPARE(informou.last().first().toString(), QStringLiteral("Download cancelado pela pessoa."));
    QCOMPARE(m_caixas, QStringList());
    QVERIFY(!QFile::exists(m_amb->m_executavel + QLatin1String(".novo")));
    QCOMPARE(lerArquivo(m_amb->m_executavel), QByteArray("programa velho"));
}

void TesteAtualizador::linkNoDestinoNaoEhSeguido()
{
    const QString alvo = m_dir->filePath(QStringLiteral("alvo"));
    QFile a(alvo);
    QVERIFY(a.open(QIODevice::WriteOnly));
    a.write("intocado");
    a.close();
    // The name where the download is written already exists as a link to another file. Writing
    // through it would overwrite "alvo"; the text "intocado" afterwards shows that the updater
    // didn't follow it.
    QVERIFY(QFile::link(alvo, m_amb->m_executavel + QLatin1String(".novo")));
    anunciar(QStringLiteral("1.0.0"), QStringLiteral("1.0.13"), "pacote novo");
    QString erro;
    QVERIFY(m_atu->baixarEAplicar(info(), nullptr, &erro));
    QCOMPARE(lerArquivo(alvo), QByteArray("intocado"));
    QCOMPARE(lerArquivo(m_amb->m_executavel), QByteArray("pacote novo"));
}

void TesteAtualizador::pastaSemEscritaSalvaEmOutroLugar()
{
    // A marca de escrita não pode ser criada: a pasta conta como sem permissão.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral(".kr_riruradorovir_escrita_4242")));
    const QByteArray pacote("executavel novo");
    anunciar(QStringLiteral("1.0.0"), QStringLiteral("1.0.13"), pacote);
    QTemporaryDir outro;
    QString proposto;
    CaixaMensagem::definirRespondenteArquivo([&](const CaixaMensagem::PedidoArquivo& p) {
        proposto = p.proposto;
        // The person picks another place than the proposed one, so the test can tell the proposal,
        // in the home folder with the version in its name, from the path really used.
        return outro.filePath(QStringLiteral("Orvel-salvo"));
    });
    // Answer 0 in the "pastaSemEscrita" box chooses to save the new version elsewhere.
    m_escolhas = {0};
    QString erro = QStringLiteral("sujo");
    // Saving elsewhere returns false because the running program wasn't replaced, but erro is
    // empty because nothing went wrong. A caller can't take false alone as a failure.
    QVERIFY(!m_atu->baixarEAplicar(info(), nullptr, &erro));
    CaixaMensagem::definirRespondenteArquivo({});
    QVERIFY(erro.isEmpty());
    QCOMPARE(proposto, QDir::homePath() + QStringLiteral("/Orvel-1.0.13"));
    QCOMPARE(m_caixas, (QStringList{QStringLiteral("pastaSemEscrita"), QStringLiteral("Versão nova salva")}));
    QCOMPARE(lerArquivo(outro.filePath(QStringLiteral("Orvel-salvo"))), pacote);
    QVERIFY(QFileInfo(outro.filePath(QStringLiteral("Orvel-salvo"))).isExecutable());
    // The download goes through a ".parcial" name, which must not remain once the file has its
    // final name.
    QVERIFY(!QFile::exists(outro.filePath(QStringLiteral("Orvel-salvo.parcial"))));
    QCOMPARE(lerArquivo(m_amb->m_executavel), QByteArray("programa velho"));

    // "Cancelar" não baixa nada.
    m_caixas.clear();
    m_escolhas = {1};
    QVERIFY(!m_atu->baixarEAplicar(info(), nullptr, &erro));
    QVERIFY(erro.isEmpty());
    // The single request is the one from the first half, so declining added none.
    QCOMPARE(m_srv->requisicoesPara(QStringLiteral("/pacote.php")).size(), 1);
}

// An attempt is recorded only when the new program could be started. Otherwise the next entry
// would mistake this failure for an update that didn't take effect and show the warning about
// going in circles.
void TesteAtualizador::falhaAoReiniciarNaoRegistraTentativa()
{
    m_amb->m_iniciaOk = false;
    anunciar(QStringLiteral("1.0.0"), QStringLiteral("1.0.13"), "novo");
    QString erro;
    QVERIFY(!m_atu->baixarEAplicar(info(), nullptr, &erro));
    QVERIFY2(erro.contains(QStringLiteral("não foi possível abri-la")), qPrintable(erro));
    QCOMPARE(m_caixas, QStringList{QStringLiteral("Atualização não aplicada")});
    QVERIFY(!QSettings().contains(kr::chaves::versaoTentada));
    QCOMPARE(m_amb->encerramentos, 0);
}

// Calls the swap step directly, without a download, to reach two failures: the new file is
// missing, or the destination can't be replaced.
void TesteAtualizador::trocaRenomeandoFalha()
{
    // Sem o arquivo novo, nem as permissões dá para marcar.
    QString erro;
    const QString novo = m_dir->filePath(QStringLiteral("orvel.novo"));
    QVERIFY(!m_atu->aplicarRenomeando(novo, m_amb->m_executavel, &erro));
    QCOMPARE(erro, QStringLiteral("Não foi possível marcar %1 como executável.").arg(novo));

    // O destino é uma pasta com conteúdo: o rename do sistema recusa e nada muda.
    QFile f(novo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("novo");
    f.close();
    const QString pasta = m_dir->filePath(QStringLiteral("pasta"));
    QVERIFY(QDir().mkpath(pasta + QLatin1String("/dentro")));
    QVERIFY(!m_atu->aplicarRenomeando(novo, pasta, &erro));
    // The size check demands text after the fixed beginning, so the system's reason must be
    // included without tying the test to its wording.
    QVERIFY2(erro.startsWith(QStringLiteral("Não foi possível substituir %1: ").arg(pasta))
                 && erro.size() > QStringLiteral("Não foi possível substituir %1: ").arg(pasta).size(),
             qPrintable(erro));
    // The downloaded file has to survive a failed rename, with nothing started and no request to
    // quit.
    QCOMPARE(lerArquivo(novo), QByteArray("novo"));
    QCOMPARE(m_amb->desanexados.size(), 0);
    QCOMPARE(m_amb->encerramentos, 0);
}

// Checks the handover on Windows without running it: a script waits beside the program, is started
// through cmd, and the application is asked to end. Since only the script's text and the recorded
// call are examined, the test also runs on other systems, and neither executable needs to exist.
void TesteAtualizador::trocaWindows()
{
    m_amb->m_plataforma = QStringLiteral("windows-x86_64");
    m_atu->definirAmbiente(m_amb.get());
    const QString exe = m_dir->filePath(QStringLiteral("orvel.exe"));
    QString erro;
    QVERIFY(m_atu->aplicarWindows(exe + QLatin1String(".novo.exe"), exe, &erro));
    const QString roteiro = m_dir->filePath(QStringLiteral("atualizar.cmd"));
    // The script needs backslashes, while Qt paths use forward ones, so the expected text is
    // converted in the same way.
    const QString invertida = QString(exe).replace(QLatin1Char('/'), QLatin1Char('\\'));
    const QByteArray texto = lerArquivo(roteiro);
    QVERIFY(texto.startsWith("@echo off\r\nrem Atualizador do Orvel"));
    QVERIFY(texto.contains("set PID=4242\r\n"));
    const QString linhaMove = QLatin1String("move /y \"") + invertida + QLatin1String(".novo.exe\" \"") + invertida
        + QLatin1String("\" >nul\r\n");
    // The script is compared in the local 8-bit encoding, so a folder name outside ASCII is
    // expected in that form too.
    QVERIFY(texto.contains(linhaMove.toLocal8Bit()));
    // The last line makes the script delete itself after its work, so no file is left for the
    // updater to remove later.
    QVERIFY(texto.endsWith("(goto) 2>nul & del \"%~f0\"\r\n"));
    QCOMPARE(m_amb->desanexados.size(), 1);
    QCOMPARE(m_amb->desanexados.first().programa, QStringLiteral("cmd"));
    QCOMPARE(m_amb->desanexados.first().argumentos,
             (QStringList{QStringLiteral("/c"), QString(roteiro).replace(QLatin1Char('/'), QLatin1Char('\\'))}));
    QCOMPARE(m_amb->encerramentos, 1);
}

// Exercises the replacement of a whole application folder. The old bundle, a leftover ".anterior"
// copy and the package exist beforehand; afterwards only the new bundle may remain under the old
// name.
void TesteAtualizador::trocaMacosComAplicativo()
{
    const QString app = m_dir->filePath(QStringLiteral("Orvel.app"));
    QVERIFY(QDir().mkpath(app + QLatin1String("/Contents/MacOS")));
    QVERIFY(QDir().mkpath(app + QLatin1String(".anterior/velho"))); // sobra de tentativa anterior
    const QString exe = app + QLatin1String("/Contents/MacOS/orvel");
    // Opening for writing creates an empty file, which is enough here because only the path
    // matters.
    QFile(exe).open(QIODevice::WriteOnly);
    const QString zip = m_dir->filePath(QStringLiteral("KR_Riruradorovir-macos.zip.novo"));
    QFile(zip).open(QIODevice::WriteOnly);
    // Plays the part of ditto: the fourth argument is the extraction folder, where a bundle with a
    // different name and a marker file appears. Other commands just succeed.
    m_amb->aoExecutar = [](const QString& programa, const QStringList& args) {
        if (programa == QLatin1String("ditto")) {
            QDir().mkpath(args.at(3) + QLatin1String("/Novo.app/Contents/MacOS"));
            QFile f(args.at(3) + QLatin1String("/Novo.app/marca-nova"));
            f.open(QIODevice::WriteOnly);
        }
        return 0;
    };
    QString erro;
    QVERIFY2(m_atu->aplicarMacos(zip, exe, &erro), qPrintable(erro));
    // The marker came from "Novo.app" and is now under "Orvel.app", so the extracted bundle was
    // found whatever its name and moved to the old place.
    QVERIFY(QFile::exists(app + QLatin1String("/marca-nova")));
    QVERIFY(!QFile::exists(app + QLatin1String(".anterior")));
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("KR_Riruradorovir.extraindo"))));
    QVERIFY(!QFile::exists(zip));
    QCOMPARE(m_amb->executados.first().programa, QStringLiteral("ditto"));
    QCOMPARE(m_amb->executados.first().argumentos,
             (QStringList{QStringLiteral("-x"), QStringLiteral("-k"), zip,
                          m_dir->filePath(QStringLiteral("KR_Riruradorovir.extraindo"))}));
    // Only the arguments of the last command are compared, and they must name the bundle at its
    // final path, not the extraction folder.
    QCOMPARE(m_amb->executados.last().argumentos, (QStringList{QStringLiteral("-cr"), app}));
    QCOMPARE(m_amb->desanexados.size(), 1);
    // The bundle is reopened as a folder through open, not by starting the executable inside it.
    QCOMPARE(m_amb->desanexados.first().programa, QStringLiteral("open"));
    QCOMPARE(m_amb->desanexados.first().argumentos, (QStringList{QStringLiteral("-n"), app}));
}

// A non-zero exit code from the extraction must stop the swap at once. The package path doesn't
// even exist, which has no effect because the command is only recorded and answered with 1.
void TesteAtualizador::trocaMacosDittoFalha()
{
    m_amb->aoExecutar = [](const QString&, const QStringList&) { return 1; };
    QString erro;
    QVERIFY(!m_atu->aplicarMacos(m_dir->filePath(QStringLiteral("x.zip")), m_amb->m_executavel, &erro));
    QCOMPARE(erro, QStringLiteral("Não foi possível extrair o pacote da versão nova (ditto)."));
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("KR_Riruradorovir.extraindo"))));
    QCOMPARE(m_amb->desanexados.size(), 0);
}

// Supplies main() with the application object that the progress dialog and its button need before
// they can be created.
QTEST_MAIN(TesteAtualizador)
#include "TesteAtualizador.moc"
