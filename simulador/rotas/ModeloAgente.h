#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "RespostaSimulada.h"

namespace kr {

struct ContaSimulada;
class ModeloDemo;

// O agente de IA do servidor simulado: a conversa de cada dispositivo e a
// máquina de estados de cada interação, um passo por tique (do relógio de
// demonstração ou de uma chamada do teste a `avancar`). O que o pedido vira
// sai de uma regra simples sobre as palavras dele.
class ModeloAgente : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModeloAgente)

public:
    struct Interacao {
        int codigo = 0;
        int dispositivo = 0;
        QString status;
        QString pedido, resposta, saida, classe, motor, explicacao;
        QStringList comandos;
        bool podeAlterar = true; // de quem pediu, no dispositivo
        int passos = 0; // tiques já passados no estado atual
    };

    static constexpr int intervaloDemoMs = 1500;
    static constexpr int limitePedido = 2000;

    ModeloAgente(ModeloDemo& demo, QObject* pai);

    // 0 para o relógio (os testes chamam avancar()).
    void definirIntervalo(int ms);
    // Um passo de cada interação em andamento.
    void avancar();

    static bool podeAprovar(const ContaSimulada& conta);
    bool podeAlterar(const ContaSimulada& conta, int dispositivo) const;
    QString nomeDispositivo(int dispositivo) const; // vazio: desconhecido

    RespostaSimulada historico(int dispositivo, const ContaSimulada& conta) const;
    RespostaSimulada enviar(const QJsonObject& corpo, const ContaSimulada& conta);
    RespostaSimulada decidir(const QJsonObject& corpo, const ContaSimulada& conta);

    QList<Interacao>& interacoes() { return m_interacoes; }

private:
    void montarDemo();
    void concluirAnalise(Interacao& i) const;
    void aplicar(Interacao& i) const;

    ModeloDemo& m_demo;
    QList<Interacao> m_interacoes;
    QTimer m_relogio;
    int m_proximo = 1;
};

} // namespace kr
