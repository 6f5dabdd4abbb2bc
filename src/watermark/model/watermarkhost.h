#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

class TWatermark;

// What a watermark needs from the document that holds it: its place in the
// z-order, the selection, the photo it sits on, the expansion of its text,
// somewhere to report its changes, and the drawing and mouse handles that
// live above the watermark's own layer. The document implements it, so
// watermarks never depend on the document.
class TWatermarkHost {
public:
    // Z-order position (0 at the bottom); -1 for a watermark the host does not hold.
    virtual int indexOf(const TWatermark* watermark) const = 0;
    // Moves the watermark to that z-order position, reports the new order and
    // marks the document modified.
    virtual void moveWatermark(TWatermark* watermark, int index) = 0;
    virtual TWatermark* selectedWatermark() const = 0;
    virtual void selectWatermark(TWatermark* watermark) = 0;
    // Every change of a watermark reports here.
    virtual void markModified(bool modified) = 0;
    // The watermark's bitmap was drawn again.
    virtual void watermarkDrawn(TWatermark* watermark) = 0;
    // A burst of changes to the watermark's look has ended: draw it again now.
    virtual void redrawWatermark(TWatermark* watermark) = 0;
    // The watermark's sizing changed: the handles it offers must follow.
    virtual void updateWatermarkHandles(TWatermark* watermark) = 0;
    // The format string expanded for the current photo; empty without one.
    virtual QString expandText(const QString& format) = 0;
    // Size of the photo in pixels (the output bitmap the watermarks are placed on).
    virtual QSize photoSize() const = 0;
    // A watermark read from a one-watermark document joined on top and selected;
    // the document is marked modified unless it is loading.
    virtual TWatermark* addCopy(const QByteArray& watermarkBytes) = 0;

protected:
    ~TWatermarkHost() = default;
};
