#include "laser/gcode/Protocol_Marlin.h"
#include "laser/gcode/Protocol_GCode_Thread_Marlin.h"

#include "document/DeviceDefinition.h"
#include "laser/connections/Connection_Serial.h"

namespace {

constexpr float kMarlinSScale = 255.0f;
constexpr int32_t kMarlinBufferSize = 127;
constexpr int32_t kMarlinBaudRate = 250000;
// Travel feed until the settings give one.
constexpr float kMarlinInitialWhiteSpeed = 100.0f;

constexpr int kPowerPlaces = 1;
constexpr float kPercent = 100.0f;

const QString kMarlinToolIndex = QStringLiteral("MarlinToolIndex");
const QString kMarlinUseM3 = QStringLiteral("MarlinUseM3");
const QString kMarlinUseInlinePower = QStringLiteral("MarlinUseInlinePower");

} // namespace

Protocol_Marlin::Protocol_Marlin(DeviceDefinition *device)
    : Protocol_GCode(device)
{
    sScale = kMarlinSScale;
    laserMode = 1;
    targetBufferSize = kMarlinBufferSize;
    baudRate = kMarlinBaudRate;
    homeOnStartup = false;
    skipWhiteSpeed = kMarlinInitialWhiteSpeed;
}

// The worker calls this driver's virtuals, so it stops while the driver is still whole.
Protocol_Marlin::~Protocol_Marlin()
{
    stopWorker();
}

QString Protocol_Marlin::GetName()
{
    return QStringLiteral("Marlin");
}

Protocol_GCode_Thread *Protocol_Marlin::CreateThread()
{
    return new Protocol_GCode_Thread_Marlin(this);
}

void Protocol_Marlin::LoadSettings()
{
    Protocol_GCode::LoadSettings();
    marlinToolIndex = 0;
    marlinUseM3 = false;
    marlinUseInlinePower = false;
    if (m_device) {
        m_device->getInt(kMarlinToolIndex, marlinToolIndex);
        m_device->getBool(kMarlinUseM3, marlinUseM3);
        m_device->getBool(kMarlinUseInlinePower, marlinUseInlinePower);
    }
    homeOnStartup = false;
}

void Protocol_Marlin::readConnectionSettings()
{
    readBaudRateSetting();
    readDtrSetting();
}

void Protocol_Marlin::setUpSerialPort(Connection_Serial &serial)
{
    serial.baudRate = baudRate;
    serial.enableDTR = enableDTR;
    serial.setTextBased(true);
}

bool Protocol_Marlin::SupportsMachineSettings()
{
    return true;
}

bool Protocol_Marlin::SupportsDTR()
{
    return true;
}

bool Protocol_Marlin::SupportsBaudRate()
{
    return true;
}

bool Protocol_Marlin::SupportsAutoPort()
{
    return false;
}

bool Protocol_Marlin::SupportsG0Overscan()
{
    return false;
}

bool Protocol_Marlin::SupportsToolIndex()
{
    return true;
}

bool Protocol_Marlin::SupportsM3Option()
{
    return true;
}

bool Protocol_Marlin::SupportsInlinePower()
{
    return true;
}

bool Protocol_Marlin::SupportsAirAssistOptions()
{
    return true;
}

bool Protocol_Marlin::EndsProgramWithM2()
{
    return false;
}

QByteArray Protocol_Marlin::marlinPowerText(float powerPercent)
{
    QByteArray text;
    if (snapMakerHeader) {
        text.append("M03 P");
        appendNumber(powerPercent, kPowerPlaces, text);
        text.append(' ');
    } else {
        text.append(marlinUseM3 || marlinUseInlinePower ? "M03 " : "M106 ");
        if (marlinToolIndex != 0) {
            text.append('P');
            text.append(QByteArray::number(marlinToolIndex));
            text.append(' ');
        }
    }
    text.append('S');
    appendNumber(powerPercent * sScale / kPercent, kPowerPlaces, text);
    text.append('\n');
    return text;
}

QByteArray Protocol_Marlin::FireOnCommand(float powerPercent)
{
    return marlinPowerText(powerPercent);
}

QByteArray Protocol_Marlin::FireOffCommand()
{
    return LaserOffCommand(false, true);
}

QByteArray Protocol_Marlin::ToolOnCommand(float power)
{
    return marlinPowerText(power);
}

QByteArray Protocol_Marlin::ToolOffCommand()
{
    return LaserOffCommand(false, true);
}

QByteArray Protocol_Marlin::HomeCommand()
{
    return QByteArrayLiteral("G28\n");
}

QByteArray Protocol_Marlin::AbortCommand()
{
    return {};
}

QByteArray Protocol_Marlin::LaserOffCommand(bool on, bool)
{
    if (on)
        return {};
    if (snapMakerHeader)
        return QByteArrayLiteral("M05\n");
    QByteArray text = marlinUseM3 || marlinUseInlinePower ? QByteArrayLiteral("M05")
                                                          : QByteArrayLiteral("M106 S0");
    if (marlinToolIndex != 0) {
        text.append(" P");
        text.append(QByteArray::number(marlinToolIndex));
    }
    text.append('\n');
    return text;
}

QByteArray Protocol_Marlin::AirAssistCommand(bool on, const CutSetting *)
{
    return coolantAirAssistCommand(on);
}

QByteArray Protocol_Marlin::PositionQueryCommand()
{
    return QByteArrayLiteral("M114\n");
}

QByteArray Protocol_Marlin::StatusQueryCommand()
{
    return QByteArrayLiteral("M114\n");
}

// Inches until the worker has read the controller's unit type (setting 1) as 0.
bool Protocol_Marlin::ReportsInInches()
{
    // Marlin's unit type setting: 0 is millimetres; anything else, or no report, inches.
    constexpr int32_t kMarlinUnitTypeSetting = 1;
    float unitType = 0.0f;
    return !(reportedSetting(kMarlinUnitTypeSetting, unitType) && unitType == 0.0f);
}
