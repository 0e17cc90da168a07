/*
 * Enlarges the drop-down lists of combo boxes until the rows and the widest entry fit, as far as
 * the screen allows, and gives empty boxes a disabled notice. A single application-wide filter
 * waits for a list to be shown and queues ajustarPopupDeCombo, which measures the widgets, lets
 * geometriaPopupDeCombo work out a rectangle from plain numbers and applies it. Model changes
 * while the list is open lead to the same adjustment. What is already installed, connected or
 * queued is remembered in dynamic properties on the application and on the popup.
 */
#include "ComboAuxiliar.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace kr {

namespace {

const char* const propInstalado = "kr_ajuste_popup_combo";
const char* const propModeloOuvido = "kr_popup_modelo_ouvido";
const char* const propPendente = "kr_ajuste_popup_pendente";

void ajustarPopupDeCombo(QWidget* popup, QComboBox* combo, int passo);

// Largura da entrada mais larga da lista, todas as linhas contadas: o
// sizeHintForColumn da vista só mede as linhas que ela já dispôs, e uma entrada
// mais longa mais abaixo sairia cortada no meio. Texto, ícone e a folga do
// item (margens e espaço entre ícone e texto).
int larguraDaEntradaMaisLarga(QAbstractItemView* vista, QComboBox* combo)
{
    constexpr int folgaDoItem = 48;
    const QFontMetrics medida(vista->font());
    int texto = 0;
    bool temIcone = false;
    for (int i = 0; i < combo->count(); ++i) {
        texto = std::max(texto, medida.horizontalAdvance(combo->itemText(i)));
        temIcone = temIcone || !combo->itemIcon(i).isNull();
    }
    // The icon width is added to the longest text even if that row has no icon, so the result may
    // be a little generous but does not fall short. A text of 200 with icons of 16 gives 200 + 16
    // + 48 = 264.
    const int icone = temIcone ? combo->iconSize().width() : 0;
    return std::max(vista->sizeHintForColumn(0), texto + icone + folgaDoItem);
}

void agendarAjuste(QWidget* popup, QComboBox* combo, int passo)
{
    QPointer<QWidget> p(popup);
    QPointer<QComboBox> c(combo);
    // A zero timer runs once control is back in the event loop, after Qt has finished showing the
    // list. The popup is the context, so the timer's call is dropped with it, and the guarded
    // pointers cover a combo deleted meanwhile.
    QTimer::singleShot(0, popup, [p, c, passo] {
        if (p && c)
            ajustarPopupDeCombo(p, c, passo);
    });
}

void ajustarPopupDeCombo(QWidget* popup, QComboBox* combo, int passo)
{
    // The call arrives late, so the list may have been closed since it was queued; the next test
    // likewise covers a view that now belongs to another window.
    if (!popup || !combo || !popup->isVisible())
        return;
    QAbstractItemView* vista = combo->view();
    if (!vista || !vista->viewport() || vista->window() != popup)
        return;

    MedidasPopupCombo m;
    m.itens = combo->count();
    m.alturaLinha = vista->sizeHintForRow(0);
    QScreen* tela = combo->screen();
    // Without a row there is no usable row height, and the size could not be computed.
    if (!tela || m.itens <= 0 || m.alturaLinha <= 0)
        return;
    m.disponivel = tela->availableGeometry();
    // What the popup has beyond the viewport, such as its frame, must be added to the height of
    // the rows, or the last one would be cut.
    m.margemV = std::max(0, popup->height() - vista->viewport()->height());
    m.margemH = std::max(0, popup->width() - vista->viewport()->width());
    m.larguraColuna = larguraDaEntradaMaisLarga(vista, combo);
    m.atual = popup->geometry();
    m.topoCombo = combo->mapToGlobal(QPoint(0, 0));

    const std::optional<QRect> nova = geometriaPopupDeCombo(m);
    if (!nova)
        return;
    // Pass 0 queues pass 1 and pass 1 queues pass 2, so one chain sets the geometry at most three
    // times. It ends earlier when the return above finds nothing to change.
    popup->setGeometry(*nova);
    // O Qt às vezes mexe de novo na geometria depois do primeiro ajuste.
    if (passo == 0 || passo == 1)
        agendarAjuste(popup, combo, passo + 1);
}

class AjustadorDePopupDeCombo : public QObject
{
public:
    explicit AjustadorDePopupDeCombo(QObject* parent)
        : QObject(parent)
    {
        setObjectName(QStringLiteral("ajustadorDePopupDeCombo"));
    }

