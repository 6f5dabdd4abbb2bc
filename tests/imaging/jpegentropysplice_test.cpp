/*
 * Checks that rewriteJpegBlocks with TJpegScanCopy::WhereItCan, which keeps the photo's
 * entropy-coded bytes for restart intervals no mark meets, reads back as the same coefficients as
 * the rewrite from libjpeg's arrays with TJpegScanCopy::Never. The cases cover samplings, restart
 * intervals, ragged edges and several marks. encoded builds photos from a TFixture, and rewritten
 * marks them with drawMarks. restartIntervals cuts a scan at its restart markers so untouched
 * intervals can be compared byte for byte, and decodeWarnings decodes every pixel to count
 * libjpeg's warnings. Progressive, arithmetic-coded, optimised and damaged photos must give no
 * spliced result. A corpus of real photos must give the whole rewrite's coefficients.
 */
#include "imaging/jpegblockrewrite.h"
#include "testsupport.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>

#include <cstdio>
#include <jpeglib.h>

namespace {

// Cases fill the fields by position in this order. For grey the sampling fields are not used,
// since encoded sets sampling only for colour.
struct TFixture {
    QSize size;
    int lumaH = 2; // the first component's sampling; the others 1 x 1
    int lumaV = 2;
    bool grey = false;
    int restartInterval = 0; // MCUs
    bool optimised = false;
    bool progressive = false;
    bool arithmetic = false;
};

// Smooth shading, hard edges and a noisy corner: blocks that end early, long
// runs of zeros and every coefficient size.
QImage scene(QSize size, bool flat)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(90, 120, 150));
    if (flat)
        return image;
    QPainter painter(&image);
    QLinearGradient shade(0, 0, size.width(), size.height());
    shade.setColorAt(0, QColor(20, 60, 110));
    shade.setColorAt(1, QColor(240, 200, 90));
    painter.fillRect(image.rect(), shade);
    painter.setBrush(QColor(200, 30, 40));
    painter.drawEllipse(QRect(size.width() / 5, size.height() / 4, size.width() / 3, size.height() / 2));
    painter.end();
    // A fixed seed makes the noisy corner, and so the photo's bytes, the same on every run.
    QRandomGenerator random(7);
    for (int y = 0; y < size.height() / 3; ++y)
        for (int x = 2 * size.width() / 3; x < size.width(); ++x)
            image.setPixel(x, y, 0xFF000000u | (random.generate() & 0xFFFFFFu));
    return image;
}

QByteArray encoded(const TFixture& f)
{
    // An optimised photo is drawn as one flat colour, so its tables, made for its own blocks, hold
    // few codes.
    const QImage image =
        scene(f.size, f.optimised).convertToFormat(f.grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    jpeg_compress_struct c;
    jpeg_error_mgr errors;
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = JDIMENSION(image.width());
    c.image_height = JDIMENSION(image.height());
    c.input_components = f.grey ? 1 : 3;
    c.in_color_space = f.grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 85, TRUE);
    if (!f.grey) {
        c.comp_info[0].h_samp_factor = f.lumaH;
        c.comp_info[0].v_samp_factor = f.lumaV;
    }
    c.restart_interval = unsigned(f.restartInterval);
    c.optimize_coding = f.optimised;
    c.arith_code = f.arithmetic;
    if (f.progressive)
        jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    const char comment[] = "a comment the output leaves out";
    // The comment goes in after jpeg_start_compress and before the first scanline, where libjpeg
    // accepts markers; the splice test checks that the output leaves it out.
    jpeg_write_marker(&c, JPEG_COM, reinterpret_cast<const JOCTET*>(comment), sizeof(comment) - 1);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<uchar*>(image.constScanLine(int(c.next_scanline)));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    QByteArray jpeg(reinterpret_cast<const char*>(buffer), qsizetype(size));
    free(buffer);
    return jpeg;
}

