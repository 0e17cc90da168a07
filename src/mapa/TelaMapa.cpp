/*
 * Keeps the map widget's own copies of the map, live state, theme, preferences, rights and
 * selection in step with what its owner passes in. Structural and visual changes raise two
 * counters, m_versao and m_versaoGeometria, so layers cached under an older version no longer
 * match; live state takes a separate path through mudouEstado(). Switching networks flushes the
 * pending view before restoring or fitting the next one, and edit modes pass a rights check before
 * they take effect. Outcomes are reported through signals.
 */
#include "TelaMapa.h"

#include <QResizeEvent>
#include <QSvgRenderer>

#include "HintMapa.h"
#include "Minimapa.h"

namespace kr {

TelaMapa::TelaMapa(QWidget* parent)
    : QWidget(parent)
    , m_ultimoTamanho(-1, -1)
{
    qRegisterMetaType<TelaMapa::ModoEdicao>();
    // Without tracking, Qt delivers move events only while a button is held, so hovering would go
    // unnoticed.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before paintEvent, which therefore has to cover every
    // pixel it is asked to paint.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_relogioAnimacao.start();
    m_timerAnimacao.setInterval(16);
    connect(&m_timerAnimacao, &QTimer::timeout, this, &TelaMapa::avancarAnimacao);
    m_timerAnimacao.start();

    // Starting a running QTimer restarts its wait, so these single-shot timers merge bursts: with
    // 350 ms, starts at 0 and 200 ms give one salvarVista, at about 550 ms.
    m_timerMovimentos.setSingleShot(true);
    m_timerMovimentos.setInterval(700);
    connect(&m_timerMovimentos, &QTimer::timeout, this, &TelaMapa::confirmarMovimentosPorTeclado);
    m_timerNitidez.setSingleShot(true);
    m_timerNitidez.setInterval(150);
    connect(&m_timerNitidez, &QTimer::timeout, this, &TelaMapa::comecarNitidez);
    m_timerSalvarVista.setSingleShot(true);
    m_timerSalvarVista.setInterval(350);
    connect(&m_timerSalvarVista, &QTimer::timeout, this, &TelaMapa::salvarVista);

    m_hint = new HintMapa(this);
    m_minimapa = new Minimapa(this);
    m_minimapa->aplicarTema(m_tema);
    m_minimapa->reposicionar();
}

TelaMapa::~TelaMapa()
{
    // A save still waiting on the timer would be lost with the widget, so it is done here at once.
    m_timerSalvarVista.stop();
    salvarVista();
}

void TelaMapa::mudou()
{
    ++m_versao;
    ++m_versaoGeometria;
    update();
}

void TelaMapa::aplicarTema(const Tema& tema)
{
    m_tema = tema;
    m_hint->aplicarTema(tema);
    if (m_minimapa)
        m_minimapa->aplicarTema(tema);
    // Just marks the network colours as stale; they are redone when the overview is next read
    // through vistaDeRedes() or mapaMostradoEditavel().
    colorirRedes();
    mudou();
}

void TelaMapa::definirPermissoes(bool podeCriar, bool podeExcluir, const QSet<int>& dispositivosProprios,
                                 bool podeCriarObjeto, const QSet<int>& objetosProprios)
{
    m_podeCriar = podeCriar;
    m_podeExcluir = podeExcluir;
    m_dispositivosProprios = dispositivosProprios;
    m_podeCriarObjeto = podeCriarObjeto;
    m_objetosProprios = objetosProprios;
}

void TelaMapa::definirMapa(const Mapa& mapa)
{
    const bool primeiro = !m_mapaCarregado;
    m_mapa = mapa;
    posicionarNosSemPosicao(m_mapa.nos);
    m_mapa.reindexar();
    // Must precede the selection pruning below, which looks keys up through mapaMostrado() and may
    // be reading this overview.
    montarVistaDeRedes();
    ++m_versao;
    ++m_versaoGeometria;

    // Compared with the keys of the previous map, so this has to run before m_chavesConhecidas is
    // refilled at the end.
    QStringList novas;
    for (const No& no : std::as_const(m_mapa.nos))
        if (!m_chavesConhecidas.contains(no.chave))
            novas.append(no.chave);

    // O estado de arrasto aponta para as listas antigas.
    m_chaveArrastada.clear();
    m_arrastoEmGrupo = false;
    m_posicoesIniciais.clear();
    m_selecionandoRetangulo = false;

    const qsizetype antes = m_selecao.size();
    const Mapa& mostrado = mapaMostrado();
    // Walks backwards so that removeAt does not shift the indexes still to be visited.
    for (qsizetype i = m_selecao.size() - 1; i >= 0; --i)
        if (!mostrado.noPorChave(m_selecao.at(i)))
            m_selecao.removeAt(i);
    // One signal for the whole pruning, and none when every selected key survived.
    if (m_selecao.size() != antes)
        Q_EMIT selecaoMudou(int(m_selecao.size()));

    // On the first load every key counts as new, so this branch places the view instead of warning
    // about nodes out of sight.
    if (primeiro) {
        m_mapaCarregado = true;
        gravarVistaPendente();
        if (!restaurarVistaDaRede(m_redeAtual))
            ajustarTudo();
        Q_EMIT aviso(tr("%1 nó(s) e %2 enlace(s) carregados.").arg(m_mapa.nos.size()).arg(m_mapa.enlaces.size()));
    } else if (!novas.isEmpty() && width() >= 2 && height() >= 2) {
        const QRectF visivel = retanguloVisivel();
        QString nome;
        bool algumVisivel = false;
        for (const QString& chave : std::as_const(novas)) {
            const No* no = m_mapa.noPorChave(chave);
            if (!no || !(m_redeAtual == codigoTodasAsRedes || noNaVista(*no)))
                continue;
            if (nome.isEmpty() && !no->nome.isEmpty())
                nome = no->nome;
            if (retanguloDoNo(*no).intersects(visivel))
                algumVisivel = true;
        }
        // One visible new node is enough to silence the warning: with three created and one in
        // sight nothing is said; with none in sight, the first non-empty name is shown.
        if (!nome.isEmpty() && !algumVisivel)
            Q_EMIT aviso(tr("“%1” foi criado FORA da área visível — use Reajustar para ver tudo.").arg(nome));
    }

    m_chavesConhecidas.clear();
    for (const No& no : std::as_const(m_mapa.nos))
        m_chavesConhecidas.insert(no.chave);
}

void TelaMapa::definirEstados(const QHash<QString, Estado>& porNo, const QHash<int, Enlace>& porEnlace)
{
    m_estados = porNo;
    colorirRedes();
    for (Enlace& e : m_mapa.enlaces) {
        const auto it = porEnlace.constFind(e.codigo);
        if (it != porEnlace.constEnd()) {
            e.entrada_bps = it->entrada_bps;
            e.saida_bps = it->saida_bps;
            e.idade_seg = it->idade_seg;
        } else {
            // A link absent from this round drops to -1 instead of keeping its last reading.
            e.entrada_bps = -1;
            e.saida_bps = -1;
            e.idade_seg = -1;
        }
    }
    // Not mudou(): m_versaoGeometria stands for changes beyond live state, and raising it here
    // would discard work that new readings do not affect.
    mudouEstado();
}

void TelaMapa::definirPrefs(const PrefsMapa& prefs)
{
    m_prefs = prefs;
    mudou();
}

void TelaMapa::aplicarAparenciaNo(const No& no)
{
    if (no.ehRede) {
        if (No* n = m_vistaDeRedes.noPorChave(no.chave)) {
            n->nome = no.nome;
            n->larg = no.larg;
            n->alt = no.alt;
            n->glifo = no.glifo;
        }
        // The network record is updated along with the overview node. The colour goes to the
        // record alone, since node colours are redone through colorirRedes().
        for (Rede& r : m_mapa.redes) {
            if (r.codigo != no.codigo)
                continue;
            r.nome = no.nome;
            r.cor = no.cor;
            r.larg = no.larg;
            r.alt = no.alt;
            r.glifo = no.glifo;
        }
        colorirRedes();
        mudou();
        return;
    }
    No* n = m_mapa.noPorChave(no.chave);
    if (!n)
        return;
    n->nome = no.nome;
    n->cor = no.cor;
    n->forma = no.forma;
    n->larg = no.larg;
    n->alt = no.alt;
    n->imagem = no.imagem;
    n->imagem_pos = no.imagem_pos;
    n->imagem_escala = no.imagem_escala;
    n->so_imagem = no.so_imagem;
    n->exibir_nome = no.exibir_nome;
    mudou();
}

void TelaMapa::aplicarAparenciaEnlace(const Enlace& enlace)
{
    QList<Enlace>& lista = enlace.entreRedes ? m_vistaDeRedes.enlaces : m_mapa.enlaces;
    for (Enlace& e : lista) {
        if (e.codigo != enlace.codigo)
            continue;
        e.tipo = enlace.tipo;
        e.cor = enlace.cor;
    }
    mudou();
}

void TelaMapa::mostrarRede(int rede)
{
    // Flushed while m_redeAtual still names the network being left.
    gravarVistaPendente();
    const int v = rede == 0 ? codigoTodasAsRedes : rede;
    // m_redeAtual starts as codigoTodasAsRedes, so without m_redeEscolhida a first mostrarRede(0)
    // would look like a repeat and never restore or fit the view.
    if (m_redeEscolhida && v == m_redeAtual) {
        esconderHint();
        update();
        return;
    }
    m_redeAtual = v;
    m_redeEscolhida = true;
    m_selecao.clear();
    Q_EMIT selecaoMudou(0);
    // The selection is already empty here, so leaving the mode does not emit selecaoMudou a second
    // time.
    if (m_modo != Nenhum)
        definirModoEdicao(Nenhum, QString());
    esconderHint();
    ++m_versao;
    ++m_versaoGeometria;
    gravarVistaPendente();
    if (!restaurarVistaDaRede(m_redeAtual))
        ajustarTudo();
}

void TelaMapa::restaurarVista()
{
    gravarVistaPendente();
    if (!restaurarVistaDaRede(m_redeAtual))
        ajustarTudo();
}

void TelaMapa::definirModoEdicao(TelaMapa::ModoEdicao modo, const QString& chave)
{
    bool permitido = modo == Nenhum;
    if (!permitido) {
        // In the overview a single right governs every mode; inside a network each mode has its
        // own combination.
        if (m_redeAtual == codigoTodasAsRedes) {
            permitido = m_podeEditarRedes;
        } else {
            switch (modo) {
            case InserirDispositivo:
                permitido = m_podeCriar || m_podeEditarMapa;
                break;
            case InserirObjeto:
                permitido = m_podeCriarObjeto || m_podeEditarMapa;
                break;
            case Ligar:
                permitido = m_podeEditarMapa || m_podeCriar || m_podeCriarObjeto;
                break;
            case Excluir:
                permitido = m_podeEditarMapa || m_podeExcluir || m_podeCriarObjeto;
                break;
            case Religar:
                permitido = m_podeEditarMapa;
                break;
            case Nenhum:
                break;
            }
        }
    }
    if (!permitido) {
        // A refusal re-emits the mode still in force, so a listener that already switched its
        // button can go back.
        Q_EMIT modoEdicaoMudou(m_modo);
        return;
    }

    // Read before the fields below are cleared; it decides whether leaving the mode also drops the
    // selection.
    const bool haviaPendente = !m_origemDaLigacao.isEmpty() || !m_religarFica.isEmpty();
    m_modo = modo;
    const No* no = chave.isEmpty() ? nullptr : mapaMostrado().noPorChave(chave);
    // The starting end must be in view and of the kind shown: a network in the overview, a plain
    // node elsewhere.
    if (no && noNaVista(*no) && modo == Ligar && no->ehRede == (m_redeAtual == codigoTodasAsRedes))
        m_origemDaLigacao = chave;
    else
        m_origemDaLigacao.clear();
    // Entering Religar keeps the end already recorded; any other mode forgets it.
    if (modo != Religar) {
        m_religarFica.clear();
        m_religarNomeQueSai.clear();
    }
    if (modo != Nenhum) {
        if (!m_origemDaLigacao.isEmpty()) {
            definirSelecao({m_origemDaLigacao});
        } else if (!m_selecao.isEmpty()) {
            m_selecao.clear();
            Q_EMIT selecaoMudou(0);
            update();
        }
    } else if (haviaPendente && !m_selecao.isEmpty()) {
        // Ligar started from a node selects that node, so returning to Nenhum clears it; with no
        // link pending, the selection stays.
        m_selecao.clear();
        Q_EMIT selecaoMudou(0);
        update();
    }
    aplicarCursor(m_modoMover ? Qt::OpenHandCursor : Qt::ArrowCursor);
    update();
    Q_EMIT modoEdicaoMudou(modo);
}

} // namespace kr
