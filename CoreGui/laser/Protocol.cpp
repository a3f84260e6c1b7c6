/*
 * Supplies the base behaviour of a laser driver. Many methods give a fixed answer that refuses,
 * reports nothing or does nothing, so a driver replaces just what its controller can do. Others
 * are derived from a sibling method and follow it when a driver changes that one. Cylinder
 * correction and rotary settings travel through the device definition under named keys, and their
 * readers and writers return false while no device is set. The device and connection are borrowed
 * pointers, so both must outlive their use here or be replaced first.
 */
#include "laser/Protocol.h"

#include "document/DeviceDefinition.h"
#include "document/GalvoRotaryConfig.h"
#include "laser/connections/Connection.h"

Protocol::Protocol(DeviceDefinition *device)
    : m_device(device)
{
}

// Neither the device nor the connection belongs to the driver.
Protocol::~Protocol() = default;

// The previous connection is neither closed nor deleted here. Null is accepted:
// IsConnectionAvailable then answers false and ConnectionProblem an empty text.
void Protocol::SetConnection(Connection *connection)
{
    m_connection = connection;
}

// The settings methods go through this pointer at each call, so a new device takes effect at once.
// The cylinderCorrectionEnabled flag belongs to the driver and is carried over to the new device
// unchanged.
void Protocol::SetDevice(DeviceDefinition *device)
{
    m_device = device;
}

bool Protocol::IsConnectionAvailable()
{
    return m_connection && m_connection->IsAvailable();
}

bool Protocol::IsGalvo() const
{
    return false;
}

bool Protocol::SupportsCylinderCorrection() const
{
    return false;
}

// True here although GetRotaryConfig and SetRotaryConfig below refuse, so this answer alone does
// not mean that the rotary settings can be read.
bool Protocol::SupportsRotary() const
{
    return true;
}

// Combines two sources: the on/off state comes from the driver's own member, the geometry from the
// device. Without a device the outputs are left untouched, so the result must be checked before
// they are used.
bool Protocol::GetCylinderCorrection(bool &enabled, int32_t &axis, float &diameter, float &focus,
                                     bool &convex)
{
    if (!m_device)
        return false;
    enabled = cylinderCorrectionEnabled;
    // Each output gets its default before the device is asked, so a key whose getter leaves the
    // variable alone still yields a defined value and not the caller's old one.
    axis = kDefaultCcAxis;
    diameter = kDefaultCcDiameter;
    focus = kDefaultCcFocus;
    convex = kDefaultCcConvex;
    m_device->getInt(QStringLiteral("ccAxis"), axis);
    m_device->getFloat(QStringLiteral("ccDiameter"), diameter);
    m_device->getFloat(QStringLiteral("ccFocus"), focus);
    m_device->getBool(QStringLiteral("ccConvex"), convex);
    return true;
}

// The mirror of GetCylinderCorrection. The values are stored as given, with no range check here.
bool Protocol::SetCylinderCorrection(bool enabled, int32_t axis, float diameter, float focus,
                                     bool convex)
{
    if (!m_device)
        return false;
    // Kept in the driver and not written to the device, unlike the four values below.
    cylinderCorrectionEnabled = enabled;
    m_device->setInt(QStringLiteral("ccAxis"), axis);
    m_device->setFloat(QStringLiteral("ccDiameter"), diameter);
    m_device->setFloat(QStringLiteral("ccFocus"), focus);
    m_device->setBool(QStringLiteral("ccConvex"), convex);
    return true;
}

