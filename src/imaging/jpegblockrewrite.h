#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>

// Watermarking a JPEG without re-compressing it: the photo's DCT coefficients
// are read as they are, only the 8 x 8 blocks that meet a mark are decoded,
// drawn on and encoded again with the photo's own quantisation tables and
// sampling, and the coefficients are written back. Every other block stays
// the photo's own, so there is no generation loss outside the marks.
// A sequential, Huffman-coded photo need not even be decoded outside them:
// its scan is walked for where each MCU starts, and only the blocks under
// the marks are coded anew between bits copied as they are (see
// jpegentropysplice.h). Other photos, and any whose Huffman tables cannot
// code the new blocks, have all their coefficients read and written again.

// Draws the marks into pixels: an opaque ARGB32 part of the photo whose
// top-left pixel is at origin in the photo.
using TJpegRegionPainter = std::function<void(QImage& pixels, QPoint origin)>;

struct TJpegBlockRewrite {
    QByteArray bytes;   // the new JPEG; empty when refused
    QString refusal;    // why the photo's blocks cannot be kept (the caller then re-encodes it whole)
    int blocksReplaced = 0;
    QImage thumbnail;        // the new JPEG at an eighth of its size, when asked for (see jpegdcthumbnail.h)
    bool scanCopied = false; // the untouched blocks' coded data was copied, not decoded and coded again
};

enum class TJpegScanCopy {
    WhereItCan,
    Never, // every coefficient is read and written again
};

// marks are rectangles in photo pixels; blocks whose area meets one of them
// are replaced. The output carries the photo's JFIF or Adobe marker but no
// other metadata: the caller writes that. withThumbnail also makes the
// thumbnail: from the coefficients in hand, or an eighth-size decode of the
// new JPEG when its scan was copied.
TJpegBlockRewrite rewriteJpegBlocks(const QByteArray& jpeg, const QList<QRect>& marks, const TJpegRegionPainter& paint,
                                    bool withThumbnail = false, TJpegScanCopy scanCopy = TJpegScanCopy::WhereItCan);
