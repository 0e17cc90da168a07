/*
 * Checks a chart's number formatting, scale, gap splitting, column reduction and mouse reading,
 * partly through free functions in kr and partly through the GraficoSerie widget. A slot that has
 * a _data twin runs once per row of the table the twin builds; the other slots run once. The
 * widget is observed through its kr_* dynamic properties and its accessors, in some tests after a
 * grab() that forces a paint without showing a window. Each slot builds its own data and widget,
 * so no order between slots matters.
 */
#include <algorithm>
#include <cmath>

#include <QtTest>

#include "widgets/CalculoGrafico.h"
#include "widgets/GraficoSerie.h"

using kr::EscalaGrafico;
using kr::GraficoSerie;
using kr::Serie;

namespace {

// Both lists run in parallel: index i in each is one sample, so they need the same length. Times
// are in seconds.
Serie serie(const QVector<double>& tempos, const QVector<double>& valores, int brutos = 0)
{
    Serie s;
    s.tempos = tempos;
    s.valores = valores;
    s.brutos = brutos;
    return s;
}

using Trechos = QVector<std::pair<int, int>>;

} // namespace

// QFETCH and QTEST pass columns through QVariant, so the type must be known to the metatype
// system. The macro needs the alias because the comma in std::pair<int, int> would split its
// argument, and it must stand outside any namespace because it specialises a Qt template.
Q_DECLARE_METATYPE(Trechos)

class TesteGrafico : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textoValor_data();
    void textoValor();
    void textoDuracao_data();
    void textoDuracao();
    void tetoDaEscala();
    void trechosEntreLacunas_data();
    void trechosEntreLacunas();
    void tempoMaisProximo_data();
    void tempoMaisProximo();
    void reducaoGuardaOsExtremosDeCadaColuna();
    void propriedadesPublicadas();
    void semDadosMostraTextoVazio();
    void leituraLargaVaiParaSegundaLinha();
    void leituraSobOMouse();
};

void TesteGrafico::textoValor_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<int>("unidade");
    QTest::addColumn<QString>("texto");
    // Unit 0 is a percentage with one decimal below 10 and none above: 7.5 keeps its decimal, 42.4
    // becomes 42%.
    QTest::newRow("porcentagem abaixo de 10") << 7.5 << 0 << "7.5%";
    QTest::newRow("porcentagem zero") << 0.0 << 0 << "0.0%";
    QTest::newRow("porcentagem sem decimais") << 42.4 << 0 << "42%";
    QTest::newRow("porcentagem 25") << 25.0 << 0 << "25%";
    // Unit 1 is a rate: 1234 / 1000 = 1.234, shown as 1.2. A negative rate gives a dash instead of
    // a number.
    QTest::newRow("bps") << 1234.0 << 1 << "1.2 kbps";
    QTest::newRow("bps negativo é travessão") << -1.0 << 1 << "—";
    // Units 2 and 7 get four significant digits, so 3.14159 rounds to 3.142 and 123456 switches to
    // exponent form.
    QTest::newRow("número com 4 dígitos") << 3.14159 << 2 << "3.142";
    QTest::newRow("número grande") << 123456.0 << 7 << "1.235e+05";
}

void TesteGrafico::textoValor()
{
    QFETCH(double, v);
    QFETCH(int, unidade);
    QTEST(GraficoSerie::textoValor(v, unidade), "texto");
}

void TesteGrafico::textoDuracao_data()
{
    QTest::addColumn<double>("s");
    QTest::addColumn<QString>("texto");
    QTest::newRow("zero") << 0.0 << "0 s";
    // Below 90 s the text is in whole seconds. From 90 s on it is in minutes: 90 / 60 = 1.5, which
    // rounds up to 2.
    QTest::newRow("89.4 s") << 89.4 << "89 s";
    QTest::newRow("90 s vira min") << 90.0 << "2 min";
    // 5399 / 60 = 89.98 still reads as 90 min, while one second more gives 5400 / 3600 = 1.5 h.
    // The two rows fix the limit on the unrounded seconds.
    QTest::newRow("abaixo de 5400") << 5399.0 << "90 min";
    QTest::newRow("horas") << 5400.0 << "1.5 h";
    QTest::newRow("oito horas") << 28800.0 << "8.0 h";
}

