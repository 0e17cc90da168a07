#pragma once

#include <vector>

#include <QHash>
#include <QList>
#include <QString>

#include "janela/ResumoRedes.h"
#include "nucleo/ChavesDoEstado.h"
#include "nucleo/Estado.h"
#include "nucleo/Mapa.h"

namespace kr {

// O resumo de cada rede e os contadores da barra, refeitos a cada consulta do
// estado com os mesmos resultados de resumirRedes, contarEstadosNaRede e
// contarDispositivos, sem procurar na tabela o estado de cada nó. O que vem só
// do mapa (a rede de cada chave, quantos nós e dispositivos cada rede tem) fica
// guardado enquanto a lista de nós for a mesma. A tabela do estado é percorrida
// na sua própria ordem, com os dispositivos de cada posição dados por ChavesDoEstado.
class ResumoPorRede final
{
    Q_DISABLE_COPY_MOVE(ResumoPorRede)

public:
    ResumoPorRede() = default;

    // Com a mesma lista de nós e a mesma tabela (compartilhada) da última vez, nada muda.
    void atualizar(const Mapa& mapa, const QHash<QString, Estado>& estados);

    // resumirRedes(mapa, estados), montado na mesma ordem.
    const QHash<int, ResumoRede>& resumo() const { return m_resumo; }
    // contarEstadosNaRede(mapa, estados, rede).
    ContagemEstados contagem(int rede) const;
    // contarDispositivos(mapa).
    int dispositivos() const { return m_totalDispositivos; }

private:
    void guardarMapa(const Mapa& mapa);

    struct Grupo {
        int rede = 0;
        int nos = 0; // objetos inclusive
        int dispositivos = 0;
        // Da consulta: quantos de cada e o primeiro de cada, na ordem do mapa.
        int online = 0;
        int offline = 0;
        int primeiroOnline = 0;
        int primeiroOffline = 0;
    };

    // Do mapa.
    QList<No> m_nos; // a lista de nós de que as contas vieram (compartilhada)
    std::vector<Grupo> m_redes; // na ordem em que cada rede aparece no mapa
    QHash<int, int> m_grupoDaRede;
    std::vector<int> m_dispositivos; // a posição em m_redes da rede de cada um, na ordem do mapa
    ChavesDoEstado m_chaves; // os dispositivos, pela chave
    int m_totalDispositivos = 0;

    QHash<QString, Estado> m_estados; // a tabela das contas (compartilhada)
    qsizetype m_redesNoMapa = 0;
    QHash<int, ResumoRede> m_resumo;
};

} // namespace kr
