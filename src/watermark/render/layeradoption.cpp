/*
 * Moves a watermark's drawn result in and out as one layer value, so a layer drawn earlier can be
 * adopted without redrawing.
 */
#include "watermark/model/watermark.h"

#include "watermark/model/watermarkhost.h"

TWatermarkLayer TWatermark::layer() const
{
    return {m_bitmap, m_location, m_layoutSize, m_masterAlpha, m_extentX, m_extentY, m_vectorImage};
}

void TWatermark::adoptLayer(const TWatermarkLayer& layer)
{
    m_redrawTimer.stop();
    m_bitmap = layer.bitmap;
    m_location = layer.location;
    m_layoutSize = layer.layoutSize;
    m_masterAlpha = layer.masterAlpha;
    m_extentX = layer.extentX;
    m_extentY = layer.extentY;
    m_vectorImage = layer.vectorImage;
    // The host is told, as after a redraw.
    m_host->watermarkDrawn(this);
}
