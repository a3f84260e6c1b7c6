#include "core/QJsonModel.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
constexpr int kColumnCount = 2;
constexpr int kKeyColumn = 0;
constexpr int kValueColumn = 1;
} // namespace

JsonTreeNode::JsonTreeNode(JsonTreeNode *parentNode)
    : parent(parentNode)
{
}

std::unique_ptr<JsonTreeNode> JsonTreeNode::build(const QJsonValue &value, JsonTreeNode *parentNode)
{
    auto node = std::make_unique<JsonTreeNode>(parentNode);
    node->key = QStringLiteral("root");
    if (value.isObject()) {
        // QJsonObject iterates in sorted key order.
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            std::unique_ptr<JsonTreeNode> child = build(it.value(), node.get());
            child->key = it.key();
            child->type = it.value().type();
            node->children.push_back(std::move(child));
        }
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            std::unique_ptr<JsonTreeNode> child = build(array.at(i), node.get());
            child->key = QString::number(i);
            child->type = array.at(i).type();
            node->children.push_back(std::move(child));
        }
    } else {
        node->value = value.toVariant().toString();
        node->type = value.type();
    }
    return node;
}

int JsonTreeNode::row() const
{
    if (!parent)
        return 0;
    for (size_t i = 0; i < parent->children.size(); ++i) {
        if (parent->children[i].get() == this)
            return int(i);
    }
    return 0;
}

JsonTreeNode *JsonTreeNode::child(int row) const
{
    if (row < 0 || row >= childCount())
        return nullptr;
    return children[size_t(row)].get();
}

QJsonModel::QJsonModel(QObject *parent)
    : QAbstractItemModel(parent)
    , root(std::make_unique<JsonTreeNode>())
    , headers({QStringLiteral("key"), QStringLiteral("value")})
{
}

QJsonModel::~QJsonModel() = default;

bool QJsonModel::loadJson(const QByteArray &json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (doc.isNull()) {
        qDebug() << Q_FUNC_INFO << "cannot load json";
        return false;
    }
    beginResetModel();
    root.reset();
    if (doc.isArray()) {
        root = JsonTreeNode::build(doc.array(), nullptr);
        root->type = QJsonValue::Array;
    } else {
        root = JsonTreeNode::build(doc.object(), nullptr);
        root->type = QJsonValue::Object;
    }
    endResetModel();
    return true;
}

JsonTreeNode *QJsonModel::nodeOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<JsonTreeNode *>(index.internalPointer()) : root.get();
}

QModelIndex QJsonModel::index(int row, int column, const QModelIndex &parentIndex) const
{
    if (!hasIndex(row, column, parentIndex))
        return QModelIndex();
    JsonTreeNode *child = nodeOf(parentIndex)->child(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex QJsonModel::parent(const QModelIndex &index) const
{
    if (!index.isValid())
        return QModelIndex();
    JsonTreeNode *parentNode = nodeOf(index)->parent;
    if (!parentNode || parentNode == root.get())
        return QModelIndex();
    return createIndex(parentNode->row(), kKeyColumn, parentNode);
}

int QJsonModel::rowCount(const QModelIndex &parentIndex) const
{
    if (parentIndex.column() > 0)
        return 0;
    return nodeOf(parentIndex)->childCount();
}

int QJsonModel::columnCount(const QModelIndex &) const
{
    return kColumnCount;
}

QVariant QJsonModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const JsonTreeNode *node = nodeOf(index);
    if (role == Qt::DisplayRole) {
        if (index.column() == kKeyColumn)
            return node->key;
        if (index.column() == kValueColumn)
            return node->value;
    } else if (role == Qt::EditRole && index.column() == kValueColumn) {
        return node->value;
    }
    return QVariant();
}

bool QJsonModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() != kValueColumn)
        return false;
    nodeOf(index)->value = value.toString();
    emit dataChanged(index, index, {Qt::EditRole});
    return true;
}

QVariant QJsonModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QVariant();
    return headers.value(section);
}

Qt::ItemFlags QJsonModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractItemModel::flags(index);
    if (!index.isValid())
        return result;
    const JsonTreeNode *node = nodeOf(index);
    if (index.column() == kValueColumn && node->type != QJsonValue::Array && node->type != QJsonValue::Object)
        result |= Qt::ItemIsEditable;
    return result;
}
