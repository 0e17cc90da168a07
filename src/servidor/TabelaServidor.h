#pragma once

#include <QColor>
#include <QString>

#include "widgets/AuxiliarTabela.h"

class QTableWidget;

namespace kr {

// As tabelas da tela do servidor: aparência comum (sem cabeçalho vertical,
// linha inteira, sem edição, linhas alternadas, colunas no conteúdo menos a
// `colunaElastica`) e sem barra vertical: a página rola, não a tabela, que
// tem a altura das suas linhas (`ajustarAlturaTabela`, mínimo de 60 px).
void prepararTabela(QTableWidget* tabela, int colunaElastica);
// Texto da célula com a cor dada (inválida: a cor normal do estilo). A linha
// já tem de existir.
void definirCelula(QTableWidget* tabela, int linha, int coluna, const QString& texto, const QColor& cor = QColor());

} // namespace kr
