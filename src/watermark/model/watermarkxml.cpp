#include "platform/xmldocument.h"
#include "platform/xmlnode.h"
#include "watermark/model/layerlimits.h"
#include "watermark/model/watermark.h"
#include "watermark/model/watermarkdocument.h"
#include "watermark/model/watermarkhost.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// Angle and margins are whole numbers in the file. Values set through the
// editor can be anything a float holds, so the cut is clamped instead of
// overflowing.
int cutToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(std::trunc(value));
}

// The file holds doubles; a float cannot hold every one of them.
float toFloat(double value)
{
    return float(std::clamp(value, double(-FLT_MAX), double(FLT_MAX)));
}

void writeColor(TXmlNode* parent, const QString& name, TColor32 color)
{
    TXmlNode* node = parent->writeInt64(name, qint64(quint64(color)));
    // Only for a reader of the file: the value above is what counts.
    node->writeAttributeInteger(QStringLiteral("Red"), int((color >> 16) & 0xFF));
    node->writeAttributeInteger(QStringLiteral("Green"), int((color >> 8) & 0xFF));
    node->writeAttributeInteger(QStringLiteral("Blue"), int(color & 0xFF));
    node->writeAttributeInteger(QStringLiteral("Alpha"), int((color >> 24) & 0xFF));
}

void writeFill(TXmlNode* parent, const QString& name, const TWatermarkFill& fill)
{
    TXmlNode* node = parent->nodeFindOrCreate(name);
    node->writeInteger(QStringLiteral("Style"), fill.style);
    writeColor(node, QStringLiteral("Color1"), fill.color1);
    writeColor(node, QStringLiteral("Color2"), fill.color2);
    node->writeInteger(QStringLiteral("Opacity"), fill.opacity);
}

// Any 64-bit value is accepted and cut to its low 32 bits.
TColor32 readColor(const TXmlNode* parent, const QString& name, TColor32 current)
{
    return TColor32(quint64(parent->readInt64(name, qint64(current))));
}

void readFill(const TXmlNode* parent, const QString& name, TWatermarkFill& fill)
{
    const TXmlNode* node = parent->nodeByName(name);
    if (!node)
        return;
    fill.style = quint8(node->readInteger(QStringLiteral("Style"), fill.style));
    fill.color1 = readColor(node, QStringLiteral("Color1"), fill.color1);
    fill.color2 = readColor(node, QStringLiteral("Color2"), fill.color2);
    fill.opacity = TOpacity(node->readInteger(QStringLiteral("Opacity"), fill.opacity));
}

// The picture of exactly dataSize bytes from the Base64 text. The text is
// measured before anything is decoded, so a huge DataSize in a small file
// never turns into a huge allocation.
bool readPicture(const TXmlNode* picture, qint64 dataSize, QByteArray& data, QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const QString shortData = QStringLiteral("The picture data is shorter than its DataSize of %1 bytes.").arg(dataSize);
    const TXmlNode* dataNode = picture->nodeByName(QStringLiteral("Data"));
    if (!dataNode)
        return fail(shortData);
    qint64 base64Chars = 0;
    for (const QChar c : dataNode->value()) {
        if (!c.isSpace())
            ++base64Chars;
    }
    // Four characters hold three bytes; a partial last group at most three.
    if (base64Chars / 4 * 3 + 3 < dataSize)
        return fail(shortData);
    bool ok = false;
    QByteArray decoded = dataNode->valueAsBinary(&ok);
    if (!ok)
        return fail(QStringLiteral("The picture data is not valid Base64."));
    if (decoded.size() < dataSize)
        return fail(shortData);
    decoded.truncate(qsizetype(dataSize));
    data = decoded;
    return true;
}

} // namespace

