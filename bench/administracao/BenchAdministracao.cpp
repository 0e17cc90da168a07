// Administração: a releitura de 5 s das atualizações com 1.000 linhas de
// histórico (igual e com uma mudança) e a matriz de 8 perfis × 40 recursos ×
// 4 ações (primeira montagem e recargas), ao lado de encher as mesmas células
// uma a uma com as colunas se ajustando ao conteúdo.
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

#include "../nucleo/Medida.h"
#include "ServidorSimulado.h"
#include "administracao/TelaAdministracao.h"
#include "nucleo/ClienteApi.h"
#include "nucleo/CofreMemoria.h"
#include "widgets/Tema.h"

namespace kr {

// Measures the administration screen against an in-process simulated server, with generated data
// passed as the server would send it. The struct at the top forwards calls into the screen, so
// main can time the screen's work apart from the request. main logs in, keeps one screen alive for
// the update and matrix reloads, and builds new screens for the first-build figure. What the
// screen already shows decides whether the next call is an equal or a changed reload, so the order
// of the measurements matters. The direct versions fill plain tables from the same JSON for
// comparison.
struct BancadaAdministracao {
    // Held by reference, so the screen must outlive this object; main declares the screen first in
    // both places.
    TelaAdministracao& tela;
    void mostrarAtualizacoes(const QJsonObject& a) { tela.mostrarAtualizacoes(a); }
    void mostrarMatriz(const QJsonObject& r) { tela.mostrarMatriz(r); }
    void carregarAtualizacoes() { tela.carregarAtualizacoes(); }
};

} // namespace kr

using namespace kr;

