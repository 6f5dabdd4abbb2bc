/*
 * Checks the batch log's file handling and text: encoding to UTF-16LE with a byte order mark and
 * CR LF line ends, reading back from several encodings, the header, start and statistics lines
 * built from plain structs, the machine figures shown in the header, concurrent appends guarded by
 * a lock file, and the message formatter with its directives. Each test calls the free functions
 * directly with fixed inputs. The expected strings are exact except where they depend on the
 * running machine.
 */
#include "app/batchlog.h"
#include "app/messageformat.h"
#include "app/systemfigures.h"
#include "testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QRegularExpression>
#include <QSysInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <gtest/gtest.h>

#include <ostream>

TEST(BatchLog, BytesAreUtf16LittleEndianWithBomAndCrLfAfterEveryLine)
{
    const QByteArray bytes = encodeBatchLog({QStringLiteral("A\u00e9"), QStringLiteral("b")});
    // The explicit length of 16 keeps the embedded zero bytes. That is 2 for the BOM, 2 each for
    // A, the e-acute and b, and 4 for each CR LF pair.
    const QByteArray expected("\xFF\xFE" "A\0\xE9\0\r\0\n\0b\0\r\0\n\0", 16);
    EXPECT_EQ(bytes, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BatchLog.txt"));
    ASSERT_TRUE(writeBatchLog(path, {QStringLiteral("one"), QStringLiteral("two")}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_TRUE(written.startsWith("\xFF\xFE"));
    EXPECT_TRUE(written.endsWith(QByteArray("o\0\r\0\n\0", 6)));
    // Reading removes the BOM and the line ends, giving back exactly the lines written.
    EXPECT_EQ(readBatchLog(path), (QStringList{"one", "two"}));
}

TEST(BatchLog, ReadInAnyEncoding)
{
    struct Row {
        const char* name;
        QByteArray bytes;
    };
    // WriteBom makes the encoder put a big-endian byte order mark in front, so that row checks
    // detection by the mark.
    QStringEncoder utf16be(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom);
    const Row rows[] = {
        {"UTF-8 with BOM, LF", QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9\nx\n")},
        {"UTF-8 without BOM, CR LF", QByteArray("caf\xC3\xA9\r\nx\r\n")},
        {"Latin-1 falls back to the local 8-bit form", QByteArray("caf\xE9\rx")},
        {"UTF-16BE with BOM", QByteArray(utf16be(QStringLiteral("caf\u00e9\r\nx\r\n")))},
        {"UTF-16LE", encodeBatchLog({QStringLiteral("caf\u00e9"), QStringLiteral("x")})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QStringList lines = decodeBatchLog(row.bytes);
        // Every row must give two lines. A trailing line break adds no empty line, and a lone CR
        // splits lines as LF and CR LF do.
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines.at(1), QStringLiteral("x"));
        // Only the prefix is checked for the 8-bit fallback, since the local 8-bit codec decides
        // what the last byte of the first word becomes.
        if (QByteArray(row.name).startsWith("Latin-1"))
            EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("caf")));
        else
            EXPECT_EQ(lines.at(0), QStringLiteral("caf\u00e9"));
    }
    // A file that cannot be opened reads as an empty list rather than failing.
    EXPECT_TRUE(readBatchLog(QStringLiteral("/nonexistent/BatchLog.txt")).isEmpty());
}

TEST(BatchLog, StatisticsLines)
{
    // Worked through: 12345678901 pixels is 12,346 M in total and about 10.00 M per image over
    // 1234 images. 3723004 ms is 01:02:03:004 and about 3.02 s per image. The index is 12345.68 M
    // pixels over 3723.004 s, about 3.32 million pixels per second.
    TBatchStatistics s;
    s.processed = 1234;
    s.watermarkCount = 3;
    s.pixelSum = 12345678901.0;
    s.elapsedMs = 3723004;
    s.endCpuMhz = 2893.6;
    const QStringList lines = batchLogStatisticsLines(s);
    const QStringList expected{
        "Images processed: 1,234.00",
        "Number of watermarks in file: 3",
        "Total pixels processed: 12,346 M",
        "Average pixels per image: 10.00 M",
        "Average time per image: 3.02 s",
        "Total time used: 01:02:03:004",
        "CPU speed at end: 2894 MHZ",
        "Performance index of your computer: 3.32 MPPS",
    };
    EXPECT_EQ(lines, expected);

    s.elapsedMs = 0;
    // With zero elapsed time the index comes out as 0.00, not as an infinite or undefined figure.
    EXPECT_EQ(batchLogStatisticsLines(s).last(), QStringLiteral("Performance index of your computer: 0.00 MPPS"))
        << "a run of 0 ms has no measurable speed";
}

TEST(BatchLog, HeaderLines)
{
    TBatchLogHeader h;
    h.version = QStringLiteral("1.2.3");
    h.buildDate = QStringLiteral("2026-12-12 10:00:00");
    h.cpuMhz = 2400.4;
    // Memory is shown in units of 1024000 bytes. 16 x 1024000 x 1000 bytes gives 16,000 MB, and
    // 1536000 bytes is 1.5 units, rounded to 2 MB.
    h.totalMemory = 16ull * 1024000 * 1000;
    h.freeMemory = 1536000;
    h.platform = QStringLiteral("Linux");
    h.osVersion = QStringLiteral("6.1 (0.-18-amd64)");
    h.sourceFolder = QStringLiteral("/photos");
    h.destinationFolder = QStringLiteral("/out");
    const QStringList convert = batchLogHeaderLines(h);
    const QStringList expected{
        "Velamark Ruruzazidave version: 1.2.3",
        "Build Date: 2026-12-12 10:00:00",
        "CPU speed at start: 2400 MHZ",
        "Total memory: 16,000 MB",
        "Free memory: 2 MB",
        "Platform: Linux",
        "OS version: 6.1 (0.-18-amd64)",
        "Source folder: /photos",
        "Destination folder: /out",
    };
    EXPECT_EQ(convert, expected);
    // The watermark file line is added only when withWatermarkFile is set; without it, the
    // destination folder ends the header.
    h.withWatermarkFile = true;
    h.watermarkFile = QStringLiteral("/wm/Watermark file.xml");
    EXPECT_EQ(batchLogHeaderLines(h).last(), QStringLiteral("Watermark file: /wm/Watermark file.xml"));
    // The start line is the caption, then the word started and the date and time in year-month-day
    // hour:minute:second form.
    EXPECT_EQ(batchLogStartLine(QStringLiteral("Batch watermark"), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))),
              QStringLiteral("Batch watermark started: 2026-01-02 03:04:05"));
    EXPECT_EQ(batchLogSeparator(), QString(36, QLatin1Char('*')));
    // The program's build date must fit that same fixed-width pattern.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")).match(programBuildDate()).hasMatch());
}

