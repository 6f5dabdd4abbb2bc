#pragma once

#include "document/outputgeometry.h"
#include "document/rotation.h"
#include "imaging/encoderparameter.h"
#include "watermark/model/watermarkfill.h"
#include "watermark/model/watermark.h"
#include "watermark/model/watermarkhost.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class TAtomicFileGroup;
class TImageFile;
class TMyImage;
class TXmlDocument;
struct TCodecInfo;
struct TEncodeSettings;

// The document of the program: one photo, the output settings that turn it
// into the output bitmap, and the watermarks drawn over it (index 0 at the
// bottom), one of them selected, with an undo history of whole-document
// snapshots. It shows nothing itself: the window's view control observes it.
class TWatermarkView : public QObject, public TWatermarkHost {
    Q_OBJECT
public:
    explicit TWatermarkView(QObject* parent = nullptr);
    ~TWatermarkView() override;

    // ---- output settings; each change schedules a render ----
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
    TWatermarkFill canvasFill() const { return m_canvasFill; }
    // Always schedules a render, also when nothing changed.
    void setCanvas(int left, int top, int right, int bottom, const TWatermarkFill& fill);
    // Plain fields read by the save; changing them renders nothing.
    bool multiFrameSupport() const { return m_multiFrameSupport; }
    void setMultiFrameSupport(bool value) { m_multiFrameSupport = value; }
    int jpegSizeLimit() const { return m_jpegSizeLimit; }
    void setJpegSizeLimit(int kilobytes) { m_jpegSizeLimit = kilobytes; }
    // A JPEG saved at the photo's own size, upright and unframed, keeps the
    // photo's DCT blocks and re-encodes only those under the watermarks. Read
    // by the render (which then decodes nothing) and the save.
    bool keepJpegQuality() const { return m_keepJpegQuality; }
    void setKeepJpegQuality(bool value) { m_keepJpegQuality = value; }
    // Why the last render or save could not keep the photo's blocks; empty
    // when it did, or when that was not asked for.
    QString keepQualityNote() const { return m_keepQualityNote; }
    // The program named in the Software tag of saved JPEG and TIFF files.
    QString softwareName() const { return m_softwareName; }
    void setSoftwareName(const QString& name) { m_softwareName = name; }
    // Asked between the frames of a multi-frame save; true stops the save,
    // which then fails and replaces nothing.
    void setStopCheck(std::function<bool()> check) { m_stopCheck = std::move(check); }
    // The most pixels the frames of one photo may hold in all, so a file of
    // thousands of large pages is refused at once instead of running for hours.
    static constexpr qint64 MaxFramePixels = qint64(1) << 32;

    // ---- the photo and its render ----
    TImageFile* imageFile() const { return m_imageFile; }
    // Renders at once unless the file is the current one. The view does not own it.
    void setImageFile(TImageFile* file);
    int frameIndex() const { return m_frameIndex; }
    // Renders at once when the index changes and is below frameCount().
    void setFrameIndex(int index);
    int frameCount() const { return m_frameCount; }
    // The output bitmap (straight ARGB32); empty without a photo, and while
    // the photo's JPEG blocks are kept (nothing is decoded then).
    const QImage& bitmap() const { return m_bitmap; }
    // The size of the output: the bitmap's, or the kept photo's.
    QSize outputSize() const { return m_keptBlocks ? m_keptSize : m_bitmap.size(); }
    TRect computeCropRect(int width, int height) const;
    std::optional<QSize> computeOutputSize(int width, int height) const;
    void scheduleRender();
    // Who renders when the render timer fires: render() itself unless a
    // runner is set (a window hands the work to a worker and adopts the result).
    void setRenderRunner(std::function<void()> runner) { m_renderRunner = std::move(runner); }
    // The output size the current settings give the photo last rendered,
    // known before the render that makes it; empty without a photo or when
    // the settings give no picture.
    std::optional<QSize> predictedOutputSize() const;
    // The output size the current settings give a photo of that upright size.
    std::optional<QSize> outputSizeFor(QSize upright) const;
    // Rebuilds the output bitmap from the photo's file and redraws the watermarks.
    // False when there is nothing to show or the photo could not be decoded or
    // sized (the previous output is kept); renderError() then says why.
    bool render();
    QString renderError() const { return m_renderError; }
    // Empty when the last render's photo decoded whole; else the codec's
    // account of its damage (a truncated or corrupt file, the lost part filled).
    QString photoDamage() const { return m_photoDamage; }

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

