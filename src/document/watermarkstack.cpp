/*
 * Owns the watermarks in bottom-to-top order and tracks one selected watermark, the modified flag
 * and the layer cache. A change of selection resets the handles of the old watermark, updates
 * those of the new one and emits watermarkSelected and repaintNeeded. Watermarks reorder
 * themselves through moveToIndex, which reaches moveWatermark and marks the document modified. The
 * renderer and the format expander answer the host's questions about photo size and text
 * expansion.
 */
#include "document/watermarkstack.h"

#include "document/formatexpander.h"
#include "document/outputrenderer.h"
#include "watermark/interaction/watermarkhandles.h"
#include "watermark/model/watermark.h"
#include "watermark/render/watermarkrenderer.h"

#include <algorithm>

TWatermarkStack::TWatermarkStack(const TOutputRenderer* renderer)
    : m_renderer(renderer)
{}

TWatermarkStack::~TWatermarkStack()
{
    // The selection is dropped before the watermarks are destroyed, so the pointer does not
    // outlive its target.
    m_selected = nullptr;
    m_watermarks.clear();
}

TWatermark* TWatermarkStack::watermarkAt(int index) const
{
    if (m_watermarks.empty())
        return nullptr;
    // Out-of-range indexes go to the nearest end: with three watermarks, -1 gives the first and 7
    // the last.
    return m_watermarks[size_t(std::clamp(index, 0, watermarkCount() - 1))].get();
}

int TWatermarkStack::indexOf(const TWatermark* watermark) const
{
    for (size_t i = 0; i < m_watermarks.size(); ++i)
        if (m_watermarks[i].get() == watermark)
            return int(i);
    // -1 when the watermark is not in the stack, null included.
    return -1;
}

void TWatermarkStack::selectWatermark(TWatermark* watermark)
{
    // Selecting the current watermark again emits nothing.
    if (watermark == m_selected)
        return;
    if (m_selected)
        TWatermarkHandles(*m_selected).setUnselectedHandles();
    m_selected = watermark;
    if (m_selected)
        TWatermarkHandles(*m_selected).updateHandles();
    emit watermarkSelected();
    emit repaintNeeded();
}

void TWatermarkStack::deleteSelected()
{
    if (!m_selected)
        return;
    const int index = indexOf(m_selected);
    // Deselected before erasing, so its handles are reset while the watermark still exists.
    selectWatermark(nullptr);
    m_watermarks.erase(m_watermarks.begin() + index);
    if (!m_watermarks.empty())
        selectWatermark(watermarkAt(index % watermarkCount()));
    markModified(true);
    emit watermarkCountChange();
}

void TWatermarkStack::clearWatermarks()
{
    const bool hadSelection = m_selected != nullptr;
    // The pointer is cleared without resetting handles, since the watermarks are destroyed next.
    m_selected = nullptr;
    m_watermarks.clear();
    if (hadSelection)
        emit watermarkSelected();
    emit watermarkCountChange();
}

void TWatermarkStack::moveSelectedUp()
{
    if (m_selected)
        m_selected->moveToIndex((indexOf(m_selected) + 1) % watermarkCount());
}

void TWatermarkStack::moveSelectedDown()
{
    if (!m_selected)
        return;
    const int index = indexOf(m_selected);
    // The bottom one wraps to the top, index count - 1.
    m_selected->moveToIndex(index == 0 ? watermarkCount() - 1 : index - 1);
}

void TWatermarkStack::moveWatermark(TWatermark* watermark, int index)
{
    reorder(watermark, index);
    // watermarkSelected and markModified run even when reorder leaves the order as it is.
    emit watermarkSelected();
    markModified(true);
}

void TWatermarkStack::reorder(TWatermark* watermark, int index)
{
    const int from = indexOf(watermark);
    // Unknown watermarks, out-of-range targets and moves onto the same index change nothing and
    // repaint nothing.
    if (from < 0 || index < 0 || index >= watermarkCount() || index == from)
        return;
    auto moving = std::move(m_watermarks[size_t(from)]);
    // Erase, then insert at the target, so index is the final position: moving index 0 of three to
    // 2 puts it on top.
    m_watermarks.erase(m_watermarks.begin() + from);
    m_watermarks.insert(m_watermarks.begin() + index, std::move(moving));
    emit repaintNeeded();
}

void TWatermarkStack::redrawWatermarks()
{
    if (m_watermarks.empty())
        return;
    for (const auto& watermark : m_watermarks)
        TWatermarkRenderer(*watermark, &m_layerCache).redraw();
    emit repaintNeeded();
}

void TWatermarkStack::redrawWatermark(TWatermark* watermark)
{
    TWatermarkRenderer(*watermark, &m_layerCache).redraw();
}

void TWatermarkStack::updateWatermarkHandles(TWatermark* watermark)
{
    TWatermarkHandles(*watermark).updateHandles();
}

void TWatermarkStack::markModified(bool modified)
{
    m_modified = modified;
    // Only true emits watermarkChanged, which the history's commit timer listens to; clearing the
    // flag after a save or a load stays silent.
    if (modified)
        emit watermarkChanged();
}

std::vector<TWatermarkLayer> TWatermarkStack::layers() const
{
    std::vector<TWatermarkLayer> drawn;
    for (const auto& watermark : m_watermarks)
        drawn.push_back(watermark->layer());
    return drawn;
}

bool TWatermarkStack::adoptLayers(const std::vector<TWatermarkLayer>& layers)
{
    // An empty stack takes nothing, even from an empty list.
    if (layers.size() != m_watermarks.size() || m_watermarks.empty())
        return false;
    for (size_t i = 0; i < m_watermarks.size(); ++i)
        m_watermarks[i]->adoptLayer(layers[i]);
    emit repaintNeeded();
    return true;
}

QString TWatermarkStack::expandText(const QString& format)
{
    if (!m_formatExpander || !m_renderer->imageFile())
        return QString();
    return m_formatExpander->formatString(m_renderer->imageFile(), format);
}

QSize TWatermarkStack::photoSize() const
{
    return m_renderer->outputSize();
}
