#include "laser/gcode/Protocol_XTool.h"

#include "core/AppGlobals.h"
#include "core/LogHandler.h"
#include "core/ToolModel.h"
#include "document/DeviceDefinition.h"
#include "laser/connections/Connection_Serial.h"
#include "laser/gcode/Protocol_GCode_Thread_XTool.h"
#include "planning/JobSetup.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>

#include <cmath>

namespace {

const QString kUserOriginX = QStringLiteral("UserOriginX");
const QString kUserOriginY = QStringLiteral("UserOriginY");
const QString kEnableUserFinish = QStringLiteral("EnableUserFinish");
const QString kUserFinishX = QStringLiteral("UserFinishX");
const QString kUserFinishY = QStringLiteral("UserFinishY");
const QString kSkipWhiteFlag = QStringLiteral("SkipWhiteFlag");
const QString kSkipWhiteSpeed = QStringLiteral("SkipWhiteSpeed");
const QString kUseG0ForOverscan = QStringLiteral("UseG0ForOverscan");
const QString kEnableGrblJCommand = QStringLiteral("EnableGrblJCommand");
const QString kForceSValueOutput = QStringLiteral("ForceSValueOutput");
const QString kOptimizeZ = QStringLiteral("OptimizeZ");
const QString kTransferMode = QStringLiteral("TransferMode");
const QString kAirAssistM7 = QStringLiteral("AirAssistM7");
const QString kNegativeZ = QStringLiteral("NegativeZ");

constexpr int32_t kXToolBaudRate = 230400;
// S = power % x 10: the machine reads S0 to S1000.
constexpr float kXToolSScale = 1000.0f;
constexpr double kXToolStartZ = 100.0;
constexpr int32_t kXToolBufferBytes = 128;
constexpr float kDefaultRotaryCircumference = 100.0f; // mm
constexpr int kMmPlaces = 3;
constexpr int kJogFeedPlaces = 2;
constexpr int kFirePlaces = 1;
constexpr float kSecondsPerMinute = 60.0f;
constexpr float kPercent = 100.0f;

// Flag of SendJob that marks a small program (a jog or a frame).
constexpr int kSmallJob = 1;
// Jog origin type 0 moves by the given distances; every other type goes to them.
constexpr int kJogRelative = 0;

// The frame: the head counts as on its first point within this distance (mm); a waiting frame
// gives the machine a moment to take the program before it polls the busy state.
constexpr float kOnFirstPointTol = 0.1f;
constexpr int kFrameSettleMs = 500;
constexpr int kFramePollMs = 100;

float valueOrZero(const OptionalFloat &v)
{
    return v.valid ? v.value : 0.0f;
}

} // namespace

Protocol_XTool::Protocol_XTool(DeviceDefinition *device)
    : Protocol_GCode_Base(device)
{
    baudRate = kXToolBaudRate;
    enableDTR = false;
    targetBufferSize = kXToolBufferBytes;
    sScale = kXToolSScale;
    outDecimals = kMmPlaces;
    sDecimals = 1;
    stripLeadingZero = false;
    omitRepeatedMotion = false;
    constantPower = false;
    laserMode = 1;
    currentX = 0.0;
    currentY = 0.0;
    currentZ = kXToolStartZ;
    lastFeed = 1.0f;
    lastPower = -1.0f;
    motionMode = 0;
    relativeMode = false;
    relativeZ = true;
    rotaryOn = false;
    rotaryLetter = 'Y';
    rotaryScale = 1.0f;
    rotaryCircumference = kDefaultRotaryCircumference;
    negativeZ = false;
    userOriginX = userOriginY = 0.0f;
    userFinishX = userFinishY = 0.0f;
    enableUserFinish = true;
}

// The worker calls this driver's virtuals, so it stops while the driver is still whole.
Protocol_XTool::~Protocol_XTool()
{
    stopWorker();
}

// ---- Set-up ---------------------------------------------------------------------------------

