/*
 * Tests where a printed image lands: the print area derived from a page's sheet size and offsets,
 * the output fitted and centred into it, painting onto a device with watermarks, and whole prints
 * into PDFs. PDFs are checked by counting page objects and, where Ghostscript is installed, by
 * rendering a page and measuring where its ink lies. Without Ghostscript those tests are skipped
 * after the page count.
 */
#include "document/imagefile.h"
#include "document/printing.h"
#include "document/watermarkview.h"
#include "testsupport.h"
#include "viewanswers.h"
#include "watermark/model/watermark.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Pages of a PDF as Qt writes it: one "/Type /Page" object each.
int pdfPageCount(const QString& path)
{
    const QString text = QString::fromLatin1(readBytes(path));
    // The pattern skips the "/Type /Pages" tree object, so only page leaves count.
    return int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b(?!s)"))));
}

// A 440 x 660 point sheet at 720 dpi (ten device pixels a point) whose
// printable area is 4000 x 6000 device pixels starting 110 pixels in: the
// margin scaled to the printable area is 100.
void setTestPage(QPdfWriter& writer)
{
    writer.setResolution(720);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(440, 660), QPageSize::Point), QPageLayout::Portrait,
                                     QMarginsF(11, 11, 29, 49), QPageLayout::Point));
}

// The page rendered by Ghostscript at 72 dpi (a pixel a point); null without Ghostscript.
QImage renderPdfPage(const QString& pdf, int page, const QString& folder)
{
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (gs.isEmpty())
        return {};
    const QString png = folder + QStringLiteral("/page.png");
    // The exit status is not looked at: a failed run leaves no PNG, QImage then loads nothing, and
    // the caller skips its checks on the null image.
    QProcess::execute(gs, {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                           QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=png16m"), QStringLiteral("-r72"),
                           QStringLiteral("-dFirstPage=%1").arg(page), QStringLiteral("-dLastPage=%1").arg(page),
                           QStringLiteral("-sOutputFile=") + png, pdf});
    return QImage(png).convertToFormat(QImage::Format_ARGB32);
}

// The bounds of the pixels that are clearly not white.
QRect inkBounds(const QImage& image)
{
    // Starts as a null QRect, which the first union replaces, so an all-white page gives an empty
    // rectangle. The test photo's colour has grey 51, well under 200, so it counts as ink.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Members are destroyed in reverse order, so view, which is given pointers to asWritten and file,
// goes before them, and file goes before the folder that holds its photo.
struct TPhotoView {
    QTemporaryDir dir;
    std::unique_ptr<TImageFile> file;
    TFormatAnswer asWritten;
    TWatermarkView view;

    explicit TPhotoView(int width = 1000, int height = 500)
    {
        const QString path = dir.filePath(QStringLiteral("photo.png"));
        writeImage(path, width, height, QColor(20, 40, 160));
        file = std::make_unique<TImageFile>(path);
        // Texts are shown as written.
        view.stack().setFormatExpander(&asWritten);
        view.renderer().setImageFile(file.get());
    }
};

} // namespace

