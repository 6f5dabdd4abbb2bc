// The ways watermarks come into the stack (made new, copied, read from a
// document) and the stack written out as a document.
#include "document/watermarkstack.h"
#include "i18n/stringresource.h"
#include "platform/busycursor.h"
#include "platform/xmldocument.h"
#include "watermark/model/watermarkdocument.h"

TWatermark* TWatermarkStack::newBlankWatermark()
{
    m_watermarks.push_back(std::make_unique<TWatermark>(this, wkUnknown));
    return m_watermarks.back().get();
}

TWatermark* TWatermarkStack::addCopy(const QByteArray& watermarkBytes)
{
    return addRead([&](TWatermark& copy) {
        copy.loadFromBytes(watermarkBytes);
        return true;
    });
}

// A copy is a new watermark like any other: its owner may first give the document a file.
TWatermark* TWatermarkStack::addRead(const std::function<bool(TWatermark&)>& read)
{
    if (!m_loading)
        emit beforeNewWatermark();
    TWatermark* added = newBlankWatermark();
    if (!read(*added)) {
        m_watermarks.pop_back();
        return nullptr;
    }
    if (!m_loading) {
        markModified(true);
        emit watermarkCountChange();
    }
    selectWatermark(added);
    return added;
}

TWatermark* TWatermarkStack::addNewWatermark(std::unique_ptr<TWatermark> watermark, bool select)
{
    m_watermarks.push_back(std::move(watermark));
    TWatermark* added = m_watermarks.back().get();
    if (m_loading)
        return added;
    emit watermarkCountChange();
    added->setSelected(select);
    markModified(true);
    return added;
}

TWatermark* TWatermarkStack::newTextWatermark(const QString& text, bool select)
{
    if (!m_loading)
        emit beforeNewWatermark();
    return addNewWatermark(TWatermark::createText(this, text), select);
}

TWatermark* TWatermarkStack::newImageWatermark(const QString& fileName, bool select)
{
    if (!m_loading)
        emit beforeNewWatermark();
    return addNewWatermark(TWatermark::createFromImageFile(this, fileName), select);
}

TWatermark* TWatermarkStack::newImageWatermarkFromStream(QIODevice* stream, bool select)
{
    if (!m_loading)
        emit beforeNewWatermark();
    return addNewWatermark(TWatermark::createFromImageStream(this, stream), select);
}

bool TWatermarkStack::isFixedSizeImageSelected() const
{
    return m_selected && m_selected->kind() == wkImage && !m_selected->autoWidth() && !m_selected->autoHeight()
           && m_selected->relativeSize() == 0;
}

void TWatermarkStack::resetSelectedImageSize()
{
    if (isFixedSizeImageSelected())
        m_selected->changeLocation({});
}

void TWatermarkStack::writeDocument(TXmlDocument& document) const
{
    TBusyCursor busy;
    TXmlNode* root = document.root();
    writeWatermarkRoot(root);
    for (int i = 0; i < watermarkCount(); ++i)
        m_watermarks[size_t(i)]->writeToXml(root->nodeFindOrCreate(QStringLiteral("Watermark%1").arg(i)));
    if (m_selected)
        root->writeAttributeInteger(QStringLiteral("Selected"), indexOf(m_selected));
}

bool TWatermarkStack::readDocument(const TXmlDocument& document, QString* error)
{
    TBusyCursor busy;
    m_loading = true;
    clearWatermarks();
    const TXmlNode* root = document.root();
    if (root->name() != watermarkRootName()) {
        m_loading = false;
        if (error)
            *error = lookupString(QStringLiteral("rsInvalideWatermarkFile"));
        return false;
    }
    for (int i = 0; i < root->nodeCount(); ++i) {
        const TXmlNode* element = root->nodes(i);
        if (element->readAttributeInteger(QStringLiteral("Kind"), 0) != 0
            && !newBlankWatermark()->readFromXml(element, error)) {
            // A damaged picture fails the whole document, as a wrong root does:
            // a half-read file must never be written back over the whole one.
            clearWatermarks();
            m_loading = false;
            return false;
        }
    }
    const int selected = root->readAttributeInteger(QStringLiteral("Selected"), 0);
    m_loading = false;
    emit watermarkCountChange();
    if (!m_watermarks.empty()) {
        // The remainder of a negative index is negative: that selects the first.
        selectWatermark(watermarkAt(selected % watermarkCount()));
    }
    // After the selection: the history's snapshot of the document read must bring it back.
    emit documentRead();
    return true;
}

QStringList TWatermarkStack::pictureProblems() const
{
    QStringList problems;
    for (const auto& watermark : m_watermarks) {
        const QString problem = watermark->pictureProblem();
        if (!problem.isEmpty())
            problems << QStringLiteral("watermark %1: %2").arg(watermark->index() + 1).arg(problem);
    }
    return problems;
}
