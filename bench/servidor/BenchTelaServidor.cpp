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

const double orcamentoMs = 50.0;

QString s(const char* t)
{
    return QString::fromUtf8(t);
}

// Um painel; `passo` muda os números como de uma consulta para a seguinte.
QJsonObject painel(int passo)
{
    QJsonObject daemons, rotulos;
    QJsonArray sinais;
    for (int i = 0; i < 80; ++i) {
        const QString u = s("servico-%1.service").arg(i, 2, 10, QLatin1Char('0'));
        daemons.insert(u,
                       QJsonObject{{s("ok"), i % 9 != 0},
                                   {s("estado"), s("active")},
                                   {s("subestado"), s("running")},
                                   {s("desde"), s("02/03/2026 04:12")},
                                   {s("reinicios"), i % 4}});
        if (i % 2)
            rotulos.insert(u, s("Serviço %1").arg(i));
        sinais.append(QJsonObject{{s("unidade"), u}, {s("idade_seg"), (i * 37 + passo * 10) % 400}});
    }
    QJsonArray rede, sessoes, cpu, mem, discos, tabelas, temperaturas;
    for (int i = 0; i < 40; ++i)
        rede.append(QJsonObject{{s("nome"), s("eth%1").arg(i)},
                                {s("enderecos"), QJsonArray{s("10.0.%1.1/24").arg(i)}},
                                {s("rx_bps"), 1e6 * (i + passo % 7)},
                                {s("tx_bps"), 2e5 * (i + 1)},
                                {s("rx_total"), 1e9 * i + passo},
                                {s("tx_total"), 5e8 * i},
                                {s("rx_erros"), i % 5}});
    for (int i = 0; i < 200; ++i)
        sessoes.append(QJsonObject{{s("usuario"), s("u%1").arg(i)},
                                   {s("tty"), s("pts/%1").arg(i)},
                                   {s("origem"), s("10.1.0.%1").arg(i % 250)},
                                   {s("desde"), s("08:%1").arg(i % 60)}});
    for (int i = 0; i < 2000; ++i) {
        const QJsonObject p{{s("pid"), 1000 + i},
                            {s("usuario"), i % 3 ? s("www-data") : s("postgres")},
                            {s("comando"), s("processo número %1 --opcao").arg(i)},
                            {s("cpu"), 50.0 / (i + 1) + (passo % 5) * 0.1},
                            {s("rss"), 1e9 / (i + 1) + passo * 4096.0}};
        cpu.append(p);
        mem.append(p);
    }
    for (int i = 0; i < 8; ++i)
        discos.append(QJsonObject{{s("ponto"), i ? s("/d%1").arg(i) : s("/")},
                                  {s("dispositivo"), s("sd%1").arg(i)},
                                  {s("total"), 1e12},
                                  {s("usado"), 5e11 + passo * 1e6},
                                  {s("livre"), 5e11 - passo * 1e6},
                                  {s("percentual"), 50 + i * 5},
                                  {s("inodes_percentual"), 3}});
    for (int i = 0; i < 60; ++i)
        tabelas.append(QJsonObject{{s("nome"), s("tabela_%1").arg(i)},
                                   {s("bytes"), 1e9 / (i + 1) + passo},
                                   {s("linhas"), 100000 * (60 - i) + passo}});
    for (int i = 0; i < 30; ++i)
        temperaturas.append(QJsonObject{{s("zona"), s("sensor %1").arg(i)}, {s("celsius"), 40 + i * 0.5 + passo % 3}});
    const QJsonObject dados{
        {s("identidade"),
         QJsonObject{{s("hostname"), s("srv")},
                     {s("sistema"), s("Linux")},
                     {s("kernel"), s("6.1")},
                     {s("cpu_modelo"), s("CPU")},
                     {s("nucleos"), 32}}},
        {s("uptime_seg"), 1000000 + passo * 10},
        {s("cpu"), QJsonObject{{s("total"), 40 + passo % 20}}},
        {s("memoria"), QJsonObject{{s("total"), 6.4e10}, {s("usada"), 3e10}, {s("percentual"), 47}}},
        {s("discos"), discos},
        {s("daemons"), daemons},
        {s("rotulos"), QJsonObject{{s("daemons"), rotulos}}},
        {s("heartbeats"), sinais},
        {s("rede"), rede},
        {s("sessoes"), sessoes},
        {s("reinicios"), QJsonArray{s("ontem")}},
        {s("processos_cpu"), cpu},
        {s("processos_memoria"), mem},
        {s("banco"), QJsonObject{{s("total_bytes"), 5e10}, {s("crescimento_dia_bytes"), 1e8}, {s("tabelas"), tabelas}}},
        {s("temperaturas"), temperaturas},
    };
    return {{s("origem"), s("SSH")}, {s("dados"), dados}};
}

