/*
 * Serves each photo's attribute document and expands watermark texts against it, as the format
 * expander of at most one connected watermark stack at a time.
 */
#include "app/attributesource.h"

#include "document/imagefile.h"
#include "document/watermarkview.h"
#include "metadata/macroexpander.h"
#include "platform/xmldocument.h"

TAttributeSource::TAttributeSource() = default;
TAttributeSource::~TAttributeSource()
{
    // The QPointer is null once the stack is gone, so only a living stack is told to drop this
    // expander.
    if (m_stack)
        m_stack->setFormatExpander(nullptr);
}

TXmlDocument& TAttributeSource::documentFor(TImageFile* file)
{
    if (file)
        return *file->attributeDocument();
    // Made on the first file-less call and reused by every later one.
    if (!m_empty)
        m_empty = std::make_unique<TXmlDocument>(QStringLiteral("Photo"));
    return *m_empty;
}

void TAttributeSource::connectView(TWatermarkView& view)
{
    if (m_stack)
        m_stack->setFormatExpander(nullptr);
    m_stack = &view.stack();
    m_stack->setFormatExpander(this);
}

QString TAttributeSource::formatString(TImageFile* imageFile, const QString& format)
{
    // A text without a macro needs no document, whose metadata read would cost more than the text.
    if (!format.contains(QLatin1Char('{')))
        return format;
    return expandMacros(format, documentFor(imageFile));
}
