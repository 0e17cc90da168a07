#pragma once

#include <QString>
#include <QWidget>

#include "widgets/Tema.h"

class QLabel;

namespace kr {

class ClienteApi;
class PlantaSala;

// A janela de uma sala: lê a sala e os seus dispositivos, enche a planta, grava
// cada posição arrastada (da planta, não do mapa) e passa adiante o dispositivo
// de um duplo clique.
class JanelaSala : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(JanelaSala)

public:
    JanelaSala(ClienteApi* api, int salaCodigo, const QString& nome, const Tema& tema, QWidget* parent);

    void aplicarTema(const Tema& tema);
    int salaCodigo() const { return m_salaCodigo; }
    PlantaSala* planta() const { return m_planta; }

Q_SIGNALS:
    void aviso(const QString& texto);
    void dispositivoAberto(int codigo, const QString& nome);

private:
    void montar();
    void carregar();
    void aoMoverNo(int codigo, int x, int y);

    ClienteApi* m_api;
    int m_salaCodigo;
    QString m_nome;
    Tema m_tema;
    PlantaSala* m_planta = nullptr;
    QLabel* m_titulo = nullptr;
    QLabel* m_dica = nullptr;
};

} // namespace kr
