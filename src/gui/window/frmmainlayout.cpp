/*
 * Builds the main window's widgets: a command toolbar with drop-downs for batch, paste, the
 * watermark kinds, options and help; a second toolbar row holding the Properties, Frame and
 * Library tab strip; and left, right and bottom docks. Helper functions give every tab widget a
 * bold active caption and scroll buttons, and every dock a hidden title bar with moving as its
 * only feature. The builders need m_commands, m_viewWidget, m_inputPane and m_options to exist
 * already, and they create m_batchButton, m_properties, m_topTabs, m_leftTabs, m_rightTabs and the
 * watermark panes that updateCommands later enables and disables. Several object names are looked
 * up elsewhere, as "mLanguages" is.
 */
#include "gui/commands/commandtable.h"
#include "gui/input/inputpane.h"
#include "gui/properties/insertmenu.h"
#include "gui/properties/propertiespanel.h"
#include "gui/view/viewwidget.h"
#include "gui/watermarks/attributestab.h"
#include "gui/watermarks/librarypanel.h"
#include "gui/watermarks/watermarkfileslist.h"
#include "gui/watermarks/watermarklist.h"
#include "gui/window/frmmain.h"
#include "gui/window/howtopageview.h"
#include "gui/window/thememenu.h"
#include "gui/window/verticalscrollarea.h"
#include "gui/window/windowsettings.h"
#include "imaging/resourceimage.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The active tab's caption is bold, the others normal.
const char* const tabStyle = "QTabBar::tab:selected { font-weight: bold; }";

QDockWidget* makeDock(const QString& name, const QString& title, QWidget* content, QMainWindow* window)
{
    // A dock with only the movable feature cannot be closed or floated.
    auto* dock = new QDockWidget(title, window);
    dock->setObjectName(name);
    dock->setFeatures(QDockWidget::DockWidgetMovable);
    // An empty widget as title bar hides the dock's caption.
    dock->setTitleBarWidget(new QWidget(dock));
    dock->setWidget(content);
    return dock;
}

QTabWidget* makeTabs(const QString& name, QWidget* parent)
{
    auto* tabs = new QTabWidget(parent);
    tabs->setObjectName(name);
    tabs->setStyleSheet(QString::fromLatin1(tabStyle));
    // With many tabs the bar scrolls instead of squeezing the captions.
    tabs->setUsesScrollButtons(true);
    tabs->setDocumentMode(true);
    return tabs;
}

QToolButton* commandButton(QAction* action, QWidget* parent, Qt::ToolButtonStyle style = Qt::ToolButtonTextBesideIcon)
{
    auto* button = new QToolButton(parent);
    button->setDefaultAction(action);
    // An action without an icon shows only its text, whatever style is asked for.
    button->setToolButtonStyle(action->icon().isNull() ? Qt::ToolButtonTextOnly : style);
    button->setAutoRaise(true);
    // A command with a drop-down opens it from an arrow of its own, as on the top bar.
    if (action->menu())
        button->setPopupMode(QToolButton::MenuButtonPopup);
    return button;
}

QWidget* buttonRow(const QList<QAction*>& actions, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    // No margins or spacing, and the stretch keeps the buttons packed at the left.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QAction* action : actions)
        layout->addWidget(commandButton(action, row));
    layout->addStretch(1);
    return row;
}

QWidget* buildPage(const QString& name)
{
    // Made without a parent; adding it to a tab widget gives it one.
    auto* page = new QWidget;
    page->setObjectName(name);
    return page;
}

} // namespace

