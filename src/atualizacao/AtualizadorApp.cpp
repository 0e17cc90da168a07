#include "AtualizadorApp.h"

namespace kr {

AtualizadorApp::AtualizadorApp(ClienteApi* api, QObject* parent)
    : QObject(parent)
    , m_api(api)
{
}

bool AtualizadorApp::verificarNaEntrada(QWidget* pai)
{
    Q_UNUSED(pai)
    // Sem a consulta de versões do servidor ainda não há o que oferecer.
    return false;
}

} // namespace kr
