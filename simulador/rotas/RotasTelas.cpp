#include "RotasTelas.h"

#include "RotasCadastros.h"
#include "RotasDados.h"

namespace kr {

void registrarRotasDasTelas(ServidorSimulado& servidor, ModeloDemo& modelo)
{
    registrarRotasDados(servidor, modelo);
    registrarRotasCadastros(servidor, modelo);
}

} // namespace kr
