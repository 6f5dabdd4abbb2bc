/*
 * Adds watermarks to the view. The three new-watermark functions build one from text, an image
 * file or a stream, emit beforeNewWatermark outside loading, and pass it to addNewWatermark.
 * addNewWatermark appends it and, outside loading, announces it, sets its selection and marks the
 * view modified. The image-size helpers act on the selection alone.
 */
#include "document/watermarkview.h"

#include "watermark/model/watermark.h"

TWatermark* TWatermarkView::addNewWatermark(std::unique_ptr<TWatermark> watermark, bool select)
{
    // The new watermark always goes last. While loading, signals, selection and the modified mark
    // are skipped, and readDocument emits the count change once at the end.
    m_watermarks.push_back(std::move(watermark));
    TWatermark* added = m_watermarks.back().get();
    if (m_loading)
        return added;
    emit watermarkCountChange();
    added->setSelected(select);
    markModified(true);
    return added;
}

TWatermark* TWatermarkView::newTextWatermark(const QString& text, bool select)
{
    if (!m_loading)
        emit beforeNewWatermark();
    return addNewWatermark(TWatermark::createText(this, text), select);
}

TWatermark* TWatermarkView::newImageWatermark(const QString& fileName, bool select)
{
    if (!m_loading)
        emit beforeNewWatermark();
    return addNewWatermark(TWatermark::createFromImageFile(this, fileName), select);
}

TWatermark* TWatermarkView::newImageWatermarkFromStream(QIODevice* stream, bool select)
{
    if (!m_loading)
        emit beforeNewWatermark();
    return addNewWatermark(TWatermark::createFromImageStream(this, stream), select);
}

bool TWatermarkView::isFixedSizeImageSelected() const
{
    // Fixed means an image watermark with neither automatic width nor automatic height and a
    // relative size of 0.
    return m_selected && m_selected->kind() == wkImage && !m_selected->autoWidth() && !m_selected->autoHeight()
        && m_selected->relativeSize() == 0;
}

void TWatermarkView::resetSelectedImageSize()
{
    if (isFixedSizeImageSelected())
        m_selected->changeLocation({});
}
