/*
 * Wires the main window's command actions to their handlers and implements the handlers that take
 * more than one call: batch runs, printing, saving the shown image watermarked, adding or
 * replacing an image watermark, and opening the batch log. The batch and batch-print handlers
 * first call updateCommands and return an empty summary when the recomputed state leaves their
 * action disabled. They then cancel the preview loader, run, and afterwards put back the progress
 * caption and command states. Saving and both open dialogs start in m_lastSaveFolder, and saving
 * remembers the chosen file type in m_saveTypeIndex for the next save.
 */
#include "app/framelist.h"
#include "app/processvalues.h"
#include "app/recentfolders.h"
#include "document/imagefile.h"
#include "document/preview/photoloader.h"
#include "gui/commands/commandtable.h"
#include "gui/dialogs/messagedialog.h"
#include "gui/dialogs/savefolder.h"
#include "gui/input/inputpane.h"
#include "gui/output/framepanel.h"
#include "gui/properties/propertiespanel.h"
#include "gui/view/pasteplacement.h"
#include "gui/view/viewkeys.h"
#include "gui/view/viewwidget.h"
#include "gui/watermarks/watermarklist.h"
#include "gui/window/frmmain.h"
#include "gui/window/printcommands.h"
#include "gui/window/progressbar.h"
#include "gui/window/statusline.h"
#include "gui/window/windowbatchhost.h"
#include "gui/window/windowsettings.h"
#include "imaging/codeccatalogue.h"
#include "imaging/filetypelists.h"
#include "imaging/imageencoder.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

// What the commands of the top bar, the watermark list and the options do.
void TFrmMain::connectCommands()
{
    TCommands& c = *m_commands;
    // Connects an action's triggered signal with the window as context, so the connection ends
    // with the window; the slots take no argument and ignore the checked flag.
    const auto on = [this, &c](TCommand command, auto slot) { connect(c[command], &QAction::triggered, this, slot); };
    on(TCommand::hExit, [this] { close(); });
    on(TCommand::hSave, [this] { saveCurrentImage(); });
    on(TCommand::hBatchWatermark, [this] { runBatch(TBatchMode::Watermark); });
    on(TCommand::hBatchConvert, [this] { runBatch(TBatchMode::Convert); });
    on(TCommand::hBatchRename, [this] { runBatch(TBatchMode::Rename); });
    on(TCommand::hPrint, [this] { printCurrent(); });
    on(TCommand::hBatchPrint, [this] { printBatch(); });
    on(TCommand::hCopy, [this] { m_view.clipboard().copyWatermark(); });
    on(TCommand::hCut, [this] { m_view.clipboard().cutWatermark(); });
    // A paste lands beside the watermark it would cover.
    const auto place = [this](bool pasted) {
        // Only a paste that reports success moves anything, and only when a watermark is selected
        // afterwards; a failed paste leaves the selection where it was.
        if (pasted && m_view.stack().selectedWatermark())
            placePastedWatermark(m_view, *m_view.stack().selectedWatermark());
    };
    on(TCommand::hPaste, [this, place] { place(m_view.clipboard().paste()); });
    on(TCommand::hPasteAsPNG, [this, place] { place(m_view.clipboard().pasteAsPng()); });
    on(TCommand::hPasteAsEMF, [this, place] { place(m_view.clipboard().pasteAsEmf()); });
    on(TCommand::hDelete, [this] { m_view.stack().deleteSelected(); });
    on(TCommand::hUndo, [this] { m_view.history().undo(); });
    on(TCommand::hRedo, [this] { m_view.history().redo(); });
    on(TCommand::hUp, [this] { m_view.stack().moveSelectedUp(); });
    on(TCommand::hDown, [this] { m_view.stack().moveSelectedDown(); });
    on(TCommand::hResetImage, [this] { m_view.stack().resetSelectedImageSize(); });
    on(TCommand::hTextWatermark, [this] { m_properties->addTextWatermark(); });
    on(TCommand::hImageWatermark, [this] { newImageWatermark(); });
    on(TCommand::opViewLog, [this] { viewLog(); });
    // Together with the fitChanged connection below, this keeps the menu check and the view's fit
    // state in step both ways; QAction::setChecked emits toggled only on a real change, so the two
    // do not loop.
    connect(c[TCommand::opFitImage], &QAction::toggled, m_viewWidget, &TViewWidget::setFit);
    connect(c[TCommand::opMultiFrameSupport], &QAction::toggled, this,
            [this](bool checked) { m_view.saver().setMultiFrameSupport(checked); });
    connect(m_viewWidget, &TViewWidget::fitChanged, c[TCommand::opFitImage], &QAction::setChecked);
    // The view gets both edit and move keys, the watermark list only the edit keys.
    bindEditKeys(m_viewWidget, c);
    bindMoveKeys(m_viewWidget, c);
    bindEditKeys(m_watermarkList, c);
    connect(m_properties, &TPropertiesPanel::replaceImageRequested, this, &TFrmMain::replaceImage);
}

