#pragma once

#include "document/formatexpander.h"

#include <QPointer>
#include <QString>

#include <memory>

class TImageFile;
class TWatermarkStack;
class TWatermarkView;
class TXmlDocument;

// Hands out the attribute document of a photo (the variables its macros and
// rename templates read) and expands the view's watermark texts against it.
class TAttributeSource : public TFormatExpander {
public:
    TAttributeSource();
    ~TAttributeSource();

    // The file's own attribute document; an empty one for no file.
    TXmlDocument& documentFor(TImageFile* file);

    // Expands the view's watermark texts against the photo's document,
    // until this source is destroyed.
    void connectView(TWatermarkView& view);

    QString formatString(TImageFile* imageFile, const QString& format) override;

private:
    std::unique_ptr<TXmlDocument> m_empty;
    QPointer<TWatermarkStack> m_stack;
};
