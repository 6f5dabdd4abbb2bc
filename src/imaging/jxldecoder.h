#pragma once

#include "imaging/imagedecoder.h"

// JPEG XL through libjxl, on its thread pool: the first frame, in the file's
// own orientation turned upright by libjxl (the EXIF orientation such a file
// may carry is not applied again), brought to sRGB through the pixels' ICC
// profile; the "Exif" and "xml " boxes as its metadata.
class TJxlDecoder : public TImageDecoder {
public:
    static bool recognizes(const QByteArray& bytes);
    explicit TJxlDecoder(const QByteArray& bytes);

    TDecodedFrame decodeFrame(int index, const std::function<bool()>& stopCheck) override;
    TImageMetadata metadata() override;

private:
    QByteArray m_bytes;
};
