#pragma once

#include "metadata/exifcatalogue.h"

#include <QDateTime>
#include <QString>

// The display value of a catalogued item, as written into the attribute
// document: coded values become their translated texts, the three dates
// become dates, exposure times "1/250", apertures "F2.8", the exposure bias
// "-0.33 eV", other reals two decimals; anything else is the decoded value.
// The APEX shutter speed and apertures are shown as times and f-numbers the
// way exiftool shows them, nonsense values included ("0", "Inf").
// Numbers use the current locale's decimal separator.
TVarValue formatExifValue(const TExifRec& rec);

// A metadata date "YYYY:MM:DD HH:MM:SS" read by character position without
// checking the separators; missing or non-numeric fields take 1900, 1, 1,
// 0, 0, 0 and a year up to 1900 becomes 1900, a month or day below 1 becomes 1.
// Invalid when a field is out of range (month 13, day 31 in April, hour 24).
QDateTime parseExifDate(const QString& text);

// "%.<decimals>f" in the current locale: its decimal separator and minus
// sign, never a group separator.
QString formatFixed(double value, int decimals);
