/*
 * Paints the output bitmap, the watermark layers clipped to it, and the selected watermark's frame
 * and handles. It turns the mouse, the wheel and the keys into zoom, scroll, pan and watermark
 * drags. Every paint and hit test goes through mapping(), which is built anew from the bitmap
 * size, the viewport, fit, the scroll bars and m_zoom. Scaled copies of the photo and of each
 * layer are kept with their source cacheKey and screen size, and are made again only when either
 * changes.
 */
#include "gui/view/viewwidget.h"

#include "document/watermarkview.h"
#include "platform/straightdraw.h"
#include "watermark/interaction/selectionpaint.h"
#include "watermark/interaction/watermarkhandles.h"
#include "watermark/model/watermark.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

TViewWidget::TViewWidget(TWatermarkView& view, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_view(view)
{
    setObjectName(QStringLiteral("wmView"));
    setFrameShape(QFrame::NoFrame);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&m_view.stack(), &TWatermarkStack::repaintNeeded, viewport(), qOverload<>(&QWidget::update));
    connect(&m_view.stack(), &TWatermarkStack::watermarkSelected, viewport(), qOverload<>(&QWidget::update));
    connect(&m_view.stack(), &TWatermarkStack::watermarkDrawn, viewport(), qOverload<>(&QWidget::update));
    // The layer cache is keyed by watermark pointers, so when watermarks come or go every entry is
    // dropped and rebuilt on the next paint.
    connect(&m_view.stack(), &TWatermarkStack::watermarkCountChange, this, [this] {
        m_layers.clear();
        viewport()->update();
    });
    // A new output bitmap may have another size, so the scroll range is set again before the
    // repaint.
    connect(&m_view.renderer(), &TOutputRenderer::imageLoaded, this, [this] {
        updateScrollBars();
        viewport()->update();
    });
}

void TViewWidget::setFit(bool fit)
{
    if (fit == m_fit)
        return;
    if (!fit) {
        zoomTo(1, QRectF(viewport()->rect()).center());
        return;
    }
    m_fit = true;
    updateScrollBars();
    viewport()->update();
    emit fitChanged(true);
}

void TViewWidget::zoomTo(double zoom, const QPointF& anchor)
{
    // The photo point under anchor comes from the old mapping, before m_fit and m_zoom change it.
    // Example: offset 100, zoom 0.5 and anchor x 300 give photo x 400; at zoom 2 the scroll
    // becomes 800 - 300 = 500, so with the offset at minus the scroll, photo x 400 sits at screen
    // x 300 again.
    const TScreenMapping before = mapping();
    const QPointF photo((anchor.x() - before.offsetX) / before.zoom, (anchor.y() - before.offsetY) / before.zoom);
    const bool wasFit = m_fit;
    m_fit = false;
    m_zoom = std::clamp(zoom, MinZoom, MaxZoom);
    // The range goes first: setValue clamps to the range, so a value beyond the old one would be
    // cut short.
    updateScrollBars();
    horizontalScrollBar()->setValue(int(std::lround(photo.x() * m_zoom - anchor.x())));
    verticalScrollBar()->setValue(int(std::lround(photo.y() * m_zoom - anchor.y())));
    viewport()->update();
    if (wasFit)
        emit fitChanged(false);
}

void TViewWidget::zoomIn()
{
    zoomTo(zoomStep(zoom(), 1), QRectF(viewport()->rect()).center());
}

void TViewWidget::zoomOut()
{
    const double smaller = zoomStep(zoom(), -1);
    // When zoomStep has no smaller zoom to give, the view, fit included, stays as it is.
    if (smaller < zoom())
        zoomTo(smaller, QRectF(viewport()->rect()).center());
}

TScreenMapping TViewWidget::mapping() const
{
    return viewMapping(m_view.renderer().bitmap().size(), viewport()->size(), m_fit, horizontalScrollBar()->value(),
                       verticalScrollBar()->value(), m_zoom);
}

QSize TViewWidget::fitSize(const QSize& bitmap) const
{
    return screenSize(bitmap, viewMapping(bitmap, viewport()->size(), true, 0, 0).zoom);
}

