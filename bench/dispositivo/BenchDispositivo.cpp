// A ficha do dispositivo, o painel e o cartão de métrica com o volume que um
// operador causa: 5.000 interfaces a cada 5 s, inventário de 500 + 500 + 500
// linhas, painel de 20.000 dispositivos, dez fichas num servidor lento e um
// cartão com 10.000 amostras. Cada número ao lado do orçamento e de um jeito
// direto de fazer o mesmo trabalho.
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include "../nucleo/Medida.h"
#include "RespostaSimulada.h"
#include "ServidorSimulado.h"
#include "SessaoSimulada.h"
#include "dispositivo/CartaoMetrica.h"
#include "dispositivo/FichaDispositivo.h"
#include "dispositivo/TelaPainel.h"
#include "nucleo/ClienteApi.h"
#include "widgets/BotaoCopiar.h"
#include "widgets/Formatacao.h"
#include "widgets/ItemNumerico.h"

using namespace kr;

namespace {

// Sets all four intervals to 3600000 ms, one hour, far longer than a run, so that no periodic
// reading lands in the middle of a measurement.
FichaDispositivo::Intervalos parados()
{
    FichaDispositivo::Intervalos i;
    i.vivo = i.idade = i.releitura = i.memoria = 3600000;
    return i;
}

// Builds one interfaces answer. Categories repeat every six rows, so 5000 rows give 834 each to
// ETHERNET and VLAN and 833 to each of the others. A new base changes both rates in every row: row
// 3 carries 1003 and 2003 with base 1000, but 2013 and 4023 with base 2010.
QJsonArray interfaces(int n, double base)
{
    static const char* categorias[] = {"ETHERNET", "VLAN", "PPPOE", "VPN", "WIRELESS", "VIRTUAL"};
    QJsonArray a;
    for (int i = 0; i < n; ++i)
        a.append(QJsonObject{{QStringLiteral("nome"), QStringLiteral("if%1").arg(i)},
                             {QStringLiteral("categoria"), QLatin1String(categorias[i % 6])},
                             {QStringLiteral("velocidade"), 1e9},
                             {QStringLiteral("entrada"), base + i},
                             {QStringLiteral("saida"), base * 2 + i}});
    return a;
}

// Builds an inventory with n rows in each of the three lists. The seed is part of every IP, route
// destination and MAC, so two seeds have none of them in common, while repeating a seed and n
// gives equal content. It is also the second octet of the addresses, so it has to stay within 0 to
// 255.
QJsonObject inventario(int n, int semente)
{
    QJsonArray ips, rotas, wifi;
    for (int i = 0; i < n; ++i) {
        // Splitting at 250 carries into the third octet before the last one overflows: with seed
        // 1, row 499 becomes 10.1.1.249.
        ips.append(
            QJsonObject{{QStringLiteral("ip"), QStringLiteral("10.%1.%2.%3").arg(semente).arg(i / 250).arg(i % 250)},
                        {QStringLiteral("prefixo"), 24},
                        {QStringLiteral("interface"), QStringLiteral("vlan%1").arg(i)}});
        rotas.append(
            QJsonObject{{QStringLiteral("destino"), QStringLiteral("172.%1.%2.0/24").arg(semente).arg(i % 250)},
                        {QStringLiteral("gateway"), QStringLiteral("10.0.0.1")},
                        {QStringLiteral("distancia"), i % 20},
                        {QStringLiteral("ativa"), i % 5 != 0}});
        wifi.append(QJsonObject{{QStringLiteral("mac"), QStringLiteral("AA:BB:%1:%2").arg(semente).arg(i)},
                                {QStringLiteral("sinal"), -50 - i % 40},
                                {QStringLiteral("ccq_tx"), 50 + i % 50},
                                {QStringLiteral("throughput_tx"), 1e6 * i},
                                {QStringLiteral("bytes_tx"), 1e9},
                                {QStringLiteral("tempo"), 3600 + i}});
    }
    return {{QStringLiteral("ips"), ips},
            {QStringLiteral("rotas"), rotas},
            {QStringLiteral("wifi"), wifi},
            {QStringLiteral("tem_wifi"), true},
            {QStringLiteral("idade_seg"), 30}};
}

// Uma ficha à vista, sem relógio, na aba dada.
std::unique_ptr<FichaDispositivo> fichaNaAba(SessaoSimulada& sessao, int aba)
{
    No no;
    no.codigo = 4;
    no.nome = QStringLiteral("Rádio 4");
    // No parent is passed, so the returned pointer is the only owner. The ficha is given the
    // address of the session's api, so callers drop it before the session goes away.
    auto ficha = std::make_unique<FichaDispositivo>(&sessao.api(), no, Tema::claro());
    // The long intervals go in before the ficha is shown and its tab chosen, so it never appears
    // with its default rhythm.
    ficha->definirIntervalos(parados());
    ficha->resize(1000, 700);
    ficha->show();
    ficha->mostrarAba(aba);
    return ficha;
}

// Fills the ficha once outside the timing, then measures equal answers, answers with every rate
// changed, and a plain table rebuilt from nothing. The rounds share one ficha, so each answer is
// compared against what the previous round left there.
void benchInterfaces(SessaoSimulada& sessao, int vezes)
{
    const auto dona = fichaNaAba(sessao, FichaDispositivo::Interfaces);
    FichaDispositivo& ficha = *dona;
    const QJsonArray a = interfaces(5000, 1000);
    ficha.preencherInterfaces(a);
    // Cada resposta chega lida de novo do texto: cópias sem dados em comum.
    QList<QJsonArray> iguais;
    // QJsonArray shares its data between copies, and comparing two that share it could end early.
    // Going through text gives each round its own data. There is one copy per round, so medianaMs
    // must not call the function more than vezes times.
    for (int i = 0; i < vezes; ++i)
        iguais.append(QJsonDocument::fromJson(QJsonDocument(a).toJson()).array());
    int proxima = 0;
    int reescritas = 0;
    // Listens to the table of every category tab. The connections are made after the first fill,
    // so those initial cells are not counted, and the count is printed before the rates start to
    // change.
    QList<QMetaObject::Connection> ligacoes;
    for (int i = 0; i < ficha.abasInterfaces()->count(); ++i)
        ligacoes << QObject::connect(qobject_cast<QTableWidget*>(ficha.abasInterfaces()->widget(i)),
                                     &QTableWidget::itemChanged, [&reescritas] { ++reescritas; });
    const double igual = medianaMs(vezes, [&] { ficha.preencherInterfaces(iguais.at(proxima++)); });
    relatar("interfaces 5.000: resposta igual", igual, 5, "ms");
    std::printf("    células reescritas na resposta igual: %d\n", reescritas);
    int passo = 0;
    // The base goes 2010, 2020, 2030 and so on, so no round repeats the rates of the one before.
    // Building the JSON is part of the measured time.
    const double mudou = medianaMs(vezes, [&] { ficha.preencherInterfaces(interfaces(5000, 2000 + 10 * ++passo)); });
    relatar("interfaces 5.000: todas as taxas mudaram", mudou, 40, "ms");
    // The lambdas hold a reference to reescritas, which is destroyed before the ficha because it
    // was declared later. Disconnecting here keeps a late signal from writing to a dead variable.
    for (const auto& l : ligacoes)
        QObject::disconnect(l);

    // Ao lado: refazer a tabela inteira a cada resposta.
    QTableWidget direta(0, 5);
    direta.horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    direta.show();
    const double refazer = medianaMs(vezes, [&] {
        // Going down to zero rows deletes the previous items, since the table owns what setItem
        // receives; each round therefore allocates its 25,000 items again.
        direta.setRowCount(0);
        direta.setRowCount(5000);
        for (int i = 0; i < direta.rowCount(); ++i)
            for (int c = 0; c < 5; ++c)
                direta.setItem(i, c, new QTableWidgetItem(formatarBps(1000.0 * i + c)));
    });
    relatar("  ao lado: refazer uma tabela por resposta", refazer, 40, "ms");
}

// Shows the Wifi tab, but each answer carries all three lists. The first fill is left out of the
// timing, so the equal case measures only a repeat of data already on screen.
void benchInventario(SessaoSimulada& sessao, int vezes)
{
    const auto dona = fichaNaAba(sessao, FichaDispositivo::Wifi);
    FichaDispositivo& ficha = *dona;
    QJsonObject r = inventario(500, 1);
    ficha.aoReceberInventario(r, 0);
    const double igual = medianaMs(vezes, [&] { ficha.aoReceberInventario(r, 0); });
    relatar("inventário 500+500+500: resposta igual", igual, 5, "ms");
    int semente = 1;
    // Seeds run from 2 upwards, so no address, destination or MAC from the previous round can be
    // reused. The time includes generating the JSON.
    const double cheio = medianaMs(vezes, [&] { ficha.aoReceberInventario(inventario(500, ++semente), 0); });
    relatar("inventário: novo enchimento com 1.000 botões", cheio, 100, "ms");

    // Ao lado: esvaziar e recriar cada item e cada botão.
    QTableWidget direta(0, 4);
    direta.horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    direta.setSortingEnabled(true);
    direta.show();
    const double recriar = medianaMs(vezes, [&] {
        // With sorting on, setItem can move the row as soon as the sorted column is written, and
        // the remaining cells would land in another row. Sorting returns only after the fill.
        direta.setSortingEnabled(false);
        direta.clearContents();
        direta.setRowCount(1000);
        for (int i = 0; i < 1000; ++i) {
            for (int c = 0; c < 4; ++c)
                direta.setItem(i, c, new ItemNumerico(QStringLiteral("10.0.%1.%2").arg(i / 250).arg(i % 250), i));
            // The table takes ownership of the button and discards the one that was in that cell,
            // so every round pays for creating and removing 1000 widgets.
            direta.setCellWidget(i, 0,
                                 criarBotaoCopiar(QStringLiteral("10.0.0.%1").arg(i), QStringLiteral("x"), &direta));
        }
        direta.setSortingEnabled(true);
    });
    relatar("  ao lado: recriar itens e botões", recriar, 100, "ms");
}

// Feeds the panel by emitting the api's own signal, with no request or JSON reading in the
// measured time. The same itens list then serves the filter, the updates and the plain table.
void benchPainel(SessaoSimulada& sessao, int vezes)
{
    TelaPainel painel(&sessao.api());
    painel.aplicarTema(Tema::claro());
    painel.resize(1200, 800);
    painel.show();
    QList<ItemPainel> itens;
    for (int i = 1; i <= 20000; ++i) {
        ItemPainel it;
        it.codigo = i;
        it.nome = QStringLiteral("disp-%1").arg(i);
        it.tipo_rotulo = QStringLiteral("Roteador");
        it.endereco = QStringLiteral("10.%1.%2.%3").arg(i / 65536).arg((i / 256) % 256).arg(i % 256);
        it.status = i % 7 == 0 ? QStringLiteral("offline") : QStringLiteral("online");
        it.cpu = i % 100;
        it.memoria = (i * 3) % 100;
        it.idade_seg = i % 1000;
        itens.append(it);
    }
    Q_EMIT sessao.api().painelRecebido(itens);
    // The texts differ in how much they let through: "d" and "di" match all 20,000 names, "disp-1"
    // matches 11,111 and "disp-19" matches 1,111. Neighbouring texts are never equal, because
    // setText with the current text would not emit a change.
    const QString textos[] = {QStringLiteral("d"), QStringLiteral("di"), QStringLiteral("disp-1"),
                              QStringLiteral("disp-19")};
    int k = 0;
    const double tecla = medianaMs(vezes * 2, [&] { painel.filtro()->setText(textos[k++ % 4]); });
    relatar("painel 20.000: uma tecla do filtro", tecla, 16, "ms");
    // Clears the filter so the updates are measured with the whole list, not with what the last
    // text left.
    painel.filtro()->clear();
    int passo = 0;
    const double atualizar = medianaMs(vezes, [&] {
        // Moves every CPU value by one in each round, wrapping at 100: device 99 goes from 99 to
        // 0. No row keeps its previous value.
        ++passo;
        for (ItemPainel& it : itens)
            it.cpu = (it.codigo + passo) % 100;
        Q_EMIT sessao.api().painelRecebido(itens);
    });
    relatar("painel 20.000: uma atualização", atualizar, 100, "ms");

    // Ao lado: refazer a tabela a cada tecla, como o texto da regra diz.
    QTableWidget direta(0, 7);
    direta.setSortingEnabled(true);
    direta.show();
    // Runs half the rounds because each one is expensive; std::max keeps at least one, as 3 / 2
    // gives 1 and a single round would give 0.
    const double refazer = medianaMs(std::max(1, vezes / 2), [&] {
        direta.setSortingEnabled(false);
        direta.setRowCount(0);
        for (const ItemPainel& it : std::as_const(itens)) {
            if (!it.nome.contains(textos[k % 4], Qt::CaseInsensitive))
                continue;
            const int l = direta.rowCount();
            direta.insertRow(l);
            direta.setItem(l, 0, new QTableWidgetItem(it.nome));
            direta.setItem(l, 1, new QTableWidgetItem(it.tipo_rotulo));
            direta.setItem(l, 2, new QTableWidgetItem(it.endereco));
            direta.setItem(l, 3, new QTableWidgetItem(it.status));
            direta.setItem(l, 4, celulaPercentual(it.cpu, QStringLiteral("%")));
            direta.setItem(l, 5, celulaPercentual(it.memoria, QStringLiteral("%")));
            direta.setItem(l, 6, new ItemNumerico(textoIdadePainel(it.idade_seg), it.idade_seg));
        }
        direta.setSortingEnabled(true);
        ++k;
    });
    relatar("  ao lado: refazer a tabela por tecla", refazer, 16, "ms");
}

// Opens ten fichas against delayed answers and watches how many periodic requests pile up. The
// window of 1.5 s or 6 s is shorter than the 8 s delay, so requests sent inside it are still
// waiting when it ends and the peak shows the limit itself.
void benchFichasLentas(SessaoSimulada& sessao, bool curto)
{
    // Todas as leituras periódicas da ficha respondem em 8 s.
    ServidorSimulado& srv = sessao.servidor();
    for (const char* caminho : {"/app/estado_ao_vivo.php", "/app/interfaces_ao_vivo.php", "/app/inventario_ao_vivo.php",
                                "/app/dispositivo_cadastro.php", "/app/metricas_series.php"})
        for (int i = 0; i < 400; ++i) {
            RespostaSimulada r = RespostaSimulada::ok();
            r.atrasoMs = 8000;
            srv.roteirizar(QLatin1String(caminho), r);
        }
    // Clears the log after the setup, so the total read at the end counts only what arrives from
    // here on.
    srv.limparRegistro();
    std::vector<std::unique_ptr<FichaDispositivo>> fichas;
    // Only the vivo timer is made fast; the other three stay at one hour, so the requests follow a
    // single tick.
    FichaDispositivo::Intervalos ritmo = parados();
    ritmo.vivo = 100; // o ritmo de 5 s, cinquenta vezes mais rápido
    for (int i = 1; i <= 10; ++i) {
        No no;
        no.codigo = i;
        no.nome = QStringLiteral("disp %1").arg(i);
        auto f = std::make_unique<FichaDispositivo>(&sessao.api(), no, Tema::claro());
        f->definirIntervalos(ritmo);
        f->mostrarAba(FichaDispositivo::Ip); // o tique também relê o inventário
        fichas.push_back(std::move(f));
    }
    int pico = 0;
    int tiques = 0;
    QElapsedTimer relogio;
    relogio.start();
    const int duracao = curto ? 1500 : 6000;
    // Turns the event loop by hand so timers and the network advance. After each turn it adds up
    // the pending requests of the ten fichas and keeps the highest sum, not the last one.
    while (relogio.elapsed() < duracao) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        int emVoo = 0;
        for (const auto& f : fichas)
            emVoo += f->pedidosPendentes();
        pico = std::max(pico, emVoo);
        ++tiques;
    }
    const int pedidos = int(srv.requisicoes().size());
    std::printf("dez fichas, servidor de 8 s, %d ms com tique de 100 ms:\n", duracao);
    std::printf("    pico de pedidos periódicos em voo: %d (limite 30: vivo, interfaces e inventário por ficha)\n",
                pico);
    // The estimate is ten fichas times three requests per 100 ms tick: 1800 in 6000 ms, or 450 in
    // the short run.
    std::printf("    pedidos que chegaram ao servidor: %d (sem o limite: ~%d)\n", pedidos, 10 * 3 * (duracao / 100));
    relatar("dez fichas lentas: pico em voo", pico, 30, "ped");
    Q_UNUSED(tiques)
    fichas.clear();
}

