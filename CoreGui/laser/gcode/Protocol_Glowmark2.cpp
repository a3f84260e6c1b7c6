#include "laser/gcode/Protocol_Glowmark2.h"

#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "planning/JobSetup.h"
#include "laser/connections/Connection_Serial.h"
#include "laser/gcode/Protocol_GCode_Thread_Smoothie.h"
#include "planning/MotionSimSettings.h"

namespace {

constexpr float kGlowmarkSScale = 1.0f;
constexpr int32_t kGlowmarkSDecimals = 3;
constexpr int32_t kGlowmarkBufferSize = 248;
constexpr float kFinishX = 0.0f;
constexpr float kFinishY = 300.0f; // mm
constexpr uint16_t kTelnetPort = 23;
constexpr int32_t kGlowmarkBaudRate = 250000;
// product:vendor, decimal: the machine's board (0x81D9:0x1FC9) and the Smoothieboard
// (0x6015:0x1D50).
const char *const kGlowmarkUsbIds = "33241:8137,24597:7504";
constexpr int kFirePowerPlaces = 2;
constexpr int kRotaryAxis = 1;
const char kSoftReset = '\x18';
// The blower takes 0 to 255.
constexpr float kBlowerScale = 2.55f;
constexpr int kFirstInchKind = 2;
constexpr int kLastInchKind = 5;

const QString kEnableZ = QStringLiteral("EnableZ");
const QString kRelativeZOnly = QStringLiteral("RelativeZOnly");
const QString kNegativeZ = QStringLiteral("NegativeZ");
const QString kIsGlowmark3 = QStringLiteral("IsGlowmark3");

// The machine's motion: 10000 mm/min travels, 3500 mm/min rapids, 1200 mm/s² everywhere.
constexpr float kMaxSpeed = 166.66667f;   // mm/s
constexpr float kRapidSpeed = 58.333332f; // mm/s
constexpr float kAcceleration = 1200.0f;  // mm/s²

bool inchUnits()
{
    const int kind = Protocol_GCode_Base::outputUnitKind();
    return kind >= kFirstInchKind && kind <= kLastInchKind;
}

} // namespace

Protocol_Glowmark2::Protocol_Glowmark2(DeviceDefinition *device)
    : Protocol_GCode(device)
{
    sScale = kGlowmarkSScale;
    sDecimals = kGlowmarkSDecimals;
    targetBufferSize = kGlowmarkBufferSize;
    homeOnStartup = false;
    stripLeadingZero = true;
    userFinishX = kFinishX;
    userFinishY = kFinishY;
}

// The worker calls this driver's virtuals, so it stops while the driver is still whole.
Protocol_Glowmark2::~Protocol_Glowmark2()
{
    stopWorker();
}

QString Protocol_Glowmark2::GetName()
{
    return QStringLiteral("Glowmark 2 / Core");
}

Protocol_GCode_Thread *Protocol_Glowmark2::CreateThread()
{
    return new Protocol_GCode_Thread_Smoothie(this);
}

bool Protocol_Glowmark2::GetTCPPort(uint16_t &port)
{
    port = kTelnetPort;
    return true;
}

void Protocol_Glowmark2::SetDevice(DeviceDefinition *device)
{
    Protocol_GCode::SetDevice(device);
    if (!device)
        return;
    device->setBool(kEnableZ, true);
    device->setBool(kRelativeZOnly, false);
    device->setBool(kNegativeZ, false);
}

bool Protocol_Glowmark2::SendCommand(const QByteArray &text, bool wait)
{
    return Protocol_GCode::SendCommand(text + '\n', wait);
}

void Protocol_Glowmark2::setUpSerialPort(Connection_Serial &serial)
{
    serial.useHardwareFlow = true;
    serial.enableDTR = true;
    serial.baudRate = kGlowmarkBaudRate;
    serial.setTextBased(true);
    serial.setTargetPort(QString::fromLatin1(kGlowmarkUsbIds));
}

bool Protocol_Glowmark2::SupportsReadSimParams()
{
    return true;
}

bool Protocol_Glowmark2::ReadSimParams(MotionSimSettings &settings)
{
    settings.setGantryDefaults();
    settings.maxSpeedX = settings.maxSpeedY = kMaxSpeed;
    settings.maxAccelX = settings.maxAccelY = kAcceleration;
    settings.scanAccelX = settings.scanAccelY = kAcceleration;
    settings.rapidSpeed = kRapidSpeed;
    return true;
}

bool Protocol_Glowmark2::SupportsAutoPort()
{
    return true;
}

bool Protocol_Glowmark2::SupportsGCodeClustering()
{
    return true;
}

bool Protocol_Glowmark2::SupportsAutoFocus()
{
    return false;
}

