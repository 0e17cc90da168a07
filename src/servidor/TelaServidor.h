#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include "widgets/Tema.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QVBoxLayout;

namespace kr {

class CartaoServidor;
class ClienteApi;
class ConsultaPeriodica;

// A aba "Servidor": a saúde da própria máquina do servidor de monitoramento
// (identidade, CPU, memória, discos, serviços e sinais de vida, rede, sessões,
// reinícios, processos, banco e temperaturas), o pedido de reinício ou
// desligamento e o cadastro de acesso por SSH. Tudo vem de "/servidor.php":
// pedido ao aparecer e a cada 10 s enquanto visível. Dividida por assunto:
// TelaServidor.cpp (página, consulta e tema), _secoes.cpp (o painel e cada
// seção), _cadastro.cpp (cadastro de acesso, senha) e _energia.cpp (energia,
// direitos e preenchimento do cadastro).
class TelaServidor : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TelaServidor)

public:
    static constexpr int intervaloAtualizacaoMs = 10000;

    explicit TelaServidor(ClienteApi* api, QWidget* parent = nullptr);
    ~TelaServidor() override;

    void atualizar();
    void aplicarTema(const Tema& tema);
    void mostrarPainel(const QJsonObject& painel);

    // Só para testes: encurta a consulta periódica sem mudar a regra.
    void definirIntervaloAtualizacao(int ms);
    ConsultaPeriodica* consulta() const { return m_consulta; }
    const QList<CartaoServidor*>& cartoesDisco() const { return m_cartoesDisco; }
    bool cadastroEditado() const { return m_cadastroEditado; }
    bool senhaRevelada() const { return m_senhaRevelada; }

Q_SIGNALS:
    void aviso(const QString& texto);

protected:
    void showEvent(QShowEvent* evento) override;
    void hideEvent(QHideEvent* evento) override;

private:
    // Página (TelaServidor.cpp).
    void montarCabecalho(QVBoxLayout* layout);
    void montarSecoes(QVBoxLayout* layout);
    QTableWidget* novaTabela(const QString& nome, const QStringList& colunas, int colunaElastica);
    // Cor do tema atual; inválida antes do primeiro tema.
    QColor cor(QColor Tema::*campo) const;
    QString corHtml(QColor Tema::*campo) const;

    // Seções do painel (TelaServidor_secoes.cpp).
    void mostrarRecursos(const QJsonObject& dados);
    void mostrarServicos(const QJsonObject& dados);
    void mostrarRede(const QJsonObject& dados);
    void mostrarSessoes(const QJsonObject& dados, bool privilegiada);
    void mostrarReinicios(const QJsonObject& dados);
    void mostrarProcessos(const QJsonObject& dados);
    void preencherProcessos(QTableWidget* tabela, const QJsonArray& lista, bool memoriaAntes);
    void mostrarBanco(const QJsonObject& dados);
    void mostrarTemperaturas(const QJsonObject& dados);

    // Cadastro de acesso (TelaServidor_cadastro.cpp).
    void montarCadastro(QVBoxLayout* layout);
    void aoEditarCadastro();
    void salvarCadastro();
    void aoClicarMostrar();
    // Volta a senha ao eco de senha e esquece o valor mostrado; `devolverTexto`
    // põe de volta o que foi digitado antes, se o campo ainda tem o valor mostrado.
    void encerrarRevelacao(bool devolverTexto);
    void mostrarEstadoCredencial(const QJsonObject& cadastro);

    // Energia, direitos e preenchimento (TelaServidor_energia.cpp).
    void montarEnergia(QVBoxLayout* layout);
    void pedirEnergia(const QString& acao, const QString& verbo);
    void mostrarCadastroEEnergia(const QJsonObject& painel);

    ClienteApi* m_api;
    std::optional<Tema> m_tema; // vazio até o primeiro `aplicarTema`
    ConsultaPeriodica* m_consulta = nullptr;
    bool m_cadastroEditado = false;
    bool m_preenchendoCadastro = false;

    QLabel* m_rotuloIdentidade = nullptr;
    QLabel* m_rotuloAviso = nullptr;
    CartaoServidor* m_cartaoCpu = nullptr;
    CartaoServidor* m_cartaoMemoria = nullptr;
    QWidget* m_gradeCartoes = nullptr;
    QList<CartaoServidor*> m_cartoesDisco;
    QTableWidget* m_tabelaServicos = nullptr;
    QTableWidget* m_tabelaRede = nullptr;
    QTableWidget* m_tabelaSessoes = nullptr;
    QTableWidget* m_tabelaProcessosCpu = nullptr;
    QLabel* m_rotuloServicos = nullptr;
    QLabel* m_rotuloRede = nullptr;
    QLabel* m_rotuloSessoes = nullptr;
    QGroupBox* m_grupoProcessos = nullptr;
    QGroupBox* m_grupoBanco = nullptr;
    QTableWidget* m_tabelaProcessosMemoria = nullptr;
    QLabel* m_rotuloReinicios = nullptr;
    QGroupBox* m_grupoTemperatura = nullptr;
    QPlainTextEdit* m_campoObservacoes = nullptr;
    QLabel* m_rotuloConfirmacao = nullptr;
    QLabel* m_rotuloTemperaturas = nullptr;
    QTableWidget* m_tabelaMaioresTabelas = nullptr;
    QLabel* m_rotuloBanco = nullptr;
    QGroupBox* m_grupoEnergia = nullptr;
    QWidget* m_controlesEnergia = nullptr;
    QLabel* m_rotuloAlertaEnergia = nullptr;
    QLineEdit* m_campoConfirmacao = nullptr;
    QPushButton* m_botaoReiniciar = nullptr;
    QPushButton* m_botaoDesligar = nullptr;
    QLabel* m_rotuloUltimoPedido = nullptr;
    QString m_confirmacaoEsperada;
    QGroupBox* m_grupoCadastro = nullptr;
    QLineEdit* m_campoNome = nullptr;
    QLineEdit* m_campoEndereco = nullptr;
    QSpinBox* m_campoPortaSsh = nullptr;
    QLineEdit* m_campoUsuario = nullptr;
    QLineEdit* m_campoSenha = nullptr;
    QSpinBox* m_campoIntervalo = nullptr;
    QCheckBox* m_marcaAtivo = nullptr;
    QCheckBox* m_marcaPermiteEnergia = nullptr;
    QLabel* m_rotuloCredencial = nullptr;
    QPushButton* m_botaoSalvar = nullptr;
    QPushButton* m_botaoMostrar = nullptr;
    bool m_senhaRevelada = false;
    // Um "Mostrar" já a caminho: outro clique não pede de novo.
    bool m_revelando = false;
    QString m_senhaAntesDeRevelar;
    QString m_valorRevelado;
};

} // namespace kr
