#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "widgets/Tema.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace kr {

class BarraFiltro;
class ClienteApi;
class FormularioGenerico;

// A tela da comunicação: não é uma aba, monta duas páginas (e-mails e
// WhatsApp) que a janela põe dentro da administração. Guarda o estado e as
// ações das duas, decide pelos direitos o que aparece e se habilita, recarrega
// quando pedem e avisa por `aviso`. Dividida por assunto: TelaComunicacao.cpp
// (moldura, direitos, tema), _emails.cpp (recebidos, aberto e saídas),
// _contas.cpp (contas de e-mail), _whatsapp.cpp (canais e contatos) e
// _pareamento.cpp (pareamento por QR).
class TelaComunicacao : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TelaComunicacao)

public:
    TelaComunicacao(ClienteApi* api, QWidget* parent);
    ~TelaComunicacao() override;

    QWidget* paginaEmails() const { return m_paginaEmails; }
    QWidget* paginaWhatsapp() const { return m_paginaWhatsapp; }

    void aplicarTema(const Tema& tema);
    void atualizar();
    void aplicarPermissoes();

    void carregarEmails();
    void carregarContas();
    void carregarWhatsapp();
    // O que cada carga faz com a resposta já lida.
    void aoReceberEmails(const QJsonObject& resposta);
    void aoReceberWhatsapp(const QJsonObject& resposta);

Q_SIGNALS:
    void aviso(const QString& texto);

public Q_SLOTS:
    void abrirEmail();
    void aprovarEmail();
    void descartarEmail();
    void novoContato();
    void editarContato();
    void excluirContato();
    void novaConta();
    void editarConta();
    void excluirConta();
    void novoCanal();
    void editarCanal();
    void excluirCanal();
    void parearWhatsapp();

private:
    static QPushButton* criarBotao(const QString& texto, const QString& nome, QWidget* pai);
    static QTableWidget* criarTabela(const QString& nome, const QStringList& cabecalhos, QWidget* pai);

    // Formulários das três listas: o segredo revelado só ao perfil de
    // administração, a gravação presa ao formulário e a corrida modal.
    void oferecerRevelar(FormularioGenerico* formulario, const QString& chave, const QString& contexto, int codigo);
    void gravarDoFormulario(FormularioGenerico* formulario, const QString& caminho, const QJsonObject& corpo,
                            const QString& oQue, const QString& textoOk, void (TelaComunicacao::*recarregar)());
    static void executarFormulario(FormularioGenerico* formulario);
    // Pergunta e, com o sim, exclui o registro do código; o sucesso avisa e recarrega.
    void excluirConfirmado(QWidget* pai, const QString& pergunta, const QString& caminho, int codigo,
                           const QString& oQue, const QString& textoOk, void (TelaComunicacao::*recarregar)());

    QWidget* montarPaginaEmails();
    QWidget* montarPaneEntrada(QWidget* pai);
    QWidget* montarPaneAberto(QWidget* pai);
    QWidget* montarPaneSaida(QWidget* pai);
    QWidget* montarSecaoContas(QWidget* pai);
    QWidget* montarPaginaWhatsapp();

    void aoAbrirEmail(int codigo, const QJsonObject& resposta);
    void decidirEmail(const QString& caminho, const QJsonObject& corpo, const QString& oQue, const QString& textoOk,
                      const QString& modeloErro);
    void fecharEmail(const QString& texto);
    void mostrarAvisoEmail(const QString& texto);

    void aoReceberContas(const QJsonObject& resposta);
    void formularioConta(int codigo, const QJsonObject& atual);

    void preencherContatos();
    void aplicarDireitosWhatsapp(bool criar, bool editar, bool excluir);
    void formularioCanal(int codigo, const QJsonObject& atual);
    void formularioContato(int codigo, const QJsonObject& atual);
    void consultarPareamento(int codigo, QLabel* situacao, QLabel* imagem);

    ClienteApi* m_api;
    Tema m_tema;
    QWidget* m_paginaEmails = nullptr;
    QWidget* m_paginaWhatsapp = nullptr;
    bool m_podeEditarEmails = false;
    bool m_podeEditarWhatsapp = false;

    // E-mails.
    QTableWidget* m_tabelaEntrada = nullptr;
    BarraFiltro* m_filtroEntrada = nullptr;
    QTableWidget* m_tabelaSaida = nullptr;
    QLabel* m_rotuloEmail = nullptr;
    QLabel* m_avisoEmail = nullptr;
    QPlainTextEdit* m_corpoResposta = nullptr;
    QPushButton* m_botaoAprovar = nullptr;
    QPushButton* m_botaoDescartar = nullptr;
    QJsonArray m_emailsEntrada;
    int m_emailAberto = 0;
    QString m_remetenteAberto;
    bool m_podeDecidir = false;

    // Contas de e-mail.
    QWidget* m_secaoContas = nullptr;
    QTableWidget* m_tabelaContas = nullptr;
    QPushButton* m_botaoNovaConta = nullptr;
    QPushButton* m_botaoEditarConta = nullptr;
    QPushButton* m_botaoExcluirConta = nullptr;
    QJsonArray m_contas;

    // WhatsApp.
    QLabel* m_rotuloCanal = nullptr;
    QWidget* m_secaoCanais = nullptr;
    QTableWidget* m_tabelaCanais = nullptr;
    QPushButton* m_botaoNovoCanal = nullptr;
    QPushButton* m_botaoEditarCanal = nullptr;
    QPushButton* m_botaoExcluirCanal = nullptr;
    QPushButton* m_botaoParear = nullptr;
    QJsonArray m_canais;
    QTableWidget* m_tabelaContatos = nullptr;
    QPushButton* m_botaoNovoContato = nullptr;
    QPushButton* m_botaoEditarContato = nullptr;
    QPushButton* m_botaoExcluirContato = nullptr;
    QJsonArray m_contatos;
};

} // namespace kr
