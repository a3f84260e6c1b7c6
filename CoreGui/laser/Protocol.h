#pragma once
// The driver of the current device, reduced to what the document layer asks of it: the
// cylinder correction and the rotary set-up. The device drivers derive from it; the one
// current driver is appGlobals.protocol. The device belongs to the preferences' device list.
// The driver contract: the one laser header the planner and the project file's machine
// sections may include (CoreGui/LAYERS.md), so it stays free of driver internals.

#include "core/ToolModel.h" // OptionalFloat, AxisPosition
#include "laser/ProtocolSettingDef.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstdint>

class Connection;
class CutBuilder;
class DeviceDefinition;
class JobSetup;
class Shape;
class CutSetting;
struct ExternalAxisConfig;
struct GalvoRotaryConfig;
struct MachineSettingsTable;
struct MotionSimSettings;
struct Point2;
struct ScanOffsetTable;

// Receiver of a driver's status and error texts; the main window implements it. Drivers call
// it from their worker threads, so an implementation queues and returns at once.
class ProtocolMsgCallback
{
public:
    virtual ~ProtocolMsgCallback() = default;
    virtual void ProtocolMessage(const QString &text, int level) = 0;

    static constexpr int kLevelError = 2;       // firmware error or alarm, halted job, lost link
    static constexpr int kLevelDetail = 1;      // the explanation that follows an error line
    static constexpr int kLevelInfo = 0;        // information, or the echo of a sent line
    static constexpr int kLevelStatus = -1;     // progress or status line
    static constexpr int kLevelPause = -2;      // pause notice or prompt
    static constexpr int kLevelMachineSize = -3; // the controller reports another bed size
};

// How a job on a driver ended; the driver counts endings in `serial` so that a reader can
// tell a new ending from the one it saw last.
struct ProtocolJobEnd
{
    enum Kind : int {
        None = 0,      // no job has ended yet
        Completed,     // every line sent and answered "ok"
        Stopped,       // ended by the operator's Stop
        Refused,       // the controller answered lines with errors
        Halted,        // an alarm or another fault ended it on the controller
        Silent,        // the controller stopped answering
        LinkLost,      // the link dropped
    };
    Kind kind = None;
    uint64_t serial = 0;
    int32_t line = 0; // the line the ending is at, 0 when unknown
    QString text;     // as the status bar shows it
};

struct WorkOffsets
{
    float x = 0.0f, y = 0.0f, z = 0.0f, a = 0.0f;
};

class Protocol : public QObject
{
    Q_OBJECT
public:
    explicit Protocol(DeviceDefinition *device = nullptr);
    ~Protocol() override;

    Protocol(const Protocol &) = delete;
    Protocol &operator=(const Protocol &) = delete;

    DeviceDefinition *device() const { return m_device; }
    void setDevice(DeviceDefinition *device) { SetDevice(device); }

    // Set by the activator right after creation; every sender checks it for null.
    ProtocolMsgCallback *messageCallback = nullptr;
    // Millimetres; only the kinds that answer SupportsZFocusOffset use them.
    float zFocusOffset = 0.0f;
    bool zFocusOffsetReload = false;

    // The connection the driver talks through; it belongs to the main window, which detaches
    // it (null) before it deletes it.
    Connection *connection() const { return m_connection; }
    // Whether the connection's device can be found now; false without a connection.
    virtual bool IsConnectionAvailable();

    // Set-up and identity.
    virtual bool GetUDPPorts(uint16_t &first, uint16_t &second);
    virtual bool GetTCPPort(uint16_t &port);
    // Each id is the vendor id shifted left by 16 bits, OR the product id.
    virtual bool GetUSBDeviceIDs(QList<int> &ids);
    // Pure, with a body that stores the link: every kind calls it and then sets its port defaults.
    virtual void SetConnection(Connection *connection) = 0;
    virtual void LoadSettings();
    virtual void SetDevice(DeviceDefinition *device);
    virtual bool IsGCodeBased();
    virtual void SetOutputAxes(bool swapXY, bool negativeWorkspace);
    virtual bool AllowsComms();
    virtual bool HasControllerModels();
    virtual QStringList GetControllerModels();
    virtual QString GetExtraText();
    virtual bool Reserved23();
    virtual bool Initialize() = 0;
    virtual QString GetName() = 0;
    virtual bool IsGrbl();
    virtual bool IsCustomGCode();
    virtual bool IsXTool();
    virtual int GetLaserCount();
    virtual int GetEnabledLasers(); // bit 0 laser 1, bit 1 laser 2

