#pragma once

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QString>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kr {

// Apoio dos benchmarks: repetição, mediana e a linha "nosso ao lado do orçamento".
inline bool passadaCurta(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--curto") == 0)
            return true;
    return false;
}

// Mediana do tempo de `corpo`, em ms.
inline double medianaMs(int vezes, const std::function<void()>& corpo)
{
    QList<double> tempos;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        corpo();
        tempos.append(t.nsecsElapsed() / 1e6);
    }
    std::sort(tempos.begin(), tempos.end());
    return tempos.at(tempos.size() / 2);
}

inline void relatar(const char* nome, double nosso, double orcamento, const char* unidade)
{
    std::printf("%-46s nosso %10.2f %-3s  orçamento %10.2f %-3s  %s\n", nome, nosso, unidade, orcamento, unidade,
                nosso <= orcamento ? "dentro" : "ACIMA");
    std::fflush(stdout);
}

// Memória residente em kB ("VmRSS", "VmHWM") de /proc/self/status; -1 fora do Linux.
inline long memoriaKb(const char* campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray chave = QByteArray(campo) + ':';
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith(chave))
            return linha.mid(chave.size()).trimmed().split(' ').first().toLong();
    return -1;
}

// Zera o pico de memória residente (VmHWM) do processo.
inline bool zerarPico()
{
#if defined(__GLIBC__)
    malloc_trim(0); // devolve ao sistema o que já foi liberado, para o pico medir só o novo
#endif
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

} // namespace kr
