// Regras puras da janela: botões de modo por direito e vista, resumo das redes
// do seletor e contadores da barra de estado.
#include <QTest>

#include "janela/RegrasBotoesEdicao.h"
#include "janela/ResumoRedes.h"

using namespace kr;

namespace {

No no(const QString& chave, int rede, bool objeto = false)
{
    No n;
    n.chave = chave;
    n.rede = rede;
    n.objeto = objeto;
    return n;
}

Estado estado(const char* status)
{
    Estado e;
    e.status = QLatin1String(status);
    return e;
}

// Visível e habilitado de um botão: "VH", "V-" ou, escondido (habilitado ou não), "--".
QString vh(const EstadoBotao& b)
{
    if (!b.visivel)
        return QStringLiteral("--");
    return QStringLiteral("V") + QLatin1Char(b.habilitado ? 'H' : '-');
}

} // namespace

class TesteRegrasJanela : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void botoesEdicao_data();
    void botoesEdicao();
    void dicasDosBotoes_data();
    void dicasDosBotoes();
    void resumoDasRedes();
    void contadoresNaRede_data();
    void contadoresNaRede();
};

void TesteRegrasJanela::botoesEdicao_data()
{
    // Direitos: E editar mapa, R editar redes, X excluir dispositivos; C, Ex, CO do operador_mapa; T todas as redes.
    QTest::addColumn<QString>("direitos");
    QTest::addColumn<bool>("separador");
    QTest::addColumn<QString>("dispositivo");
    QTest::addColumn<QString>("objeto");
    QTest::addColumn<QString>("ligar");
    QTest::addColumn<QString>("excluir");

    QTest::newRow("sem direito nenhum, numa rede") << "" << false << "--"
                                                   << "--"
                                                   << "--"
                                                   << "--";
    QTest::newRow("sem direito nenhum, todas as redes") << "T" << false << "--"
                                                        << "--"
                                                        << "--"
                                                        << "--";
    QTest::newRow("editor numa rede, sem excluir dispositivos") << "E" << true << "VH"
                                                                << "VH"
                                                                << "VH"
                                                                << "--";
    QTest::newRow("editor com excluir numa rede") << "EX" << true << "VH"
                                                  << "VH"
                                                  << "VH"
                                                  << "VH";
    QTest::newRow("editor com excluir em todas as redes, sem redes") << "EXT" << true << "--"
                                                                     << "--"
                                                                     << "V-"
                                                                     << "V-";
    QTest::newRow("editor de mapa e redes em todas as redes") << "EXRT" << true << "--"
                                                              << "--"
                                                              << "VH"
                                                              << "VH";
    QTest::newRow("só criar, numa rede") << "C" << true << "VH"
                                         << "--"
                                         << "VH"
                                         << "--";
    QTest::newRow("só criar, todas as redes: separador sozinho") << "CT" << true << "--"
                                                                 << "--"
                                                                 << "--"
                                                                 << "--";
    QTest::newRow("só excluir do operador, numa rede") << "x" << true << "--"
                                                       << "--"
                                                       << "--"
                                                       << "VH";
    QTest::newRow("só criar objeto, numa rede") << "O" << true << "--"
                                                << "VH"
                                                << "VH"
                                                << "VH";
    QTest::newRow("editor ignora o excluir do operador") << "Ex" << true << "VH"
                                                         << "VH"
                                                         << "VH"
                                                         << "--";
    QTest::newRow("excluir dispositivos sem editar nem operador") << "X" << false << "--"
                                                                  << "--"
                                                                  << "--"
                                                                  << "--";
}

void TesteRegrasJanela::botoesEdicao()
{
    QFETCH(QString, direitos);
    DireitosEdicao d;
    d.editarMapa = direitos.contains(QLatin1Char('E'));
    d.editarRedes = direitos.contains(QLatin1Char('R'));
    d.excluirDisp = direitos.contains(QLatin1Char('X'));
    d.criar = direitos.contains(QLatin1Char('C'));
    d.excluir = direitos.contains(QLatin1Char('x'));
    d.criarObjeto = direitos.contains(QLatin1Char('O'));
    d.todasAsRedes = direitos.contains(QLatin1Char('T'));
    const BotoesEdicao b = calcularBotoesEdicao(d);
    QTEST(b.separador, "separador");
    QTEST(vh(b.dispositivo), "dispositivo");
    QTEST(vh(b.objeto), "objeto");
    QTEST(vh(b.ligar), "ligar");
    QTEST(vh(b.excluir), "excluir");
}

