#include "ResumoRedes.h"

namespace kr {

namespace {

bool ehDispositivo(const No& no)
{
    return !no.objeto && !no.ehRede;
}

} // namespace

QString ResumoRede::status() const
{
    if (temOffline)
        return QStringLiteral("offline");
    if (temOnline)
        return QStringLiteral("online");
    return QStringLiteral("sem_dado");
}

QHash<int, ResumoRede> resumirRedes(const Mapa& mapa, const QHash<QString, Estado>& estados)
{
    QHash<int, ResumoRede> resumo;
    resumo.reserve(mapa.redes.size() + 1);
    const QString online = QStringLiteral("online");
    const QString offline = QStringLiteral("offline");
    // Os nós de uma rede costumam vir juntos: o resumo da rede da vez fica à mão, e
    // uma rede que já tem offline não procura o estado dos outros (a cada consulta,
    // são milhares de procuras a menos).
    ResumoRede* r = nullptr;
    int rede = 0;
    for (const No& no : mapa.nos) {
        if (no.ehRede)
            continue;
        if (!r || no.rede != rede) {
            rede = no.rede;
            r = &resumo[rede]; // um endereço só até a próxima inserção: é o único guardado
        }
        ++r->quantidade;
        if (no.objeto || r->temOffline)
            continue;
        const auto it = estados.constFind(no.chave);
        if (it == estados.constEnd())
            continue;
        if (it->status == offline)
            r->temOffline = true;
        else if (it->status == online)
            r->temOnline = true;
    }
    return resumo;
}

ContagemEstados contarEstadosNaRede(const Mapa& mapa, const QHash<QString, Estado>& estados, int rede)
{
    const int alvo = rede == codigoSemRede ? 0 : rede;
    ContagemEstados c;
    for (const No& no : mapa.nos) {
        if (!ehDispositivo(no) || no.rede != alvo)
            continue;
        const auto it = estados.constFind(no.chave);
        const QString status = it == estados.constEnd() ? QString() : it->status;
        if (status == QLatin1String("online"))
            ++c.online;
        else if (status == QLatin1String("offline"))
            ++c.offline;
        else
            ++c.semDado;
    }
    return c;
}

int contarDispositivos(const Mapa& mapa)
{
    int n = 0;
    for (const No& no : mapa.nos)
        if (ehDispositivo(no))
            ++n;
    return n;
}

} // namespace kr
