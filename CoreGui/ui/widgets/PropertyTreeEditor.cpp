/*
 * Gives every placed item that is not a group an editor widget in the value column and keeps it in
 * step with the value stored in the item. Values set by code are stored, shown with the editor's
 * signals blocked, then announced; values entered by the user come in through the editor's own
 * signal and are stored and announced. Both ways convert to the item's kind first and announce
 * only a real change. Before an item is placed it has no editor, so its value and attributes wait
 * in the item until addItem builds one from them.
 */
#include "ui/widgets/PropertyTreeEditor.h"

#include "core/InterfaceTables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStringList>
#include <QStyle>

#include <climits>
#include <cmath>

namespace {
constexpr int kValueColumn = 1;
// The shade that marks the rows that hold no value (the groups), as a lighter band.
constexpr int kGroupShadeFactor = 110;
} // namespace

PropertyTreeItem::PropertyTreeItem(Kind kind, const QString &name) : m_kind(kind)
{
    // Enabled only: the item can be neither selected nor edited by the view itself, as editing
    // belongs to the widget in the value column.
    setText(0, name);
    setFlags(Qt::ItemIsEnabled);
}

PropertyTreeEditor::PropertyTreeEditor(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(2);
    setHeaderLabels({tr("Property"), tr("Value")});
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(true);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false);
    // With the root decoration off, the icon in the name column serves as the open or closed
    // arrow, so it has to follow the state.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (PropertyTreeItem *p = asProperty(item)) {
            p->setIcon(0, style()->standardIcon(QStyle::SP_ArrowDown));
            emit expanded(p);
        }
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        if (PropertyTreeItem *p = asProperty(item))
            p->setIcon(0, style()->standardIcon(QStyle::SP_ArrowRight));
    });
}

PropertyTreeItem *PropertyTreeEditor::asProperty(QTreeWidgetItem *item)
{
    // Items built here keep the base class's default type number, which is what is tested. The
    // number does not tell the subclass apart, so the cast relies on the tree holding
    // PropertyTreeItem objects only. Null gives null.
    return static_cast<PropertyTreeItem *>(item && item->type() == QTreeWidgetItem::Type ? item : nullptr);
}

PropertyTreeItem *PropertyTreeEditor::createItem(PropertyTreeItem::Kind kind, const QString &name)
{
    auto *item = new PropertyTreeItem(kind, name);
    if (kind == PropertyTreeItem::Group) {
        QColor shade = palette().color(QPalette::Window).darker(kGroupShadeFactor);
        item->setBackground(0, shade);
        item->setBackground(kValueColumn, shade);
        item->setIcon(0, style()->standardIcon(QStyle::SP_ArrowRight));
    } else {
        // Starts with the empty value of its kind: false, 0, 0.0 or an empty string. Setting that
        // same value later therefore announces nothing.
        item->m_value = converted(kind, QVariant());
    }
    return item;
}

void PropertyTreeEditor::addItem(PropertyTreeItem *item, PropertyTreeItem *parent)
{
    // A parent must be in this tree already, because an editor can only be attached to an item
    // that belongs to the tree.
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    // Comes after the placing, since an item outside a tree has no view in which to be expanded.
    if (item->kind() == PropertyTreeItem::Group)
        item->setExpanded(true);
    else
        makeEditor(item);
}

QVariant PropertyTreeEditor::converted(PropertyTreeItem::Kind kind, const QVariant &value)
{
    // Gives each kind one fixed value type, so the comparisons with the stored value are like with
    // like. For a whole number the string "12" becomes 12 and "abc" becomes 0.
    switch (kind) {
    case PropertyTreeItem::Bool:
        return value.toBool();
    case PropertyTreeItem::Int:
    case PropertyTreeItem::Enum:
        return value.toInt();
    case PropertyTreeItem::Double:
        return value.toDouble();
    case PropertyTreeItem::Text:
        return value.toString();
    case PropertyTreeItem::Group:
        break;
    }
    return QVariant();
}

void PropertyTreeEditor::setValue(PropertyTreeItem *item, const QVariant &value)
{
    if (!item || item->kind() == PropertyTreeItem::Group)
        return;
    const QVariant next = converted(item->kind(), value);
    // Also ends the loop when a receiver of valueChanged sets the same value again.
    if (next == item->m_value)
        return;
    item->m_value = next;
    // Shown before it is announced, so receivers find the editor up to date.
    showValue(item);
    emit valueChanged(item, next);
}

void PropertyTreeEditor::setAttribute(PropertyTreeItem *item, const QString &name, const QVariant &value)
{
    if (!item)
        return;
    // Kept in the item even when there is no editor yet; makeEditor applies the whole set later.
    item->m_attributes.insert(name, value);
    applyAttributes(item);
}

QWidget *PropertyTreeEditor::editorOf(PropertyTreeItem *item) const
{
    return item && item->treeWidget() == this ? itemWidget(item, kValueColumn) : nullptr;
}

void PropertyTreeEditor::storeFromEditor(PropertyTreeItem *item, const QVariant &value)
{
    // The value comes out of the editor, so unlike in setValue nothing has to be shown again.
    const QVariant next = converted(item->kind(), value);
    if (next == item->m_value)
        return;
    item->m_value = next;
    emit valueChanged(item, next);
}

