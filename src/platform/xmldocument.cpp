#include "platform/xmldocument.h"
#include "platform/regularfile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>

#include <functional>

// Builds the tree from a QXmlStreamReader. A friend of TXmlNode so that it can
// keep attributes exactly as the file spells them (even two differing only in
// case) and gather text without the setters' side effects.
class TXmlReader
{
public:
    // next gives the document's following bytes, nothing at its end.
    using TSource = std::function<QByteArray()>;

    explicit TXmlReader(const QHash<QString, qsizetype>& valueLimits) : m_valueLimits(valueLimits) {}
    std::unique_ptr<TXmlNode> read(const TSource& next, QString* error);

private:
    static void finishText(TXmlNode* node);
    void enterValue(const TXmlNode* node, qint64 offset);
    bool valueTooLong(const TXmlNode* node, qsizetype more) const;
    bool valueTooLongSoFar(qint64 offset) const;

    const QHash<QString, qsizetype>& m_valueLimits;
    qsizetype m_limit = -1;     // of the element whose value is being read; -1 for none
    qint64 m_valueStart = 0;    // character offset where that value began
};

namespace {

const char* const Bom = "\xEF\xBB\xBF";
const char* const Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
constexpr int Base64LineLength = 76;
// Pieces in which documents reach the parser.
constexpr qint64 ChunkSize = 64 * 1024;
// File characters one value character takes at most as any writer escapes
// it (&#x10FFFF; is ten); a value whose file text passes its limit by this
// much is refused before the parser has it whole.
constexpr qint64 MaxEscapeLength = 12;

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// XML 1.0 cannot carry these even as character references; dropping them is
// the only way to keep the file readable.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// Text content: the five entities, every line break as CR LF (raw, so a
// multi-line text spans lines in the file). Attribute values escape line
// breaks and tabs as character references instead, since a parser would
// otherwise turn them into spaces.
QString escaped(const QString& text, bool attribute)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        char32_t c = ch.unicode();
        if (ch.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            out.append(ch);
            out.append(text.at(++i));
            continue;
        }
        if (ch.isSurrogate())
            continue;
        switch (c) {
        case '&': out.append(QLatin1String("&amp;")); break;
        case '<': out.append(QLatin1String("&lt;")); break;
        case '>': out.append(QLatin1String("&gt;")); break;
        case '\'': out.append(QLatin1String("&apos;")); break;
        case '"': out.append(QLatin1String("&quot;")); break;
        case '\r':
        case '\n':
            if (c == '\r' && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out.append(attribute ? QLatin1String("&#13;&#10;") : QLatin1String("\r\n"));
            break;
        case '\t':
            out.append(attribute ? QLatin1String("&#9;") : QLatin1String("\t"));
            break;
        default:
            if (isXmlChar(c))
                out.append(ch);
        }
    }
    return out;
}

// Names are checked before anything is written, so a bad one fails the save
// instead of producing a file no parser accepts.
bool checkNames(const TXmlNode& node, QString* error)
{
    if (!TXmlDocument::isValidName(node.name())) {
        setError(error, QStringLiteral("\"%1\" is not a valid element name.").arg(node.name()));
        return false;
    }
    for (int i = 0; i < node.attributeCount(); ++i) {
        const QString name = node.attributes(i).name;
        if (!TXmlDocument::isValidName(name)) {
            setError(error, QStringLiteral("\"%1\" is not a valid attribute name.").arg(name));
            return false;
        }
    }
    for (int i = 0; i < node.nodeCount(); ++i) {
        if (!checkNames(*node.nodes(i), error))
            return false;
    }
    return true;
}

