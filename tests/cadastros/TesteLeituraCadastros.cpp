// Leitores e regras puras dos cadastros e da planta da sala, sem widgets.
#include <QJsonDocument>
#include <QTest>

#include "cadastros/GeometriaPlanta.h"
#include "cadastros/LeituraCadastros.h"

using namespace kr;

namespace {

// Malformed text doesn't fail here: fromJson() gives a null document and object() an empty object,
// so a typo in a literal shows up only in later comparisons.
QJsonObject json(const char* texto)
{
    return QJsonDocument::fromJson(QByteArray(texto)).object();
}

// Wrapping the value under "v" lets a row supply any JSON type, including null. Without the key
// the result is Undefined, which the "ausente" row uses.
QJsonValue valor(const char* texto)
{
    return json(texto).value(QLatin1String("v"));
}

// Builds a device with only its position set. With temPosicao false the coordinates don't count as
// a placement.
DispositivoSala em(double x, double y, bool temPosicao = true)
{
    DispositivoSala d;
    d.temPosicao = temPosicao;
    d.x = x;
    d.y = y;
    return d;
}

} // namespace

// Feeds small JSON literals and hand-built values to the readers and to the planta functions, then
// compares exact results. No test shares state with another, so they can run in any order. The
// *_data() functions supply rows for the test of the same name, and the expected numbers assume a
// 900 by 520 plan with 130 by 48 device boxes. Many rows sit right on a limit, such as 60 against
// 61 characters or a click on a box corner, so a changed comparison operator is noticed.
class TesteLeituraCadastros : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void niveisECampos();
    void textoDaCelula_data();
    void textoDaCelula();
    void descricaoERodape_data();
    void descricaoERodape();
    void opcoesEPaleta();
    void escalaEOrigem_data();
    void escalaEOrigem();
    void posicionamento_data();
    void posicionamento();
    void caixaDeCimaECores();
    void leituraDaSala();
};

void TesteLeituraCadastros::niveisECampos()
{
    // Four entries but only three distinct types: "salas" comes twice, hence the size of 3 below.
    // The second field of "cidades" deliberately carries a string "max" and a string
    // "obrigatorio".
    const auto niveis = lerNiveis(json(R"({"niveis": [
        {"tipo": "estados", "singular": "Estado", "plural": "Estados", "pai": "",
         "campos": [{"nome": "nome", "rotulo": "Nome", "obrigatorio": true, "max": 60},
                    {"nome": "sigla", "rotulo": "Sigla", "max": 2, "maiusculo": true}]},
        {"tipo": "cidades", "singular": "Cidade",
         "campos": [{"nome": "descricao", "tipo": "textarea"}, {"nome": "x", "tipo": "numero", "max": "9", "obrigatorio": "sim"}]},
        {"tipo": "salas", "singular": "Primeira"},
        {"tipo": "salas", "singular": "Sala", "pai": "empresas"}]})"));
    QCOMPARE(niveis.size(), 3);
    const NivelHierarquia estados = niveis.value(QStringLiteral("estados"));
    QCOMPARE(estados.plural, QStringLiteral("Estados"));
    QCOMPARE(estados.campos.size(), 2);
    QCOMPARE(estados.campos.at(0).chave, QStringLiteral("nome"));
    QVERIFY(estados.campos.at(0).obrigatorio);
    QCOMPARE(estados.campos.at(0).maxComprimento, 60);
    QVERIFY(!estados.campos.at(0).maiusculas);
    QVERIFY(estados.campos.at(1).maiusculas);
    QCOMPARE(estados.campos.at(0).tipo, TipoCampo::Texto);

    // Só "textarea" dá texto longo; tipos, limites e marcas de outro tipo JSON ficam no padrão.
    const NivelHierarquia cidades = niveis.value(QStringLiteral("cidades"));
    QCOMPARE(cidades.campos.at(0).tipo, TipoCampo::TextoLongo);
    QCOMPARE(cidades.campos.at(1).tipo, TipoCampo::Texto);
    QCOMPARE(cidades.campos.at(1).maxComprimento, 0);
    QVERIFY(!cidades.campos.at(1).obrigatorio);
    // maximo is separate from maxComprimento: the JSON "max" fills the latter, while this one
    // keeps its default of 65535.
    QCOMPARE(cidades.campos.at(1).maximo, 65535);
    QVERIFY(cidades.campos.at(1).padrao.isNull());

    // Um tipo repetido substitui o anterior.
    QCOMPARE(niveis.value(QStringLiteral("salas")).singular, QStringLiteral("Sala"));
    // A reply without the "niveis" key gives an empty result instead of an error.
    QVERIFY(lerNiveis(json(R"({"outro": 1})")).isEmpty());

    QCOMPARE(filhoDoNivel(QStringLiteral("estados")), QStringLiteral("cidades"));
    QCOMPARE(filhoDoNivel(QStringLiteral("empresas")), QStringLiteral("salas"));
    // "salas" is the last level, and an empty string marks that there is nothing below it.
    QVERIFY(filhoDoNivel(QStringLiteral("salas")).isEmpty());
    // Encoding & and = keeps a value from being read as extra query parameters; the space becomes
    // %20, not a plus sign.
    QCOMPARE(emConsulta(QStringLiteral("a&b=c d")), QStringLiteral("a%26b%3Dc%20d"));
}

