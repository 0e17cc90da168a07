#include "ItemNumerico.h"

#include <cmath>

namespace kr {

ItemNumerico::ItemNumerico(const QString& texto, double valor)
    : QTableWidgetItem(texto)
    , valor(valor)
{
    setData(Qt::TextAlignmentRole, int(Qt::AlignRight | Qt::AlignVCenter));
}

bool ItemNumerico::operator<(const QTableWidgetItem& outro) const
{
    const auto* numerico = dynamic_cast<const ItemNumerico*>(&outro);
    if (!numerico)
        return QTableWidgetItem::operator<(outro);
    // NaN se comporta como o maior valor: nunca é menor que nada, e todo número é menor que ele.
    const bool esteNan = std::isnan(valor);
    const bool outroNan = std::isnan(numerico->valor);
    if (esteNan || outroNan)
        return !esteNan && outroNan;
    return valor < numerico->valor;
}

} // namespace kr
