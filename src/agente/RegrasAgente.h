#pragma once

#include <optional>

#include <QByteArrayView>
#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <QString>
#include <QStringList>

class QUrl;

namespace kr {

// Regras do painel do agente de IA sem widgets: escape, assinatura do
// histórico, quem mantém a consulta viva, os links de decisão, a marcação
// de cada interação e a linha de estado.

// "&", "<" e ">" viram entidades, nessa ordem; nada mais muda.
QString escaparHtml(const QString& texto);

// Nenhuma assinatura calculada é igual a ele: guardá-lo força o próximo desenho.
QString marcadorRedesenhar();

// "codigo:status:tamanho da saida" de cada item, juntos por "|".
QString assinaturaHistorico(const QJsonArray& itens);

// O que a consulta periódica precisa de uma resposta do histórico, lido direto
// dos bytes, sem montar a árvore: os direitos, quantos itens, se algum está em
// andamento e a assinatura (a mesma de `assinaturaHistorico`). Nada quando o
// corpo não é um JSON válido com "ok" verdadeiro: então vale o caminho comum.
struct ResumoHistorico {
    bool podeAprovar = false;
    bool podeAlterar = true;
    int itens = 0;
    bool emAndamento = false;
    QString assinatura;
};
std::optional<ResumoHistorico> resumirHistorico(QByteArrayView corpo);

// Algum item está em "PENDENTE", "APROVADA" ou "EXECUTANDO" (exato).
bool historicoEmAndamento(const QJsonArray& itens);

// "decidir://recusar/12", "decidir://aplicar/12".
struct LinkDecisao {
    bool valido = false; // esquema "decidir"
    QString acao; // o host
    int codigo = 0; // 0 quando o código não é um número de 32 bits
};
LinkDecisao lerLinkDecisao(const QUrl& url);

// A conversa desenhada: um pedaço de marcação por interação (vazio: só a
// linha "Comece a conversa abaixo.") e as propostas que esperam decisão,
// código -> crítica.
struct ConversaDesenhada {
    QStringList pedacos;
    QString vazia;
    QHash<int, bool> pendentes;

    QString html() const { return pedacos.isEmpty() ? vazia : pedacos.join(QString()); }
};
ConversaDesenhada desenharConversa(const QJsonArray& itens, bool detalhado, bool podeAprovar,
                                   const QSet<int>& decidindo);

// A linha de estado acima da conversa depois de uma resposta do histórico.
QString linhaEstadoAgente(int itens, bool trabalhando, int pendentes, bool podeAprovar);

} // namespace kr
