#include "document/outputsettings.h"

#include "document/watermarkview.h"

TOutputSettings TOutputSettings::of(const TWatermarkView& view)
{
    TOutputSettings s;
    s.largeOnly = view.largeOnly();
    s.maintainAspectRatio = view.maintainAspectRatio();
    s.keepLongSide = view.keepLongSide();
    s.imageSize = view.imageSize();
    s.dropShadow = view.dropShadow();
    s.cropRatio = view.cropRatio();
    s.rotation = view.rotation();
    s.interpolationMode = view.interpolationMode();
    s.frameFile = view.frameFile();
    s.canvasLeft = view.canvasLeft();
    s.canvasTop = view.canvasTop();
    s.canvasRight = view.canvasRight();
    s.canvasBottom = view.canvasBottom();
    s.canvasFill = view.canvasFill();
    return s;
}

void TOutputSettings::applyTo(TWatermarkView& view) const
{
    view.setLargeOnly(largeOnly);
    view.setMaintainAspectRatio(maintainAspectRatio);
    view.setKeepLongSide(keepLongSide);
    view.setImageSize(imageSize);
    view.setDropShadow(dropShadow);
    view.setCropRatio(cropRatio);
    view.setRotation(rotation);
    view.setInterpolationMode(interpolationMode);
    view.setFrameFile(frameFile);
    view.setCanvas(canvasLeft, canvasTop, canvasRight, canvasBottom, canvasFill);
}
