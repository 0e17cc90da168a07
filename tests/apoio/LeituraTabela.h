#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class QTableWidget;

namespace kr {

// Leitura do que uma tabela mostra, para os testes compararem por texto.
QStringList textosDaLinha(const QTableWidget* tabela, int linha);
QList<QStringList> textosDaTabela(const QTableWidget* tabela, bool soVisiveis = false);
QStringList textosDaColuna(const QTableWidget* tabela, int coluna, bool soVisiveis = false);
QStringList cabecalhos(const QTableWidget* tabela);
// Cor de frente da célula; inválida quando a célula usa a cor do estilo.
QColor corDaCelula(const QTableWidget* tabela, int linha, int coluna);

} // namespace kr
