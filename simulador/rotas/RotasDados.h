#pragma once

#include <QString>

#include "ModeloDemo.h"
#include "RespostaSimulada.h"

namespace kr {

class ServidorSimulado;

// A resposta de uma edição do modelo: 200 com "ok" e o extra, ou o erro.
RespostaSimulada respostaDoModelo(const ModeloDemo::Resultado& r);

// O nome que o pedido de energia tem de trazer como confirmação.
QString nomeServidorDemo();

// Mapa, estado, inventário, edições do mapa, energia, "sobre", versões, painel,
// alertas, séries e consumo, todos sobre o mesmo modelo.
void registrarRotasDados(ServidorSimulado& servidor, ModeloDemo& modelo);

} // namespace kr
