#pragma once

#include <QAbstractItemModel>
#include <QHash>

#include <functional>

class TXmlNode;

// The rows of an XML element tree for TXmlEditTree: the root's children at
// the top level (the root itself is not shown), two columns, element name
// and value. Names of elements with children are bold, names of leaves green,
// read-only values grey; only leaf values not marked read-only can be edited.
class TXmlEditModel : public QAbstractItemModel {
    Q_OBJECT
public:
    using GetText = std::function<void(const TXmlNode* node, int column, QString& text)>;
    using NewText = std::function<void(TXmlNode* node, const QString& text)>;

    explicit TXmlEditModel(QObject* parent = nullptr);

    // Shows the children of root (null: nothing); the model never owns it.
    void setRoot(TXmlNode* root);
    TXmlNode* nodeAt(const QModelIndex& index) const;
    QModelIndex indexOfNode(const TXmlNode* node, int column = 0) const;

    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnlyTag(const QString& tag) { m_readOnlyTag = tag; }
    QString readOnlyTag() const { return m_readOnlyTag; }
    // Whether the value of node may be edited.
    bool canEdit(const TXmlNode* node) const;

    // May replace the text of a cell before it is shown.
    void setGetText(GetText handler) { m_getText = std::move(handler); }
    // When set, an accepted edit goes to the handler instead of the element.
    void setNewText(NewText handler) { m_newText = std::move(handler); }

    // The value column's text by the element's VarType: integers in decimal,
    // reals in general form with up to 15 digits, dates as
    // "yyyy-mm-dd hh:nn:ss", booleans as True or False, anything else as stored.
    static QString valueText(const TXmlNode* node);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

signals:
    // An edit was accepted and stored.
    void valueEdited(TXmlNode* node);

private:
    TXmlNode* m_root = nullptr;
    bool m_readOnly = false;
    QString m_readOnlyTag = QStringLiteral("ReadOnly");
    QStringList m_titles = {QStringLiteral("Tag"), QStringLiteral("Value")};
    GetText m_getText;
    NewText m_newText;
};
