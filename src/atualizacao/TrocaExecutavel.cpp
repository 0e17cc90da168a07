/*
 * Prepares what is needed to replace the running program: the enclosing bundle folder, the
 * permissions for the new file and the text of a Windows script. Nothing here writes to disk or
 * starts a process; that is left to the caller.
 */
#include "TrocaExecutavel.h"

#include <QDir>
#include <QFileInfo>

namespace kr {

namespace {

// Caminho para dentro de aspas no cmd: barras invertidas e "%" dobrado, para
// que o interpretador não expanda variáveis no nome.
QString caminhoParaCmd(const QString& caminho)
{
    QString nativo = QDir::toNativeSeparators(caminho);
    // toNativeSeparators changes slashes only on Windows; this makes the result the same on other
    // systems.
    nativo.replace(QLatin1Char('/'), QLatin1Char('\\'));
    nativo.replace(QLatin1Char('%'), QLatin1String("%%"));
    return nativo;
}

bool caminhoInseguro(const QString& caminho)
{
    // A quote would close the quoted argument, and a line break would start another command in the
    // script.
    return caminho.contains(QLatin1Char('"')) || caminho.contains(QLatin1Char('\n'))
        || caminho.contains(QLatin1Char('\r'));
}

} // namespace

QFile::Permissions permissoesDeExecutavel(const QString& executavel)
{
    return QFile::permissions(executavel) | QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
        | QFile::WriteUser | QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
}

QString pacoteDoAplicativo(const QString& executavel)
{
    // Só o texto do caminho: nada no disco é consultado, exista a pasta ou não.
    QString caminho = QDir::cleanPath(QFileInfo(executavel).absolutePath());
    while (true) {
        if (caminho.endsWith(QLatin1String(".app"), Qt::CaseInsensitive))
            return caminho;
        const qsizetype barra = caminho.lastIndexOf(QLatin1Char('/'));
        // Ends the climb at "/" or at a path without slashes; without the size test "/" would
        // repeat forever. From "/opt/Orvel.app/Contents/MacOS/orvel" the loop climbs two folders
        // and returns "/opt/Orvel.app".
        if (barra < 0 || (barra == 0 && caminho.size() == 1))
            return QString();
        caminho = barra == 0 ? QStringLiteral("/") : caminho.left(barra);
    }
}

QString montarRoteiroWindows(qint64 pid, const QString& novo, const QString& executavel, QString* erro)
{
    for (const QString& c : {novo, executavel}) {
        if (caminhoInseguro(c)) {
            if (erro)
                *erro = QStringLiteral(
                            "O caminho %1 tem aspas ou quebra de linha; o roteiro de atualização não pode usá-lo.")
                            .arg(c);
            return QString();
        }
    }
    const QString fim = QStringLiteral("\r\n");
    QString t;
    t += QLatin1String("@echo off") + fim;
    t += QLatin1String("rem Atualizador do Orvel: espera o programa fechar, troca o .exe e abre o novo.") + fim;
    t += QLatin1String("set PID=") + QString::number(pid) + fim;
    t += QLatin1String(":espera") + fim;
    // find succeeds while the PID is listed, so the script pauses and loops. The move must wait
    // because Windows does not let a running .exe be overwritten.
    t += QLatin1String("tasklist /FI \"PID eq %PID%\" 2>nul | find \"%PID%\" >nul") + fim;
    t += QLatin1String("if not errorlevel 1 (") + fim;
    t += QLatin1String("  timeout /t 1 /nobreak >nul") + fim;
    t += QLatin1String("  goto espera") + fim;
    t += QLatin1String(")") + fim;
    t += QLatin1String("move /y \"") + caminhoParaCmd(novo) + QLatin1String("\" \"") + caminhoParaCmd(executavel)
        + QLatin1String("\" >nul") + fim;
    // start takes its first quoted argument as a window title, hence the empty pair before the
    // path.
    t += QLatin1String("start \"\" \"") + caminhoParaCmd(executavel) + QLatin1String("\"") + fim;
    // The failing (goto) ends the batch context first, so the script can delete itself without cmd
    // looking for its next line.
    t += QLatin1String("(goto) 2>nul & del \"%~f0\"") + fim;
    return t;
}

} // namespace kr
