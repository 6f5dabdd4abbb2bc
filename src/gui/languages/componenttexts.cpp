/*
 * Reads and writes the translatable texts of any widget, action or menu through a few helpers
 * chosen by qobject_cast, so the language code handles every component the same way.
 * windowComponents picks the named objects a window owns. hasTextProperty, componentText and
 * setComponentText dispatch Caption, EditCaption and Hint, while the item, column and resource
 * functions cover combo lines, header titles and string tables. A caption longer than its limit is
 * shown cut. Its whole text is kept in a dynamic property and shown as a tool tip, so reading the
 * caption back gives the language file's text rather than the cut one.
 */
#include "gui/languages/componenttexts.h"

#include "gui/languages/captionelision.h"
#include "gui/languages/fieldhint.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace {

// The window a component belongs to: its own for widgets, the nearest
// widget ancestor's for actions and plain objects. A popup menu is a window
// of its own to Qt but part of the window that holds it, and so are the
// widgets of its items.
QWidget* owningWindow(QObject* object)
{
    // For an action inside a popup menu, the menu's window() is the menu itself, so the walk goes
    // on to the menu's parent and yields the window that holds the menu.
    for (QObject* o = object; o; o = o->parent())
        if (auto* widget = qobject_cast<QWidget*>(o); widget && !qobject_cast<QMenu*>(widget->window()))
            return widget->window();
    // No ancestor widget outside a menu: the object belongs to no window, and windowComponents
    // drops it.
    return nullptr;
}

// A page of a tab widget and its position there.
QTabWidget* pageTabs(QObject* component, int* index)
{
    // A tab widget keeps its pages in an internal stacked widget, so the chain runs page, stack,
    // then tab widget.
    auto* page = qobject_cast<QWidget*>(component);
    auto* stack = page ? qobject_cast<QStackedWidget*>(page->parentWidget()) : nullptr;
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    const int at = tabs ? tabs->indexOf(page) : -1;
    // *index is written only when component really is a page of that tab widget.
    if (at < 0)
        return nullptr;
    *index = at;
    return tabs;
}

QHeaderView* shownHeader(QObject* component)
{
    QHeaderView* header = nullptr;
    if (auto* tree = qobject_cast<QTreeView*>(component))
        header = tree->header();
    else if (auto* table = qobject_cast<QTableView*>(component))
        header = table->horizontalHeader();
    // A hidden header, or one without a model, counts as none, so Header is offered only for
    // titles the user can see.
    return header && !header->isHidden() && header->model() ? header : nullptr;
}

const char* const computedItemsProperty = "_computedItems";

QComboBox* textCombo(QObject* component)
{
    // Font lists and combos marked by markComputedItems hold values, not words, so they get no
    // Items.
    if (qobject_cast<QFontComboBox*>(component) || component->property(computedItemsProperty).toBool())
        return nullptr;
    return qobject_cast<QComboBox*>(component);
}

// The whole text of a caption shown cut short (see captionelision.h), kept
// so that the update writes what the language file says, not the cut.
const char* const fullCaptionProperty = "_fullCaption";

// The first matching kind decides, in the same order setCaption writes, so reading and writing
// touch the same text.
QString shownCaption(QObject* c)
{
    int tab = 0;
    if (auto* action = qobject_cast<QAction*>(c))
        return action->text();
    if (auto* menu = qobject_cast<QMenu*>(c))
        return menu->title();
    if (auto* button = qobject_cast<QAbstractButton*>(c))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(c))
        return label->text();
    if (auto* group = qobject_cast<QGroupBox*>(c))
        return group->title();
    if (auto* dock = qobject_cast<QDockWidget*>(c))
        return dock->windowTitle();
    if (QTabWidget* tabs = pageTabs(c, &tab))
        return tabs->tabText(tab);
    return {};
}

// These must be the metrics setCaption cuts with, or captionOf's comparison of the cut text fails.
// A tab's caption is drawn by the tab bar, and an action has a font of its own.
QFontMetrics captionMetrics(QObject* c)
{
    int tab = 0;
    if (auto* action = qobject_cast<QAction*>(c))
        return QFontMetrics(action->font());
    if (QTabWidget* tabs = pageTabs(c, &tab))
        return tabs->tabBar()->fontMetrics();
    if (auto* widget = qobject_cast<QWidget*>(c))
        return widget->fontMetrics();
    return QFontMetrics(QApplication::font());
}

// A word-wrapped label breaks a long text into lines instead of widening.
bool wrapsItsCaption(QObject* c)
{
    // Word-wrapped labels are never cut, whatever their length.
    auto* label = qobject_cast<QLabel*>(c);
    return label && label->wordWrap();
}

int captionLimit(QObject* c)
{
    // Any tool bar among the ancestors applies the shorter limit of 32 characters instead of 60.
    for (QObject* o = c; o; o = o->parent())
        if (qobject_cast<QToolBar*>(o))
            return kMaxToolBarCaptionCharacters;
    return kMaxCaptionCharacters;
}

