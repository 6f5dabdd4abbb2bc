#pragma once

#include <QImage>

class TWatermark;

// Draws a watermark's layer for the photo it sits on: its text or picture
// laid out in its box, turned, overlaid and given its effect, then placed.
class TWatermarkRenderer {
public:
    explicit TWatermarkRenderer(TWatermark& watermark)
        : m_watermark(watermark)
    {}

    // Renders now and hands the layer to the watermark, which reports it
    // drawn; a watermark of unknown kind only takes the room of its effect.
    void redraw();

private:
    // The content turned by the angle, fitted into a relative size.
    QImage turned(const QImage& content) const;

    TWatermark& m_watermark;
};
