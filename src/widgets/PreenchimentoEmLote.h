#pragma once

#include <QList>
#include <QPointer>
#include <QSet>

class QTableWidget;

namespace kr {

// Enquanto vive, escrever muitas células numa tabela não custa um reajuste de
// coluna (nem uma reordenação) por célula: numa coluna que se ajusta ao
// conteúdo, cada célula mudada faz o Qt medir de novo até mil linhas. Ao
// morrer, o lote ajusta ao conteúdo só as colunas que mudaram, uma vez cada,
// e reordena só se a coluna da ordenação (ou as linhas) mudou.
//
// Nada é suspenso antes da primeira mudança de fato: `escreverCelula` e
// `escreverCelulaNumerica` avisam o lote ativo da tabela antes de mudar uma
// célula, e quem muda a tabela de outro jeito (linhas, itens próprios) chama
// `suspender()` antes. Uma atualização em que nada mudou não custa nada além
// das comparações.
//
// Ao passar pela primeira vez por um lote, as colunas ajustadas ao conteúdo
// passam a ser ajustadas por estas funções (modo interativo, largura medida
// pelo conteúdo a cada mudança): só assim um lote deixa de pagar pelas
// colunas que não mudaram.
class PreenchimentoEmLote
{
public:
    explicit PreenchimentoEmLote(QTableWidget* tabela);
    ~PreenchimentoEmLote();
    Q_DISABLE_COPY_MOVE(PreenchimentoEmLote)

    // Suspende tudo para mudanças em qualquer coluna ou nas linhas.
    void suspender() { marcar(-1); }
    bool suspenso() const { return m_suspenso; }

    // Antes de mudar uma célula da coluna (-1: linhas ou qualquer coluna). Sem
    // lote ativo, uma coluna que se ajusta ao conteúdo pelo lote é reajustada
    // logo depois, por `depoisDeMudar`.
    static void antesDeMudar(QTableWidget* tabela, int coluna);
    static void depoisDeMudar(QTableWidget* tabela, int coluna);

private:
    void marcar(int coluna);

    QPointer<QTableWidget> m_tabela;
    PreenchimentoEmLote* m_anterior = nullptr; // lote de fora, quando aninhados
    bool m_suspenso = false;
    bool m_reordenar = false;
    bool m_atualizava = true;
    bool m_todas = false;
    QSet<int> m_colunas; // colunas que mudaram
};

} // namespace kr
