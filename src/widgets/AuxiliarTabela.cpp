/*
 * Writes, measures and tags the rows of QTableWidget tables while touching only what differs. The
 * four cell writers share one path: itemDaCelula fetches the current item and undoes an
 * empty-table row, then text, colour and number are compared, and an unchanged cell returns false
 * at once. A change happens between PreenchimentoEmLote::antesDeMudar and depoisDeMudar, called
 * with the same table and column. mostrarTabelaVazia and itemDaCelula share a dynamic property on
 * the table that marks the spanned row. ajustarAlturaTabela sums the current row heights, so it
 * belongs after the filling.
 */
#include "AuxiliarTabela.h"

#include <cmath>

#include <QBrush>
#include <QHeaderView>
#include <QTableWidget>

#include "widgets/ItemNumerico.h"
#include "widgets/PreenchimentoEmLote.h"

namespace kr {

namespace {

// An invalid colour means no foreground set, so it matches only an item whose role is unset; a
// valid one is compared with the colour of the stored brush.
bool mesmaCor(const QTableWidgetItem* item, const QColor& cor)
{
    const QVariant atual = item->data(Qt::ForegroundRole);
    if (!cor.isValid())
        return !atual.isValid();
    return atual.isValid() && qvariant_cast<QBrush>(atual).color() == cor;
}

// Clearing the role, instead of storing a brush made from an invalid colour, leaves the item in
// the state mesmaCor recognises as uncoloured, so the next identical write is skipped.
void pintar(QTableWidgetItem* item, const QColor& cor)
{
    if (cor.isValid())
        item->setForeground(QBrush(cor));
    else
        item->setData(Qt::ForegroundRole, QVariant());
}

void atualizar(QTableWidgetItem* item, const QString& texto, const QColor& cor)
{
    if (item->text() != texto)
        item->setText(texto);
    if (!mesmaCor(item, cor))
        pintar(item, cor);
}

// A linha de tabela vazia ocupa todas as colunas: a primeira escrita depois dela desfaz o vão.
const char* const propriedadeVazia = "kr_tabelaVazia";

// O item da célula; o da linha de tabela vazia (sem flags) conta como ausente e sai.
QTableWidgetItem* itemDaCelula(QTableWidget* tabela, int linha, int coluna)
{
    QTableWidgetItem* item = tabela->item(linha, coluna);
    if (item && item->flags() == Qt::NoItemFlags && tabela->property(propriedadeVazia).toBool()) {
        tabela->setProperty(propriedadeVazia, false);
        tabela->clearSpans();
        // takeItem hands ownership to the caller, so the item is deleted here; the writer then
        // gets null and creates a normal item.
        delete tabela->takeItem(linha, coluna);
        return nullptr;
    }
    return item;
}

} // namespace

void prepararTabelaPadrao(QTableWidget* tabela, int colunaElastica)
{
    tabela->verticalHeader()->setVisible(false);
    tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabela->setAlternatingRowColors(true);
    QHeaderView* cabecalho = tabela->horizontalHeader();
    // The mode for all sections comes first because it would overwrite the stretch set on one
    // column. The columns must already exist: with 4 of them, 3 stretches while 4 or -1 is
    // ignored.
    cabecalho->setSectionResizeMode(QHeaderView::ResizeToContents);
    if (colunaElastica >= 0 && colunaElastica < tabela->columnCount())
        cabecalho->setSectionResizeMode(colunaElastica, QHeaderView::Stretch);
}

bool escreverCelula(QTableWidget* tabela, int linha, int coluna, const QString& texto, const QColor& cor)
{
    QTableWidgetItem* item = itemDaCelula(tabela, linha, coluna);
    if (item && item->text() == texto && mesmaCor(item, cor))
        return false;
    PreenchimentoEmLote::antesDeMudar(tabela, coluna);
    if (!item) {
        item = new QTableWidgetItem(texto);
        // Painted before setItem, while the item belongs to no table and its changes notify
        // nobody.
        pintar(item, cor);
        tabela->setItem(linha, coluna, item);
    } else {
        atualizar(item, texto, cor);
    }
    PreenchimentoEmLote::depoisDeMudar(tabela, coluna);
    return true;
}

bool escreverCelulaNumerica(QTableWidget* tabela, int linha, int coluna, const QString& texto, double valor,
                            const QColor& cor)
{
    // A cell holding another item type casts to null and is handled as absent, so setItem below
    // replaces and deletes the old item.
    auto* item = dynamic_cast<ItemNumerico*>(itemDaCelula(tabela, linha, coluna));
    // NaN never equals itself, so without the isnan pair a NaN cell would count as changed on
    // every write.
    const bool mesmoValor = item && (item->valor == valor || (std::isnan(item->valor) && std::isnan(valor)));
    if (item && mesmoValor && item->text() == texto && mesmaCor(item, cor))
        return false;
    PreenchimentoEmLote::antesDeMudar(tabela, coluna);
    if (!item) {
        item = new ItemNumerico(texto, valor);
        pintar(item, cor);
        tabela->setItem(linha, coluna, item);
    } else {
        // O valor mudar sem o texto mudar não pede repintura, mas a ordem muda.
        item->valor = valor;
        atualizar(item, texto, cor);
    }
    PreenchimentoEmLote::depoisDeMudar(tabela, coluna);
    return true;
}

bool trocarCelula(QTableWidget* tabela, int linha, int coluna, const QString& texto, const QColor& cor)
{
    QTableWidgetItem* atual = itemDaCelula(tabela, linha, coluna);
    if (atual && atual->text() == texto && mesmaCor(atual, cor))
        return false;
    PreenchimentoEmLote::antesDeMudar(tabela, coluna);
    QTableWidgetItem* novo = atual ? atual->clone() : new QTableWidgetItem;
    novo->setText(texto);
    pintar(novo, cor);
    // The table deletes the item it held here, so atual must not be used after this line.
    tabela->setItem(linha, coluna, novo);
    PreenchimentoEmLote::depoisDeMudar(tabela, coluna);
    return true;
}

bool trocarCelulaNumerica(QTableWidget* tabela, int linha, int coluna, const QString& texto, double valor,
                          const QColor& cor)
{
    const auto* atual = dynamic_cast<const ItemNumerico*>(itemDaCelula(tabela, linha, coluna));
    const bool mesmoValor = atual && (atual->valor == valor || (std::isnan(atual->valor) && std::isnan(valor)));
    if (mesmoValor && atual->text() == texto && mesmaCor(atual, cor))
        return false;
    PreenchimentoEmLote::antesDeMudar(tabela, coluna);
    auto* novo = new ItemNumerico(texto, valor);
    pintar(novo, cor);
    tabela->setItem(linha, coluna, novo);
    PreenchimentoEmLote::depoisDeMudar(tabela, coluna);
    return true;
}

void mostrarTabelaVazia(QTableWidget* tabela, const QString& texto, const QColor& cor)
{
    tabela->clearSpans();
    tabela->setRowCount(1);
    auto* item = new QTableWidgetItem(texto);
    item->setFlags(Qt::NoItemFlags);
    item->setForeground(QBrush(cor));
    tabela->setItem(0, 0, item);
    // Only a table with two or more columns gets the span, and with it the mark that itemDaCelula
    // looks for before clearing it.
    if (tabela->columnCount() > 1) {
        tabela->setSpan(0, 0, 1, tabela->columnCount());
        tabela->setProperty(propriedadeVazia, true);
    }
}

namespace {

// Todas as linhas têm a altura de uma linha de texto: sem quebra de linha,
// nenhum texto com quebra, nenhuma fonte, ícone ou marca próprios, nenhum
// widget de célula, e em toda linha ao menos um texto não vazio.
bool linhasUniformes(const QTableWidget* tabela)
{
    // With word wrap on, a row's height depends on its column widths as well, so one measured row
    // could not stand for the others.
    if (tabela->wordWrap())
        return false;
    for (int l = 0; l < tabela->rowCount(); ++l) {
        bool temTexto = false;
        for (int c = 0; c < tabela->columnCount(); ++c) {
            if (tabela->cellWidget(l, c))
                return false;
            const QTableWidgetItem* item = tabela->item(l, c);
            if (!item)
                continue;
            const QString texto = item->text();
            if (texto.contains(QLatin1Char('\n')) || item->data(Qt::FontRole).isValid()
                || item->data(Qt::DecorationRole).isValid() || item->data(Qt::CheckStateRole).isValid())
                return false;
            temTexto = temTexto || !texto.isEmpty();
        }
        if (!temTexto)
            return false;
    }
    return true;
}

} // namespace

void ajustarAlturaTabela(QTableWidget* tabela, int minimo)
{
    const int linhas = tabela->rowCount();
    if (linhas > 1 && linhasUniformes(tabela)) {
        // A altura que o conteúdo pede é a mesma em todas: mede-se uma e só as
        // linhas diferentes dela são mexidas (o mesmo resultado de medir todas).
        tabela->resizeRowToContents(0);
        const int altura = tabela->rowHeight(0);
        for (int i = 1; i < linhas; ++i)
            if (tabela->rowHeight(i) != altura)
                tabela->setRowHeight(i, altura);
    } else {
        tabela->resizeRowsToContents();
    }
    const QHeaderView* cabecalho = tabela->horizontalHeader();
    // Example: a 24 px header, a 1 px frame and three 20 px rows give 24 + 2 + 60 = 86; with no
    // rows the sum is 26 and a minimo of 60 wins.
    int altura = qMax(cabecalho->height(), cabecalho->sizeHint().height()) + 2 * tabela->frameWidth();
    for (int i = 0; i < linhas; ++i)
        altura += tabela->rowHeight(i);
    tabela->setFixedHeight(qMax(altura, minimo));
}

// When column 0 has no item a blank one is created; escreverCelula later updates that same item,
// so the code survives the text being filled in afterwards.
void definirCodigoDaLinha(QTableWidget* tabela, int linha, int codigo, int papel)
{
    QTableWidgetItem* item = tabela->item(linha, 0);
    if (!item) {
        item = new QTableWidgetItem;
        tabela->setItem(linha, 0, item);
    }
    item->setData(papel, codigo);
}

int codigoDaLinha(const QTableWidget* tabela, int linha, int papel)
{
    const QTableWidgetItem* item = tabela->item(linha, 0);
    if (!item)
        return -1;
    // toInt leaves ok false for a missing or non-numeric value, which keeps a stored 0 distinct
    // from no code.
    bool ok = false;
    const int codigo = item->data(papel).toInt(&ok);
    return ok ? codigo : -1;
}

} // namespace kr
