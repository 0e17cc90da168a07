#pragma once

#include <QPointF>
#include <QVector>

#include "GeometriaMapa.h"

namespace kr {

// Grade uniforme sobre os nós e os enlaces de uma vista, para achar o que está
// sob o ponteiro sem percorrer o mapa inteiro. Guarda índices nas listas do
// mapa dado; refeita sempre que o mapa, as posições ou a vista mudam. Responde
// como noNoPonto e enlaceNoPonto com o mesmo mapa e o mesmo filtro.
class IndiceMapa
{
public:
    void construir(const Mapa& mapa, const FiltroNo& filtro);
    void limpar();

    const No* noNoPonto(const Mapa& mapa, const QPointF& mundo) const;
    const Enlace* enlaceNoPonto(const Mapa& mapa, const QPointF& mundo, double zoom) const;

private:
    // Células em linhas; itens de cada célula contíguos (início em `inicio`).
    struct Grade {
        double x0 = 0, y0 = 0;
        int colunas = 0, linhas = 0;
        QVector<int> inicio; // colunas × linhas + 1
        QVector<int> itens;
        int celula(const QPointF& p) const;
    };

    Grade m_nos;
    Grade m_enlaces;
};

} // namespace kr
