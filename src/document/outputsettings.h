#pragma once

#include "document/rotation.h"
#include "watermark/model/watermarkfill.h"

#include <QString>

class TOutputOptions;

// The output options of a view, copied on the thread that owns the view so
// that a view on a worker thread renders alike.
struct TOutputSettings {
    bool largeOnly = true;
    bool maintainAspectRatio = true;
    bool keepLongSide = false;
    QString imageSize;
    bool dropShadow = false;
    double cropRatio = 0;
    TRotation rotation = tr0;
    int interpolationMode = 5;
    QString frameFile;
    int canvasLeft = 0, canvasTop = 0, canvasRight = 0, canvasBottom = 0;
    TWatermarkFill canvasFill;
    // The frame of a multi-frame photo to show; of() leaves it 0, the first.
    int frameIndex = 0;

    static TOutputSettings of(const TOutputOptions& options);
    void applyTo(TOutputOptions& options) const;
};