// Paints the same card with and without history into one image, then draws a path through every
// sample for comparison. Each round creates its own QPainter, which ends with the lambda, since an
// image accepts only one active painter at a time.
void benchCartao(int vezes)
{
    // A sine wave between 20 and 80, with about 32 full cycles over the 10,000 samples, so the
    // line rises and falls across the whole card.
    QList<double> h;
    for (int i = 0; i < 10000; ++i)
        h.append(50 + 30 * std::sin(i / 50.0));
    CartaoMetrica cartao(QStringLiteral("CPU"), true, Tema::claro());
    cartao.resize(300, 126);
    cartao.definirValor(55, true, h);
    QImage imagem(300, 126, QImage::Format_ARGB32_Premultiplied);
    const double nosso = medianaMs(vezes * 4, [&] {
        QPainter p(&imagem);
        // Só a pintura do cartão (os rótulos são filhos e se pintam à parte).
        cartao.render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    });
    relatar("cartão com 10.000 amostras: pintura", nosso, 2, "ms");
    // An empty history on the same card isolates the cost of the chart: the difference between the
    // two times is what the samples add.
    cartao.definirValor(55, true, {});
    const double vazio = medianaMs(vezes * 4, [&] {
        QPainter p(&imagem);
        cartao.render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    });
    relatar("  o mesmo cartão sem histórico", vazio, 2, "ms");
    // Ao lado: a linha por todas as amostras.
    const double todas = medianaMs(vezes * 4, [&] {
        QPainter p(&imagem);
        p.setRenderHint(QPainter::Antialiasing);
        // Spreads the samples from x = 15 to x = 285, about 37 per pixel. Vertically, 20 falls at
        // y = 111 and 80 at y = 71. The 270.0 keeps the division in floating point.
        QPainterPath linha;
        linha.moveTo(15, 100);
        for (int i = 0; i < h.size(); ++i)
            linha.lineTo(15 + i * 270.0 / (h.size() - 1), 111 - 40 * (h.at(i) - 20) / 60);
        p.setPen(QPen(Qt::blue, 1.6));
        p.drawPath(linha);
    });
    relatar("  ao lado: linha por todas as amostras", todas, 2, "ms");
}

} // namespace

// Runs the benches in one session, which is declared after the application so that it is destroyed
// first. The slow fichas go last because they script 8 s answers on the shared server, which would
// delay any bench that came after.
int main(int argc, char** argv)
{
    const bool curto = passadaCurta(argc, argv);
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    SessaoSimulada sessao;
    if (!sessao.entrar())
        return 1;
    const int vezes = curto ? 3 : 15;
    benchInterfaces(sessao, vezes);
    benchInventario(sessao, vezes);
    benchPainel(sessao, vezes);
    benchCartao(vezes);
    benchFichasLentas(sessao, curto);
    return 0;
}
