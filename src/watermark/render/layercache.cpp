/*
 * Keeps recently drawn watermark layers keyed by everything a redraw reads. store adds each layer
 * at the front and evicts from the back; find compares whole keys.
 */
#include "watermark/render/layercache.h"

#include "watermark/model/watermark.h"

namespace {

qint64 pixelsOf(const TWatermarkLayer& layer)
{
    return qint64(layer.bitmap.width()) * layer.bitmap.height();
}

} // namespace

TLayerInputs TLayerInputs::of(const TWatermark& watermark)
{
    TLayerInputs inputs;
    inputs.kind = watermark.kind();
    inputs.properties = watermark.properties();
    inputs.imageData = watermark.imageData();
    inputs.text = watermark.text();
    inputs.photoSize = watermark.photoSize();
    const TWatermarkLayer& layer = watermark.layer();
    inputs.location = layer.location;
    inputs.layoutSize = layer.layoutSize;
    inputs.vectorImage = layer.vectorImage;
    inputs.turnOrigin = watermark.turnOrigin();
    return inputs;
}

std::optional<TWatermarkLayer> TLayerCache::find(const TLayerInputs& inputs) const
{
    // The search runs newest first. store never checks for duplicates, so the newest equal entry
    // wins.
    for (const TEntry& entry : m_entries)
        if (entry.inputs == inputs)
            return entry.layer;
    return std::nullopt;
}

void TLayerCache::store(const TLayerInputs& inputs, const TWatermarkLayer& layer)
{
    const qint64 pixels = pixelsOf(layer);
    // A layer over the whole budget would evict every entry, itself included, so it is not kept.
    if (pixels > maxPixels)
        return;
    m_entries.push_front({inputs, layer});
    m_pixels += pixels;
    // The oldest entries go until at most 8 remain and their pixels total at most 4 Mi.
    while (m_entries.size() > maxLayers || m_pixels > maxPixels) {
        m_pixels -= pixelsOf(m_entries.back().layer);
        m_entries.pop_back();
    }
}