QString captionOf(QObject* c)
{
    const QString shown = shownCaption(c);
    const QString full = c->property(fullCaptionProperty).toString();
    // The stored full text is returned only if cutting it again gives exactly what is shown. For
    // example, an 80-character caption shown as 59 characters plus an ellipsis reads back as all
    // 80. If other code has set a different text since, the shown text wins.
    return !full.isEmpty() && elidedCaption(full, captionMetrics(c), captionLimit(c)) == shown ? full : shown;
}

// The whole caption as the tool tip of what shows it cut (tip empty: no
// longer cut). A tip of another origin (a hint) is left alone.
void setCaptionTip(QObject* c, const QString& previousTip, const QString& tip)
{
    // A tip is ours when it is empty or still equals the full caption set last time; anything else
    // is a hint and is left alone.
    const auto ours = [&previousTip](const QString& current) { return current.isEmpty() || current == previousTip; };
    int tab = 0;
    if (auto* action = qobject_cast<QAction*>(c)) {
        // An action's tool tip is its text unless set: compare what was set.
        if (!previousTip.isEmpty() && action->toolTip() != previousTip)
            return;
        action->setToolTip(tip);
        // Menus do not show their actions' tool tips unless told to, so each menu holding the
        // action turns them on once a tip exists.
        for (QObject* shower : action->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(shower); menu && !tip.isEmpty())
                menu->setToolTipsVisible(true);
    } else if (auto* menu = qobject_cast<QMenu*>(c)) {
        // A menu's tool tip lives on its menuAction, which is where the menu shows as an item.
        if (previousTip.isEmpty() || menu->menuAction()->toolTip() == previousTip)
            menu->menuAction()->setToolTip(tip);
    } else if (QTabWidget* tabs = pageTabs(c, &tab)) {
        if (ours(tabs->tabToolTip(tab)))
            tabs->setTabToolTip(tab, tip);
    } else if (auto* widget = qobject_cast<QWidget*>(c)) {
        if (ours(widget->toolTip()))
            widget->setToolTip(tip);
    }
}

void setCaption(QObject* c, const QString& text)
{
    const QFontMetrics metrics = captionMetrics(c);
    // Each caption is cut to the limit of its place: 60 characters, or 32 inside a tool bar.
    const QString shown = wrapsItsCaption(c) ? text : elidedCaption(text, metrics, captionLimit(c));
    // A tool button shows an action's icon text: cut shorter than in a menu.
    const QString onButton =
        qobject_cast<QAction*>(c) ? elidedCaption(text, metrics, kMaxToolBarCaptionCharacters) : text;
    const QString previousTip = c->property(fullCaptionProperty).toString();
    // The full text is kept only while something is cut; an invalid QVariant removes the dynamic
    // property.
    c->setProperty(fullCaptionProperty, shown == text && onButton == text ? QVariant() : QVariant(text));
    int tab = 0;
    if (auto* action = qobject_cast<QAction*>(c)) {
        action->setText(shown);
        // An empty icon text makes the action derive it from its text again, as it does when no
        // icon text is set.
        action->setIconText(onButton == text ? QString() : onButton);
    } else if (auto* menu = qobject_cast<QMenu*>(c))
        menu->setTitle(shown);
    else if (auto* button = qobject_cast<QAbstractButton*>(c))
        button->setText(shown);
    else if (auto* label = qobject_cast<QLabel*>(c))
        label->setText(shown);
    else if (auto* group = qobject_cast<QGroupBox*>(c))
        group->setTitle(shown);
    else if (auto* dock = qobject_cast<QDockWidget*>(c))
        dock->setWindowTitle(shown);
    else if (QTabWidget* tabs = pageTabs(c, &tab))
        tabs->setTabText(tab, shown);
    // When the caption is cut, its whole text becomes the tip. When an earlier caption was cut and
    // this one is not, the tip is cleared, but only while it is still the one set before.
    const bool cut = shown != text || onButton != text;
    if (cut || !previousTip.isEmpty())
        setCaptionTip(c, previousTip, cut ? text : QString());
}

bool hasCaption(QObject* c)
{
    int tab = 0;
    return qobject_cast<QAction*>(c) || qobject_cast<QMenu*>(c) || qobject_cast<QAbstractButton*>(c)
           || qobject_cast<QLabel*>(c) || qobject_cast<QGroupBox*>(c) || qobject_cast<QDockWidget*>(c)
           || pageTabs(c, &tab);
}

// A field that shows its caption's hint reports none, since that hint belongs to the label's
// entry.
QString hintOf(QObject* c)
{
    int tab = 0;
    if (auto* action = qobject_cast<QAction*>(c))
        return action->statusTip();
    if (QTabWidget* tabs = pageTabs(c, &tab))
        return tabs->tabToolTip(tab);
    if (auto* widget = qobject_cast<QWidget*>(c))
        return showsCaptionHint(widget) ? QString() : widget->toolTip();
    return {};
}

