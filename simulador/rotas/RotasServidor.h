#pragma once

namespace kr {

class ModeloDemo;
class ServidorSimulado;

// "/app/servidor.php" (o painel da máquina do servidor e o cadastro de acesso)
// sobre a `MaquinaServidorDemo` do servidor; o relógio dela segue o da rede de
// demonstração (parado quando o da rede está parado).
void registrarRotasServidor(ServidorSimulado& servidor, ModeloDemo& modelo);

} // namespace kr
