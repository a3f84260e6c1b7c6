#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_GCode_Thread_Grbl.h"

#include "document/DeviceDefinition.h"
#include "laser/connections/Connection_Serial.h"
#include "planning/MotionSimSettings.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kGrblSScale = 1000.0f;
constexpr int32_t kGrblBufferSize = 127;

// The controller settings the simulation values come from.
constexpr int kMaxRateX = 110;
constexpr int kMaxRateY = 111;
constexpr int kMaxRateZ = 112;
constexpr int kAccelX = 120;
constexpr int kAccelY = 121;
constexpr int kAccelZ = 122;
constexpr int kJunctionDeviation = 11;
// What a stock GRBL 1.1 build plans over (its 16-entry buffer keeps one free) when the
// controller has not said.
constexpr int32_t kGrblPlannerBlocks = 15;
// GRBL's own minimum junction speed: a reversal comes to a full stop.
constexpr float kGrblMinJunctionSpeed = 0.0f;
constexpr double kSecondsPerMinute = 60.0;

// Steps per millimetre, X to A.
constexpr int kStepsPerMmX = 100;
constexpr int kStepsPerMmY = 101;

constexpr int kLastZeroableAxis = 2; // X, Y and Z

// One decimal: the S words of the fire texts.
constexpr int kFirePowerPlaces = 1;
constexpr float kPercent = 100.0f;

const QString kAllowSettingsFetch = QStringLiteral("AllowSettingsFetch");
const QString kTravelLimitError = QStringLiteral("error:15");

const char kSoftReset = '\x18';

} // namespace

Protocol_GRBL::Protocol_GRBL(DeviceDefinition *device)
    : Protocol_GCode(device)
{
    sScale = kGrblSScale;
    laserMode = 1;
    targetBufferSize = kGrblBufferSize;
}

// The worker calls this driver's virtuals, so it stops while the driver is still whole.
Protocol_GRBL::~Protocol_GRBL()
{
    stopWorker();
}

QString Protocol_GRBL::GetName()
{
    return QStringLiteral("GRBL");
}

Protocol_GCode_Thread *Protocol_GRBL::CreateThread()
{
    return new Protocol_GCode_Thread_Grbl(this);
}

void Protocol_GRBL::readConnectionSettings()
{
    readBaudRateSetting();
    readDtrSetting();
    if (m_device)
        m_device->getBool(kAllowSettingsFetch, allowSettingsFetch);
}

void Protocol_GRBL::setUpSerialPort(Connection_Serial &serial)
{
    serial.baudRate = baudRate;
    serial.enableDTR = enableDTR;
    serial.setTextBased(true);
}

bool Protocol_GRBL::IsGrbl()
{
    return true;
}

bool Protocol_GRBL::SupportsMachineSettings()
{
    return true;
}

bool Protocol_GRBL::SupportsReadSimParams()
{
    return true;
}

bool Protocol_GRBL::simParamsFromSettings(const QMap<int, double> &reported,
                                          MotionSimSettings &settings, int32_t reportedPlannerBlocks)
{
    settings.setGantryDefaults();

    const bool speeds = reported.contains(kMaxRateX) && reported.contains(kMaxRateY);
    if (speeds) {
        settings.maxSpeedX = static_cast<float>(reported.value(kMaxRateX) / kSecondsPerMinute);
        settings.maxSpeedY = static_cast<float>(reported.value(kMaxRateY) / kSecondsPerMinute);
        settings.rapidSpeed = (settings.maxSpeedX + settings.maxSpeedY) * 0.5f;
        settings.maxSpeedZ = reported.contains(kMaxRateZ)
            ? static_cast<float>(reported.value(kMaxRateZ) / kSecondsPerMinute)
            : settings.maxSpeedY;
    }
    const bool accelerations = reported.contains(kAccelX) && reported.contains(kAccelY);
    if (accelerations) {
        settings.maxAccelX = settings.scanAccelX = static_cast<float>(reported.value(kAccelX));
        settings.maxAccelY = settings.scanAccelY = static_cast<float>(reported.value(kAccelY));
        settings.maxAccelZ = reported.contains(kAccelZ)
            ? static_cast<float>(reported.value(kAccelZ))
            : settings.maxAccelY;
    }
    settings.fastWhiteScan = skipWhite;
    settings.fastWhiteScanSpeed = std::min(settings.maxSpeedX, skipWhiteSpeed);

    if (speeds && accelerations) {
        settings.grblMotion = true;
        settings.plannerBlocks = reportedPlannerBlocks > 0 ? reportedPlannerBlocks : kGrblPlannerBlocks;
        settings.minCornerSpeed = kGrblMinJunctionSpeed;
        const double deviation = reported.value(kJunctionDeviation, -1.0);
        if (std::isfinite(deviation) && deviation >= 0.0)
            settings.cornerTolerance = static_cast<float>(deviation);
        const double stepsX = reported.value(kStepsPerMmX, 0.0), stepsY = reported.value(kStepsPerMmY, 0.0);
        if (std::isfinite(stepsX) && stepsX > 0.0 && std::isfinite(stepsY) && stepsY > 0.0) {
            settings.stepsPerMmX = static_cast<float>(stepsX);
            settings.stepsPerMmY = static_cast<float>(stepsY);
        }
        return true;
    }
    settings.setGantryDefaults();
    return false;
}

