#include "gui/window/windowsettings.h"

#include "app/commandline.h"
#include "app/mywatermarksfolder.h"
#include "app/options.h"
#include "app/processvalues.h"
#include "app/settingsfile.h"
#include "gui/commands/commandtable.h"
#include "gui/dialogs/messagedialog.h"
#include "gui/window/theme.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QDockWidget>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>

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

// Spin boxes, by object name, whose value is an option of the settings file.
const QList<QPair<QString, QString>> spinOptions = {
    {QStringLiteral("mvDelta"), TOptionName::moveDelta},
};

QString windowLayoutPath()
{
    return writableFolder() + QStringLiteral("window-layout.ini");
}

} // namespace

TWindowSettings::TWindowSettings(QMainWindow& window, TOptions& options, TCommands& commands)
    : QObject(&window)
    , m_window(window)
    , m_options(options)
    , m_commands(commands)
{}

void TWindowSettings::applyPresets(const TCommandLinePresets& presets)
{
    if (presets.recursive)
        m_options.setValue(TOptionName::recursive, true);
    if (presets.landscape)
        m_options.setValue(TOptionName::landscape, true);
    if (presets.portrait)
        m_options.setValue(TOptionName::portrait, true);
    if (!presets.destFolder.isEmpty())
        m_options.setValue(TOptionName::destFolder, presets.destFolder);
}

void TWindowSettings::bindToggles()
{
    for (const auto& [command, option] : toggleOptions) {
        QAction* action = m_commands[command];
        action->setChecked(m_options.boolValue(option));
        const QString key = option;
        connect(action, &QAction::toggled, this, [this, key](bool on) { m_options.setValue(key, on); });
    }
    connect(&m_options, &TOptions::changed, this, [this](const QString& name) {
        for (const auto& [command, option] : toggleOptions)
            if (option.compare(name, Qt::CaseInsensitive) == 0)
                m_commands[command]->setChecked(m_options.boolValue(option));
    });
}

void TWindowSettings::bindSpinBoxes()
{
    for (const auto& [name, option] : spinOptions) {
        auto* spin = m_window.findChild<QSpinBox*>(name);
        spin->setValue(m_options.integerValue(option));
        const QString key = option;
        connect(spin, &QSpinBox::valueChanged, this, [this, key](int value) { m_options.setValue(key, value); });
        connect(&m_options, &TOptions::changed, spin, [this, spin, key](const QString& changed) {
            if (key.compare(changed, Qt::CaseInsensitive) == 0)
                spin->setValue(m_options.integerValue(key));
        });
    }
}

TSettingsFileOutcome TWindowSettings::load(int howToCount)
{
    ++m_settingsLoads;
    TSettingsLoadContext context;
    context.howToCount = howToCount;
    context.themeCount = TTheme::count;
    const TSettingsFileOutcome outcome =
        readWindowSettings(settingsFilePath(), m_options, context, QDate::currentDate());
    m_settingsFileKept = !outcome.mayWriteSettings();
    return outcome;
}

void TWindowSettings::save(const QString& inputFolder, int fileTypeIndex, const QString& watermarkFile)
{
    // An unreadable settings file that could not be moved aside is the user's
    // only copy of those settings: this session's never replace it.
    if (m_settingsFileKept)
        return;
    m_options.setValue(TOptionName::lastInputFolder, inputFolder);
    m_options.setValue(TOptionName::fileType, fileTypeIndex);
    m_options.setValue(TOptionName::languageId, int(currentLanguageId()));
    const QString root = myWatermarksFolder();
    m_options.setValue(TOptionName::watermarkFile,
                       watermarkFile.startsWith(root) ? watermarkFile.mid(root.size()) : watermarkFile);
    QString error;
    if (!saveSettings(settingsFilePath(), m_options, &error))
        showMessageDialog(QStringLiteral("The settings could not be saved to %1: %2")
                              .arg(QDir::toNativeSeparators(settingsFilePath()), error),
                          mtError, mbOK, mrOk, &m_window);
}

QString TWindowSettings::myWatermarksFolder() const
{
    return ensureMyWatermarksFolder(m_options.textValue(TOptionName::myWatermarks));
}

void TWindowSettings::restoreLayout(int fileStripHeight)
{
    if (m_layoutRestored)
        return;
    m_layoutRestored = true;
    QSettings layout(windowLayoutPath(), QSettings::IniFormat);
    m_window.restoreGeometry(layout.value(QStringLiteral("geometry")).toByteArray());
    m_window.restoreState(layout.value(QStringLiteral("state")).toByteArray());
    if (layout.contains(QStringLiteral("geometry")))
        return;
    // First run: the whole screen, the panes at widths their tab captions fit.
    if (QScreen* where = m_window.screen())
        m_window.setGeometry(where->availableGeometry());
    m_window.setWindowState(m_window.windowState() | Qt::WindowMaximized);
    m_window.resizeDocks({m_window.findChild<QDockWidget*>(QStringLiteral("dLeft")),
                          m_window.findChild<QDockWidget*>(QStringLiteral("dRight"))},
                         {250, 360}, Qt::Horizontal);
    m_window.resizeDocks({m_window.findChild<QDockWidget*>(QStringLiteral("dFiles"))}, {fileStripHeight + 40},
                         Qt::Vertical);
}

void TWindowSettings::saveLayout()
{
    QSettings layout(windowLayoutPath(), QSettings::IniFormat);
    layout.setValue(QStringLiteral("geometry"), m_window.saveGeometry());
    layout.setValue(QStringLiteral("state"), m_window.saveState());
}