void TViewWidget::offerScaledPhoto(const TScaledPhoto& photo)
{
    // paintPhoto uses this only while its sourceKey and size still match the bitmap and the zoom
    // at paint time.
    m_scaled = photo;
    viewport()->update();
}

void TViewWidget::offerScaledLayer(const TWatermark* watermark, const TScaledPhoto& layer)
{
    // A null layer leaves the cache as it was; scaledLayer then scales the layer when it is
    // painted.
    if (layer.image.isNull())
        return;
    m_layers[watermark] = {layer.sourceKey, layer.image.size(), layer.image};
    viewport()->update();
}

void TViewWidget::updateScrollBars()
{
    // Example: a photo 4000 pixels wide at zoom 0.5 shows 2000, so in an 800-wide viewport the
    // horizontal range is 0 to 1200.
    const QSize shown = screenSize(m_view.renderer().bitmap().size(), m_zoom);
    const QSize area = viewport()->size();
    // In fit mode, or with no photo, both ranges are zero and nothing scrolls.
    const bool scroll = !m_fit && !shown.isEmpty();
    horizontalScrollBar()->setRange(0, scroll ? std::max(0, shown.width() - area.width()) : 0);
    verticalScrollBar()->setRange(0, scroll ? std::max(0, shown.height() - area.height()) : 0);
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setPageStep(area.height());
    horizontalScrollBar()->setSingleStep(32);
    verticalScrollBar()->setSingleStep(32);
}

void TViewWidget::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void TViewWidget::scrollContentsBy(int, int)
{
    // Painting reads the scroll values through mapping(), so a scroll only needs a full repaint.
    viewport()->update();
}

void TViewWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    // Around the photo a plain grey of the theme, which neither glares nor tints the photo.
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    if (m_view.renderer().bitmap().isNull())
        return;
    const TScreenMapping m = mapping();
    paintPhoto(painter, m);
    // A watermark reaching beyond the photo is cut at its edge.
    painter.setClipRect(
        QRect(QPoint(int(m.offsetX), int(m.offsetY)), screenSize(m_view.renderer().bitmap().size(), m.zoom)));
    // The clip holds for the layers only; the selection's handles may reach past the photo's edge
    // and are drawn unclipped.
    paintLayers(painter, m);
    painter.setClipping(false);
    paintSelection(painter, m);
}

void TViewWidget::paintPhoto(QPainter& painter, const TScreenMapping& m)
{
    const QImage& bitmap = m_view.renderer().bitmap();
    if (m.zoom == 1) {
        painter.drawImage(QPointF(m.offsetX, m.offsetY), bitmap);
        return;
    }
    if (m.zoom > 1) {
        paintEnlarged(painter, m);
        return;
    }
    const QSize size = screenSize(bitmap.size(), m.zoom);
    // The photo is scaled again only when the bitmap or the screen size changed; a photo from
    // offerScaledPhoto that matches both is used as it is.
    if (m_scaled.sourceKey != bitmap.cacheKey() || m_scaled.image.size() != size)
        m_scaled = scalePhoto(bitmap, size);
    painter.drawImage(QPointF(m.offsetX, m.offsetY), m_scaled.image);
}

// Only the part on screen, its pixels shown as squares: a whole photo
// enlarged eight times would not fit in memory.
void TViewWidget::paintEnlarged(QPainter& painter, const TScreenMapping& m)
{
    const QImage& bitmap = m_view.renderer().bitmap();
    const QRectF whole(m.offsetX, m.offsetY, bitmap.width() * m.zoom, bitmap.height() * m.zoom);
    const QRectF shown = whole.intersected(QRectF(viewport()->rect()));
    if (shown.isEmpty())
        return;
    // Example: zoom 8, offset -1000 and an 800-wide viewport show photo pixels from x (0 + 1000) /
    // 8 = 125, 100 wide.
    const QRectF source((shown.left() - m.offsetX) / m.zoom, (shown.top() - m.offsetY) / m.zoom, shown.width() / m.zoom,
                        shown.height() / m.zoom);
    painter.drawImage(shown, bitmap, source);
}

