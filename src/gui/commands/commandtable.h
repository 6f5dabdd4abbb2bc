#pragma once

#include "gui/commands/command.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <array>

class QAction;
class QActionGroup;
class QWidget;

// How invoking a command changes its checked state.
enum class TCommandKind {
    plain,     // no check state
    toggle,    // flips itself
    exclusive, // at most one of the group checked; invoking the checked one unchecks it
};

// One row of the command table.
struct TCommandDescription {
    TCommand command;
    const char* name; // the action's objectName, as settings and language files know it
    const char* caption;
    const char* shortcut; // in QKeySequence's portable text; empty for none
    TCommandKind kind = TCommandKind::plain;
    int group = 0;        // exclusive groups
    bool checked = false; // the state at start
    int glyph = -1;       // toolbar picture, -1 for none
};

// Every command of the main window, grouped by category.
const QList<TCommandDescription>& commandTable();
// The command's row of the table.
const TCommandDescription& commandDescription(TCommand command);

// The commands as actions, made once from the table and owned by the window.
class TCommands : public QObject {
    Q_OBJECT
public:
    explicit TCommands(QWidget* window);

    QAction* operator[](TCommand command) const { return m_actions[std::size_t(command)]; }

private:
    std::array<QAction*, commandCount> m_actions{};
    QHash<int, QActionGroup*> m_groups;
};
