#pragma once

#include <QList>

// The widths one section of the Properties page takes with its controls
// shown and folded.
struct TSectionWidths {
    int open = 0;
    int folded = 0;
};

// Which sections (in the order of the row) to fold so that the row fits into
// available, separated by gap: as few as it takes, the last ones first, and
// never keepOpen (the one the user unfolded last; -1 for none). Where even
// that is not enough all but keepOpen fold, and the row wraps.
QList<bool> sectionsToFold(const QList<TSectionWidths>& sections, int available, int gap, int keepOpen);