    // Controller settings and simulation values.
    virtual bool SupportsMachineSettings();
    virtual void GetMachineSettingsTable(MachineSettingsTable &table);
    virtual bool ReadMachineSettings(MachineSettingsTable &table);
    virtual bool WriteMachineSettings(MachineSettingsTable &table);
    virtual bool SupportsReadSimParams();
    virtual bool ReadSimParams(MotionSimSettings &settings);
    // The motion limits the controller reported of itself on this link (speeds,
    // accelerations, corner rule; its own axes, not swapped), without asking it anything;
    // false when it reported none. The base knows none.
    virtual bool ControllerMotionLimits(MotionSimSettings &limits);

    // Connection options.
    virtual bool SupportsDTR();
    virtual bool SupportsControllerInfo();
    virtual bool GetControllerInfo(QString &info);
    virtual bool SupportsBaudRate();
    virtual int GetBaudRate();
    virtual void SetBaudRate(int baud);
    virtual bool SupportsAutoPort();
    virtual bool SupportsGCodeClustering();
    virtual bool SupportsStartFromModes();

    // Origins, finish position and bounds.
    virtual bool UsesControllerOrigin();
    virtual bool SupportsUserOrigin();
    virtual bool SetUserOrigin();
    // The current position in `space` (PositionSpace::Machine or Work) as the user origin;
    // the base takes the kind's own choice of space.
    virtual bool SetUserOrigin(int space);
    virtual bool ClearUserOrigin();
    virtual bool SupportsGoToOrigin();
    virtual bool GetUserOrigin(float origin[2]);
    virtual bool SupportsFinishPosition();
    virtual bool SetFinishPosition();
    // Where the end of a job leaves the head when the job starts at `start` (plan coordinates)
    // in start-from mode `startFrom`: the driver's closing move back to the start or to the
    // device's finish position. False when the head stays where the last cut ends.
    virtual bool JobFinishPoint(int startFrom, QPointF start, QPointF &finish);
    virtual bool ControllerChecksBounds();
    virtual bool SupportsFrameBoundsCheck();

    // Z, focus and axes.
    virtual bool SupportsZAxis();
    virtual bool SupportsZJog();
    virtual bool SupportsRelativeZOnly();
    virtual bool SupportsNegativeZ();
    virtual bool SupportsAutoFocus();
    virtual bool SupportsAAxis();
    virtual bool SupportsUAxis();
    virtual bool SupportsMaterialHeight();
    virtual bool SupportsFocusHeight();
    virtual bool SupportsSkipWhite();

    // Console, streaming and device class.
    virtual bool HasConsole();
    virtual bool SendCommand(const QByteArray &text, bool flag);
    virtual bool IsStreaming();
    // Runs several lines of command text (a macro) as one send-and-wait stream. The base
    // streams nothing and answers false.
    virtual bool sendCommandSequence(const QByteArray &text);
    virtual bool IsGalvo() const;
    virtual bool PulseWidthIsFractional();
    virtual bool ExternalFrameTriggered();
    virtual bool ExternalStartTriggered();
    virtual bool ExternalStopTriggered();

    // Layer options.
    virtual bool SupportsConstantPower();
    virtual bool SupportsCutThrough();
    virtual bool SupportsStartEndPause();
    virtual bool SupportsDotMode();
    // Raster overscan, as a share of the layer speed; the G-code drivers answer true.
    virtual bool SupportsOverscan();
    virtual bool SupportsG0Overscan();
    virtual bool SupportsMachineCoordinates();
    virtual bool SupportsOutlineFrame();
    virtual bool SupportsMinPower();
    virtual bool SupportsFrequency();
    virtual bool SupportsPulseWidth();
    virtual bool SupportsMaxPowerEdit();
    virtual bool SupportsPPI();
    virtual bool SupportsAirAssistPower();
    virtual bool SupportsAutoAirAssist();
    virtual bool LacksFastPausing();
    virtual bool SupportsDefaultSpeed();
    virtual bool SupportsDefaultPower();
    virtual bool SupportsJobStartDelay();
    virtual bool SupportsJobEndDelay();
    virtual bool SupportsNetworkTimeout();
    virtual bool SupportsFloodFill();
    virtual bool SupportsGalvoTimings();
    virtual bool SupportsGalvoLaser2();
    // A galvo source with a second, alternative laser configured; the base has none.
    virtual bool HasAltSource();
    // Z offsets may point either way; the base answers true.
    virtual bool SupportsReverseZ();

    // S value and Marlin options.
    virtual bool UsesSScale();
    virtual float GetSScale();
    virtual void SetSScale(float scale);
    virtual bool SupportsToolIndex();
    virtual bool SupportsM3Option();
    virtual bool SupportsInlinePower();
    virtual bool SupportsLaserFire();
    virtual bool SupportsAirAssistOptions();

