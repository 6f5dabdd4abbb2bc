/*
 * Prints the view's composed photo onto a paged device such as a printer or PDF writer.
 * pageGeometryOf reads the page layout in device pixels, printArea derives the rectangle to fill
 * from it, and printDestination fits the output's proportions into that rectangle. paintToDevice
 * draws the composition there. printCurrentImage runs these steps in that order within one painter
 * session.
 */
#include "document/printing.h"

#include "document/watermarkview.h"
#include "imaging/myimage.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>

TPageGeometry pageGeometryOf(const QPagedPaintDevice& device)
{
    const QPageLayout layout = device.pageLayout();
    // The horizontal logical resolution serves both axes, so both rectangles come in the same
    // pixel units.
    const int resolution = device.logicalDpiX();
    const QRect paint = layout.paintRectPixels(resolution);
    const QRect full = layout.fullRectPixels(resolution);
    TPageGeometry page;
    page.pageWidth = paint.width();
    page.pageHeight = paint.height();
    page.physicalWidth = full.width();
    page.physicalHeight = full.height();
    page.offsetX = paint.left() - full.left();
    page.offsetY = paint.top() - full.top();
    return page;
}

TRect printArea(const TPageGeometry& page)
{
    // The products are taken in 64 bits so that they cannot overflow. Example: printable width
    // 4800, sheet 5100, offset 150 gives mx = 720000 / 5100 = 141, and a width of 4800 - 282 =
    // 4518. A zero sheet size gives no margin.
    const qint64 mx = page.physicalWidth > 0 ? qint64(page.pageWidth) * page.offsetX / page.physicalWidth : 0;
    const qint64 my = page.physicalHeight > 0 ? qint64(page.pageHeight) * page.offsetY / page.physicalHeight : 0;
    return {int(mx), int(my), int(page.pageWidth - 2 * mx), int(page.pageHeight - 2 * my)};
}

TRect printDestination(int outputWidth, int outputHeight, const TRect& area)
{
    if (outputWidth <= 0 || outputHeight <= 0)
        return {};
    // Passing true lets a small output grow to fill the area, just as squareThumbnail enlarges its
    // picture.
    return fitRect({0, 0, outputWidth, outputHeight}, area, true);
}

void paintToDevice(TWatermarkView& view, QPainter& painter, const TRect& destination)
{
    TWatermark* selected = view.stack().selectedWatermark();
    // The selection is restored after compositing on every path, whether or not anything was
    // painted.
    view.stack().selectWatermark(nullptr);
    QImage composed;
    view.renderer().composite(composed, true);
    if (!composed.isNull() && !destination.isEmpty()) {
        // Saved and restored so that the composition mode and the smoothing hint do not stay on
        // the caller's painter.
        painter.save();
        // The composition is opaque: where a device (a printer) knows no
        // replacing copy, drawing over the page is the same.
        if (painter.paintEngine()->hasFeature(QPaintEngine::PorterDuff))
            painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(destination.toQRect(), composed);
        painter.restore();
    }
    view.stack().selectWatermark(selected);
}

bool printCurrentImage(TWatermarkView& view, QPagedPaintDevice& device)
{
    const TRect area = printArea(pageGeometryOf(device));
    QPainter painter;
    // The area comes from the page layout alone, before the job starts. If begin fails, nothing is
    // painted.
    if (!painter.begin(&device))
        return false;
    const QSize output = view.renderer().bitmap().size();
    paintToDevice(view, painter, printDestination(output.width(), output.height(), area));
    // The result of end is returned, so a job that fails when it finishes also reports false.
    return painter.end();
}
