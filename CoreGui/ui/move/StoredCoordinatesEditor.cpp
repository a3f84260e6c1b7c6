/*
 * Edits a device's saved positions in a modal table and writes them back only when the dialog is
 * accepted. setDevice turns each stored position into a row through appendRow, and rowPosition
 * turns a row back into a position; adding, reordering and saving all go through that pair. Stored
 * values are millimetres and the cells show display units, so both directions use lengthFactor.
 * The table itself holds the working copy, so Cancel leaves the device untouched.
 */
#include "ui/move/StoredCoordinatesEditor.h"

#include "core/AppGlobals.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Positions are machine coordinates: the largest bed and Z travel with room to spare.
constexpr double kCoordinateLimitMm = 100000.0;
// Decimals are counted in the displayed unit, not in millimetres, because the cell rounds after
// the conversion.
constexpr int kCoordinateDecimals = 3;

// Display units per millimetre. Zero, a negative value or NaN fails the test and gives 1, which
// keeps rowPosition from dividing by zero and shows plain millimetres.
float lengthFactor()
{
    const float f = appGlobals.displayUnits.lengthFactor;
    return f > 0.0f ? f : 1.0f;
}

} // namespace

StoredCoordinatesEditor::StoredCoordinatesEditor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("StoredCoordinatesEditor"));
    setWindowTitle(tr("Saved Positions"));
    resize(560, 340);
    auto *layout = new QVBoxLayout(this);

    table = new QTableWidget(0, ColumnCount, this);
    table->setObjectName(QStringLiteral("twPositions"));
    // The headings fall back to mm when no abbreviation is set, matching the factor of 1 that
    // lengthFactor falls back to.
    const QString units = appGlobals.displayUnits.lengthAbbrev.isEmpty() ? tr("mm") : appGlobals.displayUnits.lengthAbbrev;
    table->setHorizontalHeaderLabels({tr("Name"), tr("X (%1)").arg(units), tr("Y (%1)").arg(units),
                                      tr("Z (%1)").arg(units), tr("Include Z")});
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    table->verticalHeader()->setVisible(false);
    layout->addWidget(table);

    auto *buttons = new QHBoxLayout;
    pbAddCurrent = new QPushButton(tr("Add Current Position"), this);
    pbAddCurrent->setObjectName(QStringLiteral("pbAddCurrent"));
    pbDelete = new QPushButton(tr("Delete"), this);
    pbDelete->setObjectName(QStringLiteral("pbDelete"));
    pbMoveUp = new QPushButton(tr("Move Up"), this);
    pbMoveUp->setObjectName(QStringLiteral("pbMoveUp"));
    pbMoveDown = new QPushButton(tr("Move Down"), this);
    pbMoveDown->setObjectName(QStringLiteral("pbMoveDown"));
    for (QPushButton *b : {pbAddCurrent, pbDelete, pbMoveUp, pbMoveDown})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);

    lblNote = new QLabel(tr("All positions are stored in machine coordinates"), this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    layout->addWidget(lblNote);

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttonBox);

    connect(buttonBox, &QDialogButtonBox::accepted, this, &StoredCoordinatesEditor::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The stored head position is already in millimetres, so it goes to appendRow unconverted.
    // Selecting the new row makes it current, so Delete and the move buttons act on it straight
    // away.
    connect(pbAddCurrent, &QPushButton::clicked, this, [this] {
        UserCoord coord;
        coord.Name = freshName();
        coord.XPos = currentX;
        coord.YPos = currentY;
        coord.ZPos = currentZ;
        coord.IncludeZ = false;
        appendRow(coord);
        table->selectRow(table->rowCount() - 1);
        // The new row's name is ready to be typed over.
        table->editItem(table->item(table->rowCount() - 1, NameColumn));
    });
    // currentRow is -1 when nothing is current. The buttons are refreshed explicitly because the
    // row count has changed, and Move Down depends on it as well as on the current row.
    connect(pbDelete, &QPushButton::clicked, this, [this] {
        const int row = table->currentRow();
        if (row >= 0)
            table->removeRow(row);
        updateButtons();
    });
    connect(pbMoveUp, &QPushButton::clicked, this, [this] { moveSelectedRow(-1); });
    connect(pbMoveDown, &QPushButton::clicked, this, [this] { moveSelectedRow(1); });
    // Connected after the buttons exist, since updateButtons dereferences three of them.
    connect(table, &QTableWidget::currentCellChanged, this, [this] { updateButtons(); });
    setZOffered(false);
    updateButtons();
}

StoredCoordinatesEditor::~StoredCoordinatesEditor() = default;

void StoredCoordinatesEditor::setDevice(DeviceDefinition *d)
{
    // Kept as a plain pointer until accept, so the device must outlive the dialog's run. A null
    // device gives an empty table and makes accept store nothing.
    device = d;
    // Drops the rows with their spin boxes, including edits not yet accepted.
    table->setRowCount(0);
    if (device)
        for (const UserCoord &coord : std::as_const(device->UserCoords))
            appendRow(coord);
    updateButtons();
}

void StoredCoordinatesEditor::setCurrentPosition(float x, float y, float z)
{
    // A copy taken at the time of the call; a later head movement reaches new rows only through
    // another call.
    currentX = x;
    currentY = y;
    currentZ = z;
}

