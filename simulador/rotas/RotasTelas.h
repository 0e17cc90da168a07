#pragma once

namespace kr {

class ModeloDemo;
class ServidorSimulado;

// Todas as rotas do servidor simulado sobre o modelo de demonstração: as de
// dados do mapa e, uma por tela, as rotas de cada tela com o seu próprio
// estado (cada tela acrescenta aqui a sua chamada de registro).
void registrarRotasDasTelas(ServidorSimulado& servidor, ModeloDemo& modelo);

} // namespace kr
