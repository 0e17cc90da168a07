/*
 * Builds ready-made responses for the simulated server. The JSON helpers all pass through json and
 * then bruta, while the two connection modes just set modo and keep the other defaults.
 */
#include "RespostaSimulada.h"

#include <QJsonDocument>

namespace kr {

RespostaSimulada RespostaSimulada::json(int status, const QJsonObject& objeto)
{
    return bruta(status, QJsonDocument(objeto).toJson(QJsonDocument::Compact));
}

RespostaSimulada RespostaSimulada::ok(const QJsonObject& extra)
{
    QJsonObject o = extra;
    // Inserted last, so an "ok" already in extra is replaced by true.
    o.insert(QStringLiteral("ok"), true);
    return json(200, o);
}

RespostaSimulada RespostaSimulada::bruta(int status, const QByteArray& corpo, const QByteArray& tipo)
{
    RespostaSimulada r;
    r.status = status;
    r.corpo = corpo;
    r.tipo = tipo;
    return r;
}

RespostaSimulada RespostaSimulada::semResposta()
{
    RespostaSimulada r;
    r.modo = Modo::SemResposta;
    return r;
}

RespostaSimulada RespostaSimulada::fecharConexao()
{
    RespostaSimulada r;
    r.modo = Modo::FecharConexao;
    return r;
}

RespostaSimulada RespostaSimulada::erro(int status, const QString& mensagem)
{
    // The text goes under "mensagem" here, while semDireito uses "erro"; a client reading one key
    // will not find the other.
    return json(status, {{QStringLiteral("ok"), false}, {QStringLiteral("mensagem"), mensagem}});
}

RespostaSimulada RespostaSimulada::semDireito()
{
    return json(
        403,
        {{QStringLiteral("ok"), false}, {QStringLiteral("erro"), QStringLiteral("Sem permissão para esta ação.")}});
}

} // namespace kr
