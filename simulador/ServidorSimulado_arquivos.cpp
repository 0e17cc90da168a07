// Arquivos grandes do servidor simulado: o envio de backup acima de
// `limiteEnvioNaMemoria` lido do socket em fluxo (o QAbstractHttpServer junta
// o corpo inteiro antes de chamar a rota) e guardado no disco, e o download
// desses arquivos escrito em pedaços à medida que o socket escoa.
#include "ServidorSimulado.h"

#include <QFile>
#include <QJsonArray>
#include <QPointer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "RecepcaoEmFluxo.h"

namespace kr {

namespace {

// Matched against the raw first bytes, so it is case-sensitive and has no trailing separator;
// examinarPedido checks the next character itself, which keeps a longer name such as
// backup_enviar.phpx from matching.
const QByteArray pedidoDeEnvio = "POST /app/backup_enviar.php";
constexpr qint64 tamanhoDoPedaco = 256 * 1024;
constexpr qint64 janelaDeEscrita = 1 << 20; // o que fica à espera no socket, no máximo

// Takes the multipart boundary out of a Content-Type value, or returns empty when the type is not
// multipart or has none. For `multipart/form-data; boundary="abc"; x=1` the text after the 9
// characters of `boundary=` is cut at the semicolon, trimmed and stripped of its quotes, giving
// `abc`.
QByteArray fronteiraDe(const QByteArray& tipo)
{
    const qsizetype i = tipo.indexOf("boundary=");
    if (!tipo.startsWith("multipart/") || i < 0)
        return {};
    QByteArray fronteira = tipo.mid(i + 9);
    const qsizetype fim = fronteira.indexOf(';');
    if (fim >= 0)
        fronteira.truncate(fim);
    fronteira = fronteira.trimmed();
    if (fronteira.size() >= 2 && fronteira.startsWith('"') && fronteira.endsWith('"'))
        fronteira = fronteira.mid(1, fronteira.size() - 2);
    return fronteira;
}

} // namespace

// An empty optional means the upload is accepted. The missing part is tested first, because
// without it `inicio` holds nothing to compare and the client would get the wrong error.
std::optional<RespostaSimulada> recusarBackupEnviado(bool achouParte, const QByteArray& inicio)
{
    if (!achouParte)
        return RespostaSimulada::json(
            400,
            {{QStringLiteral("ok"), false}, {QStringLiteral("erros"), QJsonArray{QStringLiteral("falta o arquivo")}}});
    if (!inicio.startsWith("KRMBKP"))
        return RespostaSimulada::json(
            400,
            {{QStringLiteral("ok"), false},
             {QStringLiteral("erro"), QStringLiteral("o arquivo não é uma cópia de segurança")}});
    return std::nullopt;
}

QStringList ServidorSimulado::nomesDosArquivos() const
{
    QStringList nomes = m_arquivos.keys();
    // A name present in both maps is listed once, from the memory map.
    for (auto it = m_arquivosEmDisco.constBegin(); it != m_arquivosEmDisco.constEnd(); ++it)
        if (!m_arquivos.contains(it.key()))
            nomes.append(it.key());
    return nomes;
}

// Memory wins over disk, as in inicioDoArquivo, so both describe the same copy. An unknown name
// gives -1, which keeps it apart from an empty file with size 0.
qint64 ServidorSimulado::tamanhoDoArquivo(const QString& nome) const
{
    const auto it = m_arquivos.constFind(nome);
    if (it != m_arquivos.constEnd())
        return it->size();
    const QString caminho = m_arquivosEmDisco.value(nome);
    return caminho.isEmpty() ? -1 : QFile(caminho).size();
}

QByteArray ServidorSimulado::inicioDoArquivo(const QString& nome, int bytes) const
{
    const auto it = m_arquivos.constFind(nome);
    if (it != m_arquivos.constEnd())
        return it->left(bytes);
    QFile arquivo(m_arquivosEmDisco.value(nome));
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.read(bytes) : QByteArray();
}

// Drops the name from both maps and deletes its disk file. The size is read first because it can't
// be found afterwards; an unknown name returns -1 and changes nothing.
qint64 ServidorSimulado::removerArquivo(const QString& nome)
{
    const qint64 bytes = tamanhoDoArquivo(nome);
    m_arquivos.remove(nome);
    const QString caminho = m_arquivosEmDisco.take(nome);
    if (!caminho.isEmpty())
        QFile::remove(caminho);
    return bytes;
}

// The folder is created on first use, and QTemporaryDir deletes it with its contents when the
// server goes away. If creation failed the invalid object stays in m_pasta, so later calls return
// empty too without trying again.
QString ServidorSimulado::pastaDosArquivos()
{
    if (!m_pasta)
        m_pasta = std::make_unique<QTemporaryDir>();
    return m_pasta->isValid() ? m_pasta->path() : QString();
}

// Decides whether an upload is taken over for streaming. Until the decision is made the socket is
// only peeked at, so an early return leaves each byte in place for the common route.
void ServidorSimulado::examinarPedido(QTcpSocket* socket)
{
    // Só o começo do pedido: o resto fica no socket para quem for lê-lo.
    const QByteArray olhada = socket->peek(16 * 1024);
    // The size must be strictly greater, since the character right after the prefix is read next.
    if (!olhada.startsWith(pedidoDeEnvio) || olhada.size() <= pedidoDeEnvio.size())
        return;
    const char depois = olhada.at(pedidoDeEnvio.size());
    const qsizetype fimDosCabecalhos = olhada.indexOf("\r\n\r\n");
    if ((depois != ' ' && depois != '?') || fimDosCabecalhos < 0)
        return; // cabeçalhos ainda incompletos: segue o caminho comum, na memória

    const QList<QByteArray> linhas = olhada.left(fimDosCabecalhos).split('\n');
    RequisicaoRegistrada req;
    req.metodo = QStringLiteral("POST");
    const QList<QByteArray> primeira = linhas.first().trimmed().split(' ');
    const QByteArray alvo = primeira.value(1);
    const qsizetype interrogacao = alvo.indexOf('?');
    req.caminho = QString::fromLatin1(interrogacao < 0 ? alvo : alvo.left(interrogacao));
    if (interrogacao >= 0)
        req.consulta = QUrlQuery(QString::fromLatin1(alvo.mid(interrogacao + 1)));
    // Index 0 is the request line, already parsed above. Splitting on the line feed leaves a
    // carriage return at the end of each line, which trimmed() removes; a line with no name before
    // the colon is skipped.
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const QByteArray linha = linhas.at(i).trimmed();
        const qsizetype doisPontos = linha.indexOf(':');
        if (doisPontos > 0)
            req.cabecalhos.append({linha.left(doisPontos).trimmed(), linha.mid(doisPontos + 1).trimmed()});
    }
    bool numero = false;
    const qint64 tamanho = req.cabecalho("Content-Length").toLongLong(&numero);
    const QByteArray fronteira = fronteiraDe(req.cabecalho("Content-Type"));
    const auto roteiro = m_roteiros.constFind(req.caminho);
    // Streaming needs a numeric length above the limit and a boundary. Requests with an Expect
    // header stay on the common route, and so does a path that still has entries in m_roteiros.
    if (!numero || tamanho <= limiteEnvioNaMemoria || fronteira.isEmpty() || req.cabecalho("Expect").size() > 0
        || (roteiro != m_roteiros.constEnd() && !roteiro->isEmpty()))
        return;
    const QString pasta = pastaDosArquivos();
    if (pasta.isEmpty())
        return;
    const QByteArray autorizacao = req.cabecalho("Authorization");
    if (autorizacao.startsWith("Bearer "))
        req.token = QString::fromUtf8(autorizacao.mid(7));

