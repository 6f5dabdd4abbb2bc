#include "app/startwatermarkfile.h"
#include "gui/commands/commandtable.h"
#include "gui/dialogs/messagedialog.h"
#include "gui/watermarks/librarypanel.h"
#include "gui/watermarks/watermarkfileslist.h"
#include "gui/watermarks/watermarklist.h"
#include "gui/window/frmmain.h"
#include "gui/window/statusline.h"
#include "gui/window/windowsettings.h"

#include <QAction>
#include <QDir>
#include <QTabWidget>

// The watermark files, the watermark list and the library: their commands,
// the library following the photo while its tab is shown, and the watermark
// file the view starts with.
void TFrmMain::connectWatermarkPanes()
{
    TCommands& c = *m_commands;
    connect(c[TCommand::wfNew], &QAction::triggered, m_watermarkFiles, &TWatermarkFilesList::newFile);
    connect(c[TCommand::wfRename], &QAction::triggered, m_watermarkFiles, &TWatermarkFilesList::renameSelected);
    connect(c[TCommand::wfDelete], &QAction::triggered, m_watermarkFiles, &TWatermarkFilesList::deleteSelected);
    connect(c[TCommand::liAdd], &QAction::triggered, m_libraryPanel, &TLibraryPanel::addSelected);
    connect(c[TCommand::liInsert], &QAction::triggered, m_libraryPanel, &TLibraryPanel::insertSelected);
    connect(c[TCommand::liDelete], &QAction::triggered, m_libraryPanel, &TLibraryPanel::deleteSelected);
    connect(&m_view.stack(), &TWatermarkStack::beforeNewWatermark, m_watermarkFiles,
            &TWatermarkFilesList::ensureBoundFile);
    connect(m_watermarkFiles, &TWatermarkFilesList::failed, m_statusLine, &TStatusLine::showText);
    connect(m_libraryPanel, &TLibraryPanel::failed, m_statusLine, &TStatusLine::showText);

    const auto libraryShown = [this] { return m_topTabs->currentWidget() == m_libraryPanel; };
    connect(m_topTabs, &QTabWidget::currentChanged, this, [this, libraryShown] {
        if (libraryShown())
            m_libraryPanel->followWorkPhoto();
    });
    connect(&m_view.renderer(), &TOutputRenderer::imageLoaded, this, [this, libraryShown] {
        // A batch shows its photos in the work view only.
        if (libraryShown() && m_runState.busyState() != TRunState::bsBatch)
            m_libraryPanel->followWorkPhoto();
    });
    // The list frees its photos when it is rebuilt; the library must not keep one.
    connect(&m_list, &TInputList::currentChanged, this, [this](TImageFile* file) {
        if (!file)
            m_libraryPanel->dropPhoto();
    });
}

void TFrmMain::bindWatermarkFile(const QString& commandLineValue)
{
    const QString file = resolveStartWatermarkFile(commandLineValue, m_options.textValue(TOptionName::watermarkFile),
                                                   m_settings->myWatermarksFolder());
    QString error;
    const bool bound = m_view.file().setWatermarkFile(file, &error);
    m_watermarkFiles->showBoundFile();
    if (!bound) {
        m_statusLine->showText(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), error));
        return;
    }
    // A watermark whose picture cannot be drawn would be left out of every photo without a word.
    const QStringList problems = m_view.stack().pictureProblems();
    if (!problems.isEmpty())
        showMessageDialog(QStringLiteral("Some watermarks of %1 cannot be drawn and are left out of the photos:\n%2")
                              .arg(QDir::toNativeSeparators(file), problems.join(QLatin1Char('\n'))),
                          mtWarning, mbOK, mrOk, this);
}
