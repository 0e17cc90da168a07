// Mapa, estado ao vivo e inventário: cada resposta vira registros e sai por sinal.
#include "ClienteApi.h"

#include "LeituraEstado.h"
#include "LeituraMapa.h"

namespace kr {

void ClienteApi::buscarMapa()
{
    requisitar(
        QStringLiteral("GET"), QStringLiteral("/mapa.php"), QJsonObject(),
        [this](const QJsonObject& r) {
            RespostaMapa lido = lerMapa(r);
            if (lido.temPrefs)
                m_prefsMapa = lido.prefs;
            m_catalogos = std::move(lido.catalogos);
            Q_EMIT mapaRecebido(lido.mapa);
        },
        tr("carregar o mapa"), nullptr);
}

void ClienteApi::buscarEstado()
{
    requisitar(
        QStringLiteral("GET"), QStringLiteral("/estado.php"), QJsonObject(),
        [this](const QJsonObject& r) {
            const TabelasEstado t = lerEstados(r);
            Q_EMIT estadoRecebido(t.porNo, t.porEnlace);
        },
        tr("atualizar o estado"), nullptr);
}

void ClienteApi::buscarInventario(bool comCredenciais, const RetornoApi& retorno)
{
    const QString caminho =
        comCredenciais ? QStringLiteral("/dispositivos.php?credenciais=1") : QStringLiteral("/dispositivos.php");
    // Só o retorno de erro fica preso ao contexto: o inventário sai por sinal mesmo sem ele.
    AoErro aoErro;
    if (retorno.aoErro) {
        aoErro = [erro = retorno.aoErro, guarda = Guarda(retorno.contexto)](const QString& texto) {
            if (guarda.vivo())
                erro(texto);
        };
    }
    requisitar(
        QStringLiteral("GET"), caminho, QJsonObject(),
        [this](const QJsonObject& r) { Q_EMIT inventarioRecebido(lerInventario(r)); },
        tr("carregar o inventário"), nullptr, aoErro);
}

} // namespace kr
