// The JCZ driver's device side: its settings and their way to the worker, the capability
// answers, the reset to an uncorrected field, the red-pointer frames and the external axis.

#include "laser/galvo/Protocol_JCZFiber.h"

#include "document/DeviceDefinition.h"
#include "laser/galvo/JczOpcode.h"
#include "laser/galvo/Protocol_JCZFiber_Thread.h"
#include "planning/JobSetup.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

using JczRequest = Protocol_JCZFiber_Thread::JczRequest;

// Copies the device's settings into the members and then hands the results to the worker. Without
// a device the members keep their values, but the steps after the block still run and push them to
// the worker.
void Protocol_JCZFiber::LoadSettings()
{
    if (const DeviceDefinition *d = m_device) {
        // Each row pairs a settings key with the member it fills. A new setting needs one row in
        // the table of its type, and the loops below do the rest.
        const struct
        {
            const char *key;
            float *value;
        } floats[] = {
            {"FrameSpeed", &FrameSpeed},
            {"MaxSpeed", &MaxSpeed},
            {"FieldOffsetX", &FieldOffsetX},
            {"FieldOffsetY", &FieldOffsetY},
            {"FieldAngle", &FieldAngle},
            {"Galvo_1_Sign", &Galvo_1_Sign},
            {"Galvo_2_Sign", &Galvo_2_Sign},
            {"Galvo_1_Scale", &Galvo_1_Scale},
            {"Galvo_2_Scale", &Galvo_2_Scale},
            {"Galvo_1_Bulge", &Galvo_1_Bulge},
            {"Galvo_2_Bulge", &Galvo_2_Bulge},
            {"Galvo_1_Skew", &Galvo_1_Skew},
            {"Galvo_2_Skew", &Galvo_2_Skew},
            {"Galvo_1_Trapezoid", &Galvo_1_Trapezoid},
            {"Galvo_2_Trapezoid", &Galvo_2_Trapezoid},
            {"Default_JumpSpeed", &Default_JumpSpeed},
            {"Default_MaxJumpDistance", &Default_MaxJumpDistance},
            {"Laser_MinFreq", &Laser_MinFreq},
            {"Laser_MaxFreq", &Laser_MaxFreq},
            {"Laser_TicklePulse", &Laser_TicklePulse},
            {"Laser_TickleFreq", &Laser_TickleFreq},
            {"Laser_OpenMODelay", &Laser_OpenMODelay},
            {"Laser_UV_MinPulse", &Laser_UV_MinPulse},
            {"Laser_UV_MaxPulse", &Laser_UV_MaxPulse},
            {"Laser_SPI_Simmer", &Laser_SPI_Simmer},
            {"Laser_CO2FPKStart", &Laser_CO2FPKStart},
            {"Laser_CO2FPKIncrement", &Laser_CO2FPKIncrement},
            {"RedDotOffsetX", &RedDotOffsetX},
            {"RedDotOffsetY", &RedDotOffsetY},
            {"RedDotScaleX", &RedDotScaleX},
            {"RedDotScaleY", &RedDotScaleY},
            {"RedDotRestX", &RedDotRestX},
            {"RedDotRestY", &RedDotRestY},
        };
        const struct
        {
            const char *key;
            int32_t *value;
        } ints[] = {
            {"Default_LaserOn_TC", &Default_LaserOn_TC},
            {"Default_LaserOff_TC", &Default_LaserOff_TC},
            {"Default_End_TC", &Default_End_TC},
            {"Default_Polygon_TC", &Default_Polygon_TC},
            {"Default_MinJumpDelay", &Default_MinJumpDelay},
            {"Default_MaxJumpDelay", &Default_MaxJumpDelay},
            {"Laser_Type", &Laser_Type},
            {"Laser_FiberType", &Laser_FiberType},
            {"ReadyPortBit", &ReadyPortBit},
            {"BusyPortBit", &BusyPortBit},
            {"RedLightPortBit", &RedLightPortBit},
            {"StartFramePortBit", &StartFramePortBit},
            {"StartMarkPortBit", &StartMarkPortBit},
            {"StopMarkPortBit", &StopMarkPortBit},
            {"DoorProtectPortBit", &DoorProtectPortBit},
            {"DoneMarkPortBit", &DoneMarkPortBit},
            {"ChooseLaser2PortBit", &ChooseLaser2PortBit},
            {"DoneMarkDuration", &DoneMarkDuration},
            {"RedLightJumpDelay", &RedLightJumpDelay},
        };
        const struct
        {
            const char *key;
            bool *value;
        } bools[] = {
            {"Galvo_1_is_X", &Galvo_1_is_X},
            {"CorScaleOverride", &CorScaleOverride},
            {"Laser_TickleEnable", &Laser_TickleEnable},
            {"Laser_PWMEnabled", &Laser_PWMEnabled},
            {"Laser_QPulseWidthEnabled", &Laser_QPulseWidthEnabled},
            {"Laser_OscillatorOnDemand", &Laser_OscillatorOnDemand},
            {"Laser_CO2FPKEnable", &Laser_CO2FPKEnable},
            {"ReadyBitHigh", &ReadyBitHigh},
            {"BusyBitHigh", &BusyBitHigh},
            {"RedLightBitHigh", &RedLightBitHigh},
            {"StartFrameBitHigh", &StartFrameBitHigh},
            {"StartMarkBitHigh", &StartMarkBitHigh},
            {"StopMarkBitHigh", &StopMarkBitHigh},
            {"DoorProtectBitHigh", &DoorProtectBitHigh},
            {"DoneMarkBitHigh", &DoneMarkBitHigh},
            {"ChooseLaser2BitHigh", &ChooseLaser2BitHigh},
            {"StartMarkPulseMode", &StartMarkPulseMode},
            {"RedLightAlways", &RedLightAlways},
            {"RedLightBlanking", &RedLightBlanking},
        };
        for (const auto &f : floats)
            d->getFloat(QLatin1String(f.key), *f.value);
        for (const auto &i : ints)
            d->getInt(QLatin1String(i.key), *i.value);
        for (const auto &b : bools)
            d->getBool(QLatin1String(b.key), *b.value);
        d->getString(QStringLiteral("CorrectionFile"), CorrectionFile);
        // The field is treated as a square, so the longer side counts: 110 by 70 gives 110. If
        // neither side is above 0, the earlier fieldSize stays.
        const float side = std::max(d->Width, d->Height);
        if (side > 0.0f)
            fieldSize = side;
    }
    // Has to follow the loops above, which would otherwise overwrite it with the stored setting.
    if (Laser_Type == kLaserFiber)
        Laser_PWMEnabled = true; // a fiber source always runs on the PWM output
    // The worker takes the laser settings before the tables ask it to send them again.
    applyWorkerSettings();
    updateCorrectionTables();
    updateFieldTransform();
    // Mapped after updateFieldTransform, so the rest point follows the settings just loaded. The
    // worker keeps the mapped point, and parkBeam only rounds, limits and shifts it.
    worker->redRestPoint = FieldTransform.map(Point2(RedDotRestX, RedDotRestY));
}

