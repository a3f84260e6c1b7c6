/*
 * Answers what a Trocen controller can do, loads its device settings and assembles the UD5 job
 * file. GenerateCuts appends the head, the job header, the body, the previews, the layer table and
 * the end byte in that order, then XORs just the bytes it added. The stages pass state through
 * members such as moveState and fileStart, and the body reaches back into the head to fill in the
 * cut counter, so the head's layout and the order of the stages belong together. LoadSettings sets
 * Laser2Enabled, on which the reported lasers and the second laser's powers in the layer table
 * depend.
 */
#include "laser/dsp/Protocol_Trocen.h"

#include "laser/dsp/DspPacket.h"

#include "document/DeviceDefinition.h"
#include "planning/JobSetup.h"

#include <cmath>

namespace {

const QString kNetworkTimeout = QStringLiteral("NetworkTimeout");
const QString kLaser2Enabled = QStringLiteral("Laser2Enabled");
const QString kLaser2OffsetEnabled = QStringLiteral("Laser2OffsetEnabled");
const QString kLaser2OffsetX = QStringLiteral("Laser2OffsetX");
const QString kLaser2OffsetY = QStringLiteral("Laser2OffsetY");

// Vendor id in the upper 16 bits, product id in the lower 16.
constexpr int kTrocenUsb = (0x1FC9 << 16) | 0x0085;
constexpr int kTrocenUsbOlder = (0x1FC9 << 16) | 0x0083;

constexpr int kRotaryAxis = 1;
constexpr int kRotaryOnController = 2;

// The head: D8 12 D8 00 D4 01, E8 05 and the cut counter the body fills in, then the feeder
// records E8 06 (repeat count, distance) and E8 10 (delay), and E8 16 with its zero value.
const QByteArray kHeadStart = QByteArray::fromHex("d812d800d401e8050000000000");
const QByteArray kFeederCounts = QByteArray::fromHex("e806");
const QByteArray kFeederDelay = QByteArray::fromHex("e810");
const QByteArray kHeadEnd = QByteArray::fromHex("e8160000000000");
constexpr char kFileEnd = char(0xD0);
constexpr float kUmPerMm = 1000.0f;
constexpr float kMsPerSecond = 1000.0f;

} // namespace

Protocol *createTrocenProtocol()
{
    return new Protocol_Trocen;
}

Protocol_Trocen::Protocol_Trocen(DeviceDefinition *device) : Protocol_DSP(device)
{
    networkTimeout = kTrocenNetworkTimeoutMs;
}

Protocol_Trocen::~Protocol_Trocen() = default;

bool Protocol_Trocen::GetUDPPorts(uint16_t &first, uint16_t &second)
{
    first = localUdpPort;
    second = controllerUdpPort;
    return true;
}

bool Protocol_Trocen::GetUSBDeviceIDs(QList<int> &ids)
{
    ids.append(kTrocenUsb);
    ids.append(kTrocenUsbOlder);
    return true;
}

void Protocol_Trocen::LoadSettings()
{
    DeviceDefinition *device = m_device;
    if (!device)
        return;
    // A stored timeout replaces the current one; without one, the current value is written to the
    // device so that the setting exists from then on.
    int32_t timeout = networkTimeout;
    if (device->getInt(kNetworkTimeout, timeout))
        networkTimeout = timeout;
    else
        device->setInt(kNetworkTimeout, networkTimeout);
    Laser2Enabled = false;
    if (GetLaserCount() >= 2)
        device->getBool(kLaser2Enabled, Laser2Enabled);
}

QString Protocol_Trocen::GetName()
{
    return QStringLiteral("Trocen-AWC");
}

int Protocol_Trocen::GetLaserCount()
{
    return kLaserCount;
}

int Protocol_Trocen::GetEnabledLasers()
{
    // One bit per laser: 1 is the first alone, 3 is 1 + 2 for both.
    return Laser2Enabled ? 3 : 1;
}

bool Protocol_Trocen::SupportsReadSimParams()
{
    return true;
}

bool Protocol_Trocen::SupportsStartFromModes()
{
    return newFirmware;
}

