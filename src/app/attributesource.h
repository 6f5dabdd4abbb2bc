#pragma once

#include <QMetaObject>
#include <QString>

#include <memory>

class TImageFile;
class TWatermarkView;
class TXmlDocument;

// Hands out the attribute document of a photo (the variables its macros and
// rename templates read) and answers the view's requests for watermark texts.
class TAttributeSource {
public:
    TAttributeSource();
    ~TAttributeSource();

    // The file's own attribute document; an empty one for no file.
    TXmlDocument& documentFor(TImageFile* file);

    // Expands the view's watermark texts against the photo's document,
    // until this source is destroyed.
    void connectView(TWatermarkView& view);

private:
    std::unique_ptr<TXmlDocument> m_empty;
    QMetaObject::Connection m_connection;
};