// Reads the rotary settings for drivers that keep them in the device definition. Here the on/off
// state is a device value too, under "rotaryMode", in contrast to cylinder correction.
bool Protocol::readRotaryConfig(bool &enabled, int32_t &axis, float &stepsPerRotation,
                                float &diameter)
{
    if (!m_device)
        return false;
    // Defaults first, as in GetCylinderCorrection; rotary counts as off unless the device says
    // otherwise.
    enabled = false;
    axis = kDefaultRotaryAxis;
    stepsPerRotation = kDefaultRotarySteps;
    diameter = kDefaultRotaryDiameter;
    m_device->getBool(QStringLiteral("rotaryMode"), enabled);
    m_device->getInt(QStringLiteral("rotaryAxis"), axis);
    m_device->getFloat(QStringLiteral("rotarySteps"), stepsPerRotation);
    m_device->getFloat(QStringLiteral("rotaryDiameter"), diameter);
    return true;
}

// Must use the same four keys as readRotaryConfig, or written values would not be found again.
bool Protocol::writeRotaryConfig(bool enabled, int32_t axis, float stepsPerRotation, float diameter)
{
    if (!m_device)
        return false;
    m_device->setBool(QStringLiteral("rotaryMode"), enabled);
    m_device->setInt(QStringLiteral("rotaryAxis"), axis);
    m_device->setFloat(QStringLiteral("rotarySteps"), stepsPerRotation);
    m_device->setFloat(QStringLiteral("rotaryDiameter"), diameter);
    return true;
}

// Shares the "rotaryMode" key with readRotaryConfig, so both report the same state.
bool Protocol::readRotaryEnabled(bool &enabled)
{
    if (!m_device)
        return false;
    enabled = false;
    m_device->getBool(QStringLiteral("rotaryMode"), enabled);
    return true;
}

// Changes the switch alone and leaves the stored axis, steps and diameter as they were.
bool Protocol::writeRotaryEnabled(bool enabled)
{
    if (!m_device)
        return false;
    m_device->setBool(QStringLiteral("rotaryMode"), enabled);
    return true;
}

// Needs a device even though the flag is a driver member, so that it fails under the same
// condition as GetCylinderCorrection.
bool Protocol::GetCylinderCorrectionEnabled(bool &enabled)
{
    if (!m_device)
        return false;
    enabled = cylinderCorrectionEnabled;
    return true;
}

bool Protocol::SetCylinderCorrectionEnabled(bool enabled)
{
    if (!m_device)
        return false;
    cylinderCorrectionEnabled = enabled;
    return true;
}

// The base refuses and does not fall back on readRotaryConfig; a driver that wants the device's
// values has to call that helper itself.
bool Protocol::GetRotaryConfig(bool &, int32_t &, float &, float &)
{
    return false;
}

bool Protocol::SetRotaryConfig(bool, int32_t, float, float)
{
    return false;
}

bool Protocol::GetRotaryEnabled(bool &)
{
    return false;
}

bool Protocol::SetRotaryEnabled(bool)
{
    return false;
}

bool Protocol::GetGalvoRotaryConfig(GalvoRotaryConfig &)
{
    return false;
}

bool Protocol::SetGalvoRotaryConfig(const GalvoRotaryConfig &)
{
    return false;
}

// On false the ports are not written, so a caller must not use them without checking the result.
// The same holds for the TCP port and USB id queries below.
bool Protocol::GetUDPPorts(uint16_t &, uint16_t &)
{
    return false;
}

bool Protocol::GetTCPPort(uint16_t &)
{
    return false;
}

bool Protocol::GetUSBDeviceIDs(QList<int> &)
{
    return false;
}

bool Protocol::IsGCodeBased()
{
    return false;
}

bool Protocol::AllowsComms()
{
    return true;
}

bool Protocol::HasControllerModels()
{
    return false;
}

bool Protocol::Reserved23()
{
    return false;
}

bool Protocol::IsGrbl()
{
    return false;
}

bool Protocol::IsCustomGCode()
{
    return false;
}

bool Protocol::IsXTool()
{
    return false;
}

bool Protocol::SupportsMachineSettings()
{
    return false;
}

// The table is left exactly as passed in, which matches SupportsMachineSettings answering false.
bool Protocol::ReadMachineSettings(MachineSettingsTable &)
{
    return false;
}

