/*
 * Handles the map's editing modes: the cursor that announces the current one, and what a click
 * means while it is on. A click comes in as a world point, is resolved to a node or link by the
 * hit tests, and goes out as a signal, so the map data is not changed here. m_modo drives both
 * cursor and click, while m_origemDaLigacao carries the first end of a link from one click to the
 * next. In the view of all networks, v below, linking joins networks instead of devices.
 */
#include "TelaMapa.h"

#include <QPainter>
#include <QPixmap>

namespace kr {

namespace {

QColor comAlfa(const QColor& cor, int alfa)
{
    QColor c = cor;
    c.setAlpha(alfa);
    return c;
}

// Cursor de 32 × 32 pixels lógicos: mira em (9, 9) e o selo do modo embaixo à direita.
QPixmap desenharCursorDoModo(int modo, double r)
{
    QPixmap figura(int(32 * r), int(32 * r));
    // Set before the painter opens, so that the coordinates below stay in logical pixels: at r =
    // 1.5 the pixmap has 48 pixels a side and x = 16 lands on pixel 24.
    figura.setDevicePixelRatio(r);
    figura.fill(Qt::transparent);
    QPainter p(&figura);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor branco230 = comAlfa(Qt::white, 230);

    const QLineF horizontal(1.5, 9.5, 17.5, 9.5);
    const QLineF vertical(9.5, 1.5, 9.5, 17.5);
    // Each line is drawn twice, wide and white, then thin and dark, so the cross stays visible
    // over both light and dark map backgrounds.
    p.setPen(QPen(comAlfa(Qt::white, 220), 3.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(horizontal);
    p.drawLine(vertical);
    p.setPen(QPen(QColor(0x14, 0x1d, 0x2a), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(horizontal);
    p.drawLine(vertical);

    const QRectF selo(16.5, 16.5, 14, 14);
    const QRectF lata(18.5, 20, 10, 10.5);
    QColor a;
    switch (modo) {
    case TelaMapa::InserirDispositivo:
        a = QColor(0x2f, 0x6f, 0xd0);
        break;
    case TelaMapa::InserirObjeto:
        a = QColor(0x2e, 0x9e, 0x6b);
        break;
    case TelaMapa::Excluir:
        a = QColor(0xdc, 0x26, 0x26);
        break;
    default:
        a = QColor(0xd9, 0x82, 0x1c);
    }

    // White halo under the badge: 2.2 wide against the 1.6 of the coloured outline drawn next, it
    // shows 0.3 on either side. Ligar paints its own halo in the switch below.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(branco230, 2.2, Qt::SolidLine, Qt::SquareCap));
    if (modo == TelaMapa::InserirDispositivo)
        p.drawRoundedRect(selo, 3, 3);
    else if (modo == TelaMapa::InserirObjeto)
        p.drawEllipse(selo);
    else if (modo == TelaMapa::Excluir)
        p.drawRoundedRect(lata, 2, 2);

    p.setPen(QPen(a, 1.6, Qt::SolidLine, Qt::SquareCap));
    p.setBrush(a.lighter(170));
    switch (modo) {
    case TelaMapa::InserirDispositivo:
        p.drawRoundedRect(selo, 3, 3);
        p.setPen(QPen(a.darker(130), 1.4, Qt::SolidLine, Qt::SquareCap));
        p.drawLine(QLineF(19.5, 23.5, 27.5, 23.5));
        break;
    case TelaMapa::InserirObjeto:
        p.drawEllipse(selo);
        break;
    case TelaMapa::Ligar: {
        const QLineF linha(19, 28, 28, 19);
        p.setPen(QPen(branco230, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(linha);
        p.setPen(QPen(a, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(linha);
        p.setBrush(a);
        p.setPen(QPen(branco230, 1.2, Qt::SolidLine, Qt::SquareCap));
        p.drawEllipse(QPointF(19, 28), 3, 3);
        p.drawEllipse(QPointF(28, 19), 3, 3);
        break;
    }
    case TelaMapa::Excluir:
        p.drawRoundedRect(lata, 2, 2);
        p.setPen(QPen(a, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QLineF(17, 18.8, 30, 18.8));
        p.setPen(QPen(a.darker(120), 1.1, Qt::SolidLine, Qt::SquareCap));
        p.drawLine(QLineF(18.5 + 10.0 / 3, 22, 18.5 + 10.0 / 3, 29));
        p.drawLine(QLineF(18.5 + 20.0 / 3, 22, 18.5 + 20.0 / 3, 29));
        break;
    default:
        break;
    }
    return figura;
}

} // namespace

void TelaMapa::aplicarCursor(Qt::CursorShape forma)
{
    if (m_modo != Nenhum)
        setCursor(cursorDeEdicao());
    else
        setCursor(QCursor(forma));
}

// Redraws only when the mode or the screen scale changes, such as when the window moves to a
// screen with another pixel ratio; otherwise the stored cursor is returned.
QCursor TelaMapa::cursorDeEdicao()
{
    double r = devicePixelRatioF();
    if (r <= 0)
        r = 1;
    if (m_cursorDoModoTipo == int(m_modo) && qFuzzyCompare(m_cursorDoModoEscala, r))
        return m_cursorDoModo;
    m_cursorDoModo = QCursor(desenharCursorDoModo(int(m_modo), r), 9, 9);
    m_cursorDoModoTipo = int(m_modo);
    m_cursorDoModoEscala = r;
    return m_cursorDoModo;
}

// True means the mode consumed the click, even if it only produced a notice; false comes back only
// in Nenhum, and the caller may then treat the click as an ordinary one.
bool TelaMapa::tratarCliqueDeModo(const QPointF& mundo)
{
    switch (m_modo) {
    case Nenhum:
        return false;
    case InserirDispositivo:
    case InserirObjeto: {
        // Read before the mode is reset, because m_modo would no longer tell an object from a
        // device. The mode ends before the signal, so one click asks for one insertion.
        const bool objeto = m_modo == InserirObjeto;
        definirModoEdicao(Nenhum, QString());
        Q_EMIT insercaoPedida(objeto, mundo);
        return true;
    }
    default:
        break;
    }

    const No* n = noSobCursor(mundo);
    const bool v = m_redeAtual == codigoTodasAsRedes;
    if (m_modo == Ligar) {
        const bool primeiro = m_origemDaLigacao.isEmpty();
        if (!n) {
            if (v)
                Q_EMIT aviso(primeiro ? tr("Modo Ligar: clique na rede A. Esc cancela.")
                                      : tr("Modo Ligar: clique na rede B. Esc cancela."));
            else
                Q_EMIT aviso(primeiro ? tr("Modo Ligar: clique no primeiro item (dispositivo ou objeto). Esc cancela.")
                                      : tr("Modo Ligar: clique no SEGUNDO item. Esc cancela."));
            return true;
        }
        // One test for both views: with all networks shown only a network is accepted, and inside
        // a network only something that is not one.
        if (n->ehRede != v) {
            Q_EMIT aviso(v ? tr("Na vista de todas as redes o Ligar une REDES — clique num hexágono.")
                           : tr("Rede não é ponta de enlace: entre na rede (clique no hexágono) e ligue os "
                                "dispositivos lá dentro."));
            return true;
        }
        // A copy, so that b stays valid whatever the calls and signals below do to the map that n
        // points into.
        const No b = *n;
        if (primeiro) {
            m_origemDaLigacao = b.chave;
            definirSelecao({b.chave});
            Q_EMIT aviso((v ? tr("Ligar “%1” a: clique na outra rede (Esc cancela).")
                            : tr("Ligar “%1” a: clique no outro dispositivo ou objeto (Esc cancela)."))
                             .arg(b.nome));
            update();
            return true;
        }
        // Clicking the first item again undoes the choice, which also keeps an item from being
        // linked to itself.
        if (b.chave == m_origemDaLigacao) {
            m_origemDaLigacao.clear();
            limparSelecao();
            Q_EMIT aviso(v ? tr("Modo Ligar: clique na rede A.")
                           : tr("Modo Ligar: clique no primeiro item (dispositivo ou objeto)."));
            update();
            return true;
        }
        // The first end was kept as a key, not a pointer, since the map can change between the
        // clicks. If it is gone or no longer in this view, the item just clicked takes its place.
        const No* a = mapaMostrado().noPorChave(m_origemDaLigacao);
        if (a && noNaVista(*a)) {
            Q_EMIT ligacaoPedida(*a, b);
            return true;
        }
        m_origemDaLigacao = b.chave;
        definirSelecao({b.chave});
        Q_EMIT aviso(tr("O primeiro item saiu do mapa; “%1” virou o primeiro. Clique no segundo.").arg(b.nome));
        update();
        return true;
    }

    if (m_modo == Excluir) {
        // Inside a network a node wins over a link under the same point. With all networks shown
        // nodes are passed over, so only links can be picked for deletion.
        if (!v && n) {
            Q_EMIT exclusaoNoPedida(*n);
            return true;
        }
        if (const Enlace* l = enlaceSobCursor(mundo))
            Q_EMIT exclusaoEnlacePedida(*l);
        else
            Q_EMIT aviso(v ? tr("Modo excluir (raiz): clique num enlace ENTRE REDES para apagar.")
                           : tr("Modo excluir: clique num enlace, objeto ou dispositivo para apagar."));
        return true;
    }

    // Religar.
    if (!n)
        Q_EMIT aviso(
            tr("Religar: clique no equipamento que entra no lugar de “%1” (Esc cancela).").arg(m_religarNomeQueSai));
    else if (n->ehRede)
        Q_EMIT aviso(tr("Rede não é ponta de enlace — clique num dispositivo ou objeto."));
    else if (n->chave == m_religarFica)
        Q_EMIT aviso(tr("“%1” é a ponta que FICA — clique no equipamento NOVO (Esc cancela).").arg(n->nome));
    else
        Q_EMIT religacaoPedida(*n);
    return true;
}

// Refuses without touching any state when the user may not edit or all networks are shown.
void TelaMapa::iniciarReligar(const No& fica, const QString& nomeQueSai)
{
    if (!m_podeEditarMapa || m_redeAtual == codigoTodasAsRedes) {
        Q_EMIT aviso(tr("Religar é alterar o mapa — seu perfil só visualiza."));
        return;
    }
    // Must precede aplicarCursor, which reads m_modo: with the mode on, the shape passed there is
    // ignored and the mode's own cursor appears.
    m_modo = Religar;
    m_origemDaLigacao.clear();
    m_religarFica = fica.chave;
    m_religarNomeQueSai = nomeQueSai;
    definirSelecao({fica.chave});
    aplicarCursor(m_modoMover ? Qt::OpenHandCursor : Qt::ArrowCursor);
    update();
    // Sent last, so that listeners find the mode, the fixed end and the selection already in
    // place.
    Q_EMIT modoEdicaoMudou(Religar);
}

} // namespace kr
