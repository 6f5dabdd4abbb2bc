/*
 * Draws a picture watermark's content from its state without changing the watermark, with the
 * effect's room passed in as a size. The content size follows the auto-size flags, relative size
 * or layout box. A border frame, the fill and the picture are then painted, centred, into a new
 * straight ARGB bitmap.
 */
#include "watermark/render/picturecontent.h"

#include "imaging/myimage.h"
#include "watermark/model/layerlimits.h"
#include "watermark/model/watermark.h"
#include "watermark/render/fillpath.h"

bool renderPictureContent(const TWatermark& watermark, const QSize& effectRoom, QImage& bitmap, bool& vectorImage)
{
    if (watermark.imageData().isEmpty())
        return false;
    TMyImage image(watermark.imageData());
    // An empty or undecodable picture returns false before vectorImage or bitmap is touched.
    if (image.isNull() || image.decode() != stOk)
        return false;
    const TWatermarkProperties& p = watermark.properties();
    image.setInterpolationMode(p.smooth ? imHighQualityBicubic : imDefault);
    vectorImage = image.isVector();
    const QSize photo = watermark.photoSize();
    const int extentX = effectRoom.width();
    const int extentY = effectRoom.height();

    const qint64 iw = image.width();
    const qint64 ih = image.height();
    const qint64 border = p.borderSize;
    const bool relative = p.relativeSize > 0;
    const qint64 relativeW = relativeSide(photo.width(), p.relativeSize);
    const qint64 relativeH = relativeSide(photo.height(), p.relativeSize);
    // The layout box: the location upright, cut to whole pixels.
    const QSize layout = watermark.layoutSize();
    const TRect located{0, 0, layout.width(), layout.height()};

    // The box a side takes when it does not follow the picture: the relative
    // size, or the layout box; an empty one (a reset size) gives the picture's own.
    auto boxWidth = [&]() -> qint64 {
        // For example, a relative box 200 wide with border 5 and effect room 4 leaves 200 - 10 - 4
        // = 186 pixels of content.
        if (relative)
            return relativeW - 2 * border - extentX;
        if (located.width() > 0)
            return located.width() - 2 * border - extentX;
        return iw;
    };
    auto boxHeight = [&]() -> qint64 {
        if (relative)
            return relativeH - 2 * border - extentY;
        if (located.height() > 0)
            return located.height() - 2 * border - extentY;
        return ih;
    };

    qint64 cw = iw;
    qint64 ch = ih;
    // Both sides automatic: the picture's own size, or a proportional fit into the relative box
    // less border and effect room when a relative size applies.
    if (p.autoWidth && p.autoHeight) {
        if (relative) {
            const TRect fitted = fitRect(
                {0, 0, int(iw), int(ih)},
                {0, 0, saturatedInt(relativeW - 2 * border - extentX), saturatedInt(relativeH - 2 * border - extentY)},
                false);
            cw = fitted.width();
            ch = fitted.height();
        }
    } else if (p.autoWidth) {
        // Only the width is automatic: the picture's own width and the box's height.
        ch = boxHeight();
    } else if (p.autoHeight) {
        cw = boxWidth();
    } else {
        cw = boxWidth();
        ch = boxHeight();
    }

    const qint64 W = std::max<qint64>(cw + 2 * border, 0);
    const qint64 H = std::max<qint64>(ch + 2 * border, 0);
    // A failed size check returns false. A failed allocation below returns true with a null
    // bitmap.
    if (!layerSizeAcceptable(W, H))
        return false;
    bitmap = QImage(int(W), int(H), QImage::Format_ARGB32);
    if (bitmap.isNull())
        return true;
    bitmap.fill(0);
    const int left = int((W - cw) / 2);
    const int top = int((H - ch) / 2);
    const TRect content{left, top, left + int(cw), top + int(ch)};
    // The frame fills the whole bitmap and clears the content area, which the fill then paints.
    if (border > 0)
        fillFrame(bitmap, {0, 0, int(W), int(H)}, content, p.borderColor);
    fillRectangle(bitmap, content, p.fillColor);
    const bool tiled = p.tile && !(p.autoWidth && p.autoHeight);
    image.drawInto(bitmap, content, tiled);
    return true;
}
