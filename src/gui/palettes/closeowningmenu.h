#pragma once

#include <QMenu>
#include <QWidget>

// A palette shown inside a drop-down menu closes it once a pick is made, as a
// menu item would; on a panel it stays.
inline void closeOwningMenu(QWidget* widget)
{
    if (auto* menu = qobject_cast<QMenu*>(widget->parentWidget()))
        menu->close();
}
