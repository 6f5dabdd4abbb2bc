#include "document/outputrenderer.h"

#include "document/imagefile.h"
#include "document/keptblocks.h"
#include "document/outputcompose.h"
#include "document/outputoptions.h"
#include "document/watermarkstack.h"
#include "imaging/myimage.h"
#include "platform/blend.h"
#include "platform/regularfile.h"
#include "platform/straightdraw.h"

#include <utility>

TOutputRenderer::TOutputRenderer(TOutputOptions& options, TWatermarkStack& stack)
    : m_options(options)
    , m_stack(stack)
{
    m_renderTimer.setSingleShot(true);
    m_renderTimer.setInterval(500);
    connect(&m_renderTimer, &QTimer::timeout, this, [this] {
        if (m_renderRunner)
            m_renderRunner();
        else
            render();
    });
    connect(&m_options, &TOutputOptions::changed, this, &TOutputRenderer::scheduleRender);
    connect(&m_stack, &TWatermarkStack::documentRead, this, &TOutputRenderer::scheduleRender);
}

TOutputRenderer::~TOutputRenderer() = default;

void TOutputRenderer::setImageFile(TImageFile* file)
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

void TOutputRenderer::setFrameIndex(int index)
{
    if (index == m_frameIndex || index > m_frameCount - 1)
        return;
    m_frameIndex = index;
    render();
}

void TOutputRenderer::scheduleRender()
{
    m_renderTimer.start();
}

std::optional<QSize> TOutputRenderer::predictedOutputSize() const
{
    if (!m_imageFile || m_uprightSize.isEmpty())
        return std::nullopt;
    return m_options.outputSizeFor(m_uprightSize);
}

bool TOutputRenderer::render()
{
    m_renderTimer.stop();
    m_renderError.clear();
    m_photoDamage.clear();
    m_keepQualityNote.clear();
    m_keptBlocks = false;
    m_bandPlan = TBandPlan();
    if (!m_imageFile) {
        m_bitmap = QImage();
        m_frameCount = 0;
        m_frameIndex = 0;
        m_uprightSize = QSize();
        return false;
    }
    TMyImage image = m_frameSource ? *m_frameSource : m_imageFile->source();
    image.setInterpolationMode(m_options.interpolationMode());
    if (image.isNull()) {
        // The source refuses what is no regular file without opening it; the file system says why.
        const QString notRegular = notRegularFileReason(m_imageFile->fullPath());
        m_renderError = notRegular.isEmpty() ? decodeFailure(image.sizeRefusal())
                                             : QStringLiteral("The photo cannot be read: %1").arg(notRegular);
        return false;
    }
    if (!renderImage(image))
        return false;
    m_stack.redrawWatermarks();
    emit imageLoaded();
    return true;
}

bool TOutputRenderer::renderImage(TMyImage& image)
{
    applyExifOrientation(image);
    m_photoDpiX = image.horizontalResolution();
    m_photoDpiY = image.verticalResolution();
    if (m_frameIndex != 0) {
        image.selectActiveFrame(image.frameDimensions().value(0, fdPage), m_frameIndex);
    } else {
        int frames = 0;
        for (TFrameDimension dimension : image.frameDimensions())
            frames += image.frameCount(dimension);
        m_frameCount = frames > 0 ? frames : 1;
    }
    m_uprightSize = QSize(image.width(), image.height());
    image.rotateFlip(rotateFlipOf(m_options.rotation()));
    const TRect crop = m_options.computeCropRect(image.width(), image.height());
    const std::optional<QSize> output = m_options.computeOutputSize(crop.width(), crop.height());
    if (!output) {
        m_renderError =
            QStringLiteral("The output size \"%1\" gives no picture for this photo").arg(m_options.imageSize());
        return false;
    }
    if (leavesUndecoded(image, crop, *output)) {
        // The pixels are never needed whole.
        m_bitmap = QImage();
        m_photoPalette.clear();
        m_undecodedSize = *output;
        return true;
    }
    TRect source = crop;
    if (!reduceForOutput(image, source, *output, m_frameIndex, m_options.interpolationMode())
        && image.decode() != stOk) {
        m_renderError = decodeFailure(image.sizeRefusal());
        return false;
    }
    m_photoDamage = image.damage();
    m_bitmap = composeOutput(image, source, *output, m_options);
    // Known once decoded: a palette photo's own colours serve its palette outputs.
    m_photoPalette = image.palette().entries;
    // The output may share the decoded pixels: let go of them, so that setting
    // the density below does not copy the whole picture.
    image = TMyImage();
    if (m_bitmap.isNull()) {
        m_renderError =
            QStringLiteral("Not enough memory for a %1 x %2 picture").arg(output->width()).arg(output->height());
        return false;
    }
    // Encoders that write a density (JFIF) take it from the picture.
    m_bitmap.setDotsPerMeterX(dotsPerMeter(m_photoDpiX));
    m_bitmap.setDotsPerMeterY(dotsPerMeter(m_photoDpiY));
    return true;
}

