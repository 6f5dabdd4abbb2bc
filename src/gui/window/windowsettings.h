#pragma once

#include "app/unreadablesettings.h"

#include <QObject>
#include <QString>

class QMainWindow;
class TCommands;
class TOptions;
struct TCommandLinePresets;

// The window's settings binding: the settings file read at the first show and
// written at exit, the window's geometry and panes, and the commands whose
// checked state is an option and the spin boxes whose value is one.
class TWindowSettings : public QObject {
    Q_OBJECT
public:
    TWindowSettings(QMainWindow& window, TOptions& options, TCommands& commands);

    // The command line's presets: filters switched on stay on whatever the
    // settings say; the destination wins over the saved one.
    void applyPresets(const TCommandLinePresets& presets);
    // The commands whose checked state is an option follow it both ways from now on.
    void bindToggles();
    // So do the spin boxes whose value is an option (the move step).
    void bindSpinBoxes();
    // Reads the settings file into the options; howToCount bounds the how-to chosen.
    TSettingsFileOutcome load(int howToCount);
    // How many times the settings file was read (once per show).
    int settingsLoads() const { return m_settingsLoads; }
    // Writes the options with the window's state at exit, unless the file
    // read could not be moved aside; a failure is shown.
    void save(const QString& inputFolder, int fileTypeIndex, const QString& watermarkFile);
    // The folder of the user's watermark files, made when missing.
    QString myWatermarksFolder() const;

    // The geometry and panes as last left; the first time, the whole screen
    // with the panes at widths their captions fit. Once per window.
    void restoreLayout(int fileStripHeight);
    void saveLayout();

private:
    QMainWindow& m_window;
    TOptions& m_options;
    TCommands& m_commands;
    int m_settingsLoads = 0;
    // The settings file could not be read nor moved aside: it is not written at exit.
    bool m_settingsFileKept = false;
    bool m_layoutRestored = false;
};
