// Troca do executável por plataforma e reinício do programa.
#include "AtualizadorApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "AmbienteAtualizacao.h"
#include "TrocaExecutavel.h"
#include "nucleo/ChavesConfiguracao.h"

namespace kr {

// Windows does not let a running executable be overwritten, so the swap is left to a script that
// receives this process's pid and both paths. True means that the script was started, not that the
// swap happened; the saved attempt lets the next startup find out.
bool AtualizadorApp::aplicarWindows(const QString& novo, const QString& executavel, QString* erro)
{
    const QString roteiro = QFileInfo(executavel).absolutePath() + QLatin1String("/atualizar.cmd");
    const QString texto = montarRoteiroWindows(m_ambiente->pid(), novo, executavel, erro);
    if (texto.isEmpty())
        return false;
    QFile arquivo(roteiro);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *erro = tr("Não foi possível gravar o roteiro de atualização em %1.").arg(roteiro);
        return false;
    }
    arquivo.write(texto.toLocal8Bit());
    arquivo.close();
    Q_EMIT informou(tr("Roteiro de troca gravado em %1; encerrando para ele agir.").arg(roteiro));
    // What reiniciar launches here is the script, not the new program. toNativeSeparators changes
    // slashes only when running on Windows, so the extra replace gives cmd backslashes on other
    // systems as well.
    if (!reiniciar(
            QStringLiteral("cmd"),
            {QStringLiteral("/c"), QDir::toNativeSeparators(roteiro).replace(QLatin1Char('/'), QLatin1Char('\\'))})) {
        QFile::remove(roteiro);
        *erro = tr("Não foi possível iniciar o roteiro de atualização %1.").arg(roteiro);
        return false;
    }
    return true;
}

