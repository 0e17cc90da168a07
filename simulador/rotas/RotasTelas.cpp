#include "RotasTelas.h"

#include "RotasAgente.h"
#include "RotasDados.h"
#include "RotasVigia.h"

namespace kr {

void registrarRotasDasTelas(ServidorSimulado& servidor, ModeloDemo& modelo)
{
    registrarRotasDados(servidor, modelo);
    registrarRotasVigia(servidor, modelo);
    registrarRotasAgente(servidor, modelo);
}

} // namespace kr
