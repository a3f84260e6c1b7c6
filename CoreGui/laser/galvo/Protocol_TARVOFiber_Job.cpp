// The Tarvo device's jobs: list 1 built from the cut plan, and the job's progress, pause,
// resume and stop.

#include "laser/galvo/Protocol_TARVOFiber.h"

#include "document/CutSetting.h"
#include "document/pathengine/PathWalker.h"
#include "document/shapes/PathShape.h"
#include "laser/galvo/GvcBinding.h"
#include "laser/galvo/Protocol_TARVOFiber_Thread.h"
#include "planning/CutBuilder.h"
#include "planning/JobSetup.h"

#include <QApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QProgressDialog>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kProgressMaximum = 10000;
constexpr int kProgressWidth = 300;
constexpr int kProgressShowAfterMs = 100;
constexpr qint64 kProgressEveryMs = 250;
constexpr int64_t kClockEvery = 0xFF; // mask: the progress clock is read every 256 primitives
constexpr double kMicrosecondsPerSecond = 1000000.0;
constexpr double kMsToListUnits = 1000.0;   // long_delay and image dots: ms x 1000
constexpr double kLineDotUnits = 100.0;     // line dots: ms x 100
constexpr double kWobbleTolerance = 0.025;  // mm the wobble circle's chords may miss it by

// The vertex's power fraction, which the planner keeps in its first control point's x.
float powerOf(const PathVertex &v)
{
    return v.c0x;
}

struct Centre
{
    double x;
    double y;
};

} // namespace

// Turns a power percentage into list commands, so a change takes effect at its place in the list.
// The period is in microseconds: 20000 Hz gives 50, and 30 percent of that is an on-time of 15.
// The frequency must not be 0, since the period divides by it.
void Protocol_TARVOFiber::applyPower(double percent, int32_t frequency, float pulseWidth)
{
    GvcBinding &g = gvcBinding();
    const double period = kMicrosecondsPerSecond / frequency;
    switch (Laser_Type) {
    case kLaserFiber:
        // The cast drops the fraction, so 29.9 percent is sent as 29, while the on-time below
        // still uses 29.9.
        g.set_laser_power(static_cast<int>(percent));
        g.set_laser_pulses(period, percent * period / 100.0,
                           static_cast<uint16_t>(static_cast<int>(pulseWidth)));
        break;
    case kLaserCo2:
        g.set_laser_power(static_cast<int>(percent));
        if (Laser_AnalogEnabled)
            g.write_da_x_list(1, static_cast<int>(std::round(percent)));
        g.set_laser_pulses(period, percent * period / 100.0, 0);
        break;
    case kLaserUv:
        // Here the pulse width alone is sent and the percentage has no effect.
        g.set_laser_pulses(period, pulseWidth, 0);
        break;
    default:
        break;
    }
}

