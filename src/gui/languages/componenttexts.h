#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QComboBox;
class QObject;
class QWidget;

// The translatable texts of one component of a window, whatever its widget
// class: the language files' properties Caption, EditCaption and Hint, the
// list lines (Items), the column titles (Header) and a string table
// (Resource). Each text property is read and written through one place, so
// every panel's widgets translate without code of their own.
//
//   Caption      action text, menu title, button, label, group box, dock and
//                tab-page caption (the page's tab in its tab widget)
//   Hint         an action's status tip, a widget's tool tip, a page's tab tip
//   EditCaption  a spin box's prefix
//   Items        the lines of a combo box (not of a font list)
//   Header       visible column titles of a tree or table view with a header
//   Resource     "key=text" lines of an object with a "resource" property

enum TTextProperty { tpCaption, tpEditCaption, tpHint };

// "Caption", "EditCaption", "Hint".
QString textPropertyName(TTextProperty property);

// The components of a window in creation order: its named descendants
// (widgets, actions, menus and plain objects, the widgets of its menu items
// too) that belong to it rather than to a window of their own, Qt's
// internal parts ("qt_...") left out.
QList<QObject*> windowComponents(QWidget* window);

bool hasTextProperty(QObject* component, TTextProperty property);
QString componentText(QObject* component, TTextProperty property);
void setComponentText(QObject* component, TTextProperty property, const QString& text);

// A tool button showing an action that is itself a component: the action
// carries the texts.
bool showsNamedAction(QObject* component);
bool isToolBar(QObject* component);

// A list the program fills itself (numbers, the installed fonts): its lines
// are values, not words, and no language file holds them.
void markComputedItems(QComboBox* combo);
// Items: the lines, or false when the component has no such list.
bool componentItems(QObject* component, QStringList* lines);
// Replaces existing lines in place; the selected entry stays selected.
void setComponentItems(QObject* component, const QStringList& lines);

// Header: (column index, title) of the visible columns; false without a shown header.
bool componentColumns(QObject* component, QList<QPair<int, QString>>* columns);
void setComponentColumn(QObject* component, int column, const QString& title);

// Resource.
bool componentResource(QObject* component, QStringList* lines);
void setComponentResource(QObject* component, const QStringList& lines);
