#pragma once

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
    };
    using Respondente = std::function<QMessageBox::StandardButton(const Pedido&)>;

    static bool confirmar(QWidget* pai, const QString& titulo, const QString& texto);
    static void informar(QWidget* pai, const QString& titulo, const QString& texto);
    static void avisar(QWidget* pai, const QString& titulo, const QString& texto);
    static QMessageBox::StandardButton perguntar(QWidget* pai, const Pedido& pedido,
                                                 QMessageBox::StandardButton padrao = QMessageBox::NoButton);

    // Com um respondente definido, nenhuma caixa é mostrada: ele responde por ela.
    static void definirRespondente(const Respondente& respondente);
};

} // namespace kr
