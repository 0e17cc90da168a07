#include "PreenchimentoEmLote.h"

#include <QTableWidget>

namespace kr {

PreenchimentoEmLote::PreenchimentoEmLote(QTableWidget* tabela)
    : m_tabela(tabela)
{
    m_ordenava = tabela->isSortingEnabled();
    m_atualizava = tabela->updatesEnabled();
    tabela->setSortingEnabled(false);
    tabela->setUpdatesEnabled(false);
    QHeaderView* cabecalho = tabela->horizontalHeader();
    const int colunas = cabecalho->count();
    m_modos.reserve(colunas);
    for (int c = 0; c < colunas; ++c) {
        const QHeaderView::ResizeMode modo = cabecalho->sectionResizeMode(c);
        m_modos.append(modo);
        if (modo == QHeaderView::ResizeToContents)
            cabecalho->setSectionResizeMode(c, QHeaderView::Interactive);
    }
}

PreenchimentoEmLote::~PreenchimentoEmLote()
{
    if (!m_tabela)
        return;
    QHeaderView* cabecalho = m_tabela->horizontalHeader();
    const int colunas = qMin(int(m_modos.size()), cabecalho->count());
    for (int c = 0; c < colunas; ++c)
        if (m_modos.at(c) == QHeaderView::ResizeToContents)
            cabecalho->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    // Ligar a ordenação reordena pela coluna e pelo sentido que o cabeçalho mostra.
    if (m_ordenava)
        m_tabela->setSortingEnabled(true);
    m_tabela->setUpdatesEnabled(m_atualizava);
}

} // namespace kr
