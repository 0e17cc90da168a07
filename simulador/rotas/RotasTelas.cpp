#include "RotasTelas.h"

#include "RotasDados.h"
#include "RotasFicha.h"

namespace kr {

void registrarRotasDasTelas(ServidorSimulado& servidor, ModeloDemo& modelo)
{
    registrarRotasDados(servidor, modelo);
    registrarRotasFicha(servidor, modelo);
}

} // namespace kr
