#pragma once

#include <vector>

#include <QHash>
#include <QString>

#include "Estado.h"

namespace kr {

// Os itens de uma lista (dispositivos de um mapa, linhas de uma tabela), cada um com a
// chave do seu nó, e para cada tabela do estado o primeiro item da chave de cada
// posição dela, sem procurar a chave quando ela é a mesma da última vez. As tabelas
// de "/estado.php" voltam com as mesmas chaves nas mesmas posições (a leitura
// reaproveita os textos delas): percorrer a tabela na ordem dela e guardar, por
// posição, a chave e o item é o que tira as 20.000 buscas de cada consulta. São duas
// listas de posições, porque a leitura do estado alterna entre duas tabelas.
class ChavesDoEstado final
{
public:
    ChavesDoEstado() = default;

    // Esquece os itens (e as posições guardadas).
    void limpar();
    // O item seguinte da lista, com essa chave; devolve o número dele.
    int acrescentar(const QString& chave);
    int itens() const { return int(m_proximo.size()); }

    // Para cada posição da tabela, na ordem dela (a dos iteradores), o primeiro item
    // da chave dessa posição, ou -1. Vale até a próxima chamada.
    const std::vector<int>& primeirosDasPosicoes(const QHash<QString, Estado>& estados);
    // O próximo item com a mesma chave, ou -1.
    int proximo(int item) const { return m_proximo[size_t(item)]; }

private:
    struct Posicoes {
        std::vector<QString> chaves;
        std::vector<int> item;
    };

    QHash<QString, int> m_primeiroDaChave;
    std::vector<int> m_proximo;
    Posicoes m_posicoes[2];
    int m_ultimas = 0;
    bool m_itensMudaram = false;
};

} // namespace kr
