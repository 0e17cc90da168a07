// Regras do painel do agente sem widgets: escape, assinatura, consulta viva,
// links de decisão, marcação de cada interação e linha de estado.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrl>

#include "agente/RegrasAgente.h"

using namespace kr;

namespace {

// A literal that doesn't parse, or whose root is not an array, gives an empty array without any
// error here, so the literals passed in must be valid JSON.
QJsonArray lista(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).array();
}

} // namespace

// Qt Test runs each private slot as a test; where a slot has a partner ending in _data, it runs
// once per row of that table, with the row's values picked up by QFETCH. The tests hand JSON or
// plain values to the functions of RegrasAgente.h and compare the returned text, so they need
// neither widgets nor a server. A new case is usually just a new row.
class TesteRegrasAgente : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void escape_data();
    void escape();
    void assinatura();
    void resumo_data();
    void resumo();
    void andamento_data();
    void andamento();
    void link_data();
    void link();
    void desenho_data();
    void desenho();
    void propostas_data();
    void propostas();
    void linhaEstado_data();
    void linhaEstado();
};

void TesteRegrasAgente::escape_data()
{
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("saida");
    QTest::newRow("tag") << QStringLiteral("<b>x</b>") << QStringLiteral("&lt;b&gt;x&lt;/b&gt;");
    // The input is plain text, so an entity already in it is not recognised: "&lt;" becomes
    // "&amp;lt;". It also fixes the order of replacement: & has to go before < and >, otherwise
    // the & of a fresh "&lt;" would be escaped again.
    QTest::newRow("e comercial uma vez só") << QStringLiteral("a & b &lt;") << QStringLiteral("a &amp; b &amp;lt;");
    // Quotes and line breaks come out unchanged, so the result is meant for text between tags, not
    // for closing off an attribute value.
    QTest::newRow("aspas e quebras passam") << QStringLiteral("\"x\" 'y'\nz") << QStringLiteral("\"x\" 'y'\nz");
}

void TesteRegrasAgente::escape()
{
    QFETCH(QString, entrada);
    QFETCH(QString, saida);
    QCOMPARE(escaparHtml(entrada), saida);
}

void TesteRegrasAgente::assinatura()
{
    // QCOMPARE treats a null and an empty QString as equal, so either one satisfies this for an
    // empty history.
    QCOMPARE(assinaturaHistorico({}), QString());
    const QJsonArray itens = lista(R"([{"codigo": 4, "status": "PENDENTE", "saida": "abc"},
                                       {"status": "ERRO"}, {"codigo": 9, "status": "X", "saida": "\u00e7\ud83d\ude00"}])");
    // Tamanho da saída em unidades UTF-16; sem código, 0.
    QCOMPARE(assinaturaHistorico(itens), QStringLiteral("4:PENDENTE:3|0:ERRO:0|9:X:3"));
    // The marker must not be mistaken for the signature of a real history.
    QVERIFY(assinaturaHistorico(itens) != marcadorRedesenhar());
    QCOMPARE(marcadorRedesenhar().size(), 11);
}

