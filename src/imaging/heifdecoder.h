#pragma once

#include "imaging/imagedecoder.h"

#include <memory>

struct heif_context;

// HEIF (HEVC) and AVIF (AV1) stills through libheif: the primary image with
// the file's rotation, mirroring and crop applied by libheif (they are the
// authority; the EXIF orientation such files also carry is ignored), brought
// to 8-bit sRGB through its ICC profile or colour description.
class THeifDecoder : public TImageDecoder {
public:
    static bool recognizes(const QByteArray& bytes);
    explicit THeifDecoder(const QByteArray& bytes);
    ~THeifDecoder() override;

    TDecodedFrame decodeFrame(int index, const std::function<bool()>& stopCheck) override;
    TImageMetadata metadata() override;

private:
    QByteArray m_bytes;
    std::unique_ptr<heif_context, void (*)(heif_context*)> m_context;
};
