#pragma once

#include <QString>
#include <QStringList>

// Order of paths in the input list: digit runs compare by value and letters
// without regard to case, so "a2" sorts before "a10" and "B" next to "b",
// under every locale the process may run with, the C locale included.

// True when a collator with numeric, case-insensitive comparison works on
// this system (Qt built with ICU). Checked once per process.
bool naturalComparisonAvailable();

// Negative, zero or positive like a three-way comparison. Uses the collator
// when available, otherwise fallbackPathCompare. Paths equal to the collator
// but different as text are ordered by their plain text, so the order is total.
int naturalPathCompare(const QString& a, const QString& b);

// Order for systems without a natural collator: fewer separators in the
// folder part first, then the folder ignoring case, then the file name
// ignoring case (plain text breaks the remaining ties).
int fallbackPathCompare(const QString& a, const QString& b);

// Sorts in place with naturalPathCompare. Builds each collation key once,
// so long lists stay cheap.
void sortPathsNaturally(QStringList& paths);
