#include "imaging/metadatacopy.h"

#include "imaging/exivmetadata.h"
#include "imaging/jpegcodec.h"
#include "imaging/jpegencoding.h"
#include "imaging/metadatafilter.h"
#include "imaging/myimage.h"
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

constexpr int kThumbnailSide = 160;

void renewThumbnail(Exiv2::ExifData& exif, const QImage& picture)
{
    Exiv2::ExifThumb thumb(exif);
    thumb.erase();
    if (picture.isNull())
        return;
    const QImage small = picture.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray jpeg;
    if (encodeJpeg(small, 75, jpeg))
        thumb.setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()), long(jpeg.size()));
}

QSize savedSize(const TOutputMetadata& m)
{
    return m.pixelSize.isValid() ? m.pixelSize : m.output.size();
}

// What the thumbnail shows: the output when given, else the encoded JPEG
// decoded at the smallest DCT scale still as large as the thumbnail.
QImage thumbnailPicture(const TOutputMetadata& m, const QByteArray& encoded)
{
    if (!m.output.isNull())
        return m.output;
    const QSize fit = savedSize(m).scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio);
    return decodeJpeg(encoded, fit.width(), fit.height(), MaxDecodedPixels).image;
}

void prepareExif(Exiv2::ExifData& exif, const TOutputMetadata& m, const std::function<QImage()>& thumbnailPicture)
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
    if (thumbnail && thumbnailPicture)
        renewThumbnail(exif, thumbnailPicture());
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

TExivMetadata prepareOutputMetadata(const TOutputMetadata& metadata, const std::function<QImage()>& thumbnailPicture)
{
    const TExivLock exiv;
    TExivMetadata prepared;
    readSource(metadata.sourceFileBytes, prepared.exif, prepared.iptc, prepared.xmp);
    try {
        filterMetadata(prepared, metadata.scope);
        prepareExif(prepared.exif, metadata, thumbnailPicture);
        prepareXmp(prepared.xmp, metadata);
    } catch (...) {
        prepared = TExivMetadata();
    }
    return prepared;
}

namespace {

// Target (a JPEG or TIFF file) with the metadata written in by Exiv2; empty
// when it cannot be. The thumbnail's picture comes from picture.
QByteArray writtenWith(const QByteArray& target, const TOutputMetadata& metadata, const QByteArray& picture)
{
    const TExivLock exiv;
    const TExivMetadata prepared = prepareOutputMetadata(metadata, [&] { return thumbnailPicture(metadata, picture); });
    try {
        const auto image = readExivImage(target);
        if (!image.get())
            return QByteArray();
        image->setExifData(mergedOver(image->exifData(), prepared.exif));
        image->setIptcData(prepared.iptc);
        image->setXmpData(prepared.xmp);
        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        io.open();
        // Mapped rather than read: a large output is copied once, not twice.
        const Exiv2::byte* written = io.mmap();
        QByteArray bytes(reinterpret_cast<const char*>(written), qsizetype(io.size()));
        io.munmap();
        io.close();
        return bytes;
    } catch (...) {
        return QByteArray();
    }
}

} // namespace

bool embedMetadata(QByteArray& encoded, const TOutputMetadata& metadata)
{
    QByteArray written = writtenWith(encoded, metadata, encoded);
    if (written.isEmpty())
        return false;
    encoded = std::move(written);
    return true;
}

QByteArray jpegHeaderWithMetadata(const QByteArray& encoded, qsizetype headerLength, const TOutputMetadata& metadata)
{
    // Exiv2 puts its segments after the JFIF segment and copies the rest of
    // the file as it stands, so the header ended by an end-of-image marker
    // stands in for the whole file.
    const QByteArrayView endOfImage("\xFF\xD9", 2);
    const QByteArray header = encoded.left(headerLength);
    const QByteArray written = writtenWith(header + endOfImage.toByteArray(), metadata, encoded);
    return written.endsWith(endOfImage) ? written.chopped(endOfImage.size()) : header;
}

bool hasExifThumbnail(const QByteArray& photoBytes)
{
    const TExivLock exiv;
    TExivMetadata photo;
    readSource(photoBytes, photo.exif, photo.iptc, photo.xmp);
    try {
        return hadThumbnail(photo.exif);
    } catch (...) {
        return false;
    }
}
