#pragma once

#include <QString>

namespace kr {

// Uma linha do cartão do mapa: rótulo à esquerda, valor à direita; cor é a
// palavra de estado que pinta o valor ("online", "offline", "sem_dado").
struct LinhaHint {
    QString rotulo;
    QString valor;
    QString cor;
};

} // namespace kr
