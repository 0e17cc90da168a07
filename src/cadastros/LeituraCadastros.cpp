/*
 * Turns server replies into the structures and texts of the registration screens, without widgets
 * or mutable shared state. The readers take loosely typed JSON and fall back to empty or false
 * values, so an incomplete record still yields an entry. The remaining functions build options,
 * table cells and notices from values already read.
 */
#include "LeituraCadastros.h"

#include <cmath>

#include <QCoreApplication>
#include <QUrl>

namespace kr {

namespace {

// A missing key or a value that is not a string gives an empty text, so callers need no test of
// their own.
QString texto(const QJsonObject& o, const char* chave)
{
    return o.value(QLatin1String(chave)).toString();
}

CampoForm lerCampoDoNivel(const QJsonObject& o)
{
    CampoForm c;
    c.chave = texto(o, "nome");
    c.rotulo = texto(o, "rotulo");
    // Just "textarea" asks for a long text; any other type, including a missing one, becomes a
    // plain text field.
    c.tipo = texto(o, "tipo") == QLatin1String("textarea") ? TipoCampo::TextoLongo : TipoCampo::Texto;
    c.obrigatorio = o.value(QLatin1String("obrigatorio")).toBool(false);
    c.maxComprimento = lerInteiro(o.value(QLatin1String("max")));
    c.maiusculas = o.value(QLatin1String("maiusculo")).toBool(false);
    return c;
}

// Uma escolha por registro: o rótulo com o nome (e a sigla, quando o modelo a
// pede), o valor com o código em decimal.
QList<ParRotuloValor> opcoesDaLista(const QJsonArray& lista, const QString& modeloComSigla)
{
    QList<ParRotuloValor> opcoes;
    opcoes.reserve(lista.size());
    for (const QJsonValue& v : lista) {
        const QJsonObject o = v.toObject();
        // Both values are replaced in a single call, so a name that happens to contain "%2" is not
        // expanded again by the abbreviation. With "%1 (%2)", "Bahia" and "BA" give "Bahia (BA)".
        const QString rotulo =
            modeloComSigla.isEmpty() ? texto(o, "nome") : modeloComSigla.arg(texto(o, "nome"), texto(o, "sigla"));
        opcoes.append({rotulo, QString::number(lerInteiro(o.value(QLatin1String("codigo"))))});
    }
    return opcoes;
}

} // namespace

QHash<QString, NivelHierarquia> lerNiveis(const QJsonObject& resposta)
{
    QHash<QString, NivelHierarquia> niveis;
    const QJsonArray lista = resposta.value(QLatin1String("niveis")).toArray();
    for (const QJsonValue& v : lista) {
        const QJsonObject o = v.toObject();
        NivelHierarquia n;
        n.tipo = texto(o, "tipo");
        n.singular = texto(o, "singular");
        n.plural = texto(o, "plural");
        n.pai = texto(o, "pai");
        const QJsonArray campos = o.value(QLatin1String("campos")).toArray();
        for (const QJsonValue& c : campos)
            n.campos.append(lerCampoDoNivel(c.toObject()));
        niveis.insert(n.tipo, n);
    }
    return niveis;
}

QString filhoDoNivel(const QString& tipo)
{
    static const QHash<QString, QString> filhos = {
        {QStringLiteral("estados"), QStringLiteral("cidades")},
        {QStringLiteral("cidades"), QStringLiteral("empresas")},
        {QStringLiteral("empresas"), QStringLiteral("salas")},
    };
    // "salas" and unknown types have no entry and give an empty string, which callers can read as
    // no level below.
    return filhos.value(tipo);
}

QString emConsulta(const QString& valor)
{
    // Percent-encoding yields pure ASCII, so the Latin-1 conversion loses nothing: "a b&c" becomes
    // "a%20b%26c".
    return QString::fromLatin1(QUrl::toPercentEncoding(valor));
}

QString textoDaCelula(const QJsonValue& valor)
{
    QString t;
    if (valor.isDouble()) {
        const double d = valor.toDouble();
        // The limit lies just below 2^53, where a double still holds integers exactly, and keeps
        // the cast to qint64 within range. So 12 gives "12", while 12.5 or 1e16 gives "0".
        const bool inteiro = std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9.0e15;
        t = QString::number(inteiro ? static_cast<qint64>(d) : 0);
    } else if (valor.isString()) {
        t = valor.toString();
    }
    // Null, booleans, arrays and objects leave the text empty and end here as the dash, as an
    // empty string does.
    return t.isEmpty() ? QStringLiteral("—") : t;
}

QStringList paletaDoMapa(const Catalogos& catalogos)
{
    // The catalogue's colours replace the fixed list entirely; the two are not merged.
    if (!catalogos.cores_mapa.isEmpty())
        return catalogos.cores_mapa;
    return {QStringLiteral("#1d4ed8"), QStringLiteral("#0891b2"), QStringLiteral("#16a34a"), QStringLiteral("#65a30d"),
            QStringLiteral("#ca8a04"), QStringLiteral("#ea580c"), QStringLiteral("#7c3aed"), QStringLiteral("#db2777"),
            QStringLiteral("#475569"), QStringLiteral("#0f172a")};
}

QList<ParRotuloValor> opcoesDeEstados(const QJsonArray& estados)
{
    return opcoesDaLista(estados, QStringLiteral("%1 (%2)"));
}

QList<ParRotuloValor> opcoesDeCidades(const QJsonArray& cidades)
{
    return opcoesDaLista(cidades, QStringLiteral("%1 / %2"));
}

QList<ParRotuloValor> opcoesDeRedes(const QJsonArray& redes)
{
    return opcoesDaLista(redes, QString());
}

QString descricaoNaTabela(const QString& descricao)
{
    if (descricao.isEmpty())
        return QStringLiteral("—");
    if (descricao.size() <= 60)
        return descricao;
    // The ellipsis comes on top of the 60 characters, so a 61-character description also yields
    // 61. planta::cortar differs: there the ellipsis counts towards the limit.
    return descricao.left(60) + QStringLiteral("…");
}

QString rodapeDaCidade(const QString& cadastrado, const QString& alterado)
{
    QString rodape;
    if (!cadastrado.isEmpty())
        rodape = QStringLiteral("Cadastrado por %1.").arg(cadastrado);
    // A dash means no change, the same placeholder textoDaCelula produces, so it must not appear
    // as a date. The space is added only after a first sentence, which keeps a lone second one
    // from starting with a blank.
    if (!alterado.isEmpty() && alterado != QStringLiteral("—")) {
        if (!rodape.isEmpty())
            rodape += QLatin1Char(' ');
        rodape += QStringLiteral("Última alteração: %1.").arg(alterado);
    }
    return rodape;
}

QString alertaSemEstado(const QString& corDoLink)
{
    // The colour lands inside an HTML attribute, hence the escaping: a quote in it would otherwise
    // end the attribute.
    return QStringLiteral("Nenhum estado cadastrado ainda. Cadastre o estado primeiro em <a href=\"#\" "
                          "style=\"color:%1\">Estados</a>.")
        .arg(corDoLink.toHtmlEscaped());
}

QString alertaRedesSemCidade(int quantas, bool podeEditar)
{
    // Zero or less gives an empty string, so the result itself tells whether there is an alert to
    // show.
    if (quantas <= 0)
        return {};
    // The count is the same for both profiles; what differs is the advice, since a reader without
    // the edit permission cannot choose the city.
    if (podeEditar)
        return QStringLiteral(
                   "%1 rede(s) ainda sem cidade (cadastradas antes desta regra). Toda rede fica dentro de uma "
                   "cidade: abra “Editar” e escolha a cidade — o cadastro de cidades está na aba Cidades.")
            .arg(quantas);
    return QStringLiteral("%1 rede(s) ainda sem cidade (cadastradas antes desta regra). Toda rede fica dentro de uma "
                          "cidade; peça a quem edita redes para completar o cadastro.")
        .arg(quantas);
}

} // namespace kr
