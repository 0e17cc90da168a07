#pragma once

#include <QString>

namespace kr {

// Endereço do servidor como o login o compõe: esquema, host e porta.
struct EnderecoServidor {
    QString esquema = QStringLiteral("http");
    QString host;
    int porta = 8090;
};

// Lê um endereço colado ou guardado ("10.0.0.5:9000", "https://host", "[fe80::1]:8443").
EnderecoServidor lerEnderecoServidor(const QString& texto);
// "%1://%2:%3", com o host IPv6 entre colchetes.
QString montarUrlServidor(const EnderecoServidor& endereco);
// Porta explícita no texto, ou 0 quando não há.
int portaExplicita(const QString& texto);

} // namespace kr