    // Daqui em diante o pedido é deste servidor, não do QAbstractHttpServer; a
    // conexão fecha depois da resposta.
    disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
    // Consumes the headers and the 4 bytes of the blank line, so the next byte read is the first
    // one counted by Content-Length.
    socket->read(fimDosCabecalhos + 4);
    // The counter gives each upload its own path, so two uploads with the same file name never
    // write over each other on disk.
    const QString destino = pasta + QStringLiteral("/envio-%1.KRM").arg(++m_enviosGrandes);
    // Becomes null if the socket is destroyed before the callback runs; concluirEnvioGrande tests
    // for that.
    QPointer<QTcpSocket> s(socket);
    // A part that was found but arrived incomplete is passed on as not found, so a cut upload
    // can't replace a stored file.
    new RecepcaoEmFluxo(socket, tamanho, fronteira, QStringLiteral("arquivo"), destino,
                        [this, s, req, destino](const RecepcaoEmFluxo::Resultado& r) {
                            concluirEnvioGrande(s, req, destino, r.achouParte && r.completo, r.nomeArquivo, r.inicio,
                                                r.gravou);
                        });
}

// Finishes a streamed upload: records the request, decides on refusal, then either deletes the
// received file or publishes it under its name. `req` is taken by value because the part is added
// to it here.
void ServidorSimulado::concluirEnvioGrande(QTcpSocket* socket, RequisicaoRegistrada req, const QString& destino,
                                           bool achouParte, const QString& nomeArquivo, const QByteArray& inicio,
                                           bool guardou)
{
    if (achouParte) {
        ParteMultipart parte;
        parte.nome = QStringLiteral("arquivo");
        parte.arquivo = nomeArquivo;
        parte.conteudo = inicio; // só o começo: o resto está no disco
        req.partes.append(parte);
    }
    // Recorded before any check, so refused uploads also appear in the register and in the signal.
    m_registro.append(req);
    Q_EMIT requisicaoRecebida(req);

    // As mesmas regras da rota comum (RotasBase.cpp), na mesma ordem.
    const ContaSimulada* conta = contaDoToken(req.token);
    std::optional<RespostaSimulada> recusa;
    if (!conta)
        recusa = RespostaSimulada::json(
            401, {{QStringLiteral("ok"), false}, {QStringLiteral("erro"), QStringLiteral("sessão inválida")}});
    else if (!conta->pode(QStringLiteral("configuracoes"), QStringLiteral("editar")))
        recusa = RespostaSimulada::semDireito();
    else if (!guardou)
        recusa = RespostaSimulada::erro(500, QStringLiteral("Não foi possível guardar o arquivo."));
    else
        recusa = recusarBackupEnviado(achouParte, inicio);

    RespostaSimulada resposta;
    if (recusa) {
        // A refused upload never enters m_arquivosEmDisco, so nothing else would delete its file
        // before the temporary folder goes.
        QFile::remove(destino);
        resposta = *recusa;
    } else {
        const QString nome = nomeArquivo.isEmpty() ? QStringLiteral("enviado.KRM") : nomeArquivo;
        // Must come before the insert. Replacing the map entry alone would leave the previous file
        // on disk with no name, and an old copy in m_arquivos would keep hiding the new one from
        // tamanhoDoArquivo.
        removerArquivo(nome);
        m_arquivosEmDisco.insert(nome, destino);
        resposta = RespostaSimulada::ok({{QStringLiteral("arquivo"), nome},
                                         {QStringLiteral("comando"), QStringLiteral("restaurar-backup %1").arg(nome)}});
    }
    // The readyRead connections were cut when the upload was taken over, so this connection can't
    // go back to serving further requests.
    resposta.fecharNoFim = true;
    // The outcome stands even if the client has gone; only the answer is dropped.
    if (socket)
        enviar(socket, resposta);
}