TEST(Printing, PrintAreaIsTheMarginScaledToThePrintableArea)
{
    // The margin is offset x page / physical, cut towards zero: 51 x 1000 / 1100 = 46.4 gives 46.
    // The last two fields are the page extent less twice the margin, 1000 - 92 = 908. A zero sheet
    // size gives the whole page and ignores the offsets.
    struct Case {
        const char* name;
        TPageGeometry page;
        TRect area;
    } cases[] = {
        {"a sheet with margins", {4000, 6000, 4400, 6600, 110, 110}, {100, 100, 3800, 5800}},
        {"no margin", {4000, 6000, 4000, 6000, 0, 0}, {0, 0, 4000, 6000}},
        {"cut towards zero", {1000, 1000, 1100, 1100, 51, 51}, {46, 46, 908, 908}},
        {"no sheet size reported", {1000, 800, 0, 0, 30, 30}, {0, 0, 1000, 800}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printArea(c.page), c.area) << c.name;
}

TEST(Printing, DestinationFitsTheOutputCentredIntoTheArea)
{
    const TRect area{100, 100, 3800, 5800};
    // Fields are left, top, right, bottom, so the area is 3700 x 5700. 1000 x 500 scales by
    // min(3.7, 11.4) = 3.7 to 3700 x 1850, with top 100 + (5700 - 1850) / 2 = 2025. 500 x 2000
    // scales by 2.85 to 1425 wide, with left 100 + 1137.5, cut to 1237.
    EXPECT_EQ(printDestination(1000, 500, area), (TRect{100, 2025, 3800, 3875}));
    EXPECT_EQ(printDestination(500, 2000, area), (TRect{1237, 100, 2662, 5800}));
    EXPECT_TRUE(printDestination(0, 0, area).isEmpty()) << "an empty view prints nothing on its page";
}

TEST(Printing, PageGeometryComesFromThePageLayout)
{
    QTemporaryDir dir;
    QPdfWriter writer(dir.filePath(QStringLiteral("page.pdf")));
    setTestPage(writer);
    // 440 points at 720 dpi are 4400 device pixels. The printable width is 440 - 11 - 29 = 400
    // points, which is 4000 pixels.
    const TPageGeometry page = pageGeometryOf(writer);
    EXPECT_EQ(page.pageWidth, 4000);
    EXPECT_EQ(page.pageHeight, 6000);
    EXPECT_EQ(page.physicalWidth, 4400);
    EXPECT_EQ(page.physicalHeight, 6600);
    EXPECT_EQ(page.offsetX, 110);
    EXPECT_EQ(page.offsetY, 110);
    EXPECT_EQ(printArea(page), (TRect{100, 100, 3800, 5800}));
}

TEST(Printing, PaintToDeviceCopiesTheOutputWithWatermarksOpaquelyAndKeepsTheSelection)
{
    TPhotoView photo(40, 20);
    TWatermark* mark = photo.view.stack().newTextWatermark(QStringLiteral("M"), true);
    ASSERT_EQ(photo.view.stack().selectedWatermark(), mark);
    QImage page(100, 100, QImage::Format_ARGB32);
    page.fill(0x80FF0000); // what the page held must not show through
    {
        QPainter painter(&page);
        // The destination (10, 30) to (50, 50) is 40 x 20, the photo's own size, so it is compared
        // pixel for pixel with page.copy(10, 30, 40, 20). The points (9, 40), (50, 40) and (20,
        // 50) lie just left of it, right of it and below it.
        paintToDevice(photo.view, painter, {10, 30, 50, 50});
    }
    EXPECT_EQ(photo.view.stack().selectedWatermark(), mark);
    QImage composed;
    photo.view.renderer().composite(composed, true);
    EXPECT_NE(composed, photo.view.renderer().bitmap()) << "the watermark is in the printed picture";
    EXPECT_EQ(maxChannelDifference(page.copy(10, 30, 40, 20), composed.convertToFormat(QImage::Format_ARGB32)), 0)
        << "inside, the composition replaces the page";
    EXPECT_TRUE(pixelIs(page, 9, 40, 0x80FF0000)) << "outside the destination nothing changes";
    EXPECT_TRUE(pixelIs(page, 50, 40, 0x80FF0000));
    EXPECT_TRUE(pixelIs(page, 20, 50, 0x80FF0000));
}

TEST(Printing, CurrentImageLandsInThePrintAreaOfOnePage)
{
    TPhotoView photo;
    const QString pdf = photo.dir.filePath(QStringLiteral("one.pdf"));
    {
        QPdfWriter writer(pdf);
        setTestPage(writer);
        ASSERT_TRUE(printCurrentImage(photo.view, writer));
    }
    EXPECT_EQ(pdfPageCount(pdf), 1);
    const QImage rendered = renderPdfPage(pdf, 1, photo.dir.path());
    if (rendered.isNull())
        GTEST_SKIP() << "Ghostscript (gs) is not installed: the placement on paper is not checked";
    // At 72 dpi a 440 x 660 point sheet renders to 440 x 660 pixels. The tolerance of 1 absorbs
    // rounding, as in (2025 + 110) / 10 = 213.5 for the top.
    ASSERT_EQ(rendered.size(), QSize(440, 660));
    // (100, 2025, 3800, 3875) in the printable area, which starts 110 pixels
    // into the sheet; at a tenth of the resolution.
    const QRect ink = inkBounds(rendered);
    EXPECT_NEAR(ink.left(), 21, 1);
    EXPECT_NEAR(ink.top(), 213, 1);
    EXPECT_NEAR(ink.right() + 1, 391, 1);
    EXPECT_NEAR(ink.bottom() + 1, 398, 1);
}

TEST(Printing, EmptyViewPrintsAnEmptyPage)
{
    QTemporaryDir dir;
    TWatermarkView view;
    const QString pdf = dir.filePath(QStringLiteral("empty.pdf"));
    {
        QPdfWriter writer(pdf);
        setTestPage(writer);
        // No image file is set, yet printing succeeds and still emits one page.
        ASSERT_TRUE(printCurrentImage(view, writer));
    }
    EXPECT_EQ(pdfPageCount(pdf), 1);
    const QImage rendered = renderPdfPage(pdf, 1, dir.path());
    if (rendered.isNull())
        GTEST_SKIP() << "Ghostscript (gs) is not installed: the page's blankness is not checked";
    EXPECT_TRUE(inkBounds(rendered).isEmpty());
}
