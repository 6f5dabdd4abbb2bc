#include "app/viewoptions.h"

#include "app/options.h"
#include "document/watermarkview.h"

#include <cmath>

void applyOptionsToView(const TOptions& o, TWatermarkView& view)
{
    using namespace TOptionName;
    view.options().setImageSize(o.textValue(imageSize));
    view.options().setLargeOnly(o.boolValue(largeOnly));
    view.options().setMaintainAspectRatio(o.boolValue(maintainAspectRatio));
    view.options().setKeepLongSide(o.boolValue(keepLongSide));
    view.options().setCropRatio(o.boolValue(crop) ? o.numberValue(cropRatio) : 0.0);
    view.options().setDropShadow(o.boolValue(dropShadow));
    view.saver().setMultiFrameSupport(o.boolValue(multiFrameSupport));
    view.options().setInterpolationMode(o.integerValue(interpolation) + 1);

    const int x = o.integerValue(canvasFillX);
    const int y = o.integerValue(canvasFillY);
    const int style = x < 0 || y < 0 || x > 3 || y > 3 ? 0 : y * 4 + x + 1;
    TWatermarkFill fill;
    fill.color1 = o.colorValue(canvasBeginColor);
    fill.color2 = o.colorValue(canvasEndColor);
    fill.opacity = 100;
    fill.style = quint8(style);
    view.options().setCanvas(int(o.numberValue(canvasLeft)), int(o.numberValue(canvasTop)),
                             int(o.numberValue(canvasRight)), int(o.numberValue(canvasBottom)), fill);
    view.options().setFrameFile(o.boolValue(frameNone) ? QString() : o.textValue(frameFile));
    applyMetadataScope(o, view);
}

void applyJpegSizeLimit(const TOptions& options, bool limitOn, TWatermarkView& view)
{
    using namespace TOptionName;
    const bool applies = limitOn && options.integerValue(format) == ofJpeg;
    view.options().setJpegSizeLimit(applies ? int(std::lround(options.numberValue(jpegFileSize))) : 0);
}

void applyMetadataScope(const TOptions& options, TWatermarkView& view)
{
    // The entry's range is the list's: its position is the scope.
    view.options().setMetadataScope(TMetadataScope(options.integerValue(TOptionName::metadataScope)));
}
