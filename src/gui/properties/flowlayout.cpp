#include "gui/properties/flowlayout.h"

#include <algorithm>

TFlowLayout::TFlowLayout(QWidget* parent)
    : QLayout(parent)
{}

TFlowLayout::~TFlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void TFlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

int TFlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem* TFlowLayout::itemAt(int index) const
{
    return m_items.value(index);
}

QLayoutItem* TFlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations TFlowLayout::expandingDirections() const
{
    return {};
}

bool TFlowLayout::hasHeightForWidth() const
{
    return true;
}

int TFlowLayout::heightForWidth(int width) const
{
    return doLayout(QRect(0, 0, width, 0), false);
}

// Never narrower than its widest item, never lower than one row.
QSize TFlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->sizeHint());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

// All items in one row: a holder that gives the layout its size hint
// before it knows the room it has never starts out with many rows.
QSize TFlowLayout::sizeHint() const
{
    const int gap = std::max(0, spacing());
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_items)
        if (!item->isEmpty()) {
            const QSize hint = item->sizeHint();
            width += (width > 0 ? gap : 0) + hint.width();
            height = std::max(height, hint.height());
        }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void TFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, true);
}

// Rows first, then each item at its width and its row's height: the
// sections' headings line up along the bottom of a row.
int TFlowLayout::doLayout(const QRect& rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = std::max(0, spacing());
    struct TRow {
        QList<QLayoutItem*> items;
        int height = 0;
    };
    QList<TRow> rows;
    int x = area.x();
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        if (rows.isEmpty() || (x > area.x() && x + size.width() > area.x() + area.width())) {
            rows.append(TRow{});
            x = area.x();
        }
        rows.last().items.append(item);
        rows.last().height = std::max(rows.last().height, size.height());
        x += size.width() + gap;
    }
    int y = area.y();
    for (const TRow& row : rows) {
        x = area.x();
        for (QLayoutItem* item : row.items) {
            const int width = item->sizeHint().width();
            if (place)
                item->setGeometry(QRect(x, y, width, row.height));
            x += width + gap;
        }
        y += row.height + gap;
    }
    const QMargins m = contentsMargins();
    return (rows.isEmpty() ? 0 : y - gap - area.y()) + m.top() + m.bottom();
}
