#include "gui/window/frmmain.h"

#include "app/framelist.h"
#include "app/processvalues.h"
#include "imaging/filetypelists.h"
#include "imaging/imageencoder.h"
#include "document/imagefile.h"
#include "gui/commands/commandtable.h"
#include "gui/input/filestrip.h"
#include "gui/output/framepanel.h"
#include "gui/dialogs/messagedialog.h"
#include "document/preview/photoloader.h"
#include "gui/window/printcommands.h"
#include "gui/watermarks/librarypanel.h"
#include "gui/window/progressbar.h"
#include "gui/watermarks/watermarkfileslist.h"
#include "gui/watermarks/watermarklist.h"
#include "gui/properties/propertiespanel.h"
#include "gui/window/windowbatchhost.h"
#include "imaging/codeccatalogue.h"
#include "watermark/model/watermark.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

namespace {

// Commands that keep their shortcut while the text editor has the focus.
bool keepsShortcut(TCommand command)
{
    return command == TCommand::inRefresh || command == TCommand::frRefresh || command == TCommand::hlpContent;
}

} // namespace

TIdleFacts TFrmMain::idleFacts() const
{
    TIdleFacts f;
    f.free = !m_runState.busy();
    f.watermarkCount = m_view.watermarkCount();
    const TWatermark* selected = m_view.selectedWatermark();
    f.watermarkSelected = selected && f.free;
    f.textSelected = f.watermarkSelected && selected->kind() == wkText;
    f.imageSelected = f.watermarkSelected && selected->kind() == wkImage;
    f.resetImagePossible = m_view.isFixedSizeImageSelected();
    f.canUndo = m_view.canUndo();
    f.canRedo = m_view.canRedo();
    f.canPaste = m_clipboardFlags[0];
    f.canPasteBitmap = m_clipboardFlags[1];
    f.canPasteMetafile = m_clipboardFlags[2];
    f.entryCount = m_list.count();
    f.checkedCount = m_list.checkedCount();
    for (int row = 0; row < f.entryCount; ++row)
        f.selectedEntries += m_list.isSelected(row);
    f.inputSelected = m_list.currentRow() >= 0;
    f.renameOn = (*m_commands)[TCommand::renRename]->isChecked();
    f.logFileExists = QFileInfo::exists(batchLogPath());
    f.watermarkFileSelected = !m_watermarkFiles->selectedFile().isEmpty();
    f.librarySelected = m_libraryPanel->hasSelection();
    if (const QWidget* focus = QApplication::focusWidget())
        f.focusName = focus->objectName();
    return f;
}

void TFrmMain::applyEnabledStates(const TCommandStates& states)
{
    states.forEachDecided([this](TCommand command, bool enabled) { (*m_commands)[command]->setEnabled(enabled); });
}

void TFrmMain::applyShortcuts(const TIdleFacts& facts)
{
    // F5 belongs to the input list's Refresh while it can act, else to the frames'.
    QAction* frames = (*m_commands)[TCommand::frRefresh];
    const bool framesOwnF5 = !(*m_commands)[TCommand::inRefresh]->isEnabled();
    if (frames->shortcut().isEmpty() == framesOwnF5)
        frames->setShortcut(framesOwnF5 ? QKeySequence(Qt::Key_F5) : QKeySequence());
    const bool active = topBarShortcutsActive(facts);
    if (active == m_shortcutsActive)
        return;
    m_shortcutsActive = active;
    for (const TCommandDescription& row : commandTable())
        if (!keepsShortcut(row.command))
            (*m_commands)[row.command]->setShortcut(active ? QKeySequence(QString::fromLatin1(row.shortcut))
                                                           : QKeySequence());
}

void TFrmMain::updateCommands()
{
    const TIdleFacts facts = idleFacts();
    applyEnabledStates(batchRules(facts));
    applyEnabledStates(editRules(facts));
    applyEnabledStates(inputRules(facts));
    applyEnabledStates(optionRules(facts));
    applyEnabledStates(fileRules(facts));
    updateOutputPanels(facts);
    m_properties->updateEnabled(facts);
    QAction* carried =
        (*m_commands)[batchButtonCarriesConvert(facts) ? TCommand::hBatchConvert : TCommand::hBatchWatermark];
    if (m_batchButton->defaultAction() != carried)
        m_batchButton->setDefaultAction(carried);
    applyShortcuts(facts);
    const QList<QWidget*> followFree = {m_folders, m_fileType, m_fileStrip, m_watermarkList, m_tcLeft, m_tcRight, m_tcTop};
    for (QWidget* widget : followFree)
        widget->setEnabled(facts.free);
}

