// The Ruida controller queries and manual motion: statistics, positions, user origin, the
// rotary settings kept on the controller, homing, focus, single-axis moves and held-button
// jogs.

#include "laser/dsp/Protocol_Ruida.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/TrackedPosition.h"
#include "laser/connections/ConnectionLease.h"
#include "laser/dsp/DspControllerSettings.h"

#include <QCoreApplication>
#include <QDebug>

#include <cmath>

namespace {

// Controller values are read from registers, and motion is started by short runs of commands that
// set speed and power before the move itself. The functions that talk to the controller hold a
// ConnectionLease while they do so, and most then check that the controller is known, idle or
// both. Lengths and speeds are millimetres on the caller's side and micrometres in the packets.
// Steps are chained with &&, so the first failure stops the run and nothing after it is sent. The
// model index decides which registers or keys stand for the rotary and the Z axis.
constexpr float kMicrometresPerMm = 1000.0f;
constexpr float kPowerScale = 163.83f; // percent to the 14-bit power value
constexpr int kModelRdlc320 = 1;
constexpr int kModelKt332n = 17;
constexpr int32_t kRotaryEnabledBit = 0x1;
constexpr int32_t kRotaryAxis = 1;
constexpr int32_t kRotaryAxisOnAxis3 = 3;

constexpr uint16_t kRotaryStepsRegister = 0x021F;
constexpr uint16_t kRotaryDiameterRegister = 0x0221;
constexpr uint16_t kRotaryFlagsRegister = 0x0226;
constexpr uint16_t kRotaryClearRegisterA = 0x0207;
constexpr uint16_t kRotaryClearRegisterB = 0x020B;
constexpr uint16_t kOnTimeRegister = 0x0401;
constexpr uint16_t kProcessingTimeRegister = 0x0402;
constexpr uint16_t kJobCountRegister = 0x0403;
constexpr uint16_t kPreviousJobTimeRegister = 0x0408;
constexpr uint16_t kLaserOnTimeRegister = 0x0411;
constexpr uint16_t kXPositionRegister = 0x0421;
constexpr uint16_t kXTravelRegister = 0x0423;
constexpr uint16_t kXOriginRegister = 0x0424;
constexpr uint16_t kYPositionRegister = 0x0431;
constexpr uint16_t kYTravelRegister = 0x0433;
constexpr uint16_t kYOriginRegister = 0x0434;
constexpr uint16_t kZPositionRegister = 0x0441;
constexpr uint16_t kUPositionRegister = 0x0451;
constexpr uint16_t kFirmwareRegister = 0x057F;
// The controller's own homing speed (µm/s), its vendor setting.
constexpr uint16_t kHomingSpeedRegister = 0x000C;
// Has to match the echo length that readStringAnswer checks for, because GetControllerInfo cuts
// this many bytes off its result.
constexpr qsizetype kTextEchoBytes = 4;

constexpr int kSpeedCode = 0xC902;
constexpr int kPower1Code = 0xC601;
constexpr int kPower2Code = 0xC621;
constexpr int kFocusCode = 0xD82E;
constexpr uint8_t kAxisCommand = 0xD9;
constexpr uint8_t kHomeCode = 0x10;
constexpr int kHomeZeroBytes = 11;
constexpr int kAxisAbsoluteA = 0x0300;
constexpr int kAxisRelativeA = 0x0302;

// Rounds to the nearest micrometre, so 12.3456 mm becomes 12346. Plain conversion to int would cut
// it to 12345.
int toMicrometres(float mm)
{
    return int(std::lround(double(mm) * kMicrometresPerMm));
}

QString label(const char *text)
{
    return QCoreApplication::translate("RuidaProtocol", text);
}

// Splits a two-byte key behind the axis command: 0xD821 gives D9 D8 21. Bits above the low sixteen
// are dropped.
QByteArray keyBytes(int key)
{
    QByteArray bytes;
    bytes.append(char(kAxisCommand));
    bytes.append(char((key >> 8) & 0xFF));
    bytes.append(char(key & 0xFF));
    return bytes;
}

} // namespace

