#include "gui/window/frmmain.h"

#include "gui/commands/commandtable.h"
#include "gui/watermarks/librarypanel.h"
#include "gui/watermarks/watermarkfileslist.h"
#include "gui/watermarks/watermarklist.h"

#include <QAction>
#include <QLabel>
#include <QTabWidget>

// The watermark files, the watermark list and the library: their commands,
// and the library following the photo while its tab is shown.
void TFrmMain::connectWatermarkPanes()
{
    TCommands& c = *m_commands;
    connect(c[TCommand::wfNew], &QAction::triggered, m_watermarkFiles, &TWatermarkFilesList::newFile);
    connect(c[TCommand::wfRename], &QAction::triggered, m_watermarkFiles, &TWatermarkFilesList::renameSelected);
    connect(c[TCommand::wfDelete], &QAction::triggered, m_watermarkFiles, &TWatermarkFilesList::deleteSelected);
    connect(c[TCommand::liAdd], &QAction::triggered, m_libraryPanel, &TLibraryPanel::addSelected);
    connect(c[TCommand::liInsert], &QAction::triggered, m_libraryPanel, &TLibraryPanel::insertSelected);
    connect(c[TCommand::liDelete], &QAction::triggered, m_libraryPanel, &TLibraryPanel::deleteSelected);
    connect(&m_view, &TWatermarkView::beforeNewWatermark, m_watermarkFiles, &TWatermarkFilesList::ensureBoundFile);
    connect(m_watermarkFiles, &TWatermarkFilesList::failed, m_stText, &QLabel::setText);
    connect(m_libraryPanel, &TLibraryPanel::failed, m_stText, &QLabel::setText);

    const auto libraryShown = [this] { return m_tcTop->currentWidget() == m_libraryPanel; };
    connect(m_tcTop, &QTabWidget::currentChanged, this, [this, libraryShown] {
        if (libraryShown())
            m_libraryPanel->followWorkPhoto();
    });
    connect(&m_view, &TWatermarkView::imageLoaded, this, [this, libraryShown] {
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
