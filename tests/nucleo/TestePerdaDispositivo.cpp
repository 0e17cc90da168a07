// A prévia do que a exclusão de um dispositivo apaga e as exclusões no servidor
// simulado: contagens, enlaces que saem junto e direitos.
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include "ModeloDemo.h"
#include "SessaoSimulada.h"
#include "nucleo/ClienteApi.h"
#include "nucleo/PerdaDispositivo.h"

using namespace kr;

namespace {

// Malformed text gives an empty object without an error, so a typing slip in a row would look like
// an answer with no loss.
QJsonObject json(const char* texto)
{
    return QJsonDocument::fromJson(texto).object();
}

// Counts the links that touch one node. The comparison gives 0 or 1, so a link with the same node
// at both ends counts once. The key is text: a device uses its number alone, an object has an "o"
// in front.
int enlacesEm(ModeloDemo& m, const QString& chave)
{
    int n = 0;
    for (const ModeloDemo::Enlace& e : m.enlaces())
        n += e.origem == chave || e.destino == chave;
    return n;
}

} // namespace

// leitura() checks the reader alone on fixed JSON. The other two tests go through the simulated
// session and compare the server's answers with its model, each with a session of its own so that
// deletions do not carry over.
class TestePerdaDispositivo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leitura_data();
    void leitura();
    void previaEExclusao();
    void direitos_data();
    void direitos();
};

void TestePerdaDispositivo::leitura_data()
{
    QTest::addColumn<QJsonObject>("resposta");
    QTest::addColumn<int>("metricas");
    QTest::addColumn<int>("enlaces");
    QTest::addColumn<int>("consumo");

    QTest::newRow("completa") << json(R"({"ok":true,"perda":{"metricas":120,"enlaces":2,"consumo":3000}})") << 120 << 2
                              << 3000;
    QTest::newRow("sem perda") << json(R"({"ok":true})") << 0 << 0 << 0;
    // A list in place of the object reads as no loss, the same as a missing "perda".
    QTest::newRow("perda não objeto") << json(R"({"perda":[1,2,3]})") << 0 << 0 << 0;
    // Each count is read on its own: the text "7" gives 0, the missing key gives 0, and consumo
    // still arrives as 5.
    QTest::newRow("chave faltando e texto") << json(R"({"perda":{"metricas":"7","consumo":5}})") << 0 << 0 << 5;
    // 1e12 does not fit in int and is held at the maximum instead of wrapping to a wrong count.
    QTest::newRow("grande demais fica no teto") << json(R"({"perda":{"metricas":1e12}})") << 2147483647 << 0 << 0;
}

void TestePerdaDispositivo::leitura()
{
    QFETCH(QJsonObject, resposta);
    const PerdaDispositivo p = lerPerdaDispositivo(resposta);
    // QTEST fetches the expected value by column name, so these strings must match the ones in
    // leitura_data().
    QTEST(p.metricas, "metricas");
    QTEST(p.enlaces, "enlaces");
    QTEST(p.consumo, "consumo");
}

// The order matters: expected counts are taken from the model first, then the preview is
// requested, and only then is the device deleted. After the deletion the links are gone and
// nothing would be left to compare the preview with.
void TestePerdaDispositivo::previaEExclusao()
{
    SessaoSimulada s;
    QVERIFY(s.entrar(QStringLiteral("admin")));
    ModeloDemo& m = s.modelo();
    // O dispositivo com mais enlaces da demonstração.
    int codigo = 0;
    int ligados = 0;
    for (const ModeloDemo::Dispositivo& d : m.dispositivos()) {
        const int n = enlacesEm(m, QString::number(d.codigo));
        // The strict comparison keeps the first device on a tie and passes over those without
        // links. If no device had links, ligados would stay 0 and the check below would stop the
        // test.
        if (n > ligados) {
            ligados = n;
            codigo = d.codigo;
        }
    }
    QVERIFY(ligados > 0);
    // The expected consumption is the sum of the samples of the links at either end of the device:
    // two links with 100 and 50 samples would give 150.
    int amostras = 0;
    for (const ModeloDemo::Enlace& e : m.enlaces())
        if (e.origem == QString::number(codigo) || e.destino == QString::number(codigo))
            amostras += e.amostras;

    PerdaDispositivo perda;
    bool respondeu = false;
    // The answer arrives through a callback that writes to these locals, so they must outlive the
    // wait. QTRY_VERIFY runs the event loop until the flag is set or the time runs out; reading
    // perda earlier would show its initial values.
    s.api().consultarApp(
        QStringLiteral("/dispositivo_perda.php?codigo=%1").arg(codigo),
        [&](const QJsonObject& j) {
            perda = lerPerdaDispositivo(j);
            respondeu = true;
        },
        QStringLiteral("conferir o que a exclusão apaga"), nullptr);
    QTRY_VERIFY(respondeu);
    // The exact number is not worked out from the model here, so the test only asks that there be
    // something to lose.
    QVERIFY(perda.metricas > 0);
    QCOMPARE(perda.enlaces, ligados);
    QCOMPARE(perda.consumo, amostras);

    const qsizetype antes = m.enlaces().size();
    bool excluiu = false;
    s.api().enviarApp(
        QStringLiteral("/dispositivo_excluir.php"), {{QStringLiteral("codigo"), codigo}},
        [&](const QJsonObject&) { excluiu = true; }, QStringLiteral("excluir o dispositivo"), nullptr);
    QTRY_VERIFY(excluiu);
    // This check and the next work together: the total falls by exactly the device's links, and
    // none of them remains. With 10 links and 3 on the device, 7 must be left, so the links of
    // other nodes are untouched.
    QCOMPARE(m.enlaces().size(), antes - ligados);
    QCOMPARE(enlacesEm(m, QString::number(codigo)), 0);
    for (const ModeloDemo::Dispositivo& d : m.dispositivos())
        QVERIFY(d.codigo != codigo);

    // Um objeto sai com os seus enlaces.
    QVERIFY(!m.objetos().isEmpty());
    // The id is copied because the object itself leaves the list below.
    const int objeto = m.objetos().constFirst().id;
    // A link is added by hand so that the object has at least one to lose. Its other end is a
    // device that survived the deletion above.
    ModeloDemo::Enlace e;
    e.codigo = 90001;
    e.origem = QStringLiteral("o%1").arg(objeto);
    e.destino = QString::number(m.dispositivos().constFirst().codigo);
    m.enlaces().append(e);
    bool saiu = false;
    s.api().enviarApp(
        QStringLiteral("/objeto_excluir.php"), {{QStringLiteral("codigo"), objeto}},
        [&](const QJsonObject&) { saiu = true; }, QStringLiteral("excluir o objeto"), nullptr);
    QTRY_VERIFY(saiu);
    // The "o" in the key keeps this count apart from the links of a device with the same number.
    QCOMPARE(enlacesEm(m, QStringLiteral("o%1").arg(objeto)), 0);
    for (const ModeloDemo::Objeto& o : m.objetos())
        QVERIFY(o.id != objeto);
}