void Protocol_XTool::LoadSettings()
{
    // Only these keys: the machine has no clustering, its S scale is fixed, and its output is
    // always X and Y in millimetres, unswapped and unsigned.
    DeviceDefinition *device = m_device;
    skipWhite = false;
    skipWhiteSpeed = 0.0f;
    useG0ForOverscan = false;
    optimizeZ = false;
    if (device) {
        device->getFloat(kUserOriginX, userOriginX);
        device->getFloat(kUserOriginY, userOriginY);
        device->getBool(kEnableUserFinish, enableUserFinish);
        device->getFloat(kUserFinishX, userFinishX);
        device->getFloat(kUserFinishY, userFinishY);
        device->getBool(kSkipWhiteFlag, skipWhite);
        device->getFloat(kSkipWhiteSpeed, skipWhiteSpeed);
        device->getBool(kUseG0ForOverscan, useG0ForOverscan);
        device->getBool(kEnableGrblJCommand, enableGrblJog);
        device->getBool(kForceSValueOutput, forceSValue);
        device->getBool(kOptimizeZ, optimizeZ);
        homeOnStartup = device->HomeOnStartup;
        int32_t mode = 0;
        transferMode = device->getInt(kTransferMode, mode) && mode != 0;
    }
    whiteAsG0 = skipWhite && skipWhiteSpeed == 0.0f;
}

void Protocol_XTool::readConnectionSettings()
{
    readBaudRateSetting();
    readDtrSetting();
}

void Protocol_XTool::setUpSerialPort(Connection_Serial &serial)
{
    serial.baudRate = baudRate;
    serial.enableDTR = enableDTR;
    serial.setTextBased(true);
}

bool Protocol_XTool::Initialize()
{
    LoadSettings();
    if (!m_connection)
        return false;
    if (workerThread)
        return true; // one worker for the life of the driver
    auto *worker = new Protocol_GCode_Thread_XTool(this);
    worker->xToolDialect = true;
    workerThread = worker;
    workerThread->start(QThread::HighPriority);
    return true;
}

QString Protocol_XTool::GetName()
{
    return QStringLiteral("xTool");
}

// ---- Capabilities ---------------------------------------------------------------------------

bool Protocol_XTool::IsXTool()
{
    return true;
}

bool Protocol_XTool::UsesSScale()
{
    return false;
}

float Protocol_XTool::GetSScale()
{
    return sScale;
}

bool Protocol_XTool::SupportsConstantPower()
{
    return true;
}

bool Protocol_XTool::SupportsLaserFire()
{
    return true;
}

bool Protocol_XTool::SupportsAAxis()
{
    return false;
}

bool Protocol_XTool::SupportsMaterialHeight()
{
    return false;
}

bool Protocol_XTool::SupportsContinuousFrame()
{
    return false;
}

bool Protocol_XTool::ReportsInInches()
{
    return false;
}

QString Protocol_XTool::GetJobFileType()
{
    return QStringLiteral("GCode");
}

QString Protocol_XTool::GetJobFileFilter()
{
    return QStringLiteral("gc;g;gcode;txt;nc;ngc");
}

// ---- Command texts --------------------------------------------------------------------------

bool Protocol_XTool::reportedNameEndsWithS1() const
{
    return reportedName().endsWith(QLatin1String("S1"));
}

QByteArray Protocol_XTool::HomeCommand()
{
    return reportedNameEndsWithS1() ? QByteArrayLiteral("M111 S3\n") : QByteArrayLiteral("M28\n");
}

QByteArray Protocol_XTool::AbortCommand()
{
    return QByteArrayLiteral("M108\n");
}

QByteArray Protocol_XTool::LaserOffCommand(bool on, bool dynamic)
{
    if (!on)
        return QByteArrayLiteral("M5\nM9 S0 N0\n");
    return !constantPower && dynamic ? QByteArrayLiteral("M4\n") : QByteArrayLiteral("M3\n");
}

