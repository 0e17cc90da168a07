/*
 * Parses a multipart body as it arrives on a socket, holding just the bytes that cannot be
 * classified yet. ler moves data from the socket into m_pendente, and consumir runs a state
 * machine over that buffer, handing content to entregar, which writes the file. terminar then
 * closes the file and reports m_resultado. The byte count in m_restante decides when reception
 * ends, not the final boundary, so a malformed body still finishes and is told apart by completo.
 */
#include "RecepcaoEmFluxo.h"

#include <QRegularExpression>
#include <QTcpSocket>

namespace kr {

namespace {

constexpr qint64 tamanhoDoPedaco = 256 * 1024;
constexpr qsizetype tetoDosCabecalhos = 64 * 1024;

QString parametro(const QByteArray& cabecalhos, const char* nome)
{
    // The parameter must follow the start of the text or a semicolon, so asking for "name" does
    // not match inside filename="a.bin".
    const QRegularExpression re(QStringLiteral("(?:^|;)\\s*%1=\"([^\"]*)\"").arg(QLatin1String(nome)));
    for (const QByteArray& linha : cabecalhos.split('\n')) {
        const QByteArray limpa = linha.trimmed();
        if (!limpa.toLower().startsWith("content-disposition:"))
            continue;
        // 20 is the length of "content-disposition:", leaving just the value for the expression.
        const auto m = re.match(QString::fromUtf8(limpa.mid(20)));
        return m.hasMatch() ? m.captured(1) : QString();
    }
    return {};
}

} // namespace

RecepcaoEmFluxo::RecepcaoEmFluxo(QTcpSocket* socket, qint64 tamanho, const QByteArray& fronteira, const QString& campo,
                                 const QString& destino, const AoTerminar& aoTerminar)
    : QObject(socket)
    , m_socket(socket)
    , m_restante(tamanho)
    , m_delimitador(QByteArray("\r\n--") + fronteira)
    , m_campo(campo)
    , m_arquivo(destino)
    , m_aoTerminar(aoTerminar)
    , m_pendente("\r\n") // a primeira fronteira vem sem a quebra de linha antes
{
    connect(socket, &QTcpSocket::readyRead, this, &RecepcaoEmFluxo::ler);
    // Bytes already buffered in the socket may bring no further readyRead, so they are read now.
    // If the whole body is there, or tamanho is 0, aoTerminar runs before the constructor returns.
    ler();
}

RecepcaoEmFluxo::~RecepcaoEmFluxo()
{
    // After terminar the file belongs to whoever got the result, so it is removed only when
    // reception was interrupted.
    if (!m_terminou && m_arquivo.isOpen()) {
        m_arquivo.close();
        m_arquivo.remove();
    }
}

void RecepcaoEmFluxo::ler()
{
    while (m_socket && m_restante > 0 && m_socket->bytesAvailable() > 0) {
        // Never reads beyond m_restante, so bytes after this body stay in the socket.
        const QByteArray pedaco = m_socket->read(qMin(m_restante, tamanhoDoPedaco));
        if (pedaco.isEmpty())
            break;
        m_restante -= pedaco.size();
        m_pendente += pedaco;
        consumir();
    }
    if (m_restante <= 0 && !m_terminou)
        terminar();
}

void RecepcaoEmFluxo::consumir()
{
    for (;;) {
        switch (m_etapa) {
        case Etapa::Preambulo: {
            const qsizetype i = m_pendente.indexOf(m_delimitador);
            if (i < 0) {
                // The buffer may end with part of the delimiter. For "\r\n--abc", 7 bytes long,
                // the last 6 are kept.
                m_pendente = m_pendente.right(m_delimitador.size() - 1);
                return;
            }
            m_pendente.remove(0, i + m_delimitador.size());
            m_etapa = Etapa::AposFronteira;
            break;
        }
        case Etapa::AposFronteira: {
            // Two bytes are needed to tell the closing "--" from the line break that precedes
            // headers.
            if (m_pendente.size() < 2)
                return;
            if (m_pendente.startsWith("--")) {
                m_etapa = Etapa::Fim;
                m_resultado.completo = true;
                break;
            }
            const qsizetype i = m_pendente.indexOf("\r\n");
            if (i < 0) {
                if (m_pendente.size() > tetoDosCabecalhos)
                    m_etapa = Etapa::Fim;
                return;
            }
            m_pendente.remove(0, i + 2);
            m_etapa = Etapa::Cabecalhos;
            break;
        }
        case Etapa::Cabecalhos: {
            const qsizetype i = m_pendente.indexOf("\r\n\r\n");
            if (i < 0) {
                // Caps the memory spent on headers that never end: past 64 KiB parsing stops with
                // completo still false.
                if (m_pendente.size() > tetoDosCabecalhos)
                    m_etapa = Etapa::Fim;
                return;
            }
            const QByteArray cabecalhos = m_pendente.left(i);
            m_pendente.remove(0, i + 4);
            // achouParte makes a second part with the same name be discarded.
            m_naParte = !m_resultado.achouParte && parametro(cabecalhos, "name") == m_campo;
            if (m_naParte) {
                m_resultado.achouParte = true;
                m_resultado.nomeArquivo = parametro(cabecalhos, "filename");
                m_resultado.gravou = m_arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate);
            }
            m_etapa = Etapa::Conteudo;
            break;
        }
        case Etapa::Conteudo: {
            const qsizetype i = m_pendente.indexOf(m_delimitador);
            if (i < 0) {
                // O fim do que chegou pode ser o começo da fronteira: fica para o próximo pedaço.
                const qsizetype livre = m_pendente.size() - (m_delimitador.size() - 1);
                // With 100 pending bytes and a 7-byte delimiter, 94 are delivered and 6 wait for
                // the next piece.
                if (livre > 0) {
                    entregar(m_pendente.constData(), livre);
                    m_pendente.remove(0, livre);
                }
                return;
            }
            entregar(m_pendente.constData(), i);
            m_pendente.remove(0, i + m_delimitador.size());
            m_naParte = false;
            m_etapa = Etapa::AposFronteira;
            break;
        }
        // What follows is dropped, but ler keeps draining the socket until m_restante reaches
        // zero.
        case Etapa::Fim:
            m_pendente.clear();
            return;
        }
    }
}

void RecepcaoEmFluxo::entregar(const char* dados, qsizetype tamanho)
{
    if (!m_naParte || tamanho <= 0)
        return;
    // Fills up across calls: if the first delivery had 10 bytes, the next adds at most 6 to reach
    // 16.
    if (m_resultado.inicio.size() < bytesDoInicio)
        m_resultado.inicio.append(dados, qMin(tamanho, qsizetype(bytesDoInicio - m_resultado.inicio.size())));
    // Counts content received, even after a write has failed and writing has stopped.
    m_resultado.bytes += tamanho;
    if (m_resultado.gravou && m_arquivo.write(dados, tamanho) != tamanho)
        m_resultado.gravou = false;
}

void RecepcaoEmFluxo::terminar()
{
    // Set before the callback so that the destructor leaves the finished file alone.
    m_terminou = true;
    if (m_socket)
        disconnect(m_socket, &QTcpSocket::readyRead, this, &RecepcaoEmFluxo::ler);
    // Flushing first exposes a late write error, which close does not return. gravou also stays
    // true when no part matched, so it has to be read together with achouParte.
    if (m_arquivo.isOpen() && !m_arquivo.flush())
        m_resultado.gravou = false;
    m_arquivo.close();
    if (m_aoTerminar)
        m_aoTerminar(m_resultado);
}

} // namespace kr
