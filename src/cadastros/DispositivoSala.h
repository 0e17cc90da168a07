#pragma once

#include <cstdint>

#include <QString>

namespace kr {

// Um dispositivo na planta de uma sala: a caixa, o que ela mostra e onde está
// (canto superior esquerdo, em unidades da planta).
struct DispositivoSala {
    std::int32_t codigo = 0;
    QString nome;
    QString tipo;
    QString tipo_rotulo;
    QString endereco;
    bool temPosicao = false; // falso: a própria planta escolheu o lugar
    double x = 0;
    double y = 0;
};

} // namespace kr
