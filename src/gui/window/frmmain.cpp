/*
 * Builds the main window in a fixed order, wires its panes and runs its life cycle. The first show
 * by the program itself restores the layout and defers reading settings to the next loop turn; a
 * close during a run is refused; minimizing during a run moves the window to the tray. Arguments
 * from later starts arrive through takeArguments, and command states are refreshed whenever the
 * event loop is about to wait.
 */
#include "gui/window/frmmain.h"

#include "app/processvalues.h"
#include "app/viewoptions.h"
#include "document/preview/photoloader.h"
#include "gui/commands/commandtable.h"
#include "gui/dialogs/messagedialog.h"
#include "gui/input/filestrip.h"
#include "gui/input/inputpane.h"
#include "gui/languages/languagemenu.h"
#include "gui/output/framepanel.h"
#include "gui/view/viewwidget.h"
#include "gui/watermarks/attributestab.h"
#include "gui/watermarks/librarypanel.h"
#include "gui/window/helpmenu.h"
#include "gui/window/howtotab.h"
#include "gui/window/progressbar.h"
#include "gui/window/statusline.h"
#include "gui/window/windowsettings.h"
#include "i18n/stringresource.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>

TFrmMain::TFrmMain(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent)
    , m_list(&m_runState)
    , m_loader(std::make_unique<TPhotoLoader>())
{
    setObjectName(QStringLiteral("FrmMain"));
    m_commands = new TCommands(this);
    // The settings object needs the commands, so m_commands is created first.
    m_settings = new TWindowSettings(*this, m_options, *m_commands);
    buildLanguages();
    m_viewWidget = new TViewWidget(m_view, this);
    setCentralWidget(m_viewWidget);
    // The input pane takes the loader, which the initializer list has already made.
    m_inputPane = new TInputPane(m_list, m_runState, *m_commands, *m_loader, this);
    buildTopBar();
    buildLeftPane();
    buildRightPane();
    buildFilesDock();
    m_statusLine = new TStatusLine(statusBar());
    connectLanguages();
    buildOutputPanels();
    resize(1280, 860);

    // Creation order: default tabs, tray icon, command line, captions, lists, idle handler.
    m_rightTabs->setCurrentIndex(1);
    m_leftTabs->setCurrentIndex(0);
    m_topTabs->setCurrentIndex(0);
    // Without an icon of the program's own, the batch picture stands for it.
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon((*m_commands)[TCommand::hBatchWatermark]->icon());
    m_tray = new QSystemTrayIcon(QApplication::windowIcon(), this);
    m_tray->setObjectName(QStringLiteral("tray"));
    m_tray->setToolTip(applicationTitle());
    // Presets are parsed and applied before the filters, captions and bindings that read the
    // options.
    m_presets = parseCommandLine(arguments);
    m_settings->applyPresets(m_presets);
    m_inputPane->takeFilters(m_options);
    (*m_commands)[TCommand::_lanUpdate]->setVisible(m_presets.updateLanguageVisible);
    updateCaption();
    m_view.saver().setSoftwareName(applicationTitle());
    m_attributes.connectView(m_view);
    m_view.saver().setEncoderAdvisor(&m_encoderOptions);
    m_settings->bindToggles();
    m_settings->bindSpinBoxes();
    connectCommands();
    connectPhoto();
    connectWatermarkPanes();
    connectDrops();
    connectWindow();
    watchClipboard();
    m_helpMenu = new THelpMenu(findChild<QMenu*>(QStringLiteral("mHelp")), *m_commands, m_options, this,
                               {[this] { saveSettingsNow(); }, [this] { closeWhenFree(); }});
    m_howTos = new THowToTab(findChild<QComboBox*>(QStringLiteral("_cbHowTos")),
                             findChild<QTextBrowser*>(QStringLiteral("wbHowTo")), m_options);
    // updateCommands acts as the idle handler, running each time the loop is about to block; the
    // direct call gives the commands their states before the first wait.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &TFrmMain::updateCommands);
    updateCommands();
}

TFrmMain::~TFrmMain()
{
    // The loader is stopped and waited on before any member is destroyed.
    m_loader->cancel();
    m_loader->waitForDone();
    // The strip and the view must not outlive the list's files they show.
    m_inputPane->fileStrip()->setModel(nullptr);
    m_view.renderer().setImageFile(nullptr);
}

// The window's own controls: the status line follows the list and the busy
// state, Cancel and Esc stop a run, the tray icon brings the window back.
void TFrmMain::connectWindow()
{
    connect(&m_list, &TInputList::statusText, m_statusLine, &TStatusLine::showText);
    connect(&m_list, &TInputList::progressCaption, m_statusLine->progressBar(), &TProgressBar::setCaption);
    connect(m_inputPane, &TInputPane::aboutToRebuild, this, &TFrmMain::updateCaption);
    connect(m_inputPane, &TInputPane::rebuilt, this,
            [this] { m_leftTabs->setCurrentIndex(m_list.count() == 0 ? 0 : 1); });
    connect(&m_runState, &TRunState::busyStateChanged, this, &TFrmMain::busyStateChanged);
    connect(m_statusLine->cancelButton(), &QPushButton::clicked, this, &TFrmMain::cancelClicked);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &TFrmMain::cancelClicked);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this] {
        // The flag makes showEvent skip the layout restore and settings load on this show.
        m_comingFromTray = true;
        showNormal();
        activateWindow();
        m_tray->hide();
    });
}

