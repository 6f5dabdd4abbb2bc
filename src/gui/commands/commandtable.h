#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QActionGroup;
class QWidget;

// How invoking a command changes its checked state.
enum TCommandKind {
    ckPlain,     // no check state
    ckToggle,    // flips itself
    ckRadio,     // checking one unchecks the others of its group
    ckExclusive, // at most one of the group checked; invoking the checked one unchecks it
};

// One row of the command table.
struct TCommandDescription {
    const char* name;
    const char* caption;
    const char* shortcut; // in QKeySequence's portable text; empty for none
    TCommandKind kind = ckPlain;
    int group = 0;        // radio and exclusive groups
    bool checked = false; // the state at start
    int glyph = -1;       // toolbar picture, -1 for none
};

// Every command of the main window, grouped by category.
const QList<TCommandDescription>& commandTable();

// The commands as actions, made once from the table and owned by the window.
class TCommands : public QObject {
    Q_OBJECT
public:
    explicit TCommands(QWidget* window);

    // The action of that name; aborts on an unknown name, which is a programming error.
    QAction* operator[](const QString& name) const;
    QAction* find(const QString& name) const { return m_actions.value(name); }
    const QList<QAction*>& all() const { return m_list; }
    // The shortcut the table gives the command.
    QString tableShortcut(const QString& name) const;

private:
    QHash<QString, QAction*> m_actions;
    QList<QAction*> m_list;
    QHash<QString, const TCommandDescription*> m_rows;
    QHash<int, QActionGroup*> m_groups;
};
