#pragma once

#include "imaging/imageformats.h"
#include "imaging/myimage.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

// What a decoder reads from the file's header, before any pixel.
struct TDecoderHeader {
    TImageFormat format = ifUnknown;
    QSize size; // as the frames come out, the decoder's own orientation applied
    int frameCount = 1;
    TFrameDimension dimension = fdPage;
    quint32 pixelFormat = pf24bppRGB; // as stored in the file
};

// One decoded frame: sRGB straight-alpha ARGB32, or a null image with the failure.
struct TDecodedFrame {
    QImage image;
    TStatus status = stOk;
    QString damage; // the codec's text when it filled in a damaged part
};

// The metadata blocks a file carries, as the decoder's library hands them over.
struct TImageMetadata {
    QByteArray exif; // TIFF structure, from its byte-order mark on
    QByteArray xmp;
    QByteArray icc;
};

// A format that Qt does not read (or reads without what photos need: colour
// profiles, orientation, animation) decoded through its own library. Each
// decoder reads the header when it is made and keeps the file's bytes; it
// serves one caller on one thread and is made again for the next operation.
class TImageDecoder {
public:
    virtual ~TImageDecoder() = default;
    TImageDecoder(const TImageDecoder&) = delete;
    TImageDecoder& operator=(const TImageDecoder&) = delete;

    const TDecoderHeader& header() const { return m_header; }
    // stOk once the header was read; else why the file cannot be decoded.
    TStatus failure() const { return m_failure; }
    bool isOpen() const { return m_failure == stOk; }
    // The picture's pixels when they are beyond MaxDecodedPixels.
    qint64 refusedPixels() const { return m_refusedPixels; }
    // Frame index (0 for a single picture). stopCheck, when set, is asked
    // between the frames a late frame needs decoded before it.
    virtual TDecodedFrame decodeFrame(int index, const std::function<bool()>& stopCheck) = 0;
    virtual TImageMetadata metadata() = 0;
    // A small picture the file carries besides the main one (a raw's embedded
    // preview), upright, at least minSize where possible; null when there is none.
    virtual QImage preview(QSize /*minSize*/) { return QImage(); }

protected:
    TImageDecoder() = default;
    // Whether a w x h picture may be decoded; records the refusal when not.
    bool admitSize(qint64 w, qint64 h);

    TDecoderHeader m_header;            // its format is set as soon as the content is recognised
    TStatus m_failure = stGenericError; // a decoder sets stOk once its header is read
    qint64 m_refusedPixels = 0;
};

// The outcome of looking at a file's content: a decoder, or why the content,
// recognised as one of these formats, cannot be decoded; format ifUnknown
// when it is none of them.
struct TDecoderOpening {
    std::unique_ptr<TImageDecoder> decoder;
    TImageFormat format = ifUnknown;
    TStatus failure = stOk;
    qint64 refusedPixels = 0; // the picture's pixels when beyond MaxDecodedPixels
};

// HEIF, AVIF, WebP, JPEG XL and Windows metafiles by their signatures. Camera raws only when
// tryRaw is set: the caller asks for them after ruling out the formats whose
// signature a raw may share (a TIFF that is an ordinary TIFF).
TDecoderOpening openImageDecoder(const QByteArray& bytes, bool tryRaw);

// Whether the format's decoder turns its pictures upright itself, so that the
// EXIF orientation tag, which such files may also carry, is not applied again.
bool decoderOrientsItself(TImageFormat format);

// The TIFF structure of an EXIF block that starts, as in HEIF and JPEG XL,
// with the offset of the TIFF header behind it; empty when that is out of range.
QByteArray exifAfterOffset(const QByteArray& block);