// The table only says whether the body can be read. The expected summary is worked out in resumo()
// from the parsed tree, so a new row needs no expected values.
void TesteRegrasAgente::resumo_data()
{
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<bool>("lido"); // falso: fica para o caminho comum
    // The PENDENTE item makes this history count as in progress, and pode_alterar is left out so
    // that its default, true, is exercised.
    QTest::newRow("comum") << QByteArray(R"({"ok":true,"pode_aprovar":true,"itens":[{"codigo":3,"status":"PENDENTE",
        "saida":"abc"},{"codigo":4,"status":"EXECUTADA","saida":"x"}]})")
                           << true;
    QTest::newRow("acentos, emoji e escapes na saída")
        << QByteArray(R"({"ok":true,"itens":[{"saida":"ação 📡","status":"RESPONDIDA","codigo":1},)"
                      R"({"codigo":2,"status":"ERRO","saida":"a\nb\u00e7\ud83d\udce1\"<>"}]})")
        << true;
    // Wrong types must give the same defaults as QJsonValue: "sim" leaves pode_aprovar false and 0
    // leaves pode_alterar true. The number 3.0 reads as 3, while 3.5 and 5000000000 are not whole
    // 32-bit values. The text and the null still count, so the total is 6 items.
    QTest::newRow("tipos trocados leem como padrão") << QByteArray(
        R"({"ok":true,"pode_aprovar":"sim","pode_alterar":0,"itens":[{"codigo":"7","status":5,"saida":[1]},)"
        R"({"codigo":3.0,"status":"APROVADA"},{"codigo":3.5},{"codigo":5000000000},"texto",null]})")
                                                     << true;
    // Whatever was gathered from the first list must be dropped when the key comes again: the
    // expected result is 1 item with signature 2:X:0, not a sum of both lists.
    QTest::newRow("itens repetidos: vale o último")
        << QByteArray(R"({"ok":true,"itens":[{"codigo":1}],"pode_alterar":false,"itens":[{"codigo":2,"status":"X"}]})")
        << true;
    // A missing list, or an object in its place as in the next row, is still a readable answer
    // with 0 items and an empty signature.
    QTest::newRow("sem itens") << QByteArray(R"({"ok":true})") << true;
    QTest::newRow("itens que não são lista") << QByteArray(R"({"ok":true,"itens":{"codigo":1}})") << true;
    // Without ok set to true there is no summary at all, even if the list is well formed.
    QTest::newRow("sem ok") << QByteArray(R"({"itens":[]})") << false;
    QTest::newRow("ok falso") << QByteArray(R"({"ok":false,"itens":[]})") << false;
    // The comma before ] breaks the JSON only after ok and the first item have been seen, so a
    // summary can't be handed out before the text has been checked to its end.
    QTest::newRow("JSON quebrado") << QByteArray(R"({"ok":true,"itens":[{"codigo":1},]})") << false;
}

// Checks resumirHistorico against a second route to the same values: the body is parsed into a
// tree, and the tree goes through assinaturaHistorico and historicoEmAndamento. If the signature
// format or the list of active statuses changes, both routes have to change together.
void TesteRegrasAgente::resumo()
{
    QFETCH(QByteArray, corpo);
    QFETCH(bool, lido);
    const std::optional<ResumoHistorico> r = resumirHistorico(corpo);
    QCOMPARE(r.has_value(), lido);
    // The comparisons below dereference the optional, which is empty for the rejected bodies.
    if (!lido)
        return;
    // O mesmo que a árvore do JSON daria.
    const QJsonObject o = QJsonDocument::fromJson(corpo).object();
    const QJsonArray itens = o.value(QLatin1String("itens")).toArray();
    QCOMPARE(r->assinatura, assinaturaHistorico(itens));
    // QCOMPARE wants the same type on both sides, hence the cast of size().
    QCOMPARE(r->itens, int(itens.size()));
    QCOMPARE(r->emAndamento, historicoEmAndamento(itens));
    // The two defaults are opposite: with the key missing or not a boolean, pode_aprovar reads as
    // false and pode_alterar, on the next line, as true.
    QCOMPARE(r->podeAprovar, o.value(QLatin1String("pode_aprovar")).toBool(false));
    QCOMPARE(r->podeAlterar, o.value(QLatin1String("pode_alterar")).toBool(true));
}

void TesteRegrasAgente::andamento_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("emAndamento");
    QTest::newRow("PENDENTE") << QStringLiteral("PENDENTE") << true;
    QTest::newRow("APROVADA") << QStringLiteral("APROVADA") << true;
    QTest::newRow("EXECUTANDO") << QStringLiteral("EXECUTANDO") << true;
    // A proposal waiting for a decision does not by itself make the history count as in progress.
    QTest::newRow("AGUARDA_APROVACAO sozinho não") << QStringLiteral("AGUARDA_APROVACAO") << false;
    QTest::newRow("RESPONDIDA") << QStringLiteral("RESPONDIDA") << false;
    QTest::newRow("EXECUTADA") << QStringLiteral("EXECUTADA") << false;
    // The status is compared with its exact case.
    QTest::newRow("outra caixa não conta") << QStringLiteral("pendente") << false;
}

