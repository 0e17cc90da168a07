/*
 * Turns two JSON layouts into a Serie: an object with ready-made value and time lists, and an
 * array of points with textual timestamps. For the second, lerMomento validates each timestamp and
 * diasDesdeEpoca helps turn it into seconds, from which the first accepted moment is subtracted.
 * Both readers append to valores and tempos in pairs, so the two lists keep the same length.
 * Nothing is sorted: the order of the response stays.
 */
#include "Serie.h"

#include <QJsonValue>

#include "LeituraJson.h"

namespace kr {

namespace {

bool anoBissexto(int a)
{
    return (a % 4 == 0 && a % 100 != 0) || a % 400 == 0;
}

// m has to be 1 to 12 because it indexes the table; lerMomento tests the month first, and its
// short-circuit keeps a bad one from getting here.
int diasNoMes(int a, int m)
{
    static constexpr int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && anoBissexto(a) ? 29 : dias[m - 1];
}

// Dias desde 1970-01-01 no calendário gregoriano proléptico.
qint64 diasDesdeEpoca(int a, int m, int d)
{
    // January and February join the previous year, so the leap day falls at its end. For
    // 1970-01-01: year 1969, era 4, year of era 369, day of year 306, day of era 135080, and 4 *
    // 146097 + 135080 - 719468 = 0.
    a -= m <= 2;
    const qint64 era = (a >= 0 ? a : a - 399) / 400;
    const qint64 anoDaEra = a - era * 400;
    const qint64 diaDoAno = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 diaDaEra = anoDaEra * 365 + anoDaEra / 4 - anoDaEra / 100 + diaDoAno;
    return era * 146097 + diaDaEra - 719468;
}

// Lê n dígitos a partir de p; -1 se algum não for dígito.
int digitos(const QChar* p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// "yyyy-MM-dd HH:mm:ss" como segundos de relógio de parede; false se não for data válida.
bool lerMomento(const QString& t, qint64* segundos)
{
    // The exact length comes first: it makes the fixed offsets below valid.
    if (t.size() != 19)
        return false;
    const QChar* p = t.constData();
    if (p[4] != u'-' || p[7] != u'-' || p[10] != u' ' || p[13] != u':' || p[16] != u':')
        return false;
    // A field with a non-digit comes back as -1 and fails the range tests below.
    const int a = digitos(p, 4);
    const int m = digitos(p + 5, 2);
    const int d = digitos(p + 8, 2);
    const int h = digitos(p + 11, 2);
    const int mi = digitos(p + 14, 2);
    const int s = digitos(p + 17, 2);
    // Ano 0 não existe no calendário do Qt: a data é inválida lá também.
    if (a < 1 || m < 1 || m > 12 || d < 1 || d > diasNoMes(a, m) || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0
        || s > 59)
        return false;
    *segundos = diasDesdeEpoca(a, m, d) * 86400 + h * 3600 + mi * 60 + s;
    return true;
}

} // namespace

double Serie::maximo() const
{
    if (valores.isEmpty())
        return 0;
    // Starting from the first value, not 0, gives -2 for {-5, -2}.
    double m = valores.first();
    for (const double v : valores) {
        if (v > m)
            m = v;
    }
    return m;
}

Serie lerSerie(const QJsonObject& series, const QString& chave)
{
    Serie s;
    s.nome = chave;
    const QJsonObject o = series.value(chave).toObject();
    const QJsonArray valores = o.value(QLatin1String("valores")).toArray();
    const QJsonArray tempos = o.value(QLatin1String("tempos")).toArray();
    // Surplus items in the longer list are dropped, so no value is left without a time.
    const qsizetype n = qMin(valores.size(), tempos.size());
    s.valores.reserve(n);
    s.tempos.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        s.valores.append(lerNumero(valores.at(i)));
        s.tempos.append(lerNumero(tempos.at(i)));
    }
    s.brutos = lerInteiroLimitado(o.value(QLatin1String("brutos")), 0);
    s.inicio = lerTexto(o.value(QLatin1String("inicio")));
    s.fim = lerTexto(o.value(QLatin1String("fim")));
    return s;
}

Serie lerSerieDePontos(const QJsonArray& pontos, const QString& nome)
{
    Serie s;
    s.nome = nome;
    s.valores.reserve(pontos.size());
    s.tempos.reserve(pontos.size());
    // A separate flag is needed because 0 is a valid moment (1970-01-01 00:00:00).
    bool temOrigem = false;
    qint64 origem = 0;
    QString ultimo;
    for (const QJsonValue& elemento : pontos) {
        const QJsonObject o = elemento.toObject();
        const QJsonValue t = o.value(QLatin1String("t"));
        if (!t.isString())
            continue;
        QString texto = t.toString();
        qint64 momento = 0;
        if (!lerMomento(texto, &momento))
            continue;
        if (!temOrigem) {
            temOrigem = true;
            origem = momento;
            s.inicio = texto;
        }
        // "23:59:50" followed by "00:00:10" of the next day gives 0 and 20; a point earlier than
        // the first gets a negative time.
        s.tempos.append(static_cast<double>(momento - origem));
        s.valores.append(lerNumero(o.value(QLatin1String("v"))));
        ultimo = std::move(texto);
    }
    s.fim = ultimo;
    s.brutos = limitarInteiro(s.valores.size());
    return s;
}

} // namespace kr
