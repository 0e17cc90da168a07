// Regras puras das páginas de dispositivos e objetos: situação, coleta,
// credenciais, posição do dispositivo rápido, células e alerta dos objetos e a
// geometria do objeto rápido.
#include <QJsonDocument>
#include <QTest>

#include "cadastros/RegrasDispositivosObjetos.h"

using namespace kr;

namespace {

// The position of each text matters to the callers: coletaECredenciais() takes 0 as the user, 1 as
// the password and 2 as the SNMP community.
QStringList lista(std::initializer_list<const char*> textos)
{
    QStringList l;
    for (const char* t : textos)
        l << QString::fromUtf8(t);
    return l;
}

// Invalid JSON yields an empty object without any error, so a typing slip in a row would show up
// as missing fields.
QJsonObject json(const char* texto)
{
    return QJsonDocument::fromJson(texto).object();
}

} // namespace

// The functions under test only turn values into values, so there is no session, window or wait
// here. Each test reads its inputs with QFETCH and lets QTEST compare the result with the expected
// column of the same row.
class TesteRegrasDispositivosObjetos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void situacao_data();
    void situacao();
    void coletaECredenciais_data();
    void coletaECredenciais();
    void posicaoDoDispositivoRapido_data();
    void posicaoDoDispositivoRapido();
    void celulasDoObjeto_data();
    void celulasDoObjeto();
    void alertaSemRede_data();
    void alertaSemRede();
    void geometriaDoObjetoRapido_data();
    void geometriaDoObjetoRapido();
};

// Three outcomes are covered: an empty status means no data, the exact text "online" means online,
// and anything else counts as offline, including the server's own "sem_dado".
void TesteRegrasDispositivosObjetos::situacao_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("texto");
    QTest::newRow("vazio: sem dado") << QString() << QStringLiteral("sem dado");
    QTest::newRow("online exato") << QStringLiteral("online") << QStringLiteral("online");
    QTest::newRow("Online com maiúscula é offline") << QStringLiteral("Online") << QStringLiteral("offline");
    QTest::newRow("sem_dado do servidor é offline") << QStringLiteral("sem_dado") << QStringLiteral("offline");
    QTest::newRow("offline") << QStringLiteral("offline") << QStringLiteral("offline");
}

void TesteRegrasDispositivosObjetos::situacao()
{
    QFETCH(QString, status);
    QTEST(textoDaSituacao(situacaoDoStatus(status)), "texto");
}

void TesteRegrasDispositivosObjetos::coletaECredenciais_data()
{
    QTest::addColumn<QString>("metodo");
    QTest::addColumn<bool>("ssl");
    QTest::addColumn<QStringList>("credenciais"); // usuário, senha, comunidade
    QTest::addColumn<QString>("coleta");
    QTest::addColumn<QString>("resumo");
    QTest::newRow("RouterOS com SSL, tudo guardado")
        << QStringLiteral("ROUTEROS") << true << lista({"admin", "s3nha", "publica"})
        << QStringLiteral("RouterOS:8729 SSL") << QStringLiteral("admin / s3nha / SNMP publica");
    // With no credential stored the summary is empty; a dash for each missing one appears only
    // when at least one of the three exists.
    QTest::newRow("RouterOS sem SSL: nada depois da porta")
        << QStringLiteral("ROUTEROS") << false << lista({"", "", ""}) << QStringLiteral("RouterOS:8729") << QString();
    // SSL is on in this row and must not appear in the text, since it only concerns RouterOS.
    QTest::newRow("AUTO 2c, só a comunidade")
        << QStringLiteral("AUTO") << true << lista({"", "", "publica"}) << QStringLiteral("auto (SNMP 2c)")
        << QStringLiteral("— / — / SNMP publica");
    QTest::newRow("outro método também é auto")
        << QStringLiteral("SSH") << false << lista({"root", "", ""}) << QStringLiteral("auto (SNMP 2c)")
        << QStringLiteral("root / — / SNMP —");
}

