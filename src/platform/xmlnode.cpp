/*
 * Implements the element tree. Each node owns its children through unique_ptr and keeps a raw
 * pointer back to its parent. nodeAdd sets that pointer and nodeExtract clears it, and every other
 * insert or removal goes through one of the two. Child and attribute lookups share one
 * case-insensitive comparison, and the first match wins. Typed reads and writes of attributes, own
 * values and named children all call the parse and format helpers from xmlvalues, so each kind of
 * value is read and written by one set of rules. setValue and setValueAsBinary decide the flag
 * that hasBinaryLayout reports.
 */
#include "platform/xmlnode.h"

#include "platform/xmlvalues.h"

namespace {

// Every child and attribute lookup in this file goes through here, so "Width" and "width" name the
// same thing.
bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

TXmlNode::TXmlNode(const QString& name)
    : m_name(name)
{
}

TXmlNode::~TXmlNode() = default;

void TXmlNode::setValue(const QString& value)
{
    m_value = value;
    // Plain text replaces any Base64 set earlier, so the flag is cleared. setValueAsBinary writes
    // m_value directly so that it can keep the flag set.
    m_binaryLayout = false;
}

// ---- child elements ----

TXmlNode* TXmlNode::nodes(int index) const
{
    // Out-of-range indexes, the -1 from indexOf among them, give nullptr instead of reaching the
    // vector.
    if (index < 0 || index >= nodeCount())
        return nullptr;
    return m_nodes[size_t(index)].get();
}

int TXmlNode::indexOf(const TXmlNode* child) const
{
    // Matches by pointer identity, not by name, so a node from another tree with the same name is
    // not found.
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        if (m_nodes[i].get() == child)
            return int(i);
    }
    return -1;
}

TXmlNode* TXmlNode::nodeByName(const QString& name) const
{
    for (const auto& n : m_nodes) {
        if (sameName(n->m_name, name))
            return n.get();
    }
    return nullptr;
}

QList<TXmlNode*> TXmlNode::nodesByName(const QString& name) const
{
    QList<TXmlNode*> result;
    for (const auto& n : m_nodes) {
        if (sameName(n->m_name, name))
            result.append(n.get());
    }
    return result;
}

TXmlNode* TXmlNode::findNode(const QString& name) const
{
    // Each child's whole subtree is searched before the next sibling. With children [A containing
    // X, X], the X inside A is returned.
    for (const auto& n : m_nodes) {
        if (sameName(n->m_name, name))
            return n.get();
        if (TXmlNode* found = n->findNode(name))
            return found;
    }
    return nullptr;
}

TXmlNode* TXmlNode::nodeFindOrCreate(const QString& name)
{
    // Appends only when no child has that name in any spelling of case.
    if (TXmlNode* n = nodeByName(name))
        return n;
    return nodeNew(name);
}

TXmlNode* TXmlNode::nodeNew(const QString& name)
{
    return nodeAdd(std::make_unique<TXmlNode>(name));
}

TXmlNode* TXmlNode::nodeAdd(std::unique_ptr<TXmlNode> child)
{
    // A null child leaves the children unchanged.
    if (!child)
        return nullptr;
    // The parent is set before the move, so the returned pointer already reports this node as
    // parent.
    child->m_parent = this;
    m_nodes.push_back(std::move(child));
    return m_nodes.back().get();
}

std::unique_ptr<TXmlNode> TXmlNode::nodeExtract(int index)
{
    if (index < 0 || index >= nodeCount())
        return nullptr;
    // The node is moved out first because erasing the slot while it still held the node would
    // destroy the node.
    std::unique_ptr<TXmlNode> child = std::move(m_nodes[size_t(index)]);
    m_nodes.erase(m_nodes.begin() + index);
    // The detached node would otherwise keep pointing into a tree that no longer owns it.
    child->m_parent = nullptr;
    return child;
}

void TXmlNode::nodeDelete(int index)
{
    // The returned unique_ptr is dropped here, which destroys the child and its subtree. A bad
    // index does nothing.
    nodeExtract(index);
}

void TXmlNode::nodeRemove(TXmlNode* child)
{
    // indexOf gives -1 for a node that is not a child, and nodeDelete ignores -1.
    nodeDelete(indexOf(child));
}

