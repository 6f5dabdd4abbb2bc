#pragma once

#include "gui/window/theme.h"

#include <QObject>

class QAction;
class QActionGroup;
class QMenu;
class TOptions;

// The Theme submenu of Options: one radio entry per theme, in the order of
// TTheme's kinds. The option Theme holds the chosen position; setting it
// (the settings file does) chooses that entry as a click does, and a click
// sets it.
class TThemeMenu : public QObject {
    Q_OBJECT
public:
    // Adds the submenu to options and applies the theme the option names.
    TThemeMenu(QMenu* options, TOptions& settings, QObject* parent = nullptr);

    QList<QAction*> entries() const;
    const TTheme& theme() const { return m_theme; }

private:
    void choose(int position);

    TOptions& m_settings;
    TTheme m_theme;
    QActionGroup* m_group;
};