void TesteRegrasAgente::andamento()
{
    QFETCH(QString, status);
    QFETCH(bool, emAndamento);
    // The item under test comes second, after a finished ERRO, so a true result shows that the
    // search doesn't stop at the first item.
    const QJsonArray itens{
        QJsonObject{{QStringLiteral("codigo"), 1}, {QStringLiteral("status"), QStringLiteral("ERRO")}},
        QJsonObject{{QStringLiteral("codigo"), 2}, {QStringLiteral("status"), status}}};
    QCOMPARE(historicoEmAndamento(itens), emAndamento);
}

void TesteRegrasAgente::link_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("valido");
    QTest::addColumn<QString>("acao");
    QTest::addColumn<int>("codigo");
    QTest::newRow("aplicar") << QStringLiteral("decidir://aplicar/12") << true << QStringLiteral("aplicar") << 12;
    QTest::newRow("recusar") << QStringLiteral("decidir://recusar/7") << true << QStringLiteral("recusar") << 7;
    // Only valido changes for another scheme; the action and the code are filled in all the same.
    // Callers must look at valido before using them.
    QTest::newRow("outro esquema") << QStringLiteral("https://aplicar/12") << false << QStringLiteral("aplicar") << 12;
    // An unreadable code doesn't make the link invalid, it comes back as 0. A valid link may
    // therefore carry no usable code, and 0 has to be handled as such.
    QTest::newRow("código não numérico") << QStringLiteral("decidir://aplicar/abc") << true << QStringLiteral("aplicar")
                                         << 0;
    // 4294967296 is 2 to the 32nd power, one more than the largest unsigned 32-bit number, and the
    // expected code is again 0.
    QTest::newRow("fora de 32 bits") << QStringLiteral("decidir://aplicar/4294967296") << true
                                     << QStringLiteral("aplicar") << 0;
    QTest::newRow("sem código") << QStringLiteral("decidir://aplicar") << true << QStringLiteral("aplicar") << 0;
}

void TesteRegrasAgente::link()
{
    QFETCH(QString, url);
    QFETCH(bool, valido);
    QFETCH(QString, acao);
    QFETCH(int, codigo);
    const LinkDecisao l = lerLinkDecisao(QUrl(url));
    QCOMPARE(l.valido, valido);
    QCOMPARE(l.acao, acao);
    QCOMPARE(l.codigo, codigo);
}

