#pragma once

#include <QString>

namespace kr {

class ServidorSimulado;

// As contas da demonstração: "admin", "operador" e "visitante", todas com a senha dada.
void adicionarContasDemo(ServidorSimulado& servidor, const QString& senha);

} // namespace kr
