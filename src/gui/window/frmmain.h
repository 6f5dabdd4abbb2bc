#pragma once

#include "app/attributesource.h"
#include "app/batchprint.h"
#include "app/batchrun.h"
#include "app/commandline.h"
#include "app/inputlist.h"
#include "app/options.h"
#include "app/runstate.h"
#include "document/watermarkview.h"
#include "gui/commands/idlerules.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QListWidget;
class QPushButton;
class QSystemTrayIcon;
class QTabWidget;
class QToolButton;
class QTreeView;
class TAttributesTab;
class TCommands;
class TFileStrip;
class TFramePanel;
class TFrmResource;
class THelpMenu;
class THowToTab;
class TImageFile;
class TLanguageMenu;
class TLibraryPanel;
class TOutputFormatPanel;
class TOutputPanel;
class TPhotoLoader;
class TProgressBar;
class TPropertiesPanel;
class TRenamePanel;
class TViewWidget;
class TWatermark;
class TWatermarkFilesList;
class TWatermarkList;
struct TLoadedPhoto;

// The program's working window: the command bars, the folder tree and the
// panes around the view of the current photo, the input film strip and the
// status bar. It owns the document, the input list and the options.
class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    // arguments: the command line after the program name.
    explicit TFrmMain(const QStringList& arguments, QWidget* parent = nullptr);
    ~TFrmMain() override;

    TCommands& commands() const { return *m_commands; }
    TWatermarkView& view() { return m_view; }
    TInputList& inputList() { return m_list; }
    TOptions& options() { return m_options; }
    TRunState& runState() { return m_runState; }
    TViewWidget* viewWidget() const { return m_viewWidget; }
    TFileStrip* fileStrip() const { return m_fileStrip; }
    TOutputPanel* outputPanel() const { return m_outputPanel; }
    TOutputFormatPanel* outputFormatPanel() const { return m_formatPanel; }
    TRenamePanel* renamePanel() const { return m_renamePanel; }
    TFramePanel* framePanel() const { return m_framePanel; }
    TPropertiesPanel* propertiesPanel() const { return m_properties; }
    TProgressBar* progressBar() const { return m_pBar; }
    TPhotoLoader& photoLoader() const { return *m_loader; }
    QToolButton* batchButton() const { return m_batchButton; }
    const TCommandLinePresets& presets() const { return m_presets; }
    bool hiddenStart() const { return m_presets.hidden; }
    TLanguageMenu& languageMenu() const { return *m_languageMenu; }
    TFrmResource* frmResource() const { return m_frmResource; }
    TAttributesTab* attributesTab() const { return m_attributesTab; }
    // How many times the settings file was read (once per show).
    int settingsLoads() const { return m_settingsLoads; }

    // What the idle rules read, and the idle handler itself.
    TIdleFacts idleFacts() const;
    void updateCommands();

    // Arguments handed over by a later start: the window comes to the front
    // and "/s", "/d" and "/w" take effect.
    void takeArguments(const QStringList& arguments);
    // Makes folder the input folder: the tree browses to it, the list is rebuilt.
    void openInputFolder(const QString& folder);
    // The batch commands; the run keeps the window answering.
    TBatchSummary runBatch(TBatchMode mode);
    // "Print current image" and "Batch print", each after the printer set-up dialog.
    bool printCurrent();
    TBatchPrintSummary printBatch();
    THelpMenu* helpMenu() const { return m_helpMenu; }
    THowToTab* howToTab() const { return m_howTos; }
    // The Cancel button and Esc.
    void cancelClicked();
    // Shows an unexpected error and carries on.
    void showException(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // ---- creation (frmmainlayout.cpp) ----
    void buildTopBar();
    void buildLeftPane();
    void buildRightPane();
    void buildBottomPane();
    void buildStatusBar();
    QWidget* buildPage(const QString& name);
    // ---- languages (frmmainlanguages.cpp) ----
    void buildLanguages();
    void connectLanguages();
    void languageApplied();
    // ---- behaviour (frmmain.cpp) ----
    void connectCommands();
    void bindToggles();
    void applyPresets();
    void loadSettingsNow();
    void saveSettingsNow();
    void restoreWindowLayout();
    void saveWindowLayout();
    void bindWatermarkFile(const QString& commandLineValue);
    void updateCaption();
    void selectSourceFile();
    void busyStateChanged(int state);
    void currentFileChanged(TImageFile* file);
    void photoLoaded(TImageFile* file, const TLoadedPhoto& photo);
    void imageLoaded();
    void connectWatermarkPanes();
    void rebuildInputList();
    QString myWatermarksFolder();
    // ---- output, rename and frame panels (frmmainoutput.cpp) ----
    void buildOutputPanels();
    void requestRender(int frameIndex);
    void showOutputSize();
    void updateOutputPanels(const TIdleFacts& facts);
    // ---- commands (frmmaincommands.cpp) ----
    void saveCurrentImage();
    void newImageWatermark();
    void replaceImage();
    void viewLog();
    // Closes the window as "Exit" does, once no batch or scan holds it open.
    void closeWhenFree();
    void applyEnabledStates(const TCommandStates& states);
    void applyShortcuts(const TIdleFacts& facts);

    TCommandLinePresets m_presets;
    TOptions m_options;
    TRunState m_runState;
    TInputList m_list;
    TWatermarkView m_view;
    TAttributeSource m_attributes;
    TCommands* m_commands = nullptr;
    std::unique_ptr<TPhotoLoader> m_loader;

    TViewWidget* m_viewWidget = nullptr;
    TFileStrip* m_fileStrip = nullptr;
    TPropertiesPanel* m_properties = nullptr;
    TProgressBar* m_pBar = nullptr;
    TOutputPanel* m_outputPanel = nullptr;
    TOutputFormatPanel* m_formatPanel = nullptr;
    TRenamePanel* m_renamePanel = nullptr;
    TFramePanel* m_framePanel = nullptr;
    QToolButton* m_batchButton = nullptr;
    QTabWidget* m_tcTop = nullptr;
    QTabWidget* m_tcLeft = nullptr;
    QTabWidget* m_tcRight = nullptr;
    QTreeView* m_folders = nullptr;
    QFileSystemModel* m_folderModel = nullptr;
    QComboBox* m_fileType = nullptr;
    TWatermarkList* m_watermarkList = nullptr;
    TWatermarkFilesList* m_watermarkFiles = nullptr;
    TLibraryPanel* m_libraryPanel = nullptr;
    QLabel* m_stText = nullptr;
    QLabel* m_stInputSize = nullptr;
    QLabel* m_stOutputSize = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    THelpMenu* m_helpMenu = nullptr;
    THowToTab* m_howTos = nullptr;
    TFrmResource* m_frmResource = nullptr;
    TLanguageMenu* m_languageMenu = nullptr;
    TAttributesTab* m_attributesTab = nullptr;

    QString m_lastSaveFolder;
    int m_saveTypeIndex = 0;
    int m_settingsLoads = 0;
    // The settings file could not be read nor moved aside: it is not written at exit.
    bool m_settingsFileKept = false;
    bool m_layoutRestored = false;
    bool m_comingFromTray = false;
    bool m_shortcutsActive = true;
    bool m_clipboardFlags[3] = {false, false, false};
};
