// Ferramenta do comando de demonstração: deixa no diálogo de login o endereço
// do servidor e o usuário, gravando as configurações que o diálogo lê. A senha
// nunca passa por aqui.
#include <cstdio>

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>

#include "nucleo/ChavesConfiguracao.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fputs("uso: kr_preparar_login URL-DO-SERVIDOR USUARIO\n", stderr);
        return 2;
    }
    QCoreApplication::setOrganizationName(kr::chaves::organizacao);
    QCoreApplication::setApplicationName(kr::chaves::aplicacao);
    QSettings cfg;
    cfg.setValue(kr::chaves::servidor, args.at(1));
    // O usuário só aparece no diálogo com "lembrar" marcado.
    cfg.setValue(kr::chaves::lembrar, true);
    cfg.setValue(kr::chaves::lembrarUsuario, args.at(2));
    cfg.sync();
    return cfg.status() == QSettings::NoError ? 0 : 1;
}
