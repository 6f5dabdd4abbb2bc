#pragma once

#include "app/attributesource.h"
#include "app/batchprint.h"
#include "app/batchrun.h"
#include "app/commandline.h"
#include "app/encoderoptions.h"
#include "app/inputlist.h"
#include "app/options.h"
#include "app/runstate.h"
#include "document/watermarkview.h"
#include "gui/commands/idlerules.h"
#include "gui/languages/translatablewindow.h"

#include <QMainWindow>

#include <memory>

class QSystemTrayIcon;
class QTabWidget;
class QToolButton;
class TAttributesTab;
class TCommands;
class TFramePanel;
class TFrmResource;
class THelpMenu;
class THowToTab;
class TImageFile;
class TInputPane;
class TLanguageMenu;
class TLibraryPanel;
class TMetadataPanel;
class TOutputFormatPanel;
class TOutputPanel;
class TPhotoLoader;
class TPropertiesPanel;
class TRenamePanel;
class TStatusLine;
class TThemeMenu;
class TViewWidget;
class TWatermarkFilesList;
class TWatermarkList;
class TWindowSettings;
struct TLoadedPhoto;

// The program's working window: the command bars, the input pane and the
// panes around the view of the current photo, and the status line. It owns
// the document, the input list and the options.
class TFrmMain : public QMainWindow, public TTranslatableWindow {
    Q_OBJECT
public:
    // arguments: the command line after the program name.
    explicit TFrmMain(const QStringList& arguments, QWidget* parent = nullptr);
    ~TFrmMain() override;

    QString languageSection() const override { return QStringLiteral("TFrmMain"); }

    TCommands& commands() const { return *m_commands; }
    TWatermarkView& view() { return m_view; }
    TInputList& inputList() { return m_list; }
    TOptions& options() { return m_options; }
    TRunState& runState() { return m_runState; }
    TWindowSettings& settings() const { return *m_settings; }
    TInputPane& inputPane() const { return *m_inputPane; }
    TViewWidget* viewWidget() const { return m_viewWidget; }
    TOutputPanel* outputPanel() const { return m_outputPanel; }
    TOutputFormatPanel* outputFormatPanel() const { return m_formatPanel; }
    TRenamePanel* renamePanel() const { return m_renamePanel; }
    TFramePanel* framePanel() const { return m_framePanel; }
    TPropertiesPanel* propertiesPanel() const { return m_properties; }
    TPhotoLoader& photoLoader() const { return *m_loader; }
    QToolButton* batchButton() const { return m_batchButton; }
    const TCommandLinePresets& presets() const { return m_presets; }
    bool hiddenStart() const { return m_presets.hidden; }
    TLanguageMenu& languageMenu() const { return *m_languageMenu; }
    TFrmResource* frmResource() const { return m_frmResource; }
    TAttributesTab* attributesTab() const { return m_attributesTab; }
    THelpMenu* helpMenu() const { return m_helpMenu; }
    THowToTab* howToTab() const { return m_howTos; }
    TThemeMenu* themeMenu() const { return m_themeMenu; }

    // What the idle rules read, and the idle handler itself.
    TIdleFacts idleFacts() const;
    void updateCommands();

    // Arguments handed over by a later start: the window comes to the front
    // and "/s", "/d" and "/w" take effect.
    void takeArguments(const QStringList& arguments);
    // The batch commands; the run keeps the window answering.
    TBatchSummary runBatch(TBatchMode mode);
    // "Print current image" and "Batch print", each after the printer set-up dialog.
    bool printCurrent();
    TBatchPrintSummary printBatch();
    // The Cancel button and Esc.
    void cancelClicked();
    // Shows an unexpected error and carries on.
    void showException(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // ---- building the panes (frmmainlayout.cpp) ----
    void buildTopBar();
    void buildWatermarkMenus();
    void buildLeftPane();
    void buildRightPane();
    void buildFilesDock();
    // ---- the output, rename and frame panels (frmmainoutput.cpp) ----
    void buildOutputPanels();
    void updateOutputPanels(const TIdleFacts& facts);
    // ---- languages (frmmainlanguages.cpp) ----
    void buildLanguages();
    void connectLanguages();
    void languageApplied();
    // ---- start, show, hide and close (frmmain.cpp) ----
    void connectWindow();
    void loadSettingsNow();
    void saveSettingsNow();
    void selectSourceFile();
    void updateCaption();
    void busyStateChanged(int state);
    // Closes the window as "Exit" does, once no batch or scan holds it open.
    void closeWhenFree();
    // ---- the photo in the view (frmmainphoto.cpp) ----
    void connectPhoto();
    void currentFileChanged(TImageFile* file);
    void photoLoaded(TImageFile* file, const TLoadedPhoto& photo);
    void imageLoaded();
    void requestRender(int frameIndex);
    void showOutputSize();
    // ---- the watermark files, list and library (frmmainwatermarks.cpp) ----
    void connectWatermarkPanes();
    void bindWatermarkFile(const QString& commandLineValue);
    // ---- the commands' effects (frmmaincommands.cpp) ----
    void connectCommands();
    void saveCurrentImage();
    void newImageWatermark();
    void replaceImage();
    void viewLog();
    // ---- files dropped from a file manager (frmmaindrops.cpp) ----
    void connectDrops();
    void openDroppedInput(const QStringList& paths);
    void importDroppedWatermarkFiles(const QStringList& paths);
    // ---- enabling the commands (frmmainidle.cpp) ----
    void watchClipboard();
    void applyEnabledStates(const TCommandStates& states);
    void applyShortcuts(const TIdleFacts& facts);

    TCommandLinePresets m_presets;
    TOptions m_options;
    TEncoderOptions m_encoderOptions{m_options};
    TRunState m_runState;
    TInputList m_list;
    TWatermarkView m_view;
    TAttributeSource m_attributes;
    TCommands* m_commands = nullptr;
    std::unique_ptr<TPhotoLoader> m_loader;
    TWindowSettings* m_settings = nullptr;
    TInputPane* m_inputPane = nullptr;
    TStatusLine* m_statusLine = nullptr;

    TViewWidget* m_viewWidget = nullptr;
    TPropertiesPanel* m_properties = nullptr;
    TOutputPanel* m_outputPanel = nullptr;
    TOutputFormatPanel* m_formatPanel = nullptr;
    TMetadataPanel* m_metadataPanel = nullptr;
    TRenamePanel* m_renamePanel = nullptr;
    TFramePanel* m_framePanel = nullptr;
    QToolButton* m_batchButton = nullptr;
    QTabWidget* m_topTabs = nullptr;
    QTabWidget* m_leftTabs = nullptr;
    QTabWidget* m_rightTabs = nullptr;
    TWatermarkList* m_watermarkList = nullptr;
    TWatermarkFilesList* m_watermarkFiles = nullptr;
    TLibraryPanel* m_libraryPanel = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    THelpMenu* m_helpMenu = nullptr;
    THowToTab* m_howTos = nullptr;
    TFrmResource* m_frmResource = nullptr;
    TLanguageMenu* m_languageMenu = nullptr;
    TAttributesTab* m_attributesTab = nullptr;
    TThemeMenu* m_themeMenu = nullptr;

    // Where "Save" and "Save attributes" last wrote during this run, each its own.
    QString m_lastSaveFolder;
    QString m_lastAttributesFolder;
    int m_saveTypeIndex = 0;
    bool m_comingFromTray = false;
    bool m_shortcutsActive = true;
    bool m_clipboardFlags[3] = {false, false, false};
};
