#pragma once

#include <QDialog>
#include <QString>

#include "nucleo/Mapa.h"
#include "widgets/Tema.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace kr {

class ClienteApi;

// Cria o enlace entre as duas pontas escolhidas no mapa: tipo e, quando a
// origem é um dispositivo, a interface dela cujo consumo o enlace mostra.
// Fecha só quando o servidor aceitou; uma recusa fica na linha de aviso.
class DialogoEnlace : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DialogoEnlace)

public:
    DialogoEnlace(ClienteApi* api, const No& origem, const No& destino, const Tema& tema, QWidget* parent);

    void carregarInterfaces();
    // O nome da interface escolhida, vazio sem monitoramento.
    QString interfaceMonitorada() const;

    QComboBox* comboTipo() const { return m_comboTipo; }
    QComboBox* comboInterface() const { return m_comboInterface; }
    QLabel* rotuloAviso() const { return m_rotuloAviso; }
    QPushButton* botaoSalvar() const { return m_botaoSalvar; }
    QObject* contexto() const { return m_contexto; }

Q_SIGNALS:
    void gravou();
    void aviso(QString texto);

public Q_SLOTS:
    void confirmar();

private:
    void montar();
    void aoReceberInterfaces(const QJsonObject& resposta);

    ClienteApi* m_api;
    No m_origem;
    No m_destino;
    Tema m_tema;
    QComboBox* m_comboTipo = nullptr;
    QComboBox* m_comboInterface = nullptr;
    QLabel* m_rotuloAviso = nullptr;
    QString m_textoAguardando;
    QPushButton* m_botaoSalvar = nullptr;
    QObject* m_contexto = nullptr;
};

} // namespace kr
