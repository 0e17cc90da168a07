// "/versao.php" e os pacotes do programa que ela anuncia.
#include "ServidorSimulado.h"

#include "nucleo/Versao.h"

namespace kr {

namespace {

QString s(const char* texto)
{
    return QString::fromUtf8(texto);
}

} // namespace

void registrarRotasAtualizacao(ServidorSimulado& srv)
{
    ServidorSimulado* servidor = &srv;
    const QString versao = QLatin1String(versaoPrograma);
    srv.definirVersoes({
        {s("ok"), true},
        {s("servidor"), QJsonObject{{s("versao"), s("2026.12.1")}}},
        {s("apps"), QJsonObject{{s("versao"), versao}, {s("minima"), versao}}},
        {s("downloads"), QJsonObject()},
    });

    // Pública: o cliente consulta sem o token.
    srv.registrar({s("GET"), s("/versao.php"), false, {}, {}, [servidor](const ServidorSimulado::Contexto&) {
        return RespostaSimulada::json(200, servidor->m_versoes);
    }});

    srv.registrar({s("GET"), s("/pacote.php"), false, {}, {}, [servidor](const ServidorSimulado::Contexto& c) {
        const QString nome = c.requisicao.consulta.queryItemValue(s("nome"), QUrl::FullyDecoded);
        const auto it = servidor->m_pacotes.constFind(nome);
        if (it == servidor->m_pacotes.constEnd())
            return RespostaSimulada::bruta(404, "pacote desconhecido", "text/plain");
        return RespostaSimulada::bruta(200, *it, "application/octet-stream");
    }});
}

} // namespace kr
