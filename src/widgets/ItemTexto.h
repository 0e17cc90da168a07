#pragma once

#include <QTableWidgetItem>

namespace kr {

// Célula que ordena pelo texto sem distinguir maiúsculas de minúsculas.
class ItemTexto : public QTableWidgetItem
{
public:
    explicit ItemTexto(const QString& texto);

    bool operator<(const QTableWidgetItem& outro) const override;
};

} // namespace kr