bool Protocol::WriteMachineSettings(MachineSettingsTable &)
{
    return false;
}

bool Protocol::SupportsReadSimParams()
{
    return false;
}

bool Protocol::ReadSimParams(MotionSimSettings &)
{
    return false;
}

bool Protocol::ControllerMotionLimits(MotionSimSettings &)
{
    return false;
}

bool Protocol::SupportsDTR()
{
    return false;
}

bool Protocol::SupportsControllerInfo()
{
    return false;
}

bool Protocol::GetControllerInfo(QString &)
{
    return false;
}

bool Protocol::SupportsBaudRate()
{
    return false;
}

bool Protocol::SupportsAutoPort()
{
    return true;
}

bool Protocol::SupportsGCodeClustering()
{
    return false;
}

bool Protocol::SupportsStartFromModes()
{
    return true;
}

bool Protocol::UsesControllerOrigin()
{
    return false;
}

bool Protocol::SupportsUserOrigin()
{
    return false;
}

bool Protocol::SetUserOrigin()
{
    return false;
}

// Drops the number and sets the one origin, so a driver with a single origin implements just the
// version without arguments. In C++, a driver class that declares one of the two overloads hides
// the other for calls made through its own type.
bool Protocol::SetUserOrigin(int)
{
    return SetUserOrigin();
}

bool Protocol::ClearUserOrigin()
{
    return false;
}

bool Protocol::SupportsGoToOrigin()
{
    return false;
}

// The array parameter is really a pointer to two floats, which stay unwritten here.
bool Protocol::GetUserOrigin(float[2])
{
    return false;
}

bool Protocol::SupportsFinishPosition()
{
    return false;
}

bool Protocol::SetFinishPosition()
{
    return false;
}

bool Protocol::JobFinishPoint(int, QPointF, QPointF &)
{
    return false;
}

bool Protocol::ControllerChecksBounds()
{
    return false;
}

bool Protocol::SupportsFrameBoundsCheck()
{
    return false;
}

// Z jog, relative-only Z and autofocus below take their answer from this one. A driver that turns
// it on gets the three together and has to override those that do not apply.
bool Protocol::SupportsZAxis()
{
    return false;
}

bool Protocol::SupportsZJog()
{
    return SupportsZAxis();
}

// This one is a restriction, not an ability, yet it is switched on along with the Z axis.
bool Protocol::SupportsRelativeZOnly()
{
    return SupportsZAxis();
}

bool Protocol::SupportsNegativeZ()
{
    return true;
}

// Follows the Z axis, while AutoFocus itself still returns false until a driver implements it.
bool Protocol::SupportsAutoFocus()
{
    return SupportsZAxis();
}

bool Protocol::SupportsAAxis()
{
    return false;
}

bool Protocol::SupportsUAxis()
{
    return false;
}

bool Protocol::SupportsMaterialHeight()
{
    return false;
}

bool Protocol::SupportsFocusHeight()
{
    return false;
}

bool Protocol::SupportsSkipWhite()
{
    return false;
}

bool Protocol::HasConsole()
{
    return false;
}

bool Protocol::SendCommand(const QByteArray &, bool)
{
    return false;
}

// Tied to HasConsole, so a driver that gains a console also counts as streaming unless it says
// otherwise.
bool Protocol::IsStreaming()
{
    return HasConsole();
}

bool Protocol::sendCommandSequence(const QByteArray &)
{
    return false;
}

bool Protocol::PulseWidthIsFractional()
{
    return false;
}

bool Protocol::ExternalFrameTriggered()
{
    return false;
}

bool Protocol::ExternalStartTriggered()
{
    return false;
}

bool Protocol::ExternalStopTriggered()
{
    return false;
}

bool Protocol::SupportsConstantPower()
{
    return false;
}

bool Protocol::SupportsCutThrough()
{
    return false;
}

// Follows SupportsCutThrough; a driver that has just one of the two must override this.
bool Protocol::SupportsStartEndPause()
{
    return SupportsCutThrough();
}

