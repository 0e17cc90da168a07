#include "RegrasResposta.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace kr {

namespace {

QString tr(const char* texto)
{
    return QCoreApplication::translate("kr::ClienteApi", texto);
}

} // namespace

QJsonObject objetoDoCorpo(const QByteArray& corpo)
{
    const QJsonDocument doc = QJsonDocument::fromJson(corpo);
    return doc.isObject() ? doc.object() : QJsonObject();
}

QString textoSemServidor()
{
    return tr("Endereço do servidor não configurado.");
}

QString textoSemConexao(const QString& servidor, const QString& erroRede)
{
    return tr("Não foi possível falar com %1 (%2).").arg(servidor, erroRede);
}

DesfechoResposta julgarResposta(const RespostaBruta& r)
{
    DesfechoResposta d;
    const QJsonObject obj = objetoDoCorpo(r.corpo);

    if (r.status == 401) {
        d.tipo = r.tinhaToken ? DesfechoResposta::Tipo::SessaoExpirou : DesfechoResposta::Tipo::Ignorar;
        return d;
    }
    if (r.status == 0) {
        d.tipo = DesfechoResposta::Tipo::SemResposta;
        d.texto = tr("Não foi possível falar com %1 (%2). Verifique o endereço, a porta 8090 e a rede.")
                      .arg(r.servidor, r.erroRede);
        return d;
    }

    d.tipo = DesfechoResposta::Tipo::Falha;
    if (r.status < 400) {
        if (obj.value(QLatin1String("ok")).toBool(false) && obj.value(QLatin1String("ok")).isBool()) {
            d.tipo = DesfechoResposta::Tipo::Sucesso;
            d.objeto = obj;
            return d;
        }
        const QJsonValue msg = obj.value(QLatin1String("mensagem"));
        d.texto = msg.isString() ? msg.toString() : tr("resposta sem ok");
        return d;
    }

    QString texto = obj.value(QLatin1String("mensagem")).toString();
    if (texto.isEmpty())
        texto = obj.value(QLatin1String("erro")).toString();
    if (obj.contains(QLatin1String("erros"))) {
        QStringList partes;
        const QJsonArray erros = obj.value(QLatin1String("erros")).toArray();
        for (const QJsonValue& e : erros)
            partes << e.toString();
        if (!partes.isEmpty())
            texto = partes.join(QLatin1Char(' '));
    }
    if (texto.isEmpty() && r.status == 404 && obj.isEmpty())
        texto = tr("este servidor não tem %1 — ele é de uma versão anterior a essa função").arg(r.caminho);
    if (texto.isEmpty())
        texto = tr("HTTP %1").arg(r.status);
    d.texto = texto;
    return d;
}

} // namespace kr