void TesteLeituraCadastros::textoDaCelula_data()
{
    QTest::addColumn<QJsonValue>("valor");
    QTest::addColumn<QString>("texto");
    QTest::newRow("inteiro") << valor(R"({"v": 100})") << QStringLiteral("100");
    // A fraction isn't rounded or truncated to 2. This matches QJsonValue::toInt(), which returns
    // its default when the number isn't whole.
    QTest::newRow("fração vira 0") << valor(R"({"v": 2.5})") << QStringLiteral("0");
    QTest::newRow("texto como veio") << valor(R"({"v": "10.0.0.0/8"})") << QStringLiteral("10.0.0.0/8");
    QTest::newRow("texto vazio") << valor(R"({"v": ""})") << QStringLiteral("—");
    QTest::newRow("nulo") << valor(R"({"v": null})") << QStringLiteral("—");
    QTest::newRow("ausente") << valor(R"({})") << QStringLiteral("—");
    QTest::newRow("booleano") << valor(R"({"v": true})") << QStringLiteral("—");
    QTest::newRow("lista") << valor(R"({"v": [1]})") << QStringLiteral("—");
}

void TesteLeituraCadastros::textoDaCelula()
{
    QFETCH(QJsonValue, valor);
    // The kr:: prefix is required: inside the class the unqualified name finds the test slot,
    // which hides the free function.
    QTEST(kr::textoDaCelula(valor), "texto");
}

void TesteLeituraCadastros::descricaoERodape_data()
{
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("naTabela");
    QTest::addColumn<QString>("cadastrado");
    QTest::addColumn<QString>("alterado");
    QTest::addColumn<QString>("rodape");
    // Sits exactly on the limit, so one row uses it whole and another adds a single character to
    // exceed it.
    const QString sessenta(60, QLatin1Char('a'));
    // For the footer, "—" in the altered column counts as no change, so only the first sentence is
    // written.
    QTest::newRow("vazia, sem alteração") << QString() << QStringLiteral("—") << QStringLiteral("Ana")
                                          << QStringLiteral("—") << QStringLiteral("Cadastrado por Ana.");
    QTest::newRow("60 caracteres, as duas frases")
        << sessenta << sessenta << QStringLiteral("Ana") << QStringLiteral("Bia")
        << QStringLiteral("Cadastrado por Ana. Última alteração: Bia.");
    // The first 60 characters are kept and the ellipsis is added after them, so the shortened text
    // is 61 characters long.
    QTest::newRow("61 caracteres, só a alteração")
        << sessenta + QLatin1Char('b') << sessenta + QStringLiteral("…") << QString() << QStringLiteral("Bia")
        << QStringLiteral("Última alteração: Bia.");
    QTest::newRow("nada") << QStringLiteral("x") << QStringLiteral("x") << QString() << QString() << QString();
}

