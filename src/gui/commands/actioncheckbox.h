#pragma once

#include <QCheckBox>

class QAction;

// A check box that shows a checkable command: its caption, checked and
// enabled state follow the command, and a click invokes the command, so
// toggles and exclusive groups behave as from a menu.
class TActionCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TActionCheckBox(QAction* action, QWidget* parent = nullptr);
    QAction* action() const { return m_action; }

private:
    void follow();

    QAction* m_action;
};
