#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>

namespace kr {

// Regras e textos da administração que não dependem de widget.

// Atualizações do servidor.
QString rotuloSituacaoAtualizacao(const QString& status);
QString rotuloOrigemAtualizacao(const QString& origem);
// "HH:mm", depois "HH:mm:ss"; `padrao` quando nenhum dos dois serve.
QTime lerHoraDaJanela(const QJsonValue& valor, const QTime& padrao);
// As não vazias de etapa e mensagem, unidas por " · ".
QString juntarEtapaMensagem(const QString& etapa, const QString& mensagem);
// Uma linha "• nota" por nota não vazia; "—" sem nenhuma.
QString textoMudancas(const QJsonValue& mudancas);

struct BotoesAtualizacao {
    bool verificar = false;
    bool aplicar = false;
    bool cancelar = false;
    bool salvar = false;
};
BotoesAtualizacao regraBotoesAtualizacao(bool migracaoPendente, bool falhaAoCarregar, const QString& versaoDisponivel,
                                         int andamentoCodigo, const QString& andamentoStatus);

// Estado do histórico.
bool agregacaoAtrasada(const QString& concluidaAte, const QDateTime& agoraUtc);
QString resumoDoHistorico(const QJsonObject& resposta, bool expurgoLigado, const QLocale& local);
// As notas, já em rich text (o que vem de fora, escapado).
QStringList notasDoHistorico(const QJsonObject& resposta, const QDateTime& agoraUtc);

// Cópias de segurança.
QString textoTamanhoBackup(double bytes, const QLocale& local);
QString textoDataBackup(const QJsonObject& backup);
// Megabytes com uma casa e ponto decimal, em qualquer língua.
QString megabytesComPonto(double bytes);
// Só o nome (sem pastas) do que o servidor mandou; "backup.KRM" quando não sobra nada.
QString nomeArquivoProposto(const QString& nomeDoServidor);
// Texto de um envio respondido com 200 sem "ok" verdadeiro.
QString motivoSemOk(const QJsonObject& resposta);

// Troca da própria senha: o texto do problema, vazio quando pode enviar.
QString conferirTrocaDeSenha(const QString& atual, const QString& nova, const QString& confirma);

// Corpo da gravação de uma conta a partir dos valores do formulário.
QJsonObject corpoDoUsuario(const QJsonObject& valores, int codigo, bool comCamposIa, const QStringList& perfisSemIa);

} // namespace kr
