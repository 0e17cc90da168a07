#pragma once

#include <QLayout>
#include <QList>

namespace kr {

// Layout que dispõe os itens da esquerda para a direita e quebra em novas linhas
// quando a largura acaba, centrando cada item na altura da sua linha.
class LayoutFluxo : public QLayout
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LayoutFluxo)

public:
    LayoutFluxo(QWidget* parent, int espacoH, int espacoV);
    ~LayoutFluxo() override;

    // Espaço fixo entre grupos; some quando cairia no começo de uma linha.
    void adicionarEspaco(int largura);

    void addItem(QLayoutItem* item) override;
    Qt::Orientations expandingDirections() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& r) override;
    QLayoutItem* itemAt(int i) const override;
    QLayoutItem* takeAt(int i) override;
    int count() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int largura) const override;
    QSize sizeHint() const override;

private:
    int fazerLayout(const QRect& r, bool soTestar) const;

    QList<QLayoutItem*> m_itens;
    int m_espacoH;
    int m_espacoV;
};

} // namespace kr
