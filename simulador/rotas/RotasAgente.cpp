/*
 * Puts three HTTP routes for the per-device agent on the simulated server, all served by one
 * ModeloAgente. Each handler only unpacks the request, either the query or the JSON body, and
 * passes it on with the caller's account; the reply comes from the model.
 */
#include "RotasAgente.h"

#include "ModeloAgente.h"
#include "ModeloDemo.h"
#include "ServidorSimulado.h"

namespace kr {

namespace {

using Contexto = ServidorSimulado::Contexto;

} // namespace

void registrarRotasAgente(ServidorSimulado& srv, ModeloDemo& modelo)
{
    auto* agente = new ModeloAgente(modelo, &srv);
    // The interval is picked once, from modelo.andando() at registration; a clock started later is
    // not noticed here.
    agente->definirIntervalo(modelo.andando() ? ModeloAgente::intervaloDemoMs : 0);

    srv.registrar({QStringLiteral("GET"), QStringLiteral("/app/agente_historico.php"), true,
                   QStringLiteral("dispositivos"), QStringLiteral("ver"), [agente](const Contexto& c) {
                       bool ok = false;
                       const int dispositivo =
                           c.requisicao.consulta.queryItemValue(QStringLiteral("dispositivo")).toInt(&ok);
                       // A missing or non-numeric value such as "abc" clears ok; "0" passes on to
                       // historico().
                       if (!ok)
                           return RespostaSimulada::erro(400, QStringLiteral("Informe o dispositivo."));
                       return agente->historico(dispositivo, *c.conta);
                   }});
    srv.registrar({QStringLiteral("POST"), QStringLiteral("/app/agente_enviar.php"), true,
                   QStringLiteral("dispositivos"), QStringLiteral("editar"),
                   [agente](const Contexto& c) { return agente->enviar(c.requisicao.json(), *c.conta); }});
    srv.registrar({QStringLiteral("POST"), QStringLiteral("/app/agente_decidir.php"), true,
                   QStringLiteral("dispositivos"), QStringLiteral("editar"),
                   [agente](const Contexto& c) { return agente->decidir(c.requisicao.json(), *c.conta); }});
}

} // namespace kr
