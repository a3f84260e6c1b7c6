#pragma once
// A device driver for tests: its family and features are switches, its rotary and
// cylinder-correction state plain members, and it records which setters were called.
// With `hasDevice` off its getters and setters answer false and touch nothing, like a
// driver without a device.
// For machine control its run-state and capability queries answer from a script, its command
// texts come from a script, its machine operations return scripted results, and each of those
// calls is logged with its arguments.

#include "core/ToolModel.h"
#include "core/geometry/Point2.h"
#include "document/GalvoRotaryConfig.h"
#include "document/ScanOffsetTable.h"
#include "laser/MachineSettingsTable.h"
#include "laser/Protocol.h"
#include "planning/CutBuilder.h"
#include "planning/JobSetup.h"
#include "planning/MotionSimSettings.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>

namespace testsupport {

class FakeProtocol : public Protocol
{
public:
    bool galvo = false;
    bool cylinderCorrection = false;
    bool rotary = true;
    bool hasDevice = true;

    struct Cylinder
    {
        bool enabled = false;
        int32_t axis = 0;
        float diameter = 50.0f;
        float focus = 100.0f;
        bool convex = true;
    } cylinder;
    bool rotaryEnabled = false;
    int32_t rotaryAxis = 1;
    float rotarySteps = 360.0f;
    float rotaryDiameter = 50.0f;
    GalvoRotaryConfig galvoConfig;
    QStringList calls; // setter names in call order

    // --- Machine control ---
    // Answers of the queries below by operation name ("CanSend", "SupportsZJog", ...). A query
    // not scripted answers like a connected, idle machine: CanSend true, every other one as
    // the base class does.
    QHash<QString, bool> answers;
    int jogPositionMode = PositionSpace::Relative;
    QByteArray fireOffText = "FIRE OFF";
    // The other command texts by operation name; "%1" stands for the power of the on texts.
    // Not scripted: "FIRE ON %1", "TOOL ON %1" and "TOOL OFF"; coolant and vacuum texts are
    // empty, as on every device without those outputs.
    QHash<QString, QByteArray> commandTexts;
    QString name = QStringLiteral("Fake"); // what GetName answers
    int laserCount = 1;                    // what GetLaserCount answers
    int enabledLasers = 1;                 // what GetEnabledLasers answers: bit 0 laser 1, bit 1 laser 2
    float userOrigin[2] = {0.0f, 0.0f};    // what a successful GetUserOrigin reports
    // Results of the operations below by name ("JogXY", "GetPosition", ...); one not scripted
    // succeeds.
    QHash<QString, bool> results;
    // Where a successful GetPosition stores `reportedPosition` as the machine position (and the
    // work position the state's offset gives), as a driver's reply parser would; null: nowhere.
    ToolState *positionSink = nullptr;
    AxisPosition reportedPosition{0.0f, 0.0f, 0.0f, 0.0f};

    struct Call
    {
        QString name;
        QStringList args;
        bool query = false; // a capability or run-state answer rather than an operation
        QString text() const { return name + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')'); }
    };
    QList<Call> log; // queries and operations in call order
    // Called as each operation is logged, before it answers: what the caller had done by then.
    std::function<void(const Call &)> onOperation;

    // The log as texts like "JogXY(10, 0, 5, 0, 0)"; only the operations unless withQueries.
    QStringList logText(bool withQueries = true) const
    {
        QStringList out;
        for (const Call &c : log)
            if (withQueries || !c.query)
                out << c.text();
        return out;
    }
    QStringList operations() const { return logText(false); }

    static QString num(float v) { return QString::number(double(v), 'g', 6); }

    bool CanSend() override { return query("CanSend", true); }
    bool IsBusy() override
    {
        if (busyPolls != 0) {
            if (busyPolls > 0)
                --busyPolls;
            log.append({QStringLiteral("IsBusy"), {}, true});
            return true;
        }
        return query("IsBusy", Protocol::IsBusy());
    }

