#pragma once

#include <QString>
#include <QStringList>

namespace kr {

// Tudo o que o atualizador pede ao sistema: caminho do executável, plataforma,
// processos e a troca de nome do arquivo. Os testes trocam esta camada para
// conferir os comandos sem tocar no programa que está rodando.
class AmbienteAtualizacao
{
public:
    AmbienteAtualizacao() = default;
    virtual ~AmbienteAtualizacao();
    Q_DISABLE_COPY_MOVE(AmbienteAtualizacao)

    virtual QString executavel() const;
    virtual QString plataforma() const;
    virtual qint64 pid() const;
    // Processo independente; false quando não iniciou.
    virtual bool iniciarDesanexado(const QString& programa, const QStringList& argumentos);
    // Roda e espera; o código de saída, ou -1 quando não iniciou ou não terminou bem.
    virtual int executar(const QString& programa, const QStringList& argumentos);
    // rename() do sistema: troca o destino num passo só.
    virtual bool renomear(const QString& de, const QString& para, QString* erroSistema);
    virtual void encerrarAplicacao();

    static AmbienteAtualizacao& sistema();
};

} // namespace kr
