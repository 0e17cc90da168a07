// Abrir o diálogo de aparência do nó com os 35 ladrilhos de figuras: as figuras
// desenhadas uma vez e guardadas, ao lado do jeito direto de desenhar as 35 a
// cada abertura. "Abrir" é montar, mostrar e pintar a primeira vez.
#include <QApplication>
#include <QSignalSpy>
#include <QStandardPaths>

#include "../nucleo/Medida.h"
#include "ContaSimulada.h"
#include "ModeloDemo.h"
#include "RotasTelas.h"
#include "ServidorSimulado.h"
#include "dialogos/DialogoAparenciaNo.h"
#include "nucleo/ClienteApi.h"
#include "widgets/Tema.h"

using namespace kr;

// Logs in to a simulated server, loads the map with its catalogue, then times the dialog in a
// fixed order: one opening with no figures kept, a median with them kept, and a median that drops
// them before each opening. A login or a map that takes more than 10 s ends the run with code 1.
int main(int argc, char** argv)
{
    // Qt chooses its platform plugin while QApplication is being built, so the variable has to be
    // set before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("Cliente-bench-dialogos"));
    const bool curto = passadaCurta(argc, argv);

    ModeloDemo modelo;
    ServidorSimulado srv;
    registrarRotasDasTelas(srv, modelo);
    ContaSimulada conta{
        1, QStringLiteral("Bench"), QStringLiteral("bench"), QStringLiteral("s"), QStringLiteral("OPERADOR"), {}};
    conta.permissoes.insert(QStringLiteral("mapa"), {QStringLiteral("ver"), QStringLiteral("editar")});
    srv.adicionarConta(conta);
    srv.escutar();
    ClienteApi api;
    api.definirServidor(srv.url());
    QSignalSpy entrou(&api, &ClienteApi::entrou);
    api.entrar(QStringLiteral("bench"), QStringLiteral("s"));
    if (!entrou.wait(10000))
        return 1;
    QSignalSpy mapas(&api, &ClienteApi::mapaRecebido);
    api.buscarMapa();
    if (!mapas.wait(10000))
        return 1;
    const qsizetype figuras = api.catalogos().imagens.size();

    No no;
    no.chave = QStringLiteral("3");
    no.codigo = 3;
    no.nome = QStringLiteral("Switch 3");
    no.tipo = QStringLiteral("switch");
    no.imagem = QStringLiteral("switch.svg");
    const Tema tema = Tema::claro();
    auto abrir = [&]() {
        // The dialog lives on the stack, so each call builds and destroys a new one; grab()
        // renders it at once instead of waiting for a paint event.
        DialogoAparenciaNo d(&api, no, tema, nullptr);
        d.show();
        d.grab();
        d.hide();
    };

    const int vezes = curto ? 3 : 25;
    // Starts from nothing kept, so the opening timed below is a single cold sample, and it leaves
    // the figures ready for the median that follows.
    DialogoAparenciaNo::esquecerFiguras();
    QElapsedTimer frio;
    frio.start();
    abrir();
    const double msPrimeira = frio.nsecsElapsed() / 1e6;
    const double msGuardadas = medianaMs(vezes, abrir);
    const double msDireto = medianaMs(vezes, [&]() {
        // Forgetting happens inside the timed function, so each round pays for the drawing again.
        DialogoAparenciaNo::esquecerFiguras();
        abrir();
    });

    std::printf("diálogo de aparência do nó com %lld figuras do catálogo (+ \"Nenhuma\")\n",
                static_cast<long long>(figuras));
    std::printf("  primeira abertura (desenha as figuras): %.2f ms\n", msPrimeira);
    relatar("abrir com as figuras guardadas (mediana)", msGuardadas, 50, "ms");
    relatar("jeito direto: desenhar as figuras a cada vez", msDireto, 50, "ms");
    return 0;
}
