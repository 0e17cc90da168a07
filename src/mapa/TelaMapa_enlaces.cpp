/*
 * Turns a link of the map into what the painter needs: end points, bounding box, colour, animation
 * and traffic text. enlaceDaCena sets the geometry, then calls estadoDoEnlace for the parts that
 * depend on node status, preferences and traffic. desenharEnlace builds such an entry on the spot
 * for one link and hands it to m_pintor.
 */
#include "TelaMapa.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "DesenhoEnlace.h"
#include "widgets/Formatacao.h"

namespace kr {

namespace {

// Folga do desenho de um enlace além do segmento entre os centros: brilho,
// faíscas, antenas e ondas; o rótulo do tráfego tem a sua própria.
constexpr double kFolgaEnlace = 30;

bool ehCabo(const QString& tipo)
{
    return tipo == QLatin1String("CABO") || tipo == QLatin1String("CABO_100M");
}

} // namespace

QColor TelaMapa::corDoEnlace(const Enlace& enlace) const
{
    // Order of precedence: the link's own colour, then the cable colour, and only then the status
    // of the two ends.
    if (enlace.cor.isValid())
        return enlace.cor;
    if (ehCabo(enlace.tipo))
        return m_tema.enlaceCabo;
    const Mapa& m = mapaMostrado();
    bool algumOffline = false;
    int online = 0;
    for (const QString& chave : {enlace.origem, enlace.destino}) {
        const No* no = m.noPorChave(chave);
        if (!no || no->objeto || no->ehRede)
            continue;
        const auto it = m_estados.constFind(chave);
        if (it == m_estados.constEnd())
            continue;
        if (it->status == QLatin1String("offline"))
            algumOffline = true;
        else if (it->status == QLatin1String("online"))
            ++online;
    }
    if (algumOffline)
        return m_tema.noOffline;
    // One offline end is enough for the offline colour, but online needs both ends. A link from an
    // online device to an object counts 1 and stays neutral.
    if (online == 2)
        return m_tema.noOnline;
    return m_tema.enlaceNeutro;
}

EnlaceDaCena TelaMapa::enlaceDaCena(const Enlace& enlace, int indice, const No& a, const No& b) const
{
    EnlaceDaCena e;
    e.indice = indice;
    e.pa = centroDoNo(a);
    e.pb = centroDoNo(b);
    e.tipo = enlace.tipo;
    e.monitorar = enlace.monitorar;
    if (enlace.tipo == QLatin1String("PTP"))
        e.geometria = geometriaDoEnlace(a, b);
    // normalized() comes before the margin because pb may lie left of or above pa. With x from 100
    // to 40 the box becomes 40..100, then 10..130; without it the margin would shrink the box.
    e.caixa = QRectF(e.pa, e.pb).normalized().adjusted(-kFolgaEnlace, -kFolgaEnlace, kFolgaEnlace, kFolgaEnlace);
    if (enlace.monitorar)
        e.caixa = e.caixa.united(caixaDoRotulo(e.pa, e.pb));
    // Must be set before estadoDoEnlace, which reads it to decide animando.
    e.tipoAnimado = enlaceTemTipoAnimado(enlace.tipo);
    estadoDoEnlace(e, enlace);
    return e;
}

void TelaMapa::estadoDoEnlace(EnlaceDaCena& e, const Enlace& enlace) const
{
    e.cor = corDoEnlace(enlace);
    e.animacao = animacaoDoEnlace(m_prefs, enlace);
    e.animando = e.tipoAnimado && e.animacao.animar;
    if (!enlace.monitorar)
        return;
    // A negative rate means no reading. One valid direction is enough to show both, the other
    // being raised to 0: entrada 5000 with saida -1 shows TX as zero.
    if (enlace.entrada_bps >= 0 || enlace.saida_bps >= 0) {
        e.rx = QStringLiteral("RX ↓ %1").arg(formatarBps(std::max(enlace.entrada_bps, 0.0)));
        e.tx = QStringLiteral("TX ↑ %1").arg(formatarBps(std::max(enlace.saida_bps, 0.0)));
    } else {
        e.rx = tr("aguardando");
        e.tx = tr("consumo…");
    }
}

void TelaMapa::desenharEnlace(QPainter* p, const Enlace& enlace)
{
    const Mapa& m = mapaMostrado();
    const No* a = m.noPorChave(enlace.origem);
    const No* b = m.noPorChave(enlace.destino);
    if (!a || !b)
        return;
    if (m_redeAtual != codigoTodasAsRedes && (!noNaVista(*a) || !noNaVista(*b)))
        return;
    m_pintor.desenharEnlace(p, instantaneo(), enlaceDaCena(enlace, -1, *a, *b), true, true, true);
}

} // namespace kr
