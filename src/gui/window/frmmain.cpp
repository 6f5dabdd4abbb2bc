#include "gui/window/frmmain.h"

#include "app/mywatermarksfolder.h"
#include "gui/watermarks/attributestab.h"
#include "gui/languages/languagemenu.h"
#include "app/processvalues.h"
#include "app/settingsfile.h"
#include "app/unreadablesettings.h"
#include "app/startwatermarkfile.h"
#include "app/viewoptions.h"
#include "imaging/filetypelists.h"
#include "document/imagefile.h"
#include "gui/commands/commandtable.h"
#include "gui/input/filestrip.h"
#include "gui/window/helpmenu.h"
#include "gui/window/howtotab.h"
#include "gui/watermarks/librarypanel.h"
#include "gui/output/framepanel.h"
#include "gui/dialogs/messagedialog.h"
#include "gui/view/pasteplacement.h"
#include "document/preview/photoloader.h"
#include "gui/window/progressbar.h"
#include "gui/properties/propertiespanel.h"
#include "gui/view/viewkeys.h"
#include "gui/view/showloadedphoto.h"
#include "gui/view/viewwidget.h"
#include "gui/watermarks/watermarklist.h"
#include "gui/watermarks/watermarkfileslist.h"
#include "i18n/stringresource.h"
#include "watermark/model/watermark.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QScreen>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

namespace {

// Commands whose checked state is an option of the settings file.
const QList<QPair<TCommand, QString>> toggleOptions = {
    {TCommand::inRecursive, TOptionName::recursive},
    {TCommand::inLandscape, TOptionName::landscape},
    {TCommand::inSquare, TOptionName::square},
    {TCommand::inPortrait, TOptionName::portrait},
    {TCommand::opFitImage, TOptionName::fitImage},
    {TCommand::opMultiFrameSupport, TOptionName::multiFrameSupport},
    {TCommand::opLogBatchActivities, TOptionName::logBatch},
    {TCommand::opCheckNewVersion, TOptionName::checkNewVersion},
    {TCommand::lanAutoSelect, TOptionName::languageAutoSelect},
    {TCommand::oLargeOnly, TOptionName::largeOnly},
    {TCommand::oMaintainAspectRatio, TOptionName::maintainAspectRatio},
    {TCommand::oKeepLongSide, TOptionName::keepLongSide},
    {TCommand::oCrop, TOptionName::crop},
    {TCommand::oLockChange, TOptionName::lockChange},
    {TCommand::oDropShadow, TOptionName::dropShadow},
    {TCommand::oTiffCompression, TOptionName::tiffCompression},
    {TCommand::renWebSafe, TOptionName::renWebSafe},
    {TCommand::frRandom, TOptionName::frameRandom},
    {TCommand::frNone, TOptionName::frameNone},
};

QString windowLayoutPath()
{
    return writableFolder() + QStringLiteral("window-layout.ini");
}

} // namespace

TFrmMain::TFrmMain(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), m_list(&m_runState), m_loader(std::make_unique<TPhotoLoader>())
{
    setObjectName(QStringLiteral("FrmMain"));
    m_commands = new TCommands(this);
    buildLanguages();
    m_viewWidget = new TViewWidget(m_view, this);
    setCentralWidget(m_viewWidget);
    buildTopBar();
    buildLeftPane();
    buildRightPane();
    buildBottomPane();
    buildStatusBar();
    connectLanguages();
    buildOutputPanels();
    resize(1280, 860);

    // Creation order: default tabs, tray icon, command line, captions, lists, idle handler.
    m_tcRight->setCurrentIndex(1);
    m_tcLeft->setCurrentIndex(0);
    m_tcTop->setCurrentIndex(0);
    // Without an icon of the program's own, the batch picture stands for it.
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon((*m_commands)[TCommand::hBatchWatermark]->icon());
    m_tray = new QSystemTrayIcon(QApplication::windowIcon(), this);
    m_tray->setObjectName(QStringLiteral("tray"));
    m_tray->setToolTip(applicationTitle());
    m_presets = parseCommandLine(arguments);
    applyPresets();
    (*m_commands)[TCommand::_lanUpdate]->setVisible(m_presets.updateLanguageVisible);
    updateCaption();
    m_view.setSoftwareName(applicationTitle());
    m_attributes.connectView(m_view);
    connectEncoderOptions(m_options, m_view);
    bindToggles();
    connectCommands();
    m_helpMenu = new THelpMenu(findChild<QMenu*>(QStringLiteral("mHelp")), *m_commands, m_options, this,
                               {[this] { saveSettingsNow(); }, [this] { closeWhenFree(); }});
    m_howTos = new THowToTab(findChild<QComboBox*>(QStringLiteral("_cbHowTos")),
                             findChild<QTextBrowser*>(QStringLiteral("wbHowTo")), m_options);
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &TFrmMain::updateCommands);
    updateCommands();
}

