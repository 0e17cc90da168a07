// O painel do vigia com 300 cartões (100 diagnósticos, 100 propostas, 100
// entradas do diário) e 100 políticas: quanto custa o "Atualizar" que o
// administrador clica, ao lado de criar a tela de novo, e se a contagem de
// widgets volta à de antes depois de muitas recargas.
#include <cstdio>
#include <memory>

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "../nucleo/Medida.h"
#include "ModeloVigia.h"
#include "ServidorSimulado.h"
#include "SessaoSimulada.h"
#include "agente/TelaVigia.h"

using namespace kr;

namespace {

// Fills the simulated server's model with fixed data, then times reloads of the vigil screen and
// compares its widget count with that of the first load. The model must be filled before the
// screen is created, because the first load sets the baseline. A load counts as finished when the
// old new-policy button has been destroyed and another one exists, so each reload takes hold of
// the current button before clicking. Building a whole new screen gives the comparison time.
void encher(ModeloVigia& vigia)
{
    // Emptied first, so a second call replaces the data instead of adding to it.
    vigia.abertos = {};
    vigia.diario = {};
    vigia.propostas.clear();
    vigia.politicas.clear();
    for (int i = 1; i <= 100; ++i) {
        vigia.abertos.append(QJsonObject{
            {QStringLiteral("nome_dispositivo"), QStringLiteral("Roteador %1").arg(i)},
            {QStringLiteral("tipo_rotulo"), QStringLiteral("CPU alta")},
            {QStringLiteral("severidade_rotulo"), QStringLiteral("Alta")},
            {QStringLiteral("diagnostico"), QStringLiteral("A CPU passou de 90% por 20 minutos; o firewall domina.")},
            {QStringLiteral("aberto_em"), QStringLiteral("16/12/2026 05:12")}});
        vigia.diario.append(QJsonObject{{QStringLiteral("nome_dispositivo"), QStringLiteral("Switch %1").arg(i)},
                                        {QStringLiteral("acao"), QStringLiteral("Forçar uma coleta")},
                                        {QStringLiteral("resultado"), QStringLiteral("OK")},
                                        {QStringLiteral("condicao"), QStringLiteral("Fora do ar há mais de 10 min")},
                                        {QStringLiteral("detalhe"), QStringLiteral("voltou na segunda coleta")},
                                        {QStringLiteral("criada_em"), QStringLiteral("16/12/2026 03:02")}});
        // The second value cycles from 1 to 30: i = 29 gives 30 and i = 30 gives 1.
        vigia.propostas.append({1000 + i, 1 + i % 30, 120, QStringLiteral("Coletar menos alivia o servidor.")});
        // Every third policy gets 0 as its second value: i = 3 gives 0 and i = 4 gives 5. The last
        // field is true for even i.
        vigia.politicas.append({i, i % 3 ? 1 + i % 30 : 0, QStringLiteral("cpu_alta"), QStringLiteral("ping"),
                                QStringLiteral("10.0.0.%1").arg(i), 90, i % 2 == 0});
    }
}

// Espera a carga inteira (painel e políticas) depois de `antes` sumir.
bool esperarCarga(TelaVigia& tela, const QPointer<QPushButton>& antes)
{
    // Runs the event loop while checking, and returns false if the condition is not met within 20
    // s.
    return QTest::qWaitFor(
        [&] {
            // QPointer becomes null when the button is destroyed. Without this test the old button
            // would be found at once and the reload would seem instantaneous. An empty pointer
            // skips this stage for a first load.
            if (antes)
                return false;
            auto* novo = tela.findChild<QPushButton*>(QStringLiteral("botaoNovaPolitica"));
            return novo != nullptr;
        },
        20000);
}

// Widgets marked with deleteLater are still children until that event runs, so it is forced first;
// otherwise they would be counted as left over. The count takes in all levels below the screen,
// but not the screen itself.
int contarWidgets(const TelaVigia& tela)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return int(tela.findChildren<QWidget*>().size());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool curta = passadaCurta(argc, argv);
    const int recargas = curta ? 3 : 50;

    SessaoSimulada sessao;
    if (!sessao.entrar()) {
        std::printf("ERRO: não entrou no servidor simulado\n");
        return 1;
    }
    // The model is looked up by object name and dereferenced, so it has to exist in the server.
    encher(*sessao.servidor().findChild<ModeloVigia*>(QStringLiteral("modeloVigia")));

    TelaVigia tela(&sessao.api(), Tema(), nullptr);
    tela.resize(900, 700);
    tela.show();
    if (!esperarCarga(tela, {}))
        return 1;
    // Taken only after the first load is complete, so it includes the cards and policies.
    const int base = contarWidgets(tela);
    // Looked up once and used in all passes, which relies on a reload not recreating this button.
    auto* atualizar = tela.findChild<QPushButton*>(QStringLiteral("botaoAtualizar"));
    QList<double> tempos;
    for (int i = 0; i < recargas; ++i) {
        // Looked up again in each pass, since the previous reload destroyed the earlier one.
        QPointer<QPushButton> antes = tela.findChild<QPushButton*>(QStringLiteral("botaoNovaPolitica"));
        QElapsedTimer t;
        // The sample runs from the click to the new button, including the requests and the
        // server's answers.
        t.start();
        atualizar->click();
        if (!esperarCarga(tela, antes))
            return 1;
        tempos.append(t.nsecsElapsed() / 1e6);
    }
    // After sorting, the middle index gives the median: 1 of 3, or 25 of 50, the upper of the two
    // middle values.
    std::sort(tempos.begin(), tempos.end());
    relatar("Atualizar com 300 cartões e 100 políticas", tempos.at(tempos.size() / 2), 200.0, "ms");

    // The screen is destroyed at the end of the lambda, so its destruction counts too.
    const double nova = medianaMs(curta ? 1 : 5, [&] {
        auto outra = std::make_unique<TelaVigia>(&sessao.api(), Tema(), nullptr);
        outra->resize(900, 700);
        outra->show();
        esperarCarga(*outra, {});
    });
    relatar("  direto: criar a tela de novo", nova, 200.0, "ms");

    // Only descendants of the reloaded screen are counted, so the screens created for the
    // comparison do not affect it.
    const int depois = contarWidgets(tela);
    std::printf("widgets: %d na primeira carga, %d depois de %d recargas%s\n", base, depois, recargas,
                depois == base ? "" : "  ERRO: não voltou");
    // A different count, higher or lower, makes the run fail.
    return depois == base ? 0 : 1;
}
