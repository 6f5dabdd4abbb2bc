/*
 * Decides whether a photo can be saved by keeping its JPEG blocks rather than by decoding and
 * encoding it again, by testing each condition that rules this out in a fixed order and returning
 * the reason of the first that holds, or an empty string when none does.
 */
#include "document/keptblocks.h"

#include "document/outputoptions.h"
#include "imaging/myimage.h"

QString keepBlocksRefusal(const TMyImage& image, const TRect& crop, const QSize& output, const TOutputOptions& options,
                          int frameCount, int frameIndex)
{
    if (image.rawFormat() != ifJpeg)
        return QStringLiteral("the photo is not a JPEG");
    if (frameCount > 1 || frameIndex != 0)
        return QStringLiteral("the photo has more than one frame");
    if (options.rotation() != tr0)
        return QStringLiteral("the output is rotated or flipped");
    // Only orientation values 2 to 8 count as turning the picture; any other value, read as it is,
    // is taken as leaving it as stored.
    if (const int orientation = exifOrientation(image); orientation >= 2 && orientation <= 8)
        return QStringLiteral("the photo's orientation tag turns it");
    if (crop != image.bounds() || output != QSize(image.width(), image.height()))
        return QStringLiteral("the output is cropped or resized");
    const TRect canvas = options.canvas();
    if (canvas.left || canvas.top || canvas.right || canvas.bottom || options.dropShadow())
        return QStringLiteral("a canvas or shadow surrounds the photo");
    if (options.hasFrame())
        return QStringLiteral("a frame is drawn over the photo");
    if (options.jpegSizeLimit() > 0)
        return QStringLiteral("the output has a file size limit");
    return QString();
}
