/*
 * Shows all devices in a sortable, filterable table, with charts for one chosen device and a list
 * of open alerts. atualizar only sends requests; the answers come back as ClienteApi signals. A
 * device list is stored in m_itens, written to the table and then to the device combo, which in
 * turn asks for the chart series. A series answer is drawn only if it matches both combos at that
 * moment. The table moves its rows when sorted, so code that needs a device's row finds it by the
 * code stored in column 0, not by its position in m_itens.
 */
#include "TelaPainel.h"

#include <algorithm>

#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "nucleo/ClienteApi.h"
#include "widgets/AuxiliarTabela.h"
#include "widgets/BarraFiltro.h"
#include "widgets/GraficoSerie.h"
#include "widgets/ItemNumerico.h"
#include "widgets/PreenchimentoEmLote.h"

namespace kr {

namespace {

enum EstadoLinha { Online, Offline, SemDado };

// O texto em que o filtro procura (nome, endereço e rótulo do tipo), por linha.
constexpr int papelTextoFiltro = Qt::UserRole + 2;

// Any status other than the two known words, an empty one included, counts as no data and not as
// offline.
EstadoLinha estadoDe(const ItemPainel& item)
{
    if (item.status == QLatin1String("online"))
        return Online;
    if (item.status == QLatin1String("offline"))
        return Offline;
    return SemDado;
}

} // namespace

// A negative value means there is no reading: it shows a dash and sorts with key -1, below a real
// 0%. The 'g' format drops trailing zeros, so 40.0 gives "40" and 37.5 gives "37.5". The caller
// takes over the new item.
ItemNumerico* celulaPercentual(double valor, const QString& sufixo)
{
    if (valor < 0)
        return new ItemNumerico(QStringLiteral("—"), -1);
    return new ItemNumerico(QString::number(valor, 'g', 6) + sufixo, valor);
}

// Negative means never sampled. Minutes are cut, not rounded: 89 gives "89 s", 90 gives "1 min",
// 5399 gives "89 min" and 5400 gives "1.5 h".
QString textoIdadePainel(int idadeSeg)
{
    if (idadeSeg < 0)
        return QStringLiteral("nunca");
    if (idadeSeg < 90)
        return QStringLiteral("%1 s").arg(idadeSeg);
    if (idadeSeg < 5400)
        return QStringLiteral("%1 min").arg(idadeSeg / 60);
    return QStringLiteral("%1 h").arg(idadeSeg / 3600.0, 0, 'f', 1);
}

TelaPainel::TelaPainel(ClienteApi* api, QWidget* parent)
    : QWidget(parent)
    , m_api(api)
{
    setObjectName(QStringLiteral("telaPainel"));
    montar();
    // Connected after montar because the handlers write to widgets that it creates.
    connect(m_api, &ClienteApi::painelRecebido, this, &TelaPainel::aoReceberPainel);
    connect(m_api, &ClienteApi::alertasRecebidos, this, &TelaPainel::aoReceberAlertas);
    connect(m_api, &ClienteApi::seriesRecebidas, this, &TelaPainel::aoReceberSeries);
}

void TelaPainel::montar()
{
    auto* coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(10, 10, 10, 10);
    coluna->setSpacing(8);

    auto* titulo = new QLabel(tr("Visão geral"), this);
    titulo->setObjectName(QStringLiteral("tituloPainel"));
    QFont fonte = titulo->font();
    fonte.setWeight(QFont::DemiBold);
    fonte.setPointSizeF(fonte.pointSizeF() + 1.5);
    titulo->setFont(fonte);
    coluna->addWidget(titulo);

    // The table is created before its place in the layout exists because the filter bar needs it
    // in its constructor. It moves into the splitter pane further down.
    m_tabela = new QTableWidget(0, 7, this);
    m_tabela->setObjectName(QStringLiteral("tabelaPainel"));

    auto* linha = new QHBoxLayout;
    m_rotuloResumo = new QLabel(tr("carregando…"), this);
    m_rotuloResumo->setObjectName(QStringLiteral("resumoPainel"));
    m_rotuloResumo->setTextFormat(Qt::PlainText);
    BarraFiltro::Configuracao config;
    config.limiar = 0;
    config.nomeCampo = QStringLiteral("filtroPainel");
    config.nomeContagem = QStringLiteral("contagemPainel");
    config.dica = tr("filtrar por nome, IP ou tipo");
    // The bar searches the hidden text that escreverLinha stores in column 0, not the visible
    // cells. A row without that cell yet gives an empty text.
    config.textoDaLinha = [this](int l) {
        const QTableWidgetItem* item = m_tabela->item(l, 0);
        return item ? item->data(papelTextoFiltro).toString() : QString();
    };
    m_barraFiltro = new BarraFiltro(m_tabela, config, this);
    m_barraFiltro->setMaximumWidth(320);
    // The bar's own counter stays hidden because atualizarResumo shows the number of visible rows
    // in the summary line.
    m_barraFiltro->contagem()->hide();
    m_filtro = m_barraFiltro->campo();
    linha->addWidget(m_rotuloResumo);
    linha->addStretch();
    linha->addWidget(m_barraFiltro);
    coluna->addLayout(linha);
    // The summary is rewritten here after each filter pass, so code that changes the counts must
    // do so before it runs the filter.
    connect(m_barraFiltro, &BarraFiltro::filtrado, this, [this](int, int) { atualizarResumo(); });

    m_divisor = new QSplitter(Qt::Vertical, this);
    m_divisor->setObjectName(QStringLiteral("divisorPainel"));
    m_divisor->setChildrenCollapsible(true);
    m_divisor->setHandleWidth(6);
    coluna->addWidget(m_divisor, 1);

    auto* paneTabela = new QWidget(m_divisor);
    auto* colunaTabela = new QVBoxLayout(paneTabela);
    colunaTabela->setContentsMargins(0, 0, 0, 0);
    m_tabela->setParent(paneTabela);
    colunaTabela->addWidget(m_tabela);
    // The order of these addWidget calls sets the indices used by the stretch factors below: 0 is
    // the table, 1 the charts and 2 the alerts.
    m_divisor->addWidget(paneTabela);
    m_divisor->addWidget(montarPainelGraficos());

    auto* paneAlertas = new QWidget(m_divisor);
    auto* colunaAlertas = new QVBoxLayout(paneAlertas);
    colunaAlertas->setContentsMargins(0, 0, 0, 0);
    colunaAlertas->setSpacing(4);
    m_rotuloAlertas = new QLabel(tr("Alertas"), paneAlertas);
    m_rotuloAlertas->setObjectName(QStringLiteral("tituloAlertas"));
    QFont fonteAlertas = m_rotuloAlertas->font();
    fonteAlertas.setWeight(QFont::DemiBold);
    m_rotuloAlertas->setFont(fonteAlertas);
    m_listaAlertas = new QListWidget(paneAlertas);
    m_listaAlertas->setObjectName(QStringLiteral("listaAlertas"));
    colunaAlertas->addWidget(m_rotuloAlertas);
    colunaAlertas->addWidget(m_listaAlertas);
    // Um alerta abre a ficha do seu dispositivo.
    connect(m_listaAlertas, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // aoReceberAlertas fills these two roles with the device's code and name. An alert with no
        // device has no positive code, and a double click on it does nothing.
        const int codigo = item->data(Qt::UserRole).toInt();
        if (codigo > 0)
            Q_EMIT dispositivoAberto(codigo, item->data(Qt::UserRole + 1).toString());
    });
    m_divisor->addWidget(paneAlertas);
    m_divisor->setStretchFactor(0, 5);
    m_divisor->setStretchFactor(1, 3);
    m_divisor->setStretchFactor(2, 1);

