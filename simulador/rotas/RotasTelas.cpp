/*
 * Runs the registration functions of the screens one after another on the same server. Most
 * receive the same model, so a change made through one screen's routes can show in another's.
 */
#include "RotasTelas.h"

#include "ModeloDemo.h"
#include "RotasAdministracao.h"
#include "RotasAgente.h"
#include "RotasAparencia.h"
#include "RotasCadastros.h"
#include "RotasColar.h"
#include "RotasComando.h"
#include "RotasComunicacao.h"
#include "RotasDados.h"
#include "RotasDispositivosObjetos.h"
#include "RotasExclusao.h"
#include "RotasFicha.h"
#include "RotasServidor.h"
#include "RotasVigia.h"

namespace kr {

void registrarRotasDasTelas(ServidorSimulado& servidor, ModeloDemo& modelo)
{
    registrarRotasDados(servidor, modelo);
    registrarRotasAparencia(servidor, modelo);
    registrarRotasDispositivosObjetos(servidor, modelo);
    registrarRotasCadastros(servidor, modelo);
    registrarRotasServidor(servidor, modelo);
    registrarRotasVigia(servidor, modelo);
    registrarRotasAgente(servidor, modelo);
    registrarRotasComunicacao(servidor, modelo.intervalo());
    // Creates the state object that `estadoRotasFicha` finds, so tests can ask for it only after
    // this call.
    registrarRotasFicha(servidor, modelo);
    registrarRotasExclusao(servidor, modelo);
    registrarRotasComando(servidor, modelo);
    registrarRotasColar(servidor, modelo);
    registrarRotasAdministracao(servidor);
    registrarRotasAtualizacoesEBackup(servidor);
}

} // namespace kr
