#pragma once

#include <QHash>
#include <QString>

#include "nucleo/Estado.h"
#include "nucleo/Mapa.h"

namespace kr {

// O que o seletor de rede mostra de cada rede: quantos nós ela tem (objetos
// inclusive) e o estado que resume os seus dispositivos.
struct ResumoRede {
    int quantidade = 0;
    bool temOnline = false; // conferido só até a rede ter um offline, que já decide o status
    bool temOffline = false;

    // "offline" quando algum dispositivo está offline, senão "online" quando
    // algum está online, senão "sem_dado".
    QString status() const;
};

// Uma passada pelos nós do mapa (pseudo-nós de rede fora), por código de rede;
// a chave 0 junta os nós sem rede.
QHash<int, ResumoRede> resumirRedes(const Mapa& mapa, const QHash<QString, Estado>& estados);

// Contadores da barra de estado dentro de uma rede.
struct ContagemEstados {
    int online = 0;
    int offline = 0;
    int semDado = 0; // sem entrada, status vazio, "sem_dado" ou qualquer outra palavra
};

// Dispositivos (nem objeto nem rede) da rede `rede`; -1 (a vista "Sem rede") conta como 0.
ContagemEstados contarEstadosNaRede(const Mapa& mapa, const QHash<QString, Estado>& estados, int rede);
int contarDispositivos(const Mapa& mapa);

} // namespace kr
