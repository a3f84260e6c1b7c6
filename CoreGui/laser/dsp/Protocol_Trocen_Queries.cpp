// The Trocen set-up and controller queries: the key search, bed size, firmware and origin
// mode, the status word, positions, the user origin, homing and the held-button jogs. Every
// query is 00 01 and D7 00 register reads; the answer's D7 01 records start at answerOffset.

#include "laser/dsp/Protocol_Trocen.h"

#include "core/AppGlobals.h"
#include "laser/connections/Connection.h"
#include "laser/connections/ConnectionLease.h"
#include "laser/dsp/DspPacket.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

constexpr char kReadTag = char(0xD7);
constexpr uint32_t kRecordTag = 0xD7010000u;
constexpr qsizetype kRecordSize = 9;
constexpr qsizetype kTagSize = 4;
// Network answers: the 4-byte head, then the records.
constexpr qsizetype kAnswerHead = 4;
constexpr float kMicrometresPerMm = 1000.0f;
constexpr int kInitAttempts = 2;

constexpr uint16_t kBedWidth = 0x0026;
constexpr uint16_t kBedHeight = 0x0036;
constexpr uint16_t kPositionX = 0x0421;
constexpr uint16_t kPositionY = 0x0431;
constexpr uint16_t kPositionZ = 0x0441;
constexpr uint16_t kPositionU = 0x0451;
constexpr uint16_t kOriginX = 0x0422;
constexpr uint16_t kOriginY = 0x0432;
constexpr uint16_t kOriginMode = 0x0579;
constexpr uint16_t kStatusWord = 0x0651;
constexpr uint16_t kFirmwareMarker = 0x076D;
constexpr int32_t kNewFirmware = 0xAAAA;

constexpr int kHomeCommand = 0xD85E;
constexpr int kJogStopCommand = 0xD854;
constexpr uint8_t kJogCommand = 0xD8;
constexpr uint8_t kJogXNegative = 0x46, kJogXPositive = 0x47;
constexpr uint8_t kJogYNegative = 0x48, kJogYPositive = 0x49;
constexpr uint8_t kJogZPositive = 0x50, kJogZNegative = 0x51;

// Bits 1-2 of the origin-mode register's last byte, as the controller's menu names them.
constexpr int kOriginModeShift = 1;
constexpr int kOriginModeMask = 0x3;
constexpr int kOriginModeUnknown = 3;
constexpr int kSoftOrigin = 2;

QByteArray commandPacket()
{
    QByteArray packet(kDspPacketHeadSize, '\0');
    packet.append('\0').append('\1');
    return packet;
}

// The header, 00 01, then a register read per address.
QByteArray readPacket(std::initializer_list<uint16_t> addresses)
{
    QByteArray packet = commandPacket();
    for (uint16_t address : addresses) {
        packet.append(kReadTag).append('\0');
        appendWord(address, packet);
    }
    return packet;
}

// The answer length the driver asks for: the network head and a record per read.
qsizetype expectedFor(int reads)
{
    return kAnswerHead + reads * kRecordSize;
}

uint32_t tagOf(uint16_t address)
{
    return kRecordTag | address;
}

bool take(const QMap<uint32_t, int32_t> &records, uint16_t address, OptionalFloat &out)
{
    const auto it = records.constFind(tagOf(address));
    if (it == records.cend())
        return false;
    out.value = float(it.value()) / kMicrometresPerMm;
    out.valid = true;
    return true;
}

QString trText(const char *text)
{
    return QCoreApplication::translate("TrocenProtocol", text);
}

} // namespace

const QList<uint8_t> &Protocol_Trocen::keyCandidates()
{
    static const QList<uint8_t> candidates{kDefaultKey, kX7DspKey};
    return candidates;
}

void Protocol_Trocen::setKey(uint8_t key)
{
    keyByte = key;
    keyWord = uint16_t(key << 8 | key);
}

namespace {

// Sends the reads and walks the answer's records; false when the link is shut or the
// exchange failed.
bool readRegisters(Protocol_Trocen &driver, std::initializer_list<uint16_t> addresses,
                   QMap<uint32_t, int32_t> &records, QByteArray *answerOut = nullptr)
{
    Connection *link = driver.connection();
    if (!link || !link->IsOpen())
        return false;
    QByteArray packet = readPacket(addresses);
    xorTrocenPacket(driver, packet);
    QByteArray answer;
    if (!driver.transact(packet, answer, expectedFor(int(addresses.size()))))
        return false;
    QList<uint32_t> tags;
    for (uint16_t address : addresses)
        tags.append(tagOf(address));
    records = readAnswerRecords(answer, driver.answerOffset, tags);
    if (answerOut)
        *answerOut = answer;
    return true;
}

} // namespace

bool Protocol_Trocen::Initialize()
{
    if (!connection())
        return false;
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    LoadSettings();
    ready = false;
    const QList<uint8_t> &candidates = keyCandidates();
    const bool searching = keySearch;
    bool found = false;
    for (int attempt = 0; attempt < kInitAttempts && !found; ++attempt) {
        if (keyIndex < 0 || keyIndex >= candidates.size())
            keyIndex = 0;
        qDebug().noquote() << "Checking key" << keyIndex;
        setKey(candidates.at(keyIndex));
        OptionalFloat x, y;
        if (GetPositionXY(x, y)) {
            keySearch = false;
            found = true;
        } else if (keySearch) {
            keyIndex = (keyIndex + 1) % int(candidates.size());
        }
    }
    if (searching && !found) {
        setKey(kDefaultKey);
        return false;
    }
    OptionalFloat x, y, z, u;
    if (!GetPosition(x, y, z, u))
        return false;
    ready = true;
    qDebug().noquote() << "Init (GetPositions) success";
    bool isNew = false;
    if (queryFirmwareFlag(isNew))
        qDebug().noquote() << "New FW version:" << isNew;
    else
        qDebug().noquote() << "New FW version query failed";
    newFirmware = isNew;
    tellUser(keyByte == kDefaultKey ? trText("Found Trocen/AWC device")
                                    : trText("Found LightObject X7-DSP Device"),
             0);
    return true;
}

