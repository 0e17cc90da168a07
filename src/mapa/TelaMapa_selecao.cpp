/*
 * Turns mouse, wheel and keyboard input on the map widget into selection, node moves, panning,
 * zoom and signals. A press decides which gesture starts and records its starting state; mouse
 * moves recompute the result from that state, and the release ends the gesture and reports it. The
 * gestures share member flags, so the order in which press and release test them decides which one
 * wins. Positions change in the shown map while the user drags or uses the arrow keys, and leave
 * as rounded values in signals. Selection is a list of node keys that may name nodes outside the
 * current view, so code acting on it filters by view or looks each key up.
 */
#include "TelaMapa.h"

#include <algorithm>
#include <cmath>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace kr {

namespace {

bool comModificador(Qt::KeyboardModifiers m)
{
    return m & (Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier);
}

double noMundo(double v)
{
    return std::clamp(v, 0.0, kMundoMaximo);
}

// Limita um deslocamento para que [menor, maior] + d fique dentro do mundo.
double limitarAoMundo(double d, double menor, double maior)
{
    // With nodes spanning 100 to 300 and d = -150, the result is -100, so the lowest node stops at
    // 0 and the others keep their distance from it.
    return std::min(std::max(d, -menor), kMundoMaximo - maior);
}

} // namespace

// Returns whether there was anything to clear; an already empty selection emits no signal and asks
// for no repaint.
bool TelaMapa::limparSelecao()
{
    if (m_selecao.isEmpty())
        return false;
    m_selecao.clear();
    Q_EMIT selecaoMudou(0);
    update();
    return true;
}

void TelaMapa::definirSelecao(const QStringList& chaves)
{
    m_selecao = chaves;
    Q_EMIT selecaoMudou(int(m_selecao.size()));
    update();
}

// Drops keys whose node is gone or lies outside the current view, keeping selection order. The
// stored selection stays untouched, so its size, which selecaoMudou reports, can be larger than
// this list.
QStringList TelaMapa::chavesSelecionadas() const
{
    QStringList chaves;
    const Mapa& m = mapaMostrado();
    for (const QString& chave : m_selecao)
        if (const No* no = m.noPorChave(chave); no && noNaVista(*no))
            chaves.append(chave);
    return chaves;
}

int TelaMapa::quantidadeNaVista() const
{
    const Mapa& m = mapaMostrado();
    return int(std::count_if(m.nos.cbegin(), m.nos.cend(), [this](const No& no) { return noNaVista(no); }));
}

void TelaMapa::selecionarTudo()
{
    QStringList chaves;
    for (const No& no : mapaMostrado().nos)
        if (noNaVista(no))
            chaves.append(no.chave);
    definirSelecao(chaves);
}

// Does not repaint, unlike definirSelecao; the caller has to call update().
void TelaMapa::alternarSelecao(const QString& chave)
{
    const qsizetype i = m_selecao.indexOf(chave);
    if (i >= 0)
        m_selecao.removeAt(i);
    else
        m_selecao.append(chave);
    Q_EMIT selecaoMudou(int(m_selecao.size()));
}

bool TelaMapa::estaSelecionado(const No& no) const
{
    return m_selecao.contains(no.chave);
}

// Partial overlap is enough, so a node need not be wholly inside the band. The rectangle must be
// in world coordinates, as the node rectangles are.
QStringList TelaMapa::chavesNoRetangulo(const QRectF& mundo) const
{
    QStringList chaves;
    for (const No& no : mapaMostrado().nos)
        if (noNaVista(no) && retanguloDoNo(no).intersects(mundo))
            chaves.append(no.chave);
    return chaves;
}

// The right to edit the map covers every node. Without it the code is looked up in one of two
// lists, picked by no.objeto, so an object and a device sharing a code are not confused.
bool TelaMapa::podeMover(const No& no) const
{
    if (m_podeEditarMapa)
        return true;
    return no.objeto ? m_objetosProprios.contains(no.codigo) : m_dispositivosProprios.contains(no.codigo);
}

