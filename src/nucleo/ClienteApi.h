#pragma once

#include "RetornoApi.h"
#include "Sessao.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QNetworkReply;
class QNetworkRequest;

namespace kr {

struct RespostaBruta;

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
    using AoResponderCredencial =
        std::function<void(bool configurado, const QString& valor, const QString& erro)>;

    // Limites de inatividade das transferências, em ms; os testes os encurtam.
    struct LimitesTempo {
        int requisicao = 20000;
        int sair = 4000;
        int arquivo = 600000;
    };

    explicit ClienteApi(QObject* parent = nullptr);
    ~ClienteApi() override;

    void definirServidor(const QString& url);
    const QString& servidor() const { return m_servidor; }
    const Sessao& sessao() const { return m_sessao; }

    void definirLimitesTempo(const LimitesTempo& limites) { m_limites = limites; }
    const LimitesTempo& limitesTempo() const { return m_limites; }

    // Sessão.
    void entrar(const QString& usuario, const QString& senha);
    void retomar(const QString& token);
    void sair(const std::function<void()>& depois);

    // Requisição comum; "GET" exato faz GET, qualquer outro texto faz POST.
    void requisitar(const QString& metodo, const QString& caminho, const QJsonObject& corpo,
                    const AoOkJson& aoOk, const QString& oQue, const QObject* contexto,
                    const AoErro& aoErro = {});
    void consultarApp(const QString& caminho, const AoOkJson& aoOk, const QString& oQue,
                      const QObject* contexto, const AoErro& aoErro = {});
    void enviarApp(const QString& caminho, const QJsonObject& corpo, const AoOkJson& aoOk,
                   const QString& oQue, const QObject* contexto, const AoErro& aoErro = {});

    void baixarArquivo(const QString& caminho, const AoReceberBytes& aoReceber, const QString& oQue,
                       const QObject* contexto);
    void enviarArquivo(const QString& caminho, const QString& campo, const QString& arquivo,
                       const AoOkJson& aoConcluir, const QString& oQue, const QObject* contexto);

    void buscarCredencial(const QString& contexto, int codigo, const AoResponderCredencial& aoResponder,
                          const QObject* dono);

Q_SIGNALS:
    void entrou(bool ok, const QString& erro);
    void retomou(bool ok, bool tokenRecusado, const QString& erro);
    void gravou(bool ok, const QString& oQue, const QString& erro);
    void falhou(const QString& mensagem);
    void sessaoExpirou();

private:
    // Referência fraca ao objeto de contexto: sem contexto, sempre vivo.
    struct Guarda {
        bool temContexto = false;
        QPointer<const QObject> objeto;
        explicit Guarda(const QObject* contexto);
        bool vivo() const { return !temContexto || !objeto.isNull(); }
    };
    struct Pendente;

    void aplicarSessao(const QJsonObject& resposta, const QString& token);
    void tratarResposta(QNetworkReply* resposta, const Pendente& pendente);
    QNetworkRequest montarRequisicao(const QString& caminho, int limiteMs) const;
    void aoTerminarLogin(QNetworkReply* resposta);
    void aoTerminarRetomada(QNetworkReply* resposta);

    QNetworkAccessManager m_rede;
    QString m_servidor;
    Sessao m_sessao;
    LimitesTempo m_limites;
};

} // namespace kr
