/*
 * Chooses a decoder for a file's content by its signature, admits picture sizes against the pixel
 * ceiling, and extracts the TIFF part of offset-prefixed EXIF blocks.
 */
#include "imaging/imagedecoder.h"

#include "imaging/emfdecoder.h"
#include "imaging/heifdecoder.h"
#include "imaging/jxldecoder.h"
#include "imaging/rawdecoder.h"
#include "imaging/webpdecoder.h"
#include "imaging/wmfdecoder.h"

bool TImageDecoder::admitSize(qint64 w, qint64 h)
{
    // Products are taken in 64 bits; a non-positive side is refused without recording anything,
    // while a picture above MaxDecodedPixels records its pixel count and stOutOfMemory.
    if (w > 0 && h > 0 && w * h > MaxDecodedPixels) {
        m_refusedPixels = w * h;
        m_failure = stOutOfMemory;
    }
    return w > 0 && h > 0 && w * h <= MaxDecodedPixels;
}

TDecoderOpening openImageDecoder(const QByteArray& bytes, bool tryRaw)
{
    std::unique_ptr<TImageDecoder> decoder;
    // Signatures are tested in this order and the first match wins; the raw decoder, made without
    // a signature test, comes last.
    if (TWebpDecoder::recognizes(bytes))
        decoder = std::make_unique<TWebpDecoder>(bytes);
    else if (THeifDecoder::recognizes(bytes))
        decoder = std::make_unique<THeifDecoder>(bytes);
    else if (TJxlDecoder::recognizes(bytes))
        decoder = std::make_unique<TJxlDecoder>(bytes);
    else if (TWmfDecoder::recognizes(bytes))
        decoder = std::make_unique<TWmfDecoder>(bytes);
    else if (TEmfDecoder::recognizes(bytes))
        decoder = std::make_unique<TEmfDecoder>(bytes);
    else if (tryRaw)
        decoder = std::make_unique<TRawDecoder>(bytes);
    TDecoderOpening opening;
    if (!decoder)
        return opening;
    opening.format = decoder->header().format;
    opening.failure = decoder->failure();
    opening.refusedPixels = decoder->refusedPixels();
    // A raw decoder made on speculation reports ifUnknown when the content is not a raw, and the
    // outcome is then the same as no match at all.
    if (opening.format == ifUnknown)
        return TDecoderOpening(); // not a raw after all
    // A recognised file that cannot be opened still returns its format, failure and refused pixel
    // count, but no decoder.
    if (decoder->isOpen())
        opening.decoder = std::move(decoder);
    return opening;
}

bool decoderOrientsItself(TImageFormat format)
{
    return format == ifHeif || format == ifAvif || format == ifJxl || format == ifRaw;
}

QByteArray exifAfterOffset(const QByteArray& block)
{
    if (block.size() <= 4)
        return QByteArray();
    const quint32 skip = (quint32(uchar(block[0])) << 24) | (quint32(uchar(block[1])) << 16)
                         | (quint32(uchar(block[2])) << 8) | quint32(uchar(block[3]));
    // The first four bytes are a big-endian offset and at least one byte must remain behind it: a
    // 10-byte block with offset 0 yields its last 6 bytes, while an offset of 6 or more yields
    // empty.
    return skip < quint32(block.size()) - 4 ? block.mid(4 + qsizetype(skip)) : QByteArray();
}
