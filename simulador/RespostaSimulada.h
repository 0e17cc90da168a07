#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

namespace kr {

// Uma resposta do servidor simulado, com os defeitos que os testes querem provocar.
struct RespostaSimulada {
    enum class Modo {
        Normal,
        SemResposta, // nunca responde: o cliente esgota o limite de tempo
        FecharConexao, // fecha a conexão sem resposta HTTP
    };

    int status = 200;
    QByteArray corpo;
    QByteArray tipo = "application/json";
    QList<QPair<QByteArray, QByteArray>> cabecalhos;
    Modo modo = Modo::Normal;
    int atrasoMs = 0; // espera antes de responder
    bool semTamanho = false; // sem Content-Length: o fim do corpo é o fim da conexão
    qsizetype cortarApos = -1; // derruba a conexão depois de tantos bytes do corpo
    int gotejarBytes = 0; // > 0: manda o corpo aos poucos
    int gotejarMs = 10;
    // Corpo lido deste arquivo em pedaços, à medida que o socket escoa (no lugar de `corpo`).
    QString arquivoDoCorpo;
    bool fecharNoFim = false; // "Connection: close" e fecha depois do corpo

    static RespostaSimulada json(int status, const QJsonObject& objeto);
    static RespostaSimulada ok(const QJsonObject& extra = {}); // 200 com "ok": true
    static RespostaSimulada bruta(int status, const QByteArray& corpo, const QByteArray& tipo = "application/json");
    static RespostaSimulada semResposta();
    static RespostaSimulada fecharConexao();
    static RespostaSimulada erro(int status, const QString& mensagem);
    // 403 {"ok": false, "erro": "Sem permissão para esta ação."}
    static RespostaSimulada semDireito();
};

} // namespace kr
