#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace kr {

// Ferramentas de arranjo sobre os retângulos dos nós selecionados (canto
// superior esquerdo e tamanho, no mundo). Cada uma devolve a nova posição de
// cada retângulo, já arredondada e presa a 0..20000, e a ordem em que os nós
// são informados (índices na lista dada).
struct Arranjo {
    QList<QPointF> posicoes; // uma por retângulo, na ordem da entrada
    QList<int> ordem; // ordem do informe
};

// modo: "esquerda", "direita", "centro-x", "topo", "base", "centro-y"; outro modo só arredonda.
Arranjo alinhar(const QList<QRectF>& nos, const QString& modo);
// Centros igualmente espaçados ao longo de x (horizontal) ou de y.
Arranjo distribuir(const QList<QRectF>& nos, bool horizontal);
// Grade de ceil(√n) colunas, lida em faixas de cima para baixo, cada faixa da esquerda para a direita.
Arranjo emGrade(const QList<QRectF>& nos);

} // namespace kr
