#include "laser/gcode/Protocol_Smoothie.h"
#include "laser/gcode/Protocol_GCode_Thread_Smoothie.h"

#include "laser/connections/Connection_Serial.h"

namespace {
constexpr int32_t kSmoothieBufferSize = 248;
constexpr int32_t kSmoothieSDecimals = 3;
constexpr float kSmoothieSScale = 1.0f;
constexpr int kFirePowerPlaces = 2;
// product:vendor, decimal (0x6015:0x1D50).
const char *const kSmoothieUsbIds = "24597:7504";
const char kSoftReset = '\x18';
} // namespace

Protocol_Smoothie::Protocol_Smoothie(DeviceDefinition *device)
    : Protocol_GCode(device)
{
    sScale = kSmoothieSScale;
    laserMode = 1;
    targetBufferSize = kSmoothieBufferSize;
    sDecimals = kSmoothieSDecimals;
}

// The worker calls this driver's virtuals, so it stops while the driver is still whole.
Protocol_Smoothie::~Protocol_Smoothie()
{
    stopWorker();
}

QString Protocol_Smoothie::GetName()
{
    return QStringLiteral("Smoothieware");
}

bool Protocol_Smoothie::SendCommand(const QByteArray &text, bool wait)
{
    if (text.isEmpty())
        return false;
    return Protocol_GCode_Base::SendCommand(text + '\n', wait);
}

Protocol_GCode_Thread *Protocol_Smoothie::CreateThread()
{
    return new Protocol_GCode_Thread_Smoothie(this);
}

// Smoothieware takes S as a fraction of full power, whatever the device says.
void Protocol_Smoothie::LoadSettings()
{
    Protocol_GCode::LoadSettings();
    sScale = kSmoothieSScale;
}

void Protocol_Smoothie::setUpSerialPort(Connection_Serial &serial)
{
    serial.useHardwareFlow = true;
    serial.enableDTR = true;
    serial.setTextBased(true);
    serial.setTargetPort(QString::fromLatin1(kSmoothieUsbIds));
}

bool Protocol_Smoothie::SupportsGCodeClustering()
{
    return true;
}

bool Protocol_Smoothie::SupportsCutThrough()
{
    return true;
}

bool Protocol_Smoothie::LacksFastPausing()
{
    return false;
}

bool Protocol_Smoothie::UsesSScale()
{
    return false;
}

bool Protocol_Smoothie::DwellIsMilliseconds()
{
    return false;
}

QByteArray Protocol_Smoothie::FireOnCommand(float powerPercent)
{
    QByteArray text = QByteArrayLiteral("fire ");
    appendNumber(powerPercent, kFirePowerPlaces, text);
    text.append('\n');
    return text;
}

QByteArray Protocol_Smoothie::FireOffCommand()
{
    return QByteArrayLiteral("fire 0\n");
}

// Clears a halt first, then homes X and Y.
QByteArray Protocol_Smoothie::HomeCommand()
{
    return QByteArrayLiteral("$X\nG28.2 XY\n");
}

QByteArray Protocol_Smoothie::AbortCommand()
{
    return QByteArray(1, kSoftReset);
}

QByteArray Protocol_Smoothie::LaserOffCommand(bool on, bool)
{
    return on ? QByteArrayLiteral("M3\n") : QByteArrayLiteral("M5\n");
}

QByteArray Protocol_Smoothie::AirAssistCommand(bool on, const CutSetting *)
{
    return on ? QByteArrayLiteral("M106\n") : QByteArrayLiteral("M107\n");
}

// Positions are asked for in millimetres.
QByteArray Protocol_Smoothie::PositionQueryCommand()
{
    return QByteArrayLiteral("G21\n?\n");
}

QByteArray Protocol_Smoothie::StatusQueryCommand()
{
    return QByteArrayLiteral("G21\n?\n");
}

bool Protocol_Smoothie::ReportsInInches()
{
    return false;
}

// Each half of the up-and-down movement takes half the delay; the laser fires on both.
void Protocol_Smoothie::DwellFireCommand(float powerPercent, float delayMs, QByteArray &out)
{
    constexpr int kZPlaces = 2;
    constexpr float kMsPerSecond = 1000.0f;
    constexpr float kHalf = 0.5f;
    constexpr float kSecondsPerMinute = 60.0f;
    constexpr float kMmPerInch = 25.4f;
    constexpr int kFirstInchKind = 2;
    constexpr int kFirstMmSpeedInchKind = 4;
    constexpr int kLastMmSpeedInchKind = 5;

    const int unitKind = outputUnitKind();
    float zFeed = dwellZDistance / (delayMs / kMsPerSecond * kHalf) * kSecondsPerMinute;
    if (unitKind >= kFirstMmSpeedInchKind && unitKind <= kLastMmSpeedInchKind)
        zFeed /= kMmPerInch;
    else
        zFeed *= outputLengthFactor();

    motionMode = 1;
    out.append("G91\nG1 Z");
    appendNumber(dwellZDistance, kZPlaces, out);
    out.append(" F");
    appendNumber(zFeed, kZPlaces, out);
    out.append(" S");
    appendSValue(powerPercent, out);
    out.append("\nG1 Z-");
    appendNumber(dwellZDistance, kZPlaces, out);
    out.append(" F");
    appendNumber(zFeed, kZPlaces, out);
    out.append(" S");
    appendSValue(powerPercent, out);
    out.append('\n');
    lastPower = powerPercent;
    out.append("G1 S0\nG0\n");
    lastFeed = -1.0f;
    motionMode = 0;
    lastPower = 0.0f;
    if (!relativeMode)
        out.append("G90\n");
    if (unitKind >= kFirstInchKind)
        out.append("G20 \n");
}
