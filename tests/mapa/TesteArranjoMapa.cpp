/*
 * Checks the geometry that aligns, distributes and lays out in a grid a selection of rectangles. A
 * slot ending in _data fills a table, and the slot it is named after runs once per row, calls one
 * of the layout functions and compares the returned Arranjo. In that result posicoes keeps the
 * order of the input, so entry i is the new top-left corner of rectangle i, while ordem lists
 * input indexes by their place in the layout.
 */
#include <QtTest>

#include "mapa/ArranjoMapa.h"

using namespace kr;

// Table columns are stored by meta-type, so these list types are declared ahead of the first
// addColumn or QFETCH that uses them.
Q_DECLARE_METATYPE(QList<QRectF>)
Q_DECLARE_METATYPE(QList<QPointF>)

class TesteArranjoMapa : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void alinhamento_data();
    void alinhamento();
    void distribuicao_data();
    void distribuicao();
    void grade_data();
    void grade();
};

void TesteArranjoMapa::alinhamento_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QList<QRectF>>("nos");
    QTest::addColumn<QList<QPointF>>("esperado");
    // The pair spans x 100 to 400 and y 50 to 280, and the rows align to that joint box. For
    // centro-x its middle is 250, giving 250 - 75 = 175 and 250 - 65 = 185; for base, 280 - 54 =
    // 226.
    const QList<QRectF> dois{QRectF(100, 50, 150, 54), QRectF(270, 200, 130, 80)};
    QTest::newRow("direita: bordas direitas se encontram em 400")
        << QStringLiteral("direita") << dois << QList<QPointF>{{250, 50}, {270, 200}};
    QTest::newRow("esquerda") << QStringLiteral("esquerda") << dois << QList<QPointF>{{100, 50}, {100, 200}};
    QTest::newRow("centro-x arredonda a metade para longe do zero")
        << QStringLiteral("centro-x") << dois << QList<QPointF>{{175, 50}, {185, 200}};
    QTest::newRow("topo") << QStringLiteral("topo") << dois << QList<QPointF>{{100, 50}, {270, 50}};
    QTest::newRow("base") << QStringLiteral("base") << dois << QList<QPointF>{{100, 226}, {270, 200}};
    QTest::newRow("centro-y") << QStringLiteral("centro-y") << dois << QList<QPointF>{{100, 138}, {270, 125}};
    QTest::newRow("a outra coordenada também é arredondada")
        << QStringLiteral("esquerda") << QList<QRectF>{QRectF(10.4, 7.6, 150, 54), QRectF(10.4, 100.5, 150, 54)}
        << QList<QPointF>{{10, 8}, {10, 101}};
}

void TesteArranjoMapa::alinhamento()
{
    QFETCH(QString, modo);
    QFETCH(QList<QRectF>, nos);
    QFETCH(QList<QPointF>, esperado);
    const Arranjo a = alinhar(nos, modo);
    QCOMPARE(a.posicoes, esperado);
    // Aligning does not reorder: the indexes come back as they went in, for all modes in the
    // table.
    QCOMPARE(a.ordem, (QList<int>{0, 1}));
}

void TesteArranjoMapa::distribuicao_data()
{
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<QList<QRectF>>("nos");
    QTest::addColumn<QList<QPointF>>("esperado");
    QTest::addColumn<QList<int>>("ordem");
    // Centros em 100, 400 e 150 (fora de ordem na seleção): só o do meio vai a 250.
    QTest::newRow("três na horizontal, só o do meio anda")
        << true << QList<QRectF>{QRectF(25, 10, 150, 54), QRectF(325, 20, 150, 54), QRectF(75, 30, 150, 54)}
        << QList<QPointF>{{25, 10}, {325, 20}, {175, 30}} << QList<int>{0, 2, 1};
    // Centres are 300, 5, 40 and 55. The outer two stay, and the step is 295 / 3 = 98.33, so the
    // inner centres go to 103.33 and 201.67; less half of each height, that rounds to 83 and 197.
    QTest::newRow("quatro na vertical, alturas diferentes")
        << false
        << QList<QRectF>{QRectF(0, 295, 10, 10), QRectF(0, 0, 10, 10), QRectF(0, 20, 10, 40), QRectF(0, 50, 10, 10)}
        << QList<QPointF>{{0, 295}, {0, 0}, {0, 83}, {0, 197}} << QList<int>{1, 2, 3, 0};
}

void TesteArranjoMapa::distribuicao()
{
    QFETCH(bool, horizontal);
    QFETCH(QList<QRectF>, nos);
    QFETCH(QList<QPointF>, esperado);
    QFETCH(QList<int>, ordem);
    const Arranjo a = distribuir(nos, horizontal);
    QCOMPARE(a.posicoes, esperado);
    QCOMPARE(a.ordem, ordem);
}

void TesteArranjoMapa::grade_data()
{
    QTest::addColumn<QList<QRectF>>("nos");
    QTest::addColumn<QList<QPointF>>("esperado");
    QTest::addColumn<QList<int>>("ordem");
    // The rectangles are listed from right to left, x 1040 down to 1000, so the grid order is the
    // reverse of the input. Index 4 takes the first cell and index 0 the fifth, at 1000 + 203, 500
    // + 81.
    QList<QRectF> cinco;
    for (int i = 0; i < 5; ++i)
        cinco.append(QRectF(1000 + 10 * (4 - i), 500, 150, 54));
    // 3 colunas × 2 linhas, vãos 53 e 27, a partir do canto da seleção (1000, 500).
    QTest::newRow("cinco dispositivos: 3 colunas, 2 linhas")
        << cinco << QList<QPointF>{{1203, 581}, {1000, 581}, {1406, 500}, {1203, 500}, {1000, 500}}
        << QList<int>{4, 3, 2, 1, 0};
    // Two columns need 150 + 53 + 150 = 353, so the grid starts at 20000 - 353 = 19647 instead of
    // 19800.
    QTest::newRow("perto da borda direita recua para a última coluna acabar em 20000")
        << QList<QRectF>{QRectF(19800, 100, 150, 54), QRectF(19850, 100, 150, 54)}
        << QList<QPointF>{{19647, 100}, {19850, 100}} << QList<int>{0, 1};
    QTest::newRow("faixas diferentes: o de cima vem antes, seja qual for x")
        << QList<QRectF>{QRectF(500, 130, 150, 54), QRectF(100, 100, 150, 54)} << QList<QPointF>{{303, 100}, {100, 100}}
        << QList<int>{1, 0};
    // Tops 30 apart with a height of 100 share a band, so index 1 goes first for its smaller x
    // although it lies lower.
    QTest::newRow("mesma faixa: ordem por x") << QList<QRectF>{QRectF(500, 100, 150, 100), QRectF(100, 130, 150, 100)}
                                              << QList<QPointF>{{303, 100}, {100, 100}} << QList<int>{1, 0};
}

void TesteArranjoMapa::grade()
{
    QFETCH(QList<QRectF>, nos);
    QFETCH(QList<QPointF>, esperado);
    QFETCH(QList<int>, ordem);
    const Arranjo a = emGrade(nos);
    QCOMPARE(a.ordem, ordem);
    QCOMPARE(a.posicoes, esperado);
}

// The functions take and return plain values, so no application object is needed.
QTEST_APPLESS_MAIN(TesteArranjoMapa)
#include "TesteArranjoMapa.moc"
