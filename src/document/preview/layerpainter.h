#pragma once

#include "watermark/model/watermark.h"
#include "watermark/model/watermarkhost.h"

#include <QByteArray>
#include <QList>
#include <QSize>

#include <memory>
#include <vector>

class TXmlDocument;

// Draws the layers of copies of the document's watermarks for a photo of a
// given size, standing in for the document on a worker: the layers can be
// drawn while the photo itself still decodes. Texts expand against the
// photo's attribute document. Belongs to the thread that paints.
class TLayerPainter : public TWatermarkHost {
public:
    // watermarks: each as its one-watermark document, in z-order.
    TLayerPainter(const QList<QByteArray>& watermarks, const TXmlDocument& attributes);
    ~TLayerPainter();
    TLayerPainter(const TLayerPainter&) = delete;
    TLayerPainter& operator=(const TLayerPainter&) = delete;

    // Every watermark drawn for a photo of that size, in z-order.
    std::vector<TWatermarkLayer> paint(const QSize& photoSize);

    int indexOf(const TWatermark* watermark) const override;
    void moveWatermark(TWatermark*, int) override {}
    TWatermark* selectedWatermark() const override { return nullptr; }
    void selectWatermark(TWatermark*) override {}
    void markModified(bool) override {}
    void watermarkDrawn(TWatermark*) override {}
    void redrawWatermark(TWatermark* watermark) override;
    void updateWatermarkHandles(TWatermark* watermark) override;
    QString expandText(const QString& format) override;
    QSize photoSize() const override { return m_photoSize; }
    TWatermark* addCopy(const QByteArray&) override { return nullptr; }

private:
    std::vector<std::unique_ptr<TWatermark>> m_watermarks;
    const TXmlDocument& m_attributes;
    QSize m_photoSize;
};
