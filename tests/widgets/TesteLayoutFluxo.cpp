/*
 * Checks how LayoutFluxo sets buttons in rows, wraps them when the width runs out and reports its
 * sizes. Bancada holds a window that is never shown: a test adds buttons with botao(), places them
 * with dispor() at a chosen width and reads their positions. Buttons must be added before
 * dispor(), as that call is what places them. Expected numbers come from the default gaps, 6 px
 * across and 4 px down.
 */
#include <QPushButton>
#include <QtTest>

#include "widgets/LayoutFluxo.h"

using kr::LayoutFluxo;

namespace {

// Janela sem margens com botões de tamanho fixo.
struct Bancada {
    // Must be declared before fluxo: members are built in this order, and the layout receives this
    // window in its constructor.
    QWidget janela;
    LayoutFluxo* fluxo;

    Bancada(int espacoH = 6, int espacoV = 4)
        : fluxo(new LayoutFluxo(&janela, espacoH, espacoV))
    {
        fluxo->setContentsMargins(0, 0, 0, 0);
    }

    QPushButton* botao(int largura, int altura = 20)
    {
        auto* b = new QPushButton(&janela);
        // A fixed size keeps style and font out of the expected positions.
        b->setFixedSize(largura, altura);
        fluxo->addWidget(b);
        return b;
    }

    void dispor(int largura) { fluxo->setGeometry(QRect(0, 0, largura, 500)); }
};

} // namespace

class TesteLayoutFluxo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void quebraQuandoALarguraAcaba();
    void espacoNoComecoDaLinhaSome();
    void botaoEscondidoNaoOcupaLugar();
    void centraNaAlturaDaLinha_data();
    void centraNaAlturaDaLinha();
    void alturaParaLargura();
    void itemMaisLargoQueALinhaFicaSozinho();
    void indicesForaDoIntervaloDaoNulo();
    void tamanhoSugeridoContaEspacadores();
};

void TesteLayoutFluxo::quebraQuandoALarguraAcaba()
{
    Bancada b;
    QPushButton* a = b.botao(40);
    QPushButton* c = b.botao(40);
    QPushButton* d = b.botao(40);
    // Two buttons need 40 + 6 + 40 = 86 px. A third would need 132, so it moves to y = 20 + 4 =
    // 24.
    b.dispor(100);
    QCOMPARE(a->geometry(), QRect(0, 0, 40, 20));
    QCOMPARE(c->geometry(), QRect(46, 0, 40, 20));
    QCOMPARE(d->geometry(), QRect(0, 24, 40, 20));
    QCOMPARE(b.fluxo->heightForWidth(100), 44);
}

void TesteLayoutFluxo::espacoNoComecoDaLinhaSome()
{
    Bancada b;
    b.fluxo->adicionarEspaco(14); // no começo do layout: ignorado
    QPushButton* a = b.botao(40);
    QPushButton* c = b.botao(40);
    b.fluxo->adicionarEspaco(14); // cairia no começo da segunda linha
    QPushButton* d = b.botao(40);
    b.fluxo->adicionarEspaco(14);
    QPushButton* e = b.botao(20);
    // In the second row the spacer counts as an item with a gap on each side, so the last button
    // starts at 66.
    b.dispor(100);
    QCOMPARE(a->pos(), QPoint(0, 0));
    QCOMPARE(c->pos(), QPoint(46, 0));
    QCOMPARE(d->pos(), QPoint(0, 24));
    QCOMPARE(e->pos(), QPoint(40 + 6 + 14 + 6, 24));
}

void TesteLayoutFluxo::botaoEscondidoNaoOcupaLugar()
{
    Bancada b;
    QPushButton* a = b.botao(40);
    QPushButton* oculto = b.botao(40);
    QPushButton* c = b.botao(40);
    // In a window never shown no button is visible, so only an explicit hide() sets this one
    // apart. It must give up its gap as well as its width.
    oculto->hide();
    b.dispor(100);
    QCOMPARE(a->pos(), QPoint(0, 0));
    QCOMPARE(c->pos(), QPoint(46, 0));
    QCOMPARE(b.fluxo->heightForWidth(100), 20);
}