// Dark strokes on white, like lettering: many coefficient sizes and runs.
void drawMarks(const QList<QRect>& marks, QImage& pixels, QPoint origin)
{
    QPainter painter(&pixels);
    for (const QRect& mark : marks) {
        const QRect here = mark.translated(-origin);
        painter.fillRect(here, Qt::white);
        painter.setPen(QPen(Qt::black, 3));
        // Diagonal 3-pixel strokes every 7 pixels across a white fill give the mark's blocks many
        // coefficient sizes.
        for (int x = here.left(); x < here.right(); x += 7)
            painter.drawLine(x, here.top(), x + here.height() / 2, here.bottom());
    }
}

TJpegBlockRewrite rewritten(const QByteArray& photo, const QList<QRect>& marks, TJpegScanCopy copy)
{
    // false asks for no thumbnail, and copy chooses whether the scan may be spliced.
    return rewriteJpegBlocks(
        photo, marks, [&](QImage& pixels, QPoint origin) { drawMarks(marks, pixels, origin); }, false, copy);
}

// libjpeg's warnings while decoding every pixel: corrupt data, markers out of turn, bytes left over.
int decodeWarnings(const QByteArray& jpeg)
{
    jpeg_decompress_struct d;
    jpeg_error_mgr errors;
    d.err = jpeg_std_error(&errors);
    // The empty output_message keeps warnings off the console; libjpeg still counts each one in
    // num_warnings.
    errors.output_message = [](j_common_ptr) {};
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(jpeg.constData()), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&d, TRUE);
    jpeg_start_decompress(&d);
    // One row of output width times components is reused for every scanline.
    std::vector<JSAMPLE> row(size_t(d.output_width) * size_t(d.output_components));
    while (d.output_scanline < d.output_height) {
        JSAMPROW rows = row.data();
        jpeg_read_scanlines(&d, &rows, 1);
    }
    jpeg_finish_decompress(&d);
    const int warnings = int(errors.num_warnings);
    jpeg_destroy_decompress(&d);
    return warnings;
}

// The scan's data cut at its restart markers.
QList<QByteArray> restartIntervals(const QByteArray& jpeg)
{
    const qsizetype sos = jpeg.indexOf("\xFF\xDA");
    // Past the SOS marker, the next two bytes give the header's length, which counts itself, so at
    // lands on the first byte of entropy-coded data.
    qsizetype at = sos + 2 + (uchar(jpeg[sos + 2]) << 8 | uchar(jpeg[sos + 3]));
    QList<QByteArray> intervals;
    qsizetype start = at;
    for (; at + 1 < jpeg.size(); ++at) {
        // Skips data bytes and 0xFF 0x00 pairs, the stuffed form of a data 0xFF. At any other
        // marker, the bytes since start form one interval.
        if (uchar(jpeg[at]) != 0xFF || jpeg[at + 1] == '\0')
            continue;
        intervals << jpeg.mid(start, at - start);
        // RST0–RST7 are 0xD0–0xD7, which the 0xF8 mask matches. Any other marker ends the scan and
        // the list, so a scan without restarts gives one interval.
        if ((uchar(jpeg[at + 1]) & 0xF8) != 0xD0)
            break;
        start = at + 2;
    }
    return intervals;
}

void expectSameCoefficients(const QByteArray& expected, const QByteArray& actual)
{
    const TJpegCoefficients a = readJpegCoefficients(expected);
    const TJpegCoefficients b = readJpegCoefficients(actual);
    ASSERT_FALSE(a.components.empty());
    ASSERT_EQ(a.components.size(), b.components.size());
    for (size_t ci = 0; ci < a.components.size(); ++ci) {
        const auto& ca = a.components[ci];
        const auto& cb = b.components[ci];
        ASSERT_EQ(ca.blocks.size(), cb.blocks.size());
        for (int by = 0; by < ca.heightInBlocks; ++by)
            for (int bx = 0; bx < ca.widthInBlocks; ++bx)
                ASSERT_EQ(ca.at(bx, by), cb.at(bx, by)) << "component " << ci << " block " << bx << "," << by;
    }
}

} // namespace

