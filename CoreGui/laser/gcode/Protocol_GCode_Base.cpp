#include "laser/gcode/Protocol_GCode_Base.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/connections/Connection_Serial.h"
#include "laser/gcode/GCodeJobHeader.h"
#include "laser/gcode/GCodeNumber.h"
#include "laser/gcode/Protocol_GCode_Thread.h"

#include <QDebug>
#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QThread>

#include <cmath>
#include <limits>

namespace {

const QString kUserOriginX = QStringLiteral("UserOriginX");
const QString kUserOriginY = QStringLiteral("UserOriginY");
const QString kEnableUserFinish = QStringLiteral("EnableUserFinish");
const QString kUserFinishX = QStringLiteral("UserFinishX");
const QString kUserFinishY = QStringLiteral("UserFinishY");
const QString kSScale = QStringLiteral("S_Scale");
const QString kSkipWhiteFlag = QStringLiteral("SkipWhiteFlag");
const QString kSkipWhiteSpeed = QStringLiteral("SkipWhiteSpeed");
const QString kUseG0ForOverscan = QStringLiteral("UseG0ForOverscan");
const QString kEnableGrblJCommand = QStringLiteral("EnableGrblJCommand");
const QString kSmoothieClustering = QStringLiteral("SmoothieClustering");
const QString kGCodeClustering = QStringLiteral("GCodeClustering");
const QString kForceSValueOutput = QStringLiteral("ForceSValueOutput");
const QString kOptimizeZ = QStringLiteral("OptimizeZ");
const QString kTransferMode = QStringLiteral("TransferMode");
const QString kNegativeWorkspace = QStringLiteral("NegativeWorkspace");
const QString kSwapXYOutput = QStringLiteral("SwapXYOutput");
const QString kNetworkPort = QStringLiteral("NetworkPort");
const QString kBaudRate = QStringLiteral("BaudRate");
const QString kEnableDTR = QStringLiteral("EnableDTR");
const QString kAirAssistM7 = QStringLiteral("AirAssistM7");

const char *const kMachineSizeMismatch = "Machine size mismatch";

} // namespace

Protocol_GCode_Base::Protocol_GCode_Base(DeviceDefinition *device)
    : Protocol(device)
{
}

// Every wait of the worker is bounded and tests the stop request, so it ends on its own; it is
// never terminated, which could leave a lock it holds locked for good.
Protocol_GCode_Base::~Protocol_GCode_Base()
{
    stopWorker();
}

void Protocol_GCode_Base::SetDevice(DeviceDefinition *device)
{
    Protocol::SetDevice(device);
    if (device)
        positionTimer = device->PositionTimerEnable;
    // A job can be saved before the device connects: its S scale, origins and raster
    // settings must be the device's from the moment it is chosen, not only once Initialize
    // has run.
    LoadSettings();
}

void Protocol_GCode_Base::LoadSettings()
{
    DeviceDefinition *device = m_device;
    if (device) {
        device->getFloat(kUserOriginX, userOriginX);
        device->getFloat(kUserOriginY, userOriginY);
        device->getBool(kEnableUserFinish, enableUserFinish);
        device->getFloat(kUserFinishX, userFinishX);
        device->getFloat(kUserFinishY, userFinishY);
        if (UsesSScale())
            device->getFloat(kSScale, sScale);
    }

    skipWhite = false;
    skipWhiteSpeed = 0.0f;
    useG0ForOverscan = false;
    optimizeZ = false;
    if (device) {
        device->getBool(kSkipWhiteFlag, skipWhite);
        device->getFloat(kSkipWhiteSpeed, skipWhiteSpeed);
        device->getBool(kUseG0ForOverscan, useG0ForOverscan);
        device->getBool(kEnableGrblJCommand, enableGrblJog);
        // The newer key wins when a device carries both.
        device->getBool(kSmoothieClustering, clustering);
        device->getBool(kGCodeClustering, clustering);
        device->getBool(kForceSValueOutput, forceSValue);
        device->getBool(kOptimizeZ, optimizeZ);
        homeOnStartup = device->HomeOnStartup;
        int32_t mode = 0;
        transferMode = device->getInt(kTransferMode, mode) && mode != 0;
    }
    whiteAsG0 = skipWhite && skipWhiteSpeed == 0.0f;

    // The output axes follow the current device only while its driver streams commands.
    bool swap = false;
    bool negative = false;
    const DeviceDefinition *current = appGlobals.device;
    // Read when the device is chosen too, before activation makes it the current one: the
    // device it replaces lends it no axes.
    const bool ours = !device || current == device;
    if (current && ours && current->isStreaming) {
        current->getBool(kNegativeWorkspace, negative);
        current->getBool(kSwapXYOutput, swap);
    }
    SetOutputAxes(swap, negative);
}

