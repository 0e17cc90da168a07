#pragma once

#include <QString>

namespace kr {

// Configurações (QSettings) numa pasta de teste própria do executável, vazias
// no começo: chame em initTestCase. `nome` separa os testes que rodam em
// paralelo; `limpar()` esvazia entre os casos.
void usarConfiguracoesTemporarias(const QString& nome);
void limparConfiguracoes();

} // namespace kr
