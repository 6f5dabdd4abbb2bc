#pragma once

#include <QString>

class QAction;
class QComboBox;
class QDoubleSpinBox;
class QMenu;
class QSpinBox;
class QToolButton;
class QValidator;
class QWidget;

// Small builders shared by the sections of the Properties page.

// An editable combo box of the numbers from first to last by step (step may
// be negative), showing start; typed text must be a whole number of the range.
QComboBox* numberCombo(const QString& name, int first, int last, int step, const QString& start, QWidget* parent);
// The same for real numbers (the angle): typed text must be a decimal number.
QComboBox* realCombo(const QString& name, int first, int last, int step, const QString& start, QWidget* parent);
// The combo's text as an integer, or fallback when it is not one.
int comboInteger(const QComboBox* combo, int fallback);
// The combo's text as a real number, or fallback when it is not one.
double comboReal(const QComboBox* combo, double fallback);
// True when the combo's text passes its validator (edits are applied only then).
bool comboAcceptable(const QComboBox* combo);

QSpinBox* spinEdit(const QString& name, int minimum, int maximum, int value, QWidget* parent);
QDoubleSpinBox* realSpinEdit(const QString& name, double minimum, double maximum, double value, QWidget* parent);

// A button that opens the menu (a colour or settings submenu); the button
// carries the submenu's name and caption, the menu the name + "Popup".
QToolButton* menuButton(const QString& name, QMenu* menu, QWidget* parent);
// A flat button carrying the command.
QToolButton* commandButton(QAction* action, QWidget* parent);
// A row "caption: widget" appended to the menu.
void addMenuRow(QMenu* menu, const QString& caption, QWidget* widget);
// The bold caption, in the theme's marking colour, of a colour submenu whose fill paints something.
void setHighlighted(QToolButton* button, bool on);
// The highlighted buttons under root take the colour of the palette now in use.
void refreshHighlighted(QWidget* root);
