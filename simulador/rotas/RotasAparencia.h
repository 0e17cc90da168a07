#pragma once

namespace kr {

class ModeloDemo;
class ServidorSimulado;

// Edições da aparência e dos enlaces do mapa sobre o modelo de demonstração:
// objetos, aparência de dispositivo, de rede e de enlace, criar e religar
// enlaces. Quem não edita o mapa altera só os nós que cadastrou.
void registrarRotasAparencia(ServidorSimulado& servidor, ModeloDemo& modelo);

} // namespace kr
