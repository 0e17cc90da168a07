#pragma once

#include <QDialog>
#include <QJsonObject>
#include <QString>
#include <QTimer>

#include "dialogos/RegrasComando.h"
#include "widgets/Tema.h"

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace kr {

class ClienteApi;

// Um comando de um dispositivo (ping, reinício, habilitar SNMP ou outro tipo)
// posto na fila do servidor e seguido até o fim: consulta o status a cada 2 s,
// no máximo 150 vezes. Sem modalidade; apaga-se ao fechar, e nada é pedido ao
// servidor quando fecha (não existe cancelamento).
class DialogoComando : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DialogoComando)

public:
    static constexpr int intervaloConsultaMs = 2000;
    static constexpr int maximoConsultas = 150;

    DialogoComando(ClienteApi* api, const QString& titulo, const QString& descricao, const Tema& tema,
                   QWidget* parent = nullptr);

    void montarPing(const QJsonObject& pedido);
    void montarReiniciar(const QJsonObject& pedido, const QString& nomeDispositivo);
    void montarHabilitarSnmp(const QJsonObject& pedido);
    void enfileirar(const QJsonObject& pedido);
    void consultar();

    // Só para testes: encurta as consultas sem mudar a regra.
    void definirIntervaloConsulta(int ms) { m_temporizador.setInterval(ms); }
    int codigo() const { return m_codigo; }
    int consultas() const { return m_consultas; }
    bool consultando() const { return m_temporizador.isActive(); }

private:
    void inserirFormulario(QWidget* formulario, QPushButton* acao);
    void aoPingar();
    void aoReiniciar();
    void aoHabilitarSnmp();
    void aoResponderStatus(int codigo, int numero, const QJsonObject& resposta);
    void mostrarErro(const QString& texto);
    enum class Liberacao { FalhaNaFila, Terminou };
    void liberarBotoes(Liberacao motivo);
    QPushButton* criarBotaoAcao(const QString& texto, const QString& nome, const QString& estilo);

    ClienteApi* m_api;
    Tema m_tema;
    int m_codigo = 0;
    int m_consultas = 0;
    // Cresce a cada enfileiramento: respostas de uma fila anterior não valem mais.
    int m_geracao = 0;
    AcompanhamentoComando m_acompanhamento;
    QTimer m_temporizador;

    QVBoxLayout* m_coluna = nullptr;
    QHBoxLayout* m_linhaBotoes = nullptr;
    QLabel* m_rotuloEstado = nullptr;
    QPlainTextEdit* m_saida = nullptr;
    QPushButton* m_botaoFechar = nullptr;

    QJsonObject m_pedido;
    QLineEdit* m_campoDestino = nullptr;
    QComboBox* m_comboContagem = nullptr;
    QPushButton* m_botaoPingar = nullptr;
    QLineEdit* m_campoConfirmacao = nullptr;
    QPushButton* m_botaoReiniciar = nullptr;
    QString m_nomeDispositivo;
    QCheckBox* m_caixaDetalhado = nullptr;
    QPushButton* m_botaoHabilitarSnmp = nullptr;
};

} // namespace kr
