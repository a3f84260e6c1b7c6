// The immediate machine commands of the G-code family: step and absolute jogs, GRBL "$J="
// jogs, the held-button continuous jog, position queries, home, focus, zeroing, the real-time
// overrides, the user origin and finish position, and waiting for the head to reach a point.
// Every text is built on the calling (GUI) thread and handed to the worker: moves as a small
// job, queries and single commands through SendCommand.

#include "laser/gcode/Protocol_GCode.h"
#include "laser/gcode/Protocol_GCode_Thread.h"

#include "core/AppGlobals.h"
#include "core/LogHandler.h"
#include "core/MessageBoxes.h"
#include "core/ToolModel.h"
#include "document/DeviceDefinition.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace {

const QString kSupportsG53 = QStringLiteral("SupportsG53");
const QString kNegativeZ = QStringLiteral("NegativeZ");
const QString kUserOriginX = QStringLiteral("UserOriginX");
const QString kUserOriginY = QStringLiteral("UserOriginY");
const QString kUserFinishX = QStringLiteral("UserFinishX");
const QString kUserFinishY = QStringLiteral("UserFinishY");
const QString kEnableUserFinish = QStringLiteral("EnableUserFinish");

// Jog origin types.
constexpr int kJogRelative = 0;
constexpr int kJogMachine = 1; // OT_MACHINE
constexpr int kJogWorkpiece = 2; // OT_WORKPIECE

// Display unit kinds from this one on show inches: the texts switch to G20.
constexpr int kFirstInchKind = 2;
constexpr int kMmPlaces = 3;
constexpr int kInchPlaces = 4;
constexpr int kContinuousMmPlaces = 2;
constexpr int kAPlaces = 3;
constexpr float kMmPerInch = 25.4f;

// Flag of SendJob that marks a small job (a jog, a zeroing or a frame).
constexpr int kSmallJob = 1;

// A continuous jog aims this far and is cancelled on release.
constexpr float kContinuousJogReach = 10000.0f; // mm
constexpr char kJogCancel = '\x85';
// GRBL's maximum rates of X, Y and Z (mm/min).
constexpr int kMaxRateX = 110;
constexpr int kMaxRateY = 111;
constexpr int kMaxRateZ = 112;
// The release of a held button waits this long for the jog line to be answered before it
// sends the cancel, the bound of the command path's own wait for the worker.
constexpr int kCancelWaitMs = 1000;
constexpr int kCancelPollMs = 2;

constexpr int kWaitPollMs = 50;

// GRBL real-time override bytes by step code.
constexpr char kFeedReset = '\x90', kFeedPlus10 = '\x91', kFeedMinus10 = '\x92',
               kFeedPlus1 = '\x93', kFeedMinus1 = '\x94';
constexpr char kPowerReset = '\x99', kPowerPlus10 = '\x9A', kPowerMinus10 = '\x9B',
               kPowerPlus1 = '\x9C', kPowerMinus1 = '\x9D';

bool inchUnits()
{
    return Protocol_GCode_Base::outputUnitKind() >= kFirstInchKind;
}

float valueOrZero(const OptionalFloat &v)
{
    return v.valid ? v.value : 0.0f;
}

// A jog's feed and power, written only when it has a speed (0 is a rapid); `feedWord` is the
// F letter as the jog's line spaces it.
void appendJogFeedAndPower(Protocol_GCode &p, float speed, float power, const char *feedWord,
                           QByteArray &t)
{
    if (speed == 0.0f)
        return;
    t.append(feedWord);
    p.appendFeed(speed, t);
    t.append(" S");
    p.appendSValue(power, t);
}

// The end of a jog program: the program end where the firmware wants one, then the laser on
// when the jog asks for power.
void appendJogEnd(Protocol_GCode &p, float power, QByteArray &t)
{
    if (p.EndsProgramWithM2())
        t.append("M2\n");
    if (power != 0.0f)
        t.append(p.FireOnCommand(power));
}

} // namespace

// ---- Helpers ---------------------------------------------------------------------------------

