/*
 * Each setter goes through assign, so changed() fires only when a value really changes; setCanvas
 * is the one setter that always emits. The compute methods bind the stored crop ratio and size
 * rules to the free functions. outputSizeFor chains crop and size for an upright size.
 */
#include "document/outputoptions.h"

#include <QFileInfo>

// Stores value and reports a change when it differs, the body of every setter.
template <typename T>
void TOutputOptions::assign(T& field, const T& value)
{
    // Compared with ==, so setting a field to the value it already holds leaves the renderer
    // unscheduled.
    if (field == value)
        return;
    field = value;
    emit changed();
}

void TOutputOptions::setLargeOnly(bool value)
{
    assign(m_sizeRules.largeOnly, value);
}

void TOutputOptions::setMaintainAspectRatio(bool value)
{
    assign(m_sizeRules.maintainAspectRatio, value);
}

void TOutputOptions::setKeepLongSide(bool value)
{
    assign(m_sizeRules.keepLongSide, value);
}

void TOutputOptions::setImageSize(const QString& value)
{
    assign(m_sizeRules.imageSize, value);
}

void TOutputOptions::setDropShadow(bool value)
{
    assign(m_dropShadow, value);
}

void TOutputOptions::setCropRatio(double value)
{
    assign(m_cropRatio, value);
}

void TOutputOptions::setRotation(TRotation value)
{
    assign(m_rotation, value);
}

void TOutputOptions::setInterpolationMode(int value)
{
    assign(m_interpolationMode, value);
}

void TOutputOptions::setFrameFile(const QString& value)
{
    assign(m_frameFile, value);
}

void TOutputOptions::setCanvas(int left, int top, int right, int bottom, const TWatermarkFill& fill)
{
    m_canvas = {left, top, right, bottom};
    m_canvasFill = fill;
    emit changed();
}

bool TOutputOptions::hasFrame() const
{
    // The file's existence is checked on disk on every call, so a frame file deleted after it was
    // set reads as no frame.
    return !m_frameFile.isEmpty() && QFileInfo::exists(m_frameFile);
}

TRect TOutputOptions::computeCropRect(int width, int height) const
{
    return ::computeCropRect(width, height, m_cropRatio);
}

std::optional<QSize> TOutputOptions::computeOutputSize(int width, int height) const
{
    return ::computeOutputSize(width, height, m_sizeRules);
}

std::optional<QSize> TOutputOptions::outputSizeFor(QSize upright) const
{
    // Quarter turns swap the sides before the crop, as renderImage rotates before cropping. A 4000
    // x 3000 upright photo at tr90 is cropped as 3000 x 4000.
    if (m_rotation == tr90 || m_rotation == tr270)
        upright.transpose();
    const TRect crop = computeCropRect(upright.width(), upright.height());
    return computeOutputSize(crop.width(), crop.height());
}
