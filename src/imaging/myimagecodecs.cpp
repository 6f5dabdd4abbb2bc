/*
 * Routes the formats decoded outside Qt through the image decoder. hasOwnDecoder picks them,
 * adoptDecoderHeader copies an opened decoder's header into the image data, and decodeOwnFormat
 * and ownFormatPreview reopen a decoder on the stored bytes on each call, so no decoder is kept
 * between calls.
 */
#include "imaging/imagedecoder.h"
#include "imaging/myimagedata.h"

bool hasOwnDecoder(TImageFormat format)
{
    return format == ifWebp || format == ifHeif || format == ifAvif || format == ifJxl || format == ifRaw
           || format == ifWmf || format == ifEmf;
}

bool adoptDecoderHeader(TMyImageData& d, const TDecoderOpening& opening)
{
    d.format = opening.format;
    // Without a decoder the content was recognised but cannot be decoded; refusedPixels is
    // recorded as the size refusal.
    if (!opening.decoder) {
        d.tooLarge.pixels = opening.refusedPixels;
        return false;
    }
    const TDecoderHeader& header = opening.decoder->header();
    d.headerSize = header.size;
    d.frameCount = header.frameCount;
    d.dimensions = {header.dimension};
    d.pixelFormat = header.pixelFormat;
    d.valid = true;
    return true;
}

QImage decodeOwnFormat(TMyImageData& d, TStatus& failure)
{
    const TDecoderOpening opening = openImageDecoder(d.bytes, d.format == ifRaw);
    // A decoder for a different format than the header found counts as failure; stGenericError
    // stands in when opening reported none.
    if (!opening.decoder || opening.format != d.format) {
        failure = opening.failure != stOk ? opening.failure : stGenericError;
        return QImage();
    }
    TDecodedFrame frame = opening.decoder->decodeFrame(d.activeFrame, d.stopCheck);
    d.damage = frame.damage;
    failure = frame.status;
    // The decoded frame's own size is checked against the cap, even though the header's size
    // already passed.
    if (!frame.image.isNull() && !withinPixelCap(d, frame.image.size())) {
        failure = stOutOfMemory;
        return QImage();
    }
    return frame.image;
}

QImage ownFormatPreview(const TMyImageData& d, QSize minSize)
{
    const TDecoderOpening opening = openImageDecoder(d.bytes, d.format == ifRaw);
    return opening.decoder ? opening.decoder->preview(minSize) : QImage();
}
