/*
 * Checks and draws a picture watermark's content. pictureProblem decodes the stored picture to say
 * why it cannot be shown. renderImage decodes it again, sizes the content from the auto-size
 * flags, relative size or layout box less border and effect room, then paints frame, fill and
 * picture into a fresh bitmap.
 */
#include "watermark/model/watermark.h"

#include "imaging/myimage.h"
#include "watermark/render/fillpath.h"
#include "watermark/render/layerlimits.h"

QString TWatermark::pictureProblem() const
{
    // Only picture watermarks are checked; any other kind reports no problem.
    if (m_kind != wkImage)
        return QString();
    if (m_imageData.isEmpty())
        return QStringLiteral("it holds no picture");
    TMyImage image(m_imageData);
    // The size problem is tested before decoding, so it gets its own message rather than the
    // decode failure's.
    if (image.status() == stOutOfMemory)
        return QStringLiteral("its picture is larger than a picture may be");
    if (image.isNull() || image.decode() != stOk)
        return QStringLiteral("its picture cannot be decoded");
    return QString();
}

bool TWatermark::renderImage(QImage& bitmap)
{
    if (m_imageData.isEmpty())
        return false;
    TMyImage image(m_imageData);
    if (image.isNull() || image.decode() != stOk)
        return false;
    image.setInterpolationMode(m_p.smooth ? imHighQualityBicubic : imDefault);
    m_vectorImage = image.isVector();

    const qint64 iw = image.width();
    const qint64 ih = image.height();
    const qint64 border = m_p.borderSize;
    const bool relative = m_p.relativeSize > 0;
    const qint64 relativeW = relativeSide(photoWidth(), m_p.relativeSize);
    const qint64 relativeH = relativeSide(photoHeight(), m_p.relativeSize);
    // The layout box: the location upright, cut to whole pixels.
    const QSize layout = layoutSize();
    const TRect located{0, 0, layout.width(), layout.height()};

    // The box a side takes when it does not follow the picture: the relative
    // size, or the layout box; an empty one (a reset size) gives the picture's own.
    auto boxWidth = [&]() -> qint64 {
        if (relative)
            return relativeW - 2 * border - m_extentX;
        if (located.width() > 0)
            return located.width() - 2 * border - m_extentX;
        return iw;
    };
    auto boxHeight = [&]() -> qint64 {
        if (relative)
            return relativeH - 2 * border - m_extentY;
        if (located.height() > 0)
            return located.height() - 2 * border - m_extentY;
        return ih;
    };

    qint64 cw = iw;
    qint64 ch = ih;
    // With both sides automatic, the picture keeps its own size unless a relative size applies, in
    // which case it is fitted proportionally into the relative box. With one automatic side, that
    // side keeps the picture's own length and the other takes the box.
    if (m_p.autoWidth && m_p.autoHeight) {
        if (relative) {
            const TRect fitted = fitRect({0, 0, int(iw), int(ih)},
                                         {0, 0, saturatedInt(relativeW - 2 * border - m_extentX),
                                          saturatedInt(relativeH - 2 * border - m_extentY)},
                                         false);
            cw = fitted.width();
            ch = fitted.height();
        }
    } else if (m_p.autoWidth) {
        ch = boxHeight();
    } else if (m_p.autoHeight) {
        cw = boxWidth();
    } else {
        cw = boxWidth();
        ch = boxHeight();
    }

    // A box smaller than border plus effect room gives a negative length, which clamps to zero
    // before the size check.
    const qint64 W = std::max<qint64>(cw + 2 * border, 0);
    const qint64 H = std::max<qint64>(ch + 2 * border, 0);
    if (!layerSizeAcceptable(W, H))
        return false;
    bitmap = QImage(int(W), int(H), QImage::Format_ARGB32);
    // A failed allocation still counts as drawn, leaving a null bitmap.
    if (bitmap.isNull())
        return true;
    bitmap.fill(0);
    // The content is centred: with border 3, W - cw = 6 gives left 3.
    const int left = int((W - cw) / 2);
    const int top = int((H - ch) / 2);
    const TRect content{left, top, left + int(cw), top + int(ch)};
    if (border > 0)
        fillFrame(bitmap, {0, 0, int(W), int(H)}, content, m_p.borderColor);
    fillRectangle(bitmap, content, m_p.fillColor);
    // The picture is tiled only when its box need not follow the picture.
    const bool tiled = m_p.tile && !(m_p.autoWidth && m_p.autoHeight);
    image.drawInto(bitmap, content, tiled);
    return true;
}
