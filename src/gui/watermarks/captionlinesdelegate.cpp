#include "gui/watermarks/captionlinesdelegate.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>

namespace {

constexpr int kPadding = 4;

} // namespace

TCaptionLinesDelegate::TCaptionLinesDelegate(const QSize& pictureBox, int lines, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_box(pictureBox)
    , m_lines(lines)
{}

void TCaptionLinesDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The selection and focus background, without the default text and icon.
    opt.text.clear();
    opt.icon = QIcon();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QRect area = option.rect.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const QRect box(area.left(), area.top() + (area.height() - m_box.height()) / 2, m_box.width(), m_box.height());
    const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
    if (!icon.isNull())
        icon.paint(painter, box, Qt::AlignCenter, opt.state & QStyle::State_Enabled ? QIcon::Normal : QIcon::Disabled);

    const bool selected = opt.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    const QColor strong = opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    QColor dim = strong;
    if (!selected)
        dim.setAlphaF(0.7f);
    const QStringList lines = index.data(Qt::DisplayRole).toString().split(QLatin1Char('\n'));
    const int textLeft = box.right() + 1 + 2 * kPadding;
    const int width = std::max(0, area.right() + 1 - textLeft);
    const int lineHeight = opt.fontMetrics.height();
    int top = area.top() + std::max(0, (area.height() - m_lines * lineHeight) / 2);
    painter->save();
    for (int i = 0; i < lines.size() && i < m_lines; ++i) {
        QFont font = opt.font;
        font.setBold(i == 0);
        painter->setFont(font);
        painter->setPen(i == 0 ? strong : dim);
        const QString shown = QFontMetrics(font).elidedText(lines[i], Qt::ElideRight, width);
        painter->drawText(QRect(textLeft, top, width, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, shown);
        top += lineHeight;
    }
    painter->restore();
}

QSize TCaptionLinesDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    Q_UNUSED(index);
    const int text = m_lines * option.fontMetrics.height();
    return {m_box.width() + 4 * kPadding + 100, std::max(m_box.height(), text) + 2 * kPadding};
}
