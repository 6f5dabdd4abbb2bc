/*
 * Sums the open widths and gaps, then folds from the row's end backward, skipping keepOpen, until
 * the row fits.
 */
#include "gui/properties/sectionfolding.h"

QList<bool> sectionsToFold(const QList<TSectionWidths>& sections, int available, int gap, int keepOpen)
{
    QList<bool> folded(sections.size(), false);
    int width = sections.isEmpty() ? 0 : gap * int(sections.size() - 1);
    for (const TSectionWidths& section : sections)
        width += section.open;
    // Three sections 100 wide open and 40 folded, with gap 2, take 304; with 250 available only
    // the last one folds, leaving 244.
    for (int i = int(sections.size()) - 1; i >= 0 && width > available; --i) {
        if (i == keepOpen)
            continue;
        folded[i] = true;
        width -= sections[i].open - sections[i].folded;
    }
    return folded;
}
