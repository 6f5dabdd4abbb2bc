/*
 * Drives the main window TFrmMain end to end against a temporary program folder holding two
 * photos, a1.jpg and a2.jpg. A typical test writes a settings file, starts the window, and waits
 * until the settings are loaded and no photo load is pending. It then acts through the window's
 * commands and checks its options, views and files. Modal boxes are answered by polling timers or
 * by answerNextDialog, and the batch host's folder opener is replaced so that a finished batch
 * records its destination instead of opening it. Two tests hand arguments over a local socket
 * through TSingleInstance, with the later start run on a worker thread.
 */
#include "app/processvalues.h"
#include "app/recentfolders.h"
#include "app/settingsfile.h"
#include "document/imagefile.h"
#include "document/preview/photoloader.h"
#include "document/watermarkview.h"
#include "gui/commands/commandtable.h"
#include "gui/input/filestrip.h"
#include "gui/input/inputpane.h"
#include "gui/properties/insertmenu.h"
#include "gui/properties/propertiespanel.h"
#include "gui/view/viewwidget.h"
#include "gui/window/frmmain.h"
#include "gui/window/windowbatchhost.h"
#include "gui/window/windowsettings.h"
#include "guitestsupport.h"
#include "platform/singleinstance.h"
#include "testsupport.h"
#include "watermark/model/watermark.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocalSocket>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

class FrmMainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts with the same two photos in the fixture's photo folder.
        m_folders.addPhoto(QStringLiteral("a1.jpg"));
        m_folders.addPhoto(QStringLiteral("a2.jpg"));
        // The folder opener is static, so replacing it here affects every window. A batch that
        // asks to open its destination only stores the path in m_opened and reports success.
        TWindowBatchHost::folderOpener() = [this](const QUrl& folder) {
            m_opened = folder.toLocalFile();
            return true;
        };
    }
    // A settings file naming the photo folder as the last input folder.
    void writeSettings(const std::function<void(TOptions&)>& change = {})
    {
        // Starts from default options, sets the photo folder and the watermark folder, then
        // applies the optional change before saving; a failed save fails the test at once.
        TOptions options;
        options.setValue(TOptionName::lastInputFolder, m_folders.photoFolder());
        options.setValue(TOptionName::myWatermarks, m_folders.programFolder() + QStringLiteral("My Watermarks/"));
        if (change)
            change(options);
        ASSERT_TRUE(saveSettings(settingsFilePath(), options));
    }
    std::unique_ptr<TFrmMain> start(const QStringList& arguments = {})
    {
        // A hidden start never shows the window and never loads settings, so nothing is awaited.
        // Otherwise the window is shown and the call waits until settings have loaded at least
        // once and no photo load is pending.
        auto window = std::make_unique<TFrmMain>(arguments);
        if (!window->hiddenStart()) {
            window->show();
            EXPECT_TRUE(
                waitUntil([&] { return window->settings().settingsLoads() > 0 && !window->photoLoader().pending(); }));
        }
        return window;
    }
    // Looks up a command's QAction in the window's command table.
    static QAction* action(TFrmMain& window, TCommand name) { return window.commands()[name]; }

    TWindowFixtureFolders m_folders;
    QString m_opened;
};