void TesteGrafico::textoDuracao()
{
    QFETCH(double, s);
    QTEST(kr::textoDuracao(s), "texto");
}

void TesteGrafico::tetoDaEscala()
{
    const Serie vazia;
    const Serie a = serie({0, 1}, {12, 130});
    // A percentage scale stays at 100 even though this series reaches 130.
    QCOMPARE(kr::tetoDaEscala(0, a, vazia), 100.0);
    // Series that are empty, all zero or all negative fall back to a ceiling of 1, which keeps the
    // scale from having zero height.
    QCOMPARE(kr::tetoDaEscala(1, serie({0, 1}, {0, 0}), vazia), 1.0);
    QCOMPARE(kr::tetoDaEscala(1, vazia, vazia), 1.0);
    // Unit 1 takes the largest value of both series plus 15%: max(130, 200) * 1.15 = 230. Looking
    // at the first series alone would give 149.5 and flatten the second against the top.
    QCOMPARE(kr::tetoDaEscala(1, a, serie({0}, {200})), 230.0);
    QCOMPARE(kr::tetoDaEscala(2, serie({0, 1}, {-4, -2}), vazia), 1.0);

    // Valores acima do teto ficam na linha de cima, abaixo de 0 na de baixo.
    EscalaGrafico e;
    e.area = QRectF(40, 26, 400, 100);
    e.t0 = 0;
    e.tFim = 1;
    e.teto = 100;
    // The plot covers x 40 to 440 and y 26 to 126, with y growing downwards. Without the clamp,
    // 130 would land at y = -4 and -5 at y = 131.
    QCOMPARE(e.ponto(1, 130), QPointF(440, 26));
    QCOMPARE(e.ponto(0, -5), QPointF(40, 126));
    // Uma amostra só fica na borda esquerda.
    e.tFim = 0;
    // With tFim equal to t0 the time span is zero, so x can't come from dividing by it.
    QCOMPARE(e.ponto(0, 50).x(), 40.0);
}

void TesteGrafico::trechosEntreLacunas_data()
{
    QTest::addColumn<QVector<double>>("tempos");
    QTest::addColumn<Trechos>("trechos");
    // A pair holds the first index and the one past the last, so {0, 3} means samples 0 to 2. The
    // steps are 60, 60, 480 and 60 s, and only the one of 480 s cuts.
    QTest::newRow("lacuna entre 120 e 600") << QVector<double>{0, 60, 120, 600, 660} << Trechos{{0, 3}, {3, 5}};
    // The sample at 200 has a long step on each side, 170 and 200 s against the usual 10. It must
    // survive as a range of its own, {4, 5}.
    QTest::newRow("amostra isolada entre lacunas")
        << QVector<double>{0, 10, 20, 30, 200, 400, 410, 420} << Trechos{{0, 4}, {4, 5}, {5, 8}};
    // A single step has no other step to be compared with, so even 1000 s stays joined.
    QTest::newRow("duas amostras nunca cortam") << QVector<double>{0, 1000} << Trechos{{0, 2}};
    QTest::newRow("regular sem lacuna") << QVector<double>{0, 60, 120, 180} << Trechos{{0, 4}};
    QTest::newRow("vazia") << QVector<double>{} << Trechos{};
}

void TesteGrafico::trechosEntreLacunas()
{
    QFETCH(QVector<double>, tempos);
    QTEST(kr::trechosEntreLacunas(tempos), "trechos");
}

void TesteGrafico::tempoMaisProximo_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<int>("indice");
    QTest::newRow("antes do início") << -5.0 << 0;
    // 30 is as far from 0 as from 60, and the tie goes to the lower index. At 31 the distances are
    // 31 and 29, so index 1 takes over.
    QTest::newRow("no meio o mais antigo vence") << 30.0 << 0;
    QTest::newRow("pouco depois do meio") << 31.0 << 1;
    QTest::newRow("exato") << 120.0 << 2;
    QTest::newRow("depois do fim") << 999.0 << 3;
}

