/*
 * Turns a cut plan into a queue of board commands and steers the worker thread that talks to the
 * board. Settings and correction tables are handed to the worker, and a field transform maps plan
 * coordinates to board units. Building a job checks the plan, resets the queue, emits settings
 * when the layer changes and draws paths with one of four routines. Pause, stop and the like are
 * requests to the worker, and the state queries read its flags. The transform must be current
 * before a job is built, as points are mapped while they are queued.
 */
#include "laser/galvo/Protocol_JCZFiber.h"

#include "core/ProcessServices.h"
#include "document/CutSetting.h"
#include "document/pathengine/PathWalker.h"
#include "document/shapes/PathShape.h"
#include "laser/connections/Connection_LibUSB.h"
#include "laser/galvo/CorFile.h"
#include "laser/galvo/FieldTransform.h"
#include "laser/galvo/JczOpcode.h"
#include "laser/galvo/Protocol_JCZFiber_Thread.h"
#include "planning/CutBuilder.h"
#include "planning/JobSetup.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int64_t kPulseWidthSettleUs = 100000;
constexpr float kMsToUs = 1000.0f;
constexpr uint16_t kRunModeVarying = 10;
constexpr uint16_t kRunModeOff = 0;
// Wobble circles: the chord may leave the circle by this much (mm), and never fewer than
// four points a quarter.
constexpr double kWobbleTolerance = 0.025;
constexpr int kWobbleMinSegments = 4;
constexpr int kWobbleMaxSegments = 1024;
// The walker never stands still: a step below this (or none) is taken as this.
constexpr float kWobbleMinStep = 0.001f;
// A grayscale line is cut into at most this many pieces.
constexpr int64_t kMaxSplitPieces = 10000;
constexpr float kNoPoint = -1000000.0f;
constexpr double kSimmerFullScale = 4095.0;

// Whole microseconds of a delay given in milliseconds, saturated.
int64_t microseconds(float ms)
{
    const double us = double(ms) * kMsToUs;
    // The negated comparison sends NaN to 0 along with zero and negative delays; 2.5 ms gives
    // 2500. The cap below keeps the cast in range, as converting a larger double is undefined.
    if (!(us > 0.0))
        return 0;
    return us >= 9.0e18 ? int64_t(9e18) : int64_t(us);
}

int32_t truncated(double v, int32_t lo = INT32_MIN, int32_t hi = INT32_MAX)
{
    // NaN fails this comparison and becomes lo. The limits are tested before the cast, which is
    // undefined out of range. The fraction is dropped, so 7.9 gives 7 and callers that want
    // rounding round first.
    if (!(v >= lo))
        return lo;
    if (v >= hi)
        return hi;
    return int32_t(v);
}

bool isFiniteVertex(const PathVertex &v)
{
    return std::isfinite(v.vx) && std::isfinite(v.vy);
}

} // namespace

// The galvo timings of a layer: its own when it overrides them, else the device's.
struct Protocol_JCZFiber::Timings
{
    int32_t laserOn;
    int32_t laserOff;
    int32_t end;
    int32_t polygon;
    float jumpSpeed;
    int32_t minJumpDelay;
    int32_t maxJumpDelay;
    float jumpDistLimit;
};

// Records what the queue has already told the board, so that later layers and paths add what
// differs. It describes the board at this point of the list, not as it is now. A powerScale of -1
// means that no level is known.
struct Protocol_JCZFiber::JobState
{
    bool moOn = true;
    bool moSettled = false;
    int32_t lastPulseWidth = 0;
    const CutSetting *lastLayer = nullptr;
    float powerScale = -1.0f;
    SubLayer layer;
    Timings timing{};
    bool dotStyle = false;
    bool dotImage = false;
};

Protocol *createJczFiberProtocol()
{
    return new Protocol_JCZFiber();
}

Protocol_JCZFiber::Protocol_JCZFiber(DeviceDefinition *device)
    : Protocol_Galvo(device), worker(std::make_unique<Protocol_JCZFiber_Thread>())
{
    updateFieldTransform();
    holdTimerResolution(true);
}

Protocol_JCZFiber::~Protocol_JCZFiber()
{
    // The worker's waits are bounded, so it is asked to end and waited for, never killed.
    worker->quit = true;
    worker->wait();
    holdTimerResolution(false);
}

bool Protocol_JCZFiber::Initialize()
{
    if (!m_connection)
        return false;
    if (worker->isRunning())
        return true;
    // Callback and settings are in place before the thread starts. The lambda captures this, which
    // holds because the destructor waits for the thread.
    worker->onMessage = [this](const QString &text) {
        if (messageCallback)
            messageCallback->ProtocolMessage(text, 0);
    };
    LoadSettings();
    worker->quit = false;
    worker->start(QThread::HighPriority);
    return worker->isRunning();
}