bool Protocol::SupportsDotMode()
{
    return false;
}

bool Protocol::SupportsOverscan()
{
    return false;
}

bool Protocol::SupportsG0Overscan()
{
    return false;
}

bool Protocol::SupportsMachineCoordinates()
{
    return false;
}

bool Protocol::SupportsOutlineFrame()
{
    return false;
}

bool Protocol::SupportsMinPower()
{
    return false;
}

bool Protocol::SupportsFrequency()
{
    return false;
}

bool Protocol::SupportsPulseWidth()
{
    return false;
}

bool Protocol::SupportsMaxPowerEdit()
{
    return true;
}

bool Protocol::SupportsPPI()
{
    return false;
}

bool Protocol::SupportsAirAssistPower()
{
    return false;
}

bool Protocol::SupportsAutoAirAssist()
{
    return false;
}

// Worded as a lack, so true is the restrictive answer here, the reverse of the Supports methods
// around it.
bool Protocol::LacksFastPausing()
{
    return true;
}

bool Protocol::SupportsDefaultSpeed()
{
    return false;
}

bool Protocol::SupportsDefaultPower()
{
    return false;
}

bool Protocol::SupportsJobStartDelay()
{
    return false;
}

bool Protocol::SupportsJobEndDelay()
{
    return false;
}

bool Protocol::SupportsNetworkTimeout()
{
    return false;
}

bool Protocol::SupportsFloodFill()
{
    return true;
}

bool Protocol::SupportsGalvoTimings()
{
    return false;
}

bool Protocol::SupportsGalvoLaser2()
{
    return false;
}

bool Protocol::HasAltSource()
{
    return false;
}

bool Protocol::SupportsReverseZ()
{
    return true;
}

bool Protocol::UsesSScale()
{
    return false;
}

bool Protocol::SupportsToolIndex()
{
    return false;
}

bool Protocol::SupportsM3Option()
{
    return false;
}

bool Protocol::SupportsInlinePower()
{
    return false;
}

bool Protocol::SupportsLaserFire()
{
    return false;
}

bool Protocol::SupportsAirAssistOptions()
{
    return false;
}

bool Protocol::SupportsFeeder()
{
    return false;
}

bool Protocol::SupportsFeedFirst()
{
    return false;
}

bool Protocol::SupportsFeedPause()
{
    return false;
}

bool Protocol::SupportsFeedDelay()
{
    return false;
}

bool Protocol::RotaryIsOnController()
{
    return false;
}

bool Protocol::MoveExternalAxis(int, int, int, int, int, bool)
{
    return false;
}

bool Protocol::ReadExternalAxisPosition(int, int, int &)
{
    return false;
}

bool Protocol::IsExternalAxisMoving()
{
    return false;
}

bool Protocol::GetExternalAxisConfig(ExternalAxisConfig &, int)
{
    return false;
}

bool Protocol::SetExternalAxisConfig(const ExternalAxisConfig &, int)
{
    return false;
}

bool Protocol::InvertZJog()
{
    return false;
}

// Does not look at the connection: a driver that keeps this default counts as connected even with
// none set, and so IsReady and CanSend are true as well. IsConnectionAvailable is the check that
// tests the link.
bool Protocol::IsConnected()
{
    return true;
}

bool Protocol::IsReady()
{
    return IsConnected();
}

bool Protocol::IsBusy()
{
    return false;
}

// Depends on IsConnected alone; a busy or paused state does not change it here.
bool Protocol::CanSend()
{
    return IsConnected();
}

bool Protocol::IsPaused()
{
    return false;
}

bool Protocol::Pause()
{
    return false;
}

bool Protocol::Resume(bool)
{
    return false;
}

bool Protocol::Stop()
{
    return false;
}

// The code is set to 0 even though the answer is no, so a caller that reads it regardless finds a
// defined value.
bool Protocol::IsControllerLocked(int &alarmCode)
{
    alarmCode = 0;
    return false;
}