QByteArray Protocol_XTool::AirAssistCommand(bool on, const CutSetting *)
{
    if (!on)
        return QByteArrayLiteral("M15 S0\n");
    bool external = false;
    if (m_device)
        m_device->getBool(kAirAssistM7, external);
    return external ? QByteArrayLiteral("\n") : QByteArrayLiteral("M15 S4\n");
}

QByteArray Protocol_XTool::ZProbeCommand()
{
    return QByteArrayLiteral("G91\nG21\nG0 X-21.5 Y12.5\nG90\nM368\n");
}

QByteArray Protocol_XTool::StatusQueryCommand()
{
    return {};
}

QByteArray Protocol_XTool::FireOnCommand(float powerPercent)
{
    QByteArray out("M3\nG1 F100 S");
    appendNumber(powerPercent * sScale / kPercent, kFirePlaces, out);
    out.append('\n');
    return out;
}

QByteArray Protocol_XTool::FireOffCommand()
{
    return QByteArrayLiteral("S0\nG0\nM5\nM9 S0 N0\n");
}

// ---- Job state ------------------------------------------------------------------------------

bool Protocol_XTool::IsBusy()
{
    return workerThread
        && (workerThread->busy || workerThread->deviceWorking || workerThread->needsReset);
}

bool Protocol_XTool::Pause()
{
    if (!workerThread)
        return true;
    if (!workerThread->busy && !workerThread->deviceWorking)
        return false;
    workerThread->pauseRequest = true;
    return true;
}

bool Protocol_XTool::Resume(bool)
{
    if (workerThread)
        workerThread->pauseRequest = false;
    return true;
}

bool Protocol_XTool::Stop()
{
    if (!workerThread)
        return true;
    Protocol_GCode_Thread *worker = workerThread;
    {
        QMutexLocker lock(&requestLock);
        if (requestPending) {
            // Left and not yet taken: withdrawn whole, so nothing of it reaches the machine;
            // the stop still ends what the machine may be running.
            requestPending = false;
            requestIsJob = false;
            pendingText.clear();
            jobStreams.clear();
            lastReplyOk = false;
            ready = true;
            worker->abortSequence = requestSequence;
            worker->abortRequest = true;
            return true;
        }
        if (worker->busy || worker->deviceWorking) {
            worker->abortSequence = requestSequence;
            worker->abortRequest = true;
            return true;
        }
    }
    sendCommandWithTimeout(AbortCommand(), true);
    return true;
}

// ---- Positions and origins ------------------------------------------------------------------

bool Protocol_XTool::queryMachinePosition(const QByteArray &query, float &x, float &y)
{
    if (IsBusy() || !IsConnected())
        return false;
    if (!sendCommandWithTimeout(query, true))
        return false;
    const AxisPosition p = appGlobals.toolModel.state()->positionOf(PositionSpace::Machine);
    x = valueOrZero(p.x);
    y = valueOrZero(p.y);
    return true;
}

bool Protocol_XTool::GetPosition(OptionalFloat &x, OptionalFloat &y, OptionalFloat &z,
                                 OptionalFloat &u)
{
    if (IsBusy() || !IsConnected())
        return false;
    if (!sendCommandWithTimeout(PositionQueryCommand(), true))
        return false;
    const AxisPosition p = appGlobals.toolModel.state()->positionOf(PositionSpace::Machine);
    x.value = valueOrZero(p.x);
    x.valid = true;
    y.value = valueOrZero(p.y);
    y.valid = true;
    z = p.z;
    u = p.u;
    return true;
}

bool Protocol_XTool::SetUserOrigin()
{
    float x = 0.0f, y = 0.0f;
    if (!queryMachinePosition(PositionQueryCommand() + '\n', x, y))
        return false;
    userOriginX = x;
    userOriginY = y;
    if (m_device) {
        m_device->setFloat(kUserOriginX, x);
        m_device->setFloat(kUserOriginY, y);
    }
    return true;
}

bool Protocol_XTool::SetUserOrigin(int)
{
    return SetUserOrigin();
}