TFrmMain::~TFrmMain()
{
    m_loader->cancel();
    m_loader->waitForDone();
    // The strip and the view must not outlive the list's files they show.
    m_fileStrip->setModel(nullptr);
    m_view.setImageFile(nullptr);
}

// The command line's presets: filters switched on stay on whatever the
// settings say; the destination wins over the saved one.
void TFrmMain::applyPresets()
{
    if (m_presets.recursive)
        m_options.setValue(TOptionName::recursive, true);
    if (m_presets.landscape)
        m_options.setValue(TOptionName::landscape, true);
    if (m_presets.portrait)
        m_options.setValue(TOptionName::portrait, true);
    if (!m_presets.destFolder.isEmpty())
        m_options.setValue(TOptionName::destFolder, m_presets.destFolder);
    m_list.setRecursive(m_options.boolValue(TOptionName::recursive));
    m_list.setLandscape(m_options.boolValue(TOptionName::landscape));
    m_list.setPortrait(m_options.boolValue(TOptionName::portrait));
}

void TFrmMain::bindToggles()
{
    for (const auto& [name, option] : toggleOptions) {
        QAction* action = (*m_commands)[name];
        action->setChecked(m_options.boolValue(option));
        const QString key = option;
        connect(action, &QAction::toggled, this, [this, key](bool on) { m_options.setValue(key, on); });
    }
    connect(&m_options, &TOptions::changed, this, [this](const QString& name) {
        for (const auto& [action, option] : toggleOptions)
            if (option.compare(name, Qt::CaseInsensitive) == 0)
                (*m_commands)[action]->setChecked(m_options.boolValue(option));
    });
}