    // Accessory command texts: empty means "not available" and the caller sends nothing.
    // The G-code worker thread asks these too.
    virtual QByteArray FireOnCommand(float powerPercent);
    virtual QByteArray FireOffCommand();
    virtual QByteArray ToolOnCommand(float power);
    virtual QByteArray ToolOffCommand();
    virtual QByteArray AirOffCommand();
    virtual QByteArray AirOnCommand();
    virtual QByteArray CoolantOffCommand();
    virtual QByteArray CoolantOnCommand();
    virtual QByteArray VacuumOffCommand();
    virtual QByteArray VacuumOnCommand();

    // Rotary, feeder, external axes and cylinder correction. Getters answer false and leave
    // their outputs alone when there is no device to read from.
    virtual bool SupportsRotaryAxis(int axis);
    virtual int RotaryAxisMode(int axis);
    virtual bool SupportsFeeder();
    virtual bool SupportsFeedFirst();
    virtual bool SupportsFeedPause();
    virtual bool SupportsFeedDelay();
    virtual bool SupportsRotary() const;
    virtual bool RotaryIsOnController();
    virtual bool GetRotaryConfig(bool &enabled, int32_t &axis, float &stepsPerRotation,
                                 float &diameter);
    virtual bool SetRotaryConfig(bool enabled, int32_t axis, float stepsPerRotation, float diameter);
    virtual bool GetRotaryEnabled(bool &enabled);
    virtual bool SetRotaryEnabled(bool enabled);
    virtual bool GetGalvoRotaryConfig(GalvoRotaryConfig &config);
    virtual bool SetGalvoRotaryConfig(const GalvoRotaryConfig &config);
    // Moves an external axis of a galvo board to the step position `steps`, or by `steps`
    // when relative, from `minSpeed` up to `maxSpeed` (pulses/s) over `accelTimeMs`; false
    // when the device cannot take the move now.
    virtual bool MoveExternalAxis(int axis, int minSpeed, int maxSpeed, int accelTimeMs, int steps,
                                  bool relative);
    virtual bool ReadExternalAxisPosition(int axis, int timeoutMs, int &result);
    virtual bool IsExternalAxisMoving();
    virtual bool GetExternalAxisConfig(ExternalAxisConfig &config, int index);
    virtual bool SetExternalAxisConfig(const ExternalAxisConfig &config, int index);
    virtual bool SupportsCylinderCorrection() const;
    virtual bool GetCylinderCorrection(bool &enabled, int32_t &axis, float &diameter, float &focus,
                                       bool &convex);
    virtual bool SetCylinderCorrection(bool enabled, int32_t axis, float diameter, float focus,
                                       bool convex);
    virtual bool GetCylinderCorrectionEnabled(bool &enabled);
    virtual bool SetCylinderCorrectionEnabled(bool enabled);
    virtual bool InvertZJog();

    // Run state.
    virtual bool IsConnected();
    virtual bool IsReady();
    virtual bool IsBusy();
    virtual bool CanSend();
    virtual float GetJobProgress(); // 0 to 1, -1 without a job
    virtual float GetElapsedTime(); // seconds, -1 without a job
    virtual float GetTotalTime();   // seconds, -1 without a job
    virtual bool IsPaused();
    virtual bool Pause();
    virtual bool Resume(bool flag);
    virtual bool Stop();

    // What the operator must know of the controller beyond ready and busy. The base knows
    // none of it: never locked, always answering, no job ended, no link problem.
    // True while the controller refuses motion after an alarm or a locked start-up, until a
    // report shows it unlocked; alarmCode is the reported alarm number, 0 when none was given.
    virtual bool IsControllerLocked(int &alarmCode);
    // The text that unlocks a locked controller; empty when the kind has none.
    virtual QByteArray UnlockCommand();
    // The controller reported that its laser mode is off (GRBL "$32=0") on this connection:
    // rapid moves of a job would run with the beam on.
    virtual bool LaserModeOff();
    // False from a job's ending on a silent controller until it answers again.
    virtual bool ControllerAnswering();
    // True while the link is open but no controller has answered on it yet (nothing attached
    // to the port, nothing at the address): the window shows that it waits for one instead of
    // calling the machine ready. The base cannot tell: false.
    virtual bool AwaitingController();
    // How the last job ended (ProtocolJobEnd below); serial 0 before any job ended.
    virtual ProtocolJobEnd LastJobEnd();
    // Where the link goes and why it is not open ("127.0.0.1:2323: connection refused"), for
    // the status line; empty while it is open or when nothing is known.
    virtual QString ConnectionProblem();

