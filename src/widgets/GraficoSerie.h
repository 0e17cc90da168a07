#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QWidget>

#include "CalculoGrafico.h"
#include "Tema.h"

namespace kr {

// Gráfico de linha de uma ou duas séries no tempo, com área sob a primeira curva,
// escala de valores, eixo de tempo relativo à amostra mais nova e leitura sob o mouse.
// O que não muda entre quadros (fundo, eixos, curvas) fica numa camada guardada; a
// cada movimento do mouse só a leitura é desenhada por cima.
class GraficoSerie : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GraficoSerie)

public:
    explicit GraficoSerie(QWidget* parent = nullptr);

    void aplicarTema(const Tema& tema);
    void definirSerie(const Serie& serie, const QString& titulo, int unidade, const QColor& cor);
    void definirSeries(const Serie& a, const QString& rotuloA, const QColor& corA, const Serie& b,
                       const QString& rotuloB, const QColor& corB, const QString& titulo, int unidade);
    void limpar();

    // Unidades: 0 porcentagem, 1 bits por segundo, outra qualquer número simples.
    static QString textoValor(double v, int unidade);

    double teto() const;
    int larguraEixo() const;
    QString textoLeitura() const;
    bool cabecalhoEmDuasLinhas() const;
    QRectF areaDoGrafico() const;
    // Índice da amostra de A sob o mouse, ou -1.
    int amostraSobMouse() const;
    // Texto da leitura sob o mouse; vazio quando não há amostra sob ele.
    QString textoSobMouse() const;

protected:
    void mouseMoveEvent(QMouseEvent* evento) override;
    void leaveEvent(QEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;

private:
    void publicarPropriedades();
    void invalidarCamada();
    void desenharCamada(QPainter& p);
    void desenharLeitura(QPainter& p);
    EscalaGrafico escala(const Serie& s) const;
    QFont fonte(int pixels, int peso) const;

    Tema m_tema;
    Serie m_serieA;
    QString m_titulo;
    int m_unidade = 2;
    QColor m_corA;
    QPointF m_mouse;
    Serie m_serieB;
    QString m_rotuloA;
    QString m_rotuloB;
    QColor m_corB;
    double m_teto = 1;

    // Camada estática e o que foi medido ao montá-la.
    QPixmap m_camada;
    bool m_camadaValida = false;
    QString m_tituloDesenhado;
    bool m_duasLinhas = false;
    double m_topoPlot = 26;
};

} // namespace kr
