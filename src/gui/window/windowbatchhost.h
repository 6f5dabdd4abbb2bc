#pragma once

#include "app/batchhost.h"

#include <QElapsedTimer>
#include <QStringList>

#include <functional>

class QLabel;
class QUrl;
class QWidget;
class TProgressBar;

// The batch's questions and progress shown by the main window: the
// destination dialog, message boxes, the progress bar and the status text.
class TWindowBatchHost : public TBatchHost {
public:
    // recentDestinations: offered by the destination dialog, most recent first.
    TWindowBatchHost(QWidget* window, TProgressBar* progressBar, QLabel* statusText,
                     std::function<void()> commandsChanged, QStringList recentDestinations = {});

    bool chooseDestination(QString& destFolder) override;
    bool confirmSameFolder(const QString& message) override;
    TOverwriteAnswer askOverwrite(const QString& message, const QString& fileName, bool& doNotAskAgain) override;
    void showError(const QString& message) override;
    void progressStarted(int maximum) override;
    void progress(int position, const QString& caption) override;
    void progressFinished() override;
    void statusText(const QString& text) override;
    void commandsChanged() override;
    void openFolder(const QString& folder) override;

    // How the destination is opened at the end; the desktop's file manager
    // by default, replaceable where no desktop should open (tests). False
    // when no program took the folder, which the user is then told.
    static std::function<bool(const QUrl&)>& folderOpener();

private:
    QWidget* m_window;
    TProgressBar* m_bar;
    QLabel* m_status;
    std::function<void()> m_commandsChanged;
    QStringList m_recentDestinations;
};
