#include "document/watermarkview.h"

#include "document/imagefile.h"
#include "imaging/myimage.h"
#include "platform/blend.h"
#include "platform/straightdraw.h"
#include "watermark/effects/castshadow.h"
#include "watermark/render/fillpath.h"
#include "watermark/model/watermark.h"
#include "platform/regularfile.h"

#include <QFileInfo>
#include <QPainter>

#include <cmath>

namespace {

TRotateFlipType rotateFlipOf(TRotation rotation)
{
    switch (rotation) {
    case tr90: return Rotate90FlipNone;
    case tr180: return Rotate180FlipNone;
    case tr270: return Rotate270FlipNone;
    case trFlipH: return RotateNoneFlipX;
    case trFlipV: return RotateNoneFlipY;
    case tr0: break;
    }
    return RotateNoneFlipNone;
}

// Megapixels rounded up to a tenth, so that a picture just over the limit
// never reads as the limit itself.
QString megapixels(qint64 pixels)
{
    const double tenths = std::ceil(double(pixels) / 100000.0);
    return QString::number(tenths / 10.0, 'f', std::fmod(tenths, 10.0) == 0.0 ? 0 : 1);
}

// Why the photo gave no picture: the limit it is beyond, when its size was the reason.
QString decodeFailure(const TMyImage& image)
{
    const TSizeRefusal refusal = image.sizeRefusal();
    if (refusal.pixels > 0)
        return QStringLiteral("The photo is too large: %1 megapixels, the limit is %2 megapixels")
            .arg(megapixels(refusal.pixels), megapixels(MaxDecodedPixels));
    constexpr qint64 mb = 1024 * 1024;
    if (refusal.fileBytes > 0)
        return QStringLiteral("The photo is too large: its file has %1 MB, the limit is %2 MB")
            .arg((refusal.fileBytes + mb - 1) / mb)
            .arg(MaxEncodedBytes / mb);
    return QStringLiteral("The photo could not be decoded");
}

// The largest JPEG reduction (1/2, 1/4 or 1/8, done inside the decoder) that
// still leaves twice the output's pixels in the crop for the final filter.
int reductionFor(const TRect& crop, const QSize& output)
{
    for (int factor : {8, 4, 2})
        if (crop.width() / factor >= 2 * output.width() && crop.height() / factor >= 2 * output.height())
            return factor;
    return 1;
}

// The photo drawn smaller inside the inner rectangle, with a soft shadow to
// its right and below.
void drawWithShadow(TMyImage& image, const TRect& crop, QImage& target, const TRect& inner)
{
    QImage photo(inner.width(), inner.height(), QImage::Format_ARGB32);
    photo.fill(0);
    image.drawRect(photo, crop, {0, 0, inner.width(), inner.height()});
    if (!castShadow(photo, 2, 4, false, 0xFF000000, 4))
        return;
    drawStraightOver(target, inner, photo, false);
}

} // namespace

// Photo, canvas, shadow and frame as one output bitmap; null when it cannot be allocated.
QImage TWatermarkView::composeOutput(TMyImage& image, const TRect& crop, const QSize& output) const
{
    const TRect whole{0, 0, output.width(), output.height()};
    const TRect inner{m_canvas.left, m_canvas.top, whole.right - m_canvas.right, whole.bottom - m_canvas.bottom};
    const bool hasFrame = !m_frameFile.isEmpty() && QFileInfo::exists(m_frameFile);
    QImage bitmap;
    if (inner == whole && !m_dropShadow && crop == image.bounds() && output == QSize(crop.width(), crop.height())) {
        // The common case of a photo saved at its own size: its decoded
        // pixels are the output, shared rather than drawn into a copy.
        bitmap = image.toImage();
    } else {
        bitmap = QImage(output, QImage::Format_ARGB32);
        if (bitmap.isNull())
            return bitmap;
        bitmap.fill(0);
        if (inner != whole)
            fillRectangle(bitmap, whole, m_canvasFill);
        if (!inner.isEmpty()) {
            if (m_dropShadow)
                drawWithShadow(image, crop, bitmap, inner);
            else
                image.drawRect(bitmap, crop, inner);
        }
    }
    if (hasFrame && !bitmap.isNull()) {
        TMyImage frame(m_frameFile);
        frame.setInterpolationMode(m_interpolationMode);
        frame.drawInto(bitmap, whole, false);
    }
    return bitmap;
}

