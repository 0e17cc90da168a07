// Edição do mapa: (1) arrastar a barra de intensidade de "Gráficos e
// animações" de 0 a 100 sobre o mapa de demonstração de 5.000 nós — as prévias
// se juntam em no máximo uma pintura por quadro —, ao lado de repintar a cada
// prévia; (2) excluir um lote de 300 itens contra o simulador respondendo em
// 20 ms — um resumo e um "/mapa.php" —, ao lado dos mesmos pedidos um depois
// do outro.
#include <cstdio>

#include <QApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>

#include "../nucleo/Medida.h"
#include "ContasDemo.h"
#include "ModeloDemo.h"
#include "RotasTelas.h"
#include "ServidorSimulado.h"
#include "dialogos/DialogoGraficosAnimacoes.h"
#include "janela/JanelaPrincipal.h"
#include "mapa/TelaMapa.h"
#include "nucleo/ClienteApi.h"
#include "nucleo/CofreMemoria.h"
#include "nucleo/LeituraMapa.h"
#include "widgets/CaixaMensagem.h"

using namespace kr;

namespace {

// Conta as pinturas de um widget.
class ContadorDePinturas : public QObject
{
public:
    int pinturas = 0;
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Paint)
            ++pinturas;
        return QObject::eventFilter(objeto, evento);
    }
};

struct Arrasto {
    int quadros = 0;
    int pinturas = 0;
    double quadroP50 = 0;
    double quadroMax = 0;
    double totalMs = 0;
};

// De 0 a 100, `porQuadro` passos do ponteiro por quadro de 16 ms; cada quadro
// termina com o laço de eventos, onde a pintura pendente acontece.
Arrasto arrastar(QSlider* barra, TelaMapa& tela, int porQuadro, bool repintarCadaPrevia)
{
    ContadorDePinturas contador;
    QCoreApplication::processEvents();
    tela.installEventFilter(&contador);
    Arrasto a;
    QList<double> quadros;
    QElapsedTimer total;
    total.start();
    barra->setSliderDown(true);
    for (int v = 0; v <= 100;) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < porQuadro && v <= 100; ++i, ++v) {
            barra->setValue(v);
            if (repintarCadaPrevia)
                tela.repaint();
        }
        QCoreApplication::processEvents();
        quadros.append(t.nsecsElapsed() / 1e6);
        ++a.quadros;
    }
    a.totalMs = total.nsecsElapsed() / 1e6;
    tela.removeEventFilter(&contador);
    a.pinturas = contador.pinturas;
    // Soltar grava (e, sem servidor, desfaz): fora da conta do arrasto.
    barra->setSliderDown(false);
    QCoreApplication::processEvents();
    std::sort(quadros.begin(), quadros.end());
    a.quadroP50 = quadros.at(quadros.size() / 2);
    a.quadroMax = quadros.last();
    return a;
}