TEST_F(FrmMainTest, CommandsCarryTheirTableNamesCaptionsShortcutsAndCheckedDefaults)
{
    TFrmMain window({});
    // The meta-object class name confirms that TFrmMain carries its own Qt type information.
    EXPECT_STREQ(window.metaObject()->className(), "TFrmMain");
    EXPECT_EQ(action(window, TCommand::hBatchWatermark)->text(), QStringLiteral("Batch watermark"));
    EXPECT_EQ(action(window, TCommand::hBatchWatermark)->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(action(window, TCommand::hExit)->shortcut(), QKeySequence(QStringLiteral("Alt+X")));
    // Fit image and smoothing start checked, smoothing starts disabled, and rotation starts
    // unchecked, all without the window being shown.
    EXPECT_TRUE(action(window, TCommand::opFitImage)->isChecked());
    EXPECT_TRUE(action(window, TCommand::wSmooth)->isChecked());
    EXPECT_FALSE(action(window, TCommand::wSmooth)->isEnabled());
    EXPECT_FALSE(action(window, TCommand::oRotate90)->isChecked());
    // Every row of the command table must exist as a QAction child found by its object name, and
    // each named widget must exist too.
    for (const TCommandDescription& row : commandTable())
        EXPECT_NE(window.findChild<QAction*>(QString::fromLatin1(row.name)), nullptr) << row.name;
    for (const char* name :
         {"wmView", "elvFiles", "vetFolders", "tcTop", "tcLeft", "tcRight", "_stText", "_stInputSize", "_stOutputSize",
          "btnCancel", "_pBar", "_inFileType", "mBatch", "_mVersion"})
        EXPECT_NE(window.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(FrmMainTest, ExclusiveGroupMemberCanBeUnchecked)
{
    TFrmMain window({});
    QAction* rotate = action(window, TCommand::oRotate90);
    // Enabled by hand, because triggering a disabled action does nothing.
    rotate->setEnabled(true);
    rotate->trigger();
    EXPECT_TRUE(rotate->isChecked());
    action(window, TCommand::oFlipH)->setEnabled(true);
    action(window, TCommand::oFlipH)->trigger();
    // Checking another member of the group unchecks rotation, as in an exclusive group.
    EXPECT_FALSE(rotate->isChecked());
    // Triggering the checked member again unchecks it, so the group may end with no member
    // checked.
    action(window, TCommand::oFlipH)->trigger();
    EXPECT_FALSE(action(window, TCommand::oFlipH)->isChecked());
}

TEST_F(FrmMainTest, StartUpLoadsSettingsOnShowAndKeepsCommandLinePresets)
{
    const QString dest = m_folders.programFolder() + QStringLiteral("out");
    QDir().mkpath(dest);
    writeSettings([](TOptions& o) {
        o.setValue(TOptionName::recursive, false);
        o.setValue(TOptionName::destFolder, QStringLiteral("/somewhere/saved"));
        o.setValue(TOptionName::fitImage, false);
    });
    // The command line turns recursive search on and names a destination folder with /D.
    TFrmMain window({QStringLiteral("/recursive"), QStringLiteral("/D"), dest});
    // Construction reads no settings; they load on show, yet the command-line preset is already in
    // force.
    EXPECT_EQ(window.settings().settingsLoads(), 0);
    EXPECT_TRUE(action(window, TCommand::inRecursive)->isChecked());
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.settings().settingsLoads() == 1; }));
    // After loading, the values given on the command line win over the stored ones, while fit
    // image, which the command line leaves alone, comes from the file.
    EXPECT_TRUE(action(window, TCommand::inRecursive)->isChecked());
    EXPECT_FALSE(action(window, TCommand::opFitImage)->isChecked());
    // The destination is stored in canonical form, so it is compared that way.
    EXPECT_EQ(window.options().textValue(TOptionName::destFolder), QFileInfo(dest).canonicalFilePath());
    // The input folder comes from the stored last input folder and lists both photos.
    EXPECT_EQ(QDir(window.inputList().folder()), QDir(m_folders.photoFolder()));
    EXPECT_EQ(window.inputList().count(), 2);
    EXPECT_TRUE(window.windowTitle().endsWith(QDir::toNativeSeparators(window.inputList().folder())));
}

