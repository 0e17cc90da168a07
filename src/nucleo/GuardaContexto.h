#pragma once

#include <QObject>
#include <QPointer>

namespace kr {

// Referência fraca ao objeto de contexto de um retorno: sem contexto, sempre vivo;
// com contexto, vivo enquanto o objeto existir.
class GuardaContexto
{
public:
    explicit GuardaContexto(const QObject* contexto = nullptr);

    bool vivo() const { return !m_temContexto || !m_objeto.isNull(); }

private:
    bool m_temContexto = false;
    QPointer<const QObject> m_objeto;
};

} // namespace kr
