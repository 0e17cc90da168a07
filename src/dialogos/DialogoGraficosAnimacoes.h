#pragma once

#include <functional>

#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTimer>

#include "nucleo/PrefsMapa.h"
#include "widgets/Tema.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

namespace kr {

class CampoNumero;
class ClienteApi;

// "Gráficos e animações": as preferências do mapa, que valem para o sistema
// todo. Sem OK nem Cancelar: cada mudança aparece no mapa (previaPrefs) e é
// gravada na hora, só com as chaves que mudaram; as barras gravam 400 ms depois
// do último passo, ao soltar ou ao fechar. Uma gravação que falha devolve os
// controles ao que o servidor confirmou por último (`ClienteApi::prefsMapa`).
class DialogoGraficosAnimacoes : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DialogoGraficosAnimacoes)

public:
    static constexpr int esperaBarrasMs = 400;

    DialogoGraficosAnimacoes(ClienteApi* api, const Tema& tema, QWidget* parent = nullptr);
    ~DialogoGraficosAnimacoes() override;

    PrefsMapa prefs() const { return m_prefs; }
    int gravacoesEnviadas() const { return m_gravacoes; }
    // Só para testes: encurta a espera das barras sem mudar a regra.
    void definirEsperaBarras(int ms) { m_temporizador.setInterval(ms); }

    void done(int r) override;

Q_SIGNALS:
    void previaPrefs(kr::PrefsMapa prefs);
    void prefsMudaram();
    void modoPorDadosMudou(bool porDados);
    void animacaoMudou(bool ligada);

private:
    void montar();
    QWidget* montarBarraPercentual(const QString& titulo, const QString& marcaEsquerda, const QString& marcaDireita,
                                   int valor, QSlider** barra, QLabel** rotulo);
    QWidget* montarCampoBanda(const QString& titulo, qint64 valor, CampoNumero** campo, QComboBox** unidade);
    QPushButton* criarAmostra(const QString& cor, const QString& dica, const QString& texto);
    void atualizarAmostras();
    void aplicarRegraDeHabilitacao();
    void aoMudarBarra(QSlider* barra, int valor);
    void gravar(const QJsonObject& corpo, std::function<void()> aoFalhar);
    void gravarBarrasPendentes();
    void gravarBanda();
    void carregarPrefs();
    void mostrarErro(const QString& texto);
    void limparErro();

    ClienteApi* m_api;
    Tema m_tema;
    PrefsMapa m_prefs;
    QList<QPushButton*> m_amostras;
    QCheckBox* m_caixaGrade = nullptr;
    QCheckBox* m_caixaAnimacao = nullptr;
    QCheckBox* m_caixaPorDados = nullptr;
    QSlider* m_barraIntensidade = nullptr;
    QSlider* m_barraVelocidade = nullptr;
    QLabel* m_valorIntensidade = nullptr;
    QLabel* m_valorVelocidade = nullptr;
    CampoNumero* m_campoLimiar = nullptr;
    CampoNumero* m_campoBanda = nullptr;
    QComboBox* m_unidadeLimiar = nullptr;
    QComboBox* m_unidadeBanda = nullptr;
    QWidget* m_linhaIntensidade = nullptr;
    QWidget* m_linhaVelocidade = nullptr;
    QWidget* m_linhaLimiar = nullptr;
    QWidget* m_linhaBanda = nullptr;
    QLabel* m_rotuloAviso = nullptr;
    QTimer m_temporizador;
    bool m_intensidadePendente = false;
    bool m_velocidadePendente = false;
    int m_gravacoes = 0;
};

} // namespace kr
