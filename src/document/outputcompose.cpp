#include "document/outputcompose.h"

#include "document/outputoptions.h"
#include "platform/straightdraw.h"
#include "watermark/effects/castshadow.h"
#include "watermark/render/fillpath.h"

#include <cmath>

namespace {

// Megapixels rounded up to a tenth, so that a picture just over the limit
// never reads as the limit itself.
QString megapixels(qint64 pixels)
{
    const double tenths = std::ceil(double(pixels) / 100000.0);
    return QString::number(tenths / 10.0, 'f', std::fmod(tenths, 10.0) == 0.0 ? 0 : 1);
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

// The largest reduction that still leaves the crop at least the output's
// size: the final filter then only ever shrinks, from the fewest pixels.
int reductionFor(const TRect& crop, const QSize& output)
{
    for (int factor : {8, 4, 2})
        if (crop.width() / factor >= output.width() && crop.height() / factor >= output.height())
            return factor;
    return 1;
}

int dotsPerMeter(float dpi)
{
    return int(std::lround(dpi / 0.0254));
}

TRotateFlipType rotateFlipOf(TRotation rotation)
{
    switch (rotation) {
    case tr90:
        return Rotate90FlipNone;
    case tr180:
        return Rotate180FlipNone;
    case tr270:
        return Rotate270FlipNone;
    case trFlipH:
        return RotateNoneFlipX;
    case trFlipV:
        return RotateNoneFlipY;
    case tr0:
        break;
    }
    return RotateNoneFlipNone;
}

QString decodeFailure(const TSizeRefusal& refusal)
{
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

QImage composeOutput(TMyImage& image, const TRect& crop, const QSize& output, const TOutputOptions& options)
{
    const TRect canvas = options.canvas();
    const TRect whole{0, 0, output.width(), output.height()};
    const TRect inner{canvas.left, canvas.top, whole.right - canvas.right, whole.bottom - canvas.bottom};
    const bool hasFrame = options.hasFrame();
    QImage bitmap;
    if (inner == whole && !options.dropShadow() && crop == image.bounds()
        && output == QSize(crop.width(), crop.height())) {
        // The common case of a photo saved at its own size: its decoded
        // pixels are the output, shared rather than drawn into a copy.
        bitmap = image.toImage();
    } else {
        bitmap = QImage(output, QImage::Format_ARGB32);
        if (bitmap.isNull())
            return bitmap;
        bitmap.fill(0);
        if (inner != whole)
            fillRectangle(bitmap, whole, options.canvasFill());
        if (!inner.isEmpty()) {
            if (options.dropShadow())
                drawWithShadow(image, crop, bitmap, inner);
            else
                image.drawRect(bitmap, crop, inner);
        }
    }
    if (hasFrame && !bitmap.isNull()) {
        TMyImage frame(options.frameFile());
        frame.setInterpolationMode(options.interpolationMode());
        frame.drawInto(bitmap, whole, false);
    }
    return bitmap;
}

bool reduceForOutput(TMyImage& image, TRect& crop, const QSize& output, int frameIndex, int interpolationMode)
{
    const int factor = reductionFor(crop, output);
    if (factor == 1 || image.rawFormat() != ifJpeg || frameIndex != 0)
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
    reduced.setInterpolationMode(interpolationMode);
    image = std::move(reduced);
    return true;
}