void TestePerdaDispositivo::direitos_data()
{
    QTest::addColumn<QString>("conta");
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<bool>("objetoProprio");
    QTest::addColumn<bool>("aceita");

    // The "visitante" account is refused for the device, while the object rows below show that for
    // objects ownership decides.
    QTest::newRow("visitante não exclui dispositivo") << "visitante"
                                                      << "/dispositivo_excluir.php" << false << false;
    QTest::newRow("visitante não exclui objeto") << "visitante"
                                                 << "/objeto_excluir.php" << false << false;
    // Differs from the row above only in the owner, so it shows that owning the object is enough.
    QTest::newRow("sem mapa/editar exclui o objeto próprio") << "visitante"
                                                             << "/objeto_excluir.php" << true << true;
    // The suffix is a mark for direitos() and is removed before the request. The admin account is
    // used so that the refusal comes from the code and not from missing rights.
    QTest::newRow("código que não existe") << "admin"
                                           << "/dispositivo_excluir.php?inexistente" << false << false;
}

void TestePerdaDispositivo::direitos()
{
    QFETCH(QString, conta);
    QFETCH(QString, caminho);
    QFETCH(bool, objetoProprio);
    QFETCH(bool, aceita);

    SessaoSimulada s;
    QVERIFY(s.entrar(conta));
    ModeloDemo& m = s.modelo();
    const bool inexistente = caminho.endsWith(QLatin1String("?inexistente"));
    // The mark must go before the request is sent, but only after inexistente has been worked out
    // from it.
    caminho.remove(QStringLiteral("?inexistente"));
    int codigo = 0;
    if (inexistente) {
        // This code must stay out of the demonstration data; if a device had it, admin would
        // delete it and the row would fail.
        codigo = 987654;
    } else if (caminho.startsWith(QLatin1String("/objeto"))) {
        // A reference, not a copy: the owner has to change inside the model that the simulated
        // server consults. The session code exists only after entrar(), so the sign-in comes
        // first.
        ModeloDemo::Objeto& o = m.objetos().first();
        codigo = o.id;
        o.dono = objetoProprio ? s.api().sessao().codigo : -1;
    } else {
        codigo = m.dispositivos().constFirst().codigo;
    }
    // Objects and devices are added together so that one check serves both paths.
    const qsizetype nos = m.objetos().size() + m.dispositivos().size();
    bool ok = false;
    QString erro;
    s.api().enviarApp(
        caminho, {{QStringLiteral("codigo"), codigo}}, [&](const QJsonObject&) { ok = true; },
        QStringLiteral("excluir"), nullptr, [&](const QString& e) { erro = e; });
    // Either callback ends the wait. A refusal must bring a text, because an empty one would look
    // like no answer and run into the time limit.
    QTRY_VERIFY(ok || !erro.isEmpty());
    QCOMPARE(ok, aceita);
    // An accepted request removes exactly one node, say 12 to 11, and a refused one leaves the
    // total as it was, so an error after a partial deletion would also be caught.
    QCOMPARE(m.objetos().size() + m.dispositivos().size(), aceita ? nos - 1 : nos);
}

QTEST_GUILESS_MAIN(TestePerdaDispositivo)
#include "TestePerdaDispositivo.moc"
