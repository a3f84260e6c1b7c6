#include "laser/dsp/Protocol_Ruida.h"

#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "laser/connections/ConnectionLease.h"
#include "planning/CutBuilder.h"
#include "planning/JobSetup.h"

#include <QDebug>

namespace {

const QString kEnableZ = QStringLiteral("EnableZ");
const QString kRelativeZOnly = QStringLiteral("RelativeZOnly");
const QString kOptimizeZ = QStringLiteral("OptimizeZ");
const QString kOstrelPolar = QStringLiteral("OstrelPolar");
const QString kFrameBoundsCheck = QStringLiteral("FrameBoundsCheck");
const QString kEnableU = QStringLiteral("EnableU");
const QString kNetworkTimeout = QStringLiteral("NetworkTimeout");
const QString kLaser2Enabled = QStringLiteral("Laser2Enabled");
const QString kLaser2OffsetEnabled = QStringLiteral("Laser2OffsetEnabled");
const QString kLaser2OffsetX = QStringLiteral("Laser2OffsetX");
const QString kLaser2OffsetY = QStringLiteral("Laser2OffsetY");
const QString kJobStartDelay = QStringLiteral("JobStartDelay");
const QString kJobEndDelay = QStringLiteral("JobEndDelay");

// USB adapters Ruida controllers sit behind: FTDI serial and the RDC 8 series gadget.
constexpr int kFtdiSerial = (0x0403 << 16) | 0x6001;
constexpr int kRuida8Series = (0x0525 << 16) | 0xA4A7;

// Model families (the detection's model index).
constexpr int kModelRdlc320 = 1;  // no A/U axes, no rotary
constexpr int kFirstNewerModel = 3; // models 3-19 write the newer preamble
constexpr int kLastNewerModel = 19;
constexpr int kModelRdlc420 = 2;
constexpr int kModelLy = 6;         // RDC6442G-LY: rotary on axis 3
constexpr int kModelLy1g = 7;       // RDC6442G-LY-1G: rotary on axis 3
constexpr int kModelSixLasers = 11; // RDC658XG
constexpr int kModelRdc5121 = 12;
constexpr int kModelCloud = 14;     // RDC6640_Y-Cloud
constexpr int kModelKt332n = 17;    // no A/U axes
constexpr int kSixLaserCount = 6;

constexpr int kRotaryAxisDefault = 1;
constexpr int kRotaryAxisThird = 3;
constexpr int kRotaryOnController = 2;

// Preamble bytes of the RD file.
constexpr char kOriginCommand = char(0xD8);
constexpr char kFromCurrentPosition = 0x12;
constexpr char kFromUserOrigin = 0x11;
constexpr char kFromAbsoluteCoords = 0x10;
constexpr char kPreambleEnd = 0x00;
const QByteArray kAbsoluteNewer = QByteArray::fromHex("e601");
const QByteArray kNewerPreamble = QByteArray::fromHex("f0f10200");
const QByteArray kFeederOn = QByteArray::fromHex("f10400");
const QByteArray kSixLaserPreamble = QByteArray::fromHex("ca306710");

} // namespace

Protocol *createRuidaProtocol()
{
    return new Protocol_Ruida;
}

Protocol_Ruida::Protocol_Ruida(DeviceDefinition *device) : Protocol_DSP(device)
{
    encoderCache.fill(kUnsetValue);
}

Protocol_Ruida::~Protocol_Ruida() = default;

bool Protocol_Ruida::isNewerModel(int model)
{
    return model >= kFirstNewerModel && model <= kLastNewerModel;
}

bool Protocol_Ruida::GetUDPPorts(uint16_t &first, uint16_t &second)
{
    first = localUdpPort;
    second = controllerUdpPort;
    return true;
}

bool Protocol_Ruida::GetTCPPort(uint16_t &port)
{
    port = controllerUdpPort;
    return true;
}

bool Protocol_Ruida::GetUSBDeviceIDs(QList<int> &ids)
{
    ids.append(kFtdiSerial);
    ids.append(kRuida8Series);
    return true;
}

