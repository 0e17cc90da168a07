#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QAbstractHttpServer>
#include <QHash>
#include <QList>
#include <QQueue>
#include <QString>

#include "ContaSimulada.h"
#include "RequisicaoRegistrada.h"
#include "RespostaSimulada.h"

class QTcpSocket;
class QTemporaryDir;

namespace kr {

// Servidor de monitoramento de mentira, só em 127.0.0.1: contas, tokens,
// rotas com verificação de token e de direitos, registro de cada requisição
// e respostas roteirizadas pelos testes.
class ServidorSimulado : public QAbstractHttpServer
{
    Q_OBJECT

public:
    struct Contexto {
        const RequisicaoRegistrada& requisicao;
        const ContaSimulada* conta; // nulo em rota pública
    };
    using Manipulador = std::function<RespostaSimulada(const Contexto&)>;

    struct Rota {
        QString metodo; // "GET", "POST" ou vazio para qualquer um
        QString caminho; // sem a consulta
        bool exigeToken = true;
        QString modulo; // direito exigido; vazio = basta estar logado
        QString acao;
        Manipulador manipulador;
    };

    explicit ServidorSimulado(QObject* parent = nullptr);
    ~ServidorSimulado() override;

    // Escuta só em 127.0.0.1; 0 escolhe uma porta livre. Devolve a porta ou 0.
    quint16 escutar(quint16 porta = 0);
    QString url() const;

    void registrar(const Rota& rota);

    // Contas e sessões.
    void adicionarConta(const ContaSimulada& conta);
    QList<ContaSimulada> contas() const { return m_contas.values(); }
    void removerConta(const QString& usuario) { m_contas.remove(usuario); }
    const ContaSimulada* contaPorUsuario(const QString& usuario) const;
    QString abrirSessao(const QString& usuario); // token novo, ou vazio se não há a conta
    const ContaSimulada* contaDoToken(const QString& token) const;
    void revogarToken(const QString& token);
    void revogarTodos();
    QStringList tokensAtivos() const;

    // Registro das requisições.
    const QList<RequisicaoRegistrada>& requisicoes() const { return m_registro; }
    QList<RequisicaoRegistrada> requisicoesPara(const QString& caminho) const;
    void limparRegistro() { m_registro.clear(); }

    // As próximas respostas de um caminho, antes de qualquer verificação.
    void roteirizar(const QString& caminho, const RespostaSimulada& resposta);
    // As próximas respostas de um caminho só para o pedido cujo "codigo" (no
    // corpo JSON ou na consulta) é `codigo`; valem antes das de `roteirizar`.
    void roteirizarCodigo(const QString& caminho, int codigo, const RespostaSimulada& resposta);
    // Toda resposta normal do caminho sai depois de `ms` (0 tira a espera).
    void definirAtraso(const QString& caminho, int ms);
    void limparRoteiros()
    {
        m_roteiros.clear();
        m_roteirosPorCodigo.clear();
        m_atrasos.clear();
    }
    // Rotas registradas mais de uma vez (método e caminho iguais): só a primeira responde.
    QStringList rotasRepetidas() const;

