#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace kr {

// Todas as caixas de mensagem do programa passam por aqui, para que os testes
// respondam por elas sem entrar num laço modal.
class CaixaMensagem
{
public:
    struct Pedido {
        QMessageBox::Icon icone = QMessageBox::NoIcon;
        QString titulo;
        QString texto;
        QMessageBox::StandardButtons botoes;
        QString informativo;
        QString nomeObjeto;
    };
    using Respondente = std::function<QMessageBox::StandardButton(const Pedido&)>;

    static bool confirmar(QWidget* pai, const QString& titulo, const QString& texto);
    static void informar(QWidget* pai, const QString& titulo, const QString& texto);
    static void avisar(QWidget* pai, const QString& titulo, const QString& texto);
    static QMessageBox::StandardButton perguntar(QWidget* pai, const Pedido& pedido,
                                                 QMessageBox::StandardButton padrao = QMessageBox::NoButton);

    // Caixa com botões próprios; devolve o índice do botão clicado, -1 se fechada sem botão.
    struct Botao {
        QString texto;
        QMessageBox::ButtonRole papel = QMessageBox::AcceptRole;
    };
    struct Escolha {
        QMessageBox::Icon icone = QMessageBox::NoIcon;
        QString nomeObjeto;
        QString titulo;
        QString texto;
        QString informativo;
        QList<Botao> botoes;
        int padrao = -1; // índice do botão padrão
        int escape = -1; // índice do botão de escape; -1: nenhum
    };
    using RespondenteEscolha = std::function<int(const Escolha&)>;
    static int escolher(QWidget* pai, const Escolha& escolha);

    // Diálogo do sistema para escolher onde salvar; vazio quando a pessoa desiste.
    using RespondenteArquivo = std::function<QString(const QString& titulo, const QString& proposto)>;
    static QString arquivoParaSalvar(QWidget* pai, const QString& titulo, const QString& proposto);

    // Com um respondente definido, nenhuma caixa é mostrada: ele responde por ela.
    static void definirRespondente(const Respondente& respondente);
    static void definirRespondenteEscolha(const RespondenteEscolha& respondente);
    static void definirRespondenteArquivo(const RespondenteArquivo& respondente);
};

} // namespace kr
