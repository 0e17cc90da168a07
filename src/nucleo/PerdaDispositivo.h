#pragma once

#include <QJsonObject>

namespace kr {

// O que a exclusão de um dispositivo apaga com ele: amostras de métrica, enlaces
// do mapa que terminam nele e as amostras de consumo desses enlaces.
struct PerdaDispositivo {
    int metricas = 0;
    int enlaces = 0;
    int consumo = 0;
};

// Lê o objeto "perda" da resposta da prévia; o que faltar (ou não for número
// inteiro) vale 0, e um número grande demais fica no maior inteiro.
PerdaDispositivo lerPerdaDispositivo(const QJsonObject& resposta);

} // namespace kr
