// Barra do mapa: seletor de rede com contagens e bolinhas de estado, controles
// da vista, botões de modo e os seus avisos, e a legenda.
#include "JanelaPrincipal.h"

#include <algorithm>
#include <utility>

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>

#include "RegrasBotoesEdicao.h"
#include "ResumoRedes.h"
#include "nucleo/ClienteApi.h"
#include "widgets/CaixaAjustadaAosTextos.h"
#include "widgets/LayoutFluxo.h"

namespace kr {

namespace {

constexpr int papelStatus = Qt::UserRole + 1; // estado da bolinha já desenhada no item

// Draws a 10-pixel circle inside a 12-pixel transparent square; the one-pixel margin keeps the
// smoothed edge from being cut.
QIcon bolinha(const char* cor)
{
    QPixmap px(12, 12);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(QLatin1String(cor)));
    p.drawEllipse(QRectF(1, 1, 10, 10));
    return QIcon(px);
}

// The three icons are built on the first call and then reused. Being local statics, they aren't
// created before the application object, which QPixmap requires. A status other than "online" or
// "offline" gets the grey one.
const QIcon& iconeDoStatus(const QString& status)
{
    static const QIcon online = bolinha("#16a34a");
    static const QIcon offline = bolinha("#dc2626");
    static const QIcon semDado = bolinha("#6b7280");
    if (status == QLatin1String("online"))
        return online;
    if (status == QLatin1String("offline"))
        return offline;
    return semDado;
}

QPushButton* criarBotao(const QString& texto, const QString& nome, bool marcavel, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setCheckable(marcavel);
    return b;
}

// An empty hint leaves the button's previous tooltip in place, so the texts set in montarBarraMapa
// survive unless the rules supply another one.
void aplicar(QPushButton* botao, const EstadoBotao& e)
{
    botao->setVisible(e.visivel);
    botao->setEnabled(e.habilitado);
    if (!e.dica.isEmpty())
        botao->setToolTip(e.dica);
}

} // namespace

// Draws a small globe: an outer circle, a narrow ellipse from x 3.5 to 8.5, centred on 6 like the
// circle, and a horizontal line through the middle. The selector uses it when first built and
// again at each refill.
QIcon JanelaPrincipal::iconeTodasAsRedes()
{
    QPixmap px(12, 12);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(QStringLiteral("#3b82f6")), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(1, 1, 10, 10));
    p.drawEllipse(QRectF(3.5, 1, 5, 10));
    p.drawLine(QPointF(1, 6), QPointF(11, 6));
    return QIcon(px);
}

// One arg call fills both %1 markers, so background and border share the colour. The colour is
// also kept as a property, readable without parsing the style sheet.
QLabel* JanelaPrincipal::criarSeloLegenda(const QString& texto, const QString& cor, QWidget* pai)
{
    auto* selo = new QLabel(texto, pai);
    selo->setStyleSheet(QStringLiteral("QLabel { background: %1; color: #ffffff; border: 1px solid %1; "
                                       "border-radius: 9px;  padding: 1px 8px; font-weight: 600; }")
                            .arg(cor));
    selo->setProperty("kr_cor", cor);
    return selo;
}

