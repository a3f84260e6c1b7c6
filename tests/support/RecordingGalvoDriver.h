#pragma once
// A galvo driver for tests, on the real galvo base (its job entry through the field centre,
// its external-axis and rotary records in the device's settings, its constant answers).
// Every call of the run-state queries, the external axes, the inputs and the job entry is
// logged with its arguments. Queries answer from per-name scripts, one answer per poll;
// operations answer from scripts too, so a test can refuse any of them on demand.
//
//   driver.script("IsBusy", {true, true, false}); // busy for two polls, then idle for good
//   driver.script("MoveExternalAxis", {false});   // every move refused from now on
//
// A script's last answer stays once the ones before it are used up. A name without a
// script answers like a connected, idle board that takes every command: IsConnected, Pause,
// Resume, Stop, MoveExternalAxis and GenerateCuts true; every other query false.
// SupportsGalvoTimings (true) and HasDualSource (false) answer from scripts without being
// logged; ReadInputPort answers from `inputWords` the same way, one word per call, 0 without.
// Each job (GenerateCuts) is logged with the value galvoRunnerOpen had at its start.
// A list built around a field centre (BuildGalvoJob, the rotary runner's slices) is logged
// as BuildGalvoJob(shapes, rotary on, sequence flag) and kept in `lists` with its centre and
// the bounds of its shapes; it answers from the "BuildGalvoJob" script. The frame loop's
// calls are logged too, SetFrameShapes as (points, offset x and y in um) with its outline
// kept in `frameShapes`.

#include "document/DeviceDefinition.h"
#include "laser/galvo/ExternalAxisConfig.h"
#include "laser/galvo/GalvoSequence.h"
#include "laser/galvo/Protocol_Galvo.h"
#include "document/shapes/Shape.h"
#include "planning/CutBuilder.h"
#include "planning/JobSetup.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

namespace testsupport {

class RecordingGalvoDriver : public Protocol_Galvo
{
public:
    explicit RecordingGalvoDriver(DeviceDefinition *device = nullptr) : Protocol_Galvo(device)
    {
        clock.start();
    }

    struct Call
    {
        QString name;
        QList<qint64> args;
        bool query = false; // a question about the board rather than a command
        qint64 atMs = 0;    // on `clock`
        QString text() const
        {
            QStringList parts;
            for (qint64 a : args)
                parts << QString::number(a);
            return name + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
    };
    QList<Call> log;
    QElapsedTimer clock; // started when the driver is made

    // Scripts by operation name; see the header comment.
    QHash<QString, QList<bool>> scripts;
    void script(const QString &name, std::initializer_list<bool> answers) { scripts[name] = answers; }
    // Called as each call is logged, before it answers; a hook may script further answers.
    std::function<void(const Call &)> onCall;

    // What the rotary question reports (and whether the question is answered).
    bool rotaryEnabled = false;
    // The step position ReadExternalAxisPosition reports per axis (it answers false unless scripted).
    int homedPosition[kExternalAxisCount] = {0, 0};
    // galvoRunnerOpen at the start of each job, in job order.
    QList<bool> jobSequenceFlags;
    // The lists built around a field centre, in order.
    struct GalvoList
    {
        int shapes = 0;
        bool rotary = false;
        bool sequence = false; // galvoRunnerOpen when it was built
        QPointF centre;
        QRectF bounds; // of its shapes, design mm; empty without shapes
    };
    QList<GalvoList> lists;
    // The outlines SetFrameShapes was given, with their offsets, in order.
    struct FrameShapes
    {
        QList<Point2> points;
        QPointF offset;
    };
    QList<FrameShapes> frameShapes;
    // What a job built by GenerateCuts holds; the caller sees a job it can send.
    QByteArray jobBytes = QByteArrayLiteral("galvo job");

    // The logged calls as texts like "MoveExternalAxis(0, 500, 3000, 100, 1250, 1)"; only the
    // commands unless withQueries, only those named in `names` when it is not empty.
    QStringList logText(bool withQueries = true, const QStringList &names = {}) const
    {
        QStringList out;
        for (const Call &c : log)
            if ((withQueries || !c.query) && (names.isEmpty() || names.contains(c.name)))
                out << c.text();
        return out;
    }
    QStringList commands() const { return logText(false); }
    int count(const QString &name) const
    {
        int n = 0;
        for (const Call &c : log)
            n += c.name == name ? 1 : 0;
        return n;
    }
    // The step counts of the moves, in order.
    QList<int> moveSteps() const
    {
        QList<int> out;
        for (const Call &c : log)
            if (c.name == QLatin1String("MoveExternalAxis"))
                out << int(c.args.value(4));
        return out;
    }
    void clearLog()
    {
        log.clear();
        jobSequenceFlags.clear();
        lists.clear();
        frameShapes.clear();
    }

    // --- Protocol ---
    void SetConnection(Connection *) override {}
    bool Initialize() override { return true; }
    // The device type the driver answers for, as findProtocolDescriptor looks it up.
    QString name = QStringLiteral("RecordingGalvo");
    QString GetName() override { return name; }
    // Whether "Read From Controller" is offered for this driver.
    bool readsSimParams = true;
    bool SupportsReadSimParams() override { return readsSimParams; }
    bool GetPosition(OptionalFloat &, OptionalFloat &, OptionalFloat &, OptionalFloat &) override
    {
        return false;
    }
    bool JogXY(float, float, float, float, int) override { return false; }
    bool JogZ(float, float, float, int) override { return false; }
    QString GetJobFileType() override { return {}; }
    QString GetJobFileFilter() override { return {}; }
    bool Home() override { return false; }

