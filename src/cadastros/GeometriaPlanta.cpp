/*
 * Converts between widget pixels and the fixed-size plan, places the devices, and supplies the
 * colours, shortened texts and parsed records needed to draw them. escala and origem define the
 * transformation; paraPlanta and caixaNaTela apply it in opposite directions, so drawing and hit
 * testing agree as long as both receive the same widget size.
 */
#include "GeometriaPlanta.h"

#include <algorithm>
#include <cmath>

#include <QHash>
#include <QJsonObject>

namespace kr::planta {

double escala(const QSizeF& widget)
{
    if (widget.width() <= 0 || widget.height() <= 0)
        return 1.0;
    // The tighter side wins, so the whole plan fits: a 1350 × 260 widget gives min(1.5, 0.5, 1) =
    // 0.5. The early return for an empty widget also keeps paraPlanta from dividing by zero.
    return std::min({widget.width() / largura, widget.height() / altura, 1.0});
}

QPointF origem(const QSizeF& widget, double s)
{
    // Half of the leftover goes to each side: a 1000 × 520 widget at scale 1 puts the corner at
    // (50, 0).
    return {(widget.width() - largura * s) / 2, (widget.height() - altura * s) / 2};
}

QPointF paraPlanta(const QSizeF& widget, const QPointF& p)
{
    const double s = escala(widget);
    const QPointF o = origem(widget, s);
    return {(p.x() - o.x()) / s, (p.y() - o.y()) / s};
}

QRectF caixaNaTela(const QSizeF& widget, const DispositivoSala& d)
{
    const double s = escala(widget);
    const QPointF o = origem(widget, s);
    return {o.x() + d.x * s, o.y() + d.y * s, larguraCaixa * s, alturaCaixa * s};
}

double prender(double valor, double maximo)
{
    // Tested first because comparisons with NaN are false, so clamp would let it through.
    if (std::isnan(valor))
        return 0;
    return std::clamp(valor, 0.0, maximo);
}

void posicionarSemPosicao(QList<DispositivoSala>& dispositivos)
{
    // Two passes, so that the given positions are all reserved before a grid place is chosen,
    // wherever those devices sit in the list.
    QList<QPointF> ocupados;
    for (DispositivoSala& d : dispositivos) {
        if (!d.temPosicao)
            continue;
        d.x = prender(d.x, maxX);
        d.y = prender(d.y, maxY);
        ocupados.append({d.x, d.y});
    }
    int c = 0;
    for (DispositivoSala& d : dispositivos) {
        if (d.temPosicao)
            continue;
        // Allows 20 attempts per device, one full turn of the 5 × 4 grid. If all of them collide
        // the last candidate is accepted, overlap included, so the loop ends.
        const int limite = c + 20;
        QPointF candidato;
        for (;;) {
            const int i = c;
            // Fills rows of five: i = 7 is column 2, row 1, so (370, 130); i = 20 wraps back to
            // (30, 30).
            candidato = {std::min((i % 5) * 170.0 + 30, maxX), std::min(((i / 5) % 4) * 100.0 + 30, maxY)};
            ++c;
            const bool colide = std::any_of(ocupados.cbegin(), ocupados.cend(), [&](const QPointF& o) {
                return std::fabs(o.x() - candidato.x()) < larguraCaixa
                    && std::fabs(o.y() - candidato.y()) < alturaCaixa;
            });
            if (!colide || c >= limite)
                break;
        }
        d.x = candidato.x();
        d.y = candidato.y();
        ocupados.append(candidato);
    }
}

int caixaSob(const QList<DispositivoSala>& dispositivos, const QSizeF& widget, const QPointF& ponto)
{
    // Runs backwards because boxes are painted in list order, so the last match is the one on top.
    for (int i = int(dispositivos.size()) - 1; i >= 0; --i)
        if (caixaNaTela(widget, dispositivos.at(i)).contains(ponto))
            return i;
    return -1;
}

QColor corDoTipo(const QString& tipo)
{
    // Built once, on the first call. The keys are upper case, which is why the lookup converts the
    // type first.
    static const QHash<QString, QColor> cores = [] {
        QHash<QString, QColor> t;
        for (const char* k : {"SERVIDOR", "SERVIDOR_LINUX", "SERVIDOR_WINDOWS", "SERVIDOR_FREEBSD", "SERVIDOR_APPLE"})
            t.insert(QLatin1String(k), QColor(QStringLiteral("#16a34a")));
        for (const char* k : {"ROTEADOR", "ROTEADOR_MIKROTIK", "ROTEADOR_CISCO", "ROTEADOR_JUNIPER"})
            t.insert(QLatin1String(k), QColor(QStringLiteral("#2563eb")));
        for (const char* k : {"COMPUTADOR_WINDOWS", "COMPUTADOR_LINUX", "COMPUTADOR_APPLE", "ACCESS_POINT"})
            t.insert(QLatin1String(k), QColor(QStringLiteral("#7c3aed")));
        t.insert(QStringLiteral("CLIENTE_WIRELESS"), QColor(QStringLiteral("#ea580c")));
        t.insert(QStringLiteral("SWITCH"), QColor(QStringLiteral("#0891b2")));
        t.insert(QStringLiteral("FIREWALL"), QColor(QStringLiteral("#dc2626")));
        return t;
    }();
    return cores.value(tipo.toUpper(), QColor(QStringLiteral("#475569")));
}

QString cortar(const QString& texto, int n)
{
    if (texto.size() <= n)
        return texto;
    return texto.left(n - 1) + QChar(0x2026);
}

QList<DispositivoSala> lerDispositivos(const QJsonArray& lista)
{
    QList<DispositivoSala> dispositivos;
    dispositivos.reserve(lista.size());
    for (const QJsonValue& v : lista) {
        const QJsonObject o = v.toObject();
        DispositivoSala d;
        d.codigo = o.value(QLatin1String("codigo")).toInt(0);
        d.nome = o.value(QLatin1String("nome")).toString();
        d.tipo = o.value(QLatin1String("tipo")).toString();
        d.tipo_rotulo = o.value(QLatin1String("tipo_rotulo")).toString();
        d.endereco = o.value(QLatin1String("endereco")).toString();
        const QJsonValue x = o.value(QLatin1String("x"));
        const QJsonValue y = o.value(QLatin1String("y"));
        // A null in either coordinate is enough to send the device to the grid.
        d.temPosicao = !x.isNull() && !y.isNull();
        d.x = x.toDouble(0);
        d.y = y.toDouble(0);
        dispositivos.append(d);
    }
    return dispositivos;
}

} // namespace kr::planta