// Builds the whole bar and returns it for the page's layout. The canvas must exist already, since
// several buttons start from its state and connect to it. Buttons that mirror the canvas are
// marked before they are connected, so building the bar doesn't send commands or show messages.
QWidget* JanelaPrincipal::montarBarraMapa(QWidget* pagina)
{
    m_barraMapa = new QWidget(pagina);
    m_barraMapa->setObjectName(QStringLiteral("barraMapa"));
    auto* fluxo = new LayoutFluxo(m_barraMapa, 6, 4);
    fluxo->setContentsMargins(6, 4, 6, 4);

    auto* grupoSeletor = new QWidget(m_barraMapa);
    auto* linhaSeletor = new QHBoxLayout(grupoSeletor);
    linhaSeletor->setContentsMargins(0, 0, 0, 0);
    linhaSeletor->setSpacing(6);
    linhaSeletor->addWidget(new QLabel(tr("Rede:"), grupoSeletor));
    // Da largura dos nomes; os ícones que cada consulta troca não a medem de novo.
    m_seletorRede = new CaixaAjustadaAosTextos(grupoSeletor);
    m_seletorRede->setObjectName(QStringLiteral("seletorRede"));
    // Added before the connection below. The first item of an empty combo becomes current and
    // emits currentIndexChanged, which would run aoMudarSeletor before the buttons exist and
    // overwrite the remembered network.
    m_seletorRede->addItem(iconeTodasAsRedes(), tr("Todas as redes"), codigoTodasAsRedes);
    linhaSeletor->addWidget(m_seletorRede);
    connect(m_seletorRede, &QComboBox::currentIndexChanged, this, &JanelaPrincipal::aoMudarSeletor);

    auto* botaoReajustar = criarBotao(tr("Reajustar"), QStringLiteral("botaoReajustar"), false, m_barraMapa);
    botaoReajustar->setToolTip(tr("Enquadra tudo na tela e esquece o zoom guardado desta rede."));
    connect(botaoReajustar, &QPushButton::clicked, m_telaMapa, &TelaMapa::reajustar);

    auto* botaoMais = criarBotao(tr("+"), QStringLiteral("botaoAproximar"), false, m_barraMapa);
    botaoMais->setToolTip(tr("Aproximar"));
    botaoMais->setMinimumWidth(40);
    connect(botaoMais, &QPushButton::clicked, this, [this]() { m_telaMapa->aplicarZoom(1.2); });
    auto* botaoMenos = criarBotao(tr("−"), QStringLiteral("botaoAfastar"), false, m_barraMapa);
    botaoMenos->setToolTip(tr("Afastar"));
    botaoMenos->setMinimumWidth(40);
    // The inverse of the zoom-in factor, so one step in and one step out return to the same scale:
    // 1.2 × (1 / 1.2) = 1.
    connect(botaoMenos, &QPushButton::clicked, this, [this]() { m_telaMapa->aplicarZoom(1 / 1.2); });

    m_botaoMinimapa = criarBotao(tr("Minimapa"), QStringLiteral("botaoMinimapa"), true, m_barraMapa);
    m_botaoMinimapa->setChecked(m_telaMapa->minimapaVisivel());
    m_botaoMinimapa->setToolTip(
        tr("Mostra/esconde o minimapa (a janelinha do canto).\nClique ou arraste dentro dele para mover a visão; "
           "arraste pela barra de título para colocá-lo onde quiser (duplo-clique na barra volta ao canto)."));
    connect(m_botaoMinimapa, &QPushButton::toggled, m_telaMapa, &TelaMapa::definirMinimapaVisivel);
    // The other direction of the link: the canvas can change the minimap by itself, and the button
    // follows. Its signals are blocked so it doesn't send the same value back.
    connect(m_telaMapa, &TelaMapa::minimapaMudou, this, [this](bool visivel) {
        if (m_botaoMinimapa->isChecked() == visivel)
            return;
        const bool antes = m_botaoMinimapa->blockSignals(true);
        m_botaoMinimapa->setChecked(visivel);
        m_botaoMinimapa->blockSignals(antes);
    });

    m_botaoMover = criarBotao(tr("✋ Mover"), QStringLiteral("botaoMover"), true, m_barraMapa);
    m_botaoMover->setChecked(m_telaMapa->modoMover());
    m_botaoMover->setToolTip(tr("Ligado: arrastar o fundo move o mapa.\nDesligado (padrão): arrastar o fundo "
                                "SELECIONA vários itens.\nSempre movem o mapa: botão do meio do mouse ou ESPAÇO + "
                                "arrastar."));
    connect(m_botaoMover, &QPushButton::toggled, this, [this](bool ligado) {
        m_telaMapa->definirModoMover(ligado);
        mostrarStatus(ligado ? tr("Modo Mover: arraste o fundo para deslocar o mapa (desligue para voltar a "
                                  "selecionar vários).")
                             : tr("Arrastar o fundo agora SELECIONA vários itens (retângulo)."),
                      6000);
    });

    m_botaoTelaCheia = criarBotao(tr("Tela cheia"), QStringLiteral("botaoTelaCheia"), true, m_barraMapa);
    m_botaoTelaCheia->setToolTip(tr("Só o mapa no monitor inteiro (Esc ou o próprio botão volta)."));
    connect(m_botaoTelaCheia, &QPushButton::toggled, this, &JanelaPrincipal::definirTelaCheia);

    m_separadorEdicao = new QFrame(m_barraMapa);
    m_separadorEdicao->setObjectName(QStringLiteral("separadorEdicao"));
    m_separadorEdicao->setFrameShape(QFrame::VLine);
    m_separadorEdicao->setFrameShadow(QFrame::Sunken);

    m_botaoDispositivo = criarBotao(tr("Dispositivo"), QStringLiteral("botaoDispositivo"), true, m_barraMapa);
    m_botaoDispositivo->setToolTip(tr("Cadastrar um dispositivo no mapa: clique aqui e depois no LUGAR do mapa onde "
                                      "ele deve nascer (Esc cancela)."));
    m_botaoObjeto = criarBotao(tr("Objeto"), QStringLiteral("botaoObjeto"), true, m_barraMapa);
    m_botaoObjeto->setToolTip(tr("Adicionar um objeto estático (só liga links, não monitora): clique aqui e depois "
                                 "no LUGAR do mapa (Esc cancela)."));
    m_botaoLigar = criarBotao(tr("Ligar"), QStringLiteral("botaoLigar"), true, m_barraMapa);
    m_botaoExcluir = criarBotao(tr("Excluir"), QStringLiteral("perigo"), true, m_barraMapa);
    // Pairs each button with its edit mode. aoMudarModoEdicao keeps the same list for the way
    // back, so a new mode button has to be added to both.
    const QList<QPair<QPushButton*, TelaMapa::ModoEdicao>> modos{
        {m_botaoDispositivo, TelaMapa::InserirDispositivo},
        {m_botaoObjeto, TelaMapa::InserirObjeto},
        {m_botaoLigar, TelaMapa::Ligar},
        {m_botaoExcluir, TelaMapa::Excluir},
    };
    for (const auto& [botao, modo] : modos) {
        // Marking a button sets the mode on the canvas. The canvas reports it through
        // modoEdicaoMudou, and aoMudarModoEdicao then unmarks the other buttons, so exclusivity
        // comes from the canvas and not from a button group.
        connect(botao, &QPushButton::toggled, this, [this, modo = modo](bool marcado) {
            if (marcado) {
                m_telaMapa->definirModoEdicao(modo, QString());
                // O foco vai para o mapa: Esc cancela o modo já, como o aviso promete.
                m_telaMapa->setFocus(Qt::OtherFocusReason);
            } else if (m_telaMapa->modoEdicao() == modo) {
                m_telaMapa->definirModoEdicao(TelaMapa::Nenhum, QString());
            }
        });
    }
    connect(m_telaMapa, &TelaMapa::modoEdicaoMudou, this, &JanelaPrincipal::aoMudarModoEdicao);
    ligarPedidosDeExclusao();
    connect(m_telaMapa, &TelaMapa::insercaoPedida, this, &JanelaPrincipal::novoNoEm);
    // O menu "⚙ Configurações" é ligado pela tela da administração.

    auto* legenda = new QWidget(m_barraMapa);
    legenda->setObjectName(QStringLiteral("legendaDoMapa"));
    legenda->setToolTip(tr("Sem dado = o Coletor não tem amostra recente (não é offline)."));
    auto* linhaLegenda = new QHBoxLayout(legenda);
    linhaLegenda->setContentsMargins(0, 0, 0, 0);
    linhaLegenda->setSpacing(6);
    // These three colours repeat the ones in iconeDoStatus. Change both places together, or the
    // legend will disagree with the selector's dots.
    linhaLegenda->addWidget(criarSeloLegenda(tr("online"), QStringLiteral("#16a34a"), legenda));
    linhaLegenda->addWidget(criarSeloLegenda(tr("offline"), QStringLiteral("#dc2626"), legenda));
    linhaLegenda->addWidget(criarSeloLegenda(tr("sem dado"), QStringLiteral("#6b7280"), legenda));

    // This list sets the order on screen, which differs from the order of creation. The casts give
    // the initializer list a single element type.
    for (QWidget* w : {grupoSeletor, static_cast<QWidget*>(botaoMais), static_cast<QWidget*>(botaoMenos),
                       static_cast<QWidget*>(botaoReajustar), static_cast<QWidget*>(m_botaoTelaCheia),
                       static_cast<QWidget*>(m_botaoMinimapa), static_cast<QWidget*>(m_botaoMover),
                       static_cast<QWidget*>(m_separadorEdicao), static_cast<QWidget*>(m_botaoDispositivo),
                       static_cast<QWidget*>(m_botaoObjeto), static_cast<QWidget*>(m_botaoLigar),
                       static_cast<QWidget*>(m_botaoExcluir)})
        fluxo->addWidget(w);
    // No button is returned to a profile without any of the related rights.
    if (QPushButton* configuracoes = montarBotaoConfiguracoes(m_barraMapa))
        fluxo->addWidget(configuracoes);
    fluxo->adicionarEspaco(14);
    fluxo->addWidget(legenda);

    // Sets the initial visibility from the session and from the map data held so far; the
    // selector's changes call it again.
    atualizarBotoesEdicao();
    return m_barraMapa;
}

