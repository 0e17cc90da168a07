/*
 * Orders version texts by turning each into five integers and comparing them from left to right.
 * The first integer is the kind, so a three-number version outranks any date version, and text
 * that is no version ranks below both.
 */
#include "RegrasVersao.h"

#include <QRegularExpression>

namespace kr {

namespace {

const QRegularExpression& padraoData()
{
    static const QRegularExpression re(QStringLiteral("^[0-9]{4}\\.[0-9]{1,2}\\.[0-9]{1,2}(\\.[0-9]+)?$"));
    return re;
}

const QRegularExpression& padraoTresNumeros()
{
    static const QRegularExpression re(QStringLiteral("^[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}$"));
    return re;
}

// Número que não cabe em 32 bits conta como 0.
int numero(QStringView texto)
{
    bool ok = false;
    const int n = texto.toInt(&ok, 10);
    return ok ? n : 0;
}

} // namespace

bool versaoValida(const QString& versao)
{
    const QString t = versao.trimmed();
    return padraoData().match(t).hasMatch() || padraoTresNumeros().match(t).hasMatch();
}

QList<int> partesDaVersao(const QString& versao)
{
    const QString t = versao.trimmed();
    QList<int> partes{-1, 0, 0, 0, 0};
    if (padraoData().match(t).hasMatch()) {
        const QList<QStringView> pecas = QStringView(t).split(QLatin1Char('.'));
        // "2025.03.14.2" becomes {0, 2025, 3, 14, 2}. Without a fourth piece the last slot stays
        // 0, so 2025.3.14 equals 2025.03.14.0.
        partes[0] = 0;
        for (int i = 0; i < 4 && i < pecas.size(); ++i)
            partes[i + 1] = numero(pecas.at(i));
    } else if (padraoTresNumeros().match(t).hasMatch()) {
        const QList<QStringView> pecas = QStringView(t).split(QLatin1Char('.'));
        const int a = numero(pecas.at(0));
        const int b = numero(pecas.at(1));
        const int c = numero(pecas.at(2));
        // "1.0.12" becomes {1, 1, 0, 12, 0}. "0.0.0" passes versaoValida but keeps kind -1, so it
        // is newer than nothing.
        if (a != 0 || b != 0 || c != 0)
            partes = {1, a, b, c, 0};
    }
    return partes;
}

int compararVersoes(const QString& a, const QString& b)
{
    const QList<int> pa = partesDaVersao(a);
    const QList<int> pb = partesDaVersao(b);
    // The first difference decides, numerically: 1.0.12 beats 1.0.9 because 12 > 9.
    for (int i = 0; i < 5; ++i)
        if (pa.at(i) != pb.at(i))
            return pa.at(i) < pb.at(i) ? -1 : 1;
    return 0;
}

bool versaoMaisNova(const QString& x, const QString& y)
{
    return versaoValida(x) && compararVersoes(x, y) > 0;
}

} // namespace kr
