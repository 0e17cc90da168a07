#pragma once

#include <functional>

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

#include "Alerta.h"
#include "Catalogos.h"
#include "DispositivoCadastro.h"
#include "Estado.h"
#include "GuardaContexto.h"
#include "ItemPainel.h"
#include "Mapa.h"
#include "PrefsMapa.h"
#include "RegrasResposta.h"
#include "RetornoApi.h"
#include "Serie.h"
#include "Sessao.h"

class QHttpMultiPart;
class QNetworkReply;
class QNetworkRequest;

namespace kr {

// O único cliente do servidor de monitoramento: toda requisição passa por aqui e
// toda resposta comum é julgada pelas mesmas regras (RegrasResposta).
class ClienteApi : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClienteApi)

public:
    using AoOkJson = std::function<void(const QJsonObject&)>;
    using AoErro = std::function<void(const QString&)>;
    using AoReceberBytes = std::function<void(const QByteArray&)>;
    using AoResponderCredencial = std::function<void(bool configurado, const QString& valor, const QString& erro)>;

    // Limites de inatividade das transferências, em ms; os testes os encurtam.
    struct LimitesTempo {
        int requisicao = 20000;
        int sair = 4000;
        int arquivo = 600000;
    };

    // Tetos dos corpos de resposta, em bytes; os testes os encurtam.
    struct LimitesTamanho {
        qint64 resposta = limiteCorpoResposta;
        qint64 sessao = limiteCorpoSessao;
        qint64 arquivo = limiteCorpoArquivo;
    };

    explicit ClienteApi(QObject* parent = nullptr);
    ~ClienteApi() override;

    void definirServidor(const QString& url);
    const QString& servidor() const { return m_servidor; }
    const Sessao& sessao() const { return m_sessao; }
    // Pedidos que ainda esperam resposta (os testes esperam por zero em vez de dormir).
    int pedidosEmAndamento() const;

    void definirLimitesTempo(const LimitesTempo& limites) { m_limites = limites; }
    const LimitesTempo& limitesTempo() const { return m_limites; }
    void definirLimitesTamanho(const LimitesTamanho& limites) { m_tetos = limites; }

    // Sessão.
    void entrar(const QString& usuario, const QString& senha);
    void retomar(const QString& token);
    void sair(const std::function<void()>& depois);

    // Requisição comum; "GET" exato faz GET, qualquer outro texto faz POST.
    void requisitar(const QString& metodo, const QString& caminho, const QJsonObject& corpo, const AoOkJson& aoOk,
                    const QString& oQue, const QObject* contexto, const AoErro& aoErro = {});
    void consultarApp(const QString& caminho, const AoOkJson& aoOk, const QString& oQue, const QObject* contexto,
                      const AoErro& aoErro = {});
    void enviarApp(const QString& caminho, const QJsonObject& corpo, const AoOkJson& aoOk, const QString& oQue,
                   const QObject* contexto, const AoErro& aoErro = {});
    // GET sob "/app" cuja resposta 2xx vai primeiro, em bytes, a `aoOkCorpo`
    // (uma consulta periódica que quase sempre não traz nada novo); quando ela
    // devolve falso, a resposta segue as regras comuns até `aoOk`.
    using AoLerCorpo = std::function<bool(const QByteArray& corpo)>;
    void consultarAppCorpo(const QString& caminho, const AoLerCorpo& aoOkCorpo, const AoOkJson& aoOk,
                           const QString& oQue, const QObject* contexto, const AoErro& aoErro = {});

    void baixarArquivo(const QString& caminho, const AoReceberBytes& aoReceber, const QString& oQue,
                       const QObject* contexto);
    void enviarArquivo(const QString& caminho, const QString& campo, const QString& arquivo, const AoOkJson& aoConcluir,
                       const QString& oQue, const QObject* contexto);
    // Download em fluxo direto para `destino` (QSaveFile; ClienteApi_fluxo.cpp).
    enum class FalhaArquivo { Nenhuma, Transferencia, Prefixo, Gravacao };
    using AoBaixarParaArquivo = std::function<void(FalhaArquivo falha, qint64 bytes)>;
    void baixarParaArquivo(const QString& caminho, const QString& destino, const QByteArray& prefixo,
                           const AoBaixarParaArquivo& aoConcluir, const QString& oQue, const QObject* contexto);

    void buscarCredencial(const QString& contexto, int codigo, const AoResponderCredencial& aoResponder,
                          const QObject* dono);

    // Catálogos e preferências do mapa: trocados a cada "/mapa.php" e pela gravação das preferências.
    const Catalogos& catalogos() const { return m_catalogos; }
    const PrefsMapa& prefsMapa() const { return m_prefsMapa; }

    // Mapa, estado ao vivo e inventário; os resultados chegam por sinal.
    void buscarMapa();
    void buscarEstado();
    void buscarInventario(bool comCredenciais, const RetornoApi& retorno);

    // Energia do servidor, "sobre" e versões.
    void pedirEnergiaServidor(const QString& acao, const QString& confirmacao,
                              const std::function<void(const QString&)>& aoOk, const QObject* contexto,
                              const AoErro& aoErro = {});
    void buscarSobre(const AoOkJson& aoOk, const QObject* contexto);
    void buscarVersao(const AoOkJson& aoOk, const QObject* contexto, const AoErro& aoErro = {});

    // Edições do mapa, na raiz do servidor; nenhuma busca o mapa de novo.
    // O retorno de erro (opcional, preso a `contexto`) deixa quem moveu desfazer o desenho.
    void salvarPosicao(int codigo, bool objeto, int x, int y, const QObject* contexto = nullptr,
                       const AoErro& aoErro = {});
    void salvarPosicaoRede(int codigo, int x, int y, const QObject* contexto = nullptr, const AoErro& aoErro = {});
    void salvarDispositivo(const QJsonObject& corpo, const RetornoApi& retorno);
    void salvarObjeto(const QJsonObject& corpo, const RetornoApi& retorno);
    void salvarEnlace(const QJsonObject& corpo, const RetornoApi& retorno);
    void salvarAparenciaDispositivo(const QJsonObject& corpo, const RetornoApi& retorno);
    void salvarAparenciaEnlace(const QJsonObject& corpo, const RetornoApi& retorno);
    void religarEnlace(int codigo, const QString& qual, bool objeto, int novo, const RetornoApi& retorno);
    void excluirEnlace(int codigo, const RetornoApi& retorno);
    void salvarPrefsMapa(const QJsonObject& corpo, const QObject* contexto, std::function<void(const QString&)> aoErro);

    // Painel, alertas e séries; os resultados chegam por sinal.
    void buscarPainel();
    void buscarAlertas();
    void buscarSeries(int dispositivo, int horas);

