// Download do pacote anunciado, com progresso e SHA-256 calculado enquanto chega.
#include "AtualizadorApp.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QProgressDialog>
#include <QRegularExpression>

#include "AmbienteAtualizacao.h"
#include "TrocaExecutavel.h"
#include "widgets/CaixaMensagem.h"

namespace kr {

namespace {

// Limite absoluto de um pacote, anunciado ou não.
constexpr qint64 tamanhoMaximoPacote = qint64(2) * 1024 * 1024 * 1024;

// Tested before the download, so a malformed hash gets its own message instead of showing up later
// as a mismatch.
bool sha256BemFormado(const QString& texto)
{
    static const QRegularExpression re(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    return re.match(texto).hasMatch();
}

// Gives the folder in which the swap takes place. For a bundle at /Applications/X.app that is
// /Applications, because aplicarMacos renames the bundle itself; a loose executable uses its own
// folder.
QString pastaDoPrograma(const QString& plataforma, const QString& executavel)
{
    if (plataforma == QLatin1String("macos")) {
        const QString app = pacoteDoAplicativo(executavel);
        if (!app.isEmpty())
            return QFileInfo(app).absolutePath();
    }
    return QFileInfo(executavel).absolutePath();
}

} // namespace

// Single exit for failures: fills erro when there is one, emits informou and shows the dialog.
// Callers need not show the message again.
void AtualizadorApp::relatarFalha(QString* erro, QWidget* pai, const QString& mensagem)
{
    if (erro)
        *erro = mensagem;
    Q_EMIT informou(mensagem);
    CaixaMensagem::avisar(pai, tr("Atualização não aplicada"), mensagem);
}

bool AtualizadorApp::podeGravarEm(const QString& pasta)
{
    // A negative answer is enough to refuse, but a positive one is confirmed by creating a real
    // file, since permission bits alone may not reflect ACLs. The pid in the name keeps two
    // running instances from using the same marker.
    if (!QFileInfo(pasta).isWritable())
        return false;
    QFile marca(pasta + QStringLiteral("/.kr_riruradorovir_escrita_%1").arg(m_ambiente->pid()));
    if (!marca.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    marca.close();
    marca.remove();
    return true;
}

// Checks platform, hash, executable and folder before the first byte is downloaded, then downloads
// and swaps. Returns true only when the swap step succeeded and the next process was started.
// False with an empty erro means that nothing failed: the person gave up, or saved the new version
// elsewhere.
bool AtualizadorApp::baixarEAplicar(const InfoVersao& info, QWidget* pai, QString* erro)
{
    if (erro)
        erro->clear();
    const QString plataforma = m_ambiente->plataforma();
    const auto it = info.downloads.constFind(plataforma);
    if (it == info.downloads.constEnd()) {
        relatarFalha(erro, pai,
                     tr("O servidor não oferece o programa para esta plataforma (%1). Peça a quem administra o "
                        "servidor que publique os apps da versão %2.")
                         .arg(plataforma, info.appsVersao));
        return false;
    }
    const DownloadPlataforma download = it.value();
    if (download.sha256.isEmpty()) {
        relatarFalha(erro, pai,
                     tr("O servidor não informou o SHA-256 do arquivo da versão %1; sem a conferência de "
                        "integridade a atualização não é aplicada.")
                         .arg(info.appsVersao));
        return false;
    }
    if (!sha256BemFormado(download.sha256)) {
        relatarFalha(erro, pai,
                     tr("O SHA-256 que o servidor informou para a versão %1 não é válido (precisa ter 64 dígitos "
                        "hexadecimais); sem a conferência de integridade a atualização não é aplicada.")
                         .arg(info.appsVersao));
        return false;
    }
    const QString executavel = m_ambiente->executavel();
    if (!QFileInfo(executavel).isFile()) {
        relatarFalha(erro, pai, tr("Não encontrei o executável deste programa (%1).").arg(executavel));
        return false;
    }
    const bool windows = plataforma.startsWith(QLatin1String("windows"));
    const bool macos = plataforma == QLatin1String("macos");
    const QString pasta = pastaDoPrograma(plataforma, executavel);
    // Without write access the swap cannot work, so the only offer is a verified copy in another
    // place. The result stays false even when that copy is saved, because this program was not
    // replaced.
    if (!podeGravarEm(pasta)) {
        CaixaMensagem::Escolha caixa;
        caixa.icone = QMessageBox::Warning;
        caixa.nomeObjeto = QStringLiteral("pastaSemEscrita");
        caixa.titulo = tr("Sem permissão para atualizar");
        caixa.texto = tr("A pasta do programa (%1) não permite gravação, então ele não consegue se atualizar "
                         "sozinho.\n\nVocê pode salvar a versão nova em outro lugar e substituir o programa "
                         "manualmente — ou pedir a quem instalou.")
                          .arg(QDir::toNativeSeparators(pasta));
        caixa.botoes = {{tr("Salvar em…"), QMessageBox::AcceptRole}, {tr("Cancelar"), QMessageBox::RejectRole}};
        caixa.padrao = 0;
        caixa.escape = 1;
        if (CaixaMensagem::escolher(pai, caixa) == 0)
            salvarEmOutroLugar(info, download, pai, erro);
        return false;
    }

    // The download lands beside what it will replace, so the later rename stays on one volume;
    // rename() does not work across file systems. For /opt/x/prog the file is /opt/x/prog.novo.
    const QString destino = windows ? executavel + QLatin1String(".novo.exe")
        : macos                     ? pasta + QLatin1String("/KR_Riruradorovir-macos.zip.novo")
                                    : executavel + QLatin1String(".novo");
    if (!baixarPacote(download, destino, info.appsVersao, pai, erro))
        return false;
    // Set only after the hash matched. reiniciar saves this value, so it must be in place before
    // any of the swap methods runs.
    m_versaoTentada = info.appsVersao;

    QString erroTroca;
    // Each of these methods writes through erro without testing it, so a real string has to be
    // passed, even when the caller's own erro is null.
    const bool trocou = windows ? aplicarWindows(destino, executavel, &erroTroca)
        : macos                 ? aplicarMacos(destino, executavel, &erroTroca)
                                : aplicarRenomeando(destino, executavel, &erroTroca);
    if (!trocou) {
        // Does nothing if the file was already renamed or removed by the swap method, which
        // happens when only the restart failed.
        QFile::remove(destino);
        relatarFalha(erro, pai, erroTroca);
        return false;
    }
    return true;
}

// Streams the package to destino while hashing it, behind a modal dialog. Returns true only after
// the hash matched; the failures after the file is created remove it. Cancelling returns false
// with erro empty and no failure dialog, which is how callers tell it from an error.
bool AtualizadorApp::baixarPacote(const DownloadPlataforma& download, const QString& destino, const QString& versao,
                                  QWidget* pai, QString* erro)
{
    // O "tamanho" anunciado só serve à barra de progresso e a recusar de saída um pacote
    // acima do teto absoluto; quem decide se o arquivo serve é o SHA-256.
    const qint64 limite = tamanhoMaximoPacote;
    // The ceiling is 2147483648 bytes; a package announced at exactly that size still passes.
    if (download.tamanho > tamanhoMaximoPacote) {
        relatarFalha(erro, pai,
                     tr("O servidor anunciou um pacote de %1 bytes, acima do limite de %2 bytes; a atualização não "
                        "é aplicada.")
                         .arg(QString::number(download.tamanho), QString::number(tamanhoMaximoPacote)));
        return false;
    }

    // O arquivo nasce novo: nada que já esteja no caminho (nem um link) é reaproveitado.
    QFile::remove(destino);
    QFile arquivo(destino);
    // NewOnly makes the open fail if something takes the path again after the removal above.
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        relatarFalha(erro, pai,
                     tr("Não foi possível criar %1: %2").arg(QDir::toNativeSeparators(destino), arquivo.errorString()));
        return false;
    }

    QProgressDialog dialogo(tr("Baixando a versão %1…").arg(versao), tr("Cancelar"), 0, 100, pai);
    dialogo.setObjectName(QStringLiteral("progressoAtualizacao"));
    dialogo.setWindowTitle(tr("Atualização"));
    dialogo.setWindowModality(Qt::ApplicationModal);
    dialogo.setMinimumDuration(0);
    // With auto close or auto reset on, reaching 100 would close or reset the dialog before the
    // reply has finished. Here only the finished handler or the person ends it.
    dialogo.setAutoClose(false);
    dialogo.setAutoReset(false);
    dialogo.setValue(0);
    dialogo.show();

    // Pedido limpo: sem o token da sessão e sem cabeçalhos nossos; nunca de https para http.
    QNetworkRequest req(QUrl(download.url, QUrl::TolerantMode));
    // Ten minutes without any bytes moving, not ten minutes for the whole download.
    req.setTransferTimeout(600000);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* resposta = m_rede.get(req);
    QCryptographicHash soma(QCryptographicHash::Sha256);
    bool rodando = false;
    bool cancelado = false;
    bool excedeu = false;
    qint64 recebidos = 0;
    bool falhaGravacao = false;

    // Moves whatever has arrived into the hash and the file. Runs on each readyRead and once more
    // by hand after the dialog ends, so both uses share the same counters.
    auto consumir = [&]() {
        // An aborted reply is closed, and reading from it would only produce warnings.
        if (!resposta->isOpen())
            return;
        const QByteArray bloco = resposta->readAll();
        if (bloco.isEmpty() || excedeu)
            return;
        recebidos += bloco.size();
        // Counts the bytes that really arrive, so the ceiling also holds when the server announced
        // no size or a smaller one.
        if (recebidos > limite) {
            // Set before abort(), which can emit finished at once; later calls then drop their
            // data instead of adding to the hash.
            excedeu = true;
            resposta->abort();
            return;
        }
        soma.addData(bloco);
        if (arquivo.write(bloco) != bloco.size())
            falhaGravacao = true;
    };

    connect(resposta, &QNetworkReply::readyRead, &dialogo, consumir);
    connect(resposta, &QNetworkReply::downloadProgress, &dialogo, [&](qint64 recebido, qint64 total) {
        // Qt reports -1 when the length is unknown, so the announced size takes its place. With
        // neither, the bar stays where it is.
        if (total <= 0)
            total = download.tamanho;
        if (total <= 0)
            return;
        // With 30 MB of 120 MB the bar shows 25. The cap at 100 matters when the announced size is
        // smaller than the real one.
        dialogo.setValue(int(qMin<qint64>(100, recebido * 100 / total)));
        dialogo.setLabelText(tr("Baixando a versão %1… %2 de %3 MB")
                                 .arg(versao, QString::number(double(recebido) / 1048576.0, 'f', 1),
                                      QString::number(double(total) / 1048576.0, 'f', 1)));
    });
    rodando = true;
    // Reached by the cancel button, by rejecting the dialog and by the check after the modal loop.
    // rodando goes false before abort(), so a second signal for the same cancellation returns at
    // once.
    auto cancelar = [&]() {
        if (!rodando)
            return;
        rodando = false;
        cancelado = true;
        resposta->abort();
    };
    connect(&dialogo, &QProgressDialog::canceled, resposta, cancelar);
    connect(&dialogo, &QDialog::rejected, resposta, cancelar);
    connect(resposta, &QNetworkReply::finished, &dialogo, [&]() {
        // Cleared before the dialog closes, so a signal emitted while it closes is not taken for a
        // cancellation.
        rodando = false;
        dialogo.done(1);
    });

    // A reply that has already finished might leave nobody to close the dialog, so the modal loop
    // is skipped.
    if (!resposta->isFinished())
        CaixaMensagem::executar(&dialogo);
    // O diálogo fechou por outro caminho com o download ainda correndo: é desistência.
    if (rodando)
        cancelar();
    // Takes the bytes still in the buffer. It must come before the length test and the final hash,
    // or a complete file could look cut short.
    consumir();

    const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError codigo = resposta->error();
    const QString textoErro = resposta->errorString();
    // Com "Connection: close", o Qt às vezes dá por terminada sem erro uma resposta que
    // caiu antes do Content-Length; sem compressão, o que chegou tem de ser o anunciado.
    const QVariant anunciado = resposta->header(QNetworkRequest::ContentLengthHeader);
    const QByteArray codificacao = resposta->rawHeader("Content-Encoding").trimmed().toLower();
    // With 1000 bytes announced and 900 received, the download is incomplete. When the body was
    // compressed, Qt may hand over unpacked data, whose count cannot be compared with
    // Content-Length, so the test is left out.
    const bool incompleto = anunciado.isValid() && (codificacao.isEmpty() || codificacao == "identity")
        && recebidos < anunciado.toLongLong();
    rodando = false;
    // The handlers hold references to locals of this method, while the reply lives on until
    // deleteLater takes effect. Both directions are cut before the dialog is closed, since closing
    // it emits canceled.
    resposta->disconnect(&dialogo);
    dialogo.disconnect(resposta);
    resposta->deleteLater();
    arquivo.close();
    dialogo.close();

    // Tested before the network error because abort() also leaves an error code, and a
    // cancellation would then be reported as a failure. The size limit comes next for the same
    // reason.
    if (cancelado) {
        QFile::remove(destino);
        if (erro)
            erro->clear();
        Q_EMIT informou(tr("Download cancelado pela pessoa."));
        return false;
    }
    if (excedeu) {
        QFile::remove(destino);
        relatarFalha(erro, pai,
                     tr("O arquivo da versão nova passou do limite de %1 bytes; o download foi interrompido e "
                        "nada foi alterado neste computador.")
                         .arg(limite));
        return false;
    }
    // Redirects have already been followed, so the status is that of the last answer. A partial or
    // empty success such as 206 or 204 is refused too.
    if (status != 200 || codigo != QNetworkReply::NoError || falhaGravacao || incompleto) {
        QFile::remove(destino);
        // A write failure explains more than the HTTP status, so it wins. Without any HTTP answer
        // the status is 0 and Qt's own error text is used.
        const QString detalhe = falhaGravacao ? arquivo.errorString()
            : status > 0                      ? tr("HTTP %1").arg(status)
                                              : textoErro;
        relatarFalha(erro, pai, tr("Não foi possível baixar a versão nova de %1 (%2).").arg(download.url, detalhe));
        return false;
    }
    const QString obtido = QString::fromLatin1(soma.result().toHex());
    // toHex() gives lowercase, while the server's value may use A-F, hence the comparison without
    // case.
    if (obtido.compare(download.sha256, Qt::CaseInsensitive) != 0) {
        QFile::remove(destino);
        relatarFalha(erro, pai,
                     tr("O arquivo baixado não confere com a assinatura (SHA-256) informada pelo servidor — pode ter "
                        "vindo corrompido ou alterado. Nada foi alterado neste computador.\n\nEsperado: %1\nObtido: %2")
                         .arg(download.sha256, obtido));
        return false;
    }
    Q_EMIT informou(tr("Versão %1 baixada e conferida (SHA-256 ok).").arg(versao));
    return true;
}

// Downloads through the same verified path, but leaves the running program alone. There is no
// return value: erro ends up empty on success and on cancellation, and filled on failure.
void AtualizadorApp::salvarEmOutroLugar(const InfoVersao& info, const DownloadPlataforma& download, QWidget* pai,
                                        QString* erro)
{
    const QString plataforma = m_ambiente->plataforma();
    const bool windows = plataforma.startsWith(QLatin1String("windows"));
    const bool macos = plataforma == QLatin1String("macos");
    const QString nome = macos ? QStringLiteral("Orvel-macos.zip")
        : windows              ? QStringLiteral("Orvel-%1.exe").arg(info.appsVersao)
                               : QStringLiteral("Orvel-%1").arg(info.appsVersao);
    const QString escolhido =
        CaixaMensagem::arquivoParaSalvar(pai, tr("Salvar a versão nova"), QDir::homePath() + QLatin1Char('/') + nome);
    if (escolhido.isEmpty()) {
        if (erro)
            erro->clear();
        return;
    }
    // The chosen name receives only a file whose hash matched. A failed or cancelled download
    // leaves an existing file there as it was.
    const QString parcial = escolhido + QLatin1String(".parcial");
    if (!baixarPacote(download, parcial, info.appsVersao, pai, erro))
        return;
    // QFile::rename does not overwrite, so a file the person agreed to replace has to go first.
    QFile::remove(escolhido);
    if (!QFile::rename(parcial, escolhido)) {
        QFile::remove(parcial);
        relatarFalha(erro, pai, tr("Não foi possível gravar em %1.").arg(escolhido));
        return;
    }
    // A downloaded file has no execute bit on Linux, and the saved copy would not start without
    // it. The mode is worked out from the current executable.
    if (!windows && !macos)
        QFile::setPermissions(escolhido, permissoesDeExecutavel(m_ambiente->executavel()));
    const QString texto = tr("A versão %1 foi salva em %2. Substitua o programa atual por este arquivo (ou peça a "
                             "quem instalou).")
                              .arg(info.appsVersao, QDir::toNativeSeparators(escolhido));
    Q_EMIT informou(texto);
    CaixaMensagem::informar(pai, tr("Versão nova salva"), texto);
    if (erro)
        erro->clear();
}

} // namespace kr
