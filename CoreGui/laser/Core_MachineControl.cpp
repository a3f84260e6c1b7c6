/*
 * Carries out the operator's jog, homing, zeroing, origin, firing, output, focus and override
 * requests on the current protocol driver. A slot usually passes a gate that yields the driver or
 * null, works out a step or command from the tool settings, and hands it to the driver. Settings
 * hold what was asked for and the tool state what the machine is taken to be doing; moves convert
 * their targets through that state, so an absolute jog queries the position first. Continuous jogs
 * span two calls: the pressed slot records a running bit, which the matching released slot clears.
 * Homing and zeroing first need test firing to be off.
 */
#include "laser/Core_MachineControl.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/MessageBoxes.h"
#include "core/geometry/Point2.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "laser/Protocol.h"

#include <QDebug>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace {

// The control that instance() hands out, null until setInstance is called. The pointer does not
// own the object: replacing it deletes nothing.
Core_MachineControl *g_instance = nullptr;

// Below this a step is taken for a distance the operator left at zero.
constexpr float kMinMoveDistance = 0.0001f;

// Axis numbers of the single-axis home and zero operations.
constexpr int kAxisX = 0;
// These numbers go to ZeroAxis and HomeAxis only; continuous jogs name their axis by a letter
// instead.
constexpr int kAxisY = 1;
constexpr int kAxisZ = 2;

// The device type whose focus routine needs the controller's device information first.
constexpr const char *kKelvoName = "Kelvo";

// Override codes and the percentages they change; the kinds the drivers are asked about
// (they do not tell them apart).
constexpr int kOverrideReset = 0;
constexpr int kOverrideFineUp = 1;
constexpr int kOverrideFineDown = -1;
constexpr int kOverrideCoarseUp = 2;
constexpr int kOverrideCoarseDown = -2;
constexpr int kOverrideNeutral = 100;
constexpr int kOverrideFineStep = 1;
constexpr int kOverrideCoarseStep = 10;
constexpr int kSpeedOverride = 0;
constexpr int kPowerOverride = 1;

// Modifier factors of a jog step.
constexpr float kFineStepFactor = 0.1f;   // Ctrl and Shift
constexpr float kSmallStepFactor = 0.2f;  // Ctrl
constexpr float kLargeStepFactor = 5.0f;  // Shift
constexpr float kTinyStepFactor = 0.02f;  // Alt

void debugLine(const char *text)
{
    qDebug().noquote() << QLatin1String(text);
}

// Both helpers dereference without a check, so the tool model must hold its settings and its state
// before an operation here runs. Keep the two apart: settings are the request, state is what the
// driver has accepted or the machine reported.
ToolSettings &settings() { return *appGlobals.toolModel.settings(); }
ToolState &state() { return *appGlobals.toolModel.state(); }

// Zero counts as positive. The callers refuse a zero distance beforehand, so the result is used
// only as a direction.
float unitSign(float v) { return v < 0.0f ? -1.0f : 1.0f; }

} // namespace

Core_MachineControl::Core_MachineControl(QObject *parent) : QObject(parent) {}

Core_MachineControl::~Core_MachineControl()
{
    debugLine("destructing: Core Machine Control");
    // A control that has already been replaced through setInstance must not clear the pointer to
    // its successor when it is destroyed.
    if (g_instance == this)
        g_instance = nullptr;
}

Core_MachineControl *Core_MachineControl::instance() { return g_instance; }

void Core_MachineControl::setInstance(Core_MachineControl *control) { g_instance = control; }

Qt::KeyboardModifiers Core_MachineControl::heldModifiers() const
{
    // Reads the keys as they are at this moment; keyboardModifiers() would give them as of the
    // last event Qt processed, which can lag behind a key just pressed or let go.
    return QGuiApplication::queryKeyboardModifiers();
}

// Scales a step by the held keys and keeps its sign, so callers may pass a signed distance. A step
// of 10 becomes 1 with Ctrl and Shift, 2 with Ctrl, 50 with Shift and 0.2 with Alt.
float Core_MachineControl::jogStepForModifiers(float step) const
{
    const Qt::KeyboardModifiers held = heldModifiers();
    const bool ctrl = held.testFlag(Qt::ControlModifier);
    const bool shift = held.testFlag(Qt::ShiftModifier);
    // The pair has to be tested before the single keys, or Ctrl alone would match first and the
    // fine step could not be reached. Alt counts only when neither Ctrl nor Shift is held.
    if (ctrl && shift)
        return step * kFineStepFactor;
    if (ctrl)
        return step * kSmallStepFactor;
    if (shift)
        return step * kLargeStepFactor;
    if (held.testFlag(Qt::AltModifier))
        return step * kTinyStepFactor;
    return step;
}

