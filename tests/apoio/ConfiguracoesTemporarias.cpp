#include "ConfiguracoesTemporarias.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace kr {

void usarConfiguracoesTemporarias(const QString& nome)
{
    QStandardPaths::setTestModeEnabled(true);
    // Pasta própria do processo: cópias do mesmo teste rodando ao mesmo tempo
    // (em outras cópias de trabalho) não dividem o arquivo de configurações.
    static QTemporaryDir pasta;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, pasta.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, pasta.path());
    QCoreApplication::setOrganizationName(QStringLiteral("KR_Riruradorovir"));
    QCoreApplication::setApplicationName(QStringLiteral("Cliente-") + nome);
    limparConfiguracoes();
}

void limparConfiguracoes()
{
    QSettings().clear();
}

} // namespace kr
