/*
 * Holds its own copies of watermarks, each loaded from its one-watermark document with this
 * painter as host, and draws them for a given photo size. Texts expand against the attribute
 * document, which is held by reference and must outlive the painter.
 */
#include "document/preview/layerpainter.h"

#include "metadata/macroexpander.h"
#include "watermark/interaction/watermarkhandles.h"
#include "watermark/render/watermarkrenderer.h"

TLayerPainter::TLayerPainter(const QList<QByteArray>& watermarks, const TXmlDocument& attributes)
    : m_attributes(attributes)
{
    for (const QByteArray& document : watermarks) {
        m_watermarks.push_back(std::make_unique<TWatermark>(this, wkUnknown));
        m_watermarks.back()->loadFromBytes(document);
    }
}

TLayerPainter::~TLayerPainter() = default;

std::vector<TWatermarkLayer> TLayerPainter::paint(const QSize& photoSize)
{
    // Stored before drawing, so that photoSize() already gives this size to any watermark that
    // asks for it while it redraws.
    m_photoSize = photoSize;
    std::vector<TWatermarkLayer> layers;
    for (const auto& watermark : m_watermarks) {
        TWatermarkRenderer(*watermark).redraw();
        layers.push_back(watermark->layer());
    }
    return layers;
}

int TLayerPainter::indexOf(const TWatermark* watermark) const
{
    for (size_t i = 0; i < m_watermarks.size(); ++i)
        if (m_watermarks[i].get() == watermark)
            return int(i);
    // -1 when the watermark is none of this painter's copies.
    return -1;
}

QString TLayerPainter::expandText(const QString& format)
{
    return expandMacros(format, m_attributes);
}

void TLayerPainter::redrawWatermark(TWatermark* watermark)
{
    TWatermarkRenderer(*watermark).redraw();
}

void TLayerPainter::updateWatermarkHandles(TWatermark* watermark)
{
    TWatermarkHandles(*watermark).updateHandles();
}