// A settings file with one stray "&": the window says which file and why,
// keeps it aside byte for byte, and only then runs on its defaults; the
// settings written at exit do not destroy it.
// The move step is a setting: the stored step shows and moves the
// watermark, and the step left in the field is written at exit.
TEST_F(FrmMainTest, MoveStepComesFromTheSettingsAndGoesBackToThem)
{
    // A stored step of 20 differs from the default, so the spin box shows that it came from the
    // file.
    writeSettings([](TOptions& o) { o.setValue(TOptionName::moveDelta, 20); });
    auto window = start();
    auto* step = window->findChild<QSpinBox*>(QStringLiteral("mvDelta"));
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->value(), 20);
    window->propertiesPanel()->addTextWatermark(QStringLiteral("Moved"));
    TWatermark* w = window->view().stack().selectedWatermark();
    ASSERT_NE(w, nullptr);
    // Refreshes the commands so the move commands see the newly selected watermark.
    window->updateCommands();
    const float left = w->location().left;
    action(*window, TCommand::mvRight)->trigger();
    // Moving right by the stored step of 20 moves the left edge by 20.
    EXPECT_EQ(w->location().left, left + 20);
    step->setValue(33);
    action(*window, TCommand::mvLeft)->trigger();
    // After the step is set to 33, moving left from left + 20 gives left − 13.
    EXPECT_EQ(w->location().left, left - 13);
    window->close();
    TOptions saved;
    // Closing the window writes the settings, which now hold the step left in the field.
    readWindowSettings(settingsFilePath(), saved, {}, QDate::currentDate());
    EXPECT_EQ(saved.integerValue(TOptionName::moveDelta), 33);
}

// "Text" drops down the macros, each a text watermark of its own, "Image" the
// commands on an image watermark's picture; opening either hands the keyboard
// to the view, even from the text box.
TEST_F(FrmMainTest, TextAndImageDropDownsHoldMacrosAndPictureCommandsAndFocusTheView)
{
    auto window = start();
    window->propertiesPanel()->addTextWatermark(QStringLiteral("Typed"));
    window->updateCommands();
    // Both commands carry a drop-down menu, and the object names are checked.
    QMenu* text = action(*window, TCommand::hTextWatermark)->menu();
    QMenu* image = action(*window, TCommand::hImageWatermark)->menu();
    ASSERT_NE(text, nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(text->objectName(), QStringLiteral("mText"));
    EXPECT_EQ(image->objectName(), QStringLiteral("mImage"));
    // The Image menu holds exactly the replace and reset picture commands, in that order.
    EXPECT_EQ(image->actions(),
              (QList<QAction*>{action(*window, TCommand::hReplaceImage), action(*window, TCommand::hResetImage)}));
    // Every tool button that shows either command becomes a button with a separate drop-down
    // arrow.
    for (auto* button : window->findChildren<QToolButton*>()) {
        QAction* shown = button->defaultAction();
        if (shown == action(*window, TCommand::hTextWatermark) || shown == action(*window, TCommand::hImageWatermark))
            EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup)
                << button->parent()->objectName().toStdString();
    }
    auto* memo = window->findChild<QPlainTextEdit*>(QStringLiteral("Memo"));
    // For each menu, focus starts in the text box and must move to the view widget when the menu
    // is about to show.
    for (QMenu* menu : {text, image}) {
        memo->setFocus();
        ASSERT_EQ(window->focusWidget(), memo);
        emit menu->aboutToShow();
        EXPECT_EQ(window->focusWidget(), window->viewWidget()) << menu->objectName().toStdString();
    }

    QString chosen;
    // macroChosen carries the chosen macro's text, which the new watermark must then hold.
    QObject::connect(qobject_cast<TInsertMenu*>(text), &TInsertMenu::macroChosen,
                     [&chosen](const QString& macro) { chosen = macro; });
    memo->setFocus();
    emit text->aboutToShow();
    ASSERT_FALSE(text->actions().isEmpty());
    // The first entry of the Text menu is itself a list of macros.
    QMenu* firstList = text->actions().first()->menu();
    ASSERT_NE(firstList, nullptr);
    ASSERT_FALSE(firstList->actions().isEmpty());
    const int before = window->view().stack().watermarkCount();
    // Picking a macro adds exactly one watermark. Its format string is the macro, and the text box
    // shows that text.
    firstList->actions().first()->trigger();
    ASSERT_EQ(window->view().stack().watermarkCount(), before + 1);
    EXPECT_FALSE(chosen.isEmpty());
    EXPECT_EQ(window->view().stack().selectedWatermark()->formatString(), chosen);
    EXPECT_TRUE(memo->toPlainText() == chosen) << "the text box shows the new watermark's text";
}