void TesteLeituraCadastros::descricaoERodape()
{
    QFETCH(QString, descricao);
    QFETCH(QString, cadastrado);
    QFETCH(QString, alterado);
    QTEST(descricaoNaTabela(descricao), "naTabela");
    QTEST(rodapeDaCidade(cadastrado, alterado), "rodape");
}

void TesteLeituraCadastros::opcoesEPaleta()
{
    const auto estados =
        opcoesDeEstados(json(R"({"v": [{"codigo": 3, "nome": "São Paulo", "sigla": "SP"}, {"nome": "X"}]})")
                            .value(QLatin1String("v"))
                            .toArray());
    QCOMPARE(estados.size(), 2);
    QCOMPARE(estados.at(0).rotulo, QStringLiteral("São Paulo (SP)"));
    QCOMPARE(estados.at(0).valor, QStringLiteral("3"));
    // An entry without "codigo" isn't dropped; it stays in the list with the value "0".
    QCOMPARE(estados.at(1).valor, QStringLiteral("0"));
    const auto cidades = opcoesDeCidades(
        json(R"({"v": [{"codigo": 9, "nome": "Rio Claro", "sigla": "SP"}]})").value(QLatin1String("v")).toArray());
    QCOMPARE(cidades.at(0).rotulo, QStringLiteral("Rio Claro / SP"));
    QCOMPARE(cidades.at(0).valor, QStringLiteral("9"));

    Catalogos catalogos;
    // An empty catalogue falls back to ten built-in colours. As soon as the catalogue has some,
    // they replace the whole palette instead of extending it, as the one-colour case shows.
    QCOMPARE(paletaDoMapa(catalogos).size(), 10);
    QCOMPARE(paletaDoMapa(catalogos).first(), QStringLiteral("#1d4ed8"));
    QCOMPARE(paletaDoMapa(catalogos).last(), QStringLiteral("#0f172a"));
    catalogos.cores_mapa = {QStringLiteral("#123456")};
    QCOMPARE(paletaDoMapa(catalogos), QStringList{QStringLiteral("#123456")});

    // O link do alerta leva a cor do tema; um texto estranho no lugar da cor não vira marcação.
    QVERIFY(alertaSemEstado(QStringLiteral("#ff0000")).contains(QStringLiteral("style=\"color:#ff0000\"")));
    // The quote would close the style attribute and the rest would open a tag, so the raw "<b>"
    // must not survive in the result.
    QVERIFY(!alertaSemEstado(QStringLiteral("\"><b>")).contains(QStringLiteral("<b>")));
    // A count of zero gives no alert at all. Otherwise the second argument chooses the advice:
    // open the editor, or ask someone who edits networks.
    QVERIFY(alertaRedesSemCidade(0, true).isEmpty());
    QVERIFY(alertaRedesSemCidade(2, true).startsWith(QStringLiteral("2 rede(s) ainda sem cidade")));
    QVERIFY(alertaRedesSemCidade(2, true).contains(QStringLiteral("abra “Editar”")));
    QVERIFY(alertaRedesSemCidade(2, false).contains(QStringLiteral("peça a quem edita redes")));
}

void TesteLeituraCadastros::escalaEOrigem_data()
{
    QTest::addColumn<QSizeF>("widget");
    QTest::addColumn<double>("escala");
    QTest::addColumn<QPointF>("origem");
    // Both ratios exceed 1 (1280/900 and 800/520), but the scale stops at 1. The spare space is
    // split evenly: (1280 - 900) / 2 = 190 and (800 - 520) / 2 = 140.
    QTest::newRow("1280×800: tamanho natural") << QSizeF(1280, 800) << 1.0 << QPointF(190, 140);
    // The smaller ratio wins: 640/900 is about 0.711 and 420/520 about 0.808. The width is then
    // filled, so x is 0, and the 369.8 units of height leave about 25.1 above.
    QTest::newRow("640×420: encolhe pela largura")
        << QSizeF(640, 420) << 640.0 / 900 << QPointF(0, (420 - 520 * 640.0 / 900) / 2);
    // A zero width would give a scale of 0 and a division by zero on the way back, so the scale
    // stays 1. The origin still follows the centring formula: (0 - 900) / 2 = -450 and (300 - 520)
    // / 2 = -110.
    QTest::newRow("sem área") << QSizeF(0, 300) << 1.0 << QPointF(-450, -110);
}

