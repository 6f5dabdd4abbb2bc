/*
 * Moves watermarks between the system clipboard and a TWatermarkStack. Copy saves the selected
 * watermark under the program's own mime type, and cut copies and then deletes. Paste picks the
 * first usable format, checking a watermark document before creating anything, then SVG, then a
 * bitmap re-encoded as PNG, then text. Each picture path feeds the stack a stream to read; the can
 * methods test the same formats that paste accepts.
 */
#include "document/watermarkclipboard.h"

#include "document/watermarkstack.h"
#include "platform/xmldocument.h"
#include "watermark/model/watermark.h"
#include "watermark/model/watermarkdocument.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>

namespace {

const QString kSvgMime = QStringLiteral("image/svg+xml");

// May be null, so every caller checks it before use.
const QMimeData* clipboardData()
{
    return QGuiApplication::clipboard()->mimeData();
}

// Whether the clipboard's watermark data is a one-watermark document at all;
// checked before anything is created, so foreign bytes paste nothing.
bool isWatermarkDocument(const QByteArray& bytes)
{
    TXmlDocument document;
    // Limits are set before loading, so an oversized value fails the load.
    limitWatermarkValues(document);
    // The root must have the watermark root's name and at least one child node.
    return document.loadFromBytes(bytes) && document.root()->name() == watermarkRootName()
           && document.root()->nodeCount() > 0;
}

} // namespace

TWatermarkClipboard::TWatermarkClipboard(TWatermarkStack& stack)
    : m_stack(stack)
{}

bool TWatermarkClipboard::copyWatermark()
{
    const TWatermark* selected = m_stack.selectedWatermark();
    if (!selected)
        return false;
    const QByteArray bytes = selected->saveToBytes();
    // An empty save leaves the clipboard unchanged.
    if (bytes.isEmpty())
        return false;
    auto* data = new QMimeData;
    data->setData(watermarkMimeType(), bytes);
    // The clipboard takes ownership of the mime data.
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

bool TWatermarkClipboard::cutWatermark()
{
    // The watermark is deleted only when copying it succeeded.
    if (!m_stack.selectedWatermark() || !copyWatermark())
        return false;
    m_stack.deleteSelected();
    return true;
}

bool TWatermarkClipboard::paste()
{
    const QMimeData* data = clipboardData();
    if (!data)
        return false;
    // The program's own format wins even when other formats sit alongside it.
    if (data->hasFormat(watermarkMimeType())) {
        if (!isWatermarkDocument(data->data(watermarkMimeType())))
            return false;
        // A damaged picture adds nothing: the blank watermark would draw nothing.
        return m_stack.addRead([](TWatermark& watermark) { return watermark.pasteFromClipboard(); }) != nullptr;
    }
    if (data->hasFormat(kSvgMime))
        return pasteAsEmf();
    if (data->hasImage())
        return pasteAsPng();
    if (data->hasText())
        return m_stack.newTextWatermark(data->text(), true) != nullptr;
    return false;
}

bool TWatermarkClipboard::pasteAsPng()
{
    const QMimeData* data = clipboardData();
    if (!data || !data->hasImage())
        return false;
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull())
        return false;
    QBuffer buffer;
    // The bitmap is written as PNG into memory, then rewound so the stack reads it from the start.
    buffer.open(QIODevice::ReadWrite);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return false;
    buffer.seek(0);
    return m_stack.newImageWatermarkFromStream(&buffer, true) != nullptr;
}

bool TWatermarkClipboard::pasteAsEmf()
{
    const QMimeData* data = clipboardData();
    if (!data || !data->hasFormat(kSvgMime))
        return false;
    QByteArray bytes = data->data(kSvgMime);
    if (bytes.isEmpty())
        return false;
    // A read-only buffer over the SVG bytes gives the stack a stream to read.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TWatermark* watermark = m_stack.newImageWatermarkFromStream(&buffer, true);
    if (!watermark)
        return false;
    // 50 is the relative size used for pasted drawings.
    watermark->setRelativeSize(50);
    return true;
}

bool TWatermarkClipboard::canPaste() const
{
    const QMimeData* data = clipboardData();
    // True whenever a format is present, even if paste later rejects its content.
    return data
           && (data->hasFormat(watermarkMimeType()) || data->hasFormat(kSvgMime) || data->hasImage()
               || data->hasText());
}

bool TWatermarkClipboard::canPasteBitmap() const
{
    const QMimeData* data = clipboardData();
    return data && data->hasImage();
}

bool TWatermarkClipboard::canPasteMetafile() const
{
    const QMimeData* data = clipboardData();
    return data && data->hasFormat(kSvgMime);
}
