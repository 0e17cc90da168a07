#pragma once

#include <QDialog>

#include "nucleo/Mapa.h"
#include "widgets/Tema.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace kr {

class ClienteApi;

// "Conexões entre redes": lista, cria e remove as ligações lógicas entre redes
// de uma cópia do último mapa; cada mudança aceita pelo servidor fecha o
// diálogo e avisa por `topologiaMudou`.
class DialogoTopologiaRedes : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DialogoTopologiaRedes)

public:
    DialogoTopologiaRedes(ClienteApi* api, const Mapa& mapa, const Tema& tema, QWidget* parent);

    void conectar();
    void remover();

Q_SIGNALS:
    void topologiaMudou();

private:
    void montar();
    void preencher();
    void mostrarErro(const QString& texto);
    bool pode() const;
    void enviar(const QString& caminho, const QJsonObject& corpo, const QString& oQue, QPushButton* botao);

    ClienteApi* m_api;
    Mapa m_mapa;
    Tema m_tema;
    QTableWidget* m_tabela = nullptr;
    QComboBox* m_comboOrigem = nullptr;
    QComboBox* m_comboDestino = nullptr;
    QComboBox* m_comboEnlace = nullptr;
    QPushButton* m_botaoConectar = nullptr;
    QPushButton* m_botaoRemover = nullptr;
    QLabel* m_rotuloErro = nullptr;
};

} // namespace kr
