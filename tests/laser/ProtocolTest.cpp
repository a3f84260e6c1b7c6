/*
 * Pins down the behaviour a driver inherits when it overrides nothing, and the places where one
 * base answer is built from another. A long table asks a single MinimalProtocol for its default
 * answers; the later tests script a few answers and watch which calls the base makes, in which
 * order, and when it stops. The rotary and cylinder tests add a device to show which values are
 * stored there and which stay in the driver. The last test leaves the driver aside and sends
 * messages into one sink from several threads.
 */
#include "core/geometry/Point2.h"
#include "document/DeviceDefinition.h"
#include "laser/Protocol.h"
#include "support/MinimalProtocol.h"
#include "support/RecordingMessageSink.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

using testsupport::MinimalProtocol;

namespace {

// Answers every capability question with true; counts the jog questions it is asked.
class CountingProtocol : public MinimalProtocol
{
public:
    // These starting values equal the base answers listed in the slot table below, so a test sets
    // only the flags it is about and the rest behaves like an untouched driver.
    bool zAxis = false;
    bool connected = true;
    bool jogXY = true, jogZ = true, jogA = true;
    bool contXY = false, contZ = false, contA = false;
    bool cutThrough = false;
    bool console = false;
    // Records the jog questions in the order they arrive, including those answered with false. The
    // list is never cleared, so a test needs a new object for each sequence it compares.
    QStringList asked;

    bool SupportsZAxis() override { return zAxis; }
    bool IsConnected() override { return connected; }
    bool SupportsCutThrough() override { return cutThrough; }
    bool HasConsole() override { return console; }
    // Each jog override writes its mark before it answers, so a question the base skips leaves no
    // trace. The continuous variants carry a leading c, which keeps the two families apart in one
    // list.
    bool SupportsJogXY() override { asked << QStringLiteral("XY"); return jogXY; }
    bool SupportsJogZ() override { asked << QStringLiteral("Z"); return jogZ; }
    bool SupportsJogA() override { asked << QStringLiteral("A"); return jogA; }
    bool SupportsContinuousJogXY() override { asked << QStringLiteral("cXY"); return contXY; }
    bool SupportsContinuousJogZ() override { asked << QStringLiteral("cZ"); return contZ; }
    bool SupportsContinuousJogA() override { asked << QStringLiteral("cA"); return contA; }
};

} // namespace