bool Protocol_GCode_Base::supportsG53() const
{
    bool supported = true;
    if (m_device)
        m_device->getBool(kSupportsG53, supported);
    return supported;
}

void Protocol_GCode_Base::appendUnitsWord(QByteArray &out)
{
    if (inchUnits()) {
        out.append("G20 ");
        outDecimals = kInchPlaces;
    } else {
        out.append("G21 ");
        outDecimals = kMmPlaces;
    }
}

bool Protocol_GCode_Base::sendSmallJob(const QByteArray &text, bool log)
{
    if (numberError) {
        qWarning().noquote() << "GCode: a value of the move could not be written; nothing sent";
        return false;
    }
    if (log && fileLoggingOn.load())
        qDebug().noquote() << "GCode: jog" << QString::fromLatin1(text);
    return SendJob(text, QString(), kSmallJob) == kJobSent;
}

// ---- Generic jogs ------------------------------------------------------------------------------

bool Protocol_GCode::JogXY(float x, float y, float speed, float power, int jogOriginType)
{
    if (IsBusy() || !IsConnected())
        return false;
    if (SupportsGrblJog() && enableGrblJog)
        return grblJogXY(x, y, speed, jogOriginType);

    numberError = false;
    const float lf = outputLengthFactor();
    QByteArray t;
    appendUnitsWord(t);
    t.append('\n');
    if (jogOriginType == kJogWorkpiece)
        t.append("G54\nG90");
    else if (jogOriginType == kJogMachine)
        t.append("G90");
    else if (jogOriginType == kJogRelative)
        t.append("G91");
    t.append('\n');
    if (jogOriginType == kJogMachine && supportsG53())
        t.append("G53");
    t.append(speed == 0.0f ? "G0 " : "G1 ");
    t.append(' ').append(axisLetterX);
    appendNumber(x * lf * axisSign, outDecimals, t);
    t.append(' ').append(axisLetterY);
    appendNumber(y * lf * axisSign, outDecimals, t);
    appendJogFeedAndPower(*this, speed, power, " F", t);
    t.append('\n');
    if (jogOriginType == kJogMachine)
        t.append("G90\n");
    appendJogEnd(*this, power, t);
    return sendSmallJob(t, true);
}

bool Protocol_GCode::JogZ(float z, float speed, float power, int jogOriginType)
{
    if (IsBusy() || !IsConnected())
        return false;
    if (SupportsGrblJog() && enableGrblJog)
        return grblJogZA(z, 0.0f, speed, jogOriginType);

    if (m_device)
        m_device->getBool(kNegativeZ, negativeZ);
    numberError = false;
    QByteArray t;
    appendUnitsWord(t);
    t.append('\n');
    if (jogOriginType == kJogMachine || jogOriginType == kJogWorkpiece) {
        t.append("G90\n");
        if (jogOriginType == kJogMachine && supportsG53())
            t.append("G53");
        else if (jogOriginType == kJogWorkpiece)
            t.append("G54");
    } else {
        t.append("G91\n");
    }
    t.append(speed == 0.0f ? "G0 " : "G1 ");
    t.append("Z ");
    appendNumber(z * outputLengthFactor() * (negativeZ ? -1.0f : 1.0f), outDecimals, t);
    appendJogFeedAndPower(*this, speed, power, "F", t);
    t.append("\nG90\n");
    appendJogEnd(*this, power, t);
    return sendSmallJob(t, true);
}

bool Protocol_GCode::JogA(float a, float speed, float power, int jogOriginType)
{
    if (IsBusy() || !IsConnected())
        return false;
    if (SupportsGrblJog() && enableGrblJog)
        return grblJogZA(0.0f, a, speed, jogOriginType, true);

    numberError = false;
    QByteArray t;
    // The A axis turns in its own units; the units word stays metric.
    t.append("G21 ");
    outDecimals = kMmPlaces;
    if (jogOriginType == kJogWorkpiece) {
        t.append("G54\nG90 ");
    } else if (jogOriginType == kJogMachine) {
        if (supportsG53())
            t.append("G53");
        t.append("G90 ");
    } else if (jogOriginType == kJogRelative) {
        t.append("G91 ");
    }
    t.append(speed == 0.0f ? "G0 " : "G1 ");
    t.append(" A");
    appendNumber(a * outputLengthFactor(), kAPlaces, t);
    appendJogFeedAndPower(*this, speed, power, "F", t);
    t.append("\nG90\n");
    appendJogEnd(*this, power, t);
    return sendSmallJob(t, true);
}

