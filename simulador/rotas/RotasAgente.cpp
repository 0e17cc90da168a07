#include "RotasAgente.h"

#include "ModeloAgente.h"
#include "ModeloDemo.h"
#include "ServidorSimulado.h"

namespace kr {

namespace {

QString s(const char* texto)
{
    return QString::fromUtf8(texto);
}

using Contexto = ServidorSimulado::Contexto;

} // namespace

void registrarRotasAgente(ServidorSimulado& srv, ModeloDemo& modelo)
{
    auto* agente = new ModeloAgente(modelo, &srv);
    agente->definirIntervalo(modelo.andando() ? ModeloAgente::intervaloDemoMs : 0);

    srv.registrar(
        {s("GET"), s("/app/agente_historico.php"), true, s("dispositivos"), s("ver"), [agente](const Contexto& c) {
             bool ok = false;
             const int dispositivo = c.requisicao.consulta.queryItemValue(s("dispositivo")).toInt(&ok);
             if (!ok)
                 return RespostaSimulada::erro(400, s("Informe o dispositivo."));
             return agente->historico(dispositivo, *c.conta);
         }});
    srv.registrar({s("POST"), s("/app/agente_enviar.php"), true, s("dispositivos"), s("editar"),
                   [agente](const Contexto& c) { return agente->enviar(c.requisicao.json(), *c.conta); }});
    srv.registrar({s("POST"), s("/app/agente_decidir.php"), true, s("dispositivos"), s("editar"),
                   [agente](const Contexto& c) { return agente->decidir(c.requisicao.json(), *c.conta); }});
}

} // namespace kr
