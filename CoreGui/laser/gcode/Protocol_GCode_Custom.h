#pragma once
// The driver of a "Custom GCode" device: a G-code controller the operator describes by a
// flavour and the blocks that replace the flavour's own. Everything it sends is a block run
// with one of its three variable records. Owned by the main window like every driver; the
// driver owns its blocks, profiles, variable records and streaming worker.

#include "laser/gcode/CustomGCodeProfiles.h"
#include "laser/gcode/Protocol_GCode_Base.h"

#include <QChar>
#include <QMap>
#include <QString>
#include <QVariant>

#include <memory>

class CustomGCodeBlocks;
struct CustomGCodeProgram;
class GCodeTemplateVars;

class Protocol_GCode_Custom : public Protocol_GCode_Base
{
    Q_OBJECT
public:
    // Flavour indexes the driver tells apart.
    static constexpr int32_t kGrbl = 1;
    static constexpr int32_t kGrblM3 = 2;
    static constexpr int32_t kGrblHal = 3;
    static constexpr int32_t kGerbilStm = 4;
    static constexpr int32_t kSmoothie = 5;
    static constexpr int32_t kMarlin = 6;

    explicit Protocol_GCode_Custom(DeviceDefinition *device = nullptr);
    ~Protocol_GCode_Custom() override;

    // Set-up.
    void SetConnection(Connection *connection) override;
    void LoadSettings() override;
    bool AllowsComms() override;
    bool Initialize() override;
    QString GetName() override;

    // What the current flavour can do.
    bool IsGrbl() override;
    bool IsCustomGCode() override;
    int GetLaserCount() override;
    int GetEnabledLasers() override;
    bool SupportsMachineSettings() override;
    void GetMachineSettingsTable(MachineSettingsTable &table) override;
    bool ReadMachineSettings(MachineSettingsTable &table) override;
    bool WriteMachineSettings(MachineSettingsTable &table) override;
    bool SupportsBaudRate() override;
    bool SupportsAutoFocus() override;
    bool HasConsole() override;
    // An empty text is refused; smoothie needs the line ended.
    bool SendCommand(const QByteArray &text, bool wait) override;
    bool IsStreaming() override;
    bool SupportsConstantPower() override;
    bool SupportsCutThrough() override;
    bool SupportsMachineCoordinates() override;
    bool UsesSScale() override;
    bool SupportsLaserFire() override;
    bool SupportsRotaryAxis(int axis) override;
    bool SupportsContinuousJogXY() override;
    bool SupportsContinuousJogZ() override;
    bool SupportsContinuousJogA() override;
    bool SupportsZeroAxis(int axis) override;
    bool IsTravelLimitError(const QString &reply) override;
    bool ReportsInInches() override;
    bool readsMarlinPositions() override;
    bool SupportsGrblJog() override;
    bool UsesStatusPolling() override;
    bool PollStatus() override;
    void ParseMachineConfiguration() override;
    void OnConnectCommands() override;
    QList<ProtocolSettingDef> GetCustomSettingDefs() override; // Protocol_GCode_Custom_Settings.cpp

    QString GetJobFileType() override;
    QString GetJobFileFilter() override;
    // The whole program of a job, every line a block run with jobVars
    // (Protocol_GCode_Custom_Job.cpp). False, with `job` left empty and the reason logged, when
    // the program could not be written right: a block it ran did not compile, a number could
    // not be written, the rotary scale is not a number, or the Start From mode is unknown.
    bool GenerateCuts(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &job,
                      QRectF &bounds) override;
    void JobStartCommands(CutBuilder *cutBuilder, int startFromMode, QByteArray &out);
    void AppendJobEnd(CutBuilder *cutBuilder, int startFromMode, QByteArray &out);
    QByteArray JobEndCommands(int startFromMode) override;
    // The moves of the plan, shape by shape, between the job start and end commands.
    void writeJobBody(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &out);
    // The line writers. kind 0 rapid, 1 cut, 2 outline cut (no tool or power handling); points
    // are design millimetres, a coordinate of kMissingCoordinate is left out of the move.
    void emitMove(int kind, Point2 point, QByteArray &out, bool withZ, float z, bool force);
    // One raster segment, always relative; `rapidAllowed` lets an unlit segment be a rapid,
    // `imageLine` takes the raster block instead of move_cut.
    void emitScan(bool burn, Point2 point, QByteArray &out, bool rapidAllowed, bool imageLine);
    void emitZMove(float z, QByteArray &out);
    // A firing in place for `timeMs`: the pierce block, or fire_on, the dwell and fire_off
    // where the flavour has no pierce block.
    void emitFire(float powerPercent, float timeMs, QByteArray &out);
    // The blocks' number text of `value`; returns the value rounded to `decimals`.
    float appendNumber(float value, int decimals, QByteArray &out);
    // The shared shape walk reaches the emitters through these.
    void CutMoveCommand(int kind, Point2 target, QByteArray &out, bool hasZ, float z,
                        bool force) override;
    void ScanLineCommand(int kind, Point2 target, QByteArray &out, bool useG0) override;
    static constexpr float kMissingCoordinate = -1.0e26f;

