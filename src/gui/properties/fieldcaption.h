#pragma once

#include <QString>

class QLabel;
class QWidget;

// The caption beside a field, named after the field ("lb" + its name without
// a leading "_"), so that a language file can translate it and its hint
// (which the field shows too).
QLabel* fieldCaption(const QString& text, QWidget* field, QWidget* parent, const QString& hint = QString());
