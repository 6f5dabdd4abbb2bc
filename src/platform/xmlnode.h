#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

struct TXmlAttribute {
    QString name;
    QString value;
};

// One element of a TXmlDocument: a name, ordered attributes, a text value and
// ordered child elements. Names keep their spelling but every lookup ignores
// case, because the files we read were written by hand and by older versions.
//
// Text values use CR LF as line break: whatever a file holds (CR LF, LF, CR),
// a read value has CR LF, and the writer writes every line break as CR LF.
//
// A node owns its children. Removing a node (or clearing its parent) destroys
// it and its subtree; pointers into that subtree become dangling.
class TXmlNode
{
public:
    explicit TXmlNode(const QString& name = QString());
    ~TXmlNode();
    TXmlNode(const TXmlNode&) = delete;
    TXmlNode& operator=(const TXmlNode&) = delete;

    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    TXmlNode* parent() const { return m_parent; }

    // The element's own text. Setting it drops a binary layout set before.
    QString value() const { return m_value; }
    void setValue(const QString& value);

    // ---- child elements ----
    int nodeCount() const { return int(m_nodes.size()); }
    TXmlNode* nodes(int index) const; // nullptr when out of range
    int indexOf(const TXmlNode* child) const; // -1 when not a child
    TXmlNode* nodeByName(const QString& name) const; // first child, case-insensitive
    QList<TXmlNode*> nodesByName(const QString& name) const;
    // First element of that name below this one (not this one itself), depth-first.
    TXmlNode* findNode(const QString& name) const;
    TXmlNode* nodeFindOrCreate(const QString& name);
    TXmlNode* nodeNew(const QString& name); // always appends a new child
    TXmlNode* nodeAdd(std::unique_ptr<TXmlNode> child); // takes ownership, appends
    std::unique_ptr<TXmlNode> nodeExtract(int index); // detaches without destroying
    void nodeDelete(int index);
    void nodeRemove(TXmlNode* child); // deletes it if it is a child of this node
    void clearNodes();
    // Removes children, attributes and value; keeps the name.
    void clear();
    std::unique_ptr<TXmlNode> clone() const; // deep copy, without parent

    // ---- attributes ----
    int attributeCount() const { return int(m_attributes.size()); }
    TXmlAttribute attributes(int index) const; // empty when out of range
    bool hasAttribute(const QString& name) const;
    QString attributeByName(const QString& name) const; // empty when missing
    void setAttribute(const QString& name, const QString& value); // replaces or appends
    void attributeDelete(const QString& name);

    // Typed attribute access; a missing attribute gives the default.
    QString readAttributeString(const QString& name, const QString& defaultValue = QString()) const;
    int readAttributeInteger(const QString& name, int defaultValue = 0) const;
    qint64 readAttributeInt64(const QString& name, qint64 defaultValue = 0) const;
    bool readAttributeBool(const QString& name, bool defaultValue = false) const;
    double readAttributeFloat(const QString& name, double defaultValue = 0.0) const;
    void writeAttributeString(const QString& name, const QString& value) { setAttribute(name, value); }
    void writeAttributeInteger(const QString& name, int value);
    void writeAttributeInt64(const QString& name, qint64 value);
    void writeAttributeBool(const QString& name, bool value);
    void writeAttributeFloat(const QString& name, double value);

    // ---- this element's own value, typed ----
    int valueAsInteger(int defaultValue = 0) const;
    qint64 valueAsInt64(qint64 defaultValue = 0) const;
    bool valueAsBool(bool defaultValue = false) const;
    double valueAsFloat(double defaultValue = 0.0) const;
    void setValueAsInteger(int value);
    void setValueAsInt64(qint64 value);
    void setValueAsBool(bool value);
    void setValueAsFloat(double value);
    // Base64, written in lines of 76 characters. Reading ignores white space;
    // text that is not Base64 gives an empty array and *ok false.
    QByteArray valueAsBinary(bool* ok = nullptr) const;
    void setValueAsBinary(const QByteArray& data);
    bool hasBinaryLayout() const { return m_binaryLayout; }

    // ---- values of named children: reads give the default when the child is
    // missing; writes find or create the child and replace its text ----
    QString readString(const QString& name, const QString& defaultValue = QString()) const;
    int readInteger(const QString& name, int defaultValue = 0) const;
    qint64 readInt64(const QString& name, qint64 defaultValue = 0) const;
    bool readBool(const QString& name, bool defaultValue = false) const;
    double readFloat(const QString& name, double defaultValue = 0.0) const;
    QByteArray readBinary(const QString& name, bool* ok = nullptr) const;
    TXmlNode* writeString(const QString& name, const QString& value);
    TXmlNode* writeInteger(const QString& name, int value);
    TXmlNode* writeInt64(const QString& name, qint64 value);
    TXmlNode* writeBool(const QString& name, bool value);
    TXmlNode* writeFloat(const QString& name, double value);
    TXmlNode* writeBinary(const QString& name, const QByteArray& data);

private:
    friend class TXmlReader;

    QString m_name;
    QString m_value;
    bool m_binaryLayout = false;
    TXmlNode* m_parent = nullptr;
    QList<TXmlAttribute> m_attributes;
    std::vector<std::unique_ptr<TXmlNode>> m_nodes;
};
