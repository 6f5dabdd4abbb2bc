#pragma once

#include "watermark/interaction/screenmapping.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>

class TWatermark;
class TWatermarkView;

// The photo of the document at its output size, scaled for the screen.
struct TScaledPhoto {
    qint64 sourceKey = 0; // cacheKey of the output bitmap it was made from
    QImage image;         // premultiplied, at the screen size
};

// Smoothly scaled to size; premultiplied so that painting it is a plain copy.
// Opaque pictures scale as they are, without a full-size premultiplied copy.
TScaledPhoto scalePhoto(const QImage& bitmap, const QSize& size);

// The size of a picture shown at zoom, whole pixels.
QSize screenSize(const QSize& size, double zoom);
// The size a watermark's layer takes on screen (its location through the mapping).
QSize layerScreenSize(const TFloatRect& location, const TScreenMapping& mapping);

// Where the photo sits on screen: shrunk to fit the area (never enlarged)
// and centred when fit is on, else at 100 % scrolled by the scroll bars.
TScreenMapping viewMapping(const QSize& bitmap, const QSize& area, bool fit, int scrollX, int scrollY);

// The view on screen (wmView): the document's output bitmap under its
// watermark layers, with the selected watermark's frame and handles; the
// mouse moves and resizes watermarks through their own drag logic.
// The scaled photo and the scaled layers are cached, so a drag only paints
// the cached photo and the layers over it.
class TViewWidget : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TViewWidget(TWatermarkView& view, QWidget* parent = nullptr);

    bool fit() const { return m_fit; }
    void setFit(bool fit);
    TScreenMapping mapping() const;
    // A photo scaled elsewhere (off the user-interface thread) for the current size.
    void offerScaledPhoto(const TScaledPhoto& photo);
    // A watermark's layer scaled elsewhere; kept while the layer and its screen size stay.
    void offerScaledLayer(const TWatermark* watermark, const TScaledPhoto& layer);
    // The size the photo takes on screen in fit mode.
    QSize fitSize(const QSize& bitmap) const;

signals:
    // The wheel turned over the view: fit-to-window and 100 % trade places.
    void fitFlipRequested();
    void documentChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct TLayerCache {
        qint64 key = 0;
        QSize size;
        QImage image;
    };
    void updateScrollBars();
    void paintPhoto(QPainter& painter, const TScreenMapping& mapping);
    void paintLayers(QPainter& painter, const TScreenMapping& mapping);
    void paintSelection(QPainter& painter, const TScreenMapping& mapping);
    const QImage& scaledLayer(const TWatermark* watermark, const QSize& size);
    TWatermark* draggedWatermark() const;
    TWatermark* watermarkAt(const QPointF& point, const TScreenMapping& mapping) const;

    TWatermarkView& m_view;
    bool m_fit = true;
    int m_wheel = 0;
    TScaledPhoto m_scaled;
    QHash<const TWatermark*, TLayerCache> m_layers;
};
