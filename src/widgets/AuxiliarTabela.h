#pragma once

#include <QColor>
#include <QString>

class QTableWidget;
class QTableWidgetItem;

namespace kr {

// Funções comuns às tabelas das telas (QTableWidget). Escrever uma célula
// custa caro numa coluna que se ajusta ao conteúdo: estas funções só tocam o
// que mudou, e os preenchimentos grandes passam por `PreenchimentoEmLote`.

// Aparência comum: sem cabeçalho vertical, seleção de linha inteira, sem
// edição, linhas alternadas; toda coluna ajustada ao conteúdo, menos
// `colunaElastica` (-1: nenhuma), que estica.
void prepararTabelaPadrao(QTableWidget* tabela, int colunaElastica);

// Escreve texto e cor de frente (inválida: a cor normal do estilo) de uma
// célula só quando um dos dois mudou; cria um item simples onde não há.
// Devolve se a célula mudou.
bool escreverCelula(QTableWidget* tabela, int linha, int coluna, const QString& texto, const QColor& cor = QColor());
// O mesmo para uma célula que ordena por número (`ItemNumerico`).
bool escreverCelulaNumerica(QTableWidget* tabela, int linha, int coluna, const QString& texto, double valor,
                            const QColor& cor = QColor());

// Como as duas acima, mas trocando a célula inteira (uma cópia do item, com os
// seus dados, e o texto novo) em vez de reescrever o texto. Depois de uma
// ordenação o Qt acha a posição de um item alterado por busca em todas as
// células, então um setText custa O(células); trocar o item não busca. Use
// estas em tabelas grandes que se ordenam e se atualizam no lugar.
bool trocarCelula(QTableWidget* tabela, int linha, int coluna, const QString& texto, const QColor& cor = QColor());
bool trocarCelulaNumerica(QTableWidget* tabela, int linha, int coluna, const QString& texto, double valor,
                          const QColor& cor = QColor());
// Uma linha só, que ocupa todas as colunas, com `texto` na cor dada, nem
// selecionável nem habilitada.
void mostrarTabelaVazia(QTableWidget* tabela, const QString& texto, const QColor& cor);

// Altura fixa que mostra todas as linhas (cabeçalho, moldura e linhas), nunca
// abaixo de `minimo` pixels.
void ajustarAlturaTabela(QTableWidget* tabela, int minimo = 60);

// O código do registro que uma linha mostra, guardado no item da coluna 0.
inline constexpr int papelCodigoDaLinha = Qt::UserRole + 1;
void definirCodigoDaLinha(QTableWidget* tabela, int linha, int codigo, int papel = papelCodigoDaLinha);
// -1 quando a linha não tem item ou código.
int codigoDaLinha(const QTableWidget* tabela, int linha, int papel = papelCodigoDaLinha);

} // namespace kr
