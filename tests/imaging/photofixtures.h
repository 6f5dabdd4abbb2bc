#pragma once

// Pictures and metadata blocks for the tests of the photo decoders, made in
// the tests themselves with the formats' own libraries.

#include "imaging/myimage.h"
#include "platform/exivlock.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <exiv2/exiv2.hpp>
#include <lcms2.h>

// Four opaque quadrants, red, green / blue, white, so that every turn and
// mirror of the picture shows.
inline QImage quadrants(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, w / 2, h / 2, QColor(255, 0, 0));
    painter.fillRect(w / 2, 0, w - w / 2, h / 2, QColor(0, 255, 0));
    painter.fillRect(0, h / 2, w / 2, h - h / 2, QColor(0, 0, 255));
    painter.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, QColor(255, 255, 255));
    return image;
}

// The colours at the middle of the four quadrants of image: top left, top
// right, bottom left, bottom right.
inline QList<QRgb> quadrantColours(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    return {image.pixel(w / 4, h / 4), image.pixel(3 * w / 4, h / 4), image.pixel(w / 4, 3 * h / 4),
            image.pixel(3 * w / 4, 3 * h / 4)};
}

// Whether the picture shows the quadrants turned by the transform, within
// tolerance per channel at each quadrant's middle.
inline ::testing::AssertionResult showsQuadrants(const QImage& image, TRotateFlipType turn, int tolerance)
{
    // The quadrants as stored, then turned: the stored picture has the sides before the turn.
    const bool swaps = int(turn) & 1;
    QImage expected = quadrants(swaps ? image.height() : image.width(), swaps ? image.width() : image.height());
    const int quarterTurns = int(turn) & 3;
    if (quarterTurns)
        expected = expected.transformed(QTransform().rotate(90.0 * quarterTurns));
    if (int(turn) & 4)
        expected = expected.mirrored(true, false);
    const QList<QRgb> got = quadrantColours(image);
    const QList<QRgb> want = quadrantColours(expected);
    for (int i = 0; i < 4; ++i) {
        const int diff =
            std::max({std::abs(qRed(got[i]) - qRed(want[i])), std::abs(qGreen(got[i]) - qGreen(want[i])),
                      std::abs(qBlue(got[i]) - qBlue(want[i])), std::abs(qAlpha(got[i]) - qAlpha(want[i]))});
        if (diff > tolerance)
            return ::testing::AssertionFailure()
                   << "quadrant " << i << " is #" << std::hex << got[i] << ", expected #" << want[i];
    }
    return ::testing::AssertionSuccess();
}

// An EXIF block (TIFF structure) with the orientation and the camera's make.
inline QByteArray exifBlock(int orientation, const char* make)
{
    const TExivLock exiv;
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = std::string(make);
    exif["Exif.Image.Orientation"] = uint16_t(orientation);
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
    return QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
}

inline QByteArray xmpPacket()
{
    return QByteArrayLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                             "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
                             "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" dc:format=\"image/test\"/></rdf:RDF>"
                             "</x:xmpmeta>");
}

// An ICC profile with sRGB's primaries and a linear curve: a mid grey of 128
// in it is about 188 in sRGB, so a profile left unapplied shows.
inline QByteArray linearRgbProfile()
{
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 6504);
    const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve* curves[3] = {linear, linear, linear};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(linear);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray icc(qsizetype(size), Qt::Uninitialized);
    cmsSaveProfileToMem(profile, icc.data(), &size);
    cmsCloseProfile(profile);
    return icc;
}

// The string value of an ASCII property item, without its terminating zero.
inline QByteArray asciiItem(const TMyImage& image, quint32 id)
{
    const TRawPropertyItem* item = image.propertyItem(id);
    return item ? QByteArray(item->value.constData()).trimmed() : QByteArray();
}
