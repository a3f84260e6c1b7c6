/*
 * Reads a controller's settings through the protocol, shows them as an editable property tree and
 * writes the changed ones back. A read fills table and values, and buildTree makes the items and
 * the maps that join item, setting id and table row. Edits come back through valueChanged, which
 * updates values and marks the id in changed, while controllerValues keeps what the controller
 * last held. A write backs up first, sends the marked ids, then reconnects. The protocol pointer
 * can become null while a question or a nested dialog runs, so it is tested again after such
 * points.
 */
#include "ui/dialogs/MachineSettings.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/DeviceDefinition.h"
#include "laser/Protocol.h"
#include "laser/connections/Connection.h"
#include "ui/dialogs/CalibrateAxis.h"
#include "ui/dialogs/Ui_MachineSettings.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/prefs/BackupBrowser.h"
#include "ui/prefs/BackupHandler.h"
#include "ui/widgets/PropertyTreeEditor.h"

#include <QDebug>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStringList>
#include <QTimer>

#include <climits>
#include <cmath>

// Static, so an accepted warning outlives the dialog: the next one opened in the same run finds
// the vendor settings unlocked.
bool MachineSettings::vendorSettingsLocked = true;

namespace {

// A row limit as the integer editor's limit: cut towards zero, saturated at the int32 range.
int integerLimit(double limit)
{
    // NaN fails both comparisons below and would reach the cast, whose result is then undefined.
    // For ordinary limits 12.9 gives 12 and -0.5 gives 0, while 1e10 saturates at 2147483647.
    if (std::isnan(limit))
        return 0;
    if (limit >= double(INT_MAX))
        return INT_MAX;
    if (limit <= double(INT_MIN))
        return INT_MIN;
    return int(limit);
}

} // namespace

MachineSettings::MachineSettings(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui_MachineSettings>())
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(ui->widget, &PropertyTreeEditor::valueChanged, this, &MachineSettings::valueChanged);
    connect(ui->widget, &PropertyTreeEditor::expanded, this, &MachineSettings::expanded);
    // Links the on_ slots to the form's widgets by object name, so renaming either side breaks the
    // link without a compile error.
    QMetaObject::connectSlotsByName(this);
    ui->pbLoad->setEnabled(true);
    ui->pbSave->setEnabled(false);
    // The first read waits for the event loop, so the opener has set the protocol by then.
    QTimer::singleShot(0, this, &MachineSettings::on_pbRead_clicked);
    firstShow = true;
}

MachineSettings::~MachineSettings() = default;

void MachineSettings::setProtocol(Protocol *current)
{
    protocol = current;
}

void MachineSettings::setStatus(const QString &text)
{
    ui->lblStatus->setText(text);
}

bool MachineSettings::anyChanged() const
{
    for (bool on : changed)
        if (on)
            return true;
    return false;
}

void MachineSettings::on_pbRead_clicked()
{
    // Off until a read succeeds; the early returns below leave them off.
    ui->pbSave->setEnabled(false);
    ui->pbLoad->setEnabled(false);
    ui->pbLoadBackup->setEnabled(false);
    if (!protocol)
        return;

    // Everything from the earlier read goes before the tree does. propertyIds is keyed by item
    // pointers, which dangle once the tree is cleared, and with it empty a late valueChanged finds
    // no id and is ignored.
    table = MachineSettingsTable();
    values.clear();
    controllerValues.clear();
    changed.clear();
    propertyIds.clear();
    idProperties.clear();
    rowIndexes.clear();
    ui->widget->clear(); // deletes the earlier items with the tree

    protocol->GetMachineSettingsTable(table);
    const bool ok = protocol->ReadMachineSettings(table);
    values = table.values;
    if (!ok) {
        setStatus(tr("Communication with controller failed"));
        return;
    }
    // The protocol is tested again in case the driver was released during the read.
    if (!protocol || table.rows.isEmpty() || values.isEmpty()) {
        setStatus(tr("No controller settings returned"));
        return;
    }
    // The baseline of what the controller holds. Edits go to values and leave this copy alone
    // until a write succeeds or a new read replaces it.
    controllerValues = values;
    ui->pbSave->setEnabled(true);
    ui->pbLoad->setEnabled(true);
    ui->pbLoadBackup->setEnabled(true);
    buildTree();
    setStatus(tr("Controller settings read successfully"));
}

