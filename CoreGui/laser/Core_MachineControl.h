#pragma once
// The one object through which the operator's direct machine actions (jogs, go-to, homing,
// zeroing, origins, test fire, outputs, focus, overrides) reach the current driver. It owns no
// connection and no machine state: each action looks up appGlobals' protocol, device and tool
// model anew. The main window creates it as its child and publishes it with setInstance.
// GUI thread only.

#include "core/ToolModel.h" // AxisPosition, PositionSpace

#include <QObject>
#include <Qt>

class Protocol;
struct MachineSettingsTable;
struct Point2;

class Core_MachineControl : public QObject
{
    Q_OBJECT
public:
    explicit Core_MachineControl(QObject *parent = nullptr);
    ~Core_MachineControl() override;

    // The instance the main window published; null before and after it lives.
    static Core_MachineControl *instance();
    static void setInstance(Core_MachineControl *control);

    // Replaces the table's rows with those of the Marlin firmwares (25 rows); the values are
    // kept. Core_MachineControl_Settings.cpp.
    static void buildMarlinSettingsTable(MachineSettingsTable &table);

    // One jog step; directions are +1, -1 or 0 per axis. False when nothing was sent.
    bool JogXY(float xDirection, float yDirection, bool useModifiers);
    bool JogZ(float direction, bool useModifiers);
    bool JogA(float direction);
    // Moves by dx or dy (exactly one non-zero) and keeps the distance and a non-zero speed as
    // the operator's jog values. True whenever the request had that form.
    bool JogRelative(float dx, float dy, float speed);
    bool JogRelativeZ(float dz);
    // Moves the head to a point in the space of jogOriginType.
    bool SetLaserPosition(Point2 position);
    // Asks the driver for the head position; the driver stores the reply in the tool state.
    bool queryPosition();
    // queryPosition, then the tool state's position in `space` whatever the query answered.
    bool laserPosition(AxisPosition &out, int space);
    // The space of absolute points chosen on screen: PositionSpace::Machine or Work.
    int jogOriginType();
    bool continuousJogXYActive();
    // Clears the operator's fire request and switches test firing off. True when firing is
    // known to be off: nothing had to be stopped, or the controller acknowledged the fire-off
    // text. Callers start no move, homing or job on false.
    bool stopTestFire();

    // The target (in space `mode`) with each valid axis held inside the device's bed; an axis
    // already inside keeps its value exactly. Unchanged without a device.
    AxisPosition clampToMachine(const AxisPosition &target, int mode) const;
    // The step scaled by the modifier keys held now.
    float jogStepForModifiers(float step) const;

    int speedOverridePercent = 100;
    int powerOverridePercent = 100;

signals:
    void speedOverridePercentUpdated(int percent);
    void powerOverridePercentUpdated(int percent);

public slots:
    void JogXPos_pressed();
    void JogXNeg_pressed();
    void JogYPos_pressed();
    void JogYNeg_pressed();
    void JogXPos_clicked();
    void JogXNeg_clicked();
    void JogYPos_clicked();
    void JogYNeg_clicked();
    void JogXPos_released();
    void JogXNeg_released();
    void JogYPos_released();
    void JogYNeg_released();
    void JogZPos_pressed();
    void JogZNeg_pressed();
    void JogAPos_pressed();
    void JogANeg_pressed();
    void JogZPos_clicked();
    void JogZNeg_clicked();
    void JogAPos_clicked();
    void JogANeg_clicked();
    void JogZPos_released();
    void JogZNeg_released();
    void JogAPos_released();
    void JogANeg_released();
    void JogXNegYPos_clicked();
    void JogXPosYPos_clicked();
    void JogXPosYNeg_clicked();
    void JogXNegYNeg_clicked();
    void ZeroX_clicked();
    void ZeroY_clicked();
    void ZeroZ_clicked();
    void ZeroAll_clicked();
    void HomeX_clicked();
    void HomeY_clicked();
    void HomeZ_clicked();
    void HomeXY_clicked();
    // Converts a machine position in place when the driver has no machine coordinates.
    void GoToPos_clicked(AxisPosition &position, int origin);
    void QueryPos_clicked();
    void SetOrigin_clicked();
    void ClearOrigin_clicked();
    void SetFinishPos_clicked();
    void Fire_clicked();
    void ToolEnable_clicked();
    void Coolant_clicked();
    void Vacuum_clicked();
    void Focus_clicked();
    void GoToUserOrigin();
    void ContinuousJog_clicked(bool toggled);
    void OverridePower_clicked(int code);
    void OverrideSpeed_clicked(int code);

protected:
    // The modifier keys held at this moment; tests answer for the keyboard.
    virtual Qt::KeyboardModifiers heldModifiers() const;

private:
    // The gates: each answers the current protocol when the action may go on, else null.
    Protocol *sendGate() const;                          // present and CanSend
    Protocol *idleGate(bool (Protocol::*capability)()) const; // capability, CanSend, not busy
    Protocol *outputGate() const;                        // not busy, CanSend
    Protocol *focusGate() const;                         // SupportsZJog, SupportsAutoFocus
    Protocol *machineReady();                            // the readiness check, with its log lines
    // sendGate, then test firing switched off. Null when the gate fails, and also, with the
    // reason logged, when firing is not known to be off: no homing or zeroing with the beam on.
    Protocol *homeGate();
    Protocol *zeroGate();
    bool testFireOffFor(const char *canceledLog);

    enum class Output { Coolant, Vacuum };
    void switchOutput(Protocol *protocol, Output output);
    // Asks the driver and counts an accepted step; false when nothing changed.
    bool applyOverride(bool speed, int code);

    float movePower() const;
    bool refuseZeroMove(float magnitude) const;
    // Queries the position first when the driver takes absolute jog targets.
    int jogMode(Protocol *protocol, const char *queryFailedLog);

    enum class Axes { XY, Z, A };
    bool continuous(Protocol *protocol, Axes axes) const;
    void stepXY(float xDirection, float yDirection);
    void diagonalXY(float xDirection, float yDirection);
    void startXY(char axis, int direction);
    void startZ(int direction);
    void startA(int direction);
    void stop(Axes axes, char axis, int direction);
    // The continuous jogs this control started and has not stopped yet, by the slot that
    // started them: a jog that runs is stopped even when its setting or capability went since.
    static int runningBit(char axis, int direction);
    unsigned runningJogs = 0;
    void stepZ(float direction);
    void stepA(float direction);
};
