#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

namespace kr {

// Série temporal de uma métrica: um tempo (s) por valor, na ordem da resposta.
struct Serie {
    QString nome;
    QList<double> valores;
    QList<double> tempos;
    int brutos = 0; // amostras do período; valores pode ter menos se o servidor reduziu
    QString inicio;
    QString fim;

    double maximo() const;
};

// Histórico de um dispositivo num período; dispositivo e horas repetem o pedido.
struct SeriesDispositivo {
    int dispositivo = 0;
    QString nome;
    int horas = 0;
    Serie cpu;
    Serie memoria;
    Serie trafego_entrada;
    Serie trafego_saida;
};

Serie lerSerie(const QJsonObject& series, const QString& chave);
// Pontos {"t": "yyyy-MM-dd HH:mm:ss", "v": número}; os tempos são diferenças de
// relógio de parede, sem fuso, para que a troca de horário de verão não
// descarte nem desordene pontos.
Serie lerSerieDePontos(const QJsonArray& pontos, const QString& nome);

} // namespace kr

Q_DECLARE_METATYPE(kr::Serie)
Q_DECLARE_METATYPE(kr::SeriesDispositivo)
