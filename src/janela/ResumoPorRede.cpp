/*
 * Keeps per-network totals and online/offline counts up to date without looking up each node's
 * state. atualizar rebuilds the map-derived part through guardarMapa only when the node list
 * changes, then walks the state table and adds each entry to the groups of its devices. m_redes,
 * m_dispositivos and m_chaves are tied by index, so they must be rebuilt together. contagem and
 * the summary then read the finished groups.
 */
#include "ResumoPorRede.h"

#include <algorithm>
#include <limits>

namespace kr {

namespace {

// Larger than any device index, so it loses every std::min, and two of them never compare as less.
constexpr int nenhum = std::numeric_limits<int>::max();

} // namespace

void ResumoPorRede::guardarMapa(const Mapa& mapa)
{
    m_nos = mapa.nos;
    m_redes.clear();
    m_grupoDaRede.clear();
    m_dispositivos.clear();
    m_chaves.limpar();
    m_totalDispositivos = 0;
    m_dispositivos.reserve(size_t(mapa.nos.size()));
    // Os nós de uma rede costumam vir juntos: a rede da vez fica à mão.
    int grupo = -1;
    int rede = 0;
    for (const No& no : mapa.nos) {
        if (no.ehRede)
            continue;
        // The test for a negative group matters for the first node: with network 0 it would match
        // the initial rede and index m_redes with -1.
        if (grupo < 0 || no.rede != rede) {
            rede = no.rede;
            const auto it = m_grupoDaRede.constFind(rede);
            if (it != m_grupoDaRede.constEnd()) {
                grupo = *it;
            } else {
                grupo = int(m_redes.size());
                m_grupoDaRede.insert(rede, grupo);
                Grupo g;
                g.rede = rede;
                m_redes.push_back(g);
            }
        }
        // Taken after the push_back above, which may move the vector's elements.
        Grupo& g = m_redes[size_t(grupo)];
        ++g.nos;
        if (no.objeto)
            continue;
        ++g.dispositivos;
        ++m_totalDispositivos;
        // Objects were skipped before this point, so this call and the push_back below must stay
        // paired to keep both numberings equal.
        m_chaves.acrescentar(no.chave); // o número dele é a posição em m_dispositivos
        m_dispositivos.push_back(grupo);
    }
}

void ResumoPorRede::atualizar(const Mapa& mapa, const QHash<QString, Estado>& estados)
{
    // m_nos holds a share of the list, so any change made elsewhere detaches to a new block.
    // Sharing the same block therefore proves the nodes are unchanged.
    const bool mesmoMapa = m_nos.isSharedWith(mapa.nos);
    if (mesmoMapa && m_estados.isSharedWith(estados) && m_redesNoMapa == mapa.redes.size())
        return;
    if (!mesmoMapa)
        guardarMapa(mapa);
    m_estados = estados;
    m_redesNoMapa = mapa.redes.size();
    for (Grupo& g : m_redes) {
        g.online = 0;
        g.offline = 0;
        g.primeiroOnline = nenhum;
        g.primeiroOffline = nenhum;
    }
    // Indexed by position in the iteration of estados, so the loop below must advance posicao on
    // every entry, including those it skips.
    const std::vector<int>& primeiros = m_chaves.primeirosDasPosicoes(estados);

    const QString online = QStringLiteral("online");
    const QString offline = QStringLiteral("offline");
    qsizetype posicao = 0;
    for (auto it = estados.constBegin(); it != estados.constEnd(); ++it, ++posicao) {
        const QString& status = it->status;
        const bool ehOffline = status.size() == offline.size() && status == offline;
        if (!ehOffline && !(status.size() == online.size() && status == online))
            continue;
        for (int d = primeiros[size_t(posicao)]; d >= 0; d = m_chaves.proximo(d)) {
            Grupo& g = m_redes[size_t(m_dispositivos[size_t(d)])];
            if (ehOffline) {
                ++g.offline;
                // Entries arrive in table order, not map order; the minimum recovers the first
                // device in map order.
                g.primeiroOffline = std::min(g.primeiroOffline, d);
            } else {
                ++g.online;
                g.primeiroOnline = std::min(g.primeiroOnline, d);
            }
        }
    }

    // Como em resumirRedes: a mesma reserva, as redes na ordem em que aparecem, e
    // online só conta antes do primeiro offline da rede.
    m_resumo = QHash<int, ResumoRede>();
    m_resumo.reserve(mapa.redes.size() + 1);
    for (const Grupo& g : m_redes) {
        ResumoRede r;
        r.quantidade = g.nos;
        r.temOffline = g.offline > 0;
        // With device 0 online and device 1 offline, 0 < 1 gives true; the other way round, 1 < 0
        // gives false. With no online device the left side is nenhum and the result is false.
        r.temOnline = g.primeiroOnline < g.primeiroOffline;
        m_resumo.insert(g.rede, r);
    }
}

ContagemEstados ResumoPorRede::contagem(int rede) const
{
    ContagemEstados c;
    // A network without nodes has no group and returns zeros.
    const auto it = m_grupoDaRede.constFind(rede == codigoSemRede ? 0 : rede);
    if (it == m_grupoDaRede.constEnd())
        return c;
    const Grupo& g = m_redes[size_t(*it)];
    c.online = g.online;
    c.offline = g.offline;
    // The rest has no usable state: 10 devices with 6 online and 1 offline leave 3.
    c.semDado = g.dispositivos - g.online - g.offline;
    return c;
}

} // namespace kr
