#pragma once

#include <QList>
#include <QString>

namespace kr {

// Versões em dois formatos: data (2025.3.14, 2025.03.14.2) e três números (1.0.12).
bool versaoValida(const QString& versao);
// [tipo, a, b, c, d]: tipo -1 não é versão, 0 data, 1 três números.
QList<int> partesDaVersao(const QString& versao);
// -1 se a é mais velha que b, 0 se iguais, 1 se mais nova.
int compararVersoes(const QString& a, const QString& b);
// x é mais nova que y: x é versão válida e compararVersoes(x, y) > 0.
bool versaoMaisNova(const QString& x, const QString& y);

} // namespace kr
