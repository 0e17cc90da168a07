/*
 * Builds the outlines and glyphs of map nodes and formats the short text of a node's state. The
 * two path functions only return geometry for the rectangle they are given, while the glyph
 * function paints at once, leaning on the local helpers for arc points, arrows and filled dots.
 * Nothing is kept between calls, so each result depends on its arguments alone. Nearly all
 * proportions are fractions of the rectangle or the radius, so shapes scale with the node; the
 * card corners and the minimum pen width are fixed.
 */
#include "DesenhoNo.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPolygonF>

namespace kr {

namespace {

constexpr double kPi = 3.14159265358979323846;

double distancia(const QPointF& a, const QPointF& b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

// Ponto a distância c do canto, na direção de alvo (o próprio canto quando alvo está nele).
QPointF rumo(const QPointF& canto, const QPointF& alvo, double c)
{
    const double d = distancia(canto, alvo);
    // With the two points together c / d would blow up and put invalid coordinates in the path.
    if (d < 0.000001)
        return canto;
    return canto + (alvo - canto) * (c / d);
}

QPointF pontoNoArco(double cx, double cy, double rx, double ry, double graus)
{
    // Screen y grows downwards, so angles run clockwise here: -90 is the top, 0 the right side, 90
    // the bottom.
    const double a = graus * kPi / 180.0;
    return QPointF(cx + rx * std::cos(a), cy + ry * std::sin(a));
}

void seta(QPainter* p, double x1, double x2, double y, double r, const QColor& cor)
{
    // The sign lets the same offsets serve both directions. The shaft ends inside the head, so its
    // round cap does not blunt the tip: with r = 10 it stops 1.8 before x2, while the head begins
    // 2.6 before it.
    const double sentido = x2 > x1 ? 1.0 : -1.0;
    p->drawLine(QPointF(x1, y), QPointF(x2 - 0.18 * sentido * r, y));
    const QPointF ponta[3] = {QPointF(x2, y), QPointF(x2 - 0.26 * sentido * r, y - 0.15 * r),
                              QPointF(x2 - 0.26 * sentido * r, y + 0.15 * r)};
    // The head is filled without an outline; restoring gives the caller back the glyph pen for its
    // next stroke.
    p->save();
    p->setPen(Qt::NoPen);
    p->setBrush(cor);
    p->drawPolygon(ponta, 3);
    p->restore();
}

void pontos(QPainter* p, const QList<QPointF>& centros, double raio, const QColor& cor)
{
    p->save();
    p->setPen(Qt::NoPen);
    p->setBrush(cor);
    for (const QPointF& c : centros)
        p->drawEllipse(c, raio, raio);
    p->restore();
}

} // namespace

QPainterPath formaDoNo(const No& no, const QRectF& r)
{
    QPainterPath caminho;
    // Devices ignore forma; only objects choose their outline by it.
    if (!no.objeto) {
        caminho.addRoundedRect(r, 9, 9);
        return caminho;
    }
    if (no.forma == QLatin1String("CIRCULO")) {
        // The smaller side is the diameter, centred: a 130 x 80 node gets a circle of 80 with 25
        // free on each side.
        const double d = std::min(r.width(), r.height());
        caminho.addEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
    } else if (no.forma == QLatin1String("OVAL")) {
        caminho.addEllipse(r);
    } else if (no.forma == QLatin1String("NUVEM")) {
        // Maps fractions of the rectangle to points. One control point lies past the right edge
        // (1.01), but the curve it pulls stays inside.
        const auto pt = [&r](double fx, double fy) { return QPointF(r.x() + fx * r.width(), r.y() + fy * r.height()); };
        caminho.moveTo(pt(0.16, 0.9));
        caminho.cubicTo(pt(0.04, 0.9), pt(0, 0.74), pt(0.09, 0.63));
        caminho.cubicTo(pt(0.01, 0.42), pt(0.2, 0.3), pt(0.33, 0.42));
        caminho.cubicTo(pt(0.36, 0.16), pt(0.66, 0.16), pt(0.69, 0.41));
        caminho.cubicTo(pt(0.82, 0.3), pt(1, 0.43), pt(0.92, 0.62));
        caminho.cubicTo(pt(1.01, 0.74), pt(0.96, 0.9), pt(0.84, 0.9));
        // All four points of this last curve have y = 0.9, which makes the flat base and ends at
        // the starting point.
        caminho.cubicTo(pt(0.62, 0.9), pt(0.38, 0.9), pt(0.16, 0.9));
        caminho.closeSubpath();
    } else {
        // An empty or unknown forma also ends here, so the path is not left without an outline.
        caminho.addRoundedRect(r, 10, 10);
    }
    return caminho;
}

QPainterPath caminhoHexagonoRede(const QRectF& r)
{
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    const QPointF cantos[6] = {QPointF(x + 0.24 * w, y),     QPointF(x + 0.76 * w, y),     QPointF(x + w, y + 0.5 * h),
                               QPointF(x + 0.76 * w, y + h), QPointF(x + 0.24 * w, y + h), QPointF(x, y + 0.5 * h)};
    // Length cut from both edges at each corner; a 160 x 100 rectangle loses 10. Even the shortest
    // edge is longer than two cuts, so neighbouring curves do not meet.
    const double c = 0.1 * std::min(w, h);
    QPainterPath caminho;
    // Starting in the middle of an edge lets the first corner be handled like the other five;
    // closing the path then draws the rest of that edge.
    QPointF atual = (cantos[5] + cantos[0]) / 2;
    caminho.moveTo(atual);
    for (int i = 0; i < 6; ++i) {
        const QPointF& canto = cantos[i];
        const QPointF meioSeguinte = (canto + cantos[(i + 1) % 6]) / 2;
        // atual lies on the edge that arrives at this corner, so it gives the direction for the
        // cut before the corner; the next midpoint gives the one after it. The corner itself is
        // only the control point of the curve.
        caminho.lineTo(rumo(canto, atual, c));
        atual = rumo(canto, meioSeguinte, c);
        caminho.quadTo(canto, atual);
    }
    caminho.closeSubpath();
    return caminho;
}

void desenharGlifoRede(QPainter* p, double cx, double cy, double raio, const QString& glifo)
{
    const double r = raio;
    const QColor cor(255, 255, 255, 235);
    p->save();
    // Below a radius of 15 the width stops shrinking, so small glyphs stay legible.
    QPen pen(cor, std::max(0.1 * r, 1.5));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::BevelJoin);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    if (glifo == QLatin1String("GLOBO")) {
        p->drawEllipse(QPointF(cx, cy), r, r);
        p->drawEllipse(QRectF(cx - 0.45 * r, cy - r, 0.9 * r, 2 * r));
        p->drawLine(QPointF(cx - r, cy), QPointF(cx + r, cy));
        // At half the radius the circle's half chord is about 0.866 r, so these two parallels end
        // just within the outline.
        const double m = 0.8487 * r;
        p->drawLine(QPointF(cx - m, cy - 0.5 * r), QPointF(cx + m, cy - 0.5 * r));
        p->drawLine(QPointF(cx - m, cy + 0.5 * r), QPointF(cx + m, cy + 0.5 * r));
    } else if (glifo == QLatin1String("MALHA")) {
        QList<QPointF> v;
        for (double g : {-90.0, -18.0, 54.0, 126.0, 198.0})
            v.append(pontoNoArco(cx, cy, r, 0.85 * r, g));
        // Starting j after i draws each pair once: five points give ten lines.
        for (int i = 0; i < v.size(); ++i)
            for (int j = i + 1; j < v.size(); ++j)
                p->drawLine(v.at(i), v.at(j));
        pontos(p, v, 0.16 * r, cor);
    } else if (glifo == QLatin1String("ANEL")) {
        QList<QPointF> v;
        for (double g : {-90.0, -30.0, 30.0, 90.0, 150.0, 210.0})
            v.append(pontoNoArco(cx, cy, r, 0.8 * r, g));
        QPolygonF anel(v);
        // drawPolyline does not close the figure, so the first point is repeated.
        anel.append(v.first());
        p->drawPolyline(anel);
        pontos(p, v, 0.17 * r, cor);
    } else if (glifo == QLatin1String("WIFI")) {
        const QPointF base(cx, cy + 0.75 * r);
        // drawArc counts sixteenths of a degree, anticlockwise from the right, unlike pontoNoArco:
        // 45 plus a sweep of 90 centres the arcs straight above the base.
        for (double k : {0.45, 0.8, 1.15})
            p->drawArc(QRectF(base.x() - k * r, base.y() - k * r, 2 * k * r, 2 * k * r), 45 * 16, 90 * 16);
        pontos(p, {base}, 0.16 * r, cor);
    } else if (glifo == QLatin1String("SWITCH")) {
        p->drawRoundedRect(QRectF(cx - r, cy - 0.55 * r, 2 * r, 1.1 * r), 0.18 * r, 0.18 * r);
        seta(p, cx - 0.7 * r, cx + 0.7 * r, cy - 0.22 * r, r, cor);
        seta(p, cx + 0.7 * r, cx - 0.7 * r, cy + 0.22 * r, r, cor);
    } else {
        // Default for any other glyph name: a hub with four ends. Lines come first so that the
        // dots cover their ends.
        const QList<QPointF> pontas = {QPointF(cx - r, cy - 0.35 * r), QPointF(cx + r, cy - 0.35 * r),
                                       QPointF(cx - 0.62 * r, cy + 0.75 * r), QPointF(cx + 0.62 * r, cy + 0.75 * r)};
        for (const QPointF& q : pontas)
            p->drawLine(QPointF(cx, cy), q);
        pontos(p, {QPointF(cx, cy)}, 0.3 * r, cor);
        pontos(p, pontas, 0.2 * r, cor);
    }
    p->restore();
}

QString resumoDoEstado(const Estado* estado)
{
    if (!estado || estado->status.isEmpty())
        return {};
    QStringList partes;
    // A negative reading means no value and is left out, while zero is shown. Format 'g' with 6
    // digits drops trailing zeros, but 1234567 would come out as 1.23457e+06.
    if (estado->latencia >= 0)
        partes.append(QStringLiteral("%1 ms").arg(QString::number(estado->latencia, 'g', 6)));
    if (estado->cpu >= 0)
        partes.append(QStringLiteral("CPU %1%").arg(QString::number(estado->cpu, 'g', 6)));
    return partes.join(QStringLiteral("   "));
}

} // namespace kr
