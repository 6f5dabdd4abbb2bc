#pragma once

#include "document/bandedchoice.h"
#include "platform/rect.h"
#include "platform/straightdraw.h"
#include "watermark/model/watermark.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TImageFile;
class TMyImage;
class TOutputOptions;
class TWatermarkStack;

// Turns the photo into the output bitmap (crop, resize, rotate, pad, frame)
// as the output options say, and draws the watermarks over it. A change of
// the options or of the watermark document schedules a render.
class TOutputRenderer : public QObject {
    Q_OBJECT
public:
    TOutputRenderer(TOutputOptions& options, TWatermarkStack& stack);
    ~TOutputRenderer() override;

    TImageFile* imageFile() const { return m_imageFile; }
    // Renders at once unless the file is the current one. The renderer does not own it.
    void setImageFile(TImageFile* file);
    int frameIndex() const { return m_frameIndex; }
    // Renders at once when the index changes and is below frameCount().
    void setFrameIndex(int index);
    int frameCount() const { return m_frameCount; }
    // The output bitmap (straight ARGB32); empty without a photo, and while
    // the photo's JPEG blocks are kept or left to the save's bands (nothing
    // is decoded then).
    const QImage& bitmap() const { return m_bitmap; }
    // Whether the last render kept the photo's JPEG blocks instead of decoding it.
    bool keptBlocks() const { return m_keptBlocks; }
    // Whether a render may leave a JPEG photo undecoded for a JPEG save that
    // streams it in bands of rows (document/bandedchoice says where); off
    // unless set. Only a batch worker sets it: a window shows the bitmap.
    void setBandsAllowed(bool allowed) { m_bandsAllowed = allowed; }
    // How the save streams the photo the last render left to its bands;
    // scale 0 when it did not.
    const TBandPlan& bandPlan() const { return m_bandPlan; }
    // The size of the output: the bitmap's, or the undecoded photo's.
    QSize outputSize() const { return m_keptBlocks || m_bandPlan.scale > 0 ? m_undecodedSize : m_bitmap.size(); }
    // Dots per inch of the photo as decoded by the last render, for the save.
    float photoDpiX() const { return m_photoDpiX; }
    float photoDpiY() const { return m_photoDpiY; }
    // The photo's own palette, empty for true-colour photos.
    const QList<QRgb>& photoPalette() const { return m_photoPalette; }
    void scheduleRender();
    // Who renders when the render timer fires: render() itself unless a
    // runner is set (a window hands the work to a worker and adopts the result).
    void setRenderRunner(std::function<void()> runner) { m_renderRunner = std::move(runner); }
    // The output size the current settings give the photo last rendered,
    // known before the render that makes it; empty without a photo or when
    // the settings give no picture.
    std::optional<QSize> predictedOutputSize() const;
    // Rebuilds the output bitmap from the photo's file and redraws the watermarks.
    // False when there is nothing to show or the photo could not be decoded or
    // sized (the previous output is kept); renderError() then says why.
    bool render();
    // A render that decodes the photo even where its JPEG blocks could be
    // kept; why becomes the keep-quality note.
    bool renderDecoded(const QString& why);
    // A render that decodes the photo even where bands are allowed.
    bool renderWhole();
    // Whether a render keeping the photo's JPEG blocks would keep them for
    // the current settings, read from the photo's header alone: a save that
    // can use the blocks (a JPEG XL recompressing the JPEG) asks it after a
    // decoded render.
    bool blocksCouldBeKept() const;
    QString renderError() const { return m_renderError; }
    // Empty when the last render's photo decoded whole; else the codec's
    // account of its damage (a truncated or corrupt file, the lost part filled).
    QString photoDamage() const { return m_photoDamage; }
    // Why the last render or save could not keep the photo's blocks; empty
    // when it did, or when that was not asked for.
    QString keepQualityNote() const { return m_keepQualityNote; }
    // The photo as read once for the further frames of a save, so that a
    // file of many large pages is not read again for each; null for none.
    void setFrameSource(std::shared_ptr<const TMyImage> source) { m_frameSource = std::move(source); }

    // What a render produced, so that a render done by another view with the
    // same output settings (on a worker thread, say) can be taken over.
    struct TRenderResult {
        QImage bitmap;
        int frameIndex = 0;
        int frameCount = 0;
        float dpiX = 96;
        float dpiY = 96;
        QSize uprightSize; // the photo turned upright, before rotation and crop
        QString photoDamage;
        QList<QRgb> photoPalette;
        // The watermarks as that view drew them over the output, in z-order.
        std::vector<TWatermarkLayer> layers;
    };
    TRenderResult renderResult() const;
    // Shows file with an output rendered elsewhere, finishing as render()
    // does, then imageLoaded fires. The result's layers are taken over when
    // they are one per watermark (the caller vouches that they were drawn
    // from these watermarks); otherwise the watermarks are redrawn here.
    void adoptRender(TImageFile* file, const TRenderResult& result);

    // The output bitmap over opaque white with every visible watermark, or an
    // exact copy of the output bitmap.
    void composite(QImage& target, bool withWatermarks);
    // Pixels of the output bitmap kept aside while watermarks are drawn into it.
    struct TPatch {
        QPoint at;
        QImage pixels;
    };
    // The visible watermarks drawn straight into the output bitmap; the
    // patches put back what they covered.
    std::vector<TPatch> drawWatermarksInPlace();
    // The visible watermarks redrawn and placed as they are drawn over the
    // output, in z-order; those that draw nothing on it are left out.
    std::vector<TPlacedLayer> placedWatermarks();
    void restorePatches(const std::vector<TPatch>& patches);

signals:
    void imageLoaded();

private:
    // False with the render error when the photo gives no picture.
    bool renderImage(TMyImage& image);
    // Whether the save reads the photo itself (its kept blocks or its bands),
    // so that nothing is decoded now.
    bool leavesUndecoded(const TMyImage& image, const TRect& crop, const QSize& output);

    TOutputOptions& m_options;
    TWatermarkStack& m_stack;
    TImageFile* m_imageFile = nullptr;
    int m_frameIndex = 0;
    int m_frameCount = 0;
    QImage m_bitmap;
    bool m_keptBlocks = false;
    bool m_bandsAllowed = false;
    TBandPlan m_bandPlan;
    QSize m_undecodedSize;
    float m_photoDpiX = 96;
    float m_photoDpiY = 96;
    QList<QRgb> m_photoPalette;
    std::shared_ptr<const TMyImage> m_frameSource;
    QString m_renderError;
    QString m_photoDamage;
    QString m_keepQualityNote;
    QTimer m_renderTimer;
    std::function<void()> m_renderRunner;
    // The photo's size upright (EXIF orientation applied), before the output rotation.
    QSize m_uprightSize;
};
