/*
 * Draws a room's devices as boxes on a scaled plan and lets them be dragged or opened. Press, move
 * and release share m_arrastando, an index into m_dispositivos or -1, and m_moveu, which tells a
 * drag from a click. Positions are kept in plan units and converted at painting time, so resizing
 * does not alter them. The boxes are pre-rendered into m_caixas, parallel to the device list, and
 * reused while the scale and pixel ratio stay the same.
 */
#include "PlantaSala.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPainter>

#include "GeometriaPlanta.h"

namespace kr {

PlantaSala::PlantaSala(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("plantaSala"));
    setMinimumSize(640, 420);
    setMouseTracking(true);
}

void PlantaSala::definirDispositivos(const QList<DispositivoSala>& dispositivos, bool podeMover)
{
    m_podeMover = podeMover;
    m_dispositivos = dispositivos;
    // The index belongs to the old list, so a drag in progress is abandoned when the devices are
    // replaced.
    m_arrastando = -1;
    m_moveu = false;
    planta::posicionarSemPosicao(m_dispositivos);
    // No real scale is negative, so this forces new images at the next paint even if the new list
    // has the same length.
    m_escalaDasCaixas = -1;
    update();
}

void PlantaSala::aplicarTema(const Tema& tema)
{
    m_tema = tema;
    // The box images do not use the theme's colours, so repainting is enough and they need not be
    // rendered again.
    update();
}

void PlantaSala::mousePressEvent(QMouseEvent* evento)
{
    if (evento->button() != Qt::LeftButton)
        return;
    const QSizeF tamanho = size();
    const int k = planta::caixaSob(m_dispositivos, tamanho, evento->position());
    // Pressing empty space stores -1, which makes the move and release handlers ignore the
    // gesture.
    m_arrastando = k;
    m_moveu = false;
    if (k >= 0) {
        const QPointF p = planta::paraPlanta(tamanho, evento->position());
        const DispositivoSala& d = m_dispositivos.at(k);
        // Remembers where the box was grabbed, so it does not jump to the pointer. Grabbed at
        // (230, 110) with its corner at (200, 100), the offset is (30, 10); moving to (330, 160)
        // puts the corner at (300, 150).
        m_deslocamento = {p.x() - d.x, p.y() - d.y};
    }
}

void PlantaSala::mouseMoveEvent(QMouseEvent* evento)
{
    // Mouse tracking delivers moves without a pressed button too; those stop here because no box
    // is held.
    if (m_arrastando < 0 || !m_podeMover || m_arrastando >= m_dispositivos.size())
        return;
    const QPointF p = planta::paraPlanta(size(), evento->position());
    DispositivoSala& d = m_dispositivos[m_arrastando];
    // The limits apply to the corner and already discount the box size, so the whole box stays
    // inside the plan.
    d.x = planta::prender(p.x() - m_deslocamento.x(), planta::maxX);
    d.y = planta::prender(p.y() - m_deslocamento.y(), planta::maxY);
    d.temPosicao = true;
    m_moveu = true;
    update();
}

void PlantaSala::mouseReleaseEvent(QMouseEvent*)
{
    // A click without movement emits nothing, which avoids saving an unchanged position.
    if (m_arrastando >= 0 && m_moveu && m_podeMover && m_arrastando < m_dispositivos.size()) {
        const DispositivoSala& d = m_dispositivos.at(m_arrastando);
        // Fractions are dropped only in the signal: 123.9 is sent as 123, while the box on screen
        // keeps its exact place.
        Q_EMIT noMovido(d.codigo, static_cast<int>(std::trunc(d.x)), static_cast<int>(std::trunc(d.y)));
    }
    m_arrastando = -1;
    m_moveu = false;
}

void PlantaSala::mouseDoubleClickEvent(QMouseEvent* evento)
{
    const int k = planta::caixaSob(m_dispositivos, size(), evento->position());
    // Does not depend on m_podeMover: a profile that cannot move boxes can still open a device.
    if (k >= 0)
        Q_EMIT noAberto(m_dispositivos.at(k).codigo, m_dispositivos.at(k).nome);
}

