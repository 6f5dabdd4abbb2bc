/*
 * Checks batch printing to a PDF: one page per checked photo that still exists and decodes, the
 * counts of printed, missing and unreadable files, cancellation, and that the window's view and
 * run state come back as they were. A recording host stands in for the window and keeps every
 * progress, status, error and command-change call. A fixture builds a folder of PNGs, a list over
 * it and a view showing one of them. Pages are counted by searching the written PDF's raw bytes.
 */
#include "app/batchhost.h"
#include "app/batchprint.h"
#include "app/inputlist.h"
#include "app/runstate.h"
#include "document/imagefile.h"
#include "document/watermarkview.h"
#include "imaging/filetypelists.h"
#include "testsupport.h"
#include "watermark/model/watermark.h"

#include <QFile>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Answers without a user: the same-folder check is accepted and every overwrite question is
// cancelled. Progress, status, errors and command changes are kept for the tests to inspect.
class TRecordingHost : public TBatchHost {
public:
    int maximum = -1;
    QList<int> positions;
    QStringList status;
    QStringList errors;
    int commandChanges = 0;
    // Called from processEvents, so a test can act while the print loop yields, for example by
    // asking to cancel.
    std::function<void()> onEvents;

    bool confirmSameFolder(const QString&) override { return true; }
    TOverwriteAnswer askOverwrite(const QString&, const QString&, bool&) override { return TOverwriteAnswer::Cancel; }
    void showError(const QString& message) override { errors << message; }
    void progressStarted(int max) override { maximum = max; }
    void progress(int position, const QString&) override { positions << position; }
    void statusText(const QString& text) override { status << text; }
    void commandsChanged() override { ++commandChanges; }
    void processEvents() override
    {
        if (onEvents)
            onEvents();
    }
};

int pdfPageCount(const QString& path)
{
    const QString text = QString::fromLatin1(readBytes(path));
    // Counts page objects in the raw PDF. The negative lookahead stops the /Pages tree node from
    // counting as a page.
    return int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b(?!s)"))));
}

struct TPrintFixture {
    QTemporaryDir dir;
    // Uses dir, which is declared above and so already exists when this initializer runs.
    QString pdf = dir.filePath(QStringLiteral("job.pdf"));
    TRunState state;
    // The list takes the state's address, so state is declared before it: built first and
    // destroyed last.
    TInputList list{&state};
    TWatermarkView view;
    TRecordingHost host;

    // Photos p1.png .. pN.png, all checked, the view on the chosen one.
    void makePhotos(int count, int shown)
    {
        for (int i = 1; i <= count; ++i)
            writeImage(dir.filePath(QStringLiteral("photos/p%1.png").arg(i)), 60 + i, 40, QColor(30 * i, 60, 90));
        list.setFolder(dir.filePath(QStringLiteral("photos")));
        list.setFileTypeFilter(buildFileTypeLists().inputFileTypes.value(0));
        list.rebuild();
        // A failed ASSERT in this void helper returns only from the helper; the calling test goes
        // on.
        ASSERT_EQ(list.count(), count);
        view.renderer().setImageFile(list.fileAt(shown));
    }
    TBatchPrintSummary print()
    {
        // The writer lives only inside this call, so it is gone by the time a test reads the file.
        QPdfWriter writer(pdf);
        writer.setResolution(300);
        return TBatchPrint(view, list, state, host).run(writer, {});
    }
};

} // namespace

TEST(BatchPrint, OnePagePerCheckedFileAndTheViewComesBack)
{
    TPrintFixture f;
    f.makePhotos(4, 2);
    TWatermark* mark = f.view.stack().newTextWatermark(QStringLiteral("(c)"), true);
    f.list.setChecked(3, false);
    ASSERT_TRUE(QFile::remove(f.list.fileAt(1)->fullPath())) << "the second file is deleted after the list was built";

    // Of four photos, item 3 is unchecked and item 1 deleted. So three are counted for progress,
    // items 0 and 2 are printed and one is missing.
    const TBatchPrintSummary summary = f.print();
    EXPECT_TRUE(summary.started);
    EXPECT_FALSE(summary.cancelled);
    EXPECT_EQ(summary.printed, 2);
    EXPECT_EQ(summary.missing, 1);
    EXPECT_EQ(pdfPageCount(f.pdf), 2);
    EXPECT_EQ(f.host.maximum, 3) << "the progress counts the checked files";
    ASSERT_EQ(f.host.status.size(), 2);
    // The status numbers each printed photo by its place among all four items, not among the
    // checked ones.
    EXPECT_TRUE(f.host.status.at(0).endsWith(QStringLiteral("p1.png (1/4)")));
    EXPECT_TRUE(f.host.status.at(1).endsWith(QStringLiteral("p3.png (3/4)")));
    // Progress is put back to zero at the end.
    EXPECT_EQ(f.host.positions.last(), 0);
    EXPECT_EQ(f.state.busyState(), TRunState::bsIdle);
    EXPECT_EQ(f.host.commandChanges, 2);
    EXPECT_EQ(f.view.renderer().imageFile(), f.list.fileAt(2)) << "the photo shown before comes back";
    EXPECT_EQ(f.view.stack().selectedWatermark(), mark);
    EXPECT_EQ(f.list.fileAt(2)->index(), 2);
}

TEST(BatchPrint, CancelEndsTheJobWithThePagesPrintedSoFar)
{
    TPrintFixture f;
    f.makePhotos(3, 0);
    int calls = 0;
    // Asking to cancel at the second yield is expected to leave exactly one printed page.
    f.host.onEvents = [&] {
        if (++calls == 2)
            f.state.setCancel(true);
    };
    f.state.setCancel(true); // an old request does not stop a new job
    const TBatchPrintSummary summary = f.print();
    EXPECT_TRUE(summary.cancelled);
    EXPECT_EQ(summary.printed, 1);
    EXPECT_EQ(pdfPageCount(f.pdf), 1);
    EXPECT_EQ(f.state.busyState(), TRunState::bsIdle);
    EXPECT_EQ(f.view.renderer().imageFile(), f.list.fileAt(0));
}

TEST(BatchPrint, UnreadableFileGetsNoPageAndIsNamed)
{
    TPrintFixture f;
    f.makePhotos(2, 0);
    // Overwriting the second photo with text after the list is built makes it fail to decode at
    // print time.
    writeBytes(f.list.fileAt(1)->fullPath(), "not a picture");
    const TBatchPrintSummary summary = f.print();
    EXPECT_EQ(summary.printed, 1);
    ASSERT_EQ(summary.unreadable.size(), 1);
    EXPECT_TRUE(summary.unreadable.first().contains(QStringLiteral("p2.png: "))) << summary.unreadable.first().toStdString();
    EXPECT_EQ(pdfPageCount(f.pdf), 1) << "not a page of the previous photo under this file's name";
}

TEST(BatchPrint, ViewWithoutPhotoIsLeftOnTheFirstEntry)
{
    TPrintFixture f;
    f.makePhotos(2, 0);
    f.view.renderer().setImageFile(nullptr);
    EXPECT_EQ(f.print().printed, 2);
    EXPECT_EQ(f.view.renderer().imageFile(), f.list.fileAt(0));
}
