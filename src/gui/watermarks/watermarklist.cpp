#include "gui/watermarks/watermarklist.h"

#include "app/messageformat.h"
#include "app/watermarknotes.h"
#include "document/preview/thumbnailscaler.h"
#include "document/watermarkview.h"
#include "gui/watermarks/captionlinesdelegate.h"
#include "i18n/stringresource.h"
#include "watermark/model/watermark.h"

#include <QBrush>
#include <QPixmap>

namespace {

const QSize kPictureBox(40, 40);
// The tint of an entry whose watermark the output cuts off or leaves empty.
const QColor kCutOffTint(255, 214, 153);

QString text(const char* key)
{
    return lookupString(QString::fromLatin1(key));
}

// A caption line holds one line: the text's line breaks become a visible mark.
QString oneLine(QString value)
{
    value.replace(QLatin1String("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return value.replace(QLatin1Char('\n'), QStringLiteral(" \u21B5 "));
}

} // namespace

TWatermarkList::TWatermarkList(TWatermarkView& view, QWidget* parent)
    : QListWidget(parent)
    , m_view(view)
    , m_scaler(new TThumbnailScaler(this))
{
    setObjectName(QStringLiteral("elvWatermarks"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(kPictureBox);
    setUniformItemSizes(true);
    setSpacing(1);
    setItemDelegate(new TCaptionLinesDelegate(kPictureBox, 3, this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(&m_view.stack(), &TWatermarkStack::watermarkCountChange, this, &TWatermarkList::rebuild);
    connect(&m_view.stack(), &TWatermarkStack::watermarkDrawn, this, &TWatermarkList::renewEntry);
    connect(&m_view.stack(), &TWatermarkStack::watermarkSelected, this, &TWatermarkList::followSelection);
    connect(&m_view.renderer(), &TOutputRenderer::imageLoaded, this, &TWatermarkList::refreshMarks);
    connect(&m_view.stack(), &TWatermarkStack::repaintNeeded, this, &TWatermarkList::refreshMarks);
    // A drag moves a watermark without drawing it: the marks follow it here.
    connect(&m_view.stack(), &TWatermarkStack::watermarkChanged, this, &TWatermarkList::refreshMarks);
    connect(this, &QListWidget::itemSelectionChanged, this, &TWatermarkList::passSelection);
    connect(m_scaler, &TThumbnailScaler::ready, this, &TWatermarkList::pictureReady);
    rebuild();
}

TWatermarkList::~TWatermarkList()
{
    // The view may be gone already; the list's own teardown must not reach it.
    blockSignals(true);
}

TWatermark* TWatermarkList::watermarkOfRow(int row) const
{
    if (row < 0 || row >= m_view.stack().watermarkCount())
        return nullptr;
    return m_view.stack().watermarkAt(m_view.stack().reverseIndex(row));
}

QString TWatermarkList::captionOf(const TWatermark& watermark)
{
    QStringList lines;
    if (watermark.kind() == wkText) {
        lines << formatMessage(text("rsKind"), {text("rsText")})
              << formatMessage(text("rsFormattedText"), {oneLine(watermark.text())})
              << formatMessage(text("rsFormatString"), {oneLine(watermark.formatString())});
    } else {
        const QImage& layer = watermark.layerBitmap();
        lines << formatMessage(text("rsKind"), {text("rsImage")})
              << formatMessage(QStringLiteral("%s: %dx%d"), {text("rsDimension"), layer.width(), layer.height()})
              << formatMessage(text("rsImageType"),
                               {text(watermark.vectorImage() ? "rsVectorImage" : "rsBitmapImage")});
    }
    return lines.join(QLatin1Char('\n'));
}

bool TWatermarkList::picturesPending() const
{
    return m_scaler->pending();
}

bool TWatermarkList::inViewOrder() const
{
    if (count() != m_view.stack().watermarkCount())
        return false;
    for (int row = 0; row < count(); ++row)
        if (item(row)->data(Qt::UserRole).value<quintptr>() != quintptr(watermarkOfRow(row)))
            return false;
    return true;
}

void TWatermarkList::rebuild()
{
    m_following = true;
    clear();
    QHash<const TWatermark*, QIcon> kept;
    for (int row = 0; row < m_view.stack().watermarkCount(); ++row) {
        TWatermark* watermark = watermarkOfRow(row);
        auto* entry = new QListWidgetItem(captionOf(*watermark), this);
        entry->setData(Qt::UserRole, QVariant::fromValue(quintptr(watermark)));
        markEntry(entry, row);
        if (m_pictures.contains(watermark)) {
            kept.insert(watermark, m_pictures.value(watermark));
            entry->setIcon(kept.value(watermark));
        } else if (!watermark->layerBitmap().isNull()) {
            m_scaler->request(watermark, watermark->layerBitmap(), kPictureBox);
        }
    }
    m_pictures = kept;
    m_following = false;
    followSelection();
}

void TWatermarkList::renewEntry(TWatermark* watermark)
{
    const int index = m_view.stack().indexOf(watermark);
    if (index < 0 || !inViewOrder())
        return;
    const int row = m_view.stack().reverseIndex(index);
    QListWidgetItem* entry = item(row);
    entry->setText(captionOf(*watermark));
    markEntry(entry, row);
    m_scaler->request(watermark, watermark->layerBitmap(), kPictureBox);
}

void TWatermarkList::markEntry(QListWidgetItem* entry, int row)
{
    const QString note = watermarkNote(m_view, row);
    entry->setToolTip(note.isEmpty() ? entry->text() : entry->text() + QLatin1Char('\n') + note);
    entry->setData(Qt::BackgroundRole, note.isEmpty() ? QVariant() : QVariant(QBrush(kCutOffTint)));
}

void TWatermarkList::refreshMarks()
{
    if (!inViewOrder())
        return;
    for (int row = 0; row < count(); ++row)
        markEntry(item(row), row);
}

void TWatermarkList::pictureReady(const void* key, const QImage& picture)
{
    const auto* watermark = static_cast<const TWatermark*>(key);
    const int index = m_view.stack().indexOf(watermark);
    if (index < 0 || !inViewOrder())
        return;
    const QIcon icon(QPixmap::fromImage(TThumbnailScaler::overChecks(picture)));
    m_pictures.insert(watermark, icon);
    item(m_view.stack().reverseIndex(index))->setIcon(icon);
}

void TWatermarkList::followSelection()
{
    // A move in the stacking order reports itself as a selection event.
    if (!inViewOrder()) {
        rebuild();
        return;
    }
    m_following = true;
    const int index = m_view.stack().indexOf(m_view.stack().selectedWatermark());
    const int row = index < 0 ? -1 : m_view.stack().reverseIndex(index);
    if (row < 0) {
        clearSelection();
        setCurrentRow(-1);
    } else if (currentRow() != row || !item(row)->isSelected()) {
        setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        scrollToItem(item(row));
    }
    m_following = false;
}

void TWatermarkList::passSelection()
{
    if (m_following)
        return;
    const QList<QListWidgetItem*> picked = selectedItems();
    m_view.stack().selectWatermark(picked.isEmpty() ? nullptr : watermarkOfRow(row(picked.first())));
}
