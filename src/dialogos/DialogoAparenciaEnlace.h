#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include "DialogoAparencia.h"
#include "nucleo/Mapa.h"

class QComboBox;

namespace kr {

// Propriedades de um enlace: tipo (o traço), cor, a interface monitorada de um
// dispositivo das pontas e o pedido de religar uma ponta. Quem não pode alterar
// o enlace vê tudo e tem a prévia, mas "Salvar" fica desabilitado.
class DialogoAparenciaEnlace : public DialogoAparencia
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DialogoAparenciaEnlace)

public:
    DialogoAparenciaEnlace(ClienteApi* api, const Mapa* mapa, const Enlace& enlace, const Tema& tema, QWidget* parent);

    void carregarInterfaces();
    void adicionarInterfaceAtual();
    Enlace comoFicaria() const;

    QComboBox* comboTipo() const { return m_tipo; }
    QComboBox* comboDispositivo() const { return m_dispositivo; }
    QComboBox* comboInterface() const { return m_interface; }
    QLabel* rotuloInterfaces() const { return m_statusInterfaces; }
    // Dispositivos das pontas (código e nome), a origem primeiro.
    const QList<QPair<int, QString>>& dispositivosDasPontas() const { return m_dispositivosDasPontas; }
    bool podeSalvar() const { return m_podeSalvar; }

Q_SIGNALS:
    void previa(kr::Enlace comoFicaria);
    void religarPedido(kr::Enlace enlace, QString ponta);

public Q_SLOTS:
    void confirmar() override;
    void reject() override;

protected:
    void emitirPrevia() override;

private:
    void montar();
    void montarReligar(QVBoxLayout* v, const No* origem, const No* destino);
    int dispositivoEscolhido() const;
    bool monitoraInterface() const;
    QString nomeDaInterfaceMonitorada() const;
    void aoReceberInterfaces(int dispositivo, const QJsonObject& resposta);
    void aoFalharInterfaces(int dispositivo);

    const Mapa* m_mapa;
    Enlace m_enlace;
    bool m_podeSalvar = false;
    QComboBox* m_tipo = nullptr;
    QList<QPair<int, QString>> m_dispositivosDasPontas;
    QComboBox* m_dispositivo = nullptr;
    QComboBox* m_interface = nullptr;
    QLabel* m_statusInterfaces = nullptr;
};

} // namespace kr
