// Backup grande contra o servidor simulado rodando no processo dele: o envio
// lido do arquivo em fluxo e o download em fluxo para o disco, com o pico de
// memória extra do cliente e a taxa, ao lado do jeito "tudo na memória"
// (arquivo lido inteiro e corpo da resposta guardado inteiro).
#include <cstring>
#include <functional>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHttpMultiPart>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "../nucleo/Medida.h"
#include "nucleo/ClienteApi.h"
#include "nucleo/CofreMemoria.h"

using namespace kr;

namespace {

// Compares streamed and in-memory transfers of one generated backup by time and by growth in
// resident memory. main starts the server as a child process, reads its address from its output,
// logs in and runs each transfer through medir, which waits for a callback. The steps depend on
// each other: the streamed upload stores bench.KRM, the in-memory one stores memoria.KRM, and each
// download fetches one of them and checks it against the SHA-1 taken when the file was written.
// Failed checks are counted and turned into the exit code.
constexpr qint64 mega = 1024 * 1024;
// Fifteen minutes for each transfer, as 900,000 ms.
constexpr int esperaMaximaMs = 15 * 60 * 1000;

// Um backup de `tamanho` bytes: "KRMBKP" e blocos pseudoaleatórios, cada um
// marcado com o número dele (uma troca de ordem muda o resumo).
QByteArray criarBackup(const QString& caminho, qint64 tamanho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    QCryptographicHash resumo(QCryptographicHash::Sha1);
    // Can start uninitialised because fillRange below writes 262,144 values of 4 bytes, exactly
    // the 1,048,576 of the block.
    QByteArray bloco(int(mega), Qt::Uninitialized);
    // The fixed seed gives the same contents on every run.
    QRandomGenerator gerador(20);
    gerador.fillRange(reinterpret_cast<quint32*>(bloco.data()), bloco.size() / 4);
    // Only the first piece carries the mark, since pedaco is cleared after each write. For 8 MB
    // the first piece has 1,048,582 bytes and the eighth is cut to 1,048,570, so the total is
    // exact.
    QByteArray pedaco = QByteArrayLiteral("KRMBKP");
    for (qint64 escrito = 0, n = 0; escrito < tamanho; ++n) {
        // The block number overwrites 8 bytes at offset 8, making otherwise identical blocks
        // differ.
        std::memcpy(bloco.data() + 8, &n, sizeof n);
        pedaco += bloco;
        pedaco.truncate(int(qMin<qint64>(pedaco.size(), tamanho - escrito)));
        if (f.write(pedaco) != pedaco.size())
            return {};
        // The digest takes the same bytes as the file, so the source need not be read again.
        resumo.addData(pedaco);
        escrito += pedaco.size();
        pedaco.clear();
    }
    return resumo.result();
}

// Feeds the file to the hash from the device instead of loading it whole. If it can't be opened or
// read the result is empty, which never equals a real digest.
QByteArray resumoDoArquivo(const QString& caminho)
{
    QFile f(caminho);
    QCryptographicHash resumo(QCryptographicHash::Sha1);
    return f.open(QIODevice::ReadOnly) && resumo.addData(&f) ? resumo.result() : QByteArray();
}

// Filled by medir; relatarTransferencia divides by the seconds.
struct Medicao {
    double picoMb = 0; // acima do residente de antes
    double segundos = 0;
};

// Roda `comecar` (que chama o `pronto` recebido quando acaba) medindo o pico de memória residente.
Medicao medir(const std::function<void(const std::function<void()>&)>& comecar)
{
    // O que a medida anterior deixou para apagar (a resposta e o corpo dela) sai antes do pico recomeçar.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Remaining events of the previous transfer run now, outside the new time and peak.
    QCoreApplication::processEvents();
    // VmHWM only rises by itself. Without this reset before the reading below, a smaller transfer
    // after a larger one would show no growth.
    zerarPico();
    const long antes = memoriaKb("VmHWM"); // o residente de agora: o pico recomeça dele
    QEventLoop laco;
    // The callback may fire inside comecar, before the loop runs. quit has no effect then, and
    // without this flag exec would wait for the whole limit.
    bool acabou = false;
    QElapsedTimer relogio;
    relogio.start();
    // The callback refers to locals of this function, so it is valid only until medir returns. The
    // std::function wrapping it dies when comecar returns, so callers have to copy pronto into
    // their own callbacks.
    comecar([&] {
        acabou = true;
        laco.quit();
    });
    if (!acabou) {
        // When time runs out the measurement still returns; the callers notice because their
        // result variables keep their initial values.
        QTimer::singleShot(esperaMaximaMs, &laco, &QEventLoop::quit);
        laco.exec();
    }
    Medicao m;
    m.segundos = relogio.nsecsElapsed() / 1e9;
    // The values are in KB: a rise of 65,536 gives 64 MB.
    m.picoMb = double(memoriaKb("VmHWM") - antes) / 1024.0;
    return m;
}

// The rate is size over time: 1,024 MB in 4 s gives 256 MB/s for either method.
void relatarTransferencia(const char* nome, const Medicao& nosso, const Medicao& direto, qint64 bytes)
{
    relatar(nome, nosso.picoMb, 64, "MB");
    const double mb = double(bytes) / double(mega);
    std::printf("  nosso %.0f MB/s; tudo na memória: pico %.1f MB, %.0f MB/s\n", mb / nosso.segundos, direto.picoMb,
                mb / direto.segundos);
    // Shows each result as soon as it is ready, even when the output goes to a buffered pipe.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("Cliente-bench-backup"));
    CofreMemoria cofre;
    CofreCredenciais::definirPadrao(&cofre);
    const bool curto = passadaCurta(argc, argv);
    const qint64 tamanho = curto ? 8 * mega : 1024 * mega;

    // Holds the source, the download and the server's temporary files, and is removed with its
    // contents when main ends.
    QTemporaryDir pasta;
    if (!pasta.isValid())
        return 1;
    // O servidor simulado no processo dele, com os arquivos temporários dentro desta pasta.
    QProcess servidor;
    // Starts from the current environment, so the server keeps the other variables and only TMPDIR
    // changes.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("TMPDIR"), pasta.path());
    servidor.setProcessEnvironment(ambiente);
    // The server's errors go straight to this process's error output, while its standard output
    // stays readable for the address.
    servidor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString senha = QStringLiteral("bench-backup");
    servidor.start(QStringLiteral(KR_SERVIDOR_SIMULADO),
                   {QStringLiteral("--porta"), QStringLiteral("0"), QStringLiteral("--senha"), senha,
                    QStringLiteral("--relogio"), QStringLiteral("0")});
    QString url;
    const QRegularExpression reUrl(QStringLiteral("servidor simulado em (http://\\S+)"));
    QByteArray saida;
    // Ends when the address is found, when the server exits or after 60 s without output.
    while (url.isEmpty() && servidor.waitForReadyRead(60000)) {
        saida += servidor.readAllStandardOutput();
        const auto m = reUrl.match(QString::fromUtf8(saida));
        if (m.hasMatch())
            url = m.captured(1);
    }
    if (url.isEmpty()) {
        std::fprintf(stderr, "o servidor simulado não subiu\n");
        return 1;
    }
    int falhas = 0;
    // Reports and counts without stopping, so the later transfers still run.
    auto falhar = [&falhas](const char* o) {
        std::fprintf(stderr, "FALHOU: %s\n", o);
        ++falhas;
    };

    ClienteApi api;
    api.definirServidor(url);
    QSignalSpy entrou(&api, &ClienteApi::entrou);
    api.entrar(QStringLiteral("admin"), senha);
    if (!entrou.wait(30000)) {
        servidor.kill();
        return 1;
    }
    // Only the file limit is changed; the others keep the struct's defaults.
    ClienteApi::LimitesTamanho tetos;
    tetos.arquivo = 4 * tamanho; // para o download na memória caber
    api.definirLimitesTamanho(tetos);

    const QString origem = pasta.filePath(QStringLiteral("bench.KRM"));
    const QByteArray resumo = criarBackup(origem, tamanho);
    if (resumo.isEmpty())
        return 1;
    std::printf("backup de %lld MB, servidor simulado em outro processo (%s)\n", tamanho / mega, qPrintable(url));

    // Envio: o cliente lê o arquivo em fluxo.
    QJsonObject respostaEnvio;
    // The reply object stays empty if no answer arrives, so a timeout also fails the name check
    // below.
    const Medicao envio = medir([&](const std::function<void()>& pronto) {
        api.enviarArquivo(
            QStringLiteral("/backup_enviar.php"), QStringLiteral("arquivo"), origem,
            [&, pronto](const QJsonObject& r) {
                respostaEnvio = r;
                pronto();
            },
            QStringLiteral("enviar o backup"), &app);
    });
    if (respostaEnvio.value(QLatin1String("arquivo")).toString() != QLatin1String("bench.KRM"))
        falhar("envio em fluxo");

    // O jeito direto: o arquivo inteiro na memória, como corpo da parte.
    QNetworkAccessManager rede;
    // Stays 0 if the request never finishes, and also when it finishes without an HTTP reply.
    int statusDireto = 0;
    const Medicao envioDireto = medir([&](const std::function<void()>& pronto) {
        QFile f(origem);
        if (!f.open(QIODevice::ReadOnly))
            return pronto();
        auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart parte;
        // Same field name as the streamed upload but another file name, so both backups exist on
        // the server for the downloads.
        parte.setHeader(QNetworkRequest::ContentDispositionHeader,
                        QByteArrayLiteral("form-data; name=\"arquivo\"; filename=\"memoria.KRM\""));
        // The part keeps the whole file in memory until the request is over.
        parte.setBody(f.readAll());
        multi->append(parte);
        QNetworkRequest pedido(QUrl(url + QStringLiteral("/app/backup_enviar.php")));
        // This request does not go through ClienteApi, so it has to carry the session token
        // itself.
        pedido.setRawHeader("Authorization", "Bearer " + api.sessao().token.toUtf8());
        QNetworkReply* r = rede.post(pedido, multi);
        // The multipart must live until the upload ends; as a child of the reply it is deleted
        // along with it.
        multi->setParent(r);
        QObject::connect(r, &QNetworkReply::finished, &app, [r, pronto, &statusDireto] {
            statusDireto = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // The reply is still emitting its signal, so it can't be deleted directly; the next
            // medir carries out the pending deletion before measuring.
            r->deleteLater();
            pronto();
        });
    });
    if (statusDireto != 200)
        falhar("envio na memória");
    relatarTransferencia("backup: envio em fluxo, pico extra do cliente", envio, envioDireto, tamanho);

    // Download: em fluxo para um QSaveFile.
    const QString destino = pasta.filePath(QStringLiteral("baixado.KRM"));
    // Starts as a failure, so a download that never reports back is not taken as a success.
    ClienteApi::FalhaArquivo falha = ClienteApi::FalhaArquivo::Transferencia;
    qint64 baixados = 0;
    const Medicao download = medir([&](const std::function<void()>& pronto) {
        api.baixarParaArquivo(
            QStringLiteral("/backup_baixar.php?arquivo=bench.KRM"), destino, "KRMBKP",
            [&, pronto](ClienteApi::FalhaArquivo f, qint64 bytes) {
                falha = f;
                baixados = bytes;
                pronto();
            },
            QStringLiteral("baixar o backup"), &app);
    });
    // The cheap tests come first, and the file is read for its digest only if they pass. This
    // happens outside medir, so it adds nothing to the time.
    if (falha != ClienteApi::FalhaArquivo::Nenhuma || baixados != tamanho || resumoDoArquivo(destino) != resumo)
        falhar("download em fluxo (bytes ou resumo diferentes do enviado)");
    // Frees the disk space before the next download.
    QFile::remove(destino);

    // O jeito direto: o corpo inteiro na memória.
    QByteArray resumoNaMemoria;
    // The digest is computed inside the callback, so its time is part of this sample.
    const Medicao downloadDireto = medir([&](const std::function<void()>& pronto) {
        api.baixarArquivo(
            QStringLiteral("/backup_baixar.php?arquivo=memoria.KRM"),
            [&, pronto](const QByteArray& corpo) {
                resumoNaMemoria = QCryptographicHash::hash(corpo, QCryptographicHash::Sha1);
                pronto();
            },
            QStringLiteral("baixar o backup"), &app);
    });
    if (resumoNaMemoria != resumo)
        falhar("download na memória");
    relatarTransferencia("backup: download em fluxo, pico extra do cliente", download, downloadDireto, tamanho);

    // medir serves here only to wait for the reply, and its figures are dropped. Both callbacks
    // call pronto, but only success sets ok.
    for (const char* nome : {"bench.KRM", "memoria.KRM"}) {
        bool ok = false;
        medir([&](const std::function<void()>& pronto) {
            api.enviarApp(
                QStringLiteral("/backup_excluir.php"), {{QStringLiteral("arquivo"), QLatin1String(nome)}},
                [&ok, pronto](const QJsonObject&) {
                    ok = true;
                    pronto();
                },
                QStringLiteral("apagar o backup"), &app, [pronto](const QString&) { pronto(); });
        });
        if (!ok)
            falhar("apagar o backup do servidor");
    }
    // Asks the server to end first and kills it only after 10 s without an exit.
    servidor.terminate();
    if (!servidor.waitForFinished(10000))
        servidor.kill();
    return falhas == 0 ? 0 : 1;
}
