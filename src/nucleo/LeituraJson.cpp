/*
 * Turns JSON values into typed C++ values without reporting failure: what doesn't fit a rule
 * becomes an empty, default or clamped result. One set of overloads takes QJsonValue and a second
 * takes ValorJson; the second handles the kinds it can read directly and passes the rest through
 * comoJson() to the first, so both must give equal results for the same input. The clamping
 * helpers guard the casts from double to integer, and the functions keep no state between calls.
 */
#include "LeituraJson.h"

#include <cmath>
#include <limits>

#include <QLocale>

#include "LeitorJson.h"

namespace kr {

namespace {

// 2^63 é exato em double; qualquer valor abaixo dele e acima de -2^63 cabe em qint64.
constexpr double limite64 = 9223372036854775808.0;

// The finiteness test matters because trunc of infinity equals infinity, which would otherwise
// pass as a whole number.
bool ehInteiro(double x)
{
    return std::isfinite(x) && std::trunc(x) == x;
}

QColor corDoTexto(const QString& bruto)
{
    const QString texto = bruto.trimmed();
    if (texto.isEmpty())
        return QColor();
    const QColor cor = QColor::fromString(texto);
    return cor.isValid() ? cor : QColor();
}

} // namespace

// The order of tests protects the cast: NaN compares false with both limits and would reach
// static_cast, which is undefined for it. For instance 2.9 gives 2, -2.9 gives -2 and 1e19 gives
// the 64-bit maximum.
qint64 limitarInteiro64(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= limite64)
        return std::numeric_limits<qint64>::max();
    if (x <= -limite64)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(x);
}

int limitarInteiro(qint64 x)
{
    if (x > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (x < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(x);
}

QString lerTexto(const QJsonValue& v)
{
    return v.isString() ? v.toString() : QString();
}

QString lerTextoChave(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double x = v.toDouble();
        if (ehInteiro(x) && x > -limite64 && x < limite64)
            return QString::number(v.toInteger(limitarInteiro64(x)));
        return QString::number(x, 'g', QLocale::FloatingPointShortest);
    }
    default:
        return QString();
    }
}

// toInt doesn't clamp or truncate: 3.5 and 3000000000 both give 0.
int lerInteiro(const QJsonValue& v)
{
    return v.toInt(0);
}

// The default covers a missing value, not a wrong one: with d = 100, null gives 100 but the string
// "50" gives 0.
int lerInteiroSeAusente(const QJsonValue& v, int d)
{
    if (v.isUndefined() || v.isNull())
        return d;
    return lerInteiro(v);
}

int lerInteiroOu(const QJsonValue& v, int d)
{
    return v.toInt(d);
}

int lerInteiroLimitado(const QJsonValue& v, int d)
{
    if (!v.isDouble())
        return d;
    const double x = v.toDouble();
    if (!ehInteiro(x))
        return d;
    // Two clamps in a row: 1e300 first becomes the 64-bit maximum and then 2147483647.
    return limitarInteiro(limitarInteiro64(x));
}

double lerNumero(const QJsonValue& v)
{
    return v.toDouble(0);
}

double lerMedida(const QJsonValue& v)
{
    if (v.isUndefined() || v.isNull())
        return -1;
    return lerNumero(v);
}

bool lerMarca(const QJsonValue& v, bool d)
{
    return v.isBool() ? v.toBool() : d;
}

qint64 lerInteiro64Ou(const QJsonValue& v, qint64 d)
{
    if (!v.isDouble())
        return d;
    const double x = v.toDouble();
    // Inteiros guardados como tais mantêm todos os dígitos, mesmo acima de 2^53.
    if (ehInteiro(x) && x > -limite64 && x < limite64)
        return v.toInteger(limitarInteiro64(x));
    return limitarInteiro64(x);
}

QColor lerCor(const QJsonValue& v)
{
    return v.isString() ? corDoTexto(v.toString()) : QColor();
}

// Sobre ValorJson: o texto sai direto dos bytes; o resto passa pela mesma regra
// do QJsonValue, com o valor que o QJsonDocument teria dado.

QString lerTexto(const ValorJson& v)
{
    return v.ehTexto() ? v.texto() : QString();
}

QString lerTextoChave(const ValorJson& v)
{
    return v.ehTexto() ? v.texto() : lerTextoChave(v.comoJson());
}

// Os números e marcas lidos dos bytes saem direto, com o mesmo resultado que
// QJsonValue::toInt, toDouble e toBool dariam; o resto passa pelo QJsonValue.
namespace {

bool cabeEmInt(qint64 x)
{
    return x >= std::numeric_limits<int>::min() && x <= std::numeric_limits<int>::max();
}

} // namespace

int lerInteiro(const ValorJson& v)
{
    // A stored integer outside 32 bits gives 0, as toInt(0) does, so 3000000000 isn't cut down to
    // its low bits.
    if (v.tipo == ValorJson::Tipo::Inteiro)
        return cabeEmInt(v.inteiro) ? int(v.inteiro) : 0;
    return lerInteiro(v.comoJson());
}

int lerInteiroSeAusente(const ValorJson& v, int d)
{
    if (v.tipo == ValorJson::Tipo::Ausente || v.tipo == ValorJson::Tipo::Nulo)
        return d;
    return lerInteiro(v);
}

int lerInteiroOu(const ValorJson& v, int d)
{
    if (v.tipo == ValorJson::Tipo::Inteiro)
        return cabeEmInt(v.inteiro) ? int(v.inteiro) : d;
    return lerInteiroOu(v.comoJson(), d);
}

double lerNumero(const ValorJson& v)
{
    if (v.tipo == ValorJson::Tipo::Inteiro)
        return double(v.inteiro);
    if (v.tipo == ValorJson::Tipo::Real)
        return v.real == 0 ? 0.0 : v.real; // -0.0 sai 0, como o QJsonValue o guarda
    return lerNumero(v.comoJson());
}

double lerMedida(const ValorJson& v)
{
    if (v.tipo == ValorJson::Tipo::Ausente || v.tipo == ValorJson::Tipo::Nulo)
        return -1;
    return lerNumero(v);
}

bool lerMarca(const ValorJson& v, bool d)
{
    return v.tipo == ValorJson::Tipo::Marca ? v.marca : d;
}

qint64 lerInteiro64Ou(const ValorJson& v, qint64 d)
{
    return lerInteiro64Ou(v.comoJson(), d);
}

QColor lerCor(const ValorJson& v)
{
    return v.ehTexto() ? corDoTexto(v.texto()) : QColor();
}

} // namespace kr