// Empty bytes mean that there is no command to send, which a caller has to test for.
QByteArray Protocol::UnlockCommand()
{
    return {};
}

bool Protocol::LaserModeOff()
{
    return false;
}

bool Protocol::ControllerAnswering()
{
    return true;
}

bool Protocol::AwaitingController()
{
    return false;
}

// Empty braces value-initialise the result, so the caller gets a default record and not leftover
// memory.
ProtocolJobEnd Protocol::LastJobEnd()
{
    return {};
}

// Builds the text that explains a link that is not open. With target "COM3" and error "Access
// denied" it gives "COM3: Access denied"; if one part is empty the other stands alone, without the
// colon.
QString Protocol::ConnectionProblem()
{
    // No connection at all also gives an empty text, so empty does not prove that the link is
    // open.
    if (!m_connection || m_connection->IsOpen())
        return {};
    const QString target = m_connection->TargetText();
    const QString error = m_connection->GetErrorText();
    // If both are empty this returns the empty error text.
    if (target.isEmpty() || error.isEmpty())
        return target.isEmpty() ? error : target;
    return target + QStringLiteral(": ") + error;
}

bool Protocol::ShowTightFrame(const QList<Shape *> &, const QRectF &, CutSetting *, float, int)
{
    return false;
}

bool Protocol::ShowTightFrame(const QList<Point2> &, const JobSetup &, float, float, bool, bool)
{
    return false;
}

bool Protocol::SupportsContinuousFrame()
{
    return false;
}

bool Protocol::HidesOutlineFrame()
{
    return false;
}

bool Protocol::JogA(float, float, float, int)
{
    return false;
}

bool Protocol::Capability167()
{
    return false;
}

bool Protocol::SupportsJogXY()
{
    return true;
}

bool Protocol::Capability169()
{
    return true;
}

// Separate from SupportsZJog, which follows SupportsZAxis: with the defaults this is true and that
// one false.
bool Protocol::SupportsJogZ()
{
    return true;
}

bool Protocol::SupportsJogA()
{
    return true;
}

// True as soon as one axis group can jog. A driver without jogging has to turn off all three
// answers, or override this one.
bool Protocol::SupportsJog()
{
    return SupportsJogXY() || SupportsJogZ() || SupportsJogA();
}

bool Protocol::SupportsContinuousJogXY()
{
    return false;
}

bool Protocol::SupportsContinuousJogZ()
{
    return false;
}

bool Protocol::SupportsContinuousJogA()
{
    return false;
}

// Derived in the same way, but the three parts default to false, so enabling one group is enough
// to enable this.
bool Protocol::SupportsContinuousJog()
{
    return SupportsContinuousJogXY() || SupportsContinuousJogZ() || SupportsContinuousJogA();
}

bool Protocol::StartContinuousJog(char, int, float)
{
    return false;
}

bool Protocol::StopContinuousJog(char)
{
    return false;
}

// Ignores the second argument and stops by axis alone, so a driver that does not need it
// implements just the shorter version.
bool Protocol::StopContinuousJog(char axis, int)
{
    return StopContinuousJog(axis);
}

bool Protocol::SupportsZeroAxis(int)
{
    return false;
}

bool Protocol::ZeroAxis(int)
{
    return false;
}

bool Protocol::ZeroAll()
{
    return false;
}

// The same no for any argument, in line with OverrideSpeed and OverridePower refusing below.
bool Protocol::SupportsOverrides(int)
{
    return false;
}

bool Protocol::OverrideSpeed(int)
{
    return false;
}

bool Protocol::OverridePower(int)
{
    return false;
}

bool Protocol::SupportsJobFile()
{
    return true;
}

bool Protocol::HomeAxis(int, float)
{
    return false;
}

// Drops the argument and homes through the version that takes none; a driver that can use the
// value overrides this one.
bool Protocol::Home(float)
{
    return Home();
}

