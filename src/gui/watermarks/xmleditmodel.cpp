#include "gui/watermarks/xmleditmodel.h"

#include "metadata/attributedocument.h"
#include "metadata/varvalue.h"
#include "platform/xmlnode.h"
#include "platform/xmlvalues.h"

#include <QBrush>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>

namespace {

constexpr int vtBoolean = 11;
// Read at each paint, so that the tree follows a change of theme.
QColor leafNameColor()
{
    const bool dark = QGuiApplication::palette().color(QPalette::Base).lightness() < 128;
    return dark ? QColor(130, 210, 130) : QColor(0, 128, 0);
}

QColor readOnlyColor()
{
    return QGuiApplication::palette().color(QPalette::PlaceholderText);
}

} // namespace

TXmlEditModel::TXmlEditModel(QObject* parent)
    : QAbstractItemModel(parent)
{}

void TXmlEditModel::setRoot(TXmlNode* root)
{
    beginResetModel();
    m_root = root;
    endResetModel();
}

TXmlNode* TXmlEditModel::nodeAt(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<TXmlNode*>(index.internalPointer()) : m_root;
}

QModelIndex TXmlEditModel::indexOfNode(const TXmlNode* node, int column) const
{
    if (!node || node == m_root || !node->parent())
        return {};
    const int row = node->parent()->indexOf(node);
    return row < 0 ? QModelIndex() : createIndex(row, column, const_cast<TXmlNode*>(node));
}

bool TXmlEditModel::canEdit(const TXmlNode* node) const
{
    return node && node != m_root && !m_readOnly && node->nodeCount() == 0
           && node->attributeByName(m_readOnlyTag) != QLatin1String("1");
}

QString TXmlEditModel::valueText(const TXmlNode* node)
{
    const QString text = node->value();
    switch (node->readAttributeInteger(QStringLiteral("VarType"), vtOleStr)) {
    case vtInteger:
    case vtLongWord:
    case vtInt64: {
        bool ok = false;
        const qint64 number = text.trimmed().toLongLong(&ok);
        return ok ? QString::number(number) : text;
    }
    case vtSingle:
    case vtDouble:
        return QString::number(parseXmlFloat(text, 0.0), 'g', 15);
    case vtDate: {
        const QDateTime date = attributeDateValue(node);
        return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : text;
    }
    case vtBoolean:
        return formatXmlBool(parseXmlBool(text, false));
    default:
        return text;
    }
}

QModelIndex TXmlEditModel::index(int row, int column, const QModelIndex& parent) const
{
    TXmlNode* owner = nodeAt(parent);
    TXmlNode* child = owner && column >= 0 && column < 2 ? owner->nodes(row) : nullptr;
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex TXmlEditModel::parent(const QModelIndex& child) const
{
    const TXmlNode* node = child.isValid() ? nodeAt(child) : nullptr;
    return node ? indexOfNode(node->parent()) : QModelIndex();
}

int TXmlEditModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    const TXmlNode* node = nodeAt(parent);
    return node ? node->nodeCount() : 0;
}

int TXmlEditModel::columnCount(const QModelIndex&) const
{
    return 2;
}

QVariant TXmlEditModel::data(const QModelIndex& index, int role) const
{
    const TXmlNode* node = index.isValid() ? nodeAt(index) : nullptr;
    if (!node)
        return {};
    const bool parentRow = node->nodeCount() > 0;
    switch (role) {
    case Qt::DisplayRole: {
        QString text = index.column() == 0 ? node->name() : valueText(node);
        if (m_getText)
            m_getText(node, index.column(), text);
        return text;
    }
    case Qt::EditRole:
        return node->value();
    case Qt::FontRole:
        if (parentRow) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::ForegroundRole:
        if (index.column() == 0 && !parentRow)
            return QBrush(leafNameColor());
        if (index.column() == 1 && node->attributeByName(m_readOnlyTag) == QLatin1String("1"))
            return QBrush(readOnlyColor());
        return {};
    default:
        return {};
    }
}

bool TXmlEditModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TXmlNode* node = index.isValid() ? nodeAt(index) : nullptr;
    if (role != Qt::EditRole || index.column() != 1 || !canEdit(node))
        return false;
    if (m_newText)
        m_newText(node, value.toString());
    else
        node->setValue(value.toString());
    emit dataChanged(index, index);
    emit valueEdited(node);
    return true;
}

Qt::ItemFlags TXmlEditModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 1 && canEdit(nodeAt(index)))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant TXmlEditModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_titles.size())
        return {};
    return m_titles[section];
}

bool TXmlEditModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole) || section < 0
        || section >= m_titles.size())
        return false;
    m_titles[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}
