/*
 * Turns typed or stored text into scheme, host and port, and back into a URL, with both readers
 * sharing one parsing step.
 */
#include "EnderecoServidor.h"

#include <QUrl>

namespace kr {

namespace {

QUrl comoUrl(const QString& aparado)
{
    // Without a scheme, "localhost:9000" would parse with "localhost" as the scheme.
    const QString comEsquema = aparado.contains(QLatin1String("://")) ? aparado : QLatin1String("http://") + aparado;
    return QUrl(comEsquema, QUrl::TolerantMode);
}

} // namespace

EnderecoServidor lerEnderecoServidor(const QString& texto)
{
    EnderecoServidor e;
    const QString aparado = texto.trimmed();
    if (aparado.isEmpty())
        return e;
    const QUrl url = comoUrl(aparado);
    const QString host = url.host(QUrl::FullyDecoded);
    if (url.isValid() && !host.isEmpty()) {
        e.esquema = url.scheme().toLower() == QLatin1String("https") ? QStringLiteral("https") : QStringLiteral("http");
        e.host = host;
        // A missing port becomes 8090 even for https, not 443.
        e.porta = url.port(8090);
        return e;
    }
    // Unparseable text is kept whole as the host, with default scheme and port.
    e.host = aparado;
    return e;
}

QString montarUrlServidor(const EnderecoServidor& endereco)
{
    // QUrl::host() drops IPv6 brackets; without them the port's colon would be ambiguous.
    const QString host =
        endereco.host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(endereco.host) : endereco.host;
    return QStringLiteral("%1://%2:%3").arg(endereco.esquema, host, QString::number(endereco.porta));
}

int portaExplicita(const QString& texto)
{
    const int porta = comoUrl(texto.trimmed()).port();
    return porta > 0 ? porta : 0;
}

} // namespace kr