Q_SIGNALS:
    void entrou(bool ok, const QString& erro);
    void retomou(bool ok, bool tokenRecusado, const QString& erro);
    void mapaRecebido(const kr::Mapa& mapa);
    void estadoRecebido(const QHash<QString, kr::Estado>& porNo, const QHash<int, kr::Enlace>& porEnlace);
    void inventarioRecebido(const QList<kr::DispositivoCadastro>& lista);
    void painelRecebido(const QList<kr::ItemPainel>& itens);
    void alertasRecebidos(const QList<kr::Alerta>& alertas);
    void seriesRecebidas(const kr::SeriesDispositivo& series);
    void prefsMapaSalvas(const kr::PrefsMapa& prefs);
    void enlaceReligado(int codigo, int amostrasPreservadas);
    void enlaceExcluido(int codigo, int amostrasApagadas);
    void gravou(bool ok, const QString& oQue, const QString& erro);
    void falhou(const QString& mensagem);
    void sessaoExpirou();

private:
    struct Pendente;
    // Leitura direta dos bytes de uma resposta 2xx; falso devolve a resposta às regras comuns.
    using AoOkCorpo = std::function<bool(const QByteArray& corpo)>;

    void enviarRequisicao(const QString& metodo, const QString& caminho, const QJsonObject& corpo, const AoOkJson& aoOk,
                          const AoOkCorpo& aoOkCorpo, const QString& oQue, const QObject* contexto,
                          const AoErro& aoErro);

    // Como sai cada requisição: limite de tempo, Content-Type JSON e o token do portador.
    struct Envio {
        QString caminho;
        int limiteMs = 0;
        bool json = true;
        QString token; // vazio: sem "Authorization"
        qint64 teto = 0; // maior corpo de resposta aceito
    };
    QNetworkRequest montarRequisicao(const Envio& envio) const;
    // GET sem corpo; com corpo, POST. A resposta é interrompida ao passar do teto.
    QNetworkReply* enviar(const Envio& envio, const QByteArray* corpo = nullptr);
    QNetworkReply* enviar(const Envio& envio, QHttpMultiPart* multi);
    static void vigiarTamanho(QNetworkReply* resposta, qint64 teto);
    // A resposta terminada, já sem rede: status, corpo, cabeçalhos e se havia token.
    // Agenda a resposta para ser apagada.
    RespostaBruta colherResposta(QNetworkReply* resposta, const QString& caminho) const;

    void aplicarSessao(const QJsonObject& resposta, const QString& token);
    void tratarResposta(QNetworkReply* resposta, const Pendente& pendente);
    // Gravação com RetornoApi: gravou(true, oQueOk) e depois o aoOk do chamador.
    void salvarComRetorno(const QString& caminho, const QJsonObject& corpo, const QString& oQue, const QString& oQueOk,
                          const RetornoApi& retorno);

    QNetworkAccessManager m_rede;
    QString m_servidor;
    Sessao m_sessao;
    LimitesTempo m_limites;
    LimitesTamanho m_tetos;
    Catalogos m_catalogos;
    PrefsMapa m_prefsMapa;
};

} // namespace kr
