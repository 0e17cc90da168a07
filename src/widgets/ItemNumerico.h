#pragma once

#include <QTableWidgetItem>

namespace kr {

// Célula que mostra qualquer texto e ordena pelo número guardado ao lado.
// Um NaN conta como valor ausente: fica depois de todo valor real na ordem
// crescente, e a ordem continua estrita e fraca.
class ItemNumerico : public QTableWidgetItem
{
public:
    ItemNumerico(const QString& texto, double valor);

    bool operator<(const QTableWidgetItem& outro) const override;

    double valor;
};

} // namespace kr
