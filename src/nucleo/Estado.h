#pragma once

#include <QHash>
#include <QMetaType>
#include <QString>

namespace kr {

// Estado ao vivo de um dispositivo; -1 nas medidas: desconhecido.
struct Estado {
    QString status; // "online", "offline", "sem_dado" ou o que o servidor disser
    double cpu = -1;
    double memoria = -1;
    double latencia = -1;
    int idade_seg = -1;
};

} // namespace kr

Q_DECLARE_METATYPE(kr::Estado)