// --- Gates ---

Protocol *Core_MachineControl::sendGate() const
{
    // The lightest of the gates: a busy driver still passes, which lets a released button send its
    // stop while the machine is moving.
    Protocol *protocol = appGlobals.protocol;
    return protocol && protocol->CanSend() ? protocol : nullptr;
}

// The capability is passed as a pointer to a Protocol member function, so one gate serves
// operations that differ only in what the driver must support. It is asked only after the null
// check, since the call goes through the protocol pointer.
Protocol *Core_MachineControl::idleGate(bool (Protocol::*capability)()) const
{
    Protocol *protocol = appGlobals.protocol;
    if (!protocol || !(protocol->*capability)() || !protocol->CanSend() || protocol->IsBusy())
        return nullptr;
    return protocol;
}

Protocol *Core_MachineControl::outputGate() const
{
    Protocol *protocol = appGlobals.protocol;
    if (!protocol || protocol->IsBusy() || !protocol->CanSend())
        return nullptr;
    return protocol;
}

// Tests capabilities only, not whether the driver is idle or can send. Focusing needs both Z
// movement and the autofocus routine.
Protocol *Core_MachineControl::focusGate() const
{
    Protocol *protocol = appGlobals.protocol;
    if (!protocol || !protocol->SupportsZJog() || !protocol->SupportsAutoFocus())
        return nullptr;
    return protocol;
}

// The strictest gate, with a log line for each reason to refuse. The position query comes last
// because it needs a driver that is idle and able to send; a success also means the controller has
// just answered.
Protocol *Core_MachineControl::machineReady()
{
    Protocol *protocol = appGlobals.protocol;
    if (!protocol) {
        debugLine("Machine not ready - no protocol.");
        return nullptr;
    }
    if (protocol->IsBusy()) {
        debugLine("Machine not ready - serial port busy.");
        return nullptr;
    }
    if (!protocol->CanSend()) {
        debugLine("Machine not ready - cannot send command.");
        return nullptr;
    }
    if (!queryPosition()) {
        debugLine("Machine not ready - failed to query position");
        return nullptr;
    }
    return protocol;
}

// --- Shared steps of the moves ---

float Core_MachineControl::movePower() const
{
    // With firing disabled a move carries zero power. Since stopTestFire clears the same setting,
    // moves computed after it are dark as well.
    return settings().fireEnabled() ? settings().firePower() : 0.0f;
}

// Expects a magnitude, not a signed step, because a negative value would count as zero. Modifiers
// are applied before this test, so a small distance can fall below the limit: 0.004 with Alt gives
// 0.00008, which is under 0.0001 and brings up the message.
bool Core_MachineControl::refuseZeroMove(float magnitude) const
{
    if (magnitude >= kMinMoveDistance)
        return false;
    MessageBoxes::installed().showCriticalMessage(tr("Move distance is zero"),
                                                  tr("You have entered a zero move distance"));
    return true;
}

// Returns the position space the driver wants jog targets in. The caller has to use this one value
// for converting the target and for the driver call, otherwise a distance could be read as a
// coordinate or the reverse.
int Core_MachineControl::jogMode(Protocol *protocol, const char *queryFailedLog)
{
    const int mode = protocol->JogPositionMode();
    // An absolute target needs a fresh position; a failed query goes on from the last one.
    if (mode != PositionSpace::Relative && !queryPosition())
        debugLine(queryFailedLog);
    return mode;
}

