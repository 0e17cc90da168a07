/*
 * Sorts table cells by their displayed text, ignoring case, so abc and ABC count as equal.
 */
#include "ItemTexto.h"

namespace kr {

ItemTexto::ItemTexto(const QString& texto)
    : QTableWidgetItem(texto)
{
}

bool ItemTexto::operator<(const QTableWidgetItem& outro) const
{
    return QString::compare(data(Qt::DisplayRole).toString(), outro.data(Qt::DisplayRole).toString(),
                            Qt::CaseInsensitive)
        < 0;
}

} // namespace kr