void TesteRegrasJanela::dicasDosBotoes_data()
{
    QTest::addColumn<bool>("todas");
    QTest::addColumn<bool>("editarRedes");
    QTest::addColumn<bool>("editarMapa");
    QTest::addColumn<bool>("excluirOperador");
    QTest::addColumn<QString>("ligar");
    QTest::addColumn<QString>("excluir");

    const QString topologia =
        QStringLiteral("Ligar ou desligar redes é alterar a topologia — seu perfil só visualiza as redes.");
    QTest::newRow("todas as redes sem editar redes") << true << false << true << false << topologia << topologia;
    QTest::newRow("todas as redes com editar redes")
        << true << true << true << false << QStringLiteral("Ligar duas redes: clique na rede A e depois na B")
        << QStringLiteral("Modo excluir: clique aqui e depois na conexão entre redes que deseja apagar (Esc cancela).");
    QTest::newRow("numa rede, editor")
        << false << false << true << false
        << QStringLiteral("Ligar dois dispositivos e (opcional) monitorar uma interface: clique aqui, depois no "
                          "primeiro e no segundo (Esc cancela).")
        << QStringLiteral("Modo excluir: clique aqui e depois no enlace, objeto ou dispositivo que deseja apagar (Esc "
                          "cancela). Delete apaga os itens selecionados.");
    QTest::newRow("numa rede, operador que exclui os seus")
        << false << false << false << true
        << QStringLiteral("Ligar dois dispositivos e (opcional) monitorar uma interface: clique aqui, depois no "
                          "primeiro e no segundo (Esc cancela).")
        << QStringLiteral("Modo excluir: clique aqui e depois no dispositivo que deseja apagar (os cadastrados por "
                          "administrador não podem ser excluídos; Esc cancela).");
}

void TesteRegrasJanela::dicasDosBotoes()
{
    QFETCH(bool, todas);
    QFETCH(bool, editarRedes);
    QFETCH(bool, editarMapa);
    QFETCH(bool, excluirOperador);
    DireitosEdicao d;
    d.todasAsRedes = todas;
    d.editarRedes = editarRedes;
    d.editarMapa = editarMapa;
    d.excluir = excluirOperador;
    const BotoesEdicao b = calcularBotoesEdicao(d);
    QTEST(b.ligar.dica, "ligar");
    QTEST(b.excluir.dica, "excluir");
}

void TesteRegrasJanela::resumoDasRedes()
{
    Mapa m;
    m.nos = {no(QStringLiteral("1"), 10),        no(QStringLiteral("2"), 10), no(QStringLiteral("3"), 10),
             no(QStringLiteral("o1"), 20, true), no(QStringLiteral("4"), 30), no(QStringLiteral("5"), 0),
             no(QStringLiteral("o2"), 0, true)};
    // Um pseudo-nó de rede não conta em rede nenhuma.
    No pseudo = no(QStringLiteral("rede:10"), 10);
    pseudo.ehRede = true;
    m.nos.append(pseudo);
    // Um objeto com estado "offline" não pinta a rede.
    const QHash<QString, Estado> estados{{QStringLiteral("1"), estado("online")},
                                         {QStringLiteral("2"), estado("offline")},
                                         {QStringLiteral("o1"), estado("offline")},
                                         {QStringLiteral("4"), estado("sem_dado")},
                                         {QStringLiteral("5"), estado("online")}};
    const QHash<int, ResumoRede> r = resumirRedes(m, estados);
    QCOMPARE(r.value(10).quantidade, 3);
    QCOMPARE(r.value(10).status(), QStringLiteral("offline"));
    QCOMPARE(r.value(20).quantidade, 1);
    QCOMPARE(r.value(20).status(), QStringLiteral("sem_dado"));
    QCOMPARE(r.value(30).status(), QStringLiteral("sem_dado"));
    QCOMPARE(r.value(0).quantidade, 2);
    QCOMPARE(r.value(0).status(), QStringLiteral("online"));
    QVERIFY(!r.contains(99));
}

void TesteRegrasJanela::contadoresNaRede_data()
{
    QTest::addColumn<int>("rede");
    QTest::addColumn<int>("online");
    QTest::addColumn<int>("offline");
    QTest::addColumn<int>("semDado");
    QTest::newRow("uma de cada e um sem entrada") << 10 << 1 << 1 << 2;
    QTest::newRow("vista Sem rede conta a rede 0") << -1 << 0 << 1 << 0;
    QTest::newRow("rede sem dispositivos") << 77 << 0 << 0 << 0;
}

void TesteRegrasJanela::contadoresNaRede()
{
    QFETCH(int, rede);
    Mapa m;
    m.nos = {no(QStringLiteral("1"), 10), no(QStringLiteral("2"), 10),        no(QStringLiteral("3"), 10),
             no(QStringLiteral("4"), 10), no(QStringLiteral("o1"), 10, true), no(QStringLiteral("5"), 0)};
    const QHash<QString, Estado> estados{{QStringLiteral("1"), estado("online")},
                                         {QStringLiteral("2"), estado("offline")},
                                         {QStringLiteral("3"), estado("sem_dado")},
                                         {QStringLiteral("o1"), estado("online")},
                                         {QStringLiteral("5"), estado("offline")}};
    const ContagemEstados c = contarEstadosNaRede(m, estados, rede);
    QTEST(c.online, "online");
    QTEST(c.offline, "offline");
    QTEST(c.semDado, "semDado");
    QCOMPARE(contarDispositivos(m), 5);
}

QTEST_GUILESS_MAIN(TesteRegrasJanela)
#include "TesteRegrasJanela.moc"
