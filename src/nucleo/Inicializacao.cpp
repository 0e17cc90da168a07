/*
 * Sets the application-wide identity and installs Qt's translation from embedded resources.
 */
#include "Inicializacao.h"

#include <QGuiApplication>
#include <QIcon>
#include <QTranslator>

#include "ChavesConfiguracao.h"
#include "Versao.h"

namespace kr {

void definirIdentidade()
{
    QCoreApplication::setOrganizationName(chaves::organizacao);
    QCoreApplication::setApplicationName(chaves::aplicacao);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Orvel"));
    QIcon icone;
    // Each size is registered separately, so Qt can pick a close match instead of scaling one
    // image.
    for (int lado : {16, 24, 32, 48, 64, 128, 256})
        icone.addFile(QStringLiteral(":/icones/orvel-%1.png").arg(lado), QSize(lado, lado), QIcon::Normal, QIcon::Off);
    QGuiApplication::setWindowIcon(icone);
    QCoreApplication::setApplicationVersion(QLatin1String(versaoPrograma));
}

bool carregarTraducaoQt()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    // installTranslator does not take ownership; the application as parent keeps the translator
    // alive while in use.
    auto* tradutor = new QTranslator(app);
    if (tradutor->load(QStringLiteral("qtbase_pt_BR"), QStringLiteral(":/i18n")))
        return QCoreApplication::installTranslator(tradutor);
    // After a failed load, deleting it now avoids keeping an unused child until exit.
    delete tradutor;
    return false;
}

} // namespace kr
