#include "RotasTelas.h"

#include "RotasDados.h"

namespace kr {

void registrarRotasDasTelas(ServidorSimulado& servidor, ModeloDemo& modelo)
{
    registrarRotasDados(servidor, modelo);
}

} // namespace kr
