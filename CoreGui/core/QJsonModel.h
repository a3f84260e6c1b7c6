#pragma once
// A two-column (key, value) tree model over one JSON document, for the support-data viewer.
// Scalar values can be edited in the view; the edit changes only the tree's text.

#include <QAbstractItemModel>
#include <QJsonValue>
#include <QStringList>

#include <memory>
#include <vector>

// One JSON value of the tree; a node owns its children.
class JsonTreeNode
{
public:
    explicit JsonTreeNode(JsonTreeNode *parent = nullptr);

    static std::unique_ptr<JsonTreeNode> build(const QJsonValue &value, JsonTreeNode *parent);

    int row() const;
    JsonTreeNode *child(int row) const;
    int childCount() const { return int(children.size()); }

    QString key;
    QString value;
    QJsonValue::Type type = QJsonValue::Null;
    std::vector<std::unique_ptr<JsonTreeNode>> children;
    JsonTreeNode *parent = nullptr;
};

class QJsonModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit QJsonModel(QObject *parent = nullptr);
    ~QJsonModel() override;

    // Replaces the tree; JSON that does not parse leaves the old tree and returns false.
    bool loadJson(const QByteArray &json);

    QModelIndex index(int row, int column, const QModelIndex &parentIndex = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parentIndex = QModelIndex()) const override;
    int columnCount(const QModelIndex &parentIndex = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    JsonTreeNode *nodeOf(const QModelIndex &index) const;

    std::unique_ptr<JsonTreeNode> root;
    QStringList headers;
};