// Completes the header block with the length and the blank line, then sends the file piece by
// piece. The QFile is a child of the socket, so it is freed if the connection dies halfway.
void ServidorSimulado::enviarArquivo(QTcpSocket* socket, QByteArray cabecalho, const RespostaSimulada& r)
{
    auto* arquivo = new QFile(r.arquivoDoCorpo, socket);
    if (!arquivo->open(QIODevice::ReadOnly)) {
        delete arquivo;
        socket->abort();
        return;
    }
    cabecalho += "Content-Length: " + QByteArray::number(arquivo->size()) + "\r\n";
    cabecalho += r.fecharNoFim ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    socket->write(cabecalho);
    const bool fechar = r.fecharNoFim;
    QPointer<QTcpSocket> s(socket);
    // Um pedaço a mais a cada vez que o socket escoa o que tinha.
    auto bombear = [s, arquivo, fechar]() {
        // deleteLater() waits for the event loop, so bytesWritten may fire again after the file
        // was closed; this stops a second finish.
        if (!s || !arquivo->isOpen())
            return;
        // Starting from an empty queue, about four pieces of 256 KiB fill the 1 MiB window; the
        // loop then waits for bytesWritten, so memory use does not grow with the file.
        while (s->bytesToWrite() < janelaDeEscrita && !arquivo->atEnd()) {
            const QByteArray pedaco = arquivo->read(tamanhoDoPedaco);
            if (pedaco.isEmpty())
                break;
            s->write(pedaco);
        }
        if (arquivo->atEnd()) {
            arquivo->close();
            arquivo->deleteLater();
            // disconnectFromHost() waits for queued data to be written, so the last pieces still
            // reach the client.
            if (fechar)
                s->disconnectFromHost();
        }
    };
    // With the file as context object, the connection ends when the file is deleted, and later
    // responses on the same socket don't trigger this lambda.
    connect(socket, &QTcpSocket::bytesWritten, arquivo, bombear);
    // The first call queues the opening pieces, and finishes at once when the file is empty.
    bombear();
}

} // namespace kr
