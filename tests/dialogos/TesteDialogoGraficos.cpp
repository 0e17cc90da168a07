// Diálogo "Gráficos e animações" contra o servidor simulado: cada mudança sai
// na hora só com a sua chave e com os tipos certos, as barras esperam o fim do
// passo, uma falha devolve os controles ao que o servidor confirmou, uma falha
// depois de fechar relê o mapa, a regra de habilitação e os números de banda.
#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include "ModeloDemo.h"
#include "ServidorSimulado.h"
#include "SessaoSimulada.h"
#include "dialogos/DialogoGraficosAnimacoes.h"
#include "nucleo/ClienteApi.h"

using namespace kr;

namespace {

// Request path used as the key for counting, listing and scripting saves on the simulated server.
const QString salvar = QStringLiteral("/prefs_mapa_salvar.php");

// Text that does not parse, or whose root is not an object, yields an empty object, so a typo in a
// literal shows up later as a mismatch rather than as a parse error.
QJsonObject json(const char* texto)
{
    return QJsonDocument::fromJson(texto).object();
}

} // namespace

// Qt Test pairs each slot with the slot of the same name ending in _data and runs it once per row,
// with init and cleanup around every row. No dialog or server state therefore carries over between
// rows.
class TesteDialogoGraficos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void corpoDeCadaMudanca_data();
    void corpoDeCadaMudanca();
    void montarNaoGravaNada();
    void falhaDevolveOsControles_data();
    void falhaDevolveOsControles();
    void respostaDepoisDeFechar_data();
    void respostaDepoisDeFechar();
    void regraDeHabilitacao_data();
    void regraDeHabilitacao();
    void numerosDeBanda_data();
    void numerosDeBanda();
    void limiaresRecusados();
    void amostrasDoFundo();

private:
    DialogoGraficosAnimacoes* abrir();
    // Preferências do servidor (só as chaves dadas mudam) e o mapa relido.
    void prefsNoServidor(const QJsonObject& corpo);
    // The lookup needs both the type and the objectName to match and returns null otherwise, so
    // the names passed by the tests must stay equal to those the dialog gives its controls.
    template <class T>
    T* achar(const char* nome) const
    {
        return m_dialogo->findChild<T*>(QLatin1String(nome));
    }
    QPushButton* amostra(const QString& cor) const;

    std::unique_ptr<SessaoSimulada> m_sessao;
    // QPointer turns null when the dialog is destroyed, whoever destroys it, so cleanup can still
    // delete it after a test has closed or deleted the dialog.
    QPointer<DialogoGraficosAnimacoes> m_dialogo;
};

void TesteDialogoGraficos::initTestCase()
{
    // QSignalSpy stores signal arguments as QVariant, and the tests read PrefsMapa back out of
    // previaPrefs with value<PrefsMapa>().
    qRegisterMetaType<PrefsMapa>();
}

void TesteDialogoGraficos::init()
{
    m_sessao = std::make_unique<SessaoSimulada>();
    QVERIFY(m_sessao->entrar());
    // Animação ligada, manual, fundo padrão, barras em 50.
    prefsNoServidor(json(R"({"animacao": "SIM", "por_dados": "NAO", "grade": "SIM", "fundo": "",
                             "intensidade": 50, "velocidade": 50, "limiar": 1000000, "banda_cheia": 100000000})"));
}

void TesteDialogoGraficos::cleanup()
{
    // The dialog goes first because it was built with a pointer to the ClienteApi that belongs to
    // the session.
    delete m_dialogo;
    m_sessao.reset();
}

// Writes straight into the server model, without a save request, then has the client fetch the map
// so that the next dialog opens on these values. Clearing the log at the end makes every request
// count in a test start from zero, including the one for the map.
void TesteDialogoGraficos::prefsNoServidor(const QJsonObject& corpo)
{
    m_sessao->modelo().salvarPrefs(corpo);
    // The spy must exist before the request is made, or the signal it waits for could be missed.
    QSignalSpy mapa(&m_sessao->api(), &ClienteApi::mapaRecebido);
    m_sessao->api().buscarMapa();
    QVERIFY(mapa.wait(10000));
    m_sessao->servidor().limparRegistro();
}