// Walks the rows in table order: a heading opens a group, and the setting rows after it go under
// that group until the next heading. The row order therefore decides the layout. A row whose id
// has no reported value gets no item.
void MachineSettings::buildTree()
{
    PropertyTreeEditor *tree = ui->widget;
    PropertyTreeItem *group = nullptr;
    PropertyTreeItem *vendorRoot = nullptr;
    for (int i = 0; i < table.rows.size(); ++i) {
        const MachineSettingRow &row = table.rows.at(i);
        if (row.type == MachineSettingRow::Heading) {
            PropertyTreeItem *item = tree->createItem(PropertyTreeItem::Group, row.name);
            if (row.id == kVendorRootId) {
                tree->addItem(item);
                vendorRoot = item;
                // Entered in idProperties but not in propertyIds: expanded() can recognise the
                // root, while valueChanged takes no edit from it.
                idProperties.insert(kVendorRootId, item);
                if (vendorSettingsLocked)
                    tree->collapseItem(item);
            } else if (row.id < 0 && vendorRoot) {
                // Once the vendor root exists, headings with a negative id nest under it; the
                // others become top-level groups.
                tree->addItem(item, vendorRoot);
            } else {
                tree->addItem(item);
            }
            group = item;
            continue;
        }
        const auto found = values.constFind(row.id);
        if (found == values.cend())
            continue;
        const QVariant &value = *found;
        PropertyTreeItem *item = nullptr;
        switch (row.type) {
        case MachineSettingRow::OnOff:
            item = tree->createItem(PropertyTreeItem::Bool, row.name);
            tree->setValue(item, value.toBool());
            break;
        case MachineSettingRow::Whole:
            item = tree->createItem(PropertyTreeItem::Int, row.name);
            tree->setAttribute(item, QStringLiteral("minimum"), integerLimit(row.minimum));
            tree->setAttribute(item, QStringLiteral("maximum"), integerLimit(row.maximum));
            tree->setAttribute(item, QStringLiteral("singleStep"), 1);
            tree->setValue(item, value.toInt());
            break;
        case MachineSettingRow::Real:
            item = tree->createItem(PropertyTreeItem::Double, row.name);
            tree->setAttribute(item, QStringLiteral("minimum"), row.minimum);
            tree->setAttribute(item, QStringLiteral("maximum"), row.maximum);
            tree->setAttribute(item, QStringLiteral("decimals"), row.decimals);
            tree->setAttribute(item, QStringLiteral("singleStep"), 1);
            tree->setValue(item, value.toDouble());
            break;
        case MachineSettingRow::Choice: {
            item = tree->createItem(PropertyTreeItem::Enum, row.name);
            QStringList names;
            // The editor works with list positions, not with the reported numbers. With option
            // values 0, 1 and 3, a reported 3 selects position 2, and valueChanged turns position
            // 2 back into 3. A number that no option has shows position 0, while values keeps the
            // reported one.
            int position = 0;
            const int reported = value.toInt();
            for (int k = 0; k < row.options.size(); ++k) {
                names << row.options.at(k).text;
                if (row.options.at(k).value == reported)
                    position = k; // the last entry of that value
            }
            tree->setAttribute(item, QStringLiteral("enumNames"), names);
            tree->setValue(item, position);
            break;
        }
        case MachineSettingRow::Text:
            item = tree->createItem(PropertyTreeItem::Text, row.name);
            tree->setValue(item, value.toString());
            break;
        default:
            continue;
        }
        // Registered only now, so setting the value and attributes above is no edit.
        propertyIds.insert(item, row.id);
        idProperties.insert(row.id, item);
        rowIndexes.insert(row.id, i);
        tree->addItem(item, group);
    }
}

// Takes an edit from the tree into values. Items without an entry in propertyIds, such as headings
// and items still being built, are ignored. The row is found through rowIndexes, which stays valid
// because the rows are replaced only by a read that also rebuilds the maps.
void MachineSettings::valueChanged(PropertyTreeItem *property, const QVariant &value)
{
    const auto found = propertyIds.constFind(property);
    if (found == propertyIds.cend())
        return;
    const int32_t id = *found;
    if (!values.contains(id))
        return;
    const MachineSettingRow &row = table.rows.at(rowIndexes.value(id));
    QVariant stored;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::Double:
        stored = value;
        break;
    default:
        return; // text never changes
    }
    if (row.type == MachineSettingRow::Choice) {
        const int position = value.toInt();
        // The position indexes the options below, so one outside the list is dropped and the old
        // value stays.
        if (position < 0 || position >= row.options.size())
            return;
        stored = row.options.at(position).value;
    }
    // Keep the kind the driver reported, which is the kind it writes.
    const QMetaType kind = values.value(id).metaType();
    // If the driver reported a double and the editor delivers the int 3, the stored value becomes
    // the double 3.0. For another reported kind the edit is stored as it came.
    if (kind.id() == QMetaType::Bool || kind.id() == QMetaType::Int || kind.id() == QMetaType::Double)
        stored.convert(kind);
    values.insert(id, stored);
    // Set without comparing: putting the old value back still counts as a change and is written.
    changed.insert(id, true);
    setStatus(tr("Controller settings changed"));
}