bool Protocol_XTool::SetFinishPosition()
{
    float x = 0.0f, y = 0.0f;
    if (!queryMachinePosition(QByteArrayLiteral("?\n"), x, y))
        return false;
    return storeFinishPosition(x, y);
}

// ---- Jogs -----------------------------------------------------------------------------------

namespace {

void appendJogMode(int jogOriginType, QByteArray &t)
{
    t.append(jogOriginType == kJogRelative ? "G91\n" : "G90\n");
}

// F in mm/min with two places and the S word, only for a move with a speed (0 is a rapid).
void appendJogFeedAndPower(Protocol_XTool &p, float speed, float power, const char *feedWord,
                           QByteArray &t)
{
    if (speed == 0.0f)
        return;
    t.append(feedWord);
    p.appendNumber(speed * kSecondsPerMinute, kJogFeedPlaces, t);
    t.append(" S");
    p.appendNumber(power / kPercent * p.sScale, p.sDecimals, t);
}

void appendXYJogLine(Protocol_XTool &p, float x, float y, float speed, float power, QByteArray &t)
{
    t.append(speed != 0.0f ? "G1 " : "G0 ");
    t.append(" X");
    p.appendNumber(x, kMmPlaces, t);
    t.append(" Y");
    p.appendNumber(y, kMmPlaces, t);
    appendJogFeedAndPower(p, speed, power, " F", t);
    t.append('\n');
}

} // namespace

bool Protocol_XTool::JogXY(float x, float y, float speed, float power, int jogOriginType)
{
    if (IsBusy() || !IsConnected())
        return false;
    numberError = false;
    QByteArray t("M17 S1\nM106 S1\nG21\n");
    appendJogMode(jogOriginType, t);
    appendXYJogLine(*this, x, y, speed, power, t);
    t.append("G90\nM18\n");
    return sendSmallJob(t, true);
}

bool Protocol_XTool::JogXYZ(float x, float y, float z, float xySpeed, float zSpeed, float power,
                            int jogOriginType)
{
    if (IsBusy() || !IsConnected())
        return false;
    numberError = false;
    QByteArray t("M17 S1\nM106 S1\nG21\nG54\n");
    appendJogMode(jogOriginType, t);
    appendXYJogLine(*this, x, y, xySpeed, power, t);
    t.append(zSpeed != 0.0f ? "G1 " : "G0 ");
    t.append(" Z");
    appendNumber(z, kMmPlaces, t);
    if (zSpeed != 0.0f) {
        t.append(" F");
        appendNumber(zSpeed * kSecondsPerMinute, kJogFeedPlaces, t);
    }
    t.append("\nG90\nM2\n");
    return sendSmallJob(t, true);
}

bool Protocol_XTool::JogZ(float z, float speed, float power, int jogOriginType)
{
    if (IsBusy() || !IsConnected())
        return false;
    if (m_device)
        m_device->getBool(kNegativeZ, negativeZ);
    numberError = false;
    QByteArray t("G21\nG54\n");
    appendJogMode(jogOriginType, t);
    t.append(speed != 0.0f ? "G1 " : "G0 ");
    t.append("Z ");
    appendNumber(negativeZ ? -z : z, kMmPlaces, t);
    appendJogFeedAndPower(*this, speed, power, "F", t);
    t.append("\nG90\n");
    if (power != 0.0f)
        t.append(FireOnCommand(power));
    return sendSmallJob(t, true);
}

bool Protocol_XTool::JogA(float a, float speed, float power, int jogOriginType)
{
    if (IsBusy() || !IsConnected())
        return false;
    numberError = false;
    QByteArray t("G21\nG54\n");
    appendJogMode(jogOriginType, t);
    t.append(speed != 0.0f ? "G1 " : "G0 ");
    t.append(" A");
    appendNumber(a, kMmPlaces, t);
    appendJogFeedAndPower(*this, speed, power, "F", t);
    t.append("\nG90\n");
    if (power != 0.0f)
        t.append(FireOnCommand(power));
    return sendSmallJob(t, true);
}

// ---- Frame ----------------------------------------------------------------------------------