bool Protocol_Trocen::queryBedSize()
{
    if (!connection())
        return false;
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    QMap<uint32_t, int32_t> records;
    if (!readRegisters(*this, {kBedWidth, kBedHeight}, records))
        return false;
    OptionalFloat width, height;
    if (take(records, kBedWidth, width))
        bedWidth = width.value;
    if (!take(records, kBedHeight, height))
        return false;
    bedHeight = height.value;
    return true;
}

bool Protocol_Trocen::queryFirmwareFlag(bool &isNew)
{
    isNew = false;
    if (!connection())
        return false;
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    QMap<uint32_t, int32_t> records;
    if (!readRegisters(*this, {kFirmwareMarker}, records))
        return false;
    const auto it = records.constFind(tagOf(kFirmwareMarker));
    if (it == records.cend())
        return false;
    isNew = it.value() == kNewFirmware;
    return true;
}

bool Protocol_Trocen::queryOriginMode(int &mode)
{
    if (!connection())
        return false;
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    QMap<uint32_t, int32_t> records;
    if (!readRegisters(*this, {kOriginMode}, records))
        return false;
    const auto it = records.constFind(tagOf(kOriginMode));
    if (it == records.cend())
        return false;
    // The value's last byte carries the bits; read back it is the lowest 7-bit group.
    const int bits = (it.value() >> kOriginModeShift) & kOriginModeMask;
    if (bits == kOriginModeUnknown)
        return false;
    mode = kSoftOrigin - bits;
    return true;
}

bool Protocol_Trocen::readOriginMode(int &mode)
{
    return queryOriginMode(mode);
}

bool Protocol_Trocen::readStatusWord(int &status)
{
    if (!connection())
        return false;
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    QMap<uint32_t, int32_t> records;
    QByteArray answer;
    if (!readRegisters(*this, {kStatusWord}, records, &answer))
        return false;
    // Only a record right at the offset counts: this answer has no room for anything before it.
    int tagHigh = 0, tagLow = 0;
    if (!readWord(answer, answerOffset, tagHigh) || !readWord(answer, answerOffset + 2, tagLow)
        || uint32_t(tagHigh << 16 | tagLow) != tagOf(kStatusWord))
        return false;
    int32_t value = 0;
    if (!readAbs(answer, answerOffset + kTagSize, value))
        return false;
    status = value;
    return true;
}

bool Protocol_Trocen::GetPositionXY(OptionalFloat &x, OptionalFloat &y)
{
    if (!connection())
        return false;
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    QMap<uint32_t, int32_t> records;
    if (!readRegisters(*this, {kPositionX, kPositionY}, records))
        return false;
    take(records, kPositionX, x);
    if (!take(records, kPositionY, y))
        return false;
    AxisPosition published;
    published.x = x;
    published.y = y;
    appGlobals.toolModel.state()->setPosition(published, this);
    return true;
}

bool Protocol_Trocen::GetPosition(OptionalFloat &x, OptionalFloat &y, OptionalFloat &z,
                                  OptionalFloat &u)
{
    if (!connection())
        return false;
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    QMap<uint32_t, int32_t> records;
    if (!readRegisters(*this, {kPositionX, kPositionY, kPositionZ, kPositionU}, records))
        return false;
    take(records, kPositionX, x);
    take(records, kPositionY, y);
    take(records, kPositionZ, z);
    if (!take(records, kPositionU, u))
        return false;
    AxisPosition published;
    published.x = x;
    published.y = y;
    published.z = z;
    published.u = u;
    appGlobals.toolModel.state()->setPosition(published, this);
    return true;
}

bool Protocol_Trocen::GetUserOrigin(float origin[2])
{
    if (!connection())
        return false;
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    QMap<uint32_t, int32_t> records;
    if (!readRegisters(*this, {kOriginX, kOriginY}, records))
        return false;
    OptionalFloat ox, oy;
    if (take(records, kOriginX, ox))
        origin[0] = ox.value;
    if (!take(records, kOriginY, oy))
        return false;
    origin[1] = oy.value;
    return true;
}

bool Protocol_Trocen::Home(float speed)
{
    if (!connection() || speed == 0.0f)
        return false;
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    if (!connection()->IsOpen())
        return false;
    return sendShortCommand(kHomeCommand);
}

bool Protocol_Trocen::StartContinuousJog(char axis, int direction, float)
{
    if (!connection())
        return false;
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    uint8_t key = 0;
    switch (axis) {
    case 'X': key = direction > 0 ? kJogXPositive : kJogXNegative; break;
    case 'Y': key = direction > 0 ? kJogYPositive : kJogYNegative; break;
    case 'Z': key = direction > 0 ? kJogZPositive : kJogZNegative; break;
    default: return false;
    }
    int status = 0;
    if (!connection()->IsOpen() || !readStatusWord(status))
        return false;
    QByteArray packet = commandPacket();
    packet.append(char(kJogCommand)).append(char(key));
    return sendCommand(packet);
}

bool Protocol_Trocen::StopContinuousJog(char)
{
    if (!connection())
        return false;
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    if (!connection()->IsOpen())
        return false;
    return sendShortCommand(kJogStopCommand);
}
