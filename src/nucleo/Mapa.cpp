/*
 * Finds nodes by key through a hash of positions in nos, so reindexar must run after nos changes.
 */
#include "Mapa.h"

namespace kr {

void Mapa::reindexar()
{
    indice.clear();
    indice.reserve(nos.size());
    for (qsizetype i = 0; i < nos.size(); ++i)
        indice.insert(nos.at(i).chave, static_cast<int>(i));
}

No* Mapa::noPorChave(const QString& chave)
{
    const auto it = indice.constFind(chave);
    // A stale position past the end gives null; the returned pointer lasts only until nos is
    // modified.
    if (it == indice.constEnd() || *it < 0 || *it >= nos.size())
        return nullptr;
    return &nos[*it];
}

const No* Mapa::noPorChave(const QString& chave) const
{
    const auto it = indice.constFind(chave);
    if (it == indice.constEnd() || *it < 0 || *it >= nos.size())
        return nullptr;
    return &nos.at(*it);
}

} // namespace kr