void Protocol_GCode_Base::SetConnection(Connection *connection)
{
    // The worker holds the connection it started with: it must not outlive it.
    if (workerThread && connection != m_connection)
        stopWorker();
    Protocol::SetConnection(connection);
    if (!connection)
        return;
    readConnectionSettings();
    if (connection->GetType() == ConnectionKindId::Serial) {
        if (auto *serial = qobject_cast<Connection_Serial *>(connection))
            setUpSerialPort(*serial);
    }
    connection->Open();
}

void Protocol_GCode_Base::readConnectionSettings()
{
}

void Protocol_GCode_Base::setUpSerialPort(Connection_Serial &serial)
{
    serial.setTextBased(true);
}

QByteArray Protocol_GCode_Base::coolantAirAssistCommand(bool on)
{
    if (!on)
        return QByteArrayLiteral("M9\n");
    bool mistCoolant = false;
    if (m_device)
        m_device->getBool(kAirAssistM7, mistCoolant);
    return mistCoolant ? QByteArrayLiteral("M7\n") : QByteArrayLiteral("M8\n");
}

void Protocol_GCode_Base::readBaudRateSetting()
{
    if (m_device)
        m_device->getInt(kBaudRate, baudRate);
}

void Protocol_GCode_Base::readDtrSetting()
{
    if (m_device)
        m_device->getBool(kEnableDTR, enableDTR);
}

bool Protocol_GCode_Base::GetTCPPort(uint16_t &port)
{
    port = kDefaultTcpPort;
    int32_t stored = 0;
    // A number that is no port at all would be cut to some other port; keep the default.
    if (m_device && m_device->getInt(kNetworkPort, stored) && stored > 0
        && stored <= std::numeric_limits<uint16_t>::max())
        port = static_cast<uint16_t>(stored);
    return true;
}

int Protocol_GCode_Base::GetBaudRate()
{
    readBaudRateSetting();
    return baudRate;
}

void Protocol_GCode_Base::SetBaudRate(int baud)
{
    baudRate = baud;
    if (m_device)
        m_device->setInt(kBaudRate, baud);
}

float Protocol_GCode_Base::GetSScale()
{
    if (m_device)
        m_device->getFloat(kSScale, sScale);
    return sScale;
}

void Protocol_GCode_Base::SetSScale(float scale)
{
    sScale = scale;
    if (m_device)
        m_device->setFloat(kSScale, scale);
}

void Protocol_GCode_Base::SetOutputAxes(bool swap, bool negative)
{
    swapXY = swap;
    negativeWorkspace = negative;
    axisLetterX = swap ? 'Y' : 'X';
    axisLetterY = swap ? 'X' : 'Y';
    axisSign = negative ? -1.0f : 1.0f;
}

bool Protocol_GCode_Base::GetUserOrigin(float origin[2])
{
    origin[0] = userOriginX;
    origin[1] = userOriginY;
    return true;
}

bool Protocol_GCode_Base::HasWorkOffsets()
{
    return hasWorkOffsets.load();
}

// Overrides act on a running job only; a frame or a macro runs at its own speed and power.
bool Protocol_GCode_Base::SupportsOverrides(int)
{
    return IsGrbl() && lastSendWasJob;
}

bool Protocol_GCode_Base::IsGCodeBased()
{
    return true;
}

bool Protocol_GCode_Base::SupportsUserOrigin()
{
    return true;
}

bool Protocol_GCode_Base::SupportsGoToOrigin()
{
    return true;
}

bool Protocol_GCode_Base::SupportsFinishPosition()
{
    return true;
}

