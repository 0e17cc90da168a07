#include "ConfiguracoesTemporarias.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>

namespace kr {

void usarConfiguracoesTemporarias(const QString& nome)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KR_Riruradorovir"));
    QCoreApplication::setApplicationName(QStringLiteral("Cliente-") + nome);
    limparConfiguracoes();
}

void limparConfiguracoes()
{
    QSettings().clear();
}

} // namespace kr
