#include "watermark/render/fillpath.h"

#include "watermark/render/texture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <algorithm>

static TColor32 withAlpha(TColor32 colour, int alpha)
{
    return (colour & 0x00FFFFFFu) | (TColor32(alpha) << 24);
}

// The gradient is laid out in a unit square mapped onto the drawing rectangle,
// so the diagonal ones run corner to corner with the middle colour on the other
// diagonal whatever the rectangle's proportions.
static QBrush gradientBrush(const TRect& rect, int style, TColor32 c1, TColor32 c2)
{
    QPointF start(0, 0);
    QPointF end(1, 0);
    switch (style) {
    case flVertical: end = {0, 1}; break;
    case flForwardDiagonal: end = {1, 1}; break;
    case flBackwardDiagonal: start = {1, 0}; end = {0, 1}; break;
    default: break;
    }
    QLinearGradient gradient(start, end);
    gradient.setSpread(QGradient::RepeatSpread);
    gradient.setColorAt(0, QColor::fromRgba(c1));
    gradient.setColorAt(1, QColor::fromRgba(c2));
    QBrush brush(gradient);
    // One pixel wider and taller, so that the far edges get the end colour's side.
    brush.setTransform(QTransform::fromTranslate(rect.left, rect.top)
                           .scale(std::max(rect.width() + 1, 1), std::max(rect.height() + 1, 1)));
    return brush;
}

static QBrush colourBrush(const TRect& rect, const TWatermarkFill& fill, TFillVariant variant)
{
    const int a = fillAlpha(fill);
    const TColor32 c1 = variant == TFillVariant::GreyPreview ? 0xFF7F7F7Fu : withAlpha(fill.color1, a);
    const TColor32 c2 = variant == TFillVariant::GreyPreview ? 0xFFFFFFFFu : withAlpha(fill.color2, a);
    if (fill.style == flSolid)
        return QBrush(QColor::fromRgba(c1));
    return gradientBrush(rect, fill.style, c1, c2);
}

static void ensureStraightArgb(QImage& image)
{
    if (!image.isNull() && image.format() != QImage::Format_ARGB32)
        image.convertTo(QImage::Format_ARGB32);
}

// QPainter works on Format_ARGB32 by converting only the spans it touches, so
// pixels outside the shape keep their exact straight values.
static void paintShape(QImage& image, const QPainterPath& path, const QBrush& brush, qreal penWidth, bool smooth)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, smooth);
    if (penWidth > 0)
        painter.strokePath(path, QPen(brush, penWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    else
        painter.fillPath(path, brush);
}

static QPainterPath rectanglePath(const TRect& rect)
{
    // In Qt's pixel model (centres at half coordinates) this covers exactly the
    // rectangle's pixels, its last column and row included.
    QPainterPath path;
    path.addRect(QRectF(rect.left, rect.top, rect.width(), rect.height()));
    return path;
}

static TColor32 coveredWithAlpha(TColor32 pixel, int alpha)
{
    const int coverage = alphaOf(pixel);
    return coverage == 0 ? 0u : withAlpha(pixel, (coverage * alpha + 127) / 255);
}

static void keepCoveredWithAlpha(QImage& layer, int alpha)
{
    const int width = layer.width();
    for (int y = 0; y < layer.height(); ++y) {
        auto* line = reinterpret_cast<TColor32*>(layer.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = coveredWithAlpha(line[x], alpha);
    }
}

// The whole rectangle covered: the tiles are copied straight into the target,
// the last column and row of tiles cut, never scaled.
static void tileRectangle(QImage& target, const TRect& rect, const QRect& visible, const QImage& tile, int alpha)
{
    QImage prepared = tile.convertToFormat(QImage::Format_ARGB32);
    keepCoveredWithAlpha(prepared, alpha);
    const int tileWidth = prepared.width();
    const int tileHeight = prepared.height();
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        const auto* tileLine = reinterpret_cast<const TColor32*>(prepared.constScanLine((y - rect.top) % tileHeight));
        auto* out = reinterpret_cast<TColor32*>(target.scanLine(y));
        int x = visible.left();
        int tileX = (x - rect.left) % tileWidth;
        while (x <= visible.right()) {
            const int run = std::min(tileWidth - tileX, visible.right() + 1 - x);
            std::copy_n(tileLine + tileX, run, out + x);
            x += run;
            tileX = 0;
        }
    }
}

void fillPathWithTile(QImage& target, const TRect& rect, const QPainterPath* path, qreal penWidth, bool smooth,
                      const QImage& tile, int alpha)
{
    if (target.isNull() || rect.isEmpty() || tile.isNull())
        return;
    ensureStraightArgb(target);
    // Only the part of the rectangle inside the target is ever seen.
    const QRect visible = rect.toQRect() & target.rect();
    if (visible.isEmpty())
        return;
    if (!path) {
        tileRectangle(target, rect, visible, tile, alpha);
        return;
    }
    QImage layer(visible.size(), QImage::Format_ARGB32);
    if (layer.isNull())
        return;
    layer.fill(0);
    {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing, smooth);
        // Brushes follow the painter's transform, so the tiles start at the rectangle's corner.
        painter.translate(rect.left - visible.left(), rect.top - visible.top());
        const QPainterPath shape = path->translated(-rect.left, -rect.top);
        const QBrush brush(tile);
        if (penWidth > 0)
            painter.strokePath(shape, QPen(brush, penWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        else
            painter.fillPath(shape, brush);
    }
    keepCoveredWithAlpha(layer, alpha);
    for (int y = 0; y < layer.height(); ++y) {
        const auto* src = reinterpret_cast<const TColor32*>(layer.constScanLine(y));
        std::copy_n(src, layer.width(), reinterpret_cast<TColor32*>(target.scanLine(visible.top() + y)) + visible.left());
    }
}

static void fillShape(QImage& target, const TRect& rect, const QPainterPath* path, qreal penWidth, bool smooth,
                      const TWatermarkFill& fill, TFillVariant variant)
{
    if (fill.opacity == 0 || fill.style == flNone || fill.style > flTexture10 || target.isNull())
        return;
    if (isTextureStyle(fill.style)) {
        QImage tile = textureTile(fill.style - flTexture0);
        if (variant == TFillVariant::GreyPreview)
            tile = toGreyLevels(tile);
        fillPathWithTile(target, rect, path, penWidth, smooth, tile, fillAlpha(fill));
        return;
    }
    ensureStraightArgb(target);
    paintShape(target, path ? *path : rectanglePath(rect), colourBrush(rect, fill, variant), penWidth, smooth);
}

void fillPath(QImage& target, const TRect& rect, const QPainterPath& path, qreal penWidth, bool smooth,
              const TWatermarkFill& fill, TFillVariant variant)
{
    fillShape(target, rect, &path, penWidth, smooth, fill, variant);
}

void fillRectangle(QImage& target, const TRect& rect, const TWatermarkFill& fill, TFillVariant variant)
{
    if (rect.isEmpty())
        return;
    fillShape(target, rect, nullptr, 0, false, fill, variant);
}

void fillFrame(QImage& target, const TRect& outer, const TRect& inner, const TWatermarkFill& fill,
               TFillVariant variant)
{
    fillRectangle(target, outer, fill, variant);
    if (inner.isEmpty() || target.isNull())
        return;
    const QRect hole = inner.toQRect() & target.rect();
    for (int y = hole.top(); y <= hole.bottom(); ++y) {
        auto* line = reinterpret_cast<TColor32*>(target.scanLine(y));
        std::fill(line + hole.left(), line + hole.left() + hole.width(), 0u);
    }
}
