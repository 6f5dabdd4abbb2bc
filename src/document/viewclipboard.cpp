/*
 * Implements the view's clipboard commands. Copying puts the selected watermark's saved bytes
 * under the program's own MIME type. paste tries that type, then SVG, then a bitmap, then text,
 * and makes one new watermark from the first that the clipboard holds. The can-paste queries check
 * the same formats without reading their contents.
 */
#include "document/watermarkview.h"

#include "platform/xmldocument.h"
#include "watermark/model/watermark.h"
#include "watermark/model/watermarkdocument.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>

// The desktop's clipboard holds pictures as bitmaps and vector drawings as
// SVG; our own format carries a one-watermark document that any running
// instance of the program can read.

namespace {

const QString kSvgMime = QStringLiteral("image/svg+xml");

const QMimeData* clipboardData()
{
    // Can be null, and every caller checks for that.
    return QGuiApplication::clipboard()->mimeData();
}

// Whether the clipboard's watermark data is a one-watermark document at all;
// checked before anything is created, so foreign bytes paste nothing.
bool isWatermarkDocument(const QByteArray& bytes)
{
    TXmlDocument document;
    // The value limits are set before the bytes are parsed, the same as for snapshots.
    limitWatermarkValues(document);
    return document.loadFromBytes(bytes) && document.root()->name() == watermarkRootName()
        && document.root()->nodeCount() > 0;
}

} // namespace

bool TWatermarkView::copyWatermark()
{
    if (!m_selected)
        return false;
    const QByteArray bytes = m_selected->saveToBytes();
    if (bytes.isEmpty())
        return false;
    // The clipboard takes ownership of the QMimeData.
    auto* data = new QMimeData;
    data->setData(watermarkMimeType(), bytes);
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

bool TWatermarkView::cutWatermark()
{
    // The selection is deleted only after its bytes are on the clipboard.
    if (!m_selected || !copyWatermark())
        return false;
    deleteSelected();
    return true;
}

bool TWatermarkView::paste()
{
    const QMimeData* data = clipboardData();
    if (!data)
        return false;
    if (data->hasFormat(watermarkMimeType())) {
        // The data is validated before anything is created, so bad bytes leave the view unchanged.
        if (!isWatermarkDocument(data->data(watermarkMimeType())))
            return false;
        if (!m_loading)
            emit beforeNewWatermark();
        TWatermark* watermark = newBlankWatermark();
        // The blank watermark reads the clipboard itself. If that fails it is removed again, and
        // neither the modified mark nor a count change is emitted.
        if (!watermark->pasteFromClipboard()) {
            // A damaged picture: the blank watermark would draw nothing.
            removeWatermarkAt(indexOf(watermark));
            return false;
        }
        if (!m_loading) {
            markModified(true);
            emit watermarkCountChange();
        }
        selectWatermark(watermark);
        return true;
    }
    // The order decides what a mixed clipboard gives: one holding both a bitmap and text pastes
    // the bitmap.
    if (data->hasFormat(kSvgMime))
        return pasteAsEmf();
    if (data->hasImage())
        return pasteAsPng();
    if (data->hasText())
        return newTextWatermark(data->text(), true) != nullptr;
    return false;
}

bool TWatermarkView::pasteAsPng()
{
    const QMimeData* data = clipboardData();
    if (!data || !data->hasImage())
        return false;
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull())
        return false;
    QBuffer buffer;
    // The bitmap is re-encoded as PNG in memory and then rewound, so the new watermark reads the
    // stream from its start.
    buffer.open(QIODevice::ReadWrite);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return false;
    buffer.seek(0);
    return newImageWatermarkFromStream(&buffer, true) != nullptr;
}

bool TWatermarkView::pasteAsEmf()
{
    const QMimeData* data = clipboardData();
    if (!data || !data->hasFormat(kSvgMime))
        return false;
    QByteArray bytes = data->data(kSvgMime);
    if (bytes.isEmpty())
        return false;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TWatermark* watermark = newImageWatermarkFromStream(&buffer, true);
    if (!watermark)
        return false;
    // Only the SVG path sets a relative size; a pasted bitmap keeps whatever size it is created
    // with.
    watermark->setRelativeSize(50);
    return true;
}

bool TWatermarkView::canPaste() const
{
    const QMimeData* data = clipboardData();
    // Offers the same formats paste tries, but a true result does not guarantee success, because
    // the contents can still be refused.
    return data
        && (data->hasFormat(watermarkMimeType()) || data->hasFormat(kSvgMime) || data->hasImage()
            || data->hasText());
}

bool TWatermarkView::canPasteBitmap() const
{
    const QMimeData* data = clipboardData();
    return data && data->hasImage();
}

bool TWatermarkView::canPasteMetafile() const
{
    const QMimeData* data = clipboardData();
    return data && data->hasFormat(kSvgMime);
}
