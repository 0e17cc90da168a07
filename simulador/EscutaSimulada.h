#pragma once

#include <functional>

#include <QTcpServer>

class QTcpSocket;

namespace kr {

// O QTcpServer do servidor simulado: mostra cada conexão nova a quem a pede
// antes de entregá-la ao QAbstractHttpServer, para que o envio grande de
// backup possa ser lido em fluxo (o QAbstractHttpServer junta o corpo inteiro
// na memória antes de responder).
class EscutaSimulada : public QTcpServer
{
    Q_OBJECT

public:
    using AoConectar = std::function<void(QTcpSocket*)>;
    EscutaSimulada(const AoConectar& aoConectar, QObject* pai);

protected:
    void incomingConnection(qintptr descritor) override;

private:
    AoConectar m_aoConectar;
};

} // namespace kr
