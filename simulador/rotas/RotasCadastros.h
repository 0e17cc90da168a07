#pragma once

namespace kr {

class ModeloDemo;
class ServidorSimulado;

// Hierarquia (estados, cidades, empresas, salas), cidades, redes, conexões
// entre redes e a planta das salas, sobre o mesmo modelo de "/mapa.php": uma
// rede, uma conexão ou uma sala gravada aparece no próximo mapa.
void registrarRotasCadastros(ServidorSimulado& servidor, ModeloDemo& modelo);

} // namespace kr