void TesteGrafico::tempoMaisProximo()
{
    QFETCH(double, t);
    QTEST(kr::tempoMaisProximo({0, 60, 120, 300}, t), "indice");
}

// faixasDoTrecho turns a range of samples into one vertical band per pixel column. With 99999
// steps over 1138 px, about 88 samples share a column, so a peak is easily lost. The test works
// out each column's extremes by brute force and checks that the bands cover them.
void TesteGrafico::reducaoGuardaOsExtremosDeCadaColuna()
{
    const int n = 100000;
    Serie s;
    for (int i = 0; i < n; ++i) {
        s.tempos.append(i * 10.0);
        // The product of the waves stays within -1 and 1, so values lie between 10 and 90 and the
        // clamp at 0 and 100 never comes into play.
        s.valores.append(50 + 40 * std::sin(i * 0.37) * std::cos(i * 0.0011));
    }
    EscalaGrafico e;
    e.area = QRectF(50, 26, 1138, 352);
    e.t0 = s.tempos.constFirst();
    e.tFim = s.tempos.constLast();
    e.teto = 100;
    const QVector<kr::FaixaColuna> faixas = kr::faixasDoTrecho(s, 0, n, e);
    QCOMPARE(faixas.size(), 1139); // de 50 a 1188, inclusive
    // Cada faixa cobre todas as amostras da sua coluna.
    QHash<int, std::pair<double, double>> amostras;
    for (int i = 0; i < n; ++i) {
        const QPointF p = e.ponto(s.tempos.at(i), s.valores.at(i));
        // A sample belongs to the column given by the floor of its x. The last one sits exactly at
        // 50 + 1138 = 1188 and so opens a column of its own, which is why there are 1139 and not
        // 1138.
        const int c = static_cast<int>(std::floor(p.x()));
        auto it = amostras.find(c);
        if (it == amostras.end())
            amostras.insert(c, {p.y(), p.y()});
        else
            *it = {std::min(it->first, p.y()), std::max(it->second, p.y())};
    }
    for (qsizetype k = 0; k < faixas.size(); ++k) {
        const kr::FaixaColuna& f = faixas.at(k);
        if (k > 0)
            QCOMPARE(f.coluna, faixas.at(k - 1).coluna + 1);
        // The band must stay inside its own pixel column, and columns must follow each other
        // without a hole.
        QVERIFY(f.x0 >= f.coluna && f.x1 <= f.coluna + 1 && f.x0 <= f.x1);
        const auto it = amostras.constFind(f.coluna);
        if (it != amostras.cend()) {
            // yTopo is the smaller number because y grows downwards. The test asks for covering,
            // not equality, since a band may also take in the line that joins neighbouring
            // samples.
            QVERIFY(f.yTopo <= it->first);
            QVERIFY(f.yBase >= it->second);
        }
        QVERIFY(f.yTopo >= e.area.top() && f.yBase <= e.area.bottom());
    }

    // Poucas amostras: as colunas entre elas seguem a reta que as liga.
    const Serie curta = serie({0, 10}, {0, 100});
    // One second is one pixel here, and e keeps the ceiling of 100 from above, so the line is y =
    // 100 - 10 * (x - 0.5).
    e.area = QRectF(0.5, 0, 10, 100);
    e.t0 = 0;
    e.tFim = 10;
    const QVector<kr::FaixaColuna> reta = kr::faixasDoTrecho(curta, 0, 2, e);
    QCOMPARE(reta.size(), 11);
    // No sample lies in column 5. Its band comes from the line alone: y = 55 at x = 5 and y = 45
    // at x = 6.
    QCOMPARE(reta.at(5).coluna, 5);
    QCOMPARE(reta.at(5).yTopo, 45.0);
    QCOMPARE(reta.at(5).yBase, 55.0);
    // The end bands stop at the samples themselves, not at the column borders 0 and 11.
    QCOMPARE(reta.constFirst().x0, 0.5);
    QCOMPARE(reta.constLast().x1, 10.5);
}

