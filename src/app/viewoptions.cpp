#include "app/viewoptions.h"

#include "app/options.h"
#include "document/watermarkview.h"

#include <cmath>

void applyOptionsToView(const TOptions& o, TWatermarkView& view)
{
    using namespace TOptionName;
    view.setImageSize(o.textValue(imageSize));
    view.setLargeOnly(o.boolValue(largeOnly));
    view.setMaintainAspectRatio(o.boolValue(maintainAspectRatio));
    view.setKeepLongSide(o.boolValue(keepLongSide));
    view.setCropRatio(o.boolValue(crop) ? o.numberValue(cropRatio) : 0.0);
    view.setDropShadow(o.boolValue(dropShadow));
    view.setMultiFrameSupport(o.boolValue(multiFrameSupport));
    view.setInterpolationMode(o.integerValue(interpolation) + 1);

    const int x = o.integerValue(canvasFillX);
    const int y = o.integerValue(canvasFillY);
    const int style = x < 0 || y < 0 || x > 3 || y > 3 ? 0 : y * 4 + x + 1;
    TWatermarkFill fill;
    fill.color1 = o.colorValue(canvasBeginColor);
    fill.color2 = o.colorValue(canvasEndColor);
    fill.opacity = 100;
    fill.style = quint8(style);
    view.setCanvas(int(o.numberValue(canvasLeft)), int(o.numberValue(canvasTop)), int(o.numberValue(canvasRight)),
                   int(o.numberValue(canvasBottom)), fill);
    view.setFrameFile(o.boolValue(frameNone) ? QString() : o.textValue(frameFile));
}

void connectEncoderOptions(const TOptions& options, TWatermarkView& view)
{
    QObject::connect(&view, &TWatermarkView::encoderValue, &options, [&options](TEncoderParameter& parameter) {
        using namespace TOptionName;
        const int outputFormat = options.integerValue(format);
        if (outputFormat == ofJpeg && parameter.category == ecQuality) {
            parameter.value = quint32(std::lround(options.numberValue(jpegQuality)));
        } else if (outputFormat == ofTiff && parameter.category == ecCompression) {
            parameter.value = options.boolValue(tiffCompression) ? evCompressionLZW : evCompressionNone;
        } else if (outputFormat == ofTiff && parameter.category == ecColorDepth) {
            static const int depths[] = {1, 4, 8, 24, 32};
            const int entry = options.integerValue(tiffColor);
            parameter.value = quint32(entry >= 0 && entry < 5 ? depths[entry] : 32);
        }
    }, Qt::DirectConnection);
}

void applyJpegSizeLimit(const TOptions& options, bool limitOn, TWatermarkView& view)
{
    using namespace TOptionName;
    const bool applies = limitOn && options.integerValue(format) == ofJpeg;
    view.setJpegSizeLimit(applies ? int(std::lround(options.numberValue(jpegFileSize))) : 0);
}
