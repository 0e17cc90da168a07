#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

namespace kr {

// Um pacote do programa anunciado pelo servidor.
struct DownloadPlataforma {
    QString url;
    QString sha256;
    qint64 tamanho = 0;
};

// A resposta de "/versao.php".
struct InfoVersao {
    bool ok = false;
    QString servidorVersao;
    QString appsVersao;
    QString appsMinima;
    QHash<QString, DownloadPlataforma> downloads; // por chave de plataforma
};

InfoVersao lerInfoVersao(const QJsonObject& json);
// "windows-x86_64", "windows-arm64", "macos", "freebsd-<arq>" ou "linux-<arq>".
QString chaveDaPlataforma(const QString& sistema, const QString& arquitetura);
QString plataformaAtual();

} // namespace kr
