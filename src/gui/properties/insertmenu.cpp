/*
 * Builds the Insert menu from three submenus, Misc, File and EXIF. Their items are rebuilt from
 * the macro tables each time the menu is about to show, and each item emits macroChosen with the
 * macro text built for its entry.
 */
#include "gui/properties/insertmenu.h"

#include "metadata/insertmacros.h"

TInsertMenu::TInsertMenu(QWidget* parent)
    : QMenu(QStringLiteral("Insert"), parent)
{
    setObjectName(QStringLiteral("mInsert"));
    m_misc = addMenu(QStringLiteral("Misc"));
    m_misc->setObjectName(QStringLiteral("_slMisc"));
    m_file = addMenu(QStringLiteral("File"));
    m_file->setObjectName(QStringLiteral("_slFile"));
    m_exif = addMenu(QStringLiteral("EXIF"));
    m_exif->setObjectName(QStringLiteral("_slEXIF"));
    // The lists are filled at run time; their captions are translated.
    m_misc->menuAction()->setObjectName(QStringLiteral("mInsertMisc"));
    m_file->menuAction()->setObjectName(QStringLiteral("mInsertFile"));
    m_exif->menuAction()->setObjectName(QStringLiteral("mInsertEXIF"));
    // Refilling on every opening picks up captions in the current language. The direct call fills
    // the lists once before the first opening.
    connect(this, &QMenu::aboutToShow, this, &TInsertMenu::refill);
    refill();
}

void TInsertMenu::refill()
{
    fillList(m_misc, miscMacroTable());
    fillList(m_file, fileMacroTable());
    fillList(m_exif, exifMacroTable());
}

void TInsertMenu::fillList(QMenu* list, const TMacroTable& table)
{
    // Clearing first keeps repeated openings from piling up duplicate items.
    list->clear();
    for (const TMacroTemplate& entry : table.entries) {
        QAction* item = list->addAction(macroCaption(entry));
        // Item names join the submenu's name and the entry's name, e.g. "_slMisc_" followed by
        // entry.name.
        item->setObjectName(list->objectName() + QLatin1Char('_') + entry.name);
        const QString macro = macroText(table.groupWord, entry);
        // The macro text is built once per refill and captured by value, so the item emits the
        // same string however often it is triggered.
        connect(item, &QAction::triggered, this, [this, macro] { emit macroChosen(macro); });
    }
}