    m_tabela->setHorizontalHeaderLabels(
        {tr("Dispositivo"), tr("Tipo"), tr("Endereço"), tr("Estado"), tr("CPU"), tr("MEM"), tr("Última amostra")});
    m_tabela->verticalHeader()->setVisible(false);
    m_tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tabela->setAlternatingRowColors(true);
    // From here on a change in the sorted column can move a row, which is why cells are filled
    // under PreenchimentoEmLote.
    m_tabela->setSortingEnabled(true);
    QHeaderView* cabecalho = m_tabela->horizontalHeader();
    cabecalho->setStretchLastSection(false);
    for (int c = 0; c < 7; ++c)
        cabecalho->setSectionResizeMode(c, c <= 2 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    // Whichever cell is clicked, the code and the name are read from column 0 of that row, so the
    // result holds after any sort.
    connect(m_tabela, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) {
        if (const QTableWidgetItem* item = m_tabela->item(linha, 0))
            Q_EMIT dispositivoAberto(item->data(Qt::UserRole).toInt(), item->text());
    });
}

// Builds the middle pane: the device and hours combos above three charts. The device combo stays
// empty until the first list arrives.
QWidget* TelaPainel::montarPainelGraficos()
{
    auto* painel = new QWidget(m_divisor);
    painel->setObjectName(QStringLiteral("painelGraficos"));
    auto* coluna = new QVBoxLayout(painel);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(6);
    auto* escolha = new QHBoxLayout;
    escolha->addWidget(new QLabel(tr("Dispositivo"), painel));
    m_comboDispositivo = new QComboBox(painel);
    m_comboDispositivo->setObjectName(QStringLiteral("comboDispositivo"));
    m_comboDispositivo->setMinimumWidth(220);
    m_comboDispositivo->setMaxVisibleItems(12);
    escolha->addWidget(m_comboDispositivo);
    escolha->addSpacing(12);
    escolha->addWidget(new QLabel(tr("Janela"), painel));
    m_comboHoras = new QComboBox(painel);
    m_comboHoras->setObjectName(QStringLiteral("comboHoras"));
    m_comboHoras->addItem(tr("1 h"), 1);
    m_comboHoras->addItem(tr("6 h"), 6);
    m_comboHoras->addItem(tr("24 h"), 24);
    // Index 1 is the 6-hour window. It is set before the signals are connected, so no request goes
    // out yet.
    m_comboHoras->setCurrentIndex(1);
    escolha->addWidget(m_comboHoras);
    escolha->addStretch();
    coluna->addLayout(escolha);

    auto* graficos = new QHBoxLayout;
    graficos->setSpacing(8);
    m_graficoCpu = new GraficoSerie(painel);
    m_graficoCpu->setObjectName(QStringLiteral("graficoCpu"));
    m_graficoMemoria = new GraficoSerie(painel);
    m_graficoMemoria->setObjectName(QStringLiteral("graficoMemoria"));
    m_graficoTrafego = new GraficoSerie(painel);
    m_graficoTrafego->setObjectName(QStringLiteral("graficoTrafego"));
    for (GraficoSerie* g : {m_graficoCpu, m_graficoMemoria, m_graficoTrafego})
        g->setMinimumHeight(120);
    graficos->addWidget(m_graficoCpu, 1);
    graficos->addWidget(m_graficoMemoria, 1);
    graficos->addWidget(m_graficoTrafego, 2);
    coluna->addLayout(graficos, 1);

    connect(m_comboDispositivo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int) { carregarGraficos(); });
    // The charts are cleared first so that curves of the old window don't stay on screen while the
    // new one loads.
    connect(m_comboHoras, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
        m_graficoCpu->limpar();
        m_graficoMemoria->limpar();
        m_graficoTrafego->limpar();
        carregarGraficos();
    });
    return painel;
}