void TFrmMain::connectCommands()
{
    TCommands& c = *m_commands;
    const auto on = [this, &c](TCommand name, auto slot) {
        connect(c[name], &QAction::triggered, this, slot);
    };
    on(TCommand::hExit, [this] { close(); });
    on(TCommand::hSave, [this] { saveCurrentImage(); });
    on(TCommand::hBatchWatermark, [this] { runBatch(bmWatermark); });
    on(TCommand::hBatchConvert, [this] { runBatch(bmConvert); });
    on(TCommand::hBatchRename, [this] { runBatch(bmRename); });
    on(TCommand::hPrint, [this] { printCurrent(); });
    on(TCommand::hBatchPrint, [this] { printBatch(); });
    on(TCommand::hCopy, [this] { m_view.copyWatermark(); });
    on(TCommand::hCut, [this] { m_view.cutWatermark(); });
    // A paste lands beside the watermark it would cover.
    const auto place = [this](bool pasted) {
        if (pasted && m_view.selectedWatermark())
            placePastedWatermark(m_view, *m_view.selectedWatermark());
    };
    on(TCommand::hPaste, [this, place] { place(m_view.paste()); });
    on(TCommand::hPasteAsPNG, [this, place] { place(m_view.pasteAsPng()); });
    on(TCommand::hPasteAsEMF, [this, place] { place(m_view.pasteAsEmf()); });
    on(TCommand::hDelete, [this] { m_view.deleteSelected(); });
    on(TCommand::hUndo, [this] { m_view.undo(); });
    on(TCommand::hRedo, [this] { m_view.redo(); });
    on(TCommand::hUp, [this] { m_view.moveSelectedUp(); });
    on(TCommand::hDown, [this] { m_view.moveSelectedDown(); });
    on(TCommand::hResetImage, [this] { m_view.resetSelectedImageSize(); });
    on(TCommand::hTextWatermark, [this] { m_properties->addTextWatermark(); });
    on(TCommand::hImageWatermark, [this] { newImageWatermark(); });
    on(TCommand::opViewLog, [this] { viewLog(); });
    on(TCommand::inRefresh, [this] { rebuildInputList(); });
    on(TCommand::inCheckAll, [this] { m_list.checkAll(); });
    on(TCommand::inCheckNone, [this] { m_list.checkNone(); });
    on(TCommand::inCheckInvert, [this] { m_list.checkInvert(); });
    on(TCommand::inCheckSelected, [this] { m_list.checkSelected(); });
    for (TCommand filter : {TCommand::inRecursive, TCommand::inLandscape, TCommand::inSquare, TCommand::inPortrait})
        on(filter, [this] { rebuildInputList(); });
    connect(c[TCommand::opFitImage], &QAction::toggled, m_viewWidget, &TViewWidget::setFit);
    connect(c[TCommand::opMultiFrameSupport], &QAction::toggled, this, [this](bool checked) { m_view.setMultiFrameSupport(checked); });
    connect(m_viewWidget, &TViewWidget::fitChanged, c[TCommand::opFitImage], &QAction::setChecked);
    bindEditKeys(m_viewWidget, c);
    bindMoveKeys(m_viewWidget, c);
    bindEditKeys(m_watermarkList, c);

    connect(m_fileType, &QComboBox::activated, this, [this] { rebuildInputList(); });
    connect(m_folders->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        const QString folder = m_folderModel->filePath(index);
        if (!folder.isEmpty() && folder != m_list.folder())
            openInputFolder(folder);
    });
    // The tree reads folders in the background: keep the input folder in sight as its parents arrive.
    connect(m_folderModel, &QFileSystemModel::directoryLoaded, this, [this] {
        if (m_folders->currentIndex().isValid())
            m_folders->scrollTo(m_folders->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
    connect(&m_list, &TInputList::currentChanged, this, &TFrmMain::currentFileChanged);
    connect(&m_list, &TInputList::statusText, m_stText, &QLabel::setText);
    connect(&m_list, &TInputList::progressCaption, m_pBar, &TProgressBar::setCaption);
    connect(m_loader.get(), &TPhotoLoader::loaded, this, &TFrmMain::photoLoaded);
    connect(&m_view, &TWatermarkView::imageLoaded, this, &TFrmMain::imageLoaded);
    connectWatermarkPanes();
    connect(&m_runState, &TRunState::busyStateChanged, this, &TFrmMain::busyStateChanged);
    connect(m_properties, &TPropertiesPanel::replaceImageRequested, this, &TFrmMain::replaceImage);
    connect(m_btnCancel, &QPushButton::clicked, this, &TFrmMain::cancelClicked);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &TFrmMain::cancelClicked);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this] {
        m_comingFromTray = true;
        showNormal();
        activateWindow();
        m_tray->hide();
    });
    const auto clipboardChanged = [this] {
        m_clipboardFlags[0] = m_view.canPaste();
        m_clipboardFlags[1] = m_view.canPasteBitmap();
        m_clipboardFlags[2] = m_view.canPasteMetafile();
    };
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, clipboardChanged);
    clipboardChanged();
}

void TFrmMain::updateCaption()
{
    setWindowTitle(QStringLiteral("%1 - %2").arg(applicationTitle(), QDir::toNativeSeparators(m_list.folder())));
}

void TFrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    if (m_comingFromTray) {
        m_comingFromTray = false;
        return;
    }
    restoreWindowLayout();
    // Repainted first, then the settings: the window answers while the folder is read.
    QTimer::singleShot(0, this, &TFrmMain::loadSettingsNow);
}

void TFrmMain::loadSettingsNow()
{
    ++m_settingsLoads;
    m_howTos->rebuild(programDataFolder(QStringLiteral("HowTos"), true));
    TSettingsLoadContext context;
    context.howToCount = m_howTos->list()->count();
    const TSettingsFileOutcome settings = readWindowSettings(settingsFilePath(), m_options, context, QDate::currentDate());
    m_settingsFileKept = !settings.mayWriteSettings();
    m_howTos->showChosen();
    setCurrentLanguageId(quint32(m_options.integerValue(TOptionName::languageId)));
    m_languageMenu->buildLanguageMenu();
    // Said in the language now in use, before anything runs on the defaults.
    if (const QString message = unreadableSettingsMessage(settings); !message.isEmpty())
        showMessageDialog(message, mtWarning, mbOK, mrOk, this);
    QString error;
    applyOptionsToView(m_options, m_view);
    m_view.setMultiFrameSupport(m_options.boolValue(TOptionName::multiFrameSupport));
    m_viewWidget->setFit(m_options.boolValue(TOptionName::fitImage));
    const int type = m_options.integerValue(TOptionName::fileType);
    m_fileType->setCurrentIndex(type >= 0 && type < m_fileType->count() ? type : 0);
    bindWatermarkFile(m_presets.watermarkFile);
    if (!m_libraryPanel->open(myWatermarksFolder(), &error))
        m_stText->setText(error);
    m_framePanel->refresh();
    const QString folder = !m_presets.sourceFolder.isEmpty() ? m_presets.sourceFolder
                                                             : m_options.textValue(TOptionName::lastInputFolder);
    openInputFolder(folder);
    m_helpMenu->checkAtStart();
    selectSourceFile();
}

// A photo named by "/s" is shown once its folder is listed.
void TFrmMain::selectSourceFile()
{
    if (m_presets.sourceFile.isEmpty())
        return;
    for (int row = 0; row < m_list.count(); ++row) {
        if (QFileInfo(m_list.fileAt(row)->fullPath()).canonicalFilePath() == m_presets.sourceFile) {
            m_list.selectOnly(row);
            m_fileStrip->selectRow(row);
            return;
        }
    }
}

QString TFrmMain::myWatermarksFolder()
{
    return ensureMyWatermarksFolder(m_options.textValue(TOptionName::myWatermarks));
}

void TFrmMain::bindWatermarkFile(const QString& commandLineValue)
{
    const QString file = resolveStartWatermarkFile(commandLineValue, m_options.textValue(TOptionName::watermarkFile),
                                                   myWatermarksFolder());
    QString error;
    const bool bound = m_view.setWatermarkFile(file, &error);
    m_watermarkFiles->showBoundFile();
    if (!bound) {
        m_stText->setText(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), error));
        return;
    }
    // A watermark whose picture cannot be drawn would be left out of every photo without a word.
    const QStringList problems = m_view.pictureProblems();
    if (!problems.isEmpty())
        showMessageDialog(QStringLiteral("Some watermarks of %1 cannot be drawn and are left out of the photos:\n%2")
                              .arg(QDir::toNativeSeparators(file), problems.join(QLatin1Char('\n'))),
                          mtWarning, mbOK, mrOk, this);
}

void TFrmMain::saveSettingsNow()
{
    // An unreadable settings file that could not be moved aside is the user's
    // only copy of those settings: this session's never replace it.
    if (m_settingsFileKept)
        return;
    m_options.setValue(TOptionName::lastInputFolder, m_list.folder());
    m_options.setValue(TOptionName::fileType, m_fileType->currentIndex());
    m_options.setValue(TOptionName::languageId, int(currentLanguageId()));
    const QString file = m_view.watermarkFile();
    const QString root = myWatermarksFolder();
    m_options.setValue(TOptionName::watermarkFile, file.startsWith(root) ? file.mid(root.size()) : file);
    QString error;
    if (!saveSettings(settingsFilePath(), m_options, &error))
        showMessageDialog(QStringLiteral("The settings could not be saved to %1: %2")
                              .arg(QDir::toNativeSeparators(settingsFilePath()), error),
                          mtError, mbOK, mrOk, this);
}

