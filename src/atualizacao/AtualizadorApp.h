#pragma once

#include <QNetworkAccessManager>
#include <QObject>

#include "InfoVersao.h"

class QWidget;

namespace kr {

class AmbienteAtualizacao;
class ClienteApi;

// Atualização do próprio cliente: consulta ao servidor, versão mínima, oferta,
// download conferido por SHA-256, troca do executável e reinício.
class AtualizadorApp : public QObject
{
    Q_OBJECT

public:
    explicit AtualizadorApp(ClienteApi* api, QObject* parent = nullptr);

    // Não toma posse; o padrão é o sistema de verdade.
    void definirAmbiente(AmbienteAtualizacao* ambiente);

    QString versaoAtual() const;
    InfoVersao consultar(int limiteMs);

    // true: o programa deve terminar já.
    bool verificarNaEntrada(QWidget* pai);
    bool oferecerVersaoNova(const InfoVersao& info, QWidget* pai);

    bool baixarEAplicar(const InfoVersao& info, QWidget* pai, QString* erro);
    bool baixarPacote(const DownloadPlataforma& download, const QString& destino, const QString& versao, QWidget* pai,
                      QString* erro);
    bool podeGravarEm(const QString& pasta);
    void salvarEmOutroLugar(const InfoVersao& info, const DownloadPlataforma& download, QWidget* pai, QString* erro);
    void relatarFalha(QString* erro, QWidget* pai, const QString& mensagem);

    bool aplicarWindows(const QString& novo, const QString& executavel, QString* erro);
    bool aplicarMacos(const QString& pacoteZip, const QString& executavel, QString* erro);
    bool aplicarRenomeando(const QString& novo, const QString& executavel, QString* erro);
    // false (e nada registrado) quando o programa seguinte não iniciou.
    bool reiniciar(const QString& programa, const QStringList& argumentos);

    const QString& versaoTentada() const { return m_versaoTentada; }

Q_SIGNALS:
    void informou(const QString& mensagem);

private:
    ClienteApi* m_api;
    QNetworkAccessManager m_rede;
    QString m_versaoTentada;
    AmbienteAtualizacao* m_ambiente;
};

} // namespace kr
