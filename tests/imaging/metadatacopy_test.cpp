/*
 * Checks embedMetadata, which copies a source photo's metadata into an encoded JPEG output. Each
 * output must carry its own photo's XMP with that photo's namespace prefixes. Its bytes must not
 * depend on which photos went before or on how many threads run at once. jpegHeaderWithMetadata
 * must produce exactly the header embedMetadata writes. copyOf performs one copy the way a save
 * does, and photos supplies kPhotos photos from jpegWithMetadata.
 */
#include "imaging/jpegencoding.h"
#include "imaging/metadatacopy.h"
#include "platform/exifreader.h"
#include "platform/exivlock.h"
#include "testsupport.h"

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

constexpr int kPhotos = 6;

// One photo's metadata copied into an output as a save does it, and its tags
// read the way the attribute document reads them.
struct TCopy {
    QByteArray output;
    // Number of Exif property items read from the source photo, not from the output.
    int items = 0;

    bool operator==(const TCopy& other) const { return output == other.output && items == other.items; }
};

// Every call encodes the same dark cyan 48 x 32 frame at quality 80, so two copies of one photo
// can differ only through the embedded metadata.
TCopy copyOf(const QByteArray& photo)
{
    TOutputMetadata metadata;
    metadata.sourceFileBytes = photo;
    metadata.software = QStringLiteral("Velamark Ruruzazidave");
    metadata.output = QImage(48, 32, QImage::Format_RGB32);
    metadata.output.fill(Qt::darkCyan);
    TCopy copy;
    EXPECT_TRUE(encodeJpeg(metadata.output, 80, copy.output));
    EXPECT_TRUE(embedMetadata(copy.output, metadata));
    copy.items = int(readPropertyItems(photo).size());
    return copy;
}

// Rewrites a JPEG with Exiv2 so its Exif carries a 16 x 12 JPEG thumbnail, and returns the whole
// rewritten file.
QByteArray withExifThumbnail(const QByteArray& jpeg)
{
    QByteArray thumb;
    EXPECT_TRUE(encodeJpeg(QImage(16, 12, QImage::Format_RGB32), 70, thumb));
    // Held until the function returns, around all the Exiv2 calls below.
    const TExivLock exiv;
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()), long(jpeg.size()));
    image->readMetadata();
    Exiv2::ExifData exif = image->exifData();
    Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(thumb.constData()),
                                            long(thumb.size()));
    image->setExifData(exif);
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    // The in-memory io is opened again to read back everything writeMetadata produced.
    io.open();
    const Exiv2::DataBuf written = io.read(long(io.size()));
    io.close();
    return QByteArray(reinterpret_cast<const char*>(written.pData_), qsizetype(written.size_));
}

std::vector<QByteArray> photos()
{
    std::vector<QByteArray> sources;
    for (int i = 0; i < kPhotos; ++i)
        sources.push_back(jpegWithMetadata(i));
    return sources;
}

} // namespace

TEST(MetadataCopy, EachOutputKeepsItsPhotosOwnXmp)
{
    for (int i = 0; i < 3; ++i) {
        // Property names as Exiv2 reads them from the output; their count must match the source
        // photo's own XMP.
        const std::map<std::string, std::string> xmp = xmpProperties(copyOf(jpegWithMetadata(i)).output);
        EXPECT_EQ(xmp.size(), xmpProperties(jpegWithMetadata(i)).size()) << "photo " << i;
        EXPECT_EQ(xmp.count("Xmp.xmp.CreatorTool"), 1u) << "the old prefix xap reads as XMP Basic, photo " << i;
        EXPECT_EQ(xmp.count("Xmp.dc.subject"), 1u) << "photo " << i;
    }
    // Prefixes are the photo's own, whatever the photo before used.
    const QByteArray first = copyOf(jpegWithMetadata(0)).output;
    EXPECT_TRUE(first.contains("xmlns:shoot=") && first.contains("xmp:CreatorTool"));
    // Photo 1 uses the sh and xap prefixes, and its output must keep them even though photo 0 came
    // just before.
    const QByteArray second = copyOf(jpegWithMetadata(1)).output;
    EXPECT_TRUE(second.contains("xmlns:sh=") && second.contains("xap:CreatorTool"));
    const QByteArray third = copyOf(jpegWithMetadata(0)).output;
    EXPECT_TRUE(third.contains("xmlns:shoot=") && third.contains("xmp:CreatorTool"));
    // Photo 0 run again after photo 1 must give the first output byte for byte, so nothing from
    // photo 1's prefixes may carry over.
    EXPECT_EQ(third, first);
}