// Keeps the x and y of a target within the device's limits and returns it in the space it came in;
// z and u pass through unchanged. For limits of 0 to 300, a head at 295 and a relative step of 10,
// the machine target is 305, the clamp gives 300, and converting back yields a step of 5. Without
// a device definition there are no limits and the target is returned as it is.
AxisPosition Core_MachineControl::clampToMachine(const AxisPosition &target, int mode) const
{
    const DeviceDefinition *device = appGlobals.device;
    if (!device) {
        debugLine("Could not clamp to machine - no device definition.");
        return target;
    }
    // A relative target becomes absolute by the machine position, an absolute one by the offset.
    const AxisPosition machine = state().convertPosition(target, mode, PositionSpace::Machine);
    AxisPosition clamped = machine;
    // An axis without a valid value is left alone, so its stored number is not mistaken for a
    // coordinate.
    if (clamped.x.valid)
        clamped.x.value = device->clampX(clamped.x.value);
    if (clamped.y.valid)
        clamped.y.value = device->clampY(clamped.y.value);
    const AxisPosition back = state().convertPosition(clamped, PositionSpace::Machine, mode);
    // Only a clamped axis takes the converted value: the round trip through the machine
    // position would otherwise cost a small step its last digits.
    AxisPosition result = target;
    // Clamped and unclamped values are compared in machine space, where an untouched axis is an
    // exact copy, so exact float comparison works here. Each axis is judged separately: clamping x
    // leaves the digits of y as they were.
    if (clamped.x.value != machine.x.value)
        result.x = back.x;
    if (clamped.y.value != machine.y.value)
        result.y = back.y;
    return result;
}

// --- Operations ---

bool Core_MachineControl::JogXY(float xDirection, float yDirection, bool useModifiers)
{
    // Moves by one jog distance along the given directions, each normally -1, 0 or 1. With a
    // distance of 10, Ctrl held and direction -1 on x, dx is -2, and mirroring x turns it into 2.
    // True means the driver accepted the move, not that it has finished.
    Protocol *protocol = appGlobals.protocol;
    if (!protocol || !protocol->CanSend()) {
        debugLine("Core_MachineControl::JogXY Aborted: no protocol or protocol not ready");
        return false;
    }
    const float power = movePower();
    float step = settings().jogDistance();
    if (useModifiers)
        step = jogStepForModifiers(step);
    float dx = step * xDirection;
    float dy = step * yDirection;
    if (DocumentPrefs::mirrorX())
        dx = -dx;
    if (DocumentPrefs::mirrorY())
        dy = -dy;
    // The larger of the two parts decides, so a move along one axis is not refused because the
    // other part is zero.
    if (refuseZeroMove(std::max(std::fabs(dx), std::fabs(dy))))
        return false;

    // The step starts as a relative distance. If the mode is absolute, the conversion adds the
    // current position, which is why the query in jogMode has to come before it.
    const int mode = jogMode(protocol, "JogXY aborted - cannot query current position.");
    AxisPosition target =
        state().convertPosition(AxisPosition(dx, dy), PositionSpace::Relative, mode);
    target = clampToMachine(target, mode);
    if (!protocol->JogXY(target.x.value, target.y.value, settings().jogSpeed(), power, mode)) {
        debugLine("Core_MachineControl::JogXY failed: Protocol::JogXY failed");
        return false;
    }
    return true;
}

// Follows JogXY, with the Z distance and Z speed from the settings. The driver may ask for the
// direction to be inverted; the document's mirroring plays no part here.
bool Core_MachineControl::JogZ(float direction, bool useModifiers)
{
    Protocol *protocol = appGlobals.protocol;
    if (!protocol)
        return false;
    const float power = movePower();
    float dz = settings().jogZDistance() * direction;
    if (protocol->InvertZJog())
        dz = -dz;
    if (useModifiers)
        dz = jogStepForModifiers(dz);
    if (refuseZeroMove(std::fabs(dz)))
        return false;

    const int mode = jogMode(protocol, "JogZ aborted - cannot query current position.");
    const AxisPosition target =
        state().convertPosition(AxisPosition(0.0f, 0.0f, dz), PositionSpace::Relative, mode);
    if (!protocol->JogZ(target.z.value, settings().jogZSpeed(), power, mode)) {
        debugLine("Core_MachineControl::JogZ failed: Protocol::JogZ failed");
        return false;
    }
    return true;
}

// The rotary step travels in the u field of the position. It shares the jog distance and speed of
// X and Y, and the held modifiers always apply.
bool Core_MachineControl::JogA(float direction)
{
    Protocol *protocol = appGlobals.protocol;
    if (!protocol)
        return false;
    const float step = jogStepForModifiers(settings().jogDistance() * direction);
    if (refuseZeroMove(std::fabs(step)))
        return false;
    const float power = movePower();
    const int mode = jogMode(protocol, "JogA aborted - cannot query current position.");
    const AxisPosition target = state().convertPosition(AxisPosition(0.0f, 0.0f, 0.0f, step),
                                                        PositionSpace::Relative, mode);
    return protocol->JogA(target.u.value, settings().jogSpeed(), power, mode);
}