bool Protocol_JCZFiber::workerRunning() const
{
    return worker->isRunning();
}

void Protocol_JCZFiber::applyWorkerSettings()
{
    Protocol_JCZFiber_Thread &w = *worker;
    JczPortSettings &p = w.ports;
    p.readyBit = ReadyPortBit;
    p.readyHigh = ReadyBitHigh;
    p.busyBit = BusyPortBit;
    p.busyHigh = BusyBitHigh;
    p.redLightBit = RedLightPortBit;
    p.redLightHigh = RedLightBitHigh;
    p.startFrameBit = StartFramePortBit;
    p.startFrameHigh = StartFrameBitHigh;
    p.startMarkBit = StartMarkPortBit;
    p.startMarkHigh = StartMarkBitHigh;
    p.stopMarkBit = StopMarkPortBit;
    p.stopMarkHigh = StopMarkBitHigh;
    p.doorBit = DoorProtectPortBit;
    p.doorHigh = DoorProtectBitHigh;
    p.doneMarkBit = DoneMarkPortBit;
    p.doneMarkHigh = DoneMarkBitHigh;
    p.doneMarkDurationMs = DoneMarkDuration;
    p.redLightAlways = RedLightAlways;
    w.markTrigger.releaseMode = StartMarkPulseMode;
    // Stored in board coordinates, so the field transform must be up to date when this runs.
    w.redRestPoint = FieldTransform.map(Point2(RedDotRestX, RedDotRestY));
    JczBoardSettings &b = w.board;
    b.laserType = Laser_Type;
    b.fiberSource = Laser_FiberType;
    b.pwmEnabled = Laser_PWMEnabled || Laser_Type == kLaserFiber;
    b.oscillatorOnDemand = Laser_OscillatorOnDemand;
    b.maxFrequency = Laser_MaxFreq;
    b.tickleFrequency = Laser_TickleFreq;
    b.tickleSlope = Laser_TicklePulse;
    b.tickleEnable = Laser_TickleEnable;
    b.fieldSize = fieldSize;
    // The simmer level is a fraction of the board's 12-bit current; NaN counts as none.
    const double simmer = std::isnan(Laser_SPI_Simmer) ? 0.0 : double(Laser_SPI_Simmer);
    // A level of 0.5 gives 2047.5, rounded to 2048. The clamp precedes the cast, so a level above
    // 1 stays at 4095 and does not spill into higher bits.
    b.simmerWord = uint16_t(std::clamp(std::round(simmer * kSimmerFullScale), 0.0, kSimmerFullScale));
    b.simmerOn = simmer != 0.0;
}

bool Protocol_JCZFiber::IsBusy()
{
    if (!workerRunning())
        return false;
    const Protocol_JCZFiber_Thread &w = *worker;
    // Read once, so that both tests below see the same value even if the worker changes it in
    // between. A disconnected board counts as idle, which keeps a caller waiting for idle from
    // waiting on it.
    const int32_t state = w.connState;
    if (state == Protocol_JCZFiber_Thread::kDisconnected)
        return false;
    return w.busy || w.paused || w.request != Protocol_JCZFiber_Thread::JczRequest::None
           || state != Protocol_JCZFiber_Thread::kReady || !w.requestDone;
}

bool Protocol_JCZFiber::IsPaused()
{
    return workerRunning() && worker->paused;
}

bool Protocol_JCZFiber::Pause()
{
    if (!workerRunning() || worker->paused)
        return false;
    // With no job running nothing is requested and the answer is still true, so true does not
    // prove that something was paused.
    if (worker->busy)
        worker->forceRequest(Protocol_JCZFiber_Thread::JczRequest::Pause);
    return true;
}

bool Protocol_JCZFiber::Resume(bool)
{
    if (!workerRunning() || !worker->paused)
        return false;
    worker->forceRequest(Protocol_JCZFiber_Thread::JczRequest::Resume);
    return true;
}

bool Protocol_JCZFiber::Stop()
{
    if (!workerRunning() || !(worker->busy || worker->paused))
        return false;
    worker->forceRequest(Protocol_JCZFiber_Thread::JczRequest::Stop);
    return true;
}