bool entrar(ClienteApi& api)
{
    QSignalSpy entrou(&api, &ClienteApi::entrou);
    api.entrar(QStringLiteral("admin"), QStringLiteral("s"));
    return entrou.wait(10000) && entrou.first().first().toBool();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("Cliente-bench-edicao"));
    CofreMemoria cofre;
    CofreCredenciais::definirPadrao(&cofre);
    const bool curto = passadaCurta(argc, argv);

    // (1) A barra de intensidade sobre a rede de demonstração de 5.000 nós.
    if (!QCoreApplication::arguments().contains(QStringLiteral("--so-lote"))) {
        ModeloDemo modelo(5000);
        modelo.definirIntervalo(0);
        ContaSimulada conta;
        conta.permissao = QStringLiteral("ADMINISTRADOR");
        const RespostaMapa resposta = lerMapa(modelo.mapaJson(conta));
        ClienteApi api; // sem servidor: a gravação ao soltar falha na hora e não pesa no arrasto
        PrefsMapa prefs;
        prefs.animacao = true;
        TelaMapa tela;
        tela.resize(1600, 900);
        tela.definirMapa(resposta.mapa);
        tela.definirPrefs(prefs);
        tela.show();
        std::printf("mapa de demonstração: %lld nós, %lld enlaces, %lld redes\n", qint64(resposta.mapa.nos.size()),
                    qint64(resposta.mapa.enlaces.size()), qint64(resposta.mapa.redes.size()));
        // A visão geral refaz a cena inteira a cada preferência: só na passada longa.
        QList<int> vistas{resposta.mapa.redes.value(0).codigo};
        if (!curto)
            vistas.prepend(0);
        for (const int rede : std::as_const(vistas)) {
            tela.mostrarRede(rede);
            tela.ajustarTudo();
            DialogoGraficosAnimacoes dialogo(&api, Tema::claro());
            QObject::connect(&dialogo, &DialogoGraficosAnimacoes::previaPrefs, &tela, &TelaMapa::definirPrefs);
            auto* barra = dialogo.findChild<QSlider*>(QStringLiteral("barraIntensidade"));
            const char* vista = rede == 0 ? "visão geral" : "uma rede";
            for (int vez = 0; vez < (curto ? 1 : 3); ++vez) {
                const Arrasto nosso = arrastar(barra, tela, 3, false);
                const Arrasto direto = arrastar(barra, tela, 3, true);
                std::printf("arrasto 0..100 (%s): %d quadros, %d pinturas (direto: %d pinturas)\n", vista,
                            nosso.quadros, nosso.pinturas, direto.pinturas);
                relatar("  pinturas por quadro", double(nosso.pinturas) / nosso.quadros, 1, "");
                relatar("  quadro mediano", nosso.quadroP50, 16, "ms");
                std::printf("  quadro pior %.2f ms; arrasto inteiro %.1f ms, direto %.1f ms (quadro mediano %.2f "
                            "ms)\n",
                            nosso.quadroMax, nosso.totalMs, direto.totalMs, direto.quadroP50);
            }
        }
    }

    // (2) Um lote de 300 exclusões contra o simulador respondendo em 20 ms.
    {
        ModeloDemo modelo(700);
        modelo.definirIntervalo(0);
        ServidorSimulado srv;
        adicionarContasDemo(srv, QStringLiteral("s"));
        registrarRotasDasTelas(srv, modelo);
        if (srv.escutar() == 0)
            return 1;
        ClienteApi api;
        api.definirServidor(srv.url());
        if (!entrar(api))
            return 1;
        CaixaMensagem::definirRespondenteEscolha([](const CaixaMensagem::Escolha&) { return 1; });
        // O aviso de versão nova da partida do administrador não pode parar o benchmark.
        CaixaMensagem::definirRespondente([](const CaixaMensagem::Pedido&) { return QMessageBox::Ok; });
        JanelaPrincipal janela(&api);
        janela.definirIntervaloEstado(3600000);
        if (!QTest::qWaitFor([&] { return !janela.mapa().nos.isEmpty() && api.pedidosEmAndamento() == 0; }, 30000)) {
            std::printf("o mapa não chegou\n");
            return 1;
        }
        QStringList lote, sequencia;
        for (const No& n : janela.mapa().nos) {
            if (n.objeto || n.ehRede)
                continue;
            (lote.size() < 300 ? lote : sequencia) << n.chave;
            if (sequencia.size() == 300)
                break;
        }
        srv.definirAtraso(QStringLiteral("/app/dispositivo_excluir.php"), 20);
        srv.limparRegistro();
        int resumos = 0;
        QObject::connect(janela.statusBar(), &QStatusBar::messageChanged, &janela, [&resumos](const QString& m) {
            if (m.endsWith(QStringLiteral(" itens excluídos.")) || m.contains(QStringLiteral("não puderam")))
                ++resumos;
        });
        QElapsedTimer t;
        t.start();
        janela.excluirSelecionados(lote);
        if (!QTest::qWaitFor([&] { return resumos > 0; }, 120000)) {
            std::printf("sem resumo: %lld pedidos recebidos, %d em andamento\n",
                        qint64(srv.requisicoesPara(QStringLiteral("/app/dispositivo_excluir.php")).size()),
                        api.pedidosEmAndamento());
            return 1;
        }
        const double msLote = t.nsecsElapsed() / 1e6;
        if (!QTest::qWaitFor([&] { return api.pedidosEmAndamento() == 0; }, 30000))
            return 1;
        const int mapas = int(srv.requisicoesPara(QStringLiteral("/mapa.php")).size());
        const int enviados = int(srv.requisicoesPara(QStringLiteral("/app/dispositivo_excluir.php")).size());

        // O jeito direto: o mesmo trabalho, cada pedido esperando a resposta do anterior.
        t.restart();
        for (const QString& chave : std::as_const(sequencia)) {
            QEventLoop laco;
            api.enviarApp(
                QStringLiteral("/dispositivo_excluir.php"), {{QStringLiteral("codigo"), chave.toInt()}},
                [&laco](const QJsonObject&) { laco.quit(); }, QStringLiteral("excluir"), &laco,
                [&laco](const QString&) { laco.quit(); });
            laco.exec();
        }
        QSignalSpy mapa(&api, &ClienteApi::mapaRecebido);
        api.buscarMapa();
        mapa.wait(30000);
        const double msSequencia = t.nsecsElapsed() / 1e6;

        std::printf("lote de %lld exclusões: %d pedidos, %d resumo(s), %d \"/mapa.php\"\n", qint64(lote.size()),
                    enviados, resumos, mapas);
        relatar("lote de 300 até o resumo", msLote, 2000, "ms");
        relatar("  resumos", resumos, 1, "");
        relatar("  releituras do mapa", mapas, 1, "");
        std::printf("  um depois do outro: %.1f ms\n", msSequencia);
        CaixaMensagem::definirRespondenteEscolha({});
        CaixaMensagem::definirRespondente({});
        if (resumos != 1 || mapas != 1)
            return 1;
    }
    return 0;
}
