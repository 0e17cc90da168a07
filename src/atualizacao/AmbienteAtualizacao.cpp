/*
 * Wraps the process, path and rename calls that the updater needs, mostly as thin forwards to Qt
 * behind virtual methods. sistema() hands out one shared instance, which AtualizadorApp uses until
 * another is given to it.
 */
#include "AmbienteAtualizacao.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include "InfoVersao.h"

namespace kr {

AmbienteAtualizacao::~AmbienteAtualizacao() = default;

QString AmbienteAtualizacao::executavel() const
{
    return QCoreApplication::applicationFilePath();
}

QString AmbienteAtualizacao::plataforma() const
{
    return plataformaAtual();
}

qint64 AmbienteAtualizacao::pid() const
{
    return QCoreApplication::applicationPid();
}

bool AmbienteAtualizacao::iniciarDesanexado(const QString& programa, const QStringList& argumentos)
{
    return QProcess::startDetached(programa, argumentos);
}

int AmbienteAtualizacao::executar(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    // With -1, waitForFinished has no time limit, so a tool that hangs also blocks the calling
    // thread. A crash gives -1 as well, so callers only need to compare with 0.
    if (!p.waitForStarted() || !p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

bool AmbienteAtualizacao::renomear(const QString& de, const QString& para, QString* erroSistema)
{
    if (std::rename(QFile::encodeName(de).constData(), QFile::encodeName(para).constData()) == 0)
        return true;
    // errno is read right after the failed rename, before another system call can overwrite it.
    if (erroSistema)
        *erroSistema = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

void AmbienteAtualizacao::encerrarAplicacao()
{
    QCoreApplication::quit();
}

AmbienteAtualizacao& AmbienteAtualizacao::sistema()
{
    static AmbienteAtualizacao s;
    return s;
}

} // namespace kr
