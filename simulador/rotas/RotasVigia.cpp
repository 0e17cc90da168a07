/*
 * Answers the panel, proposal and policy routes by passing each request to one shared
 * `ModeloVigia`, which builds the replies and takes the decisions. The panel asks for the right to
 * see devices; the other routes test for an administrator in the handler before they touch the
 * model.
 */
#include "RotasVigia.h"

#include "ModeloVigia.h"
#include "ServidorSimulado.h"

namespace kr {

namespace {

using Contexto = ServidorSimulado::Contexto;

} // namespace

void registrarRotasVigia(ServidorSimulado& srv, ModeloDemo& modelo)
{
    // The server is given as parent and the handlers hold only the pointer, so all of them work on
    // the same state.
    auto* vigia = new ModeloVigia(modelo, &srv);

    srv.registrar({QStringLiteral("GET"), QStringLiteral("/app/vigia.php"), true, QStringLiteral("dispositivos"),
                   QStringLiteral("ver"),
                   [vigia](const Contexto&) { return RespostaSimulada::ok(vigia->painelJson()); }});
    srv.registrar(
        {QStringLiteral("POST"), QStringLiteral("/app/vigia_proposta.php"), true, {}, {}, [vigia](const Contexto& c) {
             if (!ModeloVigia::administrador(*c.conta))
                 return RespostaSimulada::semDireito();
             return vigia->decidirProposta(c.requisicao.json(), *c.conta);
         }});
    srv.registrar(
        {QStringLiteral("GET"), QStringLiteral("/app/politicas_ia.php"), true, {}, {}, [vigia](const Contexto& c) {
             if (!ModeloVigia::administrador(*c.conta))
                 return RespostaSimulada::semDireito();
             return RespostaSimulada::ok(vigia->politicasJson());
         }});
    srv.registrar(
        {QStringLiteral("POST"), QStringLiteral("/app/politicas_ia.php"), true, {}, {}, [vigia](const Contexto& c) {
             // Reading the policies has the same test, so whoever cannot write them cannot see
             // them either.
             if (!ModeloVigia::administrador(*c.conta))
                 return RespostaSimulada::semDireito();
             return vigia->gravarPolitica(c.requisicao.json());
         }});
}

} // namespace kr