void TesteGrafico::propriedadesPublicadas()
{
    GraficoSerie g;
    // Before a series is set the property doesn't exist, which reads as an invalid QVariant.
    QCOMPARE(g.property("kr_curvas"), QVariant());
    g.definirSeries(serie({0, 60}, {1000, 2000}), QStringLiteral("Entrada"), QColor(QStringLiteral("#22C55E")),
                    serie({0, 60}, {500, 4000}), QStringLiteral("Saída"), QColor(QStringLiteral("#3b82f6")),
                    QStringLiteral("Tráfego"), 1);
    QCOMPARE(g.property("kr_curvas").toInt(), 2);
    // The ceiling covers both curves: 4000 * 1.15 = 4600.
    QCOMPARE(g.property("kr_teto").toDouble(), 4600.0);
    // QColor gives its name in lower case, whatever the case of the text it was built from.
    QCOMPARE(g.property("kr_cor").toString(), QStringLiteral("#22c55e"));
    QCOMPARE(g.property("kr_cor_b").toString(), QStringLiteral("#3b82f6"));
    QCOMPARE(g.property("kr_rotulo_a").toString(), QStringLiteral("Entrada"));
    // The reading uses the newest value of each curve, here 2000 and 4000.
    QCOMPARE(g.textoLeitura(), QStringLiteral("Entrada 2 kbps   Saída 4 kbps"));

    // Going from two curves to one must clear the second colour. The ceiling goes to 100 while the
    // reading still shows the true 130%.
    g.definirSerie(serie({0, 60}, {12, 130}), QStringLiteral("CPU"), 0, QColor(Qt::red));
    QCOMPARE(g.property("kr_curvas").toInt(), 1);
    QCOMPARE(g.property("kr_cor_b").toString(), QString());
    QCOMPARE(g.property("kr_rotulo_b").toString(), QStringLiteral("Saída")); // rótulos ficam
    QCOMPARE(g.property("kr_teto").toDouble(), 100.0);
    QCOMPARE(g.property("kr_titulo").toString(), QStringLiteral("CPU"));
    QCOMPARE(g.textoLeitura(), QStringLiteral("130%"));

    g.definirSerie(serie({0, 60}, {0, 0}), QStringLiteral("Tráfego"), 1, QColor(Qt::red));
    QCOMPARE(g.property("kr_teto").toDouble(), 1.0);
    g.definirSerie(serie({0, 60}, {10, -1}), QStringLiteral("Tráfego"), 1, QColor(Qt::red));
    // The newest value decides alone: -1 reads as a dash, with no return to the earlier 10.
    QCOMPARE(g.textoLeitura(), QStringLiteral("—"));

    g.limpar();
    QCOMPARE(g.property("kr_curvas").toInt(), 0);
    QCOMPARE(g.property("kr_titulo").toString(), QString());
    QCOMPARE(g.textoLeitura(), QString());
    const int l = g.larguraEixo();
    QVERIFY(l >= 40 && l <= 120);
}

void TesteGrafico::semDadosMostraTextoVazio()
{
    GraficoSerie g;
    g.resize(400, 200);
    g.definirSerie(Serie(), QStringLiteral("CPU"), 0, QColor(Qt::green));
    // Paints into a pixmap without showing the widget, so what is read next reflects a real paint.
    g.grab();
    QCOMPARE(g.property("kr_texto_vazio").toString(), QStringLiteral("Sem dados no período."));
    QCOMPARE(g.property("kr_titulo_desenhado").toString(), QStringLiteral("CPU"));
    QCOMPARE(g.property("kr_topo_plot").toDouble(), 26.0);
    // Chegam dados: o texto vazio não é apagado, mas nada quebra.
    g.definirSerie(serie({0, 60}, {1, 2}), QStringLiteral("CPU"), 0, QColor(Qt::green));
    g.grab();
    QCOMPARE(g.property("kr_texto_vazio").toString(), QStringLiteral("Sem dados no período."));
}

