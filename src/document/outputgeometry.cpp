/*
 * Turns the size text into an output size: text with an "x" is a box, text with a "%" a
 * percentage, anything else one side. Every result passes acceptable() against kMaxOutputPixels.
 * computeCropRect centres a crop of a given ratio, which the caller then sizes.
 */
#include "document/outputgeometry.h"

#include <cmath>

namespace {

// A whole number as the size text holds it, or the fallback when the text is
// not one (a real, an empty text, letters).
qint64 wholeNumberOr(const QString& text, qint64 fallback)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : fallback;
}

// Integer division that cuts towards zero, in 64 bits so that no product of
// two sides overflows before the size is checked.
qint64 scaled(qint64 side, qint64 numerator, qint64 denominator)
{
    // A zero denominator gives 0, which acceptable() then refuses instead of dividing.
    return denominator == 0 ? 0 : side * numerator / denominator;
}

std::optional<QSize> acceptable(qint64 w, qint64 h)
{
    // Each side is bounded before the product is taken, so w * h is at most 2^56 and fits in 64
    // bits.
    if (w <= 0 || h <= 0 || w > kMaxOutputPixels || h > kMaxOutputPixels || w * h > kMaxOutputPixels)
        return std::nullopt;
    return QSize(int(w), int(h));
}

std::optional<QSize> boxSize(qint64 w, qint64 h, const QString& before, const QString& after,
                             const TOutputSizeRules& rules)
{
    const qint64 cw = wholeNumberOr(before, w);
    const qint64 ch = wholeNumberOr(after, h);
    // The source size is kept only when both box sides exceed it; a box larger on one side alone
    // is applied as it stands.
    if (rules.largeOnly && cw > w && ch > h)
        return acceptable(w, h);
    if (!rules.maintainAspectRatio)
        return acceptable(cw, ch);
    if (rules.keepLongSide) {
        // Only cw is used; the box's orientation picks the side it sets. For "800x600", a 4000 x
        // 3000 photo gets width 800 and height 600, while a 3000 x 4000 photo gets height 800 and
        // width 600.
        const bool firstIsHeight = (w < h && cw > ch) || (w > h && cw < ch) || (cw == ch && h > w);
        return firstIsHeight ? acceptable(scaled(w, cw, h), cw) : acceptable(cw, scaled(h, cw, w));
    }
    // cw / ch > w / h, cross-multiplied so that a 0 side divides nothing by zero.
    if (cw * h > w * ch)
        return acceptable(scaled(w, ch, h), ch);
    return acceptable(cw, scaled(h, cw, w));
}

std::optional<QSize> percentSize(qint64 w, qint64 h, const QString& before)
{
    // An empty or unreadable number before the "%" counts as 100%.
    const qint64 percent = wholeNumberOr(before, 100);
    return acceptable(scaled(w, percent, 100), scaled(h, percent, 100));
}

std::optional<QSize> sideSize(qint64 w, qint64 h, const QString& text, const TOutputSizeRules& rules)
{
    // For a portrait photo with keepLongSide, the number sets the height. With largeOnly, a number
    // equal to or above that side keeps the photo's size.
    if (rules.keepLongSide && h > w) {
        qint64 oh = wholeNumberOr(text, h);
        if (rules.largeOnly && oh >= h)
            oh = h;
        return acceptable(scaled(w, oh, h), oh);
    }
    qint64 ow = wholeNumberOr(text, w);
    if (rules.largeOnly && ow >= w)
        ow = w;
    return acceptable(ow, scaled(h, ow, w));
}

} // namespace

TRect computeCropRect(int width, int height, double cropRatio)
{
    // Written as a negation so that a NaN ratio also selects the whole image.
    if (!(cropRatio > 0))
        return {0, 0, width, height};
    double cw = width;
    double ch = width / cropRatio;
    // Too tall at full width: the crop takes the full height instead. For a 4000 x 3000 image at
    // ratio 1, the result is the rectangle 500, 0, 3500, 3000.
    if (height < ch) {
        ch = height;
        cw = cropRatio * height;
    }
    const int left = int(std::trunc((width - cw) / 2));
    const int top = int(std::trunc((height - ch) / 2));
    return {left, top, left + int(std::trunc(cw)), top + int(std::trunc(ch))};
}

std::optional<QSize> computeOutputSize(int width, int height, const TOutputSizeRules& rules)
{
    // Keeps the scaling steps from dividing by a zero source side.
    if (width <= 0 || height <= 0)
        return std::nullopt;
    const QString& text = rules.imageSize;
    // The "x" is looked for before the "%", either case, so "800X600" is a box.
    const int x = text.indexOf(QLatin1Char('x'), 0, Qt::CaseInsensitive);
    if (x >= 0)
        return boxSize(width, height, text.left(x), text.mid(x + 1), rules);
    const int percent = text.indexOf(QLatin1Char('%'));
    if (percent >= 0)
        return percentSize(width, height, text.left(percent));
    return sideSize(width, height, text, rules);
}
