#pragma once

#include <QMainWindow>

namespace kr {

class ClienteApi;

// Janela principal depois do login.
class JanelaPrincipal : public QMainWindow
{
    Q_OBJECT

public:
    explicit JanelaPrincipal(ClienteApi* api, QWidget* parent = nullptr);

private:
    void aoSair();
    void aoExpirarSessao();

    ClienteApi* m_api;
};

} // namespace kr