QMap<QChar, int> Protocol_GRBL::axisScaleSettings(const QSet<int> &available)
{
    QMap<QChar, int> map;
    const char letters[] = {'X', 'Y', 'Z', 'A'};
    for (int axis = 0; axis < 4; ++axis) {
        const int setting = kStepsPerMmX + axis;
        if (available.contains(setting))
            map.insert(QChar::fromLatin1(letters[axis]), setting);
    }
    return map;
}

bool Protocol_GRBL::SupportsDTR()
{
    return true;
}

bool Protocol_GRBL::SupportsBaudRate()
{
    return true;
}

bool Protocol_GRBL::SupportsAutoPort()
{
    return false;
}

bool Protocol_GRBL::SupportsGCodeClustering()
{
    return true;
}

bool Protocol_GRBL::SupportsAutoFocus()
{
    return false;
}

bool Protocol_GRBL::SupportsConstantPower()
{
    return true;
}

bool Protocol_GRBL::SupportsCutThrough()
{
    return true;
}

bool Protocol_GRBL::SupportsAirAssistOptions()
{
    return true;
}

bool Protocol_GRBL::SupportsContinuousJogXY()
{
    return true;
}

bool Protocol_GRBL::SupportsAxisCalibration()
{
    return true;
}

bool Protocol_GRBL::SupportsZeroAxis(int axis)
{
    return axis >= 0 && axis <= kLastZeroableAxis;
}

// A soft-limit refusal: reported to the user without opening the console.
bool Protocol_GRBL::IsTravelLimitError(const QString &reply)
{
    return reply.startsWith(kTravelLimitError);
}

bool Protocol_GRBL::DwellIsMilliseconds()
{
    return false;
}

QByteArray Protocol_GRBL::FireOnCommand(float powerPercent)
{
    QByteArray text = QByteArrayLiteral("M3\nG1 F100 S");
    appendNumber(powerPercent * sScale / kPercent, kFirePowerPlaces, text);
    text.append('\n');
    return text;
}

QByteArray Protocol_GRBL::FireOffCommand()
{
    return QByteArrayLiteral("S0\nG0\nM5\n");
}

QByteArray Protocol_GRBL::HomeCommand()
{
    return QByteArrayLiteral("$H\n");
}

QByteArray Protocol_GRBL::AbortCommand()
{
    return QByteArray(1, kSoftReset);
}

QByteArray Protocol_GRBL::LaserOffCommand(bool on, bool dynamic)
{
    if (!on)
        return QByteArrayLiteral("M5\n");
    if (!constantPower && laserMode == 1 && dynamic)
        return QByteArrayLiteral("M4\n");
    return QByteArrayLiteral("M3\n");
}

QByteArray Protocol_GRBL::LaserModeCommand()
{
    return constantPower ? QByteArrayLiteral("M3") : QByteArrayLiteral("M4");
}

QByteArray Protocol_GRBL::AirAssistCommand(bool on, const CutSetting *)
{
    return coolantAirAssistCommand(on);
}

// Feed hold and cycle start are real-time bytes, offered in dynamic laser mode only.
QByteArray Protocol_GRBL::PauseCommand()
{
    return laserMode == 1 ? QByteArrayLiteral("!") : QByteArray();
}

QByteArray Protocol_GRBL::ResumeCommand()
{
    return laserMode == 1 ? QByteArrayLiteral("~") : QByteArray();
}

bool Protocol_GRBL::SupportsGrblJog()
{
    return true;
}

// The controller's $13 is only known once a worker has read its settings.
bool Protocol_GRBL::ReportsInInches()
{
    float units = 0.0f;
    return reportedSetting(Protocol_GCode_Thread::kReportInchesSetting, units) && units > 0.0f;
}
