#pragma once

#include <QString>

// The text forms of typed values inside our XML files. Readers are lenient in
// the ways hand-edited files need (surrounding white space, "," as decimal
// point) and fall back to the caller's default on anything else, so a damaged
// value never turns into a surprising number.

// Whole number in decimal with an optional sign; anything else (a fraction,
// an exponent, out of range, empty) gives defaultValue.
int parseXmlInteger(const QString& text, int defaultValue);
qint64 parseXmlInt64(const QString& text, qint64 defaultValue);

// By the first non-blank character, any case: T or Y is true, F or N is false;
// anything else (including "1", "0" and an empty text) gives defaultValue.
bool parseXmlBool(const QString& text, bool defaultValue);
QString formatXmlBool(bool value); // "True" or "False"

// "," is taken as "."; then a decimal number, exponent allowed. Infinity, NaN,
// out-of-range and unparsable texts give defaultValue.
double parseXmlFloat(const QString& text, double defaultValue);

// At most six significant digits: "10", "123.457", ".5", "1234570", "1E-7",
// "1.00000E12". The last digit is rounded from the exact binary value, ties
// to even. Non-finite values are written "0".
QString formatXmlFloat(double value);