    // --- External axes: each move as asked, with when it came on `clock` (ms since the
    // driver was made); `moveResult` is what a move answers. IsExternalAxisMoving and IsBusy
    // answer true for the next movingPolls / busyPolls asks (-1: always), then as otherwise.
    struct AxisMove
    {
        int axis;
        int minSpeed;
        int maxSpeed;
        int accelTimeMs;
        int steps;
        bool relative;
        qint64 atMs;
    };
    QList<AxisMove> axisMoves;
    bool moveResult = true;
    int movingPolls = 0;
    int busyPolls = 0;
    QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    bool MoveExternalAxis(int axis, int minSpeed, int maxSpeed, int accelTimeMs, int steps,
                          bool relative) override
    {
        axisMoves.append({axis, minSpeed, maxSpeed, accelTimeMs, steps, relative, clock.elapsed()});
        return moveResult;
    }
    bool IsExternalAxisMoving() override
    {
        if (movingPolls == 0)
            return false;
        if (movingPolls > 0)
            --movingPolls;
        return true;
    }
    bool SupportsZJog() override { return query("SupportsZJog", Protocol::SupportsZJog()); }
    bool SupportsAAxis() override { return query("SupportsAAxis", Protocol::SupportsAAxis()); }
    bool SupportsContinuousJogXY() override
    {
        return query("SupportsContinuousJogXY", Protocol::SupportsContinuousJogXY());
    }
    bool SupportsContinuousJogZ() override
    {
        return query("SupportsContinuousJogZ", Protocol::SupportsContinuousJogZ());
    }
    bool SupportsContinuousJogA() override
    {
        return query("SupportsContinuousJogA", Protocol::SupportsContinuousJogA());
    }
    bool SupportsMachineCoordinates() override
    {
        return query("SupportsMachineCoordinates", Protocol::SupportsMachineCoordinates());
    }
    bool SupportsLaserFire() override { return query("SupportsLaserFire", Protocol::SupportsLaserFire()); }
    bool InvertZJog() override { return query("InvertZJog", Protocol::InvertZJog()); }
    bool SupportsUserOrigin() override { return query("SupportsUserOrigin", Protocol::SupportsUserOrigin()); }
    bool SupportsFinishPosition() override
    {
        return query("SupportsFinishPosition", Protocol::SupportsFinishPosition());
    }
    bool SupportsGoToOrigin() override { return query("SupportsGoToOrigin", Protocol::SupportsGoToOrigin()); }
    bool SupportsAutoFocus() override { return query("SupportsAutoFocus", Protocol::SupportsAutoFocus()); }
    int JogPositionMode() override
    {
        log.append({QStringLiteral("JogPositionMode"), {}, true});
        return jogPositionMode;
    }
    QByteArray FireOffCommand() override
    {
        log.append({QStringLiteral("FireOffCommand"), {}, true});
        return fireOffText;
    }
    QByteArray FireOnCommand(float power) override { return text("FireOnCommand", "FIRE ON %1", power); }
    QByteArray ToolOnCommand(float power) override { return text("ToolOnCommand", "TOOL ON %1", power); }
    QByteArray ToolOffCommand() override { return text("ToolOffCommand", "TOOL OFF"); }
    QByteArray CoolantOnCommand() override { return text("CoolantOnCommand", ""); }
    QByteArray CoolantOffCommand() override { return text("CoolantOffCommand", ""); }
    QByteArray VacuumOnCommand() override { return text("VacuumOnCommand", ""); }
    QByteArray VacuumOffCommand() override { return text("VacuumOffCommand", ""); }
    bool SupportsOverrides(int kind) override
    {
        log.append({QStringLiteral("SupportsOverrides"), {QString::number(kind)}, true});
        return answers.value(QStringLiteral("SupportsOverrides"), Protocol::SupportsOverrides(kind));
    }

