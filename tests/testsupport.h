#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>
#include <ostream>
#include <string>

namespace Exiv2 {
class ExifData;
}

// Readable failures for texts: gtest prints a QString as its characters.
void PrintTo(const QString& text, std::ostream* os);

// Prints a colour as #AARRGGBB so that a failing pixel comparison says which channel is off.
QString argbText(quint32 argb);

// Compares one pixel of a straight ARGB32 image exactly.
::testing::AssertionResult pixelIs(const QImage& image, int x, int y, quint32 expected);

// Largest per-channel difference between two images of the same size; -1 if sizes differ.
int maxChannelDifference(const QImage& a, const QImage& b);

// Random colours under mostly full and no alpha with some partial values,
// like real watermark content; the same seed gives the same picture.
QImage randomAlphaShape(int w, int h, quint32 seed);

// An animated GIF of the given frames (each reduced to its own palette), for
// fixtures: Qt writes no GIF.
QByteArray animatedGif(const QList<QImage>& frames);

// The DCT coefficients of a JPEG, read with libjpeg: for each component its
// sampling and its blocks row by row (64 coefficients each). Empty when unreadable.
struct TJpegCoefficients {
    struct Component {
        int hSamp = 1;
        int vSamp = 1;
        int widthInBlocks = 0;
        int heightInBlocks = 0;
        std::vector<std::array<short, 64>> blocks;
        const std::array<short, 64>& at(int bx, int by) const { return blocks[size_t(by) * size_t(widthInBlocks) + size_t(bx)]; }
    };
    int maxHSamp = 1;
    int maxVSamp = 1;
    std::vector<Component> components;
};
TJpegCoefficients readJpegCoefficients(const QByteArray& jpeg);

// Writes the bytes to the file, making its folder first. A failure fails the
// test and returns false.
bool writeBytes(const QString& path, const QByteArray& bytes);
// The file's bytes; empty when it cannot be read.
QByteArray readBytes(const QString& path);

// An opaque picture of one colour saved at path (its folder made first) in
// the format its suffix names: PNG, BMP, TIFF, else JPEG. A failure fails the test.
void writeImage(const QString& path, int width = 32, int height = 24, QColor color = Qt::darkCyan);

// Replaces the EXIF block of the picture file with exif. A failure fails the test.
void writeExif(const QString& path, const Exiv2::ExifData& exif);
// The file's EXIF value of the key as text; "(absent)" without that tag,
// "(unreadable)" when the file's metadata cannot be read.
std::string exifValue(const QString& path, const char* key);

// The JPEG with EXIF, IPTC and an XMP packet that all name the variant, in
// place of its own metadata. The packet's namespaces vary as real files' do:
// odd variants write the XMP Basic schema under its old prefix "xap", and a
// namespace Exiv2 does not know appears under prefixes that differ between
// variants (one of them given to a second unknown namespace).
QByteArray withMetadata(const QByteArray& jpeg, int variant);
// A small picture of its own for each variant, with that metadata.
QByteArray jpegWithMetadata(int variant);
// The XMP properties of an encoded picture by key ("Xmp.dc.title") with their
// values as text; empty when it has none or they cannot be read.
std::map<std::string, std::string> xmpProperties(const QByteArray& encoded);

// Writes into the picture file at path the metadata a photo shared on the
// web should often not carry, beside its maker's rights: EXIF GPS, a Canon
// maker note, camera and date tags, the maker's name and copyright, and a
// thumbnail; XMP GPS, place, subject, creator, rights and contact fields;
// IPTC place, keyword, by-line and copyright fields. A failure fails the test.
void writeLocationAndRights(const QString& path);
// Every EXIF, IPTC and XMP key of the file (AVIF and HEIF too) with its value
// as text; empty when the file has none or cannot be read.
std::map<std::string, std::string> metadataOf(const QString& path);

// The JPEG with count bytes of noise put into the middle of its first scan's
// entropy-coded data, none of them 0xFF: the decoder meets no marker in
// them, reads them as picture data and shifts the rest of the scan.
QByteArray withScanGarbage(const QByteArray& jpeg, int count, quint32 seed = 1);

// A small JPEG whose frame header states the given size instead of its own:
// a picture too large to decode, without the memory it would take.
QByteArray jpegClaiming(int width, int height);

// An empty file at path, its folder made first.
void touch(const QString& path);
// A straight ARGB32 image of one colour.
QImage filled(int w, int h, quint32 argb);
