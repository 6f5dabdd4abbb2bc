/*
 * Times reading a JPEG's metadata into TPropertyItems. cameraJpeg encodes a small 64 x 48 JPEG
 * with Qt, then uses Exiv2 in memory to write a set of EXIF and GPS tags, including a 2000-byte
 * maker note, into it. It returns the whole rewritten file. readCameraTags builds that file once
 * and parses it on every iteration.
 */
#include "imaging/propertyitems.h"
#include "platform/exifreader.h"

#include <QBuffer>
#include <QImage>

#include <benchmark/benchmark.h>
#include <exiv2/exiv2.hpp>

namespace {

// A camera-like JPEG: a few dozen EXIF and GPS tags and a maker note blob.
QByteArray cameraJpeg()
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(30, 90, 160));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG");

    // Opening from a memory buffer keeps the rewrite in memory, so nothing touches disk.
    Exiv2::Image::AutoPtr image =
        Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()), long(jpeg.size()));
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = "Quorlex";
    exif["Exif.Image.Model"] = "Velamark One";
    exif["Exif.Image.Orientation"] = uint16_t(6);
    exif["Exif.Image.DateTime"] = "2020:01:02 03:04:05";
    exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 250);
    exif["Exif.Photo.FNumber"] = Exiv2::URational(28, 10);
    exif["Exif.Photo.ISOSpeedRatings"] = uint16_t(200);
    exif["Exif.Photo.DateTimeOriginal"] = "2020:01:02 03:04:05";
    exif["Exif.Photo.UserComment"] = "charset=Ascii A comment of some length";
    exif["Exif.Photo.MakerNote"] = std::string(2000, 'm');
    exif["Exif.GPSInfo.GPSVersionID"] = "2 2 0 0";
    exif["Exif.GPSInfo.GPSLatitude"] = "48/1 51/1 2976/100";
    exif["Exif.GPSInfo.GPSLongitude"] = "2/1 17/1 4012/100";
    image->setExifData(exif);
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    // The write can leave the position anywhere, so reading restarts from the beginning and takes
    // io.size() bytes, the whole file.
    io.seek(0, Exiv2::BasicIo::beg);
    Exiv2::DataBuf data = io.read(long(io.size()));
    return QByteArray(reinterpret_cast<const char*>(data.pData_), qsizetype(data.size_));
}

void readCameraTags(benchmark::State& state)
{
    // The JPEG is built outside the loop, so only tag reading is timed.
    const QByteArray jpeg = cameraJpeg();
    for (auto _ : state) {
        // A fresh TPropertyItems each iteration includes setItems in every measurement.
        TPropertyItems items;
        items.setItems(readPropertyItems(jpeg));
        benchmark::DoNotOptimize(items.count());
    }
}
BENCHMARK(readCameraTags);

} // namespace

BENCHMARK_MAIN();