void TWatermark::writeToXml(TXmlNode* element) const
{
    element->writeAttributeInteger(QStringLiteral("Kind"), int(m_kind));
    element->writeInteger(QStringLiteral("Opacity"), m_properties.opacity);
    element->writeInteger(QStringLiteral("Position"), quint8(m_properties.position));
    element->writeInteger(QStringLiteral("Angle"), cutToInt(m_properties.angle));
    element->writeInteger(QStringLiteral("MarginX"), cutToInt(m_properties.marginX));
    element->writeInteger(QStringLiteral("MarginY"), cutToInt(m_properties.marginY));
    element->writeBool(QStringLiteral("MarginIsRelative"), m_properties.marginIsRelative);
    element->writeInteger(QStringLiteral("RelativeMarginX"), cutToInt(m_properties.relativeMarginX));
    element->writeInteger(QStringLiteral("RelativeMarginY"), cutToInt(m_properties.relativeMarginY));
    element->writeInteger(QStringLiteral("RelativeSize"), m_properties.relativeSize);
    element->writeBool(QStringLiteral("AutoWidth"), m_properties.autoWidth);
    element->writeBool(QStringLiteral("AutoHeight"), m_properties.autoHeight);
    element->writeBool(QStringLiteral("Tile"), m_properties.tile);
    element->writeBool(QStringLiteral("Smooth"), m_properties.smooth);
    element->writeInteger(QStringLiteral("RenderMode"), m_properties.renderMode);
    element->writeFloat(QStringLiteral("Left"), m_layer.location.left);
    element->writeFloat(QStringLiteral("Top"), m_layer.location.top);
    element->writeFloat(QStringLiteral("Right"), m_layer.location.right);
    element->writeFloat(QStringLiteral("Bottom"), m_layer.location.bottom);
    // A turned box of its own size cannot tell the box it was turned from.
    if (turned()
        && layoutSize() != QSize(truncatedEdge(m_layer.location.width()), truncatedEdge(m_layer.location.height()))) {
        element->writeInteger(QStringLiteral("LayoutWidth"), layoutSize().width());
        element->writeInteger(QStringLiteral("LayoutHeight"), layoutSize().height());
    }
    element->writeInteger(QStringLiteral("ShadowStyle"), m_properties.shadowStyle);
    writeFill(element, QStringLiteral("OverlayColor"), m_properties.overlayColor);

    const TShadowParameters& shadow = m_properties.shadowParameters;
    TXmlNode* shadowNode = element->nodeFindOrCreate(QStringLiteral("ShadowParameters"));
    shadowNode->writeAttributeInteger(QStringLiteral("Radius"), shadow.radius);
    shadowNode->writeAttributeInteger(QStringLiteral("Amount"), shadow.amount);
    shadowNode->writeAttributeInteger(QStringLiteral("OffsetX"), shadow.offsetX);
    shadowNode->writeAttributeInteger(QStringLiteral("OffsetY"), shadow.offsetY);
    // Signed: opaque black is -16777216 in every file ever written.
    shadowNode->writeAttributeInteger(QStringLiteral("Color"), qint32(shadow.color));

    writeFill(element->nodeFindOrCreate(QStringLiteral("Fill")), QStringLiteral("FillColor"), m_properties.fillColor);
    TXmlNode* border = element->nodeFindOrCreate(QStringLiteral("Border"));
    writeFill(border, QStringLiteral("BorderColor"), m_properties.borderColor);
    border->writeInteger(QStringLiteral("BorderSize"), m_properties.borderSize);

    if (m_kind == wkImage && !m_imageData.isEmpty()) {
        // A picture left from an earlier write would be read instead of this one.
        for (int i = element->nodeCount() - 1; i >= 0; --i) {
            if (element->nodes(i)->name().compare(QLatin1String("Picture"), Qt::CaseInsensitive) == 0)
                element->nodeDelete(i);
        }
        TXmlNode* picture = element->nodeNew(QStringLiteral("Picture"));
        picture->writeAttributeInt64(QStringLiteral("DataSize"), m_imageData.size());
        picture->writeBinary(QStringLiteral("Data"), m_imageData);
        return;
    }

    element->writeString(QStringLiteral("FormatString"), m_properties.formatString);
    TXmlNode* font = element->nodeFindOrCreate(QStringLiteral("Font"));
    font->writeString(QStringLiteral("Name"), m_properties.fontName);
    font->writeBool(QStringLiteral("Bold"), m_properties.fontStyle & fsBold);
    font->writeBool(QStringLiteral("Italic"), m_properties.fontStyle & fsItalic);
    font->writeBool(QStringLiteral("Underline"), m_properties.fontStyle & fsUnderline);
    font->writeBool(QStringLiteral("StrikeOut"), m_properties.fontStyle & fsStrikeOut);
    font->writeInteger(QStringLiteral("Size"), m_properties.fontSize);
    font->writeInteger(QStringLiteral("Alignment"), quint8(m_properties.alignment));
    font->writeInteger(QStringLiteral("VerticalAlignment"), quint8(m_properties.verticalAlignment));
    writeFill(font, QStringLiteral("FontColor"), m_properties.fontColor);
    writeFill(font, QStringLiteral("OutlineColor"), m_properties.outlineColor);
    font->writeInteger(QStringLiteral("OutlineWidth"), m_properties.outlineWidth);
}

