// Quem altera e exclui o quê no mapa: sessão × direitos do operador × item.
#include <QTest>

#include "janela/DireitosMapa.h"
#include "nucleo/Mapa.h"
#include "nucleo/Sessao.h"

using namespace kr;

namespace {

// Direitos da sessão por letra: E = mapa/editar, X = dispositivos/excluir,
// R = redes/editar.
Sessao sessaoCom(const QString& letras)
{
    Sessao s;
    // Set whatever the letters are, so an empty string still gives a session with a token and the
    // rows differ in permissions alone.
    s.token = QStringLiteral("t");
    // The test is for presence, so letters combine in any order; they are case-sensitive.
    if (letras.contains(QLatin1Char('E')))
        s.permissoes[QStringLiteral("mapa")] << QStringLiteral("ver") << QStringLiteral("editar");
    if (letras.contains(QLatin1Char('X')))
        s.permissoes[QStringLiteral("dispositivos")] << QStringLiteral("ver") << QStringLiteral("excluir");
    // Grants editar without ver, unlike the two groups above.
    if (letras.contains(QLatin1Char('R')))
        s.permissoes[QStringLiteral("redes")] << QStringLiteral("editar");
    return s;
}

// The tables use lists because they are easy to write in a row; the map's fields are sets.
QSet<int> conjunto(const QList<int>& lista)
{
    return QSet<int>(lista.cbegin(), lista.cend());
}

No dispositivo(int codigo)
{
    No n;
    // The key format differs by kind: "9" for a device, "o4" for an object, "rede:3" for a
    // network. Links name their ends by these keys, so the three builders have to keep to them.
    n.chave = QString::number(codigo);
    n.codigo = codigo;
    return n;
}

No objeto(int codigo)
{
    No n;
    n.chave = QStringLiteral("o%1").arg(codigo);
    n.codigo = codigo;
    // A device and an object may carry the same codigo; this flag is what tells them apart.
    n.objeto = true;
    return n;
}

No rede(int codigo)
{
    No n;
    n.chave = QStringLiteral("rede:%1").arg(codigo);
    n.codigo = codigo;
    n.ehRede = true;
    return n;
}

// Compared word for word with what motivoRecusaExclusao() returns, so a change of wording there
// has to be repeated here.
const QString adminCadastrou =
    QStringLiteral("Este dispositivo foi cadastrado por um administrador — só um administrador pode excluí-lo.");
const QString outraPessoa = QStringLiteral(
    "Este objeto foi criado por outra pessoa — só o autor ou um administrador pode alterá-lo ou excluí-lo.");
const QString soAdmin = QStringLiteral("Só administrador exclui itens do mapa.");

} // namespace

// Crosses session permissions, the operator rights that come with the map and the kind of item,
// and checks what DireitosMapa answers. A row is plain data; the slot turns it into a Sessao and a
// Mapa, builds DireitosMapa from the two and asks its questions. Nodes are checked for edit,
// delete and the reason for refusal, links for edit. Nothing is kept between rows.
class TesteDireitosMapa : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nos_data();
    void nos();
    void enlaces_data();
    void enlaces();
};

void TesteDireitosMapa::nos_data()
{
    QTest::addColumn<QString>("sessao");
    QTest::addColumn<bool>("excluir"); // operador_mapa.excluir
    QTest::addColumn<QList<int>>("protegidos");
    QTest::addColumn<QList<int>>("proprios");
    QTest::addColumn<bool>("criarObjeto");
    QTest::addColumn<QList<int>>("objetosProprios");
    // A node of our own type travels in the table, so No has to be known to Qt's meta-type system.
    QTest::addColumn<No>("no");
    QTest::addColumn<bool>("edita");
    QTest::addColumn<bool>("exclui");
    QTest::addColumn<QString>("motivo");

    const QList<int> nada;
    // Holds every letter and the map's own delete right, and still a network node cannot be
    // deleted.
    QTest::newRow("admin: rede nunca se exclui, edita só pelo mapa/editar")
        << "EXR" << true << nada << nada << true << nada << rede(3) << true << false << soAdmin;
    // Code 3 is in both own lists, yet the network stays locked: those lists speak of devices and
    // objects, not of networks with the same number.
    QTest::newRow("sem mapa/editar: rede não edita")
        << "XR" << true << nada << QList<int>{3} << true << QList<int>{3} << rede(3) << false << false << soAdmin;
    QTest::newRow("excluir sem protegidos: todo dispositivo sai")
        << "" << true << nada << nada << false << nada << dispositivo(9) << false << true << QString();
    // The session permission wins twice here: over the map's delete right being off and over the
    // device being protected.
    QTest::newRow("dispositivos/excluir vence os conjuntos")
        << "X" << false << QList<int>{9} << nada << false << nada << dispositivo(9) << false << true << QString();
    QTest::newRow("dispositivos/excluir não exclui objeto")
        << "X" << true << nada << nada << false << nada << objeto(4) << false << false << soAdmin;
    // Editing the map is enough to delete someone else's object. The last row shows that it is not
    // enough for a device.
    QTest::newRow("mapa/editar exclui objeto de outro")
        << "E" << false << nada << nada << true << nada << objeto(4) << true << true << QString();
    QTest::newRow("objeto próprio: edita e exclui")
        << "" << false << nada << nada << true << QList<int>{4} << objeto(4) << true << true << QString();
    // The operator owns object 5, not 4. With the right to create objects the refusal speaks of
    // the author; without it, in the next row, it names the administrator.
    QTest::newRow("objeto de outro com criar_objeto")
        << "" << true << nada << nada << true << QList<int>{5} << objeto(4) << false << false << outraPessoa;
    QTest::newRow("objeto de outro sem criar_objeto")
        << "" << true << nada << nada << false << nada << objeto(4) << false << false << soAdmin;
    // Ownership gives edit and protection takes delete away, independently of each other. The
    // special text needs the map's delete right on; with it off, two rows below, the general text
    // is used.
    QTest::newRow("próprio e protegido: edita, não exclui")
        << "" << true << QList<int>{9} << QList<int>{9} << false << nada << dispositivo(9) << true << false
        << adminCadastrou;
    // Device 9 is in neither list: not own, so no edit; not protected, so the map's delete right
    // applies.
    QTest::newRow("de outro operador, não protegido: exclui sem editar")
        << "" << true << QList<int>{1} << QList<int>{2} << false << nada << dispositivo(9) << false << true
        << QString();
    QTest::newRow("recusado com excluir falso: texto do administrador não")
        << "" << false << QList<int>{9} << QList<int>{9} << false << nada << dispositivo(9) << true << false << soAdmin;
    QTest::newRow("mapa/editar não exclui dispositivo")
        << "E" << false << nada << nada << false << nada << dispositivo(9) << true << false << soAdmin;
}

