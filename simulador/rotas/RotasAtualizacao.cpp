// "/versao.php" e os pacotes do programa que ela anuncia.
#include "ServidorSimulado.h"
#include "nucleo/Versao.h"

namespace kr {

// Both handlers read the server's members at request time, so versions or packages changed after
// registration show up in the next reply.
void registrarRotasAtualizacao(ServidorSimulado& srv)
{
    ServidorSimulado* servidor = &srv;
    // The running program's own version is announced as both current and minimum, so by default a
    // client of this same build finds nothing newer.
    const QString versao = QLatin1String(versaoPrograma);
    srv.definirVersoes({
        {QStringLiteral("ok"), true},
        {QStringLiteral("servidor"), QJsonObject{{QStringLiteral("versao"), QStringLiteral("2026.12.1")}}},
        {QStringLiteral("apps"), QJsonObject{{QStringLiteral("versao"), versao}, {QStringLiteral("minima"), versao}}},
        {QStringLiteral("downloads"), QJsonObject()},
    });

    // Pública: o cliente consulta sem o token.
    srv.registrar(
        {QStringLiteral("GET"),
         QStringLiteral("/versao.php"),
         false,
         {},
         {},
         [servidor](const ServidorSimulado::Contexto&) { return RespostaSimulada::json(200, servidor->m_versoes); }});

    srv.registrar({QStringLiteral("GET"),
                   QStringLiteral("/pacote.php"),
                   false,
                   {},
                   {},
                   [servidor](const ServidorSimulado::Contexto& c) {
                       // Full decoding matters because the name is an exact key: "a%20b" has to
                       // become "a b" to be found.
                       const QString nome =
                           c.requisicao.consulta.queryItemValue(QStringLiteral("nome"), QUrl::FullyDecoded);
                       const auto it = servidor->m_pacotes.constFind(nome);
                       // This route answers raw bytes, so an unknown name gets plain text with 404
                       // instead of a JSON error.
                       if (it == servidor->m_pacotes.constEnd())
                           return RespostaSimulada::bruta(404, "pacote desconhecido", "text/plain");
                       return RespostaSimulada::bruta(200, *it, "application/octet-stream");
                   }});
}

} // namespace kr
