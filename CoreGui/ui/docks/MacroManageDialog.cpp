/*
 * Fills a list widget with copies of the macros it is given and lets the user change those copies.
 * Add and Edit open a child MacroEditDialog and return at once; its finished signal later leads to
 * onAddFinished or onEditFinished, which write the result into a row. The buttons depend on the
 * current row and the row count, so updateButtons has to run after a change to either. The
 * caller's list stays as it was until it is refilled through macros().
 */
#include "ui/docks/MacroManageDialog.h"

#include "document/DeviceDefinition.h"
#include "ui/docks/MacroEditDialog.h"

#include <QAbstractItemModel>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Roles from Qt::UserRole upwards are left to the application, so the content can travel with its
// item without being displayed.
constexpr int kContentRole = Qt::UserRole;

QPushButton *addColumnButton(QVBoxLayout *column, const QString &text, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    column->addWidget(button);
    return button;
}

} // namespace

MacroManageDialog::MacroManageDialog(const QList<DeviceMacro> &macros, QWidget *parent) : QDialog(parent)
{
    // Fixed English texts: the dialog is built in code and never translated.
    setWindowTitle(QStringLiteral("Manage Macros"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    layout->addLayout(row);

    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("lwMacros"));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setDragDropMode(QAbstractItemView::InternalMove);
    row->addWidget(list, 1);

    auto *column = new QVBoxLayout;
    row->addLayout(column);
    addButton = addColumnButton(column, QStringLiteral("Add"), "pbAdd", this);
    editButton = addColumnButton(column, QStringLiteral("Edit"), "pbEdit", this);
    deleteButton = addColumnButton(column, QStringLiteral("Delete"), "pbDelete", this);
    upButton = addColumnButton(column, QStringLiteral("Move Up"), "pbMoveUp", this);
    downButton = addColumnButton(column, QStringLiteral("Move Down"), "pbMoveDown", this);
    column->addStretch();

    auto *buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttonBox);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(addButton, &QPushButton::clicked, this, &MacroManageDialog::onAddClicked);
    connect(editButton, &QPushButton::clicked, this, &MacroManageDialog::onEditClicked);
    connect(deleteButton, &QPushButton::clicked, this, &MacroManageDialog::onDeleteClicked);
    connect(upButton, &QPushButton::clicked, this, &MacroManageDialog::onUpClicked);
    connect(downButton, &QPushButton::clicked, this, &MacroManageDialog::onDownClicked);
    connect(list, &QListWidget::currentRowChanged, this, &MacroManageDialog::onCurrentRowChanged);
    connect(list, &QListWidget::itemDoubleClicked, this, &MacroManageDialog::onItemDoubleClicked);
    // A dragged row keeps being the current one, but the list reports no change of the current
    // row when it moves, so the move buttons would still describe its old place.
    connect(list->model(), &QAbstractItemModel::rowsMoved, this, &MacroManageDialog::updateButtons);

    for (const DeviceMacro &macro : macros)
        addRow(macro);
    // Appending rows does not by itself select one, so this call starts Edit, Delete and the move
    // buttons disabled until a row is current.
    updateButtons();
}

void MacroManageDialog::macros(QList<DeviceMacro> &out) const
{
    // The rows hold their own strings, so `out` may be the very list the dialog was built from.
    out.clear();
    for (int row = 0; row < list->count(); ++row)
        out.append(rowMacro(row));
}

void MacroManageDialog::addRow(const DeviceMacro &macro)
{
    auto *item = new QListWidgetItem(macro.Label);
    item->setData(kContentRole, macro.Content);
    // The item was created without a parent; addItem hands it to the list, which deletes it.
    list->addItem(item);
}

DeviceMacro MacroManageDialog::rowMacro(int row) const
{
    // item() returns null for a number outside the list, including the -1 that currentRow() gives
    // when no row is current. The caller then gets an empty macro.
    const QListWidgetItem *item = list->item(row);
    if (!item)
        return {};
    return DeviceMacro{item->text(), item->data(kContentRole).toString()};
}