bool Protocol::AutoFocus()
{
    return false;
}

// Same pattern as Home: the value is ignored and the plain version decides the result.
bool Protocol::AutoFocus(float)
{
    return AutoFocus();
}

// Does nothing by default, so it can be called on a driver that has no information to fetch.
void Protocol::queryDeviceInfoIfMissing() {}

bool Protocol::SupportsScanOffsetIO()
{
    return false;
}

bool Protocol::ReadScanOffsets(ScanOffsetTable &)
{
    return false;
}

bool Protocol::WriteScanOffsets(const ScanOffsetTable &)
{
    return false;
}

bool Protocol::SupportsSendToMemory()
{
    return false;
}

bool Protocol::SupportsFileDownload()
{
    return false;
}

bool Protocol::SupportsFileTimeEstimate()
{
    return false;
}

// The list is neither filled nor cleared, so after false it still holds what the caller put there.
bool Protocol::ListFiles(QStringList &, bool)
{
    return false;
}

// Files can be addressed by number or by name, and the run, estimate and delete calls exist in
// both forms. The base refuses both.
bool Protocol::FilesByIndex()
{
    return false;
}

bool Protocol::Reserved205(int, int)
{
    return false;
}

bool Protocol::FindFile(const QString &, int &)
{
    return false;
}

bool Protocol::RunFile(int)
{
    return false;
}

bool Protocol::RunFileByName(const QString &)
{
    return false;
}

bool Protocol::EstimateFileTime(int)
{
    return false;
}

bool Protocol::EstimateFileTimeByName(const QString &)
{
    return false;
}

bool Protocol::DeleteFile(int)
{
    return false;
}

bool Protocol::DeleteFileByName(const QString &)
{
    return false;
}

bool Protocol::DeleteAllFiles()
{
    return false;
}

bool Protocol::IsTravelLimitError(const QString &)
{
    return false;
}

bool Protocol::SupportsAxisCalibration()
{
    return false;
}

bool Protocol::UsesInverseAxisScale()
{
    return false;
}

bool Protocol::Capability218()
{
    return true;
}

bool Protocol::SupportsZFocusOffset()
{
    return false;
}

bool Protocol::IsDoorOpen()
{
    return false;
}

bool Protocol::HasWorkOffsets()
{
    return false;
}

QStringList Protocol::GetControllerModels()
{
    return {};
}

QString Protocol::GetExtraText()
{
    return {};
}

int Protocol::GetLaserCount()
{
    return 1;
}

int Protocol::GetEnabledLasers()
{
    return 1;
}

// Zero stands for no baud rate, in keeping with SupportsBaudRate answering false.
int Protocol::GetBaudRate()
{
    return 0;
}

// SetSScale below stores nothing, so this stays 1 whatever was set before.
float Protocol::GetSScale()
{
    return 1.0f;
}

// Axis 3 gives mode 1 and any other number gives 0, including numbers that SupportsRotaryAxis
// rejects.
int Protocol::RotaryAxisMode(int axis)
{
    return axis == 3 ? 1 : 0;
}

// Accepts 1, 2 and 3; 0 and 4 are refused.
bool Protocol::SupportsRotaryAxis(int axis)
{
    return axis >= 1 && axis <= 3;
}

// A negative value cannot be mistaken for a job that has just begun at 0. Elapsed and total time
// use the same mark.
float Protocol::GetJobProgress()
{
    return -1.0f;
}

float Protocol::GetElapsedTime()
{
    return -1.0f;
}

float Protocol::GetTotalTime()
{
    return -1.0f;
}

int Protocol::JogPositionMode()
{
    return 0;
}

// Returns a code and not a bool, so a refusal has to be compared with kJobRefused.
int Protocol::UploadFile(const QByteArray &, const QString &, int)
{
    return kJobRefused;
}

QMap<QChar, int> Protocol::GetAxisScaleSettings(const MachineSettingsTable &)
{
    return {};
}