    // Sees the events of every object in the application's thread, so the cheap test of the event
    // type comes first. It returns false on all paths: it only observes, and the event goes on to
    // its receiver.
    bool eventFilter(QObject* observado, QEvent* evento) override
    {
        if (evento->type() != QEvent::Show)
            return false;
        if (!observado->isWidgetType())
            return false;
        auto* popup = static_cast<QWidget*>(observado);
        if (!popup->isWindow())
            return false;
        auto* combo = qobject_cast<QComboBox*>(popup->parentWidget());
        // A combo box may own other windows too; only the one that holds its view is the list.
        if (!combo || !combo->view() || combo->view()->window() != popup)
            return false;

        QPointer<QWidget> p(popup);
        QPointer<QComboBox> c(combo);
        QAbstractItemModel* modelo = combo->model();
        // The same popup can be shown many times. Remembering the connected model avoids adding
        // four more connections on each opening, while a replaced model is noticed and connected.
        if (modelo && popup->property(propModeloOuvido).value<QAbstractItemModel*>() != modelo) {
            popup->setProperty(propModeloOuvido, QVariant::fromValue(modelo));
            auto aoMudar = [p, c] {
                if (!p || !c || !p->isVisible() || p->property(propPendente).toBool())
                    return;
                // Many changes in a row, such as a thousand dataChanged signals, lead to one
                // adjustment. The mark is cleared before adjusting, so later changes can queue
                // another.
                p->setProperty(propPendente, true);
                QTimer::singleShot(0, p, [p, c] {
                    p->setProperty(propPendente, false);
                    if (c)
                        ajustarPopupDeCombo(p, c, 0);
                });
            };
            connect(modelo, &QAbstractItemModel::rowsInserted, popup, aoMudar);
            connect(modelo, &QAbstractItemModel::rowsRemoved, popup, aoMudar);
            connect(modelo, &QAbstractItemModel::modelReset, popup, aoMudar);
            connect(modelo, &QAbstractItemModel::dataChanged, popup, aoMudar);
        }
        agendarAjuste(popup, combo, 0);
        return false;
    }
};

} // namespace

void desabilitarComboVazio(QComboBox* combo, const QString& aviso)
{
    // A box that already has entries is left alone, so a second call does not add a second notice.
    // Code that fills the box later must remove the notice and enable the box itself.
    if (!combo || combo->count() > 0)
        return;
    combo->insertItem(0, aviso, QVariant(QString()));
    combo->setEnabled(false);
}

void instalarAjustadorDePopupDeCombo()
{
    QCoreApplication* app = QCoreApplication::instance();
    // The mark on the application makes repeated calls harmless; a second filter would adjust each
    // list twice. The application owns the filter and deletes it.
    if (!app || app->property(propInstalado).toBool())
        return;
    app->setProperty(propInstalado, true);
    app->installEventFilter(new AjustadorDePopupDeCombo(app));
}

std::optional<QRect> geometriaPopupDeCombo(const MedidasPopupCombo& m)
{
    const QRect& a = m.disponivel;
    // The height limit is 62% of the screen area, or three rows if that is more, but not above the
    // full area. With 1000 pixels, margin 10 and rows of 20, the limit is 620: 5 items want 110,
    // and 100 items want 2010 but get 620.
    const int hMax = std::max(static_cast<int>(0.62 * a.height()), std::min(a.height(), m.margemV + 3 * m.alturaLinha));
    const int hQuer = std::min(m.margemV + m.itens * m.alturaLinha, hMax);
    const int lQuer = std::min(m.larguraColuna + m.margemH, a.width());

    QRect g = m.atual;
    // Saved before setHeight, which keeps the top and moves the bottom edge; a list that opens
    // upwards needs the original one to stay attached to its box.
    const int baseInicial = g.bottom();
    bool mudou = false;
    if (g.height() < hQuer) {
        g.setHeight(hQuer);
        mudou = true;
    }
    if (g.width() < lQuer) {
        g.setWidth(lQuer);
        mudou = true;
    }
    if (!mudou)
        return std::nullopt;

    // Lista aberta para cima da caixa: cresce para cima, mantendo a borda de baixo.
    if (baseInicial <= m.topoCombo.y() + 2)
        g.moveBottom(baseInicial);

    // The order matters when the list does not fit: top is corrected after bottom and left after
    // right, so the upper left corner stays visible.
    if (g.bottom() > a.bottom())
        g.moveBottom(a.bottom());
    if (g.top() < a.top())
        g.moveTop(a.top());
    if (g.right() > a.right())
        g.moveRight(a.right());
    if (g.left() < a.left())
        g.moveLeft(a.left());
    return g;
}

// Qt runs the function when the application object is created, so lists are adjusted without a
// call from main.
Q_COREAPP_STARTUP_FUNCTION(instalarAjustadorDePopupDeCombo)

} // namespace kr
