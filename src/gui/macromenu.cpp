/*
 * Builds the Insert menu's macro submenus from three macro tables, one submenu per group, in the
 * order Misc, File, EXIF. Each entry becomes an action that passes the entry's full macro text to
 * the caller's callback.
 */
#include "gui/macromenu.h"

#include "metadata/insertmacros.h"

#include <QMenu>

void fillMacroMenu(QMenu* menu, const std::function<void(const QString&)>& chosen)
{
    const QList<QPair<QString, const TMacroTable*>> groups = {
        {QStringLiteral("Misc"), &miscMacroTable()},
        {QStringLiteral("File"), &fileMacroTable()},
        {QStringLiteral("EXIF"), &exifMacroTable()},
    };
    for (const auto& [caption, table] : groups) {
        QMenu* group = menu->addMenu(caption);
        group->setObjectName(QStringLiteral("_sl") + caption);
        for (const TMacroTemplate& entry : table->entries) {
            const QString macro = macroText(table->groupWord, entry);
            // The lambda holds its own copies of chosen and macro, so it stays valid after this
            // call returns. Using menu as the context object ends the connection when the menu is
            // destroyed.
            group->addAction(macroCaption(entry), menu, [chosen, macro] { chosen(macro); });
        }
    }
}
