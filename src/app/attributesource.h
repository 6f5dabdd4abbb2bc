#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <memory>

class TImageFile;
class TWatermarkView;
class TXmlDocument;

// Hands out the attribute document of a photo (the variables its macros and
// rename templates read), built on first request from the file and kept for
// the photo asked last. Its File/Index follows the file's list position.
class TAttributeSource {
public:
    TAttributeSource();
    ~TAttributeSource();

    TXmlDocument& documentFor(TImageFile* file);
    void clear();

    // Expands the view's watermark texts against the photo's document,
    // until this source is destroyed.
    void connectView(TWatermarkView& view);

private:
    QPointer<TImageFile> m_file;
    QString m_path;
    std::unique_ptr<TXmlDocument> m_document;
    QMetaObject::Connection m_connection;
};
