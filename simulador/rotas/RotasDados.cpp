// Rotas do mapa, do estado ao vivo, das edições e do histórico do servidor simulado.
#include "RotasDados.h"

#include <QDate>

#include "MaquinaServidorDemo.h"
#include "ModeloDemo.h"
#include "ServidorSimulado.h"

namespace kr {

namespace {

using Contexto = ServidorSimulado::Contexto;

// Reads a query key as an integer. A missing key gives empty text, so toInt sets ok to false and
// returns 0; callers must test ok, because a genuine "0" also returns 0.
int numeroDaConsulta(const Contexto& c, const char* chave, bool* ok)
{
    return c.requisicao.consulta.queryItemValue(QLatin1String(chave)).toInt(ok);
}

RespostaSimulada responder(const ModeloDemo::Resultado& r)
{
    return respostaDoModelo(r);
}

} // namespace

RespostaSimulada respostaDoModelo(const ModeloDemo::Resultado& r)
{
    // Only an exact 200 is a success and sends the extra fields; any other status goes out as an
    // error with the model's text. The device and object routes answer through this function too.
    if (r.status == 200)
        return RespostaSimulada::ok(r.extra);
    return RespostaSimulada::erro(r.status, r.erro);
}

QString nomeServidorDemo()
{
    return QStringLiteral("orvel-demo");
}

void registrarRotasDados(ServidorSimulado& srv, ModeloDemo& modelo)
{
    // The handlers keep this pointer, not a copy of the model, so each request works on the
    // current data. The model must therefore outlive the routes registered on the server.
    ModeloDemo* m = &modelo;
    const QString mapa = QStringLiteral("mapa");
    const QString editar = QStringLiteral("editar");
    const QString ver = QStringLiteral("ver");

    srv.registrar({QStringLiteral("GET"), QStringLiteral("/mapa.php"), true, mapa, ver,
                   [m](const Contexto& c) { return RespostaSimulada::ok(m->mapaJson(*c.conta)); }});
    srv.registrar({QStringLiteral("GET"), QStringLiteral("/estado.php"), true, mapa, ver,
                   [m](const Contexto&) { return RespostaSimulada::ok(m->estadoJson()); }});
    // O inventário, a gravação do dispositivo e a do objeto moram em RotasDispositivosObjetos.cpp.

    srv.registrar(
        {QStringLiteral("POST"), QStringLiteral("/posicao_salvar.php"), true, mapa, editar, [m](const Contexto& c) {
             // toInt lets only whole JSON numbers through: a missing field, the text "5" or 2.5
             // all reach the model as 0.
             const QJsonObject corpo = c.requisicao.json();
             return responder(m->salvarPosicao(
                 corpo.value(QLatin1String("tipo")).toString(), corpo.value(QLatin1String("codigo")).toInt(),
                 corpo.value(QLatin1String("x")).toInt(), corpo.value(QLatin1String("y")).toInt()));
         }});
    // Aparências, enlaces e religar: RotasAparencia.cpp.
    srv.registrar({QStringLiteral("POST"), QStringLiteral("/enlace_excluir.php"), true, mapa, editar,
                   [m](const Contexto& c) { return responder(m->excluirEnlace(c.requisicao.json())); }});
    srv.registrar({QStringLiteral("POST"), QStringLiteral("/prefs_mapa_salvar.php"), true, mapa, editar,
                   [m](const Contexto& c) { return responder(m->salvarPrefs(c.requisicao.json())); }});

    // Energia e "sobre" ficam com a máquina do servidor, a mesma do painel.
    ServidorSimulado* servidor = &srv;
    // No section or action is named for this route. The machine is looked up inside the handler,
    // when a request arrives, not while the routes are being registered.
    srv.registrar(
        {QStringLiteral("POST"), QStringLiteral("/servidor_energia.php"), true, {}, {}, [servidor](const Contexto& c) {
             return MaquinaServidorDemo::de(*servidor).pedirEnergia(c);
         }});
    srv.registrar(
        {QStringLiteral("GET"), QStringLiteral("/sobre.php"), true, {}, {}, [servidor](const Contexto&) {
             return RespostaSimulada::ok({{QStringLiteral("sobre"), MaquinaServidorDemo::de(*servidor).sobreJson()}});
         }});

    const QString dispositivos = QStringLiteral("dispositivos");
    srv.registrar({QStringLiteral("GET"), QStringLiteral("/app/dashboard.php"), true, dispositivos, ver,
                   [m](const Contexto&) { return RespostaSimulada::ok(m->painelJson()); }});
    srv.registrar({QStringLiteral("GET"), QStringLiteral("/app/alertas.php"), true, dispositivos, ver,
                   [m](const Contexto&) { return RespostaSimulada::ok(m->alertasJson()); }});
    srv.registrar({QStringLiteral("GET"), QStringLiteral("/app/metricas_series.php"), true, dispositivos, ver,
                   [m](const Contexto& c) {
                       // A key that is missing or not a number skips seriesJson through the short
                       // circuit and gets the same 404 as an unknown device.
                       bool okD = false, okH = false;
                       const int d = numeroDaConsulta(c, "dispositivo", &okD);
                       const int h = numeroDaConsulta(c, "horas", &okH);
                       QJsonObject r;
                       if (!okD || !okH || !m->seriesJson(d, h, &r))
                           return RespostaSimulada::erro(404, QStringLiteral("Dispositivo não encontrado."));
                       return RespostaSimulada::ok(r);
                   }});
    srv.registrar(
        {QStringLiteral("GET"), QStringLiteral("/app/consumo_dados.php"), true, mapa, ver, [m](const Contexto& c) {
             bool ok = false;
             // Here a missing number is a 400, unlike the series route; the 404 further down is
             // kept for a connection the model doesn't find.
             const int conexao = numeroDaConsulta(c, "conexao", &ok);
             if (!ok)
                 return RespostaSimulada::erro(400, QStringLiteral("Informe a conexão."));
             QDateTime de, ate;
             const QString textoDe = c.requisicao.consulta.queryItemValue(QStringLiteral("de"));
             // "de" decides the mode: with it the period is a range of whole days and "horas" is
             // ignored; without it the period is counted back from now and "ate" is ignored.
             if (!textoDe.isEmpty()) {
                 const QDate d0 = QDate::fromString(textoDe, Qt::ISODate);
                 const QDate d1 =
                     QDate::fromString(c.requisicao.consulta.queryItemValue(QStringLiteral("ate")), Qt::ISODate);
                 // A missing "ate" parses as an invalid date and is refused here. Equal dates are
                 // fine, and the gap may reach 366 days: 2024-01-01 to 2025-01-01 is exactly 366
                 // and passes, while 2025-01-02 gives 367 and fails.
                 if (!d0.isValid() || !d1.isValid() || d1 < d0 || d0.daysTo(d1) > 366)
                     return RespostaSimulada::erro(400, QStringLiteral("Período inválido."));
                 // Both days count in full, from the first moment of one to the last moment of the
                 // other, so "de" equal to "ate" covers one whole day.
                 de = d0.startOfDay();
                 ate = d1.endOfDay();
             } else {
                 bool okH = false;
                 const int horas = numeroDaConsulta(c, "horas", &okH);
                 // The ceiling is 8784 hours, the same 366 days as the limit between dates.
                 if (!okH || horas < 1 || horas > 24 * 366)
                     return RespostaSimulada::erro(400, QStringLiteral("Período inválido."));
                 // The clock is read once and the start derives from it, so the window has the
                 // exact length asked for: 24 hours moves it back 86400 seconds.
                 ate = QDateTime::currentDateTime();
                 de = ate.addSecs(-3600LL * horas);
             }
             QJsonObject r;
             // r is only sent when consumoJson returns true; on false it is dropped and the 404
             // goes out instead.
             if (!m->consumoJson(conexao, de, ate, &r))
                 return RespostaSimulada::erro(404, QStringLiteral("Enlace não encontrado."));
             return RespostaSimulada::ok(r);
         }});
}

} // namespace kr
