// Painel, alertas e séries de histórico, sob "/app"; os resultados saem por sinal.
#include "ClienteApi.h"

#include "LeituraPainel.h"

namespace kr {

void ClienteApi::buscarPainel()
{
    consultarApp(
        QStringLiteral("/dashboard.php"), [this](const QJsonObject& r) { Q_EMIT painelRecebido(lerPainel(r)); },
        tr("carregar o painel"), nullptr);
}

void ClienteApi::buscarAlertas()
{
    consultarApp(
        QStringLiteral("/alertas.php"), [this](const QJsonObject& r) { Q_EMIT alertasRecebidos(lerAlertas(r)); },
        tr("carregar os alertas"), nullptr);
}

// Both numbers go through a single arg call, so device 7 over 24 hours asks for
// "/metricas_series.php?dispositivo=7&horas=24".
void ClienteApi::buscarSeries(int dispositivo, int horas)
{
    consultarApp(
        QStringLiteral("/metricas_series.php?dispositivo=%1&horas=%2")
            .arg(QString::number(dispositivo), QString::number(horas)),
        [this, dispositivo, horas](const QJsonObject& r) {
            // The device and the period are captured from the request, so the reader gets the
            // values that were asked for, even when several queries overlap and finish in another
            // order.
            Q_EMIT seriesRecebidas(lerSeriesDispositivo(r, dispositivo, horas));
        },
        tr("carregar os gráficos"), nullptr);
}

} // namespace kr