bool Protocol_GCode_Base::JobFinishPoint(int startFrom, QPointF start, QPointF &finish)
{
    if (startFrom == JobSetup::StartFromCurrentPosition) {
        finish = start;
        return true;
    }
    if (!gcodejob::validStartMode(startFrom) || !enableUserFinish)
        return false;
    // The finish is a machine position: the start is machine 0, 0 in an absolute job and the
    // user origin in a job from there.
    finish = start + QPointF(userFinishX, userFinishY);
    if (startFrom == JobSetup::StartFromUserOrigin)
        finish -= QPointF(userOriginX, userOriginY);
    return true;
}

bool Protocol_GCode_Base::SupportsZAxis()
{
    return true;
}

bool Protocol_GCode_Base::SupportsAAxis()
{
    return true;
}

bool Protocol_GCode_Base::SupportsMaterialHeight()
{
    return true;
}

bool Protocol_GCode_Base::SupportsSkipWhite()
{
    return true;
}

bool Protocol_GCode_Base::HasConsole()
{
    return true;
}

bool Protocol_GCode_Base::SupportsStartEndPause()
{
    return true;
}

bool Protocol_GCode_Base::SupportsOverscan()
{
    return true;
}

bool Protocol_GCode_Base::SupportsG0Overscan()
{
    return true;
}

bool Protocol_GCode_Base::GetRotaryConfig(bool &enabled, int32_t &axis, float &stepsPerRotation,
                                          float &diameter)
{
    return readRotaryConfig(enabled, axis, stepsPerRotation, diameter);
}

bool Protocol_GCode_Base::SetRotaryConfig(bool enabled, int32_t axis, float stepsPerRotation,
                                          float diameter)
{
    return writeRotaryConfig(enabled, axis, stepsPerRotation, diameter);
}

bool Protocol_GCode_Base::GetRotaryEnabled(bool &enabled)
{
    return readRotaryEnabled(enabled);
}

bool Protocol_GCode_Base::SetRotaryEnabled(bool enabled)
{
    return writeRotaryEnabled(enabled);
}

bool Protocol_GCode_Base::SupportsMachineCoordinates()
{
    return true;
}

bool Protocol_GCode_Base::SupportsOutlineFrame()
{
    return true;
}

bool Protocol_GCode_Base::SupportsContinuousFrame()
{
    return true;
}

// GetPosition, Home and the other machine commands are in Protocol_GCode_Motion.cpp.

int Protocol_GCode_Base::SendJob(const QByteArray &job, const QString &, int flags)
{
    // An empty program would end at once as "Completed": a job that never ran.
    if (job.isEmpty()) {
        qWarning().noquote() << "GCode: an empty job is not sent";
        return kJobRefused;
    }
    if (IsBusy() || !IsConnected())
        return kJobRefused;
    if (!waitForRequestSlot())
        return kJobRefused;
    QMutexLocker lock(&requestLock);
    if (!workerListening() || !ready)
        return kJobRefused;
    // One job is one stream.
    pendingText.clear();
    jobStreams = {job};
    requestIsJob = true;
    ready = false;
    ++requestSequence;
    requestPending = true;
    // Overrides are offered for a job only, not for a frame or a macro (flags 1).
    lastSendWasJob = flags == 0;
    return kJobSent;
}

QByteArray Protocol_GCode_Base::HomeCommand()
{
    return QByteArrayLiteral("G28.2\n");
}

QByteArray Protocol_GCode_Base::LaserModeCommand()
{
    return QByteArrayLiteral("M4");
}

QByteArray Protocol_GCode_Base::AirAssistCommand(bool, const CutSetting *)
{
    return {};
}

QByteArray Protocol_GCode_Base::ZProbeCommand()
{
    return {};
}

QByteArray Protocol_GCode_Base::PositionQueryCommand()
{
    return QByteArrayLiteral("?\n");
}

QByteArray Protocol_GCode_Base::StatusQueryCommand()
{
    return QByteArrayLiteral("?\n");
}

QByteArray Protocol_GCode_Base::PauseCommand()
{
    return {};
}

QByteArray Protocol_GCode_Base::ResumeCommand()
{
    return {};
}

QByteArray Protocol_GCode_Base::JobEndCommands(int)
{
    return {};
}

bool Protocol_GCode_Base::SupportsGrblJog()
{
    return false;
}

bool Protocol_GCode_Base::UsesStatusPolling()
{
    return false;
}

