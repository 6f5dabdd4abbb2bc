/*
 * Mirrors one QAction in a check box. follow() copies the action's caption, checked state and
 * enabled state whenever the action emits changed or toggled, and a click is passed on to the
 * action's trigger.
 */
#include "gui/commands/actioncheckbox.h"

#include <QAction>

TActionCheckBox::TActionCheckBox(QAction* action, QWidget* parent)
    : QCheckBox(parent)
    , m_action(action)
{
    setObjectName(action->objectName() + QStringLiteral("Box"));
    setToolTip(action->toolTip());
    connect(action, &QAction::changed, this, &TActionCheckBox::follow);
    connect(action, &QAction::toggled, this, &TActionCheckBox::follow);
    // The box flipped itself on the click; the command decides what holds.
    connect(this, &QCheckBox::clicked, this, [this] {
        m_action->trigger();
        // Resyncs even when the trigger left the action's checked state unchanged, which undoes
        // the box's own flip.
        follow();
    });
    follow();
}

void TActionCheckBox::follow()
{
    setText(m_action->text());
    setChecked(m_action->isChecked());
    setEnabled(m_action->isEnabled());
}
