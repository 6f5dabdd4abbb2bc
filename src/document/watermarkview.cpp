#include "document/watermarkview.h"

#include "watermark/interaction/watermarkhandles.h"
#include "watermark/model/watermark.h"
#include "watermark/render/watermarkrenderer.h"

#include <QMetaMethod>

#include <algorithm>

namespace {

// Stores value and says whether it changed, the first step of every setter.
template <typename T>
bool assign(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

TWatermarkView::TWatermarkView(QObject* parent)
    : QObject(parent)
{
    m_renderTimer.setSingleShot(true);
    m_renderTimer.setInterval(500);
    connect(&m_renderTimer, &QTimer::timeout, this, [this] {
        if (m_renderRunner)
            m_renderRunner();
        else
            render();
    });
    m_commitTimer.setSingleShot(true);
    m_commitTimer.setInterval(1000);
    connect(&m_commitTimer, &QTimer::timeout, this, &TWatermarkView::commitSnapshot);
}

TWatermarkView::~TWatermarkView()
{
    if (m_modified && !m_watermarkFile.isEmpty())
        saveDocument(m_watermarkFile);
    m_selected = nullptr;
    m_watermarks.clear();
}

void TWatermarkView::setLargeOnly(bool value)
{
    if (assign(m_sizeRules.largeOnly, value))
        scheduleRender();
}

void TWatermarkView::setMaintainAspectRatio(bool value)
{
    if (assign(m_sizeRules.maintainAspectRatio, value))
        scheduleRender();
}

void TWatermarkView::setKeepLongSide(bool value)
{
    if (assign(m_sizeRules.keepLongSide, value))
        scheduleRender();
}

void TWatermarkView::setImageSize(const QString& value)
{
    if (assign(m_sizeRules.imageSize, value))
        scheduleRender();
}

void TWatermarkView::setDropShadow(bool value)
{
    if (assign(m_dropShadow, value))
        scheduleRender();
}

void TWatermarkView::setCropRatio(double value)
{
    if (assign(m_cropRatio, value))
        scheduleRender();
}

void TWatermarkView::setRotation(TRotation value)
{
    if (assign(m_rotation, value))
        scheduleRender();
}

void TWatermarkView::setInterpolationMode(int value)
{
    if (assign(m_interpolationMode, value))
        scheduleRender();
}

void TWatermarkView::setFrameFile(const QString& value)
{
    if (assign(m_frameFile, value))
        scheduleRender();
}

void TWatermarkView::setCanvas(int left, int top, int right, int bottom, const TWatermarkFill& fill)
{
    m_canvas = {left, top, right, bottom};
    m_canvasFill = fill;
    scheduleRender();
}

void TWatermarkView::setImageFile(TImageFile* file)
{
    if (file == m_imageFile)
        return;
    m_imageFile = file;
    m_frameIndex = 0;
    // The previous photo's output must not outlive it: a new photo that
    // fails to decode would otherwise be saved as the old picture, and the
    // old one would sit in memory beside the new decode.
    m_bitmap = QImage();
    render();
}

void TWatermarkView::setFrameIndex(int index)
{
    if (index == m_frameIndex || index > m_frameCount - 1)
        return;
    m_frameIndex = index;
    render();
}

TRect TWatermarkView::computeCropRect(int width, int height) const
{
    return ::computeCropRect(width, height, m_cropRatio);
}

std::optional<QSize> TWatermarkView::computeOutputSize(int width, int height) const
{
    return ::computeOutputSize(width, height, m_sizeRules);
}

void TWatermarkView::scheduleRender()
{
    m_renderTimer.start();
}

std::optional<QSize> TWatermarkView::predictedOutputSize() const
{
    if (!m_imageFile || m_uprightSize.isEmpty())
        return std::nullopt;
    return outputSizeFor(m_uprightSize);
}

std::optional<QSize> TWatermarkView::outputSizeFor(QSize upright) const
{
    if (m_rotation == tr90 || m_rotation == tr270)
        upright.transpose();
    const TRect crop = computeCropRect(upright.width(), upright.height());
    return computeOutputSize(crop.width(), crop.height());
}

TWatermark* TWatermarkView::watermarkAt(int index) const
{
    if (m_watermarks.empty())
        return nullptr;
    return m_watermarks[size_t(std::clamp(index, 0, watermarkCount() - 1))].get();
}

int TWatermarkView::indexOf(const TWatermark* watermark) const
{
    for (size_t i = 0; i < m_watermarks.size(); ++i)
        if (m_watermarks[i].get() == watermark)
            return int(i);
    return -1;
}

void TWatermarkView::selectWatermark(TWatermark* watermark)
{
    if (watermark == m_selected)
        return;
    if (m_selected)
        TWatermarkHandles(*m_selected).setUnselectedHandles();
    m_selected = watermark;
    if (m_selected)
        TWatermarkHandles(*m_selected).updateHandles();
    emit watermarkSelected();
    emit repaintNeeded();
}

void TWatermarkView::removeWatermarkAt(int index)
{
    m_watermarks.erase(m_watermarks.begin() + index);
}

void TWatermarkView::deleteSelected()
{
    if (!m_selected)
        return;
    const int index = indexOf(m_selected);
    selectWatermark(nullptr);
    removeWatermarkAt(index);
    if (!m_watermarks.empty())
        selectWatermark(watermarkAt(index % watermarkCount()));
    markModified(true);
    emit watermarkCountChange();
}

void TWatermarkView::clearWatermarks()
{
    const bool hadSelection = m_selected != nullptr;
    m_selected = nullptr;
    m_watermarks.clear();
    if (hadSelection)
        emit watermarkSelected();
    emit watermarkCountChange();
}

void TWatermarkView::moveSelectedUp()
{
    if (m_selected)
        m_selected->moveToIndex((indexOf(m_selected) + 1) % watermarkCount());
}

void TWatermarkView::moveSelectedDown()
{
    if (!m_selected)
        return;
    const int index = indexOf(m_selected);
    m_selected->moveToIndex(index == 0 ? watermarkCount() - 1 : index - 1);
}

void TWatermarkView::moveWatermark(TWatermark* watermark, int index)
{
    reorder(watermark, index);
    emit watermarkSelected();
    markModified(true);
}

void TWatermarkView::reorder(TWatermark* watermark, int index)
{
    const int from = indexOf(watermark);
    if (from < 0 || index < 0 || index >= watermarkCount() || index == from)
        return;
    auto moving = std::move(m_watermarks[size_t(from)]);
    m_watermarks.erase(m_watermarks.begin() + from);
    m_watermarks.insert(m_watermarks.begin() + index, std::move(moving));
    emit repaintNeeded();
}

void TWatermarkView::redrawWatermark(TWatermark* watermark)
{
    TWatermarkRenderer(*watermark).redraw();
}

void TWatermarkView::updateWatermarkHandles(TWatermark* watermark)
{
    TWatermarkHandles(*watermark).updateHandles();
}

void TWatermarkView::redrawWatermarks()
{
    if (m_watermarks.empty())
        return;
    for (const auto& watermark : m_watermarks)
        TWatermarkRenderer(*watermark).redraw();
    emit repaintNeeded();
}

TWatermark* TWatermarkView::newBlankWatermark()
{
    m_watermarks.push_back(std::make_unique<TWatermark>(this, wkUnknown));
    return m_watermarks.back().get();
}

TWatermark* TWatermarkView::addCopy(const QByteArray& watermarkBytes)
{
    // A copy is a new watermark like any other: its owner may first give the document a file.
    if (!m_loading)
        emit beforeNewWatermark();
    TWatermark* copy = newBlankWatermark();
    copy->loadFromBytes(watermarkBytes);
    if (!m_loading) {
        markModified(true);
        emit watermarkCountChange();
    }
    selectWatermark(copy);
    return copy;
}

QString TWatermarkView::expandText(const QString& format)
{
    QString text;
    if (m_imageFile && isSignalConnected(QMetaMethod::fromSignal(&TWatermarkView::formatString)))
        emit formatString(m_imageFile, format, text);
    return text;
}