bool Protocol_GCode_Base::readsMarlinPositions()
{
    const QString name = GetName();
    return name == QLatin1String("Marlin") || name == QLatin1String("SnapMaker");
}

bool Protocol_GCode_Base::PollStatus()
{
    return false;
}

void Protocol_GCode_Base::ParseMachineConfiguration()
{
}

void Protocol_GCode_Base::OnConnectCommands()
{
}

float Protocol_GCode_Base::appendNumber(float value, int places, QByteArray &out)
{
    return appendGCodeNumber(value, places, stripLeadingZero, out, numberError);
}

void Protocol_GCode_Base::checkMachineSize(float travelX, float width, float travelY,
                                           float height, float travelZ)
{
    reportedTravelX = travelX;
    reportedTravelY = travelY;
    reportedTravelZ = travelZ;

    // Whole millimetres: GRBL reports travels such as 399.6 for a 400 mm bed.
    const float roundedX = std::round(travelX);
    const float roundedY = std::round(travelY);
    float bedX = std::round(width);
    float bedY = std::round(height);
    bool swap = false;
    if (m_device)
        m_device->getBool(kSwapXYOutput, swap);
    if (swap)
        std::swap(bedX, bedY);

    const bool mismatch = !(roundedX == bedX && roundedY == bedY);
    machineSizeMismatch = mismatch;
    if (mismatch) {
        qDebug().nospace() << "GCode: controller travel " << travelX << " x " << travelY
                           << " mm, device " << width << " x " << height << " mm";
        if (messageCallback)
            messageCallback->ProtocolMessage(QString::fromLatin1(kMachineSizeMismatch),
                                             ProtocolMsgCallback::kLevelMachineSize);
    }
}

GCodeWorkOffsetRecords Protocol_GCode_Base::workOffsetRecords() const
{
    QMutexLocker lock(&m_axisRecordsLock);
    return m_axisRecords;
}

void Protocol_GCode_Base::storeWorkOffsetRecords(const GCodeWorkOffsetRecords &records)
{
    QMutexLocker lock(&m_axisRecordsLock);
    m_axisRecords = records;
}

void Protocol_GCode_Base::storeToolLengthOffset(float offset)
{
    QMutexLocker lock(&m_axisRecordsLock);
    m_axisRecords.toolLengthOffset = offset;
}

WorkOffsets Protocol_GCode_Base::GetWorkOffsets()
{
    const GCodeAxisRecord offset = workOffsetRecords().workOffset;
    WorkOffsets out;
    out.x = offset.v[0];
    out.y = offset.v[1];
    out.z = offset.v[2];
    out.a = offset.v[3];
    return out;
}

bool Protocol_GCode_Base::reportedSetting(int32_t number, float &value) const
{
    return workerThread && workerThread->reportedSetting(number, value);
}

// ---- The request block --------------------------------------------------------------------

namespace {

constexpr int kReadyPolls = 10;        // waits of kReadyPollMs for the previous request
constexpr int kReadyPollMs = 100;
constexpr int kUnchangedChecks = 10;   // checks without progress before a command times out
constexpr int kWorkerStopMs = 3000;    // the worker's own waits end well within this

} // namespace

bool Protocol_GCode_Base::workerListening() const
{
    return workerThread && workerThread->connected && workerThread->firmwareAnswered;
}

// A request left before the firmware listens would run whenever it first answers, so none is
// left then; otherwise waits for the previous request to be answered.
bool Protocol_GCode_Base::waitForRequestSlot()
{
    for (int polls = 0; workerListening(); ++polls) {
        if (ready)
            return true;
        if (polls == kReadyPolls)
            return false;
        QThread::msleep(kReadyPollMs);
    }
    return false;
}

QString Protocol_GCode_Base::reportedName() const
{
    QMutexLocker lock(&requestLock);
    return reportedControllerName;
}

bool Protocol_GCode_Base::IsConnected()
{
    return workerThread && workerThread->connected;
}

bool Protocol_GCode_Base::IsBusy()
{
    return workerThread && (workerThread->busy || workerThread->needsReset);
}

bool Protocol_GCode_Base::SendCommand(const QByteArray &text, bool wait)
{
    if (IsBusy() || !IsConnected())
        return false;
    return sendCommandWithTimeout(text, wait);
}