// Moves along exactly one axis: both zero or both nonzero gives false before anything changes. The
// distance goes into the settings and only the sign is passed on, so dx = -5 stores 5 and jogs
// with direction -1. The new distance, and a nonzero speed, stay in the settings for later jogs.
// True says that the arguments were accepted, not that the driver took the move.
bool Core_MachineControl::JogRelative(float dx, float dy, float speed)
{
    if ((dx != 0.0f) == (dy != 0.0f))
        return false;
    if (speed != 0.0f)
        settings().setJogSpeed(speed, this);
    if (dx != 0.0f) {
        settings().setJogDistance(std::fabs(dx), this);
        JogXY(unitSign(dx), 0.0f, true);
    } else {
        settings().setJogDistance(std::fabs(dy), this);
        JogXY(0.0f, unitSign(dy), true);
    }
    return true;
}

bool Core_MachineControl::JogRelativeZ(float dz)
{
    if (dz == 0.0f)
        return false;
    // JogZ reads its distance from the settings, so the size has to be stored before the call,
    // while the sign goes in as the direction.
    settings().setJogZDistance(std::fabs(dz), nullptr);
    JogZ(unitSign(dz), true);
    return true;
}

// The position is sent without conversion or clamping, so the caller must give it in the space
// jogOriginType returns. The timer event goes out first, even if the move is then refused.
bool Core_MachineControl::SetLaserPosition(Point2 position)
{
    sendLaserEvent(LaserEventType::ToolTimerRestart);
    Protocol *protocol = appGlobals.protocol;
    if (!protocol) {
        debugLine("Cannot SetLaserPosition: No Protocol");
        return false;
    }
    if (!appGlobals.device) {
        debugLine("Cannot SetLaserPosition: No Device Definition");
        return false;
    }
    const float power = movePower();
    if (!protocol->JogXY(position.x, position.y, settings().jogSpeed(), power, jogOriginType())) {
        debugLine("Cannot SetLaserPosition: Protocol::JogXY failed.");
        return false;
    }
    return true;
}

bool Core_MachineControl::queryPosition()
{
    Protocol *protocol = appGlobals.protocol;
    if (!protocol) {
        debugLine("Cannot query positions: No protocol.");
        return false;
    }
    // The values read here are dropped; callers take the position from the tool state afterwards
    // and use only the success flag of this call.
    OptionalFloat x, y, z, u; // all not valid: the driver marks what it read
    if (!protocol->GetPosition(x, y, z, u)) {
        debugLine("Failed to get positions from protocol.");
        return false;
    }
    return true;
}

// Fills the output even when the query fails, in which case it is what the state last held. The
// return value tells the two cases apart.
bool Core_MachineControl::laserPosition(AxisPosition &out, int space)
{
    const bool ok = queryPosition();
    out = state().positionOf(space);
    return ok;
}

// Machine space needs both a driver that supports it and a device definition with the setting
// turned on; anything else gives work space.
int Core_MachineControl::jogOriginType()
{
    Protocol *protocol = appGlobals.protocol;
    const DeviceDefinition *device = appGlobals.device;
    bool useMachine = false;
    if (protocol && protocol->SupportsMachineCoordinates() && device
        && device->getBool(QStringLiteral("UseMachineCoordinates"), useMachine) && useMachine)
        return PositionSpace::Machine;
    return PositionSpace::Work;
}

bool Core_MachineControl::continuousJogXYActive()
{
    Protocol *protocol = appGlobals.protocol;
    return protocol && protocol->SupportsContinuousJogXY() && settings().continuousJog();
}

// True means that no test fire is left to stop by this route, including when there is no driver,
// the driver cannot fire, or firing was not enabled. False means a stop was needed but not
// confirmed, and the caller must not go on.
bool Core_MachineControl::stopTestFire()
{
    Protocol *protocol = appGlobals.protocol;
    if (!protocol || !protocol->SupportsLaserFire() || !settings().fireEnabled())
        return true;
    settings().setFireEnabled(false, this);
    const QByteArray text = protocol->FireOffCommand();
    if (text.isEmpty()) {
        debugLine("Cannot stop test fire: the device has no fire-off command.");
        return false;
    }
    // Waits for the acknowledgement: the caller's move or job must not start with the beam on.
    if (!protocol->SendCommand(text, true)) {
        debugLine("Cannot stop test fire: the fire-off command was not acknowledged.");
        return false;
    }
    return true;
}

// --- Jog slots ---

