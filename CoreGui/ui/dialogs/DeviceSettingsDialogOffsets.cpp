// The scanning-offset group and the Swap X/Y option of the device settings dialog: both
// working tables, the row editor, the controller transfer and the kfso files, and the turn of
// a portrait machine into a landscape one.

#include "ui/dialogs/DeviceSettingsDialog.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/ScanOffsetTable.h"
#include "fileio/ScanOffsetFile.h"
#include "laser/Protocol.h"
#include "ui/dialogs/PortraitToLandscapeChooser.h"
#include "ui/dialogs/ReverseIntervalItemEntry.h"
#include "ui/dialogs/Ui_DeviceSettingsDialog.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/CornerWidget.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <utility>

namespace {

const QString kPortraitOriginKey = QStringLiteral("PortraitDeviceOrigin");
const QString kOffsetFileSuffix = QStringLiteral("kfso");
constexpr int kSpeedDecimals = 1;
constexpr int kMetricOffsetDecimals = 3;
constexpr int kInchOffsetDecimals = 5;
// Line shift per mm/s above which an entry in inch units was most likely meant in mm.
constexpr float kLargeOffsetRatio = 0.004f;
// The question's default button, by the three-choice box's own numbering.
constexpr int kLargeOffsetDefaultChoice = 1;

// Lasts for the program's run: "Don't show this again." holds for every later dialog too.
bool largeOffsetWarningOn = true;

DisplayUnits &units()
{
    return appGlobals.deviceUnits;
}

// This is a range test, so it holds only while the inch kinds, the mixed ones included, are
// numbered side by side in the enum; a metric kind placed between them would count as inches.
bool inchUnits()
{
    const int kind = units().kind;
    return kind >= UNITS_IN_SEC && kind <= UNITS_IN_MM_MIN;
}

QString lastExportFolder()
{
    return appGlobals.prefs ? appGlobals.prefs->LastExportPath : QString();
}

// Origin corners are numbered clockwise from the bottom left, so that adding a quarter turn
// to a code gives the corner the origin moves to when the machine is turned that way.
constexpr int kCornerCount = 4;
constexpr int kBottomLeft = 0, kTopLeft = 1, kTopRight = 2, kBottomRight = 3;

// An unmirrored machine has its origin at the bottom left; mirroring X moves it to the right side
// and mirroring Y to the top. With both set the result is kTopRight, 2.
int cornerCode(bool mirrorX, bool mirrorY)
{
    if (!mirrorX)
        return mirrorY ? kTopLeft : kBottomLeft;
    return mirrorY ? kTopRight : kBottomRight;
}

} // namespace

// Add, edit, read and import all put their rows in through here, which keeps a table sorted by
// rising speed with one row per speed. The list must already be sorted. With rows at 100 and 300,
// a row at 200 goes in at index 1, one at 400 is appended, and one at 300 replaces the row that is
// there.
void DeviceSettingsDialog::insertScanOffset(QList<ReverseInterval> &list, const ReverseInterval &row)
{
    qsizetype i = 0;
    while (i < list.size() && row.Speed > list[i].Speed)
        ++i;
    if (i < list.size() && list[i].Speed == row.Speed)
        list[i] = row;
    else
        list.insert(i, row);
}

// The tree is only a view of scanLists[scanListIndex] and is rebuilt from scratch, so a method
// that changes the list or the index has to call this afterwards.
void DeviceSettingsDialog::refreshScanTree()
{
    QTreeWidget *tree = form->twScanOffset;
    tree->clear();
    const DisplayUnits &u = units();
    const int offsetDecimals = u.kind == UNITS_MM_SEC || u.kind == UNITS_MM_MIN
                                   ? kMetricOffsetDecimals
                                   : kInchOffsetDecimals;
    const QLocale locale;
    for (const ReverseInterval &r : std::as_const(scanLists[scanListIndex])) {
        auto *item = new QTreeWidgetItem(tree);
        item->setText(0, locale.toString(double(r.Speed) * u.speedFactor, 'f', kSpeedDecimals));
        item->setText(1, locale.toString(double(r.LineShift) * u.lengthFactor, 'f', offsetDecimals));
        item->setText(2, locale.toString(double(r.StartAdjust) * u.lengthFactor, 'f', offsetDecimals));
        // The text is converted and rounded to one decimal, so it cannot lead back to a row. The
        // unrounded speed is kept with the item, and the edit and delete slots find their row by
        // comparing it exactly.
        item->setData(0, Qt::UserRole, r.Speed);
    }
    on_twScanOffset_itemSelectionChanged();
}

