/*
 * Turns the content of a QTableWidget into plain strings and colours, so a test can compare what
 * the table holds. The readers walk the table by row or column index and put an empty string where
 * a cell or header has no item, which keeps list positions equal to column numbers.
 */
#include "LeituraTabela.h"

#include <QBrush>
#include <QTableWidget>

namespace kr {

QStringList textosDaLinha(const QTableWidget* tabela, int linha)
{
    QStringList textos;
    for (int c = 0; c < tabela->columnCount(); ++c) {
        const QTableWidgetItem* item = tabela->item(linha, c);
        textos.append(item ? item->text() : QString());
    }
    return textos;
}

QList<QStringList> textosDaTabela(const QTableWidget* tabela, bool soVisiveis)
{
    QList<QStringList> linhas;
    for (int l = 0; l < tabela->rowCount(); ++l)
        if (!soVisiveis || !tabela->isRowHidden(l))
            linhas.append(textosDaLinha(tabela, l));
    return linhas;
}

// With soVisiveis, hidden rows are skipped, so an index in the result may differ from the row
// number.
QStringList textosDaColuna(const QTableWidget* tabela, int coluna, bool soVisiveis)
{
    QStringList textos;
    for (int l = 0; l < tabela->rowCount(); ++l) {
        if (soVisiveis && tabela->isRowHidden(l))
            continue;
        const QTableWidgetItem* item = tabela->item(l, coluna);
        textos.append(item ? item->text() : QString());
    }
    return textos;
}

QStringList cabecalhos(const QTableWidget* tabela)
{
    QStringList textos;
    for (int c = 0; c < tabela->columnCount(); ++c) {
        const QTableWidgetItem* item = tabela->horizontalHeaderItem(c);
        textos.append(item ? item->text() : QString());
    }
    return textos;
}

QColor corDaCelula(const QTableWidget* tabela, int linha, int coluna)
{
    const QTableWidgetItem* item = tabela->item(linha, coluna);
    if (!item)
        return {};
    const QVariant v = item->data(Qt::ForegroundRole);
    // An item without its own brush yields an invalid colour, just like a missing item.
    return v.isValid() ? qvariant_cast<QBrush>(v).color() : QColor();
}

} // namespace kr
