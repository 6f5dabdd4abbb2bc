#pragma once

#include <QSize>

class TWatermark;

// How a watermark's layer sits on the output it is drawn over. A free
// watermark keeps its place in output pixels, so a smaller output (a lower
// percentage, a crop, another photo) may cut it or leave it out; a text whose
// macros expand to nothing on a photo draws nothing there. Both would pass
// without a word otherwise.
enum TWatermarkFit {
    wfInside,
    wfPartlyOutside,
    wfOutside,
    wfEmpty, // no picture on this photo
};

TWatermarkFit watermarkFit(const TWatermark& watermark, const QSize& output);
