#pragma once

#include <QString>

namespace kr {

class Tema;

// Folha de estilo que os diálogos de edição do mapa aplicam a si mesmos; o
// que ela não cobre (campos, combos, barras, abas) fica com a da aplicação.
QString montarEstiloDialogo(const Tema& tema);

} // namespace kr