    // The abstract slots, answering like a connected machine that accepts everything.
    void SetConnection(Connection *connection) override { Protocol::SetConnection(connection); }
    bool Initialize() override { return true; }
    QString GetName() override
    {
        log.append({QStringLiteral("GetName"), {}, true});
        return name;
    }
    bool GetPosition(OptionalFloat &x, OptionalFloat &y, OptionalFloat &z, OptionalFloat &u) override
    {
        // The arguments record which axes the caller marked valid before the query.
        const auto flag = [](const OptionalFloat &a) { return a.valid ? QStringLiteral("valid") : QStringLiteral("-"); };
        if (!operation("GetPosition", {flag(x), flag(y), flag(z), flag(u)}))
            return false;
        x = reportedPosition.x;
        y = reportedPosition.y;
        z = reportedPosition.z;
        u = reportedPosition.u;
        if (positionSink) {
            positionSink->setPositionIn(reportedPosition, PositionSpace::Machine, nullptr);
            positionSink->setPositionIn(
                positionSink->convertPosition(reportedPosition, PositionSpace::Machine, PositionSpace::Work),
                PositionSpace::Work, nullptr);
        }
        return true;
    }
    // The lens data copies to and from the machine.
    bool WriteLensData() override { return operation("WriteLensData", {}); }
    bool ReadLensData() override { return operation("ReadLensData", {}); }
    bool JogXY(float x, float y, float speed, float power, int mode) override
    {
        return operation("JogXY", {num(x), num(y), num(speed), num(power), QString::number(mode)});
    }
    bool JogXYZ(float x, float y, float z, float xySpeed, float zSpeed, float power, int mode) override
    {
        return operation("JogXYZ", {num(x), num(y), num(z), num(xySpeed), num(zSpeed), num(power), QString::number(mode)});
    }
    bool JogZ(float z, float speed, float power, int mode) override
    {
        return operation("JogZ", {num(z), num(speed), num(power), QString::number(mode)});
    }
    bool JogA(float a, float speed, float power, int mode) override
    {
        return operation("JogA", {num(a), num(speed), num(power), QString::number(mode)});
    }
    bool StartContinuousJog(char axis, int direction, float speed) override
    {
        return operation("StartContinuousJog", {QString(QLatin1Char(axis)), QString::number(direction), num(speed)});
    }
    bool StopContinuousJog(char axis) override
    {
        return operation("StopContinuousJog", {QString(QLatin1Char(axis))});
    }
    bool StopContinuousJog(char axis, int direction) override
    {
        return operation("StopContinuousJog", {QString(QLatin1Char(axis)), QString::number(direction)});
    }
    bool SendCommand(const QByteArray &text, bool wait) override
    {
        return operation("SendCommand", {QString::fromLatin1(text), wait ? QStringLiteral("wait") : QStringLiteral("nowait")});
    }
    bool sendCommandSequence(const QByteArray &text) override
    {
        return operation("sendCommandSequence", {QString::fromLatin1(text)});
    }
    QString GetJobFileType() override { return jobFileType; }
    QString GetJobFileFilter() override { return jobFileFilter; }
    bool Home() override { return operation("Home", {}); }
    bool Home(float speed) override { return operation("Home", {num(speed)}); }
    bool HomeAxis(int axis, float speed) override
    {
        return operation("HomeAxis", {QString::number(axis), num(speed)});
    }
    bool ZeroAxis(int axis) override { return operation("ZeroAxis", {QString::number(axis)}); }
    bool ZeroAll() override { return operation("ZeroAll", {}); }
    bool SetUserOrigin() override { return operation("SetUserOrigin", {}); }
    bool SetUserOrigin(int space) override { return operation("SetUserOrigin", {QString::number(space)}); }
    bool ClearUserOrigin() override { return operation("ClearUserOrigin", {}); }
    bool SetFinishPosition() override { return operation("SetFinishPosition", {}); }
    bool GetUserOrigin(float origin[2]) override
    {
        if (!operation("GetUserOrigin", {}))
            return false;
        origin[0] = userOrigin[0];
        origin[1] = userOrigin[1];
        return true;
    }
    bool AutoFocus() override { return operation("AutoFocus", {}); }
    bool AutoFocus(float speed) override { return operation("AutoFocus", {num(speed)}); }
    void queryDeviceInfoIfMissing() override { operation("queryDeviceInfoIfMissing", {}); }
    bool OverrideSpeed(int code) override { return operation("OverrideSpeed", {QString::number(code)}); }
    bool OverridePower(int code) override { return operation("OverridePower", {QString::number(code)}); }

    bool IsGalvo() const override { return galvo; }
    bool SupportsCylinderCorrection() const override { return cylinderCorrection; }
    bool SupportsRotary() const override { return rotary; }

