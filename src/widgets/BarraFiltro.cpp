/*
 * Hides the table rows that do not contain the typed text and reports how many remain. reindexar
 * caches one lowercase string per row, decides whether the bar shows, and calls aplicar; typing
 * goes straight to aplicar, which compares against that cache. The cache is indexed by row number,
 * so reindexar has to run again after rows are filled or reordered. The table is held by a
 * QPointer, and the methods that use it check it first.
 */
#include "BarraFiltro.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace kr {

BarraFiltro::BarraFiltro(QTableWidget* tabela, const Configuracao& configuracao, QWidget* pai)
    : QWidget(pai)
    , m_tabela(tabela)
    , m_config(configuracao)
{
    auto* linha = new QHBoxLayout(this);
    linha->setContentsMargins(0, 0, 0, 0);
    m_campo = new QLineEdit(this);
    m_campo->setObjectName(m_config.nomeCampo);
    m_campo->setPlaceholderText(m_config.dica);
    m_campo->setClearButtonEnabled(true);
    m_contagem = new QLabel(this);
    m_contagem->setObjectName(m_config.nomeContagem);
    m_contagem->setTextFormat(Qt::PlainText);
    linha->addWidget(m_campo, 1);
    linha->addWidget(m_contagem, 0);
    connect(m_campo, &QLineEdit::textChanged, this, &BarraFiltro::aplicar);
    setVisible(false);
}

QString BarraFiltro::texto() const
{
    return m_campo->text();
}

void BarraFiltro::definirTexto(const QString& texto)
{
    m_campo->setText(texto);
}

void BarraFiltro::reindexar()
{
    m_textos.clear();
    if (!m_tabela)
        return;
    const int linhas = m_tabela->rowCount();
    const int colunas = m_tabela->columnCount();
    m_textos.reserve(linhas);
    for (int l = 0; l < linhas; ++l) {
        QString t;
        if (m_config.textoDaLinha) {
            t = m_config.textoDaLinha(l);
        } else {
            for (int c = 0; c < colunas; ++c) {
                if (const QTableWidgetItem* item = m_tabela->item(l, c)) {
                    // The space keeps a search from matching across two cells: "ab" and "cd" side
                    // by side do not match "bc".
                    if (c > 0)
                        t += QLatin1Char(' ');
                    t += item->text();
                }
            }
        }
        m_textos.append(t.toLower());
    }
    // Visibility is settled before aplicar, which reads it. With limiar 7 and 6 rows the bar hides
    // and all 6 rows show, yet the typed text stays in the field and filters again once 7 rows are
    // indexed.
    setVisible(linhas >= m_config.limiar);
    aplicar();
}

void BarraFiltro::aplicar()
{
    if (!m_tabela)
        return;
    // Abaixo do limiar a barra some e todas as linhas aparecem.
    const QString agulha = isHidden() ? QString() : m_campo->text().trimmed().toLower();
    const int linhas = qMin(m_tabela->rowCount(), int(m_textos.size()));
    m_visiveis = 0;
    // Com a pintura ligada, cada linha escondida faz a tabela refazer a área
    // visível (dezenas de ms com milhares de linhas); desligada, a tabela se
    // refaz uma vez no fim.
    const bool pintava = m_tabela->updatesEnabled();
    m_tabela->setUpdatesEnabled(false);
    bool mudou = false;
    auto mostrarLinha = [&](int l, bool mostrar) {
        // Equality means the row is in the opposite state to the one wanted, so rows already right
        // are left alone.
        if (m_tabela->isRowHidden(l) == mostrar) {
            m_tabela->setRowHidden(l, !mostrar);
            mudou = true;
        }
        m_visiveis += mostrar ? 1 : 0;
    };
    for (int l = 0; l < linhas; ++l)
        mostrarLinha(l, agulha.isEmpty() || m_textos.at(l).contains(agulha));
    // Rows added since the last reindexar have no cached text and stay visible.
    for (int l = linhas; l < m_tabela->rowCount(); ++l)
        mostrarLinha(l, true);
    m_tabela->setUpdatesEnabled(pintava);
    // updateGeometries is protected, so it is called by name; it refits the scroll bars to the
    // rows left.
    if (mudou)
        QMetaObject::invokeMethod(m_tabela, "updateGeometries");
    atualizarContagem();
    Q_EMIT filtrado(m_visiveis, m_tabela->rowCount());
}

void BarraFiltro::atualizarContagem()
{
    const int total = m_tabela ? m_tabela->rowCount() : 0;
    // isHidden tells only whether the bar itself was hidden, so a parent not yet shown does not
    // switch the filter off.
    const bool ativo = !isHidden() && !m_campo->text().trimmed().isEmpty();
    QString texto;
    if (ativo && m_config.textoFiltrado)
        texto = m_config.textoFiltrado(m_visiveis, total);
    else if (!ativo && m_config.textoTotal)
        texto = m_config.textoTotal(total);
    m_contagem->setText(texto);
}

} // namespace kr
