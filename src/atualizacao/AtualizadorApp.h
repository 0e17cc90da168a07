#pragma once

#include <QObject>

class QWidget;

namespace kr {

class ClienteApi;

// Atualização do cliente na entrada.
class AtualizadorApp : public QObject
{
    Q_OBJECT

public:
    explicit AtualizadorApp(ClienteApi* api, QObject* parent = nullptr);

    // true: o programa deve terminar já.
    bool verificarNaEntrada(QWidget* pai);

private:
    ClienteApi* m_api;
};

} // namespace kr