bool TelaMapa::podeEditarAVista() const
{
    return m_redeAtual == codigoTodasAsRedes ? m_podeEditarRedes : m_podeEditarMapa;
}

// Moves the selected nodes in view as one rigid block: it measures their bounding box, shortens
// the step so the box stays in the world, then adds the same step to each. With nodes at x = 3 and
// x = 50 and dx = -10, the step becomes -3 and they end at 0 and 47. Nothing is reported here; the
// signals come from emitirMovimentos.
void TelaMapa::deslocarSelecao(double dx, double dy)
{
    if (!podeEditarAVista())
        return;
    const QStringList chaves = chavesSelecionadas();
    if (chaves.isEmpty())
        return;
    Mapa& m = mapaMostradoEditavel();
    // The limits start inverted so that the first node found replaces all four.
    double minX = kMundoMaximo, minY = kMundoMaximo, maxX = 0, maxY = 0;
    bool algum = false;
    for (const QString& chave : chaves) {
        if (const No* no = m.noPorChave(chave)) {
            minX = std::min(minX, no->x);
            minY = std::min(minY, no->y);
            maxX = std::max(maxX, no->x);
            maxY = std::max(maxY, no->y);
            algum = true;
        }
    }
    if (!algum)
        return;
    const QPointF d(limitarAoMundo(dx, minX, maxX), limitarAoMundo(dy, minY, maxY));
    // A block already against the border gets a step of zero; leaving here avoids marking the map
    // as changed and starting the timer for nothing.
    if (std::abs(d.x()) <= 1e-12 && std::abs(d.y()) <= 1e-12)
        return;
    for (const QString& chave : chaves) {
        if (No* no = m.noPorChave(chave)) {
            // The step already fits the box, so this clamp only absorbs floating-point residue at
            // the borders.
            no->x = noMundo(no->x + d.x());
            no->y = noMundo(no->y + d.y());
        }
    }
    mudou();
    m_timerMovimentos.start();
}

void TelaMapa::confirmarMovimentosPorTeclado()
{
    // Positions are read from the map at this moment, so a run of arrow steps goes out as the
    // final place and not step by step.
    emitirMovimentos(chavesSelecionadas());
}

// Accepts a mixed list: keys without a node are skipped, and devices, objects and networks each
// pass their own permission test. Networks also need a code of at least 1. The signals carry
// rounded integers, while the map in memory keeps its fractions.
void TelaMapa::emitirMovimentos(const QStringList& chaves)
{
    const Mapa& m = mapaMostrado();
    for (const QString& chave : chaves) {
        const No* no = m.noPorChave(chave);
        if (!no)
            continue;
        if (!no->ehRede) {
            if (podeMover(*no))
                Q_EMIT noMovido(no->codigo, no->objeto, arredondar(no->x), arredondar(no->y));
        } else if (m_podeEditarRedes && no->codigo >= 1) {
            Q_EMIT redeMovida(no->codigo, arredondar(no->x), arredondar(no->y));
        }
    }
}

// The first click of a double click already opens the network on release, so the flag makes the
// double-click event that follows do nothing instead of opening it twice. Both the pressed key and
// the flag are settled before the signal, whose slots may run at once.
void TelaMapa::abrirRedePressionada(int codigo)
{
    m_redePressionada.clear();
    m_ignorarDuploClique = true;
    Q_EMIT redeAberta(codigo <= 0 ? codigoSemRede : codigo);
}