bool DeviceSettingsDialog::confirmLargeOffset(const ReverseInterval &row)
{
    // A positive shift at standstill counts as large.
    const bool large = row.Speed > 0.0f ? row.LineShift / row.Speed > kLargeOffsetRatio
                                        : row.LineShift > 0.0f;
    if (!largeOffsetWarningOn || !inchUnits() || !large)
        return true;
    enum { kContinue = 0, kCancel = 1, kDontShowAgain = 2 };
    const int choice = MessageBoxes::installed().showWarningThreeChoice(
        tr("Large offset entered"),
        tr("You have entered a large offset, and your units are set to inches.\nIf you are "
           "entering offsets provided with a machine, they are\nlikely in mm, and should be "
           "entered with Kerfora set to mm.\n\nDo you wish to continue?"),
        tr("Yes, continue"), tr("No, cancel"), tr("Don't show this again."), kLargeOffsetDefaultChoice);
    if (choice == kCancel)
        return false;
    // This answer silences the question and also accepts the row at hand, as it falls through to
    // the same return as a plain yes.
    if (choice == kDontShowAgain)
        largeOffsetWarningOn = false;
    return true;
}

void DeviceSettingsDialog::on_rbLaser1Offsets_toggled(bool checked)
{
    // The index chosen here decides which table is shown, edited, exported and imported. The
    // controller transfer does not follow it and works on table 0.
    scanListIndex = checked ? 0 : 1;
    refreshScanTree();
}

void DeviceSettingsDialog::on_twScanOffset_itemSelectionChanged()
{
    form->pbDeleteOffset->setEnabled(!form->twScanOffset->selectedItems().isEmpty());
}

void DeviceSettingsDialog::on_pbAddOffset_clicked()
{
    ReverseIntervalItemEntry editor(this);
    if (editor.exec() != QDialog::Accepted || !confirmLargeOffset(editor.getRow()))
        return;
    insertScanOffset(scanLists[scanListIndex], editor.getRow());
    refreshScanTree();
}

void DeviceSettingsDialog::on_twScanOffset_itemDoubleClicked(QTreeWidgetItem *item, int)
{
    if (!item)
        return;
    QList<ReverseInterval> &list = scanLists[scanListIndex];
    const float speed = item->data(0, Qt::UserRole).toFloat();
    qsizetype index = 0;
    while (index < list.size() && list[index].Speed != speed)
        ++index;
    if (index == list.size())
        return;
    ReverseIntervalItemEntry editor(this);
    editor.setRow(list[index]);
    if (editor.exec() != QDialog::Accepted || !confirmLargeOffset(editor.getRow()))
        return;
    // The speed itself may have been edited, so the row is taken out and sorted in again. Changing
    // 200 to 300 in a table of 100, 200 and 300 leaves 100 and 300, the latter with the edited
    // values. This comes after both checks, so a cancelled edit leaves the table as it was.
    list.removeAt(index);
    insertScanOffset(list, editor.getRow());
    refreshScanTree();
}

void DeviceSettingsDialog::on_pbDeleteOffset_clicked()
{
    QList<ReverseInterval> &list = scanLists[scanListIndex];
    const QList<QTreeWidgetItem *> selected = form->twScanOffset->selectedItems();
    // Rows are looked up by speed and not by position, since each removal shifts the indexes of
    // the rows after it. One match per item is enough because a speed occurs only once.
    for (const QTreeWidgetItem *item : selected) {
        const float speed = item->data(0, Qt::UserRole).toFloat();
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list[i].Speed == speed) {
                list.removeAt(i);
                break;
            }
        }
    }
    refreshScanTree();
}

void DeviceSettingsDialog::on_pbReadOffsets_clicked()
{
    if (!protocol)
        return;
    ScanOffsetTable table;
    if (!protocol->ReadScanOffsets(table))
        return;
    // The controller's order is its own; the table is kept sorted for the speed lookup.
    QList<ReverseInterval> rows;
    for (const ReverseInterval &r : std::as_const(table))
        insertScanOffset(rows, r);
    scanLists[0] = rows;
    scanListIndex = 0;
    {
        // The index was set by hand above, so the toggled slot is kept quiet and the tree is built
        // just once, at the end.
        const QSignalBlocker block(form->rbLaser1Offsets);
        form->rbLaser1Offsets->setChecked(true);
    }
    form->cbEnableReverseInterval->setChecked(!rows.isEmpty());
    refreshScanTree();
}

void DeviceSettingsDialog::on_pbWriteOffsets_clicked()
{
    if (!protocol)
        return;
    // Table 0 is sent whichever one is on screen, matching the read, which fills table 0 only. An
    // empty table is sent as well.
    const ScanOffsetTable table(scanLists[0].cbegin(), scanLists[0].cend());
    if (!protocol->WriteScanOffsets(table))
        MessageBoxes::installed().showWarningMessage(
            tr("Write Scanning Offsets"),
            tr("The scanning offsets could not be written to the controller."), false, true);
}