    // Command texts, each the text of a block; empty where the block is not defined.
    QByteArray FireOnCommand(float powerPercent) override;
    QByteArray FireOffCommand() override;
    QByteArray ToolOnCommand(float powerPercent) override;
    QByteArray ToolOffCommand() override;
    QByteArray AirOffCommand() override;
    QByteArray AirOnCommand() override;
    QByteArray CoolantOffCommand() override;
    QByteArray CoolantOnCommand() override;
    QByteArray VacuumOffCommand() override;
    QByteArray VacuumOnCommand() override;
    QByteArray HomeCommand() override;
    QByteArray AbortCommand() override;
    QByteArray LaserOffCommand(bool on, bool dynamic) override;
    QByteArray LaserModeCommand() override;
    QByteArray AirAssistCommand(bool on, const CutSetting *layer) override;
    QByteArray PositionQueryCommand() override;
    QByteArray StatusQueryCommand() override;
    QByteArray PauseCommand() override;
    QByteArray ResumeCommand() override;

    // The block editor's texts by key: those empty or equal to the block's default for
    // `savedFlavor` (the current flavour when -1) are dropped, the rest stored in the device,
    // then the blocks are compiled again. A text that would leave a move or tool block without
    // its words is refused whole: nothing is stored and the answer says why; empty when stored.
    QString setGCodeBlocks(QMap<QString, QVariant> blocks, int32_t savedFlavor = -1);
    // What setGCodeBlocks stores of `blocks`: a device's own text equals no default, so it is
    // kept through an unchanged save.
    QMap<QString, QVariant> blocksToStore(QMap<QString, QVariant> blocks,
                                          int32_t savedFlavor = -1) const;
    // Why setGCodeBlocks would refuse `blocks`; empty when it would store them.
    QString blocksProblem(const QMap<QString, QVariant> &blocks) const;
    // Why the compiled blocks cannot write a job: a move or tool block without its words.
    // Empty when they can.
    QString wordlessBlockProblem() const;
    QString LastJobRefusal() const override { return m_jobRefusal; }

    // The settings read shared by LoadSettings, SetDevice and every job; needs a device.
    void readDeviceFlags();
    // The reset commandVars' run of a block; empty when the block is unknown, empty or broken.
    QByteArray blockCommand(const QString &key);

    int32_t flavor() const { return profiles->flavor(); }

    std::unique_ptr<GCodeTemplateVars> jobVars;
    std::unique_ptr<GCodeTemplateVars> commandVars;
    std::unique_ptr<GCodeTemplateVars> directVars;
    std::unique_ptr<CustomGCodeBlocks> blocks;
    // Bound to blocks: declared after it, so it goes first.
    std::unique_ptr<CustomGCodeProfiles> profiles;

    QChar commentStart = QLatin1Char(';');
    QChar commentEnd;
    bool suppressComments = false;
    bool verboseOutput = true;
    bool saveSingleFile = false;
    FlavorSettings flavorDefaults;
    bool continuousJogXY = false;
    bool continuousJogZ = false;
    bool continuousJogA = false;
    bool dwellIsMilliseconds = false;
    bool toolStateIsAutomatic = false;
    bool supportsG53 = true;
    bool outputToolChange = true;
    bool hasToolLengthProbe = false;
    bool hasATC = false;
    bool spindleManualCtrl = false;
    bool abortVacOff = true;
    bool abortCoolantOff = true;
    bool hasCoolant = false;
    bool hasAir = false;
    bool hasVacuum = false;
    bool enableQPulse = false;
    QString saveFileExtension;
    // The current layer uses the second tool.
    bool useAltTool = false;
    // The job's last tool block switched the tool on (a lit cut or scan segment counts too):
    // a move the controller does not darken by itself needs the tool-off block first, and
    // after the tool-off block the next cut needs the tool-on block again.
    bool toolLit = false;
    // The S value the tool-on block last ran with.
    float toolLitPower = -1.0f;
    // A scan segment's short step is taken from a table of the rounded values (the default) or
    // rounded by the division; both give the same value.
    bool tabledSteps = true;

