// Peças comuns das tabelas: células que ordenam por número e por texto, o
// botão de copiar, a escrita só do que mudou, o enchimento em lote e a barra
// de filtro.
#include <cmath>
#include <limits>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include "LeituraTabela.h"
#include "widgets/AuxiliarTabela.h"
#include "widgets/BarraFiltro.h"
#include "widgets/BotaoCopiar.h"
#include "widgets/ItemNumerico.h"
#include "widgets/ItemTexto.h"
#include "widgets/PreenchimentoEmLote.h"

using namespace kr;

namespace {

// The largest finite double marks a missing value, so a plain numeric comparison already puts it
// after ordinary numbers.
constexpr double ausente = std::numeric_limits<double>::max();

// The literals are read as UTF-8 because some rows hold a dash outside ASCII.
QStringList lista(std::initializer_list<const char*> textos)
{
    QStringList l;
    for (const char* t : textos)
        l.append(QString::fromUtf8(t));
    return l;
}

// Tabela de uma coluna numérica com os valores dados, ordenada.
QStringList ordenar(const QList<double>& valores, Qt::SortOrder ordem)
{
    // Sorting isn't enabled on this table, so rows stay where they are written until the single
    // sortItems() call below.
    QTableWidget t(int(valores.size()), 1);
    for (int i = 0; i < valores.size(); ++i) {
        const double v = valores.at(i);
        // NaN and the missing marker share the same dash, so the expected lists can't tell them
        // apart, only show where they end up.
        const QString texto = std::isnan(v) || v == ausente ? QStringLiteral("—") : QString::number(v);
        t.setItem(i, 0, new ItemNumerico(texto, v));
    }
    t.sortItems(0, ordem);
    return textosDaColuna(&t, 0);
}

} // namespace

// Each slot builds its own items or widgets, so slots can run alone. Only the clipboard is shared
// with the rest of the system.
class TestePecasTabela : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void itemNumericoOrdena_data();
    void itemNumericoOrdena();
    void itemNumericoComparacoes();
    void itemTextoIgnoraCaixa();
    void botaoCopiar();
    void celulaSoMudaQuandoMuda();
    void loteDevolveModosEOrdem();
    void tabelaVaziaEAltura();
    void codigoDaLinha();
    void filtro_data();
    void filtro();
    void filtroLimiarEReindexacao();
};

void TestePecasTabela::itemNumericoOrdena_data()
{
    QTest::addColumn<QList<double>>("valores");
    QTest::addColumn<int>("ordem");
    QTest::addColumn<QStringList>("esperado");
    const double nan = std::nan("");
    // As text, "10" and "100" would come before "9"; only the stored number gives this order.
    QTest::newRow("9 antes de 10, embora o texto 10 venha antes")
        << QList<double>{10, 9, 100} << int(Qt::AscendingOrder) << lista({"9", "10", "100"});
    QTest::newRow("ausente por último na ordem crescente")
        << QList<double>{ausente, 5, -1} << int(Qt::AscendingOrder) << lista({"-1", "5", "—"});
    // Descending order is the plain reverse of ascending, so missing values move to the top
    // instead of staying at the end.
    QTest::newRow("ausente primeiro na decrescente")
        << QList<double>{5, ausente, 7} << int(Qt::DescendingOrder) << lista({"—", "7", "5"});
    // A raw < with NaN is false both ways, which would make NaN look equal to 3 and to 1 alike and
    // leave the sort without a consistent order. Treating it as larger than real numbers avoids
    // that.
    QTest::newRow("NaN fica com os ausentes, depois de todo valor real")
        << QList<double>{nan, 3, nan, 1} << int(Qt::AscendingOrder) << lista({"1", "3", "—", "—"});
}

void TestePecasTabela::itemNumericoOrdena()
{
    QFETCH(QList<double>, valores);
    QFETCH(int, ordem);
    QFETCH(QStringList, esperado);
    QCOMPARE(ordenar(valores, Qt::SortOrder(ordem)), esperado);
}

