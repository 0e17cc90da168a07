#include "EscutaSimulada.h"

#include <QTcpSocket>

namespace kr {

EscutaSimulada::EscutaSimulada(const AoConectar& aoConectar, QObject* pai)
    : QTcpServer(pai)
    , m_aoConectar(aoConectar)
{
}

void EscutaSimulada::incomingConnection(qintptr descritor)
{
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descritor)) {
        delete socket;
        return;
    }
    // Quem olha liga o seu readyRead antes do QAbstractHttpServer: é chamado primeiro.
    if (m_aoConectar)
        m_aoConectar(socket);
    addPendingConnection(socket);
}

} // namespace kr
