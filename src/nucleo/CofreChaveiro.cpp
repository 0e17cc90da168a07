/*
 * Reads, writes and removes secrets in the operating system's vault through one-shot QtKeychain
 * jobs. Each operation creates a job, sets its key, connects to finished and starts it, so the
 * answer comes later through the callback. Failures reach the caller as an empty value or false,
 * and for reads and writes the cause goes to the log.
 */
#include "CofreChaveiro.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <qt6keychain/keychain.h>

#include "GuardaContexto.h"

namespace kr {

namespace {

Q_LOGGING_CATEGORY(lcCofre, "kr.cofre")

// Entradas do programa no cofre: mesma organização e aplicação das configurações.
QString servico()
{
    return QCoreApplication::organizationName() + QLatin1Char('/') + QCoreApplication::applicationName();
}

template <typename Job>
Job* novoJob()
{
    auto* job = new Job(servico());
    // The job deletes itself after finishing, so no caller keeps or frees the pointer.
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    return job;
}

} // namespace

void CofreChaveiro::ler(const QString& chave, const QObject* contexto, const AoLer& aoLer)
{
    auto* job = novoJob<QKeychain::ReadPasswordJob>();
    job->setKey(chave);
    // The job is its own receiver, which keeps it valid inside the lambda; the caller's lifetime
    // is checked separately by the guard.
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [job, aoLer, guarda = GuardaContexto(contexto)](QKeychain::Job*) {
                         if (!guarda.vivo())
                             return;
                         QString valor;
                         if (job->error() == QKeychain::NoError)
                             valor = job->textData();
                         else if (job->error() != QKeychain::EntryNotFound)
                             qCInfo(lcCofre) << "cofre indisponível para leitura:" << job->errorString();
                         if (aoLer)
                             aoLer(valor);
                     });
    job->start();
}

void CofreChaveiro::gravar(const QString& chave, const QString& valor, const AoConcluir& aoConcluir)
{
    auto* job = novoJob<QKeychain::WritePasswordJob>();
    job->setKey(chave);
    job->setTextData(valor);
    QObject::connect(job, &QKeychain::Job::finished, job, [job, aoConcluir](QKeychain::Job*) {
        if (job->error() != QKeychain::NoError)
            qCInfo(lcCofre) << "não foi possível gravar no cofre:" << job->errorString();
        if (aoConcluir)
            aoConcluir(job->error() == QKeychain::NoError);
    });
    job->start();
}

void CofreChaveiro::remover(const QString& chave, const AoConcluir& aoConcluir)
{
    auto* job = novoJob<QKeychain::DeletePasswordJob>();
    job->setKey(chave);
    QObject::connect(job, &QKeychain::Job::finished, job, [job, aoConcluir](QKeychain::Job*) {
        // Removing an entry that does not exist counts as success, since the key is absent
        // afterwards either way.
        const bool ok = job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
        if (aoConcluir)
            aoConcluir(ok);
    });
    job->start();
}

} // namespace kr
