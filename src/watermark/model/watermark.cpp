/*
 * Builds watermarks, stores their properties and picture bytes, and ties every change to a
 * deferred redraw and to the host. Each setter goes through change, which compares, stores and
 * passes the kind of change to changed. changed schedules a redraw on the single-shot timer,
 * refreshes the handles or places the layer again, and then marks the document modified. When the
 * timer fires, the host is asked to redraw; setLayer and adoptLayer take a layer and stop the
 * timer. Picture bytes are read through readAllCapped, bounded by MaxEncodedBytes.
 */
#include "watermark/model/watermark.h"

#include "imaging/myimage.h"
#include "platform/regularfile.h"
#include "watermark/model/watermarkhost.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <cmath>

namespace {

// Reads the whole device from its beginning, refusing more than a picture may
// hold; null on failure.
QByteArray readAllCapped(QIODevice* device)
{
    // A seekable device is rewound so that the whole content is read. One already larger than
    // MaxEncodedBytes is refused before any reading.
    if (!device || !device->isReadable())
        return {};
    if (!device->isSequential() && !device->seek(0))
        return {};
    if (!device->isSequential() && device->size() > MaxEncodedBytes)
        return {};
    QByteArray bytes;
    char buffer[65536];
    // Reads in chunks of 64 KiB. A zero-byte read ends the loop only at the end, or when no more
    // data is ready at once; otherwise the device is read again. The running total is checked
    // before each append, so no more than MaxEncodedBytes is ever held.
    for (;;) {
        const qint64 n = device->read(buffer, sizeof buffer);
        if (n < 0)
            return {};
        if (n == 0 && (device->atEnd() || !device->waitForReadyRead(0)))
            break;
        if (bytes.size() + n > MaxEncodedBytes)
            return {};
        bytes.append(buffer, n);
    }
    // When nothing was read the array stays null, so an empty device counts as a failure to
    // callers that test isNull.
    return bytes;
}

} // namespace

TWatermark::TWatermark(TWatermarkHost* host, TWatermarkKind kind)
    : m_host(host)
    , m_kind(kind)
{
    // Every scheduleRedraw restarts this 50 ms single-shot timer, so a burst of changes ends in
    // one redraw request to the host.
    m_redrawTimer.setSingleShot(true);
    m_redrawTimer.setInterval(50);
    connect(&m_redrawTimer, &QTimer::timeout, this, [this] { m_host->redrawWatermark(this); });
}

TWatermark::~TWatermark() = default;

std::unique_ptr<TWatermark> TWatermark::createText(TWatermarkHost* host, const QString& formatString)
{
    auto watermark = std::make_unique<TWatermark>(host, wkText);
    watermark->m_properties.formatString = formatString.isEmpty() ? QStringLiteral("Enter your text") : formatString;
    watermark->scheduleRedraw();
    return watermark;
}

std::unique_ptr<TWatermark> TWatermark::createFromImageFile(TWatermarkHost* host, const QString& fileName)
{
    auto watermark = std::make_unique<TWatermark>(host, wkImage);
    watermark->m_properties.fillColor.opacity = 0;
    watermark->m_properties.borderSize = 0;
    if (!fileName.isEmpty() && QFileInfo(fileName).isFile())
        watermark->loadImageFromFile(fileName);
    return watermark;
}

std::unique_ptr<TWatermark> TWatermark::createFromImageStream(TWatermarkHost* host, QIODevice* stream)
{
    auto watermark = std::make_unique<TWatermark>(host, wkImage);
    watermark->m_properties.fillColor.opacity = 0;
    watermark->m_properties.borderSize = 0;
    watermark->loadImageFromStream(stream);
    return watermark;
}

template <typename T>
void TWatermark::change(T& field, const T& value, TChange how)
{
    // Equal values return here, so neither a redraw nor the modified mark follows.
    if (field == value)
        return;
    field = value;
    changed(how);
}

void TWatermark::changed(TChange how)
{
    // Handles first updates the view's handles, since autoWidth, autoHeight and relativeSize
    // decide which exist, and then redraws. Placement only moves the layer and does not render.
    switch (how) {
    case TChange::Redraw:
        scheduleRedraw();
        break;
    case TChange::Handles:
        m_host->updateWatermarkHandles(this);
        scheduleRedraw();
        break;
    case TChange::Placement:
        updatePlacement();
        break;
    }
    // Reached for every kind of change, so any setter call that changes a value marks the document
    // modified.
    m_host->markModified(true);
}