float Protocol_JCZFiber::GetJobProgress()
{
    if (!workerRunning() || !worker->busy)
        return -1.0f;
    // Minus one means no progress to show. Testing the count avoids a division by zero; 3 of 12
    // packets sent gives 0.25.
    const int32_t queued = worker->packetsQueuedCount();
    if (queued <= 0)
        return -1.0f;
    return float(worker->packetsSent) / float(queued);
}

float Protocol_JCZFiber::GetElapsedTime()
{
    if (!workerRunning() || !worker->busy || !worker->jobStarted || !worker->marking)
        return -1.0f;
    return float(double(worker->jobElapsedMs()) / 1000.0);
}

bool Protocol_JCZFiber::ExternalFrameTriggered()
{
    return workerRunning() && takeInputTrigger(worker->frameTrigger);
}

bool Protocol_JCZFiber::ExternalStartTriggered()
{
    return workerRunning() && takeInputTrigger(worker->markTrigger);
}

bool Protocol_JCZFiber::ExternalStopTriggered()
{
    return workerRunning() && takeInputTrigger(worker->stopTrigger);
}

bool Protocol_JCZFiber::IsDoorOpen()
{
    // A negative port bit means no door input, and the door then counts as closed.
    return workerRunning() && DoorProtectPortBit >= 0 && takeInputTrigger(worker->doorTrigger);
}

int Protocol_JCZFiber::ReadInputPort(int)
{
    return workerRunning() ? int(worker->inputWord) : 0;
}

void Protocol_JCZFiber::FinishSequence()
{
    if (!workerRunning())
        return;
    Protocol_JCZFiber_Thread &w = *worker;
    // requestDone is cleared before posting: cleared afterwards, it could wipe out the worker's
    // answer and leave IsBusy true. A refused post sets it back. If another request is pending,
    // nothing is posted and the method just waits, for finishWaitMs at the longest.
    if (w.request == Protocol_JCZFiber_Thread::JczRequest::None) {
        w.requestDone = false;
        if (!w.postRequest(Protocol_JCZFiber_Thread::JczRequest::SequenceEnd))
            w.requestDone = true;
    }
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < finishWaitMs && IsBusy())
        QThread::yieldCurrentThread();
}

void Protocol_JCZFiber::SetConnection(Connection *connection)
{
    m_connection = connection;
    worker->setConnection(connection);
    if (auto *usb = qobject_cast<Connection_LibUSB *>(connection)) {
        usb->outEndpoint = kWriteEndpoint;
        usb->inEndpoint = kReadEndpoint;
        usb->usbIds = {kRunningBoardId, kLoaderBoardId};
    }
}

bool Protocol_JCZFiber::GetUSBDeviceIDs(QList<int> &ids)
{
    ids.append(static_cast<int>(kRunningBoardId));
    ids.append(static_cast<int>(kLoaderBoardId));
    return true;
}

bool Protocol_JCZFiber::IsConnected()
{
    return m_connection && m_connection->IsOpen();
}

void Protocol_JCZFiber::loadCorrectionFile()
{
    correctionFileError.clear();
    CorFile file;
    file.setPath(CorrectionFile);
    // An invalid file clears the flags, so the caller falls back on the lens factors. A file whose
    // tables cannot be read changes neither flags nor tables, which is why they are read into
    // locals first.
    if (!file.isValid()) {
        corFileValid = false;
        corFileHasTable = false;
        correctionFileError = file.error;
        return;
    }
    QList<int16_t> x;
    QList<int16_t> y;
    if (file.hasTable() && !file.getTables(x, y)) {
        // Nothing of a file whose tables do not read is taken: the correction loaded before,
        // with its scales, stays in use.
        correctionFileError = file.error;
        const QString text =
            QCoreApplication::translate("Protocol_JCZFiber",
                                        "Correction file %1 not loaded, its tables could not be read: %2")
                .arg(CorrectionFile, file.error);
        qWarning().noquote() << "JCZ:" << text;
        if (messageCallback)
            messageCallback->ProtocolMessage(text, 0);
        return;
    }
    corFileValid = true;
    corFileHasTable = file.hasTable();
    if (corFileHasTable) {
        correctionTable1 = x;
        correctionTable2 = y;
    }
}

