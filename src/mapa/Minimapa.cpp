/*
 * Keeps a small panel floating over the map, paints a thumbnail in it and turns mouse input into
 * moves of the panel or of the view. Painting goes through a cached image: the map supplies a
 * content signature and a drawing version, and a change in either makes the next paint rebuild it.
 * A left press picks one of two drags by height: the title strip moves the panel, the area below
 * recentres the view. The map is told to store the panel position or confirm the view only on
 * release.
 */
#include "Minimapa.h"

#include <algorithm>

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include "TelaMapa.h"

namespace kr {

namespace {

// Shared by drawing and hit testing. The thumbnail starts at (4, 24), so a 198 × 168 panel leaves
// it 190 × 140.
constexpr int kAlturaTitulo = 24;
constexpr int kMargemCanto = 12;

} // namespace

Minimapa::Minimapa(TelaMapa* mapa)
    : QWidget(mapa)
    , m_mapa(mapa)
{
    setObjectName(QStringLiteral("minimapa"));
    resize(198, 168);
    setMouseTracking(true);
    setToolTip(tr("Minimapa: clique ou arraste dentro dele para mover a visão.") + QLatin1Char('\n')
               + tr("Arraste pela barra de título para colocá-lo onde quiser (duplo-clique na barra volta ao canto)."));
}

void Minimapa::aplicarTema(const Tema& tema)
{
    m_tema = tema;
    m_jaPintado = false;
    update();
}

// The inner max keeps the upper limit from going below 0, as std::clamp requires. In a parent 800
// wide, x stays within 0 to 602; in one narrower than the panel, it is 0.
QPoint Minimapa::presoAoPai(const QPoint& pos) const
{
    const QWidget* pai = parentWidget();
    if (!pai)
        return pos;
    return QPoint(std::clamp(pos.x(), 0, std::max(pai->width() - width(), 0)),
                  std::clamp(pos.y(), 0, std::max(pai->height() - height(), 0)));
}

void Minimapa::moverPara(const QPoint& pos)
{
    m_posicaoDoUsuario = true;
    move(presoAoPai(pos));
}

void Minimapa::voltarAoCanto()
{
    // Cleared before reposicionar(), which would otherwise keep the current place.
    m_posicaoDoUsuario = false;
    m_mapa->esquecerPosicaoMinimapa();
    reposicionar();
}

void Minimapa::reposicionar()
{
    if (m_posicaoDoUsuario) {
        move(presoAoPai(pos()));
        return;
    }
    // Taking the max before subtracting avoids negative positions: a parent 800 wide gives x =
    // 590, one 200 wide gives 0.
    if (const QWidget* pai = parentWidget())
        move(std::max(pai->width() - width(), kMargemCanto) - kMargemCanto,
             std::max(pai->height() - height(), kMargemCanto) - kMargemCanto);
}

void Minimapa::atualizarSeMudou()
{
    if (!isVisible())
        return;
    if (!m_jaPintado || m_mapa->assinaturaDoConteudo() != m_ultimaAssinatura)
        update();
}

void Minimapa::paintEvent(QPaintEvent* evento)
{
    const quint64 assinatura = m_mapa->assinaturaDoConteudo();
    const qreal dpr = devicePixelRatioF();
    const QSize px = size() * dpr;
    if (m_painel.size() != px || m_painel.devicePixelRatio() != dpr || !m_jaPintado || assinatura != m_ultimaAssinatura
        || m_versaoDoPainel != m_mapa->versaoDoDesenho()) {
        if (m_painel.size() != px)
            m_painel = QImage(px, QImage::Format_ARGB32_Premultiplied);
        m_painel.setDevicePixelRatio(dpr);
        // The image is reused between rebuilds, so old pixels must go; the corners outside the
        // rounded border stay transparent.
        m_painel.fill(Qt::transparent);
        QPainter q(&m_painel);
        desenharPainel(&q);
        m_versaoDoPainel = m_mapa->versaoDoDesenho();
    }
    // Retângulo a retângulo da região pedida, cada um sob um recorte retangular: sob o
    // recorte da região inteira (a do tique do mapa, que passa por baixo do painel) o Qt
    // compõe linha a linha e reparte a cópia no conjunto de linhas dele, acordando-as a
    // cada 16 ms.
    QPainter p(this);
    for (const QRect& r : evento->region()) {
        p.setClipRect(r);
        // The source rectangle is in image pixels: at ratio 2, a region at (10, 20) is read from
        // (20, 40).
        p.drawImage(QRectF(r), m_painel, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
    }
}

void Minimapa::changeEvent(QEvent* evento)
{
    // Neither change is compared in paintEvent, so the flag forces the rebuild.
    if (evento->type() == QEvent::FontChange || evento->type() == QEvent::PaletteChange)
        m_jaPintado = false;
    QWidget::changeEvent(evento);
}

void Minimapa::desenharPainel(QPainter* p)
{
    p->setRenderHint(QPainter::Antialiasing);
    p->setBrush(m_tema.superficie);
    p->setPen(QPen(m_tema.bordaRealce.isValid() ? m_tema.bordaRealce : m_tema.borda, 1));
    p->drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), 8, 8);

