#pragma once
// The modal dialog in which the operator edits one galvo device: field, units, red dot, the
// two galvo axes with their lens-correction file, jump and delay defaults, job options and
// simulation timing. Edits stay in the form until OK (the checklist text and the live units
// excepted); the units come back on any other ending. Built by the Device Settings command with
// the device and driver set before it runs; neither is owned. GUI thread only.

#include "ui/dialogs/DeviceSettingsDialog.h"

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QPixmap>

#include <memory>

class DeviceDefinition;
class QComboBox;
class QPushButton;
class Protocol;
class ProtocolDescriptor;
class Ui_DeviceSettingsDialog_Galvo;

class DeviceSettingsDialog_Galvo : public QDialog
{
    Q_OBJECT
public:
    explicit DeviceSettingsDialog_Galvo(QWidget *parent = nullptr);
    ~DeviceSettingsDialog_Galvo() override;

    // Set by the opener before the dialog is shown.
    DeviceDefinition *device = nullptr;
    Protocol *protocol = nullptr;

    Ui_DeviceSettingsDialog_Galvo *ui() const { return form; }
    int unitsShownAt() const { return unitsAtShow; }
    bool correctionGovernsScale() const { return corGovernsScale; }
    // Whether OK would write anything other than the device as the dialog loaded it.
    bool hasChanges() const;

    // The correction-file rules: decided from the stored file at load.
    void evaluateCorrectionFile();
    void setFieldSizeEnabled(bool enabled);
    void setScaleRowsEnabled(bool enabled);
    void setCorrectionShapeRowsEnabled(bool enabled);

    // A level button showing "High" and checked, or "Low" and unchecked.
    void setLevelButton(QPushButton *button, bool high);
    // Paints the input strip for `bits` (bit i = line i): every square when `full`, else only
    // the lines that differ from the strip as last drawn, and nothing when none does.
    void drawInputBits(int bits, bool full);
    const QPixmap &inputStrip() const { return inputPixmap; }
    // How many squares the last drawInputBits call painted.
    int squaresPainted() const { return lastSquaresPainted; }

    // The tab current when the last galvo settings dialog was destroyed.
    static int lastTabIndex;

protected:
    void timerEvent(QTimerEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void showEvent(QShowEvent *event) override;
    void on_rbMmMin_clicked();
    void on_rbMmSec_clicked();
    void on_rbInSec_clicked();
    void on_rbInMin_clicked();
    void on_rbMixedUnitsSec_clicked();
    void on_rbMixedUnitsMin_clicked();
    void UpdateUnits(UNITS newUnit);
    void on_DeviceSettingsDialog_Galvo_finished(int result);
    void on_DeviceSettingsDialog_Galvo_accepted();
    void on_cbGalvo1IsX_stateChanged(int state);
    void on_cbGalvo2IsX_stateChanged(int state);
    void on_sbPageWidth_valueChanged(double value);
    void on_sbMinJumpDelay_editingFinished();
    void on_sbMaxJumpDelay_editingFinished();
    void on_pbLoadCorFile_clicked();
    void on_pbClearCorFile_clicked();
    void on_pbEditChecklist_clicked();
    void on_pbCalibrateG1_clicked();
    void on_pbCalibrateG2_clicked();
    void on_pbCalibrateField_clicked();
    void on_pbReadSimParams_clicked();
    void on_cbLaserType_currentIndexChanged(int index);
    void on_cbFiberType_currentIndexChanged(int index);
    void on_cbEnablePWM_stateChanged(int state);
    void on_pbReadyHiLo_clicked(bool checked);
    void on_pbBusyHiLo_clicked(bool checked);
    void on_pbRedLightHiLo_clicked(bool checked);
    void on_pbStartFrameHiLo_clicked(bool checked);
    void on_pbStartMarkHiLo_clicked(bool checked);
    void on_pbStopMarkHiLo_clicked(bool checked);
    void on_pbDoorProtectHiLo_clicked(bool checked);
    void on_pbDoneMarkHiLo_clicked(bool checked);
    void on_pbChooseLaser2HiLo_clicked(bool checked);
    void on_pbFocusLightHiLo_clicked(bool checked);
    void on_cbRedLightPort_currentIndexChanged(int index);
    void on_cbDoneMarkPort_currentIndexChanged(int index);

private:
    void loadForm();
    // Every write OK makes, into `target`; `override` is what "CorScaleOverride" gets.
    void writeForm(DeviceDefinition *target, bool scaleOverride) const;
    // Whether the galvo scales of the form differ from 100% under a governing file.
    bool scaleOverrideNow() const;
    int checkedUnits() const;
    bool confirmDiscard();
    const ProtocolDescriptor *descriptor() const;
    void calibrateAxis(int galvo);
    // The laser source page: its rows by laser type, what it shows and what OK writes.
    void applyLaserTypeRule(int type);
    void loadLaserSource();
    void writeLaserSource(DeviceDefinition *target) const;
    // The I/O ports page; the second laser's row is loaded and written apart from the others.
    void watchPortPicks();
    void showPort(QComboBox *combo, QPushButton *level, int line, bool high);
    int portLine(const QComboBox *combo) const;
    void loadPorts();
    void loadSecondLaser();
    void writePorts(DeviceDefinition *target) const;
    void writeSecondLaser(DeviceDefinition *target) const;
    bool offersSecondLaser() const;

    Ui_DeviceSettingsDialog_Galvo *form = nullptr;
    int timerId = 0;
    int lastInputBits = 0;
    int lastSquaresPainted = 0;
    // Stored lines a combo cannot show, kept until the operator picks an entry in it.
    QHash<const QComboBox *, int> unlistedLines;
    QPixmap inputPixmap;
    bool corGovernsScale = false;
    bool corScaleOverride = false;
    int unitsAtShow = 0;
    QIcon iconHigh;
    QIcon iconLow;
    // The device as loaded, and what OK would have written into it right after loading.
    std::unique_ptr<DeviceDefinition> loadedDevice;
    std::unique_ptr<DeviceDefinition> untouchedWrites;
};
