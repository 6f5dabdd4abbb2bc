#pragma once

#include "app/options.h"
#include "app/processvalues.h"
#include "app/settingsfile.h"
#include "document/preview/photoloader.h"
#include "gui/commands/commandtable.h"
#include "gui/window/frmmain.h"
#include "gui/window/windowsettings.h"
#include "guitestsupport.h"

#include <QAction>
#include <QComboBox>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The main window started on a folder with one 400 x 300 photo, the photo
// shown, for the tests of the Output tab, the rename panel and the frames.
class OutputWindowTest : public ::testing::Test {
protected:
    void SetUp() override { m_folders.addPhoto(QStringLiteral("a1.jpg"), 400, 300); }

    std::unique_ptr<TFrmMain> start(const std::function<void(TOptions&)>& change = {})
    {
        TOptions options;
        options.setValue(TOptionName::lastInputFolder, m_folders.photoFolder());
        options.setValue(TOptionName::myWatermarks, myWatermarks());
        if (change)
            change(options);
        EXPECT_TRUE(saveSettings(settingsFilePath(), options));
        auto window = std::make_unique<TFrmMain>(QStringList{});
        window->show();
        EXPECT_TRUE(waitUntil([&] {
            return window->settings().settingsLoads() > 0 && !window->photoLoader().pending()
                   && window->view().renderer().imageFile();
        }));
        window->updateCommands();
        return window;
    }
    QString myWatermarks() const { return m_folders.programFolder() + QStringLiteral("My Watermarks/"); }

    template <typename T>
    static T* child(const TFrmMain& window, const char* name)
    {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QAction* action(TFrmMain& window, TCommand name) { return window.commands()[name]; }
    // Picks a list entry as the user does.
    static void choose(QComboBox* box, int index)
    {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // Waits until the view shows an output of that size (the debounced render has run).
    static bool waitForOutput(TFrmMain& window, QSize size)
    {
        return waitUntil(
            [&] { return window.view().renderer().bitmap().size() == size && !window.photoLoader().pending(); });
    }

    QString programFolder() const { return m_folders.programFolder(); }

    TWindowFixtureFolders m_folders;
};
