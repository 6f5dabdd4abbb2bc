/*
 * Tests TWindowBatchHost::openFolder. An existing output folder goes to the replaceable folder
 * opener. When the folder is missing, or the opener returns false, a dialog names the folder in
 * native separators and gives the reason.
 */
#include "gui/window/windowbatchhost.h"
#include "guitestsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

// After a batch the destination opens; when it cannot, the user reads which
// folder and why instead of nothing happening.
TEST(WindowBatchHost, AnOutputFolderThatDoesNotOpenIsNamedWithTheReason)
{
    QTemporaryDir dir;
    QWidget window;
    QLabel status;
    TWindowBatchHost host(&window, nullptr, &status, {});
    const struct {
        QString folder;
        bool opens;
        const char* says; // empty: no message
    } cases[] = {
        {dir.path(), true, ""},
        {dir.path(), false, "no program is registered to open folders"},
        {dir.filePath(QStringLiteral("gone")), true, "it does not exist"},
    };
    for (const auto& c : cases) {
        QList<QUrl> asked;
        // The static opener is replaced for each case so that it records every URL it is asked to
        // open and returns that case's outcome.
        TWindowBatchHost::folderOpener() = [&](const QUrl& url) {
            asked << url;
            return c.opens;
        };
        QString message;
        // A dialog is answered only when a message is expected. In the first case the message
        // stays empty, and contains("") still holds.
        if (*c.says)
            answerNextDialog(QStringLiteral("OK"), &message);
        host.openFolder(c.folder);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << message.toStdString();
        if (*c.says)
            EXPECT_TRUE(message.contains(QDir::toNativeSeparators(c.folder))) << message.toStdString();
        // A folder that does not exist never reaches the opener, so the "gone" case expects zero
        // calls.
        EXPECT_EQ(asked.size(), QFileInfo::exists(c.folder) ? 1 : 0);
    }
    // The opener is put back to one that always succeeds, so later tests do not inherit the last
    // case's stub.
    TWindowBatchHost::folderOpener() = [](const QUrl&) { return true; };
}
