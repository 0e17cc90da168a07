#pragma once

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include "widgets/Tema.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kr {

class ClienteApi;
class DialogoPolitica;

// O painel do vigia de IA: estado, resumo do dia, diagnósticos em aberto,
// propostas, diário e políticas, numa coluna de cartões de texto lida do
// servidor num pedido só. Propostas e políticas só para o perfil
// "ADMINISTRADOR". O tema é o da criação até a janela trocá-lo (`aplicarTema`).
class TelaVigia : public QWidget
{
    Q_OBJECT

public:
    TelaVigia(ClienteApi* api, const Tema& tema, QWidget* parent = nullptr);
    ~TelaVigia() override;

    void atualizar();
    // As cores escritas nos rótulos acompanham o tema novo; o resto vem da folha de estilo de quem hospeda.
    void aplicarTema(const Tema& tema);

private:
    void montar();
    void mostrarStatus(const QString& texto, bool ok);
    void pintarStatus();
    void mostrarPainel(const QJsonObject& resposta);
    void inserir(QWidget* widget);
    QLabel* rotulo(const QString& texto, bool quebra = true);
    // "nome — segundo · terceiro" em negrito, a primeira linha de um cartão.
    QLabel* cabecalho(const QJsonObject& item, const QString& segundo, const QString& terceiro);
    QPushButton* botao(const QString& texto, const QString& nome);
    // Os botões à esquerda de uma linha.
    QWidget* linhaDeBotoes(const QList<QPushButton*>& botoes);
    void mostrarPropostas(const QJsonObject& resposta);
    void decidirProposta(int codigo, const QString& decisao, QWidget* botoes = nullptr);

    void carregarPoliticas();
    void mostrarPoliticas(const QJsonObject& resposta);
    void editarPolitica(const QJsonObject& politica, const QJsonObject& catalogos);
    void salvarPolitica(const QJsonObject& corpo, DialogoPolitica* dialogo = nullptr);
    void excluirPolitica(int codigo, const QString& nome);

    ClienteApi* m_api;
    Tema m_tema;
    bool m_administrador = false;
    QVBoxLayout* m_conteudo = nullptr;
    QLabel* m_rotuloStatus = nullptr;
    enum class CorStatus { Suave, Sucesso, Erro };
    CorStatus m_corStatus = CorStatus::Suave;
    QPushButton* m_botaoAtualizar = nullptr;
};

// Título de seção (negrito: peso 700 e 1,5 ponto a mais).
QLabel* tituloSecao(const QString& texto, bool negrito, QWidget* pai);
// Cartão com os widgets dados, nas cores da paleta de `pai`.
QWidget* montarCartao(QWidget* pai, const QList<QWidget*>& itens);

} // namespace kr
