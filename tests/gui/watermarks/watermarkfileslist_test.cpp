/*
 * Tests the list of watermark XML files in one folder and the way it binds the picked file to a
 * TWatermarkView. The list takes the view and a callback giving its folder, here a temporary
 * directory. touch creates a file by binding a throwaway view to a new path. Questions the list
 * asks are answered by polling timers. The tests cover filtering and order, numbering of new
 * files, writing the old file before switching, the rename and delete rules, and files appearing
 * in the folder from outside.
 */
#include "document/watermarkview.h"
#include "gui/watermarks/watermarkfileslist.h"
#include "guitestsupport.h"
#include "watermark/model/watermark.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Types the answer into the next text question and confirms it.
void answerNextQuestion(const QString& answer, QString* seenText = nullptr)
{
    // The question runs its own event loop inside the call under test, so the answer has to come
    // from a timer firing within that loop. Each 20 ms tick looks for an active modal dialog with
    // a line edit named "Edit" and does nothing until it appears. It then records the shown text,
    // types the answer and clicks OK. The timer has no parent, so deleteLater is what disposes of
    // it once it has answered.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer, seenText] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        auto* edit = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("Edit")) : nullptr;
        if (!edit)
            return;
        if (seenText)
            *seenText = edit->text();
        edit->setText(answer);
        timer->stop();
        timer->deleteLater();
        dialog->findChild<QPushButton*>(QStringLiteral("OK"))->click();
    });
    timer->start();
}

class WatermarkFilesListTest : public ::testing::Test {
protected:
    // The trailing slash is part of what the callback hands the list; the paths compared in the
    // tests are built with filePath instead.
    QString folder() const { return m_dir.path() + QLatin1Char('/'); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    void touch(const QString& name)
    {
        // The touched names are listed afterwards, so binding a view to a missing path is what
        // creates the file.
        TWatermarkView other;
        other.file().setWatermarkFile(path(name));
    }
    QStringList shown() const
    {
        QStringList names;
        for (int row = 0; row < m_list.count(); ++row)
            names << m_list.item(row)->text();
        return names;
    }

    TWindowFixtureFolders m_program;
    QTemporaryDir m_dir;
    TWatermarkView m_view;
    // Declared last, the list is built after the folder and the view it depends on. The lambda
    // reads the folder through this on every call.
    TWatermarkFilesList m_list{m_view, [this] { return folder(); }};
};

TEST_F(WatermarkFilesListTest, ListsTheWatermarkFilesButNeitherTheLibraryNorFolders)
{
    touch(QStringLiteral("b.xml"));
    touch(QStringLiteral("A.XML"));
    touch(QStringLiteral("LIBRARY.XML"));
    QFile(path(QStringLiteral("notes.txt"))).open(QIODevice::WriteOnly);
    QDir(m_dir.path()).mkdir(QStringLiteral("frames.xml"));
    m_list.showBoundFile();
    // Sorting ignores case, so "A.XML" comes before "b.xml". The library file is left out whatever
    // its case, and so are non-XML files and a directory named like one. With nothing bound,
    // nothing is picked.
    EXPECT_EQ(shown(), (QStringList{"A.XML", "b.xml"}));
    EXPECT_TRUE(m_list.selectedFile().isEmpty());
}

TEST_F(WatermarkFilesListTest, NewFilesAreNumberedAndEachIsBoundAndPicked)
{
    m_list.showBoundFile();
    m_list.newFile();
    EXPECT_EQ(m_view.file().watermarkFile(), path(QStringLiteral("Watermark file.xml")));
    EXPECT_TRUE(QFileInfo::exists(m_view.file().watermarkFile()));
    EXPECT_EQ(m_list.selectedFile(), m_view.file().watermarkFile());
    m_view.stack().newTextWatermark(QStringLiteral("kept in the first file"), true);
    // The second new file gets the suffix " (1)". Switching to it saves the first file and leaves
    // the view's stack empty.
    m_list.newFile();
    EXPECT_EQ(m_view.file().watermarkFile(), path(QStringLiteral("Watermark file (1).xml")));
    EXPECT_EQ(m_view.stack().watermarkCount(), 0);
    EXPECT_EQ(shown(), (QStringList{"Watermark file (1).xml", "Watermark file.xml"}));
    EXPECT_EQ(m_list.selectedFile(), m_view.file().watermarkFile());
    // Leaving the first file wrote its watermark.
    TWatermarkView reread;
    ASSERT_TRUE(reread.file().setWatermarkFile(path(QStringLiteral("Watermark file.xml"))));
    EXPECT_EQ(reread.stack().watermarkCount(), 1);
}

TEST_F(WatermarkFilesListTest, AWatermarkMadeWithoutAFileGetsANewOnePickedInTheList)
{
    // Connecting beforeNewWatermark to ensureBoundFile lets an unbound view get a file just before
    // a watermark is added. Because "Watermark file.xml" already exists, the new one is numbered
    // "(1)".
    QObject::connect(&m_view.stack(), &TWatermarkStack::beforeNewWatermark, &m_list,
                     &TWatermarkFilesList::ensureBoundFile);
    touch(QStringLiteral("Watermark file.xml"));
    m_list.showBoundFile();
    ASSERT_TRUE(m_view.file().watermarkFile().isEmpty());
    m_view.stack().newTextWatermark(QString(), true);
    EXPECT_EQ(m_view.file().watermarkFile(), path(QStringLiteral("Watermark file (1).xml")));
    EXPECT_EQ(m_list.selectedFile(), m_view.file().watermarkFile());
    EXPECT_EQ(m_view.stack().watermarkCount(), 1);
    // A bound view keeps its file.
    m_view.stack().newTextWatermark(QString(), true);
    EXPECT_EQ(m_view.file().watermarkFile(), path(QStringLiteral("Watermark file (1).xml")));
}

TEST_F(WatermarkFilesListTest, PickingBindsTheFileAndPickingNoneLeavesTheViewEmpty)
{
    touch(QStringLiteral("one.xml"));
    touch(QStringLiteral("two.xml"));
    m_list.showBoundFile();
    // Names match without regard to case, so "ONE.xml" finds one.xml; an unknown name returns
    // false.
    ASSERT_TRUE(m_list.selectByName(QStringLiteral("ONE.xml")));
    EXPECT_EQ(m_view.file().watermarkFile(), path(QStringLiteral("one.xml")));
    m_view.stack().newTextWatermark(QStringLiteral("one's"), true);
    ASSERT_TRUE(m_list.selectByName(QStringLiteral("two.xml")));
    EXPECT_EQ(m_view.file().watermarkFile(), path(QStringLiteral("two.xml")));
    EXPECT_EQ(m_view.stack().watermarkCount(), 0);
    // Clearing leaves the view unbound. The watermark added to one.xml was written when two.xml
    // was picked, so picking one.xml again reloads it.
    m_list.clearSelection();
    EXPECT_TRUE(m_view.file().watermarkFile().isEmpty());
    ASSERT_TRUE(m_list.selectByName(QStringLiteral("one.xml")));
    ASSERT_EQ(m_view.stack().watermarkCount(), 1);
    EXPECT_EQ(m_view.stack().watermarkAt(0)->formatString(), QStringLiteral("one's"));
    EXPECT_FALSE(m_list.selectByName(QStringLiteral("three.xml")));
}

TEST_F(WatermarkFilesListTest, RenameAsksWithTheOldNameAndKeepsTheXmlExtension)
{
    touch(QStringLiteral("Summer.xml"));
    m_list.showBoundFile();
    ASSERT_TRUE(m_list.selectByName(QStringLiteral("Summer.xml")));
    m_view.stack().newTextWatermark(QStringLiteral("pending"), true);
    QString asked;
    // The question shows the base name without ".xml". The typed "Winter.txt" ends up as
    // Winter.xml, and the pending watermark stays in the view after the rename.
    answerNextQuestion(QStringLiteral("Winter.txt"), &asked);
    m_list.renameSelected();
    EXPECT_EQ(asked, QStringLiteral("Summer"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Summer.xml"))));
    EXPECT_EQ(m_list.selectedFile(), path(QStringLiteral("Winter.xml")));
    EXPECT_EQ(m_view.file().watermarkFile(), path(QStringLiteral("Winter.xml")));
    EXPECT_EQ(m_view.stack().watermarkCount(), 1);

    // Onto an existing file: nothing changes, the reason is reported.
    touch(QStringLiteral("Autumn.xml"));
    QString message;
    QObject::connect(&m_list, &TWatermarkFilesList::failed, [&](const QString& text) { message = text; });
    // Renaming onto the existing Autumn.xml changes no file and no binding, and emits failed with
    // the reason.
    answerNextQuestion(QStringLiteral("Autumn"));
    m_list.renameSelected();
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("Winter.xml"))));
    EXPECT_EQ(m_view.file().watermarkFile(), path(QStringLiteral("Winter.xml")));
    EXPECT_TRUE(message.contains(QStringLiteral("already exists"))) << message.toStdString();
}

