/*
 * Keeps the values in a hash and answers through zero-delay timers, so callbacks run from the
 * event loop and not inside the call. The change or lookup itself happens immediately; just the
 * answer is deferred.
 */
#include "CofreMemoria.h"

#include <QCoreApplication>
#include <QTimer>

#include "GuardaContexto.h"

namespace kr {

void CofreMemoria::ler(const QString& chave, const QObject* contexto, const AoLer& aoLer)
{
    // The value is taken now, so a gravar made before the timer fires does not alter this answer.
    const QString valor = m_disponivel ? m_valores.value(chave) : QString();
    QTimer::singleShot(0, QCoreApplication::instance(), [aoLer, valor, guarda = GuardaContexto(contexto)]() {
        if (guarda.vivo() && aoLer)
            aoLer(valor);
    });
}

void CofreMemoria::gravar(const QString& chave, const QString& valor, const AoConcluir& aoConcluir)
{
    if (m_disponivel)
        m_valores.insert(chave, valor);
    const bool ok = m_disponivel;
    QTimer::singleShot(0, QCoreApplication::instance(), [aoConcluir, ok]() {
        if (aoConcluir)
            aoConcluir(ok);
    });
}

void CofreMemoria::remover(const QString& chave, const AoConcluir& aoConcluir)
{
    if (m_disponivel)
        m_valores.remove(chave);
    const bool ok = m_disponivel;
    QTimer::singleShot(0, QCoreApplication::instance(), [aoConcluir, ok]() {
        if (aoConcluir)
            aoConcluir(ok);
    });
}

} // namespace kr