bool Core_MachineControl::continuous(Protocol *protocol, Axes axes) const
{
    bool supported = false;
    switch (axes) {
    case Axes::XY: supported = protocol->SupportsContinuousJogXY(); break;
    case Axes::Z: supported = protocol->SupportsContinuousJogZ(); break;
    case Axes::A: supported = protocol->SupportsContinuousJogA(); break;
    }
    return supported && settings().continuousJog();
}

void Core_MachineControl::stepXY(float xDirection, float yDirection)
{
    Protocol *protocol = sendGate();
    if (protocol && !continuous(protocol, Axes::XY))
        JogXY(xDirection, yDirection, true);
}

// Diagonals apply no modifiers and do nothing while continuous XY jogging is active. Each axis
// gets the full jog distance, so a distance of 10 moves the head about 14.1. JogXY checks for
// itself whether the driver can send.
void Core_MachineControl::diagonalXY(float xDirection, float yDirection)
{
    Protocol *protocol = appGlobals.protocol;
    if (protocol && !continuous(protocol, Axes::XY))
        JogXY(xDirection, yDirection, false);
}

void Core_MachineControl::startXY(char axis, int direction)
{
    Protocol *protocol = sendGate();
    if (!protocol || !continuous(protocol, Axes::XY))
        return;
    const bool mirrored = axis == 'X' ? DocumentPrefs::mirrorX() : DocumentPrefs::mirrorY();
    // Mirroring changes only the direction sent to the driver. The running bit uses the button's
    // direction, because the released slot looks it up by that.
    if (protocol->StartContinuousJog(axis, mirrored ? -direction : direction, settings().jogSpeed()))
        runningJogs |= runningBit(axis, direction);
}

void Core_MachineControl::startZ(int direction)
{
    Protocol *protocol = sendGate();
    if (protocol && continuous(protocol, Axes::Z)
        && protocol->StartContinuousJog('Z', direction, settings().jogZSpeed()))
        runningJogs |= runningBit('Z', direction);
}

void Core_MachineControl::startA(int direction)
{
    Protocol *protocol = sendGate();
    if (!protocol || !continuous(protocol, Axes::A))
        return;
    // A controller that cannot hold the rotary axis moving still takes one step.
    if (protocol->StartContinuousJog('A', direction, settings().jogSpeed()))
        runningJogs |= runningBit('A', direction);
    else
        JogA(float(direction));
}

// Gives each axis and direction its own bit, so opposite buttons do not share one: X positive is
// 1, X negative 2, and Z negative is 1 shifted by 2 * 2 + 1, which is 32. A letter other than X, Y
// or Z counts as the rotary axis.
int Core_MachineControl::runningBit(char axis, int direction)
{
    const int axisIndex = axis == 'X' ? 0 : axis == 'Y' ? 1 : axis == 'Z' ? 2 : 3;
    return 1 << (axisIndex * 2 + (direction < 0 ? 1 : 0));
}

void Core_MachineControl::stop(Axes axes, char axis, int direction)
{
    const int bit = runningBit(axis, direction);
    // Must be read before the next line clears the bit, since it is what lets a started jog be
    // stopped after the setting has changed.
    const bool running = (runningJogs & bit) != 0;
    runningJogs &= ~unsigned(bit);
    Protocol *protocol = sendGate();
    // A head that was set moving must be stopped even if continuous jogging was switched off
    // or the driver stopped offering it while the button or key was held.
    if (!protocol || (!running && !continuous(protocol, axes)))
        return;
    // The button's own direction: the stop names the button, not the head's way.
    protocol->StopContinuousJog(axis, direction);
    // A continuous jog has no target known in advance, so the place where it ended has to be asked
    // for.
    queryPosition();
}

void Core_MachineControl::stepZ(float direction)
{
    Protocol *protocol = sendGate();
    if (protocol && protocol->SupportsZJog() && !continuous(protocol, Axes::Z))
        JogZ(direction, true);
}

void Core_MachineControl::stepA(float direction)
{
    Protocol *protocol = sendGate();
    if (protocol && protocol->SupportsAAxis() && !continuous(protocol, Axes::A))
        JogA(direction);
}