// The columns tem and naoTem hold fragments that must and must not occur in the HTML. A fragment
// that spans several tags also fixes their order and that nothing comes between them.
void TesteRegrasAgente::desenho_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("detalhado");
    QTest::addColumn<QStringList>("tem");
    QTest::addColumn<QStringList>("naoTem");
    // The item already has a reply and an output, yet neither may show while it is pending in the
    // plain view.
    QTest::newRow("pendente mostra só a espera")
        << R"({"codigo":1,"status":"PENDENTE","pedido":"p","resposta":"r1","saida":"s1"})" << false
        << QStringList{QStringLiteral("<div class='espera'>Pensando…</div>")}
        << QStringList{QStringLiteral("r1"), QStringLiteral("s1"), QStringLiteral("class='saida'")};
    // The detailed view changes the waiting text and adds the output, but the reply stays hidden
    // until the item leaves PENDENTE.
    QTest::newRow("pendente detalhado mostra a saída")
        << R"({"codigo":1,"status":"PENDENTE","pedido":"p","resposta":"r1","saida":"s1"})" << true
        << QStringList{QStringLiteral("Processando…"), QStringLiteral("<pre>s1</pre>")}
        << QStringList{QStringLiteral("r1")};
    // With no reply, output or engine there is nothing to put in the answer cell, so the cell
    // itself is left out.
    QTest::newRow("respondida sem nada só o balão do operador")
        << R"({"codigo":1,"status":"RESPONDIDA","pedido":"oi"})" << false
        << QStringList{QStringLiteral("<td class='eu' align='right'>oi</td>")}
        << QStringList{QStringLiteral("class='ia'"), QStringLiteral("class='estado'")};
    // The whole cell is one fragment: the state line follows the reply directly and holds only the
    // engine, with no phrase for the status.
    QTest::newRow("respondida com motor")
        << R"({"codigo":1,"status":"RESPONDIDA","pedido":"p","resposta":"r","motor":"m1"})" << false
        << QStringList{QStringLiteral("<td class='ia'>r<div class='estado'>IA: m1</div></td>")} << QStringList{};
    // Unlike PENDENTE, this status shows reply and output even in the plain view, in the order
    // wait, reply, output.
    QTest::newRow("executando com resposta e saída")
        << R"({"codigo":1,"status":"EXECUTANDO","pedido":"p","resposta":"r","saida":"s"})" << false
        << QStringList{QStringLiteral("<div class='espera'>Aplicando no equipamento…</div>r<table class='saida'")}
        << QStringList{};
    // Without an engine the state line ends at the phrase; the separator and "IA:" appear only in
    // the next row, which has one.
    QTest::newRow("executada sem motor") << R"({"codigo":1,"status":"EXECUTADA","pedido":"p"})" << false
                                         << QStringList{QStringLiteral("<div class='estado'>Alteração aplicada.</div>")}
                                         << QStringList{QStringLiteral("IA:")};
    QTest::newRow("executada com motor") << R"({"codigo":1,"status":"EXECUTADA","pedido":"p","motor":"m"})" << false
                                         << QStringList{QStringLiteral("Alteração aplicada. · IA: m")} << QStringList{};
    QTest::newRow("recusada") << R"({"codigo":1,"status":"RECUSADA","pedido":"p"})" << false
                              << QStringList{QStringLiteral("Recusada.")} << QStringList{};
    QTest::newRow("aprovada") << R"({"codigo":1,"status":"APROVADA","pedido":"p"})" << false
                              << QStringList{QStringLiteral("Aprovada — na fila para aplicar…")} << QStringList{};
    QTest::newRow("erro") << R"({"codigo":1,"status":"ERRO","pedido":"p"})" << false
                          << QStringList{QStringLiteral("Erro ao processar.")} << QStringList{};
    // A status the drawing doesn't know still shows its reply and merely loses the state line.
    QTest::newRow("status desconhecido sem linha de estado")
        << R"({"codigo":1,"status":"NOVO","pedido":"p","resposta":"r"})" << false << QStringList{QStringLiteral("r")}
        << QStringList{QStringLiteral("class='estado'")};
    // Five fields carry special characters: request, reply, output, explanation and commands. The
    // forbidden tags are searched for in the whole HTML, so drawing code that used <b> or <i> for
    // its own layout would fail here too.
    QTest::newRow("tags e & aparecem literais")
        << R"({"codigo":1,"status":"AGUARDA_APROVACAO","pedido":"<b>p</b>","resposta":"a & b","saida":"<i>",
               "explicacao":"<script>","comandos":["x > y & z"]})"
        << false
        << QStringList{QStringLiteral("&lt;b&gt;p&lt;/b&gt;"), QStringLiteral("a &amp; b"), QStringLiteral("&lt;i&gt;"),
                       QStringLiteral("&lt;script&gt;"), QStringLiteral("x &gt; y &amp; z")}
        << QStringList{QStringLiteral("<b>"), QStringLiteral("<i>"), QStringLiteral("<script>")};
    // The explanation is compared with the reply after trimming: "  igual \n" counts as "igual",
    // so the proposal box appears without an explanation block.
    QTest::newRow("explicação igual à resposta não se repete")
        << R"({"codigo":1,"status":"AGUARDA_APROVACAO","pedido":"p","resposta":"igual","explicacao":"  igual \n",
               "comandos":["c"]})"
        << false << QStringList{QStringLiteral("class='prop'")} << QStringList{QStringLiteral("prop-exp")};
    // The number 5 isn't text and leaves an empty line, so "b" stays on the third line, matching
    // its place in the list.
    QTest::newRow("comandos um por linha, não texto vira linha vazia")
        << R"({"codigo":1,"status":"AGUARDA_APROVACAO","pedido":"p","comandos":["a",5,"b"]})" << false
        << QStringList{QStringLiteral("<pre>a\n\nb</pre>")} << QStringList{};
}

