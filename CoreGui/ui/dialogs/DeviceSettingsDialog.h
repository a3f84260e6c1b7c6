#pragma once
// The modal dialog in which the operator edits one gantry device: size, origin, units, Z,
// controller options, scripts and simulation timing. It offers what the device's driver and
// device type say they support, keeps every edit in the form and writes them into the device
// only on OK; the units switch for the whole program at once and come back on any other
// ending. Built by the Device Settings command with the device and driver set before it runs;
// neither is owned. GUI thread only.

#include "document/DeviceDefinition.h"
#include "ui/widgets/KFLineEdit.h"

#include <QDialog>
#include <QList>
#include <QSet>

#include <memory>

class Protocol;
class ProtocolDescriptor;
class QTreeWidgetItem;
class Ui_DeviceSettingsDialog;

// The six unit kinds of DisplayUnits, as the units buttons select them.
enum UNITS : int {
    UNITS_MM_SEC = 0,
    UNITS_MM_MIN = 1,
    UNITS_IN_SEC = 2,
    UNITS_IN_MIN = 3,
    UNITS_IN_MM_SEC = 4,
    UNITS_IN_MM_MIN = 5,
};

class DeviceSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DeviceSettingsDialog(QWidget *parent = nullptr);
    ~DeviceSettingsDialog() override;

    void setDevice(DeviceDefinition *d) { device = d; }
    void setProtocol(Protocol *p) { protocol = p; }

    // The address check; the dialog stays open when it fails.
    void accept() override;

    Ui_DeviceSettingsDialog *ui() const { return form; }
    // The working copy of one scanning-offset table: 0 laser 1, 1 laser 2.
    const QList<ReverseInterval> &scanList(int index) const { return scanLists[index]; }
    // Puts a row in its place by ascending speed; a row of equal speed is replaced.
    static void insertScanOffset(QList<ReverseInterval> &list, const ReverseInterval &row);
    int unitsShownAt() const { return unitsAtShow; }
    // Whether OK would write anything other than the device as the dialog loaded it.
    bool hasChanges() const;

public slots:
    void UpdateUnits(UNITS newUnit);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    // The network discovery wizard in select-only mode: the address it found, empty when
    // cancelled or when it is not available (the "Scan" button stays hidden then).
    virtual QString runBridgeDiscovery();
    virtual bool bridgeDiscoveryAvailable() const { return true; }

private slots:
    void on_rbMmMin_clicked();
    void on_rbMmSec_clicked();
    void on_rbInSec_clicked();
    void on_rbInMin_clicked();
    void on_rbMixedUnitsSec_clicked();
    void on_rbMixedUnitsMin_clicked();
    void on_DeviceSettingsDialog_finished(int result);
    void on_DeviceSettingsDialog_accepted();
    void on_cbAirAssistM7_clicked();
    void on_cbEnableProcessOffset_clicked(bool checked);
    void on_pbReadSimParams_clicked();
    void on_cbEnableLaser2Offset_toggled(bool checked);
    void on_cbEnableGCodeClustering_clicked();
    void on_pbBridgeScan_clicked();
    void on_pbChecklist_clicked();
    void on_cbEnableLaserFire_stateChanged(int arg1);
    void on_tbIPAddress_lineEditChanged(bool isValid, KFLineEdit::Event event);
    // --- scanning offsets and Swap X/Y (DeviceSettingsDialogOffsets.cpp) ---
    void on_rbLaser1Offsets_toggled(bool checked);
    void on_twScanOffset_itemSelectionChanged();
    void on_pbAddOffset_clicked();
    void on_twScanOffset_itemDoubleClicked(QTreeWidgetItem *item, int column);
    void on_pbDeleteOffset_clicked();
    void on_pbReadOffsets_clicked();
    void on_pbWriteOffsets_clicked();
    void on_pbExportOffsets_clicked();
    void on_pbImportOffsets_clicked();
    void on_cbSwapXYOutput_clicked(bool checked);

private:
    // Qt 6.4's check box has no checkStateChanged signal; connected by hand to stateChanged.
    void on_cbEnableLaser2_checkStateChanged(Qt::CheckState state);

    void loadForm();
    // Every write OK makes, into `target`; with `live` also into the driver and the
    // preferences, as OK does. Without, it only shows what OK would write.
    void writeForm(DeviceDefinition *target, bool live) const;
    void removePage(QWidget *page);
    int checkedUnits() const;
    void markLoaded(std::initializer_list<const QWidget *> widgets);
    bool wasLoaded(const QWidget *widget) const { return loaded.contains(widget); }
    // Whether a stray Escape or close may throw the edits away; asks when there are any.
    bool confirmDiscard();
    const ProtocolDescriptor *descriptor() const;
    // --- scanning offsets and Swap X/Y (DeviceSettingsDialogOffsets.cpp) ---
    void refreshScanTree();
    // Whether a row may be stored; asks when its line shift looks like millimetres typed in
    // inch units.
    bool confirmLargeOffset(const ReverseInterval &row);
    // Exchanges the X and Y values of the form, each clamped to the range of its new field.
    void swapXYValues();
    void setOriginCorner(int code);

    DeviceDefinition *device = nullptr;
    Protocol *protocol = nullptr;
    Ui_DeviceSettingsDialog *form = nullptr;
    int scanListIndex = 0;
    QList<ReverseInterval> scanLists[2];
    float userOriginX = 0.0f;
    float userOriginY = 0.0f;
    QSet<QWidget *> removedPages;
    int unitsAtShow = 0;
    bool updating = false;
    // The widgets whose values the loading put in; only they are written back.
    QSet<const QWidget *> loaded;
    // The device as loaded, and what OK would have written into it right after loading.
    std::unique_ptr<DeviceDefinition> loadedDevice;
    std::unique_ptr<DeviceDefinition> untouchedWrites;
    int untouchedSScale = 0;
};
