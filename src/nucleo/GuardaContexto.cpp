/*
 * Records whether a context was given, since a destroyed one also reads null.
 */
#include "GuardaContexto.h"

namespace kr {

GuardaContexto::GuardaContexto(const QObject* contexto)
    : m_temContexto(contexto != nullptr)
    , m_objeto(contexto)
{
}

} // namespace kr
