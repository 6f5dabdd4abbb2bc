#pragma once

// The inside of TMyImage, shared by the files that implement it: its data
// and the format helpers that probing, decoding and drawing all use.

#include "imaging/myimage.h"

struct TDecoderOpening;

#include <QImage>
#include <QImageReader>
#include <QSvgRenderer>
#include <QTransform>

#include <initializer_list>
#include <memory>

struct TMyImageData {
    QByteArray bytes;
    QString fileName;
    TImageFormat format = ifUnknown;
    QByteArray readerFormat;        // Qt's name of the format, for QImageReader
    bool vector = false;
    bool valid = false;             // header read successfully

    QList<TFrameDimension> dimensions;
    int frameCount = 0;
    int activeFrame = 0;
    int fileFrame = 0;              // index in the file of the frame shown as frame 0 (icons: the largest)
    QSize headerSize;               // active frame as stored, before rotations
    quint32 pixelFormat = pfUndefined;
    bool cmykWithProfile = false;

    bool decoded = false;
    bool decodeFailed = false;
    TStatus decodeStatus = stOk;
    QString damage;                 // the codec's warning when the data is truncated or corrupt
    TSizeRefusal tooLarge;          // the size that made it refuse the file
    QImage image;                   // ARGB32, transforms applied
    bool opaque = false;
    TPalette palette;
    bool paletteSet = false;
    float dpiX = 96.0f;
    float dpiY = 96.0f;
    bool resolutionKnown = false;
    bool exifResolutionRead = false;

    QList<TRotateFlipType> transforms;
    QSize svgSize;
    std::shared_ptr<QSvgRenderer> svg;

    bool propertiesRead = false;
    QList<TRawPropertyItem> properties;

    std::function<bool()> stopCheck;
};

void raiseAllocationLimit();
bool bytesStartWith(const QByteArray& bytes, std::initializer_list<uchar> magic, int offset = 0);
TImageFormat metafileFormat(const QByteArray& bytes);
TImageFormat formatFromReader(const QByteArray& name);
quint32 pixelFormatOf(const QImage& image);
TPalette paletteOf(const QImage& image);
TPalette gifPalette(const QByteArray& bytes);
bool swapsSides(const QList<TRotateFlipType>& transforms);
QImage applyTransform(const QImage& image, TRotateFlipType type);
QTransform orientationTransform(QSize size, const QList<TRotateFlipType>& transforms);
bool withinPixelCap(qint64 w, qint64 h);
// Whether a picture of that size may be decoded; when it is too large, records
// its pixels as the reason.
bool withinPixelCap(TMyImageData& d, QSize size);
TStatus statusFromReader(QImageReader::ImageReaderError error);
float dpiFromRational(const TRawPropertyItem& item);
float roundedDpi(int dotsPerMeter);
QByteArray readCapped(QIODevice& device);
bool pngHasIccChunk(const QByteArray& bytes);
bool jfifDensity(const QByteArray& bytes, float* dpiX, float* dpiY);
QByteArray qtMissedProfile(const TMyImageData& d, const QImage& raw);
// A grey, RGB or YCbCr JPEG decoded by libjpeg-turbo into sRGB ARGB32, at a
// reduced DCT scale when minSize is given; null for CMYK (and on failure).
// damage receives the codec's warning about truncated or corrupt data.
QImage decodeJpegToSrgb(const TMyImageData& d, QSize minSize, TStatus& failure, QString& damage);

// The formats decoded through their own decoder (imagedecoder.h) rather than Qt.
bool hasOwnDecoder(TImageFormat format);
// Takes over the header of an opened decoder; false (and the refusal, when
// for the size) when the content was recognised but cannot be decoded.
bool adoptDecoderHeader(TMyImageData& d, const TDecoderOpening& opening);
// The active frame through the format's own decoder; null with failure set.
QImage decodeOwnFormat(TMyImageData& d, TStatus& failure);
// The picture a file carries besides its main one (a raw's preview), upright; null when none.
QImage ownFormatPreview(const TMyImageData& d, QSize minSize);
