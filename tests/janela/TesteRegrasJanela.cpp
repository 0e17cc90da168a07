// Regras puras da janela: botões de modo por direito e vista, resumo das redes
// do seletor e contadores da barra de estado.
#include <QTest>

#include "janela/RegrasBotoesEdicao.h"
#include "janela/ResumoPorRede.h"
#include "janela/ResumoRedes.h"

using namespace kr;

namespace {

// Builds a node holding just the key, network and object flag; its other fields keep their
// defaults. A pseudo-node therefore needs ehRede set by the caller afterwards, as mapaDe() and
// resumoDasRedes() do.
No no(const QString& chave, int rede, bool objeto = false)
{
    No n;
    n.chave = chave;
    n.rede = rede;
    n.objeto = objeto;
    return n;
}

// Only the status is filled in. The text goes through QLatin1String, so the tests keep their
// statuses to plain ASCII words.
Estado estado(const char* status)
{
    Estado e;
    e.status = QLatin1String(status);
    return e;
}

// Mapa em texto: "chave@rede" por nó, com "*" no fim para objeto e "!" para pseudo-nó de rede.
Mapa mapaDe(const QString& texto)
{
    Mapa m;
    // Each piece is taken by value because its marker is chopped off below. Empty pieces are
    // skipped, so the step "mapa " with nothing after it yields a map without nodes.
    for (QString n : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Both markers are tested before anything is cut, and a single character is removed, so a
        // node carries at most one marker. "o1@20*" becomes key "o1" in network 20 with objeto
        // set; "r10@10!" becomes key "r10" in network 10 with ehRede set.
        const bool objeto = n.endsWith(QLatin1Char('*'));
        const bool ehRede = n.endsWith(QLatin1Char('!'));
        if (objeto || ehRede)
            n.chop(1);
        // The last "@" is the divider, and what follows must be a bare number by now: toInt()
        // gives 0 for text it can't read, which would quietly move the node to network 0. Negative
        // numbers pass, as in "7@-1".
        const qsizetype arroba = n.lastIndexOf(QLatin1Char('@'));
        No x = no(n.left(arroba), n.mid(arroba + 1).toInt(), objeto);
        x.ehRede = ehRede;
        // Nodes keep the order of the text and repeated keys are not merged; some rows below
        // depend on both.
        m.nos.append(x);
    }
    return m;
}

// Tudo o que o resumo e os contadores dizem, na ordem do resumo.
QStringList descrever(const QHash<int, ResumoRede>& resumo, const QList<ContagemEstados>& contagens, int dispositivos)
{
    QStringList r;
    // The iteration order of a QHash depends on its capacity and insertions as well as on its
    // keys. The lines are not sorted, so comparing two descriptions also compares the order in
    // which the two summaries are walked.
    for (auto it = resumo.constBegin(); it != resumo.constEnd(); ++it)
        r << QStringLiteral("rede %1: %2 %3 %4")
                 .arg(it.key())
                 .arg(it->quantidade)
                 .arg(it->temOnline)
                 .arg(it->temOffline);
    // The network is not written beside its counts, so both callers' lists must follow the same
    // sequence of networks for the lines to match up.
    for (const ContagemEstados& c : contagens)
        r << QStringLiteral("%1 %2 %3")
                 .arg(QString::number(c.online), QString::number(c.offline), QString::number(c.semDado));
    r << QString::number(dispositivos);
    return r;
}

// Visível e habilitado de um botão: "VH", "V-" ou, escondido (habilitado ou não), "--".
QString vh(const EstadoBotao& b)
{
    if (!b.visivel)
        return QStringLiteral("--");
    return QStringLiteral("V") + QLatin1Char(b.habilitado ? 'H' : '-');
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus "_data", and a failing
// row does not stop the next ones. resumoDasRedes has no table and runs once.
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
    void resumoGuardadoIgualAoDeCadaVez_data();
    void resumoGuardadoIgualAoDeCadaVez();
};

// The letters are read case-sensitively by botoesEdicao(): E is editarMapa, R editarRedes, X
// excluirDisp, C criar, x excluir, O criarObjeto and T todasAsRedes. X and x are thus two separate
// rights. Expected buttons use the notation of vh().
void TesteRegrasJanela::botoesEdicao_data()
{
    // Direitos: E editar mapa, R editar redes, X excluir dispositivos; C, Ex, CO do operador_mapa; T todas as redes.
    QTest::addColumn<QString>("direitos");
    // Values in a row are matched to columns by position, so a new column has to be added at the
    // same place in every row.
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
    // Editing the map brings device, object and link, but not delete; the next row adds X and only
    // the last column changes.
    QTest::newRow("editor numa rede, sem excluir dispositivos") << "E" << true << "VH"
                                                                << "VH"
                                                                << "VH"
                                                                << "--";
    QTest::newRow("editor com excluir numa rede") << "EX" << true << "VH"
                                                  << "VH"
                                                  << "VH"
                                                  << "VH";
    // In the view of all networks, device and object disappear, while link and delete stay visible
    // but disabled for lack of R. The next row adds R and both become enabled.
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
    // T hides the two buttons that C alone shows in the row above, yet the separator stays: it
    // follows the rights and not the number of visible buttons.
    QTest::newRow("só criar, todas as redes: separador sozinho") << "CT" << true << "--"
                                                                 << "--"
                                                                 << "--"
                                                                 << "--";
    QTest::newRow("só excluir do operador, numa rede") << "x" << true << "--"
                                                       << "--"
                                                       << "--"
                                                       << "VH";
    // Creating objects is enough to show link and delete too, even without C or x.
    QTest::newRow("só criar objeto, numa rede") << "O" << true << "--"
                                                << "VH"
                                                << "VH"
                                                << "VH";
    // x alone shows the delete button two rows above, but together with E it does not: for a map
    // editor only X counts.
    QTest::newRow("editor ignora o excluir do operador") << "Ex" << true << "VH"
                                                         << "VH"
                                                         << "VH"
                                                         << "--";
    // X has no effect without E; not even the separator appears.
    QTest::newRow("excluir dispositivos sem editar nem operador") << "X" << false << "--"
                                                                  << "--"
                                                                  << "--"
                                                                  << "--";
}

void TesteRegrasJanela::botoesEdicao()
{
    QFETCH(QString, direitos);
    DireitosEdicao d;
    // A right whose letter is absent is set to false explicitly, so each row defines all seven
    // rights and none depends on a default.
    d.editarMapa = direitos.contains(QLatin1Char('E'));
    d.editarRedes = direitos.contains(QLatin1Char('R'));
    d.excluirDisp = direitos.contains(QLatin1Char('X'));
    d.criar = direitos.contains(QLatin1Char('C'));
    d.excluir = direitos.contains(QLatin1Char('x'));
    d.criarObjeto = direitos.contains(QLatin1Char('O'));
    d.todasAsRedes = direitos.contains(QLatin1Char('T'));
    const BotoesEdicao b = calcularBotoesEdicao(d);
    // QTEST compares with the column of that name in the current row and leaves the slot at the
    // first mismatch, so later buttons of that row go unchecked.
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

    // Link and delete share this explanation when all networks are shown without editarRedes, the
    // same situation in which botoesEdicao expects them visible but disabled.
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
    // The link hint is the same as the editor's; only the delete hint changes, because here the
    // right comes from excluir and not from editarMapa.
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
    // Only four rights are set; the others keep what a new DireitosEdicao holds. Visibility is not
    // checked here, just the text of the hints.
    DireitosEdicao d;
    d.todasAsRedes = todas;
    d.editarRedes = editarRedes;
    d.editarMapa = editarMapa;
    d.excluir = excluirOperador;
    const BotoesEdicao b = calcularBotoesEdicao(d);
    // The whole text is compared, so a change of wording or punctuation in the rules has to be
    // repeated in the table.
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
    // It shares network 10 with three devices; if it were counted, the quantity below would be 4.
    pseudo.ehRede = true;
    m.nos.append(pseudo);
    // Um objeto com estado "offline" não pinta a rede.
    const QHash<QString, Estado> estados{{QStringLiteral("1"), estado("online")},
                                         {QStringLiteral("2"), estado("offline")},
                                         {QStringLiteral("o1"), estado("offline")},
                                         {QStringLiteral("4"), estado("sem_dado")},
                                         {QStringLiteral("5"), estado("online")}};
    // Nodes "3" and "o2" have no entry in the table on purpose: a node without state still counts
    // towards the quantity.
    const QHash<int, ResumoRede> r = resumirRedes(m, estados);
    QCOMPARE(r.value(10).quantidade, 3);
    // Network 10 has one online, one offline and one without state; a single offline device
    // outweighs the online one.
    QCOMPARE(r.value(10).status(), QStringLiteral("offline"));
    // The object does count in the quantity, but its state is ignored, so a network holding only
    // "o1" ends up as "sem_dado" although "o1" is offline.
    QCOMPARE(r.value(20).quantidade, 1);
    QCOMPARE(r.value(20).status(), QStringLiteral("sem_dado"));
    QCOMPARE(r.value(30).status(), QStringLiteral("sem_dado"));
    // Network 0 is summarised like the others: device "5" and object "o2" make 2, and the colour
    // comes from "5" alone.
    QCOMPARE(r.value(0).quantidade, 2);
    QCOMPARE(r.value(0).status(), QStringLiteral("online"));
    // A network without nodes gets no entry at all, rather than one with zero.
    QVERIFY(!r.contains(99));
}

void TesteRegrasJanela::contadoresNaRede_data()
{
    QTest::addColumn<int>("rede");
    QTest::addColumn<int>("online");
    QTest::addColumn<int>("offline");
    QTest::addColumn<int>("semDado");
    // Network 10 has "1" online, "2" offline, "3" with "sem_dado" and "4" missing from the table,
    // so semDado is 2. The online object "o1" is left out, otherwise online would be 2.
    QTest::newRow("uma de cada e um sem entrada") << 10 << 1 << 1 << 2;
    // No node carries -1; the expected offline is device "5", which sits in network 0.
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
    // This total takes the whole map and ignores the network of the row: devices "1" to "5" count
    // and "o1" does not, so it is 5 in all three rows.
    QCOMPARE(contarDispositivos(m), 5);
}

void TesteRegrasJanela::resumoGuardadoIgualAoDeCadaVez_data()
{
    // Passos, como a janela os vê: "mapa ..." troca o mapa (mapaDe); "A ..." e
    // "B ..." escrevem o estado ("chave=status") numa de duas tabelas que se
    // alternam, como a leitura do estado faz: com as mesmas chaves, no lugar (as
    // chaves são os mesmos textos); senão, tabela nova. "nova ..." monta uma tabela
    // do zero, "de novo" repete a última conta e "mexida ..." muda a última tabela
    // depois de contada. Depois de cada passo, ResumoPorRede tem de dar o que as
    // funções de cada vez dão.
    QTest::addColumn<QStringList>("passos");
    const QString mapa = QStringLiteral("mapa 1@10 2@10 o1@20* r10@10! 3@10 4@30 5@0 o2@0* 6@30");
    // The three state texts have the same seven keys, so moving between them rewrites a table in
    // place. "o2" is missing from all of them, and the empty, "alerta" and "Online" statuses check
    // that both calculations treat unusual text alike.
    const QString a = QStringLiteral("1=online 2=offline o1=offline 3=online 4=sem_dado 5=online 6=online");
    const QString b = QStringLiteral("1=offline 2=online o1=online 3=online 4=online 5=offline 6=alerta");
    const QString c = QStringLiteral("1=online 2=online o1=offline 3=offline 4=offline 5= 6=Online");
    QTest::newRow("tabelas alternadas, mesmas chaves") << QStringList{mapa,
                                                                      QStringLiteral("A ") + a,
                                                                      QStringLiteral("B ") + b,
                                                                      QStringLiteral("A ") + c,
                                                                      QStringLiteral("B ") + a,
                                                                      QStringLiteral("A ") + b};
    // The changes hit a table that was already summarised, so a result kept merely because the
    // table looks familiar would show up as a difference.
    QTest::newRow("a mesma tabela de novo e mexida depois")
        << QStringList{mapa,
                       QStringLiteral("A ") + a,
                       QStringLiteral("de novo"),
                       QStringLiteral("mexida 2=online"),
                       QStringLiteral("de novo"),
                       QStringLiteral("mexida 1=offline 3=offline")};
    QTest::newRow("tabelas montadas do zero a cada vez")
        << QStringList{mapa, QStringLiteral("nova ") + a, QStringLiteral("nova ") + b, QStringLiteral("nova ") + c};
    // Keys "7" and "x" are not in the map, and the key count goes 7, 4, 8, 7, 0, 7. Only the last
    // step finds its own table with the same keys and writes in place; the others rebuild it.
    QTest::newRow("chaves que entram, saem e se trocam")
        << QStringList{mapa,
                       QStringLiteral("A ") + a,
                       QStringLiteral("B 1=online 2=offline 7=offline 3=online"),
                       QStringLiteral("A 1=offline 2=online x=online o1=online 3=online 4=online 5=offline 6=online"),
                       QStringLiteral("B ") + b,
                       QStringLiteral("A "),
                       QStringLiteral("B ") + c};
    // Network 1 has offline before online, network 2 the reverse, and network 3 an offline between
    // two onlines. The second step inverts every status, so the result must not depend on which
    // comes first.
    QTest::newRow("offline antes e depois do online na ordem do mapa")
        << QStringList{QStringLiteral("mapa 1@1 2@1 3@2 4@2 5@3 6@3 7@3"),
                       QStringLiteral("A 1=offline 2=online 3=online 4=offline 5=online 6=offline 7=online"),
                       QStringLiteral("B 1=online 2=offline 3=offline 4=online 5=offline 6=online 7=offline")};
    // A single state entry feeds several nodes: key "1" is a device in networks 1 and 2 and also
    // an object in network 2.
    QTest::newRow("chave repetida no mapa, em redes diferentes")
        << QStringList{QStringLiteral("mapa 1@1 2@1 1@2 3@2 2@1 1@2*"), QStringLiteral("A 1=offline 2=online 3=online"),
                       QStringLiteral("B 1=online 2=offline 3=sem_dado")};
    // Nodes of one network are not adjacent in the map, so a total has to be resumed after others
    // were started. Networks 0 and -1 both appear.
    QTest::newRow("redes que voltam depois de outras e nós sem rede")
        << QStringList{QStringLiteral("mapa 1@1 2@2 3@1 4@0 5@2 6@1 7@-1 8@0"),
                       QStringLiteral("A 1=online 2=offline 3=offline 4=online 5=online 6=online 7=offline 8=offline"),
                       QStringLiteral("B 1=offline 2=online 3=online 4=offline 5=offline 6=offline 7=online 8=online")};
    // The table stays while the nodes move: "2" goes from network 10 to 20, "5" leaves, and "o1"
    // becomes a device, so its offline state starts to count.
    QTest::newRow("mapa trocado com a mesma tabela") << QStringList{
        mapa, QStringLiteral("A ") + a, QStringLiteral("mapa 1@10 2@20 3@20 4@30 6@0 o1@10"), QStringLiteral("de novo"),
        mapa, QStringLiteral("B ") + b};
    QTest::newRow("sem estado e mapa vazio") << QStringList{
        mapa, QStringLiteral("A "), QStringLiteral("B ") + a, QStringLiteral("mapa "), QStringLiteral("A ") + b, mapa};
}

void TesteRegrasJanela::resumoGuardadoIgualAoDeCadaVez()
{
    QFETCH(QStringList, passos);
    // One instance lives through all the steps of a row, since what is being tested is what it
    // carries over from one step to the next.
    ResumoPorRede guardado;
    Mapa mapa;
    QHash<QString, Estado> tabelas[2];
    QHash<QString, Estado> atual;
    // Splits "chave=status" pairs in text order. "5=" gives an empty status, and the pair is still
    // kept.
    const auto estados = [](const QString& texto) {
        QList<QPair<QString, QString>> r;
        for (const QString& par : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            r.append({par.section(QLatin1Char('='), 0, 0), par.section(QLatin1Char('='), 1)});
        return r;
    };
    for (const QString& passo : std::as_const(passos)) {
        // Everything after the first space is the content. For "de novo" this yields "novo", which
        // no branch uses.
        const QString resto = passo.section(QLatin1Char(' '), 1);
        if (passo.startsWith(QLatin1String("mapa"))) {
            mapa = mapaDe(resto);
            // The usual map of nine nodes gets four default networks.
            mapa.redes.resize(mapa.nos.size() / 2); // a reserva do resumo segue o número de redes
        } else if (passo.startsWith(QLatin1String("nova"))) {
            atual = QHash<QString, Estado>();
            for (const auto& [chave, status] : estados(resto))
                atual.insert(chave, estado(qPrintable(status)));
        } else if (passo.startsWith(QLatin1String("mexida"))) {
            // Writing here detaches atual from the table it was shared with, so tabelas[] keeps
            // the old statuses. A key not yet present would be created.
            for (const auto& [chave, status] : estados(resto))
                atual[chave].status = status;
        } else if (passo != QLatin1String("de novo")) {
            // Any step not recognised above lands here, and whatever does not begin with "A" goes
            // to the second table.
            QHash<QString, Estado>& t = tabelas[passo.startsWith(QLatin1Char('A')) ? 0 : 1];
            const auto pares = estados(resto);
            // Equal size plus every key present means the same set of keys, provided a step does
            // not repeat a key. An empty step on an empty table also counts as equal.
            bool mesmasChaves = t.size() == pares.size();
            for (const auto& par : pares)
                mesmasChaves = mesmasChaves && t.contains(par.first);
            // Entries are created with an empty Estado first, so that the new and the reused table
            // both receive their statuses from the loop below.
            if (!mesmasChaves) {
                t = QHash<QString, Estado>();
                for (const auto& par : pares)
                    t.insert(par.first, Estado());
            }
            for (const auto& [chave, status] : pares)
                t[chave].status = status;
            // This is a shared copy. When the next step writes to the other table, atual lets go
            // of this one, which is what allows a later write to it in place instead of into a
            // detached copy.
            atual = t;
        }
        // Runs after every kind of step, including "mapa", which is therefore counted with the
        // table left by the previous step, or with an empty one at the start.
        guardado.atualizar(mapa, atual);
        // Covers the networks used by the large and small maps, 77, which none of them has, and
        // the two view codes.
        const QList<int> redes{10, 20, 30, 0, 1, 2, 3, 77, codigoSemRede, codigoTodasAsRedes};
        QList<ContagemEstados> deCadaVez, guardadas;
        for (const int rede : redes) {
            deCadaVez.append(contarEstadosNaRede(mapa, atual, rede));
            guardadas.append(guardado.contagem(rede));
        }
        // The stored result must equal the one calculated from scratch at each step. The first
        // difference ends the row, since later steps build on this one.
        QCOMPARE(descrever(guardado.resumo(), guardadas, guardado.dispositivos()),
                 descrever(resumirRedes(mapa, atual), deCadaVez, contarDispositivos(mapa)));
    }
}

// Starts only a QCoreApplication, so these rules are tested without a display. The .moc include
// that follows is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TesteRegrasJanela)
#include "TesteRegrasJanela.moc"