// Runs on each change of the selected network, by the user or by code. The canvas must switch
// first, because the button rules and the counters ask it which network is shown. The choice is
// also stored, to be reopened in a later session.
void JanelaPrincipal::aoMudarSeletor()
{
    const int n = m_seletorRede->currentData(Qt::UserRole).toInt();
    m_telaMapa->mostrarRede(n);
    m_telaMapa->salvarRedeAberta(n);
    atualizarBotoesEdicao();
    atualizarContadores();
}

// Rebuilds the list from a newly received map while keeping the user's selection. On the first
// fill it also reopens the remembered network. colorirSeletorRede, called below, reads m_mapa and
// not this parameter, so m_mapa must already hold the same map.
void JanelaPrincipal::preencherSeletorRede(const Mapa& mapa)
{
    // Read before clear, which would lose it. The code is kept instead of the index because
    // networks may be added, removed or reordered between two maps.
    const QVariant anterior = m_seletorRede->currentData(Qt::UserRole);
    {
        // Without the blocker, clear and the first addItem would each run aoMudarSeletor,
        // switching the canvas and storing a network nobody chose. The inner scope ends the
        // blocking before the first-fill step, which needs the signal.
        const QSignalBlocker bloqueio(m_seletorRede);
        m_seletorRede->clear();
        m_seletorRede->addItem(iconeTodasAsRedes(), tr("Todas as redes"), codigoTodasAsRedes);
        for (const Rede& rede : mapa.redes) {
            m_seletorRede->addItem(rede.nome, rede.codigo);
            m_seletorRede->setItemData(m_seletorRede->count() - 1,
                                       rede.cidade.isEmpty() ? rede.nome : tr("%1 · %2").arg(rede.nome, rede.cidade),
                                       Qt::ToolTipRole);
        }
        // "Sem rede" is offered only if some node that isn't itself a network has network code 0.
        const bool temSemRede =
            std::any_of(mapa.nos.cbegin(), mapa.nos.cend(), [](const No& no) { return !no.ehRede && no.rede == 0; });
        if (temSemRede)
            m_seletorRede->addItem(tr("Sem rede"), codigoSemRede);
        colorirSeletorRede();
        // Finds the previous network by its code. If it is no longer in the list, findData gives
        // -1 and index 0, "Todas as redes", is selected.
        const int i = anterior.isValid() ? m_seletorRede->findData(anterior, Qt::UserRole, Qt::MatchExactly) : -1;
        m_seletorRede->setCurrentIndex(i > 0 ? i : 0);
    }
    if (m_seletorPreenchido)
        return;
    m_seletorPreenchido = true;
    // -999 is the default for "nothing stored". That value, a stored 0 and a network that is no
    // longer in the list all lead to "Todas as redes".
    const int s = m_telaMapa->lerRedeAberta(-999);
    int alvo = codigoTodasAsRedes;
    if (s != -999 && s != 0 && m_seletorRede->findData(s, Qt::UserRole, Qt::MatchExactly) >= 0)
        alvo = s;
    const int i = m_seletorRede->findData(alvo, Qt::UserRole, Qt::MatchExactly);
    // Signals are active again here, so a change of index runs aoMudarSeletor and makes the canvas
    // show the remembered network. If index 0 is already right, nothing is emitted.
    if (i != m_seletorRede->currentIndex())
        m_seletorRede->setCurrentIndex(i);
}