void MachineSettings::expanded(PropertyTreeItem *item)
{
    // Guards the vendor root alone, and only while it is locked. buildTree collapses the root in
    // that state, so opening it leads here; a refusal folds it up again and the next attempt asks
    // anew.
    if (!vendorSettingsLocked || !item || item != idProperties.value(kVendorRootId))
        return;
    const bool yes = MessageBoxes::installed().showWarningMessage(
        tr("Safety warning"),
        tr("Editing vendor settings is potentially dangerous to you and your machine.\n"
           "Settings stored here can affect both operation and safety of the laser.\n"
           "Changes may result in damage to the machine, and/or its safety rating."
           "By choosing to continue, you acknowledge that you understand this.\n\n"
           "Do you wish to continue?"),
        true, false);
    if (yes)
        vendorSettingsLocked = false;
    else
        ui->widget->collapseItem(item);
}

void MachineSettings::on_pbWrite_clicked()
{
    writeToController();
}

// The order matters: the busy test comes before anything else happens, and the backup is made
// before the controller is changed. False means that the settings were not written, and done()
// then keeps the window open. The edits stay marked in changed after a failure, so a retry sends
// them again.
bool MachineSettings::writeToController()
{
    if (!protocol)
        return false;
    // Under a running job a write would go between the job's lines and the reconnect would
    // cut the job off.
    if (protocol->IsBusy()) {
        setStatus(tr("Controller settings failed to write"));
        return false;
    }
    if (writeBackup() == BackupResult::Failed
        && !MessageBoxes::installed().showWarningMessage(
            tr("Machine Settings"),
            tr("The backup of the controller settings could not be written. Write to the controller anyway?"),
            true, false))
        return false;
    // The question ran an event loop, in which the window may have released the driver.
    if (!protocol || table.rows.isEmpty() || values.isEmpty())
        return false;

    MachineSettingsTable out;
    // The driver gets the full row list but only the values collected below, so settings nobody
    // edited are not sent.
    out.rows = table.rows;
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        if (!it.value())
            continue;
        // A packed part has its whole setting's id in the upper bits: 8519682 is 130 * 65536 + 2,
        // so, if above kPackedIdLimit, it also sends setting 130. Two changed parts of one setting
        // add the whole just once, as the map has one entry per id.
        const int32_t id = it.key();
        if (values.contains(id))
            out.values.insert(id, values.value(id));
        // A part of a packed setting travels with the whole setting.
        if (id > kPackedIdLimit && values.contains(id >> 16))
            out.values.insert(id >> 16, values.value(id >> 16));
    }
    if (!protocol->WriteMachineSettings(out)) {
        setStatus(tr("Controller settings failed to write"));
        return false;
    }
    setStatus(tr("Controller settings written successfully, reconnecting"));
    // The controller now holds the edited values, so they become the new baseline and closing with
    // OK does not ask again.
    changed.clear();
    controllerValues = values;
    reconnect();
    return true;
}

void MachineSettings::reconnect()
{
    if (Connection *link = appGlobals.connection) {
        // The old link has to be down before it is opened again.
        link->Shutdown();
        link->Open();
    }
}