TBatchSummary TFrmMain::runBatch(TBatchMode mode)
{
    // Recomputes the enabled states so the check below reflects the current state and not the last
    // idle pass.
    updateCommands();
    // Indexed by the mode's integer value, so TBatchMode must list Watermark, Convert and Rename
    // as 0, 1 and 2: Rename gives index 2, hBatchRename.
    static const TCommand commands[] = {TCommand::hBatchWatermark, TCommand::hBatchConvert, TCommand::hBatchRename};
    QAction* command = (*m_commands)[commands[static_cast<int>(mode)]];
    if (!command->isEnabled())
        return {};
    // The loader is stopped before the run uses the same view and list.
    m_loader->cancel();
    TBatchSettings settings = TBatchSettings::fromOptions(m_options, mode);
    settings.caption = command->text();
    settings.sourceFolder = m_list.folder();
    settings.logPath = batchLogPath();
    // A Rename batch always renames; the other modes rename only when the renRename option is
    // checked.
    settings.renameOn = mode == TBatchMode::Rename || (*m_commands)[TCommand::renRename]->isChecked();
    // Keeps at least one job whatever count the platform reports.
    settings.jobs = qMax(1, QThread::idealThreadCount());
    settings.frames = m_framePanel->frames();
    TProgressBar* progressBar = m_statusLine->progressBar();
    // Read before the run; the same list goes to the host and is extended afterwards.
    const QStringList recent = recentFoldersFromText(m_options.textValue(TOptionName::recentDestinations));
    TWindowBatchHost host(
        this, progressBar, m_statusLine->statusText(), [this] { updateCommands(); }, recent);
    TBatchRun run(m_view, m_list, m_runState, host, &m_attributes);
    const TBatchSummary summary = run.run(settings);
    // The destination is stored whenever the run reports one, even if the batch never started.
    if (!summary.destFolder.isEmpty())
        m_options.setValue(TOptionName::destFolder, summary.destFolder);
    // A destination counts as used once a batch went there.
    if (summary.started && !summary.destFolder.isEmpty() && mode != TBatchMode::Rename)
        m_options.setValue(TOptionName::recentDestinations,
                           recentFoldersToText(addRecentFolder(recent, summary.destFolder)));
    // Renaming changed the file names, so the input list is rebuilt from disk.
    if (mode == TBatchMode::Rename && summary.started)
        m_inputPane->rebuildInputList();
    // The progress bar's caption goes back to the input folder.
    progressBar->setCaption(QDir::toNativeSeparators(m_list.folder()));
    updateCommands();
    return summary;
}

bool TFrmMain::printCurrent()
{
    // Refuses while a run is busy and reports false, as printCurrentCommand would for a failed
    // print.
    if (m_runState.busy())
        return false;
    return printCurrentCommand(m_view, this);
}

TBatchPrintSummary TFrmMain::printBatch()
{
    updateCommands();
    if (!(*m_commands)[TCommand::hBatchPrint]->isEnabled())
        return {};
    m_loader->cancel();
    TBatchPrintSettings settings;
    settings.frameRandom = m_options.boolValue(TOptionName::frameRandom);
    settings.frameNone = m_options.boolValue(TOptionName::frameNone);
    // A frame list is built only for random frames, and "no frame" wins over random.
    if (settings.frameRandom && !settings.frameNone)
        settings.frames = buildFrameList(frameFolders(m_settings->myWatermarksFolder()));
    TProgressBar* progressBar = m_statusLine->progressBar();
    TWindowBatchHost host(this, progressBar, m_statusLine->statusText(), [this] { updateCommands(); });
    const TBatchPrintSummary summary = batchPrintCommand(m_view, m_list, m_runState, host, settings, this);
    progressBar->setCaption(QDir::toNativeSeparators(m_list.folder()));
    updateCommands();
    return summary;
}

