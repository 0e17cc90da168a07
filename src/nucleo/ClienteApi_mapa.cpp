// Mapa, estado ao vivo e inventário: cada resposta vira registros e sai por sinal.
#include "ClienteApi.h"

#include "LeituraEstado.h"
#include "LeituraMapa.h"

namespace kr {

// As duas respostas grandes são lidas direto dos bytes; o objeto do caminho comum
// só aparece quando o leitor direto recusa o corpo.
void ClienteApi::buscarMapa()
{
    const auto entregar = [this](RespostaMapa& lido) {
        if (lido.temPrefs)
            m_prefsMapa = lido.prefs;
        m_catalogos = std::move(lido.catalogos);
        Q_EMIT mapaRecebido(lido.mapa);
    };
    enviarRequisicao(
        QStringLiteral("GET"), QStringLiteral("/mapa.php"), QJsonObject(),
        [entregar](const QJsonObject& r) {
            RespostaMapa lido = lerMapa(r);
            entregar(lido);
        },
        [entregar](const QByteArray& corpo) {
            RespostaMapa lido;
            if (!lerMapaDoCorpo(corpo, lido))
                return false;
            entregar(lido);
            return true;
        },
        tr("carregar o mapa"), nullptr, AoErro());
}

void ClienteApi::buscarEstado()
{
    const auto entregar = [this](const TabelasEstado& t) { Q_EMIT estadoRecebido(t.porNo, t.porEnlace); };
    enviarRequisicao(
        QStringLiteral("GET"), QStringLiteral("/estado.php"), QJsonObject(),
        [entregar](const QJsonObject& r) { entregar(lerEstados(r)); },
        [entregar](const QByteArray& corpo) {
            TabelasEstado t;
            if (!lerEstadosDoCorpo(corpo, t))
                return false;
            entregar(t);
            return true;
        },
        tr("atualizar o estado"), nullptr, AoErro());
}

void ClienteApi::buscarInventario(bool comCredenciais, const RetornoApi& retorno)
{
    const QString caminho =
        comCredenciais ? QStringLiteral("/dispositivos.php?credenciais=1") : QStringLiteral("/dispositivos.php");
    // Só o retorno de erro fica preso ao contexto: o inventário sai por sinal mesmo sem ele.
    AoErro aoErro;
    if (retorno.aoErro) {
        aoErro = [erro = retorno.aoErro, guarda = GuardaContexto(retorno.contexto)](const QString& texto) {
            if (guarda.vivo())
                erro(texto);
        };
    }
    requisitar(
        QStringLiteral("GET"), caminho, QJsonObject(),
        [this](const QJsonObject& r) { Q_EMIT inventarioRecebido(lerInventario(r)); }, tr("carregar o inventário"),
        nullptr, aoErro);
}

} // namespace kr
