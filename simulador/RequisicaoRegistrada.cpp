/*
 * Gives access to the headers and JSON of a recorded request and splits a multipart body held in
 * memory into its parts. lerMultipart takes the boundary from the content type, walks from one
 * boundary to the next and reads each part's headers through parametro. Input that cannot be
 * parsed yields empty values or fewer parts, not an error.
 */
#include "RequisicaoRegistrada.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace kr {

QByteArray RequisicaoRegistrada::cabecalho(const QByteArray& nome) const
{
    // The first matching header wins. An absent header and one with an empty value both give an
    // empty result; temCabecalho tells them apart.
    for (const auto& c : cabecalhos)
        if (c.first.compare(nome, Qt::CaseInsensitive) == 0)
            return c.second;
    return {};
}

bool RequisicaoRegistrada::temCabecalho(const QByteArray& nome) const
{
    for (const auto& c : cabecalhos)
        if (c.first.compare(nome, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QJsonObject RequisicaoRegistrada::json() const
{
    // Invalid JSON, or a top-level array, gives an empty object. The body is parsed again on each
    // call.
    return QJsonDocument::fromJson(corpo).object();
}

namespace {

QString parametro(const QByteArray& disposicao, const char* nome)
{
    const QRegularExpression re(QStringLiteral("(?:^|;)\\s*%1=\"([^\"]*)\"").arg(QLatin1String(nome)));
    const auto m = re.match(QString::fromUtf8(disposicao));
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

QList<ParteMultipart> lerMultipart(const QByteArray& tipoConteudo, const QByteArray& corpo)
{
    QList<ParteMultipart> partes;
    const int i = tipoConteudo.indexOf("boundary=");
    if (!tipoConteudo.startsWith("multipart/") || i < 0)
        return partes;
    QByteArray limite = tipoConteudo.mid(i + 9);
    const int fim = limite.indexOf(';');
    if (fim >= 0)
        limite.truncate(fim);
    // boundary="abc" and boundary=abc must produce the same mark.
    if (limite.startsWith('"') && limite.endsWith('"'))
        limite = limite.mid(1, limite.size() - 2);
    const QByteArray marca = QByteArray("--") + limite;
    const QByteArray separador = QByteArray("\r\n") + marca;

    // The first boundary may open the body with no line break before it. Later ones are searched
    // with "\r\n", so "--abc" in the middle of a content line does not split the part.
    qsizetype pos = corpo.indexOf(marca);
    while (pos >= 0) {
        pos += marca.size();
        if (corpo.mid(pos, 2) == "--")
            break;
        if (corpo.mid(pos, 2) == "\r\n")
            pos += 2;
        const qsizetype proxima = corpo.indexOf(separador, pos);
        // A part with no boundary after it is incomplete and is left out of the list.
        if (proxima < 0)
            break;
        const QByteArray bloco = corpo.mid(pos, proxima - pos);
        const qsizetype sep = bloco.indexOf("\r\n\r\n");
        ParteMultipart p;
        // Without a blank line there are no headers to read, and the part is kept with empty
        // fields and content.
        const QList<QByteArray> linhas = bloco.left(sep < 0 ? 0 : sep).split('\n');
        for (QByteArray linha : linhas) {
            linha = linha.trimmed();
            const qsizetype dois = linha.indexOf(':');
            if (dois < 0)
                continue;
            const QByteArray chave = linha.left(dois).trimmed().toLower();
            const QByteArray valor = linha.mid(dois + 1).trimmed();
            if (chave == "content-disposition")
                p.disposicao = valor;
            else if (chave == "content-type")
                p.tipo = valor;
        }
        p.nome = parametro(p.disposicao, "name");
        p.arquivo = parametro(p.disposicao, "filename");
        p.conteudo = sep < 0 ? QByteArray() : bloco.mid(sep + 4);
        partes.append(p);
        // Skips just the line break, leaving pos on the mark that the top of the loop steps over:
        // a separator at 50 gives 52, then 57 with "--abc".
        pos = proxima + 2;
    }
    return partes;
}

} // namespace kr