TEST_F(FrmMainTest, UnreadableSettingsFileIsNamedAndKeptAside)
{
    // A stored quality of 42 makes the fall back to the default of 85 visible later.
    writeSettings([](TOptions& o) { o.setValue(TOptionName::jpegQuality, 42); });
    QByteArray broken = readBytes(settingsFilePath());
    // Replaces the rename template with text holding a bare ampersand, which XML does not allow,
    // so the file can no longer be parsed. The next assert confirms that the replacement took
    // place.
    broken.replace("<renTemplate.Text>###</renTemplate.Text>", "<renTemplate.Text>A & B</renTemplate.Text>");
    ASSERT_TRUE(broken.contains(" & "));
    ASSERT_TRUE(writeBytes(settingsFilePath(), broken));
    // The kept-aside name is the settings path followed by ".unreadable-" and today's date in ISO
    // form.
    const QString aside =
        settingsFilePath() + QStringLiteral(".unreadable-") + QDate::currentDate().toString(Qt::ISODate);

    QString message;
    bool asideWhenShown = false;
    QTimer answer;
    answer.setInterval(10);
    // Polls every 10 ms for a modal box that has an OK button. Once one appears, it records the
    // message and whether, at that moment, the file has already been moved aside byte for byte
    // with nothing left under the usual name, then presses OK.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        auto* ok = box ? box->findChild<QPushButton*>(QStringLiteral("OK")) : nullptr;
        if (!ok)
            return;
        message = box->findChild<QLabel*>(QStringLiteral("Message"))->text();
        asideWhenShown = readBytes(aside) == broken && !QFileInfo::exists(settingsFilePath());
        answer.stop();
        ok->click();
    });
    answer.start();
    auto window = start();
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(settingsFilePath()))) << message.toStdString();
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(aside))) << message.toStdString();
    // The message gives the parser's reason, which includes a line position.
    EXPECT_TRUE(message.contains(QStringLiteral("Line "))) << "the reason: " << message.toStdString();
    EXPECT_TRUE(asideWhenShown);
    // 85 is the default quality, so the broken file's 42 was not used.
    EXPECT_EQ(window->options().numberValue(TOptionName::jpegQuality), 85.0) << "defaults";

    // Closing writes the defaults under the usual name and leaves the kept-aside copy as it was.
    ASSERT_TRUE(window->close());
    EXPECT_EQ(readBytes(aside), broken) << "kept as it was";
    TOptions written;
    EXPECT_TRUE(loadSettings(settingsFilePath(), written)) << "the defaults are saved under the usual name";
}

TEST_F(FrmMainTest, HiddenStartReadsNoSettings)
{
    writeSettings([](TOptions& o) { o.setValue(TOptionName::fitImage, false); });
    // /hidden keeps the window hidden, so start() waits for nothing.
    auto window = start({QStringLiteral("/hidden")});
    // A short wait gives any deferred loading the chance to run. Still no settings are read, and
    // fit image keeps its default checked state.
    QTest::qWait(50);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->settings().settingsLoads(), 0);
    EXPECT_TRUE(action(*window, TCommand::opFitImage)->isChecked());
}