void MacroManageDialog::setRow(int row, const DeviceMacro &macro)
{
    QListWidgetItem *item = list->item(row);
    if (!item)
        return;
    item->setText(macro.Label);
    item->setData(kContentRole, macro.Content);
}

void MacroManageDialog::swapRows(int a, int b)
{
    if (!isRow(a) || !isRow(b))
        return;
    // The items stay and only their contents trade places, so row a must be copied before setRow
    // overwrites it. With rows A, B, C, swapRows(2, 1) leaves A, C, B and makes row 1 current, so
    // another Move Up carries C to the top.
    const DeviceMacro first = rowMacro(a);
    setRow(a, rowMacro(b));
    setRow(b, first);
    list->setCurrentRow(b);
}

void MacroManageDialog::updateButtons()
{
    const int r = list->currentRow();
    const bool valid = isRow(r);
    editButton->setEnabled(valid);
    deleteButton->setEnabled(valid);
    upButton->setEnabled(valid && r > 0);
    downButton->setEnabled(valid && r < list->count() - 1);
    addButton->setEnabled(true);
}

void MacroManageDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    updateButtons();
}

void MacroManageDialog::onAddClicked()
{
    auto *dialog = new MacroEditDialog(DeviceMacro{}, this);
    connect(dialog, &QDialog::finished, this, &MacroManageDialog::onAddFinished);
    dialog->open();
}

void MacroManageDialog::onEditClicked()
{
    const int r = list->currentRow();
    if (!isRow(r))
        return;
    auto *dialog = new MacroEditDialog(rowMacro(r), this);
    connect(dialog, &QDialog::finished, this, &MacroManageDialog::onEditFinished);
    dialog->open();
}

void MacroManageDialog::onDeleteClicked()
{
    const int r = list->currentRow();
    if (!isRow(r))
        return;
    // takeItem gives up the list's ownership, so the item has to be deleted here.
    delete list->takeItem(r);
    // The list can choose a new current row while the old one still counts. Deleting row 0 of two
    // first makes row 1 current, which then slides to row 0; only a look afterwards finds that
    // Move Up must be off.
    updateButtons();
}

void MacroManageDialog::onUpClicked()
{
    const int r = list->currentRow();
    // At the top r - 1 is -1, and without a current row r itself is -1; swapRows ignores both.
    swapRows(r, r - 1);
    updateButtons();
}

void MacroManageDialog::onDownClicked()
{
    const int r = list->currentRow();
    swapRows(r, r + 1);
    updateButtons();
}

void MacroManageDialog::onCurrentRowChanged(int row)
{
    Q_UNUSED(row);
    updateButtons();
}

void MacroManageDialog::onItemDoubleClicked(QListWidgetItem *item)
{
    Q_UNUSED(item);
    onEditClicked();
}

void MacroManageDialog::onAddFinished(int result)
{
    auto *dialog = qobject_cast<MacroEditDialog *>(sender());
    if (!dialog)
        return;
    // The dialog is still emitting its signal, so it is deleted later and stays readable below.
    // This comes before the result check so that a cancelled dialog goes too.
    dialog->deleteLater();
    if (result != QDialog::Accepted)
        return;
    DeviceMacro macro;
    dialog->macro(macro);
    addRow(macro);
    // Moving the current row raises currentRowChanged, which updates the buttons.
    list->setCurrentRow(list->count() - 1);
}

void MacroManageDialog::onEditFinished(int result)
{
    auto *dialog = qobject_cast<MacroEditDialog *>(sender());
    if (!dialog)
        return;
    dialog->deleteLater();
    // The editor was opened window-modal over this dialog, so the user could not pick another row
    // meanwhile and the current one is still the row being edited.
    const int r = list->currentRow();
    if (result == QDialog::Accepted && isRow(r)) {
        DeviceMacro macro = rowMacro(r);
        dialog->macro(macro);
        setRow(r, macro);
    }
    updateButtons();
}

bool MacroManageDialog::isRow(int row) const
{
    return row >= 0 && row < list->count();
}