void Protocol_Ruida::LoadSettings()
{
    DeviceDefinition *device = m_device;
    if (!device)
        return;
    device->getBool(kEnableZ, EnableZ);
    device->getBool(kRelativeZOnly, RelativeZOnly);
    device->getBool(kOptimizeZ, OptimizeZ);
    device->getBool(kOstrelPolar, OstrelPolar);
    device->getBool(kFrameBoundsCheck, FrameBoundsCheck);
    device->getBool(kEnableU, EnableU);
    int32_t timeout = networkTimeout;
    if (device->getInt(kNetworkTimeout, timeout))
        networkTimeout = timeout;
    else
        device->setInt(kNetworkTimeout, networkTimeout);
    Laser2Enabled = false;
    if (GetLaserCount() > 1)
        device->getBool(kLaser2Enabled, Laser2Enabled);
    device->getFloat(kJobStartDelay, JobStartDelay);
    device->getFloat(kJobEndDelay, JobEndDelay);
}

bool Protocol_Ruida::HasControllerModels()
{
    return true;
}

QString Protocol_Ruida::GetName()
{
    return QStringLiteral("Ruida");
}

int Protocol_Ruida::GetLaserCount()
{
    switch (m_modelIndex) {
    case kModelSixLasers:
        return kSixLaserCount;
    case kModelRdlc420:
    case kModelRdc5121:
    case kModelCloud:
    case kModelKt332n:
        return 1;
    default:
        return m_modelIndex > kLastNewerModel ? 1 : 2;
    }
}

int Protocol_Ruida::GetEnabledLasers()
{
    if (GetLaserCount() == 1)
        return 1;
    return Laser2Enabled ? 3 : 1;
}

bool Protocol_Ruida::SupportsReadSimParams()
{
    return true;
}

bool Protocol_Ruida::SupportsControllerInfo()
{
    return true;
}

bool Protocol_Ruida::SupportsFrameBoundsCheck()
{
    return true;
}

bool Protocol_Ruida::SupportsZAxis()
{
    return true;
}

bool Protocol_Ruida::SupportsNegativeZ()
{
    return false;
}

bool Protocol_Ruida::SupportsAutoFocus()
{
    return true;
}

bool Protocol_Ruida::SupportsAAxis()
{
    return m_modelIndex != kModelRdlc320 && m_modelIndex != kModelKt332n;
}

bool Protocol_Ruida::SupportsUAxis()
{
    return SupportsAAxis();
}

bool Protocol_Ruida::SupportsMaterialHeight()
{
    return true;
}

bool Protocol_Ruida::SupportsCutThrough()
{
    return true;
}

bool Protocol_Ruida::SupportsDotMode()
{
    return true;
}

bool Protocol_Ruida::SupportsFrequency()
{
    return true;
}

bool Protocol_Ruida::SupportsDefaultSpeed()
{
    return true;
}

bool Protocol_Ruida::SupportsDefaultPower()
{
    return true;
}

bool Protocol_Ruida::SupportsJobStartDelay()
{
    return true;
}

bool Protocol_Ruida::SupportsJobEndDelay()
{
    return true;
}

bool Protocol_Ruida::SupportsNetworkTimeout()
{
    return true;
}

bool Protocol_Ruida::SupportsRotaryAxis(int axis)
{
    const bool third = m_modelIndex == kModelLy || m_modelIndex == kModelLy1g;
    return axis == (third ? kRotaryAxisThird : kRotaryAxisDefault);
}

int Protocol_Ruida::RotaryAxisMode(int axis)
{
    return SupportsRotaryAxis(axis) ? kRotaryOnController : 0;
}

bool Protocol_Ruida::SupportsFeeder()
{
    return true;
}

bool Protocol_Ruida::SupportsFeedFirst()
{
    return true;
}

bool Protocol_Ruida::SupportsFeedPause()
{
    return true;
}

bool Protocol_Ruida::SupportsRotary() const
{
    return m_modelIndex != kModelRdlc320;
}

bool Protocol_Ruida::RotaryIsOnController()
{
    return true;
}

bool Protocol_Ruida::InvertZJog()
{
    return true;
}

int Protocol_Ruida::JogPositionMode()
{
    return 2; // absolute machine positions
}

bool Protocol_Ruida::SupportsContinuousJogA()
{
    return true;
}

bool Protocol_Ruida::SupportsFileTimeEstimate()
{
    return true;
}

QString Protocol_Ruida::GetJobFileType()
{
    return QStringLiteral("RD file");
}

QString Protocol_Ruida::GetJobFileFilter()
{
    return QStringLiteral("rd");
}

// ---- The RD file's outer frame ----------------------------------------------------------------