void Protocol_JCZFiber::computeCorrectionTables(QList<int16_t> &galvo1,
                                                QList<int16_t> &galvo2) const
{
    constexpr double kAngle = 0.05235988; // 3 degrees
    const double g = std::cos(kAngle);
    const double h = 4096.0 / (1.0 - g);
    // Table words are sign and magnitude, not two's complement: bit 15 is the sign and the size is
    // capped at 4095. So -5 becomes 0x8005, and NaN becomes 4095.
    const auto stored = [](double v) {
        const double r = std::round(v);
        const double magnitude = std::min(std::fabs(std::isfinite(r) ? r : 4095.0), 4095.0);
        uint16_t word = static_cast<uint16_t>(magnitude);
        if (r < 0)
            word |= 0x8000;
        return static_cast<int16_t>(word);
    };
    galvo1.resize(CorFile::kTableSize);
    galvo2.resize(CorFile::kTableSize);
    for (int a = 0; a < CorFile::kGridSize; ++a) {
        for (int b = 0; b < CorFile::kGridSize; ++b) {
            const double x = (b - 32) * 0.03125;
            const double y = (a - 32) * 0.03125;
            // Index 32 is the centre, 0, and index 48 is 0.5. The bulge part is largest at y = 0
            // and fades to zero at y = 1 or -1, where the cosine equals g; the trapezoid part
            // grows with y. With Galvo_1_Bulge at 1.01 and the other factors at 1, row 32, column
            // 48 gives 0.5 * 4096 * 0.01 * 8 = 163.84, stored as 164.
            const double r1 = (std::cos(std::fabs(y) * kAngle) - g) * h
                                  * (double(Galvo_1_Bulge) - 1.0) * 8.0
                              + (double(Galvo_1_Trapezoid) - 1.0) * 4.0 * 8191.0 * y;
            const double r2 = (std::cos(std::fabs(x) * kAngle) - g) * h
                                  * (double(Galvo_2_Bulge) - 1.0) * 8.0
                              + (double(Galvo_2_Trapezoid) - 1.0) * 4.0 * 8191.0 * x;
            // Skew is added outside the product with x, so it acts at x = 0 too: 1.01 at y = 0.5
            // adds about 82.
            galvo1[a * CorFile::kGridSize + b]
                = stored(x * r1 + (double(Galvo_1_Skew) - 1.0) * 4.0 * 4095.0 * y);
            galvo2[a * CorFile::kGridSize + b]
                = stored(y * r2 + (double(Galvo_2_Skew) - 1.0) * 4.0 * 4095.0 * x);
        }
    }
}

void Protocol_JCZFiber::updateCorrectionTables()
{
    loadCorrectionFile();
    // A valid file takes precedence. Without one, a single factor other than 1 is enough to
    // compute tables; if there is none, empty tables stand for no correction.
    if (!corFileValid) {
        const float values[] = {Galvo_1_Bulge, Galvo_2_Bulge, Galvo_1_Skew,
                                Galvo_2_Skew, Galvo_1_Trapezoid, Galvo_2_Trapezoid};
        if (std::any_of(std::begin(values), std::end(values), [](float v) { return v != 1.0f; }))
            computeCorrectionTables(correctionTable1, correctionTable2);
        else {
            correctionTable1.clear();
            correctionTable2.clear();
        }
    }
    if (worker) {
        worker->setCorrectionTables(correctionTable1, correctionTable2);
        worker->startupParamsPending = true;
    }
}

void Protocol_JCZFiber::updateFieldTransform()
{
    // The scales are overwritten in the settings themselves, so they do not act on top of the
    // file. The correction file must therefore be loaded first, and the former values are gone
    // until set again.
    if (corFileValid && !CorScaleOverride) {
        Galvo_1_Scale = 1.0f;
        Galvo_2_Scale = 1.0f;
    }
    FieldTransformSettings s;
    s.fieldSize = fieldSize;
    s.offsetX = FieldOffsetX;
    s.offsetY = FieldOffsetY;
    s.angle = FieldAngle;
    s.galvo1IsX = Galvo_1_is_X;
    s.sign1 = Galvo_1_Sign;
    s.sign2 = Galvo_2_Sign;
    s.scale1 = Galvo_1_Scale;
    s.scale2 = Galvo_2_Scale;
    FieldTransform = makeFieldTransform(s);
    worker->unitsPerMm = fieldUnitsPerMm(fieldSize);
    worker->updateSpeedFactor(fieldSize, Galvo_1_is_X ? Galvo_1_Scale : Galvo_2_Scale);
}

void Protocol_JCZFiber::moveTo(bool mark, Point2 point)
{
    // Expects a point measured from the field centre; the draw routines subtract the centre first.
    // A transform changed later leaves points already queued as they were.
    const Point2 board = FieldTransform.map(point);
    if (mark)
        worker->listMark(board);
    else
        worker->listJump(board, true);
}

