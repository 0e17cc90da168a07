#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

namespace kr {

// Tetos dos corpos de resposta, conferidos enquanto chegam. O das requisições
// comuns cabe um mapa de 20 000 dispositivos com muita folga.
inline constexpr qint64 limiteCorpoResposta = qint64(256) * 1024 * 1024;
// Login, retomada e versões: respostas pequenas.
inline constexpr qint64 limiteCorpoSessao = qint64(4) * 1024 * 1024;
// Cópias de segurança baixadas inteiras na memória.
inline constexpr qint64 limiteCorpoArquivo = qint64(1024) * 1024 * 1024;

// O que chegou de uma requisição, já sem rede.
struct RespostaBruta {
    int status = 0; // 0: nenhuma resposta HTTP, ou transferência cortada no meio
    QByteArray corpo;
    QList<QPair<QByteArray, QByteArray>> cabecalhos;
    bool tinhaToken = false;
    QString caminho; // como o chamador passou, com o prefixo "/app" quando houver
    QString servidor; // URL base
    QString erroRede; // texto da camada de rede quando status == 0
    qint64 excedeuLimite = 0; // > 0: corpo interrompido ao passar deste teto, em bytes
};

// Desfecho conforme as regras comuns de resposta.
struct DesfechoResposta {
    enum class Tipo {
        Sucesso, // objeto vai para o retorno de sucesso
        SessaoExpirou, // 401 com token: limpar a sessão e avisar
        Ignorar, // 401 sem token: nada acontece
        SemResposta, // status 0: falhou + aoErro, sem gravou
        Falha, // resposta HTTP que é falha: gravou(false), falhou("oQue: texto"), aoErro
    };
    Tipo tipo = Tipo::Ignorar;
    QJsonObject objeto;
    QString texto;
};

// Desfecho do login e da retomada da sessão.
struct DesfechoSessao {
    bool ok = false;
    bool tokenRecusado = false; // só a retomada: o servidor recusou o token guardado
    QJsonObject objeto;
    QString token;
    QString texto;
};

// Desfecho das consultas de regras próprias (versões, download, upload): `texto`
// é o que vai para o aviso quando não deu certo.
struct DesfechoPedido {
    bool ok = false;
    QJsonObject objeto;
    QString texto;
};

QJsonObject objetoDoCorpo(const QByteArray& corpo);
DesfechoResposta julgarResposta(const RespostaBruta& r);
DesfechoSessao julgarLogin(const RespostaBruta& r);
DesfechoSessao julgarRetomada(const RespostaBruta& r);
DesfechoPedido julgarVersao(const RespostaBruta& r);
DesfechoPedido julgarDownload(const RespostaBruta& r, const QString& oQue);
DesfechoPedido julgarUpload(const RespostaBruta& r, const QString& oQue);

// Token de portador só com letras, dígitos, "-._~+/" e "=" no fim: nada que mude
// o cabeçalho em que ele vai.
bool tokenValido(const QString& token);

// Textos usados também fora das requisições comuns.
QString textoSemServidor();
QString textoSemConexao(const QString& servidor, const QString& erroRede);
QString textoGrandeDemais(qint64 limite);
QString textoTokenInvalido();

} // namespace kr
