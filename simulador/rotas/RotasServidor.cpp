#include "RotasServidor.h"

#include "MaquinaServidorDemo.h"
#include "ModeloDemo.h"
#include "ServidorSimulado.h"

namespace kr {

void registrarRotasServidor(ServidorSimulado& srv, ModeloDemo& modelo)
{
    MaquinaServidorDemo* maquina = &MaquinaServidorDemo::de(srv);
    // Um passo da máquina a cada cinco da rede: o painel muda a cada consulta de 10 s.
    maquina->definirIntervalo(modelo.intervalo() * 5);
    const QString servidor = QStringLiteral("servidor");
    srv.registrar({QStringLiteral("GET"), QStringLiteral("/app/servidor.php"), true, servidor, QStringLiteral("ver"),
                   [maquina](const ServidorSimulado::Contexto& c) {
                       return RespostaSimulada::ok({{QStringLiteral("painel"), maquina->painelJson(*c.conta)}});
                   }});
    srv.registrar({QStringLiteral("POST"), QStringLiteral("/app/servidor.php"), true, servidor,
                   QStringLiteral("editar"),
                   [maquina](const ServidorSimulado::Contexto& c) { return maquina->salvarCadastro(c); }});
}

} // namespace kr
