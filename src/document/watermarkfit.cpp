#include "document/watermarkfit.h"

#include "platform/straightdraw.h"
#include "watermark/model/watermark.h"

#include <QRect>

TWatermarkFit watermarkFit(const TWatermark& watermark, const QSize& output)
{
    if (watermark.layerBitmap().isNull())
        return wfEmpty;
    // The pixels the layer is drawn on, as the composition rounds them.
    const QRect drawn = layerDestination(watermark.location()).toQRect();
    const QRect whole(QPoint(0, 0), output);
    if (!drawn.intersects(whole))
        return wfOutside;
    return whole.contains(drawn) ? wfInside : wfPartlyOutside;
}
