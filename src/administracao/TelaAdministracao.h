/*
 * Holds the state of a tabbed administration screen whose methods are spread over several source
 * files, all working on the same members. Each tab follows one pattern: a "montar" method creates
 * the widgets, a "carregar" method asks the server, and a "mostrar" or "aplicar" method writes the
 * answer into them. Since answers arrive later than the clicks, boolean members record what is
 * pending, edited or failed, and the methods consult them before touching buttons or fields.
 * Widget pointers start null and are filled only when their tab is built.
 */
#pragma once

#include <functional>

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "widgets/CampoForm.h"
#include "widgets/Tema.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTimeEdit;
class QTimer;

namespace kr {

class ClienteApi;
class ConsultaPeriodica;
struct BancadaAdministracao;
class FormularioGenerico;

// A aba "Configurações": abas internas por direito (sistema e IA, cópias de
// segurança, atualizações do servidor, usuários, matriz de permissões), as
// páginas emprestadas pela janela e "Minha senha". Dividida por aba:
// TelaAdministracao.cpp (moldura), _sistema.cpp (sistema, IA e histórico),
// _atualizacoes.cpp, _usuarios.cpp (usuários e matriz), _minhaSenha.cpp e
// _backup.cpp.
class TelaAdministracao : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TelaAdministracao)

public:
    // Espera da trava dos botões de gravar e intervalos das consultas; os testes os encurtam.
    struct Intervalos {
        // Milliseconds a save button stays disabled after travarBotaoSalvar(); the default 20000
        // is 20 seconds.
        int travaSalvarMs = 20000;
        int atualizacoesMs = 5000;
        int backupMs = 5000;
    };

    // The client must be non-null and must already hold the session, because the constructor reads
    // its rights to choose the tabs.
    TelaAdministracao(ClienteApi* api, QWidget* parent = nullptr);
    ~TelaAdministracao() override;

    // A null page is ignored. The tab widget takes the page as its child, so the page is destroyed
    // with the screen unless it is taken back first.
    void adicionarAba(QWidget* pagina, const QString& titulo);
    void adicionarAbaMinhaSenha();
    // Takes the beginning of a translated tab title; an unknown title changes nothing.
    void mostrarAba(const QString& titulo);
    // Has no effect until adicionarAbaMinhaSenha() has put the page in the tab bar.
    void mostrarMinhaSenha();
    // Must run before colours read from the theme are meaningful; labels styled in code take
    // whatever theme is stored at that moment.
    void aplicarTema(const Tema& tema);
    void atualizar();

    void definirIntervalos(const Intervalos& intervalos);
    // Relógio do atraso da agregação; os testes fixam um momento.
    void definirRelogio(std::function<QDateTime()> agoraUtc) { m_agoraUtc = std::move(agoraUtc); }

    QTabWidget* abas() const { return m_abas; }
    // The page exists from construction on, even while it is not in the tab bar.
    QWidget* abaMinhaSenha() const { return m_abaMinhaSenha; }
    // Null when the session lacked the right to edit the settings at construction.
    QWidget* abaAtualizacoes() const { return m_abaAtualizacoes; }
    const Tema& tema() const { return m_tema; }

Q_SIGNALS:
    void aviso(const QString& texto);

public Q_SLOTS:
    void novoUsuario();
    void editarUsuario();
    void desativarUsuario();
    void trocarPropriaSenha();
    void salvarMinhaContaIa();
    void salvarConfiguracoes();
    void salvarAtualizacoes();
    void verificarAtualizacoesAgora();
    void aplicarAtualizacaoAgora();
    void cancelarAtualizacaoAgendada();