// Appends to info rather than replacing it, and only after all reads have succeeded, so a failure
// leaves the caller's text as it was.
bool Protocol_Ruida::GetControllerInfo(QString &info)
{
    // Lives until the function returns, so all the reads below run under this one lease.
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    if (!Initialize())
        return false;
    int32_t onTime = 0, processing = 0, xTravel = 0, yTravel = 0, jobs = 0, laserOn = 0,
            previous = 0;
    QByteArray firmware;
    // The firmware text is asked for last and read straight after its request. Each earlier answer
    // has been taken by then, so it cannot be mistaken for the text.
    if (!readMemoryValue(kOnTimeRegister, onTime)
        || !readMemoryValue(kProcessingTimeRegister, processing)
        || !readMemoryValue(kXTravelRegister, xTravel)
        || !readMemoryValue(kYTravelRegister, yTravel)
        || !readMemoryValue(kJobCountRegister, jobs)
        || !readMemoryValue(kLaserOnTimeRegister, laserOn)
        || !readMemoryValue(kPreviousJobTimeRegister, previous)
        || !requestMemory(kFirmwareRegister) || !readStringAnswer(firmware))
        return false;
    // The echo goes first, then the closing zero. Four echo bytes, "AB" and a zero make 7 bytes,
    // of which "AB" remains.
    firmware.remove(0, kTextEchoBytes);
    if (firmware.endsWith('\0'))
        firmware.chop(1);
    // This counter is in milliseconds and has its own formatter, unlike the other times.
    const QString previousText = formatControllerMilliseconds(previous);
    info += label("Total 'on' time (HH:MM:SS): ") + formatControllerTime(onTime) + QLatin1Char('\n');
    info += label("Total job processing time (HH:MM:SS): ") + formatControllerTime(processing)
            + QLatin1Char('\n');
    info += label("Previous job processing time (HH:MM:SS.msec): ") + previousText
            + QLatin1Char('\n');
    info += label("Total job 'laser on' time (HH:MM:SS): ") + formatControllerTime(laserOn)
            + QLatin1Char('\n');
    info += label("Total job count: ") + QString::number(jobs) + QLatin1Char('\n');
    info += label("X Total travel (M): ") + QString::number(xTravel) + QLatin1Char('\n');
    info += label("Y Total travel (M): ") + QString::number(yTravel) + QLatin1Char('\n');
    info += label("Mainboard firmware version: ") + QString::fromLatin1(firmware);
    return true;
}

// Both axes are read into locals first, so on failure neither x nor y is changed and the tracked
// position keeps its old value.
bool Protocol_Ruida::GetPositionXY(OptionalFloat &x, OptionalFloat &y)
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    float px = 0.0f, py = 0.0f;
    if (!detectController() || !readScaled(kXPositionRegister, kMicrometresPerMm, px)
        || !readScaled(kYPositionRegister, kMicrometresPerMm, py))
        return false;
    x = {px, true};
    y = {py, true};
    appGlobals.toolModel.state()->setPosition(AxisPosition(px, py), this);
    return true;
}

bool Protocol_Ruida::GetPosition(OptionalFloat &x, OptionalFloat &y, OptionalFloat &z,
                                 OptionalFloat &u)
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    float px = 0.0f, py = 0.0f, pz = 0.0f, pu = 0.0f;
    if (!detectController() || !readScaled(kXPositionRegister, kMicrometresPerMm, px)
        || !readScaled(kYPositionRegister, kMicrometresPerMm, py)
        || !readScaled(kZPositionRegister, kMicrometresPerMm, pz)
        || !readScaled(kUPositionRegister, kMicrometresPerMm, pu))
        return false;
    if (m_modelIndex == kModelKt332n) {
        // The KT332N drives its Z through the fourth-axis registers.
        pz = pu;
        // Must follow the copy to Z. U is then reported as a valid 0, not as a second copy of the
        // Z position.
        pu = 0.0f;
    }
    x = {px, true};
    y = {py, true};
    z = {pz, true};
    u = {pu, true};
    appGlobals.toolModel.state()->setPosition(AxisPosition(px, py, pz, pu), this);
    return true;
}

// Fills the array in place, X before Y. If the Y read fails, X may already have been replaced, so
// use the array only when this returns true.
bool Protocol_Ruida::GetUserOrigin(float origin[2])
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    if (!detectController() || !readScaled(kXOriginRegister, kMicrometresPerMm, origin[0]))
        return false;
    return readScaled(kYOriginRegister, kMicrometresPerMm, origin[1]);
}