    // Dados de apoio das rotas de arquivos e credenciais.
    void definirCredencial(const QString& contexto, int codigo, const QString& valor);
    void removerCredencial(const QString& contexto, int codigo);
    bool temCredencial(const QString& contexto, int codigo) const;
    QHash<QString, QByteArray>& arquivos() { return m_arquivos; }
    // Envios a "/app/backup_enviar.php" maiores que isso são lidos em fluxo e
    // guardados num arquivo temporário, não na memória; o download deles sai
    // do disco em pedaços.
    static constexpr qint64 limiteEnvioNaMemoria = qint64(1) << 20;
    // Todos os arquivos guardados: os de `arquivos()` e os grandes, no disco.
    QStringList nomesDosArquivos() const;
    qint64 tamanhoDoArquivo(const QString& nome) const; // -1 sem o arquivo
    QByteArray inicioDoArquivo(const QString& nome, int bytes) const;
    qint64 removerArquivo(const QString& nome); // bytes liberados; -1 sem o arquivo
    QString arquivoEmDisco(const QString& nome) const { return m_arquivosEmDisco.value(nome); }
    // Corpo de "/versao.php" e os pacotes servidos em "/pacote.php?nome=...".
    void definirVersoes(const QJsonObject& resposta) { m_versoes = resposta; }
    QHash<QString, QByteArray>& pacotes() { return m_pacotes; }
    // Tema gravado na conta ("/app/tema.php"); vazio enquanto a conta não gravou nenhum.
    QString temaDaConta(const QString& usuario) const { return m_temas.value(usuario); }
    void definirTemaDaConta(const QString& usuario, const QString& tema) { m_temas.insert(usuario, tema); }
    // Objeto "atualizacoes" de "/app/atualizacoes.php"; vazio: nada anunciado.
    // Um objeto fixo dado aqui vale mais que a fonte das rotas das telas.
    void definirAtualizacoes(const QJsonObject& atualizacoes)
    {
        m_atualizacoes = atualizacoes;
        m_fonteAtualizacoes = {};
    }
    // Com uma fonte, "/app/atualizacoes.php" responde o que ela dá a cada leitura.
    void definirFonteAtualizacoes(std::function<QJsonObject()> fonte) { m_fonteAtualizacoes = std::move(fonte); }

Q_SIGNALS:
    void requisicaoRecebida(const kr::RequisicaoRegistrada& requisicao);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    RespostaSimulada atender(const RequisicaoRegistrada& req);
    void enviar(QTcpSocket* socket, const RespostaSimulada& resposta);
    void enviarArquivo(QTcpSocket* socket, QByteArray cabecalho, const RespostaSimulada& resposta);
    // Envio grande de backup (_arquivos.cpp): olha cada pedido que chega antes do
    // QAbstractHttpServer e, se for o caso, lê o corpo em fluxo.
    void examinarPedido(QTcpSocket* socket);
    void concluirEnvioGrande(QTcpSocket* socket, RequisicaoRegistrada req, const QString& destino, bool achouParte,
                             const QString& nomeArquivo, const QByteArray& inicio, bool guardou);
    QString pastaDosArquivos();

    quint16 m_porta = 0;
    QList<Rota> m_rotas;
    QHash<QString, ContaSimulada> m_contas; // por usuário
    QHash<QString, QString> m_tokens; // token -> usuário
    QList<RequisicaoRegistrada> m_registro;
    QHash<QString, QQueue<RespostaSimulada>> m_roteiros;
    QHash<QString, QQueue<RespostaSimulada>> m_roteirosPorCodigo; // "caminho|codigo"
    QHash<QString, int> m_atrasos;
    QHash<QString, QString> m_credenciais; // "contexto|codigo" -> valor
    QHash<QString, QByteArray> m_arquivos; // nome -> bytes
    QHash<QString, QString> m_arquivosEmDisco; // nome -> caminho no disco
    std::unique_ptr<QTemporaryDir> m_pasta;
    int m_enviosGrandes = 0;
    QJsonObject m_versoes;
    QHash<QString, QByteArray> m_pacotes;
    QHash<QString, QString> m_temas; // por usuário
    QJsonObject m_atualizacoes;
    std::function<QJsonObject()> m_fonteAtualizacoes;

    friend void registrarRotasBase(ServidorSimulado& servidor);
    friend void registrarRotasAtualizacao(ServidorSimulado& servidor);
    friend void registrarRotasJanela(ServidorSimulado& servidor);
};

// Recusa de quem não tem o direito: 403 {"ok": false, "erro"}; nada quando a
// conta tem o direito. As rotas das telas conferem por aqui os direitos que
// dependem do que o pedido traz.
std::optional<RespostaSimulada> recusarSemDireito(const ServidorSimulado::Contexto& contexto, const QString& modulo,
                                                  const QString& acao);

// Recusa do backup enviado: sem a parte "arquivo" ou sem a assinatura "KRMBKP".
std::optional<RespostaSimulada> recusarBackupEnviado(bool achouParte, const QByteArray& inicio);

// Login, sessão, logout, credenciais e arquivos.
void registrarRotasBase(ServidorSimulado& servidor);
// Versões anunciadas e pacotes do programa.
void registrarRotasAtualizacao(ServidorSimulado& servidor);
// Tema da conta e atualizações anunciadas, pedidos da janela principal.
void registrarRotasJanela(ServidorSimulado& servidor);

} // namespace kr
