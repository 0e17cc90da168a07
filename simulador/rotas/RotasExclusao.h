#pragma once

namespace kr {

class ModeloDemo;
class ServidorSimulado;

// Exclusões de dispositivos e objetos, com a prévia do que a exclusão apaga.
void registrarRotasExclusao(ServidorSimulado& servidor, ModeloDemo& modelo);

} // namespace kr