// UV sources have it in all cases. A fiber source needs both one of the two listed types and
// Laser_QPulseWidthEnabled; other laser types never report it.
bool Protocol_JCZFiber::SupportsPulseWidth()
{
    if (Laser_Type == kLaserUv)
        return true;
    if (Laser_Type == kLaserFiber && (Laser_FiberType == kFiberJpt || Laser_FiberType == kFiberIpgYlpm))
        return Laser_QPulseWidthEnabled;
    return false;
}

bool Protocol_JCZFiber::HasDualSource()
{
    // boardKind is filled in by detectBoard, so this is false until a board has been detected.
    // After a disconnect the last kind remains until connectPass sets it back to 0.
    return workerRunning() && worker->boardKind == 7;
}

// Sets the geometry members to neutral values and passes them on. The device definition is not
// written, so a later LoadSettings brings the stored values back.
void Protocol_JCZFiber::ResetGalvoState()
{
    CorrectionFile.clear();
    fieldSize = kDefaultFieldSize;
    FieldOffsetX = FieldOffsetY = FieldAngle = 0.0f;
    Galvo_1_is_X = true;
    // The neutral value is 1 for the bulge, skew and trapezoid factors too, not 0.
    for (float *v : {&Galvo_1_Sign, &Galvo_2_Sign, &Galvo_1_Scale, &Galvo_2_Scale, &Galvo_1_Bulge,
                     &Galvo_2_Bulge, &Galvo_1_Skew, &Galvo_2_Skew, &Galvo_1_Trapezoid,
                     &Galvo_2_Trapezoid})
        *v = 1.0f;
    // The worker needs the new size before the tables are updated, because the start-up parameters
    // sent again afterwards derive the field scale word from board.fieldSize.
    worker->board.fieldSize = fieldSize;
    updateCorrectionTables();
    updateFieldTransform();
}