const QImage& TViewWidget::scaledLayer(const TWatermark* watermark, const QSize& size)
{
    const QImage& layer = watermark->layerBitmap();
    // The first look-up makes an entry with no size, and size is never empty here, so the layer is
    // scaled.
    TLayerCache& cache = m_layers[watermark];
    if (cache.key != layer.cacheKey() || cache.size != size) {
        cache.key = layer.cacheKey();
        cache.size = size;
        cache.image = scalePhoto(layer, size).image;
    }
    return cache.image;
}

void TViewWidget::paintLayers(QPainter& painter, const TScreenMapping& m)
{
    // Index 0 is painted first, so later watermarks lie over earlier ones; watermarkAt searches
    // from the other end.
    for (int i = 0; i < m_view.stack().watermarkCount(); ++i) {
        const TWatermark* watermark = m_view.stack().watermarkAt(i);
        if (!watermark->visible() || watermark->layerBitmap().isNull() || watermark->masterAlpha() <= 0)
            continue;
        const TRect photo = layerDestination(watermark->location());
        const QRectF screen =
            m.toScreen({float(photo.left), float(photo.top), float(photo.right), float(photo.bottom)});
        const QSize size = layerScreenSize(watermark->location(), m);
        if (size.isEmpty())
            continue;
        painter.setOpacity(watermark->masterAlpha() / 255.0);
        // The position is rounded to whole screen pixels, so a cached layer of exactly size is
        // drawn one to one.
        const QPointF at(std::round(screen.left()), std::round(screen.top()));
        // Above 100 % the full layer is stretched at paint time, as the photo is; at or below 100
        // % the cached scaled copy is drawn.
        if (m.zoom > 1)
            painter.drawImage(QRectF(at, size), watermark->layerBitmap());
        else
            painter.drawImage(at, scaledLayer(watermark, size));
    }
    painter.setOpacity(1);
}

void TViewWidget::paintSelection(QPainter& painter, const TScreenMapping& m)
{
    const TWatermark* selected = m_view.stack().selectedWatermark();
    if (!selected)
        return;
    const TSelectionPaint paint = selectionPaint(*selected, m);
    if (paint.frame) {
        // The rectangle is adjusted so that the one-pixel pen covers exactly frameRect, not a
        // pixel past its right and bottom edges.
        const QRect r = paint.frameRect.toQRect().adjusted(0, 0, -1, -1);
        painter.setBrush(Qt::NoBrush);
        // A solid line in one colour under a one-on, one-off dash in the other gives alternating
        // pixels of the two.
        painter.setPen(QPen(QColor::fromRgba(selectionDashPattern[1]), 1));
        painter.drawRect(r);
        QPen dashes(QColor::fromRgba(selectionDashPattern[0]), 1);
        dashes.setDashPattern({1, 1});
        painter.setPen(dashes);
        painter.drawRect(r);
    }
    painter.setPen(QColor::fromRgba(selectionHandleFrame));
    painter.setBrush(QColor::fromRgba(selectionHandleFill));
    for (const TRect& handle : paint.handles)
        painter.drawRect(handle.toQRect().adjusted(0, 0, -1, -1));
    painter.drawLine(paint.stemFrom, paint.stemTo);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawEllipse(paint.rotateKnob.toQRect().adjusted(0, 0, -1, -1));
    painter.setRenderHint(QPainter::Antialiasing, false);
}

// The topmost visible watermark under the point; the resize handles of the
// selected one come first, since they reach a little outside its layer.
TWatermark* TViewWidget::watermarkAt(const QPointF& p, const TScreenMapping& m) const
{
    TWatermark* selected = m_view.stack().selectedWatermark();
    if (selected && selected->visible()) {
        const TWatermarkHandle handle = TWatermarkHandles(*selected).handleAt(p.x(), p.y(), m);
        // A hit on the body (whMove) is left to the stack order below, so a watermark lying over
        // the selected one still wins there.
        if (handle != whNone && handle != whMove)
            return selected;
    }
    for (int i = m_view.stack().watermarkCount() - 1; i >= 0; --i) {
        TWatermark* watermark = m_view.stack().watermarkAt(i);
        if (watermark->visible() && TWatermarkHandles(*watermark).handleAt(p.x(), p.y(), m) != whNone)
            return watermark;
    }
    return nullptr;
}

