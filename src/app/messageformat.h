#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// Fills a message text of the string table ("Total time used: %.2d:%.2d:%.2d:%.3d")
// with typed arguments. The texts come from language files that anyone can
// edit, so they are interpreted here, never handed to printf: a directive
// without a matching argument is copied as it stands, and a directive whose
// type does not suit its argument shows the argument's plain text.
//
// Directives: "%" [index ":"] ["-"] [width] ["." [precision]] type, and "%%".
//   d  integer; the precision pads with leading zeros ("%.2d" of 5 is "05")
//   u  unsigned integer, like d
//   s  text; a precision cuts it
//   f  fixed, precision decimals (2 when absent, 0 for a bare ".")
//   n  like f with the locale's thousands separators
//   e, g, x: scientific, general, hexadecimal
// The width pads with spaces on the left ("-": on the right). Numbers use the
// decimal point and group separator of the default QLocale.
QString formatMessage(const QString& pattern, const QList<QVariant>& arguments);