// The outputs of a lone thread going through the photos in order are what
// any order and any number of threads give, every time.
TEST(MetadataCopy, ThreadsAndOrderChangeNoByte)
{
    const std::vector<QByteArray> sources = photos();
    std::vector<TCopy> expected;
    for (const QByteArray& photo : sources)
        expected.push_back(copyOf(photo));
    // The same photos in reverse order must give the same bytes and counts as the forward pass.
    for (int i = kPhotos - 1; i >= 0; --i)
        EXPECT_TRUE(copyOf(sources[size_t(i)]) == expected[size_t(i)]) << "backwards, photo " << i;

    for (int threads : {2, 8, 16}) {
        for (int round = 0; round < 3; ++round) {
            // One row of kPhotos results per thread, so no two threads write the same slot.
            std::vector<std::vector<TCopy>> copies{size_t(threads), std::vector<TCopy>{size_t(kPhotos)}};
            std::vector<std::thread> pool;
            for (int t = 0; t < threads; ++t) {
                // t is copied into each lambda; copies, sources and the rest are shared by
                // reference.
                pool.emplace_back([&, t] {
                    // Each thread starts at another photo.
                    for (int k = 0; k < kPhotos; ++k) {
                        // Example: with 8 threads, thread 3 visits photos 3, 4, 5, 0, 1, 2, so the
                        // threads start on different photos.
                        const int i = (k + t) % kPhotos;
                        copies[size_t(t)][size_t(i)] = copyOf(sources[size_t(i)]);
                    }
                });
            }
            for (std::thread& thread : pool)
                thread.join();
            // Every thread's copy of every photo must equal the single-threaded result.
            for (int t = 0; t < threads; ++t)
                for (int i = 0; i < kPhotos; ++i)
                    EXPECT_TRUE(copies[size_t(t)][size_t(i)] == expected[size_t(i)])
                        << threads << " threads, round " << round << ", thread " << t << ", photo " << i;
        }
    }
}

TEST(MetadataCopy, AHeaderWithTheMetadataBeforeTheRestIsTheEmbeddedFile)
{
    std::vector<QByteArray> sources = photos();
    // One photo with a thumbnail of its own, made anew from the output's bytes.
    sources.push_back(withExifThumbnail(jpegWithMetadata(kPhotos)));
    QImage picture(200, 120, QImage::Format_RGB32);
    picture.fill(Qt::darkMagenta);
    QByteArray encoded;
    ASSERT_TRUE(encodeJpeg(picture, 80, encoded));
    for (size_t i = 0; i < sources.size(); ++i) {
        SCOPED_TRACE(i);
        TOutputMetadata metadata;
        metadata.sourceFileBytes = sources[i];
        metadata.software = QStringLiteral("Velamark Ruruzazidave");
        // Only the pixel size is given here, not an output image.
        metadata.pixelSize = picture.size();
        // embedMetadata works in place, so it gets its own copy of the encoded bytes.
        QByteArray embedded = encoded;
        ASSERT_TRUE(embedMetadata(embedded, metadata));
        // The header replaces the first 20 bytes of the encoded file; followed by the rest of
        // those bytes, it must equal the embedded file exactly.
        const QByteArray header = jpegHeaderWithMetadata(encoded, 20, metadata);
        EXPECT_GT(header.size(), 100);
        EXPECT_TRUE(header + encoded.mid(20) == embedded);
        // The thumbnail survives the copy only for the photo that had one.
        EXPECT_EQ(hasExifThumbnail(embedded), i == sources.size() - 1);
    }
}
