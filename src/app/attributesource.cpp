#include "app/attributesource.h"

#include "document/imagefile.h"
#include "document/watermarkview.h"
#include "metadata/attributedocument.h"
#include "metadata/macroexpander.h"

TAttributeSource::TAttributeSource() = default;
TAttributeSource::~TAttributeSource()
{
    QObject::disconnect(m_connection);
}

TXmlDocument& TAttributeSource::documentFor(TImageFile* file)
{
    if (!file) {
        m_document = std::make_unique<TXmlDocument>(QStringLiteral("Photo"));
        m_file = nullptr;
        m_path.clear();
        return *m_document;
    }
    if (!m_document || m_file != file || m_path != file->fullPath()) {
        TPropertyItems& items = file->propertyItems();
        const TAttributeFileFacts facts = readAttributeFileFacts(file->fullPath(), &items);
        m_document = buildAttributeDocument(facts, items);
        m_file = file;
        m_path = file->fullPath();
    }
    setAttributeIndex(*m_document, file->index());
    return *m_document;
}

void TAttributeSource::clear()
{
    m_document.reset();
    m_file = nullptr;
    m_path.clear();
}

void TAttributeSource::connectView(TWatermarkView& view)
{
    QObject::disconnect(m_connection);
    m_connection = QObject::connect(&view, &TWatermarkView::formatString, &view,
                     [this](TImageFile* file, const QString& format, QString& text) {
                         text = expandMacros(format, documentFor(file));
                     }, Qt::DirectConnection);
}