void writeNode(QByteArray& out, const TXmlNode& node, int depth)
{
    const QByteArray indent(2 * depth, ' ');
    const QByteArray name = node.name().toUtf8();
    out += indent;
    out += '<';
    out += name;
    for (int i = 0; i < node.attributeCount(); ++i) {
        const TXmlAttribute a = node.attributes(i);
        out += ' ';
        out += a.name.toUtf8();
        out += "=\"";
        out += escaped(a.value, true).toUtf8();
        out += '"';
    }
    const QString value = node.value();
    if (node.nodeCount() == 0 && value.isEmpty()) {
        out += "/>\r\n";
        return;
    }
    out += '>';
    if (node.nodeCount() == 0 && node.hasBinaryLayout()) {
        const QByteArray base64 = value.toLatin1();
        for (qsizetype i = 0; i < base64.size(); i += Base64LineLength) {
            out += "\r\n";
            out += indent;
            out += base64.mid(i, Base64LineLength);
        }
        out += "\r\n";
        out += indent;
    } else {
        out += escaped(value, false).toUtf8();
    }
    if (node.nodeCount() > 0) {
        out += "\r\n";
        for (int i = 0; i < node.nodeCount(); ++i)
            writeNode(out, *node.nodes(i), depth + 1);
        out += indent;
    }
    out += "</";
    out += name;
    out += ">\r\n";
}

} // namespace

void TXmlReader::finishText(TXmlNode* node)
{
    QString& v = node->m_value;
    // Between child elements text is layout, not value.
    if (!node->m_nodes.empty())
        v = v.trimmed();
    // The parser has turned every CR LF of the file into LF; texts are CR LF
    // throughout the program, so a multi-line text reads back as it was written.
    if (v.contains(QLatin1Char('\r')) || v.contains(QLatin1Char('\n'))) {
        v.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        v.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        v.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    }
}

void TXmlReader::enterValue(const TXmlNode* node, qint64 offset)
{
    m_limit = node ? m_valueLimits.value(node->name(), -1) : -1;
    m_valueStart = offset;
}

bool TXmlReader::valueTooLong(const TXmlNode* node, qsizetype more) const
{
    return m_limit >= 0 && node->m_value.size() + more > m_limit;
}

bool TXmlReader::valueTooLongSoFar(qint64 offset) const
{
    return m_limit >= 0 && offset - m_valueStart > qint64(m_limit) * MaxEscapeLength;
}

std::unique_ptr<TXmlNode> TXmlReader::read(const TSource& next, QString* error)
{
    QXmlStreamReader xml;
    // Names are taken as spelled, prefixes included: our files declare no
    // namespaces, and an undeclared prefix must not make a file unreadable.
    xml.setNamespaceProcessing(false);

    std::unique_ptr<TXmlNode> root;
    TXmlNode* current = nullptr;
    int depth = 0;
    int elements = 0;
    int attributes = 0;
    qint64 fed = 0;
    bool ended = false;
    auto fail = [&](const QString& message) {
        setError(error, QStringLiteral("Line %1, column %2: %3").arg(xml.lineNumber()).arg(xml.columnNumber()).arg(message));
        return nullptr;
    };
    const auto tooLong = [&] {
        return fail(QStringLiteral("A %1 value may have at most %2 characters; this one has more.").arg(current->name()).arg(m_limit));
    };

    // The next piece to the parser; false when the document passes the size limit.
    const auto feed = [&] {
        const QByteArray piece = next();
        ended = piece.isEmpty();
        fed += piece.size();
        xml.addData(piece);
        if (fed <= TXmlDocument::MaxFileSize)
            return true;
        setError(error, QStringLiteral("The document is larger than %1 bytes.").arg(TXmlDocument::MaxFileSize));
        return false;
    };

    for (;;) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Invalid && xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && !ended) {
            if (current && valueTooLongSoFar(xml.characterOffset()))
                return tooLong();
            if (!feed())
                return nullptr;
            continue;
        }
        if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
            break;
        switch (token) {
        case QXmlStreamReader::DTD:
            return fail(QStringLiteral("Document type declarations are not accepted."));
        case QXmlStreamReader::EntityReference:
            return fail(QStringLiteral("Unknown entity \"%1\".").arg(xml.name()));
        case QXmlStreamReader::StartElement: {
            if (++depth > TXmlDocument::MaxDepth)
                return fail(QStringLiteral("Elements are nested deeper than %1 levels.").arg(TXmlDocument::MaxDepth));
            if (++elements > TXmlDocument::MaxElements)
                return fail(QStringLiteral("The document has more than %1 elements.").arg(TXmlDocument::MaxElements));
            const QXmlStreamAttributes attrs = xml.attributes();
            attributes += int(attrs.size());
            if (attributes > TXmlDocument::MaxAttributes)
                return fail(QStringLiteral("The document has more than %1 attributes.").arg(TXmlDocument::MaxAttributes));
            auto node = std::make_unique<TXmlNode>(xml.qualifiedName().toString());
            for (const QXmlStreamAttribute& a : attrs)
                node->m_attributes.append({a.qualifiedName().toString(), a.value().toString()});
            if (current) {
                current = current->nodeAdd(std::move(node));
            } else {
                root = std::move(node);
                current = root.get();
            }
            enterValue(current, xml.characterOffset());
            break;
        }
        case QXmlStreamReader::EndElement:
            finishText(current);
            current = current->parent();
            enterValue(current, xml.characterOffset());
            // The parser ends the document where its data ends: what follows
            // the root goes to it whole, so that nothing but comments may.
            if (--depth == 0) {
                while (!ended) {
                    if (!feed())
                        return nullptr;
                }
            }
            break;
        case QXmlStreamReader::Characters:
            if (current && valueTooLong(current, xml.text().size()))
                return tooLong();
            if (current)
                current->m_value.append(xml.text());
            break;
        default: // declaration, comments, processing instructions
            break;
        }
    }
    if (xml.hasError())
        return fail(xml.errorString());
    if (!root) {
        setError(error, QStringLiteral("The document has no root element."));
        return nullptr;
    }
    return root;
}