// Updates the item texts and dots in place, without rebuilding the list, so the selection isn't
// disturbed. Each network's text carries its item count: a network with 12 items reads "Name
// (12)".
void JanelaPrincipal::colorirSeletorRede()
{
    if (!m_seletorRede || m_seletorRede->count() == 0)
        return;
    // Uma conta para todas as redes, em vez de uma por item.
    m_resumoRedes.atualizar(m_mapa, m_estados);
    const QHash<int, ResumoRede> resumo = m_resumoRedes.resumo();
    // The pointers refer to entries of m_mapa.redes and are valid while that list is unchanged, so
    // the table must not be kept beyond this call.
    QHash<int, const Rede*> redes;
    redes.reserve(m_mapa.redes.size());
    for (const Rede& r : m_mapa.redes)
        redes.insert(r.codigo, &r);
    for (int i = 0; i < m_seletorRede->count(); ++i) {
        const int d = m_seletorRede->itemData(i, Qt::UserRole).toInt();
        if (d == codigoTodasAsRedes)
            continue;
        // Codes below 1 stand for "Sem rede" in the selector, while the nodes themselves carry
        // network 0, so the summary is looked up under 0.
        const int r = d < 1 ? 0 : d;
        const ResumoRede rr = resumo.value(r);
        const Rede* rede = redes.value(r, nullptr);
        const QString nome = d < 1 ? tr("Sem rede") : (rede ? rede->nome : QString());
        const QString texto = tr("%1 (%2)").arg(nome, QString::number(rr.quantidade));
        // Writing just on a real difference avoids needless change notifications to the combo,
        // whose width follows its texts.
        if (m_seletorRede->itemText(i) != texto)
            m_seletorRede->setItemText(i, texto);
        const QString status = rr.status();
        // The drawn status is kept in the item under papelStatus. A fresh item has none, so its
        // first non-empty status draws the dot; after that the icon changes just when the status
        // does.
        if (m_seletorRede->itemData(i, papelStatus).toString() != status) {
            m_seletorRede->setItemIcon(i, iconeDoStatus(status));
            m_seletorRede->setItemData(i, status, papelStatus);
        }
    }
}