// Sends two independent requests whose answers may come in either order. The charts need no call
// here, as the device list leads to carregarGraficos.
void TelaPainel::atualizar()
{
    m_api->buscarPainel();
    m_api->buscarAlertas();
}

void TelaPainel::aoReceberPainel(const QList<ItemPainel>& itens)
{
    m_itens = itens;
    // Set before the table is filled: atualizarResumo returns early while this is false, and a
    // filter pass during the fill would leave the loading text in place.
    m_recebido = true;
    preencherTabela();
    preencherDispositivos();
}

void TelaPainel::aoFiltrar(const QString&)
{
    m_barraFiltro->aplicar();
}

void TelaPainel::preencherTabela()
{
    // The counters start from zero on each run because the loop below recounts the whole list.
    m_online = m_offline = m_semDado = 0;
    {
        // Cada item tem a sua linha; o filtro só esconde linhas, então uma
        // tecla não reconstrói a tabela e uma atualização troca só as células
        // que mudaram (o lote só reordena se a coluna da ordem mudou).
        PreenchimentoEmLote lote(m_tabela);
        const QList<int> destino = linhasNoLugar();
        // An empty destino means either that the rows can't be reused or that there are no items,
        // so the second test tells the cases apart. Going through zero rows discards all old cells
        // before the new rows are made.
        if (destino.isEmpty() && !m_itens.isEmpty()) {
            lote.suspender();
            m_tabela->setRowCount(0);
            m_tabela->setRowCount(int(m_itens.size()));
        }
        // After a rebuild item i goes to row i; otherwise it goes to the row that already shows
        // its code. Either way the numbers hold only while no sort moves the rows during this
        // loop.
        for (int i = 0; i < m_itens.size(); ++i)
            escreverLinha(destino.isEmpty() ? i : destino.at(i), m_itens.at(i), estadoDe(m_itens.at(i)));
        if (m_itens.isEmpty() && m_tabela->rowCount() > 0) {
            lote.suspender();
            m_tabela->setRowCount(0);
        }
    }
    // The block above has ended, so the batch is finished before the filter is indexed again. The
    // counts are also completed first, because the filter's signal makes atualizarResumo read
    // them.
    for (const ItemPainel& item : std::as_const(m_itens)) {
        switch (estadoDe(item)) {
        case Online:
            ++m_online;
            break;
        case Offline:
            ++m_offline;
            break;
        case SemDado:
            ++m_semDado;
            break;
        }
    }
    m_barraFiltro->reindexar();
}