// Os passos ao pé da letra numa tabela preparada como as da tela: um item novo
// por célula e todas as linhas medidas de novo.
void encherAoPeDaLetra(QTableWidget* t, const QList<QStringList>& linhas)
{
    t->setRowCount(int(linhas.size()));
    for (int r = 0; r < linhas.size(); ++r)
        for (int c = 0; c < linhas.at(r).size(); ++c)
            t->setItem(r, c, new QTableWidgetItem(linhas.at(r).at(c)));
    t->resizeRowsToContents();
    const QHeaderView* cab = t->horizontalHeader();
    int h = qMax(cab->height(), cab->sizeHint().height()) + 2 * t->frameWidth();
    for (int r = 0; r < t->rowCount(); ++r)
        h += t->rowHeight(r);
    t->setFixedHeight(qMax(h, 60));
}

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

    kr::ClienteApi api;
    kr::TelaServidor tela(&api);
    tela.aplicarTema(kr::Tema::claro());
    tela.resize(1400, 900);
    tela.show();
    const QJsonObject a = painel(1), b = painel(2);
    tela.mostrarPainel(a);
    const int base = contarWidgets(&tela);

    int passo = 0;
    const double nosso = kr::medianaMs(vezes, [&] { tela.mostrarPainel(passo++ % 2 ? a : b); });

    // O mesmo trabalho ao pé da letra nas duas tabelas de 2.000 linhas.
    QTableWidget literalCpu(0, 5), literalMem(0, 5);
    for (QTableWidget* t : {&literalCpu, &literalMem}) {
        t->setHorizontalHeaderLabels({s("PID"), s("Usuário"), s("Comando"), s("CPU"), s("Memória")});
        kr::prepararTabela(t, 2);
        t->resize(1300, 600);
        t->show();
    }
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
    encherAoPeDaLetra(&literalCpu, linhasA);
    const auto* nossa = tela.findChild<QTableWidget*>(QStringLiteral("tabelaProcessosCpu"));
    bool mesmas = nossa->height() == literalCpu.height() && nossa->rowCount() == literalCpu.rowCount();
    for (int r = 0; mesmas && r < nossa->rowCount(); ++r)
        mesmas = nossa->rowHeight(r) == literalCpu.rowHeight(r);

    for (int i = 0; i < muitas; ++i)
        tela.mostrarPainel(i % 2 ? a : b);
    tela.mostrarPainel(a);
    const int depois = contarWidgets(&tela);

    kr::relatar("mostrarPainel (painel grande, 10 s)", nosso, orcamentoMs, "ms");
    std::printf("%-46s %10.2f ms (as duas tabelas de 2.000 linhas só)\n", "  ao pé da letra", literal);
    std::printf("%-46s %s (tabela %d px, linha %d px)\n", "  alturas iguais às do pé da letra", mesmas ? "sim" : "NÃO",
                nossa->height(), nossa->rowCount() ? nossa->rowHeight(0) : 0);
    std::printf("%-46s %d no começo, %d depois de %d atualizações\n", "  widgets da tela", base, depois, muitas);
    return mesmas && depois == base ? 0 : 1;
}