bool Protocol_Trocen::UsesControllerOrigin()
{
    return true;
}

bool Protocol_Trocen::SupportsUserOrigin()
{
    return true;
}

bool Protocol_Trocen::SupportsAutoFocus()
{
    return false;
}

bool Protocol_Trocen::SupportsCutThrough()
{
    return true;
}

bool Protocol_Trocen::SupportsStartEndPause()
{
    return false;
}

bool Protocol_Trocen::SupportsPPI()
{
    return true;
}

bool Protocol_Trocen::SupportsNetworkTimeout()
{
    return true;
}

bool Protocol_Trocen::SupportsRotaryAxis(int)
{
    return false;
}

int Protocol_Trocen::RotaryAxisMode(int axis)
{
    return axis == kRotaryAxis ? kRotaryOnController : 0;
}

bool Protocol_Trocen::SupportsFeeder()
{
    return true;
}

bool Protocol_Trocen::SupportsFeedDelay()
{
    return true;
}

bool Protocol_Trocen::SupportsRotary() const
{
    return false;
}

bool Protocol_Trocen::SupportsJogZ()
{
    return false;
}

bool Protocol_Trocen::SupportsJogA()
{
    return false;
}

bool Protocol_Trocen::JogZ(float, float, float, int)
{
    return true; // the controller has no Z jog; nothing is sent
}

bool Protocol_Trocen::AutoFocus()
{
    return true; // nothing is sent
}

QString Protocol_Trocen::GetJobFileType()
{
    return QStringLiteral("UD5 file");
}

QString Protocol_Trocen::GetJobFileFilter()
{
    return QStringLiteral("ud5");
}

// The records are written even with the feeder off, then with zeros, so the head keeps its 39
// bytes: 13 for the start, 12 for the counts, 7 for the delay and 7 for the end. The header stage
// relies on that length. A feed of 12.5 mm is stored as 12500 and a delay of 0.5 s as 500.
void Protocol_Trocen::appendHead(const JobSetup &setup, QByteArray &job) const
{
    int32_t repeats = 0;
    int32_t distanceUm = 0;
    int32_t delayMs = 0;
    if (setup.feederEnable) {
        repeats = setup.feedRepeatCount;
        distanceUm = int32_t(std::lround(setup.feedDistance * kUmPerMm));
        delayMs = int32_t(std::lround(setup.feedDelay * kMsPerSecond));
    }
    job.append(kHeadStart);
    job.append(kFeederCounts);
    appendAbs(repeats, job);
    appendAbs(distanceUm, job);
    job.append(kFeederDelay);
    appendAbs(delayMs, job);
    job.append(kHeadEnd);
}

bool Protocol_Trocen::GenerateCuts(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &job,
                                   QRectF &bounds)
{
    (void)bounds;
    JobSetup defaults;
    if (!jobSetup)
        jobSetup = &defaults;
    // Cleared first, so offsets from an earlier job do not survive when the device has the offset
    // switched off.
    laser2OffsetX = 0.0f;
    laser2OffsetY = 0.0f;
    bool offsetOn = false;
    if (m_device && GetLaserCount() > 1 && m_device->getBool(kLaser2OffsetEnabled, offsetOn)
        && offsetOn) {
        m_device->getFloat(kLaser2OffsetX, laser2OffsetX);
        m_device->getFloat(kLaser2OffsetY, laser2OffsetY);
    }
    takeJobStart(*jobSetup);
    moveState.moveCount = 0;

    // The array may already hold bytes; they stay outside the XOR at the end.
    const qsizetype start = job.size();
    appendHead(*jobSetup, job);
    // Must directly follow appendHead, since it finds the file's start by counting back over the
    // head.
    writeJobHeader(cutBuilder, jobSetup, job);
    writeJobBody(cutBuilder, jobSetup, job);
    writePreviewImages(cutBuilder, job);
    writeLayerTable(cutBuilder, job);
    job.append(kFileEnd);

    // Comes last because the body's cut counter and byte sum are worked out on plain bytes.
    if (controllerForm())
        xorFrom(job, start, keyByte);
    return true;
}
