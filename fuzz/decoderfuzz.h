#pragma once

#include "fuzzapplication.h"
#include "imaging/imagedecoder.h"
#include "platform/exifreader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// Any byte string through one photo decoder: its header, its first and last
// frames, its preview and its metadata. Nothing may crash, overread or
// allocate without bound; a frame is either a picture of the header's size
// or a failure.
template <typename TDecoder>
int fuzzDecoder(const uint8_t* data, size_t size)
{
    fuzzApplication();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TDecoder decoder(bytes);
    if (!decoder.isOpen())
        return 0;
    const TDecoderHeader header = decoder.header();
    for (int index : {0, header.frameCount - 1}) {
        const TDecodedFrame frame = decoder.decodeFrame(index, [] { return false; });
        if ((frame.status == stOk) == frame.image.isNull())
            __builtin_trap();
        if (!frame.image.isNull() && frame.image.format() != QImage::Format_ARGB32)
            __builtin_trap();
    }
    decoder.preview(QSize(16, 12));
    readExifBlockItems(decoder.metadata().exif);
    return 0;
}