void Core_MachineControl::JogXPos_pressed() { startXY('X', 1); }
void Core_MachineControl::JogXNeg_pressed() { startXY('X', -1); }
void Core_MachineControl::JogYPos_pressed() { startXY('Y', 1); }
void Core_MachineControl::JogYNeg_pressed() { startXY('Y', -1); }
void Core_MachineControl::JogXPos_clicked() { stepXY(1.0f, 0.0f); }
void Core_MachineControl::JogXNeg_clicked() { stepXY(-1.0f, 0.0f); }
void Core_MachineControl::JogYPos_clicked() { stepXY(0.0f, 1.0f); }
void Core_MachineControl::JogYNeg_clicked() { stepXY(0.0f, -1.0f); }
void Core_MachineControl::JogXPos_released() { stop(Axes::XY, 'X', 1); }
void Core_MachineControl::JogXNeg_released() { stop(Axes::XY, 'X', -1); }
void Core_MachineControl::JogYPos_released() { stop(Axes::XY, 'Y', 1); }
void Core_MachineControl::JogYNeg_released() { stop(Axes::XY, 'Y', -1); }
void Core_MachineControl::JogZPos_pressed() { startZ(1); }
void Core_MachineControl::JogZNeg_pressed() { startZ(-1); }
void Core_MachineControl::JogAPos_pressed() { startA(1); }
void Core_MachineControl::JogANeg_pressed() { startA(-1); }
void Core_MachineControl::JogZPos_clicked() { stepZ(1.0f); }
void Core_MachineControl::JogZNeg_clicked() { stepZ(-1.0f); }
void Core_MachineControl::JogAPos_clicked() { stepA(1.0f); }
void Core_MachineControl::JogANeg_clicked() { stepA(-1.0f); }
void Core_MachineControl::JogZPos_released() { stop(Axes::Z, 'Z', 1); }
void Core_MachineControl::JogZNeg_released() { stop(Axes::Z, 'Z', -1); }
void Core_MachineControl::JogAPos_released() { stop(Axes::A, 'A', 1); }
void Core_MachineControl::JogANeg_released() { stop(Axes::A, 'A', -1); }
void Core_MachineControl::JogXNegYPos_clicked() { diagonalXY(-1.0f, 1.0f); }
void Core_MachineControl::JogXPosYPos_clicked() { diagonalXY(1.0f, 1.0f); }
void Core_MachineControl::JogXPosYNeg_clicked() { diagonalXY(1.0f, -1.0f); }
void Core_MachineControl::JogXNegYNeg_clicked() { diagonalXY(-1.0f, -1.0f); }

// Absolute moves only. If the driver lacks machine coordinates, the target is converted to work
// space in place, so the caller's position changes too. Both x and y must be valid, as the driver
// call takes the two together.
void Core_MachineControl::GoToPos_clicked(AxisPosition &position, int origin)
{
    if (origin == PositionSpace::Relative) {
        debugLine("GoToPos canceled: Relative target provided.");
        return;
    }
    Protocol *protocol = appGlobals.protocol;
    if (!protocol) {
        debugLine("GoToPos canceled: Null protocol provided.");
        return;
    }
    if (origin == PositionSpace::Machine && !protocol->SupportsMachineCoordinates()) {
        position = state().convertPosition(position, PositionSpace::Machine, PositionSpace::Work);
        origin = PositionSpace::Work;
    }
    const float power = movePower();
    if (!position.x.valid || !position.y.valid) {
        debugLine("GoToPos canceled: No x or y position provided.");
        return;
    }
    if (!protocol->JogXY(position.x.value, position.y.value, settings().jogSpeed(), power, origin))
        debugLine("GoToPos failed: Protocol::JogXY failed");
}

void Core_MachineControl::QueryPos_clicked() { queryPosition(); }

void Core_MachineControl::ContinuousJog_clicked(bool toggled)
{
    settings().setContinuousJog(toggled, sender());
}

// --- Homing and zeroing ---

bool Core_MachineControl::testFireOffFor(const char *canceledLog)
{
    // The move must not start with the beam on: without the controller's word that firing
    // stopped, nothing is sent.
    if (stopTestFire())
        return true;
    debugLine(canceledLog);
    return false;
}

// The driver is checked before test firing is stopped, because the fire-off command can only be
// sent and acknowledged through a driver that can send.
Protocol *Core_MachineControl::homeGate()
{
    Protocol *protocol = sendGate();
    if (!protocol || !testFireOffFor("Homing canceled: test firing is not known to be off."))
        return nullptr;
    return protocol;
}

Protocol *Core_MachineControl::zeroGate()
{
    Protocol *protocol = sendGate();
    if (!protocol || !testFireOffFor("Zeroing canceled: test firing is not known to be off."))
        return nullptr;
    return protocol;
}