bool Protocol_Glowmark2::SupportsFocusHeight()
{
    return true;
}

bool Protocol_Glowmark2::SupportsAirAssistPower()
{
    return true;
}

bool Protocol_Glowmark2::LacksFastPausing()
{
    return false;
}

bool Protocol_Glowmark2::SupportsLaserFire()
{
    return true;
}

bool Protocol_Glowmark2::SupportsRotaryAxis(int axis)
{
    return axis == kRotaryAxis;
}

bool Protocol_Glowmark2::SupportsRotary() const
{
    return false;
}

bool Protocol_Glowmark2::ReportsInInches()
{
    return false;
}

QByteArray Protocol_Glowmark2::FireOnCommand(float powerPercent)
{
    QByteArray text = QByteArrayLiteral("fire ");
    appendNumber(powerPercent, kFirePowerPlaces, text);
    text.append('\n');
    return text;
}

QByteArray Protocol_Glowmark2::FireOffCommand()
{
    return QByteArrayLiteral("fire 0\n");
}

QByteArray Protocol_Glowmark2::HomeCommand()
{
    QByteArray text = QByteArrayLiteral("G21 G90 ; mm, absolute\n"
                                        "G1 Z60 F1250 S0 ; Z to top\n"
                                        "G28.3Z50 ; set Z pos\n"
                                        "G28.2XY ; Home XY\n");
    if (inchUnits())
        text.append("G20\n");
    text.append("M911 G4P0.1\nM912 G4P0.05\nM911 G4P0.1\nM912\n");
    return text;
}

QByteArray Protocol_Glowmark2::AbortCommand()
{
    return QByteArray(1, kSoftReset);
}

QByteArray Protocol_Glowmark2::LaserOffCommand(bool on, bool)
{
    return on ? QByteArrayLiteral("M3\n") : QByteArrayLiteral("M5\n");
}

QByteArray Protocol_Glowmark2::blowerCommand(bool on, const CutSetting *layer, float scale)
{
    if (!on)
        return QByteArrayLiteral("M09\n");
    QByteArray text = QByteArrayLiteral("M08");
    if (layer && layer->constMainSubLayer().blowerSpeedOverride) {
        text.append(" S");
        appendNumber(layer->constMainSubLayer().blowerSpeedPercent * scale, 0, text);
    }
    text.append('\n');
    return text;
}

QByteArray Protocol_Glowmark2::AirAssistCommand(bool on, const CutSetting *layer)
{
    return blowerCommand(on, layer, kBlowerScale);
}

QByteArray Protocol_Glowmark2::PositionQueryCommand()
{
    return QByteArrayLiteral("G21\n?\n");
}

QByteArray Protocol_Glowmark2::PauseCommand()
{
    bool pro = false;
    if (m_device)
        m_device->getBool(kIsGlowmark3, pro);
    return pro ? QByteArrayLiteral("!") : QByteArray();
}

QByteArray Protocol_Glowmark2::ResumeCommand()
{
    bool pro = false;
    if (m_device)
        m_device->getBool(kIsGlowmark3, pro);
    return pro ? QByteArrayLiteral("~") : QByteArray();
}

QByteArray Protocol_Glowmark2::jobEndMoves(int startFromMode)
{
    QByteArray out = QByteArrayLiteral("G1 S0\n");
    out.append(LaserOffCommand(false, true));
    out.append("M2\n");
    const bool knownMode = startFromMode == JobSetup::StartFromCurrentPosition
        || startFromMode == JobSetup::StartFromUserOrigin
        || startFromMode == JobSetup::StartFromAbsoluteCoords;
    if (!knownMode)
        return out;
    // Lift Z clear of the work before anything moves sideways.
    out.append("G21\nG0 Z50\n");
    if (enableUserFinish) {
        out.append("; return to user-defined finish pos\nG0 X");
        appendNumber(userFinishX, outDecimals, out);
        out.append(" Y");
        appendNumber(userFinishY, outDecimals, out);
        out.append('\n');
    }
    if (inchUnits())
        out.append("G20\n");
    return out;
}

bool Protocol_Glowmark2::JobFinishPoint(int startFrom, QPointF start, QPointF &finish)
{
    if (startFrom != JobSetup::StartFromAbsoluteCoords || !enableUserFinish)
        return false;
    finish = start + QPointF(userFinishX, userFinishY);
    return true;
}

QByteArray Protocol_Glowmark2::JobEndCommands(int startFromMode)
{
    QByteArray out = jobEndMoves(startFromMode);
    out.append("; beeeep-beep-beep\n"
               "M911 G4P0.5\nM912 G4P0.1\nM911 G4P0.1\nM912 G4P0.05\nM911 G4P0.1\nM912\n");
    return out;
}