TEST_F(FrmMainTest, SourceSwitchOpensTheFolderAndSelectingLoadsThePhoto)
{
    // /s with a folder opens that folder and shows its first photo.
    auto window = start({QStringLiteral("/s"), m_folders.photoFolder()});
    EXPECT_EQ(QDir(window->inputList().folder()), QDir(m_folders.photoFolder()));
    ASSERT_TRUE(waitUntil([&] { return window->view().renderer().imageFile() != nullptr; }));
    EXPECT_EQ(window->view().renderer().imageFile()->name(), QStringLiteral("a1.jpg"));
    // Selecting row 1 in the file strip loads a2.jpg in place of a1.jpg.
    window->inputPane().fileStrip()->selectionModel()->setCurrentIndex(window->inputList().index(1),
                                                                       QItemSelectionModel::ClearAndSelect);
    ASSERT_TRUE(waitUntil([&] {
        return window->view().renderer().imageFile() && window->view().renderer().imageFile()->name() == "a2.jpg";
    }));
    EXPECT_EQ(window->view().renderer().bitmap().size(), QSize(320, 240));
}

TEST_F(FrmMainTest, SourceSwitchNamingAPhotoShowsThatPhoto)
{
    writeSettings();
    // /s naming a photo opens its folder and makes that photo current; a2.jpg is row 1.
    auto window = start({QStringLiteral("/s"), m_folders.path(QStringLiteral("a2.jpg"))});
    EXPECT_EQ(QDir(window->inputList().folder()), QDir(m_folders.photoFolder()));
    EXPECT_EQ(window->inputList().currentRow(), 1);
    ASSERT_TRUE(waitUntil([&] { return window->view().renderer().imageFile() && !window->photoLoader().pending(); }));
    EXPECT_EQ(window->view().renderer().imageFile()->name(), QStringLiteral("a2.jpg"));

    // Handed over by a later start, the same.
    window->takeArguments({QStringLiteral("/s"), m_folders.path(QStringLiteral("a1.jpg"))});
    // Arguments handed to the running window select a1.jpg, row 0, and load it.
    EXPECT_EQ(window->inputList().currentRow(), 0);
    ASSERT_TRUE(waitUntil([&] {
        return window->view().renderer().imageFile() && window->view().renderer().imageFile()->name() == "a1.jpg";
    }));
}

TEST_F(FrmMainTest, DamagedPhotoIsNamedInTheStatusTextAndIsNotSaved)
{
    // A 640x480 photo cut to half its bytes, so its data ends early.
    const QString damaged = m_folders.addPhoto(QStringLiteral("b1.jpg"), 640, 480);
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(file.size() / 2));
    file.close();
    auto window = start({QStringLiteral("/s"), damaged});
    ASSERT_TRUE(waitUntil([&] { return window->view().renderer().imageFile() && !window->photoLoader().pending(); }));
    ASSERT_EQ(window->view().renderer().imageFile()->name(), QStringLiteral("b1.jpg"));
    // The renderer records the damage, and the status label names the file and calls it damaged.
    EXPECT_FALSE(window->view().renderer().photoDamage().isEmpty());
    const QString status = window->findChild<QLabel*>(QStringLiteral("_stText"))->text();
    EXPECT_TRUE(status.contains(QStringLiteral("b1.jpg"))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("damaged"))) << status.toStdString();
}

TEST_F(FrmMainTest, WatermarkPicturesThatCannotBeDrawnAreReported)
{
    const QString junk = m_folders.programFolder() + QStringLiteral("junk.png");
    QFile picture(junk);
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("not a picture at all");
    picture.close();
    const QString marks = m_folders.programFolder() + QStringLiteral("Broken.xml");
    {
        // Kept in its own scope so the view is gone before the window loads the saved file.
        TWatermarkView view;
        ASSERT_TRUE(view.file().setWatermarkFile(marks));
        view.stack().newTextWatermark(QStringLiteral("Fine"), false);
        // The picture file holds plain text; it is saved as the second watermark, which the report
        // must call watermark 2.
        ASSERT_NE(view.stack().newImageWatermark(junk, false), nullptr);
        ASSERT_TRUE(view.file().saveDocument(marks));
    }
    writeSettings();
    QString seen;
    answerNextDialog(QStringLiteral("OK"), &seen);
    // /w opens a watermark file.
    auto window = start({QStringLiteral("/w"), marks});
    ASSERT_TRUE(waitUntil([&] { return !seen.isEmpty(); }));
    EXPECT_TRUE(seen.contains(QStringLiteral("Broken.xml"))) << seen.toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("watermark 2"))) << seen.toStdString();
    // Both watermarks are kept, including the one that cannot be drawn.
    EXPECT_EQ(window->view().stack().watermarkCount(), 2);
}