void Core_MachineControl::ZeroX_clicked()
{
    if (Protocol *protocol = zeroGate())
        protocol->ZeroAxis(kAxisX);
}

void Core_MachineControl::ZeroY_clicked()
{
    if (Protocol *protocol = zeroGate())
        protocol->ZeroAxis(kAxisY);
}

void Core_MachineControl::ZeroZ_clicked()
{
    Protocol *protocol = zeroGate();
    if (!protocol)
        return;
    protocol->ZeroAxis(kAxisZ);
    state().setOriginChanged(true);
}

void Core_MachineControl::ZeroAll_clicked()
{
    Protocol *protocol = zeroGate();
    if (!protocol)
        return;
    protocol->ZeroAll();
    state().setOriginChanged(true);
}

void Core_MachineControl::HomeX_clicked()
{
    if (Protocol *protocol = homeGate())
        protocol->HomeAxis(kAxisX, settings().jogSpeed());
}

void Core_MachineControl::HomeY_clicked()
{
    if (Protocol *protocol = homeGate())
        protocol->HomeAxis(kAxisY, settings().jogSpeed());
}

void Core_MachineControl::HomeZ_clicked()
{
    if (Protocol *protocol = homeGate())
        protocol->HomeAxis(kAxisZ, settings().jogZSpeed());
}

void Core_MachineControl::HomeXY_clicked()
{
    if (Protocol *protocol = homeGate())
        protocol->Home(settings().jogSpeed());
}

// --- Origins ---

void Core_MachineControl::SetOrigin_clicked()
{
    // The origin is set in the space SetLaserPosition moves in, so both follow the same device
    // setting.
    if (Protocol *protocol = idleGate(&Protocol::SupportsUserOrigin))
        protocol->SetUserOrigin(jogOriginType());
}

void Core_MachineControl::ClearOrigin_clicked()
{
    if (Protocol *protocol = idleGate(&Protocol::SupportsUserOrigin))
        protocol->ClearUserOrigin();
}

void Core_MachineControl::SetFinishPos_clicked()
{
    if (Protocol *protocol = idleGate(&Protocol::SupportsFinishPosition))
        protocol->SetFinishPosition();
}

void Core_MachineControl::GoToUserOrigin()
{
    Protocol *protocol = idleGate(&Protocol::SupportsGoToOrigin);
    if (!protocol)
        return;
    float origin[2] = {0.0f, 0.0f};
    // The move depends on the driver reporting an origin; otherwise the zeros above would be taken
    // as a real target.
    if (protocol->GetUserOrigin(origin))
        SetLaserPosition(Point2(origin[0], origin[1]));
}

// --- Test fire and outputs ---

void Core_MachineControl::Fire_clicked()
{
    // Toggles the beam directly, with a power from the device definition, and leaves the fire
    // setting alone. ToolEnable_clicked is the one that changes that setting, and with it the
    // power of later moves.
    Protocol *protocol = outputGate();
    if (!protocol)
        return;
    // The toggle follows what the machine does, not what the operator last asked for.
    const bool wasFiring = state().isFiring();
    // Both old values have to be saved before the branches below overwrite them, since the failure
    // path restores them.
    const float previousPower = state().firePower();
    QByteArray text;
    // Switching off asks for neither fire support nor a device definition, so those conditions
    // cannot stand in the way of ending a fire that is on.
    if (wasFiring) {
        state().setFiring(false, nullptr);
        state().setFirePower(0.0f, nullptr);
        text = protocol->FireOffCommand();
    } else if (protocol->SupportsLaserFire() && appGlobals.device) {
        float power = 0.0f;
        appGlobals.device->getFloat(QStringLiteral("LaserFire_Power"), power);
        state().setFiring(true, nullptr);
        state().setFirePower(power, nullptr);
        text = protocol->FireOnCommand(power);
    } else {
        return;
    }
    // The state changes at once so that the views follow the click; when no command went
    // out, the beam does what it did before, and so must the state.
    if (!text.isEmpty() && protocol->SendCommand(text, false))
        return;
    debugLine(wasFiring ? "Test fire: the fire-off command was not sent."
                        : "Test fire: the fire-on command was not sent.");
    state().setFiring(wasFiring, nullptr);
    state().setFirePower(previousPower, nullptr);
}