TXmlDocument::TXmlDocument(const QString& rootName)
    : m_root(std::make_unique<TXmlNode>(rootName))
{
}

TXmlDocument::~TXmlDocument() = default;

void TXmlDocument::clear(const QString& rootName)
{
    m_root = std::make_unique<TXmlNode>(rootName);
}

void TXmlDocument::limitValue(const QString& elementName, qsizetype maxCharacters)
{
    m_valueLimits.insert(elementName, maxCharacters);
}

bool TXmlDocument::loadFromFile(const QString& path, QString* error)
{
    const QString notRegular = notRegularFileReason(path);
    if (!notRegular.isEmpty()) {
        setError(error, QStringLiteral("Cannot open \"%1\": %2").arg(path, notRegular));
        return false;
    }
    if (QFileInfo(path).size() > MaxFileSize) {
        setError(error, QStringLiteral("\"%1\": The document is larger than %2 bytes.").arg(path).arg(MaxFileSize));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString()));
        return false;
    }
    QString readError;
    if (!loadFromDevice(file, &readError)) {
        const bool unreadable = file.error() != QFileDevice::NoError;
        setError(error, unreadable ? QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString())
                                   : QStringLiteral("\"%1\": %2").arg(path, readError));
        return false;
    }
    return true;
}

QString TXmlDocument::errorWithoutFileName(const QString& error, const QString& path)
{
    const QString prefix = QStringLiteral("\"%1\": ").arg(path);
    return error.startsWith(prefix) ? error.mid(prefix.size()) : error;
}

bool TXmlDocument::loadFromDevice(QIODevice& device, QString* error)
{
    std::unique_ptr<TXmlNode> root = TXmlReader(m_valueLimits).read([&device] { return device.read(ChunkSize); }, error);
    if (!root)
        return false;
    m_root = std::move(root);
    return true;
}

bool TXmlDocument::loadFromBytes(const QByteArray& bytes, QString* error)
{
    if (bytes.size() > MaxFileSize) {
        setError(error, QStringLiteral("The document is larger than %1 bytes.").arg(MaxFileSize));
        return false;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return loadFromDevice(buffer, error);
}

bool TXmlDocument::isValidName(const QString& name)
{
    if (name.isEmpty())
        return false;
    const QChar first = name.at(0);
    if (first.isDigit() || first == QLatin1Char('-') || first == QLatin1Char('.'))
        return false;
    for (const QChar c : name) {
        const bool ok = c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.')
            || c == QLatin1Char(':') || c.isMark() || c.isSurrogate();
        if (!ok)
            return false;
    }
    return true;
}

QByteArray TXmlDocument::saveToBytes(QString* error) const
{
    if (!checkNames(*m_root, error))
        return {};
    QByteArray out(Bom);
    out += Declaration;
    writeNode(out, *m_root, 0);
    return out;
}

bool TXmlDocument::saveToFile(const QString& path, QString* error) const
{
    const QByteArray bytes = saveToBytes(error);
    if (bytes.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        setError(error, QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}