// Queues a layer's settings ahead of its first path, whose cutSetting must not be null. The
// sublayer is copied into the job, where the draw routines read it.
void Protocol_JCZFiber::emitLayer(JobState &job, const PathShape &path, float w0)
{
    Protocol_JCZFiber_Thread &w = *worker;
    const CutSetting &setting = *path.cutSetting;
    job.layer = setting.constMainSubLayer();
    const SubLayer &s = job.layer;
    job.dotImage = s.type == CutType::Image && setting.ditherMode == DitherMode::DotMode;
    job.dotStyle = (s.dotMode && setting.hasLine()) || job.dotImage;

    if ((Laser_FiberType == kFiberJpt || Laser_FiberType == kFiberIpgYlpm)
        && Laser_QPulseWidthEnabled) {
        // Sent only on a change, because a change costs the settle time plus the oscillator's
        // opening delay. The record starts at 0, so a first layer of width 0 sends nothing.
        const int32_t pw = truncated(std::round(double(s.QPulseWidth)), 0, 0xFFFF);
        if (pw != job.lastPulseWidth) {
            // The oscillator is off while the pulse width changes, then given time to settle.
            w.addListCommand(ListMasterOscillator, 0);
            w.addListCommand(ListPulseWidth, uint16_t(pw));
            w.listDelay(kPulseWidthSettleUs);
            w.addListCommand(ListMasterOscillator, 1);
            job.lastPulseWidth = pw;
            w.listDelay(truncated(Laser_OpenMODelay));
            job.moOn = true;
            job.moSettled = true;
        }
    }

    if (Laser_Type == kLaserFiber) {
        // With an on-demand oscillator moOn starts as false and the switch-on happens here. A
        // pulse-width change above has already queued the opening delay and set both flags, so it
        // is not queued twice.
        if (!job.moOn) {
            w.addListCommand(ListMasterOscillator, 1);
            job.moOn = true;
        }
        if (!job.moSettled) {
            w.listDelay(truncated(Laser_OpenMODelay));
            job.moSettled = true;
        }
    }
    w.listFrequency(s.frequency);

    // UV takes its level from the pulse width, dot layers take the full maximum, and the rest
    // scale the maximum by the first vertex: 80 with w0 = 0.5 gives 40.
    const float power = Laser_Type == kLaserUv ? s.QPulseWidth
                        : job.dotStyle         ? s.maxPower
                                               : s.maxPower * w0;
    w.listPower(power);

    Timings &t = job.timing;
    if (s.OverrideGalvoTimings) {
        t = {s.LaserOn_TC, s.LaserOff_TC, s.End_TC, s.Polygon_TC,
             s.JumpSpeed, s.MinJumpDelay, s.MaxJumpDelay, s.JumpDistLimit};
    } else {
        t = {Default_LaserOn_TC, Default_LaserOff_TC, Default_End_TC, Default_Polygon_TC,
             Default_JumpSpeed, Default_MinJumpDelay, Default_MaxJumpDelay,
             Default_MaxJumpDistance};
    }
    w.listJumpSpeed(t.jumpSpeed);
    w.listMarkSpeed(std::min(s.speed, MaxSpeed));
    w.listLaserOnDelay(t.laserOn);
    w.listLaserOffDelay(t.laserOff);
    w.listPolygonDelay(t.polygon);
    // Fields of the worker and not list commands, so they stay in force until the next layer or
    // job sets them.
    w.minJumpDelay = t.minJumpDelay;
    w.maxJumpDelay = t.maxJumpDelay;
    w.jumpDistLimit = t.jumpDistLimit;

    if (ChooseLaser2PortBit == kAltSourcePortBit)
        w.addListCommand(ListSelectSource, s.useAltSource ? 1 : 0);
}

void Protocol_JCZFiber::drawPlain(JobState &job, const PathShape &path, int firstPrimitive,
                                  Point2 centre)
{
    int lastEnd = -1;
    Point2 lastPoint(kNoPoint, kNoPoint);
    for (int k = firstPrimitive; k < path.prims.size(); ++k) {
        const PathPrimitive &prim = path.prims.at(k);
        const Point2 start = path.vertexPos(prim.p0);
        // No jump is needed when a primitive shares the last end vertex or starts at the same
        // coordinates. Primitives 0-1, 1-2 and 5-6 give a jump to 0, marks to 1 and 2, an end
        // delay, a jump to 5 and a mark to 6. The start values -1 and kNoPoint force the first
        // jump, also when a resume begins at a later primitive.
        if (prim.p0 != lastEnd && !(start == lastPoint)) {
            if (k != firstPrimitive)
                worker->listDelay(job.timing.end);
            moveTo(false, start - centre);
        }
        const Point2 end = path.vertexPos(prim.p1);
        moveTo(true, end - centre);
        lastEnd = prim.p1;
        lastPoint = end;
    }
    worker->listDelay(job.timing.end);
}

