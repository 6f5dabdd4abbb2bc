#pragma once

#include "document/preview/viewmapping.h"
#include "watermark/interaction/screenmapping.h"
#include "watermark/interaction/watermarkdrag.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>

class TWatermark;
class TWatermarkView;

// The view on screen (wmView): the document's output bitmap under its
// watermark layers, with the selected watermark's frame and handles; the
// mouse moves, resizes and turns watermarks through one drag at a time.
// It fits the photo to the window or shows it at a zoom: Ctrl+wheel zooms in
// steps about the pointer; when zoomed the wheel scrolls, and dragging empty
// photo (or anything with the middle button) pans.
// The scaled photo and the scaled layers are cached, so a drag only paints
// the cached photo and the layers over it; above 100 % only the visible part
// is enlarged, at paint time.
class TViewWidget : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TViewWidget(TWatermarkView& view, QWidget* parent = nullptr);

    bool fit() const { return m_fit; }
    // Fit to the window, or back to 100 %.
    void setFit(bool fit);
    // The zoom in use, fitted or chosen.
    double zoom() const { return mapping().zoom; }
    // Leaves fit and shows the photo at zoom (clamped to the steps' range),
    // keeping the photo point under the screen point anchor where it is.
    void zoomTo(double zoom, const QPointF& anchor);
    // One zoom step in or out about the centre of the view.
    void zoomIn();
    void zoomOut();
    TScreenMapping mapping() const;
    // The drag of a watermark under way, if any.
    const TWatermarkDrag& drag() const { return m_drag; }
    // A photo scaled elsewhere (off the user-interface thread) for the current size.
    void offerScaledPhoto(const TScaledPhoto& photo);
    // A watermark's layer scaled elsewhere; kept while the layer and its screen size stay.
    void offerScaledLayer(const TWatermark* watermark, const TScaledPhoto& layer);
    // The size the photo takes on screen in fit mode.
    QSize fitSize(const QSize& bitmap) const;

signals:
    // Fit was left by a zoom (or taken up): the fit command follows.
    void fitChanged(bool fit);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct TLayerCache {
        qint64 key = 0;
        QSize size;
        QImage image;
    };
    void updateScrollBars();
    bool scrollable() const;
    void startPan(const QPointF& at);
    void paintPhoto(QPainter& painter, const TScreenMapping& mapping);
    void paintEnlarged(QPainter& painter, const TScreenMapping& mapping);
    void paintLayers(QPainter& painter, const TScreenMapping& mapping);
    void paintSelection(QPainter& painter, const TScreenMapping& mapping);
    const QImage& scaledLayer(const TWatermark* watermark, const QSize& size);
    TWatermark* watermarkAt(const QPointF& point, const TScreenMapping& mapping) const;

    TWatermarkView& m_view;
    bool m_fit = true;
    double m_zoom = 1; // while not fitting
    int m_wheel = 0;
    bool m_panning = false;
    QPointF m_panFrom;  // the pointer where the pan started
    QPoint m_panScroll; // the scroll position then
    TScaledPhoto m_scaled;
    QHash<const TWatermark*, TLayerCache> m_layers;
    TWatermarkDrag m_drag;
};