// Streams list commands straight to the card and leaves the byte array and the bounds untouched.
// The plan is walked twice, first to count work for the progress dialog and then to emit it.
// Filling the list starts nothing: the worker does that once startRequested is set at the end.
bool Protocol_TARVOFiber::BuildGalvoJob(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &,
                                        QRectF &, QPointF centre)
{
    if (!cutBuilder || !ensureConnected())
        return false;
    GvcBinding &g = gvcBinding();
    const JobSetup setup = jobSetup ? *jobSetup : JobSetup{};
    const bool resume = setup.resumeJob;
    const QList<Shape *> &output = cutBuilder->output;
    const Centre c{centre.x(), centre.y()};

    // The work the progress dialog counts: one per primitive after the first of a pass.
    int64_t total = 0;
    for (int i = resume ? std::max(0, setup.resumeShape) : 0; i < output.size(); ++i) {
        Shape *shape = output.at(i);
        if (!shape || shape->kind() != ShapeKind::Path || !shape->cutSetting)
            continue;
        const int prims = static_cast<PathShape *>(shape)->outputPrimCount();
        const int passes = shape->cutSetting->mainSubLayer().numPasses;
        for (int j = 0; j < passes; ++j) {
            const int skip = resume && i == setup.resumeShape && j == setup.resumePass
                                 ? setup.resumeElement
                                 : 0;
            // With 10 primitives and a resume at element 4, this pass adds 10 - 4 - 1 = 5. The
            // clamp keeps an empty pass from lowering the total.
            total += std::max(0, prims - skip - 1);
        }
    }

    auto *dialog = new QProgressDialog(QApplication::activeWindow());
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    dialog->setLabelText(QCoreApplication::translate("RuidaProtocol", "Building job..."));
    dialog->setMinimum(0);
    dialog->setMaximum(kProgressMaximum);
    dialog->setMinimumWidth(kProgressWidth);
    dialog->setMinimumDuration(kProgressShowAfterMs);
    dialog->setWindowModality(Qt::WindowModal);
    // Without a cancel button the build cannot be broken off from the dialog.
    dialog->setCancelButton(nullptr);
    dialog->setValue(0);

    // Both bits are written directly rather than through the list, so the outside signals change
    // before the build begins and not when the job runs.
    writeOutputBit(true, BusyPortBit, BusyBitHigh);
    writeOutputBit(false, ReadyPortBit, ReadyBitHigh);
    applyDeviceParameters(1, 0);
    g.set_start_list(1);
    g.jump_abs(0.0, 0.0);
    // Paired with disable_laser at the end of the list, which uses the same delay.
    g.enable_laser(static_cast<int>(Laser_OpenMODelay));

    QElapsedTimer progressTimer;
    progressTimer.start();
    int64_t emitted = 0;
    auto countPrimitive = [&] {
        // The clock is read once every few hundred primitives: reading it costs more than a
        // list call.
        if ((++emitted & kClockEvery) != 0)
            return;
        if (progressTimer.elapsed() > kProgressEveryMs) {
            // An empty total would divide by zero. The dialog is modal, so setValue also processes
            // pending events, and other handlers can run in the middle of the build.
            if (total > 0)
                dialog->setValue(static_cast<int>(kProgressMaximum * emitted / total));
            progressTimer.restart();
        }
    };
    auto jump = [&](Point2 p) { g.jump_abs(p.x - c.x, p.y - c.y); };
    auto mark = [&](Point2 p) { g.mark_abs(p.x - c.x, p.y - c.y); };

    // Speeds, delays and the dot style are set only when the layer changes; consecutive shapes on
    // one layer share them.
    const CutSetting *lastLayer = nullptr;
    bool dotStyle = false;
    for (int i = 0; i < output.size(); ++i) {
        if (resume && i < setup.resumeShape)
            continue;
        Shape *shape = output.at(i);
        if (!shape || shape->kind() != ShapeKind::Path) {
            qDebug().noquote() << QStringLiteral("hit a non-path shape during output");
            continue;
        }
        auto *path = static_cast<PathShape *>(shape);
        CutSetting *layer = path->cutSetting;
        // The job walks the lists; a raster held as rows reads back as the same burns.
        path->expandRasterRows();
        // Tested after the expansion, so the counts are those of the lists walked below. It also
        // ensures that vertex 0 exists for the power read that follows.
        if (!layer || path->primCount() == 0 || path->vertCount() == 0)
            continue;
        const SubLayer s = layer->mainSubLayer();
        const float firstPower = powerOf(path->verts.at(0));
        bool powerVaries = false;
        for (int k = 1; k < path->vertCount() && !powerVaries; ++k)
            powerVaries = powerOf(path->verts.at(k)) != firstPower;
        const bool imageDots =
            !layer->subLayers.isEmpty() && layer->subLayers.first().type == CutType::Image
            && layer->ditherMode == DitherMode::DotMode;
        const bool grayscaleSplit =
            powerVaries && layer->isImage() && layer->ditherMode == DitherMode::Grayscale;

        if (layer != lastLayer) {
            // The override is all or nothing: one flag switches the jump speed, jump delays,
            // scanner delays and laser delays together from the device's defaults to the layer's
            // values.
            const bool own = s.OverrideGalvoTimings;
            g.set_jump_speed(own ? s.JumpSpeed : Default_JumpSpeed);
            g.set_delay_mode(1, own ? s.MinJumpDelay : Default_MinJumpDelay,
                             own ? s.MaxJumpDelay : Default_MaxJumpDelay,
                             own ? s.JumpDistLimit : Default_MaxJumpDistance);
            g.set_scanner_delays(own ? s.End_TC : Default_End_TC,
                                 own ? s.Polygon_TC : Default_Polygon_TC);
            g.set_laser_delays(own ? s.LaserOn_TC : Default_LaserOn_TC,
                               own ? s.LaserOff_TC : Default_LaserOff_TC);
            // The layer's speed is capped by the device: 9000 mm/s becomes 7000 with the default
            // MaxSpeed.
            g.set_mark_speed(std::min(s.speed, MaxSpeed));
            applyPower(s.maxPower, s.frequency, s.QPulseWidth);
            if (ChooseLaser2PortBit != -1) {
                // Analog channel 1 carries the second source's power here. CO2 is left out because
                // applyPower uses the same channel for its own power.
                if (Laser_Type != kLaserCo2)
                    g.write_da_x_list(1, s.useAltSource ? static_cast<int>(std::round(s.maxPower)) : 0);
                writeOutputBitInList(s.useAltSource, ChooseLaser2PortBit, ChooseLaser2BitHigh);
            }
            lastLayer = layer;
            dotStyle = (s.dotMode && layer->hasLine()) || imageDots;
        }

        // A dot of 0.5 ms becomes 50 units. Very short dots that round to 0 are raised to 1.
        const int dotTime = std::max(1, static_cast<int>(std::round(s.dotTime * kLineDotUnits)));
        // No primitive starts at vertex -1, so the first one gets a jump. These values live across
        // passes: a closed square 0-1-2-3-0 ends at vertex 0, so its second pass marks on without
        // a new jump. lastPower starts at -1, outside the fractions, which forces the first power
        // to be sent.
        int lastEnd = -1;
        float lastPower = -1.0f;
        Point2 landed; // where the last jump of the shape landed
        const int prims = path->primCount();
        for (int j = 0; j < s.numPasses; ++j) {
            const bool here = resume && i == setup.resumeShape;
            if (here && j < setup.resumePass)
                continue;
            // The element offset applies only to the pass being resumed. With resumePass 1 and
            // resumeElement 5, pass 0 is skipped, pass 1 starts at primitive 5 and pass 2 at 0.
            const int first = here && j == setup.resumePass ? std::max(0, setup.resumeElement) : 0;
            if (s.startDelay > 0.0f)
                g.long_delay(static_cast<int>(s.startDelay * kMsToListUnits));

            if (dotStyle && imageDots) {
                // An image layer's start and end delays hold its shortest and longest dot (ms).
                const double shortest = s.startDelay * kMsToListUnits;
                const double longest = s.endDelay * kMsToListUnits;
                for (int k = 0; k < path->vertCount(); ++k) {
                    const PathVertex &v = path->verts.at(k);
                    jump(v.pos());
                    const float power = powerOf(v);
                    if (power != lastPower) {
                        lastPower = power;
                        // The vertex fraction runs between the layer's minimum and maximum: with
                        // 10 and 60 percent, a fraction of 0.5 gives 35.
                        const double q = std::clamp((s.maxPower - s.minPower) * double(power)
                                                        + s.minPower,
                                                    0.0, 100.0);
                        // For UV, applyPower ignores the percentage, so only the dot time below
                        // carries the shade.
                        if (Laser_Type != kLaserUv)
                            applyPower(q, s.frequency, s.QPulseWidth);
                    }
                    // Darker or lighter is also a matter of time: from 0.1 ms to 0.5 ms, a
                    // fraction of 0.25 gives 100 + 400 x 0.25 = 200 units.
                    g.laser_on_list(static_cast<int>(shortest + (longest - shortest) * power));
                    countPrimitive();
                }
            } else if (dotStyle) {
                for (int p = first; p < prims; ++p) {
                    const PathPrimitive &prim = path->prims.at(p);
                    if (prim.p0 != lastEnd)
                        jump(path->vertexPos(prim.p0));
                    g.laser_on_list(dotTime);
                    // The beam rests at the start vertex, where the dot was fired, so that vertex
                    // is remembered and not p1. The next primitive needs a jump unless it starts
                    // at this same vertex.
                    lastEnd = prim.p0;
                    countPrimitive();
                }
            } else if (s.wobbleEnable && s.wobbleStep > 0.0f) {
                const double r = s.wobbleSize / 2.0;
                int n = 4;
                // A chord spanning the angle 2 x acos((r - t) / r) strays from the arc by exactly
                // t, so n is the number of such chords in a full turn. For r = 0.5 the angle is
                // about 0.635 rad and n is 10. The guard keeps tiny radii, and a division by 0,
                // out of the formula; those use 4.
                if (r > kWobbleTolerance)
                    n = std::max(4, static_cast<int>(std::ceil(
                                        2.0 * std::numbers::pi
                                        / (2.0 * std::acos((r - kWobbleTolerance) / r)))));
                // Goes up to the next multiple of 4 above n, so 10 becomes 12 and the minimum of 4
                // becomes 8. The circle then has points at its four extremes.
                const int count = 4 * (n / 4) + 4;
                const double step = 2.0 * std::numbers::pi / count;
                PathWalker walker(path);
                do {
                    const Point2 w = walker.position();
                    // The bound is inclusive: the last point repeats the first and closes the
                    // circle, so 12 chords take 13 points.
                    for (int k = 0; k <= count; ++k) {
                        const double a = k * step;
                        const double x = std::sin(a) * r + w.x - c.x;
                        const double y = std::cos(a) * r + w.y - c.y;
                        // Only the first point of a circle that follows a gap in the path is
                        // reached dark. Otherwise a mark links it to the previous circle, which
                        // keeps the wobble line unbroken.
                        if (k == 0 && walker.jumped)
                            g.jump_abs(x, y);
                        else
                            g.mark_abs(x, y);
                    }
                } while (walker.advance(s.wobbleStep));
            } else if (powerVaries) {
                for (int p = first; p < prims; ++p) {
                    const PathPrimitive &prim = path->prims.at(p);
                    if (prim.p0 != lastEnd) {
                        landed = path->vertexPos(prim.p0);
                        jump(landed);
                    }
                    // The start vertex sets the power for the whole primitive; the end vertex's
                    // power counts only for a primitive that starts there.
                    const float power = powerOf(path->verts.at(prim.p0));
                    if (power != lastPower) {
                        lastPower = power;
                        // Kept in the member because the split below sends it again for each
                        // piece, including when the power has not changed since the last
                        // primitive.
                        appliedPower = std::clamp((s.maxPower - s.minPower) * double(power)
                                                      + s.minPower,
                                                  0.0, 100.0);
                        // A split primitive sends the power ahead of each piece instead.
                        if (!grayscaleSplit)
                            applyPower(appliedPower, s.frequency, s.QPulseWidth);
                    }
                    const Point2 end = path->vertexPos(prim.p1);
                    if (grayscaleSplit) {
                        // Measured from where the last jump landed: a chain continues from there.
                        const double dx = double(end.x) - landed.x;
                        const double dy = double(end.y) - landed.y;
                        // The number of pieces, one per interval: 1 mm at 0.25 mm gives 4. An
                        // interval of 0 gives 0 pieces, and the primitive is then marked in one
                        // go.
                        const int m = s.interval > 0.0f
                                          ? static_cast<int>(std::round(std::hypot(dx, dy) / s.interval))
                                          : 0;
                        // Marks only the inner points, h = 1 to 3 for 4 pieces. The last piece is
                        // the mark to the end point below, so the end is hit without rounding.
                        for (int h = 1; h < m; ++h) {
                            applyPower(appliedPower, s.frequency, s.QPulseWidth);
                            g.mark_abs(landed.x + dx * h / m - c.x, landed.y + dy * h / m - c.y);
                        }
                        applyPower(appliedPower, s.frequency, s.QPulseWidth);
                    }
                    mark(end);
                    lastEnd = prim.p1;
                    countPrimitive();
                }
            } else {
                // With one power throughout, no power commands are needed between primitives; a
                // jump is emitted only where the chain breaks.
                for (int p = first; p < prims; ++p) {
                    const PathPrimitive &prim = path->prims.at(p);
                    if (prim.p0 != lastEnd)
                        jump(path->vertexPos(prim.p0));
                    mark(path->vertexPos(prim.p1));
                    lastEnd = prim.p1;
                    countPrimitive();
                }
            }

            if (s.endDelay > 0.0f)
                g.long_delay(static_cast<int>(s.endDelay * kMsToListUnits));
        }
    }

    // These are list commands, so the second source is deselected after the last mark and not
    // while the job is still being built.
    if (ChooseLaser2PortBit != -1 && Laser_Type != kLaserCo2)
        writeOutputBitInList(false, ChooseLaser2PortBit, ChooseLaser2BitHigh);
    if (Laser_Type == kLaserCo2) {
        if (Laser_AnalogEnabled)
            g.write_da_x_list(1, 0);
        writeOutputBitInList(false, ChooseLaser2PortBit, ChooseLaser2BitHigh);
    }
    dialog->setValue(kProgressMaximum);
    dialog->deleteLater();
    // Comes before the move to the rest point, so the laser is already disabled for that last
    // jump.
    g.disable_laser(static_cast<int>(Laser_OpenMODelay));
    // The rest point is already relative to the field centre.
    g.jump_abs(RedDotRestX, RedDotRestY);
    // Read before the list is closed, so it is the fill position after the last job command.
    const int length = g.get_input_pointer();
    g.set_end_of_list();
    if (worker) {
        // The length must be stored before the request: the worker runs on its own thread and may
        // act as soon as it sees startRequested.
        worker->listLength = length;
        worker->startRequested = true;
    }
    return true;
}

