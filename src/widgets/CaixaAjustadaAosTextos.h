#pragma once

#include <QByteArray>
#include <QComboBox>

namespace kr {

// Caixa de escolha da largura dos textos dos seus itens (a mesma medida do ajuste ao
// conteúdo do Qt), medida de novo só quando os textos, quais itens têm ícone, a fonte
// ou o estilo mudam. O ajuste do Qt mede todos os itens e pede um novo arranjo a cada
// dado mudado de qualquer item: num seletor de mil redes em que cada consulta troca
// ícones, 5 ms de medida e a aba inteira em volta refeita e repintada, duas vezes.
class CaixaAjustadaAosTextos : public QComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CaixaAjustadaAosTextos)

public:
    explicit CaixaAjustadaAosTextos(QWidget* pai = nullptr);

    QSize sizeHint() const override;

private:
    // Os textos, quais itens têm ícone e o tamanho dos ícones: o que a medida lê.
    QByteArray assinatura() const;
    // Depois das mudanças de uma vez (um seletor inteiro recolorido), uma conferência só.
    void conferirDepois();
    void conferir();

    // A assinatura do que o Qt mediu por último; m_medir: a medida dele foi esquecida e
    // a próxima sai do que houver então.
    mutable QByteArray m_assinatura;
    mutable bool m_medir = true;
    bool m_conferenciaPedida = false;
};

} // namespace kr
