/*
 * Sets a hint as both tool tip and status tip. A field that shows its caption's hint is marked, so
 * the translation code leaves that hint to the label's entry.
 */
#include "gui/languages/fieldhint.h"

#include <QLabel>
#include <QVariant>

namespace {

const char* const captionHintProperty = "_captionHint";

} // namespace

void setFieldHint(QWidget* field, const QString& text)
{
    field->setToolTip(text);
    field->setStatusTip(text);
}

void setCaptionHint(QLabel* caption, const QString& text)
{
    setFieldHint(caption, text);
    if (QWidget* field = caption->buddy()) {
        setFieldHint(field, text);
        // showsCaptionHint reads this flag; hintOf and setHint then skip the field's own hint.
        field->setProperty(captionHintProperty, true);
    }
}

bool showsCaptionHint(const QWidget* field)
{
    return field->property(captionHintProperty).toBool();
}