bool Protocol_GCode_Base::sendCommandWithTimeout(const QByteArray &text, bool wait)
{
    uint64_t sequence = 0;
    if (!leaveCommand(text, sequence))
        return false;
    if (!wait)
        return true;
    qDebug() << "GCode: Command sending with timeout";
    return awaitAnswer(sequence, text) == CommandAnswer::Ok;
}

bool Protocol_GCode_Base::leaveCommand(const QByteArray &text, uint64_t &sequence)
{
    if (IsBusy() || !IsConnected() || text.isEmpty())
        return false;
    if (!waitForRequestSlot())
        return false;
    QMutexLocker lock(&requestLock);
    // The worker withdraws requests under this lock when the link drops.
    if (!workerListening() || !ready)
        return false;
    pendingText = text;
    requestIsJob = false;
    ready = false;
    sequence = ++requestSequence;
    requestPending = true;
    return true;
}

Protocol_GCode_Base::CommandAnswer Protocol_GCode_Base::awaitAnswer(uint64_t sequence, const QByteArray &text)
{
    // The worker answers requests in the order they were left, each once: an answer of this
    // sequence number is this command's and no other's.
    const auto answered = [&](bool &ok) {
        const uint64_t answer = requestAnswer.load();
        ok = (answer & 1u) != 0;
        return (answer >> 1) == sequence;
    };
    Protocol_GCode_Thread *worker = workerThread;
    if (!worker)
        return CommandAnswer::Pending; // nobody to answer it
    bool ok = false;
    float lastProgress = worker->progress;
    // An answer still coming in (the lines of "$$" before its "ok") is progress too: the
    // command is given up only after a second in which neither moved.
    uint32_t lastLines = worker->replyLinesRead;
    int unchanged = 0;
    while (IsConnected()) {
        if (answered(ok))
            return ok ? CommandAnswer::Ok : CommandAnswer::Refused;
        QThread::msleep(kReadyPollMs);
        if (answered(ok))
            return ok ? CommandAnswer::Ok : CommandAnswer::Refused;
        const float now = worker->progress;
        const uint32_t lines = worker->replyLinesRead;
        if (now != lastProgress || lines != lastLines) {
            lastProgress = now;
            lastLines = lines;
            unchanged = 0;
        } else if (++unchanged >= kUnchangedChecks) {
            qDebug().noquote() << "GCode: Command" << QString::fromLatin1(text).trimmed() << "timed out.";
            return CommandAnswer::Pending;
        }
    }
    // The link went: the worker answered the request on its way down, or withdrew it.
    if (answered(ok) && ok)
        return CommandAnswer::Ok;
    return CommandAnswer::Refused;
}

void Protocol_GCode_Base::stopWorker()
{
    if (!workerThread)
        return;
    workerThread->stopRequest = true;
    if (!workerThread->wait(QDeadlineTimer(kWorkerStopMs))) {
        qWarning() << "GCode: worker thread still running after" << kWorkerStopMs << "ms";
        workerThread->wait();
    }
    delete workerThread;
    workerThread = nullptr;
}

bool Protocol_GCode_Base::sendCommandSequence(const QByteArray &text)
{
    if (IsBusy() || !IsConnected() || text.isEmpty())
        return false;
    if (!waitForRequestSlot())
        return false;

    const bool previousMode = transferMode;
    {
        QMutexLocker lock(&requestLock);
        if (!workerListening() || !ready)
            return false;
        transferMode = true;
        pendingText = text; // with no job streams the pending text is the only stream
        jobStreams.clear();
        requestIsJob = true;
        ready = false;
        ++requestSequence;
        requestPending = true;
    }
    int waits = 0;
    while (IsConnected() && requestPending && waits < kReadyPolls) {
        QThread::msleep(kReadyPollMs);
        ++waits;
    }
    QMutexLocker lock(&requestLock);
    transferMode = previousMode;
    if (!requestPending && IsConnected())
        return true;
    // Not taken, or the link went: the macro must not run later in another mode or on the
    // next link.
    if (requestPending) {
        requestPending = false;
        requestIsJob = false;
        pendingText.clear();
        lastReplyOk = false;
        ready = true;
    }
    if (IsConnected())
        qDebug() << "GCode: Command sequence failed after" << kReadyPolls << "retries.";
    return false;
}

