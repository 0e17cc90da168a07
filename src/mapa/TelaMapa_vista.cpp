/*
 * Decides what the current view of the map contains and how its nodes are coloured. The overview
 * of networks is a second map built from the real one, with a node per network and links for the
 * connections between them; its colours are worked out later from device states, when asked for.
 * To make that cheap, the build also prepares index lists linking each device to the mark of its
 * network. The remaining queries filter nodes and links by the current network and measure the
 * visible area and the bounds of the view.
 */
#include "TelaMapa.h"

#include <algorithm>

#include "GeometriaMapa.h"

namespace kr {

namespace {

// Marcas de estado dos dispositivos de uma rede, para a cor do seu nó na visão geral.
struct MarcasDaRede {
    // Both may be true at once; colorirRedesSePreciso gives offline the priority.
    bool algumOnline = false;
    bool algumOffline = false;
};

} // namespace

bool enlaceTemTipoAnimado(const QString& tipo)
{
    return tipo == QLatin1String("PTP") || tipo == QLatin1String("CABO") || tipo == QLatin1String("FIBRA")
        || tipo == QLatin1String("CABO_100M");
}

// Rebuilds the overview from nothing: stored positions first, then free slots, then links, and
// last the device index lists that colorirRedesSePreciso reads.
void TelaMapa::montarVistaDeRedes()
{
    m_vistaDeRedes = Mapa();
    // Redes sem posição gravada (e "Sem rede") ocupam as primeiras vagas livres: uma vaga
    // coberta por uma rede já posta é pulada, para nenhuma esconder outra.
    QList<QRectF> ocupados;
    // Every stored position is collected before any slot is handed out, since a network without a
    // position may come earlier in the list than one that has it.
    for (const Rede& r : std::as_const(m_mapa.redes))
        if (r.temPosicao)
            ocupados.append(QRectF(r.x, r.y, r.larg > 0 ? r.larg : 160, r.alt > 0 ? r.alt : 100));
    int k = 0;
    const auto vaga = [&k, &ocupados](No& n) {
        while (true) {
            // Slots run four to a row, 250 apart across and 190 down: k = 0 gives (30, 30) and k =
            // 5 gives (280, 220). The counter advances before the overlap test, so a covered slot
            // is not tried again.
            const QPointF p(30 + 250 * (k % 4), 30 + 190 * (k / 4));
            ++k;
            n.x = p.x();
            n.y = p.y();
            const QRectF r = retanguloDoNo(n);
            if (std::none_of(ocupados.cbegin(), ocupados.cend(), [&r](const QRectF& o) { return o.intersects(r); })) {
                // The slot just taken also blocks later nodes, which may be larger than the grid
                // spacing.
                ocupados.append(r);
                return;
            }
        }
    };
    for (const Rede& r : std::as_const(m_mapa.redes)) {
        No n;
        n.chave = QStringLiteral("rede:%1").arg(r.codigo);
        n.codigo = r.codigo;
        n.nome = r.nome;
        n.forma = QStringLiteral("REDE");
        n.glifo = r.glifo.isEmpty() ? QStringLiteral("HUB") : r.glifo;
        n.cor = r.cor;
        n.larg = r.larg > 0 ? r.larg : 160;
        n.alt = r.alt > 0 ? r.alt : 100;
        n.ehRede = true;
        n.temPosicao = true;
        if (r.temPosicao) {
            n.x = r.x;
            n.y = r.y;
        } else {
            vaga(n);
        }
        m_vistaDeRedes.nos.append(n);
    }
    // Objects count here as well as devices: one node of either kind without a network is enough
    // for the extra entry.
    const bool haSemRede =
        std::any_of(m_mapa.nos.cbegin(), m_mapa.nos.cend(), [](const No& no) { return no.rede == 0 && !no.ehRede; });
    if (haSemRede) {
        No n;
        n.chave = QStringLiteral("rede:sem");
        n.codigo = codigoSemRede;
        n.nome = tr("Sem rede");
        n.forma = QStringLiteral("REDE");
        n.glifo = QStringLiteral("HUB");
        n.ehRede = true;
        n.temPosicao = true;
        // Placed after all the networks, so it takes the first slot they left free.
        vaga(n);
        m_vistaDeRedes.nos.append(n);
    }
    for (const RedeConexao& c : std::as_const(m_mapa.redeConexoes)) {
        Enlace e;
        e.codigo = c.codigo;
        e.origem = QStringLiteral("rede:%1").arg(c.origem);
        e.destino = QStringLiteral("rede:%1").arg(c.destino);
        e.tipo = c.tipo;
        e.monitorar = false;
        e.entreRedes = true;
        m_vistaDeRedes.enlaces.append(e);
    }
    m_vistaDeRedes.reindexar();

    // A marca de cada rede (a mesma para nós da visão geral de mesmo código) e a
    // de cada dispositivo: a consulta só procura o estado de cada um.
    QHash<int, int> marcaDoCodigo;
    m_marcaDoNoDaRede.clear();
    m_marcaDoNoDaRede.reserve(m_vistaDeRedes.nos.size());
    for (const No& p : std::as_const(m_vistaDeRedes.nos)) {
        // Codes of zero or less fold into 0, the value devices without a network carry in their
        // rede field, so the "Sem rede" node and those devices meet at the same mark.
        const int codigo = p.codigo > 0 ? p.codigo : 0;
        auto it = marcaDoCodigo.constFind(codigo);
        // Marks are numbered densely from the current size of the table, so they can index a
        // vector: codes 7, 9 and 0 get marks 0, 1 and 2, and m_quantasMarcas becomes 3.
        if (it == marcaDoCodigo.constEnd())
            it = marcaDoCodigo.insert(codigo, int(marcaDoCodigo.size()));
        m_marcaDoNoDaRede.append(*it);
    }
    m_quantasMarcas = int(marcaDoCodigo.size());
    m_dispositivosDasRedes.limpar();
    m_marcaDoDispositivo.clear();
    for (const No& no : std::as_const(m_mapa.nos)) {
        if (no.objeto || no.ehRede)
            continue;
        const auto it = marcaDoCodigo.constFind(no.rede);
        if (it == marcaDoCodigo.constEnd())
            continue;
        // The two lists run in parallel: device d in one has its mark at index d in the other, so
        // they must be cleared and extended together.
        m_dispositivosDasRedes.acrescentar(no.chave);
        m_marcaDoDispositivo.append(*it);
    }
    colorirRedes();
}

// Recolours the overview nodes when the flag asks for it and otherwise returns at once. It is
// const yet writes to the overview, so code that reads those colours has to call it first.
void TelaMapa::colorirRedesSePreciso() const
{
    if (!m_redesPorColorir)
        return;
    m_redesPorColorir = false;
    // Uma passada pela tabela do estado, na ordem dela, com os dispositivos das redes de
    // cada posição (montados com a visão geral): nem redes × dispositivos, nem uma busca
    // por dispositivo (20.000 buscas custavam de 5 a 10 ms de cada consulta).
    QVector<MarcasDaRede> marcas(m_quantasMarcas);
    const QStringView online = u"online";
    const QStringView offline = u"offline";
    // Entry i is the first device whose state is at position i of m_estados in iteration order;
    // proximo then gives the next one, and a negative index ends the chain. The loop below must
    // therefore advance posicao with the iterator on every turn, including those that skip.
    const std::vector<int>& primeiros = m_dispositivosDasRedes.primeirosDasPosicoes(m_estados);
    size_t posicao = 0;
    for (auto it = m_estados.constBegin(); it != m_estados.constEnd(); ++it, ++posicao) {
        // Só "offline" pinta a rede de offline, como o ponto do seletor e o cartão dizem;
        // "sem_dado" ou outra palavra não marca nada.
        const bool ehOnline = it->status == online;
        if (!ehOnline && it->status != offline)
            continue;
        for (int d = primeiros[posicao]; d >= 0; d = m_dispositivosDasRedes.proximo(d)) {
            MarcasDaRede& m = marcas[m_marcaDoDispositivo.at(d)];
            if (ehOnline)
                m.algumOnline = true;
            else
                m.algumOffline = true;
        }
    }
    QHash<int, QColor> corDaRede;
    corDaRede.reserve(m_mapa.redes.size());
    // If a network code is repeated, the colour of its first entry stays.
    for (const Rede& r : std::as_const(m_mapa.redes))
        if (!corDaRede.contains(r.codigo))
            corDaRede.insert(r.codigo, r.cor);

    for (qsizetype i = 0; i < m_vistaDeRedes.nos.size(); ++i) {
        No& p = m_vistaDeRedes.nos[i];
        // A node with no recorded mark gets -1 and is coloured as if none of its devices had
        // reported.
        const int marca = i < m_marcaDoNoDaRede.size() ? m_marcaDoNoDaRede.at(i) : -1;
        const MarcasDaRede m = marca >= 0 ? marcas.at(marca) : MarcasDaRede();
        const auto propria = corDaRede.constFind(p.codigo);
        // Priority is offline, the network's own colour, online, no data. A blue network with one
        // device online and one offline shows the offline colour; with both online it stays blue.
        if (m.algumOffline)
            p.cor = m_tema.noOffline;
        else if (propria != corDaRede.constEnd() && propria->isValid())
            p.cor = *propria;
        else if (m.algumOnline)
            p.cor = m_tema.noOnline;
        else
            p.cor = m_tema.noSemDado;
    }
}

// Objects ignore state and use their own colour or a fixed default. For the rest, offline
// overrides the node's own colour, while online shows only when it has none.
QColor TelaMapa::corDoNo(const No& no) const
{
    if (no.objeto && !no.ehRede)
        return no.cor.isValid() ? no.cor : QColor(0x47, 0x55, 0x69);
    const auto it = m_estados.constFind(no.chave);
    const QString status = it != m_estados.constEnd() ? it->status : QString();
    // Fora "online" e "offline", o estado é "sem dado": o cinza da legenda, nunca a cor de offline.
    if (status == QLatin1String("offline"))
        return m_tema.noOffline;
    if (no.cor.isValid())
        return no.cor;
    return status == QLatin1String("online") ? m_tema.noOnline : m_tema.noSemDado;
}

bool TelaMapa::noNaVista(const No& no) const
{
    if (m_redeAtual == codigoTodasAsRedes)
        return true;
    if (m_redeAtual == codigoSemRede)
        return no.rede == 0;
    return no.rede == m_redeAtual;
}

// A link whose end is not in the shown map is left out, as is one that leaves the current network.
bool TelaMapa::enlaceNaVista(const Enlace& enlace) const
{
    const Mapa& m = mapaMostrado();
    const No* a = m.noPorChave(enlace.origem);
    const No* b = m.noPorChave(enlace.destino);
    return a && b && noNaVista(*a) && noNaVista(*b);
}

// Same rule as noNaVista, but with the network copied into the function, so the filter keeps its
// meaning if the view changes later. A change to one must be made in the other.
FiltroNo TelaMapa::filtroDaVista() const
{
    const int rede = m_redeAtual;
    if (rede == codigoTodasAsRedes)
        return [](const No&) { return true; };
    if (rede == codigoSemRede)
        return [](const No& no) { return no.rede == 0; };
    return [rede](const No& no) { return no.rede == rede; };
}

// Counts over the whole map, not the view, with both animation preferences forced on in a copy, so
// the answer does not depend on what the user has switched off.
int TelaMapa::contarEnlacesAnimandoPorDados() const
{
    PrefsMapa p = m_prefs;
    p.animacao = true;
    p.por_dados = true;
    int n = 0;
    for (const Enlace& e : m_mapa.enlaces) {
        if (e.tipo != QLatin1String("FIBRA") && e.tipo != QLatin1String("CABO") && e.tipo != QLatin1String("CABO_100M"))
            continue;
        if (animacaoDoEnlace(p, e).animar)
            ++n;
    }
    return n;
}

bool TelaMapa::temEnlaceAnimavelNaVista() const
{
    const Mapa& m = mapaMostrado();
    for (const Enlace& e : m.enlaces)
        if (enlaceTemTipoAnimado(e.tipo) && enlaceNaVista(e))
            return true;
    return false;
}

QRectF TelaMapa::retanguloVisivel() const
{
    // Inverts screen = world × zoom + offset. With zoom 2, offset (-100, 40) and a widget of 800 ×
    // 600, the visible world starts at (50, -20) and measures 400 × 300.
    return QRectF(-m_deslocamento / m_zoom, QSizeF(width(), height()) / m_zoom);
}

// The result is kept until the geometry version or the current network changes. Code that moves or
// resizes nodes must raise that version, or the old bounds are returned.
QRectF TelaMapa::limitesDaVista() const
{
    LimitesGuardados& g = m_limites;
    if (g.geometria == m_versaoGeometria && g.rede == m_redeAtual)
        return g.valor;
    QRectF uniao;
    bool algum = false;
    for (const No& no : mapaMostrado().nos) {
        if (!noNaVista(no))
            continue;
        uniao = algum ? uniao.united(retanguloDoNo(no)) : retanguloDoNo(no);
        algum = true;
    }
    // An empty view is stored too, as a null rectangle, so it is not searched again on each call.
    g = {m_versaoGeometria, m_redeAtual, algum ? uniao : QRectF()};
    return g.valor;
}

} // namespace kr