void TesteLeituraCadastros::escalaEOrigem()
{
    QFETCH(QSizeF, widget);
    QFETCH(double, escala);
    QFETCH(QPointF, origem);
    QCOMPARE(planta::escala(widget), escala);
    QCOMPARE(planta::origem(widget, escala), origem);
    // Ida e volta entre a planta e o widget.
    DispositivoSala d = em(123, 45);
    // caixaNaTela() and paraPlanta() must be inverses at the same widget size, otherwise a box
    // would be drawn in one place and its coordinates read back as another.
    const QRectF caixa = planta::caixaNaTela(widget, d);
    QCOMPARE(planta::paraPlanta(widget, caixa.topLeft()), QPointF(123, 45));
    QCOMPARE(caixa.width(), 130 * escala);
}

void TesteLeituraCadastros::posicionamento_data()
{
    QTest::addColumn<QList<DispositivoSala>>("entrada");
    QTest::addColumn<QList<QPointF>>("esperado");
    const DispositivoSala solto = em(0, 0, false);
    // Cells start at (30, 30) and advance 170 across and 100 down, so the sixth device wraps to
    // (30, 130).
    QTest::newRow("sem posição: grade de 5 colunas")
        << QList<DispositivoSala>{solto, solto, solto, solto, solto, solto}
        << QList<QPointF>{{30, 30}, {200, 30}, {370, 30}, {540, 30}, {710, 30}, {30, 130}};
    QTest::newRow("(20, 40) tira a primeira célula")
        << QList<DispositivoSala>{em(20, 40), solto} << QList<QPointF>{{20, 40}, {200, 30}};
    // A box at x = 100 spans 100 to 230 and overlaps the cells at 30 to 160 and 200 to 330,
    // leaving 370 as the first free one. The unplaced device comes first in the list, so boxes
    // with a position must be considered whatever their order.
    QTest::newRow("(100, 50) tira as duas primeiras")
        << QList<DispositivoSala>{solto, em(100, 50)} << QList<QPointF>{{370, 30}, {100, 50}};
    // The limits keep the whole box inside the plan: 900 - 130 = 770 and 520 - 48 = 472. A
    // negative coordinate and NaN both become 0.
    QTest::newRow("do servidor fora da planta é presa")
        << QList<DispositivoSala>{em(900, -10), em(qQNaN(), 600)} << QList<QPointF>{{770, 0}, {0, 472}};
    // As 20 células ocupadas: o vigésimo candidato fica, por cima de outro.
    QList<DispositivoSala> cheia;
    QList<QPointF> esperado;
    for (int i = 0; i < 20; ++i) {
        // i / 5 is integer division, so it gives the row. The last column is at 4 * 170 + 30 =
        // 710, below the 770 limit, so the clamp changes nothing here.
        const QPointF p(std::min((i % 5) * 170.0 + 30, 770.0), (i / 5 % 4) * 100.0 + 30);
        cheia.append(em(p.x(), p.y()));
        esperado.append(p);
    }
    // Both extra devices end up on the last cell, (710, 330), on top of its occupant and of each
    // other: the search ends instead of looking further.
    cheia << solto << solto;
    esperado << QPointF(710, 330) << QPointF(710, 330);
    QTest::newRow("20 células tomadas") << cheia << esperado;
}

void TesteLeituraCadastros::posicionamento()
{
    QFETCH(QList<DispositivoSala>, entrada);
    QFETCH(QList<QPointF>, esperado);
    QList<DispositivoSala> lista = entrada;
    // Works in place, which is why the test passes a copy and keeps the original for the flag
    // check.
    planta::posicionarSemPosicao(lista);
    QList<QPointF> obtido;
    for (const DispositivoSala& d : lista)
        obtido.append({d.x, d.y});
    QCOMPARE(obtido, esperado);
    // A computed place must not turn into a saved position, so the flag has to come out as it went
    // in.
    for (int i = 0; i < lista.size(); ++i)
        QCOMPARE(lista.at(i).temPosicao, entrada.at(i).temPosicao);
}