float Protocol_GCode_Base::GetJobProgress()
{
    return workerThread ? float(workerThread->progress) : -1.0f;
}

float Protocol_GCode_Base::GetElapsedTime()
{
    return workerThread ? float(workerThread->elapsed) : -1.0f;
}

float Protocol_GCode_Base::GetTotalTime()
{
    return workerThread ? float(workerThread->total) : -1.0f;
}

void Protocol_GCode_Base::SetEstimatedTime(float seconds)
{
    estimatedTime = seconds;
}

bool Protocol_GCode_Base::IsPaused()
{
    return workerThread && workerThread->pauseRequest;
}

bool Protocol_GCode_Base::Pause()
{
    if (!workerThread)
        return true;
    if (!workerThread->busy)
        return false;
    workerThread->pauseRequest = true;
    return true;
}

bool Protocol_GCode_Base::Resume(bool)
{
    if (!workerThread)
        return true;
    if (IsPaused()) {
        workerThread->pauseRequest = false;
    } else {
        const QByteArray text = ResumeCommand();
        if (!text.isEmpty())
            sendCommandWithTimeout(text, false);
    }
    return true;
}

bool Protocol_GCode_Base::Stop()
{
    if (!workerThread)
        return true;
    Protocol_GCode_Thread *worker = workerThread;
    {
        QMutexLocker lock(&requestLock);
        if (!requestPending && !worker->busy && IsGrbl() && worker->motionReported) {
            // A jog or a move outside a job: the worker holds the machine before the reset.
            worker->abortSequence = requestSequence;
            worker->abortRequest = true;
            return true;
        }
        if (requestPending) {
            // Accepted and not yet taken: the worker takes requests under this lock, so the
            // request is withdrawn whole and nothing of it reaches the controller. The stop
            // still resets the controller, as it would have ended the running job.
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
        if (worker->busy) {
            // Taken: the stop belongs to that request (or an earlier one), never to a later.
            worker->abortSequence = requestSequence;
            worker->abortRequest = true;
            return true;
        }
    }
    constexpr char kSoftReset = 0x18;
    QByteArray text = AbortCommand();
    if (!text.isEmpty()) {
        if (text.at(0) != kSoftReset)
            text += '\n';
        // Left without waiting: the GUI thread is never held for the controller's answer.
        sendCommandWithTimeout(text, false);
    }
    return true;
}

// ---- What the worker learnt of the controller ---------------------------------------------

bool Protocol_GCode_Base::IsControllerLocked(int &alarmCode)
{
    alarmCode = 0;
    const Protocol_GCode_Thread *worker = workerThread;
    if (!worker || !worker->connected || !worker->controllerLocked)
        return false;
    alarmCode = worker->alarmCode;
    return true;
}

QByteArray Protocol_GCode_Base::UnlockCommand()
{
    return IsGrbl() ? QByteArrayLiteral("$X\n") : QByteArray();
}

bool Protocol_GCode_Base::LaserModeOff()
{
    // Programs that switch the laser off around every cut (laser mode 0) leave it off through
    // the rapids whatever the controller's setting.
    const Protocol_GCode_Thread *worker = workerThread;
    return worker && worker->connected && worker->laserModeOffReported && laserMode == 1;
}

bool Protocol_GCode_Base::ControllerAnswering()
{
    const Protocol_GCode_Thread *worker = workerThread;
    return !worker || worker->controllerAnswering;
}

// The worker counts the link as connected from the first probe on; only a reply of the
// controller's (its greeting, an answer) shows that one is there.
bool Protocol_GCode_Base::AwaitingController()
{
    const Protocol_GCode_Thread *worker = workerThread;
    return worker && worker->connected && !worker->firmwareAnswered;
}

bool Protocol_GCode_Base::IsReady()
{
    return IsConnected() && ControllerAnswering();
}

ProtocolJobEnd Protocol_GCode_Base::LastJobEnd()
{
    QMutexLocker lock(&m_jobEndLock);
    return m_jobEnd;
}

void Protocol_GCode_Base::storeJobEnd(ProtocolJobEnd::Kind kind, int32_t line, const QString &text)
{
    QMutexLocker lock(&m_jobEndLock);
    m_jobEnd.kind = kind;
    ++m_jobEnd.serial;
    m_jobEnd.line = line;
    m_jobEnd.text = text;
}
