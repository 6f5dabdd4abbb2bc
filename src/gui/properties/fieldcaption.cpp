#include "gui/properties/fieldcaption.h"

#include <QLabel>

QLabel* fieldCaption(const QString& text, QWidget* field, QWidget* parent)
{
    QString name = field->objectName();
    if (name.startsWith(QLatin1Char('_')))
        name.remove(0, 1);
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("lb") + name.left(1).toUpper() + name.mid(1));
    label->setBuddy(field);
    return label;
}
