#include "PreenchimentoEmLote.h"

#include <QHeaderView>
#include <QTableWidget>

namespace kr {

namespace {

const char* const propriedadeLote = "kr_preenchimentoEmLote";
// Colunas que se ajustam ao conteúdo pelo lote (em modo interativo).
const char* const propriedadeColunas = "kr_colunasAoConteudo";

PreenchimentoEmLote* loteAtivo(const QTableWidget* tabela)
{
    return reinterpret_cast<PreenchimentoEmLote*>(tabela->property(propriedadeLote).value<quintptr>());
}

QList<int> colunasAjustadas(const QTableWidget* tabela)
{
    return tabela->property(propriedadeColunas).value<QList<int>>();
}

// Passa as colunas em modo de ajuste ao conteúdo para o ajuste pelo lote.
QList<int> assumirColunas(QTableWidget* tabela)
{
    QList<int> colunas = colunasAjustadas(tabela);
    QHeaderView* cabecalho = tabela->horizontalHeader();
    bool novas = false;
    for (int c = 0; c < cabecalho->count(); ++c) {
        if (cabecalho->sectionResizeMode(c) != QHeaderView::ResizeToContents)
            continue;
        cabecalho->setSectionResizeMode(c, QHeaderView::Interactive);
        if (!colunas.contains(c))
            colunas.append(c);
        novas = true;
    }
    if (novas)
        tabela->setProperty(propriedadeColunas, QVariant::fromValue(colunas));
    return colunas;
}

} // namespace

PreenchimentoEmLote::PreenchimentoEmLote(QTableWidget* tabela)
    : m_tabela(tabela)
    , m_anterior(loteAtivo(tabela))
{
    tabela->setProperty(propriedadeLote, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
}

void PreenchimentoEmLote::antesDeMudar(QTableWidget* tabela, int coluna)
{
    if (PreenchimentoEmLote* lote = loteAtivo(tabela))
        lote->marcar(coluna);
}

void PreenchimentoEmLote::depoisDeMudar(QTableWidget* tabela, int coluna)
{
    if (!loteAtivo(tabela) && coluna >= 0 && colunasAjustadas(tabela).contains(coluna))
        tabela->resizeColumnToContents(coluna);
}

void PreenchimentoEmLote::marcar(int coluna)
{
    if (!m_tabela)
        return;
    // Dentro de outro lote, quem suspende e devolve é o de fora.
    if (m_anterior) {
        m_anterior->marcar(coluna);
        return;
    }
    if (!m_suspenso) {
        m_suspenso = true;
        m_atualizava = m_tabela->updatesEnabled();
        m_tabela->setUpdatesEnabled(false);
        assumirColunas(m_tabela);
    }
    if (coluna < 0)
        m_todas = true;
    else
        m_colunas.insert(coluna);
    // Mudar a coluna da ordem (ou as linhas) com a ordenação ligada move linhas
    // no meio do laço: a ordenação fica desligada até o fim e volta uma vez.
    if (m_tabela->isSortingEnabled()
        && (coluna < 0 || coluna == m_tabela->horizontalHeader()->sortIndicatorSection())) {
        m_tabela->setSortingEnabled(false);
        m_reordenar = true;
    }
}

PreenchimentoEmLote::~PreenchimentoEmLote()
{
    if (!m_tabela)
        return;
    m_tabela->setProperty(propriedadeLote, QVariant::fromValue(reinterpret_cast<quintptr>(m_anterior)));
    if (!m_suspenso)
        return;
    for (int c : colunasAjustadas(m_tabela))
        if (m_todas || m_colunas.contains(c))
            m_tabela->resizeColumnToContents(c);
    // Ligar a ordenação reordena pela coluna e pelo sentido que o cabeçalho mostra.
    if (m_reordenar)
        m_tabela->setSortingEnabled(true);
    m_tabela->setUpdatesEnabled(m_atualizava);
}

} // namespace kr
