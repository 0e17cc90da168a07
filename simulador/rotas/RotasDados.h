#pragma once

#include <QString>

namespace kr {

class ModeloDemo;
class ServidorSimulado;

// O nome que o pedido de energia tem de trazer como confirmação.
QString nomeServidorDemo();

// Mapa, estado, inventário, edições do mapa, energia, "sobre", versões, painel,
// alertas, séries e consumo, todos sobre o mesmo modelo.
void registrarRotasDados(ServidorSimulado& servidor, ModeloDemo& modelo);

} // namespace kr