// Tests run from the most specific intent to the least: context menus, panning, the active edit
// mode, a node, and last the background. Each case returns, so one press starts at most one
// gesture.
void TelaMapa::mousePressEvent(QMouseEvent* evento)
{
    esconderHint();
    // Leftovers from the previous click must go before any early return, or this click's release
    // or double click would be swallowed.
    m_houveDuploClique = false;
    m_redePressionada.clear();
    m_ignorarDuploClique = false;
    const QPointF ponto = evento->position();
    const QPointF m = paraMundo(ponto);

    if (evento->button() == Qt::RightButton) {
        const QPoint posTela = evento->globalPosition().toPoint();
        if (const No* no = noSobCursor(m)) {
            // The group menu needs a press on a member of a selection of two or more; on another
            // node the menu is for that node alone. The selection itself does not change in either
            // case.
            if (m_selecao.size() >= 2 && m_selecao.contains(no->chave))
                Q_EMIT menuSelecaoPedido(*no, int(m_selecao.size()), posTela);
            else
                Q_EMIT menuNoPedido(*no, posTela);
        } else if (const Enlace* e = enlaceSobCursor(m)) {
            Q_EMIT menuEnlacePedido(*e, posTela);
        } else {
            Q_EMIT menuFundoPedido(m, posTela);
        }
        return;
    }

    setFocus(Qt::MouseFocusReason);
    // Keeps the starting point and offset, so each later move computes the pan from the start and
    // rounding does not pile up.
    const auto comecarArrastoDaVista = [&] {
        m_arrastandoVista = true;
        m_inicioArrastoVista = ponto;
        m_deslocamentoNoInicio = m_deslocamento;
        setCursor(Qt::ClosedHandCursor);
    };
    // Comes before the mode and node tests, so the middle button or the held space bar pans even
    // when the cursor is over a node.
    if (evento->button() == Qt::MiddleButton || m_espacoPressionado) {
        comecarArrastoDaVista();
        return;
    }
    if (evento->button() != Qt::LeftButton)
        return;
    if (tratarCliqueDeModo(m))
        return;

    if (const No* achado = noSobCursor(m)) {
        // A copy, because the selection signals emitted below can run slots that change the map
        // and leave the pointer dangling.
        const No no = *achado;
        if (comModificador(evento->modifiers())) {
            alternarSelecao(no.chave);
            update();
            return;
        }
        // Comes after the modifier test: a device or object that may not be moved can still be
        // toggled with a modifier, but a plain click neither selects nor drags it.
        if (!no.ehRede && !podeMover(no))
            return;
        // Pressing a node that is already selected keeps the whole selection, which is what lets a
        // group be dragged by any of its members.
        if (!estaSelecionado(no))
            definirSelecao({no.chave});
        m_pontoPressionado = ponto;
        // Remembered even when the network cannot be moved, since its release still has to open
        // it.
        m_redePressionada = no.ehRede ? no.chave : QString();
        const bool movel = no.ehRede ? m_podeEditarRedes : podeMover(no);
        if (!movel)
            return;
        m_chaveArrastada = no.chave;
        // Distance from the node's position to the grabbed point, so the node does not jump to the
        // cursor. Grabbing a node at (100, 100) from (110, 105) stores (10, 5); with the cursor at
        // (210, 205) the node goes to (200, 200).
        m_desvioDoArrasto = m - QPointF(no.x, no.y);
        m_arrastoMoveu = false;
        // Without the right to edit the map, just the pressed node follows the cursor, even if
        // several are selected.
        m_arrastoEmGrupo = m_podeEditarMapa && m_selecao.size() >= 2;
        m_posicoesIniciais.clear();
        if (m_arrastoEmGrupo) {
            const Mapa& mm = mapaMostrado();
            for (const QString& chave : std::as_const(m_selecao))
                if (const No* n = mm.noPorChave(chave))
                    m_posicoesIniciais.insert(chave, QPointF(n->x, n->y));
        }
        setCursor(Qt::ClosedHandCursor);
        return;
    }

    if (m_modoMover) {
        comecarArrastoDaVista();
        return;
    }
    m_selecionandoRetangulo = true;
    m_inicioRetangulo = ponto;
    m_fimRetangulo = ponto;
    m_retanguloSoma = comModificador(evento->modifiers());
    // The earlier selection is set aside so the release can add the band's nodes to it; without a
    // modifier the band replaces the selection.
    m_selecaoAntesDoRetangulo = m_retanguloSoma ? m_selecao : QStringList();
    setCursor(Qt::CrossCursor);
}

