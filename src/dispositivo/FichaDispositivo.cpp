// Moldura da ficha: cabeçalho, abas por id, histórico, relógios, tema e o
// resumo ao vivo que a janela principal entrega.
#include "FichaDispositivo.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "agente/PainelAgenteIA.h"
#include "dispositivo/CartaoMetrica.h"
#include "nucleo/ClienteApi.h"
#include "widgets/GraficoSerie.h"

namespace kr {

// The order matters: aplicarTema dereferences widgets that montar creates, and the series signal
// is connected before recarregar asks for the first history. The API pointer is used right away
// and has to be valid.
FichaDispositivo::FichaDispositivo(ClienteApi* api, const No& no, const Tema& tema, QWidget* parent)
    : QDialog(parent)
    , m_api(api)
    , m_codigo(no.codigo)
    , m_no(no)
    , m_tema(tema)
{
    setObjectName(QStringLiteral("fichaDispositivo"));
    setWindowTitle(m_no.nome);
    resize(880, 620);
    setModal(false);
    // Closing destroys the dialog, so it must be created with new, and whoever keeps a pointer to
    // it must expect it to vanish.
    setAttribute(Qt::WA_DeleteOnClose);
    m_podeEditar = m_api->sessao().pode(QStringLiteral("dispositivos"), QStringLiteral("editar"));
    montar();
    aplicarTema(tema);
    connect(m_api, &ClienteApi::seriesRecebidas, this, &FichaDispositivo::aoReceberSeries);
    recarregar();
}

FichaDispositivo::~FichaDispositivo() = default;

// The values are stored as well as applied because montar reads the stored ones. A timer already
// running starts counting again with its new interval.
void FichaDispositivo::definirIntervalos(const Intervalos& intervalos)
{
    m_intervalos = intervalos;
    m_timerVivo.setInterval(intervalos.vivo);
    m_timerIdade.setInterval(intervalos.idade);
    m_timerReleitura.setInterval(intervalos.releitura);
    m_timerMemoria.setInterval(intervalos.memoria);
}

void FichaDispositivo::definirRelogio(std::function<qint64()> relogio)
{
    m_relogio = std::move(relogio);
}

qint64 FichaDispositivo::agora() const
{
    // An empty function falls back to the system clock, so passing one to definirRelogio undoes a
    // replaced clock.
    return m_relogio ? m_relogio() : QDateTime::currentMSecsSinceEpoch();
}

// Allows one request in flight per `tipo`. A second call with the same key sends nothing and
// returns false, so timers and tab changes can ask freely without piling up requests; its `aoOk`
// is dropped, not queued. The path is not part of the key, so two different paths under one key
// also exclude each other.
bool FichaDispositivo::consultarUmaVez(const QString& tipo, const QString& caminho, const QString& oQue,
                                       const std::function<void(const QJsonObject&)>& aoOk)
{
    if (m_pendentes.contains(tipo))
        return false;
    // Marked before sending, so that even a callback running during the call would find the key to
    // remove.
    m_pendentes.insert(tipo);
    // The key and the callback are captured by copy, because the caller's references may be gone
    // when the reply arrives.
    m_api->consultarApp(
        caminho,
        [this, tipo, aoOk](const QJsonObject& resposta) {
            // Released before the callback runs, so the callback may itself start a new query of
            // the same kind. The failure path releases the key too, otherwise one error would
            // block that kind for the life of the dialog.
            m_pendentes.remove(tipo);
            aoOk(resposta);
        },
        oQue, this, [this, tipo](const QString&) { m_pendentes.remove(tipo); });
    return true;
}

// Builds the whole window once. The header comes first because later steps use its widgets: the
// assistant panel writes its notices to the status label, and the period box and refresh button
// move to the history page.
void FichaDispositivo::montar()
{
    auto* coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(14, 12, 14, 12);
    coluna->setSpacing(10);

    auto* cabecalho = new QHBoxLayout;
    auto* textos = new QVBoxLayout;
    m_rotuloTitulo = new QLabel(m_no.nome, this);
    m_rotuloTitulo->setObjectName(QStringLiteral("tituloFicha"));
    m_rotuloTitulo->setTextFormat(Qt::PlainText);
    QFont fonte = m_rotuloTitulo->font();
    fonte.setPixelSize(17);
    fonte.setWeight(QFont::DemiBold);
    m_rotuloTitulo->setFont(fonte);
    // Blank parts are skipped, so a device without a type shows just its address, with no stray
    // separator.
    QStringList sub;
    for (const QString& parte : {m_no.tipo, m_no.endereco})
        if (!parte.isEmpty())
            sub << parte;
    m_rotuloSubtitulo = new QLabel(sub.join(QStringLiteral(" · ")), this);
    m_rotuloSubtitulo->setObjectName(QStringLiteral("subtituloFicha"));
    m_rotuloSubtitulo->setTextFormat(Qt::PlainText);
    m_rotuloEstado = new QLabel(this);
    m_rotuloEstado->setObjectName(QStringLiteral("estadoFicha"));
    m_rotuloEstado->setTextFormat(Qt::PlainText);
    m_rotuloEstado->setWordWrap(true);
    textos->addWidget(m_rotuloTitulo);
    textos->addWidget(m_rotuloSubtitulo);
    textos->addWidget(m_rotuloEstado);
    cabecalho->addLayout(textos);
    cabecalho->addStretch();

    m_comboPeriodo = new QComboBox(this);
    m_comboPeriodo->setObjectName(QStringLiteral("comboPeriodo"));
    m_comboPeriodo->addItem(tr("última hora"), 1);
    m_comboPeriodo->addItem(tr("últimas 6 horas"), 6);
    m_comboPeriodo->addItem(tr("últimas 24 horas"), 24);
    // Chosen before the signal is connected, so the initial 24 hours don't trigger a fetch here;
    // the constructor makes the first one through recarregar.
    m_comboPeriodo->setCurrentIndex(2);
    connect(m_comboPeriodo, qOverload<int>(&QComboBox::currentIndexChanged), this, &FichaDispositivo::aoTrocarJanela);
    m_botaoAtualizar = new QPushButton(tr("Atualizar"), this);
    m_botaoAtualizar->setObjectName(QStringLiteral("botaoAtualizarHistorico"));
    connect(m_botaoAtualizar, &QPushButton::clicked, this, &FichaDispositivo::recarregar);

    coluna->addLayout(cabecalho);
    m_abas = new QTabWidget(this);
    m_abas->setObjectName(QStringLiteral("abasFicha"));
    // Records where each tab landed under its id. The rest of the class looks positions up through
    // this map, so tabs can be reordered here without touching the code that selects or compares
    // them.
    auto adicionar = [this](int id, QWidget* pagina, const QString& texto) {
        m_indiceAbas.insert(id, m_abas->addTab(pagina, texto));
    };

    adicionar(Geral, montarAbaGeral(), tr("Geral"));

    auto* paginaInterfaces = new QWidget(m_abas);
    auto* colunaInterfaces = new QVBoxLayout(paginaInterfaces);
    auto* dica = new QLabel(tr("Consumo por interface (atualiza sozinho)."), paginaInterfaces);
    dica->setObjectName(QStringLiteral("suave"));
    m_abasInterfaces = new QTabWidget(paginaInterfaces);
    m_abasInterfaces->setObjectName(QStringLiteral("abasInterfaces"));
    m_abasInterfaces->setDocumentMode(true);
    colunaInterfaces->addWidget(dica);
    colunaInterfaces->addWidget(m_abasInterfaces, 1);
    adicionar(Interfaces, paginaInterfaces, tr("Interfaces"));

    m_grupoIps.pagina = new QWidget(m_abas);
    montarGrupoInventario(m_grupoIps, QStringLiteral("ips"),
                          {tr("IP"), tr("Máscara"), tr("Placa de rede"), tr("Origem")}, tr("Filtrar IP ou placa…"));
    adicionar(Ip, m_grupoIps.pagina, tr("IP"));

    m_grupoRotas.pagina = new QWidget(m_abas);
    montarGrupoInventario(m_grupoRotas, QStringLiteral("rotas"),
                          {tr("Destino"), tr("Gateway"), tr("Interface"), tr("Distância"), tr("Origem"), tr("Estado")},
                          tr("Filtrar destino, gateway ou interface…"));
    adicionar(Rotas, m_grupoRotas.pagina, tr("Rotas"));

    m_grupoWifi.pagina = new QWidget(m_abas);
    auto* colunaWifi = new QVBoxLayout(m_grupoWifi.pagina);
    colunaWifi->setContentsMargins(0, 6, 0, 0);
    auto* linhaSinal = new QHBoxLayout;
    m_botaoSinal = new QPushButton(tr("🔄 Atualizar sinal"), m_grupoWifi.pagina);
    m_botaoSinal->setObjectName(QStringLiteral("botaoSinal"));
    m_botaoSinal->setToolTip(tr("Pede a leitura do sinal agora — para alinhar antena sem esperar o ciclo do coletor."));
    connect(m_botaoSinal, &QPushButton::clicked, this, &FichaDispositivo::pedirAtualizacaoSinal);
    m_avisoSinal = new QLabel(m_grupoWifi.pagina);
    m_avisoSinal->setObjectName(QStringLiteral("avisoSinal"));
    m_avisoSinal->setTextFormat(Qt::PlainText);
    linhaSinal->addWidget(m_botaoSinal);
    linhaSinal->addWidget(m_avisoSinal);
    linhaSinal->addStretch();
    colunaWifi->addLayout(linhaSinal);
    m_resumoWifi = new QWidget(m_grupoWifi.pagina);
    m_resumoWifi->setObjectName(QStringLiteral("resumoWifi"));
    auto* linhaResumo = new QHBoxLayout(m_resumoWifi);
    linhaResumo->setContentsMargins(0, 0, 0, 0);
    linhaResumo->setSpacing(6);
    // Starts hidden, so an empty summary row takes no space in the layout.
    m_resumoWifi->hide();
    colunaWifi->addWidget(m_resumoWifi);
    montarGrupoInventario(m_grupoWifi, QStringLiteral("wifi"),
                          {tr("Cliente"), tr("Rádio"), tr("Sinal"), tr("Remoto"), tr("SNR"), tr("Aproveitamento (CCQ)"),
                           tr("Passando agora (↓ / ↑)"), tr("Taxa negociada"), tr("Passou (TX / RX)"), tr("Conectado")},
                          tr("Filtrar cliente, MAC ou rádio…"));
    adicionar(Wifi, m_grupoWifi.pagina, tr("WiFi"));
    m_timerReleitura.setInterval(m_intervalos.releitura);
    connect(&m_timerReleitura, &QTimer::timeout, this, &FichaDispositivo::aoReleitura);
    // Hidden rather than removed: a hidden tab keeps its position, so the indices already recorded
    // stay right.
    m_abas->setTabVisible(indiceDe(Wifi), false);

    auto* paginaHistorico = new QWidget(m_abas);
    auto* grade = new QGridLayout(paginaHistorico);
    grade->setSpacing(10);
    grade->setContentsMargins(4, 8, 4, 4);
    m_graficoCpu = new GraficoSerie(paginaHistorico);
    m_graficoCpu->setObjectName(QStringLiteral("graficoCpu"));
    m_graficoMemoria = new GraficoSerie(paginaHistorico);
    m_graficoMemoria->setObjectName(QStringLiteral("graficoMemoria"));
    m_graficoEntrada = new GraficoSerie(paginaHistorico);
    m_graficoEntrada->setObjectName(QStringLiteral("graficoEntrada"));
    m_graficoSaida = new GraficoSerie(paginaHistorico);
    m_graficoSaida->setObjectName(QStringLiteral("graficoSaida"));
    grade->addWidget(m_graficoCpu, 0, 0);
    grade->addWidget(m_graficoMemoria, 0, 1);
    grade->addWidget(m_graficoEntrada, 1, 0);
    grade->addWidget(m_graficoSaida, 1, 1);
    auto* linhaPeriodo = new QHBoxLayout;
    linhaPeriodo->addWidget(new QLabel(tr("Período"), paginaHistorico));
    // Both were created as children of the dialog; as children of this page they appear only with
    // the history tab.
    m_comboPeriodo->setParent(paginaHistorico);
    m_botaoAtualizar->setParent(paginaHistorico);
    linhaPeriodo->addWidget(m_comboPeriodo);
    linhaPeriodo->addWidget(m_botaoAtualizar);
    linhaPeriodo->addStretch();
    grade->addLayout(linhaPeriodo, 2, 0, 1, 2);
    adicionar(Historico, paginaHistorico, tr("Histórico"));

    m_painelAgente = new PainelAgenteIA(m_api, m_codigo, m_no.nome, m_tema, m_abas);
    m_painelAgente->setObjectName(QStringLiteral("painelAgente"));
    // The notice replaces the status text in the header and lasts until the next definirEstado
    // call writes over it.
    connect(m_painelAgente, &PainelAgenteIA::aviso, m_rotuloEstado, &QLabel::setText);
    adicionar(AssistenteIa, m_painelAgente, tr("Assistente de IA"));

    adicionar(MemoriaIa, montarAbaMemoria(), tr("Memória IA"));
    m_timerMemoria.setInterval(m_intervalos.memoria);
    connect(&m_timerMemoria, &QTimer::timeout, this, &FichaDispositivo::carregarMemoriaIa);

    adicionar(Consumo, montarAbaConsumo(), tr("Consumo"));

    // Connected after all tabs exist, because adding the first tab already emits currentChanged
    // and would start a load in a half-built window.
    connect(m_abas, &QTabWidget::currentChanged, this, &FichaDispositivo::aoTrocarAba);
    coluna->addWidget(m_abas, 1);
}

// Loads a tab's data when it is opened, so tabs never visited cost no request here. Tabs without a
// branch, such as general and history, get their data by other routes.
void FichaDispositivo::aoTrocarAba(int indice)
{
    // QTabWidget reports -1 when no tab is current.
    if (indice < 0)
        return;
    if (indice == indiceDe(MemoriaIa))
        carregarMemoriaIa();
    else if (indice == indiceDe(Interfaces))
        carregarInterfaces();
    else if (indice == indiceDe(Consumo))
        carregarEnlacesConsumo();
    else if (indice == indiceDe(Ip) || indice == indiceDe(Rotas) || indice == indiceDe(Wifi))
        carregarInventario();
}

// Refreshes the live data on each tick, and the inventory only while one of its tabs is in view.
void FichaDispositivo::aoTiqueVivo()
{
    carregarVivo();
    // While the re-reading timer runs, aoReleitura is called on its own schedule, so this tick
    // leaves the inventory alone.
    if (m_timerReleitura.isActive())
        return;
    const int atual = m_abas->currentIndex();
    if (atual == indiceDe(Ip) || atual == indiceDe(Rotas) || atual == indiceDe(Wifi))
        carregarInventario();
}

// Asks for the history of the chosen period. The answer arrives through the seriesRecebidas
// signal, and the button stays disabled until aoReceberSeries accepts a reply, which prevents
// repeated clicks. The period box remains usable, so a second request can start before the first
// is answered.
void FichaDispositivo::recarregar()
{
    m_botaoAtualizar->setEnabled(false);
    m_botaoAtualizar->setText(tr("Atualizando…"));
    m_api->buscarSeries(m_codigo, m_comboPeriodo->currentData().toInt());
}

void FichaDispositivo::aoTrocarJanela()
{
    recarregar();
}

void FichaDispositivo::aoReceberSeries(const SeriesDispositivo& series)
{
    // The signal comes from the shared client and may carry another device's series or an outdated
    // period. If the user goes from 24 to 6 hours while the first request is pending, the 24-hour
    // reply is dropped and the button waits for the 6-hour one.
    if (series.dispositivo != m_codigo || series.horas != m_comboPeriodo->currentData().toInt())
        return;
    m_botaoAtualizar->setEnabled(true);
    m_botaoAtualizar->setText(tr("Atualizar"));
    m_graficoCpu->definirSerie(series.cpu, tr("CPU"), 0, QColor(QStringLiteral("#1d4ed8")));
    m_graficoMemoria->definirSerie(series.memoria, tr("Memória"), 0, QColor(QStringLiteral("#16a34a")));
    m_graficoEntrada->definirSerie(series.trafego_entrada, tr("Tráfego de entrada (RX)"), 1,
                                   QColor(QStringLiteral("#0891b2")));
    m_graficoSaida->definirSerie(series.trafego_saida, tr("Tráfego de saída (TX)"), 1,
                                 QColor(QStringLiteral("#dc2626")));
}

// Rebuilds the status line from scratch on each call, joining only the parts that have data. An
// empty status means no reading at all and skips the measurements; a status other than online or
// offline counts as missing data but still shows them.
void FichaDispositivo::definirEstado(const Estado& estado)
{
    QColor cor;
    if (estado.status.isEmpty()) {
        m_rotuloEstado->setText(tr("sem dado (o Coletor pode estar parado)"));
        cor = m_tema.neutro;
    } else {
        QStringList partes;
        // "sem_dado" (e qualquer outro estado) não é desligado: é falta de dado.
        if (estado.status == QLatin1String("online")) {
            partes << tr("online");
            cor = m_tema.sucesso;
        } else if (estado.status == QLatin1String("offline")) {
            partes << tr("OFFLINE");
            cor = m_tema.erro;
        } else {
            partes << tr("sem dado");
            cor = m_tema.neutro;
        }
        // A negative number marks a missing measurement, so zero is real and shown as "0 ms".
        // Format 'g' drops trailing zeros: 12.50 appears as "12.5".
        if (estado.latencia >= 0)
            partes << tr("%1 ms").arg(QString::number(estado.latencia, 'g', 6));
        if (estado.cpu >= 0)
            partes << tr("CPU %1%").arg(QString::number(estado.cpu, 'g', 6));
        if (estado.memoria >= 0)
            partes << tr("RAM %1%").arg(QString::number(estado.memoria, 'g', 6));
        if (estado.idade_seg >= 0)
            partes << tr("amostra de %1 s atrás").arg(estado.idade_seg);
        m_rotuloEstado->setText(partes.join(QStringLiteral("  ·  ")));
    }
    m_rotuloEstado->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(cor.name()));
}

