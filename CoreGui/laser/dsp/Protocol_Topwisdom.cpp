/*
 * Builds the TopWisdom OUT job and answers the questions about ports, USB ids, file type and
 * abilities. GenerateCuts takes the job's start, appends a head with an empty length field, and
 * lets writeJobHeader and writeJobBody add their records. Then come the check record, the length
 * and, for the controller form, the XOR with the key byte. That order must hold: the length counts
 * the check record, and the XOR has to cover the finished bytes.
 */
#include "laser/dsp/Protocol_Topwisdom.h"

#include "document/DeviceDefinition.h"
#include "planning/JobSetup.h"

namespace {

const QString kEnableZ = QStringLiteral("EnableZ");
const QString kRelativeZOnly = QStringLiteral("RelativeZOnly");
const QString kOptimizeZ = QStringLiteral("OptimizeZ");
const QString kMachineSignature = QStringLiteral("MachineSignature");

// Vendor id in the upper 16 bits, product id in the lower, giving 0x04036001 here.
constexpr int kFtdiSerial = (0x0403 << 16) | 0x6001;
constexpr int kTopWisdomUsb = (0x1FC9 << 16) | 0x201E;

constexpr int kRotaryAxis = 1;
constexpr int kRotaryOnController = 2;

// The 20-byte head: E2 and the length field (filled last), E2 01, the file name the transfer
// overwrites with its target name, C5 00 00.
const QByteArray kHead = QByteArray::fromHex("e20000000000e201") + QByteArrayLiteral("Kerforab")
    + QByteArray::fromHex("00c50000");
constexpr int kLengthField = 1;
// Five groups of 7 bits fill bytes 1 to 5 of the head and hold 35 bits, enough for any 32-bit
// length.
constexpr int kLengthGroups = 5;
constexpr int kGroupBits = 7;
constexpr uint32_t kGroupMask = 0x7F;
const QByteArray kCheckRecord = QByteArray::fromHex("e302");

} // namespace

Protocol *createTopwisdomProtocol()
{
    return new Protocol_Topwisdom;
}

Protocol_Topwisdom::Protocol_Topwisdom(DeviceDefinition *device) : Protocol_DSP(device) {}

Protocol_Topwisdom::~Protocol_Topwisdom() = default;

bool Protocol_Topwisdom::GetTCPPort(uint16_t &port)
{
    port = kTcpPort;
    return true;
}

bool Protocol_Topwisdom::GetUSBDeviceIDs(QList<int> &ids)
{
    ids.append(kFtdiSerial);
    ids.append(kTopWisdomUsb);
    return true;
}

// Without a device the members keep the values they have.
void Protocol_Topwisdom::LoadSettings()
{
    DeviceDefinition *device = m_device;
    if (!device)
        return;
    device->getBool(kEnableZ, EnableZ);
    device->getBool(kRelativeZOnly, RelativeZOnly);
    device->getBool(kOptimizeZ, OptimizeZ);
    int32_t signature = 0;
    device->getInt(kMachineSignature, signature);
    // Keeps the low 16 bits and reads them as signed: 40000 becomes -25536, and 70000 becomes
    // 4464.
    MachineSignature = int16_t(uint16_t(uint32_t(signature) & 0xFFFFu));
}

QString Protocol_Topwisdom::GetName()
{
    return QStringLiteral("TopWisdom");
}

bool Protocol_Topwisdom::SupportsUserOrigin()
{
    return true;
}

bool Protocol_Topwisdom::SupportsAutoFocus()
{
    return false;
}

bool Protocol_Topwisdom::SupportsAutoAirAssist()
{
    return true;
}

bool Protocol_Topwisdom::SupportsRotaryAxis(int)
{
    return false;
}

int Protocol_Topwisdom::RotaryAxisMode(int axis)
{
    return axis == kRotaryAxis ? kRotaryOnController : 0;
}

bool Protocol_Topwisdom::SupportsRotary() const
{
    return false;
}

bool Protocol_Topwisdom::SupportsContinuousJogA()
{
    return true;
}

bool Protocol_Topwisdom::JogZ(float, float, float, int)
{
    return true; // the controller has no Z jog; nothing is sent
}

bool Protocol_Topwisdom::AutoFocus()
{
    return true; // nothing is sent
}

QString Protocol_Topwisdom::GetJobFileType()
{
    return QStringLiteral("OUT file");
}

QString Protocol_Topwisdom::GetJobFileFilter()
{
    return QStringLiteral("out");
}

QMap<QChar, int> Protocol_Topwisdom::axisScaleCandidates() const
{
    QMap<QChar, int> axes = Protocol_DSP::axisScaleCandidates();
    axes.insert(QLatin1Char('V'), kAxisScaleV);
    return axes;
}

// Appends one complete file to job and leaves bounds untouched. A null jobSetup is replaced by
// default settings.
bool Protocol_Topwisdom::GenerateCuts(CutBuilder *cutBuilder, JobSetup *jobSetup,
                                      QByteArray &job, QRectF &bounds)
{
    (void)bounds;
    JobSetup defaults;
    if (!jobSetup)
        jobSetup = &defaults;
    moveState.moveCount = 0;
    takeJobStart(*jobSetup);

    // job may already hold bytes, so the check, the length and the XOR all count from here.
    const qsizetype start = job.size();
    job.append(kHead);
    writeJobHeader(cutBuilder, jobSetup, job);
    writeJobBody(cutBuilder, jobSetup, job);

    uint8_t check = kCheckSeed;
    if (job.size() - start > kHeadLength) {
        // Through a plain pointer, so the loop over a photo's megabytes can be vectorised.
        const auto *bytes = reinterpret_cast<const uint8_t *>(job.constData());
        // Starts inside the head, at its last three bytes C5 00 00, which turn the seed EF into 2A
        // before the first job byte counts.
        for (qsizetype i = start + kCheckedFrom; i < job.size(); ++i)
            check ^= bytes[i];
    }
    job.append(kCheckRecord);
    // Split into the top bit and the low seven, so neither byte has bit 7 set: EF is written as 01
    // 6F.
    job.append(char(check >> kGroupBits));
    job.append(char(check & kGroupMask));

    // The length of everything after the head, most significant group first.
    const uint32_t length = uint32_t(job.size() - start - kHeadLength);
    for (int g = 0; g < kLengthGroups; ++g) {
        const int shift = (kLengthGroups - 1 - g) * kGroupBits;
        job[start + kLengthField + g] = char((length >> shift) & kGroupMask);
    }

    if (controllerForm())
        xorFrom(job, start, keyByte);
    return true;
}