bool TWatermark::readFromXml(const TXmlNode* element, QString* error)
{
    // Everything is read into copies and stored at the end, so a failing
    // picture leaves the watermark as it was.
    TWatermarkProperties p = m_properties;
    const auto kind = TWatermarkKind(element->readAttributeInteger(QStringLiteral("Kind"), int(m_kind)));

    p.opacity = TOpacity(element->readInteger(QStringLiteral("Opacity"), p.opacity));
    p.position = TWatermarkPosition(quint8(element->readInteger(QStringLiteral("Position"), quint8(p.position))));
    p.angle = float(element->readInteger(QStringLiteral("Angle"), cutToInt(p.angle)));
    p.marginX = float(element->readInteger(QStringLiteral("MarginX"), cutToInt(p.marginX)));
    p.marginY = float(element->readInteger(QStringLiteral("MarginY"), cutToInt(p.marginY)));
    p.marginIsRelative = element->readBool(QStringLiteral("MarginIsRelative"), p.marginIsRelative);
    p.relativeMarginX = float(element->readInteger(QStringLiteral("RelativeMarginX"), cutToInt(p.relativeMarginX)));
    p.relativeMarginY = float(element->readInteger(QStringLiteral("RelativeMarginY"), cutToInt(p.relativeMarginY)));
    p.relativeSize = element->readInteger(QStringLiteral("RelativeSize"), p.relativeSize);
    p.autoWidth = element->readBool(QStringLiteral("AutoWidth"), p.autoWidth);
    p.autoHeight = element->readBool(QStringLiteral("AutoHeight"), p.autoHeight);
    p.tile = element->readBool(QStringLiteral("Tile"), p.tile);
    p.smooth = element->readBool(QStringLiteral("Smooth"), p.smooth);
    p.renderMode = quint8(element->readInteger(QStringLiteral("RenderMode"), p.renderMode));

    TFloatRect location;
    location.left = toFloat(element->readFloat(QStringLiteral("Left"), m_layer.location.left));
    location.top = toFloat(element->readFloat(QStringLiteral("Top"), m_layer.location.top));
    location.right = toFloat(element->readFloat(QStringLiteral("Right"), m_layer.location.right));
    location.bottom = toFloat(element->readFloat(QStringLiteral("Bottom"), m_layer.location.bottom));
    // Absent (a file from elsewhere, an upright watermark): the location is the layout box.
    QSize layout(element->readInteger(QStringLiteral("LayoutWidth"), 0),
                 element->readInteger(QStringLiteral("LayoutHeight"), 0));
    if (layout.width() <= 0 || layout.height() <= 0 || !layerSizeAcceptable(layout.width(), layout.height()))
        layout = QSize();

    p.shadowStyle = TShadowStyle(quint8(element->readInteger(QStringLiteral("ShadowStyle"), p.shadowStyle)));
    readFill(element, QStringLiteral("OverlayColor"), p.overlayColor);

    if (const TXmlNode* shadow = element->findNode(QStringLiteral("ShadowParameters"))) {
        TShadowParameters& s = p.shadowParameters;
        s.radius = shadow->readAttributeInteger(QStringLiteral("Radius"), s.radius);
        s.amount = shadow->readAttributeInteger(QStringLiteral("Amount"), s.amount);
        s.offsetX = shadow->readAttributeInteger(QStringLiteral("OffsetX"), s.offsetX);
        s.offsetY = shadow->readAttributeInteger(QStringLiteral("OffsetY"), s.offsetY);
        s.color = TColor32(shadow->readAttributeInteger(QStringLiteral("Color"), qint32(s.color)));
    }

    if (const TXmlNode* fill = element->nodeByName(QStringLiteral("Fill")))
        readFill(fill, QStringLiteral("FillColor"), p.fillColor);
    if (const TXmlNode* border = element->nodeByName(QStringLiteral("Border"))) {
        readFill(border, QStringLiteral("BorderColor"), p.borderColor);
        p.borderSize = border->readInteger(QStringLiteral("BorderSize"), p.borderSize);
    }

    QByteArray imageData = m_imageData;
    if (kind == wkImage) {
        if (const TXmlNode* picture = element->nodeByName(QStringLiteral("Picture"))) {
            const qint64 dataSize = picture->readAttributeInt64(QStringLiteral("DataSize"), 0);
            if (dataSize > 0 && !readPicture(picture, dataSize, imageData, error))
                return false;
        }
    } else {
        p.formatString = element->readString(QStringLiteral("FormatString"), p.formatString);
        if (p.formatString.size() > MaxTextLength) {
            if (error)
                *error = QStringLiteral("The text of a watermark has %1 characters; a watermark text may have at most %2.")
                             .arg(p.formatString.size())
                             .arg(MaxTextLength);
            return false;
        }
        if (const TXmlNode* font = element->nodeByName(QStringLiteral("Font"))) {
            p.fontName = font->readString(QStringLiteral("Name"), p.fontName);
            // A false value clears nothing: the bits are only ever added.
            if (font->readBool(QStringLiteral("Bold"), false))
                p.fontStyle |= fsBold;
            if (font->readBool(QStringLiteral("Italic"), false))
                p.fontStyle |= fsItalic;
            if (font->readBool(QStringLiteral("Underline"), false))
                p.fontStyle |= fsUnderline;
            if (font->readBool(QStringLiteral("StrikeOut"), false))
                p.fontStyle |= fsStrikeOut;
            p.fontSize = font->readInteger(QStringLiteral("Size"), p.fontSize);
            p.alignment = TAlignment(quint8(font->readInteger(QStringLiteral("Alignment"), quint8(p.alignment))));
            p.verticalAlignment = TAlignment(
                quint8(font->readInteger(QStringLiteral("VerticalAlignment"), quint8(p.verticalAlignment))));
            readFill(font, QStringLiteral("FontColor"), p.fontColor);
            readFill(font, QStringLiteral("OutlineColor"), p.outlineColor);
            p.outlineWidth = font->readInteger(QStringLiteral("OutlineWidth"), p.outlineWidth);
        }
    }

    m_kind = kind;
    m_properties = p;
    m_imageData = imageData;
    m_layer.location = location;
    m_layer.layoutSize = layout;
    scheduleRedraw();
    return true;
}

