#pragma once

#include <QString>
#include <QStringList>

class TWatermarkView;

// What the view's current output does to its watermarks, one note per
// watermark that lies wholly or partly outside the output or is empty on the
// photo ("watermark 2 lies outside the output"). N counts the watermark list
// from the top (the topmost watermark is 1), as the window lists them.
QStringList watermarkNotes(const TWatermarkView& view);

// The note for the watermark at that list position; empty when it is drawn whole.
QString watermarkNote(const TWatermarkView& view, int listPosition);