bool Protocol_GCode::JogXYZ(float x, float y, float z, float xySpeed, float zSpeed, float power,
                            int jogOriginType)
{
    if (IsBusy() || !IsConnected())
        return false;

    numberError = false;
    const float lf = outputLengthFactor();
    const bool g53 = jogOriginType == kJogMachine && supportsG53();
    QByteArray t;
    appendUnitsWord(t);
    if (jogOriginType == kJogWorkpiece)
        t.append("G54\n");
    if (jogOriginType == kJogMachine || jogOriginType == kJogWorkpiece)
        t.append("G90\n");
    else
        t.append("G91\n");

    if (g53)
        t.append("G53");
    t.append(xySpeed == 0.0f ? "G0 " : "G1 ");
    t.append(' ').append(axisLetterX);
    appendNumber(x * lf * axisSign, outDecimals, t);
    t.append(' ').append(axisLetterY);
    appendNumber(y * lf * axisSign, outDecimals, t);
    if (xySpeed != 0.0f) {
        t.append(" F");
        appendFeed(xySpeed, t);
    }
    if (power != 0.0f) {
        t.append(" S");
        appendSValue(power, t);
    }
    t.append('\n');

    if (g53)
        t.append("G53");
    t.append(zSpeed == 0.0f ? "G0 " : "G1 ");
    t.append(" Z");
    appendNumber(z * lf, outDecimals, t);
    if (zSpeed != 0.0f) {
        t.append(" F");
        appendFeed(zSpeed, t);
    }
    t.append("\nG90\n");
    appendJogEnd(*this, power, t);
    return sendSmallJob(t, true);
}

// ---- GRBL "$J=" jogs ---------------------------------------------------------------------------

bool Protocol_GCode_Base::grblJogXY(float x, float y, float speed, int jogOriginType)
{
    if (IsBusy() || !IsConnected())
        return false;
    numberError = false;
    const float lf = outputLengthFactor();
    QByteArray t("$J=");
    if (jogOriginType == kJogRelative)
        t.append("G91");
    else if (jogOriginType == kJogMachine)
        t.append("G53G90");
    else if (jogOriginType == kJogWorkpiece)
        t.append("G90");
    appendUnitsWord(t);
    t.append(' ').append(axisLetterX);
    appendNumber(x * lf * axisSign, outDecimals, t);
    t.append(' ').append(axisLetterY);
    appendNumber(y * lf * axisSign, outDecimals, t);
    if (speed == 0.0f) {
        float rate = 0.0f;
        reportedSetting(kMaxRateX, rate);
        speed = rate;
    }
    t.append(" F");
    appendFeed(speed, t);
    return sendSmallJob(t, false);
}

bool Protocol_GCode_Base::grblJogZA(float z, float a, float speed, int machine, bool aJog)
{
    if (IsBusy() || !IsConnected())
        return false;
    numberError = false;
    const float lf = outputLengthFactor();
    QByteArray t("$J=");
    t.append(machine != 0 ? "G53G90" : "G91");
    appendUnitsWord(t);
    // An A jog in machine coordinates leaves Z alone: there a Z word would be a target, not
    // a distance.
    if (!(aJog && machine != 0)) {
        t.append(" Z");
        appendNumber(z * lf, outDecimals, t);
    }
    if (a != 0.0f || aJog) {
        t.append(" A");
        appendNumber(a * lf, outDecimals, t);
    }
    if (speed == 0.0f) {
        float rate = 0.0f;
        reportedSetting(kMaxRateZ, rate);
        speed = rate;
    }
    t.append(" F");
    appendFeed(speed, t);
    qDebug().noquote() << "GCode: jog" << QString::fromLatin1(t);
    return sendSmallJob(t, false);
}

