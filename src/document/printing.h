#pragma once

#include "platform/rect.h"

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class TWatermarkView;

// A printer's page in its device pixels: the printable area (where the
// painter's origin is), the whole sheet, and where the printable area starts
// on the sheet.
struct TPageGeometry {
    int pageWidth = 0;
    int pageHeight = 0;
    int physicalWidth = 0;
    int physicalHeight = 0;
    int offsetX = 0;
    int offsetY = 0;
};

// The geometry of a printer or PDF writer as its page layout gives it.
TPageGeometry pageGeometryOf(const QPagedPaintDevice& device);

// The rectangle a photo is fitted into: the printable area moved in by the
// sheet's margin scaled to the printable area, and ended twice that margin
// before its right and bottom edges (whole numbers, cut towards zero).
TRect printArea(const TPageGeometry& page);

// Where an output of that size lands: fitted into the area, proportions
// kept, centred. Empty for an empty output.
TRect printDestination(int outputWidth, int outputHeight, const TRect& area);

// The view's output with its visible watermarks over opaque white, stretched
// onto the painter's device into destination as an opaque copy. The
// selection is set aside meanwhile, so no selection frame can reach paper.
void paintToDevice(TWatermarkView& view, QPainter& painter, const TRect& destination);

// One page with the view's photo fitted into the print area of device,
// printed as one job; an empty view gives an empty page. False when the
// device cannot start the job.
bool printCurrentImage(TWatermarkView& view, QPagedPaintDevice& device);
