#pragma once

#include <QString>

namespace kr {

// Taxa em bits por segundo, em passos de 1000 ("1.2 kbps", "5000 Tbps"); o sinal é descartado.
QString formatarBps(double bps);

} // namespace kr
