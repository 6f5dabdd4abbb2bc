/*
 * Moves texts both ways between a window's components and a language file: harvestWindowTexts
 * collects what the components show for the update, and applyLanguage writes a document's texts
 * back. Both walk windowComponents and key every text as "component.property", so the entry
 * harvestComponent writes is the same one applyComponent later reads. Caption, EditCaption and
 * Hint become plain Text entries. Column titles (C<column>), list lines (L<index>) and string
 * table pairs become Children entries. TLanguageShowFilter reapplies the current language document
 * to each dialog with a language section every time it is shown.
 */
#include "gui/languages/languageapplier.h"

#include "app/processvalues.h"
#include "gui/languages/componenttexts.h"
#include "gui/languages/translatablewindow.h"
#include "i18n/languagefile.h"
#include "i18n/languagestate.h"
#include "platform/busycursor.h"
#include "platform/xmldocument.h"

#include <QDialog>
#include <QEvent>
#include <QSet>

namespace {

// The properties every component is checked for, in this order, both when harvesting and when
// applying.
constexpr TTextProperty textProperties[] = {tpCaption, tpEditCaption, tpHint};

// Empty for a window no language file translates.
QString languageSection(const QObject* window)
{
    // The dynamic_cast gives null for a window not derived from TTranslatableWindow, which then
    // gets an empty section.
    const auto* translatable = dynamic_cast<const TTranslatableWindow*>(window);
    return translatable ? translatable->languageSection() : QString();
}

QString entryName(const QString& component, const QString& property)
{
    // For example, "btnOk" and "Caption" give "btnOk.Caption", which is the element name harvest
    // writes and apply reads.
    return component + QLatin1Char('.') + property;
}

void harvestComponent(QObject* c, QList<TTextEntry>& entries)
{
    const QString name = c->objectName();
    // A name starting with "_" marks a runtime component: only its EditCaption is written, and it
    // gets no columns, items or table.
    const bool runtime = name.startsWith(QLatin1Char('_'));
    for (TTextProperty property : textProperties) {
        // EditCaption is written for every component. Caption and Hint are written only for a
        // non-runtime component that is neither a toolbar nor a tool button showing a named
        // action.
        const bool written = property == tpEditCaption || (!runtime && !isToolBar(c) && !showsNamedAction(c));
        if (!written || !hasTextProperty(c, property))
            continue;
        const QString text = componentText(c, property);
        // A text equal to the component's name adds nothing. For example, a label named "Label1"
        // whose caption is "Label1" is left out.
        if (!text.isEmpty() && text != name)
            entries.append({entryName(name, textPropertyName(property)), TTextEntry::Text, text, {}});
    }
    if (runtime || isToolBar(c))
        return;
    QList<QPair<int, QString>> columns;
    // Columns are keyed by their own number, not their position. Columns 0 and 2 titled "Name" and
    // "Size" give Header children C0 and C2.
    if (componentColumns(c, &columns)) {
        TTextEntry header{entryName(name, QStringLiteral("Header")), TTextEntry::Children, {}, {}};
        for (const auto& [column, title] : columns)
            header.children.append({QStringLiteral("C%1").arg(column), title});
        entries.append(header);
    }
    QStringList lines;
    if (componentItems(c, &lines)) {
        TTextEntry items{entryName(name, QStringLiteral("Items")), TTextEntry::Children, {}, {}};
        for (int i = 0; i < lines.size(); ++i)
            items.children.append({QStringLiteral("L%1").arg(i), lines[i]});
        entries.append(items);
    }
    if (componentResource(c, &lines)) {
        TTextEntry table{entryName(name, QStringLiteral("Resource")), TTextEntry::Children, {}, {}};
        for (const QString& line : lines) {
            // Each line is split at its first "=". eq > 0 demands a non-empty key, and a key that
            // is not a valid XML name is dropped because it would become an element name.
            // "rsOk=OK" gives child rsOk with value OK, while "=x" and a line without "=" are left
            // out.
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq > 0 && TXmlDocument::isValidName(line.left(eq)))
                table.children.append({line.left(eq), line.mid(eq + 1)});
        }
        // The table entry is appended even when no line survived the filter.
        entries.append(table);
    }
}