    // ---- watermarks ----
    int watermarkCount() const { return int(m_watermarks.size()); }
    // Clamped to the list; callers make sure the list is not empty.
    TWatermark* watermarkAt(int index) const;
    int indexOf(const TWatermark* watermark) const override;
    int reverseIndex(int position) const { return watermarkCount() - position - 1; }
    TWatermark* selectedWatermark() const override { return m_selected; }
    bool hasSelection() const { return m_selected != nullptr; }
    void selectWatermark(TWatermark* watermark) override;
    void deleteSelected();
    void clearWatermarks();
    // The selected watermark one step up in z-order (the top one wraps to the bottom) or down.
    void moveSelectedUp();
    void moveSelectedDown();
    void redrawWatermarks();
    // A watermark of kind wkUnknown joined on top, ready to read an element.
    TWatermark* newBlankWatermark();
    // Used by TWatermark::moveToIndex: the layer changes its z-order index.
    void moveWatermark(TWatermark* watermark, int index) override;
    // Unless loading: beforeNewWatermark first; the copy is joined on top and selected.
    TWatermark* addCopy(const QByteArray& watermarkBytes) override;
    // New watermarks joined on top. Unless loading: beforeNewWatermark first,
    // then watermarkCountChange, selected when select is set, document modified.
    TWatermark* newTextWatermark(const QString& text, bool select);
    TWatermark* newImageWatermark(const QString& fileName, bool select);
    TWatermark* newImageWatermarkFromStream(QIODevice* stream, bool select);
    // A selected picture watermark with neither auto flag and no relative size.
    bool isFixedSizeImageSelected() const;
    // Gives such a watermark the empty location, so that it takes its picture's own size again.
    void resetSelectedImageSize();

    // ---- history ----
    bool modified() const { return m_modified; }
    bool loading() const { return m_loading; }
    // Every change of the document reports here; true restarts the commit timer.
    void markModified(bool modified) override;
    bool canUndo() const { return !m_undoStack.empty(); }
    bool canRedo() const { return !m_redoStack.empty(); }
    void undo();
    void redo();
    void clearHistory();
    // Commits a pending change now instead of a second after it.
    void commitSnapshot();

    // ---- documents ----
    void writeDocument(TXmlDocument& document) const;
    // False with *error = the invalid-file text when the root is not a watermark document.
    bool readDocument(const TXmlDocument& document, QString* error = nullptr);
    QByteArray takeSnapshot() const;
    bool loadSnapshot(const QByteArray& snapshot, QString* error = nullptr);
    bool saveDocument(const QString& fileName, QString* error = nullptr);
    bool loadDocument(const QString& fileName, QString* error = nullptr);
    // Reading writes pending changes back to the bound file first.
    QString watermarkFile();
    // Saves pending changes, then binds the file: reads it, or creates it empty.
    // False with *error when the file could not be read or created. A file that
    // is not a watermark document leaves the view unbound, so nothing is ever
    // written over it and the next watermark goes to a new file.
    bool setWatermarkFile(const QString& fileName, QString* error = nullptr);
    // One line per picture watermark whose picture cannot be drawn ("watermark
    // 2: its picture cannot be decoded"); empty when every one can. Such a
    // watermark would be left out of every photo without a word.
    QStringList pictureProblems() const;

    // ---- clipboard ----
    // The selected watermark as a one-watermark document under the program's
    // own format only. False when nothing is selected.
    bool copyWatermark();
    // Copy, then delete the selected watermark.
    bool cutWatermark();
    // The first usable content, in this order: a watermark, a vector drawing,
    // a bitmap, text. False when nothing was pasted.
    bool paste();
    // The clipboard's bitmap, as PNG, becomes a selected picture watermark.
    bool pasteAsPng();
    // The clipboard's vector drawing (SVG here) becomes a selected picture
    // watermark at half the photo's size.
    bool pasteAsEmf();
    bool canPaste() const;
    bool canPasteBitmap() const;
    bool canPasteMetafile() const;

    // ---- output ----
    // The output bitmap over opaque white with every visible watermark, or an
    // exact copy of the output bitmap.
    void composite(QImage& target, bool withWatermarks);
    // Writes the output and every frame file, and puts them in place
    // together, over files there (the caller asked before overwriting).
    bool saveImage(const QString& fileName, const TCodecInfo& encoder, bool withWatermarks,
                   QString* error = nullptr);
    // The same files, complete and synced under temporary names in files,
    // none in place: the caller places them (a batch decides what a taken
    // name means). False with *error when any of them could not be made; a
    // stop request (setStopCheck) ends a save of many frames between frames.
    bool writeOutputFiles(TAtomicFileGroup& files, const QString& fileName, const TCodecInfo& encoder,
                          bool withWatermarks, QString* error = nullptr);

