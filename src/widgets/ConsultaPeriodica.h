#pragma once

#include <functional>
#include <utility>

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

namespace kr {

// Consulta repetida de uma tela: roda só enquanto a tela está visível (e,
// quando a tela pede, só quando a condição vale, como "aba atual"), nunca
// manda um pedido enquanto o anterior não terminou (o tique é pulado e o
// ritmo continua), e pode parar sozinha depois de um número de pedidos ou de
// um prazo. A tela faz o pedido em `consulta` e chama `concluir()` nos dois
// retornos (ou embrulha os retornos com `concluindo`).
class ConsultaPeriodica : public QObject
{
    Q_OBJECT

public:
    ConsultaPeriodica(QWidget* tela, int intervaloMs, std::function<void()> consulta, QObject* pai = nullptr);

    void definirIntervalo(int ms);
    int intervalo() const { return m_temporizador.interval(); }
    // 0: sem limite.
    void definirMaximo(int pedidos) { m_maximo = pedidos; }
    void definirPrazo(int ms) { m_prazoMs = ms; }
    // Condição a mais para pedir (a tela ser a aba atual, por exemplo).
    void definirCondicao(std::function<bool()> condicao) { m_condicao = std::move(condicao); }

    // Liga a consulta; `agora` faz o primeiro pedido já (se a tela está visível).
    void iniciar(bool agora = false);
    void parar();
    bool ativa() const { return m_ativa; }
    bool pendente() const { return m_pendente; }
    // O temporizador está correndo (ligada e com a tela visível).
    bool rodando() const { return m_temporizador.isActive(); }
    int pedidos() const { return m_pedidos; }

    // Um pedido da consulta terminou (com sucesso ou erro).
    void concluir() { m_pendente = false; }
    // Embrulha um retorno para que ele conclua o pedido antes de rodar.
    template <class F>
    auto concluindo(F retorno)
    {
        return [guarda = QPointer<ConsultaPeriodica>(this), retorno](auto&&... argumentos) {
            if (guarda)
                guarda->concluir();
            retorno(std::forward<decltype(argumentos)>(argumentos)...);
        };
    }

    // Só para testes: um tique agora, como o do temporizador.
    void tique();

Q_SIGNALS:
    // A consulta parou sozinha pelo máximo ou pelo prazo.
    void esgotou();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    bool podePedir() const;

    QPointer<QWidget> m_tela;
    std::function<void()> m_consulta;
    std::function<bool()> m_condicao;
    QTimer m_temporizador;
    QElapsedTimer m_desde;
    int m_maximo = 0;
    int m_prazoMs = 0;
    int m_pedidos = 0;
    bool m_ativa = false;
    bool m_pendente = false;
};

} // namespace kr
