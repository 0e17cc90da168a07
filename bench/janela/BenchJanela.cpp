// A janela principal com 20.000 dispositivos, 30.000 enlaces e 500 redes:
// aoReceberEstado inteiro (mapa, contadores, cores do seletor) e aoReceberMapa.
#include <QApplication>
#include <QComboBox>
#include <QSignalSpy>
#include <QStandardPaths>

#include "../nucleo/Medida.h"
#include "ServidorSimulado.h"
#include "janela/JanelaPrincipal.h"
#include "nucleo/ClienteApi.h"
#include "nucleo/CofreMemoria.h"

using namespace kr;

namespace {

// Builds a repeatable map with no random values. Both dispositivos and redes must be greater than
// zero because they are divisors, and at least two devices are needed for links to join different
// ends.
Mapa gerarMapa(int dispositivos, int enlaces, int redes)
{
    Mapa m;
    for (int r = 1; r <= redes; ++r)
        m.redes.append(
            {r, QStringLiteral("Rede %1").arg(r), QStringLiteral("Cidade %1").arg(r % 37), false, 0, 0, 0, 0, {}, {}});
    m.nos.reserve(dispositivos);
    for (int i = 1; i <= dispositivos; ++i) {
        No n;
        n.chave = QString::number(i);
        n.codigo = i;
        n.nome = QStringLiteral("disp-%1").arg(i);
        n.tipo = QStringLiteral("roteador");
        // Deals devices out in turn: with 20,000 devices and 500 networks each network gets 40,
        // and device 500 wraps back to network 1.
        n.rede = 1 + (i % redes);
        // A grid of 200 columns, so no two devices share a position: device 200 starts the second
        // row at (0, 120).
        n.x = (i % 200) * 180;
        n.y = (i / 200) * 120;
        n.temPosicao = true;
        m.nos.append(n);
    }
    m.enlaces.reserve(enlaces);
    for (int i = 1; i <= enlaces; ++i) {
        Enlace e;
        e.codigo = i;
        // Link ends come from two different steps and can coincide: with 20,000 devices and 500
        // networks, link 3250 gives 3251 for both. The destination then becomes 3252, and after
        // the last device it wraps to 1.
        const int a = 1 + (i % dispositivos);
        const int b = 1 + ((i * 7 + redes) % dispositivos);
        e.origem = QString::number(a);
        e.destino = QString::number(b == a ? (a % dispositivos) + 1 : b);
        e.tipo = QStringLiteral("CABO");
        e.monitorar = true;
        m.enlaces.append(e);
    }
    // Reindexing comes once, after nodes and links are all in place.
    m.reindexar();
    m.criar = true;
    return m;
}

} // namespace

// Logs in to a simulated server, then hands map and states straight to the window's receiving
// methods, so the medians leave out network and JSON. The map goes first, as the states refer to
// its keys and codes.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("Cliente-bench-janela"));
    // Only the address is registered as the default, so cofre is declared before the api and the
    // window and outlives both.
    CofreMemoria cofre;
    CofreCredenciais::definirPadrao(&cofre);
    const bool curto = passadaCurta(argc, argv);

    ServidorSimulado srv;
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

    JanelaPrincipal janela(&api);
    // One hour between state queries keeps the window's own polling out of the measurements.
    janela.definirIntervaloEstado(3600000);
    janela.show();

    const Mapa mapa = gerarMapa(20000, 30000, 500);
    QHash<QString, Estado> porNo;
    porNo.reserve(mapa.nos.size());
    // Picked by code modulo 5: 12,000 devices online, 4,000 offline and 4,000 sem_dado.
    const char* status[] = {"online", "online", "online", "offline", "sem_dado"};
    for (const No& n : mapa.nos) {
        Estado e;
        e.status = QLatin1String(status[n.codigo % 5]);
        e.cpu = n.codigo % 100;
        porNo.insert(n.chave, e);
    }
    QHash<int, Enlace> porEnlace;
    for (const Enlace& e : mapa.enlaces) {
        Enlace t;
        t.codigo = e.codigo;
        t.entrada_bps = e.codigo * 1000.0;
        t.saida_bps = e.codigo * 500.0;
        porEnlace.insert(e.codigo, t);
    }

    const double msMapa = medianaMs(curto ? 3 : 15, [&]() { janela.aoReceberMapa(mapa); });
    QCoreApplication::processEvents();
    // Mostrando uma rede, como quem acompanha uma rede; depois a vista de todas.
    auto* seletor = janela.findChild<QComboBox*>(QStringLiteral("seletorRede"));
    // Switching the view and processing its events happens before the timing, so the median covers
    // only the state updates.
    seletor->setCurrentIndex(1);
    QCoreApplication::processEvents();
    int passo = 0;
    const double msEstadoRede = medianaMs(curto ? 5 : 40, [&]() {
        // Um estado muda a cada consulta, como na vida real.
        porNo[QString::number(1 + (passo++ % 20000))].status = QStringLiteral("offline");
        janela.aoReceberEstado(porNo, porEnlace);
    });
    seletor->setCurrentIndex(0);
    QCoreApplication::processEvents();
    const double msEstadoTodas = medianaMs(curto ? 5 : 40, [&]() {
        // passo carries on from the previous rounds, so this moves on to further devices instead
        // of starting again at the first.
        porNo[QString::number(1 + (passo++ % 20000))].status = QStringLiteral("online");
        janela.aoReceberEstado(porNo, porEnlace);
    });

    // Calls the map view alone with unchanged data, still showing all networks, to tell its share
    // of the time above.
    const double msTela = medianaMs(curto ? 5 : 40, [&]() { janela.telaMapa()->definirEstados(porNo, porEnlace); });
    std::printf("  dos quais TelaMapa::definirEstados: %.2f ms\n", msTela);
    std::printf("mapa de %lld dispositivos, %lld enlaces, %lld redes; seletor com %d itens\n",
                static_cast<long long>(mapa.nos.size()), static_cast<long long>(mapa.enlaces.size()),
                static_cast<long long>(mapa.redes.size()), seletor->count());
    relatar("aoReceberEstado numa rede (mediana)", msEstadoRede, 16, "ms");
    relatar("aoReceberEstado em todas as redes (mediana)", msEstadoTodas, 16, "ms");
    relatar("aoReceberMapa (mediana)", msMapa, 150, "ms");
    return 0;
}