// Changing a base answer silently changes each driver that does not override it, which is why the
// defaults are written out one by one. A deliberate change of a default has to be made here too.
TEST(Protocol, BaseAnswersOfEverySlot)
{
    struct Case
    {
        // Serves for the failure message and the order check only; the call itself goes through
        // the lambda. Gaps are allowed, as between 13 and 15, but a repeated or smaller number
        // fails.
        int slot;
        const char *operation;
        // Wrapping each answer in a QVariant lets calls returning bool, int, float, text or lists
        // share one table. The parameter is the base type, so the call is dispatched virtually, as
        // it is for a real driver.
        std::function<QVariant(Protocol &)> ask;
        QVariant expected;
    };
    // Targets for the operations with output parameters. The lambdas capture them by reference and
    // run only in the loop further down, so they have to live outside the table's initialiser and
    // be declared before it.
    uint16_t port16 = 0, port16b = 0;
    QList<int> ids;
    QString text;
    float origin[2] = {0, 0};
    QStringList files;
    int index = 0, result = 0;
    // An invalid QVariant, equal to the empty one the lambdas return after a void call. Such a row
    // proves only that the base has a body for the operation and that calling it returns.
    const QVariant none; // operations that return nothing
    // Some rows check more than a return value. GetUSBDeviceIDs and ListFiles combine the result
    // with a test of the list, so the row fails if the call answers true or if it fills the list.
    // The setter rows write and then read back: SetBaudRate gets 115200 and GetBaudRate must still
    // give 0, SetSScale gets 255 and the scale must stay 1, and SetEstimatedTime gets 12 while the
    // total time stays -1. The base therefore drops these values.
    const Case cases[] = {
        {11, "GetUDPPorts", [&](Protocol &p) { return QVariant(p.GetUDPPorts(port16, port16b)); }, false},
        {12, "GetTCPPort", [&](Protocol &p) { return QVariant(p.GetTCPPort(port16)); }, false},
        {13, "GetUSBDeviceIDs", [&](Protocol &p) { return QVariant(p.GetUSBDeviceIDs(ids) || !ids.isEmpty()); }, false},
        {15, "LoadSettings", [](Protocol &p) { p.LoadSettings(); return QVariant(); }, none},
        {17, "IsGCodeBased", [](Protocol &p) { return QVariant(p.IsGCodeBased()); }, false},
        {18, "SetOutputAxes", [](Protocol &p) { p.SetOutputAxes(true, true); return QVariant(); }, none},
        {19, "AllowsComms", [](Protocol &p) { return QVariant(p.AllowsComms()); }, true},
        {20, "HasControllerModels", [](Protocol &p) { return QVariant(p.HasControllerModels()); }, false},
        {21, "GetControllerModels", [](Protocol &p) { return QVariant(p.GetControllerModels()); }, QStringList()},
        {22, "GetExtraText", [](Protocol &p) { return QVariant(p.GetExtraText()); }, QString()},
        {23, "Reserved23", [](Protocol &p) { return QVariant(p.Reserved23()); }, false},
        {26, "IsGrbl", [](Protocol &p) { return QVariant(p.IsGrbl()); }, false},
        {27, "IsCustomGCode", [](Protocol &p) { return QVariant(p.IsCustomGCode()); }, false},
        {28, "IsXTool", [](Protocol &p) { return QVariant(p.IsXTool()); }, false},
        {29, "GetLaserCount", [](Protocol &p) { return QVariant(p.GetLaserCount()); }, 1},
        {30, "GetEnabledLasers", [](Protocol &p) { return QVariant(p.GetEnabledLasers()); }, 1},
        {31, "SupportsMachineSettings", [](Protocol &p) { return QVariant(p.SupportsMachineSettings()); }, false},
        {35, "SupportsReadSimParams", [](Protocol &p) { return QVariant(p.SupportsReadSimParams()); }, false},
        {37, "SupportsDTR", [](Protocol &p) { return QVariant(p.SupportsDTR()); }, false},
        {38, "SupportsControllerInfo", [](Protocol &p) { return QVariant(p.SupportsControllerInfo()); }, false},
        {39, "GetControllerInfo", [&](Protocol &p) { return QVariant(p.GetControllerInfo(text)); }, false},
        {40, "SupportsBaudRate", [](Protocol &p) { return QVariant(p.SupportsBaudRate()); }, false},
        {41, "GetBaudRate", [](Protocol &p) { return QVariant(p.GetBaudRate()); }, 0},
        {42, "SetBaudRate", [](Protocol &p) { p.SetBaudRate(115200); return QVariant(p.GetBaudRate()); }, 0},
        {43, "SupportsAutoPort", [](Protocol &p) { return QVariant(p.SupportsAutoPort()); }, true},
        {44, "SupportsGCodeClustering", [](Protocol &p) { return QVariant(p.SupportsGCodeClustering()); }, false},
        {45, "SupportsStartFromModes", [](Protocol &p) { return QVariant(p.SupportsStartFromModes()); }, true},
        {46, "UsesControllerOrigin", [](Protocol &p) { return QVariant(p.UsesControllerOrigin()); }, false},
        {47, "SupportsUserOrigin", [](Protocol &p) { return QVariant(p.SupportsUserOrigin()); }, false},
        {48, "SetUserOrigin", [](Protocol &p) { return QVariant(p.SetUserOrigin()); }, false},
        {49, "ClearUserOrigin", [](Protocol &p) { return QVariant(p.ClearUserOrigin()); }, false},
        {50, "SupportsGoToOrigin", [](Protocol &p) { return QVariant(p.SupportsGoToOrigin()); }, false},
        {51, "GetUserOrigin", [&](Protocol &p) { return QVariant(p.GetUserOrigin(origin)); }, false},
        {52, "SupportsFinishPosition", [](Protocol &p) { return QVariant(p.SupportsFinishPosition()); }, false},
        {53, "SetFinishPosition", [](Protocol &p) { return QVariant(p.SetFinishPosition()); }, false},
        {54, "ControllerChecksBounds", [](Protocol &p) { return QVariant(p.ControllerChecksBounds()); }, false},
        {55, "SupportsFrameBoundsCheck", [](Protocol &p) { return QVariant(p.SupportsFrameBoundsCheck()); }, false},
        {56, "SupportsZAxis", [](Protocol &p) { return QVariant(p.SupportsZAxis()); }, false},
        {57, "SupportsZJog", [](Protocol &p) { return QVariant(p.SupportsZJog()); }, false},
        {58, "SupportsRelativeZOnly", [](Protocol &p) { return QVariant(p.SupportsRelativeZOnly()); }, false},
        {59, "SupportsNegativeZ", [](Protocol &p) { return QVariant(p.SupportsNegativeZ()); }, true},
        {60, "SupportsAutoFocus", [](Protocol &p) { return QVariant(p.SupportsAutoFocus()); }, false},
        {61, "SupportsAAxis", [](Protocol &p) { return QVariant(p.SupportsAAxis()); }, false},
        {62, "SupportsUAxis", [](Protocol &p) { return QVariant(p.SupportsUAxis()); }, false},
        {63, "SupportsMaterialHeight", [](Protocol &p) { return QVariant(p.SupportsMaterialHeight()); }, false},
        {64, "SupportsFocusHeight", [](Protocol &p) { return QVariant(p.SupportsFocusHeight()); }, false},
        {65, "SupportsSkipWhite", [](Protocol &p) { return QVariant(p.SupportsSkipWhite()); }, false},
        {66, "HasConsole", [](Protocol &p) { return QVariant(p.HasConsole()); }, false},
        {67, "SendCommand", [](Protocol &p) { return QVariant(p.SendCommand("G0", false)); }, false},
        {68, "IsStreaming", [](Protocol &p) { return QVariant(p.IsStreaming()); }, false},
        {69, "IsGalvo", [](Protocol &p) { return QVariant(p.IsGalvo()); }, false},
        {70, "PulseWidthIsFractional", [](Protocol &p) { return QVariant(p.PulseWidthIsFractional()); }, false},
        {71, "ExternalFrameTriggered", [](Protocol &p) { return QVariant(p.ExternalFrameTriggered()); }, false},
        {72, "ExternalStartTriggered", [](Protocol &p) { return QVariant(p.ExternalStartTriggered()); }, false},
        {73, "ExternalStopTriggered", [](Protocol &p) { return QVariant(p.ExternalStopTriggered()); }, false},
        {74, "SupportsConstantPower", [](Protocol &p) { return QVariant(p.SupportsConstantPower()); }, false},
        {75, "SupportsCutThrough", [](Protocol &p) { return QVariant(p.SupportsCutThrough()); }, false},
        {76, "SupportsStartEndPause", [](Protocol &p) { return QVariant(p.SupportsStartEndPause()); }, false},
        {77, "SupportsDotMode", [](Protocol &p) { return QVariant(p.SupportsDotMode()); }, false},
        {78, "SupportsOverscan", [](Protocol &p) { return QVariant(p.SupportsOverscan()); }, false},
        {79, "SupportsG0Overscan", [](Protocol &p) { return QVariant(p.SupportsG0Overscan()); }, false},
        {80, "SupportsMachineCoordinates", [](Protocol &p) { return QVariant(p.SupportsMachineCoordinates()); }, false},
        {81, "SupportsOutlineFrame", [](Protocol &p) { return QVariant(p.SupportsOutlineFrame()); }, false},
        {82, "SupportsMinPower", [](Protocol &p) { return QVariant(p.SupportsMinPower()); }, false},
        {83, "SupportsFrequency", [](Protocol &p) { return QVariant(p.SupportsFrequency()); }, false},
        {84, "SupportsPulseWidth", [](Protocol &p) { return QVariant(p.SupportsPulseWidth()); }, false},
        {85, "SupportsMaxPowerEdit", [](Protocol &p) { return QVariant(p.SupportsMaxPowerEdit()); }, true},
        {86, "SupportsPPI", [](Protocol &p) { return QVariant(p.SupportsPPI()); }, false},
        {87, "SupportsAirAssistPower", [](Protocol &p) { return QVariant(p.SupportsAirAssistPower()); }, false},
        {88, "SupportsAutoAirAssist", [](Protocol &p) { return QVariant(p.SupportsAutoAirAssist()); }, false},
        {89, "LacksFastPausing", [](Protocol &p) { return QVariant(p.LacksFastPausing()); }, true},
        {90, "SupportsDefaultSpeed", [](Protocol &p) { return QVariant(p.SupportsDefaultSpeed()); }, false},
        {91, "SupportsDefaultPower", [](Protocol &p) { return QVariant(p.SupportsDefaultPower()); }, false},
        {92, "SupportsJobStartDelay", [](Protocol &p) { return QVariant(p.SupportsJobStartDelay()); }, false},
        {93, "SupportsJobEndDelay", [](Protocol &p) { return QVariant(p.SupportsJobEndDelay()); }, false},
        {94, "SupportsNetworkTimeout", [](Protocol &p) { return QVariant(p.SupportsNetworkTimeout()); }, false},
        {95, "SupportsFloodFill", [](Protocol &p) { return QVariant(p.SupportsFloodFill()); }, true},
        {96, "SupportsGalvoTimings", [](Protocol &p) { return QVariant(p.SupportsGalvoTimings()); }, false},
        {97, "SupportsGalvoLaser2", [](Protocol &p) { return QVariant(p.SupportsGalvoLaser2()); }, false},
        {98, "UsesSScale", [](Protocol &p) { return QVariant(p.UsesSScale()); }, false},
        {99, "GetSScale", [](Protocol &p) { return QVariant(p.GetSScale()); }, 1.0f},
        {100, "SetSScale", [](Protocol &p) { p.SetSScale(255.0f); return QVariant(p.GetSScale()); }, 1.0f},
        {101, "SupportsToolIndex", [](Protocol &p) { return QVariant(p.SupportsToolIndex()); }, false},
        {102, "SupportsM3Option", [](Protocol &p) { return QVariant(p.SupportsM3Option()); }, false},
        {103, "SupportsInlinePower", [](Protocol &p) { return QVariant(p.SupportsInlinePower()); }, false},
        {104, "SupportsLaserFire", [](Protocol &p) { return QVariant(p.SupportsLaserFire()); }, false},
        {105, "SupportsAirAssistOptions", [](Protocol &p) { return QVariant(p.SupportsAirAssistOptions()); }, false},
        {106, "FireOnCommand", [](Protocol &p) { return QVariant(p.FireOnCommand(10.0f)); }, QByteArray()},
        {107, "FireOffCommand", [](Protocol &p) { return QVariant(p.FireOffCommand()); }, QByteArray()},
        {108, "ToolOnCommand", [](Protocol &p) { return QVariant(p.ToolOnCommand(10.0f)); }, QByteArray()},
        {109, "ToolOffCommand", [](Protocol &p) { return QVariant(p.ToolOffCommand()); }, QByteArray()},
        {110, "AirOffCommand", [](Protocol &p) { return QVariant(p.AirOffCommand()); }, QByteArray()},
        {111, "AirOnCommand", [](Protocol &p) { return QVariant(p.AirOnCommand()); }, QByteArray()},
        {112, "CoolantOffCommand", [](Protocol &p) { return QVariant(p.CoolantOffCommand()); }, QByteArray()},
        {113, "CoolantOnCommand", [](Protocol &p) { return QVariant(p.CoolantOnCommand()); }, QByteArray()},
        {114, "VacuumOffCommand", [](Protocol &p) { return QVariant(p.VacuumOffCommand()); }, QByteArray()},
        {115, "VacuumOnCommand", [](Protocol &p) { return QVariant(p.VacuumOnCommand()); }, QByteArray()},
        {118, "SupportsFeeder", [](Protocol &p) { return QVariant(p.SupportsFeeder()); }, false},
        {119, "SupportsFeedFirst", [](Protocol &p) { return QVariant(p.SupportsFeedFirst()); }, false},
        {120, "SupportsFeedPause", [](Protocol &p) { return QVariant(p.SupportsFeedPause()); }, false},
        {121, "SupportsFeedDelay", [](Protocol &p) { return QVariant(p.SupportsFeedDelay()); }, false},
        {122, "SupportsRotary", [](Protocol &p) { return QVariant(p.SupportsRotary()); }, true},
        {123, "RotaryIsOnController", [](Protocol &p) { return QVariant(p.RotaryIsOnController()); }, false},
        {130, "MoveExternalAxis", [](Protocol &p) { return QVariant(p.MoveExternalAxis(0, 1, 1, 1, 1, false)); }, false},
        {131, "ReadExternalAxisPosition", [&](Protocol &p) { return QVariant(p.ReadExternalAxisPosition(0, 100, result)); }, false},
        {132, "IsExternalAxisMoving", [](Protocol &p) { return QVariant(p.IsExternalAxisMoving()); }, false},
        {135, "SupportsCylinderCorrection", [](Protocol &p) { return QVariant(p.SupportsCylinderCorrection()); }, false},
        {140, "InvertZJog", [](Protocol &p) { return QVariant(p.InvertZJog()); }, false},
        {141, "IsConnected", [](Protocol &p) { return QVariant(p.IsConnected()); }, true},
        {142, "IsReady", [](Protocol &p) { return QVariant(p.IsReady()); }, true},
        {143, "IsBusy", [](Protocol &p) { return QVariant(p.IsBusy()); }, false},
        {144, "CanSend", [](Protocol &p) { return QVariant(p.CanSend()); }, true},
        {145, "GetJobProgress", [](Protocol &p) { return QVariant(p.GetJobProgress()); }, -1.0f},
        {146, "GetElapsedTime", [](Protocol &p) { return QVariant(p.GetElapsedTime()); }, -1.0f},
        {147, "GetTotalTime", [](Protocol &p) { return QVariant(p.GetTotalTime()); }, -1.0f},
        {148, "IsPaused", [](Protocol &p) { return QVariant(p.IsPaused()); }, false},
        {149, "Pause", [](Protocol &p) { return QVariant(p.Pause()); }, false},
        {150, "Resume", [](Protocol &p) { return QVariant(p.Resume(false)); }, false},
        {151, "Stop", [](Protocol &p) { return QVariant(p.Stop()); }, false},
        {152, "ShowTightFrame", [](Protocol &p) { return QVariant(p.ShowTightFrame({}, QRectF(0, 0, 10, 10), nullptr, 100, 0)); }, false},
        {153, "SupportsContinuousFrame", [](Protocol &p) { return QVariant(p.SupportsContinuousFrame()); }, false},
        {154, "HidesOutlineFrame", [](Protocol &p) { return QVariant(p.HidesOutlineFrame()); }, false},
        {155, "ResetFrameShapes", [](Protocol &p) { p.ResetFrameShapes(); return QVariant(); }, none},
        {156, "SetFrameShapes", [](Protocol &p) { return QVariant(p.SetFrameShapes({Point2(1, 1)}, QPointF(1, 1))); }, 0.0f},
        {157, "RunFrameLoop", [](Protocol &p) { p.RunFrameLoop(); return QVariant(); }, none},
        {158, "StopExecution", [](Protocol &p) { p.StopExecution(); return QVariant(); }, none},
        {159, "SetRedLight", [](Protocol &p) { p.SetRedLight(true); return QVariant(); }, none},
        {165, "JogA", [](Protocol &p) { return QVariant(p.JogA(1, 1, 0, 0)); }, false},
        {167, "Capability167", [](Protocol &p) { return QVariant(p.Capability167()); }, false},
        {168, "SupportsJogXY", [](Protocol &p) { return QVariant(p.SupportsJogXY()); }, true},
        {169, "Capability169", [](Protocol &p) { return QVariant(p.Capability169()); }, true},
        {170, "SupportsJogZ", [](Protocol &p) { return QVariant(p.SupportsJogZ()); }, true},
        {171, "SupportsJogA", [](Protocol &p) { return QVariant(p.SupportsJogA()); }, true},
        {172, "SupportsJog", [](Protocol &p) { return QVariant(p.SupportsJog()); }, true},
        {173, "JogPositionMode", [](Protocol &p) { return QVariant(p.JogPositionMode()); }, 0},
        {174, "SupportsContinuousJogXY", [](Protocol &p) { return QVariant(p.SupportsContinuousJogXY()); }, false},
        {175, "SupportsContinuousJogZ", [](Protocol &p) { return QVariant(p.SupportsContinuousJogZ()); }, false},
        {176, "SupportsContinuousJogA", [](Protocol &p) { return QVariant(p.SupportsContinuousJogA()); }, false},
        {177, "SupportsContinuousJog", [](Protocol &p) { return QVariant(p.SupportsContinuousJog()); }, false},
        {178, "StartContinuousJog", [](Protocol &p) { return QVariant(p.StartContinuousJog('X', 1, 10)); }, false},
        {179, "StopContinuousJog", [](Protocol &p) { return QVariant(p.StopContinuousJog('X')); }, false},
        {180, "SupportsZeroAxis", [](Protocol &p) { return QVariant(p.SupportsZeroAxis(0)); }, false},
        {181, "ZeroAxis", [](Protocol &p) { return QVariant(p.ZeroAxis(0)); }, false},
        {182, "ZeroAll", [](Protocol &p) { return QVariant(p.ZeroAll()); }, false},
        {183, "SupportsOverrides", [](Protocol &p) { return QVariant(p.SupportsOverrides(0)); }, false},
        {184, "OverrideSpeed", [](Protocol &p) { return QVariant(p.OverrideSpeed(0)); }, false},
        {185, "OverridePower", [](Protocol &p) { return QVariant(p.OverridePower(0)); }, false},
        {186, "SupportsJobFile", [](Protocol &p) { return QVariant(p.SupportsJobFile()); }, true},
        {189, "HomeAxis", [](Protocol &p) { return QVariant(p.HomeAxis(0, 0)); }, false},
        {191, "AutoFocus", [](Protocol &p) { return QVariant(p.AutoFocus()); }, false},
        {192, "SetEstimatedTime", [](Protocol &p) { p.SetEstimatedTime(12); return QVariant(p.GetTotalTime()); }, -1.0f},
        {196, "SupportsScanOffsetIO", [](Protocol &p) { return QVariant(p.SupportsScanOffsetIO()); }, false},
        {199, "SupportsSendToMemory", [](Protocol &p) { return QVariant(p.SupportsSendToMemory()); }, false},
        {200, "SupportsFileDownload", [](Protocol &p) { return QVariant(p.SupportsFileDownload()); }, false},
        {201, "SupportsFileTimeEstimate", [](Protocol &p) { return QVariant(p.SupportsFileTimeEstimate()); }, false},
        {202, "ListFiles", [&](Protocol &p) { return QVariant(p.ListFiles(files, false) || !files.isEmpty()); }, false},
        {203, "UploadFile", [](Protocol &p) { return QVariant(p.UploadFile("job", QStringLiteral("a"), 0)); }, 2},
        {204, "FilesByIndex", [](Protocol &p) { return QVariant(p.FilesByIndex()); }, false},
        {205, "Reserved205", [](Protocol &p) { return QVariant(p.Reserved205(0, 0)); }, false},
        {206, "FindFile", [&](Protocol &p) { return QVariant(p.FindFile(QStringLiteral("a"), index)); }, false},
        {207, "RunFile", [](Protocol &p) { return QVariant(p.RunFile(0)); }, false},
        {208, "RunFileByName", [](Protocol &p) { return QVariant(p.RunFileByName(QStringLiteral("a"))); }, false},
        {209, "EstimateFileTime", [](Protocol &p) { return QVariant(p.EstimateFileTime(0)); }, false},
        {210, "EstimateFileTimeByName", [](Protocol &p) { return QVariant(p.EstimateFileTimeByName(QStringLiteral("a"))); }, false},
        {211, "DeleteFile", [](Protocol &p) { return QVariant(p.DeleteFile(0)); }, false},
        {212, "DeleteFileByName", [](Protocol &p) { return QVariant(p.DeleteFileByName(QStringLiteral("a"))); }, false},
        {213, "DeleteAllFiles", [](Protocol &p) { return QVariant(p.DeleteAllFiles()); }, false},
        {214, "IsTravelLimitError", [](Protocol &p) { return QVariant(p.IsTravelLimitError(QStringLiteral("ALARM:2"))); }, false},
        {215, "SupportsAxisCalibration", [](Protocol &p) { return QVariant(p.SupportsAxisCalibration()); }, false},
        {217, "UsesInverseAxisScale", [](Protocol &p) { return QVariant(p.UsesInverseAxisScale()); }, false},
        {218, "Capability218", [](Protocol &p) { return QVariant(p.Capability218()); }, true},
        {219, "SupportsZFocusOffset", [](Protocol &p) { return QVariant(p.SupportsZFocusOffset()); }, false},
        {220, "DefaultZFocusOffset", [](Protocol &p) { return QVariant(p.DefaultZFocusOffset()); }, 0.0f},
        {221, "ApplyZFocusOffset", [](Protocol &p) { p.ApplyZFocusOffset(); return QVariant(p.zFocusOffset); }, 0.0f},
        {222, "ReadInputPort", [](Protocol &p) { return QVariant(p.ReadInputPort(0)); }, 0},
        {223, "IsDoorOpen", [](Protocol &p) { return QVariant(p.IsDoorOpen()); }, false},
        {224, "HasWorkOffsets", [](Protocol &p) { return QVariant(p.HasWorkOffsets()); }, false},
        {225, "GetWorkOffsets", [](Protocol &p) {
             // The four offsets are folded into one bool, so this row expects true: each of them
             // has to be exactly zero. A failure does not tell which axis was off.
             const WorkOffsets w = p.GetWorkOffsets();
             return QVariant(w.x == 0 && w.y == 0 && w.z == 0 && w.a == 0);
         }, true},
        {226, "GetCustomSettingDefs", [](Protocol &p) { return QVariant(p.GetCustomSettingDefs().size()); }, 0},
    };
    // One driver serves all rows in turn, so a call that left something behind could also show up
    // in a later row. The rows are not independent of their order.
    MinimalProtocol protocol;
    // Starts one below the first slot in the table, so that 11 passes the strict comparison. A row
    // for a lower slot put at the top needs a smaller start value.
    int previous = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.slot << " " << c.operation);
        EXPECT_GT(c.slot, previous); // the table stays in slot order
        previous = c.slot;
        // Not an ASSERT, so one changed default does not hide others further down; the trace above
        // names the slot and the operation for each failure.
        EXPECT_EQ(c.ask(protocol), c.expected);
    }
    // Looks at the list once more after all rows have run, when no call may have added an ID to
    // it.
    EXPECT_TRUE(ids.isEmpty());
    EXPECT_TRUE(protocol.calls.isEmpty()); // no base answer reaches into the abstract slots
}