private:
    friend struct BancadaAdministracao; // medidas de desempenho (bench/administracao)
    // Um perfil da matriz; as recargas reaproveitam os blocos e só mexem no que mudou.
    struct BlocoMatriz {
        QLabel* nome = nullptr;
        QLabel* resumo = nullptr;
        QTableWidget* tabela = nullptr;
    };

    // Convenções comuns (TelaAdministracao.cpp).
    void mostrarResultado(QLabel* rotulo, const QString& texto, bool sucesso);
    void travarBotaoSalvar(QPushButton* botao);
    QLabel* rotuloDica(const QString& texto, QWidget* pai);

    // Sistema e IA, estado do histórico (_sistema.cpp).
    QWidget* montarAbaConfiguracoes();
    void carregarConfiguracoes();
    void aplicarConfiguracoes(const QJsonObject& resposta);
    void carregarModelos(const QString& atual);
    void alternarSenhaIa();
    void carregarEstadoHistorico();
    void mostrarEstadoHistorico(const QJsonObject& resposta);
    void selecionarIntervaloVigia(const QJsonValue& valor);
    void esconderSenhaIa();

    // Atualizações do servidor (_atualizacoes.cpp).
    QWidget* montarAbaAtualizacoes();
    void carregarAtualizacoes();
    // The index is not used: tab positions depend on the session's rights, so the current page is
    // compared by pointer.
    void aoMudarAba(int indice);
    void mostrarAtualizacoes(const QJsonObject& atualizacoes);
    void ajustarBotoesAtualizacao();
    QWidget* campoComAjuda(QWidget* pai, QWidget* editor, const QString& ajuda);
    // Verificar, aplicar e cancelar: o mesmo caminho do clique à resposta.
    struct AcaoAtualizacao {
        // The button that was clicked; its text is swapped for textoOcupado and put back when the
        // answer comes.
        QPushButton* botao;
        QString textoOcupado;
        QString caminho;
        QJsonObject corpo;
        // Describes the operation to the API client, for example "cancelar a atualização".
        QString oQue;
        QString avisoOk;
        QString falha; // "%1": o texto do erro
        // True when a refusal may mean that the state on screen is out of date, so it is read
        // again; applying and cancelling set it, checking does not.
        bool recarregarNaFalha;
    };
    void pedirAcaoAtualizacao(const AcaoAtualizacao& acao);

    // Usuários e matriz (_usuarios.cpp).
    QWidget* montarAbaUsuarios();
    void carregarUsuarios();
    void formularioUsuario(int codigo, const QJsonObject& valores);
    void atualizarBotaoDesativar();
    void ligarAcessoIa(FormularioGenerico* formulario);
    QWidget* montarAbaMatriz();
    void carregarMatriz();
    void mostrarMatriz(const QJsonObject& resposta);
    BlocoMatriz criarBlocoMatriz();

    // Minha senha e minha conta de IA (_minhaSenha.cpp).
    QWidget* montarAbaMinhaSenha();
    void atualizarCabecalhoSenha();
    void carregarMinhaContaIa();
    void preencherMinhaContaIa(const QJsonObject& conta);
    void alternarSenhaMinhaContaIa();
    void esconderSenhaMinhaContaIa();

    // Cópias de segurança (_backup.cpp).
    QWidget* montarAbaBackup();
    void carregarBackups();
    void mostrarBackups(const QJsonObject& resposta);
    void gerarBackup();
    void baixarBackup();
    void apagarBackup();
    void enviarBackup();

    ClienteApi* m_api;
    Tema m_tema;
    Intervalos m_intervalos;
    // Starts as the system clock in UTC. A replacement must be callable, since invoking an empty
    // std::function throws.
    std::function<QDateTime()> m_agoraUtc;
    QTabWidget* m_abas = nullptr;
    QWidget* m_abaAtualizacoes = nullptr;
    QWidget* m_abaMinhaSenha = nullptr;
    QWidget* m_abaBackup = nullptr;

    // Sistema e IA.
    QFormLayout* m_formConfiguracoes = nullptr;
    QLineEdit* m_campoUrlIa = nullptr;
    QLabel* m_rotuloDicaUrlIa = nullptr;
    QLineEdit* m_campoUsuarioIa = nullptr;
    QLineEdit* m_campoSenhaIa = nullptr;
    QPushButton* m_botaoMostrarSenhaIa = nullptr;
    bool m_senhaIaRevelada = false;
    QString m_textoAntesDeRevelar;
    QString m_senhaIaMostrada;
    bool m_contaIaDisponivel = false;
    QLabel* m_rotuloDicaModelos = nullptr;
    QComboBox* m_comboModelo = nullptr;
    QLabel* m_rotuloAvisoModelos = nullptr;
    QString m_modeloAtual;
    QPlainTextEdit* m_campoPersonalidade = nullptr;
    QPlainTextEdit* m_campoRespostaDesconhecido = nullptr;
    QSpinBox* m_spinTimeoutSessao = nullptr;
    QSpinBox* m_spinTimeoutIa = nullptr;
    QCheckBox* m_caixaVigiaAtivo = nullptr;
    QComboBox* m_comboIntervaloVigia = nullptr;
    QCheckBox* m_caixaIaPodeAgir = nullptr;
    QCheckBox* m_caixaIaPodeReiniciar = nullptr;
    QLabel* m_rotuloPermissoesUsuario = nullptr;
    QCheckBox* m_caixaUsuarioGerencia = nullptr;
    QLabel* m_rotuloExplicaUsuarioGerencia = nullptr;
    bool m_usuarioGerenciaDisponivel = false;
    QSpinBox* m_spinRetencaoBruto = nullptr;
    QSpinBox* m_spinRetencaoHora = nullptr;
    QSpinBox* m_spinRetencaoDia = nullptr;
    QSpinBox* m_spinRetencaoExecucao = nullptr;
    QSpinBox* m_spinRetencaoBackup = nullptr;
    QCheckBox* m_caixaExpurgo = nullptr;
    QLabel* m_rotuloResumoHistorico = nullptr;
    QLabel* m_rotuloTituloEstadoHistorico = nullptr;
    QTableWidget* m_tabelaEstadoHistorico = nullptr;
    QLabel* m_rotuloNotasHistorico = nullptr;
    QPushButton* m_botaoSalvarConfiguracoes = nullptr;
    QLabel* m_rotuloResultadoConfiguracoes = nullptr;
    bool m_falhaAoSalvarConfiguracoes = false;
    bool m_configuracoesCarregadas = false;
    QSet<QString> m_chavesCarregadas; // chaves da última leitura: só elas voltam na gravação

    // Atualizações.
    ConsultaPeriodica* m_consultaAtualizacoes = nullptr;
    // Empty when the server names no newer version; applying is then refused before any question
    // is asked.
    QString m_versaoDisponivel;
    // Zero means that no update is in progress. It is set and cleared together with the status and
    // target version below, and cancelling sends it to the server.
    int m_andamentoCodigo = 0;
    QString m_andamentoStatus;
    QString m_andamentoVersaoPara;
    bool m_migracaoPendente = false;
    bool m_instalacaoFonte = false;
    // Set by a failed query and cleared by the next one whose JSON is read. While set, it also
    // forces the full path instead of the reuse of identical bytes.
    bool m_falhaAoCarregarAtualizacoes = false;
    // One of the three actions awaits its answer; ajustarBotoesAtualizacao() changes nothing while
    // this is true, so a periodic reading cannot release the buttons early.
    bool m_ocupadoComAtualizacao = false;
    // Separate from the flag above because saving the settings and running an action may be
    // pending at the same time.
    bool m_salvandoAtualizacoes = false;
    // True only while code fills the form, so that the change signals it causes are not taken for
    // the user's edits.
    bool m_preenchendoAtualizacoes = false;
    // The user has changed the form since the last successful save; readings from the server then
    // leave the four fields alone.
    bool m_atualizacaoEditada = false;
    QLabel* m_rotuloVersaoInstalada = nullptr;
    QLabel* m_rotuloVersaoDisponivel = nullptr;
    QLabel* m_rotuloMudancas = nullptr;
    QLabel* m_rotuloUltimaVerificacao = nullptr;
    QLabel* m_rotuloMigracao = nullptr;
    QLabel* m_rotuloServico = nullptr;
    QLabel* m_rotuloFonte = nullptr;
    QLabel* m_rotuloErroAtualizacao = nullptr;
    QLabel* m_rotuloAndamento = nullptr;
    QPushButton* m_botaoVerificar = nullptr;
    QPushButton* m_botaoAplicar = nullptr;
    QPushButton* m_botaoCancelarAtualizacao = nullptr;
    QPushButton* m_botaoSalvarAtualizacoes = nullptr;
    QLineEdit* m_campoUrlVersoes = nullptr;
    QCheckBox* m_caixaAutomatica = nullptr;
    QTimeEdit* m_horaInicio = nullptr;
    QTimeEdit* m_horaFim = nullptr;
    QLabel* m_rotuloResultadoAtualizacoes = nullptr;
    QLabel* m_rotuloHistoricoVazio = nullptr;
    QTableWidget* m_tabelaHistoricoAtualizacoes = nullptr;
    // The history now in the table, compared with each new one to avoid rewriting equal rows.
    QJsonArray m_historicoMostrado;
    QByteArray m_corpoAtualizacoes; // bytes da última consulta lida
    QByteArray m_corpoAtualizacoesChegando; // bytes da consulta em julgamento
    QJsonObject m_ultimasAtualizacoes; // o que eles disseram
    QString m_temaDoHistorico; // cores com que o histórico mostrado foi pintado

    // Usuários e matriz.
    QTableWidget* m_tabelaUsuarios = nullptr;
    QPushButton* m_botaoNovoUsuario = nullptr;
    QPushButton* m_botaoEditarUsuario = nullptr;
    QPushButton* m_botaoDesativar = nullptr;
    QJsonArray m_usuarios;
    CampoForm::Opcoes m_perfis;
    CampoForm::Opcoes m_acessosIa;
    QStringList m_perfisSemIa;
    bool m_podeDesativar = false;
    QLabel* m_rotuloOrigemMatriz = nullptr;
    QWidget* m_conteudoMatriz = nullptr;
    QLabel* m_avisoSemLinhaMatriz = nullptr;
    QList<BlocoMatriz> m_blocosMatriz;

    // Minha senha e minha conta de IA.
    QLabel* m_rotuloTrocaSenha = nullptr;
    QLineEdit* m_campoSenhaAtual = nullptr;
    QLineEdit* m_campoSenhaNova = nullptr;
    QLineEdit* m_campoSenhaConfirma = nullptr;
    QLabel* m_rotuloResultadoSenha = nullptr;
    QLabel* m_rotuloTituloMinhaContaIa = nullptr;
    QLabel* m_rotuloMeuAcessoIa = nullptr;
    QWidget* m_painelMinhaContaIa = nullptr;
    QLineEdit* m_campoUsuarioMinhaContaIa = nullptr;
    QLineEdit* m_campoSenhaMinhaContaIa = nullptr;
    QPushButton* m_botaoMostrarSenhaMinhaContaIa = nullptr;
    bool m_senhaMinhaContaIaRevelada = false;
    QString m_textoAntesDeRevelarMinhaContaIa;
    QString m_valorReveladoMinhaContaIa;
    QComboBox* m_comboModeloMinhaContaIa = nullptr;
    QLabel* m_rotuloAvisoMinhaContaIa = nullptr;
    QLabel* m_rotuloResultadoMinhaContaIa = nullptr;
    QPushButton* m_botaoSalvarMinhaContaIa = nullptr;
    bool m_minhaContaIaEditada = false;

    // Cópias de segurança.
    QCheckBox* m_caixaComHistorico = nullptr;
    QLineEdit* m_campoSenhaBackup = nullptr;
    QPushButton* m_botaoGerarBackup = nullptr;
    QLabel* m_rotuloEstadoBackup = nullptr;
    QLabel* m_rotuloSemBackups = nullptr;
    QTableWidget* m_tabelaBackups = nullptr;
    QPushButton* m_botaoBaixarBackup = nullptr;
    QPushButton* m_botaoApagarBackup = nullptr;
    QPushButton* m_botaoEnviarBackup = nullptr;
    QTimer* m_timerBackup = nullptr;
};

} // namespace kr