// Finds the current row of each item, in m_itens order, so that an update can keep the sorted
// table. Rows with codes 7, 3, 9 and items 3, 9, 7 give 1, 2, 0. An empty result means the table
// must be rebuilt: the count changed, a cell is missing or a code is new.
QList<int> TelaPainel::linhasNoLugar() const
{
    const int linhas = m_tabela->rowCount();
    if (linhas == 0 || linhas != m_itens.size())
        return {};
    QHash<int, int> linhaDoCodigo;
    linhaDoCodigo.reserve(linhas);
    for (int l = 0; l < linhas; ++l) {
        const QTableWidgetItem* item = m_tabela->item(l, 0);
        if (!item)
            return {};
        linhaDoCodigo.insert(item->data(Qt::UserRole).toInt(), l);
    }
    QList<int> destino;
    destino.reserve(linhas);
    for (const ItemPainel& item : std::as_const(m_itens)) {
        const auto it = linhaDoCodigo.constFind(item.codigo);
        if (it == linhaDoCodigo.constEnd())
            return {};
        destino.append(it.value());
        linhaDoCodigo.erase(it); // códigos repetidos reconstroem
    }
    return destino;
}

// Writes one device into a given row, which must already exist. Column 0 comes first because it
// also carries the code and the filter text.
void TelaPainel::escreverLinha(int linha, const ItemPainel& item, int estado)
{
    // Trocar a célula, não reescrever o texto: depois de uma ordenação cada
    // setText procuraria o item em todas as células.
    trocarCelula(m_tabela, linha, 0, item.nome);
    QTableWidgetItem* primeira = m_tabela->item(linha, 0);
    const QString procura = item.nome + QLatin1Char('\n') + item.endereco + QLatin1Char('\n') + item.tipo_rotulo;
    // The validity test matters for code 0: a cell without data also reads as 0 and would seem to
    // be up to date.
    if (!primeira->data(Qt::UserRole).isValid() || primeira->data(Qt::UserRole).toInt() != item.codigo
        || primeira->data(papelTextoFiltro).toString() != procura) {
        PreenchimentoEmLote::antesDeMudar(m_tabela, 0);
        // The clone keeps the text and look of the cell. setItem takes ownership of it and deletes
        // the old item, so primeira must not be used afterwards.
        auto* nova = primeira->clone();
        nova->setData(Qt::UserRole, item.codigo);
        nova->setData(papelTextoFiltro, procura);
        m_tabela->setItem(linha, 0, nova);
    }
    trocarCelula(m_tabela, linha, 1, item.tipo_rotulo.isEmpty() ? item.tipo : item.tipo_rotulo);
    trocarCelula(m_tabela, linha, 2, item.endereco);

    QString status;
    QColor cor;
    switch (estado) {
    case Online:
        status = tr("online");
        cor = m_tema.sucesso;
        break;
    case Offline:
        status = tr("OFFLINE");
        cor = m_tema.erro;
        break;
    default:
        status = tr("sem dado");
        cor = m_tema.neutro;
        break;
    }
    // The cell is made here once with its bold font, since the call below passes only a text and a
    // colour.
    if (!m_tabela->item(linha, 3)) {
        PreenchimentoEmLote::antesDeMudar(m_tabela, 3);
        auto* celula = new QTableWidgetItem;
        QFont fonte = celula->font();
        fonte.setWeight(QFont::DemiBold);
        celula->setFont(fonte);
        m_tabela->setItem(linha, 3, celula);
    }
    trocarCelula(m_tabela, linha, 3, status, cor);
    for (int c : {4, 5}) {
        const double v = c == 4 ? item.cpu : item.memoria;
        // The key -1 puts devices without a reading below those at 0%.
        if (v < 0)
            trocarCelulaNumerica(m_tabela, linha, c, QStringLiteral("—"), -1);
        else
            trocarCelulaNumerica(m_tabela, linha, c, QString::number(v, 'g', 6) + QLatin1Char('%'), v);
    }
    // A sample is greyed when it is over 15 minutes old: 900 s still has the normal colour, 901 s
    // doesn't. A device never sampled is greyed too.
    const bool apagada = item.idade_seg < 0 || item.idade_seg > 900;
    // A device never sampled gets the key 1e9 seconds, about 31 years, so it sorts as the oldest
    // and not as the newest, which its negative age would make it.
    trocarCelulaNumerica(m_tabela, linha, 6, textoIdadePainel(item.idade_seg),
                         item.idade_seg < 0 ? 1e9 : item.idade_seg, apagada ? m_tema.neutro : QColor());
}