void TXmlNode::clearNodes()
{
    m_nodes.clear();
}

void TXmlNode::clear()
{
    // The name and the parent link are kept.
    m_nodes.clear();
    m_attributes.clear();
    m_value.clear();
    m_binaryLayout = false;
}

std::unique_ptr<TXmlNode> TXmlNode::clone() const
{
    auto copy = std::make_unique<TXmlNode>(m_name);
    copy->m_value = m_value;
    copy->m_binaryLayout = m_binaryLayout;
    copy->m_attributes = m_attributes;
    // Children are cloned one by one and appended through nodeAdd, so each copy points to its new
    // parent. The top copy's parent stays null.
    for (const auto& n : m_nodes)
        copy->nodeAdd(n->clone());
    return copy;
}

// ---- attributes ----

TXmlAttribute TXmlNode::attributes(int index) const
{
    // Out of range gives an attribute whose name and value are both empty.
    if (index < 0 || index >= attributeCount())
        return {};
    return m_attributes.at(index);
}

bool TXmlNode::hasAttribute(const QString& name) const
{
    for (const TXmlAttribute& a : m_attributes) {
        if (sameName(a.name, name))
            return true;
    }
    return false;
}

QString TXmlNode::attributeByName(const QString& name) const
{
    return readAttributeString(name);
}

void TXmlNode::setAttribute(const QString& name, const QString& value)
{
    // Replacing keeps the attribute's position and its first spelling: setting "width" on an
    // existing "Width" changes only the value.
    for (TXmlAttribute& a : m_attributes) {
        if (sameName(a.name, name)) {
            a.value = value;
            return;
        }
    }
    m_attributes.append({name, value});
}

void TXmlNode::attributeDelete(const QString& name)
{
    for (qsizetype i = 0; i < m_attributes.size(); ++i) {
        // Only the first attribute of that name is removed.
        if (sameName(m_attributes.at(i).name, name)) {
            m_attributes.removeAt(i);
            return;
        }
    }
}

QString TXmlNode::readAttributeString(const QString& name, const QString& defaultValue) const
{
    for (const TXmlAttribute& a : m_attributes) {
        if (sameName(a.name, name))
            return a.value;
    }
    return defaultValue;
}

int TXmlNode::readAttributeInteger(const QString& name, int defaultValue) const
{
    // A missing attribute gives the default without parsing. A present but unparsable one gives it
    // through the parser.
    return hasAttribute(name) ? parseXmlInteger(attributeByName(name), defaultValue) : defaultValue;
}

qint64 TXmlNode::readAttributeInt64(const QString& name, qint64 defaultValue) const
{
    return hasAttribute(name) ? parseXmlInt64(attributeByName(name), defaultValue) : defaultValue;
}

bool TXmlNode::readAttributeBool(const QString& name, bool defaultValue) const
{
    return hasAttribute(name) ? parseXmlBool(attributeByName(name), defaultValue) : defaultValue;
}

double TXmlNode::readAttributeFloat(const QString& name, double defaultValue) const
{
    return hasAttribute(name) ? parseXmlFloat(attributeByName(name), defaultValue) : defaultValue;
}

void TXmlNode::writeAttributeInteger(const QString& name, int value)
{
    setAttribute(name, QString::number(value));
}

void TXmlNode::writeAttributeInt64(const QString& name, qint64 value)
{
    setAttribute(name, QString::number(value));
}

void TXmlNode::writeAttributeBool(const QString& name, bool value)
{
    setAttribute(name, formatXmlBool(value));
}

void TXmlNode::writeAttributeFloat(const QString& name, double value)
{
    setAttribute(name, formatXmlFloat(value));
}

// ---- own value ----

int TXmlNode::valueAsInteger(int defaultValue) const
{
    return parseXmlInteger(m_value, defaultValue);
}

qint64 TXmlNode::valueAsInt64(qint64 defaultValue) const
{
    return parseXmlInt64(m_value, defaultValue);
}

bool TXmlNode::valueAsBool(bool defaultValue) const
{
    return parseXmlBool(m_value, defaultValue);
}