    bool GetCylinderCorrection(bool &enabled, int32_t &axis, float &diameter, float &focus,
                               bool &convex) override
    {
        if (!hasDevice)
            return false;
        enabled = cylinder.enabled;
        axis = cylinder.axis;
        diameter = cylinder.diameter;
        focus = cylinder.focus;
        convex = cylinder.convex;
        return true;
    }
    bool SetCylinderCorrection(bool enabled, int32_t axis, float diameter, float focus,
                               bool convex) override
    {
        if (!hasDevice)
            return false;
        calls << QStringLiteral("SetCylinderCorrection");
        cylinder = {enabled, axis, diameter, focus, convex};
        return true;
    }
    bool SetCylinderCorrectionEnabled(bool enabled) override
    {
        if (!hasDevice)
            return false;
        calls << QStringLiteral("SetCylinderCorrectionEnabled");
        cylinder.enabled = enabled;
        return true;
    }
    // The rotary axes offered (as the base: 1 to 3) and what the travel per turn means on
    // each (as the base, or 2, steps, on a galvo), unless rotaryAxisModes names the axis.
    QList<int> rotaryAxes = {1, 2, 3};
    QHash<int, int> rotaryAxisModes;
    bool SupportsRotaryAxis(int axis) override { return rotaryAxes.contains(axis); }
    int RotaryAxisMode(int axis) override
    {
        if (rotaryAxisModes.contains(axis))
            return rotaryAxisModes.value(axis);
        return galvo ? 2 : Protocol::RotaryAxisMode(axis);
    }
    bool RotaryIsOnController() override
    {
        return unlogged("RotaryIsOnController", Protocol::RotaryIsOnController());
    }
    // Every SetRotaryConfig as called, refused ones too. The rotary getters and setters are
    // refused when `results` says false under their names, touching nothing.
    struct RotaryWrite
    {
        bool enabled;
        int32_t axis;
        float steps;
        float diameter;
    };
    QList<RotaryWrite> rotaryWrites;
    bool GetRotaryConfig(bool &enabled, int32_t &axis, float &steps, float &diameter) override
    {
        if (!hasDevice || !results.value(QStringLiteral("GetRotaryConfig"), true))
            return false;
        enabled = rotaryEnabled;
        axis = rotaryAxis;
        steps = rotarySteps;
        diameter = rotaryDiameter;
        return true;
    }
    bool SetRotaryConfig(bool enabled, int32_t axis, float steps, float diameter) override
    {
        if (!hasDevice)
            return false;
        calls << QStringLiteral("SetRotaryConfig");
        rotaryWrites.append({enabled, axis, steps, diameter});
        if (!results.value(QStringLiteral("SetRotaryConfig"), true))
            return false;
        rotaryEnabled = enabled;
        rotaryAxis = axis;
        rotarySteps = steps;
        rotaryDiameter = diameter;
        return true;
    }
    bool GetRotaryEnabled(bool &enabled) override
    {
        if (!hasDevice)
            return false;
        enabled = rotaryEnabled;
        return true;
    }
    bool SetRotaryEnabled(bool enabled) override
    {
        if (!hasDevice)
            return false;
        calls << QStringLiteral("SetRotaryEnabled");
        if (!results.value(QStringLiteral("SetRotaryEnabled"), true))
            return false;
        rotaryEnabled = enabled;
        return true;
    }
    bool GetGalvoRotaryConfig(GalvoRotaryConfig &config) override
    {
        if (!hasDevice || !galvo)
            return false;
        config = galvoConfig;
        return true;
    }
    bool SetGalvoRotaryConfig(const GalvoRotaryConfig &config) override
    {
        if (!hasDevice || !galvo)
            return false;
        calls << QStringLiteral("SetGalvoRotaryConfig");
        if (!results.value(QStringLiteral("SetGalvoRotaryConfig"), true))
            return false;
        galvoConfig = config;
        return true;
    }

private:
    bool query(const char *name, bool fallback)
    {
        const QString key = QLatin1String(name);
        log.append({key, {}, true});
        return answers.value(key, fallback);
    }
    QByteArray text(const char *name, const char *fallback, float power = 0.0f)
    {
        const QString key = QLatin1String(name);
        log.append({key, {}, true});
        QByteArray t = commandTexts.value(key, QByteArray(fallback));
        t.replace("%1", num(power).toLatin1());
        return t;
    }
    bool operation(const char *name, const QStringList &args)
    {
        const QString key = QLatin1String(name);
        log.append({key, args, false});
        if (onOperation)
            onOperation(log.last());
        return results.value(key, true);
    }

public:
    // --- Controller settings: the table and values a settings editor reads, and its writes.
    // The capabilities answer from `answers`, unlogged. "ReadMachineSettings" and "WriteMachineSettings" answer from `results` and are logged with
    // the written ids; a successful write stores its values as the controller's.
    MachineSettingsTable machineSettings;
    QList<MachineSettingValues> machineWrites; // the values of every write, refused ones too
    QMap<QChar, int> axisScales;               // what GetAxisScaleSettings answers
    bool SupportsMachineSettings() override
    {
        return unlogged("SupportsMachineSettings", Protocol::SupportsMachineSettings());
    }
    bool SupportsAxisCalibration() override
    {
        return unlogged("SupportsAxisCalibration", Protocol::SupportsAxisCalibration());
    }
    bool UsesInverseAxisScale() override
    {
        return unlogged("UsesInverseAxisScale", Protocol::UsesInverseAxisScale());
    }
    void GetMachineSettingsTable(MachineSettingsTable &table) override { table.rows = machineSettings.rows; }
    bool ReadMachineSettings(MachineSettingsTable &table) override
    {
        if (!operation("ReadMachineSettings", {}))
            return false;
        table.values = machineSettings.values;
        return true;
    }
    bool WriteMachineSettings(MachineSettingsTable &table) override
    {
        QStringList ids;
        for (auto it = table.values.cbegin(); it != table.values.cend(); ++it)
            ids << QStringLiteral("0x") + QString::number(it.key(), 16);
        machineWrites.append(table.values);
        if (!operation("WriteMachineSettings", ids))
            return false;
        for (auto it = table.values.cbegin(); it != table.values.cend(); ++it)
            machineSettings.values.insert(it.key(), it.value());
        return true;
    }
    QMap<QChar, int> GetAxisScaleSettings(const MachineSettingsTable &) override { return axisScales; }

public:
    // --- Jobs: what the job builder hands over, and the capabilities it asks. ---
    // The capabilities below answer from `answers` too, without being logged, so that the
    // logs of the tests that never build a job stay as they were.
    bool SupportsRelativeZOnly() override { return unlogged("SupportsRelativeZOnly", Protocol::SupportsRelativeZOnly()); }
    bool ControllerChecksBounds() override { return unlogged("ControllerChecksBounds", Protocol::ControllerChecksBounds()); }
    bool IsStreaming() override { return unlogged("IsStreaming", Protocol::IsStreaming()); }
    bool LacksFastPausing() override { return unlogged("LacksFastPausing", Protocol::LacksFastPausing()); }
    bool SupportsFocusHeight() override { return unlogged("SupportsFocusHeight", Protocol::SupportsFocusHeight()); }
    bool SupportsMaterialHeight() override { return unlogged("SupportsMaterialHeight", Protocol::SupportsMaterialHeight()); }
    bool SupportsFeeder() override { return unlogged("SupportsFeeder", Protocol::SupportsFeeder()); }
    bool IsReady() override { return unlogged("IsReady", Protocol::IsReady()); }
    bool IsConnectionAvailable() override { return unlogged("IsConnectionAvailable", Protocol::IsConnectionAvailable()); }
    // The layer options the cut settings editor asks, unlogged like the job's.
    bool SupportsFrequency() override { return unlogged("SupportsFrequency", Protocol::SupportsFrequency()); }
    bool SupportsPulseWidth() override { return unlogged("SupportsPulseWidth", Protocol::SupportsPulseWidth()); }
    bool SupportsPPI() override { return unlogged("SupportsPPI", Protocol::SupportsPPI()); }
    bool SupportsDotMode() override { return unlogged("SupportsDotMode", Protocol::SupportsDotMode()); }
    bool SupportsOverscan() override { return unlogged("SupportsOverscan", Protocol::SupportsOverscan()); }
    bool SupportsAirAssistPower() override { return unlogged("SupportsAirAssistPower", Protocol::SupportsAirAssistPower()); }
    int GetLaserCount() override { return laserCount; }
    int GetEnabledLasers() override { return enabledLasers; }
    bool SupportsConstantPower() override { return unlogged("SupportsConstantPower", Protocol::SupportsConstantPower()); }
    bool SupportsCutThrough() override { return unlogged("SupportsCutThrough", Protocol::SupportsCutThrough()); }
    bool SupportsStartEndPause() override { return unlogged("SupportsStartEndPause", Protocol::SupportsStartEndPause()); }
    bool SupportsMinPower() override { return unlogged("SupportsMinPower", Protocol::SupportsMinPower()); }
    bool SupportsDefaultSpeed() override { return unlogged("SupportsDefaultSpeed", Protocol::SupportsDefaultSpeed()); }
    bool SupportsDefaultPower() override { return unlogged("SupportsDefaultPower", Protocol::SupportsDefaultPower()); }
    bool SupportsFloodFill() override { return unlogged("SupportsFloodFill", Protocol::SupportsFloodFill()); }
    bool SupportsAutoAirAssist() override { return unlogged("SupportsAutoAirAssist", Protocol::SupportsAutoAirAssist()); }
    bool SupportsUAxis() override { return unlogged("SupportsUAxis", Protocol::SupportsUAxis()); }
    bool SupportsZAxis() override { return unlogged("SupportsZAxis", Protocol::SupportsZAxis()); }
    bool SupportsGalvoTimings() override { return unlogged("SupportsGalvoTimings", Protocol::SupportsGalvoTimings()); }
    bool HasAltSource() override { return unlogged("HasAltSource", Protocol::HasAltSource()); }

