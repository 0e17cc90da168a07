/*
 * Chooses and fills the tooltip as the cursor moves over the map. atualizarHint tries the node
 * under the cursor first, then a monitored link. A link tooltip also carries a graph:
 * mostrarHintDoEnlace takes a fresh series from m_consumoDoHint or emits consumoHintPedido, and
 * the answer enters through definirConsumoHint. m_enlaceDoHint ties that answer to the link on
 * display, and all ages are measured on m_relogioAnimacao.
 */
#include "TelaMapa.h"

#include "HintMapa.h"
#include "widgets/Formatacao.h"

namespace kr {

namespace {

QString palavraDoEstado(const QString& status)
{
    if (status == QLatin1String("online"))
        return TelaMapa::tr("Online");
    if (status == QLatin1String("offline"))
        return TelaMapa::tr("Offline");
    return TelaMapa::tr("Sem dado");
}

} // namespace

void TelaMapa::esconderHint()
{
    m_hint->hide();
    // Forgetting the link makes the next hover over it build the tooltip again, and keeps a late
    // answer from being drawn.
    m_enlaceDoHint = -1;
}

void TelaMapa::leaveEvent(QEvent* evento)
{
    esconderHint();
    QWidget::leaveEvent(evento);
}

// The first limit is how long a received series may be reused, the second how long an unanswered
// request holds back another one for the same link.
void TelaMapa::definirPrazosDoConsumo(qint64 validadeMs, qint64 repeticaoMs)
{
    m_validadeConsumo = validadeMs;
    m_repeticaoConsumo = repeticaoMs;
}

void TelaMapa::atualizarHint(const QPointF& posTela)
{
    // Outside the Nenhum mode no tooltip is shown, and one already open is closed.
    if (m_modo != Nenhum) {
        esconderHint();
        return;
    }
    const QPointF mundo = paraMundo(posTela);
    if (const No* no = noSobCursor(mundo)) {
        m_enlaceDoHint = -1;
        mostrarHintDoNo(*no, posTela);
        return;
    }
    if (m_redeAtual != codigoTodasAsRedes) {
        const Enlace* e = enlaceSobCursor(mundo);
        if (e && e->monitorar) {
            // Moving along the same link leaves the tooltip where it opened, with no rebuilding
            // and no new request.
            if (e->codigo == m_enlaceDoHint)
                return;
            // Set before the call below: a directly connected receiver may answer inside the emit,
            // and definirConsumoHint compares this value.
            m_enlaceDoHint = e->codigo;
            mostrarHintDoEnlace(*e, posTela);
            return;
        }
    }
    esconderHint();
}

// Sums up a network from its devices, leaving out objects and network nodes. A single offline
// device decides the result; devices without a status still count in quantidade. One online, one
// offline and one unknown give "offline" with quantidade 3.
QString TelaMapa::estadoDaRede(int rede, int* quantidade) const
{
    bool online = false;
    bool offline = false;
    int n = 0;
    for (const No& no : m_mapa.nos) {
        if (no.objeto || no.ehRede || no.rede != rede)
            continue;
        ++n;
        const auto it = m_estados.constFind(no.chave);
        if (it == m_estados.constEnd())
            continue;
        if (it->status == QLatin1String("offline"))
            offline = true;
        else if (it->status == QLatin1String("online"))
            online = true;
    }
    if (quantidade)
        *quantidade = n;
    if (offline)
        return QStringLiteral("offline");
    return online ? QStringLiteral("online") : QStringLiteral("sem_dado");
}

void TelaMapa::mostrarHintDoNo(const No& no, const QPointF& posTela)
{
    QList<LinhaHint> linhas;
    if (no.ehRede) {
        // Codes of zero or below are all taken as network 0, so a node with codigo -1 reports the
        // devices whose rede is 0.
        const int r = no.codigo > 0 ? no.codigo : 0;
        for (const Rede& rede : std::as_const(m_mapa.redes)) {
            if (rede.codigo == no.codigo) {
                if (!rede.cidade.isEmpty())
                    linhas.append({tr("Cidade"), rede.cidade, QString()});
                break;
            }
        }
        const QString estado = estadoDaRede(r, nullptr);
        linhas.append({tr("Status"), palavraDoEstado(estado), estado});
        // This count includes objects, which estadoDaRede leaves out.
        int itens = 0;
        for (const No& n : std::as_const(m_mapa.nos))
            if (n.rede == r && !n.ehRede)
                ++itens;
        linhas.append({tr("Dispositivos"), QString::number(itens), QString()});
        m_hint->definirConteudo(no.nome, tr("Rede"), linhas);
    } else if (no.objeto) {
        m_hint->definirConteudo(no.nome, no.exibir_nome ? tr("Objeto") : tr("Objeto · nome oculto no mapa"), linhas);
    } else {
        const QString subtitulo = no.endereco.isEmpty() ? no.tipo : QStringLiteral("%1 · %2").arg(no.tipo, no.endereco);
        const auto it = m_estados.constFind(no.chave);
        const bool temEstado = it != m_estados.constEnd();
        // A stored state with an empty status is shown the same way as no state at all.
        const QString status = temEstado && !it->status.isEmpty() ? it->status : QStringLiteral("sem_dado");
        linhas.append({tr("Status"), palavraDoEstado(status), status});
        // Negative cpu or latencia means there is no value, so the line is omitted; 0 is a real
        // reading and is shown.
        if (temEstado && it->cpu >= 0)
            linhas.append({tr("CPU"), QStringLiteral("%1 %").arg(it->cpu), QString()});
        if (temEstado && it->latencia >= 0)
            linhas.append({tr("Latência"), QStringLiteral("%1 ms").arg(it->latencia), QString()});
        m_hint->definirConteudo(no.nome, subtitulo, linhas);
    }
    m_hint->posicionarPerto(posTela);
}

void TelaMapa::mostrarHintDoEnlace(const Enlace& enlace, const QPointF& posTela)
{
    const Mapa& m = mapaMostrado();
    const No* a = m.noPorChave(enlace.origem);
    const No* b = m.noPorChave(enlace.destino);
    const QString traco = QStringLiteral("—");
    // Either end may be missing from the shown map; a dash then takes the place of its name.
    const QString titulo = QStringLiteral("%1  →  %2").arg(a ? a->nome : traco, b ? b->nome : traco);
    const QString subtitulo =
        enlace.if_nome.isEmpty() ? tr("Enlace monitorado") : tr("Interface %1").arg(enlace.if_nome);
    const QList<LinhaHint> linhas{
        {QStringLiteral("RX ↓"), enlace.entrada_bps >= 0 ? formatarBps(enlace.entrada_bps) : traco, QString()},
        {QStringLiteral("TX ↑"), enlace.saida_bps >= 0 ? formatarBps(enlace.saida_bps) : traco, QString()},
    };
    const qint64 agora = m_relogioAnimacao.elapsed();
    const auto c = m_consumoDoHint.constFind(enlace.codigo);
    // The limit is inclusive. With a validity of 60000 ms, a series received at 5000 is still
    // fresh at 65000 and stale at 65001.
    const bool fresco = c != m_consumoDoHint.constEnd() && agora - c->recebidoEm <= m_validadeConsumo;
    const QString legendaPronta = tr("Consumo · últimas 8h");
    // The text and the graph area are set and positioned first; the series goes in afterwards, now
    // if it is fresh or on arrival if it is not.
    m_hint->definirConteudoComGrafico(titulo, subtitulo, linhas, fresco ? legendaPronta : tr("Carregando consumo…"));
    m_hint->posicionarPerto(posTela);
    if (fresco) {
        m_hint->definirConsumo(c->temposRx, c->valoresRx, c->temposTx, c->valoresTx, legendaPronta);
        return;
    }
    // An unanswered request blocks a repeat for m_repeticaoConsumo. With 10000 ms, a request made
    // at 2000 keeps a hover at 12000 silent, and one at 12001 asks again.
    const auto pedido = m_consumoPedidoEm.constFind(enlace.codigo);
    if (pedido != m_consumoPedidoEm.constEnd() && *pedido >= 0 && agora - *pedido <= m_repeticaoConsumo)
        return;
    // Recorded before the emit because an answer arriving during it removes this entry; inserting
    // afterwards would leave a request marked as pending after it was answered.
    m_consumoPedidoEm.insert(enlace.codigo, agora);
    Q_EMIT consumoHintPedido(enlace.codigo);
}

// Stores the answer for its link even when the cursor has moved on, so the next hover can use it.
// An empty series is stored too and counts as fresh. Drawing happens only if the tooltip is still
// open on that same link.
void TelaMapa::definirConsumoHint(int enlaceCodigo, const Serie& entrada, const Serie& saida)
{
    ConsumoHint c;
    c.recebidoEm = m_relogioAnimacao.elapsed();
    c.temposRx = entrada.tempos;
    c.valoresRx = entrada.valores;
    c.temposTx = saida.tempos;
    c.valoresTx = saida.valores;
    m_consumoDoHint.insert(enlaceCodigo, c);
    m_consumoPedidoEm.remove(enlaceCodigo);
    if (m_enlaceDoHint == enlaceCodigo && m_hint->isVisible())
        m_hint->definirConsumo(c.temposRx, c.valoresRx, c.temposTx, c.valoresTx, tr("Consumo · últimas 8h"));
}

} // namespace kr