bool TViewWidget::scrollable() const
{
    return horizontalScrollBar()->maximum() > 0 || verticalScrollBar()->maximum() > 0;
}

void TViewWidget::startPan(const QPointF& at)
{
    m_panning = true;
    m_panFrom = at;
    // Each move sets the scroll from these values and the pointer's whole offset, so rounding does
    // not pile up.
    m_panScroll = {horizontalScrollBar()->value(), verticalScrollBar()->value()};
    viewport()->setCursor(Qt::ClosedHandCursor);
}

void TViewWidget::mousePressEvent(QMouseEvent* event)
{
    if (m_view.renderer().bitmap().isNull())
        return;
    const QPointF p = event->position();
    if (event->button() == Qt::MiddleButton) {
        if (scrollable())
            startPan(p);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const TScreenMapping m = mapping();
    // A hit starts a drag on that watermark; a miss deselects and pans a photo that can scroll.
    if (TWatermark* hit = watermarkAt(p, m)) {
        m_drag.mousePress(*hit, p.x(), p.y(), event->modifiers(), m);
    } else {
        m_view.stack().selectWatermark(nullptr);
        if (scrollable())
            startPan(p);
    }
    viewport()->update();
}

void TViewWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    // Moving the pointer right lowers the scroll value, so the photo follows the hand.
    if (m_panning) {
        const QPointF moved = p - m_panFrom;
        horizontalScrollBar()->setValue(m_panScroll.x() - int(std::lround(moved.x())));
        verticalScrollBar()->setValue(m_panScroll.y() - int(std::lround(moved.y())));
        return;
    }
    const TScreenMapping m = mapping();
    if (m_drag.dragging()) {
        m_drag.mouseMove(p.x(), p.y(), event->modifiers(), m);
        viewport()->update();
        return;
    }
    TWatermark* hit = watermarkAt(p, m);
    viewport()->setCursor(hit ? TWatermarkHandles(*hit).cursorAt(p.x(), p.y(), m) : Qt::ArrowCursor);
}

void TViewWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Either button ends a pan, since a left press on empty photo starts one too.
    if (m_panning && (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton)) {
        m_panning = false;
        viewport()->setCursor(Qt::ArrowCursor);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (m_drag.dragging()) {
        m_drag.mouseRelease();
        viewport()->update();
    }
}

// Ctrl+wheel zooms by steps about the pointer; the plain wheel scrolls a
// zoomed photo (Shift or a sideways wheel across).
void TViewWidget::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    event->accept();
    // Touchpads send a notch in many small steps.
    m_wheel += event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    // Example: with DefaultDeltasPerStep of 120, touchpad steps of 50, 50 and 50 add up to 150,
    // which is one notch and leaves 30 for the next.
    const int notches = m_wheel / QWheelEvent::DefaultDeltasPerStep;
    if (notches == 0 || m_view.renderer().bitmap().isNull())
        return;
    m_wheel -= notches * QWheelEvent::DefaultDeltasPerStep;
    const double zoom = zoomStep(this->zoom(), notches);
    // At either end of zoomStep's range the zoom stays as it is, and so does fit.
    if (zoom != this->zoom())
        zoomTo(zoom, event->position());
}

void TViewWidget::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+= zooms in as well as the platform's ZoomIn keys.
    if (event->matches(QKeySequence::ZoomIn) || event->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Equal)) {
        zoomIn();
    } else if (event->matches(QKeySequence::ZoomOut)) {
        zoomOut();
    } else if (event->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_0)) {
        setFit(true);
    } else if (event->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_1)) {
        zoomTo(1, QRectF(viewport()->rect()).center());
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
}