// Lets a network opened on the canvas go through the selector, so setCurrentIndex runs
// aoMudarSeletor and view, buttons and counters change together. A code not in the list is
// ignored.
void JanelaPrincipal::selecionarRedeNoSeletor(int redeCodigo)
{
    if (!m_seletorRede)
        return;
    const int i = m_seletorRede->findData(redeCodigo, Qt::UserRole, Qt::MatchExactly);
    if (i >= 0)
        m_seletorRede->setCurrentIndex(i);
}

// Gathers the session's rights, the flags that came with the map and whether all networks are
// shown, and leaves the decision to calcularBotoesEdicao. It must run again when one of these
// inputs changes. Before the canvas and buttons exist it returns at once.
void JanelaPrincipal::atualizarBotoesEdicao()
{
    if (!m_telaMapa || !m_botaoLigar)
        return;
    const Sessao& s = m_api->sessao();
    DireitosEdicao d;
    d.editarMapa = s.pode(QStringLiteral("mapa"), QStringLiteral("editar"));
    d.editarRedes = s.pode(QStringLiteral("redes"), QStringLiteral("editar"));
    d.excluirDisp = s.pode(QStringLiteral("dispositivos"), QStringLiteral("excluir"));
    d.criar = m_mapa.criar;
    d.excluir = m_mapa.excluir;
    d.criarObjeto = m_mapa.criar_objeto;
    d.todasAsRedes = m_telaMapa->redeMostrada() == codigoTodasAsRedes;
    const BotoesEdicao b = calcularBotoesEdicao(d);
    m_separadorEdicao->setVisible(b.separador);
    aplicar(m_botaoDispositivo, b.dispositivo);
    aplicar(m_botaoObjeto, b.objeto);
    aplicar(m_botaoLigar, b.ligar);
    aplicar(m_botaoExcluir, b.excluir);
}