TEST_F(FrmMainTest, FolderWithoutPhotosLeavesTheViewEmpty)
{
    writeSettings();
    auto window = start();
    // Waits for the first photo to be rendered, so emptying the view is an actual change.
    ASSERT_TRUE(waitUntil([&] { return !window->view().renderer().bitmap().isNull(); }));
    const QString empty = m_folders.programFolder() + QStringLiteral("empty");
    QDir().mkpath(empty);
    // Opening a folder without photos clears the list, the image file and the bitmap together.
    window->inputPane().openInputFolder(empty);
    EXPECT_EQ(window->inputList().count(), 0);
    EXPECT_EQ(window->view().renderer().imageFile(), nullptr);
    EXPECT_TRUE(window->view().renderer().bitmap().isNull());
    // After a wait, no late load brings an image back.
    QTest::qWait(100);
    EXPECT_EQ(window->view().renderer().imageFile(), nullptr);
}

TEST_F(FrmMainTest, IdleRulesFollowTheWatermarksAndTheBatchButtonTradesPlaces)
{
    writeSettings();
    auto window = start();
    // With no watermarks, save and batch watermark are off and the batch button offers batch
    // convert instead.
    window->view().stack().clearWatermarks();
    window->updateCommands();
    EXPECT_FALSE(action(*window, TCommand::hSave)->isEnabled());
    EXPECT_FALSE(action(*window, TCommand::hBatchWatermark)->isEnabled());
    EXPECT_TRUE(action(*window, TCommand::hBatchConvert)->isEnabled());
    EXPECT_EQ(window->batchButton()->defaultAction(), action(*window, TCommand::hBatchConvert));
    EXPECT_FALSE(action(*window, TCommand::hBatchRename)->isEnabled());
    // A rename batch needs the rename option checked as well as a watermark.
    action(*window, TCommand::renRename)->setChecked(true);
    // A new watermark turns save and batch watermark on, and the batch button switches to batch
    // watermark.
    window->view().stack().newTextWatermark(QStringLiteral("Mark"), true);
    window->updateCommands();
    EXPECT_TRUE(action(*window, TCommand::hSave)->isEnabled());
    EXPECT_TRUE(action(*window, TCommand::hBatchWatermark)->isEnabled());
    EXPECT_TRUE(action(*window, TCommand::hBatchRename)->isEnabled());
    EXPECT_EQ(window->batchButton()->defaultAction(), action(*window, TCommand::hBatchWatermark));
    // While scanning, the batch and input refresh commands and the file strip are all disabled.
    window->runState().setBusyState(TRunState::bsScan);
    EXPECT_FALSE(action(*window, TCommand::hBatchWatermark)->isEnabled());
    EXPECT_FALSE(action(*window, TCommand::inRefresh)->isEnabled());
    EXPECT_FALSE(window->inputPane().fileStrip()->isEnabled());
    // F5 goes to the frames' Refresh while the input list's is off.
    EXPECT_EQ(action(*window, TCommand::frRefresh)->shortcut(), QKeySequence(Qt::Key_F5));
    // Back at idle, the input refresh returns and F5 leaves the frames' refresh.
    window->runState().setBusyState(TRunState::bsIdle);
    EXPECT_TRUE(action(*window, TCommand::inRefresh)->isEnabled());
    EXPECT_TRUE(action(*window, TCommand::frRefresh)->shortcut().isEmpty());
}

