#include "watermark/model/watermark.h"

#include "imaging/myimage.h"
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
    if (!device || !device->isReadable())
        return {};
    if (!device->isSequential() && !device->seek(0))
        return {};
    if (!device->isSequential() && device->size() > MaxEncodedBytes)
        return {};
    QByteArray bytes;
    char buffer[65536];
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
    return bytes;
}

} // namespace

TWatermark::TWatermark(TWatermarkHost* host, TWatermarkKind kind)
    : m_host(host)
    , m_kind(kind)
{
    m_redrawTimer.setSingleShot(true);
    m_redrawTimer.setInterval(50);
    connect(&m_redrawTimer, &QTimer::timeout, this, &TWatermark::redraw);
}

TWatermark::~TWatermark() = default;

std::unique_ptr<TWatermark> TWatermark::createText(TWatermarkHost* host, const QString& formatString)
{
    auto watermark = std::make_unique<TWatermark>(host, wkText);
    watermark->m_p.formatString = formatString.isEmpty() ? QStringLiteral("Enter your text") : formatString;
    watermark->scheduleRedraw();
    return watermark;
}

std::unique_ptr<TWatermark> TWatermark::createFromImageFile(TWatermarkHost* host, const QString& fileName)
{
    auto watermark = std::make_unique<TWatermark>(host, wkImage);
    watermark->m_p.fillColor.opacity = 0;
    watermark->m_p.borderSize = 0;
    if (!fileName.isEmpty() && QFileInfo(fileName).isFile())
        watermark->loadImageFromFile(fileName);
    return watermark;
}

std::unique_ptr<TWatermark> TWatermark::createFromImageStream(TWatermarkHost* host, QIODevice* stream)
{
    auto watermark = std::make_unique<TWatermark>(host, wkImage);
    watermark->m_p.fillColor.opacity = 0;
    watermark->m_p.borderSize = 0;
    watermark->loadImageFromStream(stream);
    return watermark;
}

template <typename T>
void TWatermark::change(T& field, const T& value, TChange how)
{
    if (field == value)
        return;
    field = value;
    changed(how);
}

void TWatermark::changed(TChange how)
{
    switch (how) {
    case chRedraw:
        scheduleRedraw();
        break;
    case chHandles:
        updateHandles();
        scheduleRedraw();
        break;
    case chPlacement:
        updatePlacement();
        break;
    }
    m_host->markModified(true);
}

void TWatermark::setFormatString(const QString& value) { change(m_p.formatString, value, chRedraw); }
void TWatermark::setFontName(const QString& value) { change(m_p.fontName, value, chRedraw); }
void TWatermark::setFontSize(int value) { change(m_p.fontSize, value < 6 ? 5 : value, chRedraw); }
void TWatermark::setFontStyle(TFontStyles value) { change(m_p.fontStyle, value, chRedraw); }
void TWatermark::setAlignment(TAlignment value) { change(m_p.alignment, value, chRedraw); }
void TWatermark::setVerticalAlignment(TAlignment value) { change(m_p.verticalAlignment, value, chRedraw); }
void TWatermark::setAutoWidth(bool value) { change(m_p.autoWidth, value, chHandles); }
void TWatermark::setAutoHeight(bool value) { change(m_p.autoHeight, value, chHandles); }
void TWatermark::setRelativeSize(int value) { change(m_p.relativeSize, value, chHandles); }
void TWatermark::setAngle(float value) { change(m_p.angle, value, chRedraw); }
void TWatermark::setOpacity(TOpacity value) { change(m_p.opacity, value, chRedraw); }
void TWatermark::setBorderSize(int value) { change(m_p.borderSize, value, chRedraw); }
void TWatermark::setOutlineWidth(int value) { change(m_p.outlineWidth, value, chRedraw); }
void TWatermark::setShadowStyle(TShadowStyle value) { change(m_p.shadowStyle, value, chRedraw); }
void TWatermark::setSmooth(bool value) { change(m_p.smooth, value, chRedraw); }
void TWatermark::setTile(bool value) { change(m_p.tile, value, chRedraw); }
void TWatermark::setPosition(TWatermarkPosition value) { change(m_p.position, value, chPlacement); }
void TWatermark::setMarginX(float value) { change(m_p.marginX, value, chPlacement); }
void TWatermark::setMarginY(float value) { change(m_p.marginY, value, chPlacement); }
void TWatermark::setRelativeMarginX(float value) { change(m_p.relativeMarginX, value, chPlacement); }
void TWatermark::setRelativeMarginY(float value) { change(m_p.relativeMarginY, value, chPlacement); }
void TWatermark::setMarginIsRelative(bool value) { change(m_p.marginIsRelative, value, chPlacement); }
void TWatermark::setFontColor(const TWatermarkFill& value) { change(m_p.fontColor, value, chRedraw); }
void TWatermark::setFillColor(const TWatermarkFill& value) { change(m_p.fillColor, value, chRedraw); }
void TWatermark::setBorderColor(const TWatermarkFill& value) { change(m_p.borderColor, value, chRedraw); }
void TWatermark::setOutlineColor(const TWatermarkFill& value) { change(m_p.outlineColor, value, chRedraw); }
void TWatermark::setOverlayColor(const TWatermarkFill& value) { change(m_p.overlayColor, value, chRedraw); }
void TWatermark::setShadowParameters(const TShadowParameters& value) { change(m_p.shadowParameters, value, chRedraw); }

QString TWatermark::text() const
{
    if (m_kind != wkText)
        return {};
    return m_host->expandText(m_p.formatString);
}

bool TWatermark::loadImageFromFile(const QString& fileName)
{
    m_host->markModified(true);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = readAllCapped(&file);
    if (bytes.isNull())
        return false;
    m_imageData = bytes;
    scheduleRedraw();
    return true;
}

bool TWatermark::loadImageFromStream(QIODevice* stream)
{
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

void TWatermark::moveToIndex(int index)
{
    m_host->moveWatermark(this, index);
}

void TWatermark::scheduleRedraw()
{
    m_redrawTimer.start();
}

int TWatermark::photoWidth() const
{
    return m_host->photoSize().width();
}

int TWatermark::photoHeight() const
{
    return m_host->photoSize().height();
}