// -1 means that no job is running, which includes a job handed to the worker but not yet started.
float Protocol_TARVOFiber::GetJobProgress()
{
    return worker && worker->state == Protocol_TARVOFiber_Thread::kRunning ? worker->progress.load()
                                                                          : -1.0f;
}

// Gives seconds. -1 stands for no job, while a job still waiting to start reports 0, because a
// negative time from the worker is raised to 0.
float Protocol_TARVOFiber::GetElapsedTime()
{
    if (!jobActive())
        return -1.0f;
    // Not started yet: nothing has run.
    return static_cast<float>(std::max<int64_t>(0, worker->elapsedMs()) / 1000.0);
}

bool Protocol_TARVOFiber::Pause()
{
    if (!jobActive())
        return false;
    bool ready = false;
    bool paused = false;
    // A status that cannot be read counts as a failure, and so does a list that is already paused;
    // in both cases no pause is sent.
    if (!queryCardState(ready, paused) || paused)
        return false;
    gvcBinding().pause_list();
    return true;
}

// The flag is ignored, and the card's paused state is not queried before the restart command.
bool Protocol_TARVOFiber::Resume(bool)
{
    if (!ensureConnected() || !jobActive())
        return false;
    gvcBinding().restart_list();
    return true;
}

bool Protocol_TARVOFiber::Stop()
{
    if (!ensureConnected() || !jobActive())
        return false;
    bool ready = false;
    bool paused = false;
    // The query's result is not checked: it only decides whether a paused list is restarted first,
    // and the stop goes out either way.
    queryCardState(ready, paused);
    if (paused)
        gvcBinding().restart_list();
    gvcBinding().stop_execution();
    return true;
}

// Rounds to the nearest second before splitting, so 59.6 s reads 1:00 and not 0:60. Negative times
// count as 0.
QString Protocol_TARVOFiber::completionText(int64_t elapsedMs)
{
    const int64_t seconds = std::llround(std::max<int64_t>(0, elapsedMs) / 1000.0);
    const int64_t h = seconds / 3600;
    // The minutes left after whole hours: 3725 s gives h = 1, m = 62 - 60 = 2 and sec = 5, shown
    // as 1:02:05. Minutes are padded only when hours are shown.
    const int64_t m = seconds / 60 - 60 * h;
    const int64_t sec = seconds % 60;
    auto two = [](int64_t v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (h == 0)
        return QCoreApplication::translate("jcz_thread", "Job completed in %1:%2")
            .arg(m)
            .arg(two(sec));
    return QCoreApplication::translate("jcz_thread", "Job completed in %1:%2:%3")
        .arg(h)
        .arg(two(m), two(sec));
}
