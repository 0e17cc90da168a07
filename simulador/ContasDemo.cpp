/*
 * Builds three fixed accounts that share one password and registers them with the simulated
 * server. Permissions map a module name to its allowed actions. A module that was not inserted
 * allows nothing, because ContaSimulada::pode then searches an empty list.
 */
#include "ContasDemo.h"

#include "ServidorSimulado.h"

namespace kr {

namespace {

QStringList lista(std::initializer_list<const char*> itens)
{
    QStringList l;
    for (const char* i : itens)
        l << QLatin1String(i);
    return l;
}

} // namespace

void adicionarContasDemo(ServidorSimulado& servidor, const QString& senha)
{
    const QStringList tudo = lista({"ver", "editar", "criar", "excluir"});
    // Codes 1 and 2 are also the dono values ModeloDemo gives its devices and objects, so changing
    // them alters what mapaJson lists as the account's own.
    ContaSimulada admin{1,     QStringLiteral("Administração"), QStringLiteral("admin"),
                        senha, QStringLiteral("ADMINISTRADOR"), {}};
    for (const char* m :
         {"mapa", "dispositivos", "redes", "hierarquia", "configuracoes", "usuarios", "emails", "whatsapp", "servidor"})
        admin.permissoes.insert(QLatin1String(m), tudo);
    servidor.adicionarConta(admin);

    ContaSimulada operador{2,     QStringLiteral("Operação"), QStringLiteral("operador"),
                           senha, QStringLiteral("OPERADOR"), {}};
    operador.permissoes.insert(QStringLiteral("mapa"), lista({"ver", "editar"}));
    operador.permissoes.insert(QStringLiteral("dispositivos"), lista({"ver", "editar", "criar"}));
    operador.permissoes.insert(QStringLiteral("redes"), lista({"ver"}));
    operador.permissoes.insert(QStringLiteral("hierarquia"), lista({"ver"}));
    servidor.adicionarConta(operador);

    ContaSimulada visitante{3,     QStringLiteral("Visitante"), QStringLiteral("visitante"),
                            senha, QStringLiteral("VISITANTE"), {}};
    visitante.permissoes.insert(QStringLiteral("mapa"), lista({"ver"}));
    servidor.adicionarConta(visitante);
}

} // namespace kr