void TesteDireitosMapa::nos()
{
    QFETCH(QString, sessao);
    QFETCH(bool, excluir);
    QFETCH(QList<int>, protegidos);
    QFETCH(QList<int>, proprios);
    QFETCH(bool, criarObjeto);
    QFETCH(QList<int>, objetosProprios);
    QFETCH(No, no);
    QFETCH(bool, edita);
    QFETCH(bool, exclui);
    QFETCH(QString, motivo);

    const Sessao s = sessaoCom(sessao);
    Mapa m;
    m.excluir = excluir;
    m.protegidos = conjunto(protegidos);
    m.proprios = conjunto(proprios);
    m.criar_objeto = criarObjeto;
    m.objetos_proprios = conjunto(objetosProprios);
    // Built after the map has been filled, so that the answers rest on the row's values.
    const DireitosMapa d(s, m);

    QCOMPARE(d.podeEditarNo(no), edita);
    QCOMPARE(d.podeExcluirNo(no), exclui);
    // Checked in allowed cases too, where the reason has to be empty.
    QCOMPARE(d.motivoRecusaExclusao(no), motivo);
}

void TesteDireitosMapa::enlaces_data()
{
    QTest::addColumn<QString>("sessao");
    QTest::addColumn<QString>("origem");
    QTest::addColumn<QString>("destino");
    QTest::addColumn<bool>("entreRedes");
    QTest::addColumn<bool>("edita");

    QTest::newRow("mapa/editar edita qualquer um") << "E"
                                                   << "1"
                                                   << "2" << false << true;
    QTest::newRow("mapa/editar edita entre redes") << "E"
                                                   << "rede:1"
                                                   << "rede:2" << true << true;
    // The redes permission alone does not allow editing such a link. Deleting one is another
    // matter, tested through the window in TesteExclusaoMapa.
    QTest::newRow("redes/editar sozinho não edita entre redes") << "R"
                                                                << "rede:1"
                                                                << "rede:2" << true << false;
    // "o7" is the operator's own object, and owning one of the two ends is enough.
    QTest::newRow("uma ponta própria basta") << ""
                                             << "1"
                                             << "o7" << false << true;
    QTest::newRow("pontas de outros") << ""
                                      << "1"
                                      << "2" << false << false;
    // Neither key belongs to a node of the map. An end that cannot be found grants nothing, while
    // the next row shows that mapa/editar does not need the ends at all.
    QTest::newRow("pontas fora do mapa, sem mapa/editar") << ""
                                                          << "88"
                                                          << "o99" << false << false;
    QTest::newRow("pontas fora do mapa, com mapa/editar") << "E"
                                                          << "88"
                                                          << "o99" << false << true;
}

void TesteDireitosMapa::enlaces()
{
    QFETCH(QString, sessao);
    QFETCH(QString, origem);
    QFETCH(QString, destino);
    QFETCH(bool, entreRedes);
    QFETCH(bool, edita);

    const Sessao s = sessaoCom(sessao);
    Mapa m;
    m.nos = {dispositivo(1), dispositivo(2), objeto(7)};
    m.objetos_proprios = {7};
    // Runs after the nodes are assigned: the link names its ends by key, and the keys have to be
    // matched to the nodes just put in.
    m.reindexar();
    Enlace e;
    e.origem = origem;
    e.destino = destino;
    e.entreRedes = entreRedes;
    QCOMPARE(DireitosMapa(s, m).podeEditarEnlace(e), edita);
}

// No widget is used, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TesteDireitosMapa)
#include "TesteDireitosMapa.moc"
