#pragma once

#include "imaging/imagedecoder.h"

#include <memory>

class LibRaw;

// Camera raws through LibRaw: developed with the camera's white balance into
// 8-bit sRGB, turned as the camera recorded (LibRaw's flip; the EXIF
// orientation is not applied again). The preview is the picture the camera
// embedded, far quicker than a development.
//
// Many raws are TIFF files underneath. A TIFF-structured file counts as a raw
// only when it is a DNG or a camera's mosaic (a colour filter array); every
// other TIFF stays with the TIFF decoder.
class TRawDecoder : public TImageDecoder {
public:
    explicit TRawDecoder(const QByteArray& bytes);
    ~TRawDecoder() override;

    TDecodedFrame decodeFrame(int index, const std::function<bool()>& stopCheck) override;
    TImageMetadata metadata() override;
    QImage preview(QSize minSize) override;

private:
    QByteArray m_bytes;
};
