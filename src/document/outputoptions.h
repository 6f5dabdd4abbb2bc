#pragma once

#include "document/outputgeometry.h"
#include "document/rotation.h"
#include "imaging/metadatascope.h"
#include "platform/rect.h"
#include "watermark/model/watermarkfill.h"

#include <QObject>
#include <QString>

// The settings that turn a photo into the output bitmap. Each change of a
// setting that shapes the picture reports changed(), and the renderer
// schedules a render; the plain fields at the end change nothing drawn.
class TOutputOptions : public QObject {
    Q_OBJECT
public:
    bool largeOnly() const { return m_sizeRules.largeOnly; }
    void setLargeOnly(bool value);
    bool maintainAspectRatio() const { return m_sizeRules.maintainAspectRatio; }
    void setMaintainAspectRatio(bool value);
    bool keepLongSide() const { return m_sizeRules.keepLongSide; }
    void setKeepLongSide(bool value);
    QString imageSize() const { return m_sizeRules.imageSize; }
    void setImageSize(const QString& value);
    bool dropShadow() const { return m_dropShadow; }
    void setDropShadow(bool value);
    double cropRatio() const { return m_cropRatio; }
    void setCropRatio(double value);
    TRotation rotation() const { return m_rotation; }
    void setRotation(TRotation value);
    int interpolationMode() const { return m_interpolationMode; }
    void setInterpolationMode(int value);
    QString frameFile() const { return m_frameFile; }
    void setFrameFile(const QString& value);
    int canvasLeft() const { return m_canvas.left; }
    int canvasTop() const { return m_canvas.top; }
    int canvasRight() const { return m_canvas.right; }
    int canvasBottom() const { return m_canvas.bottom; }
    TRect canvas() const { return m_canvas; }
    TWatermarkFill canvasFill() const { return m_canvasFill; }
    // Always reports a change, also when nothing changed.
    void setCanvas(int left, int top, int right, int bottom, const TWatermarkFill& fill);
    // Whether a frame file is set and there to draw.
    bool hasFrame() const;

    TRect computeCropRect(int width, int height) const;
    std::optional<QSize> computeOutputSize(int width, int height) const;
    // The output size these settings give a photo of that upright size.
    std::optional<QSize> outputSizeFor(QSize upright) const;

    // A JPEG saved at the photo's own size, upright and unframed, keeps the
    // photo's DCT blocks and re-encodes only those under the watermarks. Read
    // by the render (which then decodes nothing) and the save.
    bool keepJpegQuality() const { return m_keepJpegQuality; }
    void setKeepJpegQuality(bool value) { m_keepJpegQuality = value; }
    // Kilobytes a saved JPEG may have; 0 for no limit.
    int jpegSizeLimit() const { return m_jpegSizeLimit; }
    void setJpegSizeLimit(int kilobytes) { m_jpegSizeLimit = kilobytes; }
    // How much of the photo's metadata every saved file carries.
    TMetadataScope metadataScope() const { return m_metadataScope; }
    void setMetadataScope(TMetadataScope scope) { m_metadataScope = scope; }

signals:
    void changed();

private:
    template <typename T>
    void assign(T& field, const T& value);

    TOutputSizeRules m_sizeRules;
    bool m_dropShadow = false;
    double m_cropRatio = 0;
    TRotation m_rotation = tr0;
    int m_interpolationMode = 5;
    QString m_frameFile;
    TRect m_canvas;
    TWatermarkFill m_canvasFill{0xFF007F00, 0xFFFFFFFF, 100, 6};
    bool m_keepJpegQuality = false;
    int m_jpegSizeLimit = 0;
    TMetadataScope m_metadataScope = TMetadataScope::All;
};