void TestePecasTabela::itemNumericoComparacoes()
{
    const ItemNumerico a(QStringLiteral("x"), 2), b(QStringLiteral("y"), 2);
    // The texts differ but the values are equal, so text plays no part between two numeric cells.
    QVERIFY(!(a < b) && !(b < a)); // iguais: nenhum é menor
    const ItemNumerico nan1(QStringLiteral("—"), std::nan("")), nan2(QStringLiteral("—"), std::nan(""));
    // Two NaN cells count as equal, and the next two checks fix a NaN cell after a real one in
    // both directions. Sorting needs this strict ordering.
    QVERIFY(!(nan1 < nan2) && !(nan2 < nan1));
    QVERIFY(a < nan1);
    QVERIFY(!(nan1 < a));
    // Contra uma célula comum, o texto decide.
    const QTableWidgetItem comum(QStringLiteral("b"));
    // The value 99 is there to show that it is ignored: "a" comes before "b" because the other
    // cell has no number to compare.
    const ItemNumerico texto(QStringLiteral("a"), 99);
    QVERIFY(texto < comum);
    // Alinhado à direita ao nascer; o chamador pode trocar.
    ItemNumerico alinhado(QStringLiteral("1"), 1);
    QCOMPARE(alinhado.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    alinhado.setData(Qt::TextAlignmentRole, int(Qt::AlignLeft | Qt::AlignVCenter));
    QCOMPARE(alinhado.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
}

void TestePecasTabela::itemTextoIgnoraCaixa()
{
    // Neither is less than the other, so texts that differ only in case count as equal for
    // sorting.
    QVERIFY(!(ItemTexto(QStringLiteral("Abc")) < ItemTexto(QStringLiteral("aBC"))));
    QVERIFY(!(ItemTexto(QStringLiteral("aBC")) < ItemTexto(QStringLiteral("Abc"))));
    // "b" minúsculo antes de "E" maiúsculo, ao contrário da ordem dos códigos.
    QVERIFY(ItemTexto(QStringLiteral("banda")) < ItemTexto(QStringLiteral("Enlace")));
    // The same rule must hold when the right-hand cell is a plain QTableWidgetItem.
    QVERIFY(ItemTexto(QStringLiteral("banda")) < QTableWidgetItem(QStringLiteral("Enlace")));
}

void TestePecasTabela::botaoCopiar()
{
    QWidget pai;
    // The label and the copied text are separate arguments: the button shows the name, but only
    // aa:bb goes to the clipboard and the tooltip.
    QPushButton* botao = criarBotaoCopiar(QStringLiteral("Cliente A (aa:bb)"), QStringLiteral("aa:bb"), &pai);
    QCOMPARE(botao->objectName(), QStringLiteral("botaoCopiar"));
    QCOMPARE(botao->text(), QStringLiteral("Cliente A (aa:bb)"));
    QCOMPARE(botao->toolTip(), QStringLiteral("Clique para copiar aa:bb"));
    QVERIFY(botao->isFlat());
    botao->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("aa:bb"));
    QCOMPARE(botao->text(), QStringLiteral("copiado!"));
    // This click arrives while the button reads "copiado!". If the text to restore were taken from
    // the button at that moment, the confirmation would stay for good.
    botao->click(); // um segundo clique não prende o texto de confirmação
    // The label comes back later, so the check runs the event loop until it does. The 20 s are an
    // upper limit, not the expected delay.
    QTRY_COMPARE_WITH_TIMEOUT(botao->text(), QStringLiteral("Cliente A (aa:bb)"), 20000);
}

void TestePecasTabela::celulaSoMudaQuandoMuda()
{
    QTableWidget t(2, 2);
    // The write functions return true only when they changed something. Both cells are filled
    // before the spy exists, so it counts only what the repeated writes cause.
    QVERIFY(escreverCelula(&t, 0, 0, QStringLiteral("a"), Qt::red));
    QVERIFY(escreverCelulaNumerica(&t, 1, 1, QStringLiteral("10"), 10));
    QSignalSpy mudancas(t.model(), &QAbstractItemModel::dataChanged);
    // Kept to show that later writes reuse the same item object instead of replacing it.
    QTableWidgetItem* antes = t.item(0, 0);
    QVERIFY(!escreverCelula(&t, 0, 0, QStringLiteral("a"), Qt::red));
    QVERIFY(!escreverCelulaNumerica(&t, 1, 1, QStringLiteral("10"), 10));
    QCOMPARE(mudancas.size(), 0);
    QCOMPARE(t.item(0, 0), antes); // o item não é trocado
    // Same text, but an invalid QColor differs from red, so it counts as a change and removes the
    // cell's own colour.
    QVERIFY(escreverCelula(&t, 0, 0, QStringLiteral("a"), QColor())); // a cor volta à do estilo
    QVERIFY(!corDaCelula(&t, 0, 0).isValid());
    // The text stays "10" while the number goes from 10 to 11. Comparing only the text would miss
    // this and leave the row sorted by the old value.
    QVERIFY(escreverCelulaNumerica(&t, 1, 1, QStringLiteral("10"), 11)); // valor muda a ordem
    QCOMPARE(dynamic_cast<ItemNumerico*>(t.item(1, 1))->valor, 11.0);
    QVERIFY(escreverCelula(&t, 0, 0, QStringLiteral("b")));
    QCOMPARE(t.item(0, 0), antes);
    QCOMPARE(t.item(0, 0)->text(), QStringLiteral("b"));
}

void TestePecasTabela::loteDevolveModosEOrdem()
{
    QTableWidget t(0, 3);
    // The second argument picks the column that stretches, as the header checks on column 2 show.
    prepararTabelaPadrao(&t, 2);
    t.setSortingEnabled(true);
    t.sortItems(0, Qt::AscendingOrder);
    {
        PreenchimentoEmLote lote(&t);
        QVERIFY(t.isSortingEnabled()); // nada mudou ainda: nada suspenso
        // Suspends at once instead of waiting for the first changed cell, because setRowCount()
        // below isn't one of the write functions.
        lote.suspender();
        // With sorting on, writing the sort column could move a row at once, and the next write to
        // row l would then hit another row.
        QVERIFY(!t.isSortingEnabled());
        // Column 0 becomes Interactive during the batch, so it doesn't fit itself to its content
        // on every write. The stretching column keeps its mode.
        QCOMPARE(t.horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
        QCOMPARE(t.horizontalHeader()->sectionResizeMode(2), QHeaderView::Stretch);
        t.setRowCount(3);
        const QList<double> valores{3, 1, 2};
        for (int l = 0; l < 3; ++l) {
            escreverCelulaNumerica(&t, l, 0, QString::number(valores.at(l)), valores.at(l));
            escreverCelula(&t, l, 1, QStringLiteral("curto"));
        }
        QCOMPARE(textosDaColuna(&t, 0), lista({"3", "1", "2"})); // nada reordena no meio
    }
    // Leaving the block ends the batch: its destructor turns sorting and updates back on.
    QVERIFY(t.isSortingEnabled());
    QCOMPARE(textosDaColuna(&t, 0), lista({"1", "2", "3"})); // ordenada uma vez, no fim
    QVERIFY(t.updatesEnabled());
    QCOMPARE(t.horizontalHeader()->sectionResizeMode(2), QHeaderView::Stretch);

    // As colunas seguem ajustadas ao conteúdo: a que muda cresce, a outra fica.
    const int larguraCurta = t.columnWidth(1);
    const int larguraZero = t.columnWidth(0);
    const QString longo = QStringLiteral("um texto bem mais comprido que o de antes");
    {
        PreenchimentoEmLote lote(&t);
        // The batch is open but the changed cell is in column 1, while the table is sorted by
        // column 0, so sorting can stay on.
        escreverCelula(&t, 1, 1, longo);
        QVERIFY(t.isSortingEnabled()); // outra coluna que não a da ordem: não reordena
    }
    QVERIFY(t.columnWidth(1) >= t.fontMetrics().horizontalAdvance(longo));
    QVERIFY(t.columnWidth(1) > larguraCurta);
    QCOMPARE(t.columnWidth(0), larguraZero);
    // Fora de um lote a coluna também se ajusta à célula escrita.
    escreverCelula(&t, 0, 1, longo + longo);
    QVERIFY(t.columnWidth(1) >= t.fontMetrics().horizontalAdvance(longo + longo));

    // Uma atualização em que nada muda não suspende nada; a primeira mudança suspende.
    {
        PreenchimentoEmLote lote(&t);
        // Writes back what each cell already holds. Without a change the batch stays idle, which
        // spares a refresh with equal data any sorting or resizing.
        for (int l = 0; l < 3; ++l)
            escreverCelulaNumerica(&t, l, 0, t.item(l, 0)->text(), t.item(l, 0)->text().toDouble());
        QVERIFY(!lote.suspenso());
        {
            PreenchimentoEmLote dentro(&t); // aninhado: quem suspende é o de fora
            // Changes row 0 from 1 to 9 in the sort column. The end of the inner block must not
            // resume sorting, as the outer batch is still open.
            escreverCelulaNumerica(&t, 0, 0, QStringLiteral("9"), 9);
        }
        QVERIFY(lote.suspenso());
        QVERIFY(!t.isSortingEnabled()); // a coluna da ordem mudou
    }
    QVERIFY(t.isSortingEnabled());
    // Only the end of the outer batch sorts again, which takes the 9 from the first row to the
    // last.
    QCOMPARE(textosDaColuna(&t, 0), lista({"2", "3", "9"}));
}

void TestePecasTabela::tabelaVaziaEAltura()
{
    QTableWidget t(5, 3);
    // Five rows shrink to one message row that spans all three columns. It has no item flags, so
    // it can't be selected or taken for data.
    mostrarTabelaVazia(&t, QStringLiteral("Nada ainda."), Qt::gray);
    QCOMPARE(t.rowCount(), 1);
    QCOMPARE(t.item(0, 0)->text(), QStringLiteral("Nada ainda."));
    QCOMPARE(t.item(0, 0)->flags(), Qt::NoItemFlags);
    QCOMPARE(t.columnSpan(0, 0), 3);
    QCOMPARE(corDaCelula(&t, 0, 0), QColor(Qt::gray));
    // Encher de novo desfaz o vão da linha vazia.
    t.setRowCount(2);
    escreverCelula(&t, 0, 0, QStringLiteral("a"));
    escreverCelula(&t, 0, 1, QStringLiteral("b"));
    // The old span would hide column 1 of the first row, and the old flags would leave its cell
    // unselectable. Both must be undone by ordinary writes.
    QCOMPARE(t.columnSpan(0, 0), 1);
    QVERIFY(t.item(0, 0)->flags().testFlag(Qt::ItemIsSelectable));

    QTableWidget sem(0, 2);
    ajustarAlturaTabela(&sem);
    // With no rows the height is the header plus the frame on both sides, but at least 60. Equal
    // minimum and maximum make it fixed.
    QCOMPARE(sem.minimumHeight(), qMax(60, sem.horizontalHeader()->sizeHint().height() + 2 * sem.frameWidth()));
    QCOMPARE(sem.maximumHeight(), sem.minimumHeight());
    QTableWidget com(30, 2);
    ajustarAlturaTabela(&com);
    // The table grows to hold all 30 rows, so it needs no vertical scrolling of its own.
    QVERIFY(com.height() >= 30 * com.rowHeight(0));
}

void TestePecasTabela::codigoDaLinha()
{
    QTableWidget t(2, 2);
    // The kr:: is needed: inside this class the plain name finds the slot itself, which hides the
    // function. A row without any item gives -1.
    QCOMPARE(kr::codigoDaLinha(&t, 0), -1);
    // Row 1 has no item yet, so setting a code must work on an empty row.
    definirCodigoDaLinha(&t, 1, 42);
    QCOMPARE(kr::codigoDaLinha(&t, 1), 42);
    t.setItem(0, 0, new QTableWidgetItem(QStringLiteral("sem código")));
    // An item that never received a code also gives -1, so callers need only one check.
    QCOMPARE(kr::codigoDaLinha(&t, 0), -1);
}

void TestePecasTabela::filtro_data()
{
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("barraVisivel");
    QTest::addColumn<int>("visiveis");
    QTest::addColumn<QString>("contagem");
    // "linha 1" would match a single row, yet all 6 stay visible: below 7 rows the filter is off,
    // whatever text it holds.
    QTest::newRow("abaixo do limiar a barra some e nada filtra") << 6 << "linha 1" << false << 6 << "6 no total";
    QTest::newRow("no limiar a barra aparece com o total") << 7 << "" << true << 7 << "7 no total";
    // Outer spaces are dropped and case is ignored, so the text matches only "Linha 3".
    QTest::newRow("texto com espaços e maiúsculas") << 7 << "  LINHA 3 " << true << 1 << "1 de 7";
    // "par" occurs only in the second column, on even rows: 0, 2, 4 and 6 out of 8.
    QTest::newRow("procura em qualquer coluna") << 8 << "par" << true << 4 << "4 de 8";
    // The bar stays even with no match, so the text can still be changed.
    QTest::newRow("nada casa") << 7 << "zzz" << true << 0 << "0 de 7";
}

void TestePecasTabela::filtro()
{
    QFETCH(int, linhas);
    QFETCH(QString, texto);
    QFETCH(bool, barraVisivel);
    QFETCH(int, visiveis);
    QFETCH(QString, contagem);
    QTableWidget t(linhas, 2);
    for (int l = 0; l < linhas; ++l) {
        t.setItem(l, 0, new QTableWidgetItem(QStringLiteral("Linha %1").arg(l)));
        // Neither "Non" nor "Linha" contains "par", so a match on it can only come from the even
        // rows.
        t.setItem(l, 1, new QTableWidgetItem(l % 2 ? QStringLiteral("Non") : QStringLiteral("PAR")));
    }
    BarraFiltro::Configuracao c;
    c.nomeCampo = QStringLiteral("filtroTeste");
    c.nomeContagem = QStringLiteral("contagemTeste");
    c.textoFiltrado = [](int v, int total) { return QStringLiteral("%1 de %2").arg(v).arg(total); };
    c.textoTotal = [](int total) { return QStringLiteral("%1 no total").arg(total); };
    BarraFiltro barra(&t, c);
    // Reads the cell texts the filter works on, so it must come after the table is filled and
    // before a text is set.
    barra.reindexar();
    barra.definirTexto(texto);
    QCOMPARE(!barra.isHidden(), barraVisivel);
    QCOMPARE(barra.campo()->objectName(), QStringLiteral("filtroTeste"));
    QCOMPARE(barra.contagem()->objectName(), QStringLiteral("contagemTeste"));
    QCOMPARE(barra.visiveis(), visiveis);
    // Compares the bar's own count with the rows actually visible in the table.
    QCOMPARE(int(textosDaTabela(&t, true).size()), visiveis);
    QCOMPARE(barra.contagem()->text(), contagem);
}

void TestePecasTabela::filtroLimiarEReindexacao()
{
    QTableWidget t(7, 1);
    for (int l = 0; l < 7; ++l)
        t.setItem(l, 0, new QTableWidgetItem(QStringLiteral("item %1").arg(l)));
    // An empty configuration, with no names and no count texts, must still filter.
    BarraFiltro barra(&t, {});
    barra.reindexar();
    barra.definirTexto(QStringLiteral("item 6"));
    QCOMPARE(barra.visiveis(), 1);
    // De 7 para 6 linhas a barra some e todas as linhas voltam a aparecer.
    t.removeRow(6);
    // The removed row was the only visible one, and the filter still holds "item 6". Reindexing
    // must show the other six again, or the table would look empty with no bar to clear it.
    barra.reindexar();
    QVERIFY(barra.isHidden());
    QCOMPARE(int(textosDaTabela(&t, true).size()), 6);
    // O texto guardado é o da última reindexação: mudar a célula sem reindexar não muda o filtro.
    t.setRowCount(7);
    t.setItem(6, 0, new QTableWidgetItem(QStringLiteral("novo")));
    barra.reindexar();
    barra.definirTexto(QStringLiteral("novo"));
    QCOMPARE(barra.visiveis(), 1);
    t.item(6, 0)->setText(QStringLiteral("outro"));
    // The cell now reads "outro", but aplicar() uses the stored "novo" and still finds the row.
    // Code that changes cells must call reindexar() for the filter to see it.
    barra.aplicar();
    QCOMPARE(barra.visiveis(), 1);
}

QTEST_MAIN(TestePecasTabela)
#include "TestePecasTabela.moc"