void TesteLeituraCadastros::caixaDeCimaECores()
{
    const QSizeF w(1280, 800);
    // At this widget size the scale is 1 and the origin (190, 140), so the clicks below are plan
    // coordinates plus that offset. The boxes cover x 100 to 230, y 100 to 148 and x 150 to 280, y
    // 120 to 168; (160, 130) lies in both and yields index 1.
    const QList<DispositivoSala> lista{em(100, 100), em(150, 120)};
    // Onde as duas se cobrem, vence a desenhada por último; as bordas contam.
    QCOMPARE(planta::caixaSob(lista, w, QPointF(190 + 160, 140 + 130)), 1);
    QCOMPARE(planta::caixaSob(lista, w, QPointF(190 + 110, 140 + 105)), 0);
    QCOMPARE(planta::caixaSob(lista, w, QPointF(190 + 100, 140 + 100)), 0);
    // The exact bottom right corner of the second box: 150 + 130 = 280 and 120 + 48 = 168.
    QCOMPARE(planta::caixaSob(lista, w, QPointF(190 + 280, 140 + 168)), 1);
    QCOMPARE(planta::caixaSob(lista, w, QPointF(10, 10)), -1);

    // The lowercase name shows that case is ignored when the type is looked up.
    QCOMPARE(planta::corDoTipo(QStringLiteral("roteador")), QColor(QStringLiteral("#2563eb")));
    QCOMPARE(planta::corDoTipo(QStringLiteral("SERVIDOR_FREEBSD")), QColor(QStringLiteral("#16a34a")));
    QCOMPARE(planta::corDoTipo(QStringLiteral("ACCESS_POINT")), QColor(QStringLiteral("#7c3aed")));
    QCOMPARE(planta::corDoTipo(QStringLiteral("FIREWALL")), QColor(QStringLiteral("#dc2626")));
    // A type with no colour of its own gets this grey instead of an invalid colour.
    QCOMPARE(planta::corDoTipo(QStringLiteral("GELADEIRA")), QColor(QStringLiteral("#475569")));

    const QString dezesseis = QStringLiteral("abcdefghijklmnop");
    QCOMPARE(planta::cortar(dezesseis, 16), dezesseis);
    // The limit includes the ellipsis: 15 characters plus "…" make 16. descricaoNaTabela()
    // differs, adding its ellipsis beyond the 60.
    QCOMPARE(planta::cortar(dezesseis + QLatin1Char('q'), 16), QStringLiteral("abcdefghijklmno…"));
}

void TesteLeituraCadastros::leituraDaSala()
{
    const auto lista = planta::lerDispositivos(json(R"({"v": [
        {"codigo": 4, "nome": "R1", "tipo": "ROTEADOR", "tipo_rotulo": "Roteador", "endereco": "10.0.0.1", "x": 12.5, "y": 30},
        {"codigo": 5, "x": null, "y": 3},
        {"nome": 7, "x": "a"}]})")
                                                   .value(QLatin1String("v"))
                                                   .toArray());
    QCOMPARE(lista.size(), 3);
    QCOMPARE(lista.at(0).codigo, 4);
    QCOMPARE(lista.at(0).tipo_rotulo, QStringLiteral("Roteador"));
    QVERIFY(lista.at(0).temPosicao);
    QCOMPARE(lista.at(0).x, 12.5);
    // An explicit null in x alone is enough to leave the device without a position, even though y
    // holds 3.
    QVERIFY(!lista.at(1).temPosicao);
    // Chave ausente conta como presente e lê 0; o que não é número também.
    QVERIFY(lista.at(2).temPosicao);
    QCOMPARE(lista.at(2).x, 0.0);
    QCOMPARE(lista.at(2).codigo, 0);
    // A number where text is expected reads as empty rather than as "7".
    QVERIFY(lista.at(2).nome.isEmpty());
}

// Starts a QCoreApplication only, so these tests need no display; widgets can't be created here.
QTEST_GUILESS_MAIN(TesteLeituraCadastros)
#include "TesteLeituraCadastros.moc"
