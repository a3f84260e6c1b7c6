// Ruida step jogs of X/Y, Z and all three, pause, resume and stop of the running job, and the
// frame that traces a job's outline and brings the head back.

#include "laser/dsp/Protocol_Ruida.h"

#include "document/DeviceDefinition.h"
#include "laser/ProtocolPrompts.h"
#include "laser/TrackedPosition.h"
#include "laser/connections/ConnectionLease.h"
#include "laser/dsp/DspFrameRoute.h"
#include "laser/dsp/DspPacket.h"
#include "laser/dsp/DspWaitClock.h"
#include "planning/JobSetup.h"

#include <QCoreApplication>
#include <QDebug>

#include <cmath>

namespace {

constexpr float kMicrometresPerMm = 1000.0f;
constexpr float kPowerScale = 163.83f; // percent to the 14-bit power value
constexpr int kModelKt332n = 17;

constexpr int kSpeedCode = 0xC902;
constexpr int kPower1MinCode = 0xC601;
constexpr int kPower1MaxCode = 0xC602;
constexpr int kPower2MinCode = 0xC621;
constexpr int kPower2MaxCode = 0xC622;
constexpr int kStopCode = 0xD801;
constexpr int kPauseCode = 0xD802;
constexpr int kResumeCode = 0xD803;

// D9 move codes: the axis byte, then the mode byte (00 absolute target, 02 relative distance).
constexpr int kMoveX = 0x0000;
constexpr int kMoveY = 0x0100;
constexpr int kMoveZ = 0x0200;
constexpr int kMoveU = 0x0300; // the Z of the KT332N
constexpr int kMoveXY = 0x1000;
constexpr int kRelativeMode = 0x02;
constexpr uint8_t kAxisCommand = 0xD9;

// The frame's end wait lasts while either bit is set: running, or still framing.
constexpr int32_t kFrameBusyBits = Protocol_Ruida::kStatusRunning | Protocol_Ruida::kStatusFraming;

constexpr uint16_t kRotaryFlagsRegister = 0x0226;
constexpr uint16_t kXPositionRegister = 0x0421;
constexpr uint16_t kYPositionRegister = 0x0431;
constexpr uint16_t kXOriginRegister = 0x0424;
constexpr uint16_t kYOriginRegister = 0x0434;

int motionPower(float percent)
{
    // No lower limit here: a jog or frame at 0 % keeps the beam off.
    return int(std::lround(double(percent) * kPowerScale));
}

bool isAbsolute(int jogOriginType)
{
    return jogOriginType != 0; // 0: a relative jog
}

int moveCode(int axis, bool absolute)
{
    return absolute ? axis : axis | kRelativeMode;
}

QString label(const char *text)
{
    return QCoreApplication::translate("RuidaProtocol", text);
}

} // namespace

bool Protocol_Ruida::JogXY(float x, float y, float speed, float power, int jogOriginType)
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    if (!checkIdle())
        return false;
    const int p = motionPower(power);
    if (!sendCommandAbs(kSpeedCode, dspMicrometres(speed)) || !sendCommandShort(kPower1MinCode, p)
        || !sendCommandShort(kPower2MinCode, p))
        return false;
    const bool absolute = isAbsolute(jogOriginType);
    if (combinedXYMoves) {
        if (!sendAxisMoveXY(moveCode(kMoveXY, absolute), dspMicrometres(x), dspMicrometres(y)))
            return false;
        updateTrackedPositionXY(AxisPosition(x, y), absolute, this);
        return true;
    }
    if (!sendAxisMove(moveCode(kMoveX, absolute), dspMicrometres(x)))
        return false;
    updateTrackedPositionX(x, absolute, this);
    if (!sendAxisMove(moveCode(kMoveY, absolute), dspMicrometres(y)))
        return false;
    updateTrackedPositionY(y, absolute, this);
    return true;
}

