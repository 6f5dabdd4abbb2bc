#pragma once

#include <QString>

class QLabel;
class QWidget;

// A hint is a control's tool tip and the status line's text while the
// pointer is over it.
void setFieldHint(QWidget* field, const QString& text);

// The hint of a field with a caption: the caption keeps it (its language
// entry), the field shows it too.
void setCaptionHint(QLabel* caption, const QString& text);

// Whether the field shows its caption's hint, which is not its own to translate.
bool showsCaptionHint(const QWidget* field);
