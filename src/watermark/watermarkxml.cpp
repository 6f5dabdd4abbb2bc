/*
 * Saves the watermark kind as an integer attribute and reads it back, keeping the current kind
 * when the attribute is absent and then scheduling a redraw.
 */
#include "watermark/watermark.h"

#include "platform/xmlnode.h"

void TWatermark::writeToXml(TXmlNode* element) const
{
    element->writeAttributeInteger(QStringLiteral("Kind"), int(m_kind));
}

void TWatermark::readFromXml(const TXmlNode* element)
{
    m_kind = TWatermarkKind(element->readAttributeInteger(QStringLiteral("Kind"), int(m_kind)));
    scheduleRedraw();
}