DialogoGraficosAnimacoes* TesteDialogoGraficos::abrir()
{
    m_dialogo = new DialogoGraficosAnimacoes(&m_sessao->api(), Tema::claro());
    // Shortens the slider delay to 40 ms. The fixed pauses of 100 ms or more in the tests rely on
    // being longer than this to show that no further save comes out.
    m_dialogo->definirEsperaBarras(40);
    m_dialogo->show();
    return m_dialogo;
}

// Swatches share one objectName and differ by their "cor" property. A null QString compares equal
// to an empty one, so amostra(QString()) finds the default background swatch. The result is null
// if no swatch has the colour.
QPushButton* TesteDialogoGraficos::amostra(const QString& cor) const
{
    for (QPushButton* b : m_dialogo->findChildren<QPushButton*>(QStringLiteral("amostraFundo")))
        if (b->property("cor").toString() == cor)
            return b;
    return nullptr;
}

// "acao" selects the branch to run in the test, and "corpo" is the whole body expected in the
// single save that follows.
void TesteDialogoGraficos::corpoDeCadaMudanca_data()
{
    QTest::addColumn<QString>("acao");
    QTest::addColumn<QJsonObject>("corpo");
    QTest::newRow("grade desligada: texto, não booleano") << "grade" << json(R"({"grade": "NAO"})");
    QTest::newRow("animação desligada") << "animacao" << json(R"({"animacao": "NAO"})");
    QTest::newRow("modo por dados") << "porDados" << json(R"({"por_dados": "SIM"})");
    QTest::newRow("fundo escuro") << "fundo" << json(R"({"fundo": "#0b1220"})");
    QTest::newRow("arrasto de 50 a 80: uma gravação ao soltar") << "arrasto" << json(R"({"intensidade": 80})");
    // Each arrow key moves the slider by 5, so three presses take it from 50 to 65.
    QTest::newRow("três setas: uma gravação depois da espera") << "setas" << json(R"({"velocidade": 65})");
    QTest::newRow("as duas barras na mesma espera") << "duasBarras" << json(R"({"intensidade": 55, "velocidade": 45})");
    QTest::newRow("fechar logo depois de mexer grava na hora") << "fechar" << json(R"({"intensidade": 55})");
    // 1.001 × 1,000,000 may land just beside 1,001,000 in floating point, so the value has to be
    // rounded to a whole number. Both thresholds are sent together even though only one was
    // edited.
    QTest::newRow("limiares: 1.001 Mbps arredonda para 1001000")
        << "banda" << json(R"({"limiar": 1000000, "banda_cheia": 1001000})");
    QTest::newRow("trocar a unidade mantém o número")
        << "unidade" << json(R"({"limiar": 1000000, "banda_cheia": 100000000000})");
}

// Performs one action, then requires exactly one save with exactly the expected keys. The branches
// differ in when that save may leave: some check that none has gone out before the slider is
// released or the delay ends.
void TesteDialogoGraficos::corpoDeCadaMudanca()
{
    QFETCH(QString, acao);
    QFETCH(QJsonObject, corpo);
    DialogoGraficosAnimacoes* d = abrir();
    QSignalSpy previas(d, &DialogoGraficosAnimacoes::previaPrefs);
    auto* intensidade = achar<QSlider>("barraIntensidade");
    auto* velocidade = achar<QSlider>("barraVelocidade");
    if (acao == QLatin1String("grade")) {
        achar<QCheckBox>("caixaGrade")->click();
    } else if (acao == QLatin1String("animacao")) {
        achar<QCheckBox>("caixaAnimacao")->click();
    } else if (acao == QLatin1String("porDados")) {
        achar<QCheckBox>("caixaPorDados")->click();
    } else if (acao == QLatin1String("fundo")) {
        amostra(QStringLiteral("#0b1220"))->click();
    } else if (acao == QLatin1String("arrasto")) {
        // Simulates holding the handle. The loop from 51 to 80 changes the value 30 times, which
        // must give 30 previews but no save until the release.
        intensidade->setSliderDown(true);
        for (int v = 51; v <= 80; ++v)
            intensidade->setValue(v);
        QTest::qWait(100); // mais que a espera: segurando a barra, nada sai
        QCOMPARE(m_sessao->contar(salvar), 0);
        intensidade->setSliderDown(false);
        QCOMPARE(previas.size(), 30);
    } else if (acao == QLatin1String("setas")) {
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(velocidade, Qt::Key_Right);
        // Previews follow each key press at once, while the save still waits for the delay to run
        // out.
        QCOMPARE(previas.size(), 3);
        QCOMPARE(m_sessao->contar(salvar), 0);
    } else if (acao == QLatin1String("duasBarras")) {
        QTest::keyClick(intensidade, Qt::Key_Right);
        QTest::keyClick(velocidade, Qt::Key_Left);
    } else if (acao == QLatin1String("fechar")) {
        QTest::keyClick(intensidade, Qt::Key_Right);
        // Closes while the slider delay is still pending, so the change would be lost unless
        // closing sent it.
        d->reject();
    } else if (acao == QLatin1String("banda") || acao == QLatin1String("unidade")) {
        // The threshold controls are enabled only in data-driven mode, so that is switched on
        // first. This causes a save of its own, which is waited for and then wiped from the log
        // and from the spy, leaving only the threshold change to be counted.
        achar<QCheckBox>("caixaPorDados")->click();
        QVERIFY(m_sessao->esperarPedidos(salvar));
        QTRY_COMPARE_WITH_TIMEOUT(m_sessao->api().pedidosEmAndamento(), 0, 10000);
        m_sessao->servidor().limparRegistro();
        previas.clear();
        if (acao == QLatin1String("banda")) {
            auto* banda = achar<QDoubleSpinBox>("campoBanda");
            QCOMPARE(achar<QComboBox>("unidadeBanda")->currentText(), QStringLiteral("Mbps"));
            banda->setValue(1.001);
            // setValue does not emit editingFinished, which normally comes from Enter or loss of
            // focus, so the test emits it by hand.
            Q_EMIT banda->editingFinished();
        } else {
            achar<QComboBox>("unidadeBanda")->setCurrentIndex(2); // 100 Mbps vira 100 Gbps
        }
    }
    QVERIFY(m_sessao->esperarPedidos(salvar));
    QTest::qWait(120); // outra gravação teria saído nesse tempo
    const QList<RequisicaoRegistrada> enviados = m_sessao->pedidos(salvar);
    QCOMPARE(enviados.size(), 1);
    const QJsonObject enviado = enviados.first().json();
    // Compares whole objects, so an extra key fails just as a wrong value does.
    QCOMPARE(enviado, corpo);
    // The four switch and background keys must travel as JSON strings and the remaining ones as
    // numbers.
    for (auto it = enviado.begin(); it != enviado.end(); ++it) {
        const bool texto = it.key() == QLatin1String("fundo") || it.key() == QLatin1String("grade")
            || it.key() == QLatin1String("animacao") || it.key() == QLatin1String("por_dados");
        QCOMPARE(it.value().isString(), texto);
        QCOMPARE(it.value().isDouble(), !texto);
    }
    QVERIFY(!previas.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(m_sessao->api().pedidosEmAndamento(), 0, 10000);
    // Skipped if the dialog has already been destroyed by then, as QPointer is null in that case.
    if (m_dialogo)
        QCOMPARE(m_dialogo->gravacoesEnviadas(), 0);
}

// Filling the controls with the stored preferences must not count as a user change, and accepting
// the dialog with nothing pending must not send anything.
void TesteDialogoGraficos::montarNaoGravaNada()
{
    DialogoGraficosAnimacoes* d = abrir();
    QCOMPARE(d->windowTitle(), QStringLiteral("Gráficos e animações"));
    QCOMPARE(d->minimumWidth(), 480);
    d->accept();
    QTest::qWait(100);
    QCOMPARE(m_sessao->contar(salvar), 0);
}

void TesteDialogoGraficos::falhaDevolveOsControles_data()
{
    QTest::addColumn<QString>("acao");
    QTest::newRow("grade") << "grade";
    QTest::newRow("fundo: só o fundo volta") << "fundo";
    QTest::newRow("barra: o valor ainda não enviado também volta") << "barra";
}

void TesteDialogoGraficos::falhaDevolveOsControles()
{
    QFETCH(QString, acao);
    // The markup in the error message lets the test prove further down that the notice shows it
    // literally, as plain text.
    m_sessao->servidor().roteirizar(salvar, RespostaSimulada::erro(500, QStringLiteral("<b>banco</b> fora")));
    DialogoGraficosAnimacoes* d = abrir();
    QSignalSpy previas(d, &DialogoGraficosAnimacoes::previaPrefs);
    QSignalSpy mudaram(d, &DialogoGraficosAnimacoes::prefsMudaram);
    auto* grade = achar<QCheckBox>("caixaGrade");
    auto* velocidade = achar<QSlider>("barraVelocidade");
    if (acao == QLatin1String("grade")) {
        grade->click();
        QVERIFY(!grade->isChecked());
    } else if (acao == QLatin1String("fundo")) {
        // With a delay of 100 s the slider change to 55 is still unsent when the background save
        // fails, which separates the failed key from one merely waiting.
        d->definirEsperaBarras(100000);
        QTest::keyClick(velocidade, Qt::Key_Right); // prévia que ainda espera a vez
        amostra(QStringLiteral("#ffffff"))->click();
    } else {
        QTest::keyClick(velocidade, Qt::Key_Right);
    }
    auto* aviso = achar<QLabel>("rotuloAviso");
    QTRY_VERIFY_WITH_TIMEOUT(aviso->isVisible(), 10000);
    QCOMPARE(aviso->text(), QStringLiteral("Não foi possível salvar: <b>banco</b> fora"));
    QCOMPARE(aviso->textFormat(), Qt::PlainText);
    QVERIFY(aviso->styleSheet().contains(Tema::claro().erro.name()));
    QVERIFY(!mudaram.isEmpty());
    // The last preview must carry the restored values, otherwise whoever draws from the previews
    // would keep showing the rejected change.
    const PrefsMapa ultima = previas.last().first().value<PrefsMapa>();
    if (acao == QLatin1String("fundo")) {
        QVERIFY(amostra(QString())->isChecked());
        QVERIFY(!amostra(QStringLiteral("#ffffff"))->isChecked());
        QCOMPARE(ultima.fundo, QString());
        QCOMPARE(velocidade->value(), 55); // o resto fica como está
        QCOMPARE(ultima.velocidade, 55);
    } else {
        QVERIFY(grade->isChecked());
        QCOMPARE(velocidade->value(), 50);
        QCOMPARE(ultima.grade, true);
        QCOMPARE(ultima.velocidade, 50);
        QCOMPARE(d->prefs().velocidade, 50);
    }
    // Putting the controls back must not trigger a save of its own, so the count stays at the one
    // failed request.
    QTest::qWait(150);
    QCOMPARE(m_sessao->contar(salvar), 1);
    QCOMPARE(d->gravacoesEnviadas(), 0);
}

void TesteDialogoGraficos::respostaDepoisDeFechar_data()
{
    QTest::addColumn<bool>("falha");
    QTest::newRow("falha relê o mapa") << true;
    QTest::newRow("sucesso fica com o cliente") << false;
}

void TesteDialogoGraficos::respostaDepoisDeFechar()
{
    QFETCH(bool, falha);
    // The success reply carries "grade" as a boolean, although the dialog sends it as the text
    // "NAO".
    RespostaSimulada r = falha
        ? RespostaSimulada::erro(500, QStringLiteral("fora"))
        : RespostaSimulada::ok({{QStringLiteral("prefs"), QJsonObject{{QStringLiteral("grade"), false}}}});
    // The delay keeps the reply from arriving until the dialog has been closed and deleted.
    r.atrasoMs = 300;
    m_sessao->servidor().roteirizar(salvar, r);
    DialogoGraficosAnimacoes* d = abrir();
    achar<QCheckBox>("caixaGrade")->click();
    // A checkbox saves without the slider delay, so the request is already counted as unanswered
    // right after the click.
    QCOMPARE(d->gravacoesEnviadas(), 1);
    d->accept();
    delete m_dialogo;
    if (falha) {
        QTRY_COMPARE_WITH_TIMEOUT(m_sessao->contar(QStringLiteral("/mapa.php")), 1, 10000);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(m_sessao->api().pedidosEmAndamento(), 0, 10000);
        QTest::qWait(50);
        QCOMPARE(m_sessao->contar(QStringLiteral("/mapa.php")), 0);
    }
    // The expected value happens to equal "falha". After a failure the grid is still on, as the
    // server never stored the change; after a success it is off, as the reply said.
    QTRY_COMPARE_WITH_TIMEOUT(m_sessao->api().prefsMapa().grade, falha, 10000);
}

void TesteDialogoGraficos::regraDeHabilitacao_data()
{
    QTest::addColumn<bool>("animacao");
    QTest::addColumn<bool>("porDados");
    QTest::newRow("animação manual") << true << false;
    QTest::newRow("animação pelo tráfego") << true << true;
    QTest::newRow("sem animação") << false << false;
    QTest::newRow("sem animação, pelo tráfego guardado") << false << true;
}

void TesteDialogoGraficos::regraDeHabilitacao()
{
    QFETCH(bool, animacao);
    QFETCH(bool, porDados);
    const QByteArray corpo = QByteArrayLiteral("{\"animacao\": \"") + (animacao ? "SIM" : "NAO")
        + QByteArrayLiteral("\", \"por_dados\": \"") + (porDados ? "SIM" : "NAO") + "\"}";
    prefsNoServidor(json(corpo.constData()));
    abrir();
    // Sliders need animation on and data-driven mode off; thresholds need both on. With a and p
    // both true, the sliders are disabled and the thresholds enabled. The grid and background
    // controls depend on neither.
    const auto conferir = [this](bool a, bool p) {
        QCOMPARE(achar<QWidget>("linhaIntensidade")->isEnabled(), a && !p);
        QCOMPARE(achar<QWidget>("linhaVelocidade")->isEnabled(), a && !p);
        QCOMPARE(achar<QCheckBox>("caixaPorDados")->isEnabled(), a);
        QCOMPARE(achar<QWidget>("linhaLimiar")->isEnabled(), a && p);
        QCOMPARE(achar<QWidget>("linhaBanda")->isEnabled(), a && p);
        QVERIFY(achar<QCheckBox>("caixaGrade")->isEnabled());
        QVERIFY(amostra(QString())->isEnabled());
    };
    conferir(animacao, porDados);
    // Toggling animation must leave the data-driven choice alone: starting from false and true,
    // the click makes the thresholds available.
    achar<QCheckBox>("caixaAnimacao")->click();
    conferir(!animacao, porDados);
}

void TesteDialogoGraficos::numerosDeBanda_data()
{
    QTest::addColumn<qint64>("valor");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("unidade");
    // The spin box formats its text with the locale, so the expected decimals use the locale's
    // separator instead of a fixed one.
    const QString sep = QLocale().decimalPoint();
    // Above one Gbps but not a whole number of them, the value stays in Mbps: 1500, not 1.5 Gbps.
    QTest::newRow("1500000000 em Mbps") << qint64(1500000000) << "1500"
                                        << "Mbps";
    QTest::newRow("2000000000 em Gbps") << qint64(2000000000) << "2"
                                        << "Gbps";
    QTest::newRow("1000000 em Mbps") << qint64(1000000) << "1"
                                     << "Mbps";
    QTest::newRow("250000 em Kbps") << qint64(250000) << "250"
                                    << "Kbps";
    QTest::newRow("0 em Kbps") << qint64(0) << "0"
                               << "Kbps";
    QTest::newRow("1,5 Kbps sem zeros à direita")
        << qint64(1500) << QString(QStringLiteral("1") + sep + QStringLiteral("5")) << "Kbps";
    // Mbps does accept a fraction: 2,250,000 shows as 2.25 Mbps, not as 2250 Kbps.
    QTest::newRow("2,25 Mbps") << qint64(2250000) << QString(QStringLiteral("2") + sep + QStringLiteral("25"))
                               << "Mbps";
}

void TesteDialogoGraficos::numerosDeBanda()
{
    QFETCH(qint64, valor);
    QFETCH(QString, numero);
    QFETCH(QString, unidade);
    // The maximum is set one above the minimum so that the pair stays valid in every row, even for
    // 0.
    prefsNoServidor({{QStringLiteral("limiar"), valor}, {QStringLiteral("banda_cheia"), valor + 1}});
    abrir();
    auto* campo = achar<QDoubleSpinBox>("campoLimiar");
    QCOMPARE(campo->text(), numero);
    QCOMPARE(achar<QComboBox>("unidadeLimiar")->currentText(), unidade);
}

void TesteDialogoGraficos::limiaresRecusados()
{
    prefsNoServidor(json(R"({"por_dados": "SIM"})"));
    DialogoGraficosAnimacoes* d = abrir();
    QSignalSpy previas(d, &DialogoGraficosAnimacoes::previaPrefs);
    auto* banda = achar<QDoubleSpinBox>("campoBanda");
    auto* unidadeBanda = achar<QComboBox>("unidadeBanda");
    {
        // Changing the unit alone would turn 100 Mbps into 100 Kbps, already below the 1 Mbps
        // minimum, and could trigger the refusal early. With signals blocked, only editingFinished
        // starts the check.
        const QSignalBlocker b(unidadeBanda);
        unidadeBanda->setCurrentIndex(0); // Kbps
    }
    banda->setValue(1000); // 1000 Kbps = 1 Mbps, o mesmo que o mínimo
    Q_EMIT banda->editingFinished();
    auto* aviso = achar<QLabel>("rotuloAviso");
    QVERIFY(aviso->isVisible());
    QCOMPARE(aviso->text(), QStringLiteral("O valor máximo precisa ser maior que o mínimo para animar."));
    // A refused value is neither previewed nor stored: the field keeps the typed 1000, while the
    // preferences still hold 100,000,000.
    QCOMPARE(previas.size(), 0);
    QCOMPARE(banda->value(), 1000.0);
    QCOMPARE(d->prefs().banda_cheia, qint64(100000000));
    QTest::qWait(100);
    QCOMPARE(m_sessao->contar(salvar), 0);
}

void TesteDialogoGraficos::amostrasDoFundo()
{
    prefsNoServidor(json(R"({"fundo": "#123456"})"));
    abrir();
    const QList<QPushButton*> amostras = m_dialogo->findChildren<QPushButton*>(QStringLiteral("amostraFundo"));
    QCOMPARE(amostras.size(), 6);
    for (QPushButton* b : amostras)
        QVERIFY(!b->isChecked()); // um fundo fora da tabela não marca nenhuma
    QCOMPARE(amostra(QString())->text(), QStringLiteral("Padrão"));
    QCOMPARE(amostra(QStringLiteral("#0b1220"))->toolTip(), QStringLiteral("Escuro"));
    amostra(QStringLiteral("#eef2ff"))->click();
    // After the click exactly the chosen swatch is checked, even though the group started with
    // none selected.
    for (QPushButton* b : amostras)
        QCOMPARE(b->isChecked(), b->property("cor").toString() == QLatin1String("#eef2ff"));
}

// Supplies main with an application object. The moc output is included below because the Q_OBJECT
// class is declared in a .cpp file.
QTEST_MAIN(TesteDialogoGraficos)
#include "TesteDialogoGraficos.moc"