float Protocol::DefaultZFocusOffset()
{
    return 0.0f;
}

int Protocol::ReadInputPort(int)
{
    return 0;
}

WorkOffsets Protocol::GetWorkOffsets()
{
    return {};
}

QList<ProtocolSettingDef> Protocol::GetCustomSettingDefs()
{
    return {};
}

// The on and off commands from here to VacuumOnCommand return empty bytes by default, meaning that
// the driver has no such command.
QByteArray Protocol::FireOnCommand(float)
{
    return {};
}

QByteArray Protocol::FireOffCommand()
{
    return {};
}

QByteArray Protocol::ToolOnCommand(float)
{
    return {};
}

QByteArray Protocol::ToolOffCommand()
{
    return {};
}

QByteArray Protocol::AirOffCommand()
{
    return {};
}

QByteArray Protocol::AirOnCommand()
{
    return {};
}

QByteArray Protocol::CoolantOffCommand()
{
    return {};
}

QByteArray Protocol::CoolantOnCommand()
{
    return {};
}

QByteArray Protocol::VacuumOffCommand()
{
    return {};
}

QByteArray Protocol::VacuumOnCommand()
{
    return {};
}

void Protocol::LoadSettings()
{
}

void Protocol::SetOutputAxes(bool, bool)
{
}

// Adds no rows; whatever the caller's table held stays in it.
void Protocol::GetMachineSettingsTable(MachineSettingsTable &)
{
}

void Protocol::SetBaudRate(int)
{
}

void Protocol::SetSScale(float)
{
}

void Protocol::ResetFrameShapes()
{
}

// Keeps no shapes, and RunFrameLoop has nothing to do either, hence the result of 0.
float Protocol::SetFrameShapes(const QList<Point2> &, QPointF)
{
    return 0.0f;
}

void Protocol::RunFrameLoop()
{
}

void Protocol::StopExecution()
{
}

void Protocol::SetRedLight(bool)
{
}

void Protocol::SetEstimatedTime(float)
{
}

void Protocol::ApplyZFocusOffset()
{
}

// The derived position slots mark the axes the driver may leave untouched as absent first, so
// a driver that reads only X and Y never reports a stale Z or U.
bool Protocol::GetPositionXY(OptionalFloat &x, OptionalFloat &y)
{
    // These two just fill the remaining slots of GetPosition and are thrown away.
    OptionalFloat z, u;
    return GetPosition(x, y, z, u);
}

bool Protocol::GetAllPositions(AxisPosition &positions)
{
    positions.z.valid = false;
    positions.u.valid = false;
    // On failure Z and U stay marked absent, but the marks of X and Y may still be those the
    // caller passed in, so the result must be checked.
    if (!GetPosition(positions.x, positions.y, positions.z, positions.u))
        return false;
    // X and Y are marked present here, so a successful GetPosition has to deliver both; Z and U
    // count just when the driver marks them itself.
    positions.x.valid = true;
    positions.y.valid = true;
    return true;
}

// Z goes first so that the head is clear of the work before X and Y travel.
bool Protocol::JogXYZ(float x, float y, float z, float xySpeed, float zSpeed, float power,
                      int jogOriginType)
{
    // A refused Z jog ends the call before X and Y are asked to move. If the XY jog is refused
    // afterwards, the Z move has already been requested and is not undone.
    if (!JogZ(z, zSpeed, power, jogOriginType))
        return false;
    return JogXY(x, y, xySpeed, power, jogOriginType);
}

// An empty text means that no reason is available.
QString Protocol::LastJobRefusal() const
{
    return QString();
}

// Falls back on the ordinary job builder and ignores the point argument, so a driver that needs
// the point must override this.
bool Protocol::BuildGalvoJob(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &job,
                             QRectF &bounds, QPointF)
{
    return GenerateCuts(cutBuilder, jobSetup, job, bounds);
}
