/*
 * Turns server replies and status codes into the texts, tones, images and style sheet of the
 * communication screen. The functions share no state and need no call order; each result depends
 * only on its arguments. A status becomes a label with a tone, which corDoTom() resolves to a
 * colour of the theme, while a pairing reply goes through lerPareamento(), whose QR text is the
 * kind of input decodificarQr() takes. Absent JSON keys mostly read as empty text or false, so
 * incomplete replies fall into the fallback branches.
 */
#include "RegrasComunicacao.h"

#include <QBuffer>
#include <QImageReader>
#include <QStringList>

#include "widgets/Tema.h"

namespace kr {

namespace {

// HexRgb drops the alpha channel: QColor(234, 179, 8) gives "#eab308". Colours that need
// transparency must be written another way, as estiloComunicacao() does for disabled text.
QString hex(const QColor& cor)
{
    return cor.name(QColor::HexRgb).toLower();
}

} // namespace

// Codes are compared exactly, case included. An unknown code is shown as it came, in the neutral
// tone, so a new server status stays visible instead of vanishing.
RotuloSituacao rotuloSituacaoEntrada(const QString& status, bool temRascunho)
{
    if (status == QLatin1String("PENDENTE"))
        return {QStringLiteral("Recebido"), QStringLiteral("aviso")};
    if (status == QLatin1String("PROCESSANDO"))
        return {QStringLiteral("Gerando rascunho…"), QStringLiteral("aviso")};
    // This status alone does not say that a draft exists, so temRascunho decides between the ready
    // label and the manual one.
    if (status == QLatin1String("PROCESSADO_IA"))
        return temRascunho
            ? RotuloSituacao{QStringLiteral("Rascunho pronto"), QStringLiteral("ok")}
            : RotuloSituacao{QStringLiteral("Sem rascunho (responder manual)"), QStringLiteral("neutro")};
    if (status == QLatin1String("ERRO"))
        return {QStringLiteral("Erro ao gerar"), QStringLiteral("erro")};
    return {status, QStringLiteral("neutro")};
}

// Outgoing mail shares some codes with incoming mail but words them differently: PENDENTE is "Na
// fila" here and "Recebido" there. PROCESSADO_IA has no case here and would come out as raw text.
RotuloSituacao rotuloSituacaoSaida(const QString& status)
{
    if (status == QLatin1String("PENDENTE"))
        return {QStringLiteral("Na fila"), QStringLiteral("aviso")};
    if (status == QLatin1String("PROCESSANDO"))
        return {QStringLiteral("Enviando…"), QStringLiteral("aviso")};
    if (status == QLatin1String("ENVIADO"))
        return {QStringLiteral("Enviado"), QStringLiteral("ok")};
    if (status == QLatin1String("ERRO"))
        return {QStringLiteral("Falha no envio"), QStringLiteral("erro")};
    return {status, QStringLiteral("neutro")};
}

QColor corDoTom(const QString& tom, const Tema& tema)
{
    if (tom == QLatin1String("ok"))
        return tema.sucesso;
    if (tom == QLatin1String("erro"))
        return tema.erro;
    if (tom == QLatin1String("aviso"))
        return tema.escuro ? QColor(0xea, 0xb3, 0x08) : QColor(0xca, 0x8a, 0x04);
    // Reached by "neutro" and by any unrecognised tone.
    return tema.textoSuave;
}

bool situacaoListada(const QString& status)
{
    return status == QLatin1String("PENDENTE") || status == QLatin1String("PROCESSANDO")
        || status == QLatin1String("PROCESSADO_IA") || status == QLatin1String("ERRO");
}

// Either sign is enough: status RESPONDIDO counts as decided even with "tratado" false. "tratado"
// must be a JSON boolean, since a number 1 reads as false.
bool emailDecidido(const QJsonObject& email)
{
    const QString status = email.value(QLatin1String("status")).toString();
    return email.value(QLatin1String("tratado")).toBool(false) || status == QLatin1String("RESPONDIDO")
        || status == QLatin1String("DESCARTADO");
}

// The order of the tests fixes the order of the words. A contact "*" with status and alerts gives
// "Status"; with alerts alone it gives "—".
QString textoCapacidades(const QJsonObject& contato)
{
    QStringList nomes;
    if (contato.value(QLatin1String("cap_conversar")).toBool())
        nomes << QStringLiteral("Conversar");
    if (contato.value(QLatin1String("cap_status")).toBool())
        nomes << QStringLiteral("Status");
    if (contato.value(QLatin1String("cap_metricas")).toBool())
        nomes << QStringLiteral("Métricas");
    // O curinga não recebe alerta proativo: alerta precisa de um destino real.
    if (contato.value(QLatin1String("cap_alertas")).toBool()
        && contato.value(QLatin1String("numero")).toString() != QLatin1String("*"))
        nomes << QStringLiteral("Alertas");
    return nomes.isEmpty() ? QStringLiteral("—") : nomes.join(QLatin1String(", "));
}

QString textoNumeroContato(const QJsonObject& contato)
{
    QString numero = contato.value(QLatin1String("numero")).toString();
    // The suffix follows the server's flag, not the number "*" that textoCapacidades() tests.
    if (contato.value(QLatin1String("curinga")).toBool())
        numero += QStringLiteral("  (curinga)");
    return numero;
}

QString linhaDoCanal(const QJsonValue& canal)
{
    const QJsonObject c = canal.toObject();
    // Null, absent, non-object and empty object all count as no channel.
    if (!canal.isObject() || c.isEmpty())
        return QStringLiteral("Canal do WhatsApp: não configurado.");
    // The three-argument arg() replaces in a single pass, so a "%2" inside a description is not
    // taken for a placeholder.
    return QStringLiteral("Canal: %1 · número %2 · sessão %3")
        .arg(c.value(QLatin1String("descricao")).toString(), c.value(QLatin1String("numero")).toString(),
             c.value(QLatin1String("estado")).toString());
}

// The tests run by priority: null channel, error, connected, QR, nothing available. The first
// match wins, and only the QR branch fills the second field.
LeituraPareamento lerPareamento(const QJsonObject& resposta)
{
    const QString erro = resposta.value(QLatin1String("erro")).toString();
    const QJsonValue canal = resposta.value(QLatin1String("canal"));
    // Matches an explicit JSON null only; an absent key is Undefined and goes on to the header
    // below.
    if (canal.isNull())
        return {erro, {}};
    const QJsonObject c = canal.toObject();
    const QString cabecalho =
        QStringLiteral("Canal: %1 — %2\n")
            .arg(c.value(QLatin1String("descricao")).toString(), c.value(QLatin1String("endpoint")).toString());
    if (!erro.isEmpty())
        return {cabecalho + erro, {}};
    // Tested before the QR, so a connected channel yields no image even if the reply still carries
    // one.
    if (resposta.value(QLatin1String("conectado")).toBool()) {
        const QString numero = resposta.value(QLatin1String("numero")).toString();
        return {numero.isEmpty() ? cabecalho + QStringLiteral("Conectado.")
                                 : cabecalho + QStringLiteral("Conectado como %1.").arg(numero),
                {}};
    }
    const QString qr = resposta.value(QLatin1String("qr")).toString();
    if (!qr.isEmpty())
        return {
            cabecalho
                + QStringLiteral("No celular: WhatsApp → Aparelhos conectados → Conectar um aparelho, e leia o código. "
                                 "Depois clique em Atualizar."),
            qr};
    return {cabecalho + QStringLiteral("Gateway não conectado e sem QR disponível no momento. Clique em Atualizar."),
            {}};
}

QImage decodificarQr(const QString& qr)
{
    // Checked before decoding, so an oversized text costs no further copies.
    if (qr.size() > limiteQrBytes)
        return {};
    const qsizetype virgula = qr.indexOf(QLatin1Char(','));
    // In "data:image/png;base64,AAAA" the comma is at index 21 and the data starts at 22. Plain
    // base64 never contains a comma, so without one the whole text is used.
    const QString dados = virgula < 0 ? qr : qr.mid(virgula + 1);
    QByteArray bytes = QByteArray::fromBase64(dados.toLatin1());
    // The buffer points at bytes and the reader at the buffer, so this declaration order keeps
    // each alive longer than its user.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // O formato sai do conteúdo; o tipo do data URL não conta.
    QImageReader leitor(&buffer);
    leitor.setDecideFormatFromContent(true);
    // The size comes from the image header, before any pixels are allocated. A 4096 by 4096 image
    // passes and a side of 4097 is refused; when the format reports no size, the read goes ahead
    // and returns a null image on failure.
    const QSize tamanho = leitor.size();
    if (tamanho.isValid() && (tamanho.width() > ladoMaximoQr || tamanho.height() > ladoMaximoQr))
        return {};
    return leitor.read();
}

QString estiloComunicacao(const Tema& tema)
{
    const QColor suave = tema.textoSuave;
    // Built as rgba() because hex() would lose the 45% opacity.
    const QString desabilitado =
        QStringLiteral("rgba(%1,%2,%3,0.45)").arg(suave.red()).arg(suave.green()).arg(suave.blue());
    // The order of the arguments below defines the numbers: %1 background, %2 text, %3 surface, %4
    // alternate surface, %5 border, %6 danger red, %7 disabled text. The disabled rule for #perigo
    // has to undo the red, or an inactive button would still look armed.
    return QStringLiteral(
               "QWidget { background: %1; color: %2; }"
               "QTableWidget { background: %3; alternate-background-color: %4; color: %2;  gridline-color: %5; "
               "border: 1px solid %5; border-radius: 6px; }"
               "QHeaderView::section { background: %4; color: %2; border: 0;  border-bottom: 1px solid %5; "
               "padding: 5px; }"
               "QPlainTextEdit { background: %3; color: %2; border: 1px solid %5;  border-radius: 6px; }"
               "QPushButton { background: %3; color: %2; border: 1px solid %5;  border-radius: 6px; "
               "padding: 5px 12px; }"
               "QPushButton:disabled { color: %7; }"
               "QPushButton#perigo { background: %6; color: #ffffff; border-color: %6;  font-weight: 600; }"
               "QPushButton#perigo:disabled { background: %3; color: %7; border-color: %5;  font-weight: normal; }"
               "QTabBar::tab { background: %4; color: %2; padding: 6px 12px; }"
               "QTabBar::tab:selected { background: %3; }")
        .arg(hex(tema.fundo), hex(tema.texto), hex(tema.superficie), hex(tema.superficieAlternada), hex(tema.borda),
             tema.escuro ? QStringLiteral("#ef4444") : QStringLiteral("#b91c1c"), desabilitado);
}

} // namespace kr
