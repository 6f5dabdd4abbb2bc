/*
 * Shows the input list as one row of thumbnails with check boxes and keeps that list in step with
 * the view. The delegate paints each entry and toggles its check state on a left click over the
 * box. The view mirrors its selection into the list model and follows the list's current row after
 * a rebuild. It also tells the list which rows lie in the viewport whenever it scrolls or resizes.
 * m_mirroring stops a selection made on behalf of the list from being written back into it.
 */
#include "gui/input/filestrip.h"

#include "app/inputlist.h"
#include "document/imagefile.h"
#include "i18n/stringresource.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// Each entry is this square thumbnail with pad added on every side.
constexpr int side = TImageFile::thumbnailSize;
constexpr int pad = 6;

} // namespace

QSize TFileStripDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The width is side + 12; the height adds one line of text plus 2 pixels for the name below
    // the thumbnail.
    return {side + 2 * pad, side + 2 * pad + option.fontMetrics.height() + 2};
}

QRect TFileStripDelegate::checkRect(const QRect& item)
{
    // An 18-pixel square inset 2 pixels from the entry's top-left corner. Both paint and
    // editorEvent use it, so clicks hit exactly what is drawn.
    return {item.left() + 2, item.top() + 2, 18, 18};
}

QImage TFileStripDelegate::placeholder(const QPalette& palette, const QFont& font)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(palette.color(QPalette::Button));
    QPainter painter(&image);
    const QIcon icon = QFileIconProvider().icon(QFileIconProvider::File);
    // Centres a 32-pixel file icon at offset (side - 32) / 2 on both axes.
    icon.paint(&painter, QRect((side - 32) / 2, (side - 32) / 2, 32, 32));
    painter.setFont(font);
    painter.setPen(palette.color(QPalette::ButtonText));
    painter.drawText(QRect(0, 2, side, QFontMetrics(font).height()), Qt::AlignHCenter | Qt::AlignTop,
                     lookupString(QStringLiteral("rsLoading")));
    return image;
}

void TFileStripDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    if (selected)
        painter->fillRect(r, option.palette.color(QPalette::Highlight));
    const QRect thumb(r.left() + pad, r.top() + pad, side, side);
    const QImage picture = index.data(Qt::DecorationRole).value<QImage>();
    if (picture.isNull()) {
        // One image is shared by every entry. It is rebuilt only when the palette's cache key
        // changes, so a new palette repaints it in the new colours.
        static QImage loading;
        static qint64 paletteKey = -1;
        if (loading.isNull() || paletteKey != option.palette.cacheKey()) {
            loading = placeholder(option.palette, option.font);
            paletteKey = option.palette.cacheKey();
        }
        painter->drawImage(thumb.topLeft(), loading);
    } else {
        painter->drawImage(thumb.topLeft(), picture);
    }
    QStyleOptionViewItem check(option);
    check.rect = checkRect(r);
    // Only Qt::Checked draws as on; any other check value draws the box unchecked.
    check.state = QStyle::State_Enabled
                  | (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
    // Fills the inside of the box first, so the indicator sits on the base colour even over the
    // selection highlight.
    painter->fillRect(check.rect.adjusted(1, 1, -1, -1), option.palette.color(QPalette::Base));
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, option.widget);
    const QRect text(r.left() + 2, thumb.bottom() + 3, r.width() - 4, option.fontMetrics.height());
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(
        text, Qt::AlignHCenter | Qt::AlignVCenter,
        option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, text.width()));
    painter->restore();
}

bool TFileStripDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index)
{
    // Handles only mouse presses, releases and double clicks. Returning false hands every other
    // event to the default handling.
    if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonPress
        && event->type() != QEvent::MouseButtonDblClick)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Other buttons and clicks outside the box return false, so the view selects as usual.
    if (mouse->button() != Qt::LeftButton || !checkRect(option.rect).contains(mouse->position().toPoint()))
        return false;
    // The press and double click over the box are taken too, so they do not change the selection.
    if (event->type() == QEvent::MouseButtonRelease) {
        const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // Toggles on release; a partially checked value counts as unchecked and becomes checked.
        model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    return true;
}

