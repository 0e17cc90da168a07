// O painel do servidor: identidade, cartões e cada seção de medidas.
#include "TelaServidor.h"

#include <cmath>
#include <limits>

#include <QGridLayout>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QLocale>
#include <QTableWidget>

#include "CartaoServidor.h"
#include "FormatacaoServidor.h"
#include "TabelaServidor.h"
#include "widgets/PreenchimentoEmLote.h"

namespace kr {

namespace {

// Turns one panel object into the visible state of the page. mostrarPainel writes the identity and
// the notice, hands "dados" to one method per section, and ends with the rights and the access
// form. A missing key reads as an empty object, list or string, so a section with no data shows a
// substitute text, hides itself or falls back to default values. Cards, rows and cell labels are
// kept and updated from one panel to the next, so the code has to reset whatever depends on the
// row or the disk. The page widgets must already exist when a panel arrives.
const QString semValor = QStringLiteral("\u2014");

// A value that is not a string gives an empty result, because toString does not convert numbers.
QString escapar(const QJsonValue& v)
{
    return v.toString().toHtmlEscaped();
}

// Percentual de um cartão: -1 quando a chave falta ou é nula.
double percentualDoCartao(const QJsonValue& v)
{
    // Only a missing or null value gives -1, which keeps "no reading" apart from a real 0. A value
    // of another type, such as a string, gives 0.
    return v.isNull() || v.isUndefined() ? -1.0 : v.toDouble(0);
}

// Uses the decimal mark of the default locale: 1.5 becomes "1,50" in Brazilian Portuguese and
// "1.50" in English. A missing value becomes zero.
QString duasCasas(const QJsonValue& v)
{
    return QLocale().toString(v.toDouble(0), 'f', 2);
}

// Texto do JSON, ou o traço quando vazio.
QString ouTraco(const QJsonValue& v)
{
    const QString t = v.toString();
    return t.isEmpty() ? semValor : t;
}

} // namespace

// Entry point for both a fresh query and the panel returned by a save. The section methods read
// their own keys and do not depend on each other's results.
void TelaServidor::mostrarPainel(const QJsonObject& painel)
{
    const QJsonObject dados = painel.value(QLatin1String("dados")).toObject();
    const QJsonObject identidade = dados.value(QLatin1String("identidade")).toObject();
    // Only the exact text "SSH" counts as privileged collection. This choice changes the origin
    // text here and the empty-list message in mostrarSessoes.
    const bool privilegiada = painel.value(QLatin1String("origem")).toString() == QLatin1String("SSH");

    const QString modelo = identidade.value(QLatin1String("cpu_modelo")).toString();
    // Built apart because the whole piece is optional: with no model its marker is replaced by
    // nothing, and no stray separator or "0 núcleos" appears.
    const QString processador = modelo.isEmpty()
        ? QString()
        : tr(" · %1 (%2 núcleos)")
              .arg(modelo.toHtmlEscaped(), QString::number(identidade.value(QLatin1String("nucleos")).toInt(0)));
    // The "?" stands for a missing or non-text name; an empty string from the server is kept
    // empty.
    const QJsonValue host = identidade.value(QLatin1String("hostname"));
    // Uma passada só: um "%" dentro de um valor nunca é substituído de novo.
    m_rotuloIdentidade->setText(
        tr("<b>%1</b> · %2 · kernel %3%4<br>Ligado há <b>%5</b> · dado de %6 (%7)")
            .arg(host.isString() ? host.toString().toHtmlEscaped() : QStringLiteral("?"),
                 escapar(identidade.value(QLatin1String("sistema"))),
                 escapar(identidade.value(QLatin1String("kernel"))), processador,
                 formatarDuracao(dados.value(QLatin1String("uptime_seg")).toInteger(0)),
                 escapar(painel.value(QLatin1String("coletado_em"))),
                 privilegiada ? tr("coleta privilegiada por SSH") : tr("leitura local, sem privilégio")));

    const QString aviso = painel.value(QLatin1String("aviso")).toString();
    m_rotuloAviso->setText(aviso.isEmpty() ? QString() : tr("Modo limitado. %1").arg(aviso));
    m_rotuloAviso->setVisible(!aviso.isEmpty());

    mostrarRecursos(dados);
    mostrarServicos(dados);
    mostrarRede(dados);
    mostrarSessoes(dados, privilegiada);
    mostrarReinicios(dados);
    mostrarProcessos(dados);
    mostrarBanco(dados);
    mostrarTemperaturas(dados);
    // Receives the full panel, not "dados", because the rights, the access record and the last
    // request sit beside "dados".
    mostrarCadastroEEnergia(painel);
}

// Fills the CPU and memory cards, then makes the number of disk cards match the list before
// filling them by position.
void TelaServidor::mostrarRecursos(const QJsonObject& dados)
{
    const QJsonObject cpu = dados.value(QLatin1String("cpu")).toObject();
    const QJsonObject detalhe = cpu.value(QLatin1String("detalhe")).toObject();
    const QJsonObject carga = dados.value(QLatin1String("carga")).toObject();
    // Without the breakdown the line is left empty, so that absent figures are not presented as
    // measurements.
    const QString linhaCpu = detalhe.isEmpty()
        ? QString()
        : tr("usuário %1 · sistema %2 · espera de disco %3")
              .arg(formatarPercentual(detalhe.value(QLatin1String("usuario"))),
                   formatarPercentual(detalhe.value(QLatin1String("sistema"))),
                   formatarPercentual(detalhe.value(QLatin1String("espera_disco"))));
    QString linhaCarga =
        tr("Carga: %1 / %2 / %3")
            .arg(duasCasas(carga.value(QLatin1String("1min"))), duasCasas(carga.value(QLatin1String("5min"))),
                 duasCasas(carga.value(QLatin1String("15min"))));
    // The load per core is appended only when sent; duasCasas alone would turn a missing value
    // into 0.00.
    const QJsonValue porNucleo = carga.value(QLatin1String("por_nucleo"));
    if (!porNucleo.isNull() && !porNucleo.isUndefined())
        linhaCarga += tr(" — %1 por núcleo").arg(duasCasas(porNucleo));
    m_cartaoCpu->definirValor(percentualDoCartao(cpu.value(QLatin1String("total"))), linhaCpu, linhaCarga);

    const QJsonObject memoria = dados.value(QLatin1String("memoria")).toObject();
    // A total of zero, or no total at all, selects the "sem swap" text. The used figure is read
    // only when there is swap.
    const double swap = memoria.value(QLatin1String("swap_total")).toDouble(0);
    const QString cache = formatarBytes(memoria.value(QLatin1String("cache")).toDouble(0));
    m_cartaoMemoria->definirValor(
        percentualDoCartao(memoria.value(QLatin1String("percentual"))),
        tr("%1 de %2 · disponível %3")
            .arg(formatarBytes(memoria.value(QLatin1String("usada")).toDouble(0)),
                 formatarBytes(memoria.value(QLatin1String("total")).toDouble(0)),
                 formatarBytes(memoria.value(QLatin1String("disponivel")).toDouble(0))),
        swap > 0 ? tr("Cache %1 · swap %2 de %3")
                       .arg(cache, formatarBytes(memoria.value(QLatin1String("swap_usada")).toDouble(0)),
                            formatarBytes(swap))
                 : tr("Cache %1 · sem swap").arg(cache));

    const QJsonArray discos = dados.value(QLatin1String("discos")).toArray();
    // The cast is unchecked: m_gradeCartoes must have a QGridLayout. If its layout type changes,
    // this line has to change too.
    auto* grade = static_cast<QGridLayout*>(m_gradeCartoes->layout());
    // Adds only the cards that are missing, so the existing ones stay on screen between refreshes
    // instead of being rebuilt.
    while (m_cartoesDisco.size() < discos.size()) {
        auto* cartao = new CartaoServidor(tr("Disco"), m_gradeCartoes);
        cartao->setObjectName(QStringLiteral("cartaoDisco"));
        // No theme may have been applied yet. When there is one, a new card needs it now, since it
        // did not exist when the theme was set.
        if (m_tema)
            cartao->aplicarTema(*m_tema);
        // The grid has three columns. The first disk gets p = 2, row 0, column 2; the second gets
        // p = 3, row 1, column 0.
        const int p = int(m_cartoesDisco.size()) + 2; // 0 e 1 são CPU e memória
        grade->addWidget(cartao, p / 3, p % 3);
        m_cartoesDisco.append(cartao);
    }
    // Removes from the end, so the remaining cards keep the grid positions computed from their
    // index. Deleting the widget also takes it out of the layout.
    while (m_cartoesDisco.size() > discos.size())
        delete m_cartoesDisco.takeLast();
    // Both lists now have the same size, so each index is valid in both. A card belongs to a
    // position, not to a disk, which is why the title is set again every time.
    for (int i = 0; i < discos.size(); ++i) {
        const QJsonObject d = discos.at(i).toObject();
        CartaoServidor* cartao = m_cartoesDisco.at(i);
        cartao->definirTitulo(tr("Disco %1").arg(d.value(QLatin1String("ponto")).toString()));
        QString segunda = d.value(QLatin1String("dispositivo")).toString();
        // The inode share is optional and is added after the device name only when the server sent
        // it.
        const QJsonValue inodes = d.value(QLatin1String("inodes_percentual"));
        if (!inodes.isNull() && !inodes.isUndefined())
            segunda += tr(" · inodes %1").arg(formatarPercentual(inodes));
        cartao->definirValor(percentualDoCartao(d.value(QLatin1String("percentual"))),
                             tr("%1 de %2 · livre %3")
                                 .arg(formatarBytes(d.value(QLatin1String("usado")).toDouble(0)),
                                      formatarBytes(d.value(QLatin1String("total")).toDouble(0)),
                                      formatarBytes(d.value(QLatin1String("livre")).toDouble(0))),
                             segunda);
    }
}

// Joins three sources by unit name: the service state, the age of its last heartbeat and its
// readable label. "daemons" decides the rows; a heartbeat for a unit not listed there is ignored.
void TelaServidor::mostrarServicos(const QJsonObject& dados)
{
    // Index of heartbeat ages by unit. If a unit appears twice, the later entry replaces the
    // earlier one.
    QHash<QString, QJsonValue> sinais;
    const QJsonArray heartbeats = dados.value(QLatin1String("heartbeats")).toArray();
    for (const QJsonValue& h : heartbeats) {
        const QJsonObject o = h.toObject();
        sinais.insert(o.value(QLatin1String("unidade")).toString(), o.value(QLatin1String("idade_seg")));
    }
    const QJsonObject daemons = dados.value(QLatin1String("daemons")).toObject();
    const QJsonObject rotulos = dados.value(QLatin1String("rotulos")).toObject();
    const QJsonObject porDaemon = rotulos.value(QLatin1String("daemons")).toObject();
    const QJsonObject porServico = rotulos.value(QLatin1String("servicos")).toObject();
    // The keys come sorted, so a unit keeps its place between refreshes as long as the set of
    // units stays the same.
    const QStringList unidades = daemons.keys(); // na ordem do QJsonObject (por nome)

    m_rotuloServicos->setVisible(unidades.isEmpty());
    m_tabelaServicos->setVisible(!unidades.isEmpty());
    {
        // The inner braces end the life of this object before ajustarAlturaTabela is called on the
        // filled table.
        PreenchimentoEmLote lote(m_tabelaServicos);
        m_tabelaServicos->setRowCount(int(unidades.size()));
        for (int r = 0; r < unidades.size(); ++r) {
            const QString& u = unidades.at(r);
            const QJsonObject d = daemons.value(u).toObject();
            // The label is looked up in the "daemons" names, then in the "servicos" names, and
            // last falls back to the unit name itself, so the cell is not blank for a named unit.
            QString rotulo = porDaemon.value(u).toString();
            if (rotulo.isEmpty())
                rotulo = porServico.value(u).toString();
            if (rotulo.isEmpty())
                rotulo = u;
            // When no label was found the two names are equal; the unit is then shown once and not
            // repeated in the small second line and the tooltip.
            const bool soUnidade = rotulo == u;

            // The item's text stays empty because the label placed over the cell has a transparent
            // background, and both texts would show. The item is still needed to hold the tooltip
            // set next.
            definirCelula(m_tabelaServicos, r, 0, QString());
            m_tabelaServicos->item(r, 0)->setToolTip(soUnidade ? rotulo : tr("%1 — %2").arg(rotulo, u));
            // O widget da célula é reaproveitado de um painel para o outro; só o conteúdo muda.
            auto* celula = qobject_cast<QLabel*>(m_tabelaServicos->cellWidget(r, 0));
            // Only a row without a label yet gets one. setCellWidget hands it to the table, which
            // deletes it along with the row.
            if (!celula) {
                celula = new QLabel;
                celula->setObjectName(QStringLiteral("celulaServico"));
                celula->setTextFormat(Qt::RichText);
                celula->setContentsMargins(6, 2, 6, 2);
                celula->setStyleSheet(QStringLiteral("background: transparent;"));
                m_tabelaServicos->setCellWidget(r, 0, celula);
            }
            // Set on every pass, since a reused label may now stand for another unit.
            celula->setProperty("kr_unidade", u);
            const QString html = soUnidade
                ? rotulo.toHtmlEscaped()
                : QStringLiteral("%1<br><small style=\"color:%2\">%3</small>")
                      .arg(rotulo.toHtmlEscaped(), corHtml(&Tema::textoSuave), u.toHtmlEscaped());
            // Avoids redoing the label when nothing changed. The theme colour is part of the
            // compared string, so a colour change still gets through.
            if (celula->text() != html)
                celula->setText(html);

            QString estado = d.value(QLatin1String("estado")).toString();
            const QString sub = d.value(QLatin1String("subestado")).toString();
            // The substate goes in brackets after the state: "active" with "running" gives "active
            // (running)".
            if (!sub.isEmpty())
                estado += QStringLiteral(" (") + sub + QLatin1Char(')');
            // The colour follows the "ok" flag, not the state text; without the flag the cell gets
            // the error colour.
            definirCelula(m_tabelaServicos, r, 1, estado,
                          d.value(QLatin1String("ok")).toBool(false) ? cor(&Tema::sucesso) : cor(&Tema::erro));
            definirCelula(m_tabelaServicos, r, 2, ouTraco(d.value(QLatin1String("desde"))));
            definirCelula(m_tabelaServicos, r, 3, QString::number(d.value(QLatin1String("reinicios")).toInt(0)));

            // A unit with no heartbeat yields a default QJsonValue, which is null, so the test
            // below covers both an absent entry and a null age.
            const QJsonValue idade = sinais.value(u);
            if (idade.isNull() || idade.isUndefined()) {
                definirCelula(m_tabelaServicos, r, 4, semValor);
            } else {
                const qint64 s = idade.toInteger(0);
                // The limit is exclusive: 300 seconds still shows as a normal age, while 301 gets
                // the "parado?" mark and the error colour. Ages below 1 are shown as 1 second.
                if (s > 300)
                    definirCelula(m_tabelaServicos, r, 4, tr("há %1 (parado?)").arg(formatarDuracao(s)),
                                  cor(&Tema::erro));
                else
                    definirCelula(m_tabelaServicos, r, 4, tr("há %1").arg(formatarDuracao(qMax<qint64>(s, 1))));
            }
        }
    }
    ajustarAlturaTabela(m_tabelaServicos);
}

// Fills one row per interface, or shows the label in place of the table when the list is empty.
void TelaServidor::mostrarRede(const QJsonObject& dados)
{
    const QJsonArray rede = dados.value(QLatin1String("rede")).toArray();
    m_rotuloRede->setVisible(rede.isEmpty());
    m_tabelaRede->setVisible(!rede.isEmpty());
    {
        PreenchimentoEmLote lote(m_tabelaRede);
        // Also drops the rows left over from a longer earlier list.
        m_tabelaRede->setRowCount(int(rede.size()));
        for (int r = 0; r < rede.size(); ++r) {
            const QJsonObject i = rede.at(r).toObject();
            QStringList enderecos;
            const QJsonArray lista = i.value(QLatin1String("enderecos")).toArray();
            for (const QJsonValue& e : lista)
                enderecos << e.toString();
            definirCelula(m_tabelaRede, r, 0, i.value(QLatin1String("nome")).toString());
            definirCelula(m_tabelaRede, r, 1, enderecos.isEmpty() ? semValor : enderecos.join(QStringLiteral(", ")));
            // The rates are passed as raw JSON values, unlike the totals below, which become 0
            // when missing before they are formatted.
            definirCelula(m_tabelaRede, r, 2, formatarTaxa(i.value(QLatin1String("rx_bps"))));
            definirCelula(m_tabelaRede, r, 3, formatarTaxa(i.value(QLatin1String("tx_bps"))));
            definirCelula(m_tabelaRede, r, 4, formatarBytes(i.value(QLatin1String("rx_total")).toDouble(0)));
            definirCelula(m_tabelaRede, r, 5, formatarBytes(i.value(QLatin1String("tx_total")).toDouble(0)));
            // Widened to 64 bits before adding: 2,000,000,000 received plus 2,000,000,000 sent
            // gives 4,000,000,000, which would not fit in an int.
            const qint64 erros =
                qint64(i.value(QLatin1String("rx_erros")).toInt(0)) + i.value(QLatin1String("tx_erros")).toInt(0);
            // An invalid QColor is passed when there are no errors, so only a count above zero
            // asks for the error colour.
            definirCelula(m_tabelaRede, r, 6, QString::number(erros), erros > 0 ? cor(&Tema::erro) : QColor());
        }
    }
    ajustarAlturaTabela(m_tabelaRede);
}

void TelaServidor::mostrarSessoes(const QJsonObject& dados, bool privilegiada)
{
    const QJsonArray sessoes = dados.value(QLatin1String("sessoes")).toArray();
    // An empty list means different things by origin: with SSH nobody is logged in, and without it
    // the list could not be read. The text is set even when the label stays hidden.
    m_rotuloSessoes->setText(privilegiada ? tr("Ninguém logado no servidor agora.")
                                          : tr("A lista de sessões exige a coleta privilegiada."));
    m_rotuloSessoes->setVisible(sessoes.isEmpty());
    m_tabelaSessoes->setVisible(!sessoes.isEmpty());
    {
        PreenchimentoEmLote lote(m_tabelaSessoes);
        m_tabelaSessoes->setRowCount(int(sessoes.size()));
        for (int r = 0; r < sessoes.size(); ++r) {
            const QJsonObject s = sessoes.at(r).toObject();
            // A session without an origin is shown as local instead of with the dash used for the
            // other empty fields.
            const QString origem = s.value(QLatin1String("origem")).toString();
            definirCelula(m_tabelaSessoes, r, 0, s.value(QLatin1String("usuario")).toString());
            definirCelula(m_tabelaSessoes, r, 1, ouTraco(s.value(QLatin1String("tty"))));
            definirCelula(m_tabelaSessoes, r, 2, origem.isEmpty() ? tr("local") : origem);
            definirCelula(m_tabelaSessoes, r, 3, ouTraco(s.value(QLatin1String("desde"))));
        }
    }
    ajustarAlturaTabela(m_tabelaSessoes);
}

void TelaServidor::mostrarReinicios(const QJsonObject& dados)
{
    const QJsonArray reinicios = dados.value(QLatin1String("reinicios")).toArray();
    // Returning here leaves the old text in the hidden label; it is replaced before the label is
    // shown again.
    if (reinicios.isEmpty()) {
        m_rotuloReinicios->hide();
        return;
    }
    QStringList linhas;
    // Each line is escaped before the join, so the break tags between them are the only markup
    // coming from the list.
    for (const QJsonValue& r : reinicios)
        linhas << r.toString().toHtmlEscaped();
    m_rotuloReinicios->setText(tr("<b>Últimos reinícios</b><br>%1").arg(linhas.join(QStringLiteral("<br>"))));
    m_rotuloReinicios->show();
}

// Serves both process tables, whose last two columns are in opposite order. The headers are not
// touched here, so memoriaAntes must match those of the table given.
void TelaServidor::preencherProcessos(QTableWidget* tabela, const QJsonArray& lista, bool memoriaAntes)
{
    {
        PreenchimentoEmLote lote(tabela);
        tabela->setRowCount(int(lista.size()));
        for (int r = 0; r < lista.size(); ++r) {
            const QJsonObject p = lista.at(r).toObject();
            const QString cpu = formatarPercentual(p.value(QLatin1String("cpu")));
            const QString memoria = formatarBytes(p.value(QLatin1String("rss")).toDouble(0));
            definirCelula(tabela, r, 0, QString::number(p.value(QLatin1String("pid")).toInteger(0)));
            definirCelula(tabela, r, 1, p.value(QLatin1String("usuario")).toString());
            definirCelula(tabela, r, 2, p.value(QLatin1String("comando")).toString());
            // With memoriaAntes true, column 3 has the memory and column 4 the CPU; with false it
            // is the reverse.
            definirCelula(tabela, r, 3, memoriaAntes ? memoria : cpu);
            definirCelula(tabela, r, 4, memoriaAntes ? cpu : memoria);
        }
    }
    ajustarAlturaTabela(tabela);
}

void TelaServidor::mostrarProcessos(const QJsonObject& dados)
{
    const QJsonArray cpu = dados.value(QLatin1String("processos_cpu")).toArray();
    // The CPU list alone decides whether the group shows, even if the memory list has entries.
    // Both tables are filled either way, so a hidden group does not keep old rows.
    m_grupoProcessos->setVisible(!cpu.isEmpty());
    preencherProcessos(m_tabelaProcessosCpu, cpu, false);
    preencherProcessos(m_tabelaProcessosMemoria, dados.value(QLatin1String("processos_memoria")).toArray(), true);
}

// Writes the size summary with a growth forecast, then the table of largest tables. The forecast
// also uses "discos", which is why the method takes all of "dados".
void TelaServidor::mostrarBanco(const QJsonObject& dados)
{
    const QJsonObject banco = dados.value(QLatin1String("banco")).toObject();
    const double total = banco.value(QLatin1String("total_bytes")).toDouble(0);
    const double crescimento = banco.value(QLatin1String("crescimento_dia_bytes")).toDouble(0);
    // Without a positive size there is nothing to report, so the group is hidden and its old
    // contents stay unseen.
    m_grupoBanco->setVisible(total > 0);
    if (!(total > 0))
        return;

    QString resumo = tr("Ocupa <b>%1</b>.").arg(formatarBytes(total));
    // Zero or negative growth adds neither the rate nor the forecast, which also keeps the
    // division below from having a zero divisor.
    if (crescimento > 0) {
        resumo += tr(" Cresce cerca de <b>%1 por dia</b> (%2 linhas de histórico nas últimas 24 h).")
                      .arg(formatarBytes(crescimento),
                           QLocale().toString(banco.value(QLatin1String("linhas_24h")).toInteger(0)));
        // Takes the larger free space of "/" and "/var", ignoring other mount points. If neither
        // is listed it stays 0 and no forecast is made.
        double livre = 0;
        const QJsonArray discos = dados.value(QLatin1String("discos")).toArray();
        for (const QJsonValue& v : discos) {
            const QJsonObject d = v.toObject();
            const QString ponto = d.value(QLatin1String("ponto")).toString();
            if (ponto == QLatin1String("/") || ponto == QLatin1String("/var"))
                livre = qMax(livre, d.value(QLatin1String("livre")).toDouble(0));
        }
        // A conta fica em double: um quociente de 2^31 dias para cima (ou não
        // finito) não dá frase, em vez de uma conversão indefinida.
        int dias = 0;
        if (livre > 0) {
            // Partial days are dropped: 100 GB free with 3 GB of growth a day gives 33.3, shown as
            // 33.
            const double q = std::trunc(livre / crescimento);
            if (std::isfinite(q) && q < 2147483648.0)
                dias = int(q);
        }
        // From 30 days up the number is plain bold; from 1 to 29 it takes the error colour. A
        // quotient of 29.9 was cut to 29 and so is coloured, and below one day no sentence is
        // added.
        if (dias >= 30)
            resumo += tr(" Nesse ritmo, o espaço livre acaba em cerca de <b>%1 dias</b>.").arg(dias);
        else if (dias >= 1)
            resumo += tr(" Nesse ritmo, o espaço livre acaba em cerca de <b style=\"color:%2\">%1 dias</b>.")
                          .arg(QString::number(dias), corHtml(&Tema::erro));
    }
    m_rotuloBanco->setTextFormat(Qt::RichText);
    m_rotuloBanco->setText(resumo);

    const QJsonArray tabelas = banco.value(QLatin1String("tabelas")).toArray();
    // The table hides when the list is empty, but the summary above stays, since it depends only
    // on the total.
    m_tabelaMaioresTabelas->setVisible(!tabelas.isEmpty());
    {
        PreenchimentoEmLote lote(m_tabelaMaioresTabelas);
        m_tabelaMaioresTabelas->setRowCount(int(tabelas.size()));
        for (int r = 0; r < tabelas.size(); ++r) {
            const QJsonObject t = tabelas.at(r).toObject();
            definirCelula(m_tabelaMaioresTabelas, r, 0, t.value(QLatin1String("nome")).toString());
            definirCelula(m_tabelaMaioresTabelas, r, 1, formatarBytes(t.value(QLatin1String("bytes")).toDouble(0)));
            definirCelula(m_tabelaMaioresTabelas, r, 2,
                          QLocale().toString(t.value(QLatin1String("linhas")).toInteger(0)));
        }
    }
    ajustarAlturaTabela(m_tabelaMaioresTabelas);
}

// Builds one label line per zone and hides the whole group when the server sends no temperatures.
void TelaServidor::mostrarTemperaturas(const QJsonObject& dados)
{
    const QJsonArray temperaturas = dados.value(QLatin1String("temperaturas")).toArray();
    if (temperaturas.isEmpty()) {
        m_grupoTemperatura->hide();
        return;
    }
    QStringList linhas;
    for (const QJsonValue& v : temperaturas) {
        // Each reading has one decimal in the default locale, so 45 shows as "45,0" in Brazilian
        // Portuguese. A missing number would show as zero.
        const QJsonObject t = v.toObject();
        // A zona vem do servidor: escapada como todo valor num rótulo rico.
        linhas << tr("%1: <b>%2 °C</b>")
                      .arg(t.value(QLatin1String("zona")).toString().toHtmlEscaped(),
                           QLocale().toString(t.value(QLatin1String("celsius")).toDouble(0), 'f', 1));
    }
    m_rotuloTemperaturas->setText(linhas.join(QStringLiteral("<br>")));
    // Needed on every filled panel, because an earlier empty one may have hidden the group.
    m_grupoTemperatura->show();
}

} // namespace kr