void TesteGrafico::leituraLargaVaiParaSegundaLinha()
{
    GraficoSerie g;
    g.resize(900, 200);
    const Serie a = serie({0, 60, 120}, {1.5e6, 2e6, 2.5e6}, 900);
    const Serie b = serie({0, 60, 120}, {1e6, 1.2e6, 1.4e6});
    g.definirSeries(a, QStringLiteral("Entrada"), Qt::green, b, QStringLiteral("Saída"), Qt::yellow,
                    QStringLiteral("Consumo do enlace principal"), 1);
    g.grab();
    // At 900 px the title and the reading share a line. At 260 px they don't fit together, so the
    // header takes a second line and the plot starts 16 px lower, at 42. areaDoGrafico() must
    // agree with the published top in both cases.
    QCOMPARE(g.property("kr_cabecalho_duas_linhas").toBool(), false);
    QCOMPARE(g.property("kr_topo_plot").toDouble(), 26.0);
    QCOMPARE(g.areaDoGrafico().top(), 26.0);

    g.resize(260, 200);
    g.grab();
    QCOMPARE(g.property("kr_cabecalho_duas_linhas").toBool(), true);
    QCOMPARE(g.property("kr_topo_plot").toDouble(), 42.0);
    QCOMPARE(g.areaDoGrafico().top(), 42.0);
    // Com duas linhas o título usa a largura toda; mesmo assim é cortado aqui.
    const QString desenhado = g.property("kr_titulo_desenhado").toString();
    // U+2026 is the ellipsis that ends a shortened text.
    QVERIFY(desenhado.endsWith(QChar(0x2026)));
}

void TesteGrafico::leituraSobOMouse()
{
    GraficoSerie g;
    g.definirSerie(serie({0, 60, 120, 180}, {10, 20, 30, 40}), QStringLiteral("CPU"), 0, Qt::green);
    // Positions below are counted from this width, the left edge of the plot, so the test holds
    // whatever its value is.
    const int l = g.larguraEixo();
    g.resize(l + 400 + 12, 200); // plano de 400 px: 1 px = 0,45 s
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QCOMPARE(g.amostraSobMouse(), -1);
    const QRectF area = g.areaDoGrafico();
    QCOMPARE(area.width(), 400.0);
    const int meio = static_cast<int>(area.top() + area.height() / 2);

    // 400 / 6 is an integer division: 66 px, or 29.7 s at 0.45 s per pixel, which is nearest to
    // sample 0.
    QTest::mouseMove(&g, QPoint(l + 400 / 6, meio)); // t = 30: no meio, vence o mais antigo
    QTRY_COMPARE(g.amostraSobMouse(), 0);
    // The age is counted back from the newest sample: 180 - 0 = 180 s, or 3 min.
    QCOMPARE(g.textoSobMouse(), QStringLiteral("10%  ·  -3 min"));

    QTest::mouseMove(&g, QPoint(l + 400, meio));
    QTRY_COMPARE(g.amostraSobMouse(), 3);
    QCOMPARE(g.textoSobMouse(), QStringLiteral("40%")); // a mais nova: sem idade

    QTest::mouseMove(&g, QPoint(l - 3, meio)); // dentro da folga de 4 px
    QTRY_COMPARE(g.amostraSobMouse(), 0);
    QTest::mouseMove(&g, QPoint(l - 6, meio));
    QTRY_COMPARE(g.amostraSobMouse(), -1);
    QCOMPARE(g.textoSobMouse(), QString());

    // 200 px is t = 90, halfway between 60 and 120, so the older sample 1 wins.
    QTest::mouseMove(&g, QPoint(l + 200, meio));
    QTRY_COMPARE(g.amostraSobMouse(), 1);
    QEvent saida(QEvent::Leave);
    // sendEvent delivers at once, so this check needs no waiting, unlike those after a mouse move.
    QCoreApplication::sendEvent(&g, &saida);
    QCOMPARE(g.amostraSobMouse(), -1);

    // Uma amostra só: sempre ela, e os rótulos de tempo leem -0 s.
    g.definirSerie(serie({500}, {5}), QStringLiteral("CPU"), 0, Qt::green);
    QTest::mouseMove(&g, QPoint(l + 300, meio));
    QTRY_COMPARE(g.amostraSobMouse(), 0);
    QCOMPARE(g.textoSobMouse(), QStringLiteral("5.0%"));
}

// Supplies main() with a QApplication. The .moc include after it must stay, because the Q_OBJECT
// class is defined in a .cpp.
QTEST_MAIN(TesteGrafico)
#include "TesteGrafico.moc"