// Brings buttons and status bar into line with the mode the canvas reports, whether it came from a
// button, Esc or code.
void JanelaPrincipal::aoMudarModoEdicao(TelaMapa::ModoEdicao modo)
{
    const QList<QPair<QPushButton*, TelaMapa::ModoEdicao>> botoes{
        {m_botaoDispositivo, TelaMapa::InserirDispositivo},
        {m_botaoObjeto, TelaMapa::InserirObjeto},
        {m_botaoLigar, TelaMapa::Ligar},
        {m_botaoExcluir, TelaMapa::Excluir},
    };
    for (const auto& [botao, m] : botoes) {
        // For a mode without a button here, such as Religar or Nenhum, the comparison is false for
        // the four of them and they end up unmarked. Signals are blocked because toggled would set
        // the mode on the canvas again.
        if (botao->isChecked() == (modo == m))
            continue;
        const bool antes = botao->blockSignals(true);
        botao->setChecked(modo == m);
        botao->blockSignals(antes);
    }

    const bool T = m_telaMapa->redeMostrada() == codigoTodasAsRedes;
    const QString origem = m_telaMapa->origemLigar();
    QString texto;
    switch (modo) {
    case TelaMapa::InserirDispositivo:
        texto = tr("Clique no mapa onde o DISPOSITIVO deve nascer (Esc cancela).");
        break;
    case TelaMapa::InserirObjeto:
        texto = tr("Clique no mapa onde o OBJETO deve nascer (Esc cancela).");
        break;
    case TelaMapa::Ligar:
        // With all networks shown the ends of a link are networks, so the text asks for the other
        // network. Within one network the origin's name is shown if its key is found in the map;
        // with no origin, or an unknown key, the general instruction is used.
        if (!origem.isEmpty() && T) {
            texto = tr("Modo Ligar: clique agora na outra rede (Esc cancela).");
        } else if (const No* no = origem.isEmpty() || T ? nullptr : std::as_const(m_mapa).noPorChave(origem)) {
            texto = tr("Ligar “%1” a: clique no outro dispositivo ou objeto (Esc cancela).").arg(no->nome);
        } else {
            texto = T ? tr("Modo Ligar: clique na rede A e depois na B (Esc cancela).")
                      : tr("Modo Ligar: clique no primeiro item e depois no segundo (Esc cancela).");
        }
        break;
    case TelaMapa::Excluir:
        texto = T ? tr("Modo Excluir (raiz): clique num enlace ENTRE REDES para apagar (Esc cancela).")
                  : tr("Modo Excluir: clique num enlace, objeto ou dispositivo para apagar (Esc cancela).");
        break;
    case TelaMapa::Religar:
        texto = tr("Religar: clique no equipamento que entra no lugar de “%1” (Esc cancela).").arg(m_nomeQueSai);
        break;
    case TelaMapa::Nenhum:
        // Leaving the modes removes the instruction and also ends a pending reconnection, so a
        // cancelled one doesn't stay active.
        statusBar()->clearMessage();
        m_religando = false;
        return;
    }
    if (!texto.isEmpty())
        statusBar()->showMessage(texto);
}

// Gives the bar's buttons one height, that of the tallest. With hints of 26, 30 and 28 pixels they
// all become 30. It runs after each theme change, because a new style alters the hints.
void JanelaPrincipal::igualarBotoesDaBarraMapa()
{
    if (!m_barraMapa)
        return;
    const auto botoes = m_barraMapa->findChildren<QPushButton*>();
    int h = 0;
    for (QPushButton* b : botoes) {
        // Clears the limits left by the previous run, so an old theme's height isn't carried over.
        // This loop must finish before the next one, which needs the final maximum.
        b->setMinimumSize(0, 0);
        b->setMaximumHeight(QWIDGETSIZE_MAX);
        h = std::max(h, b->sizeHint().height());
    }
    for (QPushButton* b : botoes) {
        b->setFixedHeight(h);
        // Each button keeps at least the width of its own hint, so the layout doesn't squeeze its
        // text.
        b->setMinimumWidth(b->sizeHint().width());
    }
}

} // namespace kr
