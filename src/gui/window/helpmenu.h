#pragma once

#include "app/versioncheck.h"

#include <QDateTime>
#include <QObject>
#include <QUrl>

#include <functional>

class QLabel;
class QListWidget;
class QMenu;
class QWidget;
class QWidgetAction;
class TCommands;
class THelpWindow;
class TOptions;
class TVersionChecker;

// The "Help" menu and the version check behind it: the running version, the
// check command with the changes of the latest release, the manual and the
// web site; and the offer to download a newer release.
class THelpMenu : public QObject {
    Q_OBJECT
public:
    // What the menu asks of the window.
    struct THooks {
        std::function<void()> saveSettings; // writes the settings file now
        std::function<void()> endProgram;   // ends the program the normal way, settings saved
    };
    // The most change lines shown at once; more scroll.
    static constexpr int MaxVisibleChanges = 20;

    THelpMenu(QMenu* menu, TCommands& commands, TOptions& options, QWidget* window, THooks hooks);

    // The automatic check at the end of the settings load.
    void checkAtStart();
    // Starts a check of that kind (0 automatic, 1 asked for); false when
    // none was started (one is running, or no address is set).
    bool check(int kind);
    // A reply body of a check of that kind, as the checker delivers it.
    void takeReply(const QByteArray& body, int kind);
    // Captions and change lines as the menu shows them when it opens.
    void update();

    const TVersionCheckState& state() const { return m_state; }
    TVersionChecker& checker() const { return *m_checker; }
    QMenu* menu() const { return m_menu; }
    // The manual shown inside the program; none until the desktop could not show it.
    THelpWindow* helpWindow() const { return m_helpWindow; }

    // How addresses and the manual are opened: the desktop's handler by
    // default, replaceable where nothing should open (tests). False when no
    // program took it.
    static std::function<bool(const QUrl&)>& urlOpener();
    // The moment this program was built.
    static QDateTime buildTime();

private:
    void offer(int kind);
    void openManual();

    QMenu* m_menu;
    TCommands& m_commands;
    TOptions& m_options;
    QWidget* m_window;
    THooks m_hooks;
    TVersionChecker* m_checker;
    TVersionCheckState m_state;
    QLabel* m_label = nullptr;
    QListWidget* m_changes = nullptr;
    QWidgetAction* m_changesAction = nullptr;
    THelpWindow* m_helpWindow = nullptr;
};
