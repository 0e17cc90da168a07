#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Os arquivos de exemplo de tests/dados, lidos inteiros; ausente derruba o teste.
namespace apoio {

inline QByteArray dadoDeTeste(const QString& nome)
{
    QFile f(QStringLiteral(KR_DADOS_TESTE "/") + nome);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("dado de teste ausente: %s", qPrintable(nome));
    return f.readAll();
}

} // namespace apoio
