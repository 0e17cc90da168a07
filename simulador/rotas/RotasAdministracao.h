#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

namespace kr {

class ServidorSimulado;

// Atualizações do próprio servidor: a do pedido anda AGENDADA → BAIXANDO →
// APLICANDO → desfecho, um passo a cada `passoMs` (0: um passo por leitura).
class AtualizacoesSimuladas : public QObject
{
    Q_OBJECT

public:
    explicit AtualizacoesSimuladas(QObject* pai);

    void definirPassoMs(int ms) { m_passoMs = ms; }
    // "CONCLUIDA", "FALHOU" ou "REVERTIDA" para as próximas.
    void definirDesfecho(const QString& status) { m_desfecho = status; }
    void avancar();
    QJsonObject estado(); // o objeto "atualizacoes", depois de andar o relógio

    QJsonObject m_config;
    QJsonObject m_andamento; // vazio: nada em andamento
    QJsonArray m_historico;
    QString m_desfecho = QStringLiteral("CONCLUIDA");
    int m_passoMs = 4000;
    int m_proximoCodigo = 1;
    QElapsedTimer m_desde;

    void gravarNoHistorico();
};

// Cópias de segurança do servidor: a geração anda PENDENTE → PROCESSANDO →
// pronta (ou ERRO, quando pedido), um passo por leitura da lista.
class BackupsSimulados : public QObject
{
    Q_OBJECT

public:
    explicit BackupsSimulados(QObject* pai);

    void definirPastaGravavel(bool gravavel) { m_pastaGravavel = gravavel; }
    void falharProxima(const QString& erro) { m_erroProxima = erro; }

    bool m_pastaGravavel = true;
    QString m_status = QStringLiteral("CONCLUIDO");
    QString m_erro;
    QString m_erroProxima;
    int m_passos = 0;
    bool m_comHistorico = false;
    bool m_comSenha = false;
    QHash<QString, QJsonObject> m_meta; // por arquivo: gerado_em, com_historico, com_senha
};

// Configurações, histórico, usuários, permissões, a própria senha e a conta de IA.
void registrarRotasAdministracao(ServidorSimulado& servidor);
// Atualizações do servidor e cópias de segurança.
void registrarRotasAtualizacoesEBackup(ServidorSimulado& servidor);

} // namespace kr
