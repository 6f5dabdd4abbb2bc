#pragma once

#include "watermark/model/watermarklayer.h"

#include <QImage>

class TLayerCache;
class TWatermark;

// Draws a watermark's layer for the photo it sits on: its text or picture
// laid out in its box, turned, overlaid and given its effect, then placed.
class TWatermarkRenderer {
public:
    // With a cache, a layer drawn before from the same inputs is taken from
    // it, and what is drawn is kept in it.
    explicit TWatermarkRenderer(TWatermark& watermark, TLayerCache* cache = nullptr)
        : m_watermark(watermark)
        , m_cache(cache)
    {}

    // Renders now and hands the layer to the watermark, which reports it
    // drawn; a watermark of unknown kind only takes the room of its effect.
    void redraw();

private:
    TWatermarkLayer startLayer() const;
    TWatermarkLayer draw() const;
    // The content turned by the angle, fitted into a relative size.
    QImage turned(const QImage& content) const;

    TWatermark& m_watermark;
    TLayerCache* m_cache;
};