    // Serial set-up only this driver reads from the device.
    bool useHardwareFlow = false;
    bool isTextBased = false;
    QString targetPort;

    // --- machine commands (Protocol_GCode_Custom_Motion.cpp) ---
    // Each text is built from the blocks run with directVars (the frame's moves with jobVars)
    // and refused whole, nothing sent, while busy or not connected, or when a block it ran did
    // not compile or a number could not be written. Moves go out as a small job, home, focus
    // and the position query through sendCommandWithTimeout.
    using Protocol_GCode_Base::AutoFocus;
    using Protocol_GCode_Base::Home;
    using Protocol_GCode_Base::SetUserOrigin;
    using Protocol::ShowTightFrame;
    bool JogXY(float x, float y, float speed, float power, int jogOriginType) override;
    bool JogZ(float z, float speed, float power, int jogOriginType) override;
    bool JogA(float a, float speed, float power, int jogOriginType) override;
    bool JogXYZ(float x, float y, float z, float xySpeed, float zSpeed, float power,
                int jogOriginType) override;
    bool Home(float speed) override;
    bool HomeAxis(int axis, float speed) override;
    bool AutoFocus(float speed) override;
    // False, with nothing sent, where the flavour defines no zeroing block.
    bool ZeroAxis(int axis) override;
    bool ZeroAll() override;
    // The machine position after a fresh query, in mm.
    bool GetPosition(OptionalFloat &x, OptionalFloat &y, OptionalFloat &z,
                     OptionalFloat &u) override;
    bool SetUserOrigin(int space) override;
    bool SetFinishPosition() override;
    // Once around the outline placed as the job will be, from the outline point nearest the
    // head; `logCall` notes the call in the log.
    bool ShowTightFrame(const QList<Point2> &outline, const JobSetup &jobSetup, float speed,
                        float power, bool keepFiring, bool logCall) override;

private:
    // The machine commands' block runs and their send.
    bool runDirectBlock(const QString &key, QByteArray &out, bool fullOutput = false);
    void appendDirectUnits(QByteArray &out);
    void appendG53(QByteArray &out);
    bool commandTextBroken(const char *what);
    bool sendDirectText(const QByteArray &text, const char *what);
    bool sendZeroBlock(const QString &key);
    bool sendAxisBlock(const QString &key, float speed, bool wait);

    // A block the job runs, remembered when it failed to compile so the job is refused.
    bool runJobBlock(const QString &key, QByteArray &out, GCodeTemplateVars &vars);
    void noteJobBlock(const QString &key);
    // The tool and air texts of the job, each noted like a block run.
    QByteArray jobToolText(bool on);
    QByteArray jobAirText(bool on, const CutSetting *layer);

    // The move blocks run once per move; while a job is written they are looked up once.
    bool runMoveBlock(const QString &key, const CustomGCodeProgram *program, QByteArray &out);
    const CustomGCodeProgram *m_jobRapid = nullptr;
    const CustomGCodeProgram *m_jobCut = nullptr;
    const CustomGCodeProgram *m_jobRaster = nullptr;

    QString m_failedJobBlock;
    // The operator's words for why the last job was refused.
    QString m_jobRefusal;
    // A block of the job would write a variable that has no value; noted once per job.
    void noteUnsetVariable(const QString &key, const CustomGCodeProgram &program,
                           const GCodeTemplateVars &vars);
    QString m_unsetVariableBlock;
    QString m_unsetVariableName;
    // The move blocks' variables are looked at on their first run of a job.
    bool m_rapidChecked = false;
    bool m_cutChecked = false;
    bool m_rasterChecked = false;
    // The tool-on block with `sValue` in the job variables; the tool is then lit.
    void runToolOn(float sValue, QByteArray &out);
    // The tool-off block; the tool is then dark.
    void runToolOff(QByteArray &out);
    // The flavour's controller keeps the laser dark by itself through a rapid or a dwell.
    bool rapidIsDark() const;
    bool dwellIsDark() const;
    // The raster block carries the power in a word of its own.
    bool m_scanWritesPower = false;

    void chooseFlavor();
    // The text of a block run with directVars after they were reset to `powerPercent`.
    QByteArray powerBlock(const QString &key, float powerPercent);
    bool grblFlavor() const;
};
