#pragma once

#include <QString>

class QLabel;
class QWidget;

// The caption beside a field, named after the field ("lb" + its name without
// a leading "_"), so that a language file can translate it.
QLabel* fieldCaption(const QString& text, QWidget* field, QWidget* parent);