TBatchSummary TFrmMain::runBatch(TBatchMode mode)
{
    updateCommands();
    static const TCommand commands[] = {TCommand::hBatchWatermark, TCommand::hBatchConvert, TCommand::hBatchRename};
    const TCommand name = commands[mode];
    if (!(*m_commands)[name]->isEnabled())
        return {};
    m_loader->cancel();
    TBatchSettings settings = TBatchSettings::fromOptions(m_options, mode);
    settings.caption = (*m_commands)[name]->text();
    settings.sourceFolder = m_list.folder();
    settings.logPath = batchLogPath();
    settings.renameOn = mode == bmRename || (*m_commands)[TCommand::renRename]->isChecked();
    settings.jobs = qMax(1, QThread::idealThreadCount());
    settings.frames = m_framePanel->frames();
    TWindowBatchHost host(this, m_pBar, m_stText, [this] { updateCommands(); });
    TBatchRun run(m_view, m_list, m_runState, host, &m_attributes);
    const TBatchSummary summary = run.run(settings);
    if (!summary.destFolder.isEmpty())
        m_options.setValue(TOptionName::destFolder, summary.destFolder);
    if (mode == bmRename && summary.started)
        rebuildInputList();
    m_pBar->setCaption(QDir::toNativeSeparators(m_list.folder()));
    updateCommands();
    return summary;
}

bool TFrmMain::printCurrent()
{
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
    if (settings.frameRandom && !settings.frameNone)
        settings.frames = buildFrameList(frameFolders(myWatermarksFolder()));
    TWindowBatchHost host(this, m_pBar, m_stText, [this] { updateCommands(); });
    const TBatchPrintSummary summary = batchPrintCommand(m_view, m_list, m_runState, host, settings, this);
    m_pBar->setCaption(QDir::toNativeSeparators(m_list.folder()));
    updateCommands();
    return summary;
}

void TFrmMain::saveCurrentImage()
{
    TImageFile* file = m_view.imageFile();
    if (!file || m_runState.busy())
        return;
    const QList<const TCodecInfo*> table = codecTable();
    const QString filter = toQtFilter(buildFileTypeLists().saveFilter);
    const QStringList types = filter.split(QStringLiteral(";;"));
    // The output format's type, or with "As is" the last type whose extensions hold the photo's.
    const int format = m_options.integerValue(TOptionName::format);
    if (format > 0 && format < table.size() && table[format]) {
        m_saveTypeIndex = format - 1;
    } else {
        const QString pattern = QLatin1Char('*') + file->extension().toLower();
        for (int i = 1; i < table.size(); ++i)
            if (table[i] && table[i]->filenameExtension.toLower().contains(pattern))
                m_saveTypeIndex = i - 1;
    }
    const QString type = types.value(m_saveTypeIndex);
    QFileDialog dialog(this, QStringLiteral("Save current image watermarked as."));
    dialog.setObjectName(QStringLiteral("sDlg"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(types);
    dialog.selectNameFilter(type);
    if (!m_lastSaveFolder.isEmpty())
        dialog.setDirectory(m_lastSaveFolder);
    dialog.selectFile(QFileInfo(file->fullPath()).completeBaseName());
    const auto setSuffix = [&dialog, &types, &table](const QString& chosen) {
        const int index = int(types.indexOf(chosen)) + 1;
        if (index > 0 && index < table.size() && table[index])
            dialog.setDefaultSuffix(defaultExtension(*table[index]).mid(1));
    };
    setSuffix(type);
    connect(&dialog, &QFileDialog::filterSelected, &dialog, setSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString target = dialog.selectedFiles().first();
    m_saveTypeIndex = std::max(0, int(types.indexOf(dialog.selectedNameFilter())));
    m_lastSaveFolder = QFileInfo(target).absolutePath();
    const TCodecInfo* encoder = findEncoderByExtension(target);
    QString error;
    if (!encoder)
        error = QStringLiteral("No image format is known for the extension of this name.");
    else if (m_view.saveImage(target, *encoder, true, &error))
        return;
    showMessageDialog(QStringLiteral("%1 could not be saved. %2").arg(QDir::toNativeSeparators(target), error),
                      mtError, mbOK, mrOk, this);
}

void TFrmMain::newImageWatermark()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Image"), m_lastSaveFolder,
                                                      toQtFilter(buildFileTypeLists().openFilter));
    if (!file.isEmpty())
        m_properties->addImageWatermark(file);
}

void TFrmMain::replaceImage()
{
    const QString file = QFileDialog::getOpenFileName(this, (*m_commands)[TCommand::hReplaceImage]->text(), m_lastSaveFolder,
                                                      toQtFilter(buildFileTypeLists().openFilter));
    if (file.isEmpty())
        return;
    m_properties->replaceImage(file);
}

void TFrmMain::viewLog()
{
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(batchLogPath())))
        showMessageDialog(QStringLiteral("No program to show the batch log %1 was found. Open it with a text editor.")
                              .arg(QDir::toNativeSeparators(batchLogPath())),
                          mtError, mbOK, mrOk, this);
}