void TFrmMain::saveCurrentImage()
{
    TImageFile* file = m_view.renderer().imageFile();
    // Nothing to save without a loaded image file, or while a run is busy.
    if (!file || m_runState.busy())
        return;
    // Entry 0 of the codec table has no matching filter: type i-1 of the save filter corresponds
    // to table[i], so format 3 selects filter 2.
    const QList<const TCodecInfo*> table = codecTable();
    const QString filter = toQtFilter(buildFileTypeLists().saveFilter);
    const QStringList types = filter.split(QStringLiteral(";;"));
    // The output format's type, or with "As is" the last type whose extensions hold the photo's.
    const int format = m_options.integerValue(TOptionName::format);
    if (format > 0 && format < table.size() && table[format]) {
        m_saveTypeIndex = format - 1;
    } else {
        const QString pattern = QLatin1Char('*') + file->extension().toLower();
        // Keeps the last matching entry; when nothing matches, m_saveTypeIndex keeps its previous
        // value.
        for (int i = 1; i < table.size(); ++i)
            if (table[i] && table[i]->filenameExtension.toLower().contains(pattern))
                m_saveTypeIndex = i - 1;
    }
    // An index past the filter list gives an empty type, so no filter is preselected.
    const QString type = types.value(m_saveTypeIndex);
    QFileDialog dialog(this, QStringLiteral("Save current image watermarked as."));
    dialog.setObjectName(QStringLiteral("sDlg"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(types);
    dialog.selectNameFilter(type);
    const QString folder = saveDialogFolder(m_lastSaveFolder, file->fullPath());
    // An empty folder leaves the dialog's own starting folder.
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    // Only the last suffix is dropped, so "a.b.jpg" is offered as "a.b".
    dialog.selectFile(QFileInfo(file->fullPath()).completeBaseName());
    const auto setSuffix = [&dialog, &types, &table](const QString& chosen) {
        // Maps a filter back to its codec entry: indexOf's -1 becomes 0 and is rejected, as are
        // entries past the table or null ones.
        const int index = int(types.indexOf(chosen)) + 1;
        if (index > 0 && index < table.size() && table[index])
            dialog.setDefaultSuffix(defaultExtension(*table[index]).mid(1));
    };
    setSuffix(type);
    // Keeps the default suffix matching whatever filter the user switches to.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, setSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString target = dialog.selectedFiles().first();
    // A filter not found in the list falls back to the first type.
    m_saveTypeIndex = std::max(0, int(types.indexOf(dialog.selectedNameFilter())));
    m_lastSaveFolder = QFileInfo(target).absolutePath();
    // The encoder follows the extension of the chosen name, not the selected filter, so a typed
    // extension decides the format.
    const TCodecInfo* encoder = findEncoderByExtension(target);
    QString error;
    if (!encoder)
        error = QStringLiteral("No image format is known for the extension of this name.");
    else if (m_view.saver().saveImage(target, *encoder, true, &error))
        return;
    showMessageDialog(QStringLiteral("%1 could not be saved. %2").arg(QDir::toNativeSeparators(target), error), mtError,
                      mbOK, mrOk, this);
}

void TFrmMain::newImageWatermark()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Image"), m_lastSaveFolder,
                                                      toQtFilter(buildFileTypeLists().openFilter));
    // A cancelled dialog gives an empty name and adds nothing.
    if (!file.isEmpty())
        m_properties->addImageWatermark(file);
}

void TFrmMain::replaceImage()
{
    // The dialog title is the command's own text, so it follows the language.
    const QString file = QFileDialog::getOpenFileName(this, (*m_commands)[TCommand::hReplaceImage]->text(),
                                                      m_lastSaveFolder, toQtFilter(buildFileTypeLists().openFilter));
    if (file.isEmpty())
        return;
    m_properties->replaceImage(file);
}

void TFrmMain::viewLog()
{
    // openUrl fails when no program is associated with the log file, and the user is then told to
    // open it by hand.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(batchLogPath())))
        showMessageDialog(QStringLiteral("No program to show the batch log %1 was found. Open it with a text editor.")
                              .arg(QDir::toNativeSeparators(batchLogPath())),
                          mtError, mbOK, mrOk, this);
}