TFileStrip::TFileStrip(QWidget* parent)
    : QListView(parent)
{
    setObjectName(QStringLiteral("elvFiles"));
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSpacing(2);
    setItemDelegate(new TFileStripDelegate(this));
    // A temporary delegate measures one entry's height with this widget's font, before any model
    // is set.
    auto* probe = new TFileStripDelegate(this);
    QStyleOptionViewItem option;
    option.initFrom(this);
    const int rowHeight = probe->sizeHint(option, {}).height();
    delete probe;
    // The minimum height fits one entry, the horizontal scroll bar, both frame edges and 8 spare
    // pixels, so a whole entry stays visible while the bar is shown.
    setMinimumHeight(rowHeight + horizontalScrollBar()->sizeHint().height() + 2 * frameWidth() + 8);
}

void TFileStrip::setInputList(TInputList* list)
{
    m_list = list;
    setModel(list);
    // selectionModel() is the one setModel just created, so this connection has to come after
    // setModel.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFileStrip::mirrorSelection);
    // The list picks its first entry itself after a rebuild; the strip follows.
    connect(list, &TInputList::rebuilt, this, [this] {
        selectRow(m_list->currentRow());
        reportVisibleRows();
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &TFileStrip::reportVisibleRows);
}

void TFileStrip::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    // A resized viewport can hold a different number of entries, so the visible range is reported
    // again.
    reportVisibleRows();
}

void TFileStrip::reportVisibleRows()
{
    if (!m_list || m_list->count() == 0)
        return;
    // Entries are all alike and in one row: where the first sits and the
    // distance between two say which ones the viewport holds.
    const QRect first = visualRect(model()->index(0, 0));
    // With a single entry, the pitch is that entry's width. Example: first.left() = -250 and pitch
    // 90 give from = 250 / 90 = 2. A 600-pixel viewport gives to = min(count - 1, 850 / 90) =
    // min(count - 1, 9).
    const int pitch = m_list->count() > 1 ? visualRect(model()->index(1, 0)).left() - first.left() : first.width();
    // Guards the divisions below against a zero or negative pitch.
    if (pitch <= 0)
        return;
    const int from = std::max(0, -first.left() / pitch);
    const int to = std::min(m_list->count() - 1, (viewport()->width() - first.left()) / pitch);
    m_list->setVisibleRows(from, to);
}

void TFileStrip::selectRow(int row)
{
    // Set while this method changes the selection, so mirrorSelection ignores the resulting signal
    // instead of writing the selection back into the list.
    m_mirroring = true;
    if (row < 0) {
        selectionModel()->clearSelection();
    } else {
        const QModelIndex index = model()->index(row, 0);
        // ClearAndSelect leaves exactly this row selected and makes it current.
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
    }
    m_mirroring = false;
}

void TFileStrip::mirrorSelection()
{
    if (m_mirroring || !m_list)
        return;
    // Deselections first, so that the shown entry changes at most once or twice.
    for (int row = 0; row < m_list->count(); ++row)
        if (!selectionModel()->isRowSelected(row, {}))
            m_list->setSelected(row, false);
    // The second pass sets every selected row, including rows that were already selected.
    for (int row = 0; row < m_list->count(); ++row)
        if (selectionModel()->isRowSelected(row, {}))
            m_list->setSelected(row, true);
}

void TFileStrip::wheelEvent(QWheelEvent* event)
{
    // One step per notch: left for up, right for down.
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    QScrollBar* bar = horizontalScrollBar();
    if (bar->maximum() > bar->minimum() && delta != 0)
        bar->setValue(bar->value() - delta / 120 * (TImageFile::thumbnailSize + 2 * pad));
    // The event is accepted even when nothing scrolls, so the wheel never reaches the parent
    // widget.
    event->accept();
}