// Covers the state between construction and the first SetDevice or SetConnection, when a driver
// has to answer without either, and then that a device handed to a driver still belongs to its
// caller.
TEST(Protocol, NewDriverStartsDetached)
{
    MinimalProtocol protocol;
    EXPECT_EQ(protocol.device(), nullptr);
    EXPECT_EQ(protocol.connection(), nullptr);
    EXPECT_EQ(protocol.messageCallback, nullptr);
    EXPECT_FLOAT_EQ(protocol.zFocusOffset, 0.0f);
    // Starts as true, so the check after the call can tell an untouched output from one that was
    // cleared. A false return here means that the argument was not written.
    bool enabled = true;
    EXPECT_FALSE(protocol.GetCylinderCorrectionEnabled(enabled)); // no device yet
    EXPECT_TRUE(enabled);

    DeviceDefinition device;
    {
        // The inner block ends the driver's life while the device goes on. Since the device is a
        // local object, a driver that deleted it would break the use that follows the block.
        MinimalProtocol owned;
        owned.SetDevice(&device);
        EXPECT_EQ(owned.device(), &device);
    }
    device.setInt(QStringLiteral("ccAxis"), 1); // still alive: the driver did not delete it
    int32_t axis = 0;
    // Reading back the value just stored shows that the device still works after the driver is
    // gone; only the success of the read is checked, not the number.
    EXPECT_TRUE(device.getInt(QStringLiteral("ccAxis"), axis));
}

