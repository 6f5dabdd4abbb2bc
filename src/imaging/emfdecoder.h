#pragma once

#include "imaging/imagedecoder.h"

// Enhanced metafiles (EMF), drawn from the PNG that Inkscape makes of them
// (emfconverter.h). Without Inkscape the file is recognised but refused with
// stNotImplemented.
class TEmfDecoder : public TImageDecoder {
public:
    static bool recognizes(const QByteArray& bytes);
    explicit TEmfDecoder(const QByteArray& bytes);

    TDecodedFrame decodeFrame(int index, const std::function<bool()>& stopCheck) override;
    TImageMetadata metadata() override { return {}; }

private:
    QImage m_picture;
};
