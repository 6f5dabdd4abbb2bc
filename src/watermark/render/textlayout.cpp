/*
 * Builds watermark fonts, splits text into lines, measures the block of lines and turns it into
 * glyph outlines. measureText and textPath share sideMargin and blockHeight, so the box measured
 * at an em size is the one in which textPath places the lines at that size. Both refuse em sizes
 * outside 1..maxTextEmPixels, and both expect the font that watermarkFont gives for the same em.
 */
#include "watermark/render/textlayout.h"

#include <QFontMetricsF>
#include <QRegularExpression>

#include <cmath>

namespace {

// Room left and right of the widest line so that italic overhangs and the
// outline pen are not cut at the box edge: a twelfth of the em.
double sideMargin(int emPixels)
{
    return emPixels / 12.0;
}

// Every line but the last takes a full line spacing and the last takes the font height; for 3
// lines that is 2 * lineSpacing + height.
double blockHeight(const QFontMetricsF& metrics, qsizetype lines)
{
    return double(lines - 1) * metrics.lineSpacing() + metrics.height();
}

} // namespace

QFont watermarkFont(const QString& family, int emPixels, TFontStyles styles)
{
    QFont font(family);
    // Clamped to at least 1, so a zero or negative em still sets a usable pixel size.
    font.setPixelSize(std::max(1, emPixels));
    font.setBold(styles & fsBold);
    font.setItalic(styles & fsItalic);
    font.setUnderline(styles & fsUnderline);
    font.setStrikeOut(styles & fsStrikeOut);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferAntialias));
    return font;
}

QStringList textLines(const QString& text)
{
    // Static so the pattern is compiled once; CR LF comes first in the alternation so it counts as
    // one break, not as a CR and an LF with an empty line between them.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    return text.split(breaks);
}

QSize measureText(const QString& text, int emPixels, const QFont& font)
{
    if (emPixels <= 0 || emPixels > maxTextEmPixels)
        return {};
    const QFontMetricsF metrics(font);
    const QStringList lines = textLines(text);
    double widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const double height = blockHeight(metrics, lines.size());
    // A text made only of line breaks has no advance, so an empty size comes back and the caller
    // substitutes its own box.
    if (widest <= 0 || height <= 0)
        return {};
    // The widest line plus a margin on each side, rounded; at em 120 the margin is 10, so a widest
    // line of 300.4 gives 320.4, which rounds to 320.
    return QSize(int(std::lround(widest + 2 * sideMargin(emPixels))), int(std::lround(height)));
}

QPainterPath textPath(const QString& text, int emPixels, const QFont& font, const QRectF& layout,
                      TAlignment horizontal, TAlignment vertical)
{
    QPainterPath path;
    if (emPixels <= 0 || emPixels > maxTextEmPixels)
        return path;
    path.setFillRule(Qt::WindingFill);
    const QFontMetricsF metrics(font);
    const QStringList lines = textLines(text);
    const double margin = sideMargin(emPixels);
    const double block = blockHeight(metrics, lines.size());
    double top = layout.top();
    // taRightJustify stands for the bottom on the vertical axis; a block taller than the layout
    // starts above its top when centred or bottom-aligned.
    if (vertical == taRightJustify)
        top = layout.bottom() - block;
    else if (vertical == taCenter)
        top = layout.top() + (layout.height() - block) / 2;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // The line index still counts for a skipped empty line, so a blank line keeps its spacing
        // in the block.
        if (line.isEmpty())
            continue;
        const double width = metrics.horizontalAdvance(line);
        double x = layout.left() + margin;
        if (horizontal == taRightJustify)
            x = layout.right() - margin - width;
        else if (horizontal == taCenter)
            x = layout.left() + (layout.width() - width) / 2;
        // Line i sits i line spacings below the first baseline, which is one ascent below the
        // block top.
        const double baseline = top + metrics.ascent() + double(i) * metrics.lineSpacing();
        path.addText(QPointF(x, baseline), font, line);
    }
    path.closeSubpath();
    return path;
}
