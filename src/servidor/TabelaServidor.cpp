#include "TabelaServidor.h"

#include <QTableWidget>

namespace kr {

void prepararTabela(QTableWidget* tabela, int colunaElastica)
{
    prepararTabelaPadrao(tabela, colunaElastica);
    tabela->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabela->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Texto de uma linha só: toda linha tem a mesma altura, o que deixa o
    // ajuste de altura barato nas listas longas.
    tabela->setWordWrap(false);
}

void definirCelula(QTableWidget* tabela, int linha, int coluna, const QString& texto, const QColor& cor)
{
    escreverCelula(tabela, linha, coluna, texto, cor);
}

} // namespace kr