bool TOutputRenderer::leavesUndecoded(const TMyImage& image, const TRect& crop, const QSize& output)
{
    if (m_options.keepJpegQuality()) {
        m_keepQualityNote = keepBlocksRefusal(image, crop, output, m_options, m_frameCount, m_frameIndex);
        m_keptBlocks = m_keepQualityNote.isEmpty();
    }
    if (m_bandsAllowed)
        m_bandPlan = planBands(image, crop, output, m_options, m_frameCount, m_frameIndex);
    return m_keptBlocks || m_bandPlan.scale > 0;
}

bool TOutputRenderer::renderDecoded(const QString& why)
{
    m_options.setKeepJpegQuality(false);
    // The caller saves the decoded picture: a render that may stream would leave none.
    const bool rendered = renderWhole();
    m_options.setKeepJpegQuality(true);
    m_keepQualityNote = why;
    return rendered;
}

bool TOutputRenderer::renderWhole()
{
    const bool allowed = std::exchange(m_bandsAllowed, false);
    const bool rendered = render();
    m_bandsAllowed = allowed;
    return rendered;
}

bool TOutputRenderer::blocksCouldBeKept() const
{
    if (!m_imageFile || !m_renderError.isEmpty())
        return false;
    // Turned or rotated photos are refused below, so the photo's stored size is the upright one.
    const TMyImage image = m_imageFile->source();
    if (image.isNull())
        return false;
    const TRect crop = m_options.computeCropRect(image.width(), image.height());
    const std::optional<QSize> output = m_options.computeOutputSize(crop.width(), crop.height());
    return output && keepBlocksRefusal(image, crop, *output, m_options, m_frameCount, m_frameIndex).isEmpty();
}

TOutputRenderer::TRenderResult TOutputRenderer::renderResult() const
{
    return {m_bitmap,      m_frameIndex,  m_frameCount,   m_photoDpiX,     m_photoDpiY,
            m_uprightSize, m_photoDamage, m_photoPalette, m_stack.layers()};
}

void TOutputRenderer::adoptRender(TImageFile* file, const TRenderResult& result)
{
    m_renderTimer.stop();
    m_renderError.clear();
    m_keepQualityNote.clear();
    m_keptBlocks = false;
    m_bandPlan = TBandPlan();
    m_imageFile = file;
    m_bitmap = result.bitmap;
    m_frameIndex = result.frameIndex;
    m_frameCount = result.frameCount;
    m_photoDpiX = result.dpiX;
    m_photoDpiY = result.dpiY;
    m_uprightSize = result.uprightSize;
    m_photoDamage = result.photoDamage;
    m_photoPalette = result.photoPalette;
    if (!m_stack.adoptLayers(result.layers))
        m_stack.redrawWatermarks();
    emit imageLoaded();
}

void TOutputRenderer::composite(QImage& target, bool withWatermarks)
{
    m_stack.redrawWatermarks();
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
    for (const auto& watermark : m_stack.watermarks()) {
        if (!watermark->visible() || watermark->layerBitmap().isNull())
            continue;
        drawLayerOver(target, watermark->location(), watermark->layerBitmap(), watermark->masterAlpha());
    }
}

// Saving a large opaque photo needs no second full-size copy: the watermarks
// go straight into the output bitmap, and only the pixels under them are
// kept aside to be put back.
std::vector<TOutputRenderer::TPatch> TOutputRenderer::drawWatermarksInPlace()
{
    std::vector<TPatch> patches;
    for (const TPlacedLayer& layer : placedWatermarks()) {
        const QRect covered = QRect(layer.at, layer.pixels.size()).intersected(m_bitmap.rect());
        patches.push_back({covered.topLeft(), m_bitmap.copy(covered)});
        blendOver(m_bitmap, layer.at, layer.pixels, layer.pixels.rect(), false);
    }
    return patches;
}

std::vector<TPlacedLayer> TOutputRenderer::placedWatermarks()
{
    m_stack.redrawWatermarks();
    std::vector<TPlacedLayer> placed;
    const QRect bounds(QPoint(0, 0), outputSize());
    for (const auto& watermark : m_stack.watermarks()) {
        if (!watermark->visible())
            continue;
        TPlacedLayer layer = placedLayer(watermark->location(), watermark->layerBitmap(), watermark->masterAlpha());
        if (!layer.pixels.isNull() && QRect(layer.at, layer.pixels.size()).intersects(bounds))
            placed.push_back(std::move(layer));
    }
    return placed;
}

void TOutputRenderer::restorePatches(const std::vector<TPatch>& patches)
{
    for (auto patch = patches.rbegin(); patch != patches.rend(); ++patch)
        blendOver(m_bitmap, patch->at, patch->pixels, patch->pixels.rect(), true);
}
