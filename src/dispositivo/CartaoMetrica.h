#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;

namespace kr {

class Tema;

// Cartão de uma métrica ao vivo: título, valor em texto, barra colorida pelos
// limiares (nos percentuais) e a linha dos valores recentes. Só mostra o que
// recebe.
class CartaoMetrica : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CartaoMetrica)

public:
    CartaoMetrica(const QString& titulo, bool percentual, const Tema& tema, QWidget* parent = nullptr);

    void aplicarTema(const Tema& tema);
    void definirValor(double valor, bool temValor, const QList<double>& historico);
    void definirTexto(const QString& texto, const QList<double>& historico, const QColor& cor);

    // Leitura para testes e capturas.
    double valor() const { return m_valor; }
    QColor cor() const { return m_cor; }
    QString textoValor() const;

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    QLabel* m_rotuloTitulo = nullptr;
    QLabel* m_rotuloValor = nullptr;
    double m_valor = -1;
    QList<double> m_historico;
    QList<double> m_pontos; // o histórico afinado, refeito só quando ele muda
    QColor m_cor;
    bool m_percentual = false;
    QColor m_superficie;
    QColor m_borda;
    QColor m_texto;
    QColor m_textoSuave;
    QColor m_fundo;
};

} // namespace kr