    // One GenerateCuts call: the plan (a local plan of the caller is gone afterwards) with its
    // option word, fast-pause interval and Z start as they were at the call, the set-up and
    // the bounds handed over.
    struct GeneratedJob
    {
        CutBuilder *plan = nullptr;
        uint32_t options = 0;
        float fastPauseInterval = 0.0f;
        float zStart = 0.0f;
        JobSetup setup;
        QRectF bounds;
        bool controllerForm = false; // as setControllerForm left it
    };
    QList<GeneratedJob> generated;
    bool controllerForm = false; // the last setControllerForm
    QByteArray generatedOutput;      // what GenerateCuts encodes
    bool generateCutsResult = true;  // and answers
    struct Transfer
    {
        QByteArray data;
        QString name;
        int flags = 0;
    };
    QList<Transfer> sentJobs;     // SendJob calls
    QList<Transfer> uploadedJobs; // UploadFile calls
    int sendJobResult = kJobSent;
    int uploadFileResult = kJobSent;
    QList<float> estimatedTimes; // SetEstimatedTime calls
    QString jobFileType;   // what GetJobFileType answers
    QString jobFileFilter; // what GetJobFileFilter answers

    void setControllerForm(bool on) override { controllerForm = on; }
    bool GenerateCuts(CutBuilder *plan, JobSetup *setup, QByteArray &job, QRectF &bounds) override
    {
        GeneratedJob g;
        g.plan = plan;
        if (plan) {
            g.options = plan->options;
            g.fastPauseInterval = plan->fastPauseInterval;
            g.zStart = plan->zStart;
        }
        if (setup)
            g.setup = *setup;
        g.bounds = bounds;
        g.controllerForm = controllerForm;
        generated.append(g);
        job = generatedOutput;
        return generateCutsResult;
    }
    int SendJob(const QByteArray &job, const QString &name, int flags) override
    {
        sentJobs.append({job, name, flags});
        return sendJobResult;
    }
    int UploadFile(const QByteArray &data, const QString &name, int flags) override
    {
        uploadedJobs.append({data, name, flags});
        return uploadFileResult;
    }
    void SetEstimatedTime(float seconds) override { estimatedTimes.append(seconds); }
    // What JobFinishPoint answers: the end of a job `jobFinish` from its start; none: the
    // base's answer. Each call's start-from mode and start are kept.
    std::optional<QPointF> jobFinish;
    struct FinishQuestion
    {
        int startFrom = -1;
        QPointF start;
    };
    QList<FinishQuestion> finishQuestions;
    bool JobFinishPoint(int startFrom, QPointF start, QPointF &finish) override
    {
        finishQuestions.append({startFrom, start});
        if (!jobFinish)
            return Protocol::JobFinishPoint(startFrom, start, finish);
        finish = start + *jobFinish;
        return true;
    }

