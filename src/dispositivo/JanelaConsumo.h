#pragma once

#include <QDialog>
#include <QJsonObject>
#include <QString>

#include "nucleo/Mapa.h"
#include "widgets/Tema.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace kr {

class ClienteApi;
class GraficoSerie;

// O consumo de um enlace (entrada e saída em bps) num período escolhido, com
// totais, médias e picos. Só a resposta do pedido mais novo (`geracao`) muda o
// gráfico e o resumo.
class JanelaConsumo : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(JanelaConsumo)

public:
    JanelaConsumo(ClienteApi* api, const Enlace& enlace, const QString& titulo, const Tema& tema,
                  QWidget* parent = nullptr);

    void aplicarTema(const Tema& tema);
    int codigo() const { return m_codigo; }

    // Leitura para testes.
    QLabel* rotuloEstado() const { return m_rotuloEstado; }
    QLabel* rotuloDica() const { return m_rotuloDica; }
    QComboBox* comboPeriodo() const { return m_comboPeriodo; }
    QDateEdit* dataDe() const { return m_dataDe; }
    QDateEdit* dataAte() const { return m_dataAte; }
    QPushButton* botaoAtualizar() const { return m_botaoAtualizar; }
    bool usarDatas() const { return m_usarDatas; }

public Q_SLOTS:
    void recarregar();
    void aplicarPeriodo();

private:
    void montar(const QString& titulo);
    void mostrarConsumo(const QJsonObject& resposta);

    ClienteApi* m_api;
    int m_codigo;
    Tema m_tema;
    QLabel* m_rotuloEstado = nullptr;
    QComboBox* m_comboPeriodo = nullptr;
    QDateEdit* m_dataDe = nullptr;
    QDateEdit* m_dataAte = nullptr;
    QPushButton* m_botaoAplicar = nullptr;
    QPushButton* m_botaoAtualizar = nullptr;
    GraficoSerie* m_grafico = nullptr;
    QLabel* m_rotuloDica = nullptr;
    bool m_usarDatas = false;
    int m_geracao = 0;
};

} // namespace kr
