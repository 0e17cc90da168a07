#pragma once

#include "CofreCredenciais.h"

namespace kr {

// Cofre do sistema operacional (Secret Service, Keychain, Credential Manager) via
// QtKeychain, sem a alternativa insegura em arquivo. Sem cofre disponível, a
// leitura devolve vazio e a gravação só falha.
class CofreChaveiro final : public CofreCredenciais
{
public:
    CofreChaveiro() = default;

    void ler(const QString& chave, const QObject* contexto, const AoLer& aoLer) override;
    void gravar(const QString& chave, const QString& valor, const AoConcluir& aoConcluir = {}) override;
    void remover(const QString& chave, const AoConcluir& aoConcluir = {}) override;
};

} // namespace kr
