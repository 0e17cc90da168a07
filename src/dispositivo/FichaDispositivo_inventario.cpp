// Abas "IP", "Rotas" e "WiFi" da ficha: os grupos de inventário, o pedido ao
// servidor, o teste de mudança de cada lista, os preenchimentos e os rodapés.
#include "FichaDispositivo.h"

#include <cmath>

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "dispositivo/LeiturasFicha.h"
#include "nucleo/ClienteApi.h"
#include "widgets/BarraFiltro.h"
#include "widgets/BotaoCopiar.h"
#include "widgets/Formatacao.h"
#include "widgets/ItemNumerico.h"
#include "widgets/ItemTexto.h"
#include "widgets/PreenchimentoEmLote.h"

namespace kr {

namespace {

// Used for display text only; values meant for copying or sorting are kept apart from the dash, so
// it never ends up on the clipboard or in a comparison.
QString ouTraco(const QString& texto)
{
    return texto.isEmpty() ? QStringLiteral("—") : texto;
}

// Display text and sort key are separate: with formato "/%1" and the value 24 the cell shows "/24"
// but sorts as 24. An absent value shows a dash and takes semValorOrdenacao as its key, which
// keeps it distinct from a real 0.
ItemNumerico* itemInteiro(const QJsonObject& o, const char* chave, const QString& formato = QStringLiteral("%1"))
{
    const QJsonValue v = o.value(QLatin1String(chave));
    if (!presente(v))
        return new ItemNumerico(QStringLiteral("—"), semValorOrdenacao);
    const int n = inteiroJson(v);
    return new ItemNumerico(formato.arg(n), n);
}

// Absent and zero are different results here: a missing field gives a dash, while a present 0
// still goes through formatarBps.
QString bpsOuTraco(const QJsonObject& o, const char* chave)
{
    const QJsonValue v = o.value(QLatin1String(chave));
    return presente(v) ? formatarBps(v.toDouble(0)) : QStringLiteral("—");
}

// A missing or non-numeric field counts as 0, so 300 plus an absent field gives 300. A row with
// neither field therefore sorts as 0 and not as semValorOrdenacao.
double somar(const QJsonObject& o, const char* a, const char* b)
{
    return o.value(QLatin1String(a)).toDouble(0) + o.value(QLatin1String(b)).toDouble(0);
}

} // namespace

// Needs grupo.pagina to exist already and fills in the other pointers of the group, so it has to
// run before any of the fill methods. The chave must be spelled as the server spells it in
// "truncado", because atualizarRodapesInventario looks for it there.
void FichaDispositivo::montarGrupoInventario(GrupoInventario& grupo, const QString& chave,
                                             const QStringList& cabecalhos, const QString& dicaFiltro)
{
    grupo.chave = chave;
    // A page that already has a vertical layout keeps it, and the new widgets go below what is
    // there. Only a page without one gets a new layout with its own margins.
    auto* coluna = qobject_cast<QVBoxLayout*>(grupo.pagina->layout());
    if (!coluna) {
        coluna = new QVBoxLayout(grupo.pagina);
        coluna->setContentsMargins(0, 6, 0, 0);
    }
    grupo.tabela = new QTableWidget(0, int(cabecalhos.size()), grupo.pagina);
    grupo.tabela->setObjectName(QStringLiteral("tabelaInventario"));

    BarraFiltro::Configuracao config;
    config.limiar = 9;
    config.nomeCampo = QStringLiteral("filtroInventario");
    config.nomeContagem = QStringLiteral("contagemInventario");
    config.dica = dicaFiltro;
    config.textoFiltrado = [](int visiveis, int total) { return tr("%1 de %2").arg(visiveis).arg(total); };
    // The table has to be created before the bar, which takes it in its constructor. On screen the
    // order is the reverse: the bar is added to the column first and the table below it.
    grupo.barraFiltro = new BarraFiltro(grupo.tabela, config, grupo.pagina);
    grupo.barraFiltro->setObjectName(QStringLiteral("barraFiltroInventario"));
    // The field and the counter come from the bar and are not created here; the group just keeps
    // direct pointers to them.
    grupo.filtro = grupo.barraFiltro->campo();
    grupo.contagem = grupo.barraFiltro->contagem();
    coluna->addWidget(grupo.barraFiltro);

    grupo.tabela->setHorizontalHeaderLabels(cabecalhos);
    grupo.tabela->verticalHeader()->setVisible(false);
    grupo.tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grupo.tabela->setAlternatingRowColors(true);
    grupo.tabela->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Enabling sorting makes Qt sort at once by the column of the current indicator. Setting the
    // indicator to -1 first means no column is chosen, so rows stay in the order the server sent
    // until someone clicks a header.
    grupo.tabela->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    grupo.tabela->setSortingEnabled(true);
    coluna->addWidget(grupo.tabela, 1);

    // Starts hidden and takes the place of the table when a list comes back empty;
    // concluirPreenchimento makes the swap.
    grupo.vazio = new QLabel(grupo.pagina);
    grupo.vazio->setObjectName(QStringLiteral("vazioInventario"));
    grupo.vazio->setWordWrap(true);
    grupo.vazio->hide();
    coluna->addWidget(grupo.vazio);
    grupo.rodape = new QLabel(grupo.pagina);
    grupo.rodape->setObjectName(QStringLiteral("rodapeInventario"));
    grupo.rodape->setTextFormat(Qt::PlainText);
    grupo.rodape->setWordWrap(true);
    coluna->addWidget(grupo.rodape);
}

// Has to run after the rows are in place, since a fill replaces the very cells the bar filters.
void FichaDispositivo::aplicarFiltroInventario(GrupoInventario& grupo)
{
    grupo.barraFiltro->reindexar();
}

void FichaDispositivo::carregarInventario()
{
    // The time is taken before the request leaves and travels with the callback.
    // atualizarAvisoSinal compares it with the moment a forced reading was accepted, and so can
    // tell an older answer from one that reflects that reading.
    const qint64 pedidoEm = agora();
    consultarUmaVez(QStringLiteral("inventario"),
                    QStringLiteral("/inventario_ao_vivo.php?dispositivo=%1").arg(m_codigo), tr("carregar o inventário"),
                    [this, pedidoEm](const QJsonObject& resposta) { aoReceberInventario(resposta, pedidoEm); });
}

// Each list is refilled only when its own JSON changed, so a repeated reading with the same data
// leaves rows, selection and scroll position alone. The footers and the signal notice are updated
// on every answer, because age and pending state change even when the lists don't.
void FichaDispositivo::aoReceberInventario(const QJsonObject& resposta, qint64 pedidoEm)
{
    if (secaoMudou(QStringLiteral("ips"), resposta.value(QLatin1String("ips"))))
        preencherIps(resposta);
    if (secaoMudou(QStringLiteral("rotas"), resposta.value(QLatin1String("rotas"))))
        preencherRotas(resposta);
    if (secaoMudou(QStringLiteral("wifi"), resposta.value(QLatin1String("wifi"))))
        preencherWifi(resposta);
    // A negative index means there is no such tab to show or hide. Visibility follows "tem_wifi"
    // and not the length of the list: a device with WiFi but no clients keeps the tab and shows
    // the empty message, while a missing field hides it.
    const int indiceWifi = indiceDe(Wifi);
    if (indiceWifi >= 0)
        m_abas->setTabVisible(indiceWifi, resposta.value(QLatin1String("tem_wifi")).toBool(false));
    atualizarRodapesInventario(resposta);
    atualizarAvisoSinal(resposta, pedidoEm);
}

// Also stores the new value, so it is not a pure test: asking twice with the same data gives true
// and then false. Call it once per answer, and fill the table whenever it returns true, or that
// change is lost.
bool FichaDispositivo::secaoMudou(const QString& chave, const QJsonValue& valor)
{
    // A missing list becomes "[]", the same as an empty one. The first call for a key still
    // returns true in that case, which is how the empty message gets its text. Row order counts as
    // a change; the order of fields inside an object doesn't, since QJsonObject keeps its keys
    // sorted.
    const QByteArray texto = QJsonDocument(valor.toArray()).toJson(QJsonDocument::Compact);
    const auto it = m_ultimoJsonSecao.constFind(chave);
    if (it != m_ultimoJsonSecao.constEnd() && it.value() == texto)
        return false;
    m_ultimoJsonSecao.insert(chave, texto);
    return true;
}

// Closes every fill: shows either the table or the message, never both, and then brings the filter
// up to date with the new rows.
void FichaDispositivo::concluirPreenchimento(GrupoInventario& grupo, bool vazio, const QString& textoVazio)
{
    grupo.vazio->setText(textoVazio);
    grupo.vazio->setVisible(vazio);
    grupo.tabela->setVisible(!vazio);
    aplicarFiltroInventario(grupo);
}

// Works from column 0, where the fill methods leave the value to copy under Qt::UserRole: the IP
// in one table, the MAC in the other. With textoDaCelula the button shows the whole cell text but
// still copies only that value.
void FichaDispositivo::colocarBotoesCopiar(QTableWidget* tabela, bool textoDaCelula)
{
    // Depois da ordenação, pela posição final de cada linha; um botão que já
    // está na linha é reaproveitado.
    for (int l = 0; l < tabela->rowCount(); ++l) {
        const QTableWidgetItem* item = tabela->item(l, 0);
        const QString valor = item ? item->data(Qt::UserRole).toString() : QString();
        auto* botao = qobject_cast<QPushButton*>(tabela->cellWidget(l, 0));
        // A reused row may still carry the button of the record that was there before. If the new
        // record has nothing to copy, the button has to go, or it would keep offering the old
        // value.
        if (valor.isEmpty()) {
            if (botao)
                tabela->removeCellWidget(l, 0);
            continue;
        }
        // The item can't be null at this point: a missing item gives an empty valor, and that case
        // has already left the loop.
        const QString texto = textoDaCelula ? item->text() : valor;
        if (botao)
            redefinirBotaoCopiar(botao, texto, valor);
        else
            tabela->setCellWidget(l, 0, criarBotaoCopiar(texto, valor, tabela));
    }
}

void FichaDispositivo::preencherIps(const QJsonObject& resposta)
{
    const QJsonArray lista = resposta.value(QLatin1String("ips")).toArray();
    QTableWidget* t = m_grupoIps.tabela;
    {
        // The batch object lives only inside this inner block, so it is destroyed before
        // colocarBotoesCopiar runs. Moving that call inside would place buttons before the rows
        // have reached their final order.
        PreenchimentoEmLote lote(t);
        lote.suspender(); // itens próprios e linhas
        // Cada célula é substituída (sem esvaziar a tabela antes), então os
        // botões de copiar das linhas continuam lá para serem reaproveitados.
        t->setRowCount(int(lista.size()));
        for (int i = 0; i < lista.size(); ++i) {
            const QJsonObject o = lista.at(i).toObject();
            const QString ip = textoJson(o, QStringLiteral("ip"));
            // The key comes from chaveIpv4 because plain text would order addresses badly: one
            // ending in 10 would come before one ending in 9.
            auto* celulaIp = new ItemNumerico(ouTraco(ip), chaveIpv4(ip));
            celulaIp->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            // Stores the raw address and not the dash shown on screen, so a row without an IP has
            // an empty value and gets no copy button.
            celulaIp->setData(Qt::UserRole, ip);
            t->setItem(i, 0, celulaIp);
            t->setItem(i, 1, itemInteiro(o, "prefixo", QStringLiteral("/%1")));
            QString placa = textoJson(o, QStringLiteral("interface"));
            // Without an interface name the index is shown instead, whether it arrives as a number
            // or as text. Fifteen significant digits keep large indexes whole: 1234567 stays
            // "1234567", where the default precision would give "1.23457e+06".
            if (placa.isEmpty()) {
                const QJsonValue indice = o.value(QLatin1String("indice"));
                placa = indice.isDouble() ? QString::number(indice.toDouble(), 'g', 15) : indice.toString();
            }
            t->setItem(i, 2, new ItemTexto(ouTraco(placa)));
            t->setItem(
                i, 3,
                new ItemTexto(o.value(QLatin1String("dinamico")).toBool() ? tr("dinâmico (DHCP/PPP)") : tr("fixo")));
        }
    }
    colocarBotoesCopiar(t, false);
    concluirPreenchimento(m_grupoIps, lista.isEmpty(), tr("Nenhum IP coletado ainda."));
}

void FichaDispositivo::preencherRotas(const QJsonObject& resposta)
{
    const QJsonArray lista = resposta.value(QLatin1String("rotas")).toArray();
    QTableWidget* t = m_grupoRotas.tabela;
    {
        PreenchimentoEmLote lote(t);
        lote.suspender(); // itens próprios e linhas
        t->setRowCount(int(lista.size()));
        for (int i = 0; i < lista.size(); ++i) {
            const QJsonObject o = lista.at(i).toObject();
            // A route without the "ativa" field counts as inactive, and so is greyed out.
            const bool ativa = o.value(QLatin1String("ativa")).toBool(false);
            // The cells are gathered in a list first so that one loop can grey the whole row when
            // the route is inactive. Their order is the column order and must match the headers
            // given to montarGrupoInventario. The table takes ownership of each item in setItem.
            QList<QTableWidgetItem*> celulas = {
                new ItemTexto(ouTraco(textoJson(o, QStringLiteral("destino")))),
                new ItemTexto(ouTraco(textoJson(o, QStringLiteral("gateway")))),
                new ItemTexto(ouTraco(textoJson(o, QStringLiteral("interface")))),
                itemInteiro(o, "distancia"),
                new ItemTexto(ouTraco(textoJson(o, QStringLiteral("origem")))),
                new ItemTexto(ativa ? tr("ativa") : tr("inativa")),
            };
            for (int c = 0; c < celulas.size(); ++c) {
                if (!ativa)
                    celulas.at(c)->setForeground(m_tema.neutro);
                t->setItem(i, c, celulas.at(c));
            }
        }
    }
    concluirPreenchimento(m_grupoRotas, lista.isEmpty(), tr("Nenhuma rota coletada ainda."));
}

// Builds the cells of both signal columns. The key is the number itself, so -75 sorts below -60;
// as text the order would be wrong. An absent reading gets neither colour nor tooltip.
ItemNumerico* FichaDispositivo::itemSinal(const QJsonObject& cliente, const QString& chave, const QString& dica)
{
    const QJsonValue v = cliente.value(chave);
    if (!presente(v))
        return new ItemNumerico(QStringLiteral("—"), semValorOrdenacao);
    const int dbm = inteiroJson(v);
    auto* item = new ItemNumerico(tr("%1 dBm").arg(dbm), dbm);
    item->setForeground(corDoSinal(dbm, m_tema));
    item->setToolTip(dica);
    return item;
}

// Goes through the list twice: first to add up the totals for the summary chips, then to build the
// rows. The chips are rebuilt from nothing each time, while the table cells are replaced in place.
void FichaDispositivo::preencherWifi(const QJsonObject& resposta)
{
    const QJsonArray lista = resposta.value(QLatin1String("wifi")).toArray();

    QLayout* linha = m_resumoWifi->layout();
    // takeAt hands over the layout item but leaves its widget alive, so both have to be deleted.
    // The stretch at the end has no widget, and deleting a null pointer does nothing.
    while (QLayoutItem* item = linha->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    double throughput = 0;
    double bytes = 0;
    int comSinal = 0;
    double somaSinal = 0;
    int piorSinal = 0;
    QJsonObject pior;
    for (const QJsonValue& v : lista) {
        const QJsonObject o = v.toObject();
        throughput += somar(o, "throughput_tx", "throughput_rx");
        bytes += somar(o, "bytes_tx", "bytes_rx");
        const QJsonValue sinal = o.value(QLatin1String("sinal"));
        if (presente(sinal)) {
            const int dbm = inteiroJson(sinal);
            // The first reading is taken whatever its value, because the initial 0 is not a
            // measurement. With -60, -75 and -70 the worst becomes -60, then -75, and stays there;
            // on a tie the earlier client is kept.
            if (comSinal == 0 || dbm < piorSinal) {
                piorSinal = dbm;
                pior = o;
            }
            ++comSinal;
            somaSinal += sinal.toDouble(0);
        }
    }
    // Relies on the layout of m_resumoWifi being a QHBoxLayout. The cast is not checked at run
    // time, so a change of layout type there has to be made here too.
    auto* caixa = static_cast<QHBoxLayout*>(linha);
    if (!lista.isEmpty()) {
        QStringList chips;
        chips << tr("%1 cliente(s)").arg(lista.size());
        if (throughput > 0)
            chips << tr("passando agora %1").arg(formatarBps(throughput));
        // Rounds to the nearest whole number with halves going up: -205 over 3 readings is -68.33,
        // plus 0.5 is -67.83, and floor gives -68. Clients without a reading are left out of the
        // divisor, and the chip is skipped when there are none.
        if (comSinal > 0)
            chips << tr("sinal médio %1 dBm").arg(qint64(std::floor(somaSinal / comSinal + 0.5)));
        chips << tr("total desde a conexão %1").arg(formatarTamanho(QJsonValue(bytes)));
        // With a single client the worst signal would merely repeat the average, so this chip
        // needs at least two. A client without an identification is named by its MAC.
        if (lista.size() >= 2 && comSinal > 0) {
            const QString nome = textoJson(pior, QStringLiteral("identificacao"));
            chips << tr("pior sinal: %1 (%2 dBm)")
                         .arg(nome.isEmpty() ? textoJson(pior, QStringLiteral("mac")) : nome)
                         .arg(piorSinal);
        }
        const QString estilo =
            QStringLiteral("color: %1; border: 1px solid %2; border-radius: 999px; padding: 3px 10px;")
                .arg(m_tema.texto.name(), m_tema.borda.name());
        for (const QString& texto : std::as_const(chips)) {
            auto* chip = new QLabel(texto, m_resumoWifi);
            chip->setObjectName(QStringLiteral("chipWifi"));
            chip->setTextFormat(Qt::PlainText);
            chip->setStyleSheet(estilo);
            caixa->addWidget(chip);
        }
        caixa->addStretch(1);
    }
    m_resumoWifi->setVisible(!lista.isEmpty());

    QTableWidget* t = m_grupoWifi.tabela;
    {
        PreenchimentoEmLote lote(t);
        lote.suspender(); // itens próprios e linhas
        // Cada célula é substituída (sem esvaziar a tabela antes), então os
        // botões de copiar das linhas continuam lá para serem reaproveitados.
        t->setRowCount(int(lista.size()));
        for (int i = 0; i < lista.size(); ++i) {
            const QJsonObject o = lista.at(i).toObject();
            const QString mac = textoJson(o, QStringLiteral("mac"));
            const QString ident = textoJson(o, QStringLiteral("identificacao"));
            const QString ip = textoJson(o, QStringLiteral("ip"));
            QString cliente = ident.isEmpty() ? ouTraco(mac) : QStringLiteral("%1 · %2").arg(ident, mac);
            if (!ip.isEmpty())
                cliente += QStringLiteral(" · ") + ip;
            auto* celulaCliente = new ItemTexto(cliente);
            // Only the MAC is stored for copying, although the cell may also show the
            // identification and the IP.
            celulaCliente->setData(Qt::UserRole, mac);
            t->setItem(i, 0, celulaCliente);
            t->setItem(i, 1, new ItemTexto(ouTraco(textoJson(o, QStringLiteral("interface")))));

            QStringList cadeias;
            // The last three letters of the key serve as the label, so the tooltip can read "ch0
            // -61 / ch1 -64". A chain without a reading is left out.
            for (const char* chave : {"sinal_ch0", "sinal_ch1"}) {
                const QJsonValue v = o.value(QLatin1String(chave));
                if (presente(v))
                    cadeias << QStringLiteral("%1 %2").arg(QLatin1String(chave).right(3)).arg(inteiroJson(v));
            }
            QString dica = tr("o que o AP recebe do cliente");
            if (!cadeias.isEmpty())
                dica += tr(" · por cadeia: %1 dBm").arg(cadeias.join(QStringLiteral(" / ")));
            t->setItem(i, 2, itemSinal(o, QStringLiteral("sinal"), dica));
            t->setItem(
                i, 3,
                itemSinal(o, QStringLiteral("sinal_remoto"), tr("o que o CLIENTE recebe do AP (tx-signal-strength)")));
            t->setItem(i, 4, itemInteiro(o, "snr", QStringLiteral("%1 dB")));

            const QJsonValue ccqTx = o.value(QLatin1String("ccq_tx"));
            const QJsonValue ccqRx = o.value(QLatin1String("ccq_rx"));
            QStringList ccqs;
            for (const QJsonValue& v : {ccqTx, ccqRx})
                if (presente(v))
                    ccqs << QStringLiteral("%1%").arg(inteiroJson(v));
            // The text shows whichever of the two values exist, TX first, as in "95% 88%". Sorting
            // uses TX alone, while the colour falls back to RX: a row with only RX at 70 is
            // coloured by 70 but sorts as having no value.
            auto* celulaCcq = new ItemNumerico(ccqs.isEmpty() ? QStringLiteral("—") : ccqs.join(QLatin1Char(' ')),
                                               presente(ccqTx) ? inteiroJson(ccqTx) : semValorOrdenacao);
            if (!ccqs.isEmpty())
                celulaCcq->setForeground(corDoCcq(inteiroJson(presente(ccqTx) ? ccqTx : ccqRx), m_tema));
            t->setItem(i, 5, celulaCcq);

            // RX is shown before TX in this column, the opposite of the rate and byte columns. The
            // sort key is the sum of both directions.
            t->setItem(i, 6,
                       new ItemNumerico(QStringLiteral("%1 / %2").arg(bpsOuTraco(o, "throughput_rx"),
                                                                      bpsOuTraco(o, "throughput_tx")),
                                        somar(o, "throughput_rx", "throughput_tx")));
            const QString taxaTx = textoJson(o, QStringLiteral("taxa_tx_texto"));
            const QString taxaRx = textoJson(o, QStringLiteral("taxa_rx_texto"));
            QString taxa;
            // The ready-made text wins over the numbers, and equal TX and RX texts are shown once.
            // If the TX text is empty, the RX text is ignored and both sides come from the numeric
            // fields.
            if (!taxaTx.isEmpty()) {
                taxa = taxaTx;
                if (!taxaRx.isEmpty() && taxaRx != taxaTx)
                    taxa += QStringLiteral(" / ") + taxaRx;
            } else {
                taxa = QStringLiteral("%1 / %2").arg(bpsOuTraco(o, "taxa_tx"), bpsOuTraco(o, "taxa_rx"));
            }
            const QJsonValue taxaNumero = o.value(QLatin1String("taxa_tx"));
            // Sorts by the numeric TX rate even when the cell shows the server's text, which has
            // no useful order of its own.
            t->setItem(i, 7, new ItemNumerico(taxa, presente(taxaNumero) ? taxaNumero.toDouble() : semValorOrdenacao));
            t->setItem(
                i, 8,
                new ItemNumerico(QStringLiteral("%1 / %2").arg(formatarTamanho(o.value(QLatin1String("bytes_tx"))),
                                                               formatarTamanho(o.value(QLatin1String("bytes_rx")))),
                                 somar(o, "bytes_tx", "bytes_rx")));

            const QJsonValue tempo = o.value(QLatin1String("tempo"));
            QStringList extras;
            if (presente(o.value(QLatin1String("distancia"))))
                extras << tr("%1 km").arg(inteiroJson(o.value(QLatin1String("distancia"))));
            if (presente(o.value(QLatin1String("retx"))))
                extras << tr("retx %1").arg(inteiroJson(o.value(QLatin1String("retx"))));
            const QString versao = textoJson(o, QStringLiteral("versao"));
            if (!versao.isEmpty())
                extras << QStringLiteral("RouterOS %1").arg(versao);
            QString conectado = formatarDuracao(tempo);
            if (!extras.isEmpty())
                conectado += QStringLiteral(" · ") + extras.join(QStringLiteral(" · "));
            // Distance, retransmissions and version are only appended to the text; the order
            // depends on the connection time alone.
            t->setItem(i, 9, new ItemNumerico(conectado, presente(tempo) ? tempo.toDouble() : semValorOrdenacao));
        }
    }
    colocarBotoesCopiar(t, true);
    concluirPreenchimento(m_grupoWifi, lista.isEmpty(), tr("Nenhum cliente conectado agora."));
}

void FichaDispositivo::atualizarRodapesInventario(const QJsonObject& resposta)
{
    const QJsonValue idade = resposta.value(QLatin1String("idade_seg"));
    const QString base = presente(idade) ? tr("Coletado há %1.").arg(formatarDuracao(idade))
                                         : tr("Inventário ainda não coletado — o coletor busca ao abrir esta janela.");
    QStringList truncados;
    // Holds the keys of the lists that the server cut short. Each is matched against the chave of
    // a group, so only the affected tabs get the extra sentence.
    for (const QJsonValue& v : resposta.value(QLatin1String("truncado")).toArray())
        truncados << v.toString();
    const QJsonValue teto = resposta.value(QLatin1String("teto"));
    const int limite = presente(teto) ? inteiroJson(teto) : 500;
    for (GrupoInventario* g : {&m_grupoIps, &m_grupoRotas, &m_grupoWifi}) {
        const QString texto = truncados.contains(g->chave)
            ? base + QLatin1Char(' ') + tr("Mostrando as primeiras %1 linhas.").arg(limite)
            : base;
        // This runs on every answer, so the label is touched only when its text really changes,
        // sparing a new layout and repaint.
        if (g->rodape->text() != texto)
            g->rodape->setText(texto);
    }
}

} // namespace kr
