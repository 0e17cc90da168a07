#include "ChavesDoEstado.h"

#include <algorithm>

namespace kr {

namespace {

constexpr int naoConferida = -2; // posição ainda sem chave guardada

} // namespace

void ChavesDoEstado::limpar()
{
    m_primeiroDaChave.clear();
    m_proximo.clear();
    for (Posicoes& p : m_posicoes) {
        p.chaves.clear();
        p.item.clear();
    }
    m_itensMudaram = false;
}

int ChavesDoEstado::acrescentar(const QString& chave)
{
    const int item = int(m_proximo.size());
    int proximo = -1;
    const auto it = m_primeiroDaChave.find(chave);
    if (it == m_primeiroDaChave.end()) {
        m_primeiroDaChave.insert(chave, item);
    } else {
        // O primeiro da chave é o último acrescentado; os outros seguem por proximo().
        proximo = *it;
        *it = item;
    }
    m_proximo.push_back(proximo);
    m_itensMudaram = true;
    return item;
}

const std::vector<int>& ChavesDoEstado::primeirosDasPosicoes(const QHash<QString, Estado>& estados)
{
    // Com itens novos, as posições guardadas apontam para os de antes.
    if (m_itensMudaram) {
        for (Posicoes& p : m_posicoes)
            std::fill(p.item.begin(), p.item.end(), naoConferida);
        m_itensMudaram = false;
    }
    // A lista cuja primeira chave é a desta tabela; senão, a usada antes da última.
    int escolhida = m_ultimas ^ 1;
    if (!estados.isEmpty()) {
        const QString& primeira = estados.constBegin().key();
        for (const int i : {m_ultimas ^ 1, m_ultimas}) {
            const Posicoes& p = m_posicoes[i];
            if (!p.chaves.empty() && p.chaves.front().constData() == primeira.constData()) {
                escolhida = i;
                break;
            }
        }
    }
    m_ultimas = escolhida;
    Posicoes& p = m_posicoes[escolhida];
    p.chaves.resize(size_t(estados.size()));
    p.item.resize(size_t(estados.size()), naoConferida);
    size_t posicao = 0;
    for (auto it = estados.constBegin(); it != estados.constEnd(); ++it, ++posicao) {
        QString& guardada = p.chaves[posicao];
        int& item = p.item[posicao];
        const QString& chave = it.key();
        // A mesma memória é o mesmo texto: a guardada a mantém viva.
        if (item != naoConferida && guardada.constData() == chave.constData() && guardada.size() == chave.size())
            continue;
        if (item == naoConferida || guardada != chave)
            item = m_primeiroDaChave.value(chave, -1);
        guardada = chave;
    }
    return p.item;
}

} // namespace kr
