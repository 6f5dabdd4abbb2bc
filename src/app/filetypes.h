#pragma once

#include <QStringList>

// The entries of "Files of type": at 0 "All image files (...)" with every
// extension below, then one "description (extensions)" entry per output
// format the program writes, in the order JPEG, TIFF, PNG, BMP. Extension
// lists are lower case, ";"-separated star-dot patterns, so an entry's text
// is also the input filter text (an extension matches when it is followed
// by ";" or ")").
QStringList fileTypeEntries();