// The spliced photo must read back as the very coefficients the photo
// written whole from libjpeg's coefficient arrays has, whatever the
// sampling, restart markers, ragged edges and marks.
TEST(JpegEntropySplice, GivesTheCoefficientsOfTheWholeRewrite)
{
    struct Case {
        const char* name;
        TFixture photo;
        QList<QRect> marks;
    };
    // Reaches past every edge of every photo here, so every block and every interval is marked.
    const QList<QRect> everything = {QRect(-5, -5, 1000, 1000)};
    // clang-format off
    const Case cases[] = {
        {"4:2:0, one mark inside",              {{203, 149}, 2, 2},           {{77, 50, 41, 23}}},
        {"4:2:0, restart every MCU, ragged corner", {{203, 149}, 2, 2, false, 1}, {{170, 120, 40, 40}}},
        {"4:2:2, restart every 3, both edges",  {{131, 77}, 2, 1, false, 3},  {{0, 0, 9, 9}, {120, 30, 20, 20}}},
        {"4:4:0, restart every 4",              {{70, 99}, 1, 2, false, 4},   {{10, 60, 30, 30}}},
        {"4:4:4, restart every 5, several",     {{120, 90}, 1, 1, false, 5},  {{3, 3, 10, 10}, {50, 40, 9, 30}, {100, 80, 30, 30}}},
        {"4:4:4, no restart, several",          {{97, 61}, 1, 1},             {{0, 50, 20, 20}, {60, 0, 37, 8}}},
        {"grey, restart every 7",               {{131, 91}, 1, 1, true, 7},   {{30, 20, 20, 30}}},
        {"grey, no restart, bottom edge",       {{131, 91}, 1, 1, true},      {{0, 85, 131, 10}}},
        {"4:2:0, the mark covers everything",   {{64, 48}, 2, 2, false, 2},   everything},
        {"4:4:4, the mark covers everything",   {{41, 23}, 1, 1},             everything},
        {"4:2:0, no mark on the photo",         {{100, 60}, 2, 2, false, 4},  {{200, 200, 10, 10}}},
        {"4:2:0, no mark at all",               {{100, 60}, 2, 2},            {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray photo = encoded(c.photo);
        // Never forces the rewrite from libjpeg's coefficient arrays, the reference the spliced
        // result must equal.
        const TJpegBlockRewrite whole = rewritten(photo, c.marks, TJpegScanCopy::Never);
        const TJpegBlockRewrite spliced = rewritten(photo, c.marks, TJpegScanCopy::WhereItCan);
        ASSERT_TRUE(whole.refusal.isEmpty()) << whole.refusal.toStdString();
        ASSERT_TRUE(spliced.refusal.isEmpty()) << spliced.refusal.toStdString();
        EXPECT_FALSE(whole.scanCopied);
        EXPECT_TRUE(spliced.scanCopied);
        EXPECT_EQ(spliced.blocksReplaced, whole.blocksReplaced);
        expectSameCoefficients(whole.bytes, spliced.bytes);
        EXPECT_EQ(decodeWarnings(spliced.bytes), 0);
        EXPECT_FALSE(spliced.bytes.contains("a comment the output leaves out"));
        EXPECT_TRUE(spliced.bytes.contains(QByteArrayLiteral("JFIF\0")));

        // Intervals whose MCUs no mark meets are the photo's bytes.
        const QList<QByteArray> before = restartIntervals(photo);
        const QList<QByteArray> after = restartIntervals(spliced.bytes);
        ASSERT_EQ(before.size(), after.size());
        // An MCU is 8x8 for grey, else 8 × the luma sampling. Example: the 4:2:2 case at 131x77
        // has 16x8 MCUs in 9 columns. With 3 MCUs an interval, interval 1 is MCUs 3–5, at x 48–95
        // of the top row, which neither {0,0,9,9} nor {120,30,20,20} meets, so its bytes must be
        // the photo's.
        const QSize mcu = c.photo.grey ? QSize(8, 8) : QSize(8 * c.photo.lumaH, 8 * c.photo.lumaV);
        const int mcuColumns = (c.photo.size.width() + mcu.width() - 1) / mcu.width();
        // Without restarts the whole scan is one interval. qint64 below keeps (i + 1) × 1 << 30
        // from overflowing int at i = 1.
        const int perInterval = c.photo.restartInterval > 0 ? c.photo.restartInterval : 1 << 30;
        int untouched = 0;
        for (int i = 0; i < before.size(); ++i) {
            bool marked = false;
            for (qint64 m = qint64(i) * perInterval; m < qint64(i + 1) * perInterval && !marked; ++m) {
                const QRect area(QPoint(int(m % mcuColumns) * mcu.width(), int(m / mcuColumns) * mcu.height()), mcu);
                // The last interval may run past the last MCU row, so the walk stops there; with
                // no restarts this ends the loop.
                if (area.top() >= c.photo.size.height())
                    break;
                for (const QRect& mark : c.marks)
                    marked = marked || area.intersects(mark);
            }
            if (!marked) {
                EXPECT_EQ(before[i], after[i]) << "interval " << i;
                ++untouched;
            }
        }
        // With no restarts the one interval holds every mark on the photo, and a mark over
        // everything marks every interval, so only the other cases must leave some interval
        // untouched.
        if (c.photo.restartInterval > 0 && c.marks != everything) {
            EXPECT_GT(untouched, 0);
        }
    }
}

// Progressive and arithmetic-coded photos, and photos whose tables were made
// for their own blocks alone (optimised: a plain photo needs few codes, the
// strokes of a mark many more), are written whole from their coefficients.
TEST(JpegEntropySplice, OtherPhotosAreWrittenWhole)
{
    struct Case {
        const char* name;
        TFixture photo;
    };
    // Fields by position: the second case has restarts every 2 MCUs with arithmetic coding. The
    // third has restarts every 3 with optimised, and so flat, tables.
    const Case cases[] = {
        {"progressive", {{120, 80}, 2, 2, false, 0, false, true}},
        {"arithmetic", {{120, 80}, 2, 2, false, 2, false, false, true}},
        {"optimised tables lacking the mark's codes", {{120, 80}, 2, 2, false, 3, true}},
    };
    const QList<QRect> marks = {{30, 20, 50, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray photo = encoded(c.photo);
        const TJpegBlockRewrite whole = rewritten(photo, marks, TJpegScanCopy::Never);
        const TJpegBlockRewrite r = rewritten(photo, marks, TJpegScanCopy::WhereItCan);
        ASSERT_TRUE(r.refusal.isEmpty()) << r.refusal.toStdString();
        EXPECT_FALSE(r.scanCopied);
        EXPECT_GT(r.blocksReplaced, 0);
        expectSameCoefficients(whole.bytes, r.bytes);
        EXPECT_EQ(decodeWarnings(r.bytes), 0);
    }
    // The same optimised tables do for a mark that needs no other codes.
    const QByteArray plain = encoded({{120, 80}, 2, 2, false, 3, true});
    // The callback paints nothing, so the marked blocks keep their content and need no codes the
    // flat photo's tables lack. blocksReplaced still counts them, since they lie under the mark.
    const TJpegBlockRewrite unseen = rewriteJpegBlocks(plain, marks, [](QImage&, QPoint) {});
    EXPECT_TRUE(unseen.scanCopied);
    EXPECT_GT(unseen.blocksReplaced, 0);
}

// Real photos: cameras' tables, restart markers, odd sizes, metadata.
TEST(JpegEntropySplice, CorpusPhotosGiveTheCoefficientsOfTheWholeRewrite)
{
    const QDir corpus(QStringLiteral(VM_CORPUS_DIR));
    const QStringList names = corpus.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    if (names.isEmpty())
        GTEST_SKIP() << "the shared corpus is not beside the checkout";
    int copied = 0;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray photo = readBytes(corpus.filePath(name));
        const QSize size = QImageReader(corpus.filePath(name)).size();
        // The +1 keeps the mark at least a pixel wide and high on tiny photos. It ends by 95% of
        // the width and about 96% of the height, inside the photo near its bottom-right corner.
        const QList<QRect> marks = {
            QRect(size.width() * 3 / 4, size.height() * 5 / 6, size.width() / 5 + 1, size.height() / 8 + 1)};
        const TJpegBlockRewrite whole = rewritten(photo, marks, TJpegScanCopy::Never);
        const TJpegBlockRewrite r = rewritten(photo, marks, TJpegScanCopy::WhereItCan);
        // Splicing must not change whether a photo is refused, nor why; refused photos are
        // skipped.
        EXPECT_EQ(r.refusal, whole.refusal);
        if (!whole.refusal.isEmpty())
            continue;
        copied += r.scanCopied ? 1 : 0;
        expectSameCoefficients(whole.bytes, r.bytes);
        EXPECT_EQ(decodeWarnings(r.bytes), 0);
    }
    // At least one real photo must be spliced, or the fallback alone would pass every check above.
    EXPECT_GT(copied, 0);
}

// A scan that is not exactly its blocks is never copied: libjpeg reads the
// photo and judges it. Bytes after an interval's last block it passes over
// in silence when they are few.
TEST(JpegEntropySplice, ScansThatAreNotCleanAreLeftToLibjpeg)
{
    // 96x64 at 4:2:0 is 6 × 4 MCUs of 16x16, so a restart every 2 MCUs gives 12 intervals.
    const QByteArray photo = encoded({{96, 64}, 2, 2, false, 2});
    const QList<QByteArray> intervals = restartIntervals(photo);
    ASSERT_GT(intervals.size(), 4);
    // The two bytes just before the third interval are its restart marker.
    const qsizetype third = photo.indexOf(intervals[2]);
    QByteArray outOfTurn = photo;
    // Restart markers count up from RST0, so the one before the third interval is RST1; 0xD5 in
    // its second byte puts a marker out of turn.
    outOfTurn[third - 1] = char(0xD5); // the marker before the third interval
    QByteArray leftOver = photo;
    // Inserted just before that marker's 0xFF, the three bytes trail the second interval's last
    // block; this case expects no damage.
    leftOver.insert(third - 2, QByteArray("\x12\x34\x56", 3));
    QByteArray noEnd = photo;
    // Drops the end-of-image marker.
    noEnd.chop(2);
    QByteArray shortInterval = photo;
    shortInterval.remove(third, intervals[2].size() / 2);
    struct Case {
        const char* name;
        QByteArray bytes;
        bool damaged;
    };
    const Case cases[] = {
        {"truncated inside an interval", photo.left(third + intervals[2].size() / 2), true},
        {"restart marker out of turn", outOfTurn, true},
        {"an interval cut short", shortInterval, true},
        {"noise in the scan", withScanGarbage(photo, 40), true},
        {"no end marker", noEnd, true},
        {"bytes after an interval's blocks", leftOver, false},
    };
    const QList<QRect> marks = {QRect(5, 5, 10, 10)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TJpegBlockRewrite r = rewritten(c.bytes, marks, TJpegScanCopy::WhereItCan);
        const TJpegBlockRewrite whole = rewritten(c.bytes, marks, TJpegScanCopy::Never);
        // Whatever the fault, the scan is not copied, and both the bytes and the refusal equal the
        // whole rewrite's.
        EXPECT_FALSE(r.scanCopied);
        EXPECT_EQ(r.bytes, whole.bytes);
        EXPECT_EQ(r.refusal, whole.refusal);
        EXPECT_EQ(r.refusal.contains(QStringLiteral("damaged")), c.damaged) << r.refusal.toStdString();
    }
}
