#pragma once

#include <QJsonObject>

namespace kr {

// Um objeto JSON guardado como texto compacto numa chave das configurações locais.
// Texto ausente, vazio, inválido ou que não seja um objeto lê-se como objeto vazio.
QJsonObject lerJsonConfiguracao(const char* chave);
void gravarJsonConfiguracao(const char* chave, const QJsonObject& valor);

} // namespace kr