    bool IsConnected() override { return ask("IsConnected", true); }
    bool SupportsGalvoTimings() override { return answer("SupportsGalvoTimings", true); }
    // The input words ReadInputPort reports, as the scripts do; see the header comment.
    QList<int> inputWords;
    int ReadInputPort(int port) override
    {
        record("ReadInputPort", {port}, true);
        if (inputWords.isEmpty())
            return 0;
        return inputWords.size() > 1 ? inputWords.takeFirst() : inputWords.constFirst();
    }
    bool IsReady() override { return ask("IsReady", true); }
    bool CanSend() override { return ask("CanSend", true); }
    bool IsBusy() override { return ask("IsBusy", false); }
    bool IsPaused() override { return ask("IsPaused", false); }
    bool IsDoorOpen() override { return ask("IsDoorOpen", false); }
    bool ExternalStartTriggered() override { return ask("ExternalStartTriggered", false); }
    bool ExternalFrameTriggered() override { return ask("ExternalFrameTriggered", false); }
    bool ExternalStopTriggered() override { return ask("ExternalStopTriggered", false); }
    bool IsExternalAxisMoving() override { return ask("IsExternalAxisMoving", false); }
    bool GetRotaryEnabled(bool &enabled) override
    {
        if (!ask("GetRotaryEnabled", true))
            return false;
        enabled = rotaryEnabled;
        return true;
    }

    bool Pause() override { return command("Pause", {}, true); }
    bool Resume(bool flag) override { return command("Resume", {flag}, true); }
    bool Stop() override { return command("Stop", {}, true); }
    bool MoveExternalAxis(int axis, int minSpeed, int maxSpeed, int accelTimeMs, int steps,
                          bool relative) override
    {
        return command("MoveExternalAxis", {axis, minSpeed, maxSpeed, accelTimeMs, steps, relative}, true);
    }
    bool ReadExternalAxisPosition(int axis, int timeoutMs, int &position) override
    {
        // As the galvo boards do: the kept position is reported whatever the answer.
        if (axis >= 0 && axis < kExternalAxisCount)
            position = homedPosition[axis];
        return command("ReadExternalAxisPosition", {axis, timeoutMs}, false);
    }
    bool GetExternalAxisConfig(ExternalAxisConfig &config, int index) override
    {
        record("GetExternalAxisConfig", {index}, true);
        return Protocol_Galvo::GetExternalAxisConfig(config, index);
    }
    bool SetExternalAxisConfig(const ExternalAxisConfig &config, int index) override
    {
        record("SetExternalAxisConfig", {index}, false);
        return Protocol_Galvo::SetExternalAxisConfig(config, index);
    }

    // A job: logged with the sequence flag; the scripted answer decides whether it is built.
    bool GenerateCuts(CutBuilder *, JobSetup *, QByteArray &job, QRectF &) override
    {
        jobSequenceFlags << galvoRunnerOpen.load();
        if (!command("GenerateCuts", {galvoRunnerOpen.load() ? 1 : 0}, true))
            return false;
        job = jobBytes;
        return true;
    }

    bool BuildGalvoJob(CutBuilder *plan, JobSetup *setup, QByteArray &, QRectF &, QPointF centre) override
    {
        GalvoList list;
        list.rotary = setup && setup->rotaryEnabled;
        list.sequence = galvoRunnerOpen.load();
        list.centre = centre;
        if (plan) {
            for (Shape *s : std::as_const(plan->output)) {
                if (!s)
                    continue;
                ++list.shapes;
                const Rect2 &b = s->bounds();
                const QRectF r(b.x, b.y, b.width, b.height);
                list.bounds = list.shapes == 1 ? r : list.bounds.united(r);
            }
        }
        lists << list;
        return command("BuildGalvoJob", {list.shapes, list.rotary ? 1 : 0, list.sequence ? 1 : 0}, true);
    }

    void ResetFrameShapes() override { record("ResetFrameShapes", {}, false); }
    float SetFrameShapes(const QList<Point2> &points, QPointF offset) override
    {
        frameShapes << FrameShapes{points, offset};
        record("SetFrameShapes",
               {points.size(), qRound64(offset.x() * 1000.0), qRound64(offset.y() * 1000.0)}, false);
        return fieldSize / 2.0f;
    }
    void RunFrameLoop() override { record("RunFrameLoop", {}, false); }
    void StopExecution() override { record("StopExecution", {}, false); }

    // --- Protocol_Galvo ---
    void ResetGalvoState() override { record("ResetGalvoState", {}, false); }
    void FinishSequence() override { record("FinishSequence", {}, false); }
    bool HasFocusLightOutput() override { return false; }
    void SetFocusLight(bool on) override { record("SetFocusLight", {on}, false); }
    bool HasDualSource() override { return answer("HasDualSource", false); }

private:
    void record(const char *name, QList<qint64> args, bool query)
    {
        log.append({QString::fromLatin1(name), std::move(args), query, clock.elapsed()});
        if (onCall)
            onCall(log.constLast());
    }
    bool answer(const char *name, bool fallback)
    {
        auto it = scripts.find(QString::fromLatin1(name));
        if (it == scripts.end() || it->isEmpty())
            return fallback;
        return it->size() > 1 ? it->takeFirst() : it->constFirst();
    }
    bool ask(const char *name, bool fallback)
    {
        record(name, {}, true);
        return answer(name, fallback);
    }
    bool command(const char *name, QList<qint64> args, bool fallback)
    {
        record(name, std::move(args), false);
        return answer(name, fallback);
    }
};

} // namespace testsupport
