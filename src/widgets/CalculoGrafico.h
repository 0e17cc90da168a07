#pragma once

#include <utility>

#include <QLineF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QVector>

#include "nucleo/Serie.h"

namespace kr {

// Onde as amostras caem: área do gráfico, tempos das pontas e topo da escala.
struct EscalaGrafico {
    QRectF area;
    double t0 = 0;
    double tFim = 0;
    double teto = 1;

    QPointF ponto(double tempo, double valor) const;
};

// Topo da escala: 100 em porcentagem (unidade 0); senão 1,15 × o maior valor, ou 1.
double tetoDaEscala(int unidade, const Serie& a, const Serie& b);

// "45 s", "12 min", "3.5 h".
QString textoDuracao(double segundos);

// Intervalo acima do qual há lacuna: 3 × a mediana dos intervalos; 0 com menos de 3 tempos.
double limiarDeLacuna(const QVector<double>& tempos, int n = -1);

// Trechos [início, fim) entre lacunas, entre os n primeiros tempos (-1: todos).
QVector<std::pair<int, int>> trechosEntreLacunas(const QVector<double>& tempos, int n = -1);

// Índice do tempo mais próximo de t entre os n primeiros (-1: todos); no empate vence o
// mais antigo; -1 sem tempos.
int tempoMaisProximo(const QVector<double>& tempos, double t, int n = -1);

// O que a curva ocupa numa coluna de pixel: o intervalo de x dentro dela e, ali, o y
// mais alto (maior valor) e o mais baixo da linha entre as amostras.
struct FaixaColuna {
    int coluna = 0;
    double x0 = 0;
    double x1 = 0;
    double yTopo = 0;
    double yBase = 0;
};

// A linha do trecho [inicio, fim) reduzida a uma faixa por coluna de pixel, da esquerda
// para a direita: custa O(amostras + colunas), e desenhar custa só O(colunas).
QVector<FaixaColuna> faixasDoTrecho(const Serie& serie, int inicio, int fim, const EscalaGrafico& escala);

} // namespace kr