TEST(BatchLog, MachineFigures)
{
    struct Row {
        const char* distribution;
        const char* kernel;
        const char* expected;
    };
    // osVersionLine joins the distribution and the kernel with a comma and the word kernel. It
    // drops whichever part is empty and gives unknown when both are.
    const Row rows[] = {
        {"Debian GNU/Linux 12 (bookworm)", "6.1.0-18-amd64", "Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64"},
        {"", "6.18.44-fc-v1607", "kernel 6.18.44-fc-v1607"},
        {"alpine 3.19", "", "alpine 3.19"},
        {"", "", "unknown"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(osVersionLine(QString::fromUtf8(row.distribution), QString::fromUtf8(row.kernel)),
                  QString::fromUtf8(row.expected));
    // The live text either has a distribution name before the kernel part or only the kernel part.
    // Both forms end with the running kernel's version.
    EXPECT_TRUE(osVersionText().endsWith(QStringLiteral(", kernel ") + QSysInfo::kernelVersion())
                || osVersionText() == QStringLiteral("kernel ") + QSysInfo::kernelVersion());
    EXPECT_GT(totalMemoryBytes(), availableMemoryBytes());
    EXPECT_GT(availableMemoryBytes(), 0u);
    EXPECT_FALSE(platformName().isEmpty());
    // Only a non-negative clock is required, so zero passes.
    EXPECT_GE(kernelProcessorMhz(), 0.0);
}

TEST(BatchLog, RunsEndingTogetherEachKeepTheirRecord)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BatchLog.txt"));
    ASSERT_TRUE(writeBatchLog(path, {QStringLiteral("earlier run")}));
    constexpr int kRuns = 8;
    QList<QFuture<bool>> runs;
    for (int i = 0; i < kRuns; ++i)
        runs << QtConcurrent::run([path, i] { return appendBatchLog(path, {QStringLiteral("run %1").arg(i)}); });
    for (QFuture<bool>& run : runs)
        EXPECT_TRUE(run.result());
    const QStringList lines = readBatchLog(path);
    // Every run's line must survive the race, giving 9 lines with the earlier one. Order among the
    // runs is free, so only membership is checked.
    EXPECT_EQ(lines.size(), kRuns + 1);
    EXPECT_EQ(lines.first(), QStringLiteral("earlier run"));
    for (int i = 0; i < kRuns; ++i)
        EXPECT_TRUE(lines.contains(QStringLiteral("run %1").arg(i)));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".lock"))) << "the lock is let go";

    // One line over kBatchLogMaxLines makes the next append start the file afresh with only the
    // new lines.
    ASSERT_TRUE(writeBatchLog(path, QStringList(kBatchLogMaxLines + 1, QStringLiteral("old"))));
    ASSERT_TRUE(appendBatchLog(path, {QStringLiteral("new")}));
    EXPECT_EQ(readBatchLog(path), QStringList{QStringLiteral("new")}) << "an overlong log is emptied";

    QString error;
    // A folder that does not exist makes the append fail and fills the optional error text.
    EXPECT_FALSE(appendBatchLog(dir.filePath(QStringLiteral("no/such/folder/log.txt")), {QStringLiteral("x")}, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(MessageFormat, DirectivesAndSafety)
{
    struct Row {
        const char* pattern;
        QList<QVariant> arguments;
        const char* expected;
    };
    // Rows cover zero-padded precision, rounding with %.f, thousands separators with %n (two
    // decimals unless a precision is given), a literal %%, indexed arguments such as %1:s, and
    // width with left alignment. The last rows check that a directive with no argument, an
    // argument of another type, an absurd width or a lone trailing percent sign is printed as
    // plain text rather than read past the argument list.
    const Row rows[] = {
        {"%s version: %s", {QStringLiteral("A"), QStringLiteral("1")}, "A version: 1"},
        {"%.2d:%.2d:%.2d:%.3d", {1, 2, 3, 4}, "01:02:03:004"},
        {"%.f MHZ", {2399.6}, "2400 MHZ"},
        {"%.0n M", {1234567.8}, "1,234,568 M"},
        {"%n", {1234.0}, "1,234.00"},
        {"%.2f s", {1234.567}, "1234.57 s"},
        {"%u photos found", {uint(7)}, "7 photos found"},
        {"100%% %s", {QStringLiteral("done")}, "100% done"},
        {"%s and %s", {QStringLiteral("one")}, "one and %s"},
        {"%d", {QStringLiteral("text")}, "text"},
        {"%1:s %0:s", {QStringLiteral("a"), QStringLiteral("b")}, "b a"},
        {"[%5s|%-5s]", {QStringLiteral("ab"), QStringLiteral("cd")}, "[   ab|cd   ]"},
        {"%n%n%n%s%s%s%x%p", {}, "%n%n%n%s%s%s%x%p"},
        {"%99999999999d", {1}, "%99999999999d"},
        {"trailing %", {}, "trailing %"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pattern);
        EXPECT_EQ(formatMessage(QString::fromUtf8(row.pattern), row.arguments), QString::fromUtf8(row.expected));
    }
}