void TFrmMain::restoreWindowLayout()
{
    if (m_layoutRestored)
        return;
    m_layoutRestored = true;
    QSettings layout(windowLayoutPath(), QSettings::IniFormat);
    restoreGeometry(layout.value(QStringLiteral("geometry")).toByteArray());
    restoreState(layout.value(QStringLiteral("state")).toByteArray());
    if (layout.contains(QStringLiteral("geometry")))
        return;
    // First run: the whole screen, the panes at widths their tab captions fit.
    if (QScreen* where = screen())
        setGeometry(where->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    resizeDocks({findChild<QDockWidget*>(QStringLiteral("dLeft")), findChild<QDockWidget*>(QStringLiteral("dRight"))},
                {250, 360}, Qt::Horizontal);
    resizeDocks({findChild<QDockWidget*>(QStringLiteral("dFiles"))}, {m_fileStrip->minimumHeight() + 40}, Qt::Vertical);
}

void TFrmMain::saveWindowLayout()
{
    QSettings layout(windowLayoutPath(), QSettings::IniFormat);
    layout.setValue(QStringLiteral("geometry"), saveGeometry());
    layout.setValue(QStringLiteral("state"), saveState());
}

void TFrmMain::closeEvent(QCloseEvent* event)
{
    // A close during a batch or a scan stops it and is refused; the next one succeeds.
    m_runState.setCancel(true);
    if (m_runState.busy()) {
        event->ignore();
        return;
    }
    m_loader->cancel();
    m_attributesTab->setImageFile(nullptr);
    if (m_settingsLoads > 0) {
        saveSettingsNow();
        saveWindowLayout();
    }
    m_tray->hide();
    event->accept();
}

void TFrmMain::closeWhenFree()
{
    if (!close())
        QTimer::singleShot(200, this, &TFrmMain::closeWhenFree);
}

void TFrmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (isMinimized() && m_runState.busy() && QSystemTrayIcon::isSystemTrayAvailable()) {
        QTimer::singleShot(0, this, [this] {
            hide();
            m_tray->show();
            m_tray->showMessage(applicationTitle(), QStringLiteral("Click to show main window"));
        });
    } else if (!isMinimized() && m_tray->isVisible()) {
        m_tray->hide();
    }
}

void TFrmMain::takeArguments(const QStringList& arguments)
{
    const TCommandLinePresets given = parseCommandLine(arguments);
    if (isHidden())
        show();
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    if (!given.destFolder.isEmpty())
        m_options.setValue(TOptionName::destFolder, given.destFolder);
    if (!given.watermarkFile.isEmpty())
        bindWatermarkFile(given.watermarkFile);
    if (!given.sourceFolder.isEmpty()) {
        m_presets.sourceFolder = given.sourceFolder;
        m_presets.sourceFile = given.sourceFile;
        // A hidden instance just shown reads its folder with the settings.
        if (m_settingsLoads > 0 && !m_runState.busy()) {
            openInputFolder(given.sourceFolder);
            selectSourceFile();
        }
    }
}

