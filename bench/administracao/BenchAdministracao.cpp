// Administração: a releitura de 5 s das atualizações com 1.000 linhas de
// histórico (igual e com uma mudança) e a matriz de 8 perfis × 40 recursos ×
// 4 ações, ao lado de encher as mesmas células uma a uma com as colunas se
// ajustando ao conteúdo.
#include "../nucleo/Medida.h"

#include "administracao/TelaAdministracao.h"
#include "nucleo/ClienteApi.h"
#include "nucleo/CofreMemoria.h"
#include "widgets/Tema.h"

#include "ServidorSimulado.h"

#include <QApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableWidget>

namespace kr {

struct BancadaAdministracao {
    TelaAdministracao& tela;
    void mostrarAtualizacoes(const QJsonObject& a) { tela.mostrarAtualizacoes(a); }
    void mostrarMatriz(const QJsonObject& r) { tela.mostrarMatriz(r); }
};

} // namespace kr

using namespace kr;

namespace {

QJsonObject estadoComHistorico(int linhas, int mudada)
{
    QJsonArray historico;
    for (int i = 0; i < linhas; ++i)
        historico.append(QJsonObject{
            {QStringLiteral("criado_em"), QStringLiteral("2026-01-%1 03:10:00").arg(1 + i % 28, 2, 10, QLatin1Char('0'))},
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

QJsonObject matriz(int perfis, int recursos, int acoes)
{
    QJsonArray listaAcoes, listaRecursos, listaPerfis;
    for (int j = 0; j < acoes; ++j)
        listaAcoes.append(QStringLiteral("acao%1").arg(j));
    for (int i = 0; i < recursos; ++i)
        listaRecursos.append(QStringLiteral("recurso%1").arg(i));
    for (int p = 0; p < perfis; ++p) {
        QJsonObject porRecurso;
        for (int i = 0; i < recursos; ++i) {
            QJsonObject porAcao;
            for (int j = 0; j < acoes; ++j)
                porAcao.insert(QStringLiteral("acao%1").arg(j), (i + j + p) % 3 != 0);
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
    t.horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t.show();
    return medianaMs(1, [&] {
        t.setRowCount(int(historico.size()));
        for (int i = 0; i < historico.size(); ++i) {
            const QJsonObject h = historico.at(i).toObject();
            int c = 0;
            for (const char* k : {"criado_em", "versao_de", "versao_para", "origem", "status", "etapa", "solicitado_por"})
                t.setItem(i, c++, new QTableWidgetItem(h.value(QLatin1String(k)).toString()));
        }
        QCoreApplication::processEvents();
    });
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("Cliente-bench-administracao"));
    CofreMemoria cofre;
    CofreCredenciais::definirPadrao(&cofre);
    const bool curto = passadaCurta(argc, argv);

    ServidorSimulado srv;
    ContaSimulada conta{1, QStringLiteral("Bench"), QStringLiteral("bench"), QStringLiteral("s"),
                        QStringLiteral("ADMINISTRADOR"), {}};
    for (const char* m : {"configuracoes", "usuarios"})
        conta.permissoes.insert(QLatin1String(m), {QStringLiteral("ver"), QStringLiteral("editar")});
    srv.adicionarConta(conta);
    srv.escutar();
    ClienteApi api;
    api.definirServidor(srv.url());
    QSignalSpy entrou(&api, &ClienteApi::entrou);
    api.entrar(QStringLiteral("bench"), QStringLiteral("s"));
    if (!entrou.wait(10000))
        return 1;

    TelaAdministracao tela(&api);
    tela.aplicarTema(Tema());
    tela.resize(1200, 900);
    tela.show();
    tela.mostrarAba(QStringLiteral("Atualizações"));
    QCoreApplication::processEvents();
    BancadaAdministracao bancada{tela};
    const int vezes = curto ? 3 : 15;

    const QJsonObject igual = estadoComHistorico(1000, -1);
    bancada.mostrarAtualizacoes(igual);
    QCoreApplication::processEvents();
    relatar("atualizações: releitura igual (1.000 linhas)",
            medianaMs(vezes, [&] { bancada.mostrarAtualizacoes(igual); }), 2, "ms");
    QList<QJsonObject> mudados;
    for (int i = 0; i < vezes; ++i)
        mudados.append(estadoComHistorico(1000, i));
    int mudada = 0;
    relatar("atualizações: releitura com uma linha mudada", medianaMs(vezes, [&] {
                bancada.mostrarAtualizacoes(mudados.at(mudada++));
                QCoreApplication::processEvents();
            }),
            100, "ms");
    const int linhasDiretas = curto ? 200 : 1000;
    std::printf("  direto, célula por célula com ajuste ao conteúdo (%d linhas): %.1f ms\n", linhasDiretas,
                encherDireto(estadoComHistorico(linhasDiretas, -1).value(QLatin1String("historico")).toArray()));

    tela.mostrarAba(QStringLiteral("Matriz"));
    const QJsonObject m = matriz(8, 40, 4);
    relatar("matriz: 8 perfis × 40 recursos × 4 ações", medianaMs(vezes, [&] {
                bancada.mostrarMatriz(m);
                QCoreApplication::processEvents();
            }),
            50, "ms");
    relatar("matriz, sem pintar", medianaMs(vezes, [&] { bancada.mostrarMatriz(m); }), 50, "ms");
    return 0;
}