// ---- Continuous jog ----------------------------------------------------------------------------

bool Protocol_GCode_Base::StartContinuousJog(char axis, int direction, float speed)
{
    numberError = false;
    QByteArray t("$J=");
    if (inchUnits()) {
        t.append("G20 ");
        outDecimals = kInchPlaces;
    } else {
        t.append("G21 ");
        outDecimals = kContinuousMmPlaces;
    }
    t.append("G53G90 ");

    float target = static_cast<float>(direction) * axisSign * kContinuousJogReach;
    const float width = m_device ? m_device->Width : 0.0f;
    const float height = m_device ? m_device->Height : 0.0f;
    // A negative workspace lies at -size..0 of the machine's coordinates.
    auto clampTo = [this](float value, float size) {
        return negativeWorkspace ? std::clamp(value, -size, 0.0f) : std::clamp(value, 0.0f, size);
    };
    int rateSetting = 0;
    char letter = axis;
    if (axis == 'X') {
        letter = axisLetterX;
        target = clampTo(target, width);
        rateSetting = kMaxRateX;
    } else if (axis == 'Y') {
        letter = axisLetterY;
        target = clampTo(target, height);
        rateSetting = kMaxRateY;
    } else if (axis == 'Z') {
        rateSetting = kMaxRateZ;
    }
    if (speed == 0.0f && rateSetting != 0) {
        float rate = 0.0f;
        reportedSetting(rateSetting, rate);
        speed = rate / appGlobals.deviceUnits.speedFactor;
    }
    if (inchUnits())
        target /= kMmPerInch;
    t.append(letter);
    appendNumber(target, outDecimals, t);
    t.append(" F");
    appendFeed(speed, t);
    t.append('\n');

    continuousJogActive = true;
    if (numberError)
        qWarning().noquote() << "GCode: a value of the jog could not be written; nothing sent";
    else
        SendCommand(t, false);
    return true;
}

bool Protocol_GCode_Base::StopContinuousJog(char)
{
    if (!continuousJogActive)
        return true;
    continuousJogActive = false;
    // A short tap releases the button while the worker still waits for the jog line's reply;
    // the cancel waits for it rather than being refused, or the jog would run to the bed edge.
    QElapsedTimer waited;
    waited.start();
    while (IsBusy() && IsConnected() && waited.elapsed() < kCancelWaitMs)
        QThread::msleep(kCancelPollMs);
    QByteArray cancel;
    cancel.append(kJogCancel).append('\n');
    if (!SendCommand(cancel, false)) {
        qWarning().noquote() << "GCode: the jog cancel could not be sent";
        return false;
    }
    return true;
}

// ---- Positions, home, focus --------------------------------------------------------------------

bool Protocol_GCode_Base::GetPosition(OptionalFloat &x, OptionalFloat &y, OptionalFloat &z,
                                      OptionalFloat &u)
{
    if (IsBusy() || !IsConnected())
        return false;
    if (!SendCommand(PositionQueryCommand(), true))
        return false;
    const AxisPosition p = appGlobals.toolModel.state()->positionOf(PositionSpace::Work);
    x.value = valueOrZero(p.x);
    x.valid = true;
    y.value = valueOrZero(p.y);
    y.valid = true;
    z = p.z;
    u = p.u;
    return true;
}

bool Protocol_GCode_Base::Home()
{
    if (IsBusy() || !IsConnected())
        return false;
    const QByteArray text = HomeCommand();
    if (text.isEmpty())
        return false;
    if (!SendCommand(text, false))
        return false;
    uint64_t sequence = 0;
    {
        QMutexLocker lock(&requestLock);
        sequence = requestSequence;
    }
    // A homing cycle is answered when it is over, which may be long after this wait; a
    // controller that cannot home (homing off, locked by a door) refuses at once.
    return awaitAnswer(sequence, text) != CommandAnswer::Refused;
}

