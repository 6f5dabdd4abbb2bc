#pragma once

#include <QImage>
#include <QString>

class TSharedThumbnailCache;

// The photo's upright picture fitted within side x side pixels, never
// enlarged. A JPEG is decoded at a reduced scale and a camera raw gives its
// embedded preview: a 24-megapixel photo is never expanded in full. Null when
// the file cannot be decoded. Safe on any thread.
QImage decodeUprightPicture(const QString& path, int side);

// The picture fitted (enlarged when smaller) and centred into a transparent
// square of side `side`; null for a null picture.
QImage squareThumbnail(const QImage& picture, int side);

// The square thumbnail of the photo. With a cache, a stored picture that
// still matches the photo is used instead of decoding it; otherwise the
// decoded picture is stored for the next visit (and for other programs), or
// the failure is, so that a broken file is not decoded again while it stays
// as it is. Null when the file cannot be decoded. Safe on any thread.
QImage makeThumbnail(const QString& path, int side, const TSharedThumbnailCache* cache);