// The state counts cover the whole list, whatever the filter hides, and zero counts are left out.
// Five devices, three online and two offline, with two rows visible, give 5, 3 online, 2 OFFLINE
// and "mostrando 2".
void TelaPainel::atualizarResumo()
{
    if (!m_recebido)
        return; // "carregando…" até a primeira lista
    QStringList partes;
    partes << tr("%1 dispositivo(s)").arg(m_itens.size());
    if (m_online > 0)
        partes << tr("%1 online").arg(m_online);
    if (m_offline > 0)
        partes << tr("%1 OFFLINE").arg(m_offline);
    if (m_semDado > 0)
        partes << tr("%1 sem dado").arg(m_semDado);
    const int mostrando = m_barraFiltro->visiveis();
    if (mostrando != m_itens.size())
        partes << tr("mostrando %1").arg(mostrando);
    m_rotuloResumo->setText(partes.join(QStringLiteral("   ·   ")));
}

// Keeps the device combo in step with the list, sorted by name, and then asks for the chart
// series. It runs on each new list, so the charts are refreshed even when the combo stays the
// same.
void TelaPainel::preencherDispositivos()
{
    QList<QPair<QString, int>> ordem;
    ordem.reserve(m_itens.size());
    for (const ItemPainel& item : std::as_const(m_itens))
        ordem.append({item.nome, item.codigo});
    std::sort(ordem.begin(), ordem.end(),
              [](const QPair<QString, int>& a, const QPair<QString, int>& b) { return a.first < b.first; });
    // A mesma lista de antes (o caso de toda atualização): a escolha continua e
    // a caixa não é refeita.
    if (ordem != m_ordemDispositivos || m_comboDispositivo->count() != ordem.size()) {
        // The choice is remembered by code, since its position may differ in the new list; 0
        // stands for no earlier choice.
        const int anterior = m_comboDispositivo->currentIndex() >= 0 ? m_comboDispositivo->currentData().toInt() : 0;
        // clear, the first addItem and setCurrentIndex can each change the index and would each
        // send a request. With signals blocked, only the call at the end does.
        const QSignalBlocker bloqueio(m_comboDispositivo);
        m_comboDispositivo->clear();
        int escolhido = -1;
        int primeiroOnline = -1;
        QHash<int, QString> status;
        for (const ItemPainel& item : std::as_const(m_itens))
            status.insert(item.codigo, item.status);
        for (int i = 0; i < ordem.size(); ++i) {
            m_comboDispositivo->addItem(ordem.at(i).first, ordem.at(i).second);
            if (escolhido < 0 && anterior != 0 && ordem.at(i).second == anterior)
                escolhido = i;
            if (primeiroOnline < 0 && status.value(ordem.at(i).second) == QLatin1String("online"))
                primeiroOnline = i;
        }
        // The earlier device wins if it is still listed, then the first online one by name, then
        // the first entry.
        if (escolhido < 0)
            escolhido = primeiroOnline >= 0 ? primeiroOnline : 0;
        if (m_comboDispositivo->count() > 0)
            m_comboDispositivo->setCurrentIndex(escolhido);
        m_ordemDispositivos = ordem;
    }
    if (m_comboDispositivo->count() > 0)
        carregarGraficos();
}