void Protocol_JCZFiber::drawVariablePower(JobState &job, const PathShape &path,
                                          int firstPrimitive, Point2 centre, bool grayscaleSplit)
{
    Protocol_JCZFiber_Thread &w = *worker;
    const SubLayer &s = job.layer;
    int lastEnd = -1;
    Point2 lastPoint(kNoPoint, kNoPoint);
    float level = 0.0f;
    for (int k = firstPrimitive; k < path.prims.size(); ++k) {
        const PathPrimitive &prim = path.prims.at(k);
        const PathVertex &from = path.verts.at(prim.p0);
        const Point2 start = from.pos();
        if (prim.p0 != lastEnd && !(start == lastPoint)) {
            if (k != firstPrimitive) {
                // Order matters when a run closes: the laser-off delay is queued while the run
                // mode is still on, then the mode goes off, and the jump speed, which carried the
                // mark speed, is restored before the next jump.
                w.listDelay(job.timing.laserOff);
                w.addListCommand(ListRunMode, kRunModeOff);
                w.listDelay(job.timing.end);
                w.listJumpSpeed(s.JumpSpeed);
                w.listPower(0.0f);
                job.powerScale = 0.0f;
            }
            moveTo(false, start - centre);
            // Inside the run the jump-speed word carries the mark speed.
            w.listJumpSpeed(s.speed);
            w.addListCommand(ListRunMode, kRunModeVarying);
        }
        const float v = from.c0x;
        // The level follows the vertex a line starts at: minimum 20, maximum 80 and v = 0.5 give
        // 50. std::clamp passes NaN through, hence the separate test. A grayscale split sends the
        // level per piece instead.
        if (v != job.powerScale) {
            job.powerScale = v;
            level = std::clamp((s.maxPower - s.minPower) * v + s.minPower, 0.0f, 100.0f);
            if (std::isnan(level))
                level = 0.0f;
            if (!grayscaleSplit)
                w.listPower(level);
        }
        const Point2 end = path.vertexPos(prim.p1);
        if (grayscaleSplit) {
            const double length = std::hypot(double(end.x - start.x), double(end.y - start.y));
            // A line of length 1 at interval 0.1 becomes 10 pieces: nine marks in the loop and one
            // after it, exactly on the end point. Interval 0 gives infinity and is capped; 0 / 0
            // gives NaN, so n is 0 and one mark remains.
            const double pieces = std::round(length / double(s.interval));
            const int64_t n = pieces >= double(kMaxSplitPieces) ? kMaxSplitPieces
                              : pieces > 0.0                  ? int64_t(pieces)
                                                              : 0;
            for (int64_t i = 1; i < n; ++i) {
                w.listPower(level, true);
                const float f = float(double(i) / double(n));
                moveTo(true, start + (end - start) * f - centre);
            }
            w.listPower(level, true);
        }
        moveTo(true, end - centre);
        lastEnd = prim.p1;
        lastPoint = end;
    }
    w.listDelay(job.timing.laserOff);
    w.addListCommand(ListRunMode, kRunModeOff);
    w.listDelay(job.timing.end);
}

// Works on vertices, not primitives: the beam jumps to a vertex and the laser then fires for a
// time set by its c0x. The jump speed carries the mark speed meanwhile and is set back at the end.
void Protocol_JCZFiber::drawDotImage(JobState &job, const PathShape &path, Point2 centre)
{
    Protocol_JCZFiber_Thread &w = *worker;
    const SubLayer &s = job.layer;
    const double t0 = double(microseconds(s.startDelay));
    const double t1 = double(microseconds(s.endDelay));
    for (int k = 0; k < path.verts.size(); ++k) {
        const PathVertex &vertex = path.verts.at(k);
        if (vertex.sm != 0) {
            if (k > 0) {
                w.addListCommand(ListRunMode, kRunModeOff);
                w.listJumpSpeed(s.JumpSpeed);
            }
            w.addListCommand(ListRunMode, kRunModeVarying);
            w.listPower(0.0f);
            job.powerScale = 0.0f;
            w.listJumpSpeed(s.speed);
        }
        moveTo(false, vertex.pos() - centre);
        const float v = vertex.c0x;
        if (v != job.powerScale) {
            job.powerScale = v;
            if (Laser_Type != kLaserUv) {
                float level = std::clamp((s.maxPower - s.minPower) * v + s.minPower, 0.0f, 100.0f);
                w.listPower(std::isnan(level) ? 0.0f : level);
            }
        }
        // startDelay is the time at v = 0 and endDelay at v = 1: 1 ms, 3 ms and v = 0.5 give 2000
        // us, divided by 10 to 200. The clamp keeps the count within 15 bits.
        const int32_t dot = truncated(t0 + (t1 - t0) * double(v), 0, INT32_MAX) / 10;
        w.addListCommand(ListLaserOnTime, uint16_t(std::clamp(dot, 0, 0x7FFF)));
    }
    w.addListCommand(ListRunMode, kRunModeOff);
    w.listJumpSpeed(s.JumpSpeed);
}