    // --- Job control: Stop, Pause and Resume are logged operations; `paused` is what
    // IsPaused answers, and a driver that confirms takes the new state at once. The door
    // and auto-port answers come from `answers`, unlogged like the job capabilities.
    bool paused = false;
    bool confirmsPause = true;
    bool IsPaused() override { return paused; }
    bool Pause() override
    {
        const bool ok = operation("Pause", {});
        if (ok && confirmsPause)
            paused = true;
        return ok;
    }
    bool Resume(bool flag) override
    {
        const bool ok = operation("Resume", {flag ? QStringLiteral("true") : QStringLiteral("false")});
        if (ok && confirmsPause)
            paused = false;
        return ok;
    }
    bool Stop() override { return operation("Stop", {}); }
    bool IsDoorOpen() override { return unlogged("IsDoorOpen", Protocol::IsDoorOpen()); }

    // --- The controller beyond ready and busy: locked while `locked` (with `alarmCode`),
    // unlocked by `unlockText`, how the last job ended, and why the link is down. Laser mode
    // and whether the controller answers come from `answers` ("LaserModeOff",
    // "ControllerAnswering"). None is logged; unset, each answers as the base class does.
    bool locked = false;
    int alarmCode = 0;
    QByteArray unlockText;
    ProtocolJobEnd jobEnd;
    QString connectionProblem;
    bool IsControllerLocked(int &code) override
    {
        code = locked ? alarmCode : 0;
        return locked;
    }
    QByteArray UnlockCommand() override { return unlockText; }
    bool LaserModeOff() override { return unlogged("LaserModeOff", Protocol::LaserModeOff()); }
    bool ControllerAnswering() override { return unlogged("ControllerAnswering", Protocol::ControllerAnswering()); }
    ProtocolJobEnd LastJobEnd() override { return jobEnd; }
    QString ConnectionProblem() override { return connectionProblem; }
    // A job ends as a driver counts its endings.
    void endJob(ProtocolJobEnd::Kind kind, const QString &text, int32_t line = 0)
    {
        jobEnd = {kind, jobEnd.serial + 1, line, text};
    }

