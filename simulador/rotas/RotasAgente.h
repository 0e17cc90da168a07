#pragma once

namespace kr {

class ModeloDemo;
class ServidorSimulado;

// Agente de IA por dispositivo: histórico, pedidos e decisões. O estado é um
// `ModeloAgente` filho do servidor (objectName "modeloAgente"), que anda sozinho
// só quando o relógio da demonstração anda.
void registrarRotasAgente(ServidorSimulado& servidor, ModeloDemo& modelo);

} // namespace kr
