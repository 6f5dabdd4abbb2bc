#pragma once

#include "platform/xmlnode.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

class QIODevice;

// An XML file as the program reads and writes them: settings, watermark
// files, attribute documents, language files.
//
// Written as UTF-8 with a byte-order mark, the declaration
// <?xml version="1.0" encoding="UTF-8"?>, one element per line, two spaces of
// indentation per level and CR LF line ends; elements without text and
// children are self-closing, and Base64 values are laid out in lines of 76.
//
// Reading refuses what a settings or watermark file never needs and an
// attacker would: document type declarations (so no entity expansion), more
// than MaxDepth nested elements, files over MaxFileSize and more than
// MaxElements elements or attributes, and values longer than a limit the
// caller set for their element's name. Files are read piece by piece as the
// parser needs them, so a refusal comes before the rest is read; a file over
// MaxFileSize is refused by its size, unread. Comments and processing
// instructions are skipped; white space between child elements is not a value.
class TXmlDocument
{
public:
    static constexpr qint64 MaxFileSize = 128 * 1024 * 1024;
    static constexpr int MaxDepth = 256;
    static constexpr int MaxElements = 250000;
    static constexpr int MaxAttributes = 250000;

    explicit TXmlDocument(const QString& rootName = QString());
    ~TXmlDocument();
    TXmlDocument(const TXmlDocument&) = delete;
    TXmlDocument& operator=(const TXmlDocument&) = delete;

    // Never null. A loaded document's root is the file's root element.
    TXmlNode* root() const { return m_root.get(); }
    // Replaces the root by an empty element of that name.
    void clear(const QString& rootName = QString());

    // Values of elements with this name hold at most maxCharacters characters.
    void limitValue(const QString& elementName, qsizetype maxCharacters);

    // On failure the document keeps what it held and *error says why
    // (with line and column for malformed XML).
    bool loadFromFile(const QString& path, QString* error = nullptr);
    bool loadFromBytes(const QByteArray& bytes, QString* error = nullptr);
    // A loadFromFile error without the file's name in front, for messages
    // that name the file themselves.
    static QString errorWithoutFileName(const QString& error, const QString& path);
    // Reads the open device from where it stands until it gives no more.
    bool loadFromDevice(QIODevice& device, QString* error = nullptr);

    // Atomic: the old file stays intact unless the new one is complete.
    // Fails when an element or attribute name is not an XML name (an empty
    // root name included): such a file could never be read back.
    bool saveToFile(const QString& path, QString* error = nullptr) const;
    // Empty when saveToFile would fail for a bad name.
    QByteArray saveToBytes(QString* error = nullptr) const;

    // Letters, digits, "_", "-", ".", ":", not starting with a digit, "-" or ".".
    static bool isValidName(const QString& name);

private:
    std::unique_ptr<TXmlNode> m_root;
    QHash<QString, qsizetype> m_valueLimits;
};
