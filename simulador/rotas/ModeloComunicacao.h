#pragma once

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

namespace kr {

class ServidorSimulado;

// E-mails, contas de e-mail, canais e contatos do WhatsApp do servidor
// simulado. Os passos (rascunho da IA, envio, troca do QR, leitura do QR) andam
// por chamada (os testes) ou por um relógio (a demonstração). As senhas e os
// tokens ficam só nas credenciais do servidor, nunca nas listas.
class ModeloComunicacao : public QObject
{
    Q_OBJECT

public:
    struct Recebido {
        int codigo = 0;
        int conta = 0;
        QString criado_em, remetente, destinatario, assunto, mensagem, status, rascunho;
        bool tratado = false;
    };
    struct Saida {
        int codigo = 0;
        int conta = 0;
        QString criado_em, destinatario, assunto, corpo, status;
    };
    struct Conta {
        int codigo = 0;
        QString descricao, smtp_servidor, imap_servidor, email_usuario;
        int smtp_porta = 0, imap_porta = 0;
        bool ssl_tls = false, ativo = false;
    };
    struct Canal {
        int codigo = 0;
        QString descricao, endpoint, numero, estado;
        bool ativo = false;
        int fila = 0; // mensagens na fila de envio
        int geracaoQr = 0; // muda a cada troca do QR
        bool qrMostrado = false;
    };
    struct Contato {
        int codigo = 0;
        QString numero, descricao, personalidade;
        bool cap_conversar = false, cap_status = false, cap_metricas = false, cap_alertas = false, ativo = false;
    };
    // Como "/whatsapp.php" responde.
    enum class VarianteWhatsapp { Normal, SemPode, CanalNaoObjeto, CanalVazio, CanalNulo };
    // Como "/whatsapp_pareamento.php" responde para um canal desconectado.
    enum class VariantePareamento { Normal, ErroGateway, Base64Puro, Indecifravel, Enorme };

    // Intervalo do relógio da demonstração, em ms; 0: parado.
    ModeloComunicacao(ServidorSimulado* servidor, int intervaloMs);

    // Passos. Recebidos: PENDENTE → PROCESSANDO → PROCESSADO_IA (com ou sem
    // rascunho) ou ERRO; saídas: PENDENTE → PROCESSANDO → ENVIADO.
    void avancarEmails();
    // Um QR novo em cada canal desconectado.
    void trocarQr();
    // O celular leu o QR do canal: fica conectado com um número.
    bool lerQr(int canal);

    QList<Recebido>& recebidos() { return m_recebidos; }
    QList<Saida>& saidas() { return m_saidas; }
    QList<Conta>& contas() { return m_contas; }
    QList<Canal>& canais() { return m_canais; }
    QList<Contato>& contatos() { return m_contatos; }
    Recebido* recebido(int codigo);
    Canal* canal(int codigo);

    VarianteWhatsapp varianteWhatsapp = VarianteWhatsapp::Normal;
    VariantePareamento variantePareamento = VariantePareamento::Normal;

    // Respostas das rotas.
    QJsonObject listaEmails(bool podeDecidir) const;
    QJsonObject listaWhatsapp(const QJsonObject& pode) const;
    QJsonObject pareamento(int codigo);
    static QJsonObject json(const Recebido& r);
    static QJsonObject json(const Conta& c);
    static QJsonObject json(const Canal& c);
    static QJsonObject json(const Contato& c);

    // Decisões e cadastros; devolvem a mensagem de recusa (vazia: feito).
    QString aprovar(int codigo, const QString& corpo, int* status);
    QString descartar(int codigo, int* status);
    int proximoCodigo() { return ++m_ultimoCodigo; }

    // A imagem do QR de um canal numa geração (módulos pretos e brancos).
    static QImage imagemQr(int canal, int geracao);
    static QByteArray pngQr(int canal, int geracao);

private:
    void encherDemonstracao();
    void aoTique();
    static QString agora();

    ServidorSimulado* m_servidor;
    QList<Recebido> m_recebidos;
    QList<Saida> m_saidas;
    QList<Conta> m_contas;
    QList<Canal> m_canais;
    QList<Contato> m_contatos;
    int m_ultimoCodigo = 100;
    QTimer m_relogio;
    int m_tiques = 0;
};

} // namespace kr