// Several capabilities have no answer of their own in the base and repeat another one: the three Z
// answers follow SupportsZAxis, IsReady and CanSend follow IsConnected, IsStreaming follows
// HasConsole, and SupportsStartEndPause follows SupportsCutThrough. A driver that overrides the
// source changes the dependents with it.
TEST(Protocol, DerivedAnswersFollowTheirSource)
{
    // Both values are needed, since a fixed answer would match one of them. In the false round
    // IsConnected is the one source that really differs from its default, and in the true round
    // the other three are.
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        CountingProtocol p;
        p.zAxis = on;
        EXPECT_EQ(p.SupportsZJog(), on);
        EXPECT_EQ(p.SupportsRelativeZOnly(), on);
        EXPECT_EQ(p.SupportsAutoFocus(), on);
        p.connected = on;
        EXPECT_EQ(p.IsReady(), on);
        EXPECT_EQ(p.CanSend(), on);
        p.console = on;
        EXPECT_EQ(p.IsStreaming(), on);
        p.cutThrough = on;
        EXPECT_EQ(p.SupportsStartEndPause(), on);
    }
}

// The order and the early stop are part of what is tested: XY is asked first, then Z, then A, and
// nothing after the first true. A reordered expression would give the same result but a different
// list.
TEST(Protocol, JogQuestionsStopAtTheFirstTrue)
{
    struct Case
    {
        // One set of flags drives both halves of the loop: first the plain jog answers, then the
        // continuous ones.
        bool xy, z, a;
        bool expected;
        QStringList asked;
    };
    // In the first three rows the axes after the first true one would also say yes, so asking them
    // would not alter the result and only the recorded list can show it. The last row has to ask
    // all three before it may answer false.
    const Case jog[] = {
        {true, true, true, true, {"XY"}},
        {false, true, true, true, {"XY", "Z"}},
        {false, false, true, true, {"XY", "Z", "A"}},
        {false, false, false, false, {"XY", "Z", "A"}},
    };
    for (const Case &c : jog) {
        SCOPED_TRACE(c.asked.join(',').toStdString());
        // SupportsJog must not touch the continuous questions: any c mark in the list would make
        // the comparison below fail.
        CountingProtocol p;
        p.jogXY = c.xy;
        p.jogZ = c.z;
        p.jogA = c.a;
        EXPECT_EQ(p.SupportsJog(), c.expected);
        EXPECT_EQ(p.asked, c.asked);

        // A second object keeps its list free of the questions asked above. Its plain jog flags
        // stay true, so an answer wrongly taken from them would show in the last row, where false
        // is expected.
        CountingProtocol q;
        q.contXY = c.xy;
        q.contZ = c.z;
        q.contA = c.a;
        EXPECT_EQ(q.SupportsContinuousJog(), c.expected);
        // Derives the expected marks from the plain ones, so {XY, Z} becomes {cXY, cZ}.
        QStringList continuous;
        for (const QString &axis : c.asked)
            continuous << QLatin1Char('c') + axis;
        EXPECT_EQ(q.asked, continuous);
    }
}