// Replaces a JPEG that is much larger than the output by a decode at reduced
// scale, with the crop scaled to match: a 24-megapixel photo saved at
// 1280 x 960 then never exists at full size. False when the photo is used as it is.
bool TWatermarkView::reduceForOutput(TMyImage& image, TRect& crop, const QSize& output) const
{
    const int factor = reductionFor(crop, output);
    if (factor == 1 || image.rawFormat() != ifJpeg || m_frameIndex != 0)
        return false;
    const int width = image.width();
    const int height = image.height();
    TMyImage reduced = image.thumbnail(width / factor, height / factor);
    if (reduced.isNull() || reduced.width() <= 0 || reduced.height() <= 0)
        return false;
    const double sx = double(reduced.width()) / width;
    const double sy = double(reduced.height()) / height;
    crop = {int(std::lround(crop.left * sx)), int(std::lround(crop.top * sy)), int(std::lround(crop.right * sx)),
            int(std::lround(crop.bottom * sy))};
    reduced.setInterpolationMode(m_interpolationMode);
    image = std::move(reduced);
    return true;
}

bool TWatermarkView::render()
{
    m_renderTimer.stop();
    m_renderError.clear();
    m_photoDamage.clear();
    m_keepQualityNote.clear();
    m_keptBlocks = false;
    if (!m_imageFile) {
        m_bitmap = QImage();
        m_frameCount = 0;
        m_frameIndex = 0;
        m_uprightSize = QSize();
        return false;
    }
    const QString notRegular = notRegularFileReason(m_imageFile->fullPath());
    if (!notRegular.isEmpty()) {
        m_renderError = QStringLiteral("The photo cannot be read: %1").arg(notRegular);
        return false;
    }
    TMyImage image = m_frameSource ? *m_frameSource : TMyImage(m_imageFile->fullPath());
    image.setInterpolationMode(m_interpolationMode);
    if (image.isNull()) {
        m_renderError = decodeFailure(image);
        return false;
    }
    applyExifOrientation(image);
    m_photoDpiX = image.horizontalResolution();
    m_photoDpiY = image.verticalResolution();
    if (m_frameIndex != 0) {
        image.selectActiveFrame(image.rawFormat() == ifGif ? fdTime : fdPage, m_frameIndex);
    } else {
        int frames = 0;
        for (TFrameDimension dimension : image.frameDimensions())
            frames += image.frameCount(dimension);
        m_frameCount = frames > 0 ? frames : 1;
    }
    m_uprightSize = QSize(image.width(), image.height());
    image.rotateFlip(rotateFlipOf(m_rotation));
    const TRect crop = computeCropRect(image.width(), image.height());
    const std::optional<QSize> output = computeOutputSize(crop.width(), crop.height());
    if (!output) {
        m_renderError = QStringLiteral("The output size \"%1\" gives no picture for this photo").arg(imageSize());
        return false;
    }
    if (m_keepJpegQuality) {
        m_keepQualityNote = keepBlocksRefusal(image, crop, *output);
        if (m_keepQualityNote.isEmpty()) {
            // The save reads the photo's blocks itself; the pixels are never needed whole.
            m_bitmap = QImage();
            m_keptBlocks = true;
            m_keptSize = *output;
            redrawWatermarks();
            emit imageLoaded();
            return true;
        }
    }
    TRect source = crop;
    if (!reduceForOutput(image, source, *output) && image.decode() != stOk) {
        m_renderError = decodeFailure(image);
        return false;
    }
    m_photoDamage = image.damage();
    m_bitmap = composeOutput(image, source, *output);
    // Known once decoded: a palette photo's own colours serve its palette outputs.
    m_photoPalette = image.palette().entries;
    // The output may share the decoded pixels: let go of them, so that setting
    // the density below does not copy the whole picture.
    image = TMyImage();
    if (m_bitmap.isNull()) {
        m_renderError = QStringLiteral("Not enough memory for a %1 x %2 picture").arg(output->width()).arg(output->height());
        return false;
    }
    // Encoders that write a density (JFIF) take it from the picture.
    m_bitmap.setDotsPerMeterX(int(std::lround(m_photoDpiX / 0.0254)));
    m_bitmap.setDotsPerMeterY(int(std::lround(m_photoDpiY / 0.0254)));
    redrawWatermarks();
    emit imageLoaded();
    return true;
}

