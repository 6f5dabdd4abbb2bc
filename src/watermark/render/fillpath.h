#pragma once

#include "platform/rect.h"
#include "watermark/model/watermarkfill.h"

#include <QImage>
#include <QPainterPath>

// GreyPreview paints the fill's pattern in neutral tones (grey to white, textures
// in grey levels) for palette pictures shown while the window is disabled.
enum class TFillVariant { Normal, GreyPreview };

// Paints the fill inside the path (penWidth 0) or along it (a pen of that width
// centred on the path) into the straight ARGB target. rect is the box the path
// belongs to: a gradient spans it taken one pixel wider and taller and repeats
// beyond it; a texture is tiled from its top-left corner and then replaces the
// target's pixels inside it. Path coordinates are the target's.
void fillPath(QImage& target, const TRect& rect, const QPainterPath& path, qreal penWidth, bool smooth,
              const TWatermarkFill& fill, TFillVariant variant = TFillVariant::Normal);

// The whole rectangle (right and bottom exclusive), hard edges.
void fillRectangle(QImage& target, const TRect& rect, const TWatermarkFill& fill,
                   TFillVariant variant = TFillVariant::Normal);

// The outer rectangle, then the inner one cleared to transparent: a band.
void fillFrame(QImage& target, const TRect& outer, const TRect& inner, const TWatermarkFill& fill,
               TFillVariant variant = TFillVariant::Normal);

// The texture step on its own: the tile repeated from rect's top-left corner
// into a bitmap of rect's size, kept where the path covers it (path null: the
// whole rectangle) with alpha scaled to the given alpha, then copied over the
// target's pixels inside rect.
void fillPathWithTile(QImage& target, const TRect& rect, const QPainterPath* path, qreal penWidth, bool smooth,
                      const QImage& tile, int alpha);
