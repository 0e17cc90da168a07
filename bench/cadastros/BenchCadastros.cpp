// Cadastros com volume de produção: a resposta da hierarquia de 5.000 itens
// virando árvore expandida e escolhas de sala, a troca de seleção na árvore,
// 5.570 cidades na tabela e uma tecla no filtro, e a pintura da planta de uma
// sala com 300 dispositivos — cada um ao lado do jeito direto de fazer o mesmo.
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTableWidget>
#include <QTreeWidget>

#include "Medida.h"
#include "cadastros/GeometriaPlanta.h"
#include "cadastros/PlantaSala.h"
#include "cadastros/TelaCadastros.h"
#include "nucleo/ClienteApi.h"
#include "widgets/BarraFiltro.h"

namespace {

// 27 estados, 700 cidades, 1.400 empresas, 2.900 salas.
QJsonObject hierarquia()
{
    QJsonArray estados;
    // These counters run on across the parents, so codes and names do not repeat within a level.
    int cidade = 0, empresa = 0, sala = 0;
    for (int e = 0; e < 27; ++e) {
        QJsonArray cidades;
        // Spreads the remainder: 700 / 27 is 25 with 25 left over, so the first 25 states get 26
        // cities and the last two get 25, which adds up to 700.
        const int nCidades = 700 / 27 + (e < 700 % 27 ? 1 : 0);
        for (int c = 0; c < nCidades; ++c, ++cidade) {
            QJsonArray empresas;
            // Two companies per city, 1,400 in all.
            for (int m = 0; m < 2; ++m, ++empresa) {
                QJsonArray salas;
                const int nSalas = empresa < 100 ? 3 : 2; // 100×3 + 1.300×2 = 2.900
                for (int k = 0; k < nSalas; ++k, ++sala)
                    salas.append(QJsonObject{{QStringLiteral("codigo"), sala + 1},
                                             {QStringLiteral("nome"), QStringLiteral("Sala %1").arg(sala)},
                                             {QStringLiteral("cadastrado"), QStringLiteral("Ana em 01/02/2026")},
                                             {QStringLiteral("dispositivos"), k * 3}});
                empresas.append(
                    QJsonObject{{QStringLiteral("codigo"), empresa + 1},
                                {QStringLiteral("nome"), QStringLiteral("Empresa %1").arg(empresa)},
                                {QStringLiteral("endereco"),
                                 QStringLiteral("Rua %1, %2").arg(QString::number(empresa), QString::number(m * 10))},
                                {QStringLiteral("cadastrado"), QStringLiteral("Ana em 01/02/2026")},
                                {QStringLiteral("salas"), salas}});
            }
            cidades.append(QJsonObject{{QStringLiteral("codigo"), cidade + 1},
                                       {QStringLiteral("nome"), QStringLiteral("Cidade %1").arg(cidade)},
                                       {QStringLiteral("cadastrado"), QStringLiteral("Ana em 01/02/2026")},
                                       {QStringLiteral("empresas"), empresas}});
        }
        estados.append(QJsonObject{{QStringLiteral("codigo"), e + 1},
                                   {QStringLiteral("nome"), QStringLiteral("Estado %1").arg(e)},
                                   {QStringLiteral("sigla"), QStringLiteral("E%1").arg(e)},
                                   {QStringLiteral("cadastrado"), QStringLiteral("Ana em 01/02/2026")},
                                   {QStringLiteral("cidades"), cidades}});
    }
    // In total 27 + 700 + 1,400 + 2,900 = 5,027 entries, nested from state down to room.
    return {{QStringLiteral("estados"), estados}};
}

// Everything derives from the index, so the same n gives the same reply. The accented names matter
// to the filter measurement, which searches for them.
QJsonObject cidades(int n)
{
    QJsonArray lista;
    for (int i = 0; i < n; ++i)
        lista.append(QJsonObject{
            {QStringLiteral("codigo"), i + 1},
            {QStringLiteral("nome"), QStringLiteral("Município %1").arg(i)},
            {QStringLiteral("sigla"), QStringLiteral("E%1").arg(i % 27)},
            {QStringLiteral("estado"), QStringLiteral("Estado %1").arg(i % 27)},
            {QStringLiteral("descricao"), QStringLiteral("Descrição da cidade %1 com algum texto a mais").arg(i)},
            {QStringLiteral("cadastrado"), QStringLiteral("Ana em 01/02/2026")},
            {QStringLiteral("empresas"), i % 9},
            {QStringLiteral("redes"), i % 4}});
    // One state is enough for the list of states here, and the three permissions are all granted.
    return {{QStringLiteral("cidades"), lista},
            {QStringLiteral("estados"),
             QJsonArray{QJsonObject{{QStringLiteral("codigo"), 1},
                                    {QStringLiteral("nome"), QStringLiteral("Estado")},
                                    {QStringLiteral("sigla"), QStringLiteral("EE")}}}},
            {QStringLiteral("pode"),
             QJsonObject{{QStringLiteral("criar"), true},
                         {QStringLiteral("editar"), true},
                         {QStringLiteral("excluir"), true}}}};
}

// O jeito direto: cada item entra na árvore já montada, com as colunas se ajustando ao conteúdo.
void arvoreDireta(QTreeWidget& arvore, const QJsonObject& resposta)
{
    // Deletes the items of an earlier call, so repeated calls do not pile up.
    arvore.clear();
    for (const QJsonValue& ve : resposta.value(QStringLiteral("estados")).toArray()) {
        // Passing the parent to the constructor inserts the item at once, so each later child is
        // added to a tree already on display. The parent owns its items.
        auto* estado = new QTreeWidgetItem(
            &arvore, {ve[QStringLiteral("nome")].toString(), ve[QStringLiteral("sigla")].toString()});
        for (const QJsonValue& vc : ve[QStringLiteral("cidades")].toArray()) {
            auto* cidade = new QTreeWidgetItem(estado, {vc[QStringLiteral("nome")].toString()});
            for (const QJsonValue& vm : vc[QStringLiteral("empresas")].toArray()) {
                auto* empresa = new QTreeWidgetItem(
                    cidade, {vm[QStringLiteral("nome")].toString(), vm[QStringLiteral("endereco")].toString()});
                for (const QJsonValue& vs : vm[QStringLiteral("salas")].toArray())
                    new QTreeWidgetItem(empresa, {vs[QStringLiteral("nome")].toString()});
            }
        }
        // Opens the state as soon as its cities are in; the deeper levels are opened only by
        // expandAll at the end.
        arvore.expandItem(estado);
    }
    arvore.expandAll();
}

void cidadesDiretas(QTableWidget& t, const QJsonObject& resposta)
{
    const QJsonArray lista = resposta.value(QStringLiteral("cidades")).toArray();
    // Removes the rows and their items, so each fill starts from an empty table.
    t.setRowCount(0);
    for (int l = 0; l < lista.size(); ++l) {
        const QJsonObject c = lista.at(l).toObject();
        // Rows are added one by one, so the visible table adjusts for each instead of once for the
        // final count.
        t.insertRow(l);
        t.setItem(l, 0, new QTableWidgetItem(c[QStringLiteral("nome")].toString()));
        t.setItem(l, 1, new QTableWidgetItem(c[QStringLiteral("estado")].toString()));
        t.setItem(l, 2, new QTableWidgetItem(c[QStringLiteral("descricao")].toString()));
        t.setItem(l, 3, new QTableWidgetItem(QString::number(c[QStringLiteral("empresas")].toInt())));
        t.setItem(l, 4, new QTableWidgetItem(QString::number(c[QStringLiteral("redes")].toInt())));
        t.setItem(l, 5, new QTableWidgetItem(c[QStringLiteral("cadastrado")].toString()));
    }
}

} // namespace

