#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include "RespostaSimulada.h"

namespace kr {

struct ContaSimulada;
class ModeloDemo;

// O vigia de IA do servidor simulado sobre os dispositivos da demonstração:
// configurações, resumo do dia, diagnósticos em aberto, propostas de ajuste
// do intervalo de coleta, diário e políticas com os seus catálogos.
class ModeloVigia : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModeloVigia)

public:
    struct Proposta {
        int codigo = 0;
        int dispositivo = 0;
        int proposto = 0; // segundos
        QString justificativa;
    };
    struct Politica {
        int codigo = 0;
        int dispositivo = 0; // 0: todos os monitorados
        QString condicao, acao, parametro;
        int limiar = 0;
        bool ativo = true;
    };

    ModeloVigia(ModeloDemo& demo, QObject* pai);

    static bool administrador(const ContaSimulada& conta);

    QJsonObject painelJson() const;
    RespostaSimulada decidirProposta(const QJsonObject& corpo, const ContaSimulada& conta);
    QJsonObject politicasJson() const;
    RespostaSimulada gravarPolitica(const QJsonObject& corpo);

    // Vazio: servidor sem vigia; "ativo" false: vigia desligado.
    QJsonObject configuracoes;
    QJsonObject relatorio;
    QJsonArray abertos;
    QJsonArray diario; // o mais novo primeiro
    QList<Proposta> propostas;
    QList<Politica> politicas;

private:
    void montarDemo();
    QJsonObject catalogos() const;
    QString nome(int dispositivo) const;
    int intervaloAtual(int dispositivo) const;

    ModeloDemo& m_demo;
    int m_proximaPolitica = 1;
};

} // namespace kr
