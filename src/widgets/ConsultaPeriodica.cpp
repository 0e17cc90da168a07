/*
 * Repeats a callback at a fixed interval while it is started and its widget is visible. Each tick
 * checks the deadline, then podePedir, and only then calls the callback; the pending mark set
 * before the call holds back further requests until it is cleared. Hiding the widget pauses the
 * timer and showing it resumes. Reaching the deadline or the maximum count stops everything and
 * emits esgotou.
 */
#include "ConsultaPeriodica.h"

#include <QEvent>
#include <QWidget>

namespace kr {

ConsultaPeriodica::ConsultaPeriodica(QWidget* tela, int intervaloMs, std::function<void()> consulta, QObject* pai)
    : QObject(pai ? pai : tela)
    , m_tela(tela)
    , m_consulta(std::move(consulta))
{
    m_temporizador.setInterval(intervaloMs);
    connect(&m_temporizador, &QTimer::timeout, this, &ConsultaPeriodica::tique);
    if (tela)
        tela->installEventFilter(this);
}

void ConsultaPeriodica::definirIntervalo(int ms)
{
    m_temporizador.setInterval(ms);
}

void ConsultaPeriodica::iniciar(bool agora)
{
    m_ativa = true;
    m_pedidos = 0;
    m_desde.start();
    // With a hidden widget the timer stays off and the event filter starts it on Show, but the
    // deadline already counts from here.
    if (m_tela && m_tela->isVisible())
        m_temporizador.start();
    if (agora)
        tique();
}

void ConsultaPeriodica::parar()
{
    m_ativa = false;
    m_temporizador.stop();
}

bool ConsultaPeriodica::podePedir() const
{
    return m_ativa && !m_pendente && m_tela && m_tela->isVisible() && (!m_condicao || m_condicao());
}

void ConsultaPeriodica::tique()
{
    if (!m_ativa)
        return;
    // Checked before podePedir, so a request that is never answered cannot hold off the deadline.
    if (m_prazoMs > 0 && m_desde.elapsed() >= m_prazoMs) {
        // Stops before emitting, so a slot may call iniciar again without having its restart
        // undone.
        parar();
        Q_EMIT esgotou();
        return;
    }
    if (!podePedir())
        return;
    // Set before the call, because a callback that finishes at once may already clear it.
    m_pendente = true;
    ++m_pedidos;
    m_consulta();
    // The last allowed request is still made: with a maximum of 3, the signal follows the third
    // call. m_ativa is read again because the callback may have called parar, and then nothing is
    // emitted.
    if (m_maximo > 0 && m_pedidos >= m_maximo && m_ativa) {
        parar();
        Q_EMIT esgotou();
    }
}

bool ConsultaPeriodica::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == m_tela && m_ativa) {
        // Escondida (outra aba, janela minimizada), a consulta descansa; volta ao reaparecer.
        if (evento->type() == QEvent::Hide)
            m_temporizador.stop();
        else if (evento->type() == QEvent::Show && !m_temporizador.isActive())
            m_temporizador.start();
    }
    return QObject::eventFilter(objeto, evento);
}

} // namespace kr