TEST_F(FrmMainTest, BatchAnswersTheOverwriteQuestionThroughTheDialog)
{
    const QString dest = m_folders.programFolder() + QStringLiteral("out");
    QDir().mkpath(dest);
    // The destination already holds a1.jpg, so converting it raises the overwrite question.
    QFile::copy(m_folders.path(QStringLiteral("a1.jpg")), dest + QStringLiteral("/a1.jpg"));
    const QString earlier = m_folders.programFolder() + QStringLiteral("earlier");
    writeSettings([&](TOptions& o) {
        o.setValue(TOptionName::destFolder, dest);
        o.setValue(TOptionName::logBatch, false);
        // A recent destination already stored, which the used destination must come before.
        o.setValue(TOptionName::recentDestinations, recentFoldersToText({earlier}));
    });
    auto window = start();
    ASSERT_EQ(window->inputList().count(), 2);
    QString question;
    // Answers are queued in order: the batch dialog gets btnOK, then the overwrite question gets
    // Rename and its text is captured.
    answerNextDialog(QStringLiteral("btnOK"));
    answerNextDialog(QStringLiteral("Rename"), &question);
    const TBatchSummary summary = window->runBatch(TBatchMode::Convert);
    EXPECT_TRUE(summary.started);
    EXPECT_EQ(summary.succeeded, 2);
    EXPECT_TRUE(question.contains(QStringLiteral("a1.jpg")));
    // Rename keeps the existing a1.jpg and writes the new file as "a1 (1).jpg".
    EXPECT_TRUE(QFileInfo::exists(dest + QStringLiteral("/a1 (1).jpg")));
    EXPECT_TRUE(QFileInfo::exists(dest + QStringLiteral("/a2.jpg")));
    // The replaced folder opener received the destination when the batch finished.
    EXPECT_EQ(QDir(m_opened), QDir(dest));
    EXPECT_FALSE(window->runState().busy());
    EXPECT_EQ(recentFoldersFromText(window->options().textValue(TOptionName::recentDestinations)),
              (QStringList{QDir::cleanPath(dest), QDir::cleanPath(earlier)}))
        << "the destination used comes first among the recent ones";
}

TEST_F(FrmMainTest, CloseIsRefusedDuringABatchAndGrantedAfter)
{
    const QString dest = m_folders.programFolder() + QStringLiteral("out");
    QDir().mkpath(dest);
    QFile::copy(m_folders.path(QStringLiteral("a1.jpg")), dest + QStringLiteral("/a1.jpg"));
    writeSettings([&](TOptions& o) {
        o.setValue(TOptionName::destFolder, dest);
        o.setValue(TOptionName::logBatch, false);
    });
    auto window = start();
    // The settings file is removed so the last check shows that a granted close writes it again.
    QFile::remove(settingsFilePath());
    bool refused = false;
    answerNextDialog(QStringLiteral("btnOK"));
    // While the overwrite question is up, the batch is running: the close must fail.
    QTimer poll;
    poll.setInterval(20);
    // Waits for the overwrite box, known by its Yes and Rename buttons. While it is up the batch
    // is still running, so close must fail, the window must stay visible and a cancel must be
    // requested; then Yes is pressed.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        auto* yes = box ? box->findChild<QPushButton*>(QStringLiteral("Yes")) : nullptr;
        if (!yes || !box->findChild<QPushButton*>(QStringLiteral("Rename")))
            return;
        poll.stop();
        refused = !window->close() && window->isVisible() && window->runState().cancelRequested();
        yes->click();
    });
    poll.start();
    const TBatchSummary summary = window->runBatch(TBatchMode::Convert);
    EXPECT_TRUE(refused);
    // The requested cancel stops the batch before both photos are processed.
    EXPECT_TRUE(summary.cancelled);
    EXPECT_LT(summary.processed, 2);
    // Once the batch has returned, close succeeds and writes the settings.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(QFileInfo::exists(settingsFilePath()));
}

