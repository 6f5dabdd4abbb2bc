/*
 * Makes a field's caption label, buddied to the field and given the hint when there is one: a
 * field named "_borderSize" gets "lbBorderSize".
 */
#include "gui/properties/fieldcaption.h"

#include "gui/languages/fieldhint.h"

#include <QLabel>

QLabel* fieldCaption(const QString& text, QWidget* field, QWidget* parent, const QString& hint)
{
    QString name = field->objectName();
    if (name.startsWith(QLatin1Char('_')))
        name.remove(0, 1);
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("lb") + name.left(1).toUpper() + name.mid(1));
    label->setBuddy(field);
    if (!hint.isEmpty())
        setCaptionHint(label, hint);
    return label;
}
