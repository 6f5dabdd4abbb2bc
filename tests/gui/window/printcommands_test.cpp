/*
 * Tests printing from the main window: the current image, and a batch of the checked input files
 * with one page each, all going to a PDF file. SetUp saves settings with three photos in the input
 * folder and replaces printerSetup with a callback that records the job title, counts dialogs and
 * either refuses or points the printer at job.pdf. It then shows the window and waits until the
 * three files are listed and loaded. Tests count the PDF's pages by searching its text for page
 * objects.
 */
#include "app/processvalues.h"
#include "app/settingsfile.h"
#include "document/preview/photoloader.h"
#include "gui/commands/commandtable.h"
#include "gui/window/frmmain.h"
#include "gui/window/printcommands.h"
#include "gui/window/windowbatchhost.h"
#include "gui/window/windowsettings.h"
#include "guitestsupport.h"
#include "testsupport.h"

#include <QAction>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

int pdfPageCount(const QString& path)
{
    const QString text = QString::fromLatin1(readBytes(path));
    // Latin-1 keeps each byte as one character; the (?!s) skips /Type /Pages, so only single page
    // objects count.
    return int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b(?!s)"))));
}

class PrintCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"a1.jpg", "a2.jpg", "a3.jpg"})
            m_folders.addPhoto(QString::fromLatin1(name));
        TOptions options;
        options.setValue(TOptionName::lastInputFolder, m_folders.photoFolder());
        options.setValue(TOptionName::myWatermarks, m_folders.programFolder() + QStringLiteral("My Watermarks/"));
        ASSERT_TRUE(saveSettings(settingsFilePath(), options));
        // The dialog is answered by printing to a PDF file.
        printerSetup() = [this](QPrinter& printer, QWidget*) {
            m_jobTitle = printer.docName();
            ++m_dialogs;
            if (!m_accept)
                return false;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(m_pdf);
            return true;
        };
        m_window = std::make_unique<TFrmMain>(QStringList{});
        m_window->show();
        ASSERT_TRUE(
            waitUntil([&] { return m_window->settings().settingsLoads() > 0 && !m_window->photoLoader().pending(); }));
        ASSERT_EQ(m_window->inputList().count(), 3);
    }
    void TearDown() override { m_window.reset(); }
    QAction* action(TCommand name) { return m_window->commands()[name]; }

    TWindowFixtureFolders m_folders;
    // Initialized after m_folders, declared above it, so programFolder() is ready.
    QString m_pdf = m_folders.programFolder() + QStringLiteral("job.pdf");
    std::unique_ptr<TFrmMain> m_window;
    QString m_jobTitle;
    int m_dialogs = 0;
    bool m_accept = true;
};

} // namespace

TEST_F(PrintCommandsTest, BatchPrintNeedsAWatermarkAndPrintsOnePagePerCheckedFile)
{
    m_window->updateCommands();
    // Batch print stays disabled until a watermark exists, while printing the current image
    // doesn't need one.
    EXPECT_FALSE(action(TCommand::hBatchPrint)->isEnabled()) << "enabled as Batch watermark is";
    EXPECT_TRUE(action(TCommand::hPrint)->isEnabled());
    m_window->view().stack().newTextWatermark(QStringLiteral("Proof"), false);
    m_window->inputList().selectOnly(2);
    ASSERT_TRUE(waitUntil([&] { return m_window->view().renderer().imageFile() == m_window->inputList().fileAt(2); }));
    m_window->updateCommands();
    EXPECT_TRUE(action(TCommand::hBatchPrint)->isEnabled());
    // With a2.jpg deleted, the batch prints a page for each of the two remaining files and skips
    // the missing one.
    ASSERT_TRUE(QFile::remove(m_folders.path(QStringLiteral("a2.jpg"))));

    const TBatchPrintSummary summary = m_window->printBatch();
    EXPECT_EQ(m_jobTitle, QStringLiteral("Velamark Ruruzazidave"));
    EXPECT_EQ(summary.printed, 2);
    EXPECT_EQ(pdfPageCount(m_pdf), 2);
    // After the batch the view shows again the file selected before it.
    EXPECT_EQ(m_window->view().renderer().imageFile(), m_window->inputList().fileAt(2));
    EXPECT_FALSE(m_window->runState().busy());
    EXPECT_TRUE(action(TCommand::hBatchPrint)->isEnabled());
}

TEST_F(PrintCommandsTest, CancelledDialogPrintsNothing)
{
    m_accept = false;
    m_window->view().stack().newTextWatermark(QStringLiteral("Proof"), false);
    EXPECT_FALSE(m_window->printCurrent());
    EXPECT_FALSE(m_window->printBatch().started);
    // Each command opened the dialog once, and neither wrote the PDF.
    EXPECT_EQ(m_dialogs, 2);
    EXPECT_FALSE(QFile::exists(m_pdf));
}

TEST_F(PrintCommandsTest, PrintCurrentImagePrintsOnePageAndLeavesTheViewAlone)
{
    TImageFile* shown = m_window->view().renderer().imageFile();
    action(TCommand::hPrint)->trigger();
    EXPECT_EQ(m_dialogs, 1);
    EXPECT_EQ(pdfPageCount(m_pdf), 1);
    EXPECT_EQ(m_window->view().renderer().imageFile(), shown);
}

TEST_F(PrintCommandsTest, CancelButtonDuringABatchPrintKeepsThePagesPrinted)
{
    // When the run turns to batch, cancel is clicked, the Yes answer confirms it, and pages
    // already printed stay in the PDF.
    m_window->view().stack().newTextWatermark(QStringLiteral("Proof"), false);
    // The Cancel question is answered Yes as soon as the first page is on its way.
    answerNextDialog(QStringLiteral("Yes"));
    bool asked = false;
    QObject::connect(&m_window->runState(), &TRunState::busyStateChanged, m_window.get(), [&](int state) {
        if (state == TRunState::bsBatch && !asked) {
            asked = true;
            // singleShot(0) runs the click from the event loop during the batch, not inside the
            // state-change signal.
            QTimer::singleShot(0, m_window.get(), [&] { m_window->cancelClicked(); });
        }
    });
    const TBatchPrintSummary summary = m_window->printBatch();
    EXPECT_TRUE(summary.cancelled);
    EXPECT_LT(summary.printed, 3);
    // When cancel comes before any page is done, the PDF is still expected to hold one page;
    // otherwise it holds one per printed file.
    EXPECT_EQ(pdfPageCount(m_pdf), summary.printed == 0 ? 1 : summary.printed);
}
