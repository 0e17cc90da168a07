// O cliente diante de um servidor hostil ou quebrado: corpos sem fim ou grandes
// demais, transferências que param no meio, compressão inválida e tokens que
// mudariam os cabeçalhos. O servidor aqui é um soquete cru, para mandar o que um
// servidor HTTP de verdade não mandaria.
#include <memory>

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "nucleo/ClienteApi.h"
#include "nucleo/EnderecoServidor.h"

namespace {

// Responde a toda conexão com `cabecalho` e, conforme o modo, um corpo sem fim
// (pedaços de 64 KiB enquanto o cliente ler) ou nada mais, com a conexão aberta.
class ServidorCru : public QObject
{
public:
    enum class Modo { Parar, SemFim };

    ServidorCru(const QByteArray& cabecalho, Modo modo)
        : m_cabecalho(cabecalho)
        , m_modo(modo)
    {
        m_servidor.listen(QHostAddress::LocalHost, 0);
        connect(&m_servidor, &QTcpServer::newConnection, this, [this]() {
            while (QTcpSocket* s = m_servidor.nextPendingConnection())
                atender(s);
        });
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_servidor.serverPort()); }
    const QList<QByteArray>& pedidos() const { return m_pedidos; }

private:
    void atender(QTcpSocket* s)
    {
        connect(s, &QTcpSocket::readyRead, s, [this, s]() {
            m_pedidos.append(s->readAll());
            if (s->property("respondido").toBool())
                return;
            s->setProperty("respondido", true);
            s->write(m_cabecalho);
            if (m_modo == Modo::SemFim)
                mandarPedaco(s);
        });
        if (m_modo == Modo::SemFim)
            connect(s, &QTcpSocket::bytesWritten, s, [this, s]() {
                if (s->bytesToWrite() < 256 * 1024)
                    mandarPedaco(s);
            });
    }

    static void mandarPedaco(QTcpSocket* s)
    {
        static const QByteArray pedaco = QByteArray("10000\r\n") + QByteArray(0x10000, ' ') + "\r\n";
        s->write(pedaco);
    }

    QTcpServer m_servidor;
    QByteArray m_cabecalho;
    Modo m_modo;
    QList<QByteArray> m_pedidos;
};

QByteArray cabecalhoJson(const QByteArray& extra)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" + extra + "\r\n";
}

} // namespace

class TesteServidorHostil : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void respostaRuim_data();
    void respostaRuim();
    void loginComTokenQueMudaOsCabecalhos();
    void porcentagemNoEnderecoNaoViraArgumento();
};

void TesteServidorHostil::respostaRuim_data()
{
    QTest::addColumn<QByteArray>("cabecalho");
    QTest::addColumn<bool>("semFim");
    QTest::addColumn<QString>("comeco");
    // Os corpos sem fim param no teto, com o limite de tempo normal; os que param
    // no meio esperam o limite de tempo, encurtado.

    const QString teto =
        QStringLiteral("atualizar o estado: a resposta do servidor passou de 1 MiB e foi interrompida");
    QTest::newRow("corpo sem fim em pedaços") << cabecalhoJson("Transfer-Encoding: chunked\r\n") << true << teto;
    QTest::newRow("corpo sem fim sem tamanho") << cabecalhoJson("Connection: close\r\n") << true << teto;
    QTest::newRow("tamanho anunciado acima do teto")
        << cabecalhoJson("Content-Length: 1073741824\r\n") << false << teto;
    QTest::newRow("gotejo que para antes do fim") << cabecalhoJson("Content-Length: 100\r\n") + R"({"ok":tr)" << false
                                                  << QStringLiteral("Não foi possível falar com ");
    QTest::newRow("compressão que o Qt recusa") << cabecalhoJson("Content-Encoding: gzip\r\nContent-Length: 16\r\n")
            + "isto nao e gzip!" << false << QStringLiteral("Não foi possível falar com ");
}

void TesteServidorHostil::respostaRuim()
{
    QFETCH(QByteArray, cabecalho);
    QFETCH(bool, semFim);
    QFETCH(QString, comeco);

    ServidorCru srv(cabecalho, semFim ? ServidorCru::Modo::SemFim : ServidorCru::Modo::Parar);
    kr::ClienteApi api;
    api.definirServidor(srv.url());
    kr::ClienteApi::LimitesTempo tempo;
    // Um corpo sem fim tem de parar pelo teto, nunca pelo limite de tempo (numa
    // máquina carregada, 300 ms sem dados acontecem); o gotejo que para só acaba pelo limite.
    tempo.requisicao = semFim ? 60000 : 300;
    api.definirLimitesTempo(tempo);
    kr::ClienteApi::LimitesTamanho tetos;
    tetos.resposta = 1024 * 1024;
    api.definirLimitesTamanho(tetos);

    QSignalSpy falhou(&api, &kr::ClienteApi::falhou);
    QSignalSpy estado(&api, &kr::ClienteApi::estadoRecebido);
    api.buscarEstado();
    QVERIFY(falhou.wait(90000));
    const QString texto = falhou.first().first().toString();
    QVERIFY2(texto.startsWith(comeco), qPrintable(texto));
    QCOMPARE(estado.size(), 0);
}

void TesteServidorHostil::loginComTokenQueMudaOsCabecalhos()
{
    ServidorCru srv(cabecalhoJson("Content-Length: 76\r\n")
                        + R"({"ok":true,"token":"abc\r\n\r\nGET /estado.php HTTP/1.1\r\nX-Injetado: sim"})",
                    ServidorCru::Modo::Parar);
    kr::ClienteApi api;
    api.definirServidor(srv.url());
    QSignalSpy entrou(&api, &kr::ClienteApi::entrou);
    api.entrar(QStringLiteral("ana"), QStringLiteral("segredo"));
    QVERIFY(entrou.wait(20000));
    QCOMPARE(entrou.first().at(0).toBool(), false);
    QCOMPARE(entrou.first().at(1).toString(), kr::textoTokenInvalido());
    QVERIFY(!api.sessao().logado());
}

void TesteServidorHostil::porcentagemNoEnderecoNaoViraArgumento()
{
    // "%3" digitado no host não vira a porta: o endereço montado é o digitado.
    QCOMPARE(kr::montarUrlServidor({QStringLiteral("http"), QStringLiteral("fe80::%3"), 8090}),
             QStringLiteral("http://[fe80::%3]:8090"));
    QCOMPARE(kr::montarUrlServidor({QStringLiteral("https"), QStringLiteral("%2%1"), 443}),
             QStringLiteral("https://%2%1:443"));
}

QTEST_GUILESS_MAIN(TesteServidorHostil)
#include "TesteServidorHostil.moc"
