// TopWisdom step jogs, the pause/resume toggle and stop, and the frame.

#include "laser/dsp/Protocol_Topwisdom.h"

#include "laser/connections/ConnectionLease.h"
#include "laser/dsp/DspFrameRoute.h"
#include "laser/dsp/DspPacket.h"
#include "planning/JobSetup.h"

namespace {

constexpr uint8_t kSpeedCommand = 0xC5;
constexpr uint8_t kSpeedMove = 0x02;
constexpr uint8_t kPowerRecord = 0xC0;
// The power and output records of the job format, all sent as 0: minimum, maximum power and
// the two outputs.
constexpr uint8_t kPowerRecordKinds[] = {0x01, 0x02, 0x08, 0x03};
constexpr char kMoveToCommand = char(0x85);
constexpr int kToggleCommand = 0xCE;
constexpr int kStopCommand = 0xD101;

// The move speed and the zero power records every motion packet starts with.
QByteArray motionPacket(float speed)
{
    QByteArray packet(kDspPacketHeadSize, '\0');
    packet.append(char(kSpeedCommand)).append(char(kSpeedMove));
    appendAbs7(dspMicrometres(speed), packet);
    for (const uint8_t kind : kPowerRecordKinds)
        packet.append(char(kPowerRecord)).append(char(kind)).append('\0').append('\0');
    return packet;
}

} // namespace

bool Protocol_Topwisdom::JogXY(float x, float y, float speed, float, int jogOriginType)
{
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    if (jogOriginType == 0) {
        // The controller moves only to a point: a distance is added to where the head is.
        OptionalFloat hx, hy;
        if (!GetPositionXY(hx, hy) || !hx.valid || !hy.valid)
            return false;
        x += hx.value;
        y += hy.value;
    }
    QByteArray packet = motionPacket(speed);
    packet.append(kMoveToCommand);
    appendAbs7(dspMicrometres(x), packet);
    appendAbs7(dspMicrometres(y), packet);
    xorTopWisdomPacket(*this, packet);
    // The packet ends in a move, which the controller answers as it answers sendMoveTo.
    const bool wasLong = longAck;
    longAck = true;
    QByteArray reply;
    const bool ok = transact(packet, reply, kMoveReplySize);
    longAck = wasLong;
    return ok;
}

bool Protocol_Topwisdom::Pause()
{
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    return sendByteCommand(kToggleCommand);
}

bool Protocol_Topwisdom::Resume(bool)
{
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    return sendByteCommand(kToggleCommand);
}

bool Protocol_Topwisdom::Stop()
{
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    return sendShortCommand(kStopCommand);
}

bool Protocol_Topwisdom::ShowTightFrame(const QList<Point2> &outline, const JobSetup &jobSetup,
                                        float speed, float, bool, bool)
{
    if (outline.isEmpty())
        return false;
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    OptionalFloat hx, hy;
    if (!GetPositionXY(hx, hy) || !hx.valid || !hy.valid)
        return false;
    frameStartX = dspMicrometres(hx.value);
    frameStartY = dspMicrometres(hy.value);
    float origin[2] = {0.0f, 0.0f};
    if (jobSetup.startFrom == JobSetup::StartFromUserOrigin && !GetUserOrigin(origin))
        return false;
    const Point2 head(hx.value, hy.value);
    const Point2 shift = dspFrameShift(jobSetup.startFrom, head, Point2(origin[0], origin[1]),
                                       Point2(jobSetup.originX, jobSetup.originY));
    const QList<Point2> route = dspFrameRoute(outline, shift, head);

    QByteArray packet = motionPacket(speed);
    xorTopWisdomPacket(*this, packet);
    QByteArray reply;
    if (!transact(packet, reply, 0))
        return false;
    for (const Point2 &p : route)
        if (!sendMoveTo(dspMicrometres(p.x), dspMicrometres(p.y)))
            return false;
    return sendMoveTo(frameStartX, frameStartY);
}