void TelaMapa::mouseMoveEvent(QMouseEvent* evento)
{
    const QPointF ponto = evento->position();
    if (m_arrastandoVista) {
        esconderHint();
        // The offset is in screen pixels, so the mouse distance is added without dividing by the
        // zoom.
        m_deslocamento = m_deslocamentoNoInicio + (ponto - m_inicioArrastoVista);
        update();
        return;
    }
    if (m_selecionandoRetangulo) {
        esconderHint();
        m_fimRetangulo = ponto;
        update();
        return;
    }
    // No drag is under way, so the move just updates the cursor and the hint.
    if (m_chaveArrastada.isEmpty()) {
        const QPointF m = paraMundo(ponto);
        if (noSobCursor(m) || enlaceSobCursor(m))
            aplicarCursor(Qt::PointingHandCursor);
        else
            aplicarCursor(m_modoMover || m_espacoPressionado ? Qt::OpenHandCursor : Qt::CrossCursor);
        atualizarHint(ponto);
        return;
    }
    moverArrasto(ponto);
}

// Moves the dragged node, or the group, to follow the cursor. Group positions are computed from
// those stored at the press, so a group pushed against the border returns to its exact formation
// when the cursor comes back.
void TelaMapa::moverArrasto(const QPointF& ponto)
{
    esconderHint();
    const QPointF d0 = ponto - m_pontoPressionado;
    // Up to 4 pixels still counts as a click: (4, 0) does not move the node, (3, 3) does, being
    // about 4.24. Once passed, the threshold no longer applies, so the node can be brought back to
    // where it started.
    if (!m_arrastoMoveu && std::hypot(d0.x(), d0.y()) <= 4)
        return;
    Mapa& m = mapaMostradoEditavel();
    No* arrastado = m.noPorChave(m_chaveArrastada);
    if (!arrastado)
        return;
    const QPointF p = paraMundo(ponto) - m_desvioDoArrasto;
    if (!m_arrastoEmGrupo) {
        arrastado->x = noMundo(p.x());
        arrastado->y = noMundo(p.y());
    } else if (!m_posicoesIniciais.isEmpty()) {
        const QPointF s = m_posicoesIniciais.value(m_chaveArrastada, QPointF(arrastado->x, arrastado->y));
        double minX = kMundoMaximo, minY = kMundoMaximo, maxX = 0, maxY = 0;
        for (auto it = m_posicoesIniciais.cbegin(); it != m_posicoesIniciais.cend(); ++it) {
            minX = std::min(minX, it->x());
            minY = std::min(minY, it->y());
            maxX = std::max(maxX, it->x());
            maxY = std::max(maxY, it->y());
        }
        // The shift wanted by the grabbed node is cut to what the whole group can take. With nodes
        // at x = 50 and 400, dragging the second to 300 asks for -100 but gets -50, and they land
        // at 0 and 350.
        const QPointF d(limitarAoMundo(p.x() - s.x(), minX, maxX), limitarAoMundo(p.y() - s.y(), minY, maxY));
        for (auto it = m_posicoesIniciais.cbegin(); it != m_posicoesIniciais.cend(); ++it) {
            if (No* no = m.noPorChave(it.key())) {
                no->x = it->x() + d.x();
                no->y = it->y() + d.y();
            }
        }
    }
    m_arrastoMoveu = true;
    // Só as posições arrastadas mudaram: as camadas do arrasto e a cena seguem
    // valendo (a pintura redesenha por cima os nós arrastados e os seus enlaces).
    const bool acompanha = m_arrasto.montadas && m_arrasto.versao == m_versao && m_versaoCena == m_versao
        && m_geometriaCena == m_versaoGeometria;
    // The comparison above must come before this call, because the stored versions are then
    // brought up to those it leaves. Layers or a scene that were already out of date are not
    // marked as current.
    mudou();
    if (acompanha) {
        m_arrasto.versao = m_versao;
        m_versaoCena = m_versao;
        m_geometriaCena = m_versaoGeometria;
    }
}

void TelaMapa::mouseReleaseEvent(QMouseEvent* evento)
{
    aplicarCursor(Qt::ArrowCursor);
    soltar(evento);
}

