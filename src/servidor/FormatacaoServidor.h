#pragma once

#include <QJsonValue>
#include <QString>

namespace kr {

// Os formatos em que a tela do servidor mostra os números da máquina. Nunca
// falham: toda entrada, inclusive um valor JSON ausente, dá um texto. Os
// números com casas decimais seguem a localidade padrão (a do sistema).

// "45 s", "1 h, 1 min", "1 dia, 1 h", "11 dias, 13 h"; "—" para 0 ou menos.
QString formatarDuracao(qint64 segundos);
// "12,3%"; "—" para ausente ou nulo; um valor que não é número vale 0.
QString formatarPercentual(const QJsonValue& valor);
// Degraus de 1024, de "B" a "PB": "512 B", "1,5 KB", "5.120,0 PB"; "0 B" para 0 ou menos.
QString formatarBytes(double bytes);
// Bits por segundo em degraus de 1000, de "bps" a "Gbps"; "—" para ausente ou nulo.
QString formatarTaxa(const QJsonValue& bitsPorSegundo);

} // namespace kr
