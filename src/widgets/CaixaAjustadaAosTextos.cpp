#include "CaixaAjustadaAosTextos.h"

#include <QEvent>
#include <QIcon>

namespace kr {

CaixaAjustadaAosTextos::CaixaAjustadaAosTextos(QWidget* pai)
    : QComboBox(pai)
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

QByteArray CaixaAjustadaAosTextos::assinatura() const
{
    QByteArray a;
    int comIcone = 0;
    for (int i = 0; i < count(); ++i) {
        const QString texto = itemText(i);
        const qsizetype n = texto.size();
        a.append(reinterpret_cast<const char*>(&n), sizeof n);
        a.append(reinterpret_cast<const char*>(texto.constData()), n * qsizetype(sizeof(QChar)));
        if (!itemIcon(i).isNull())
            ++comIcone;
    }
    const int extras[] = {comIcone, iconSize().width(), iconSize().height(), minimumContentsLength()};
    a.append(reinterpret_cast<const char*>(extras), sizeof extras);
    return a;
}

QSize CaixaAjustadaAosTextos::sizeHint() const
{
    QByteArray agora = assinatura();
    if (!m_medida || agora != m_assinatura) {
        m_dica = QComboBox::sizeHint();
        m_assinatura = std::move(agora);
        m_medida = true;
    }
    return m_dica;
}

void CaixaAjustadaAosTextos::changeEvent(QEvent* evento)
{
    // A fonte e o estilo mudam a medida sem mudar os textos.
    if (evento->type() == QEvent::FontChange || evento->type() == QEvent::StyleChange)
        m_medida = false;
    QComboBox::changeEvent(evento);
}

} // namespace kr