void TesteRegrasAgente::desenho()
{
    QFETCH(QString, item);
    QFETCH(bool, detalhado);
    QFETCH(QStringList, tem);
    QFETCH(QStringList, naoTem);
    const QJsonArray itens{QJsonDocument::fromJson(item.toUtf8()).object()};
    // A typing error in a row's JSON would give an empty object, and the naoTem checks could then
    // pass for the wrong reason.
    QVERIFY(!itens.first().toObject().isEmpty());
    const QString html = desenharConversa(itens, detalhado, true, {}).html();
    // The message carries the fragment and the full HTML, since the row name alone wouldn't show
    // what was drawn. The first miss ends the row.
    for (const QString& t : tem)
        QVERIFY2(html.contains(t), qPrintable(t + QStringLiteral(" em ") + html));
    for (const QString& t : naoTem)
        QVERIFY2(!html.contains(t), qPrintable(t + QStringLiteral(" em ") + html));
}

// The pendentes column describes the map that comes back with the HTML: a proposal's code is a key
// in it, and the value says whether it is critical. Rows must use codigo 5, because propostas()
// looks up that number.
void TesteRegrasAgente::propostas_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("podeAprovar");
    QTest::addColumn<bool>("decidindo");
    QTest::addColumn<int>("pendentes"); // -1: fora; 0: comum; 1: crítica
    QTest::addColumn<QStringList>("tem");
    QTest::addColumn<QStringList>("naoTem");
    const QString links = QStringLiteral("href='decidir://aplicar/5'");
    const QString dica = QStringLiteral("Para aplicar, digite o nome do dispositivo");
    // MODERADO is a common proposal: both links are there, without the danger styling or the
    // request to type the device name.
    QTest::newRow("comum com links")
        << R"({"codigo":5,"status":"AGUARDA_APROVACAO","pedido":"p","classe":"MODERADO","comandos":["c"]})" << true
        << false << 0
        << QStringList{QStringLiteral(
                           "<div class='prop'><div class='prop-titulo'>Alteração proposta — revise antes de aplicar"),
                       links, QStringLiteral("href='decidir://recusar/5'")}
        << QStringList{dica, QStringLiteral("prop-perigo")};
    // Hint and links table form one fragment, so the hint must stand immediately before the links.
    QTest::newRow("crítica com a dica antes dos links")
        << R"({"codigo":5,"status":"AGUARDA_APROVACAO","pedido":"p","classe":"CATASTROFICO","comandos":["c"]})" << true
        << false << 1
        << QStringList{QStringLiteral("<div class='prop-perigo'><div class='prop-titulo-perigo'>⚠ Alteração CRÍTICA"),
                       dica + QStringLiteral(" (é pedido ao clicar em Aplicar).</div><table class='acoes'>")}
        << QStringList{};
    // The class is critical, but an empty command list leaves nothing to approve: no entry in the
    // map and no "prop" anywhere in the HTML.
    QTest::newRow("sem comandos não é proposta")
        << R"({"codigo":5,"status":"AGUARDA_APROVACAO","pedido":"p","classe":"CATASTROFICO","comandos":[]})" << true
        << false << -1 << QStringList{} << QStringList{QStringLiteral("prop"), links};
    // While the decision is on its way the links and the hint give way to a notice, but the
    // proposal stays in the map as critical.
    QTest::newRow("decisão a caminho")
        << R"({"codigo":5,"status":"AGUARDA_APROVACAO","pedido":"p","classe":"CATASTROFICO","comandos":["c"]})" << true
        << true << 1 << QStringList{QStringLiteral("Enviando a decisão…")} << QStringList{links, dica};
    // The proposal is listed as pending even for someone who can't decide it. The missing classe
    // makes it a common one.
    QTest::newRow("sem direito de decidir")
        << R"({"codigo":5,"status":"AGUARDA_APROVACAO","pedido":"p","comandos":["c"]})" << false << false << 0
        << QStringList{QStringLiteral("<div class='estado'>Aguardando aprovação de um administrador.</div></div>")}
        << QStringList{links};
}