    // The text of a format string for the current photo; empty without a
    // photo or without a listener of formatString.
    QString expandText(const QString& format) override;
    QSize photoSize() const override { return outputSize(); }
    void watermarkDrawn(TWatermark* watermark) override { emit watermarkDrawed(watermark); }
    void redrawWatermark(TWatermark* watermark) override;
    void updateWatermarkHandles(TWatermark* watermark) override;

signals:
    void beforeNewWatermark();
    void watermarkCountChange();
    void watermarkSelected();
    void imageLoaded();
    void watermarkDrawed(TWatermark* watermark);
    // Listeners fill in text (direct connections only).
    void formatString(TImageFile* imageFile, const QString& format, QString& text);
    // Listeners may change the parameter (direct connections only).
    void encoderValue(TEncoderParameter& parameter);
    // The document shown changed in a way a painter should show (selection, order).
    void repaintNeeded();
    // A watermark changed: a property, its picture, its place or the order
    // (everything that marks the document modified), whoever changed it.
    void watermarkChanged();

private:
    // Pixels of the output bitmap kept aside while watermarks are drawn into it.
    struct TPatch {
        QPoint at;
        QImage pixels;
    };
    std::vector<TPatch> drawWatermarksInPlace();
    void restorePatches(const std::vector<TPatch>& patches);
    void startCommitTimer();
    void restoreSnapshot(const QByteArray& snapshot);
    void removeWatermarkAt(int index);
    void reorder(TWatermark* watermark, int index);
    QImage composeOutput(TMyImage& image, const TRect& crop, const QSize& output) const;
    bool reduceForOutput(TMyImage& image, TRect& crop, const QSize& output) const;
    TWatermark* addNewWatermark(std::unique_ptr<TWatermark> watermark, bool select);
    QString keepBlocksRefusal(const TMyImage& image, const TRect& crop, const QSize& output) const;
    // False (with the reason in the note) when the blocks cannot be kept; else handled, saved tells how it went.
    bool saveKeepingBlocks(TAtomicFileGroup& files, const QString& fileName, bool withWatermarks, bool& saved,
                           QString* error);
    bool saveTiffPages(TAtomicFileGroup& files, const QString& fileName, const QImage& first,
                       const TEncodeSettings& settings, bool withWatermarks, const struct TOutputMetadata& metadata,
                       QString& error);
    bool saveFurtherFrames(TAtomicFileGroup& files, const QString& fileName, const TCodecInfo& encoder,
                           const TEncodeSettings& settings, bool withWatermarks, QString& error);
    // The next frame's output, or false with the reason (a failed render, a stop request).
    bool renderFrame(int frame, bool withWatermarks, QImage& picture, QString& error);
    int savedFrameCount() const;
    void keepFrameSource(const QByteArray& photoBytes);

    TOutputSizeRules m_sizeRules;
    bool m_dropShadow = false;
    double m_cropRatio = 0;
    TRotation m_rotation = tr0;
    int m_interpolationMode = 5;
    QString m_frameFile;
    TRect m_canvas;
    TWatermarkFill m_canvasFill{0xFF007F00, 0xFFFFFFFF, 100, 6};
    bool m_multiFrameSupport = true;
    int m_jpegSizeLimit = 0;
    bool m_keepJpegQuality = false;
    QString m_keepQualityNote;
    bool m_keptBlocks = false;
    QSize m_keptSize;
    QString m_softwareName;

    TImageFile* m_imageFile = nullptr;
    int m_frameIndex = 0;
    int m_frameCount = 0;
    QImage m_bitmap;
    // Dots per inch of the photo as decoded by the last render, for the save.
    float m_photoDpiX = 96;
    float m_photoDpiY = 96;
    // The photo's own palette, empty for true-colour photos.
    QList<QRgb> m_photoPalette;
    std::function<bool()> m_stopCheck;
    // The photo as read once for the further frames of a save, so that a
    // file of many large pages is not read again for each; null otherwise.
    std::shared_ptr<const TMyImage> m_frameSource;
    QString m_renderError;
    QString m_photoDamage;
    QTimer m_renderTimer;
    std::function<void()> m_renderRunner;
    // The photo's size upright (EXIF orientation applied), before the output rotation.
    QSize m_uprightSize;

    std::vector<std::unique_ptr<TWatermark>> m_watermarks;
    TWatermark* m_selected = nullptr;

    bool m_modified = false;
    bool m_loading = false;
    std::vector<QByteArray> m_undoStack;
    std::vector<QByteArray> m_redoStack;
    QByteArray m_snapshot;
    QTimer m_commitTimer;
    QString m_watermarkFile;
};
