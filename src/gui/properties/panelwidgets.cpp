/*
 * Helpers that build the panel's controls: editable number combos with validators, readers that
 * parse their text with a fallback, spin boxes, menu and command tool buttons, labelled rows
 * inside menus, and the bold coloured highlight of a menu button. setHighlighted records its state
 * in a dynamic property, which is what lets refreshHighlighted find and redraw the marked buttons
 * later.
 */
#include "gui/properties/panelwidgets.h"

#include "gui/languages/componenttexts.h"
#include "gui/properties/fieldcaption.h"
#include "gui/window/theme.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>
#include <QWidgetAction>

namespace {

// A dynamic property holding the highlight state, so that refreshHighlighted can find marked
// buttons.
const char* const highlightedProperty = "_highlighted";

QComboBox* listCombo(const QString& name, int first, int last, int step, const QString& start, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    // Typed values are not added to the list, so the list keeps only the generated steps.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // The sign of step sets the direction: (100, 0, -5) gives 100, 95, … 0, and (22, 102, 4) gives
    // 22, 26, … 102.
    for (int value = first; step > 0 ? value <= last : value >= last; value += step)
        combo->addItem(QString::number(value));
    combo->setEditText(start);
    combo->setMinimumContentsLength(4);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMaxVisibleItems(12);
    markComputedItems(combo);
    return combo;
}

} // namespace

QComboBox* numberCombo(const QString& name, int first, int last, int step, const QString& start, QWidget* parent)
{
    QComboBox* combo = listCombo(name, first, last, step, start, parent);
    // min/max puts the bounds in order for descending lists, so (100, 0) gives a range of 0..100.
    combo->setValidator(new QIntValidator(std::min(first, last), std::max(first, last), combo));
    return combo;
}

QComboBox* realCombo(const QString& name, int first, int last, int step, const QString& start, QWidget* parent)
{
    QComboBox* combo = listCombo(name, first, last, step, start, parent);
    // These bounds do not depend on first and last, so values outside the listed range can be
    // typed.
    auto* validator = new QDoubleValidator(-100000, 100000, 4, combo);
    validator->setNotation(QDoubleValidator::StandardNotation);
    // The angle is written with a decimal point whatever the language.
    validator->setLocale(QLocale::c());
    combo->setValidator(validator);
    return combo;
}

int comboInteger(const QComboBox* combo, int fallback)
{
    bool ok = false;
    // Surrounding spaces are ignored. Empty text, or text that is not a whole number such as
    // "12.5", returns fallback.
    const int value = combo->currentText().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

double comboReal(const QComboBox* combo, double fallback)
{
    bool ok = false;
    const double value = combo->currentText().trimmed().toDouble(&ok);
    return ok ? value : fallback;
}

bool comboAcceptable(const QComboBox* combo)
{
    QString text = combo->currentText();
    int position = 0;
    // The text is copied because validate may change its argument. A combo without a validator is
    // always acceptable.
    return !combo->validator() || combo->validator()->validate(text, position) == QValidator::Acceptable;
}

QSpinBox* spinEdit(const QString& name, int minimum, int maximum, int value, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    return spin;
}

QDoubleSpinBox* realSpinEdit(const QString& name, double minimum, double maximum, double value, QWidget* parent)
{
    auto* spin = new QDoubleSpinBox(parent);
    spin->setObjectName(name);
    spin->setDecimals(2);
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    return spin;
}

QToolButton* menuButton(const QString& name, QMenu* menu, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    // The menu is named after its button, e.g. "mOutline" gives "mOutlinePopup".
    menu->setObjectName(name + QStringLiteral("Popup"));
    button->setText(menu->title());
    button->setMenu(menu);
    // A click anywhere on the button opens the menu; there is no separate arrow.
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    return button;
}

QToolButton* commandButton(QAction* action, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    // Commands that have an icon show just the icon; the others show their text.
    button->setToolButtonStyle(action->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    return button;
}

void addMenuRow(QMenu* menu, const QString& caption, QWidget* widget)
{
    auto* row = new QWidget(menu);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(24, 2, 8, 2);
    QLabel* label = fieldCaption(caption, widget, row);
    label->setMinimumWidth(60);
    layout->addWidget(label);
    // The field moves from the parent it was created with into the row, which the menu then shows
    // through a QWidgetAction.
    widget->setParent(row);
    layout->addWidget(widget, 1);
    auto* holder = new QWidgetAction(menu);
    holder->setDefaultWidget(row);
    menu->addAction(holder);
}

void setHighlighted(QToolButton* button, bool on)
{
    button->setProperty(highlightedProperty, on);
    QFont font = button->font();
    font.setBold(on);
    button->setFont(font);
    // Only the caption's colour is the button's own: the rest follows the theme.
    QPalette palette;
    if (on)
        palette.setColor(QPalette::ButtonText, markedTextColor(button->palette()));
    button->setPalette(palette);
}

void refreshHighlighted(QWidget* root)
{
    // The caption colour is worked out again from each marked button's current palette.
    for (QToolButton* button : root->findChildren<QToolButton*>())
        if (button->property(highlightedProperty).toBool())
            setHighlighted(button, true);
}
