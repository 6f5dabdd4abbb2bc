#pragma once

#include "imaging/imagedecoder.h"

// Windows metafiles (WMF) played through libwmf's gd device at the size the
// file states, 72 dots per inch. The gd device draws as Windows does (one
// pixel pens, solid fills, no smoothing) where libwmf's SVG device would
// halve some fills' opacity and thin every outline to a hairline; it paints
// on white, so the file is played twice, on white and on black, and what
// differs between the two is the background, left transparent.
class TWmfDecoder : public TImageDecoder {
public:
    static bool recognizes(const QByteArray& bytes);
    explicit TWmfDecoder(const QByteArray& bytes);

    TDecodedFrame decodeFrame(int index, const std::function<bool()>& stopCheck) override;
    TImageMetadata metadata() override { return {}; }

private:
    QByteArray m_bytes;
};