void DeviceSettingsDialog::on_pbExportOffsets_clicked()
{
    const QList<ReverseInterval> &list = scanLists[scanListIndex];
    if (list.isEmpty())
        return;
    const QString title = tr("Export Scanning Offsets");
    const QStringList chosen = MessageBoxes::installed().getFileNames(
        this, title, tr("Scanning Offsets (*.kfso)"), lastExportFolder(), MessageBoxes::SaveFile,
        QString(), kOffsetFileSuffix);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    const QString path = chosen.first();
    if (!ScanOffsetFile::write(path, list))
        MessageBoxes::installed().showWarningMessage(
            title, tr("The scanning offsets could not be written to %1.").arg(path), false, true);
}

void DeviceSettingsDialog::on_pbImportOffsets_clicked()
{
    const QString title = tr("Import Scanning Offsets");
    const QStringList chosen = MessageBoxes::installed().getFileNames(
        this, title, tr("Scanning Offsets (*.kfso)"), lastExportFolder(),
        MessageBoxes::OpenOneFile, QString(), kOffsetFileSuffix);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    // Reading comes before the overwrite question, so an unreadable file is reported without the
    // user being asked to give up the present rows, which stay as they are.
    const ScanOffsetFile::Contents contents = ScanOffsetFile::read(chosen.first());
    if (!contents.reason.isEmpty()) {
        MessageBoxes::installed().showWarningMessage(
            title, tr("The scanning offsets could not be read from %1:\n%2").arg(chosen.first(), contents.reason),
            false, true);
        return;
    }
    if (contents.status != ScanOffsetFile::Status::Rows
        && contents.status != ScanOffsetFile::Status::NotArray)
        return;
    QList<ReverseInterval> &list = scanLists[scanListIndex];
    if (!list.isEmpty()
        && !MessageBoxes::installed().showWarningMessage(
            title,
            tr("Proceeding will overwrite all existing scanning offsets. Are you sure you want "
               "to continue?"),
            true, false))
        return;
    if (contents.status != ScanOffsetFile::Status::Rows)
        return;
    // A file in any order still gives a table sorted by speed, one row per speed.
    list.clear();
    for (const ReverseInterval &r : contents.rows)
        insertScanOffset(list, r);
    refreshScanTree();
}

// --- Swap X/Y ---

void DeviceSettingsDialog::setOriginCorner(int code)
{
    switch (code) {
    case kTopLeft:
        form->cwOrigin->setCorner(CornerWidget::kLeft, CornerWidget::kTop);
        break;
    case kTopRight:
        form->cwOrigin->setCorner(CornerWidget::kRight, CornerWidget::kTop);
        break;
    case kBottomRight:
        form->cwOrigin->setCorner(CornerWidget::kRight, CornerWidget::kBottom);
        break;
    default:
        form->cwOrigin->setCorner(CornerWidget::kLeft, CornerWidget::kBottom);
        break;
    }
}

// Running it twice restores the start, which is why ticking and unticking the option share it.
// setValue limits a number to the box's range and decimals, so the two boxes of a pair need
// matching ones for the exchange to lose nothing.
void DeviceSettingsDialog::swapXYValues()
{
    const auto exchange = [](QDoubleSpinBox *a, QDoubleSpinBox *b) {
        const double va = a->value();
        a->setValue(b->value());
        b->setValue(va);
    };
    Ui_DeviceSettingsDialog &f = *form;
    exchange(f.sbPageWidth, f.sbPageHeight);
    exchange(f.sbProcessOffsetX, f.sbProcessOffsetY);
    exchange(f.sbFinishPosX, f.sbFinishPosY);
    std::swap(userOriginX, userOriginY);
}

// Tied to clicked, which setChecked does not emit: taking the tick back below does not come
// through here again and swap the values.
void DeviceSettingsDialog::on_cbSwapXYOutput_clicked(bool checked)
{
    if (!device)
        return;
    if (!checked) {
        // Unticking goes back to the corner saved when the option was ticked; without a saved one
        // the bottom left is used.
        int32_t portrait = kBottomLeft;
        device->getInt(kPortraitOriginKey, portrait);
        setOriginCorner(portrait);
        swapXYValues();
        return;
    }
    PortraitToLandscapeChooser chooser(this);
    chooser.rotation = PortraitToLandscapeChooser::kOriginal;
    chooser.mirrorX = device->MirrorX;
    chooser.mirrorY = device->MirrorY;
    if (chooser.exec() != QDialog::Accepted
        || chooser.rotation == PortraitToLandscapeChooser::kOriginal) {
        form->cbSwapXYOutput->setChecked(false);
        return;
    }
    const int portrait = cornerCode(device->MirrorX, device->MirrorY);
    // The corner goes to the device at once, because unticking reads it from there.
    device->setInt(kPortraitOriginKey, portrait);
    // Adding kCornerCount keeps the sum from going negative for a turn counted backwards, since %
    // would then give a negative code. Bottom left with a turn of -1 gives (0 - 1 + 4) % 4 = 3,
    // bottom right; bottom right with +1 gives (3 + 1 + 4) % 4 = 0, bottom left.
    setOriginCorner((portrait + chooser.rotation + kCornerCount) % kCornerCount);
    swapXYValues();
}
