/*
 * Runs the program in stages: version query, login, update check, main window. One ClienteApi is
 * shared by all the stages after the version query, and a login that is not accepted ends the
 * program with code 0.
 */
#include <cstdio>
#include <cstring>
#include <memory>

#include <QApplication>

#include "atualizacao/AtualizadorApp.h"
#include "janela/JanelaPrincipal.h"
#include "nucleo/ClienteApi.h"
#include "nucleo/DialogoLogin.h"
#include "nucleo/Inicializacao.h"
#include "nucleo/Versao.h"

int main(int argc, char** argv)
{
    // Handled before QApplication exists, so it needs no graphical display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--versao") == 0) {
            std::printf("%s\n", kr::versaoPrograma);
            return 0;
        }
    }

    QApplication app(argc, argv);
    kr::definirIdentidade();
    if (!kr::carregarTraducaoQt())
        std::fputs("aviso: a tradução do Qt (qtbase_pt_BR) não está embutida; "
                   "menus e botões do sistema vão aparecer em inglês.\n",
                   stderr);

    int codigo = 0;
    {
        kr::ClienteApi api;
        bool entrou = false;
        {
            // O diálogo acaba antes da janela: nada do que foi digitado nele dura a sessão.
            kr::DialogoLogin login(&api);
            entrou = login.exec() == QDialog::Accepted;
        }
        if (entrou) {
            kr::AtualizadorApp atualizador(&api);
            // A true result skips the main window and the event loop, and the exit code stays 0.
            if (!atualizador.verificarNaEntrada(nullptr)) {
                // Declared last, so the window is destroyed before the updater and the client it
                // points to.
                auto janela = std::make_unique<kr::JanelaPrincipal>(&api);
                janela->show();
                codigo = app.exec();
            }
        }
    }
    return codigo;
}
