#include "document/bandedchoice.h"

#include "document/outputcompose.h"
#include "document/outputoptions.h"
#include "imaging/jpegbandreader.h"
#include "imaging/jpegcodec.h"
#include "imaging/myimage.h"

#include <optional>

namespace {

bool plainPicture(const TMyImage& image, const TRect& crop, const TOutputOptions& options)
{
    const TRect canvas = options.canvas();
    return crop == image.bounds() && !canvas.left && !canvas.top && !canvas.right && !canvas.bottom
           && !options.dropShadow() && !options.hasFrame() && options.jpegSizeLimit() <= 0
           && !options.keepJpegQuality();
}

// Whether the picture comes out mirrored left to right, when that is all its
// orientation tag and the output's rotation do (two mirrors undo each other).
std::optional<bool> mirroring(const TMyImage& image, const TOutputOptions& options)
{
    const int orientation = exifOrientation(image);
    const TRotation rotation = options.rotation();
    if ((orientation > 2 && orientation <= 8) || (rotation != tr0 && rotation != trFlipH))
        return std::nullopt;
    return (orientation == 2) != (rotation == trFlipH);
}

// The scale of the decode the whole way makes, when that decode is the output itself.
int scaleGivingOutput(TJpegBandReader& reader, const TRect& crop, const QSize& output)
{
    const QSize stored = reader.size();
    const int reduction = reductionFor(crop, output);
    // A reduced decode is resampled to the reduced size, unless it has that size already.
    const QSize reduced(stored.width() / reduction, stored.height() / reduction);
    const int scale = reduction == 1 ? 1 : jpegScaleDenominator(stored, reduced.width(), reduced.height());
    return reader.scaledSize(scale) == reduced && reduced == output ? scale : 0;
}

} // namespace

TBandPlan planBands(const TMyImage& image, const TRect& crop, const QSize& output, const TOutputOptions& options,
                    int frameCount, int frameIndex)
{
    if (image.rawFormat() != ifJpeg || frameCount > 1 || frameIndex != 0 || !plainPicture(image, crop, options))
        return {};
    const std::optional<bool> mirrored = mirroring(image, options);
    if (!mirrored)
        return {};
    const QByteArray bytes = image.encodedBytes();
    TJpegBandReader reader(bytes);
    if (!reader.isDecodable() || !reader.isSequential() || reader.size() != QSize(image.width(), image.height()))
        return {};
    return {scaleGivingOutput(reader, crop, output), *mirrored};
}
