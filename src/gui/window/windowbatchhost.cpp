#include "gui/window/windowbatchhost.h"

#include "app/messageformat.h"
#include "gui/dialogs/messagedialog.h"
#include "gui/input/frmfolders.h"
#include "gui/window/localopen.h"
#include "gui/window/progressbar.h"
#include "i18n/stringresource.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QUrl>

TWindowBatchHost::TWindowBatchHost(QWidget* window, TProgressBar* progressBar, QLabel* statusText,
                                   std::function<void()> commandsChanged, QStringList recentDestinations)
    : m_window(window)
    , m_bar(progressBar)
    , m_status(statusText)
    , m_commandsChanged(std::move(commandsChanged))
    , m_recentDestinations(std::move(recentDestinations))
{}

bool TWindowBatchHost::chooseDestination(QString& destFolder)
{
    return TFrmFolders::browse(destFolder, m_window, m_recentDestinations);
}

bool TWindowBatchHost::confirmSameFolder(const QString& message)
{
    return showMessageDialog(message, mtWarning, mbYes | mbNo, mrNo, m_window) == mrYes;
}

TOverwriteAnswer TWindowBatchHost::askOverwrite(const QString& message, const QString&, bool& doNotAskAgain)
{
    switch (showMessageDialogOnce(message, mtConfirmation, mbYes | mbNo | mbCancel | mbIgnore, mrCancel, doNotAskAgain,
                                  m_window)) {
    case mrYes:
        return TOverwriteAnswer::Yes;
    case mrNo:
        return TOverwriteAnswer::No;
    case mrIgnore:
        return TOverwriteAnswer::Rename;
    default:
        return TOverwriteAnswer::Cancel;
    }
}

void TWindowBatchHost::showError(const QString& message)
{
    showMessageDialog(message, mtError, mbOK, mrOk, m_window);
}

void TWindowBatchHost::progressStarted(int maximum)
{
    m_bar->setCaption({});
    m_bar->setMaximum(maximum);
    m_bar->setPosition(0);
    m_bar->setBatchMode(true);
}

void TWindowBatchHost::progress(int position, const QString& caption)
{
    m_bar->setPosition(position);
    m_bar->setCaption(caption);
}

void TWindowBatchHost::progressFinished()
{
    m_bar->setPosition(0);
    m_bar->setBatchMode(false);
}

void TWindowBatchHost::statusText(const QString& text)
{
    m_status->setText(text);
}

void TWindowBatchHost::commandsChanged()
{
    if (m_commandsChanged)
        m_commandsChanged();
}

std::function<bool(const QUrl&)>& TWindowBatchHost::folderOpener()
{
    static std::function<bool(const QUrl&)> opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

void TWindowBatchHost::openFolder(const QString& folder)
{
    const TLocalOpen result = openLocalPath(folder, folderOpener());
    if (result == TLocalOpen::Opened)
        return;
    const QString key =
        result == TLocalOpen::Missing ? QStringLiteral("rsOutputFolderMissing") : QStringLiteral("rsNoFolderProgram");
    showError(formatMessage(lookupString(key), {QDir::toNativeSeparators(folder)}));
}