// Ends whichever gesture the press started, testing them in turn: node drag, press on a fixed
// network, pan, band, and last a plain click on a link.
void TelaMapa::soltar(QMouseEvent* evento)
{
    // The release that closes a double click is dropped here, or it could count as another click
    // and open something again.
    if (m_houveDuploClique) {
        m_houveDuploClique = false;
        return;
    }
    const QPointF ponto = evento->position();
    const QPointF mundo = paraMundo(ponto);

    if (!m_chaveArrastada.isEmpty()) {
        // The drag state is copied and cleared before any signal, so a slot that re-enters the
        // widget does not find a drag still open.
        const QString chave = m_chaveArrastada;
        const bool grupo = m_arrastoEmGrupo;
        m_chaveArrastada.clear();
        m_arrastoEmGrupo = false;
        m_posicoesIniciais.clear();
        if (m_arrasto.montadas)
            update(); // o quadro final volta a ser a pintura comum
        const No* no = mapaMostrado().noPorChave(chave);
        if (m_arrastoMoveu) {
            m_redePressionada.clear();
            if (grupo)
                emitirMovimentos(m_selecao);
            else if (no && !no->ehRede)
                Q_EMIT noMovido(no->codigo, no->objeto, arredondar(no->x), arredondar(no->y));
            else if (no && no->codigo >= 1)
                Q_EMIT redeMovida(no->codigo, arredondar(no->x), arredondar(no->y));
        } else if (no && no->ehRede && chave == m_redePressionada) {
            // The press stayed within the drag threshold, so it is a click that opens the network,
            // with the same double-click guard as abrirRedePressionada.
            m_redePressionada.clear();
            m_ignorarDuploClique = true;
            Q_EMIT redeAberta(no->codigo < 1 ? codigoSemRede : no->codigo);
        }
        return;
    }

    // Reached by networks the user may not move. Nothing tracked how far the cursor went, so the
    // network opens only if the release is still over it.
    if (!m_redePressionada.isEmpty()) {
        const QString chave = m_redePressionada;
        m_redePressionada.clear();
        if (const No* no = noSobCursor(mundo); no && no->ehRede && no->chave == chave)
            abrirRedePressionada(no->codigo);
        return;
    }

    if (m_arrastandoVista) {
        m_arrastandoVista = false;
        if (m_deslocamento != m_deslocamentoNoInicio)
            agendarSalvarVista();
        return;
    }

    if (m_selecionandoRetangulo) {
        m_selecionandoRetangulo = false;
        update(); // apaga a banda
        const QPointF a = m_inicioRetangulo;
        const QPointF b = m_fimRetangulo;
        // A band of up to 4 pixels on both axes is treated as a click on the background: it opens
        // a link under the cursor, or else clears the selection unless a modifier was held.
        if (std::abs(b.x() - a.x()) <= 4 && std::abs(b.y() - a.y()) <= 4) {
            if (const Enlace* e = enlaceSobCursor(mundo))
                Q_EMIT enlaceAberto(*e);
            else if (!m_retanguloSoma)
                limparSelecao();
            return;
        }
        // The band may have been drawn in any direction, so its corners are sorted before becoming
        // a rectangle.
        const QPointF menor(std::min(a.x(), b.x()), std::min(a.y(), b.y()));
        const QPointF maior(std::max(a.x(), b.x()), std::max(a.y(), b.y()));
        const QStringList achados = chavesNoRetangulo(QRectF(paraMundo(menor), paraMundo(maior)));
        if (m_retanguloSoma) {
            // Union without duplicates, earlier keys first: {a, b} plus a band with {b, c} gives
            // {a, b, c}.
            QStringList nova = m_selecaoAntesDoRetangulo;
            for (const QString& chave : achados)
                if (!nova.contains(chave))
                    nova.append(chave);
            definirSelecao(nova);
        } else {
            definirSelecao(achados);
        }
        return;
    }

    // Reached when the press started no gesture, as when it merely toggled a node. The node test
    // keeps a link beneath that node from opening.
    if (evento->button() == Qt::LeftButton && !noSobCursor(mundo))
        if (const Enlace* e = enlaceSobCursor(mundo))
            Q_EMIT enlaceAberto(*e);
}

