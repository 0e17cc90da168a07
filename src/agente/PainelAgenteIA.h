#pragma once

#include <memory>

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "widgets/Tema.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;
class QUrl;

namespace kr {

class ClienteApi;
class DocumentoConversa;

// A conversa com o agente de IA do servidor sobre um dispositivo: o
// histórico, relido a cada 2,5 s enquanto a IA trabalha, os pedidos em
// linguagem natural e a decisão das propostas, que só se aplicam aprovadas.
// Nenhum status muda aqui: todos vêm do servidor.
class PainelAgenteIA : public QWidget
{
    Q_OBJECT

public:
    static constexpr int intervaloPadraoMs = 2500;
    static constexpr int limitePedido = 2000;

    PainelAgenteIA(ClienteApi* api, int dispositivo, const QString& nomeDispositivo, const Tema& tema,
                   QWidget* parent = nullptr);
    ~PainelAgenteIA() override;

    void aplicarTema(const Tema& tema);
    void atualizar();
    void consultarDisponibilidade();
    void perguntar(const QString& pedido);

    // A consulta periódica do histórico (encurtada pelos testes).
    void definirIntervaloConsulta(int ms) { m_temporizador.setInterval(ms); }
    bool consultando() const { return m_temporizador.isActive(); }

Q_SIGNALS:
    void aviso(const QString& texto);

public Q_SLOTS:
    void enviarPedido();
    void aoClicarLink(const QUrl& url);
    void decidir(int interacao, const QString& acao, const QString& confirmacao);

private:
    void montar();
    void aoReceberHistorico(const QJsonObject& resposta);
    bool aoReceberCorpo(const QByteArray& corpo);
    void aplicarDireitos(bool podeAprovar, bool podeAlterar);
    void aplicarAndamento(int itens, bool trabalhando);
    const QJsonArray& itens();
    void redesenhar(const QJsonArray& itens);
    QString estiloConversa() const;
    void terminarEnvio();

    ClienteApi* m_api;
    int m_dispositivo;
    QString m_nomeDispositivo;
    Tema m_tema;
    bool m_podeEditar = false;
    bool m_podeAprovar = false;
    bool m_podeAlterar = true;
    bool m_enviando = false;
    QString m_motivo;
    QJsonArray m_itens;
    QByteArray m_corpoItens; // resposta ainda não lida de onde vêm os itens guardados
    QString m_assinatura;
    QHash<int, bool> m_pendentes;
    QSet<int> m_decidindo;
    QTimer m_temporizador;
    std::unique_ptr<DocumentoConversa> m_documento;

    QLabel* m_rotuloEstado = nullptr;
    QTextBrowser* m_conversa = nullptr;
    QCheckBox* m_modoDetalhado = nullptr;
    QPlainTextEdit* m_entrada = nullptr;
    QPushButton* m_botaoEnviar = nullptr;
    QLabel* m_rotuloMotivo = nullptr;
    QLabel* m_rotuloSoLeitura = nullptr;
};

} // namespace kr