void Protocol_Ruida::resetJobState(const JobSetup &setup)
{
    encoderCache.fill(kUnsetValue);
    lastZUm = 0;
    lastUUm = 0;
    laser2OffsetX = 0.0f;
    laser2OffsetY = 0.0f;
    jobStartX = setup.originX;
    jobStartY = setup.originY;
    jobZReference = setup.zStart;
    originMm = Point2(setup.originX, setup.originY);
    jobBoundsMm = Rect2();
    cutTravelX = 0;
    cutTravelY = 0;
    lastPosX = 0;
    lastPosY = 0;
}

void Protocol_Ruida::readLaser2Settings()
{
    Laser2Enabled = false;
    if (!m_device || GetLaserCount() <= 1)
        return;
    m_device->getBool(kLaser2Enabled, Laser2Enabled);
    bool offsetOn = false;
    if (m_device->getBool(kLaser2OffsetEnabled, offsetOn) && offsetOn) {
        m_device->getFloat(kLaser2OffsetX, laser2OffsetX);
        m_device->getFloat(kLaser2OffsetY, laser2OffsetY);
    }
}

void Protocol_Ruida::readControllerFrequencies()
{
    laser1Frequency = kDefaultFrequencyHz;
    laser2Frequency = kDefaultFrequencyHz;
    if (!frequencyOverride)
        return;
    bool read = false;
    {
        ConnectionLease lease(m_connection, networkTimeout, ConnectionLease::kSettleMs);
        if (detectController()) {
            const bool first = readMemoryValue(kLaser1FrequencyRegister, laser1Frequency);
            const bool second = readMemoryValue(kLaser2FrequencyRegister, laser2Frequency);
            read = first && second;
        }
    }
    if (!read) {
        // The file carries the default for those layers, for both lasers alike even when one
        // read came through; the user must know it is not what the controller is set to.
        laser1Frequency = kDefaultFrequencyHz;
        laser2Frequency = kDefaultFrequencyHz;
        qWarning().noquote() << "Ruida: the controller's laser frequency could not be read";
        tellUser(tr("The controller's laser frequency could not be read: layers without a "
                    "frequency of their own run at 20 kHz in this job."),
                 ProtocolMsgCallback::kLevelError);
    }
}

void Protocol_Ruida::appendStartBytes(const JobSetup &setup, QByteArray &job) const
{
    switch (setup.startFrom) {
    case JobSetup::StartFromCurrentPosition:
        job.append(kOriginCommand).append(kFromCurrentPosition);
        break;
    case JobSetup::StartFromUserOrigin:
        job.append(kOriginCommand).append(kFromUserOrigin);
        break;
    case JobSetup::StartFromAbsoluteCoords:
        job.append(kOriginCommand).append(kFromAbsoluteCoords);
        break;
    default:
        break; // the controller keeps its own setting
    }
    if (isNewerModel(m_modelIndex)) {
        if (setup.startFrom == JobSetup::StartFromAbsoluteCoords)
            job.append(kAbsoluteNewer);
        job.append(kNewerPreamble);
        if (setup.feederEnable)
            job.append(kFeederOn);
    }
    if (m_modelIndex == kModelSixLasers)
        job.append(kSixLaserPreamble);
    job.append(kOriginCommand).append(kPreambleEnd);
}

bool Protocol_Ruida::GenerateCuts(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &job,
                                  QRectF &bounds)
{
    (void)bounds;
    JobSetup defaults;
    if (!jobSetup)
        jobSetup = &defaults;
    const JobSetup &setup = *jobSetup;
    const qsizetype start = job.size();
    m_fileStart = start;
    resetJobState(setup);
    readLaser2Settings();

    frequencyOverride = false;
    if (cutBuilder)
        for (const CutSetting *setting : std::as_const(cutBuilder->jobSettings))
            if (setting && setting->constMainSubLayer().overrideFrequency)
                frequencyOverride = true;
    readControllerFrequencies();

    appendStartBytes(setup, job);
    writeJobHeader(cutBuilder, jobSetup, job);
    writeLayerTable(cutBuilder, job);
    writeJobBody(cutBuilder, jobSetup, job);
    writeJobFooter(cutBuilder, job);

    if (controllerForm()) {
        const uint8_t key = keyState.key;
        // One detach check for the whole file rather than one per byte.
        uchar *bytes = reinterpret_cast<uchar *>(job.data());
        const qsizetype end = job.size();
        for (qsizetype i = start; i < end; ++i)
            bytes[i] = scrambleRuidaByte(key, bytes[i]);
    }
    return true;
}


int detectedRuidaModel(const Protocol *protocol)
{
    const auto *ruida = qobject_cast<const Protocol_Ruida *>(protocol);
    return ruida ? ruida->modelIndex() : -1;
}
