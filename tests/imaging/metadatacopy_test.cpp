#include "imaging/jpegencoding.h"
#include "imaging/metadatacopy.h"
#include "platform/exifreader.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

constexpr int kPhotos = 6;

// One photo's metadata copied into an output as a save does it, and its tags
// read the way the attribute document reads them.
struct TCopy {
    QByteArray output;
    int items = 0;

    bool operator==(const TCopy& other) const { return output == other.output && items == other.items; }
};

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
        const std::map<std::string, std::string> xmp = xmpProperties(copyOf(jpegWithMetadata(i)).output);
        EXPECT_EQ(xmp.size(), xmpProperties(jpegWithMetadata(i)).size()) << "photo " << i;
        EXPECT_EQ(xmp.count("Xmp.xmp.CreatorTool"), 1u) << "the old prefix xap reads as XMP Basic, photo " << i;
        EXPECT_EQ(xmp.count("Xmp.dc.subject"), 1u) << "photo " << i;
    }
    // Prefixes are the photo's own, whatever the photo before used.
    const QByteArray first = copyOf(jpegWithMetadata(0)).output;
    EXPECT_TRUE(first.contains("xmlns:shoot=") && first.contains("xmp:CreatorTool"));
    const QByteArray second = copyOf(jpegWithMetadata(1)).output;
    EXPECT_TRUE(second.contains("xmlns:sh=") && second.contains("xap:CreatorTool"));
    const QByteArray third = copyOf(jpegWithMetadata(0)).output;
    EXPECT_TRUE(third.contains("xmlns:shoot=") && third.contains("xmp:CreatorTool"));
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
    for (int i = kPhotos - 1; i >= 0; --i)
        EXPECT_TRUE(copyOf(sources[size_t(i)]) == expected[size_t(i)]) << "backwards, photo " << i;

    for (int threads : {2, 8, 16}) {
        for (int round = 0; round < 3; ++round) {
            std::vector<std::vector<TCopy>> copies{size_t(threads), std::vector<TCopy>{size_t(kPhotos)}};
            std::vector<std::thread> pool;
            for (int t = 0; t < threads; ++t) {
                pool.emplace_back([&, t] {
                    // Each thread starts at another photo.
                    for (int k = 0; k < kPhotos; ++k) {
                        const int i = (k + t) % kPhotos;
                        copies[size_t(t)][size_t(i)] = copyOf(sources[size_t(i)]);
                    }
                });
            }
            for (std::thread& thread : pool)
                thread.join();
            for (int t = 0; t < threads; ++t)
                for (int i = 0; i < kPhotos; ++i)
                    EXPECT_TRUE(copies[size_t(t)][size_t(i)] == expected[size_t(i)])
                        << threads << " threads, round " << round << ", thread " << t << ", photo " << i;
        }
    }
}
