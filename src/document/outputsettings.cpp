/*
 * Copies a view's output options into a plain value and back, so that a worker's own view can be
 * set up to render as the user-interface view does. of() reads each option through its getter, and
 * applyTo() writes them back through the setters, with the four canvas margins and the fill going
 * in one call.
 */
#include "document/outputsettings.h"

#include "document/outputoptions.h"

TOutputSettings TOutputSettings::of(const TOutputOptions& options)
{
    TOutputSettings s;
    s.largeOnly = options.largeOnly();
    s.maintainAspectRatio = options.maintainAspectRatio();
    s.keepLongSide = options.keepLongSide();
    s.imageSize = options.imageSize();
    s.dropShadow = options.dropShadow();
    s.cropRatio = options.cropRatio();
    s.rotation = options.rotation();
    s.interpolationMode = options.interpolationMode();
    s.frameFile = options.frameFile();
    s.canvasLeft = options.canvasLeft();
    s.canvasTop = options.canvasTop();
    s.canvasRight = options.canvasRight();
    s.canvasBottom = options.canvasBottom();
    s.canvasFill = options.canvasFill();
    return s;
}

void TOutputSettings::applyTo(TOutputOptions& options) const
{
    options.setLargeOnly(largeOnly);
    options.setMaintainAspectRatio(maintainAspectRatio);
    options.setKeepLongSide(keepLongSide);
    options.setImageSize(imageSize);
    options.setDropShadow(dropShadow);
    options.setCropRatio(cropRatio);
    options.setRotation(rotation);
    options.setInterpolationMode(interpolationMode);
    options.setFrameFile(frameFile);
    // frameIndex has no option to go to here; a caller that wants a later frame sets it on the
    // renderer itself.
    options.setCanvas(canvasLeft, canvasTop, canvasRight, canvasBottom, canvasFill);
}