// Asks for the series of the chosen device and window. An empty combo gives code 0, for which
// nothing is requested.
void TelaPainel::carregarGraficos()
{
    const int codigo = m_comboDispositivo->currentData().toInt();
    const int horas = m_comboHoras->currentData().toInt();
    if (codigo < 1)
        return;
    m_api->buscarSeries(codigo, horas);
}

void TelaPainel::aoReceberSeries(const SeriesDispositivo& series)
{
    // The user may have changed a combo while the request was under way. An answer for 6 hours
    // that arrives after 24 was picked is dropped, or it would draw curves that don't fit the
    // selection.
    if (series.dispositivo != m_comboDispositivo->currentData().toInt()
        || series.horas != m_comboHoras->currentData().toInt())
        return;
    m_graficoCpu->definirSerie(series.cpu, tr("CPU (%)"), 0, QColor(QStringLiteral("#1d4ed8")));
    m_graficoMemoria->definirSerie(series.memoria, tr("Memória (%)"), 0, QColor(QStringLiteral("#16a34a")));
    m_graficoTrafego->definirSeries(series.trafego_entrada, tr("Entrada"), QColor(QStringLiteral("#0891b2")),
                                    series.trafego_saida, tr("Saída"), QColor(QStringLiteral("#dc2626")),
                                    tr("Tráfego (bps) — entrada e saída"), 1);
}

// Rebuilds the alert list from scratch on each answer. Empty fields are skipped so that no
// separator stands alone; the message is always included.
void TelaPainel::aoReceberAlertas(const QList<Alerta>& alertas)
{
    m_listaAlertas->clear();
    m_rotuloAlertas->setText(alertas.isEmpty() ? tr("Alertas — nenhum em aberto")
                                               : tr("Alertas — %1 em aberto").arg(alertas.size()));
    for (const Alerta& alerta : alertas) {
        QStringList partes;
        if (!alerta.dispositivo.isEmpty())
            partes << alerta.dispositivo;
        partes << alerta.mensagem;
        if (!alerta.local.isEmpty())
            partes << alerta.local;
        if (!alerta.idade.isEmpty())
            partes << alerta.idade;
        // Giving the list as parent adds the item to it and makes the list its owner.
        auto* item = new QListWidgetItem(partes.join(QStringLiteral("  ·  ")), m_listaAlertas);
        item->setData(Qt::UserRole, alerta.dispositivo_codigo);
        item->setData(Qt::UserRole + 1, alerta.dispositivo);
        if (alerta.severidade == QLatin1String("critico")) {
            item->setForeground(m_tema.erro);
            QFont fonte = item->font();
            fonte.setWeight(QFont::DemiBold);
            item->setFont(fonte);
        } else {
            item->setForeground(m_tema.texto);
        }
    }
}

void TelaPainel::aplicarTema(const Tema& tema)
{
    m_tema = tema;
    for (GraficoSerie* g : {m_graficoCpu, m_graficoMemoria, m_graficoTrafego})
        g->aplicarTema(tema);
    setStyleSheet(QStringLiteral("QWidget { background: %1; color: %2; }QTableWidget, QListWidget { background: %3; "
                                 "alternate-background-color: %4;  color: %2; gridline-color: %5; border: 1px solid "
                                 "%5; border-radius: 6px; }QHeaderView::section { background: %4; color: %2; border: "
                                 "0;  border-bottom: 1px solid %5; padding: 5px; }QLineEdit { background: %3; color: "
                                 "%2; border: 1px solid %5;  border-radius: 6px; padding: 4px 8px; }")
                      .arg(tema.fundo.name(), tema.texto.name(), tema.superficie.name(),
                           tema.superficieAlternada.name(), tema.borda.name()));
    // State and age colours are stored in the cells, out of the style sheet's reach, so the table
    // is written again from m_itens. Before the first list this does nothing visible, as m_itens
    // is empty.
    preencherTabela();
}

} // namespace kr