// The combined move is built from the two separate jogs, and the result is true only if both
// succeed. Z comes first, and a failed Z move must keep the head from travelling in XY.
TEST(Protocol, JogXYZMovesZFirstAndSkipsXYWhenZFails)
{
    struct Case
    {
        bool zOk, xyOk, expected;
        QStringList calls;
    };
    // In the second row XY is still called although it will fail, so Z has already moved by the
    // time the result is false. In the third row XY would succeed, which shows that the false
    // comes from Z alone and that XY was never tried. A row with both failing would look the same
    // as the third.
    const Case cases[] = {
        {true, true, true, {"JogZ", "JogXY"}},
        {true, false, false, {"JogZ", "JogXY"}},
        {false, true, false, {"JogZ"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.calls.join(',').toStdString());
        MinimalProtocol p;
        p.jogZOk = c.zOk;
        p.jogXYOk = c.xyOk;
        EXPECT_EQ(p.JogXYZ(1, 2, 3, 100, 10, 0, 0), c.expected);
        EXPECT_EQ(p.calls, c.calls);
    }
}

// GetAllPositions and GetPositionXY both rest on the position read that a driver supplies. An axis
// the driver does not set has to come out as absent, so a caller who reuses its structure cannot
// take an old reading for a new one.
TEST(Protocol, PositionSlotsMarkAbsentAxesFirst)
{
    struct Case
    {
        const char *name;
        bool ok;
        // Separates a successful read from a complete one: a driver may report success and still
        // leave Z absent, which the second row expects to reach the caller unchanged.
        bool driverSetsZ;
        bool xyPresent, zPresent;
    };
    const Case cases[] = {
        {"read with z", true, true, true, true},
        {"read without z", true, false, true, false},
        {"failed", false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MinimalProtocol p;
        p.positionOk = c.ok;
        // The value is 5 in each row and only the valid flag varies, so a Z that counts as present
        // merely for having a number would fail the second row.
        p.reportedZ = {5.0f, c.driverSetsZ};
        AxisPosition all;
        all.z.valid = true; // stale flags from an earlier read must not survive
        all.u.valid = true;
        EXPECT_EQ(p.GetAllPositions(all), c.ok);
        EXPECT_EQ(all.x.valid, c.xyPresent);
        EXPECT_EQ(all.y.valid, c.xyPresent);
        EXPECT_EQ(all.z.valid, c.zPresent);
        // U is marked valid before the call and reported in none of the rows, so it has to be
        // cleared on success as well as on failure.
        EXPECT_FALSE(all.u.valid);
        // Values are compared only after a successful read; after a failure the test demands no
        // more of this structure than cleared flags.
        if (c.ok) {
            EXPECT_FLOAT_EQ(all.x.value, 1.0f);
        }

        // New variables, untouched by the call above. After a failed read x must still hold 0, and
        // after a successful one the same 1 that the full read gave.
        OptionalFloat x, y;
        EXPECT_EQ(p.GetPositionXY(x, y), c.ok);
        EXPECT_FLOAT_EQ(x.value, c.ok ? 1.0f : 0.0f);
    }
}

// GenerateCuts has no parameter for the centre point passed last, so a driver that needs it has to
// override BuildGalvoJob itself. The recorded list must hold exactly one entry, which rules out a
// second pass or any other abstract call.
TEST(Protocol, BuildGalvoJobForwardsToGenerateCuts)
{
    MinimalProtocol p;
    QByteArray job;
    QRectF bounds;
    EXPECT_FALSE(p.BuildGalvoJob(nullptr, nullptr, job, bounds, QPointF(50, 50)));
    EXPECT_EQ(p.calls, QStringList{QStringLiteral("GenerateCuts")});
}

// Axes 1 to 3 are supported, and 0 and 4 test the two edges of that range. Mode 0 is given both
// for axes 1 and 2 and for the unsupported ones, so the mode alone does not tell whether an axis
// can be used; only axis 3 has mode 1.
TEST(Protocol, RotaryAxesOfTheBase)
{
    struct Case
    {
        int axis;
        bool supported;
        int mode;
    };
    const Case cases[] = {{0, false, 0}, {1, true, 0}, {2, true, 0}, {3, true, 1}, {4, false, 0}};
    MinimalProtocol p;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.axis);
        EXPECT_EQ(p.SupportsRotaryAxis(c.axis), c.supported);
        EXPECT_EQ(p.RotaryAxisMode(c.axis), c.mode);
    }
}

