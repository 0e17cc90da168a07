#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QMessageBox>
#include <QString>

class QDialog;
class QWidget;

namespace kr {

// Tudo o que roda um laço modal passa por aqui: caixas de mensagem, a
// confirmação destrutiva, a entrada de texto, os seletores de arquivo e os
// diálogos próprios das telas. Os testes respondem por cada um pelo seu
// respondente, sem laço modal e sem temporizador.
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

    // Confirmação de algo que não se desfaz: ícone de aviso, "Cancelar" (rejeição,
    // padrão e escape, então Enter e Esc cancelam) e depois o botão que confirma
    // (papel destrutivo). Verdadeiro só quando o botão que confirma foi clicado.
    struct Destrutiva {
        QString titulo;
        QString texto;
        QString rotuloConfirmar;
        QString nomeObjeto;
        QString informativo;
    };
    static bool confirmarDestrutiva(QWidget* pai, const Destrutiva& pedido);

    // Entrada de uma linha de texto; nada (std::nullopt) quando a pessoa cancela.
    struct PedidoTexto {
        QString titulo;
        QString rotulo;
        QString textoInicial;
        QString nomeObjeto;
        bool senha = false; // eco de senha
        QString dica; // texto de exemplo do campo vazio
        QString rotuloAceitar; // vazio: o do sistema
        QString rotuloCancelar; // vazio: o do sistema
    };
    using RespondenteTexto = std::function<std::optional<QString>(const PedidoTexto&)>;
    static std::optional<QString> pedirTexto(QWidget* pai, const PedidoTexto& pedido);

    // Diálogos do sistema para escolher onde salvar ou o que abrir; vazio
    // quando a pessoa desiste. `filtros` no formato do QFileDialog
    // ("Backups (*.KRM);;Todos (*)").
    struct PedidoArquivo {
        bool abrir = false; // falso: salvar
        QString titulo;
        QString proposto; // caminho proposto (salvar) ou pasta inicial (abrir)
        QString filtros;
    };
    using RespondenteArquivo = std::function<QString(const PedidoArquivo&)>;
    static QString arquivoParaSalvar(QWidget* pai, const QString& titulo, const QString& proposto,
                                     const QString& filtros = {});
    static QString arquivoParaAbrir(QWidget* pai, const QString& titulo, const QString& pasta,
                                    const QString& filtros = {});

    // Diálogo próprio de uma tela, rodado modalmente; devolve o resultado de
    // exec(). Com um respondente, o diálogo é mostrado sem modalidade e o
    // respondente o conduz (preenche, aceita, rejeita ou deixa esperando uma
    // resposta do servidor); a chamada volta quando o diálogo termina, como
    // exec() voltaria.
    using RespondenteDialogo = std::function<void(QDialog*)>;
    static int executar(QDialog* dialogo);

    // Com um respondente definido, nenhuma caixa é mostrada: ele responde por ela.
    static void definirRespondente(const Respondente& respondente);
    static void definirRespondenteEscolha(const RespondenteEscolha& respondente);
    static void definirRespondenteArquivo(const RespondenteArquivo& respondente);
    static void definirRespondenteTexto(const RespondenteTexto& respondente);
    static void definirRespondenteDialogo(const RespondenteDialogo& respondente);
};

} // namespace kr
