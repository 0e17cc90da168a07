/*
 * Converts JSON objects to and from QSettings strings, passing through UTF-8 because QJsonDocument
 * parses and emits bytes.
 */
#include "ConfiguracaoJson.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QSettings>

namespace kr {

QJsonObject lerJsonConfiguracao(const char* chave)
{
    const QByteArray texto = QSettings().value(QLatin1String(chave)).toString().toUtf8();
    if (texto.isEmpty())
        return {};
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(texto, &erro);
    // A root array such as [1] parses without error, so isObject has to reject it separately.
    if (erro.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    return doc.object();
}

void gravarJsonConfiguracao(const char* chave, const QJsonObject& valor)
{
    // Replaces the whole stored text; keys missing from valor are lost, not merged.
    QSettings().setValue(QLatin1String(chave), QString::fromUtf8(QJsonDocument(valor).toJson(QJsonDocument::Compact)));
}

} // namespace kr
