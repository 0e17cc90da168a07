#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace kr {

// O que chegou de uma requisição comum, já sem rede.
struct RespostaBruta {
    int status = 0; // 0: nenhuma resposta HTTP
    QByteArray corpo;
    bool tinhaToken = false;
    QString caminho;  // como o chamador passou, com o prefixo "/app" quando houver
    QString servidor; // URL base
    QString erroRede; // texto da camada de rede quando status == 0
};

// Desfecho conforme as regras comuns de resposta.
struct DesfechoResposta {
    enum class Tipo {
        Sucesso,       // objeto vai para o retorno de sucesso
        SessaoExpirou, // 401 com token: limpar a sessão e avisar
        Ignorar,       // 401 sem token: nada acontece
        SemResposta,   // status 0: falhou + aoErro, sem gravou
        Falha,         // resposta HTTP que é falha: gravou(false), falhou("oQue: texto"), aoErro
    };
    Tipo tipo = Tipo::Ignorar;
    QJsonObject objeto;
    QString texto;
};

QJsonObject objetoDoCorpo(const QByteArray& corpo);
DesfechoResposta julgarResposta(const RespostaBruta& r);

// Textos usados também fora das requisições comuns.
QString textoSemServidor();
QString textoSemConexao(const QString& servidor, const QString& erroRede);

} // namespace kr