// --- Frames. ---

namespace {

// Clears requestDone and posts `r` when nothing is pending.
void postWhenFree(Protocol_JCZFiber_Thread &w, JczRequest r)
{
    // Returns before touching requestDone: while another request is pending, that flag belongs to
    // whoever waits for it.
    if (w.request != JczRequest::None)
        return;
    // Cleared before posting. The worker may serve the request at once and set the flag, and
    // clearing it afterwards would wipe out that completion. If another thread posts first, the
    // flag is put back.
    w.requestDone = false;
    if (!w.postRequest(r))
        w.requestDone = true;
}

// A fresh frame list: the frame speeds, no laser or polygon delays, the worker asked to run it.
void beginFrameList(Protocol_JCZFiber_Thread &w, float speed)
{
    // Emptying the queue first keeps packets of an earlier list out of the new one.
    w.resetQueue();
    w.addListCommand(ListBegin);
    w.listJumpSpeed(speed);
    w.listMarkSpeed(speed);
    w.listLaserOnDelay(0);
    w.listLaserOffDelay(0);
    w.listPolygonDelay(0);
    w.listJumpDelay(0);
    // Both flags are set before the request goes out, because startJob reads them to choose the
    // outputs and the frame job bit.
    w.marking = false;
    w.framing = true;
    postWhenFree(w, JczRequest::JobPending);
}

} // namespace

// Blocks the calling thread for about tightFrameMs while it keeps the queue filled with repeats of
// the outline, which the worker sends. An empty outline adds no jumps but still waits out the
// time.
bool Protocol_JCZFiber::ShowTightFrame(const QList<Point2> &outline, const JobSetup &, float,
                                       float, bool, bool)
{
    Protocol_JCZFiber_Thread &w = *worker;
    const DeviceDefinition *d = m_device;
    const bool useOffset = d && d->EnableProcessOffset;
    const float offsetX = useOffset ? d->ProcessOffsetX : 0.0f;
    const float offsetY = useOffset ? d->ProcessOffsetY : 0.0f;
    const float half = fieldSize / 2.0f;
    beginFrameList(w, FrameSpeed);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < tightFrameMs) {
        if (w.queuedPacketCount() >= kFrameQueueDepth || outline.isEmpty()) {
            QThread::msleep(1);
            continue;
        }
        // The counter shows whether a pass queued anything. If it did not, the queue would never
        // reach its depth and the loop would spin without the sleep below.
        const uint64_t before = w.listCommandsAdded;
        for (const Point2 &p : outline) {
            // Moves the origin from the field corner to its centre before scaling, so the red-dot
            // scale works about the centre. With a field of 100 and no offset, a coordinate of 50
            // becomes 0 and 80 becomes 30 times the scale.
            const Point2 u((offsetX - half + p.x) * RedDotScaleX, (offsetY - half + p.y) * RedDotScaleY);
            w.listJump(FieldTransform.map(u), false);
        }
        // An outline of one point adds nothing after its first jump.
        if (w.listCommandsAdded == before)
            QThread::msleep(1);
    }
    // A frame list never ends by itself: it is stopped, and one the worker never started is
    // withdrawn the same way, so it cannot start later and run on.
    JczRequest pending = JczRequest::JobPending;
    // A second expected value is needed because a failed compare_exchange_strong overwrites the
    // first with the request it found.
    JczRequest none = JczRequest::None;
    w.requestDone = false;
    // The first exchange withdraws a list that has not started, the second stops one that is
    // running. If some other request is pending, both fail, that request is left alone and
    // requestDone is set back.
    if (!w.request.compare_exchange_strong(pending, JczRequest::Stop)
        && !w.request.compare_exchange_strong(none, JczRequest::Stop))
        w.requestDone = true;
    return true;
}

