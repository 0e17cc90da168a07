#pragma once

namespace kr {

class ModeloDemo;
class ServidorSimulado;

// Vigia de IA: painel, decisão das propostas e políticas. O estado é um
// `ModeloVigia` filho do servidor (objectName "modeloVigia").
void registrarRotasVigia(ServidorSimulado& servidor, ModeloDemo& modelo);

} // namespace kr
