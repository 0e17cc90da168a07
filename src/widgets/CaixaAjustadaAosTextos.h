#pragma once

#include <QComboBox>

namespace kr {

// Caixa de escolha da largura dos textos dos seus itens (a do ajuste ao conteúdo do
// Qt), medida de novo só quando os textos, a fonte, o estilo ou o tamanho dos ícones
// mudam. O ajuste do Qt mede todos os itens a cada dado mudado de qualquer item: num
// seletor de mil redes em que a consulta troca os ícones, 5 ms de cada consulta no
// arranjo da barra em volta.
class CaixaAjustadaAosTextos : public QComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CaixaAjustadaAosTextos)

public:
    explicit CaixaAjustadaAosTextos(QWidget* pai = nullptr);

    // A mínima fica com o Qt, que a guarda sem medir os itens de novo a cada dado mudado.
    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* evento) override;

private:
    // Os textos, quantos têm ícone e o tamanho dos ícones: o que a medida do Qt lê.
    QByteArray assinatura() const;

    mutable QByteArray m_assinatura;
    mutable bool m_medida = false;
    mutable QSize m_dica;
};

} // namespace kr