// Follows the rotary values through three states: no device, a device with nothing stored, and a
// device that has been written to. The read and write helpers fail without a device, and with an
// empty one they succeed and supply defaults.
TEST(Protocol, RotaryReadersDefaultsAndDeviceValues)
{
    MinimalProtocol p;
    // Each starting value differs from the default expected later: true against false, 9 against
    // 1, 7 against 360 and 8 against 50. The same numbers can therefore show first that failed
    // calls write nothing and then that the successful read sets all four.
    bool enabled = true;
    int32_t axis = 9;
    float steps = 7.0f, diameter = 8.0f;
    EXPECT_FALSE(p.GetRotaryConfig(enabled, axis, steps, diameter)); // the base slot answers false
    EXPECT_FALSE(p.readRotaryConfig(enabled, axis, steps, diameter)); // no device
    EXPECT_FALSE(p.readRotaryEnabled(enabled));
    EXPECT_FALSE(p.writeRotaryConfig(true, 2, 1.0f, 1.0f));
    EXPECT_FALSE(p.writeRotaryEnabled(true));
    // Five calls have failed by now, three of them handed these variables as outputs, and none may
    // have changed them. Callers can thus keep their own presets when a read returns false.
    EXPECT_TRUE(enabled);
    EXPECT_EQ(axis, 9);
    EXPECT_FLOAT_EQ(steps, 7.0f);
    EXPECT_FLOAT_EQ(diameter, 8.0f);

    DeviceDefinition device;
    // Nothing rotary has been stored in this device yet, so the values that follow are the
    // reader's defaults and not device data. The read still returns true, so success does not mean
    // that a setup was ever saved.
    p.SetDevice(&device);
    ASSERT_TRUE(p.readRotaryConfig(enabled, axis, steps, diameter));
    EXPECT_FALSE(enabled);
    EXPECT_EQ(axis, 1);
    EXPECT_FLOAT_EQ(steps, 360.0f);
    EXPECT_FLOAT_EQ(diameter, 50.0f);

    ASSERT_TRUE(p.writeRotaryConfig(true, 2, 1600.0f, 80.0f));
    // Looks past the driver into the device, to show that the write reached the key rotaryMode
    // there. The variable starts as false so that the true must come from the device.
    bool stored = false;
    EXPECT_TRUE(device.getBool(QStringLiteral("rotaryMode"), stored));
    EXPECT_TRUE(stored);
    // The variables still hold the defaults from the first read, so each of the four has to change
    // for the checks to pass.
    ASSERT_TRUE(p.readRotaryConfig(enabled, axis, steps, diameter));
    EXPECT_TRUE(enabled);
    EXPECT_EQ(axis, 2);
    EXPECT_FLOAT_EQ(steps, 1600.0f);
    EXPECT_FLOAT_EQ(diameter, 80.0f);

    ASSERT_TRUE(p.writeRotaryEnabled(false));
    // Set to true by hand, so that the false checked below can come only from the read and not
    // from an earlier value.
    enabled = true;
    ASSERT_TRUE(p.readRotaryEnabled(enabled));
    EXPECT_FALSE(enabled);
}

