#pragma once

#include <QDateTime>
#include <QString>

// The age at photoDate of someone born at birthDate, written by pattern:
// outside quotes, runs of y become the years, of mm or longer the total
// months, of m the months, of dd or longer the total days, of d the days;
// then every quote character is removed. Days that come out negative borrow
// the length of the photo date's month. An invalid date gives an empty text.
QString formatAge(const QString& pattern, const QDateTime& photoDate, const QDateTime& birthDate);
