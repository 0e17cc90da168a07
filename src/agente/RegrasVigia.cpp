/*
 * Turns the vigia's JSON replies into values and phrases for the screen, tolerating missing
 * fields, wrong types and numbers sent as text. The readers fall back to an empty text, a default
 * or nothing, and the two phrase builders at the end rest on them. The numeric readers share
 * inteiroDe, so rounding and the 32-bit limit behave alike. Nothing is kept between calls, so they
 * need no order.
 */
#include "RegrasVigia.h"

#include <cmath>
#include <limits>

#include <QCoreApplication>

namespace kr {

namespace {

std::optional<int> inteiroDe(double d)
{
    if (!std::isfinite(d))
        return std::nullopt;
    const double r = std::round(d);
    // The range is checked after rounding and before the cast, because converting an out-of-range
    // double to int is undefined. 2147483647.4 rounds to 2147483647 and passes; 2147483647.5
    // rounds to 2147483648 and gives nothing.
    if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(r);
}

} // namespace

QString textoJson(const QJsonObject& objeto, const QString& chave)
{
    const QJsonValue v = objeto.value(chave);
    return v.isString() ? v.toString() : QString();
}

int inteiroJson(const QJsonValue& valor, int padrao)
{
    if (!valor.isDouble())
        return padrao;
    return inteiroDe(valor.toDouble()).value_or(padrao);
}

std::optional<int> inteiroFlexivel(const QJsonValue& valor)
{
    if (valor.isDouble())
        return inteiroDe(valor.toDouble());
    if (!valor.isString())
        return std::nullopt;
    bool ok = false;
    // "nan" and "inf" also convert with ok true; inteiroDe then turns them into nothing. The text
    // " 12.6 " gives 13.
    const double d = valor.toString().trimmed().toDouble(&ok);
    return ok ? inteiroDe(d) : std::nullopt;
}

QString textoOuInteiro(const QJsonObject& objeto, const QString& chave)
{
    const QJsonValue v = objeto.value(chave);
    if (v.isDouble()) {
        const std::optional<int> n = inteiroDe(v.toDouble());
        return n ? QString::number(*n) : QString();
    }
    return v.isString() ? v.toString() : QString();
}

QString fraseEstadoVigia(const QJsonObject& c)
{
    // Tested before "ativo", since an empty object would otherwise read as a vigia that is
    // switched off.
    if (c.isEmpty())
        return QStringLiteral("O vigia ainda não está disponível neste servidor (falta a atualização do banco).");
    if (!c.value(QLatin1String("ativo")).toBool(false))
        return QStringLiteral("O vigia está DESLIGADO nas Configurações.");
    QString frase =
        QStringLiteral("O vigia analisa o parque a cada %1 minutos e a IA escreve o diagnóstico dos problemas. ")
            .arg(inteiroJson(c.value(QLatin1String("intervalo_min")), 5));
    if (c.value(QLatin1String("pode_agir")).toBool(false))
        frase += c.value(QLatin1String("pode_reiniciar")).toBool(false)
            ? QStringLiteral("A IA pode agir pelas políticas, inclusive reiniciar equipamentos.")
            : QStringLiteral("A IA pode agir pelas políticas (sem reiniciar).");
    else
        frase += QStringLiteral("A IA está em modo SÓ OBSERVAÇÃO (não executa nada).");
    return frase;
}

QString resumoPolitica(const QJsonObject& p)
{
    const std::optional<int> limiar = inteiroFlexivel(p.value(QLatin1String("limiar")));
    const QString parametro = textoJson(p, QStringLiteral("parametro"));
    // A single arg() call with all the texts fills the places in one pass, so a "%2" inside a
    // server text stays as it came.
    return QStringLiteral("%1 — se %2 (%3 %4) → %5%6")
        .arg(textoJson(p, QStringLiteral("nome_dispositivo")), textoJson(p, QStringLiteral("condicao_rotulo")),
             limiar ? QString::number(*limiar) : QString(), textoJson(p, QStringLiteral("unidade")),
             textoJson(p, QStringLiteral("acao_rotulo")),
             parametro.isEmpty() ? QString() : QStringLiteral(" → ") + parametro);
}

} // namespace kr