// Clears only the driver's own frame state and posts nothing to the worker. The next RunFrameLoop
// with new shapes then begins a fresh list.
void Protocol_JCZFiber::ResetFrameShapes()
{
    frameResumeIndex = 0;
    // Turns corner-based coordinates into centre-based ones: a red-dot offset of 2 on a field of
    // 100 gives -48.
    frameOffset = QPointF(RedDotOffsetX - fieldSize / 2.0f, RedDotOffsetY - fieldSize / 2.0f);
    frameShapes.clear();
    frameLoopRunning = false;
}

// Ends a running frame loop, waits a limited time for the worker, and then takes the new points.
// The return value is the x part of the new offset only.
float Protocol_JCZFiber::SetFrameShapes(const QList<Point2> &points, QPointF offset)
{
    Protocol_JCZFiber_Thread &w = *worker;
    if (frameLoopRunning) {
        frameLoopRunning = false;
        postWhenFree(w, JczRequest::Stop);
        QElapsedTimer clock;
        clock.start();
        // The wait ends when the worker is Ready again or frameStopWaitMs has passed. It is
        // skipped while detecting is false, since without a board the state would not become
        // Ready.
        while (w.detecting && w.connState != Protocol_JCZFiber_Thread::kReady
               && clock.elapsed() < frameStopWaitMs)
            QThread::msleep(1);
    }
    frameShapes = points;
    frameResumeIndex = 0;
    frameOffset = QPointF(RedDotOffsetX - fieldSize / 2.0f + offset.x(),
                          RedDotOffsetY - fieldSize / 2.0f + offset.y());
    return float(frameOffset.x());
}

// Meant to be called repeatedly: each call tops up the queue and returns, and frameResumeIndex
// remembers where the next one continues. Only the first call after a stop or reset begins a new
// list.
void Protocol_JCZFiber::RunFrameLoop()
{
    if (frameShapes.isEmpty())
        return;
    Protocol_JCZFiber_Thread &w = *worker;
    if (!frameLoopRunning) {
        w.resetQueue();
        w.minJumpDelay = Default_MinJumpDelay;
        w.maxJumpDelay = Default_MaxJumpDelay;
        w.jumpDistLimit = Default_MaxJumpDistance;
        beginFrameList(w, FrameSpeed);
        frameLoopRunning = true;
    }
    // A bit number outside 0 to 15 means no red-light output is configured, so the blanking is
    // left out.
    const bool blanking = RedLightBlanking && RedLightPortBit >= 0 && RedLightPortBit <= 15;
    // The blanking writes change the red-light bit alone: the other outputs keep the levels
    // the running frame gave them.
    const uint16_t dark = w.frameOutputWord(false);
    const uint16_t lit = w.frameOutputWord(true);
    const auto fx = float(frameOffset.x());
    const auto fy = float(frameOffset.y());
    // An index equal to the size is allowed; the loop below then simply adds nothing.
    int start = std::clamp(frameResumeIndex, 0, int(frameShapes.size()));
    while (w.queuedPacketCount() < kFrameQueueDepth) {
        const uint64_t before = w.listCommandsAdded;
        for (int i = start; i < frameShapes.size(); ++i) {
            // Point i has not been queued yet, so saving i lets the next call go on without
            // skipping or repeating a point.
            if (w.queuedPacketCount() > kFrameQueueDepth - 1) {
                frameResumeIndex = i;
                QThread::msleep(1);
                return;
            }
            const Point2 p = frameShapes.at(i);
            // A negative x marks the start of a new line, with both coordinates stored negated.
            // With fx = -50, an x of -30 gives -50 + 30 = -20, the same place as a plain 30. A
            // point with x = 0 is read as part of the current line.
            const bool newLine = p.x < 0.0f;
            const Point2 u = newLine ? Point2((fx - p.x) * RedDotScaleX, (fy - p.y) * RedDotScaleY)
                                     : Point2((p.x + fx) * RedDotScaleX, (p.y + fy) * RedDotScaleY);
            const Point2 board = FieldTransform.map(u);
            if (newLine && blanking) {
                // The list order is delay, dark, jump, delay, lit. The light thus goes off only
                // after the first delay and comes back once the mirrors have had the second one to
                // settle.
                if (RedLightJumpDelay > 0)
                    w.listDelay(RedLightJumpDelay);
                w.addListCommand(ListWritePort, dark);
                w.listJump(board, false);
                if (RedLightJumpDelay > 0)
                    w.listDelay(RedLightJumpDelay);
                w.addListCommand(ListWritePort, lit);
            } else {
                w.listJump(board, false);
            }
        }
        // Later passes start from the first point, so the shape repeats until the queue is full.
        start = 0;
        frameResumeIndex = 0;
        if (w.listCommandsAdded == before)
            break; // shapes of one point: nothing more to add
    }
    QThread::msleep(1);
}