// Selects a tab by id, and an unknown id is ignored. A real change goes through aoTrocarAba and
// loads the tab's data; asking for the tab already in view emits no signal and loads nothing.
void FichaDispositivo::mostrarAba(int aba)
{
    const int indice = m_indiceAbas.value(aba, -1);
    if (indice >= 0 && indice < m_abas->count())
        m_abas->setCurrentIndex(indice);
}

void FichaDispositivo::perguntarAoAssistente(const QString& pedido)
{
    // The tab is brought forward before the question is sent, so the user sees the conversation
    // from its start.
    mostrarAba(AssistenteIa);
    if (m_painelAgente)
        m_painelAgente->perguntar(pedido);
}

// Recolours the window and passes the theme on to the charts, cards and assistant panel, which
// keep colours of their own. The charts and subtitle are used without a null test, so montar must
// have run.
void FichaDispositivo::aplicarTema(const Tema& tema)
{
    m_tema = tema;
    const QColor suave = tema.textoSuave;
    // Written as rgba because name() returns only "#rrggbb", which has no room for the 0.45
    // opacity.
    const QString desabilitado =
        QStringLiteral("rgba(%1,%2,%3,0.45)").arg(suave.red()).arg(suave.green()).arg(suave.blue());
    const QString base =
        QStringLiteral(
            "QDialog { background: %1; }QLabel { color: %2; }QComboBox, QPushButton { background: %3; color: "
            "%2; border: 1px solid %4;  border-radius: 6px; padding: 4px 10px; }QPushButton:hover { "
            "border-color: %5; }QPushButton:disabled { color: %6; }")
            .arg(tema.fundo.name(), tema.texto.name(), tema.superficie.name(), tema.borda.name(), tema.primaria.name(),
                 desabilitado);
    m_rotuloSubtitulo->setStyleSheet(QStringLiteral("color: %1;").arg(suave.name()));
    for (GraficoSerie* g : {m_graficoCpu, m_graficoMemoria, m_graficoEntrada, m_graficoSaida})
        g->aplicarTema(tema);
    if (m_painelAgente)
        m_painelAgente->aplicarTema(tema);
    for (CartaoMetrica* c : {m_cartaoCpu, m_cartaoMemoria, m_cartaoArmazenamento, m_cartaoLatencia})
        if (c)
            c->aplicarTema(tema);
    // Kept as a separate string with its own numbering: here %2 is the soft text colour, while in
    // the base sheet it is the main one. The two are joined only after each has been filled in.
    const QString extra =
        QStringLiteral("QLabel#secao { color: %1; font-weight: 700; margin-top: 6px; }QLabel#suave, QLabel#avisoSinal, "
                       "QLabel#contagemInventario, QLabel#vazioInventario, QLabel#rodapeInventario { color: %2; }")
            .arg(tema.texto.name(), suave.name());
    // Set on the dialog, the sheet reaches all its child widgets, and the #name selectors pick out
    // labels by object name. Renaming one of those objects would silently lose its style.
    setStyleSheet(base + extra);
}

} // namespace kr
