#include "imaging/metadatacopy.h"

#include "imaging/exivmetadata.h"
#include "imaging/jpegencoding.h"
#include "imaging/metadatafilter.h"
#include "platform/exivimage.h"
#include "platform/exivlock.h"

#include <exiv2/exiv2.hpp>

#include <cmath>

namespace {

// Tags that describe the pixel data of the file they came from; in the
// output they would lie about the new pixels (or break a TIFF's strips).
const char* const kImageStructureKeys[] = {
    "Exif.Image.NewSubfileType",   "Exif.Image.SubfileType",       "Exif.Image.ImageWidth",
    "Exif.Image.ImageLength",      "Exif.Image.BitsPerSample",     "Exif.Image.Compression",
    "Exif.Image.PhotometricInterpretation", "Exif.Image.FillOrder", "Exif.Image.StripOffsets",
    "Exif.Image.SamplesPerPixel",  "Exif.Image.RowsPerStrip",      "Exif.Image.StripByteCounts",
    "Exif.Image.PlanarConfiguration", "Exif.Image.TileWidth",      "Exif.Image.TileLength",
    "Exif.Image.TileOffsets",      "Exif.Image.TileByteCounts",    "Exif.Image.ExtraSamples",
    "Exif.Image.SampleFormat",     "Exif.Image.ColorMap",          "Exif.Image.Predictor",
    "Exif.Image.JPEGTables",       "Exif.Image.YCbCrSubSampling",  "Exif.Image.YCbCrPositioning",
    "Exif.Image.SubIFDs",          "Exif.Image.PageNumber",        "Exif.Image.InterColorProfile",
};

void eraseKey(Exiv2::ExifData& exif, const char* key)
{
    auto it = exif.findKey(Exiv2::ExifKey(key));
    while (it != exif.end()) {
        exif.erase(it);
        it = exif.findKey(Exiv2::ExifKey(key));
    }
}

Exiv2::URational resolutionRational(float dpi)
{
    // Five decimals survive, as the photo's own resolution was stated.
    return {uint32_t(std::lround(double(dpi) * 100000.0)), 100000u};
}

bool hadThumbnail(const Exiv2::ExifData& exif)
{
    Exiv2::ExifThumbC thumb(exif);
    return thumb.copy().size_ > 0;
}

void renewThumbnail(Exiv2::ExifData& exif, const QImage& output)
{
    Exiv2::ExifThumb thumb(exif);
    thumb.erase();
    if (output.isNull())
        return;
    const QImage small = output.scaled(160, 160, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray jpeg;
    if (encodeJpeg(small, 75, jpeg))
        thumb.setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()), long(jpeg.size()));
}

QSize savedSize(const TOutputMetadata& m)
{
    return m.pixelSize.isValid() ? m.pixelSize : m.output.size();
}

void prepareExif(Exiv2::ExifData& exif, const TOutputMetadata& m, bool withThumbnail)
{
    const bool thumbnail = hadThumbnail(exif);
    for (const char* key : kImageStructureKeys)
        eraseKey(exif, key);
    if (exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation")) != exif.end())
        exif["Exif.Image.Orientation"] = uint16_t(1);
    exif["Exif.Image.XResolution"] = resolutionRational(m.xResolution);
    exif["Exif.Image.YResolution"] = resolutionRational(m.yResolution);
    exif["Exif.Image.ResolutionUnit"] = uint16_t(2);
    exif["Exif.Image.Software"] = m.software.toStdString();
    const QSize size = savedSize(m);
    if (!size.isEmpty()) {
        if (exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelXDimension")) != exif.end())
            exif["Exif.Photo.PixelXDimension"] = uint32_t(size.width());
        if (exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelYDimension")) != exif.end())
            exif["Exif.Photo.PixelYDimension"] = uint32_t(size.height());
    }
    if (thumbnail && withThumbnail)
        renewThumbnail(exif, m.output);
    else if (thumbnail)
        Exiv2::ExifThumb(exif).erase();
}

void prepareXmp(Exiv2::XmpData& xmp, const TOutputMetadata& m)
{
    if (xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation")) != xmp.end())
        xmp["Xmp.tiff.Orientation"] = "1";
    const QSize size = savedSize(m);
    if (!size.isEmpty() && xmp.findKey(Exiv2::XmpKey("Xmp.exif.PixelXDimension")) != xmp.end()) {
        xmp["Xmp.exif.PixelXDimension"] = std::to_string(size.width());
        xmp["Xmp.exif.PixelYDimension"] = std::to_string(size.height());
    }
}

// The target's own tags (a TIFF's strips and pages live there) with the
// photo's tags laid over them.
Exiv2::ExifData mergedOver(Exiv2::ExifData target, const Exiv2::ExifData& photo)
{
    for (const Exiv2::Exifdatum& datum : photo) {
        const Exiv2::ExifKey key(datum.key());
        eraseKey(target, datum.key().c_str());
        target.add(key, &datum.value());
    }
    return target;
}

// The photo's metadata, or empty sets when it has none or cannot be read.
void readSource(const QByteArray& bytes, Exiv2::ExifData& exif, Exiv2::IptcData& iptc, Exiv2::XmpData& xmp)
{
    if (bytes.isEmpty())
        return;
    try {
        const auto source = readExivImage(bytes);
        exif = source->exifData();
        iptc = source->iptcData();
        xmp = source->xmpData();
    } catch (...) {
        // Unreadable metadata is left behind; the picture itself is still saved.
    }
}

} // namespace

TExivMetadata prepareOutputMetadata(const TOutputMetadata& metadata, bool withThumbnail)
{
    const TExivLock exiv;
    TExivMetadata prepared;
    readSource(metadata.sourceFileBytes, prepared.exif, prepared.iptc, prepared.xmp);
    try {
        filterMetadata(prepared, metadata.scope);
        prepareExif(prepared.exif, metadata, withThumbnail);
        prepareXmp(prepared.xmp, metadata);
    } catch (...) {
        prepared = TExivMetadata();
    }
    return prepared;
}

bool embedMetadata(QByteArray& encoded, const TOutputMetadata& metadata)
{
    const TExivLock exiv;
    const TExivMetadata prepared = prepareOutputMetadata(metadata, true);
    try {
        const auto target = readExivImage(encoded);
        target->setExifData(mergedOver(target->exifData(), prepared.exif));
        target->setIptcData(prepared.iptc);
        target->setXmpData(prepared.xmp);
        target->writeMetadata();
        Exiv2::BasicIo& io = target->io();
        io.open();
        Exiv2::DataBuf written = io.read(long(io.size()));
        io.close();
        if (written.size_ <= 0)
            return false;
        encoded = QByteArray(reinterpret_cast<const char*>(written.pData_), qsizetype(written.size_));
        return true;
    } catch (...) {
        return false;
    }
}
