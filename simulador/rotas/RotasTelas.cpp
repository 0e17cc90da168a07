#include "RotasTelas.h"

#include "RotasDados.h"
#include "RotasServidor.h"

namespace kr {

void registrarRotasDasTelas(ServidorSimulado& servidor, ModeloDemo& modelo)
{
    registrarRotasDados(servidor, modelo);
    registrarRotasServidor(servidor, modelo);
}

} // namespace kr