bool Protocol_Ruida::JogZ(float z, float speed, float power, int jogOriginType)
{
    // The single-axis move of moveSingleAxis, with its axis chosen after checkIdle: the model
    // (the KT332N moves Z as its fourth axis) is the one that detection found.
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    if (!checkIdle())
        return false;
    const bool absolute = isAbsolute(jogOriginType);
    const bool onU = m_modelIndex == kModelKt332n;
    const int p = motionPower(power);
    if (!sendCommandAbs(kSpeedCode, dspMicrometres(speed)) || !sendCommandShort(kPower1MinCode, p)
        || !sendCommandShort(kPower2MinCode, p)
        || !sendAxisMove(moveCode(onU ? kMoveU : kMoveZ, absolute), dspMicrometres(z)))
        return false;
    if (onU)
        updateTrackedPositionZ(z, absolute, this);
    else
        updateTrackedPositionZAxis(z, absolute, this);
    return true;
}

bool Protocol_Ruida::JogXYZ(float x, float y, float z, float xySpeed, float zSpeed, float power,
                            int jogOriginType)
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    if (!checkIdle())
        return false;
    const int p = motionPower(power);
    if (!sendCommandAbs(kSpeedCode, dspMicrometres(xySpeed))
        || !sendCommandShort(kPower1MinCode, p) || !sendCommandShort(kPower2MinCode, p))
        return false;
    const bool absolute = isAbsolute(jogOriginType);
    // The X/Y move and the Z speed travel in one packet, so Z starts at its own speed.
    QByteArray packet(kDspPacketHeadSize, '\0');
    packet.append(char(kAxisCommand));
    appendWord(moveCode(kMoveXY, absolute), packet);
    appendAbs(dspMicrometres(x), packet);
    appendAbs(dspMicrometres(y), packet);
    appendWord(kSpeedCode, packet);
    appendAbs(dspMicrometres(zSpeed), packet);
    scrambleRuidaPacket(*this, packet);
    if (!sendPacket(packet))
        return false;
    updateTrackedPositionXY(AxisPosition(x, y), absolute, this);
    const bool onU = m_modelIndex == kModelKt332n;
    if (!sendAxisMove(moveCode(onU ? kMoveU : kMoveZ, absolute), dspMicrometres(z)))
        return false;
    if (onU)
        updateTrackedPositionZ(z, absolute, this);
    else
        updateTrackedPositionZAxis(z, absolute, this);
    return true;
}

namespace {

enum class RunCommand { Pause, Resume, Stop };

} // namespace

// Pause and resume go only where the status word says they apply. Stop is sent unless a
// status answered "no job running": a status read that failed (one of its six register reads
// unanswered) must not leave a running job and its laser going.
static bool sendRunCommand(Protocol_Ruida &ruida, RunCommand command)
{
    if (!ruida.detectController())
        return false;
    int32_t status = 0;
    const bool read = ruida.readStatus(status);
    const bool running = status & Protocol_Ruida::kStatusRunning;
    const bool paused = status & Protocol_Ruida::kStatusPaused;
    int code = 0;
    switch (command) {
    case RunCommand::Pause:
        if (!read || !running || paused)
            return false;
        code = kPauseCode;
        break;
    case RunCommand::Resume:
        if (!read || !running || !paused)
            return false;
        code = kResumeCode;
        break;
    case RunCommand::Stop:
        if (read && !running)
            return false;
        if (!read)
            qWarning().noquote() << "Ruida: status unread, sending the stop anyway";
        code = kStopCode;
        break;
    }
    if (!ruida.detectController())
        return false;
    return ruida.sendShortCommand(code);
}

bool Protocol_Ruida::Pause()
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    return sendRunCommand(*this, RunCommand::Pause);
}

bool Protocol_Ruida::Resume(bool)
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    return sendRunCommand(*this, RunCommand::Resume);
}

bool Protocol_Ruida::Stop()
{
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    return sendRunCommand(*this, RunCommand::Stop);
}