    QFont f = font();
    // A font sized in pixels reports -1 points, and the lower bound turns that into 7.5.
    f.setPointSizeF(std::max(f.pointSizeF() - 2, 7.5));
    p->setFont(f);
    p->setPen(m_tema.textoSuave);
    const QRectF titulo(6, 4, width() - 12, 20);
    p->drawText(titulo, Qt::AlignLeft | Qt::AlignVCenter, tr("Minimapa"));
    p->drawText(titulo, Qt::AlignRight | Qt::AlignVCenter, QString(QChar(0x283F)));

    if (width() > 12 && height() > 32) {
        p->save();
        p->setClipRect(QRect(4, kAlturaTitulo, width() - 8, height() - 28));
        p->translate(4, kAlturaTitulo);
        m_mapa->desenharMinimapa(p, QSize(width() - 8, height() - 28));
        p->restore();
        m_ultimaAssinatura = m_mapa->assinaturaDoConteudo();
        m_jaPintado = true;
    }
}

void Minimapa::centrarNoPonto(const QPointF& ponto)
{
    const AjusteMinimapa a = m_mapa->ajusteDoMinimapa(QSize(width() - 8, height() - 28));
    if (!a.valido)
        return;
    // Inverts the thumbnail's drawing transform, so the size passed above must match
    // desenharPainel(). With offset (10, 0) and scale 0.1, a click at (104, 94) gives (900, 700).
    m_mapa->centrarPeloMinimapa((ponto - QPointF(4, kAlturaTitulo) - a.deslocamento) / a.escala);
}

void Minimapa::mousePressEvent(QMouseEvent* evento)
{
    if (evento->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(evento);
        return;
    }
    const QPoint ponto = evento->position().toPoint();
    if (ponto.y() < kAlturaTitulo) {
        m_arrastandoTitulo = true;
        m_pontoDeAgarre = ponto;
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    m_arrastandoConteudo = true;
    centrarNoPonto(evento->position());
}

void Minimapa::mouseMoveEvent(QMouseEvent* evento)
{
    const QPoint ponto = evento->position().toPoint();
    if (m_arrastandoTitulo) {
        m_posicaoDoUsuario = true;
        // Keeps the grabbed point under the pointer: a panel at (100, 50) held at (30, 10), with
        // the pointer now at (35, 12), moves to (105, 52).
        move(presoAoPai(mapToParent(ponto) - m_pontoDeAgarre));
        return;
    }
    if (m_arrastandoConteudo) {
        centrarNoPonto(evento->position());
        return;
    }
    // Reached without a button held only because the constructor enables mouse tracking.
    setCursor(ponto.y() < kAlturaTitulo ? Qt::OpenHandCursor : Qt::PointingHandCursor);
}

void Minimapa::mouseReleaseEvent(QMouseEvent* evento)
{
    if (m_arrastandoTitulo) {
        m_arrastandoTitulo = false;
        setCursor(Qt::OpenHandCursor);
        m_posicaoDoUsuario = true;
        move(presoAoPai(pos()));
        m_mapa->salvarPosicaoMinimapa(pos());
        return;
    }
    if (m_arrastandoConteudo) {
        m_arrastandoConteudo = false;
        m_mapa->confirmarVistaDoMinimapa();
        return;
    }
    QWidget::mouseReleaseEvent(evento);
}

void Minimapa::mouseDoubleClickEvent(QMouseEvent* evento)
{
    if (evento->position().y() < kAlturaTitulo) {
        // The first click's release already marked and saved a user position, so both are undone
        // here.
        m_posicaoDoUsuario = false;
        m_mapa->esquecerPosicaoMinimapa();
        reposicionar();
        return;
    }
    QWidget::mouseDoubleClickEvent(evento);
}

} // namespace kr
