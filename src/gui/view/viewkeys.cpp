/*
 * Makes one QShortcut on target for each entry of a key table and ties it to its command's
 * QAction: the shortcut follows the action's enabled state and triggers the action. The edit and
 * move tables go through the one template.
 */
#include "gui/view/viewkeys.h"

#include "gui/commands/commandtable.h"

#include <QAction>
#include <QShortcut>
#include <QWidget>

namespace {

struct TKeyBinding {
    const char* keys; // QKeySequence's portable text
    TCommand command;
};

// Redo answers two keys, each with a shortcut of its own.
const TKeyBinding editKeys[] = {
    {"Ctrl+Z", TCommand::hUndo}, {"Ctrl+Y", TCommand::hRedo}, {"Ctrl+Shift+Z", TCommand::hRedo},
    {"Ctrl+C", TCommand::hCopy}, {"Ctrl+X", TCommand::hCut},  {"Ctrl+V", TCommand::hPaste},
    {"Del", TCommand::hDelete},
};

const TKeyBinding moveKeys[] = {
    {"Left", TCommand::mvLeft},
    {"Right", TCommand::mvRight},
    {"Up", TCommand::mvUp},
    {"Down", TCommand::mvDown},
};

template <size_t N>
void bind(QWidget* target, TCommands& commands, const TKeyBinding (&bindings)[N])
{
    for (const TKeyBinding& binding : bindings) {
        QAction* command = commands[binding.command];
        auto* key = new QShortcut(QKeySequence(QString::fromLatin1(binding.keys)), target);
        // The shortcut is live only while the focus is in target or a child of it, so other panes
        // keep these keys.
        key->setContext(Qt::WidgetWithChildrenShortcut);
        key->setAutoRepeat(true);
        key->setEnabled(command->isEnabled());
        QObject::connect(command, &QAction::enabledChanged, key, &QShortcut::setEnabled);
        QObject::connect(key, &QShortcut::activated, command, &QAction::trigger);
    }
}

} // namespace

void bindEditKeys(QWidget* target, TCommands& commands)
{
    bind(target, commands, editKeys);
}

void bindMoveKeys(QWidget* target, TCommands& commands)
{
    bind(target, commands, moveKeys);
}