QByteArray TWatermark::saveToBytes() const
{
    TXmlDocument document;
    writeWatermarkRoot(document.root());
    writeToXml(document.root()->nodeNew(QStringLiteral("Watermark%1").arg(index())));
    return document.saveToBytes();
}

bool TWatermark::saveToStream(QIODevice* stream) const
{
    const QByteArray bytes = saveToBytes();
    return !bytes.isEmpty() && stream->write(bytes) == bytes.size();
}

bool TWatermark::loadFromBytes(const QByteArray& bytes, QString* error)
{
    TXmlDocument document;
    limitWatermarkValues(document);
    return readDocument(document.loadFromBytes(bytes, error) ? &document : nullptr, error);
}

bool TWatermark::loadFromStream(QIODevice* stream, QString* error)
{
    // Read as the parser goes: a document that is refused is not read further.
    TXmlDocument document;
    limitWatermarkValues(document);
    return readDocument(document.loadFromDevice(*stream, error) ? &document : nullptr, error);
}

bool TWatermark::readDocument(const TXmlDocument* document, QString* error)
{
    bool ok = document != nullptr;
    if (ok) {
        const TXmlNode* root = document->root();
        if (root->name() != watermarkRootName()) {
            ok = false;
            if (error)
                *error = QStringLiteral("The data is not a watermark document.");
        } else if (root->nodeCount() > 0) {
            ok = readFromXml(root->nodes(0), error);
        }
    }
    scheduleRedraw();
    return ok;
}

TWatermark* TWatermark::copyToView(TWatermarkHost* target) const
{
    return target->addCopy(saveToBytes());
}

bool TWatermark::pasteFromClipboard(QString* error)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(watermarkMimeType()))
        return false;
    return loadFromBytes(data->data(watermarkMimeType()), error);
}
