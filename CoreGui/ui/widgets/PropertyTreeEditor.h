#pragma once
// A two-column tree of named, typed values with an editor in the value column of every item:
// groups, on/off switches, whole and real numbers, choices and read-only text. The machine
// settings window builds its tree with it. The tree owns its items; an item made with
// createItem belongs to the caller until addItem places it. GUI thread only.

#include <QString>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVariant>
#include <QVariantMap>

class QWidget;

class PropertyTreeItem : public QTreeWidgetItem
{
public:
    enum Kind { Group, Bool, Int, Double, Enum, Text };

    PropertyTreeItem(Kind kind, const QString &name);

    Kind kind() const { return m_kind; }
    QString name() const { return text(0); }
    // A group's is invalid; a choice's is the position of its entry.
    QVariant value() const { return m_value; }
    // "minimum", "maximum", "singleStep", "decimals", "enumNames" (a QStringList).
    QVariant attribute(const QString &name) const { return m_attributes.value(name); }

private:
    friend class PropertyTreeEditor;
    Kind m_kind;
    QVariant m_value;
    QVariantMap m_attributes;
};

class PropertyTreeEditor : public QTreeWidget
{
    Q_OBJECT

public:
    explicit PropertyTreeEditor(QWidget *parent = nullptr);

    // A new item, not yet in the tree: its value and attributes can be set before it is placed.
    PropertyTreeItem *createItem(PropertyTreeItem::Kind kind, const QString &name);
    // Places an item inside parent, or at the top level without one, and gives it its editor.
    void addItem(PropertyTreeItem *item, PropertyTreeItem *parent = nullptr);

    // Stores the value (converted to the item's kind) and shows it; emits valueChanged when
    // it differs from the stored one. Groups take no value.
    void setValue(PropertyTreeItem *item, const QVariant &value);
    void setAttribute(PropertyTreeItem *item, const QString &name, const QVariant &value);

    // The editor of a placed item's value column (QCheckBox, QSpinBox, QDoubleSpinBox,
    // QComboBox or QLabel); null for groups and unplaced items.
    QWidget *editorOf(PropertyTreeItem *item) const;
    static PropertyTreeItem *asProperty(QTreeWidgetItem *item);

signals:
    void valueChanged(PropertyTreeItem *item, const QVariant &value);
    void expanded(PropertyTreeItem *item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;

private:
    void makeEditor(PropertyTreeItem *item);
    void showValue(PropertyTreeItem *item);
    void applyAttributes(PropertyTreeItem *item);
    void storeFromEditor(PropertyTreeItem *item, const QVariant &value);
    static QVariant converted(PropertyTreeItem::Kind kind, const QVariant &value);
};