bool Protocol_XTool::ShowTightFrame(const QList<Point2> &outline, const JobSetup &jobSetup,
                                    float frameSpeed, float framePower, bool keepLaserOn,
                                    bool wait)
{
    if (IsBusy() || !IsConnected() || outline.size() < 2)
        return false;
    const int mode = jobSetup.startFrom;

    // 1. Where the head is, for a frame around the user origin.
    float queriedX = 0.0f, queriedY = 0.0f;
    if (mode == JobSetup::StartFromUserOrigin
        && sendCommandWithTimeout(PositionQueryCommand(), true)) {
        const AxisPosition p = appGlobals.toolModel.state()->positionOf(PositionSpace::Machine);
        queriedX = valueOrZero(p.x);
        queriedY = valueOrZero(p.y);
    }

    // 2 and 3.
    setUpRotary(jobSetup);
    numberError = false;
    QByteArray t("M17 S1\nM106 S1\nG0\nG21\nG54\n");
    relativeMode = false;
    motionMode = 0;
    outDecimals = kMmPlaces;
    if (mode == JobSetup::StartFromAbsoluteCoords) {
        t.append("G90\n");
    } else {
        t.append("G91\n");
        relativeMode = true;
    }
    originX = originY = 0.0f;
    currentX = currentY = 0.0;
    lastFeed = lastPower = -1.0f;
    power = framePower;
    speed = frameSpeed;

    // 4.
    Point2 offset;
    if (mode == JobSetup::StartFromCurrentPosition)
        offset = Point2(jobSetup.originX, jobSetup.originY);
    else if (mode == JobSetup::StartFromUserOrigin)
        offset = Point2(queriedX + jobSetup.originX - userOriginX,
                        queriedY + jobSetup.originY - userOriginY);

    // 5.
    OptionalFloat hx, hy, hz, hu;
    Point2 head;
    if (GetPosition(hx, hy, hz, hu))
        head = Point2(hx.value, hy.value);
    auto framed = [&](const Point2 &p) { return Point2(p.x - offset.x, p.y - offset.y); };
    const Point2 first = framed(outline.first());
    const bool onFirst = std::fabs(first.x - head.x) < kOnFirstPointTol
        && std::fabs(first.y - head.y) < kOnFirstPointTol;
    if (!onFirst)
        MoveCommand(0, first, t, true);
    if (framePower != 0.0f)
        t.append(LaserOffCommand(true, true));
    for (qsizetype i = 1; i < outline.size(); ++i)
        MoveCommand(1, framed(outline.at(i)), t, onFirst && i == 1);
    MoveCommand(1, first, t, false);

    // 6.
    if (framePower != 0.0f && !keepLaserOn)
        t.append(LaserOffCommand(false, false));
    if (mode != JobSetup::StartFromAbsoluteCoords)
        MoveCommand(0, Point2(0.0f, 0.0f), t, false);
    if (framePower != 0.0f && !keepLaserOn) {
        t.append("G0\n");
        motionMode = 0;
    }
    t.append("G90\nM18\n");

    // 7.
    rotaryOn = false;
    rotaryLetter = 'Y';
    rotaryScale = 1.0f;
    if (numberError) {
        qWarning().noquote() << "GCode: a value of the frame could not be written; nothing sent";
        return false;
    }
    const bool sent = SendJob(t, QString(), kSmallJob) == kJobSent;
    if (!sent || !wait)
        return sent;
    // The machine may keep reporting that it works, or its idle report may be lost: the GUI
    // thread waits no longer than the worker itself would for a silent controller.
    const int boundMs = workerThread ? int(workerThread->stallBoundMs) : 0;
    QElapsedTimer waited;
    waited.start();
    QThread::msleep(kFrameSettleMs);
    while (IsBusy() && IsConnected()) {
        if (waited.elapsed() >= boundMs) {
            qWarning().noquote() << "GCode: xTool frame still running after" << boundMs << "ms";
            return false;
        }
        QThread::msleep(kFramePollMs);
    }
    return true;
}
