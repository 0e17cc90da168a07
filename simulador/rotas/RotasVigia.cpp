#include "RotasVigia.h"

#include "ModeloVigia.h"
#include "ServidorSimulado.h"

namespace kr {

namespace {

QString s(const char* texto)
{
    return QString::fromUtf8(texto);
}

using Contexto = ServidorSimulado::Contexto;

} // namespace

void registrarRotasVigia(ServidorSimulado& srv, ModeloDemo& modelo)
{
    auto* vigia = new ModeloVigia(modelo, &srv);

    srv.registrar({s("GET"), s("/app/vigia.php"), true, s("dispositivos"), s("ver"),
                   [vigia](const Contexto&) { return RespostaSimulada::ok(vigia->painelJson()); }});
    srv.registrar({s("POST"), s("/app/vigia_proposta.php"), true, {}, {}, [vigia](const Contexto& c) {
                       if (!ModeloVigia::administrador(*c.conta))
                           return RespostaSimulada::semDireito();
                       return vigia->decidirProposta(c.requisicao.json(), *c.conta);
                   }});
    srv.registrar({s("GET"), s("/app/politicas_ia.php"), true, {}, {}, [vigia](const Contexto& c) {
                       if (!ModeloVigia::administrador(*c.conta))
                           return RespostaSimulada::semDireito();
                       return RespostaSimulada::ok(vigia->politicasJson());
                   }});
    srv.registrar({s("POST"), s("/app/politicas_ia.php"), true, {}, {}, [vigia](const Contexto& c) {
                       if (!ModeloVigia::administrador(*c.conta))
                           return RespostaSimulada::semDireito();
                       return vigia->gravarPolitica(c.requisicao.json());
                   }});
}

} // namespace kr