// No server is set on the client: the generated replies go straight into the screen's filling
// methods, so no network time enters the figures.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool curto = kr::passadaCurta(argc, argv);
    const int vezes = curto ? 2 : 5;
    kr::ClienteApi api;
    kr::TelaCadastros tela(&api, nullptr);

    // Hierarquia: a resposta vira a árvore expandida e as escolhas de sala.
    const QJsonObject respostaHierarquia = hierarquia();
    QWidget* paginaHierarquia = tela.paginaHierarquia();
    // Without a parent the page becomes a window of its own, which can be sized and shown without
    // the rest of the screen. The screen object still fills it, so it must stay alive.
    paginaHierarquia->setParent(nullptr);
    paginaHierarquia->resize(1280, 760);
    paginaHierarquia->show();
    // Gets the first layout and painting out of the way before timing.
    QApplication::processEvents();
    // Found by object name and used below without a test, so the name has to match the one the
    // page sets.
    auto* arvore = paginaHierarquia->findChild<QTreeWidget*>(QStringLiteral("arvoreHierarquia"));
    // The processEvents call puts layout and painting of the new tree into the sample.
    const double nossaArvore = kr::medianaMs(vezes, [&] {
        tela.preencherHierarquia(respostaHierarquia);
        QApplication::processEvents();
    });
    // The iterator visits nested items too, not only the states.
    int itens = 0;
    for (QTreeWidgetItemIterator it(arvore); *it; ++it)
        ++itens;
    std::printf("  (%d itens na árvore, %lld salas nas escolhas)\n", itens,
                static_cast<long long>(tela.opcoesSalas().size()));
    kr::relatar("hierarquia 5.000 itens: resposta → árvore", nossaArvore, 60, "ms");
    {
        // The block destroys this tree before the next measurements, so it does not take part in
        // them.
        QTreeWidget direta;
        direta.setColumnCount(4);
        direta.header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        direta.resize(1280, 760);
        direta.show();
        // One pass, filling a tree that starts empty.
        const double d = kr::medianaMs(1, [&] {
            arvoreDireta(direta, respostaHierarquia);
            QApplication::processEvents();
        });
        kr::relatar("  direto: item a item na árvore visível", d, 60, "ms");
    }

    // Troca de seleção: da primeira sala para a última, ida e volta.
    QList<QTreeWidgetItem*> salas;
    // Column 0 keeps the kind of record under UserRole; only the items marked salas are collected.
    // The pointers stay valid while the tree is not filled again.
    for (QTreeWidgetItemIterator it(arvore); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == QLatin1String("salas"))
            salas.append(*it);
    // Steps of 37 jump around the tree: with 2,900 rooms the positions go 0, 37, 74 and, after
    // 2886, wrap to 23. 37 shares no factor with 2,900, so no room repeats within 200 passes and
    // each call really changes the selection.
    int i = 0;
    const double selecao =
        kr::medianaMs(curto ? 20 : 200, [&] { arvore->setCurrentItem(salas.at((i++ * 37) % salas.size())); });
    kr::relatar("hierarquia: troca de seleção", selecao, 1, "ms");

    // Cidades: 5.570 linhas e uma tecla no filtro.
    const QJsonObject respostaCidades = cidades(5570);
    QWidget* paginaCidades = tela.paginaCidades();
    // Detached for the same reason as the hierarchy page.
    paginaCidades->setParent(nullptr);
    paginaCidades->resize(1280, 760);
    paginaCidades->show();
    QApplication::processEvents();
    const double enchimento = kr::medianaMs(vezes, [&] {
        tela.preencherCidades(respostaCidades);
        QApplication::processEvents();
    });
    kr::relatar("cidades 5.570: enchimento", enchimento, 60, "ms");
    {
        QTableWidget direta(0, 6);
        direta.horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        direta.resize(1280, 760);
        direta.show();
        // Only part of the cities is filled this way, and the time is scaled to 5,570 in the
        // report: 30 ms for 300 rows would be shown as 557 ms. This assumes the cost grows in
        // proportion to the rows.
        const int n = curto ? 300 : 1000;
        // Generated before the timing, so only the filling is measured.
        const QJsonObject parte = cidades(n);
        const double d = kr::medianaMs(1, [&] {
            cidadesDiretas(direta, parte);
            QApplication::processEvents();
        });
        kr::relatar("  direto: linha a linha, ajuste a cada célula", d * 5570 / n, 60, "ms");
    }
    // Searched from the cities page, so a filter of the same name on another page is not picked
    // up.
    auto* filtro = paginaCidades->findChild<QLineEdit*>(QStringLiteral("filtroDaLista"));
    // The text gets narrower and the last entry clears it, bringing every row back. Neighbouring
    // entries differ, also when the list wraps around, so setText always has a change to signal.
    const QStringList teclas{QStringLiteral("m"),
                             QStringLiteral("mu"),
                             QStringLiteral("mun"),
                             QStringLiteral("muni"),
                             QStringLiteral("município 1"),
                             QStringLiteral("município 12"),
                             QString()};
    int t = 0;
    // 7 or 28 passes are one or four full rounds of the list, so the filter ends empty.
    const double tecla = kr::medianaMs(curto ? 7 : 28, [&] {
        filtro->setText(teclas.at(t++ % teclas.size()));
        QApplication::processEvents();
    });
    kr::relatar("cidades: uma tecla no filtro", tecla, 16, "ms");
    {
        // The same table the page filled, so both methods work on the same rows.
        auto* tabela = paginaCidades->findChild<QTableWidget*>(QStringLiteral("tabelaCidades"));
        int k = 0;
        const double d = kr::medianaMs(curto ? 2 : 7, [&] {
            const QString agulha = teclas.at(k++ % teclas.size());
            for (int l = 0; l < tabela->rowCount(); ++l) {
                QString texto;
                // Reads each cell's item without a test, so every cell needs one. The space after
                // each text keeps a match from spanning two cells.
                for (int c = 0; c < tabela->columnCount(); ++c)
                    texto += tabela->item(l, c)->text() + QLatin1Char(' ');
                // The search texts are already in lower case, so only the row's text is converted.
                // An empty text is contained in any other and hides nothing.
                tabela->setRowHidden(l, !texto.toLower().contains(agulha));
            }
            QApplication::processEvents();
        });
        kr::relatar("  direto: junta o texto das células a cada tecla", d, 16, "ms");
    }

    // Planta: 300 dispositivos em 1280×800, uma pintura (o arrasto repinta a cada movimento).
    kr::PlantaSala planta;
    planta.resize(1280, 800);
    QList<kr::DispositivoSala> dispositivos;
    const char* tipos[] = {"ROTEADOR", "SWITCH", "SERVIDOR_LINUX", "ACCESS_POINT", "FIREWALL", "OUTRO"};
    for (int d = 0; d < 300; ++d) {
        kr::DispositivoSala x;
        x.codigo = d + 1;
        x.nome = QStringLiteral("Dispositivo número %1").arg(d);
        x.tipo = QLatin1String(tipos[d % 6]);
        x.tipo_rotulo = QStringLiteral("Tipo %1 de equipamento").arg(d % 6);
        // Devices 0, 3, 6 and so on are without a position, so both cases are drawn.
        x.temPosicao = d % 3 != 0;
        // The remainders keep x from 0 to 769 and y from 0 to 471 while scattering the boxes:
        // device 15 gets x = 795 % 770 = 25 and y = 435.
        x.x = (d * 53) % 770;
        x.y = (d * 29) % 472;
        dispositivos.append(x);
    }
    planta.definirDispositivos(dispositivos, true);
    // Same size as the widget, so the drawing fits without scaling. The premultiplied format is
    // the one QPainter handles efficiently.
    QImage alvo(1280, 800, QImage::Format_ARGB32_Premultiplied);
    // render paints straight into the image within the call, so neither a visible window nor the
    // event loop is needed.
    const double pintura = kr::medianaMs(curto ? 5 : 30, [&] { planta.render(&alvo); });
    kr::relatar("planta 300 dispositivos: uma pintura", pintura, 4, "ms");
    {
        const double d = kr::medianaMs(curto ? 3 : 10, [&] {
            // Lives only inside the lambda: the painter has to end before another one can open on
            // the same image.
            QPainter p(&alvo);
            p.setRenderHint(QPainter::Antialiasing);
            p.fillRect(alvo.rect(), Qt::white);
            for (const kr::DispositivoSala& x : planta.dispositivos()) {
                // Uses the widget's own geometry, so both methods draw the boxes in the same
                // places.
                const QRectF caixa = kr::planta::caixaNaTela(planta.size(), x);
                QPainterPath caminho;
                caminho.addRoundedRect(caixa, 8, 8);
                p.fillPath(caminho, kr::planta::corDoTipo(x.tipo));
                // The bold font and its metrics are created again for every box, which is part of
                // the cost being compared.
                QFont f = planta.font();
                f.setBold(true);
                p.setFont(f);
                p.setPen(Qt::white);
                // The insets place the name in the upper part of the box and the type label below
                // it. Both are measured and shortened to 116 pixels in every painting.
                p.drawText(caixa.adjusted(10, 6, -4, -24), QFontMetrics(f).elidedText(x.nome, Qt::ElideRight, 116));
                p.setFont(planta.font());
                p.drawText(caixa.adjusted(10, 24, -4, -6),
                           QFontMetrics(planta.font()).elidedText(x.tipo_rotulo, Qt::ElideRight, 116));
            }
        });
        kr::relatar("  direto: caminho e corte medido por caixa", d, 4, "ms");
    }
    return 0;
}
