#include "CaixaAjustadaAosTextos.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QTimer>

namespace kr {

CaixaAjustadaAosTextos::CaixaAjustadaAosTextos(QWidget* pai)
    : QComboBox(pai)
{
    // Na primeira exibição o Qt mede como no ajuste ao conteúdo e guarda a medida; a
    // conferência abaixo a renova quando o que ela lê muda.
    setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    // As mudanças do modelo da caixa (um setModel depois daqui não é acompanhado).
    QAbstractItemModel* m = model();
    connect(m, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& papeis) {
                if (papeis.isEmpty() || papeis.contains(Qt::DisplayRole) || papeis.contains(Qt::DecorationRole))
                    conferirDepois();
            });
    connect(m, &QAbstractItemModel::rowsInserted, this, &CaixaAjustadaAosTextos::conferirDepois);
    connect(m, &QAbstractItemModel::rowsRemoved, this, &CaixaAjustadaAosTextos::conferirDepois);
    connect(m, &QAbstractItemModel::modelReset, this, &CaixaAjustadaAosTextos::conferirDepois);
    connect(m, &QAbstractItemModel::layoutChanged, this, &CaixaAjustadaAosTextos::conferirDepois);
}

QSize CaixaAjustadaAosTextos::sizeHint() const
{
    if (m_medir) {
        m_assinatura = assinatura();
        m_medir = false;
    }
    return QComboBox::sizeHint();
}

QByteArray CaixaAjustadaAosTextos::assinatura() const
{
    QByteArray a;
    for (int i = 0; i < count(); ++i) {
        const QString texto = itemText(i);
        const qsizetype n = texto.size();
        const char comIcone = itemIcon(i).isNull() ? 0 : 1;
        a.append(reinterpret_cast<const char*>(&n), sizeof n);
        a.append(comIcone);
        a.append(reinterpret_cast<const char*>(texto.constData()), n * qsizetype(sizeof(QChar)));
    }
    const int extras[] = {iconSize().width(), iconSize().height(), minimumContentsLength()};
    a.append(reinterpret_cast<const char*>(extras), sizeof extras);
    return a;
}

void CaixaAjustadaAosTextos::conferirDepois()
{
    if (m_conferenciaPedida)
        return;
    m_conferenciaPedida = true;
    QTimer::singleShot(0, this, &CaixaAjustadaAosTextos::conferir);
}

void CaixaAjustadaAosTextos::conferir()
{
    m_conferenciaPedida = false;
    if (m_medir || assinatura() == m_assinatura)
        return;
    m_medir = true;
    // Trocar a política é o que faz o Qt esquecer a medida guardada (e pedir o arranjo).
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
}

} // namespace kr
