#pragma once

#include "watermark/model/watermark.h"
#include "watermark/model/watermarkhost.h"
#include "watermark/render/layercache.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class TFormatExpander;
class TOutputRenderer;
class TXmlDocument;

// The watermarks drawn over the photo (index 0 at the bottom), one of them
// selected, and whether they changed since they were last saved or loaded.
// The watermarks' host: they learn the photo's size from the renderer and
// have their texts expanded by the format expander.
class TWatermarkStack : public QObject, public TWatermarkHost {
    Q_OBJECT
public:
    // The renderer may be constructed after the stack; it is asked only later.
    explicit TWatermarkStack(const TOutputRenderer* renderer);
    ~TWatermarkStack() override;

    int watermarkCount() const { return int(m_watermarks.size()); }
    const std::vector<std::unique_ptr<TWatermark>>& watermarks() const { return m_watermarks; }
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
    // Used by TWatermark::moveToIndex: the layer changes its z-order index.
    void moveWatermark(TWatermark* watermark, int index) override;

    // A watermark of kind wkUnknown joined on top, ready to read an element.
    TWatermark* newBlankWatermark();
    // Unless loading: beforeNewWatermark first; the copy is joined on top and selected.
    TWatermark* addCopy(const QByteArray& watermarkBytes) override;
    // As addCopy, with the new watermark filled by read; nothing is joined
    // (and null comes back) when read fails.
    TWatermark* addRead(const std::function<bool(TWatermark&)>& read);
    // New watermarks joined on top. Unless loading: beforeNewWatermark first,
    // then watermarkCountChange, selected when select is set, document modified.
    TWatermark* newTextWatermark(const QString& text, bool select);
    TWatermark* newImageWatermark(const QString& fileName, bool select);
    TWatermark* newImageWatermarkFromStream(QIODevice* stream, bool select);
    // A selected picture watermark with neither auto flag and no relative size.
    bool isFixedSizeImageSelected() const;
    // Gives such a watermark the empty location, so that it takes its picture's own size again.
    void resetSelectedImageSize();

    bool modified() const { return m_modified; }
    bool loading() const { return m_loading; }
    // Every change of the document reports here; true reports watermarkChanged.
    void markModified(bool modified) override;

    void writeDocument(TXmlDocument& document) const;
    // False with *error = the invalid-file text when the root is not a watermark document.
    bool readDocument(const TXmlDocument& document, QString* error = nullptr);
    // One line per picture watermark whose picture cannot be drawn ("watermark
    // 2: its picture cannot be decoded"); empty when every one can. Such a
    // watermark would be left out of every photo without a word.
    QStringList pictureProblems() const;

    // The watermarks as drawn, in z-order, so that another stack drawn from
    // the same document can take them over.
    std::vector<TWatermarkLayer> layers() const;
    // False (nothing taken) unless there is one layer per watermark.
    bool adoptLayers(const std::vector<TWatermarkLayer>& layers);

    // The expander lives longer than the stack, or is unset first.
    void setFormatExpander(TFormatExpander* expander) { m_formatExpander = expander; }
    // The text of a format string for the current photo; empty without a
    // photo or without a format expander.
    QString expandText(const QString& format) override;
    QSize photoSize() const override;
    void redrawWatermark(TWatermark* watermark) override;
    void updateWatermarkHandles(TWatermark* watermark) override;

signals:
    void beforeNewWatermark();
    void watermarkCountChange();
    void watermarkSelected();
    // The watermark's bitmap was drawn again. The signal itself is the
    // host's report (TWatermarkHost::watermarkDrawn): watermarks call it directly.
    void watermarkDrawn(TWatermark* watermark) override;
    // The stack changed in a way a painter should show (selection, order).
    void repaintNeeded();
    // A watermark changed: a property, its picture, its place or the order
    // (everything that marks the document modified), whoever changed it.
    void watermarkChanged();
    // A whole document was read into the stack.
    void documentRead();

private:
    TWatermark* addNewWatermark(std::unique_ptr<TWatermark> watermark, bool select);
    void reorder(TWatermark* watermark, int index);

    const TOutputRenderer* m_renderer;
    TFormatExpander* m_formatExpander = nullptr;
    std::vector<std::unique_ptr<TWatermark>> m_watermarks;
    // Outlives the watermarks: a batch reads its watermarks afresh for every photo.
    TLayerCache m_layerCache;
    TWatermark* m_selected = nullptr;
    bool m_modified = false;
    bool m_loading = false;
};
