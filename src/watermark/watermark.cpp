/*
 * Keeps a watermark's own state and defers to its view for its index, selection, ordering and
 * notifications. Redraws are debounced by a single-shot timer that emits the view's drawn signal.
 */
#include "watermark/watermark.h"

#include "document/watermarkview.h"

TWatermark::TWatermark(TWatermarkView* view, TWatermarkKind kind)
    : m_view(view)
    , m_kind(kind)
{
    m_redrawTimer.setSingleShot(true);
    // start() restarts a running single-shot timer, so a burst of scheduleRedraw calls renders
    // once, 50 ms after the last call.
    m_redrawTimer.setInterval(50);
    connect(&m_redrawTimer, &QTimer::timeout, this, &TWatermark::redraw);
}

TWatermark::~TWatermark() = default;

int TWatermark::index() const
{
    return m_view->indexOf(this);
}

bool TWatermark::selected() const
{
    return m_view->selectedWatermark() == this;
}

void TWatermark::setSelected(bool selected)
{
    // Only selecting is passed on; a request to deselect is ignored here.
    if (selected != this->selected() && selected)
        m_view->selectWatermark(this);
}

void TWatermark::updateHandles()
{
    m_handleSet = hsMove | hsSides | hsCorners | hsFrame;
}

void TWatermark::setUnselectedHandles()
{
    m_handleSet = hsMove | hsFrame;
}

void TWatermark::moveToIndex(int index)
{
    m_view->moveWatermark(this, index);
    // After a reorder, the view signals its selection again and marks the document modified.
    emit m_view->watermarkSelected();
    m_view->markModified(true);
}

void TWatermark::scheduleRedraw()
{
    m_redrawTimer.start();
}

void TWatermark::redraw()
{
    // Stopped so that a direct call cancels a render still pending from scheduleRedraw.
    m_redrawTimer.stop();
    m_masterAlpha = 255;
    // A watermark of unknown kind gets its master alpha reset but never signals that it was drawn.
    if (m_kind == wkUnknown)
        return;
    emit m_view->watermarkDrawed(this);
}