// The correction is split between two owners: axis, diameter, focus and the convex flag are kept
// in the device, while the on/off switch belongs to the driver object. Storing the switch with the
// rest would let it survive a change of driver, which the second half rules out.
TEST(Protocol, CylinderSwitchLivesOnlyInTheDriver)
{
    DeviceDefinition device;
    MinimalProtocol p;
    p.SetDevice(&device);
    ASSERT_TRUE(p.SetCylinderCorrectionEnabled(true));
    bool enabled = false;
    int32_t axis = 0;
    float diameter = 0, focus = 0;
    bool convex = false;
    // Succeeds although no cylinder values have been written to the device so far; only the switch
    // is checked here.
    ASSERT_TRUE(p.GetCylinderCorrection(enabled, axis, diameter, focus, convex));
    EXPECT_TRUE(enabled);
    // Passes true for the switch along with the values. The new driver below must still read
    // false, so this call may not carry the switch into the device either.
    ASSERT_TRUE(p.SetCylinderCorrection(true, 1, 60.0f, 90.0f, false));

    MinimalProtocol fresh; // same device, new driver: the switch starts off again
    fresh.SetDevice(&device);
    // The variable is still true from the first driver, so the false expected next has to be
    // written by this call.
    ASSERT_TRUE(fresh.GetCylinderCorrectionEnabled(enabled));
    EXPECT_FALSE(enabled);
    // The full read has to agree with the short one about the switch, while axis 1, diameter 60
    // and focus 90 come back from the device as the first driver stored them.
    ASSERT_TRUE(fresh.GetCylinderCorrection(enabled, axis, diameter, focus, convex));
    EXPECT_FALSE(enabled);
    EXPECT_EQ(axis, 1);
    EXPECT_FLOAT_EQ(diameter, 60.0f);
    EXPECT_FLOAT_EQ(focus, 90.0f);
    EXPECT_FALSE(convex);
}