void Protocol_JCZFiber::drawWobble(JobState &job, const PathShape &path, Point2 centre)
{
    const double radius = double(job.layer.wobbleSize) / 2.0;
    int n = kWobbleMinSegments;
    if (radius > kWobbleTolerance) {
        // Radius 0.5 gives pi / acos(0.95), about 9.9, so 10 segments, and points becomes 4 * 2 +
        // 4 = 12. A radius within the tolerance skips this, as the quotient would not be positive
        // or would divide by zero.
        const double segments = std::ceil(std::numbers::pi / std::acos((radius - kWobbleTolerance) / radius));
        n = segments >= kWobbleMaxSegments ? kWobbleMaxSegments
                                           : std::max(kWobbleMinSegments, int(segments));
    }
    const int points = 4 * (n / 4) + 4;
    const float step = job.layer.wobbleStep >= kWobbleMinStep ? job.layer.wobbleStep
                                                              : kWobbleMinStep;
    PathWalker walker(&path);
    bool more = true;
    while (more) {
        const Point2 q = walker.position();
        // Runs to points inclusive so that the circle closes on its first point. That first point
        // is marked too, joining the circle to the previous one, unless the walker jumped.
        for (int j = 0; j <= points; ++j) {
            const double a = double(j) * 2.0 * std::numbers::pi / points;
            const Point2 p(float(q.x + radius * std::sin(a)), float(q.y + radius * std::cos(a)));
            moveTo(j != 0 || !walker.jumped, p - centre);
        }
        more = walker.advance(step);
    }
}