TWatermarkView::TRenderResult TWatermarkView::renderResult() const
{
    TRenderResult result{m_bitmap,        m_frameIndex,   m_frameCount, m_photoDpiX, m_photoDpiY,
                         m_uprightSize,   m_photoDamage,  m_photoPalette, {}};
    for (const auto& watermark : m_watermarks)
        result.layers.push_back(watermark->layer());
    return result;
}

void TWatermarkView::adoptRender(TImageFile* file, const TRenderResult& result)
{
    m_renderTimer.stop();
    m_renderError.clear();
    m_keepQualityNote.clear();
    m_keptBlocks = false;
    m_imageFile = file;
    m_bitmap = result.bitmap;
    m_frameIndex = result.frameIndex;
    m_frameCount = result.frameCount;
    m_photoDpiX = result.dpiX;
    m_photoDpiY = result.dpiY;
    m_uprightSize = result.uprightSize;
    m_photoDamage = result.photoDamage;
    m_photoPalette = result.photoPalette;
    if (result.layers.size() == m_watermarks.size() && !m_watermarks.empty()) {
        for (size_t i = 0; i < m_watermarks.size(); ++i)
            m_watermarks[i]->adoptLayer(result.layers[i]);
        emit repaintNeeded();
    } else {
        redrawWatermarks();
    }
    emit imageLoaded();
}

void TWatermarkView::composite(QImage& target, bool withWatermarks)
{
    redrawWatermarks();
    // Shared until someone paints on it; the output bitmap itself never changes here.
    target = m_bitmap;
    if (!withWatermarks || m_bitmap.isNull())
        return;
    if (!isOpaqueArgb32(m_bitmap)) {
        target = QImage(m_bitmap.size(), QImage::Format_ARGB32);
        target.setDotsPerMeterX(m_bitmap.dotsPerMeterX());
        target.setDotsPerMeterY(m_bitmap.dotsPerMeterY());
        target.fill(0xFFFFFFFF);
        drawStraightOver(target, {0, 0, target.width(), target.height()}, m_bitmap, false);
    }
    for (const auto& watermark : m_watermarks) {
        if (!watermark->visible() || watermark->layerBitmap().isNull())
            continue;
        drawLayerOver(target, watermark->location(), watermark->layerBitmap(), watermark->masterAlpha());
    }
}

// Saving a large opaque photo needs no second full-size copy: the watermarks
// go straight into the output bitmap, and only the pixels under them are
// kept aside to be put back.
std::vector<TWatermarkView::TPatch> TWatermarkView::drawWatermarksInPlace()
{
    redrawWatermarks();
    std::vector<TPatch> patches;
    const QRect bounds = m_bitmap.rect();
    for (const auto& watermark : m_watermarks) {
        if (!watermark->visible() || watermark->layerBitmap().isNull())
            continue;
        const QRect covered = layerDestination(watermark->location()).toQRect().intersected(bounds);
        if (covered.isEmpty())
            continue;
        patches.push_back({covered.topLeft(), m_bitmap.copy(covered)});
        drawLayerOver(m_bitmap, watermark->location(), watermark->layerBitmap(), watermark->masterAlpha());
    }
    return patches;
}

void TWatermarkView::restorePatches(const std::vector<TPatch>& patches)
{
    for (auto patch = patches.rbegin(); patch != patches.rend(); ++patch)
        blendOver(m_bitmap, patch->at, patch->pixels, patch->pixels.rect(), true);
}