bool Protocol_GCode_Base::AutoFocus()
{
    if (IsBusy() || !IsConnected())
        return false;
    ApplyZFocusOffset();
    const QByteArray text = ZProbeCommand();
    if (text.isEmpty())
        return false;
    return SendCommand(text, false);
}

// ---- Overrides ---------------------------------------------------------------------------------

namespace {

char overrideByte(int code, bool feed)
{
    switch (code) {
    case 0:
        return feed ? kFeedReset : kPowerReset;
    case 2:
        return feed ? kFeedPlus10 : kPowerPlus10;
    case -2:
        return feed ? kFeedMinus10 : kPowerMinus10;
    case 1:
        return feed ? kFeedPlus1 : kPowerPlus1;
    case -1:
        return feed ? kFeedMinus1 : kPowerMinus1;
    default:
        return 0;
    }
}

} // namespace

bool Protocol_GCode_Base::queueOverride(int code, bool feed)
{
    if (!IsGrbl() || !workerThread)
        return false;
    const char byte = overrideByte(code, feed);
    if (byte == 0)
        return false;
    QMutexLocker lock(&workerThread->realtimeLock);
    workerThread->realtimeQueue.append(byte);
    return true;
}

bool Protocol_GCode_Base::OverrideSpeed(int code)
{
    return queueOverride(code, true);
}

bool Protocol_GCode_Base::OverridePower(int code)
{
    return queueOverride(code, false);
}

// ---- User origin and finish position -----------------------------------------------------------

bool Protocol_GCode_Base::SetUserOrigin(int space)
{
    if (IsBusy() || !IsConnected())
        return false;
    // The position is read once the query was answered, so it is the head's position now.
    if (!SendCommand(PositionQueryCommand(), true))
        return false;
    const AxisPosition p = appGlobals.toolModel.state()->positionOf(space);
    userOriginX = valueOrZero(p.x);
    userOriginY = valueOrZero(p.y);
    if (m_device) {
        m_device->setFloat(kUserOriginX, userOriginX);
        m_device->setFloat(kUserOriginY, userOriginY);
    }
    return true;
}

bool Protocol_GCode_Base::ClearUserOrigin()
{
    userOriginX = 0.0f;
    userOriginY = 0.0f;
    if (m_device) {
        m_device->setFloat(kUserOriginX, 0.0f);
        m_device->setFloat(kUserOriginY, 0.0f);
    }
    return true;
}

bool Protocol_GCode_Base::storeFinishPosition(float x, float y)
{
    const float width = m_device ? m_device->Width : 0.0f;
    const float height = m_device ? m_device->Height : 0.0f;
    if (x < 0.0f || x > width || y < 0.0f || y > height) {
        const QString text =
            tr("The current position (%1 x, %2 y) is outside the workspace.  Are you sure?")
                .arg(QString::number(x), QString::number(y));
        if (!MessageBoxes::installed().showWarningMessage(tr("Coordinate out of bounds"), text,
                                                          true, false))
            return false;
    }
    userFinishX = x;
    userFinishY = y;
    enableUserFinish = true;
    if (m_device) {
        m_device->setBool(kEnableUserFinish, true);
        m_device->setFloat(kUserFinishX, x);
        m_device->setFloat(kUserFinishY, y);
    }
    return true;
}

bool Protocol_GCode_Base::SetFinishPosition()
{
    if (IsBusy() || !IsConnected())
        return false;
    if (!SendCommand(PositionQueryCommand(), true))
        return false;
    const AxisPosition p = appGlobals.toolModel.state()->positionOf(PositionSpace::Machine);
    const float x = valueOrZero(p.x);
    const float y = valueOrZero(p.y);
    return storeFinishPosition(x, y);
}

// ---- Waiting for the head ----------------------------------------------------------------------

bool Protocol_GCode::waitForPosition(Point2 target, float tolerance, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (!IsConnected() || timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(kWaitPollMs);
        OptionalFloat x, y;
        if (!IsBusy() && GetPositionXY(x, y) && std::fabs(x.value - target.x) < tolerance
            && std::fabs(y.value - target.y) < tolerance)
            break;
    }
    qDebug().noquote() << "GCode: Reached position!";
    return true;
}