void TFrmMain::buildTopBar()
{
    TCommands& c = *m_commands;
    auto* bar = new QToolBar(QStringLiteral("Commands"), this);
    bar->setObjectName(QStringLiteral("tbTop"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(24, 24));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    // Starts carrying Batch Watermark; updateCommands switches it to Convert when its rule says
    // so.
    m_batchButton = new QToolButton(bar);
    m_batchButton->setObjectName(QStringLiteral("mBatch"));
    m_batchButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_batchButton->setPopupMode(QToolButton::MenuButtonPopup);
    auto* batchMenu = new QMenu(m_batchButton);
    batchMenu->addActions({c[TCommand::hBatchWatermark], c[TCommand::hBatchConvert], c[TCommand::hBatchRename],
                           c[TCommand::hBatchPrint]});
    m_batchButton->setMenu(batchMenu);
    m_batchButton->setDefaultAction(c[TCommand::hBatchWatermark]);
    bar->addWidget(m_batchButton);
    bar->addActions({c[TCommand::hSave], c[TCommand::hPrint]});
    bar->addSeparator();
    bar->addActions({c[TCommand::hUndo], c[TCommand::hRedo], c[TCommand::hCopy], c[TCommand::hCut]});
    auto* pasteMenu = new QMenu(this);
    pasteMenu->addActions({c[TCommand::hPasteAsPNG], c[TCommand::hPasteAsEMF]});
    // The paste action carries its own menu of the PNG and EMF variants.
    c[TCommand::hPaste]->setMenu(pasteMenu);
    bar->addAction(c[TCommand::hPaste]);
    bar->addAction(c[TCommand::hDelete]);
    bar->addSeparator();
    // Built before the Text and Image actions go on the bar, so they already carry their
    // drop-downs.
    buildWatermarkMenus();
    bar->addActions({c[TCommand::hTextWatermark], c[TCommand::hImageWatermark]});
    bar->addSeparator();

    auto* options = new QMenu(QStringLiteral("Options"), this);
    options->setObjectName(QStringLiteral("mOptions"));
    options->addActions({c[TCommand::opMultiFrameSupport], c[TCommand::opLogBatchActivities], c[TCommand::opViewLog],
                         c[TCommand::opCheckNewVersion], c[TCommand::opFitImage]});
    auto* languages = options->addMenu(QStringLiteral("Languages"));
    languages->setObjectName(QStringLiteral("mLanguages"));
    languages->addActions({c[TCommand::_lanUpdate], c[TCommand::lanTranslate], c[TCommand::lanAutoSelect]});
    m_themeMenu = new TThemeMenu(options, m_options, this);
    auto* help = new QMenu(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("mHelp"));
    help->addActions({c[TCommand::hlpContent], c[TCommand::_hlpCheckNewVersion], c[TCommand::_hlpWebsite]});
    const QList<QPair<QMenu*, int>> menus = {{options, giOptions}, {help, giHelp}};
    // Each menu gets a button named after it, as "mOptionsButton"; the icon is set only when the
    // resource loads.
    for (const auto& [menu, glyph] : menus) {
        auto* button = new QToolButton(bar);
        button->setObjectName(menu->objectName() + QStringLiteral("Button"));
        button->setText(menu->title());
        QImage picture;
        if (loadResourceImage(glyph, picture, QStringLiteral("PNG")))
            button->setIcon(QIcon(QPixmap::fromImage(picture)));
        button->setMenu(menu);
        // Any click opens the menu, since these buttons have no action of their own.
        button->setPopupMode(QToolButton::InstantPopup);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        bar->addWidget(button);
    }
    bar->addAction(c[TCommand::hExit]);
    // The expanding spacer pushes the version label to the right end.
    auto* spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    auto* version = new QLabel(QStringLiteral(VM_VERSION), bar);
    version->setObjectName(QStringLiteral("_mVersion"));
    QFont bold = version->font();
    bold.setBold(true);
    version->setFont(bold);
    version->setContentsMargins(8, 0, 12, 0);
    bar->addWidget(version);
    addToolBar(Qt::TopToolBarArea, bar);

    m_topTabs = makeTabs(QStringLiteral("tcTop"), this);
    QWidget* properties = buildPage(QStringLiteral("tsProperties"));
    // The properties panel lives in its page so the fit below can measure that page.
    m_properties = new TPropertiesPanel(m_view, c, properties);
    auto* propertiesLayout = new QHBoxLayout(properties);
    propertiesLayout->setContentsMargins(0, 0, 0, 0);
    propertiesLayout->addWidget(m_properties);
    m_topTabs->addTab(properties, QStringLiteral("Properties"));
    m_topTabs->addTab(buildPage(QStringLiteral("tsFrame")), QStringLiteral("Frame"));
    // The library panel gets its three commands.
    m_libraryPanel = new TLibraryPanel(m_view, {c[TCommand::liAdd], c[TCommand::liInsert], c[TCommand::liDelete]});
    m_topTabs->addTab(m_libraryPanel, QStringLiteral("Library"));
    m_topTabs->setCurrentIndex(0);
    // The strip is as tall as the page shown: the tab bar alone for an empty
    // page, as many rows as the Properties sections wrap into at its width
    // (one until the page is first laid out).
    const auto fitTopPage = [this] {
        const QWidget* page = m_topTabs->currentWidget();
        int content = 0;
        if (page && page->layout())
            content = page->isVisible() && page->hasHeightForWidth() ? page->heightForWidth(page->width())
                                                                     : page->sizeHint().height();
        // Four pixels are added beyond tab bar and page: a 24-pixel tab bar and a 60-pixel page
        // give 88.
        m_topTabs->setFixedHeight(m_topTabs->tabBar()->sizeHint().height() + content + 4);
    };
    connect(m_topTabs, &QTabWidget::currentChanged, this, fitTopPage);
    connect(m_properties, &TPropertiesPanel::wrapChanged, this, fitTopPage);
    // Sizes the strip once at build time, before any tab change or wrap.
    fitTopPage();
    auto* pages = new QToolBar(QStringLiteral("Pages"), this);
    pages->setObjectName(QStringLiteral("tbPages"));
    pages->setMovable(false);
    pages->addWidget(m_topTabs);
    // The pages toolbar goes on its own row below the command bar.
    addToolBarBreak();
    addToolBar(Qt::TopToolBarArea, pages);
}

// The drop-downs of "Text" and "Image": the macros, each making a text
// watermark of its own, and the commands on an image watermark's picture.
// Opening either hands the keyboard to the view, where the watermark is.
void TFrmMain::buildWatermarkMenus()
{
    TCommands& c = *m_commands;
    auto* text = new TInsertMenu(this);
    text->setObjectName(QStringLiteral("mText"));
    text->setTitle(QStringLiteral("Text"));
    connect(text, &TInsertMenu::macroChosen, this,
            [this](const QString& macro) { m_properties->addTextWatermark(macro); });
    c[TCommand::hTextWatermark]->setMenu(text);
    auto* image = new QMenu(QStringLiteral("Image"), this);
    image->setObjectName(QStringLiteral("mImage"));
    image->addActions({c[TCommand::hReplaceImage], c[TCommand::hResetImage]});
    c[TCommand::hImageWatermark]->setMenu(image);
    // Either menu opening moves the focus to the view.
    for (QMenu* menu : {static_cast<QMenu*>(text), image})
        connect(menu, &QMenu::aboutToShow, m_viewWidget, [this] { m_viewWidget->setFocus(); });
}

void TFrmMain::buildLeftPane()
{
    m_leftTabs = makeTabs(QStringLiteral("tcLeft"), this);
    m_leftTabs->addTab(m_inputPane->foldersPage(), QStringLiteral("Folders"));

    QWidget* output = buildPage(QStringLiteral("tsOutput"));
    auto* imageSetting = new QGroupBox(QStringLiteral("Image settings"), output);
    imageSetting->setObjectName(QStringLiteral("dpImageSetting"));
    auto* rename = new QGroupBox(QStringLiteral("Rename"), output);
    rename->setObjectName(QStringLiteral("dpRename"));
    // The rename group starts with an empty vertical layout.
    new QVBoxLayout(rename);
    auto* outputLayout = new QVBoxLayout(output);
    outputLayout->addWidget(imageSetting);
    outputLayout->addWidget(rename);
    outputLayout->addStretch(1);
    // The pane is narrow: the settings scroll rather than squeeze, and
    // widen it as far as their captions need.
    auto* outputScroll = new TVerticalScrollArea(output, this);
    outputScroll->setObjectName(QStringLiteral("sbOutput"));
    m_leftTabs->addTab(outputScroll, QStringLiteral("Output"));

    QWidget* howTos = buildPage(QStringLiteral("tsHowTos"));
    auto* howToList = new QComboBox(howTos);
    howToList->setObjectName(QStringLiteral("_cbHowTos"));
    auto* howTo = new THowToPageView(howTos);
    howTo->setObjectName(QStringLiteral("wbHowTo"));
    auto* howToLayout = new QVBoxLayout(howTos);
    howToLayout->addWidget(howToList);
    // The how-to view takes all height left under the list.
    howToLayout->addWidget(howTo, 1);
    m_leftTabs->addTab(howTos, QStringLiteral("How to"));
    m_leftTabs->setCurrentIndex(0);
    addDockWidget(Qt::LeftDockWidgetArea,
                  makeDock(QStringLiteral("dLeft"), QStringLiteral("Folders"), m_leftTabs, this));
}

void TFrmMain::buildRightPane()
{
    TCommands& c = *m_commands;
    m_rightTabs = makeTabs(QStringLiteral("tcRight"), this);
    QWidget* files = buildPage(QStringLiteral("tsWatermarkFiles"));
    m_watermarkFiles = new TWatermarkFilesList(
        m_view, [this] { return m_settings->myWatermarksFolder(); }, files);
    auto* filesLayout = new QVBoxLayout(files);
    filesLayout->addWidget(buttonRow({c[TCommand::wfNew], c[TCommand::wfRename], c[TCommand::wfDelete]}, files));
    filesLayout->addWidget(m_watermarkFiles, 1);
    m_rightTabs->addTab(files, QStringLiteral("Watermark files"));

    QWidget* watermarks = buildPage(QStringLiteral("tsWatermarks"));
    m_watermarkList = new TWatermarkList(m_view, watermarks);
    auto* watermarksLayout = new QVBoxLayout(watermarks);
    watermarksLayout->addWidget(buttonRow(
        {c[TCommand::hUp], c[TCommand::hDown], c[TCommand::hTextWatermark], c[TCommand::hImageWatermark]}, watermarks));
    watermarksLayout->addWidget(
        buttonRow({c[TCommand::hCopy], c[TCommand::hCut], c[TCommand::hPaste], c[TCommand::hDelete]}, watermarks));
    watermarksLayout->addWidget(m_watermarkList, 1);
    m_rightTabs->addTab(watermarks, QStringLiteral("Watermarks"));

    // The tab gets the save command and the address of m_lastAttributesFolder, so it works with
    // the window's own folder.
    m_attributesTab = new TAttributesTab(c[TCommand::hSaveAttributes], &m_lastAttributesFolder);
    m_rightTabs->addTab(m_attributesTab, QStringLiteral("Image attributes"));
    // The Watermarks tab is shown first, though it is added second.
    m_rightTabs->setCurrentWidget(watermarks);
    addDockWidget(Qt::RightDockWidgetArea,
                  makeDock(QStringLiteral("dRight"), QStringLiteral("Watermarks"), m_rightTabs, this));
}

void TFrmMain::buildFilesDock()
{
    // The input pane's file list fills the bottom dock.
    addDockWidget(Qt::BottomDockWidgetArea,
                  makeDock(QStringLiteral("dFiles"), QStringLiteral("Files"), m_inputPane->filesPane(), this));
}