TEST_F(FrmMainTest, LaterInstanceHandsOverItsFolder)
{
    writeSettings();
    auto window = start();
    const QString other = m_folders.programFolder() + QStringLiteral("other");
    QDir().mkpath(other);
    QFile::copy(m_folders.path(QStringLiteral("a1.jpg")), other + QStringLiteral("/b.jpg"));
    const QString socket = m_folders.programFolder() + QStringLiteral("instance");
    // This first instance finds no listener on the socket and becomes the listener, so its
    // handOver returns false.
    TSingleInstance running(socket);
    ASSERT_FALSE(running.handOver({}));
    QObject::connect(&running, &TSingleInstance::argumentsReceived, window.get(), &TFrmMain::takeArguments);
    // The later start runs on a worker thread, so its blocking hand-over cannot stall the event
    // loop that serves the listener.
    QFuture<bool> later = QtConcurrent::run([socket, other] {
        TSingleInstance second(socket);
        return second.handOver({QStringLiteral("/s"), other});
    });
    // Allows up to 15 seconds for the hand-over to finish.
    ASSERT_TRUE(waitUntil([&] { return later.isFinished(); }, 15000));
    EXPECT_TRUE(later.result());
    // The handed /s argument opens the other folder with its single photo.
    ASSERT_TRUE(waitUntil([&] { return QDir(window->inputList().folder()) == QDir(other); }));
    EXPECT_EQ(window->inputList().count(), 1);
    EXPECT_TRUE(window->windowTitle().contains(QDir::toNativeSeparators(window->inputList().folder())));
}

// The warning about a watermark that cannot be drawn is a modal box: while it
// is up, the later start ends and its connection is deleted. Return then
// closes the box and the window carries on.
TEST_F(FrmMainTest, HandedOverWatermarkFileWithAWarningBoxSurvivesTheConnectionEnding)
{
    writeSettings();
    auto window = start();
    const QString broken = m_folders.programFolder() + QStringLiteral("broken picture.xml");
    // A watermark file with one picture watermark whose stored data the warning box is expected to
    // report.
    writeBytes(broken,
               QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<wmk.xml version=\"1\">"
                                 "<Watermark0 Kind=\"2\"><Picture DataSize=\"13\"><Data>bm90IGEgcGljdHVyZQ==</Data>"
                                 "</Picture></Watermark0></wmk.xml>\n"));
    const QString socket = m_folders.programFolder() + QStringLiteral("instance");
    TSingleInstance running(socket);
    ASSERT_FALSE(running.handOver({}));
    QObject::connect(&running, &TSingleInstance::argumentsReceived, window.get(), &TFrmMain::takeArguments);
    QString warning;
    QTimer pressReturn;
    pressReturn.setInterval(10);
    // Acts only once the listener has no child socket left, that is after the later start's
    // connection is gone. The box is then closed with Return, while the connection is already
    // deleted.
    QObject::connect(&pressReturn, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !running.findChildren<QLocalSocket*>().isEmpty())
            return;
        pressReturn.stop();
        if (auto* message = box->findChild<QLabel*>(QStringLiteral("Message")))
            warning = message->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    pressReturn.start();
    QFuture<bool> later = QtConcurrent::run([socket, broken] {
        TSingleInstance second(socket);
        return second.handOver({QStringLiteral("/w"), broken});
    });
    // Done when the later start has finished, a warning was read, and no modal box remains.
    ASSERT_TRUE(
        waitUntil([&] { return later.isFinished() && !warning.isEmpty() && !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(later.result());
    EXPECT_TRUE(warning.contains(QStringLiteral("broken picture.xml"))) << warning.toStdString();
    // The handed-over file is still the current watermark file, and the window carries on.
    EXPECT_EQ(window->view().file().watermarkFile(), broken);
    EXPECT_TRUE(window->isVisible());
}
