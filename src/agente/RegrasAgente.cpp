/*
 * Turns the history sent by the server into what the panel shows: a signature, a progress flag,
 * HTML pieces and a status line. resumirHistorico reads raw bytes and assinaturaHistorico reads
 * parsed items, and both must give the same signature for the same response, or the panel would
 * redraw without need. The HTML carries decidir links that lerLinkDecisao reads back, and the map
 * of pending proposals tells the caller which codes await a decision. The functions keep no state
 * between calls.
 */
#include "RegrasAgente.h"

#include <limits>

#include <QCoreApplication>
#include <QJsonObject>
#include <QUrl>

#include "../nucleo/LeitorJson.h" // o núcleo não vê a pasta src inteira

namespace kr {

namespace {

QString texto(const QJsonObject& o, QLatin1String chave)
{
    // A missing key or a value that is not text gives an empty string.
    return o.value(chave).toString();
}

// Inserts the text as it comes, so a caller with text from outside must escape it first. The same
// holds for the helpers below.
QString linhaEspera(const QString& t)
{
    return QStringLiteral("<div class='espera'>%1</div>").arg(t);
}

QString linhaEstado(const QString& t)
{
    return QStringLiteral("<div class='estado'>%1</div>").arg(t);
}

QString caixaSaida(const QString& escapado)
{
    return QStringLiteral("<table class='saida' width='100%'><tr><td class='saida'><pre>%1</pre></td></tr></table>")
        .arg(escapado);
}

QString explicacao(const QString& t)
{
    return QStringLiteral("<div class='prop-exp'>%1</div>").arg(t);
}

// O bloco da proposta; devolve a marcação e diz se ela espera decisão.
QString proposta(const QJsonObject& item, bool critica, bool podeAprovar, const QSet<int>& decidindo)
{
    // Opens a div that the return statement closes, so whatever is added in between stays inside
    // the box.
    QString html = critica ? QStringLiteral("<div class='prop-perigo'><div class='prop-titulo-perigo'>%1</div>")
                                 .arg(QStringLiteral("⚠ Alteração CRÍTICA — revise com atenção"))
                           : QStringLiteral("<div class='prop'><div class='prop-titulo'>%1</div>")
                                 .arg(QStringLiteral("Alteração proposta — revise antes de aplicar"));
    const QString exp = texto(item, QLatin1String("explicacao"));
    // desenharConversa has already written the answer above the box, so an explanation that only
    // repeats it is left out.
    if (!exp.isEmpty() && exp.trimmed() != texto(item, QLatin1String("resposta")).trimmed())
        html += explicacao(escaparHtml(exp));
    QStringList comandos;
    for (const QJsonValue& c : item.value(QLatin1String("comandos")).toArray())
        comandos << escaparHtml(c.toString());
    // The commands go into a pre element, where the line break keeps one command per line.
    html += caixaSaida(comandos.join(QLatin1Char('\n')));
    const int codigo = item.value(QLatin1String("codigo")).toInt();
    if (podeAprovar) {
        // While the decision is being sent the links are absent, which leaves nothing to click.
        if (decidindo.contains(codigo)) {
            html += linhaEspera(QStringLiteral("Enviando a decisão…"));
        } else {
            if (critica)
                html += explicacao(
                    QStringLiteral("Para aplicar, digite o nome do dispositivo (é pedido ao clicar em Aplicar)."));
            html += QStringLiteral("<table class='acoes'><tr><td class='bt-recusar'><a class='bt-recusar' "
                                   "href='decidir://recusar/%1'>%2</a></td><td width='8'></td><td class='bt-aplicar'>"
                                   "<a class='bt-aplicar' href='decidir://aplicar/%1'>%3</a></td></tr></table>")
                        .arg(QString::number(codigo), QStringLiteral("Recusar"), QStringLiteral("Aplicar"));
        }
    } else {
        html += linhaEstado(QStringLiteral("Aguardando aprovação de um administrador."));
    }
    return html + QStringLiteral("</div>");
}

// An empty result means no status line. That covers EXECUTANDO and AGUARDA_APROVACAO, which
// desenharConversa draws in other ways, and RESPONDIDA without a "motor". The value of "motor"
// comes back unescaped, and the caller escapes the whole line.
QString textoDoEstado(const QString& status, const QString& motor)
{
    if (status == QLatin1String("RECUSADA"))
        return QStringLiteral("Recusada.");
    if (status == QLatin1String("APROVADA"))
        return QStringLiteral("Aprovada — na fila para aplicar…");
    if (status == QLatin1String("ERRO"))
        return QStringLiteral("Erro ao processar.");
    if (status == QLatin1String("EXECUTADA"))
        return motor.isEmpty() ? QStringLiteral("Alteração aplicada.")
                               : QStringLiteral("Alteração aplicada. · IA: %1").arg(motor);
    if (status == QLatin1String("RESPONDIDA") && !motor.isEmpty())
        return QStringLiteral("IA: %1").arg(motor);
    return {};
}

bool emAndamento(QStringView status)
{
    return status == QLatin1String("PENDENTE") || status == QLatin1String("APROVADA")
        || status == QLatin1String("EXECUTANDO");
}

// Como QJsonValue::toInt(): só números inteiros que cabem em 32 bits.
int inteiroDoValor(const ValorJson& v)
{
    // A value outside the range counts as 0, so 3000000000 gives 0. For reals, 42.0 gives 42 and
    // 42.5 gives 0.
    if (v.tipo == ValorJson::Tipo::Inteiro)
        return v.inteiro >= std::numeric_limits<int>::min() && v.inteiro <= std::numeric_limits<int>::max()
            ? int(v.inteiro)
            : 0;
    if (v.tipo == ValorJson::Tipo::Real) {
        const int i = int(v.real);
        return v.real >= std::numeric_limits<int>::min() && v.real <= std::numeric_limits<int>::max() && i == v.real
            ? i
            : 0;
    }
    return 0;
}

// Tamanho em UTF-16 do texto, contado sobre o UTF-8 como veio, sem convertê-lo
// (o leitor já validou o texto e os escapes): "\uXXXX" é uma unidade, os outros
// escapes também.
qsizetype tamanhoUtf16(const ValorJson& v)
{
    if (!v.ehTexto())
        return 0;
    qsizetype n = 0;
    const char* p = v.bruto.data();
    const char* const fim = p + v.bruto.size();
    while (p < fim) {
        const auto b = static_cast<unsigned char>(*p);
        if (b == '\\') {
            p += p + 1 < fim && p[1] == 'u' ? 6 : 2;
            ++n;
            continue;
        }
        // Continuation bytes, 10xxxxxx in binary, add nothing: "é" is two bytes but counts once. A
        // lead byte from 0xF0 up starts a four-byte character and gets a second unit on the next
        // line.
        n += (b & 0xC0) != 0x80;
        n += b >= 0xF0; // fora do plano básico: um par substituto
        ++p;
    }
    return n;
}

} // namespace

std::optional<ResumoHistorico> resumirHistorico(QByteArrayView corpo)
{
    // The order fixes the indexes used below: v[0] is the code, v[1] the status and v[2] the
    // output.
    static const QByteArrayView campos[] = {"codigo", "status", "saida"};
    LeitorJson l(corpo);
    if (!l.entrarNoObjeto())
        return std::nullopt;
    ResumoHistorico r;
    bool ok = false;
    QByteArrayView chave;
    while (l.proximaChave(chave)) {
        if (chave == "ok") {
            ok = l.lerValor().ehVerdadeiro();
        } else if (chave == "pode_aprovar") {
            r.podeAprovar = l.lerValor().ehVerdadeiro();
        } else if (chave == "pode_alterar") {
            const ValorJson v = l.lerValor();
            // Anything but a JSON boolean counts as true, like toBool(true) on the parsed path.
            r.podeAlterar = v.tipo == ValorJson::Tipo::Marca ? v.marca : true;
        } else if (chave == "itens") {
            // Repetida, vale a última, como no QJsonObject.
            r.itens = 0;
            r.emAndamento = false;
            r.assinatura.clear();
            // A value that is not a list counts as an empty history, as toArray would give, but it
            // must still be skipped so the reader reaches the next key.
            if (l.espiar() != ValorJson::Tipo::Lista) {
                l.pular();
                continue;
            }
            l.abrirLista();
            while (l.proximoItem()) {
                ValorJson v[3];
                l.lerCampos(campos, 3, v);
                const QString status = v[1].ehTexto() ? v[1].texto() : QString();
                if (r.itens++ > 0)
                    r.assinatura += QLatin1Char('|');
                // Must stay in step with assinaturaHistorico, down to the separators and the way
                // lengths are counted.
                r.assinatura += QString::number(inteiroDoValor(v[0])) + QLatin1Char(':') + status + QLatin1Char(':')
                    + QString::number(tamanhoUtf16(v[2]));
                r.emAndamento = r.emAndamento || emAndamento(status);
            }
        } else {
            l.pular();
        }
    }
    // Checked after the whole body is read, because "ok" may come after the items and a syntax
    // error may appear at the end. The partial summary is then dropped.
    if (l.falhou() || !l.terminar() || !ok)
        return std::nullopt;
    return r;
}

// The ampersand goes first: otherwise the "&lt;" made from "<" would become "&amp;lt;". Quotes are
// left as they are, so the result suits text between tags and not attribute values.
QString escaparHtml(const QString& t)
{
    QString r = t;
    r.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    r.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    r.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return r;
}

QString marcadorRedesenhar()
{
    // A real signature is empty or begins with a number, so the leading control character keeps
    // the marker from ever matching one.
    return QChar(0x0001) + QStringLiteral("redesenhar");
}

// Joins code, status and output length per item: "12:EXECUTADA:240|13:PENDENTE:0". Using the
// length instead of the output keeps the string short and still notices output that grows.
QString assinaturaHistorico(const QJsonArray& itens)
{
    QString r;
    for (qsizetype i = 0; i < itens.size(); ++i) {
        const QJsonObject o = itens.at(i).toObject();
        if (i > 0)
            r += QLatin1Char('|');
        r += QString::number(o.value(QLatin1String("codigo")).toInt()) + QLatin1Char(':')
            + texto(o, QLatin1String("status")) + QLatin1Char(':')
            + QString::number(texto(o, QLatin1String("saida")).size());
    }
    return r;
}

bool historicoEmAndamento(const QJsonArray& itens)
{
    for (const QJsonValue& v : itens)
        if (emAndamento(v.toObject().value(QLatin1String("status")).toString()))
            return true;
    return false;
}

LinkDecisao lerLinkDecisao(const QUrl& url)
{
    LinkDecisao l;
    // Tells only that the scheme is right. The caller checks the action and whether the code is
    // pending.
    l.valido = url.scheme() == QLatin1String("decidir");
    l.acao = url.host();
    bool ok = false;
    // mid(1) drops the slash, so "/42" gives 42. A path that is not a number gives code 0.
    const int codigo = url.path().mid(1).toInt(&ok, 10);
    l.codigo = ok ? codigo : 0;
    return l;
}

ConversaDesenhada desenharConversa(const QJsonArray& itens, bool detalhado, bool podeAprovar,
                                   const QSet<int>& decidindo)
{
    ConversaDesenhada c;
    if (itens.isEmpty())
        c.vazia = linhaEstado(QStringLiteral("Comece a conversa abaixo."));
    c.pedacos.reserve(itens.size());
    // Each item yields exactly one piece, in order, which lets DocumentoConversa compare drawings
    // by position.
    for (const QJsonValue& v : itens) {
        const QJsonObject item = v.toObject();
        const QString status = texto(item, QLatin1String("status"));
        const QString saida = texto(item, QLatin1String("saida"));
        const QString resposta = texto(item, QLatin1String("resposta"));
        const bool critica = texto(item, QLatin1String("classe")) == QLatin1String("CATASTROFICO");
        QString html = QStringLiteral("<table class='turno'><tr><td width='20%'></td><td class='eu' align='right'>%1"
                                      "</td></tr></table>")
                           .arg(escaparHtml(texto(item, QLatin1String("pedido"))));
        QString ia;
        if (status == QLatin1String("PENDENTE")) {
            ia = linhaEspera(detalhado ? QStringLiteral("Processando…") : QStringLiteral("Pensando…"));
            // Partial output of a request still being processed appears in detailed mode only. In
            // the other states the output is shown in both modes.
            if (detalhado && !saida.isEmpty())
                ia += caixaSaida(escaparHtml(saida));
        } else {
            if (status == QLatin1String("EXECUTANDO"))
                ia += linhaEspera(QStringLiteral("Aplicando no equipamento…"));
            if (!resposta.isEmpty())
                ia += escaparHtml(resposta);
            // Both conditions are needed: an item awaiting approval without commands gets no box
            // and does not count as pending.
            if (status == QLatin1String("AGUARDA_APROVACAO")
                && !item.value(QLatin1String("comandos")).toArray().isEmpty()) {
                ia += proposta(item, critica, podeAprovar, decidindo);
                // Recorded even when the user cannot approve, because the status line counts these
                // proposals for everyone. The value tells whether the name must be typed.
                c.pendentes.insert(item.value(QLatin1String("codigo")).toInt(), critica);
            }
            if (!saida.isEmpty())
                ia += caixaSaida(escaparHtml(saida));
            const QString estado = textoDoEstado(status, texto(item, QLatin1String("motor")));
            if (!estado.isEmpty())
                ia += linhaEstado(escaparHtml(estado));
        }
        // An item with nothing to show from the AI keeps just the user's request, without an empty
        // box.
        if (!ia.isEmpty())
            html += QStringLiteral("<table class='turno'><tr><td class='ia'>%1</td><td width='15%'></td></tr></table>")
                        .arg(ia);
        c.pedacos.append(html);
    }
    return c;
}

QString linhaEstadoAgente(int itens, bool trabalhando, int pendentes, bool podeAprovar)
{
    // The order of the tests sets the priority: work in progress hides the count of pending
    // proposals, which appears once the server is idle.
    if (itens == 0)
        return QStringLiteral("Nenhuma conversa ainda com este dispositivo.");
    if (trabalhando)
        return QStringLiteral("A IA está trabalhando no servidor… (atualizando a cada 2,5 s)");
    if (pendentes == 0)
        return QStringLiteral("%1 interação(ões) no histórico.").arg(itens);
    // A free function has no tr of its own, so the panel's context is named to find its
    // translations. %n receives the count and selects the plural form.
    return podeAprovar
        ? QCoreApplication::translate("kr::PainelAgenteIA", "Há %n proposta(s) esperando a sua decisão.", nullptr,
                                      pendentes)
        : QCoreApplication::translate("kr::PainelAgenteIA",
                                      "Há %n proposta(s) esperando aprovação de um administrador.", nullptr, pendentes);
}

} // namespace kr
