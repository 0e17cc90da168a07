#pragma once

#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QVector>

#include <utility>

namespace kr {

// Série temporal que o gráfico desenha: um tempo em segundos por valor, em ordem crescente.
// `brutos` é quantas amostras o período tem no servidor (pode passar das que vieram).
struct SerieGrafico {
    QString nome;
    QVector<double> valores;
    QVector<double> tempos;
    int brutos = 0;
    QString inicio;
    QString fim;

    // Maior valor (0 sem valores).
    double maximo() const;
};

// Onde as amostras caem: área do gráfico, tempos das pontas e topo da escala.
struct EscalaGrafico {
    QRectF area;
    double t0 = 0;
    double tFim = 0;
    double teto = 1;

    QPointF ponto(double tempo, double valor) const;
};

// Topo da escala: 100 em porcentagem (unidade 0); senão 1,15 × o maior valor, ou 1.
double tetoDaEscala(int unidade, const SerieGrafico& a, const SerieGrafico& b);

// "45 s", "12 min", "3.5 h".
QString textoDuracao(double segundos);

// Intervalo acima do qual há lacuna: 3 × a mediana dos intervalos; 0 com menos de 3 tempos.
double limiarDeLacuna(const QVector<double>& tempos);

// Trechos [início, fim) entre lacunas.
QVector<std::pair<int, int>> trechosEntreLacunas(const QVector<double>& tempos);

// Índice do tempo mais próximo de t; no empate vence o mais antigo; -1 sem tempos.
int tempoMaisProximo(const QVector<double>& tempos, double t);

// Os pontos do trecho [inicio, fim) reduzidos ao que cada coluna de pixel mostra:
// primeiro, mínimo, máximo e último de cada coluna, na ordem do tempo.
QPolygonF reduzirPorColuna(const SerieGrafico& serie, int inicio, int fim, const EscalaGrafico& escala);

} // namespace kr