void TesteRegrasDispositivosObjetos::coletaECredenciais()
{
    QFETCH(QString, metodo);
    QFETCH(bool, ssl);
    QFETCH(QStringList, credenciais);
    DispositivoCadastro d;
    d.metodo = metodo;
    d.routeros_ssl = ssl;
    // The same port serves the rows with and without SSL, which shows that the text prints the
    // stored port and does not derive it from the SSL flag.
    d.routeros_porta = 8729;
    d.snmp_versao = QStringLiteral("2c");
    d.usuario = credenciais.at(0);
    d.senha = credenciais.at(1);
    d.comunidade_snmp = credenciais.at(2);
    QTEST(coletaDoDispositivo(d), "coleta");
    QTEST(credenciaisDoDispositivo(d), "resumo");
}

// The click is shifted by 75 and 27 and only then limited to 0..20000. (100, 50) gives (25, 23);
// (30, 10) would give (-45, -17) and becomes (0, 0). In the last row 29925 is cut to 20000, while
// 20020 - 27 = 19993 already fits and stays.
void TesteRegrasDispositivosObjetos::posicaoDoDispositivoRapido_data()
{
    QTest::addColumn<QPoint>("clique");
    QTest::addColumn<QPoint>("guardado");
    QTest::newRow("(100, 50)") << QPoint(100, 50) << QPoint(25, 23);
    QTest::newRow("(30, 10): zero") << QPoint(30, 10) << QPoint(0, 0);
    QTest::newRow("além do limite") << QPoint(30000, 20020) << QPoint(20000, 19993);
}

void TesteRegrasDispositivosObjetos::posicaoDoDispositivoRapido()
{
    QFETCH(QPoint, clique);
    // The kr:: prefix is required: inside the class, the test method of the same name hides the
    // free function.
    QTEST(kr::posicaoDoDispositivoRapido(clique.x(), clique.y()), "guardado");
}

void TesteRegrasDispositivosObjetos::celulasDoObjeto_data()
{
    QTest::addColumn<QJsonObject>("objeto");
    QTest::addColumn<QString>("tamanho");
    QTest::addColumn<QString>("posicao");
    QTest::addColumn<QString>("icone");
    // Null sizes fall back to the shape's default, 90×90 for a circle; the next row leaves the
    // keys out instead and gets 130×80.
    QTest::newRow("círculo sem largura: 90×90")
        << json(R"({"forma":"CIRCULO","larg":null,"alt":null,"x":10,"y":20,"imagem_rotulo":"Torre"})")
        << QStringLiteral("90×90") << QStringLiteral("10, 20") << QStringLiteral("Torre");
    // A single missing coordinate is enough for "automática": x is 5 here, but y is null.
    QTest::newRow("outra forma sem tamanho: 130×80, y nulo")
        << json(R"({"forma":"NUVEM","x":5,"y":null,"imagem_rotulo":"Torre","so_imagem":true})")
        << QStringLiteral("130×80") << QStringLiteral("automática") << QStringLiteral("Torre (só a imagem)");
    // Without an icon label the result is just the dash, and the "só a imagem" suffix is dropped
    // even though the flag is set.
    QTest::newRow("tamanho próprio; sem ícone mesmo com só a imagem")
        << json(R"({"forma":"QUADRADO","larg":200,"alt":150,"so_imagem":true})") << QStringLiteral("200×150")
        << QStringLiteral("automática") << QStringLiteral("—");
}

void TesteRegrasDispositivosObjetos::celulasDoObjeto()
{
    QFETCH(QJsonObject, objeto);
    QTEST(tamanhoDoObjeto(objeto), "tamanho");
    QTEST(posicaoDoObjeto(objeto), "posicao");
    QTEST(iconeDoObjeto(objeto), "icone");
}