// Extracts the zip into a work folder beside the program. When running from a bundle, the whole
// .app is exchanged; otherwise only the executable inside the new bundle is used, through
// aplicarRenomeando.
bool AtualizadorApp::aplicarMacos(const QString& pacoteZip, const QString& executavel, QString* erro)
{
    const QString app = pacoteDoAplicativo(executavel);
    const QString base = app.isEmpty() ? QFileInfo(executavel).absolutePath() : QFileInfo(app).absolutePath();
    const QString trabalho = base + QLatin1String("/KR_Riruradorovir.extraindo");
    // Leftovers of an interrupted run would mix with the new files, and the search for *.app below
    // could pick an old one.
    QDir(trabalho).removeRecursively();
    if (!QDir().mkpath(trabalho)) {
        *erro = tr("Não foi possível criar a pasta temporária %1.").arg(trabalho);
        return false;
    }
    if (m_ambiente->executar(QStringLiteral("ditto"), {QStringLiteral("-x"), QStringLiteral("-k"), pacoteZip, trabalho})
        != 0) {
        QDir(trabalho).removeRecursively();
        *erro = tr("Não foi possível extrair o pacote da versão nova (ditto).");
        return false;
    }
    QFile::remove(pacoteZip);
    const QStringList apps =
        QDir(trabalho).entryList({QStringLiteral("*.app")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    if (apps.isEmpty()) {
        QDir(trabalho).removeRecursively();
        *erro = tr("O pacote baixado não contém um aplicativo (.app).");
        return false;
    }
    const QString novoApp = trabalho + QLatin1Char('/') + apps.first();
    // Clears the extended attributes of the whole bundle, quarantine included. The result is
    // ignored, so a failure here does not stop the swap.
    m_ambiente->executar(QStringLiteral("xattr"), {QStringLiteral("-cr"), novoApp});

    if (!app.isEmpty()) {
        const QString anterior = app + QLatin1String(".anterior");
        QDir(anterior).removeRecursively();
        // A rename cannot replace a folder that has content, so the current bundle steps aside
        // first. If the new one cannot take its place, the old one is renamed back. The old copy
        // is deleted only after the new bundle is in position.
        if (!QDir().rename(app, anterior)) {
            QDir(trabalho).removeRecursively();
            *erro = tr("Não foi possível afastar o aplicativo atual (%1).").arg(app);
            return false;
        }
        if (!QDir().rename(novoApp, app)) {
            QDir().rename(anterior, app);
            QDir(trabalho).removeRecursively();
            *erro = tr("Não foi possível colocar o aplicativo novo em %1.").arg(app);
            return false;
        }
        QDir(anterior).removeRecursively();
        QDir(trabalho).removeRecursively();
        m_ambiente->executar(QStringLiteral("xattr"), {QStringLiteral("-cr"), app});
        Q_EMIT informou(tr("Aplicativo trocado em %1; reabrindo.").arg(app));
        // This program is still running, and without -n open would just bring it to the front. A
        // failure here leaves the new bundle installed, as the message says.
        if (!reiniciar(QStringLiteral("open"), {QStringLiteral("-n"), app})) {
            *erro = tr("O aplicativo novo foi colocado em %1, mas não foi possível abri-lo. Feche este programa e "
                       "abra-o de novo.")
                        .arg(app);
            return false;
        }
        return true;
    }

    const QStringList executaveis =
        QDir(novoApp + QLatin1String("/Contents/MacOS")).entryList(QDir::Files | QDir::Executable, QDir::Unsorted);
    if (executaveis.isEmpty()) {
        QDir(trabalho).removeRecursively();
        *erro = tr("O aplicativo baixado não tem executável em Contents/MacOS.");
        return false;
    }
    // Copied beside the target because the last step is a rename, and cleared first because
    // QFile::copy does not overwrite.
    const QString copia = executavel + QLatin1String(".novo");
    QFile::remove(copia);
    if (!QFile::copy(novoApp + QLatin1String("/Contents/MacOS/") + executaveis.first(), copia)) {
        QDir(trabalho).removeRecursively();
        *erro = tr("Não foi possível copiar o executável novo para %1.").arg(copia);
        return false;
    }
    QDir(trabalho).removeRecursively();
    return aplicarRenomeando(copia, executavel, erro);
}

bool AtualizadorApp::aplicarRenomeando(const QString& novo, const QString& executavel, QString* erro)
{
    // Set before the rename, so the final path never holds a file that cannot be executed.
    if (!QFile::setPermissions(novo, permissoesDeExecutavel(executavel))) {
        *erro = tr("Não foi possível marcar %1 como executável.").arg(novo);
        return false;
    }
    QString erroSistema;
    // On Unix the rename replaces only the directory entry; the running process keeps using the
    // old file until it ends.
    if (!m_ambiente->renomear(novo, executavel, &erroSistema)) {
        *erro = tr("Não foi possível substituir %1: %2").arg(executavel, erroSistema);
        return false;
    }
    Q_EMIT informou(tr("Programa trocado em %1; reabrindo.").arg(executavel));
    if (!reiniciar(executavel, {})) {
        *erro = tr("A versão nova foi colocada em %1, mas não foi possível abri-la. Feche este programa e abra-o "
                   "de novo.")
                    .arg(executavel);
        return false;
    }
    return true;
}

// Starts the next process, then asks this one to quit. The attempt is saved before the launch,
// because the new process may read it right away in verificarNaEntrada.
bool AtualizadorApp::reiniciar(const QString& programa, const QStringList& argumentos)
{
    QSettings cfg;
    const QVariant tentadaAntes = cfg.value(chaves::versaoTentada);
    const QVariant avisadoAntes = cfg.value(chaves::lacoAvisado);
    if (!m_versaoTentada.isEmpty()) {
        cfg.setValue(chaves::versaoTentada, m_versaoTentada);
        // A new attempt earns its own warning, so the mark left by an earlier one is dropped.
        cfg.remove(chaves::lacoAvisado);
        cfg.sync();
    }
    if (!m_ambiente->iniciarDesanexado(programa, argumentos)) {
        // Nada foi trocado de fato para a pessoa: a marca da tentativa volta ao que era.
        if (!m_versaoTentada.isEmpty()) {
            if (tentadaAntes.isValid())
                cfg.setValue(chaves::versaoTentada, tentadaAntes);
            else
                cfg.remove(chaves::versaoTentada);
            // No else is needed: the key was already removed above, which is the state to return
            // to when it did not exist.
            if (avisadoAntes.isValid())
                cfg.setValue(chaves::lacoAvisado, avisadoAntes);
            cfg.sync();
        }
        return false;
    }
    // quit() has no effect when no event loop is running, as can happen during startup, so callers
    // must also act on the true returned here.
    m_ambiente->encerrarAplicacao();
    return true;
}

} // namespace kr