bool Protocol_Ruida::GetRotaryEnabled(bool &enabled)
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    if (!detectController())
        return false;
    // This model is answered without reading the flags: the query succeeds and reports the rotary
    // as off.
    if (m_modelIndex == kModelRdlc320) {
        enabled = false;
        return true;
    }
    int32_t flags = 0;
    if (!readMemoryValue(kRotaryFlagsRegister, flags))
        return false;
    // Only the lowest bit counts: flags of 0x5 mean enabled, 0x4 means disabled.
    enabled = flags & kRotaryEnabledBit;
    return true;
}

bool Protocol_Ruida::GetRotaryConfig(bool &enabled, int32_t &axis, float &stepsPerRotation,
                                     float &diameter)
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    // Returns true with stepsPerRotation and diameter untouched, so callers need their own
    // starting values for them.
    if (m_modelIndex == kModelRdlc320) {
        enabled = false;
        axis = kRotaryAxis;
        return true;
    }
    // The axis follows from isRotaryOnAxis3 and is not read from a register. It is set before the
    // reads, so it changes even when they fail.
    axis = isRotaryOnAxis3() ? kRotaryAxisOnAxis3 : kRotaryAxis;
    int32_t flags = 0;
    if (!detectController() || !readMemoryValue(kRotaryFlagsRegister, flags)
        || !readScaled(kRotaryStepsRegister, kMicrometresPerMm, stepsPerRotation)
        || !readScaled(kRotaryDiameterRegister, kMicrometresPerMm, diameter))
        return false;
    enabled = flags & kRotaryEnabledBit;
    return true;
}

bool Protocol_Ruida::SetRotaryConfig(bool enabled, int32_t axis, float stepsPerRotation,
                                     float diameter)
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    // The axis is never sent; it can only be confirmed. A request for the other axis is refused
    // before any packet goes out.
    if (axis != (isRotaryOnAxis3() ? kRotaryAxisOnAxis3 : kRotaryAxis))
        return false;
    if (!checkIdle() || !detectController())
        return false;
    int32_t flags = 0;
    // Reading first keeps the other flag bits: 0x6 becomes 0x7 when enabling, and 0x7 becomes 0x6
    // when disabling. The writes go one by one without rollback, so a failure at the diameter
    // leaves the new flags and steps in place.
    if (!readMemoryValue(kRotaryFlagsRegister, flags)
        || !writeMemory(kRotaryFlagsRegister,
                        (flags & ~kRotaryEnabledBit) | (enabled ? kRotaryEnabledBit : 0))
        || !writeMemory(kRotaryStepsRegister, int32_t(stepsPerRotation * kMicrometresPerMm))
        || !writeMemory(kRotaryDiameterRegister, int32_t(diameter * kMicrometresPerMm)))
        return false;
    // The values read here are not used, but a failed read ends the change before the two closing
    // writes.
    if (isRotaryOnAxis3()) {
        int32_t unused = 0;
        if (!readMemoryValue(kRotaryClearRegisterA, unused)
            || !readMemoryValue(kRotaryClearRegisterB, unused))
            return false;
    }
    if (!writeMemory(kRotaryClearRegisterA, 0))
        return false;
    return writeMemory(kRotaryClearRegisterB, 0);
}

bool Protocol_Ruida::Home()
{
    // No speed given: home at the speed the controller is set to home at.
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    float speed = 0.0f;
    if (!detectController() || !readScaled(kHomingSpeedRegister, kMicrometresPerMm, speed))
        return false;
    // Written as a negation so that zero, negative values and NaN are all refused.
    if (!(speed > 0.0f)) {
        qWarning().noquote() << "Ruida: the controller's homing speed is" << speed
                             << "mm/s; not homing";
        return false;
    }
    // The called overload takes a lease of its own while this one is still held, so leases on the
    // connection have to nest.
    return Home(speed);
}

// Sets the speed and both powers to zero before the homing command, which goes out only if all
// three were sent successfully.
bool Protocol_Ruida::Home(float speed)
{
    if (speed == 0.0f)
        return false;
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    if (!checkIdle())
        return false;
    // Builds 13 bytes: D9, 10 and eleven zeros. The head and the scrambling are added by
    // sendPlainBytes.
    QByteArray home;
    home.append(char(kAxisCommand));
    home.append(char(kHomeCode));
    home.append(kHomeZeroBytes, '\0');
    return sendCommandAbs(kSpeedCode, toMicrometres(speed)) && sendCommandShort(kPower1Code, 0)
           && sendCommandShort(kPower2Code, 0) && sendPlainBytes(home);
}

