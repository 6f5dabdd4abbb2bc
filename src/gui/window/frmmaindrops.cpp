/*
 * Registers three file-drop targets, on the window, on the view's viewport and on the watermark
 * files' viewport, each with an accept predicate and a drop handler. The predicates and handlers
 * read the first dropped path, so they rely on the drop carrying at least one. The view prefers to
 * make a picture into an image watermark and otherwise opens the drop as input, like the window
 * itself. Drops on the watermark files import each file into the watermarks folder and report
 * failures in the status line.
 */
#include "app/watermarkimport.h"
#include "gui/commands/commandtable.h"
#include "gui/input/inputpane.h"
#include "gui/properties/propertiespanel.h"
#include "gui/view/viewwidget.h"
#include "gui/watermarks/watermarkfileslist.h"
#include "gui/window/filedrop.h"
#include "gui/window/frmmain.h"
#include "gui/window/statusline.h"
#include "gui/window/windowsettings.h"
#include "imaging/codeccatalogue.h"

#include <QAction>
#include <QFileInfo>

// Files dropped from a file manager: on the view a picture becomes an image
// watermark, on the watermark files a watermark file is copied in; anything
// else dropped anywhere (a folder, photos) opens as the input.
void TFrmMain::connectDrops()
{
    const auto opensInput = [this](const QStringList& paths) {
        // Accepts only while no run is busy and the first path exists, whether it is a file or a
        // folder.
        return !m_runState.busy() && QFileInfo::exists(paths.first());
    };
    const auto isPicture = [this](const QStringList& paths) {
        // A picture needs the image watermark command enabled, a regular file and a decoder for
        // its name.
        return (*m_commands)[TCommand::hImageWatermark]->isEnabled() && QFileInfo(paths.first()).isFile()
               && hasDecoderForName(paths.first());
    };
    new TFileDrop(this, opensInput, [this](const QStringList& paths) { openDroppedInput(paths); });
    new TFileDrop(
        m_viewWidget->viewport(),
        [opensInput, isPicture](const QStringList& paths) { return isPicture(paths) || opensInput(paths); },
        [this, isPicture](const QStringList& paths) {
            if (isPicture(paths))
                m_properties->addImageWatermark(paths.first());
            else
                openDroppedInput(paths);
        });
    new TFileDrop(
        m_watermarkFiles->viewport(), [this](const QStringList&) { return !m_runState.busy(); },
        [this](const QStringList& paths) { importDroppedWatermarkFiles(paths); });
}

void TFrmMain::openDroppedInput(const QStringList& paths)
{
    const QFileInfo first(paths.first());
    // A dropped folder opens itself; a dropped file opens its parent folder.
    const QString folder = first.isDir() ? first.absoluteFilePath() : first.absolutePath();
    m_inputPane->openInputFolder(folder);
    // The first photo dropped from that folder is the one shown.
    for (const QString& path : paths) {
        const QFileInfo file(path);
        // Only decodable files in that same folder count, so files dragged from other folders are
        // passed over; when none qualifies the folder opens with no file chosen.
        if (file.isFile() && file.absolutePath() == folder && hasDecoderForName(path)) {
            m_inputPane->selectFile(file.canonicalFilePath());
            return;
        }
    }
}

void TFrmMain::importDroppedWatermarkFiles(const QStringList& paths)
{
    QStringList problems;
    // Each file is imported on its own, so one failure does not stop the rest.
    for (const QString& path : paths) {
        const TWatermarkImport imported = importWatermarkFile(path, m_settings->myWatermarksFolder());
        if (!imported.error.isEmpty())
            problems << imported.error;
    }
    // Refreshes the list once after all imports.
    m_watermarkFiles->showBoundFile();
    if (!problems.isEmpty())
        m_statusLine->showText(problems.join(QLatin1Char(' ')));
}
