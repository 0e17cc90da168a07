#include "RotasTelas.h"

#include "ModeloDemo.h"
#include "RotasComunicacao.h"
#include "RotasDados.h"

namespace kr {

void registrarRotasDasTelas(ServidorSimulado& servidor, ModeloDemo& modelo)
{
    registrarRotasDados(servidor, modelo);
    registrarRotasComunicacao(servidor, modelo.intervalo());
}

} // namespace kr
