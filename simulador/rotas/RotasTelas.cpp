#include "RotasTelas.h"

#include "RotasCadastros.h"
#include "ModeloDemo.h"
#include "RotasComunicacao.h"
#include "RotasAdministracao.h"
#include "RotasAparencia.h"
#include "RotasDados.h"
#include "RotasDispositivosObjetos.h"
#include "RotasServidor.h"
#include "RotasAgente.h"
#include "RotasVigia.h"
#include "RotasComando.h"
#include "RotasColar.h"
#include "RotasExclusao.h"
#include "RotasFicha.h"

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
    registrarRotasFicha(servidor, modelo);
    registrarRotasExclusao(servidor, modelo);
    registrarRotasComando(servidor, modelo);
    registrarRotasColar(servidor, modelo);
    registrarRotasAdministracao(servidor);
    registrarRotasAtualizacoesEBackup(servidor);
}

} // namespace kr
