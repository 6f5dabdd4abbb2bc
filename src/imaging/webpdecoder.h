#pragma once

#include "imaging/imagedecoder.h"

// WebP, still and animated, through libwebp's demuxer: an animation's frames
// are the whole canvases as they show one after the other, so a late frame
// is reached by composing the ones before it. WebP has no orientation of its
// own; its EXIF orientation applies as for a JPEG.
class TWebpDecoder : public TImageDecoder {
public:
    static bool recognizes(const QByteArray& bytes);
    explicit TWebpDecoder(const QByteArray& bytes);

    TDecodedFrame decodeFrame(int index, const std::function<bool()>& stopCheck) override;
    TImageMetadata metadata() override;

private:
    QByteArray m_bytes;
};
