/*
 * Checks the text of a ping target and filters the status replies of a queued command. The target
 * check has no state, while the tracker compares each reply with the current command code, the
 * last number applied and its two flags. reiniciar must set a code of at least 1 before aceitar
 * can accept anything.
 */
#include "RegrasComando.h"

#include <QHostAddress>

namespace kr {

namespace {

bool ehRotuloDeNome(QStringView rotulo)
{
    // The empty test comes first because front() and back() need at least one character.
    if (rotulo.isEmpty() || rotulo.size() > 63 || rotulo.front() == u'-' || rotulo.back() == u'-')
        return false;
    for (const QChar c : rotulo) {
        const char16_t u = c.unicode();
        const bool permitido =
            (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-';
        if (!permitido)
            return false;
    }
    return true;
}

} // namespace

bool destinoPingValido(const QString& destino)
{
    if (destino.isEmpty() || destino.size() > 253)
        return false;
    // A colon is not allowed in a name label, so finding one settles that the text must be IPv6.
    if (destino.contains(u':')) {
        // IPv6 só como literal puro: sem zona ("%eth0") nem colchetes.
        if (destino.contains(u'%'))
            return false;
        QHostAddress endereco;
        return endereco.setAddress(destino) && endereco.protocol() == QAbstractSocket::IPv6Protocol;
    }
    // Um IPv4 é também uma sequência de rótulos de dígitos: a mesma regra cobre os dois.
    const QList<QStringView> rotulos = QStringView(destino).split(u'.');
    for (const QStringView r : rotulos)
        if (!ehRotuloDeNome(r))
            return false;
    return true;
}

void AcompanhamentoComando::reiniciar(int codigo)
{
    m_codigo = codigo;
    m_ultima = 0;
    m_encerrado = false;
    m_desistiu = false;
}

bool AcompanhamentoComando::aceitar(int codigo, int numero, const QString& status)
{
    const bool fim = status == QLatin1String("CONCLUIDO") || status == QLatin1String("ERRO");
    // If reply 3 brought "CONCLUIDO", a late reply 2 or a repeated 3 is refused. A refused reply
    // changes nothing, and numbering must start at 1 because m_ultima restarts at 0.
    if (codigo < 1 || codigo != m_codigo || m_encerrado || numero <= m_ultima || (m_desistiu && !fim))
        return false;
    m_ultima = numero;
    m_encerrado = fim;
    return true;
}

} // namespace kr
