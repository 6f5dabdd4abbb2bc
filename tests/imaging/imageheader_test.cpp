/*
 * Tests readImageHeader on one file of each kind in a temporary folder: real JPEG, PNG and WebP
 * files, garbage, an empty file, a FIFO and a missing path. Each row gives the Qt format name, the
 * program's own format and the stored size the header must report. An invalid size counts as
 * empty.
 */
#include "imaging/imageheader.h"
#include "testsupport.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(ImageHeader, TheStoredSizeOfEachKindOfFile)
{
    QTemporaryDir dir;
    writeImage(dir.filePath("wide.jpg"), 40, 30);
    writeImage(dir.filePath("tall.png"), 10, 20);
    QImage webp(12, 30, QImage::Format_RGB32);
    webp.fill(Qt::green);
    ASSERT_TRUE(webp.save(dir.filePath("tall.webp"), "WEBP"));
    writeBytes(dir.filePath("garbage.jpg"), "not a picture");
    writeBytes(dir.filePath("empty.jpg"), "");
    // Opened for reading, a FIFO would block for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo.jpg")).constData(), 0600), 0);

    struct Row {
        const char* file;
        const char* qtFormat; // unchecked when null
        std::optional<TImageFormat> ownFormat;
        QSize size;
    };
    // clang-format off
    const Row rows[] = {
        {"wide.jpg", "jpeg", std::nullopt, {40, 30}},
        {"tall.png", "png", std::nullopt, {10, 20}},
        {"tall.webp", "webp", ifWebp, {12, 30}},
        {"garbage.jpg", nullptr, std::nullopt, {}},
        {"empty.jpg", nullptr, std::nullopt, {}},
        {"fifo.jpg", "", std::nullopt, {}},
        {"missing.jpg", nullptr, std::nullopt, {}},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const TImageHeader header = readImageHeader(dir.filePath(QLatin1String(row.file)));
        // Rows with a null qtFormat skip this check, while the FIFO's empty name requires that no
        // format was identified.
        if (row.qtFormat)
            EXPECT_EQ(header.qtFormat, QByteArray(row.qtFormat));
        EXPECT_EQ(header.ownFormat, row.ownFormat);
        // Invalid sizes are folded into QSize() so that every unreadable file compares equal to an
        // empty row.
        EXPECT_EQ(header.size.isValid() ? header.size : QSize(), row.size);
    }
}
