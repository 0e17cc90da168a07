#pragma once

#include <initializer_list>
#include <memory>
#include <utility>

#include <QList>
#include <QString>
#include <QStringList>

#include "ContaSimulada.h"
#include "RequisicaoRegistrada.h"

namespace kr {

class ClienteApi;
class ModeloDemo;
class ServidorSimulado;

// Um servidor simulado no próprio processo, com a rede de demonstração
// (relógio parado: o estado só anda quando o teste pede), as rotas de todas as
// telas, as contas de demonstração ("admin", "operador", "visitante") e um
// `ClienteApi` apontado para ele. As contas usam `SessaoSimulada::senha`.
class SessaoSimulada
{
public:
    static const QString senha;

    SessaoSimulada();
    ~SessaoSimulada();
    Q_DISABLE_COPY_MOVE(SessaoSimulada)

    // Conta a mais: direitos como {{"mapa", {"ver", "editar"}}, …}.
    void adicionarConta(int codigo, const QString& usuario, const QString& perfil,
                        std::initializer_list<std::pair<const char*, QStringList>> direitos);
    // Entra com a conta e espera a resposta; limpa o registro de requisições.
    bool entrar(const QString& usuario = QStringLiteral("admin"));

    ServidorSimulado& servidor() const { return *m_servidor; }
    ModeloDemo& modelo() const { return *m_modelo; }
    ClienteApi& api() const { return *m_api; }

    // Requisições recebidas num caminho (sem a consulta), na ordem.
    QList<RequisicaoRegistrada> pedidos(const QString& caminho) const;
    int contar(const QString& caminho) const { return int(pedidos(caminho).size()); }
    // Espera até haver `n` requisições no caminho (até 20 s).
    bool esperarPedidos(const QString& caminho, int n = 1) const;

    // Tira o servidor do ar (o cliente fica); `servidor()` não vale mais.
    void derrubarServidor();

    // Todos os direitos de um módulo.
    static QStringList tudo();

private:
    std::unique_ptr<ModeloDemo> m_modelo;
    std::unique_ptr<ServidorSimulado> m_servidor;
    std::unique_ptr<ClienteApi> m_api;
};

} // namespace kr
