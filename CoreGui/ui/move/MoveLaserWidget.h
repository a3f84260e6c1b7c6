#pragma once
// The move panel: jogging, homing, origins, go-to and saved positions, the position read-out,
// test fire and, while a job runs, the speed and power overrides. Lives in MoveLaserDock for
// the main window's lifetime; every machine action goes through Core_MachineControl or the
// current driver. GUI thread only.

#include "core/ToolModel.h" // AxisPosition
#include "ui/ControlWidgetBase.h"

#include <QHash>
#include <QPointer>
#include <QSize>

class Core_MachineControl;
class QAbstractButton;
class Ui_MoveLaserWidget;

class MoveLaserWidget : public ControlWidgetBase
{
    Q_OBJECT
public:
    explicit MoveLaserWidget(QWidget *parent = nullptr);
    ~MoveLaserWidget() override;

    Ui_MoveLaserWidget *form() const { return ui; }

    // Wires the buttons to the machine control, ranges and loads the fields and starts the
    // position display. Called once, after the machine control exists.
    void connectToMachineControl();
    void onToolModelUpdated(QObject *sender);
    void toolModelUpdated(QObject *sender) override { onToolModelUpdated(sender); }
    void updatePosition(const AxisPosition &position);
    void showQueriedPosition(const AxisPosition &position);

    void updateUnits();
    void updateJogButtons(bool continuous);
    void refreshSavedPositions();
    void setJogButtonIconSize(QSize size);
    // Loads the power field without anything being written back.
    void setFirePower(float percent);
    void setFirePowerValue(float percent) { setFirePower(percent); }

    void showAdjustPage();
    void showMovePage();
    void updateOverrideLabels();
    void updatePowerLabel();

    bool adjustPageShown = false;
    int speedPercent = 100;
    int powerPercent = 100;
    bool updating = false;

    // The jog buttons whose press may have set the head moving and whose stop is still owed.
    int pendingJogStops() const { return int(pendingStops.size()); }

public slots:
    void on_pbQueryPos_clicked();
    void on_pbQueryPos_customContextMenuRequested(const QPoint &pos);
    void onJogContinuousToggled(bool on);
    void on_pbFire_clicked(bool on);
    void on_sbFirePower_editingFinished();
    void on_sbFirePower_valueChanged(double value);
    void on_pbGoToPos_clicked();
    void on_cbSavedPositions_activated(int index);
    void on_pbManagePositions_clicked();
    void on_pbSpeedAdd10_clicked();
    void on_pbSpeedAdd1_clicked();
    void on_pbSpeedReset_clicked();
    void on_pbSpeedSub1_clicked();
    void on_pbSpeedSub10_clicked();
    void on_pbPowerAdd10_clicked();
    void on_pbPowerAdd1_clicked();
    void on_pbPowerReset_clicked();
    void on_pbPowerSub1_clicked();
    void on_pbPowerSub10_clicked();
    void on_sbJogDistance_valueChanged(double value);
    void on_sbJogZDistance_valueChanged(double value);
    void on_sbJogSpeed_valueChanged(double value);
    void on_sbJogZSpeed_valueChanged(double value);
    void on_sbXCoord_valueChanged(double value);
    void on_sbYCoord_valueChanged(double value);

protected:
    void timerEvent(QTimerEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using ControlSlot = void (Core_MachineControl::*)();
    struct JogSlots
    {
        ControlSlot pressed;
        ControlSlot clicked;
        ControlSlot released;
    };

    void loadJogFields();
    void colourFireButton(bool on);
    void fire(bool on);
    void firePowerChanged();
    void overrideSpeed(int code);
    void overridePower(int code);
    void moveMarker(const AxisPosition &position);
    // The stop a jog press still owes, sent at most once whichever way the press ends.
    void endJog(QAbstractButton *button);
    void endAllJogs();

    Ui_MoveLaserWidget *ui = nullptr;
    QPointer<Core_MachineControl> machineControl;
    QHash<QAbstractButton *, JogSlots> jogSlots;
    QHash<QAbstractButton *, ControlSlot> pendingStops;
    int positionTimerId = 0;
};
