#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <memory>
#include <QString>

#include <functional>

#include "imaging/imageformats.h"
#include "platform/color.h"
#include "platform/exifreader.h"
#include "platform/rect.h"

class QIODevice;

// Result of an image operation. A failing call stores its status on the image;
// a later success never clears it, so a caller may run several calls and check once.
enum TStatus {
    stOk = 0,
    stGenericError,
    stInvalidParameter,
    stOutOfMemory, // the image is larger than the decode cap, or an allocation failed
    stFileNotFound,
    stAccessDenied,
    stUnknownImageFormat, // not one of the decoder catalogue's formats
    stNotImplemented,     // a format this computer lacks the program for (EMF without its converter)
    stPropertyNotFound,
    stWrongState, // a draw or query on an image that holds no picture
    stAborted,    // a stop request ended a decode (see setStopCheck)
};

// Palette flags, GDI+ values.
enum TPaletteFlags : quint32 {
    pfHasAlpha = 0x1,
    pfGrayScale = 0x2,
    pfHalftone = 0x4,
};

// An indexed image's colour table; empty (count 0) for every other image.
struct TPalette {
    quint32 flags = 0;
    QList<TColor32> entries;
    int count() const { return int(entries.size()); }
};

// Frame dimensions of a multi-frame file: time for animations (GIF, WebP),
// page for multi-page documents (TIFF). Every raster file has at least one
// dimension with one frame. An icon file offers its largest picture as its
// only frame.
enum TFrameDimension {
    fdTime,
    fdPage,
    fdResolution,
};

// The eight rotate/flip transforms, GDI+ numbering. Rotation is clockwise, the
// mirroring (FlipX = horizontal) is applied after it.
enum TRotateFlipType {
    RotateNoneFlipNone = 0,
    Rotate90FlipNone = 1,
    Rotate180FlipNone = 2,
    Rotate270FlipNone = 3,
    RotateNoneFlipX = 4,
    Rotate90FlipX = 5,
    Rotate180FlipX = 6,
    Rotate270FlipX = 7,
    RotateNoneFlipY = Rotate180FlipX,
    Rotate90FlipY = Rotate270FlipX,
    Rotate180FlipY = RotateNoneFlipX,
    Rotate270FlipY = Rotate90FlipX,
};

// Resampling used by every draw of an image (the numbering of the output
// options): 0 default, 1 low quality, 2 high quality, 3 bilinear, 4 bicubic,
// 5 nearest neighbour, 6 prefiltered bilinear, 7 prefiltered bicubic.
enum TInterpolationMode {
    imDefault = 0,
    imLowQuality = 1,
    imHighQuality = 2,
    imBilinear = 3,
    imBicubic = 4,
    imNearestNeighbor = 5,
    imHighQualityBilinear = 6,
    imHighQualityBicubic = 7,
};

// Largest picture a decode may produce: 250 megapixels (1 GB as ARGB32).
// Checked against the file's header before any pixel is allocated.
constexpr qint64 MaxDecodedPixels = 250LL * 1000 * 1000;
// Largest encoded file read into memory.
constexpr qint64 MaxEncodedBytes = 1024LL * 1024 * 1024;

struct TMyImageData;

// Why an image refused a file for its size: the pixels its picture would
// have, or the bytes of the file (at least that many); 0 when not so.
struct TSizeRefusal {
    qint64 pixels = 0;
    qint64 fileBytes = 0;
};

// One decoded image (raster or SVG), drawn into straight-alpha ARGB32 bitmaps.
//
// Construction reads and checks the file's header (format, size within the
// cap, frame count); the pixels are decoded on first use, so a thumbnail or a
// size query never pays for a full decode. Constructors never throw: a file
// that cannot be read leaves an empty image (width and height 0) and a
// non-success status. A decode failure that only shows while decoding the
// pixels is stored then and returned by the draw; call decode() to force it
// up front.
//
// Copies are cheap (shared until one of them changes) and independent. An
// image and its copies belong to one thread at a time.
class TMyImage {
public:
    TMyImage();
    explicit TMyImage(const QString& fileName);
    // Reads the device to its end; the device is not kept.
    explicit TMyImage(QIODevice* stream);
    explicit TMyImage(const QByteArray& encodedBytes);
    // Wraps pixels already in memory (converted to ARGB32); rawFormat() is ifMemoryBitmap.
    explicit TMyImage(const QImage& bitmap);
    ~TMyImage();
    TMyImage(const TMyImage&);
    TMyImage& operator=(const TMyImage&);
    TMyImage(TMyImage&&) noexcept;
    TMyImage& operator=(TMyImage&&) noexcept;