void PlantaSala::resizeEvent(QResizeEvent* evento)
{
    QWidget::resizeEvent(evento);
    update();
}

void PlantaSala::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(rect(), m_tema.fundo);
    if (m_dispositivos.isEmpty()) {
        p.setPen(m_tema.neutro);
        p.drawText(rect(), Qt::AlignCenter,
                   tr("Nenhum dispositivo nesta sala.\nEscolha a sala no cadastro do dispositivo para ele aparecer "
                      "aqui."));
        return;
    }
    const QSizeF tamanho = size();
    const double s = planta::escala(tamanho);
    const QPointF o = planta::origem(tamanho, s);
    p.setPen(QPen(m_tema.borda, 1.0, Qt::SolidLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(o.x(), o.y(), planta::largura * s, planta::altura * s));

    // Must run before the loop, which takes image i for device i.
    prepararCaixas(s);
    const QRectF visivel = rect();
    for (int i = 0; i < m_dispositivos.size(); ++i) {
        const QRectF caixa = planta::caixaNaTela(tamanho, m_dispositivos.at(i));
        if (caixa.intersects(visivel))
            p.drawPixmap(caixa.topLeft(), m_caixas.at(i));
    }
}

void PlantaSala::prepararCaixas(double s)
{
    const qreal razao = devicePixelRatioF();
    // The exact comparison works because the same widget size yields the same scale. Dragging
    // changes neither scale, count nor pixel ratio, so those repaints reuse the images.
    if (s == m_escalaDasCaixas && m_caixas.size() == m_dispositivos.size()
        && (m_caixas.isEmpty() || m_caixas.first().devicePixelRatio() == razao))
        return;
    m_escalaDasCaixas = s;
    QFont negrito = font();
    negrito.setWeight(QFont::Bold);
    // The floor keeps text readable on small plans: at scale 0.5 the computed 5.25 points become
    // 6.
    negrito.setPointSizeF(std::max(10.5 * s, 6.0));
    QFont normal = font();
    normal.setWeight(QFont::Normal);
    normal.setPointSizeF(std::max(9 * s, 5.5));
    const QRectF caixa(0, 0, planta::larguraCaixa * s, planta::alturaCaixa * s);
    const QRectF linha1(10 * s, 6 * s, caixa.width() - 14 * s, 18 * s);
    const QRectF linha2(10 * s, 24 * s, caixa.width() - 14 * s, 18 * s);
    // Measured in physical pixels and rounded up so that nothing is cut: 130 units at scale 1 and
    // ratio 1.25 make 162.5, hence 163.
    const QSize pixels(int(std::ceil(caixa.width() * razao)), int(std::ceil(caixa.height() * razao)));
    m_caixas.clear();
    m_caixas.reserve(m_dispositivos.size());
    for (const DispositivoSala& d : std::as_const(m_dispositivos)) {
        QPixmap imagem(pixels);
        // Set before the painter is created, so the drawing below can use logical coordinates.
        imagem.setDevicePixelRatio(razao);
        imagem.fill(Qt::transparent);
        QPainter p(&imagem);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(planta::corDoTipo(d.tipo));
        p.drawRoundedRect(caixa, 8 * s, 8 * s, Qt::AbsoluteSize);
        p.setPen(QColor(QStringLiteral("#ffffff")));
        p.setFont(negrito);
        p.drawText(linha1, Qt::AlignLeft | Qt::AlignVCenter, planta::cortar(d.nome, 16));
        p.setFont(normal);
        // Without a readable label the raw type is shown, so the second line is blank only if both
        // are empty.
        p.drawText(linha2, Qt::AlignLeft | Qt::AlignVCenter,
                   planta::cortar(d.tipo_rotulo.isEmpty() ? d.tipo : d.tipo_rotulo, 18));
        m_caixas.append(imagem);
    }
}

} // namespace kr
