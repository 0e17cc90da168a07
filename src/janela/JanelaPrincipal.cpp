#include "JanelaPrincipal.h"

#include "nucleo/ClienteApi.h"
#include "nucleo/DialogoLogin.h"
#include "nucleo/Versao.h"
#include "widgets/CaixaMensagem.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

namespace kr {

JanelaPrincipal::JanelaPrincipal(ClienteApi* api, QWidget* parent)
    : QMainWindow(parent)
    , m_api(api)
{
    setWindowTitle(QStringLiteral("Orvel %1 — %2").arg(QLatin1String(versaoPrograma), m_api->sessao().nome));
    resize(1100, 720);

    auto* barra = addToolBar(tr("Geral"));
    barra->setObjectName(QStringLiteral("barraGlobal"));
    auto* acaoSair = barra->addAction(tr("Sair"));
    acaoSair->setObjectName(QStringLiteral("acaoSair"));
    connect(acaoSair, &QAction::triggered, this, &JanelaPrincipal::aoSair);

    auto* centro = new QLabel(tr("Conectado a %1 como %2.").arg(m_api->servidor(), m_api->sessao().usuario), this);
    centro->setTextFormat(Qt::PlainText);
    centro->setAlignment(Qt::AlignCenter);
    setCentralWidget(centro);

    connect(m_api, &ClienteApi::falhou, this, [this](const QString& texto) { statusBar()->showMessage(texto, 8000); });
    connect(m_api, &ClienteApi::sessaoExpirou, this, &JanelaPrincipal::aoExpirarSessao);
}

void JanelaPrincipal::aoSair()
{
    if (!CaixaMensagem::confirmar(this, tr("Sair"), tr("Encerrar a sessão e fechar o programa?")))
        return;
    DialogoLogin::esquecerSessaoGuardada();
    m_api->sair([this]() { close(); });
}

void JanelaPrincipal::aoExpirarSessao()
{
    DialogoLogin::esquecerSessaoGuardada();
    CaixaMensagem::avisar(this, tr("Sessão"),
                          tr("A sessão expirou ou o acesso foi revogado. O programa vai fechar; "
                             "abra de novo para entrar."));
    close();
}

} // namespace kr
