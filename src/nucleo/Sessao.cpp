/*
 * Answers whether the session may perform an action; an unlisted module grants nothing.
 */
#include "Sessao.h"

namespace kr {

bool Sessao::pode(const QString& modulo, const QString& acao) const
{
    const auto it = permissoes.constFind(modulo);
    return it != permissoes.constEnd() && it->contains(acao);
}

} // namespace kr
