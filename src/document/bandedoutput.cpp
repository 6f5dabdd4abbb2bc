#include "document/bandedoutput.h"

#include "imaging/colorprofile.h"
#include "imaging/jpegbandreader.h"
#include "imaging/jpegbandwriter.h"
#include "platform/blend.h"

namespace {

// Decoder row groups in one band: a few rows of the picture, large enough
// that the work per band (colour transform, layers) stays small.
constexpr int kGroupsPerBand = 4;

} // namespace

TBandedOutput::TBandedOutput(const QByteArray& photo, const TBandPlan& plan, const std::vector<TPlacedLayer>& layers)
    : m_photo(photo)
    , m_plan(plan)
    , m_layers(layers)
{}

TBandedOutcome TBandedOutput::encode(const TJpegWriteSettings& settings, QByteArray& out)
{
    out.clear();
    TJpegBandReader reader(m_photo);
    if (!reader.isDecodable() || !reader.start(m_plan.scale))
        return TBandedOutcome::Undecodable;
    m_icc = reader.iccProfile();
    if (!m_icc.isEmpty())
        m_space = QColorSpace::fromIccProfile(m_icc);
    const QSize size = reader.outputSize();
    QImage band(size.width(), qMin(size.height(), kGroupsPerBand * reader.rowsPerGroup()), QImage::Format_ARGB32);
    TJpegBandWriter writer(size, QImage::Format_ARGB32, settings);
    if (band.isNull() || !writer.start())
        return TBandedOutcome::Unencodable;
    for (int top = 0; top < size.height();) {
        const int rows = reader.readRows(band);
        if (rows == 0)
            break;
        QImage part = uprightRows(band, rows);
        drawLayers(part, top);
        if (!writer.writeRows(part, rows))
            return TBandedOutcome::Unencodable;
        top += rows;
    }
    const TBandedOutcome decoded = decodeEnd(reader);
    if (decoded != TBandedOutcome::Encoded)
        return decoded;
    if (!writer.finish())
        return TBandedOutcome::Unencodable;
    out = writer.takeBytes();
    m_headerLength = writer.headerLength();
    return TBandedOutcome::Encoded;
}

QImage TBandedOutput::uprightRows(QImage& band, int rows) const
{
    // A view of the rows read, so that the conversion works in the band's own memory.
    QImage part(band.bits(), band.width(), rows, band.bytesPerLine(), QImage::Format_ARGB32);
    // As the whole way's decode attaches the profile and converts, then mirrors.
    if (!m_icc.isEmpty())
        part.setColorSpace(m_space);
    part = toSrgbArgb32(std::move(part), m_icc);
    return m_plan.mirrored ? std::move(part).mirrored(true, false) : part;
}

void TBandedOutput::drawLayers(QImage& rows, int top) const
{
    for (const TPlacedLayer& layer : m_layers)
        blendOver(rows, layer.at - QPoint(0, top), layer.pixels, layer.pixels.rect(), false);
}

TBandedOutcome TBandedOutput::decodeEnd(TJpegBandReader& reader)
{
    if (!reader.finish())
        return TBandedOutcome::Undecodable;
    m_damage = reader.damage();
    return m_damage.isEmpty() ? TBandedOutcome::Encoded : TBandedOutcome::Damaged;
}