// Messages from different threads may mix in any way, but those of one thread must arrive complete
// and in the order sent. Each thread numbers its messages from 0 and marks them with its own
// level, which is enough to separate the streams again afterwards.
TEST(ProtocolMsgCallback, FourThreadsLoseNothingAndKeepTheirOrder)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 10000;
    testsupport::RecordingMessageSink sink;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop changes it while threads are
        // already running. The sink is shared by reference and outlives them, since all are joined
        // before the test ends.
        threads.emplace_back([&sink, t] {
            for (int i = 0; i < kPerThread; ++i)
                sink.ProtocolMessage(QString::number(i), t - 1); // levels -1 to 2
        });
    }
    // All threads have to finish before the messages are read, or the count could be taken too
    // early; a vector of threads destroyed without joining would also end the program.
    for (std::thread &thread : threads)
        thread.join();

    const auto messages = sink.messages();
    // With 4 threads of 10000 messages each, 40000 must be present. A lost or doubled message
    // shows here first, before the order is looked at.
    ASSERT_EQ(messages.size(), kThreads * kPerThread);
    // Holds for each thread the number its next message has to carry, starting at 0.
    int next[kThreads] = {};
    for (const auto &[text, level] : messages) {
        // Turns the level back into the thread number: -1 belongs to thread 0 and 2 to thread 3.
        // The two ASSERTs after it keep an unexpected level from indexing outside the array.
        const int t = level + 1;
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kThreads);
        // Stops at the first mismatch, because one missing or swapped message would make the
        // following comparisons for that thread fail as well.
        ASSERT_EQ(text.toInt(), next[t]) << "thread " << t;
        ++next[t];
    }
    // The total alone could hide one thread's missing message behind another's extra one, so each
    // counter has to end at 10000.
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(next[t], kPerThread);
}
