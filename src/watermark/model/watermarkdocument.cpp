#include "watermark/model/watermarkdocument.h"

#include "platform/xmldocument.h"
#include "platform/xmlnode.h"
#include "watermark/model/watermark.h"

QString watermarkRootName()
{
    return QStringLiteral("wmk.xml");
}

void limitWatermarkValues(TXmlDocument& document)
{
    document.limitValue(QStringLiteral("FormatString"), TWatermark::MaxTextLength);
}

void writeWatermarkRoot(TXmlNode* root)
{
    root->setName(watermarkRootName());
    root->writeAttributeFloat(QStringLiteral("version"), 1.0);
    // Readers ignore it; it only tells a curious reader where the file came from.
    root->writeAttributeString(QStringLiteral("www"), QStringLiteral("http://www.example.invalid"));
}

QString watermarkMimeType()
{
    return QStringLiteral("application/x-velamark-watermark");
}
