/*
 * Tests the frame panel of the output window. It lists frame pictures from the program's frames
 * folder and from the frames folder under My Watermarks, and fills in their icons later from
 * worker threads. Its Use, None and Random commands set the view's frame file, and that setting is
 * saved. SetUp writes two frame pictures and a text file before each test starts the window.
 */
#include "document/watermarkview.h"
#include "gui/output/framepanel.h"
#include "outputwindowfixture.h"

#include <QDir>
#include <QListWidget>
#include <QTest>

namespace {

// A frame picture: a red band around a transparent middle.
void writeFrame(const QString& path, int width, int height)
{
    // ARGB so the middle can be fully transparent.
    QImage frame(width, height, QImage::Format_ARGB32);
    frame.fill(0xFFFF0000);
    // The middle half in each direction is cleared: for 96x48 that is x 24 to 71 and y 12 to 35.
    for (int y = height / 4; y < height * 3 / 4; ++y)
        for (int x = width / 4; x < width * 3 / 4; ++x)
            frame.setPixel(x, y, 0);
    ASSERT_TRUE(frame.save(path));
}

} // namespace

class FramePanelTest : public OutputWindowTest {
protected:
    void SetUp() override
    {
        OutputWindowTest::SetUp();
        QDir().mkpath(programFolder() + QStringLiteral("frames"));
        writeFrame(programFolder() + QStringLiteral("frames/Wide.png"), 96, 48);
        // An upper-case extension must still be listed, while notes.txt must not, which the count
        // of two in the next tests relies on.
        writeFrame(programFolder() + QStringLiteral("frames/Album.PNG"), 40, 40);
        QFile(programFolder() + QStringLiteral("frames/notes.txt")).open(QIODevice::WriteOnly);
    }
};

TEST_F(FramePanelTest, FramesOfBothFoldersWithPicturesMadeOffTheWindowThread)
{
    auto window = start();
    EXPECT_TRUE(QFileInfo(myWatermarks() + QStringLiteral("frames")).isDir()) << "created when missing";
    writeFrame(myWatermarks() + QStringLiteral("frames/Mine.png"), 48, 96);
    // Refresh is needed to pick up the picture written after the window started.
    action(*window, TCommand::frRefresh)->trigger();
    QListWidget* list = child<QListWidget>(*window, "elvFrames");
    ASSERT_EQ(list->count(), 3);
    // Sorted by full path ignoring case: ".../frames/..." before ".../My Watermarks/frames/...".
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Album"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Wide"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("Mine"));
    // The list is there at once, white; the pictures follow from the workers.
    const auto picture = [&] { return list->item(1)->icon().pixmap(48, 48).toImage(); };
    // The 96x48 frame fits a 48x48 icon as 48x24, centred at rows 12 to 35, so pixel (2,24) lies
    // in its left red band once a worker has drawn it.
    ASSERT_TRUE(waitUntil([&] { return QColor(picture().pixel(2, 24)) == QColor(Qt::red); }));
    const QImage shown = picture();
    // Rows 0 to 11 lie above the scaled frame.
    EXPECT_EQ(QColor(shown.pixel(24, 4)), QColor(Qt::white)) << "the wide frame is centred, white above";
    // The scaled hole spans x 12 to 35 and y 18 to 29, so (24,24) is inside it.
    EXPECT_EQ(QColor(shown.pixel(24, 24)), QColor(Qt::white)) << "its transparent middle shows white";
}

TEST_F(FramePanelTest, UseNoneAndRandomFollowTheirRules)
{
    auto window = start();
    QListWidget* list = child<QListWidget>(*window, "elvFrames");
    ASSERT_EQ(list->count(), 2);
    QAction* random = action(*window, TCommand::frRandom);
    QAction* none = action(*window, TCommand::frNone);
    QAction* use = action(*window, TCommand::frUse);
    // A fresh start has None on, so no frame is drawn.
    EXPECT_TRUE(none->isChecked());
    EXPECT_FALSE(random->isEnabled()) << "disabled while None is on";
    EXPECT_FALSE(use->isEnabled()) << "nothing selected";

    list->setCurrentRow(1);
    // Enabled states change only when updateCommands runs, so it is called after each change.
    window->updateCommands();
    ASSERT_TRUE(use->isEnabled());
    use->trigger();
    window->updateCommands();
    EXPECT_FALSE(none->isChecked());
    EXPECT_TRUE(random->isEnabled());
    // Row numbers of the list match indexes of frames().
    EXPECT_EQ(window->view().options().frameFile(), window->framePanel()->frames().at(1));

    none->trigger();
    window->updateCommands();
    EXPECT_TRUE(none->isChecked()) << "None stays on when invoked again";
    EXPECT_TRUE(window->view().options().frameFile().isEmpty());
    EXPECT_FALSE(random->isEnabled());

    // A double-click uses the frame at once, without going through Use.
    emit list->itemDoubleClicked(list->item(0));
    EXPECT_EQ(window->view().options().frameFile(), window->framePanel()->frames().at(0));
    window->updateCommands();
    random->trigger();
    EXPECT_TRUE(random->isChecked());
    // Random may pick any listed frame, so only membership is checked.
    EXPECT_TRUE(window->framePanel()->frames().contains(window->view().options().frameFile()));
    // Closing writes the settings file that is read back below.
    window->close();
    TOptions saved;
    ASSERT_TRUE(loadSettings(settingsFilePath(), saved, {}));
    EXPECT_TRUE(saved.boolValue(TOptionName::frameRandom));
    EXPECT_FALSE(saved.boolValue(TOptionName::frameNone));
    EXPECT_EQ(saved.textValue(TOptionName::frameFile), window->view().options().frameFile());
}

TEST_F(FramePanelTest, ChosenFrameIsDrawnByTheNextRender)
{
    auto window = start();
    QListWidget* list = child<QListWidget>(*window, "elvFrames");
    emit list->itemDoubleClicked(list->item(1)); // Wide: red band a quarter deep
    ASSERT_TRUE(waitUntil([&] {
        const QImage& out = window->view().renderer().bitmap();
        // Pixel (2,150) is in the left red band of the stretched frame; the wait also lets the
        // photo loader finish.
        return !out.isNull() && QColor(out.pixel(2, 150)) == QColor(Qt::red) && !window->photoLoader().pending();
    }));
}