void StoredCoordinatesEditor::setZOffered(bool offered)
{
    // The columns are hidden, not removed, so Z values and ticks stay in the rows. editedPositions
    // uses the flag to clear IncludeZ on the way out.
    zOffered = offered;
    table->setColumnHidden(ZColumn, !offered);
    table->setColumnHidden(IncludeZColumn, !offered);
}

void StoredCoordinatesEditor::appendRow(const UserCoord &coord)
{
    const int row = table->rowCount();
    table->insertRow(row);
    table->setItem(row, NameColumn, new QTableWidgetItem(coord.Name));
    const float factor = lengthFactor();
    // Indexed by column minus XColumn, for example YColumn gives 2 - 1 = 1, the Y value. The X, Y
    // and Z columns must therefore stay adjacent and in this order.
    const float values[] = {coord.XPos, coord.YPos, coord.ZPos};
    for (int c = XColumn; c <= ZColumn; ++c) {
        auto *box = new QDoubleSpinBox(table);
        // Range and decimals come before the value, because setValue clamps and rounds to whatever
        // is set at that moment; the default range of 0 to 99.99 would cut off most positions.
        box->setRange(-kCoordinateLimitMm * factor, kCoordinateLimitMm * factor);
        box->setDecimals(kCoordinateDecimals);
        box->setFrame(false);
        box->setValue(double(values[c - XColumn]) * factor);
        // Sends the box's key presses through eventFilter.
        box->installEventFilter(this);
        table->setCellWidget(row, c, box);
    }
    auto *include = new QTableWidgetItem;
    // The editable flag is left out, so the cell can be ticked but not typed into.
    include->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    include->setCheckState(coord.IncludeZ ? Qt::Checked : Qt::Unchecked);
    table->setItem(row, IncludeZColumn, include);
    updateButtons();
}

UserCoord StoredCoordinatesEditor::rowPosition(int row) const
{
    UserCoord coord;
    const QTableWidgetItem *name = table->item(row, NameColumn);
    coord.Name = name ? name->text().trimmed() : QString();
    const float factor = lengthFactor();
    // Undoes appendRow's scaling: with a factor of 0.5, 10 mm is shown as 5 and read back as 5 /
    // 0.5 = 10. A cell without a spin box reads as 0.
    const auto value = [&](int column) {
        const auto *box = qobject_cast<const QDoubleSpinBox *>(table->cellWidget(row, column));
        return box ? float(box->value() / double(factor)) : 0.0f;
    };
    coord.XPos = value(XColumn);
    coord.YPos = value(YColumn);
    coord.ZPos = value(ZColumn);
    const QTableWidgetItem *include = table->item(row, IncludeZColumn);
    coord.IncludeZ = include && include->checkState() == Qt::Checked;
    return coord;
}

QList<UserCoord> StoredCoordinatesEditor::editedPositions() const
{
    QList<UserCoord> out;
    for (int row = 0; row < table->rowCount(); ++row) {
        UserCoord coord = rowPosition(row);
        if (coord.Name.isEmpty())
            continue;
        // The tick counts only while Z is offered; the Z value itself is passed on either way.
        coord.IncludeZ = coord.IncludeZ && zOffered;
        out.append(coord);
    }
    return out;
}

bool StoredCoordinatesEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        auto *box = qobject_cast<QDoubleSpinBox *>(watched);
        if (box && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            // A spin box leaves Return to its window, whose default button is OK.
            box->interpretText();
            // Leaving the box ends the edit, and returning true keeps the key press from
            // travelling on to the dialog.
            table->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void StoredCoordinatesEditor::accept()
{
    // Stored before the base call, which ends the modal run, so the caller finds the new list as
    // soon as the dialog returns.
    if (device)
        device->UserCoords = editedPositions();
    QDialog::accept();
}

void StoredCoordinatesEditor::moveSelectedRow(int by)
{
    const int row = table->currentRow();
    const int to = row + by;
    // Nothing happens without a current row or past either end, so the first row cannot go up or
    // the last one down.
    if (row < 0 || to < 0 || to >= table->rowCount())
        return;
    // The rows' values are read out and written back swapped: the cell widgets cannot move.
    QList<UserCoord> rows;
    // rowPosition is used instead of editedPositions so that unnamed rows and hidden ticks survive
    // the move.
    for (int r = 0; r < table->rowCount(); ++r)
        rows.append(rowPosition(r));
    rows.swapItemsAt(row, to);
    table->setRowCount(0);
    for (const UserCoord &coord : std::as_const(rows))
        appendRow(coord);
    // Selection follows the moved row, so repeated clicks keep moving the same position.
    table->selectRow(to);
    updateButtons();
}

void StoredCoordinatesEditor::updateButtons()
{
    const int row = table->currentRow();
    pbDelete->setEnabled(row >= 0);
    pbMoveUp->setEnabled(row > 0);
    pbMoveDown->setEnabled(row >= 0 && row + 1 < table->rowCount());
}

QString StoredCoordinatesEditor::freshName() const
{
    QSet<QString> taken;
    for (int row = 0; row < table->rowCount(); ++row)
        if (const QTableWidgetItem *name = table->item(row, NameColumn))
            taken.insert(name->text());
    // Counting starts past the row count, then skips names in use: with Position 1 and Position 3
    // left after a deletion, n starts at 3, which is taken, and Position 4 is returned. The set is
    // finite, so the search ends.
    for (int n = table->rowCount() + 1;; ++n) {
        const QString name = tr("Position %1").arg(n);
        if (!taken.contains(name))
            return name;
    }
}