    // Framing and the galvo frame loop.
    virtual bool ShowTightFrame(const QList<Shape *> &shapes, const QRectF &bounds,
                                CutSetting *settings, float speed, int flags);
    // Runs the head once around `outline` (design mm) placed as `jobSetup` places the job, at
    // `speed` mm/s with the laser at `power` percent (0: off); `keepLaserOn` leaves the beam as
    // it is at the end, `wait` blocks until the frame has run. True when the frame was queued;
    // a driver that cannot frame an outline answers false.
    virtual bool ShowTightFrame(const QList<Point2> &outline, const JobSetup &jobSetup, float speed,
                                float power, bool keepLaserOn, bool wait);
    virtual bool SupportsContinuousFrame();
    virtual bool HidesOutlineFrame();
    virtual void ResetFrameShapes();
    // The outline the galvo frame loop runs (field millimetres), placed by `offset` (mm);
    // answers half the field width, the base 0 (no frame loop).
    virtual float SetFrameShapes(const QList<Point2> &points, QPointF offset);
    virtual void RunFrameLoop();
    virtual void StopExecution();
    virtual void SetRedLight(bool on);

    // Position and jogging. An axis's `valid` flag says whether the driver could read it.
    virtual bool GetPosition(OptionalFloat &x, OptionalFloat &y, OptionalFloat &z,
                             OptionalFloat &u) = 0;
    virtual bool GetPositionXY(OptionalFloat &x, OptionalFloat &y);
    virtual bool GetAllPositions(AxisPosition &positions);
    virtual bool JogXY(float x, float y, float speed, float power, int jogOriginType) = 0;
    virtual bool JogZ(float z, float speed, float power, int jogOriginType) = 0;
    virtual bool JogA(float a, float speed, float power, int jogOriginType);
    virtual bool JogXYZ(float x, float y, float z, float xySpeed, float zSpeed, float power,
                        int jogOriginType);
    virtual bool Capability167();
    virtual bool SupportsJogXY();
    virtual bool Capability169();
    virtual bool SupportsJogZ();
    virtual bool SupportsJogA();
    virtual bool SupportsJog();
    virtual int JogPositionMode();
    virtual bool SupportsContinuousJogXY();
    virtual bool SupportsContinuousJogZ();
    virtual bool SupportsContinuousJogA();
    virtual bool SupportsContinuousJog();
    virtual bool StartContinuousJog(char axis, int direction, float speed);
    virtual bool StopContinuousJog(char axis);
    // The stop of a held jog button with the button's direction; kinds whose controller stops
    // each direction on its own override it, the others stop the axis.
    virtual bool StopContinuousJog(char axis, int direction);
    virtual bool SupportsZeroAxis(int axis);
    virtual bool ZeroAxis(int axis);
    virtual bool ZeroAll();
    virtual bool SupportsOverrides(int kind);
    virtual bool OverrideSpeed(int code);
    virtual bool OverridePower(int code);

    // Jobs.
    virtual bool SupportsJobFile();
    virtual QString GetJobFileType() = 0;
    virtual QString GetJobFileFilter() = 0;
    virtual bool HomeAxis(int axis, float value);
    virtual bool Home() = 0;
    // The homing cycle and the focus routine at the operator's speed (mm/s); the base bodies
    // run the forms without a speed, for the kinds whose controller picks its own.
    virtual bool Home(float speed);
    virtual bool AutoFocus();
    virtual bool AutoFocus(float speed);
    // Before the focus routine: a kind whose probing depends on what the controller reports
    // about itself asks for that report when it holds none yet. The base has nothing to ask.
    virtual void queryDeviceInfoIfMissing();
    virtual void SetEstimatedTime(float seconds);
    // kJobSent, kJobCancelled or kJobRefused.
    virtual int SendJob(const QByteArray &job, const QString &name, int flags) = 0;
    // A galvo job built around `centre` (field millimetres); the base ignores the centre and
    // builds through GenerateCuts.
    virtual bool BuildGalvoJob(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &job,
                               QRectF &bounds, QPointF centre);
    virtual bool GenerateCuts(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &job,
                              QRectF &bounds) = 0;
    // Whether the next GenerateCuts writes the job file in the controller's own transformed
    // form (as it is stored and saved) rather than plain; kinds whose files have one such form
    // keep the choice, plain until asked. The base has no such form.
    virtual void setControllerForm(bool on) { (void)on; }
    // Why the last GenerateCuts refused its job, in words for the operator; empty when it built
    // the job or the driver names no reason.
    virtual QString LastJobRefusal() const;

