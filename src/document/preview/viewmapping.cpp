/*
 * Scales and places the output photo for the screen, and steps the wheel zoom through a fixed
 * table. scalePhoto makes the premultiplied screen copy. screenSize and layerScreenSize round
 * sizes to whole pixels. viewMapping turns the bitmap size, the area, the fit flag and the scroll
 * position into a TScreenMapping. The functions keep no shared state; layerScreenSize works
 * through any mapping it is given, such as one from viewMapping.
 */
#include "document/preview/viewmapping.h"

#include "imaging/resampler.h"
#include "platform/blend.h"
#include "platform/straightdraw.h"

#include <algorithm>
#include <cmath>
#include <iterator>

TScaledPhoto scalePhoto(const QImage& bitmap, const QSize& size)
{
    TScaledPhoto photo;
    // Set before the early returns, so even a null result records which bitmap it was made from.
    photo.sourceKey = bitmap.cacheKey();
    if (bitmap.isNull() || size.isEmpty())
        return photo;
    // At the same size nothing is resampled; only the format changes.
    if (size == bitmap.size()) {
        photo.image = bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        return photo;
    }
    // resampleArgb32 is given straight ARGB32: another format is converted first, and an ARGB32
    // bitmap is passed as it is.
    const QImage straight =
        bitmap.format() == QImage::Format_ARGB32 ? bitmap : bitmap.convertToFormat(QImage::Format_ARGB32);
    // Mode 0 is Qt's area-averaging shrink.
    photo.image = resampleArgb32(straight, straight.rect(), size, 0, isOpaqueArgb32(straight))
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return photo;
}

QSize screenSize(const QSize& size, double zoom)
{
    // Each side is rounded to the nearest pixel: 1000x750 at zoom 0.333 gives 333x250, since
    // 249.75 rounds up.
    return {int(std::lround(size.width() * zoom)), int(std::lround(size.height() * zoom))};
}

QSize layerScreenSize(const TFloatRect& location, const TScreenMapping& m)
{
    // The layer's rectangle in photo pixels goes through the mapping corner by corner, and only
    // the resulting width and height are rounded.
    const TRect photo = layerDestination(location);
    const QRectF screen = m.toScreen({float(photo.left), float(photo.top), float(photo.right), float(photo.bottom)});
    return {int(std::lround(screen.width())), int(std::lround(screen.height()))};
}

TScreenMapping viewMapping(const QSize& bitmap, const QSize& area, bool fit, int scrollX, int scrollY, double zoom)
{
    TScreenMapping m;
    if (bitmap.isEmpty() || area.isEmpty())
        return m;
    // Example with fit on: a 4000x3000 bitmap in an 800x800 area gives min(1, 0.2, 0.2667) = 0.2,
    // shown as 800x600. The 1.0 keeps a small bitmap at 100 %.
    m.zoom =
        fit ? std::min({1.0, double(area.width()) / bitmap.width(), double(area.height()) / bitmap.height()}) : zoom;
    const double w = bitmap.width() * m.zoom;
    const double h = bitmap.height() * m.zoom;
    // A side shorter than the area is centred, and its scroll value is ignored. In the example the
    // height of 600 in 800 gives offsetY 100, while the width of 800 is not less than 800 and
    // takes -scrollX.
    m.offsetX = w < area.width() ? std::floor((area.width() - w) / 2) : -scrollX;
    m.offsetY = h < area.height() ? std::floor((area.height() - h) / 2) : -scrollY;
    return m;
}

double zoomStep(double zoom, int notches)
{
    // The steps must stay in ascending order for both searches.
    static const double steps[] = {MinZoom, 0.125, 1.0 / 6, 0.25, 1.0 / 3, 0.5, 2.0 / 3, 1, 1.5, 2, 3, 4, 6, MaxZoom};
    // A zoom within this of a step counts as that step.
    constexpr double near = 1e-6;
    // Each notch up takes the first step clearly above zoom: 1 goes to 1.5, and a fit zoom of 0.2
    // goes to 0.25. At MaxZoom nothing is larger, so the remaining notches are dropped.
    for (; notches > 0; --notches) {
        const auto next =
            std::find_if(std::begin(steps), std::end(steps), [zoom](double s) { return s > zoom * (1 + near); });
        if (next == std::end(steps))
            break;
        zoom = *next;
    }
    // Each notch down takes the last step clearly below zoom: 0.2 goes to 1/6. Below MinZoom
    // nothing is smaller, so zoom stays where it is.
    for (; notches < 0; ++notches) {
        const auto below =
            std::find_if(std::rbegin(steps), std::rend(steps), [zoom](double s) { return s < zoom * (1 - near); });
        if (below == std::rend(steps))
            break;
        zoom = *below;
    }
    return zoom;
}
