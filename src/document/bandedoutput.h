#pragma once

#include "document/bandedchoice.h"
#include "platform/straightdraw.h"

#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QString>

#include <vector>

class TJpegBandReader;
struct TJpegWriteSettings;

// How a banded encode ended.
enum class TBandedOutcome {
    Encoded,
    Undecodable, // the photo's data fails to decode
    Damaged,     // it decodes, but with pixels lost (damage() says how)
    Unencodable, // the encoder failed
};

// The output of a photo that planBands lets stream: its JPEG decoded a band
// of rows at a time at the plan's scale, each band turned into sRGB (and
// mirrored where the plan says), the watermark layers drawn over the part of
// them it holds and the band encoded at once. Neither the photo nor the output ever exists whole as
// pixels; only the encoded output grows in memory. Decoding, drawing and
// encoding work row by row, so the bytes are those the whole way gives.
class TBandedOutput {
public:
    // The photo's file and the layers as drawn over the output, in z-order;
    // both must outlive the output.
    TBandedOutput(const QByteArray& photo, const TBandPlan& plan, const std::vector<TPlacedLayer>& layers);

    TBandedOutcome encode(const TJpegWriteSettings& settings, QByteArray& out);
    // libjpeg's text of the damage, after an encode that found the photo damaged.
    QString damage() const { return m_damage; }
    // Bytes of the encoded output before its picture data's own markers
    // (TJpegBandWriter::headerLength): where its metadata goes.
    qsizetype headerLength() const { return m_headerLength; }

private:
    // The first rows of the band, turned into sRGB (and mirrored) where they are.
    QImage uprightRows(QImage& band, int rows) const;
    void drawLayers(QImage& rows, int top) const;
    TBandedOutcome decodeEnd(TJpegBandReader& reader);

    const QByteArray& m_photo;
    const TBandPlan m_plan;
    const std::vector<TPlacedLayer>& m_layers;
    QByteArray m_icc;
    QColorSpace m_space; // the profile as Qt reads it
    QString m_damage;
    qsizetype m_headerLength = 0;
};