void Protocol_JCZFiber::StopExecution()
{
    // Forced rather than posted, because postRequest gives up when another request is pending and
    // a stop must not be turned away.
    worker->forceRequest(JczRequest::Stop);
    frameLoopRunning = false;
    frameShapes.clear();
    frameResumeIndex = 0;
}

void Protocol_JCZFiber::SetRedLight(bool on)
{
    RedLightAlways = on;
    if (m_device)
        m_device->setBool(QStringLiteral("RedLightAlways"), on);
    // No request is needed: readyPass compares this flag with the state it last wrote and updates
    // the port itself.
    worker->ports.redLightAlways = on;
}

// --- The external axis. ---

bool Protocol_JCZFiber::MoveExternalAxis(int axis, int minSpeed, int maxSpeed, int accelTimeMs,
                                         int steps, bool reinitialise)
{
    // A true result means that the worker has taken the move, not that the axis has arrived;
    // IsExternalAxisMoving tells about the movement. A move is refused while the board is busy,
    // the axis moves or another request is pending.
    if (!workerRunning())
        return false;
    Protocol_JCZFiber_Thread &w = *worker;
    if (w.busy || w.axisMoving || w.request != JczRequest::None)
        return false;
    if (steps > Protocol_JCZFiber_Thread::kMaxAxisPosition
        || steps < -Protocol_JCZFiber_Thread::kMaxAxisPosition) {
        qWarning().noquote() << "JCZ: axis target" << steps << "is beyond the readable range of"
                             << Protocol_JCZFiber_Thread::kMaxAxisPosition << "steps";
        return false;
    }
    // The parameters are written before postRequest, because the worker may read them as soon as
    // it sees the request.
    w.axisNumber = axis;
    // The board gets these three as 16-bit words, so they must lie within 0 to 65535; 70000 would
    // go out as 4464.
    w.axisParam1 = static_cast<uint16_t>(minSpeed);
    w.axisParam2 = static_cast<uint16_t>(maxSpeed);
    w.axisParam3 = static_cast<uint16_t>(accelTimeMs);
    w.axisTarget = steps;
    w.axisReinitialise = reinitialise;
    w.requestDone = false;
    if (!w.postRequest(JczRequest::AxisMove)) {
        w.requestDone = true;
        return false;
    }
    return true;
}

bool Protocol_JCZFiber::ReadExternalAxisPosition(int, int timeoutMs, int &position)
{
    // Blocks the caller for up to timeoutMs. The position is written only on success, so after
    // false it still holds the caller's value.
    if (!workerRunning())
        return false;
    Protocol_JCZFiber_Thread &w = *worker;
    if (w.busy || w.axisMoving || w.request != JczRequest::None)
        return false;
    // Marks the result as failed beforehand, so that the value of an earlier read cannot pass for
    // the new one.
    w.axisResult = Protocol_JCZFiber_Thread::kAxisFailed;
    w.requestDone = false;
    if (!w.postRequest(JczRequest::AxisRead)) {
        w.requestDone = true;
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        // readAxis stores the result, clears the request and sets requestDone last, so all three
        // are checked together. A failed read keeps the failure mark, and the loop then runs until
        // the timeout.
        if (w.requestDone && w.request == JczRequest::None
            && w.axisResult != Protocol_JCZFiber_Thread::kAxisFailed) {
            position = w.axisResult;
            return true;
        }
        QThread::msleep(1);
    }
    return false;
}

bool Protocol_JCZFiber::IsExternalAxisMoving()
{
    return workerRunning() && worker->axisMoving;
}
