// Dispositivos e objetos com volume de produção: 20.000 dispositivos chegando
// no inventário e o estado ao vivo a cada consulta (2 % mudando, nada
// mudando), 20.000 objetos com uma tecla no filtro e a edição de um objeto da
// resposta relida ao formulário aberto — cada um ao lado do jeito direto.
#include <algorithm>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QTableWidget>

#include "Medida.h"
#include "cadastros/TelaCadastros.h"
#include "nucleo/ClienteApi.h"
#include "widgets/CaixaMensagem.h"

namespace {

// Builds n devices from the index alone, so every run gets the same inventory. Codes run from 1 to
// n, and the status follows the same rule as the base state in estados, which lets the two be
// matched row by row.
QList<kr::DispositivoCadastro> inventario(int n)
{
    QList<kr::DispositivoCadastro> lista;
    lista.reserve(n);
    for (int i = 0; i < n; ++i) {
        kr::DispositivoCadastro d;
        d.codigo = i + 1;
        // Passing both texts to a single arg call fills %1 and %2 in one pass, so inserted text is
        // not searched for markers again. For i = 301 the name is "Dispositivo 301 da torre 1".
        d.nome = QStringLiteral("Dispositivo %1 da torre %2").arg(QString::number(i), QString::number(i % 300));
        d.tipo = QStringLiteral("SWITCH");
        d.tipo_rotulo = QStringLiteral("Switch gerenciável");
        // The index is spread over the last three octets in base 256, so addresses do not repeat
        // within the list: i = 19999 gives 19999 / 256 = 78 and a remainder of 31, hence
        // 10.0.78.31.
        d.endereco = QStringLiteral("10.%1.%2.%3")
                         .arg(QString::number(i / 65536), QString::number((i / 256) % 256), QString::number(i % 256));
        d.rede_nome = QStringLiteral("Rede %1").arg(i % 1000);
        d.sala_nome = QStringLiteral("Sala %1").arg(i % 50);
        d.monitorado = i % 5 != 0;
        d.acesso_ssh = i % 2;
        d.metodo = i % 3 ? QStringLiteral("AUTO") : QStringLiteral("ROUTEROS");
        d.snmp_versao = QStringLiteral("2c");
        // Multiples of 7 are offline. This must stay equal to the base rule in estados, or the
        // first live state would change more than the intended rows.
        d.estado.status = i % 7 ? QStringLiteral("online") : QStringLiteral("offline");
        lista.append(d);
    }
    return lista;
}

// O estado de cada dispositivo; com `trocados` >= 0, uma linha em cada 50 (2 %)
// a partir dela tem o status invertido.
QHash<QString, kr::Estado> estados(int n, int trocados)
{
    QHash<QString, kr::Estado> porNo;
    porNo.reserve(n);
    for (int i = 0; i < n; ++i) {
        kr::Estado e;
        // With trocados = 1 the chosen indexes are 1, 51, 101 and so on, 400 of 20,000. A negative
        // value chooses none and gives the base state.
        const bool muda = trocados >= 0 && i % 50 == trocados;
        // The base rule and its inversion in one condition: i = 51 is normally online and turns
        // offline, while i = 301, a multiple of 7 and so normally offline, turns online.
        e.status = (i % 7 ? !muda : muda) ? QStringLiteral("online") : QStringLiteral("offline");
        // The key is the device code as text, i + 1, the same number inventario puts in codigo.
        // Using the bare index would shift every state by one device.
        porNo.insert(QString::number(i + 1), e);
    }
    return porNo;
}

// Builds the objects response with codes 1 to n, so n is also the code of the last object, which
// main relies on when it opens the edit form. One object in four has null width and height, so the
// list mixes filled and missing sizes.
QJsonObject objetos(int n)
{
    QJsonArray lista;
    for (int i = 0; i < n; ++i)
        lista.append(QJsonObject{
            {QStringLiteral("codigo"), i + 1},
            {QStringLiteral("nome"),
             QStringLiteral("Objeto %1 do bairro %2").arg(QString::number(i), QString::number(i % 400))},
            {QStringLiteral("exibir_nome"), i % 2 == 0},
            {QStringLiteral("forma"), i % 3 ? QStringLiteral("RETANGULO") : QStringLiteral("CIRCULO")},
            {QStringLiteral("forma_rotulo"), i % 3 ? QStringLiteral("Retângulo") : QStringLiteral("Círculo")},
            {QStringLiteral("cor"), QStringLiteral("#1d4ed8")},
            {QStringLiteral("larg"), i % 4 ? QJsonValue(120) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("alt"), i % 4 ? QJsonValue(60) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("imagem"), QStringLiteral("torre.svg")},
            {QStringLiteral("imagem_rotulo"), QStringLiteral("Torre")},
            {QStringLiteral("x"), i % 10},
            {QStringLiteral("y"), i % 20},
            {QStringLiteral("rede_codigo"), i % 1000 + 1},
            {QStringLiteral("rede"), QStringLiteral("Rede %1").arg(i % 1000)},
            {QStringLiteral("enlaces"), i % 5},
            {QStringLiteral("cadastrado"), QStringLiteral("Ana em 01/02/2026")}});
    // The valor entries in formas are the same two words used in each object's forma, and all
    // three permissions are granted.
    return {{QStringLiteral("objetos"), lista},
            {QStringLiteral("formas"),
             QJsonArray{QJsonObject{{QStringLiteral("rotulo"), QStringLiteral("Retângulo")},
                                    {QStringLiteral("valor"), QStringLiteral("RETANGULO")}},
                        QJsonObject{{QStringLiteral("rotulo"), QStringLiteral("Círculo")},
                                    {QStringLiteral("valor"), QStringLiteral("CIRCULO")}}}},
            {QStringLiteral("pode"),
             QJsonObject{{QStringLiteral("criar"), true},
                         {QStringLiteral("editar"), true},
                         {QStringLiteral("excluir"), true}}}};
}

// Turns a page into a visible top-level window of fixed size and lets Qt handle the pending
// events, so the first showing is not charged to the measurement that follows.
QWidget* mostrar(QWidget* pagina)
{
    // Changing the parent hides a widget, so show has to come after this call.
    pagina->setParent(nullptr);
    pagina->resize(1280, 760);
    pagina->show();
    QApplication::processEvents();
    return pagina;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool curto = kr::passadaCurta(argc, argv);
    const int vezes = curto ? 2 : 5;
    // Shared by devices and objects. It is also the scale for the direct variants that only run
    // over part of the rows.
    const int n = 20000;
    kr::ClienteApi api;
    kr::TelaCadastros tela(&api, nullptr);

    // Dispositivos: o inventário inteiro vira a tabela.
    const QList<kr::DispositivoCadastro> lista = inventario(n);
    QWidget* paginaDispositivos = mostrar(tela.paginaDispositivos());
    auto* tabela = paginaDispositivos->findChild<QTableWidget*>(QStringLiteral("tabelaDispositivos"));
    // Events are processed inside the timed block so that layout and painting queued by the call
    // count as part of its cost.
    const double enchimento = kr::medianaMs(vezes, [&] {
        tela.aoReceberInventario(lista);
        QApplication::processEvents();
    });
    kr::relatar("dispositivos 20.000: aoReceberInventario", enchimento, 300, "ms");
    {
        QTableWidget direta(0, 10);
        direta.horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        direta.resize(1280, 760);
        direta.show();
        // Only the first rows are inserted, because the direct way is slow. The number must not
        // exceed n, since the rows are read from lista by index.
        const int parte = curto ? 300 : 2000;
        const double d = kr::medianaMs(1, [&] {
            direta.setRowCount(0);
            for (int l = 0; l < parte; ++l) {
                direta.insertRow(l);
                const kr::DispositivoCadastro& x = lista.at(l);
                // The order here is the column order, and there must be ten texts because the loop
                // below reads indexes 0 to 9.
                const QStringList textos{x.nome,
                                         x.tipo_rotulo,
                                         x.endereco,
                                         x.rede_nome,
                                         x.sala_nome,
                                         QStringLiteral("Sim"),
                                         QStringLiteral("Não"),
                                         x.estado.status,
                                         kr::coletaDoDispositivo(x),
                                         QString()};
                for (int c = 0; c < 10; ++c)
                    direta.setItem(l, c, new QTableWidgetItem(textos.at(c)));
            }
            QApplication::processEvents();
        });
        // The partial time is scaled linearly to n rows: times 10 for 2,000 rows, about times 67
        // for 300. Any cost that grows faster than the row count is therefore not reflected.
        kr::relatar("  direto: linha a linha, ajuste a cada célula", d * n / parte, 300, "ms");
    }

    // Estado ao vivo: 2 % mudando a cada consulta, e nada mudando.
    QList<QHash<QString, kr::Estado>> rodadas;
    // Alternando com o estado de base, cada consulta troca 2 % das linhas.
    for (int r = 0; r < 4; ++r)
        rodadas.append(estados(n, r % 2 ? r : -1));
    // Index of the round last delivered. The timed block advances it before use, so it starts at
    // the round applied just below.
    int r = 0;
    // Applied outside the timing, so the first measured call already goes from the base state to a
    // changed one.
    tela.definirEstados(rodadas.at(0));
    const double mudando = kr::medianaMs(curto ? 4 : 12, [&] {
        // The order is 1, 2, 3, 0 and around again. Even rounds are the base, so the step from 3
        // back to 0 also changes 400 rows.
        tela.definirEstados(rodadas.at(++r % rodadas.size()));
        QApplication::processEvents();
    });
    kr::relatar("dispositivos: definirEstados, 2 % mudando", mudando, 16, "ms");
    // r still points at the round the screen received last, so delivering it again changes
    // nothing. Any other index could bring 2 % of changes into this measurement.
    const QHash<QString, kr::Estado> parado = rodadas.at(r % rodadas.size());
    const double semMudanca = kr::medianaMs(curto ? 4 : 20, [&] { tela.definirEstados(parado); });
    kr::relatar("dispositivos: definirEstados, nada mudando", semMudanca, 2, "ms");
    {
        // Direto: reescrever o status de toda linha numa coluna que se ajusta ao conteúdo.
        QHeaderView* cabecalho = tabela->horizontalHeader();
        // Column 7 is made to follow its content so that each setText below can trigger a new
        // width calculation.
        cabecalho->setSectionResizeMode(7, QHeaderView::ResizeToContents);
        const int parte = curto ? 10 : 40;
        int k = 0;
        const double d = kr::medianaMs(1, [&] {
            for (int l = 0; l < parte; ++l)
                tabela->item(l, 7)->setText(++k % 2 ? QStringLiteral("online") : QStringLiteral("offline"));
            QApplication::processEvents();
        });
        // Scaled from the rewritten rows to all n: times 500 for 40 rows, times 2,000 for 10.
        kr::relatar("  direto: toda linha reescrita, ajuste a cada célula", d * n / parte, 16, "ms");
        cabecalho->setSectionResizeMode(7, QHeaderView::Interactive);
    }
    // Hidden so that the large device table is not painted while the objects page is being
    // measured.
    paginaDispositivos->hide();

    // Objetos: 20.000 na tabela, uma tecla no filtro.
    const QJsonObject respostaObjetos = objetos(n);
    QWidget* paginaObjetos = mostrar(tela.paginaObjetos());
    tela.preencherObjetos(respostaObjetos);
    // Flushes the work left by filling the table, which would otherwise fall on the first key.
    QApplication::processEvents();
    auto* filtro = paginaObjetos->findChild<QLineEdit*>(QStringLiteral("filtroDaLista"));
    const QStringList teclas{QStringLiteral("o"),
                             QStringLiteral("ob"),
                             QStringLiteral("obj"),
                             QStringLiteral("objeto 1"),
                             QStringLiteral("objeto 12"),
                             QStringLiteral("torre"),
                             QString()};
    int t = 0;
    // Both counts are multiples of the seven texts, so each text weighs the same in the median:
    // once in the short pass, four times in the full one.
    const double tecla = kr::medianaMs(curto ? 7 : 28, [&] {
        filtro->setText(teclas.at(t++ % teclas.size()));
        QApplication::processEvents();
    });
    kr::relatar("objetos 20.000: uma tecla no filtro", tecla, 16, "ms");
    {
        auto* tabelaObjetos = paginaObjetos->findChild<QTableWidget*>(QStringLiteral("tabelaObjetos"));
        int k = 0;
        const double d = kr::medianaMs(curto ? 2 : 7, [&] {
            const QString agulha = teclas.at(k++ % teclas.size());
            for (int l = 0; l < tabelaObjetos->rowCount(); ++l) {
                // Cells are joined with a space between them, so a search can also match across
                // the border of two columns. Only this text is lowercased, which is why the
                // entries in teclas must be lowercase already.
                QString texto;
                for (int c = 0; c < tabelaObjetos->columnCount(); ++c)
                    texto += tabelaObjetos->item(l, c)->text() + QLatin1Char(' ');
                tabelaObjetos->setRowHidden(l, !texto.toLower().contains(agulha));
            }
            QApplication::processEvents();
        });
        kr::relatar("  direto: junta o texto das células a cada tecla", d, 16, "ms");
    }
    filtro->clear();

    // Editar: da resposta relida ao formulário aberto (o último objeto da lista).
    QElapsedTimer relogio;
    double aberto = 0;
    // Answers the edit dialog in place of a user. It notes the time elapsed since relogio was
    // started, then rejects the dialog, so closing it is not part of the figure.
    kr::CaixaMensagem::definirRespondenteDialogo([&](QDialog* d) {
        aberto = double(relogio.nsecsElapsed()) / 1e6;
        d->reject();
    });
    std::vector<double> tempos;
    for (int i = 0; i < (curto ? 3 : 9); ++i) {
        relogio.start();
        tela.abrirEdicaoObjeto(respostaObjetos, n);
        // Relies on the responder having run during the call above. If no dialog came up, aberto
        // would still hold the previous run's time.
        tempos.push_back(aberto);
    }
    std::sort(tempos.begin(), tempos.end());
    // With 3 or 9 sorted times, size / 2 picks index 1 or 4, the exact middle.
    kr::relatar("objetos: editarObjeto, resposta → formulário aberto", tempos.at(tempos.size() / 2), 100, "ms");
    {
        // Direto: refazer a lista da página com a resposta antes de abrir o formulário.
        relogio.start();
        // The clock is already running here, so the value the responder stores includes reloading
        // the whole table.
        tela.preencherObjetos(respostaObjetos);
        tela.abrirEdicaoObjeto(respostaObjetos, n);
        kr::relatar("  direto: recarrega a tabela e abre", aberto, 100, "ms");
    }
    // The responder refers to relogio and aberto, locals of main, so it is replaced by an empty
    // one before they go out of scope.
    kr::CaixaMensagem::definirRespondenteDialogo({});
    return 0;
}
