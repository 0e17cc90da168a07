#pragma once

#include <optional>

#include <QWidget>

#include "widgets/Tema.h"

class QLabel;

namespace kr {

// Cartão de uma medida da máquina do servidor (CPU, memória, um disco): título,
// o percentual grande e duas linhas de detalhe; a borda da esquerda dá o
// estado pelo valor (erro a partir de 90, âmbar a partir de 75, sucesso de 0
// em diante, neutro sem valor). Fica sem estilo até receber um tema.
class CartaoServidor : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CartaoServidor)

public:
    explicit CartaoServidor(const QString& titulo, QWidget* parent = nullptr);
    ~CartaoServidor() override;

    // -1 (ou negativo): sem valor, "—".
    void definirValor(double percentual, const QString& detalhe, const QString& detalhe2);
    void definirTitulo(const QString& titulo);
    void aplicarTema(const Tema& tema);
    void reestilizar();

    double valor() const { return m_valor; }
    QString titulo() const;
    QString textoValor() const;
    QString detalhe() const;
    QString detalhe2() const;
    bool temTema() const { return m_tema.has_value(); }

private:
    QLabel* m_rotuloTitulo;
    QLabel* m_rotuloValor;
    QLabel* m_rotuloDetalhe;
    QLabel* m_rotuloDetalhe2;
    std::optional<Tema> m_tema; // vazio até o primeiro tema
    double m_valor = -1;
};

} // namespace kr
