/*
 * Places items in rows and reports the height those rows need. One routine, fazerLayout, serves
 * both setGeometry, which moves the items, and heightForWidth, which only measures, so the
 * reported height matches the real placement. Items belong to the layout from addItem until takeAt
 * hands them back.
 */
#include "LayoutFluxo.h"

#include <algorithm>
#include <vector>

#include <QWidget>

namespace kr {

namespace {

// Espaçadores contam e ocupam lugar, embora o QSpacerItem se diga vazio.
bool ocupaLugar(QLayoutItem* item)
{
    return !item->isEmpty() || item->spacerItem() != nullptr;
}

} // namespace

LayoutFluxo::LayoutFluxo(QWidget* parent, int espacoH, int espacoV)
    : QLayout(parent)
    , m_espacoH(espacoH)
    , m_espacoV(espacoV)
{
}

LayoutFluxo::~LayoutFluxo()
{
    // takeAt returns null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void LayoutFluxo::adicionarEspaco(int largura)
{
    addItem(new QSpacerItem(largura, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
}

void LayoutFluxo::addItem(QLayoutItem* item)
{
    m_itens.append(item);
}

Qt::Orientations LayoutFluxo::expandingDirections() const
{
    return {};
}

QSize LayoutFluxo::minimumSize() const
{
    QSize s(-1, -1);
    // The widest and the tallest minimum are enough, not a sum, because each item may end up alone
    // on its row.
    for (QLayoutItem* item : m_itens)
        s = s.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void LayoutFluxo::setGeometry(const QRect& r)
{
    QLayout::setGeometry(r);
    fazerLayout(r, false);
}

QLayoutItem* LayoutFluxo::itemAt(int i) const
{
    return i >= 0 && i < m_itens.size() ? m_itens.at(i) : nullptr;
}

QLayoutItem* LayoutFluxo::takeAt(int i)
{
    return i >= 0 && i < m_itens.size() ? m_itens.takeAt(i) : nullptr;
}

int LayoutFluxo::count() const
{
    return static_cast<int>(m_itens.size());
}

bool LayoutFluxo::hasHeightForWidth() const
{
    return true;
}

int LayoutFluxo::heightForWidth(int largura) const
{
    return fazerLayout(QRect(0, 0, largura, 0), true);
}

QSize LayoutFluxo::sizeHint() const
{
    int largura = 0;
    int altura = 0;
    for (QLayoutItem* item : m_itens) {
        if (!ocupaLugar(item))
            continue;
        const QSize s = item->sizeHint();
        largura += s.width() + m_espacoH;
        altura = std::max(altura, s.height());
    }
    const QMargins m = contentsMargins();
    return QSize(largura + m.left() + m.right(), altura + m.top() + m.bottom());
}

int LayoutFluxo::fazerLayout(const QRect& r, bool soTestar) const
{
    struct Posto {
        QLayoutItem* item;
        int x;
        int y;
    };
    const QMargins m = contentsMargins();
    const int x0 = r.left() + m.left();
    // QRect's right edge is inclusive, hence the -1 in the test below: in a width of 100 without
    // margins, an item of 40 at x = 60 ends at 99 and fits, while one of 41 wraps.
    const int limite = r.right() - m.right();
    int x = x0;
    int y = r.top() + m.top();
    int alturaLinha = 0;
    std::vector<Posto> linha;

    // Placement waits until the row is complete because centring needs its final height: a 20 px
    // item in a 30 px row moves down 5. It must run before alturaLinha is reset.
    auto fecharLinha = [&] {
        if (!soTestar) {
            for (const Posto& p : linha) {
                const QSize s = p.item->sizeHint();
                p.item->setGeometry(QRect(QPoint(p.x, p.y + (alturaLinha - s.height()) / 2), s));
            }
        }
        linha.clear();
    };

    for (QLayoutItem* item : m_itens) {
        if (!ocupaLugar(item))
            continue;
        const QSize s = item->sizeHint();
        const bool espacador = item->spacerItem() != nullptr;
        if (espacador && x == x0)
            continue;
        // The height check lets an item wider than the row stay on an empty row instead of
        // wrapping again.
        if (x + s.width() - 1 > limite && alturaLinha > 0) {
            fecharLinha();
            y += alturaLinha + m_espacoV;
            alturaLinha = 0;
            x = x0;
            // A spacer that causes the break is used up by it, so the new row starts flush left.
            if (espacador)
                continue;
        }
        linha.push_back({item, x, y});
        alturaLinha = std::max(alturaLinha, s.height());
        x += s.width() + m_espacoH;
    }
    // The last row has no later item to close it.
    fecharLinha();
    // Two 60 by 20 items with gaps of 5 in a width of 100 take two rows: the second starts at 25
    // and the height is 45.
    return y + alturaLinha + m.bottom() - r.top();
}

} // namespace kr
