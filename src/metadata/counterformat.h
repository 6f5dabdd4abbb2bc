#pragma once

#include <QString>

// Replaces every run of N "#" outside quotes by the number in decimal with at
// least N digits (leading zeros; a minus sign before the digits of a negative
// number; a longer number is never cut). Every quote character comes out as
// a double quote, every other character as it stands (a "%" included), and
// trailing white space is removed.
QString formatCounter(const QString& text, qint64 number);
