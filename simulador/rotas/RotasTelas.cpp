#include "RotasTelas.h"

#include "RotasCadastros.h"
#include "RotasDados.h"
#include "RotasServidor.h"

namespace kr {

void registrarRotasDasTelas(ServidorSimulado& servidor, ModeloDemo& modelo)
{
    registrarRotasDados(servidor, modelo);
    registrarRotasCadastros(servidor, modelo);
    registrarRotasServidor(servidor, modelo);
}

} // namespace kr
