#include "AuxiliarTabela.h"

#include <QBrush>
#include <QHeaderView>
#include <QTableWidget>

#include <cmath>

#include "widgets/ItemNumerico.h"
#include "widgets/PreenchimentoEmLote.h"

namespace kr {

namespace {

bool mesmaCor(const QTableWidgetItem* item, const QColor& cor)
{
    const QVariant atual = item->data(Qt::ForegroundRole);
    if (!cor.isValid())
        return !atual.isValid();
    return atual.isValid() && qvariant_cast<QBrush>(atual).color() == cor;
}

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
    auto* item = dynamic_cast<ItemNumerico*>(itemDaCelula(tabela, linha, coluna));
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

void mostrarTabelaVazia(QTableWidget* tabela, const QString& texto, const QColor& cor)
{
    tabela->clearSpans();
    tabela->setRowCount(1);
    auto* item = new QTableWidgetItem(texto);
    item->setFlags(Qt::NoItemFlags);
    item->setForeground(QBrush(cor));
    tabela->setItem(0, 0, item);
    if (tabela->columnCount() > 1) {
        tabela->setSpan(0, 0, 1, tabela->columnCount());
        tabela->setProperty(propriedadeVazia, true);
    }
}

void ajustarAlturaTabela(QTableWidget* tabela, int minimo)
{
    tabela->resizeRowsToContents();
    const QHeaderView* cabecalho = tabela->horizontalHeader();
    int altura = qMax(cabecalho->height(), cabecalho->sizeHint().height()) + 2 * tabela->frameWidth();
    for (int i = 0; i < tabela->rowCount(); ++i)
        altura += tabela->rowHeight(i);
    tabela->setFixedHeight(qMax(altura, minimo));
}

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
    bool ok = false;
    const int codigo = item->data(papel).toInt(&ok);
    return ok ? codigo : -1;
}

} // namespace kr
