#include "watermark/render/textcontent.h"

#include "platform/blend.h"
#include "watermark/model/layerlimits.h"
#include "watermark/model/watermark.h"
#include "watermark/render/fillpath.h"
#include "watermark/render/halfsize.h"
#include "watermark/render/textlayout.h"
#include "watermark/render/tiling.h"

#include <cmath>

namespace {

// Measures at an em size; a text the engine cannot measure takes an 88-pixel square.
QSize measuredBox(const QString& text, int em, const QString& family, TFontStyles styles)
{
    const QSize size =
        em > 0 && em <= maxTextEmPixels ? measureText(text, em, watermarkFont(family, em, styles)) : QSize();
    return size.isEmpty() ? QSize(88, 88) : size;
}

// Where the block of width size goes along one axis of the inner box.
int alignedStart(TAlignment alignment, int innerStart, int innerEnd, int size)
{
    if (alignment == taLeftJustify)
        return innerStart;
    if (alignment == taRightJustify)
        return innerEnd - size;
    return innerStart + (innerEnd - innerStart - size) / 2;
}

} // namespace

bool renderTextContent(const TWatermark& watermark, const QSize& effectRoom, QImage& bitmap)
{
    const QString text = watermark.text();
    if (text.isEmpty())
        return false;
    const TWatermarkProperties& p = watermark.properties();
    const QSize photo = watermark.photoSize();
    const int extentX = effectRoom.width();
    const int extentY = effectRoom.height();

    // Supersampling doubles the text and anti-aliases its edges. Under the
    // blurred shadows both are skipped: anti-aliasing a photo-sized text there
    // would triple the cost of the redraw for edges the shadow already softens.
    const bool sampled = p.smooth && p.shadowStyle != ssSoftShadow && p.shadowStyle != ssDropShadow;
    const bool antialiased = sampled;
    const int s = sampled ? 2 : 1;
    const qint64 border = p.borderSize;
    const qint64 relativeW = relativeSide(photo.width(), p.relativeSize);
    const qint64 relativeH = relativeSide(photo.height(), p.relativeSize);

    qint64 f = p.fontSize;
    if (p.relativeSize > 0 && (p.autoWidth || p.autoHeight)) {
        const QSize m = measuredBox(text, 100, p.fontName, p.fontStyle);
        const double bw = double(relativeW - 2 * border - extentX);
        const double bh = double(relativeH - 2 * border - extentY);
        const double fitted = std::min(bw * 100 / m.width(), bh * 100 / m.height());
        f = qint64(std::clamp(std::trunc(fitted), -1.0, double(maxTextEmPixels) + 1));
    }
    if (f > maxTextEmPixels)
        return false;
    const QSize box = measuredBox(text, int(f), p.fontName, p.fontStyle);
    const int tw = box.width();
    const int th = box.height();

    // The sides that do not follow the text take the layout box (the location
    // upright, cut to whole pixels); an empty one (a reset size) the text's own.
    const QSize layout = watermark.layoutSize();
    const TRect located{0, 0, layout.width(), layout.height()};
    qint64 W = tw + 2 * border;
    if (!p.autoWidth) {
        if (p.relativeSize > 0)
            W = relativeW - extentX;
        else if (located.width() > 0)
            W = qint64(located.width()) - extentX;
    }
    qint64 H = th + 2 * border;
    if (!p.autoHeight) {
        if (p.relativeSize > 0)
            H = relativeH - extentY;
        else if (located.height() > 0)
            H = qint64(located.height()) - extentY;
    }
    W = std::max<qint64>(W, 0);
    H = std::max<qint64>(H, 0);
    if (!layerSizeAcceptable(W, H) || !layerSizeAcceptable(qint64(tw) * s, qint64(th) * s))
        return false;

    // The text at s times its size, filled, then outlined on top.
    QImage glyphs(tw * s, th * s, QImage::Format_ARGB32);
    if (glyphs.isNull())
        return false;
    glyphs.fill(0);
    if (f > 0) {
        const int em = int(f) * s;
        const QFont font = watermarkFont(p.fontName, em, p.fontStyle);
        const QPainterPath path =
            textPath(text, em, font, QRectF(0, 0, tw * s + 1, th * s + 1), p.alignment, p.verticalAlignment);
        const TRect whole{0, 0, glyphs.width(), glyphs.height()};
        fillPath(glyphs, whole, path, 0, antialiased, p.fontColor);
        if (qint64(p.outlineWidth) * s > 0) {
            QImage outline(glyphs.size(), QImage::Format_ARGB32);
            if (!outline.isNull()) {
                outline.fill(0);
                // A pen wider than the bitmap's sides together covers it all the same.
                const qreal pen = std::min(qreal(p.outlineWidth) * s, qreal(glyphs.width() + glyphs.height()) * 2);
                fillPath(outline, whole, path, pen, antialiased, p.outlineColor);
                blendOver(glyphs, outline, 0, 0);
            }
        }
    }
    if (s == 2)
        glyphs = halfSize(glyphs);

    bitmap = QImage(int(W), int(H), QImage::Format_ARGB32);
    if (bitmap.isNull())
        return true;
    bitmap.fill(0);
    const int b = int(std::clamp<qint64>(border, -maxLayerSide, maxLayerSide));
    const TRect outer{0, 0, int(W), int(H)};
    const TRect inner{b, b, int(W) - b, int(H) - b};
    if (b > 0)
        fillFrame(bitmap, outer, inner, p.borderColor);
    fillRectangle(bitmap, inner, p.fillColor);
    if (glyphs.isNull())
        return true;
    if (p.tile) {
        tileOver(bitmap, glyphs, inner);
    } else {
        const int x = alignedStart(p.alignment, inner.left, inner.right, tw);
        const int y = alignedStart(p.verticalAlignment, inner.top, inner.bottom, th);
        blendOver(bitmap, glyphs, x, y);
    }
    return true;
}