void Core_MachineControl::ToolEnable_clicked()
{
    Protocol *protocol = outputGate();
    if (!protocol)
        return;
    QByteArray text;
    if (state().isFiring()) {
        settings().setFireEnabled(false, this);
        text = protocol->ToolOffCommand();
    } else {
        settings().setFireEnabled(true, this);
        text = protocol->ToolOnCommand(settings().firePower());
    }
    // The machine state follows only what the driver accepted.
    if (!text.isEmpty() && protocol->SendCommand(text, false))
        state().setFiring(settings().fireEnabled(), nullptr);
}

// Toggles from the actual state, not from the last request. If coolant is off and its command is
// empty, the request becomes on, a warning appears and the state stays off, so the next click asks
// for on again.
void Core_MachineControl::switchOutput(Protocol *protocol, Output output)
{
    const bool coolant = output == Output::Coolant;
    const bool on = coolant ? state().coolantOn() : state().vacuumOn();
    const bool request = !on;
    QByteArray text;
    if (coolant)
        text = on ? protocol->CoolantOffCommand() : protocol->CoolantOnCommand();
    else
        text = on ? protocol->VacuumOffCommand() : protocol->VacuumOnCommand();
    // The request is kept even when the device has no command for it.
    if (coolant)
        settings().setCoolantRequested(request, nullptr);
    else
        settings().setVacuumRequested(request, nullptr);
    if (text.isEmpty()) {
        MessageBoxes::installed().showWarningMessage(
            tr("Missing gcode command"),
            coolant ? tr("The command to modify the coolant state is not defined in the device settings.")
                    : tr("The command to modify the vacuum state is not defined in the device settings."),
            false, false);
        return;
    }
    // The state changes only after the driver takes the command; until then the request and the
    // state may differ.
    if (!protocol->SendCommand(text, false))
        return;
    if (coolant)
        state().setCoolantOn(settings().coolantRequested(), nullptr);
    else
        state().setVacuumOn(settings().vacuumRequested(), nullptr);
}

void Core_MachineControl::Coolant_clicked()
{
    if (Protocol *protocol = outputGate())
        switchOutput(protocol, Output::Coolant);
}

void Core_MachineControl::Vacuum_clicked()
{
    // Vacuum uses the stricter gate, so unlike coolant it also needs a successful position query
    // before it is switched.
    if (Protocol *protocol = machineReady())
        switchOutput(protocol, Output::Vacuum);
}

// --- Focus ---

void Core_MachineControl::Focus_clicked()
{
    Protocol *protocol = appGlobals.protocol;
    if (!protocol) {
        debugLine("Focus Z canceled: Null protocol provided.");
        return;
    }
    // Only the answer matters here, as the driver is already at hand. The separate null test above
    // exists so that the log can name the reason.
    if (!focusGate()) {
        debugLine("Focus Z canceled: unsupported by protocol.");
        return;
    }
    // The Kelvo probing sequence depends on the hardware version the laser reports.
    if (protocol->GetName() == QLatin1String(kKelvoName))
        protocol->queryDeviceInfoIfMissing();
    protocol->AutoFocus(settings().jogZSpeed());
}

// --- Overrides ---

bool Core_MachineControl::applyOverride(bool speed, int code)
{
    Protocol *protocol = appGlobals.protocol;
    if (!protocol || !protocol->SupportsOverrides(speed ? kSpeedOverride : kPowerOverride)) {
        debugLine("Device does not support override");
        return false;
    }
    const bool accepted = speed ? protocol->OverrideSpeed(code) : protocol->OverridePower(code);
    if (!accepted) {
        debugLine(speed ? "failed to set speed override" : "failed to set power override");
        return false;
    }
    // The count of accepted steps; the controller's own limits are not known here.
    int &percent = speed ? speedOverridePercent : powerOverridePercent;
    switch (code) {
    case kOverrideReset: percent = kOverrideNeutral; break;
    case kOverrideFineUp: percent += kOverrideFineStep; break;
    case kOverrideCoarseUp: percent += kOverrideCoarseStep; break;
    case kOverrideFineDown: percent -= kOverrideFineStep; break;
    case kOverrideCoarseDown: percent -= kOverrideCoarseStep; break;
    default: break;
    }
    return true;
}

void Core_MachineControl::OverridePower_clicked(int code)
{
    // The signal is sent only after an accepted step, so listeners are not told of a percentage
    // the driver refused.
    if (applyOverride(false, code))
        emit powerOverridePercentUpdated(powerOverridePercent);
}

void Core_MachineControl::OverrideSpeed_clicked(int code)
{
    if (applyOverride(true, code))
        emit speedOverridePercentUpdated(speedOverridePercent);
}