    // --- Framing: each outline frame as handed over; `frameResult` is what it answers. The
    // continuous-frame answer comes from `answers`, unlogged.
    struct OutlineFrame
    {
        QList<Point2> outline;
        JobSetup setup;
        float speed = 0.0f;
        float power = 0.0f;
        bool keepLaserOn = false;
        bool wait = false;
    };
    QList<OutlineFrame> outlineFrames;
    bool frameResult = true;
    using Protocol::ShowTightFrame;
    bool ShowTightFrame(const QList<Point2> &outline, const JobSetup &setup, float speed, float power,
                        bool keepLaserOn, bool wait) override
    {
        outlineFrames.append({outline, setup, speed, power, keepLaserOn, wait});
        return frameResult;
    }
    bool SupportsAutoPort() override { return unlogged("SupportsAutoPort", Protocol::SupportsAutoPort()); }

    // --- Device settings: the capabilities the settings dialog offers its options by, answered
    // from `answers` without being logged, and the values it reads from and writes to the driver.
    int baudRate = 0;
    float sScale = 1.0f;
    float defaultZFocusOffset = 0.0f;
    bool readSimParamsResult = false;
    MotionSimSettings readSimParamsValues; // what a successful ReadSimParams reports
    QList<ProtocolSettingDef> customSettingDefs;

#define KF_FAKE_ANSWER(name) \
    bool name() override { return unlogged(#name, Protocol::name()); }
    KF_FAKE_ANSWER(SupportsZFocusOffset)
    KF_FAKE_ANSWER(SupportsNegativeZ)
    KF_FAKE_ANSWER(SupportsContinuousFrame)
    KF_FAKE_ANSWER(SupportsSendToMemory)
    KF_FAKE_ANSWER(SupportsJobFile)
    KF_FAKE_ANSWER(PulseWidthIsFractional)
    KF_FAKE_ANSWER(SupportsDTR)
    KF_FAKE_ANSWER(IsGrbl)
    KF_FAKE_ANSWER(IsCustomGCode)
    KF_FAKE_ANSWER(SupportsJobStartDelay)
    KF_FAKE_ANSWER(SupportsJobEndDelay)
    KF_FAKE_ANSWER(SupportsFrameBoundsCheck)
    KF_FAKE_ANSWER(SupportsNetworkTimeout)
    KF_FAKE_ANSWER(SupportsG0Overscan)
    KF_FAKE_ANSWER(SupportsGCodeClustering)
    KF_FAKE_ANSWER(UsesSScale)
    KF_FAKE_ANSWER(SupportsBaudRate)
    KF_FAKE_ANSWER(SupportsAirAssistOptions)
    KF_FAKE_ANSWER(SupportsSkipWhite)
    KF_FAKE_ANSWER(SupportsToolIndex)
    KF_FAKE_ANSWER(SupportsM3Option)
    KF_FAKE_ANSWER(SupportsInlinePower)
    KF_FAKE_ANSWER(SupportsReadSimParams)
    KF_FAKE_ANSWER(SupportsScanOffsetIO)
    KF_FAKE_ANSWER(HasConsole)
    KF_FAKE_ANSWER(IsConnected)
#undef KF_FAKE_ANSWER
    int GetBaudRate() override { return baudRate; }
    float GetSScale() override { return sScale; }
    void SetSScale(float scale) override
    {
        calls << QStringLiteral("SetSScale");
        sScale = scale;
    }
    float DefaultZFocusOffset() override { return defaultZFocusOffset; }
    bool ReadSimParams(MotionSimSettings &settings) override
    {
        if (readSimParamsResult)
            settings = readSimParamsValues;
        return readSimParamsResult;
    }
    QList<ProtocolSettingDef> GetCustomSettingDefs() override { return customSettingDefs; }

    // --- Files in controller memory: `files` is what ListFiles lists ("name\tinfo"), addressed
    // by position or by name as `filesByIndex` says. Each file operation is logged with its
    // argument and answers from `results` ("ListFiles", "DeleteFile", ...); a successful delete
    // takes the file out of `files`. Time estimates and downloads are offered through `answers`.
    QStringList files;
    bool filesByIndex = true;
    bool SupportsFileTimeEstimate() override
    {
        return unlogged("SupportsFileTimeEstimate", Protocol::SupportsFileTimeEstimate());
    }
    bool SupportsFileDownload() override { return unlogged("SupportsFileDownload", Protocol::SupportsFileDownload()); }
    bool FilesByIndex() override { return filesByIndex; }
    bool ListFiles(QStringList &listed, bool details) override
    {
        if (!operation("ListFiles", {details ? QStringLiteral("true") : QStringLiteral("false")}))
            return false;
        listed << files;
        return true;
    }
    bool RunFile(int index) override { return operation("RunFile", {QString::number(index)}); }
    bool RunFileByName(const QString &name) override { return operation("RunFileByName", {name}); }
    bool EstimateFileTime(int index) override { return operation("EstimateFileTime", {QString::number(index)}); }
    bool EstimateFileTimeByName(const QString &name) override { return operation("EstimateFileTimeByName", {name}); }
    bool DeleteFile(int index) override
    {
        if (!operation("DeleteFile", {QString::number(index)}))
            return false;
        if (index >= 0 && index < files.size())
            files.removeAt(index);
        return true;
    }
    bool DeleteFileByName(const QString &name) override
    {
        if (!operation("DeleteFileByName", {name}))
            return false;
        files.erase(std::remove_if(files.begin(), files.end(),
                                   [&](const QString &f) { return f.section(QLatin1Char('\t'), 0, 0) == name; }),
                    files.end());
        return true;
    }
    bool DeleteAllFiles() override
    {
        if (!operation("DeleteAllFiles", {}))
            return false;
        files.clear();
        return true;
    }
    // The file operations of the log, in call order.
    QStringList fileOperations() const
    {
        QStringList out;
        for (const Call &c : log)
            if (!c.query && (c.name.contains(QLatin1String("File")) || c.name == QLatin1String("DeleteAllFiles")))
                out << c.text();
        return out;
    }

    // The controller's scanning-offset table: what a successful read reports, and each write.
    bool readScanOffsetsResult = false;
    ScanOffsetTable scanOffsetsRead;
    bool writeScanOffsetsResult = true;
    QList<ScanOffsetTable> scanOffsetsWritten;
    bool ReadScanOffsets(ScanOffsetTable &table) override
    {
        if (readScanOffsetsResult)
            table = scanOffsetsRead;
        return readScanOffsetsResult;
    }
    bool WriteScanOffsets(const ScanOffsetTable &table) override
    {
        scanOffsetsWritten.append(table);
        return writeScanOffsetsResult;
    }

private:
    bool unlogged(const char *name, bool fallback) const
    {
        return answers.value(QLatin1String(name), fallback);
    }
};

} // namespace testsupport