void MachineSettings::on_pbCalibrate_clicked()
{
    if (!protocol)
        return;
    const QMap<QChar, int> axisMap = protocol->GetAxisScaleSettings(table);
    if (axisMap.isEmpty()) {
        qDebug() << "Error fetching axis map";
        return;
    }
    // Turns the axis map round to find the name of each axis's row: if X maps to id 100, then id
    // 100 maps to X, and the name of row 100 is filed under X.
    QMap<int, QChar> letters;
    for (auto it = axisMap.cbegin(); it != axisMap.cend(); ++it)
        letters.insert(it.value(), it.key());
    QMap<QChar, QString> names;
    for (const MachineSettingRow &row : table.rows) {
        const auto letter = letters.constFind(row.id);
        if (letter != letters.cend())
            names.insert(*letter, row.name);
    }
    CalibrateAxis dialog(values, axisMap, names, protocol, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The controller values still hold the step lengths from before the calibration.
    writeBackup();
    // Has to follow the backup, because a read replaces controllerValues. It also drops edits in
    // the tree that were not written.
    on_pbRead_clicked();
}

void MachineSettings::on_pbSave_clicked()
{
    if (!protocol)
        return;
    const QString folder = appGlobals.prefs ? appGlobals.prefs->LastMachineSettingsPath : QString();
    const QStringList chosen = MessageBoxes::installed().getFileNames(
        this, tr("Save Machine Settings"), tr("Machine Settings (*.kfset)"), folder,
        MessageBoxes::SaveFile, QString(), QStringLiteral("kfset"));
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    if (!writeSettingsFile(chosen.first(), true, false))
        MessageBoxes::installed().showCriticalMessage(
            tr("Save Machine Settings"),
            tr("The machine settings could not be written to %1.").arg(chosen.first())
                + (lastWriteError.isEmpty() ? QString() : QStringLiteral("\n") + lastWriteError));
}

void MachineSettings::on_pbLoad_clicked()
{
    if (!protocol)
        return;
    const QString folder = appGlobals.prefs ? appGlobals.prefs->LastMachineSettingsPath : QString();
    const QStringList chosen = MessageBoxes::installed().getFileNames(
        this, tr("Load Machine Settings"), tr("Machine Settings (*.kfset)"), folder,
        MessageBoxes::OpenOneFile, QString(), QStringLiteral("kfset"));
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    loadSettingsFile(chosen.first());
}

void MachineSettings::on_pbLoadBackup_clicked()
{
    DeviceDefinition *device = appGlobals.device;
    // The GUID names the backup folder, so it has to pass as a plain folder name before the
    // handler gets it.
    if (!device || !isPlainBackupFolderName(device->GUID))
        return;
    MachineBackupHandler handler(device->GUID);
    BackupBrowser browser(&handler, this);
    if (browser.exec() == QDialog::Accepted && !browser.selectedPath().isEmpty())
        loadSettingsFile(browser.selectedPath());
}

void MachineSettings::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Later shows, for example after hiding, must not move a window the user has placed or sized
    // since.
    if (!firstShow)
        return;
    AppPrefs *prefs = appGlobals.prefs;
    const bool shift = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
    // A stored width of 0 or less means there is no usable geometry. Holding Shift while opening
    // skips the restore and gives the default placement.
    if (!shift && prefs && prefs->MachineSettingsSizeX > 0) {
        qDebug() << "restoring machine settings window";
        const QPoint at(int(prefs->MachineSettingsPosX), int(prefs->MachineSettingsPosY));
        // No screen contains the stored corner when, say, a monitor has been removed; position and
        // size then both stay at their defaults.
        if (QGuiApplication::screenAt(at)) {
            move(at);
            resize(int(prefs->MachineSettingsSizeX), int(prefs->MachineSettingsSizeY));
        }
    }
    // Decided here because the constructor runs before the protocol is set; the opener has to set
    // it before the first show.
    ui->pbCalibrate->setVisible(protocol && protocol->SupportsAxisCalibration());
    firstShow = false;
}

void MachineSettings::done(int result)
{
    // Accepting and rejecting both pass through here, but only OK with marked changes asks.
    // Answering no closes the window and the edits are lost; answering yes closes it only after a
    // successful write.
    if (result == QDialog::Accepted && anyChanged()
        && MessageBoxes::installed().showWarningMessage(
            tr("Settings have changed"),
            tr("One or more of the loaded settings are different than those in your controller.\n"
               "Would you like to write the new settings?"),
            true, false)) {
        // A write that did not reach the controller keeps the window, its edits and its status.
        if (!writeToController())
            return;
    }
    qDebug() << "storing machine settings window";
    // Stored after Cancel as well as after OK, but not when a failed write keeps the window open.
    if (AppPrefs *prefs = appGlobals.prefs) {
        prefs->MachineSettingsPosX = float(x());
        prefs->MachineSettingsPosY = float(y());
        prefs->MachineSettingsSizeX = float(width());
        prefs->MachineSettingsSizeY = float(height());
    }
    QDialog::done(result);
}