    // Stored failure (stOk when every call so far succeeded); takeStatus resets it.
    TStatus status() const;
    TStatus takeStatus();
    // Decodes the active frame now if that has not happened yet; returns stOk or the failure.
    TStatus decode();
    // Empty while the data decoded whole; else the codec's text for the
    // damage (a truncated or corrupt file, whose missing part it filled).
    QString damage() const;
    // True when a picture is present (header read successfully).
    bool isNull() const;
    // Set when the file or its picture was beyond MaxEncodedBytes or
    // MaxDecodedPixels; then nothing was allocated for it.
    TSizeRefusal sizeRefusal() const;

    int width() const;
    int height() const;
    TRect bounds() const { return {0, 0, width(), height()}; }
    bool isVector() const;
    TImageFormat rawFormat() const;
    // A TPixelFormat value, from the header; refined by the decode for formats
    // whose header does not tell.
    quint32 pixelFormat() const;
    // Dots per inch: the file's density (JFIF, PNG pHYs, TIFF), else its EXIF
    // resolution tags, else 96. Decodes the picture if that has not happened yet.
    float horizontalResolution() const;
    float verticalResolution() const;
    // Indexed images (and 8-bit grey, as a grey ramp) have entries; others none.
    // Decodes the picture if needed (GIF and TIFF palettes come from the header).
    TPalette palette() const;
    void setPalette(const TPalette& palette);

    QList<TFrameDimension> frameDimensions() const;
    int frameCount(TFrameDimension dimension) const;   // 0 for a dimension the image lacks
    int activeFrame() const;
    // Decodes frame index of the dimension; rotations and flips applied so far are kept.
    TStatus selectActiveFrame(TFrameDimension dimension, int index);

    TStatus rotateFlip(TRotateFlipType type);

    // Metadata tags of the file (EXIF, GPS, TIFF), read on first request.
    QList<TRawPropertyItem> propertyItems() const;
    // Pointer into the image's own list, valid until the list changes; nullptr when absent.
    const TRawPropertyItem* propertyItem(quint32 id) const;
    // Replaces the item of the same tag, or appends it.
    void setPropertyItem(const TRawPropertyItem& item);
    // The encoded file as read (empty for a memory bitmap).
    QByteArray encodedBytes() const;
    QString fileName() const;

    int interpolationMode() const;
    void setInterpolationMode(int mode);

    // Asked between the frames that a format without random access (GIF,
    // animated WebP) decodes before the one wanted, the long part of decoding a late frame;
    // true ends the decode with stAborted.
    void setStopCheck(std::function<bool()> check);

    // Sizes bitmap to width() x height() (ARGB32, transparent) and draws the whole image.
    TStatus loadInto(QImage& bitmap);
    // Draws the source part (whole image when src is empty) into dst, blended
    // source-over. The destination is widened by one pixel to the right and
    // bottom (dst.right + 1, dst.bottom + 1): that column and row repeat the edge
    // pixels, while the scale stays src -> dst, so a same-size draw is an exact
    // copy. A source reaching outside the picture keeps its scale and leaves the
    // matching part of dst undrawn.
    TStatus drawRect(QImage& bitmap, const TRect& src, const TRect& dst);
    // The whole image into rect, stretched, or tiled when tiled is set.
    TStatus drawInto(QImage& bitmap, const TRect& rect, bool tiled);
    // Tiles the image unscaled from rect's top-left; the last column and row are cut.
    TStatus tileInto(QImage& bitmap, const TRect& rect);

    // The image scaled to exactly w x h (ARGB32, a memory bitmap), with the
    // active frame and the rotations applied so far. For a JPEG not yet decoded
    // the file is decoded at a reduced DCT scale (1/2 to 1/8), never at full
    // size; a camera raw not yet developed gives its embedded preview.
    TMyImage thumbnail(int w, int h);
    // The decoded active frame, transforms applied (ARGB32); null on failure.
    QImage toImage();

private:
    void setStatus(TStatus status) const;
    void readHeader();
    bool ensureDecoded();
    void detach();

    std::shared_ptr<TMyImageData> d;
    mutable TStatus m_status = stOk;
    int m_interpolationMode = 0;
};

// Turns the image upright from its EXIF orientation (tag 274): 2 mirror,
// 3 rotate 180, 4 flip vertical, 5 rotate 90 + mirror, 6 rotate 90,
// 7 rotate 270 + mirror, 8 rotate 270; anything else leaves it.
void applyExifOrientation(TMyImage& image);
// The value of the file's EXIF orientation tag (1 to 8 by the standard), 0 when it has none.
int exifOrientation(const TMyImage& image);

// Proportional fit of inner into outer, optionally centred in it.
TRect fitRect(const TRect& inner, const TRect& outer, bool centre);

// a * b / c in 64 bits, rounded to nearest, halves away from zero; 0 when c is 0.
int mulDiv(int a, int b, int c);
