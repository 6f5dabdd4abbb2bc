#include "app/attributesource.h"

#include "document/imagefile.h"
#include "document/watermarkview.h"
#include "metadata/macroexpander.h"
#include "platform/xmldocument.h"

TAttributeSource::TAttributeSource() = default;
TAttributeSource::~TAttributeSource()
{
    QObject::disconnect(m_connection);
}

TXmlDocument& TAttributeSource::documentFor(TImageFile* file)
{
    if (file)
        return *file->attributeDocument();
    if (!m_empty)
        m_empty = std::make_unique<TXmlDocument>(QStringLiteral("Photo"));
    return *m_empty;
}

void TAttributeSource::connectView(TWatermarkView& view)
{
    QObject::disconnect(m_connection);
    m_connection = QObject::connect(&view, &TWatermarkView::formatString, &view,
                     [this](TImageFile* file, const QString& format, QString& text) {
                         text = expandMacros(format, documentFor(file));
                     }, Qt::DirectConnection);
}
