#pragma once

#include <QHeaderView>
#include <QList>
#include <QPointer>

class QTableWidget;

namespace kr {

// Enquanto vive, a tabela não se reordena nem ajusta colunas ao conteúdo a
// cada célula escrita (cada ajuste percorre as linhas); ao morrer, devolve os
// modos de cada coluna e a ordenação, uma vez só. Serve para encher e para
// atualizar muitas células de uma vez.
class PreenchimentoEmLote
{
public:
    explicit PreenchimentoEmLote(QTableWidget* tabela);
    ~PreenchimentoEmLote();
    Q_DISABLE_COPY_MOVE(PreenchimentoEmLote)

private:
    QPointer<QTableWidget> m_tabela;
    bool m_ordenava = false;
    bool m_atualizava = true;
    QList<QHeaderView::ResizeMode> m_modos;
};

} // namespace kr