bool Protocol_Ruida::ShowTightFrame(const QList<Point2> &outline, const JobSetup &jobSetup,
                                    float speed, float power, bool, bool wait)
{
    if (outline.isEmpty())
        return false;
    ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
    int32_t status = 0;
    if (!detectController() || !readStatus(status))
        return false;
    qDebug().noquote() << "Pre-frame state:" << QString::number(uint32_t(status), 16);
    if (status & kStatusRunning)
        return false;
    int32_t unused = 0;
    if (isRotaryOnAxis3() && !readMemoryValue(kRotaryFlagsRegister, unused))
        return false;

    int32_t headX = 0, headY = 0;
    if (!readMemoryValue(kXPositionRegister, headX) || !readMemoryValue(kYPositionRegister, headY))
        return false;
    frameStartX = headX;
    frameStartY = headY;
    const Point2 head(float(headX) / kMicrometresPerMm, float(headY) / kMicrometresPerMm);
    Point2 userOrigin;
    if (jobSetup.startFrom == JobSetup::StartFromUserOrigin) {
        int32_t originX = 0, originY = 0;
        if (!readMemoryValue(kXOriginRegister, originX)
            || !readMemoryValue(kYOriginRegister, originY))
            return false;
        userOrigin = Point2(float(originX) / kMicrometresPerMm, float(originY) / kMicrometresPerMm);
    }
    const Point2 shift = dspFrameShift(jobSetup.startFrom, head, userOrigin,
                                       Point2(jobSetup.originX, jobSetup.originY));
    const QList<Point2> route = dspFrameRoute(outline, shift, head);

    const DeviceDefinition *dev = device();
    if (FrameBoundsCheck && dev) {
        bool outside = false;
        for (const Point2 &p : route)
            outside = outside || p.x < 0.0f || p.y < 0.0f || p.x > dev->Width || p.y > dev->Height;
        if (outside
            && !protocolMessageBox(label("Out of bounds"),
                                   label("Running this frame might exceed the bounds of your "
                                         "machine - are you sure?"),
                                   true, false))
            return true; // declined: nothing moved
    }

    const int p = motionPower(power);
    if (!sendCommandAbs(kSpeedCode, 0))
        return false;
    for (const int code : {kPower1MinCode, kPower1MaxCode, kPower2MinCode, kPower2MaxCode})
        if (!sendCommandShort(code, p))
            return false;

    int32_t lastX = frameStartX, lastY = frameStartY;
    // Only the axes that change are sent; each acknowledged move is told to the tracker.
    auto moveTo = [&](int32_t x, int32_t y) {
        if (combinedXYMoves) {
            if (x == lastX && y == lastY)
                return true;
            if (!sendAxisMoveXY(kMoveXY, x, y))
                return false;
            updateTrackedPositionXY(AxisPosition(float(x) / kMicrometresPerMm,
                                                 float(y) / kMicrometresPerMm),
                                    true, this);
        } else {
            if (x != lastX) {
                if (!sendAxisMove(kMoveX, x))
                    return false;
                updateTrackedPositionX(float(x) / kMicrometresPerMm, true, this);
            }
            if (y != lastY) {
                if (!sendAxisMove(kMoveY, y))
                    return false;
                updateTrackedPositionY(float(y) / kMicrometresPerMm, true, this);
            }
        }
        lastX = x;
        lastY = y;
        return true;
    };
    // The approach to the outline runs at speed value 0 (the controller's own move speed),
    // the outline at the frame speed, the return at 0 again.
    for (qsizetype i = 0; i < route.size(); ++i) {
        if (!moveTo(dspMicrometres(route[i].x), dspMicrometres(route[i].y)))
            return false;
        if (i == 0 && !sendCommandAbs(kSpeedCode, dspMicrometres(speed)))
            return false;
    }
    if (!sendCommandAbs(kSpeedCode, 0) || !moveTo(frameStartX, frameStartY))
        return false;
    if (!wait)
        return true;

    DspWaitClock &clock = frameClock();
    const int64_t started = clock.nowMs();
    clock.sleepMs(kFrameWaitFirstMs);
    if (!readStatusWord(status))
        return false;
    while (IsConnected() && (status & kFrameBusyBits)
           && clock.nowMs() - started < kFrameWaitLimitMs) {
        clock.sleepMs(kFrameWaitPollMs);
        if (!readStatusWord(status))
            return false;
    }
    return true;
}
