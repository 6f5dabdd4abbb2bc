#pragma once

#include "watermark/interaction/screenmapping.h"

#include <QImage>
#include <QSize>

// The photo of the document at its output size, scaled for the screen.
struct TScaledPhoto {
    qint64 sourceKey = 0; // cacheKey of the output bitmap it was made from
    QImage image;         // premultiplied, at the screen size
};

// Smoothly scaled to size; premultiplied so that painting it is a plain copy.
// Opaque pictures scale as they are, without a full-size premultiplied copy.
TScaledPhoto scalePhoto(const QImage& bitmap, const QSize& size);

// The size of a picture shown at zoom, whole pixels.
QSize screenSize(const QSize& size, double zoom);
// The size a watermark's layer takes on screen (its location through the mapping).
QSize layerScreenSize(const TFloatRect& location, const TScreenMapping& mapping);

// Where the photo sits on screen: shrunk to fit the area (never enlarged)
// and centred when fit is on, else at zoom (1 is 100 %) scrolled by the
// scroll bars, and centred along a side that the area holds whole.
TScreenMapping viewMapping(const QSize& bitmap, const QSize& area, bool fit, int scrollX, int scrollY, double zoom = 1);

// The zoom steps of the wheel, MinZoom to MaxZoom.
constexpr double MinZoom = 0.1;
constexpr double MaxZoom = 8;
// The next step from zoom, notches up (positive, larger) or down; a zoom
// between steps (fit to the window) goes to its neighbour step first.
double zoomStep(double zoom, int notches);
