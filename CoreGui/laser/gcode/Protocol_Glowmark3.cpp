#include "laser/gcode/Protocol_Glowmark3.h"

#include "core/NetworkCameras.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/connections/Connection.h"
#include "laser/gcode/Protocol_GCode_Thread_Glowmark3.h"

namespace {

constexpr float kProSScale = 100.0f; // S is the power in percent
constexpr int32_t kProSDecimals = 1;
constexpr float kProFinishY = 320.0f; // mm
constexpr float kPercentScale = 1.0f;
const char *const kCameraName = "Glowmark Camera";
const char *const kPausedState = "PAUSED";

} // namespace

Protocol_Glowmark3::Protocol_Glowmark3(DeviceDefinition *device)
    : Protocol_Glowmark2(device)
{
    sScale = kProSScale;
    sDecimals = kProSDecimals;
    userFinishX = 0.0f;
    userFinishY = kProFinishY;
}

Protocol_Glowmark3::~Protocol_Glowmark3()
{
    withdrawCamera();
    stopWorker();
}

QString Protocol_Glowmark3::GetName()
{
    return QStringLiteral("Glowmark Pro");
}

Protocol_GCode_Thread *Protocol_Glowmark3::CreateThread()
{
    return new Protocol_GCode_Thread_Glowmark3(this);
}

Protocol_GCode_Thread_Glowmark3 *Protocol_Glowmark3::glowmarkWorker() const
{
    return qobject_cast<Protocol_GCode_Thread_Glowmark3 *>(workerThread);
}

void Protocol_Glowmark3::withdrawCamera()
{
    if (m_cameraHost.isEmpty())
        return;
    NetworkCameras::installed().RemoveNetworkCamera(m_cameraHost);
    m_cameraHost.clear();
}

void Protocol_Glowmark3::SetConnection(Connection *connection)
{
    withdrawCamera();
    if (connection && connection->GetType() == ConnectionKindId::TCP && m_device) {
        m_cameraHost = m_device->Info;
        NetworkCameras::installed().AddNetworkCamera(QString::fromLatin1(kCameraName), m_cameraHost);
    }
    Protocol_Glowmark2::SetConnection(connection);
}

void Protocol_Glowmark3::LoadSettings()
{
    Protocol_Glowmark2::LoadSettings();
    sScale = kProSScale;
}

bool Protocol_Glowmark3::LacksFastPausing()
{
    return true;
}

bool Protocol_Glowmark3::IsPaused()
{
    Protocol_GCode_Thread_Glowmark3 *worker = glowmarkWorker();
    return IsConnected() && worker && worker->machineState() == QLatin1String(kPausedState);
}

bool Protocol_Glowmark3::Pause()
{
    if (!IsConnected())
        return false;
    return sendCommandWithTimeout(PauseCommand(), true);
}

bool Protocol_Glowmark3::Resume(bool)
{
    if (!IsConnected())
        return false;
    return sendCommandWithTimeout(ResumeCommand(), true);
}

bool Protocol_Glowmark3::AutoFocus()
{
    return false;
}

QByteArray Protocol_Glowmark3::HomeCommand()
{
    return QByteArrayLiteral("M23 /system/on_boot.gcode\n");
}

QByteArray Protocol_Glowmark3::AbortCommand()
{
    return QByteArrayLiteral("M25\n");
}

QByteArray Protocol_Glowmark3::AirAssistCommand(bool on, const CutSetting *layer)
{
    return blowerCommand(on, layer, kPercentScale);
}

QByteArray Protocol_Glowmark3::PositionQueryCommand()
{
    return QByteArrayLiteral("?\n");
}

QByteArray Protocol_Glowmark3::PauseCommand()
{
    return QByteArrayLiteral("M600\n");
}

QByteArray Protocol_Glowmark3::ResumeCommand()
{
    return QByteArrayLiteral("M601\n");
}

QByteArray Protocol_Glowmark3::JobEndCommands(int startFromMode)
{
    QByteArray out = jobEndMoves(startFromMode);
    out.append("M914\n");
    return out;
}

void Protocol_Glowmark3::JobStartCommands(CutBuilder *cutBuilder, int startFromMode, QByteArray &out)
{
    out.append("M913\n");
    Protocol_Glowmark2::JobStartCommands(cutBuilder, startFromMode, out);
}

QString Protocol_Glowmark3::networkReply() const
{
    Protocol_GCode_Thread_Glowmark3 *worker = glowmarkWorker();
    return worker ? worker->networkReply() : QString();
}

void Protocol_Glowmark3::clearNetworkReply()
{
    if (Protocol_GCode_Thread_Glowmark3 *worker = glowmarkWorker())
        worker->clearNetworkReply();
}