void PropertyTreeEditor::makeEditor(PropertyTreeItem *item)
{
    QWidget *editor = nullptr;
    switch (item->kind()) {
    case PropertyTreeItem::Bool: {
        auto *box = new QCheckBox;
        box->setStyleSheet(SwitchStyleSheet);
        connect(box, &QCheckBox::toggled, this, [this, item](bool on) { storeFromEditor(item, on); });
        editor = box;
        break;
    }
    case PropertyTreeItem::Int: {
        auto *box = new QSpinBox;
        box->setRange(INT_MIN, INT_MAX);
        // Typing 125 reports once, when the entry is finished, instead of 1, 12 and 125 in turn.
        box->setKeyboardTracking(false);
        connect(box, &QSpinBox::valueChanged, this, [this, item](int v) { storeFromEditor(item, v); });
        editor = box;
        break;
    }
    case PropertyTreeItem::Double: {
        auto *box = new QDoubleSpinBox;
        box->setRange(-1e12, 1e12);
        box->setKeyboardTracking(false);
        connect(box, &QDoubleSpinBox::valueChanged, this,
                [this, item](double v) { storeFromEditor(item, v); });
        editor = box;
        break;
    }
    case PropertyTreeItem::Enum: {
        auto *box = new QComboBox;
        connect(box, &QComboBox::currentIndexChanged, this, [this, item](int index) {
            // Index -1 means that no entry is selected, which is not a value to store.
            if (index >= 0)
                storeFromEditor(item, index);
        });
        editor = box;
        break;
    }
    case PropertyTreeItem::Text:
        editor = new QLabel;
        break;
    case PropertyTreeItem::Group:
        return;
    }
    // The widget lies over the cell; without a filled background the cell would show through it.
    editor->setAutoFillBackground(true);
    // Lets eventFilter see the Return key before the editor does.
    editor->installEventFilter(this);
    // Has to precede the two calls below, which find the editor through the tree. The attributes
    // go in before the value: entry 2 of a choice cannot be selected while the list is empty.
    setItemWidget(item, kValueColumn, editor);
    applyAttributes(item);
    showValue(item);
}

void PropertyTreeEditor::applyAttributes(PropertyTreeItem *item)
{
    QWidget *editor = editorOf(item);
    if (!editor)
        return;
    // A new range may clamp the number in the box and clear() drops the selected entry. With the
    // signals blocked neither is taken for user input, and showValue then shows the stored value
    // again.
    const QSignalBlocker block(editor);
    const QVariantMap &a = item->m_attributes;
    if (auto *box = qobject_cast<QSpinBox *>(editor)) {
        // The full set is applied each time, with defaults for the names not given, so the order
        // in which a caller sets attributes does not matter.
        box->setRange(a.value(QStringLiteral("minimum"), INT_MIN).toInt(),
                      a.value(QStringLiteral("maximum"), INT_MAX).toInt());
        box->setSingleStep(a.value(QStringLiteral("singleStep"), 1).toInt());
    } else if (auto *box = qobject_cast<QDoubleSpinBox *>(editor)) {
        // Decimals first: the range is rounded to them.
        box->setDecimals(a.value(QStringLiteral("decimals"), 2).toInt());
        box->setRange(a.value(QStringLiteral("minimum"), -1e12).toDouble(),
                      a.value(QStringLiteral("maximum"), 1e12).toDouble());
        box->setSingleStep(a.value(QStringLiteral("singleStep"), 1.0).toDouble());
    } else if (auto *box = qobject_cast<QComboBox *>(editor)) {
        box->clear();
        box->addItems(a.value(QStringLiteral("enumNames")).toStringList());
    }
    showValue(item);
}

void PropertyTreeEditor::showValue(PropertyTreeItem *item)
{
    QWidget *editor = editorOf(item);
    if (!editor)
        return;
    // Without the block the editor's version would overwrite the stored value: 0.123 in a box with
    // two decimals shows as 0.12, and that would come back through storeFromEditor.
    const QSignalBlocker block(editor);
    if (auto *box = qobject_cast<QCheckBox *>(editor))
        box->setChecked(item->m_value.toBool());
    else if (auto *box = qobject_cast<QSpinBox *>(editor))
        box->setValue(item->m_value.toInt());
    else if (auto *box = qobject_cast<QDoubleSpinBox *>(editor))
        box->setValue(item->m_value.toDouble());
    else if (auto *box = qobject_cast<QComboBox *>(editor))
        box->setCurrentIndex(item->m_value.toInt());
    else if (auto *label = qobject_cast<QLabel *>(editor))
        label->setText(item->m_value.toString());
}

bool PropertyTreeEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Return in a number editor takes the typed number; it must not reach the window's
    // default button, which would close it.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (auto *box = qobject_cast<QAbstractSpinBox *>(watched)) {
                // Finishes the typed entry, which emits the box's valueChanged if the number is
                // new. Returning true then stops the key here.
                box->interpretText();
                box->selectAll();
                return true;
            }
        }
    }
    return QTreeWidget::eventFilter(watched, event);
}

void PropertyTreeEditor::mousePressEvent(QMouseEvent *event)
{
    // Groups have no value to edit: a click on one opens or closes it, which is the only way
    // to reach a top-level group's items without the root decoration.
    PropertyTreeItem *item = asProperty(itemAt(event->position().toPoint()));
    if (item && item->kind() == PropertyTreeItem::Group && event->button() == Qt::LeftButton) {
        item->setExpanded(!item->isExpanded());
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void PropertyTreeEditor::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    // The row is painted first so that the line ends up on top of it.
    QTreeWidget::drawRow(painter, option, index);
    // A thin line under each row separates the editors, as in a property sheet.
    painter->save();
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}
