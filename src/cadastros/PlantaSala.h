#pragma once

#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QWidget>

#include "DispositivoSala.h"
#include "widgets/Tema.h"

namespace kr {

// A planta pintada de uma sala: cada dispositivo é uma caixa colorida pelo
// tipo. Quem pode mover arrasta as caixas (`noMovido` ao soltar); duplo clique
// numa caixa dá `noAberto`. Não fala com o servidor.
class PlantaSala : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlantaSala)

public:
    explicit PlantaSala(QWidget* parent = nullptr);

    void definirDispositivos(const QList<DispositivoSala>& dispositivos, bool podeMover);
    void aplicarTema(const Tema& tema);
    const QList<DispositivoSala>& dispositivos() const { return m_dispositivos; }

Q_SIGNALS:
    void noMovido(int codigo, int x, int y);
    void noAberto(int codigo, const QString& nome);

protected:
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void mouseDoubleClickEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    // Cada caixa (fundo e as duas linhas) desenhada uma vez para a escala
    // atual: a pintura só as copia (o arrasto repinta a cada movimento).
    void prepararCaixas(double escala);

    Tema m_tema;
    QList<DispositivoSala> m_dispositivos;
    bool m_podeMover = false;
    int m_arrastando = -1;
    QPointF m_deslocamento;
    bool m_moveu = false;
    QList<QPixmap> m_caixas;
    double m_escalaDasCaixas = -1;
};

} // namespace kr
