#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include "nucleo/Alerta.h"
#include "nucleo/ItemPainel.h"
#include "nucleo/Serie.h"
#include "widgets/Tema.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSplitter;
class QTableWidget;

namespace kr {

class BarraFiltro;
class ClienteApi;
class GraficoSerie;
class ItemNumerico;

// "%1%2" com o valor em formato geral (6 dígitos) e o sufixo; "—" e -1 para
// valor negativo.
ItemNumerico* celulaPercentual(double valor, const QString& sufixo);
// Idade da última amostra no painel: "nunca", "%1 s", "%1 min", "%1 h".
QString textoIdadePainel(int idadeSeg);

// A aba "Dashboard": tabela de dispositivos com filtro e resumo por estado,
// gráficos de um dispositivo escolhido e os alertas abertos. Não tem relógio:
// a janela principal decide quando atualizar.
class TelaPainel : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TelaPainel)

public:
    explicit TelaPainel(ClienteApi* api, QWidget* parent = nullptr);

    void atualizar();
    void aplicarTema(const Tema& tema);

    // Leitura para testes.
    QTableWidget* tabela() const { return m_tabela; }
    QLineEdit* filtro() const { return m_filtro; }
    QLabel* rotuloResumo() const { return m_rotuloResumo; }
    QListWidget* listaAlertas() const { return m_listaAlertas; }
    QComboBox* comboDispositivo() const { return m_comboDispositivo; }
    QComboBox* comboHoras() const { return m_comboHoras; }

public Q_SLOTS:
    void aoReceberPainel(const QList<kr::ItemPainel>& itens);
    void aoReceberAlertas(const QList<kr::Alerta>& alertas);
    void aoFiltrar(const QString& texto);
    void aoReceberSeries(const kr::SeriesDispositivo& series);

Q_SIGNALS:
    void dispositivoAberto(int codigo, QString nome);

private:
    void montar();
    QWidget* montarPainelGraficos();
    void preencherTabela();
    // A linha de cada item quando a tabela já tem um por linha; vazio: refazer.
    QList<int> linhasNoLugar() const;
    void escreverLinha(int linha, const ItemPainel& item, int estado);
    void atualizarResumo();
    void preencherDispositivos();
    void carregarGraficos();

    ClienteApi* m_api;
    Tema m_tema;
    QList<ItemPainel> m_itens;
    QLabel* m_rotuloResumo = nullptr;
    QLineEdit* m_filtro = nullptr;
    BarraFiltro* m_barraFiltro = nullptr;
    QTableWidget* m_tabela = nullptr;
    QLabel* m_rotuloAlertas = nullptr;
    QListWidget* m_listaAlertas = nullptr;
    QSplitter* m_divisor = nullptr;
    QComboBox* m_comboDispositivo = nullptr;
    QComboBox* m_comboHoras = nullptr;
    GraficoSerie* m_graficoCpu = nullptr;
    GraficoSerie* m_graficoMemoria = nullptr;
    GraficoSerie* m_graficoTrafego = nullptr;
    int m_online = 0;
    int m_offline = 0;
    int m_semDado = 0;
    bool m_recebido = false;
    QList<QPair<QString, int>> m_ordemDispositivos; // a caixa de dispositivos, em ordem
};

} // namespace kr