void setHint(QObject* c, const QString& text)
{
    int tab = 0;
    if (auto* action = qobject_cast<QAction*>(c))
        action->setStatusTip(text);
    else if (QTabWidget* tabs = pageTabs(c, &tab))
        tabs->setTabToolTip(tab, text);
    else if (auto* label = qobject_cast<QLabel*>(c); label && label->buddy())
        setCaptionHint(label, text);
    else if (auto* widget = qobject_cast<QWidget*>(c); widget && !showsCaptionHint(widget))
        setFieldHint(widget, text);
}

} // namespace

QString textPropertyName(TTextProperty property)
{
    switch (property) {
    case tpCaption:
        return QStringLiteral("Caption");
    case tpEditCaption:
        return QStringLiteral("EditCaption");
    case tpHint:
        return QStringLiteral("Hint");
    }
    // Reached only for a value outside the enum.
    return {};
}

QList<QObject*> windowComponents(QWidget* window)
{
    QList<QObject*> result;
    for (QObject* object : window->findChildren<QObject*>()) {
        const QString name = object->objectName();
        // Unnamed objects, Qt's internal parts and anything belonging to another window (such as a
        // dialog parented here) are skipped.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || owningWindow(object) != window)
            continue;
        result.append(object);
    }
    return result;
}

bool hasTextProperty(QObject* component, TTextProperty property)
{
    switch (property) {
    case tpCaption:
        return hasCaption(component);
    case tpEditCaption:
        return qobject_cast<QSpinBox*>(component) || qobject_cast<QDoubleSpinBox*>(component);
    case tpHint:
        // Every widget and action can take a hint, menus included, since they are widgets.
        return qobject_cast<QAction*>(component) || qobject_cast<QWidget*>(component);
    }
    return false;
}

QString componentText(QObject* component, TTextProperty property)
{
    switch (property) {
    case tpCaption:
        return captionOf(component);
    case tpEditCaption:
        if (auto* whole = qobject_cast<QSpinBox*>(component))
            return whole->prefix();
        if (auto* real = qobject_cast<QDoubleSpinBox*>(component))
            return real->prefix();
        return {};
    case tpHint:
        return hintOf(component);
    }
    return {};
}

void setComponentText(QObject* component, TTextProperty property, const QString& text)
{
    switch (property) {
    case tpCaption:
        setCaption(component, text);
        break;
    case tpEditCaption:
        if (auto* whole = qobject_cast<QSpinBox*>(component))
            whole->setPrefix(text);
        else if (auto* real = qobject_cast<QDoubleSpinBox*>(component))
            real->setPrefix(text);
        break;
    case tpHint:
        setHint(component, text);
        break;
    }
}

bool showsNamedAction(QObject* component)
{
    auto* button = qobject_cast<QToolButton*>(component);
    // Such a button takes its texts from the action, which is a component of its own.
    return button && button->defaultAction() && !button->defaultAction()->objectName().isEmpty();
}

bool isToolBar(QObject* component)
{
    return qobject_cast<QToolBar*>(component) != nullptr;
}

void markComputedItems(QComboBox* combo)
{
    combo->setProperty(computedItemsProperty, true);
}

bool componentItems(QObject* component, QStringList* lines)
{
    QComboBox* combo = textCombo(component);
    if (!combo)
        return false;
    lines->clear();
    for (int i = 0; i < combo->count(); ++i)
        lines->append(combo->itemText(i));
    return true;
}

void setComponentItems(QObject* component, const QStringList& lines)
{
    if (QComboBox* combo = textCombo(component)) {
        // Lines of another program version beyond the list's own are ignored,
        // so the entries and the data they carry stay as they are.
        const int count = std::min(combo->count(), int(lines.size()));
        for (int i = 0; i < count; ++i)
            combo->setItemText(i, lines[i]);
    }
}

bool componentColumns(QObject* component, QList<QPair<int, QString>>* columns)
{
    QHeaderView* header = shownHeader(component);
    if (!header)
        return false;
    columns->clear();
    QAbstractItemModel* model = header->model();
    // Hidden sections are skipped, but each entry keeps its model column index, so
    // setComponentColumn writes back to the same column.
    for (int column = 0; column < model->columnCount(); ++column)
        if (!header->isSectionHidden(column))
            columns->append({column, model->headerData(column, Qt::Horizontal).toString()});
    return true;
}

void setComponentColumn(QObject* component, int column, const QString& title)
{
    // The title changes only if the model accepts header data; QAbstractItemModel's default
    // setHeaderData refuses it.
    if (QHeaderView* header = shownHeader(component))
        header->model()->setHeaderData(column, Qt::Horizontal, title);
}

bool componentResource(QObject* component, QStringList* lines)
{
    const QVariant value = component->property("resource");
    // Only a property of type QStringList counts as a string table; any other value or a missing
    // property gives false.
    if (value.typeId() != QMetaType::QStringList)
        return false;
    *lines = value.toStringList();
    return true;
}

void setComponentResource(QObject* component, const QStringList& lines)
{
    component->setProperty("resource", lines);
}
