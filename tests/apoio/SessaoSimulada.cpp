/*
 * Builds a client and server pair inside the test process, logs accounts in and reads back the
 * requests the server recorded. The constructor fills the server with accounts and routes before
 * it listens, and the client gets an address only if listening worked. Tests then call entrar()
 * and count requests from there.
 */
#include "SessaoSimulada.h"

#include <QSignalSpy>
#include <QTest>

#include "ContasDemo.h"
#include "ModeloDemo.h"
#include "RotasTelas.h"
#include "ServidorSimulado.h"
#include "nucleo/ClienteApi.h"

namespace kr {

const QString SessaoSimulada::senha = QStringLiteral("senha-de-teste");

SessaoSimulada::SessaoSimulada()
    : m_modelo(std::make_unique<ModeloDemo>())
    , m_servidor(std::make_unique<ServidorSimulado>())
    , m_api(std::make_unique<ClienteApi>())
{
    m_modelo->definirIntervalo(0);
    adicionarContasDemo(*m_servidor, senha);
    registrarRotasDasTelas(*m_servidor, *m_modelo);
    if (m_servidor->escutar() != 0)
        m_api->definirServidor(m_servidor->url());
}

SessaoSimulada::~SessaoSimulada()
{
    // O cliente primeiro: nenhuma resposta chega depois que o servidor some.
    m_api.reset();
    // The routes were registered with the model, so the server goes before it.
    m_servidor.reset();
    m_modelo.reset();
}

QStringList SessaoSimulada::tudo()
{
    return {QStringLiteral("ver"), QStringLiteral("editar"), QStringLiteral("criar"), QStringLiteral("excluir")};
}

void SessaoSimulada::adicionarConta(int codigo, const QString& usuario, const QString& perfil,
                                    std::initializer_list<std::pair<const char*, QStringList>> direitos)
{
    // Code 7, for example, gives the display name "Conta 7"; the password is the shared one.
    ContaSimulada conta{codigo, QStringLiteral("Conta %1").arg(codigo), usuario, senha, perfil, {}};
    for (const auto& [modulo, acoes] : direitos)
        conta.permissoes.insert(QLatin1String(modulo), acoes);
    m_servidor->adicionarConta(conta);
}

bool SessaoSimulada::entrar(const QString& usuario)
{
    QSignalSpy entrou(m_api.get(), &ClienteApi::entrou);
    m_api->entrar(usuario, senha);
    if (!entrou.wait(20000) || !entrou.first().at(0).toBool())
        return false;
    // The login's own requests are dropped, so later counts start at zero.
    m_servidor->limparRegistro();
    return true;
}

QList<RequisicaoRegistrada> SessaoSimulada::pedidos(const QString& caminho) const
{
    return m_servidor->requisicoesPara(caminho);
}

bool SessaoSimulada::esperarPedidos(const QString& caminho, int n) const
{
    // Requests already recorded count too, so this may return at once.
    return QTest::qWaitFor([&] { return contar(caminho) >= n; }, 20000);
}

} // namespace kr
