/*
 * Lets a test play the laser card towards the framing window: it sets public members to choose
 * what the card answers, then reads the call names, frames and job count to see what the window
 * asked for. Time passes by polling and not by the clock, because a job that is taken loads
 * busyLeft and IsBusy counts it down. The external inputs work as latches that are used up by
 * being read. The rotary and cylinder getters hand out the members as they stand, so they have to
 * be set before the window asks.
 */
#pragma once
// A galvo driver for the live-framing tests: its state is plain members, each framing or job
// call is recorded, and a run taken by GenerateCuts keeps the driver busy for a number of
// polls. Stands in for the Tarvo and JCZ drivers; GUI thread only.

#include "document/GalvoRotaryConfig.h"
#include "laser/galvo/GalvoSequence.h"
#include "laser/galvo/Protocol_Galvo.h"

#include <QList>
#include <QPointF>
#include <QStringList>

namespace framingtest {

class FramingGalvo : public Protocol_Galvo
{
public:
    // The arguments of one SetFrameShapes call. Points and offset stay apart, so a test can tell a
    // moved frame from a changed outline.
    struct Frame
    {
        QList<Point2> points;
        QPointF offset;
    };

    bool connected = true;
    bool paused = false;
    bool door = false;
    // Checked ahead of the countdown, so neither running out of polls nor Stop ends this busy
    // state.
    bool alwaysBusy = false;
    bool refuseJobs = false;
    // With 2, the first two IsBusy calls after a job answer true and the third false. Each call
    // counts, whoever makes it.
    int busyPollsPerRun = 2;
    // A test may set this to 0 in the middle of a run to make the job finish by itself, without a
    // Stop in the call list.
    int busyLeft = 0;
    int externalStarts = 0; // answers true this many times
    int externalStops = 0;
    bool rotaryOn = false;
    bool cylinderOn = false;
    int32_t cylinderAxis = 0;
    float cylinderDiameter = 60.0f;
    float cylinderMirror = 150.0f;
    bool cylinderConvex = true;
    // Separate from rotaryOn: this one is the enabled flag that GetRotaryConfig reports, while
    // GetRotaryEnabled reports rotaryOn. The two can disagree.
    bool rotaryConfigOn = false;
    float rotarySteps = 10000.0f;
    float rotaryDiameter = 40.0f;
    GalvoRotaryConfig galvoRotary;
    QStringList calls;
    QList<Frame> frames;
    int jobs = 0;
    // galvoRunnerOpen at each job taken, in order.
    QList<bool> jobSequenceFlags;

    int count(const QString &name) const { return int(calls.count(name)); }

    // --- Protocol ---
    void SetConnection(Connection *) override {}
    bool Initialize() override { return true; }
    QString GetName() override { return QStringLiteral("Framing galvo"); }
    bool GetPosition(OptionalFloat &, OptionalFloat &, OptionalFloat &, OptionalFloat &) override { return false; }
    bool JogXY(float, float, float, float, int) override { return false; }
    bool JogZ(float, float, float, int) override { return false; }
    QString GetJobFileType() override { return {}; }
    QString GetJobFileFilter() override { return {}; }
    bool Home() override { return false; }
    bool IsConnected() override { return connected; }
    bool CanSend() override { return connected; }
    bool IsConnectionAvailable() override { return connected; }
    bool IsBusy() override
    {
        if (alwaysBusy)
            return true;
        if (busyLeft > 0) {
            --busyLeft;
            return true;
        }
        return false;
    }
    bool IsPaused() override { return paused; }
    bool Pause() override
    {
        // Pausing sets the flag and leaves busyLeft alone, so polls go on using up the run while
        // it is paused.
        calls << QStringLiteral("Pause");
        paused = true;
        return true;
    }
    bool Resume(bool) override
    {
        calls << QStringLiteral("Resume");
        paused = false;
        return true;
    }
    bool Stop() override
    {
        calls << QStringLiteral("Stop");
        busyLeft = 0;
        return true;
    }
    bool IsDoorOpen() override { return door; }
    // The test before the decrement keeps the counter from going below zero. With 1 the first call
    // answers true and leaves 0, and the next stops at the comparison and answers false.
    bool ExternalStartTriggered() override { return externalStarts > 0 && externalStarts-- > 0; }
    bool ExternalStopTriggered() override { return externalStops > 0 && externalStops-- > 0; }
    void ResetFrameShapes() override { calls << QStringLiteral("ResetFrameShapes"); }
    float SetFrameShapes(const QList<Point2> &points, QPointF offset) override
    {
        calls << QStringLiteral("SetFrameShapes");
        frames.append({points, offset});
        return 0.0f;
    }
    void RunFrameLoop() override { calls << QStringLiteral("RunFrameLoop"); }
    void StopExecution() override { calls << QStringLiteral("StopExecution"); }
    bool GetRotaryEnabled(bool &enabled) override
    {
        enabled = rotaryOn;
        return true;
    }
    bool GetRotaryConfig(bool &enabled, int32_t &axis, float &steps, float &diameter) override
    {
        enabled = rotaryConfigOn;
        axis = galvoRotary.axis;
        steps = rotarySteps;
        diameter = rotaryDiameter;
        return true;
    }
    bool GetGalvoRotaryConfig(GalvoRotaryConfig &config) override
    {
        config = galvoRotary;
        return true;
    }
    bool GetCylinderCorrection(bool &enabled, int32_t &axis, float &diameter, float &focus, bool &convex) override
    {
        enabled = cylinderOn;
        axis = cylinderAxis;
        diameter = cylinderDiameter;
        // The mirror distance is handed out through the parameter called focus.
        focus = cylinderMirror;
        convex = cylinderConvex;
        return true;
    }
    bool GenerateCuts(CutBuilder *, JobSetup *, QByteArray &, QRectF &) override
    {
        // Recorded before the refusal, so a refused attempt appears in calls but not in jobs or
        // jobSequenceFlags.
        calls << QStringLiteral("GenerateCuts");
        if (refuseJobs)
            return false;
        ++jobs;
        jobSequenceFlags << galvoRunnerOpen.load();
        busyLeft = busyPollsPerRun;
        return true;
    }

    // --- Protocol_Galvo ---
    void ResetGalvoState() override {}
    void FinishSequence() override { calls << QStringLiteral("FinishSequence"); }
    bool HasFocusLightOutput() override { return false; }
    void SetFocusLight(bool) override {}
    bool HasDualSource() override { return false; }
};

} // namespace framingtest