double TXmlNode::valueAsFloat(double defaultValue) const
{
    return parseXmlFloat(m_value, defaultValue);
}

void TXmlNode::setValueAsInteger(int value)
{
    setValue(QString::number(value));
}

void TXmlNode::setValueAsInt64(qint64 value)
{
    setValue(QString::number(value));
}

void TXmlNode::setValueAsBool(bool value)
{
    setValue(formatXmlBool(value));
}

void TXmlNode::setValueAsFloat(double value)
{
    setValue(formatXmlFloat(value));
}

QByteArray TXmlNode::valueAsBinary(bool* ok) const
{
    QByteArray compact;
    compact.reserve(m_value.size());
    // White space is skipped so the 76-character lines and CR LF breaks vanish: "QUJD\r\nREVG"
    // compacts to "QUJDREVG" and decodes to "ABCDEF". Characters above 0x7F are refused here
    // because narrowing them to one byte could turn them into valid Base64.
    for (const QChar c : m_value) {
        if (c.isSpace())
            continue;
        if (c.unicode() > 0x7F) {
            if (ok)
                *ok = false;
            return {};
        }
        compact.append(char(c.unicode()));
    }
    // With this option any invalid character or padding fails the decode instead of being skipped.
    auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (ok)
        *ok = bool(decoded);
    return decoded ? *decoded : QByteArray();
}

void TXmlNode::setValueAsBinary(const QByteArray& data)
{
    // Base64 is pure ASCII, so the Latin-1 conversion is exact. The text is one unbroken line, and
    // the flag tells the layout apart from plain text.
    m_value = QString::fromLatin1(data.toBase64());
    m_binaryLayout = true;
}

// ---- values of named children ----

QString TXmlNode::readString(const QString& name, const QString& defaultValue) const
{
    const TXmlNode* n = nodeByName(name);
    // The raw text is returned without trimming.
    return n ? n->m_value : defaultValue;
}

int TXmlNode::readInteger(const QString& name, int defaultValue) const
{
    const TXmlNode* n = nodeByName(name);
    return n ? n->valueAsInteger(defaultValue) : defaultValue;
}

qint64 TXmlNode::readInt64(const QString& name, qint64 defaultValue) const
{
    const TXmlNode* n = nodeByName(name);
    return n ? n->valueAsInt64(defaultValue) : defaultValue;
}

bool TXmlNode::readBool(const QString& name, bool defaultValue) const
{
    const TXmlNode* n = nodeByName(name);
    return n ? n->valueAsBool(defaultValue) : defaultValue;
}

double TXmlNode::readFloat(const QString& name, double defaultValue) const
{
    const TXmlNode* n = nodeByName(name);
    return n ? n->valueAsFloat(defaultValue) : defaultValue;
}

QByteArray TXmlNode::readBinary(const QString& name, bool* ok) const
{
    const TXmlNode* n = nodeByName(name);
    // A missing child gives the same empty result and *ok false as undecodable text.
    if (!n) {
        if (ok)
            *ok = false;
        return {};
    }
    return n->valueAsBinary(ok);
}

TXmlNode* TXmlNode::writeString(const QString& name, const QString& value)
{
    // Only the child's text changes. Its attributes and children stay.
    TXmlNode* n = nodeFindOrCreate(name);
    n->setValue(value);
    return n;
}

TXmlNode* TXmlNode::writeInteger(const QString& name, int value)
{
    return writeString(name, QString::number(value));
}

TXmlNode* TXmlNode::writeInt64(const QString& name, qint64 value)
{
    return writeString(name, QString::number(value));
}

TXmlNode* TXmlNode::writeBool(const QString& name, bool value)
{
    return writeString(name, formatXmlBool(value));
}

TXmlNode* TXmlNode::writeFloat(const QString& name, double value)
{
    return writeString(name, formatXmlFloat(value));
}

TXmlNode* TXmlNode::writeBinary(const QString& name, const QByteArray& data)
{
    // Uses setValueAsBinary rather than writeString, which would clear the binary flag again
    // through setValue.
    TXmlNode* n = nodeFindOrCreate(name);
    n->setValueAsBinary(data);
    return n;
}