void TesteLayoutFluxo::centraNaAlturaDaLinha_data()
{
    QTest::addColumn<int>("alturaLinha");
    QTest::addColumn<int>("y");
    // The offset is half the spare height: (30 - 20) / 2 = 5, and 9 / 2 = 4 in integers.
    QTest::newRow("linha de 30") << 30 << 5;
    QTest::newRow("linha de 29 arredonda para baixo") << 29 << 4;
}

void TesteLayoutFluxo::centraNaAlturaDaLinha()
{
    QFETCH(int, alturaLinha);
    Bancada b;
    QPushButton* alto = b.botao(40, alturaLinha);
    QPushButton* baixo = b.botao(40, 20);
    b.dispor(200);
    QCOMPARE(alto->y(), 0);
    QTEST(baixo->y(), "y");
}

void TesteLayoutFluxo::alturaParaLargura()
{
    Bancada b;
    // Margins are left, top, right, bottom. A width of 60 leaves 50 inside, too little for the 86
    // that both buttons need.
    b.fluxo->setContentsMargins(3, 5, 7, 11);
    b.botao(40, 20);
    b.botao(40, 26);
    QVERIFY(b.fluxo->hasHeightForWidth());
    QCOMPARE(b.fluxo->heightForWidth(200), 26 + 5 + 11);
    // Estreito demais: duas linhas.
    QCOMPARE(b.fluxo->heightForWidth(60), 5 + 20 + 4 + 26 + 11);
    // Sem itens: só as margens.
    Bancada vazia;
    vazia.fluxo->setContentsMargins(0, 2, 0, 3);
    QCOMPARE(vazia.fluxo->heightForWidth(100), 5);
}

void TesteLayoutFluxo::itemMaisLargoQueALinhaFicaSozinho()
{
    Bancada b;
    QPushButton* largo = b.botao(150);
    QPushButton* seguinte = b.botao(40);
    b.dispor(100);
    // An item too wide for any row goes at the start without leaving an empty row above it.
    QCOMPARE(largo->pos(), QPoint(0, 0));
    QCOMPARE(seguinte->pos(), QPoint(0, 24));
}

void TesteLayoutFluxo::indicesForaDoIntervaloDaoNulo()
{
    Bancada b;
    b.botao(40);
    // Null is how a QLayout signals the end, and loops over itemAt() or takeAt() rely on it. A
    // failed takeAt() must remove nothing.
    QCOMPARE(b.fluxo->itemAt(-1), nullptr);
    QCOMPARE(b.fluxo->itemAt(1), nullptr);
    QCOMPARE(b.fluxo->takeAt(1), nullptr);
    QCOMPARE(b.fluxo->takeAt(-1), nullptr);
    QCOMPARE(b.fluxo->count(), 1);
    QCOMPARE(b.fluxo->expandingDirections(), Qt::Orientations());
}

void TesteLayoutFluxo::tamanhoSugeridoContaEspacadores()
{
    Bancada b(6, 4);
    b.fluxo->setContentsMargins(1, 2, 3, 4);
    b.botao(40, 20);
    b.fluxo->adicionarEspaco(14);
    b.botao(30, 24);
    // The suggested width puts all items on one row, each followed by a gap, even the last: 102
    // plus margins of 4 is 106. The minimum needs only the widest item: 40 + 4 = 44.
    QCOMPARE(b.fluxo->sizeHint(), QSize(40 + 6 + 14 + 6 + 30 + 6 + 1 + 3, 24 + 2 + 4));
    QCOMPARE(b.fluxo->minimumSize(), QSize(40 + 1 + 3, 24 + 2 + 4));
}

QTEST_MAIN(TesteLayoutFluxo)
#include "TesteLayoutFluxo.moc"