    // Scan offsets and files in controller memory.
    virtual bool SupportsScanOffsetIO();
    virtual bool ReadScanOffsets(ScanOffsetTable &table);
    virtual bool WriteScanOffsets(const ScanOffsetTable &table);
    virtual bool SupportsSendToMemory();
    virtual bool SupportsFileDownload();
    virtual bool SupportsFileTimeEstimate();
    virtual bool ListFiles(QStringList &files, bool flag);
    virtual int UploadFile(const QByteArray &data, const QString &name, int flags);
    virtual bool FilesByIndex();
    virtual bool Reserved205(int fileIndex, int value);
    virtual bool FindFile(const QString &name, int &index);
    virtual bool RunFile(int index);
    virtual bool RunFileByName(const QString &name);
    virtual bool EstimateFileTime(int index);
    virtual bool EstimateFileTimeByName(const QString &name);
    virtual bool DeleteFile(int index);
    virtual bool DeleteFileByName(const QString &name);
    virtual bool DeleteAllFiles();

    // Miscellaneous.
    virtual bool IsTravelLimitError(const QString &reply);
    virtual bool SupportsAxisCalibration();
    virtual QMap<QChar, int> GetAxisScaleSettings(const MachineSettingsTable &table);
    virtual bool UsesInverseAxisScale();
    virtual bool Capability218();
    virtual bool SupportsZFocusOffset();
    virtual float DefaultZFocusOffset();
    virtual void ApplyZFocusOffset();
    virtual int ReadInputPort(int port);
    virtual bool IsDoorOpen();
    virtual bool HasWorkOffsets();
    virtual WorkOffsets GetWorkOffsets();
    // The driver's own extra device settings, in the order the panel shows them.
    virtual QList<ProtocolSettingDef> GetCustomSettingDefs();

    static constexpr int kJobSent = 0;
    static constexpr int kJobCancelled = 1; // the operator said no, or the controller is full
    static constexpr int kJobRefused = 2;
    // Bits of the flags of SendJob and UploadFile: run the stored file once it is uploaded;
    // the data is already in the controller's transformed form.
    static constexpr int kRunAfterUpload = 0x1;
    static constexpr int kAlreadyScrambled = 0x2;

    // Defaults of the cylinder correction before the device's settings are overlaid.
    static constexpr int32_t kDefaultCcAxis = 0;
    static constexpr float kDefaultCcDiameter = 50.0f;
    static constexpr float kDefaultCcFocus = 100.0f;
    static constexpr bool kDefaultCcConvex = true;

    // Defaults of the rotary set-up before the device's settings are overlaid.
    static constexpr int32_t kDefaultRotaryAxis = 1;
    static constexpr float kDefaultRotarySteps = 360.0f;
    static constexpr float kDefaultRotaryDiameter = 50.0f;

    // The controller's origin mode as it reports it (Trocen DSPs: 2 is soft origin); false
    // when it cannot be read, which is all the base can say.
    virtual bool readOriginMode(int &mode)
    {
        (void)mode;
        return false;
    }

    // The camera's lens data (calibration and alignment in the device's settings) copied to
    // the machine, or restored from the machine into the device's settings, for machines that
    // keep their own copy. Both answer whether the copy was made; the base keeps none.
    virtual bool WriteLensData() { return false; }
    virtual bool ReadLensData() { return false; }

protected:
    // The rotary set-up as the G-code and galvo kinds keep it in the device's settings; the
    // base slots answer false, so these are for the kinds that store it this way. Each answers
    // false and touches nothing without a device.
    bool readRotaryConfig(bool &enabled, int32_t &axis, float &stepsPerRotation, float &diameter);
    bool writeRotaryConfig(bool enabled, int32_t axis, float stepsPerRotation, float diameter);
    bool readRotaryEnabled(bool &enabled);
    bool writeRotaryEnabled(bool enabled);

    DeviceDefinition *m_device = nullptr;
    Connection *m_connection = nullptr;
    // The correction's switch lives only here: it is never stored with the device, so every
    // new driver starts with it off.
    bool cylinderCorrectionEnabled = false;

public:
    // The work area the controller reported, in millimetres, when it differs from the
    // device's; false when none was reported (the base never has one).
    virtual bool reportedMachineSize(float &width, float &height)
    {
        (void)width;
        (void)height;
        return false;
    }
    // The console's "verbose" switch: every line sent is echoed; the base has no echo.
    virtual void setVerboseConsole(bool on) { (void)on; }
};