void applyComponent(QObject* c, const TXmlNode& element)
{
    const QString name = c->objectName();
    for (TTextProperty property : textProperties) {
        if (!hasTextProperty(c, property))
            continue;
        const QString text = element.readString(entryName(name, textPropertyName(property)));
        // An empty text leaves the component's current text in place.
        if (!text.isEmpty())
            setComponentText(c, property, text);
    }
    QStringList lines;
    if (componentItems(c, &lines)) {
        if (const TXmlNode* items = element.nodeByName(entryName(name, QStringLiteral("Items")))) {
            // The element's children replace the whole list in their order, so the list's length
            // follows the file, not the component.
            lines.clear();
            for (int i = 0; i < items->nodeCount(); ++i)
                lines.append(items->nodes(i)->value());
            setComponentItems(c, lines);
        }
    }
    if (componentResource(c, &lines)) {
        if (const TXmlNode* table = element.nodeByName(entryName(name, QStringLiteral("Resource")))) {
            lines.clear();
            // The whole table is rebuilt as name=value lines from the children, so lines the
            // element lacks are gone afterwards.
            for (int i = 0; i < table->nodeCount(); ++i)
                lines.append(table->nodes(i)->name() + QLatin1Char('=') + table->nodes(i)->value());
            setComponentResource(c, lines);
        }
    }
    QList<QPair<int, QString>> columns;
    if (componentColumns(c, &columns)) {
        // Only the component's present columns are set. A Cn child with no matching column is
        // ignored, and a column with no Cn keeps its title.
        if (const TXmlNode* header = element.nodeByName(entryName(name, QStringLiteral("Header"))))
            for (const auto& column : columns)
                if (const TXmlNode* title = header->nodeByName(QStringLiteral("C%1").arg(column.first)))
                    setComponentColumn(c, column.first, title->value());
    }
}

} // namespace

TWindowTexts harvestWindowTexts(QWidget* window, bool mainWindow)
{
    TWindowTexts texts;
    texts.section = languageSection(window);
    // The main window's caption is not written, because the application title stands for it.
    texts.hasCaption = !mainWindow;
    texts.caption = window->windowTitle();
    QSet<QString> seen;
    for (QObject* component : windowComponents(window)) {
        const QString name = component->objectName();
        // Names are compared case-folded, so a later component whose name differs only in case is
        // skipped. A name that cannot form an element name once ".Hint" is appended is skipped as
        // well.
        if (seen.contains(name.toCaseFolded()) || !TXmlDocument::isValidName(entryName(name, QStringLiteral("Hint"))))
            continue;
        seen.insert(name.toCaseFolded());
        harvestComponent(component, texts.entries);
    }
    return texts;
}

void applyLanguage(const TXmlDocument& document, QWidget* window, bool mainWindow)
{
    beginBusy();
    // Only the main window takes General/Title, and it takes it as the application title. Other
    // windows take their element's Caption instead.
    if (mainWindow)
        if (const TXmlNode* general = document.root()->nodeByName(QStringLiteral("General")))
            if (const QString title = general->readString(QStringLiteral("Title")); !title.isEmpty())
                setApplicationTitle(title);
    if (const TXmlNode* element = findWindowElement(document, languageSection(window))) {
        const QString caption = element->readString(QStringLiteral("Caption"));
        if (!mainWindow && !caption.isEmpty())
            window->setWindowTitle(caption);
        for (QObject* component : windowComponents(window))
            applyComponent(component, *element);
    }
    endBusy();
}

bool TLanguageShowFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        const TXmlDocument* document = currentLanguageDocument();
        if (dialog && document && !languageSection(dialog).isEmpty())
            applyLanguage(*document, dialog, false);
    }
    // The event is never consumed; it always goes on to the base filter.
    return QObject::eventFilter(watched, event);
}
