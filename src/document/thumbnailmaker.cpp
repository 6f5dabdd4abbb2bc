/*
 * Turns a photo file into square thumbnails. decodeUprightPicture decodes an upright picture
 * bounded by a side, and squareThumbnail centres a picture on a transparent square. makeThumbnail
 * joins the two through an optional shared cache. The cache stores the upright picture, not the
 * square, and also records which files failed to decode.
 */
#include "document/thumbnailmaker.h"

#include "imaging/myimage.h"
#include "imaging/sharedthumbnailcache.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QPainter>

#include <algorithm>

namespace {

QImage decodeUnguarded(const QString& path, int side)
{
    if (side <= 0)
        return {};
    TMyImage image(path);
    if (image.isNull() || image.status() != stOk)
        return {};
    applyExifOrientation(image);
    const TRect bounds = image.bounds();
    // The longest side caps the limit, so a picture is never enlarged. A 6000x4000 photo with side
    // 256 is fitted into 256x256 and keeps its 3:2 shape.
    const int limit = std::min(side, std::max(bounds.width(), bounds.height()));
    const TRect placed = fitRect(bounds, TRect{0, 0, limit, limit}, false);
    if (placed.isEmpty())
        return {};

    QImage bitmap(placed.width(), placed.height(), QImage::Format_ARGB32);
    if (bitmap.isNull())
        return {};
    // Cleared to transparent, so areas the draw leaves untouched stay empty.
    bitmap.fill(Qt::transparent);
    TStatus status;
    // A JPEG or raw photo is first reduced by image.thumbnail to the placed size; any other format
    // is drawn from the full image.
    if (image.rawFormat() == ifJpeg || image.rawFormat() == ifRaw) {
        TMyImage small = image.thumbnail(placed.width(), placed.height());
        status = small.isNull() ? stGenericError : small.drawRect(bitmap, TRect{}, placed);
    } else {
        status = image.drawRect(bitmap, TRect{}, placed);
    }
    // Any status other than stOk yields a null image, never a partly drawn one.
    return status == stOk ? bitmap : QImage();
}

} // namespace

QImage decodeUprightPicture(const QString& path, int side)
{
    // A thumbnail is a nicety: whatever goes wrong leaves the placeholder.
    try {
        // An exception thrown while decoding becomes a null image, just like a decode failure.
        return decodeUnguarded(path, side);
    } catch (...) {
        return {};
    }
}

QImage squareThumbnail(const QImage& picture, int side)
{
    if (picture.isNull() || side <= 0)
        return {};
    // With true the fit also enlarges: a 100x50 picture in a 256 square is scaled to 256x128 and
    // centred vertically.
    const TRect placed = fitRect(TRect{0, 0, picture.width(), picture.height()}, TRect{0, 0, side, side}, true);
    QImage square(side, side, QImage::Format_ARGB32);
    square.fill(Qt::transparent);
    const QImage fitted =
        picture.size() == QSize(placed.width(), placed.height())
            ? picture
            : picture.scaled(placed.width(), placed.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&square);
    // Source mode copies the pixels, alpha included, rather than blending them onto the
    // transparent fill.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(placed.left, placed.top, fitted);
    painter.end();
    return square;
}

QImage makeThumbnail(const QString& path, int side, const TSharedThumbnailCache* cache)
{
    // Without a cache, or for a path the cache does not cover, the picture is decoded directly at
    // the requested side.
    if (!cache || !cache->covers(path))
        return squareThumbnail(decodeUprightPicture(path, side), side);
    const QFileInfo file(path);
    const QImage stored = cache->read(file);
    if (!stored.isNull())
        return squareThumbnail(stored, side);
    // A recorded failure returns null without decoding the file again.
    if (cache->hasFailed(file))
        return {};
    // The decode is at least normalSize, so the stored picture serves every side up to that size.
    const QImage upright = decodeUprightPicture(path, std::max(side, int(TSharedThumbnailCache::normalSize)));
    if (upright.isNull()) {
        // A failure is recorded only for an existing regular file; a missing path leaves no
        // record.
        if (file.isFile())
            cache->recordFailure(file);
        return {};
    }
    cache->write(file, upright, QMimeDatabase().mimeTypeForFile(file).name());
    return squareThumbnail(upright, side);
}
