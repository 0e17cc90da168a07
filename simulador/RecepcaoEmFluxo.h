#pragma once

#include <functional>

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>

class QTcpSocket;

namespace kr {

// Lê de um socket, depois dos cabeçalhos, o corpo multipart/form-data de um
// envio em pedaços, sem guardá-lo inteiro: o conteúdo da primeira parte
// chamada `campo` vai para o arquivo `destino`; o resto é descartado. Ao fim
// dos `tamanho` bytes do corpo chama `aoTerminar` uma vez. Vive como filho do
// socket; se a conexão cair antes do fim, apaga o que gravou.
class RecepcaoEmFluxo : public QObject
{
    Q_OBJECT

public:
    struct Resultado {
        bool achouParte = false;
        QString nomeArquivo; // "filename" da parte
        qint64 bytes = 0; // conteúdo da parte
        QByteArray inicio; // os primeiros bytes do conteúdo, para a assinatura
        bool gravou = true; // falso se a escrita em `destino` falhou
        bool completo = false; // a fronteira final chegou
    };
    using AoTerminar = std::function<void(const Resultado&)>;

    RecepcaoEmFluxo(QTcpSocket* socket, qint64 tamanho, const QByteArray& fronteira, const QString& campo,
                    const QString& destino, const AoTerminar& aoTerminar);
    ~RecepcaoEmFluxo() override;

    // Bytes do início guardados em `Resultado::inicio`.
    static constexpr int bytesDoInicio = 16;

private:
    enum class Etapa { Preambulo, AposFronteira, Cabecalhos, Conteudo, Fim };

    void ler();
    void consumir();
    void entregar(const char* dados, qsizetype tamanho);
    void terminar();

    QPointer<QTcpSocket> m_socket;
    qint64 m_restante;
    QByteArray m_delimitador; // "\r\n--" + fronteira
    QString m_campo;
    QFile m_arquivo;
    AoTerminar m_aoTerminar;
    QByteArray m_pendente;
    Etapa m_etapa = Etapa::Preambulo;
    bool m_naParte = false;
    bool m_terminou = false;
    Resultado m_resultado;
};

} // namespace kr