void TesteRegrasAgente::propostas()
{
    QFETCH(QString, item);
    QFETCH(bool, podeAprovar);
    QFETCH(bool, decidindo);
    QFETCH(int, pendentes);
    QFETCH(QStringList, tem);
    QFETCH(QStringList, naoTem);
    const QJsonArray itens{QJsonDocument::fromJson(item.toUtf8()).object()};
    const ConversaDesenhada d = desenharConversa(itens, false, podeAprovar, decidindo ? QSet<int>{5} : QSet<int>{});
    // Presence is checked apart from the value, because value(5) returns false for a missing key
    // and would look like a common proposal.
    QCOMPARE(d.pendentes.contains(5), pendentes >= 0);
    if (pendentes >= 0)
        QCOMPARE(d.pendentes.value(5), pendentes == 1);
    for (const QString& t : tem)
        QVERIFY2(d.html().contains(t), qPrintable(t + QStringLiteral(" em ") + d.html()));
    for (const QString& t : naoTem)
        QVERIFY2(!d.html().contains(t), qPrintable(t + QStringLiteral(" em ") + d.html()));

    // Vazio: só a linha de estado e nenhuma pendente.
    const ConversaDesenhada vazia = desenharConversa({}, false, true, {});
    // This part doesn't use the row's data and repeats with every row. The comparison is of the
    // whole string, so any wrapper around the line would fail it.
    QCOMPARE(vazia.html(), QStringLiteral("<div class='estado'>Comece a conversa abaixo.</div>"));
    QVERIFY(vazia.pendentes.isEmpty());
}

void TesteRegrasAgente::linhaEstado_data()
{
    QTest::addColumn<int>("itens");
    QTest::addColumn<bool>("trabalhando");
    QTest::addColumn<int>("pendentes");
    QTest::addColumn<bool>("podeAprovar");
    QTest::addColumn<QString>("linha");
    QTest::newRow("vazio") << 0 << false << 0 << true << QStringLiteral("Nenhuma conversa ainda com este dispositivo.");
    // Work in progress is tested before proposals: with 4 items and 2 pending, neither number
    // appears.
    QTest::newRow("trabalhando vence as pendentes")
        << 4 << true << 2 << true << QStringLiteral("A IA está trabalhando no servidor… (atualizando a cada 2,5 s)");
    QTest::newRow("sem pendentes") << 4 << false << 0 << true << QStringLiteral("4 interação(ões) no histórico.");
    // Pending proposals take precedence over the total: 5 items with 3 pending mention only the 3.
    QTest::newRow("três para decidir") << 5 << false << 3 << true
                                       << QStringLiteral("Há 3 proposta(s) esperando a sua decisão.");
    // The right to decide changes just the ending of the phrase; the count is shown either way.
    QTest::newRow("sem direito de decidir")
        << 5 << false << 1 << false << QStringLiteral("Há 1 proposta(s) esperando aprovação de um administrador.");
}

void TesteRegrasAgente::linhaEstado()
{
    QFETCH(int, itens);
    QFETCH(bool, trabalhando);
    QFETCH(int, pendentes);
    QFETCH(bool, podeAprovar);
    QFETCH(QString, linha);
    QCOMPARE(linhaEstadoAgente(itens, trabalhando, pendentes, podeAprovar), linha);
}

// Creates a QCoreApplication only, which is enough here and lets the tests run without a display.
QTEST_GUILESS_MAIN(TesteRegrasAgente)
#include "TesteRegrasAgente.moc"
