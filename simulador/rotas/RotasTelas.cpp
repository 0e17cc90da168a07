#include "RotasTelas.h"

#include "RotasAdministracao.h"
#include "RotasDados.h"

namespace kr {

void registrarRotasDasTelas(ServidorSimulado& servidor, ModeloDemo& modelo)
{
    registrarRotasDados(servidor, modelo);
    registrarRotasAdministracao(servidor);
    registrarRotasAtualizacoesEBackup(servidor);
}

} // namespace kr