void TFrmMain::updateCaption()
{
    // Example: the title followed by " - " and the list's folder in native separators.
    setWindowTitle(QStringLiteral("%1 - %2").arg(applicationTitle(), QDir::toNativeSeparators(m_list.folder())));
}

void TFrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only shows the program asks for go on; shows from the window system return here.
    if (event->spontaneous())
        return;
    if (m_comingFromTray) {
        m_comingFromTray = false;
        return;
    }
    m_settings->restoreLayout(m_inputPane->fileStrip()->minimumHeight());
    // Repainted first, then the settings: the window answers while the folder is read.
    QTimer::singleShot(0, this, &TFrmMain::loadSettingsNow);
}

void TFrmMain::loadSettingsNow()
{
    m_howTos->rebuild(programDataFolder(QStringLiteral("HowTos"), true));
    // The settings are loaded with the number of how-to entries.
    const TSettingsFileOutcome settings = m_settings->load(m_howTos->list()->count());
    m_howTos->showChosen();
    // The language comes from the options before the language menu is built.
    setCurrentLanguageId(quint32(m_options.integerValue(TOptionName::languageId)));
    m_languageMenu->buildLanguageMenu();
    // Said in the language now in use, before anything runs on the defaults.
    if (const QString message = unreadableSettingsMessage(settings); !message.isEmpty())
        showMessageDialog(message, mtWarning, mbOK, mrOk, this);
    QString error;
    applyOptionsToView(m_options, m_view);
    m_view.saver().setMultiFrameSupport(m_options.boolValue(TOptionName::multiFrameSupport));
    m_viewWidget->setFit(m_options.boolValue(TOptionName::fitImage));
    m_inputPane->setFileTypeIndex(m_options.integerValue(TOptionName::fileType));
    // The watermark file is bound before the library opens, and the input folder is read last; a
    // "/s" folder from the presets wins over the last input folder.
    bindWatermarkFile(m_presets.watermarkFile);
    if (!m_libraryPanel->open(m_settings->myWatermarksFolder(), &error))
        m_statusLine->showText(error);
    m_framePanel->refresh();
    const QString folder =
        !m_presets.sourceFolder.isEmpty() ? m_presets.sourceFolder : m_options.textValue(TOptionName::lastInputFolder);
    m_inputPane->openInputFolder(folder);
    m_helpMenu->checkAtStart();
    // Runs after openInputFolder so the named file can be found in the list.
    selectSourceFile();
}

// A photo named by "/s" is shown once its folder is listed.
void TFrmMain::selectSourceFile()
{
    if (!m_presets.sourceFile.isEmpty())
        m_inputPane->selectFile(m_presets.sourceFile);
}

void TFrmMain::saveSettingsNow()
{
    m_settings->save(m_list.folder(), m_inputPane->fileTypeIndex(), m_view.file().watermarkFile());
}

void TFrmMain::closeEvent(QCloseEvent* event)
{
    // A close during a batch or a scan stops it and is refused; the next one succeeds.
    m_runState.setCancel(true);
    // The cancel flag is set before the busy check, so the run stops and the next close goes
    // through.
    if (m_runState.busy()) {
        event->ignore();
        return;
    }
    m_loader->cancel();
    m_attributesTab->setImageFile(nullptr);
    // Settings and layout are saved only once they have been loaded, so a close before
    // loadSettingsNow writes nothing.
    if (m_settings->settingsLoads() > 0) {
        saveSettingsNow();
        m_settings->saveLayout();
    }
    m_tray->hide();
    event->accept();
}

void TFrmMain::closeWhenFree()
{
    // close() returns false while closeEvent refuses; it is retried every 200 ms until the run
    // ends.
    if (!close())
        QTimer::singleShot(200, this, &TFrmMain::closeWhenFree);
}

void TFrmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Moving to the tray happens only during a run and when a tray exists; the hide is deferred
    // until the state change has been handled.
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
        if (m_settings->settingsLoads() > 0 && !m_runState.busy()) {
            m_inputPane->openInputFolder(given.sourceFolder);
            selectSourceFile();
        }
    }
}

void TFrmMain::busyStateChanged(int state)
{
    m_statusLine->showBusyState(state);
    updateCommands();
}

void TFrmMain::cancelClicked()
{
    if (m_runState.busyState() != TRunState::bsBatch) {
        m_runState.setCancel(false);
        return;
    }
    // During a batch the user is asked, No being the default; the answer sets the cancel flag, so
    // No keeps the batch running.
    const bool stop =
        showMessageDialog(lookupString(QStringLiteral("rsCancelBatch")), mtWarning, mbYes | mbNo, mrNo, this) == mrYes;
    m_runState.setCancel(stop);
}

void TFrmMain::showException(const QString& text)
{
    // Used as the application's exception handler once the window exists.
    showMessageDialog(text, mtError, mbOK, mrOk, this);
}