// The two flags act independently: one controls the link to the map, the other the closing advice
// about editing.
void TesteRegrasDispositivosObjetos::alertaSemRede_data()
{
    QTest::addColumn<bool>("comLink");
    QTest::addColumn<bool>("podeEditar");
    QTest::addColumn<bool>("temLink");
    QTest::addColumn<bool>("terminaEmEditar");
    QTest::newRow("com link e edição") << true << true << true << true;
    QTest::newRow("sem ver o mapa: sem link") << false << true << false << true;
    QTest::newRow("sem editar") << true << false << true << false;
}

void TesteRegrasDispositivosObjetos::alertaSemRede()
{
    QFETCH(bool, comLink);
    QFETCH(bool, podeEditar);
    const QString t = alertaObjetosSemRede(2, comLink, QStringLiteral("#b91c1c"), podeEditar);
    QVERIFY(t.startsWith(QStringLiteral("2 objeto(s) sem rede: eles não aparecem junto dos dispositivos, e sim no "
                                        "grupo “Sem rede” — uma vista separada do mapa.")));
    // The link is searched for anywhere because the editing sentence may follow it; that sentence,
    // when present, must be the end of the text. The link also has to carry the colour passed in.
    QTEST(t.contains(QStringLiteral(" <a href=\"#\" style=\"color:#b91c1c\">Abrir o mapa nesse grupo</a>.")),
          "temLink");
    QTEST(t.endsWith(QStringLiteral(" Para trazê-los para o seu mapa, use Editar e escolha a rede.")),
          "terminaEmEditar");
}

// The width grows linearly from 24 at scale 0 to 600 at 100: 24 + 576 × 0.35 = 225.6, rounded to
// 226. Squares and circles use it as height too; the other shapes take 64% of it, 145 here, but
// never below 24. The box is centred on the point, so 1000 - 113 = 887, and a negative corner
// becomes 0.
void TesteRegrasDispositivosObjetos::geometriaDoObjetoRapido_data()
{
    QTest::addColumn<int>("escala");
    QTest::addColumn<QString>("forma");
    QTest::addColumn<QPoint>("ponto");
    QTest::addColumn<QList<int>>("esperado"); // larg, alt, x, y
    QTest::newRow("35, quadrado em (1000, 1000)")
        << 35 << QStringLiteral("QUADRADO") << QPoint(1000, 1000) << QList<int>{226, 226, 887, 887};
    QTest::newRow("35, retângulo em (1000, 1000)")
        << 35 << QStringLiteral("RETANGULO") << QPoint(1000, 1000) << QList<int>{226, 145, 887, 928};
    QTest::newRow("perto da origem: 0") << 35 << QStringLiteral("QUADRADO") << QPoint(50, 50)
                                        << QList<int>{226, 226, 0, 0};
    // 64% of 24 would be about 15, so this row shows the minimum height at work.
    QTest::newRow("0: 24 e alt 24") << 0 << QStringLiteral("RETANGULO") << QPoint(100, 100)
                                    << QList<int>{24, 24, 88, 88};
    // Scale 140 is treated as 100, and the corner is 20000 - 300 = 19700 and 20000 - 192 = 19808.
    QTest::newRow("100 e acima: 600 × 384")
        << 140 << QStringLiteral("NUVEM") << QPoint(20000, 20000) << QList<int>{600, 384, 19700, 19808};
    QTest::newRow("círculo 100") << 100 << QStringLiteral("CIRCULO") << QPoint(300, 300) << QList<int>{600, 600, 0, 0};
}

void TesteRegrasDispositivosObjetos::geometriaDoObjetoRapido()
{
    QFETCH(int, escala);
    QFETCH(QString, forma);
    QFETCH(QPoint, ponto);
    const GeometriaObjetoRapido g = kr::geometriaDoObjetoRapido(escala, forma, ponto.x(), ponto.y());
    // The extra parentheses keep the commas inside the braces from being taken as separate macro
    // arguments.
    QTEST((QList<int>{g.larg, g.alt, g.x, g.y}), "esperado");
}

// Nothing here creates a widget, so a main without GUI is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TesteRegrasDispositivosObjetos)
#include "TesteRegrasDispositivosObjetos.moc"
