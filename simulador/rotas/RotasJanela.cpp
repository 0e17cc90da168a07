// Rotas que só a janela principal usa: o tema da conta e as atualizações anunciadas.
#include "ServidorSimulado.h"

namespace kr {

// `registrarRotasDasTelas` does not call this, so it has to be called apart from the screen
// routes.
void registrarRotasJanela(ServidorSimulado& srv)
{
    ServidorSimulado* servidor = &srv;

    srv.registrar({QStringLiteral("GET"),
                   QStringLiteral("/app/tema.php"),
                   true,
                   {},
                   {},
                   [servidor](const ServidorSimulado::Contexto& c) {
                       return RespostaSimulada::ok({{QStringLiteral("tema"), servidor->temaDaConta(c.conta->usuario)}});
                   }});

    srv.registrar({QStringLiteral("POST"),
                   QStringLiteral("/app/tema.php"),
                   true,
                   {},
                   {},
                   [servidor](const ServidorSimulado::Contexto& c) {
                       // A missing key, a value that is not text and "" all come out empty, so one
                       // test refuses them before anything is stored. The theme is kept under the
                       // account's user name, the same key the GET uses.
                       const QString tema = c.requisicao.json().value(QLatin1String("tema")).toString();
                       if (tema.isEmpty())
                           return RespostaSimulada::erro(400, QStringLiteral("Informe o tema."));
                       servidor->definirTemaDaConta(c.conta->usuario, tema);
                       return RespostaSimulada::ok({{QStringLiteral("tema"), tema}});
                   }});

    srv.registrar(
        {QStringLiteral("GET"), QStringLiteral("/app/atualizacoes.php"), true, QStringLiteral("configuracoes"),
         QStringLiteral("ver"), [servidor](const ServidorSimulado::Contexto&) {
             // When a source function is set, it is called at each request, so the answer can
             // change between reads; otherwise the server's own list is sent.
             return RespostaSimulada::ok(
                 {{QStringLiteral("atualizacoes"),
                   servidor->m_fonteAtualizacoes ? servidor->m_fonteAtualizacoes() : servidor->m_atualizacoes}});
         }});
}

} // namespace kr