// The value works only as a switch. Zero refuses, and every other number sends the same focus
// command, because the number is not part of the packet.
bool Protocol_Ruida::AutoFocus(float value)
{
    if (value == 0.0f)
        return false;
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    if (!checkIdle())
        return false;
    return sendShortCommand(kFocusCode);
}

// Returns once the move command has been sent; it does not wait for the axis to arrive. The
// position is a target or a distance depending on the code passed in.
bool Protocol_Ruida::moveSingleAxis(int code, float position, float speed, float power)
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    if (!checkIdle())
        return false;
    // Full power gives 16383, the largest 14-bit number, and 20 percent gives 3276.6, rounded to
    // 3277. Both power commands get the same value.
    const int powerValue = int(std::lround(double(power) * kPowerScale));
    return sendCommandAbs(kSpeedCode, toMicrometres(speed))
           && sendCommandShort(kPower1Code, powerValue) && sendCommandShort(kPower2Code, powerValue)
           && sendAxisMove(code, toMicrometres(position));
}

// Any non-zero jogOriginType makes a an absolute target; zero makes it a distance from the present
// position. The tracked position is updated only after the move was sent, so a refused jog does
// not shift it.
bool Protocol_Ruida::JogA(float a, float speed, float power, int jogOriginType)
{
    const bool absolute = jogOriginType != 0;
    if (!moveSingleAxis(absolute ? kAxisAbsoluteA : kAxisRelativeA, a, speed, power))
        return false;
    updateTrackedPositionZ(a, absolute, this);
    return true;
}

// Returns 0 for an unknown axis, which both callers test before sending. A direction of 0 counts
// as positive. Unmirrored X in the positive direction starts with 0xD821 and stops with 0xD831.
int Protocol_Ruida::continuousJogKey(char axis, int direction, bool start, int xFactor,
                                     int yFactor) const
{
    // The stop key of an axis is its start key plus 0x10.
    const int stop = start ? 0 : 0x10;
    switch (axis) {
    case 'X':
        // The factor flips the direction on a mirrored axis: direction 1 with factor -1 gives -1
        // and so picks 0xD820.
        return (xFactor * direction >= 0 ? 0xD821 : 0xD820) + stop;
    case 'Y':
        return (yFactor * direction >= 0 ? 0xD822 : 0xD823) + stop;
    case 'Z':
        // Uses the same key pair as axis A, matching GetPosition, which takes this model's Z from
        // the fourth axis.
        if (m_modelIndex == kModelKt332n)
            return (direction >= 0 ? 0xD826 : 0xD827) + stop;
        return (direction >= 0 ? 0xD824 : 0xD825) + stop;
    case 'A':
        return (direction >= 0 ? 0xD826 : 0xD827) + stop;
    default:
        return 0;
    }
}

// Sets the speed first because the key packet carries none. No distance is sent either, so the
// caller has to end the motion with StopContinuousJog.
bool Protocol_Ruida::StartContinuousJog(char axis, int direction, float speed)
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    if (!checkIdle())
        return false;
    const DeviceDefinition *dev = device();
    // Without a device definition both axes count as unmirrored.
    const int xFactor = dev && dev->MirrorX ? -1 : 1;
    const int yFactor = dev && dev->MirrorY ? -1 : 1;
    if (!sendCommandAbs(kSpeedCode, toMicrometres(speed)))
        return false;
    const int key = continuousJogKey(axis, direction, true, xFactor, yFactor);
    if (key == 0 || !detectController())
        return false;
    return sendPlainBytes(keyBytes(key));
}

bool Protocol_Ruida::StopContinuousJog(char axis, int direction)
{
    // The stop must reach a moving axis: it needs the key, but neither a status answer nor an
    // idle controller (a jogging one reports itself running).
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    const int key = continuousJogKey(axis, direction, false, 1, 1);
    if (key == 0 || !detectController())
        return false;
    // True says that the stop packet was sent, not that the axis has come to rest.
    return sendPlainBytes(keyBytes(key));
}
