// Rotas que só a janela principal usa: o tema da conta e as atualizações anunciadas.
#include "ServidorSimulado.h"

namespace kr {

namespace {

QString s(const char* texto)
{
    return QString::fromUtf8(texto);
}

} // namespace

void registrarRotasJanela(ServidorSimulado& srv)
{
    ServidorSimulado* servidor = &srv;

    srv.registrar({s("GET"), s("/app/tema.php"), true, {}, {}, [servidor](const ServidorSimulado::Contexto& c) {
        return RespostaSimulada::ok({{s("tema"), servidor->temaDaConta(c.conta->usuario)}});
    }});

    srv.registrar({s("POST"), s("/app/tema.php"), true, {}, {}, [servidor](const ServidorSimulado::Contexto& c) {
        const QString tema = c.requisicao.json().value(QLatin1String("tema")).toString();
        if (tema.isEmpty())
            return RespostaSimulada::erro(400, s("Informe o tema."));
        servidor->definirTemaDaConta(c.conta->usuario, tema);
        return RespostaSimulada::ok({{s("tema"), tema}});
    }});

    srv.registrar({s("GET"), s("/app/atualizacoes.php"), true, s("configuracoes"), s("ver"),
                   [servidor](const ServidorSimulado::Contexto&) {
                       return RespostaSimulada::ok({{s("atualizacoes"), servidor->m_fonteAtualizacoes
                                                                            ? servidor->m_fonteAtualizacoes()
                                                                            : servidor->m_atualizacoes}});
                   }});
}

} // namespace kr