void TFrmMain::openInputFolder(const QString& folder)
{
    if (m_runState.busy())
        return;
    m_list.setFolder(folder.isEmpty() ? QString() : QDir::cleanPath(folder));
    if (!folder.isEmpty()) {
        const QModelIndex index = m_folderModel->index(QDir::cleanPath(folder));
        const QSignalBlocker block(m_folders->selectionModel());
        m_folders->setCurrentIndex(index);
        m_folders->scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
    rebuildInputList();
}

void TFrmMain::rebuildInputList()
{
    if (m_runState.busy())
        return;
    m_loader->cancel();
    m_list.setRecursive((*m_commands)[TCommand::inRecursive]->isChecked());
    m_list.setLandscape((*m_commands)[TCommand::inLandscape]->isChecked());
    m_list.setPortrait((*m_commands)[TCommand::inPortrait]->isChecked());
    m_list.setSquare((*m_commands)[TCommand::inSquare]->isChecked());
    m_list.setFileTypeFilter(m_fileType->currentText());
    setFileTypeFilter(m_fileType->currentText());
    updateCaption();
    m_list.rebuild();
    m_tcLeft->setCurrentIndex(m_list.count() == 0 ? 0 : 1);
}

void TFrmMain::busyStateChanged(int state)
{
    m_btnCancel->setProperty("busyState", state);
    m_btnCancel->setVisible(state != TRunState::bsIdle);
    updateCommands();
}

void TFrmMain::cancelClicked()
{
    if (m_runState.busyState() != TRunState::bsBatch) {
        m_runState.setCancel(false);
        return;
    }
    const bool stop = showMessageDialog(lookupString(QStringLiteral("rsCancelBatch")), mtWarning, mbYes | mbNo, mrNo,
                                        this) == mrYes;
    m_runState.setCancel(stop);
}

void TFrmMain::currentFileChanged(TImageFile* file)
{
    // A batch loads its own photos into the view.
    if (m_runState.busyState() == TRunState::bsBatch)
        return;
    m_attributesTab->setImageFile(file);
    if (!file) {
        m_loader->cancel();
        m_view.setImageFile(nullptr);
        imageLoaded();
        return;
    }
    m_stText->setText(QStringLiteral("%1 %2").arg(lookupString(QStringLiteral("rsLoading")),
                                                  QDir::toNativeSeparators(file->fullPath())));
    m_framePanel->pickAtRandom();
    m_loader->request(file, TPhotoRequest::of(*file, m_view, m_viewWidget->viewport()->size()));
}

void TFrmMain::photoLoaded(TImageFile* file, const TLoadedPhoto& photo)
{
    if (m_runState.busyState() == TRunState::bsBatch || file != m_list.currentFile())
        return;
    if (!photo.ok) {
        // Settings that give no picture leave the photo's last output in place.
        if (file != m_view.imageFile()) {
            m_view.setImageFile(nullptr);
            imageLoaded();
        }
        m_stText->setText(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file->fullPath()), photo.error));
        return;
    }
    showLoadedPhoto(m_view, *m_viewWidget, file, photo);
}

void TFrmMain::imageLoaded()
{
    TImageFile* file = m_view.imageFile();
    // A view left without a photo reports nothing itself.
    m_viewWidget->viewport()->update();
    if (!file) {
        m_attributesTab->setImageFile(nullptr);
        m_stText->clear();
        m_stInputSize->clear();
        m_stOutputSize->clear();
        return;
    }
    m_stInputSize->setText(QStringLiteral("%1x%2").arg(file->inputWidth()).arg(file->inputHeight()));
    m_stOutputSize->setText(QStringLiteral("%1x%2").arg(m_view.bitmap().width()).arg(m_view.bitmap().height()));
    if (m_runState.busyState() != TRunState::bsBatch) {
        m_stText->setText(QStringLiteral("%1 (%2/%3)")
                              .arg(QDir::toNativeSeparators(file->fullPath()))
                              .arg(m_list.currentRow() + 1)
                              .arg(m_list.count()));
        if (!m_view.photoDamage().isEmpty())
            m_stText->setText(m_stText->text() + QStringLiteral(": the photo is damaged (%1)").arg(m_view.photoDamage()));
        m_pBar->setCaption(QDir::toNativeSeparators(m_list.folder()));
    }
}

void TFrmMain::showException(const QString& text)
{
    showMessageDialog(text, mtError, mbOK, mrOk, this);
}
