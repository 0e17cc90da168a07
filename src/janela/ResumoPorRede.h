#pragma once

#include <vector>

#include <QHash>
#include <QList>
#include <QString>

#include "janela/ResumoRedes.h"
#include "nucleo/Estado.h"
#include "nucleo/Mapa.h"

namespace kr {

// O resumo de cada rede e os contadores da barra, refeitos a cada consulta do
// estado com os mesmos resultados de resumirRedes, contarEstadosNaRede e
// contarDispositivos, sem procurar na tabela o estado de cada nó. O que vem só
// do mapa (a rede de cada chave, quantos nós e dispositivos cada rede tem) fica
// guardado enquanto a lista de nós for a mesma. A tabela do estado é percorrida
// na sua própria ordem, e a cada posição fica guardada a chave que estava lá e
// os dispositivos dela: as tabelas de "/estado.php" voltam com as mesmas chaves
// nas mesmas posições, e a chave da vez só é procurada no mapa quando muda. São
// duas listas de posições, porque a leitura do estado alterna entre duas tabelas.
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
    struct Posicoes;

    void guardarMapa(const Mapa& mapa);
    Posicoes& posicoesPara(const QHash<QString, Estado>& estados);
    int dispositivosDaPosicao(Posicoes& p, qsizetype posicao, const QString& chave) const;

    struct Dispositivo {
        int grupo = 0; // posição da rede em m_redes
        int proximo = -1; // o próximo dispositivo com a mesma chave
    };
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
    std::vector<Dispositivo> m_dispositivos; // na ordem do mapa
    QHash<QString, int> m_primeiroDaChave;
    int m_totalDispositivos = 0;

    // De uma tabela do estado, por posição: a chave que estava lá e o seu
    // primeiro dispositivo (-1: nenhum).
    struct Posicoes {
        std::vector<QString> chaves;
        std::vector<int> dispositivo;
    };
    Posicoes m_posicoes[2];
    int m_ultimasPosicoes = 0;

    QHash<QString, Estado> m_estados; // a tabela das contas (compartilhada)
    qsizetype m_redesNoMapa = 0;
    QHash<int, ResumoRede> m_resumo;
};

} // namespace kr