bool Protocol_JCZFiber::BuildGalvoJob(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &,
                                      QRectF &, QPointF centre)
{
    // The negated comparison also rejects NaN. The whole plan is checked before the queue is
    // reset, so a false answer leaves the queue as it was.
    if (!(fieldSize > 0.0f) || !std::isfinite(fieldSize)) {
        qWarning().noquote() << "JCZ: the field has no size; no job is built";
        return false;
    }
    const QList<Shape *> empty;
    const QList<Shape *> &output = cutBuilder ? cutBuilder->output : empty;
    for (Shape *shape : output) {
        if (!shape || shape->kind() != ShapeKind::Path)
            continue;
        auto *path = static_cast<PathShape *>(shape);
        // Must come before the checks and the drawing, which both rely on the expanded vertices
        // and primitives.
        path->expandRasterRows();
        if (!path->hasValidIndices()
            || !std::all_of(path->verts.items.cbegin(), path->verts.items.cend(), isFiniteVertex)) {
            qWarning().noquote() << "JCZ: a path of the plan has a point that is not a number or"
                                    " a broken primitive; no job is built";
            return false;
        }
    }
    const JobSetup noSetup;
    const JobSetup &setup = jobSetup ? *jobSetup : noSetup;
    Protocol_JCZFiber_Thread &w = *worker;

    // The job is written into the worker's queue from here on; the byte array and bounds arguments
    // stay unfilled. Jump limits are set again below because layers of an earlier job may have
    // changed them.
    w.resetQueue();
    w.laser.laserType = Laser_Type;
    w.laser.uvMinPulse = truncated(Laser_UV_MinPulse);
    w.laser.uvMaxPulse = truncated(Laser_UV_MaxPulse);
    w.laser.co2FpkEnable = Laser_CO2FPKEnable;
    w.laser.co2FpkStart = Laser_CO2FPKStart;
    w.laser.co2FpkIncrement = Laser_CO2FPKIncrement;
    w.minJumpDelay = Default_MinJumpDelay;
    w.maxJumpDelay = Default_MaxJumpDelay;
    w.jumpDistLimit = Default_MaxJumpDistance;

    // The worker reads the position: it alone talks to the board. Without an answer in time
    // the job starts from the field centre.
    uint16_t x = Protocol_JCZFiber_Thread::kCentreWord;
    uint16_t y = Protocol_JCZFiber_Thread::kCentreWord;
    if (!w.requestPosition(x, y, positionWaitMs)) {
        x = Protocol_JCZFiber_Thread::kCentreWord;
        y = Protocol_JCZFiber_Thread::kCentreWord;
    }
    w.position = Point2(float(int32_t(x) - Protocol_JCZFiber_Thread::kCentreWord),
                        float(int32_t(y) - Protocol_JCZFiber_Thread::kCentreWord));
    w.previousPosition = w.position;

    w.addListCommand(ListBegin);
    w.framing = false;
    w.marking = true;
    auto none = Protocol_JCZFiber_Thread::JczRequest::None;
    if (w.request.load() == none) {
        // Makes IsBusy true while the queue is being filled. The exchange succeeds only if no
        // request came in since the test, so a request posted meanwhile is not overwritten.
        w.requestDone = false;
        w.request.compare_exchange_strong(none, Protocol_JCZFiber_Thread::JczRequest::JobPending);
    }

    JobState job;
    job.moOn = !Laser_OscillatorOnDemand;
    const Point2 mid(float(centre.x()), float(centre.y()));
    for (qsizetype i = 0; i < output.size(); ++i) {
        if (setup.resumeJob && i < setup.resumeShape)
            continue;
        const Shape *shape = output.at(i);
        if (!shape)
            continue;
        if (shape->kind() != ShapeKind::Path) {
            qDebug().noquote() << "JCZ: hit a non-path shape during output";
            continue;
        }
        const auto &path = *static_cast<const PathShape *>(shape);
        if (path.prims.isEmpty() || path.verts.isEmpty() || !path.cutSetting)
            continue;
        const CutSetting &setting = *path.cutSetting;
        const float w0 = path.verts.at(0).c0x;
        const bool powerVaries = std::any_of(path.verts.items.cbegin(), path.verts.items.cend(),
                                             [w0](const PathVertex &v) { return v.c0x != w0; });
        const bool grayscaleSplit =
            powerVaries && setting.isImage() && setting.ditherMode == DitherMode::Grayscale;

        // Compared by address: neighbouring shapes that share a setting object send it once, and a
        // return to an earlier layer sends it again. After a resume lastLayer is still null, so
        // the first shape drawn sends its layer in full.
        if (&setting != job.lastLayer) {
            emitLayer(job, path, w0);
            job.lastLayer = &setting;
        }
        const SubLayer &s = job.layer;

        // Forgets the last path's level, since a path of constant power sets its own even when the
        // layer has not changed.
        job.powerScale = -1.0f;
        if (!powerVaries && w0 != -1.0f && Laser_Type != kLaserUv) {
            job.powerScale = w0;
            w.listPower(s.maxPower * w0);
        }

        const bool resumeHere = setup.resumeJob && i == setup.resumeShape;
        for (int32_t p = 0; p < s.numPasses; ++p) {
            if (resumeHere && p < setup.resumePass)
                continue;
            // The offset applies to the interrupted pass; later passes start at 0. Clamping to the
            // primitive count makes an offset past the end draw nothing instead of reading beyond
            // the list.
            const int first = resumeHere && p == setup.resumePass
                                  ? std::clamp(setup.resumeElement, 0, int32_t(path.prims.size()))
                                  : 0;
            if (s.startDelay > 0.0f)
                w.listDelay(microseconds(s.startDelay));
            // Wobble takes precedence over dot style and variable power. It and the dot image take
            // no first element, so a resumed pass repeats them from the start.
            if (s.wobbleEnable)
                drawWobble(job, path, mid);
            else if (!job.dotStyle) {
                if (powerVaries && Laser_Type != kLaserUv)
                    drawVariablePower(job, path, first, mid, grayscaleSplit);
                else
                    drawPlain(job, path, first, mid);
            } else if (job.dotImage) {
                drawDotImage(job, path, mid);
            }
            if (s.endDelay > 0.0f)
                w.listDelay(microseconds(s.endDelay));
        }
    }

    if (Laser_Type != kLaserFiber && job.moOn && Laser_OscillatorOnDemand)
        w.addListCommand(ListMasterOscillator, 0);

    // The closing jump goes to the transform's offset, which is already in board units and so
    // bypasses moveTo, where it would be mapped again. An empty plan had no layer to set speed and
    // delay, so the defaults are queued first. With the rotary on this jump is left out.
    if (!setup.rotaryEnabled) {
        if (output.isEmpty()) {
            w.listJumpSpeed(Default_JumpSpeed);
            w.listJumpDelay(Default_MaxJumpDelay);
        }
        w.listJump(Point2(FieldTransform.dx, FieldTransform.dy), true);
    }
    w.closeList();
    return true;
}