namespace {

// The row whose index equals mudada gets FALHOU and the others CONCLUIDA, so -1 marks none.
// Everything else depends only on the index, which makes two states with the same arguments equal.
QJsonObject estadoComHistorico(int linhas, int mudada)
{
    QJsonArray historico;
    // The day cycles through 01 to 28, valid in any month: i = 27 gives 28 and i = 28 goes back to
    // 01.
    for (int i = 0; i < linhas; ++i)
        historico.append(QJsonObject{
            {QStringLiteral("criado_em"),
             QStringLiteral("2026-01-%1 03:10:00").arg(1 + i % 28, 2, 10, QLatin1Char('0'))},
            {QStringLiteral("versao_de"), QStringLiteral("3.%1.0").arg(i)},
            {QStringLiteral("versao_para"), QStringLiteral("3.%1.1").arg(i)},
            {QStringLiteral("origem"), i % 2 ? QStringLiteral("MANUAL") : QStringLiteral("AUTOMATICA")},
            {QStringLiteral("status"), i == mudada ? QStringLiteral("FALHOU") : QStringLiteral("CONCLUIDA")},
            {QStringLiteral("etapa"), QStringLiteral("saude")},
            {QStringLiteral("mensagem"), QStringLiteral("Teste de saúde aprovado na atualização %1.").arg(i)},
            {QStringLiteral("solicitado_por"), QStringLiteral("admin")},
        });
    return {{QStringLiteral("versao_instalada"), QStringLiteral("3.8.1")},
            {QStringLiteral("versao_disponivel"), QStringLiteral("3.9.0")},
            {QStringLiteral("historico"), historico}};
}

// A cell is false when resource + action + profile + deslocamento is a multiple of 3. Raising the
// offset from 0 to 1 turns a sum of 3 from false to true, keeps 4 true and turns 5 from true to
// false.
QJsonObject matriz(int perfis, int recursos, int acoes, int deslocamento = 0)
{
    QJsonArray listaAcoes, listaRecursos, listaPerfis;
    for (int j = 0; j < acoes; ++j)
        listaAcoes.append(QStringLiteral("acao%1").arg(j));
    for (int i = 0; i < recursos; ++i)
        listaRecursos.append(QStringLiteral("recurso%1").arg(i));
    for (int p = 0; p < perfis; ++p) {
        // Permissions nest by resource and then by action, under the same generated names as the
        // two lists, so a lookup by a listed name finds its cell.
        QJsonObject porRecurso;
        for (int i = 0; i < recursos; ++i) {
            QJsonObject porAcao;
            for (int j = 0; j < acoes; ++j)
                porAcao.insert(QStringLiteral("acao%1").arg(j), (i + j + p + deslocamento) % 3 != 0);
            porRecurso.insert(QStringLiteral("recurso%1").arg(i), porAcao);
        }
        listaPerfis.append(QJsonObject{{QStringLiteral("perfil"), QStringLiteral("PERFIL_%1").arg(p)},
                                       {QStringLiteral("resumo"), QStringLiteral("Resumo do perfil %1.").arg(p)},
                                       {QStringLiteral("permissoes"), porRecurso}});
    }
    return {{QStringLiteral("origem"), QStringLiteral("tabela")},
            {QStringLiteral("acoes"), listaAcoes},
            {QStringLiteral("recursos"), listaRecursos},
            {QStringLiteral("perfis"), listaPerfis}};
}

// O jeito direto: célula por célula numa tabela cujas colunas se ajustam ao conteúdo.
double encherDireto(const QJsonArray& historico)
{
    QTableWidget t(0, 7);
    // Set before the rows exist, so the cost of measuring columns falls inside the timed filling.
    t.horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t.show();
    // A single pass, because the table starts with no rows; a repeat would replace existing items
    // instead of filling an empty table.
    return medianaMs(1, [&] {
        t.setRowCount(int(historico.size()));
        for (int i = 0; i < historico.size(); ++i) {
            const QJsonObject h = historico.at(i).toObject();
            // The column follows the order of the key list, 0 to 6, which has to match the seven
            // columns created above. The table owns the items it receives.
            int c = 0;
            for (const char* k :
                 {"criado_em", "versao_de", "versao_para", "origem", "status", "etapa", "solicitado_por"})
                t.setItem(i, c++, new QTableWidgetItem(h.value(QLatin1String(k)).toString()));
        }
        // Pending layout and painting run here, inside the timed part.
        QCoreApplication::processEvents();
    });
}

// O jeito direto da matriz: a cada carga, tabelas novas por perfil, célula por
// célula, com as colunas e as linhas se ajustando ao conteúdo.
double matrizDireta(const QJsonObject& m, const QString& estilo, int vezes)
{
    QWidget janela;
    // The style goes on the window so that the tables created later inside it inherit it and pay
    // its cost.
    janela.setStyleSheet(estilo);
    auto* layout = new QVBoxLayout(&janela);
    auto* rolagem = new QScrollArea(&janela);
    rolagem->setWidgetResizable(true);
    layout->addWidget(rolagem);
    janela.resize(1200, 900);
    janela.show();
    // Actions and resources are read once outside the timing; the profiles are read again in each
    // pass.
    const QJsonArray acoes = m.value(QLatin1String("acoes")).toArray();
    const QJsonArray recursos = m.value(QLatin1String("recursos")).toArray();
    return medianaMs(vezes, [&] {
        // Has no parent until the scroll area takes it over at the end of the pass.
        auto* conteudo = new QWidget;
        auto* lista = new QVBoxLayout(conteudo);
        for (const QJsonValue& v : m.value(QLatin1String("perfis")).toArray()) {
            const QJsonObject p = v.toObject();
            lista->addWidget(new QLabel(p.value(QLatin1String("perfil")).toString()));
            lista->addWidget(new QLabel(p.value(QLatin1String("resumo")).toString()));
            // One extra column holds the resource name, so 40 resources and 4 actions make 200
            // cells per profile, 1,600 for 8 profiles.
            auto* t = new QTableWidget(int(recursos.size()), int(acoes.size()) + 1);
            t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
            const QJsonObject permissoes = p.value(QLatin1String("permissoes")).toObject();
            for (int i = 0; i < recursos.size(); ++i) {
                t->setItem(i, 0, new QTableWidgetItem(recursos.at(i).toString()));
                // A resource missing from the profile gives an empty object, and its actions then
                // read as false and show a dash.
                const QJsonObject porAcao = permissoes.value(recursos.at(i).toString()).toObject();
                for (int j = 0; j < acoes.size(); ++j) {
                    const bool pode = porAcao.value(acoes.at(j).toString()).toBool();
                    auto* item = new QTableWidgetItem(pode ? QString(QChar(0x2713)) : QString(QChar(0x2014)));
                    item->setTextAlignment(Qt::AlignCenter);
                    t->setItem(i, j + 1, item);
                }
            }
            // Needs the items in place, since the row heights come from their contents.
            t->resizeRowsToContents();
            lista->addWidget(t);
        }
        // takeWidget returns the previous pass's content and gives up ownership, so it must be
        // deleted here. In the first pass it returns null, and deleting null does nothing.
        delete rolagem->takeWidget();
        rolagem->setWidget(conteudo);
        QCoreApplication::processEvents();
    });
}

// Keeps the event loop turning until the client has no request in progress. The server shares this
// thread's event loop, so blocking here would stop the reply as well. After 10 s it returns
// anyway.
void esperarPedidos(const ClienteApi& api)
{
    QElapsedTimer limite;
    limite.start();
    // Each turn handles events for up to 5 ms, so the request count and the limit are checked
    // often.
    while (api.pedidosEmAndamento() > 0 && limite.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // One more turn for what the last reply left queued, such as repaints.
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks the platform plugin in its constructor.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Sends the standard paths to test locations, so the run does not touch the user's real
    // settings; the application name below becomes part of those paths.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("Cliente-bench-administracao"));
    // Declared before the client and the screens, so it is destroyed after them. It becomes the
    // default vault before the client is created.
    CofreMemoria cofre;
    CofreCredenciais::definirPadrao(&cofre);
    const bool curto = passadaCurta(argc, argv);

    ServidorSimulado srv;
    ContaSimulada conta{
        1, QStringLiteral("Bench"), QStringLiteral("bench"), QStringLiteral("s"), QStringLiteral("ADMINISTRADOR"), {}};
    for (const char* m : {"configuracoes", "usuarios"})
        conta.permissoes.insert(QLatin1String(m), {QStringLiteral("ver"), QStringLiteral("editar")});
    srv.adicionarConta(conta);
    srv.escutar();
    ClienteApi api;
    api.definirServidor(srv.url());
    // The spy exists before the login starts, so the signal cannot be missed.
    QSignalSpy entrou(&api, &ClienteApi::entrou);
    api.entrar(QStringLiteral("bench"), QStringLiteral("s"));
    if (!entrou.wait(10000))
        return 1;

    TelaAdministracao tela(&api);
    tela.aplicarTema(Tema());
    tela.resize(1200, 900);
    tela.show();
    tela.mostrarAba(QStringLiteral("Atualizações"));
    // Finishes the first layout and painting, keeping them out of the first sample.
    QCoreApplication::processEvents();
    BancadaAdministracao bancada{tela};
    // Both counts are odd, so the median is a real sample.
    const int vezes = curto ? 3 : 15;

    // A consulta de 5 s inteira, como o usuário a causa: o pedido, a resposta de
    // 1.000 linhas (já pronta no servidor simulado, no mesmo processo) e a tela.
    const QJsonObject igual = estadoComHistorico(1000, -1);
    // Bodies are serialised ahead of the timed runs, leaving the server with bytes ready to send.
    auto corpoDe = [](const QJsonObject& estado) {
        return QJsonDocument(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("atualizacoes"), estado}})
            .toJson(QJsonDocument::Compact);
    };
    const QByteArray corpoIgual = corpoDe(igual);
    // The reply has to be scripted before the request goes out, and the wait makes the sample
    // cover the whole round trip.
    auto consultar = [&](const QByteArray& corpo) {
        srv.roteirizar(QStringLiteral("/app/atualizacoes.php"), RespostaSimulada::bruta(200, corpo));
        bancada.carregarAtualizacoes();
        esperarPedidos(api);
    };
    // An untimed query first puts this state on the screen, so the timed ones find nothing
    // changed.
    consultar(corpoIgual);
    relatar("atualizações: consulta de 5 s igual (1.000 linhas)", medianaMs(vezes, [&] { consultar(corpoIgual); }), 2,
            "ms");
    // Body i fails row i. Moving from body 0 to body 1 therefore restores row 0 and fails row 1.
    QList<QByteArray> corposMudados;
    for (int i = 0; i < vezes; ++i)
        corposMudados.append(corpoDe(estadoComHistorico(1000, i)));
    // Advances one body per run; the list holds exactly vezes of them, so the lambda must not run
    // more often than that.
    int mudado = 0;
    relatar("atualizações: consulta com uma linha mudada",
            medianaMs(vezes, [&] { consultar(corposMudados.at(mudado++)); }), 100, "ms");
    // Só a tela, sem o pedido nem a leitura do JSON.
    bancada.mostrarAtualizacoes(igual);
    // The call above restores the unchanged state after the changed bodies, and its painting is
    // finished here so it does not leak into the next figure.
    QCoreApplication::processEvents();
    // Without processEvents in the lambda, this times the call alone and leaves out later
    // painting.
    relatar("  só a tela: releitura igual", medianaMs(vezes, [&] { bancada.mostrarAtualizacoes(igual); }), 2, "ms");
    QList<QJsonObject> mudados;
    for (int i = 0; i < vezes; ++i)
        mudados.append(estadoComHistorico(1000, i));
    int mudada = 0;
    relatar("  só a tela: uma linha mudada, pintada",
            medianaMs(vezes,
                      [&] {
                          bancada.mostrarAtualizacoes(mudados.at(mudada++));
                          QCoreApplication::processEvents();
                      }),
            100, "ms");
    // The time is not scaled to 1,000 rows, so the row count is printed beside it.
    const int linhasDiretas = curto ? 200 : 1000;
    std::printf("  direto, célula por célula com ajuste ao conteúdo (%d linhas): %.1f ms\n", linhasDiretas,
                encherDireto(estadoComHistorico(linhasDiretas, -1).value(QLatin1String("historico")).toArray()));