// Qt delivers this event in place of the second press, so mousePressEvent does not reset the flags
// between the two clicks; the flag set here tells the coming release to do nothing.
void TelaMapa::mouseDoubleClickEvent(QMouseEvent* evento)
{
    m_houveDuploClique = true;
    if (m_ignorarDuploClique) {
        m_ignorarDuploClique = false;
        return;
    }
    const No* no = noSobCursor(paraMundo(evento->position()));
    if (!no)
        return;
    if (no->ehRede)
        Q_EMIT redeAberta(no->codigo <= 0 ? codigoSemRede : no->codigo);
    else
        Q_EMIT noAberto(*no);
}

void TelaMapa::wheelEvent(QWheelEvent* evento)
{
    // One usual wheel notch is 120 units and multiplies the zoom by 1.1; two give 1.21, a notch
    // back divides by 1.1, and finer devices give fractional powers.
    const double z1 = m_zoom * std::pow(1.1, evento->angleDelta().y() / 120.0);
    const Vista v = zoomEmTorno(Vista{m_zoom, m_deslocamento}, evento->position(), z1);
    m_zoom = v.zoom;
    m_deslocamento = v.deslocamento;
    // Enquanto a roda gira, o detalhe reduzido; parada, a pintura inteira.
    m_timerNitidez.start();
    update();
    agendarSalvarVista();
}

void TelaMapa::keyPressEvent(QKeyEvent* evento)
{
    const int tecla = evento->key();
    if (tecla == Qt::Key_Escape) {
        // Escape undoes one thing at a time: first the edit mode, then the selection, and with
        // neither it goes to the base class.
        if (m_modo != Nenhum) {
            definirModoEdicao(Nenhum, QString());
            Q_EMIT aviso(tr("Modo cancelado."));
        } else if (!m_selecao.isEmpty()) {
            m_selecao.clear();
            Q_EMIT selecaoMudou(0);
            update();
        } else {
            QWidget::keyPressEvent(evento);
        }
        return;
    }
    if (tecla == Qt::Key_Space && !evento->isAutoRepeat()) {
        m_espacoPressionado = true;
        setCursor(Qt::OpenHandCursor);
        return;
    }
    if (evento->matches(QKeySequence::SelectAll)) {
        selecionarTudo();
        return;
    }
    if (tecla == Qt::Key_Delete || tecla == Qt::Key_Backspace) {
        // Counts just the selected nodes in view, so hidden ones are not put up for deletion. The
        // signal is a request; nothing is removed here.
        const QStringList chaves = chavesSelecionadas();
        if (!chaves.isEmpty()) {
            Q_EMIT exclusaoPedida(chaves);
            return;
        }
        QWidget::keyPressEvent(evento);
        return;
    }
    const double s = evento->modifiers() & Qt::ShiftModifier ? 10 : 1;
    switch (tecla) {
    case Qt::Key_Left:
        deslocarSelecao(-s, 0);
        return;
    case Qt::Key_Up:
        deslocarSelecao(0, -s);
        return;
    case Qt::Key_Right:
        deslocarSelecao(s, 0);
        return;
    case Qt::Key_Down:
        deslocarSelecao(0, s);
        return;
    default:
        QWidget::keyPressEvent(evento);
    }
}

void TelaMapa::keyReleaseEvent(QKeyEvent* evento)
{
    // Auto-repeat also produces release events while the key is held; they must not end the
    // panning state.
    if (evento->key() == Qt::Key_Space && !evento->isAutoRepeat()) {
        m_espacoPressionado = false;
        aplicarCursor(m_modoMover ? Qt::OpenHandCursor : Qt::ArrowCursor);
        return;
    }
    QWidget::keyReleaseEvent(evento);
}

void TelaMapa::focusOutEvent(QFocusEvent* evento)
{
    // If focus leaves while space is held, its release goes elsewhere, and the widget would keep
    // panning on every click.
    m_espacoPressionado = false;
    if (!m_modoMover)
        aplicarCursor(Qt::ArrowCursor);
    QWidget::focusOutEvent(evento);
}

} // namespace kr