void TWatermark::setFormatString(const QString& value)
{
    // The text is cut before the comparison, so a longer value whose first MaxTextLength
    // characters match the stored text changes nothing.
    change(m_properties.formatString, value.left(MaxTextLength), TChange::Redraw);
}
void TWatermark::setFontName(const QString& value)
{
    change(m_properties.fontName, value, TChange::Redraw);
}
void TWatermark::setFontSize(int value)
{
    // Values below 6 become 5: 3 is stored as 5, while 6 stays 6.
    change(m_properties.fontSize, value < 6 ? 5 : value, TChange::Redraw);
}
void TWatermark::setFontStyle(TFontStyles value)
{
    change(m_properties.fontStyle, value, TChange::Redraw);
}
void TWatermark::setAlignment(TAlignment value)
{
    change(m_properties.alignment, value, TChange::Redraw);
}
void TWatermark::setVerticalAlignment(TAlignment value)
{
    change(m_properties.verticalAlignment, value, TChange::Redraw);
}
void TWatermark::setAutoWidth(bool value)
{
    change(m_properties.autoWidth, value, TChange::Handles);
}
void TWatermark::setAutoHeight(bool value)
{
    change(m_properties.autoHeight, value, TChange::Handles);
}
void TWatermark::setRelativeSize(int value)
{
    change(m_properties.relativeSize, value, TChange::Handles);
}
void TWatermark::setAngle(float value)
{
    change(m_properties.angle, value, TChange::Redraw);
}
void TWatermark::setOpacity(TOpacity value)
{
    change(m_properties.opacity, value, TChange::Redraw);
}
void TWatermark::setBorderSize(int value)
{
    change(m_properties.borderSize, value, TChange::Redraw);
}
void TWatermark::setOutlineWidth(int value)
{
    change(m_properties.outlineWidth, value, TChange::Redraw);
}
void TWatermark::setShadowStyle(TShadowStyle value)
{
    change(m_properties.shadowStyle, value, TChange::Redraw);
}
void TWatermark::setSmooth(bool value)
{
    change(m_properties.smooth, value, TChange::Redraw);
}
void TWatermark::setTile(bool value)
{
    change(m_properties.tile, value, TChange::Redraw);
}
void TWatermark::setPosition(TWatermarkPosition value)
{
    change(m_properties.position, value, TChange::Placement);
}
void TWatermark::setMarginX(float value)
{
    change(m_properties.marginX, value, TChange::Placement);
}
void TWatermark::setMarginY(float value)
{
    change(m_properties.marginY, value, TChange::Placement);
}
void TWatermark::setRelativeMarginX(float value)
{
    change(m_properties.relativeMarginX, value, TChange::Placement);
}
void TWatermark::setRelativeMarginY(float value)
{
    change(m_properties.relativeMarginY, value, TChange::Placement);
}
void TWatermark::setMarginIsRelative(bool value)
{
    change(m_properties.marginIsRelative, value, TChange::Placement);
}
void TWatermark::setFontColor(const TWatermarkFill& value)
{
    change(m_properties.fontColor, value, TChange::Redraw);
}
void TWatermark::setFillColor(const TWatermarkFill& value)
{
    change(m_properties.fillColor, value, TChange::Redraw);
}
void TWatermark::setBorderColor(const TWatermarkFill& value)
{
    change(m_properties.borderColor, value, TChange::Redraw);
}
void TWatermark::setOutlineColor(const TWatermarkFill& value)
{
    change(m_properties.outlineColor, value, TChange::Redraw);
}
void TWatermark::setOverlayColor(const TWatermarkFill& value)
{
    change(m_properties.overlayColor, value, TChange::Redraw);
}
void TWatermark::setShadowParameters(const TShadowParameters& value)
{
    change(m_properties.shadowParameters, value, TChange::Redraw);
}

QString TWatermark::text() const
{
    // Other kinds have no text; the host turns the format string into the text.
    if (m_kind != wkText)
        return {};
    return m_host->expandText(m_properties.formatString);
}

bool TWatermark::loadImageFromFile(const QString& fileName)
{
    // Marked before any check, so even a failed load marks the document modified.
    m_host->markModified(true);
    // A path that is not a regular file is refused before opening, and the old picture stays.
    if (!notRegularFileReason(fileName).isEmpty())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = readAllCapped(&file);
    // Null means unreadable, empty or too large; m_imageData is replaced only on success.
    if (bytes.isNull())
        return false;
    m_imageData = bytes;
    scheduleRedraw();
    return true;
}

bool TWatermark::loadImageFromStream(QIODevice* stream)
{
    // Same rule as the file load: modified first, and the picture replaced only on success.
    m_host->markModified(true);
    const QByteArray bytes = readAllCapped(stream);
    if (bytes.isNull())
        return false;
    m_imageData = bytes;
    scheduleRedraw();
    return true;
}

int TWatermark::index() const
{
    return m_host->indexOf(this);
}

bool TWatermark::selected() const
{
    return m_host->selectedWatermark() == this;
}

void TWatermark::setSelected(bool selected)
{
    // Only the view deselects, so false never reaches it with an effect.
    if (selected != this->selected())
        m_host->selectWatermark(selected ? this : m_host->selectedWatermark());
}

QSize TWatermark::photoSize() const
{
    return m_host->photoSize();
}

void TWatermark::moveToIndex(int index)
{
    m_host->moveWatermark(this, index);
}

void TWatermark::scheduleRedraw()
{
    // Restarting a running timer pushes the redraw another 50 ms further out.
    m_redrawTimer.start();
}

void TWatermark::setLayer(const TWatermarkLayer& layer)
{
    // Stopping the timer means a layer taken now is not followed by a redraw from a request still
    // pending.
    m_redrawTimer.stop();
    m_layer = layer;
}

void TWatermark::adoptLayer(const TWatermarkLayer& layer)
{
    setLayer(layer);
    // Reported after the layer is stored, so the host sees the new layer.
    m_host->watermarkDrawn(this);
}

QString TWatermark::pictureProblem() const
{
    // Checks run from cheapest to costliest: an empty picture first, then what the image reports
    // on opening, and last a full decode.
    if (m_kind != wkImage)
        return QString();
    if (m_imageData.isEmpty())
        return QStringLiteral("it holds no picture");
    TMyImage image(m_imageData);
    if (image.status() == stOutOfMemory)
        return QStringLiteral("its picture is larger than a picture may be");
    if (image.rawFormat() == ifEmf && image.status() == stNotImplemented)
        return QStringLiteral("its picture is an EMF metafile, which needs Inkscape to be drawn; install Inkscape "
                              "or save the picture as SVG");
    // A picture that opens but cannot be decoded is reported here; the decode runs only to find
    // this out.
    if (image.isNull() || image.decode() != stOk)
        return QStringLiteral("its picture cannot be decoded");
    return QString();
}