    // Matriz: a primeira montagem numa tela nova (a aba aberta pela primeira vez), a
    // recarga igual e a recarga com todas as células mudadas.
    QList<double> primeiras;
    const QJsonObject m = matriz(8, 40, 4);
    for (int i = 0; i < vezes; ++i) {
        TelaAdministracao nova(&api);
        nova.aplicarTema(Tema());
        nova.resize(1200, 900);
        nova.show();
        nova.mostrarAba(QStringLiteral("Matriz"));
        // Drains any request started by opening the tab, so a reply cannot land in the timed part.
        esperarPedidos(api);
        BancadaAdministracao b{nova};
        QElapsedTimer relogio;
        relogio.start();
        b.mostrarMatriz(m);
        QCoreApplication::processEvents();
        // Nanoseconds to milliseconds: 12,500,000 becomes 12.5. The screen is destroyed after this
        // point, outside the sample.
        primeiras.append(relogio.nsecsElapsed() / 1e6);
    }
    // With the list sorted, the middle index is the median: 7 of 15, or 1 of 3.
    std::sort(primeiras.begin(), primeiras.end());
    relatar("matriz: primeira montagem, 8 × 40 × 4, pintada", primeiras.at(primeiras.size() / 2), 50, "ms");

    tela.mostrarAba(QStringLiteral("Matriz"));
    bancada.mostrarMatriz(m);
    // The first fill of this screen stays untimed, so the samples below are true reloads.
    QCoreApplication::processEvents();
    relatar("matriz: recarga igual, pintada",
            medianaMs(vezes,
                      [&] {
                          bancada.mostrarMatriz(m);
                          QCoreApplication::processEvents();
                      }),
            50, "ms");
    // The offsets alternate 1, 2, 1, 2, so each load differs from the one before, including the
    // offset 0 already shown. Generating the matrix is part of the sample.
    int desloca = 0;
    relatar("matriz: recarga com as células mudadas, pintada",
            medianaMs(vezes,
                      [&] {
                          bancada.mostrarMatriz(matriz(8, 40, 4, 1 + desloca++ % 2));
                          QCoreApplication::processEvents();
                      }),
            50, "ms");
    std::printf("  direto, tabelas novas célula por célula com ajuste ao conteúdo, sob o estilo da tela: %.1f ms\n",
                matrizDireta(m, tela.styleSheet(), vezes));
    return 0;
}
