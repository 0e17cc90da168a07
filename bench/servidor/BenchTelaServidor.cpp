// A atualização de 10 s da aba do servidor com um painel grande: 2.000
// processos em cada lista, 80 serviços, 40 interfaces, 200 sessões, 8 discos,
// 60 tabelas do banco e 30 sensores. Ao lado, os passos feitos ao pé da letra
// (itens novos em toda célula, todas as linhas medidas de novo) nas mesmas
// tabelas; confere que as alturas são as mesmas e que, depois de muitas
// atualizações, o número de widgets volta ao do começo.
#include <cstdio>

#include <QApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QTableWidget>

#include "../nucleo/Medida.h"
#include "nucleo/ClienteApi.h"
#include "servidor/FormatacaoServidor.h"
#include "servidor/TabelaServidor.h"
#include "servidor/TelaServidor.h"
#include "widgets/Tema.h"

namespace {

// Measures how long the server screen takes to show a large panel again, and checks that its
// shortcuts change nothing visible. Two panels built by painel alternate on one TelaServidor,
// while two plain tables receive the same process rows through encherAoPeDaLetra as the reference.
// The order in main matters: the widget count is taken after the first panel is shown, and the
// final comparison needs that same panel on screen again. The exit code depends on the heights and
// the widget count; the time is only reported against this budget.
const double orcamentoMs = 50.0;

// Um painel; `passo` muda os números como de uma consulta para a seguinte.
QJsonObject painel(int passo)
{
    QJsonObject daemons, rotulos;
    QJsonArray sinais;
    for (int i = 0; i < 80; ++i) {
        // Two digits with a leading zero, so 7 gives "servico-07.service". The same name is the
        // key in daemons and rotulos and the unidade of the heartbeat, which ties the three
        // together.
        const QString u = QStringLiteral("servico-%1.service").arg(i, 2, 10, QLatin1Char('0'));
        daemons.insert(u,
                       QJsonObject{{QStringLiteral("ok"), i % 9 != 0},
                                   {QStringLiteral("estado"), QStringLiteral("active")},
                                   {QStringLiteral("subestado"), QStringLiteral("running")},
                                   {QStringLiteral("desde"), QStringLiteral("02/03/2026 04:12")},
                                   {QStringLiteral("reinicios"), i % 4}});
        // Only odd services get a label, so the panel holds units both with and without one.
        if (i % 2)
            rotulos.insert(u, QStringLiteral("Serviço %1").arg(i));
        // The age moves by 10 s per step and wraps at 400: for service 79 at step 1, (2923 + 10) %
        // 400 = 133.
        sinais.append(
            QJsonObject{{QStringLiteral("unidade"), u}, {QStringLiteral("idade_seg"), (i * 37 + passo * 10) % 400}});
    }
    QJsonArray rede, sessoes, cpu, mem, discos, tabelas, temperaturas;
    for (int i = 0; i < 40; ++i)
        rede.append(QJsonObject{{QStringLiteral("nome"), QStringLiteral("eth%1").arg(i)},
                                {QStringLiteral("enderecos"), QJsonArray{QStringLiteral("10.0.%1.1/24").arg(i)}},
                                {QStringLiteral("rx_bps"), 1e6 * (i + passo % 7)},
                                {QStringLiteral("tx_bps"), 2e5 * (i + 1)},
                                {QStringLiteral("rx_total"), 1e9 * i + passo},
                                {QStringLiteral("tx_total"), 5e8 * i},
                                {QStringLiteral("rx_erros"), i % 5}});
    // Nothing here uses passo, so the sessions are identical in both panels, unlike the network
    // rates above, which change.
    for (int i = 0; i < 200; ++i)
        sessoes.append(QJsonObject{{QStringLiteral("usuario"), QStringLiteral("u%1").arg(i)},
                                   {QStringLiteral("tty"), QStringLiteral("pts/%1").arg(i)},
                                   {QStringLiteral("origem"), QStringLiteral("10.1.0.%1").arg(i % 250)},
                                   {QStringLiteral("desde"), QStringLiteral("08:%1").arg(i % 60)}});
    // pid, user and command depend only on i, so from one step to the next each row keeps its
    // identity and only the numbers move: the first process goes from 50.1 to 50.2 in cpu between
    // steps 1 and 2.
    for (int i = 0; i < 2000; ++i) {
        const QJsonObject p{
            {QStringLiteral("pid"), 1000 + i},
            {QStringLiteral("usuario"), i % 3 ? QStringLiteral("www-data") : QStringLiteral("postgres")},
            {QStringLiteral("comando"), QStringLiteral("processo número %1 --opcao").arg(i)},
            {QStringLiteral("cpu"), 50.0 / (i + 1) + (passo % 5) * 0.1},
            {QStringLiteral("rss"), 1e9 / (i + 1) + passo * 4096.0}};
        // Both lists receive the same object, which is why the rows taken from processos_cpu can
        // later fill both reference tables.
        cpu.append(p);
        mem.append(p);
    }
    // The first disk is "/" and the others "/d1" to "/d7". Used and free move in opposite
    // directions, so they still add up to the total of 1e12.
    for (int i = 0; i < 8; ++i)
        discos.append(QJsonObject{{QStringLiteral("ponto"), i ? QStringLiteral("/d%1").arg(i) : QStringLiteral("/")},
                                  {QStringLiteral("dispositivo"), QStringLiteral("sd%1").arg(i)},
                                  {QStringLiteral("total"), 1e12},
                                  {QStringLiteral("usado"), 5e11 + passo * 1e6},
                                  {QStringLiteral("livre"), 5e11 - passo * 1e6},
                                  {QStringLiteral("percentual"), 50 + i * 5},
                                  {QStringLiteral("inodes_percentual"), 3}});
    for (int i = 0; i < 60; ++i)
        tabelas.append(QJsonObject{{QStringLiteral("nome"), QStringLiteral("tabela_%1").arg(i)},
                                   {QStringLiteral("bytes"), 1e9 / (i + 1) + passo},
                                   {QStringLiteral("linhas"), 100000 * (60 - i) + passo}});
    for (int i = 0; i < 30; ++i)
        temperaturas.append(QJsonObject{{QStringLiteral("zona"), QStringLiteral("sensor %1").arg(i)},
                                        {QStringLiteral("celsius"), 40 + i * 0.5 + passo % 3}});
    const QJsonObject dados{
        {QStringLiteral("identidade"),
         QJsonObject{{QStringLiteral("hostname"), QStringLiteral("srv")},
                     {QStringLiteral("sistema"), QStringLiteral("Linux")},
                     {QStringLiteral("kernel"), QStringLiteral("6.1")},
                     {QStringLiteral("cpu_modelo"), QStringLiteral("CPU")},
                     {QStringLiteral("nucleos"), 32}}},
        {QStringLiteral("uptime_seg"), 1000000 + passo * 10},
        {QStringLiteral("cpu"), QJsonObject{{QStringLiteral("total"), 40 + passo % 20}}},
        {QStringLiteral("memoria"),
         QJsonObject{
             {QStringLiteral("total"), 6.4e10}, {QStringLiteral("usada"), 3e10}, {QStringLiteral("percentual"), 47}}},
        {QStringLiteral("discos"), discos},
        {QStringLiteral("daemons"), daemons},
        {QStringLiteral("rotulos"), QJsonObject{{QStringLiteral("daemons"), rotulos}}},
        {QStringLiteral("heartbeats"), sinais},
        {QStringLiteral("rede"), rede},
        {QStringLiteral("sessoes"), sessoes},
        {QStringLiteral("reinicios"), QJsonArray{QStringLiteral("ontem")}},
        {QStringLiteral("processos_cpu"), cpu},
        {QStringLiteral("processos_memoria"), mem},
        {QStringLiteral("banco"),
         QJsonObject{{QStringLiteral("total_bytes"), 5e10},
                     {QStringLiteral("crescimento_dia_bytes"), 1e8},
                     {QStringLiteral("tabelas"), tabelas}}},
        {QStringLiteral("temperaturas"), temperaturas},
    };
    return {{QStringLiteral("origem"), QStringLiteral("SSH")}, {QStringLiteral("dados"), dados}};
}

// Os passos ao pé da letra numa tabela preparada como as da tela: um item novo
// por célula e todas as linhas medidas de novo.
void encherAoPeDaLetra(QTableWidget* t, const QList<QStringList>& linhas)
{
    // The rows must exist before setItem, which needs a valid cell. The table owns its items and
    // deletes the old one when a new one takes its place.
    t->setRowCount(int(linhas.size()));
    for (int r = 0; r < linhas.size(); ++r)
        for (int c = 0; c < linhas.at(r).size(); ++c)
            t->setItem(r, c, new QTableWidgetItem(linhas.at(r).at(c)));
    t->resizeRowsToContents();
    const QHeaderView* cab = t->horizontalHeader();
    // The larger of the current height and the size hint is used, so a header that has not been
    // laid out yet still counts in full. The frame is added twice, for top and bottom.
    int h = qMax(cab->height(), cab->sizeHint().height()) + 2 * t->frameWidth();
    for (int r = 0; r < t->rowCount(); ++r)
        h += t->rowHeight(r);
    // With few or no rows the sum can be tiny, so the height never goes below 60 px.
    t->setFixedHeight(qMax(h, 60));
}

// Turns each process into texts in the column order of the reference tables: PID, user, command,
// CPU, memory. The numbers go through kr::formatarPercentual and kr::formatarBytes. A missing pid
// becomes 0 and a missing name an empty text, so every row has five cells.
QList<QStringList> linhasDeProcessos(const QJsonArray& lista)
{
    QList<QStringList> linhas;
    for (const QJsonValue& v : lista) {
        const QJsonObject p = v.toObject();
        linhas << QStringList{
            QString::number(p.value(QLatin1String("pid")).toInt()), p.value(QLatin1String("usuario")).toString(),
            p.value(QLatin1String("comando")).toString(), kr::formatarPercentual(p.value(QLatin1String("cpu"))),
            kr::formatarBytes(p.value(QLatin1String("rss")).toDouble())};
    }
    return linhas;
}

int contarWidgets(const QWidget* raiz)
{
    // Widgets released with deleteLater remain children until their DeferredDelete event is
    // delivered, and no event loop runs here to do it. Without this line they would be counted as
    // if still in use.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return int(raiz->findChildren<QWidget*>().size());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool curto = kr::passadaCurta(argc, argv);
    const int vezes = curto ? 5 : 30;
    const int muitas = curto ? 40 : 1000;

    // Declared before the screen, which receives its address, so that it is destroyed after it.
    kr::ClienteApi api;
    kr::TelaServidor tela(&api);
    tela.aplicarTema(kr::Tema::claro());
    tela.resize(1400, 900);
    tela.show();
    // Both panels are built before any timing, so the cost of assembling the JSON stays out of the
    // measurement.
    const QJsonObject a = painel(1), b = painel(2);
    tela.mostrarPainel(a);
    const int base = contarWidgets(&tela);

    int passo = 0;
    // Panel a is already on screen, so step 0 shows b, step 1 shows a, and so on: every pass
    // brings numbers different from those shown.
    const double nosso = kr::medianaMs(vezes, [&] { tela.mostrarPainel(passo++ % 2 ? a : b); });

    // O mesmo trabalho ao pé da letra nas duas tabelas de 2.000 linhas.
    QTableWidget literalCpu(0, 5), literalMem(0, 5);
    // Same preparation for both tables, shown at a fixed width, since row heights can depend on
    // the column widths when text wraps.
    for (QTableWidget* t : {&literalCpu, &literalMem}) {
        t->setHorizontalHeaderLabels({QStringLiteral("PID"), QStringLiteral("Usuário"), QStringLiteral("Comando"),
                                      QStringLiteral("CPU"), QStringLiteral("Memória")});
        kr::prepararTabela(t, 2);
        t->resize(1300, 600);
        t->show();
    }
    // The texts are ready before the timing, so the literal figure covers filling and measuring
    // the tables but not formatting the values.
    const QList<QStringList> linhasA =
        linhasDeProcessos(a.value(QLatin1String("dados")).toObject().value(QLatin1String("processos_cpu")).toArray());
    const QList<QStringList> linhasB =
        linhasDeProcessos(b.value(QLatin1String("dados")).toObject().value(QLatin1String("processos_cpu")).toArray());
    passo = 0;
    const double literal = kr::medianaMs(vezes, [&] {
        const QList<QStringList>& l = passo++ % 2 ? linhasA : linhasB;
        encherAoPeDaLetra(&literalCpu, l);
        encherAoPeDaLetra(&literalMem, l);
    });

    // Mesmas alturas: a tabela da tela e a feita ao pé da letra com o mesmo painel.
    tela.mostrarPainel(a);
    // The timed passes may end on either panel: with 5 passes the last step is 4, which leaves
    // linhasB in the table. Filling it again with linhasA puts both sides on panel a.
    encherAoPeDaLetra(&literalCpu, linhasA);
    const auto* nossa = tela.findChild<QTableWidget*>(QStringLiteral("tabelaProcessosCpu"));
    bool mesmas = nossa->height() == literalCpu.height() && nossa->rowCount() == literalCpu.rowCount();
    // The row counts were compared first, so r is valid in both tables; the loop stops at the
    // first difference.
    for (int r = 0; mesmas && r < nossa->rowCount(); ++r)
        mesmas = nossa->rowHeight(r) == literalCpu.rowHeight(r);

    for (int i = 0; i < muitas; ++i)
        tela.mostrarPainel(i % 2 ? a : b);
    // The baseline was counted with panel a on screen, so the final count must be taken with a as
    // well, whatever the number of updates.
    tela.mostrarPainel(a);
    const int depois = contarWidgets(&tela);

    kr::relatar("mostrarPainel (painel grande, 10 s)", nosso, orcamentoMs, "ms");
    std::printf("%-46s %10.2f ms (as duas tabelas de 2.000 linhas só)\n", "  ao pé da letra", literal);
    std::printf("%-46s %s (tabela %d px, linha %d px)\n", "  alturas iguais às do pé da letra", mesmas ? "sim" : "NÃO",
                nossa->height(), nossa->rowCount() ? nossa->rowHeight(0) : 0);
    std::printf("%-46s %d no começo, %d depois de %d atualizações\n", "  widgets da tela", base, depois, muitas);
    // Returns 0 only if the heights match and the widget count is back at the baseline; going over
    // the time budget does not alter the exit code.
    return mesmas && depois == base ? 0 : 1;
}
