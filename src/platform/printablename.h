#pragma once

#include <QString>

// A file name or path as one printable line: control characters (a newline,
// a tab, an escape sequence that would redraw the terminal) become visible
// escapes such as "\n", "\t" or "\x1b", and a backslash becomes "\\" so the
// escapes stay unambiguous. Other text is left as it is.
QString printableName(const QString& name);