TEST_F(WatermarkFilesListTest, DeleteAsksFirstThenUnbindsAndRemovesTheEntry)
{
    // The desktop trash of this test lives in a temporary folder.
    QTemporaryDir data;
    // The old XDG_DATA_HOME is saved and the variable pointed at a temporary folder, so the
    // desktop trash used by delete lands there. It is restored at the end.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    touch(QStringLiteral("gone.xml"));
    m_list.showBoundFile();
    ASSERT_TRUE(m_list.selectByName(QStringLiteral("gone.xml")));
    QString question;
    // The first answer, "No", must leave the file in place, and the question must name it.
    answerNextDialog(QStringLiteral("No"), &question);
    m_list.deleteSelected();
    EXPECT_TRUE(question.contains(QStringLiteral("gone.xml")));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("gone.xml"))));
    answerNextDialog(QStringLiteral("Yes"));
    m_list.deleteSelected();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("gone.xml"))));
    EXPECT_TRUE(m_view.file().watermarkFile().isEmpty());
    EXPECT_EQ(m_list.count(), 0);
    // After "Yes", the file is in Trash/files under the temporary data folder, the view is
    // unbound, and the list is empty.
    EXPECT_TRUE(QFileInfo::exists(data.filePath(QStringLiteral("Trash/files/gone.xml"))));
    qputenv("XDG_DATA_HOME", dataHome);
}

TEST_F(WatermarkFilesListTest, FilesAddedBesideTheProgramAppearWithThePickKept)
{
    touch(QStringLiteral("mine.xml"));
    m_list.showBoundFile();
    ASSERT_TRUE(m_list.selectByName(QStringLiteral("mine.xml")));
    touch(QStringLiteral("copied in.xml"));
    // The list notices the file added to its folder by itself; it is polled until two entries
    // show, and the pick must survive the refresh.
    ASSERT_TRUE(waitUntil([&] { return m_list.count() == 2; }));
    EXPECT_EQ(m_list.selectedFile(), path(QStringLiteral("mine.xml")));
    EXPECT_EQ(m_view.file().watermarkFile(), path(QStringLiteral("mine.xml")));
}

} // namespace
