// The TopWisdom set-up and controller queries: the key check, bed size, positions, the user
// origin, homing and the held-button jogs. Register reads are answered with D4 01 records; a
// datagram answer starts with the 4-byte head, which the record walk steps over.

#include "laser/dsp/Protocol_Topwisdom.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/connections/ConnectionLease.h"
#include "laser/dsp/DspPacket.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

constexpr char kReadTag = char(0xD4);
constexpr uint32_t kRecordTag = 0xD4010000u;
constexpr qsizetype kRecordSize = 9;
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

// Held-button jog keys; the second byte of each D1 command.
constexpr int kJogCommand = 0xD100;
constexpr int kJogXNegative = 0x40, kJogXPositive = 0x41;
constexpr int kJogYPositive = 0x42, kJogYNegative = 0x43;
constexpr int kJogZNegative = 0x44, kJogZPositive = 0x45;
constexpr int kJogANegative = 0x46, kJogAPositive = 0x47;
constexpr int kStopX = 0x60, kStopY = 0x61, kStopZ = 0x62, kStopA = 0x63;

// The header, then a register read per address.
QByteArray readPacket(std::initializer_list<uint16_t> addresses)
{
    QByteArray packet(kDspPacketHeadSize, '\0');
    for (uint16_t address : addresses) {
        packet.append(kReadTag).append('\0');
        appendWord(address, packet);
    }
    return packet;
}

uint32_t tagOf(uint16_t address)
{
    return kRecordTag | address;
}

// Sets `out` (in mm, marked present) from the record of `address` when it came.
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
    return QCoreApplication::translate("TopwisdomProtocol", text);
}

} // namespace

const QList<uint8_t> &Protocol_Topwisdom::keyCandidates()
{
    static const QList<uint8_t> candidates{kDefaultKey};
    return candidates;
}

void Protocol_Topwisdom::setKey(uint8_t key)
{
    keyByte = key;
    keyWord = uint16_t(key << 8 | key);
}

bool Protocol_Topwisdom::Initialize()
{
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    LoadSettings();
    ready = false;
    const QList<uint8_t> &candidates = keyCandidates();
    bool found = false;
    for (int attempt = 0; attempt < kInitAttempts; ++attempt) {
        if (keyIndex < 0 || keyIndex >= candidates.size())
            keyIndex = 0;
        qDebug().noquote() << "Checking key" << keyIndex;
        setKey(candidates.at(keyIndex));
        if (queryBedSize()) {
            keySearch = false;
            found = true;
            break;
        }
        if (keySearch)
            keyIndex = (keyIndex + 1) % int(candidates.size());
    }
    QString text;
    if (found) {
        qDebug().noquote() << "Init success";
        ready = true;
        if (keyByte == kDefaultKey)
            text = trText("Found TopWisdom device");
    } else {
        text = trText("No device found");
    }
    if (!text.isEmpty())
        tellUser(text, 0);
    return found;
}

bool Protocol_Topwisdom::queryBedSize()
{
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    QByteArray packet = readPacket({kBedWidth, kBedHeight});
    xorTopWisdomPacket(*this, packet);
    QByteArray answer;
    if (!transact(packet, answer, 2 * kRecordSize))
        return false;
    const auto records =
        readAnswerRecords(answer, answerOffset, {tagOf(kBedWidth), tagOf(kBedHeight)});
    OptionalFloat width, height;
    if (take(records, kBedWidth, width))
        bedWidth = width.value;
    if (take(records, kBedHeight, height))
        bedHeight = height.value;
    return true;
}

bool Protocol_Topwisdom::GetPositionXY(OptionalFloat &x, OptionalFloat &y)
{
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    QByteArray packet = readPacket({kPositionX, kPositionY});
    xorTopWisdomPacket(*this, packet);
    QByteArray answer;
    if (!transact(packet, answer, 2 * kRecordSize))
        return false;
    const auto records =
        readAnswerRecords(answer, answerOffset, {tagOf(kPositionX), tagOf(kPositionY)});
    take(records, kPositionX, x);
    take(records, kPositionY, y);
    AxisPosition published;
    published.x = x;
    published.y = y;
    appGlobals.toolModel.state()->setPosition(published, this);
    return true;
}

bool Protocol_Topwisdom::GetPosition(OptionalFloat &x, OptionalFloat &y, OptionalFloat &z,
                                     OptionalFloat &u)
{
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    QByteArray packet = readPacket({kPositionX, kPositionY, kPositionZ, kPositionU});
    xorTopWisdomPacket(*this, packet);
    QByteArray answer;
    if (!transact(packet, answer, 4 * kRecordSize))
        return false;
    const auto records = readAnswerRecords(
        answer, answerOffset,
        {tagOf(kPositionX), tagOf(kPositionY), tagOf(kPositionZ), tagOf(kPositionU)});
    take(records, kPositionX, x);
    take(records, kPositionY, y);
    take(records, kPositionZ, z);
    take(records, kPositionU, u);
    AxisPosition published;
    published.x = x;
    published.y = y;
    published.z = z;
    published.u = u;
    appGlobals.toolModel.state()->setPosition(published, this);
    return true;
}

bool Protocol_Topwisdom::GetUserOrigin(float origin[2])
{
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    QByteArray packet = readPacket({kOriginX, kOriginY});
    xorTopWisdomPacket(*this, packet);
    QByteArray answer;
    if (!transact(packet, answer, 2 * kRecordSize))
        return false;
    const auto records =
        readAnswerRecords(answer, answerOffset, {tagOf(kOriginX), tagOf(kOriginY)});
    OptionalFloat ox, oy;
    if (take(records, kOriginX, ox))
        origin[0] = ox.value;
    if (take(records, kOriginY, oy))
        origin[1] = oy.value;
    return true;
}

bool Protocol_Topwisdom::Home(float speed)
{
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    constexpr int kJogOriginMachine = 1;
    return JogXY(0.0f, 0.0f, speed, 0.0f, kJogOriginMachine);
}

bool Protocol_Topwisdom::StartContinuousJog(char axis, int direction, float)
{
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    const DeviceDefinition *dev = device();
    const int xFactor = dev && dev->MirrorX ? -1 : 1;
    const int yFactor = dev && dev->MirrorY ? -1 : 1;
    int key = 0;
    switch (axis) {
    case 'A': key = direction < 0 ? kJogANegative : kJogAPositive; break;
    case 'X': key = xFactor * direction < 0 ? kJogXNegative : kJogXPositive; break;
    case 'Y': key = yFactor * direction < 0 ? kJogYNegative : kJogYPositive; break;
    case 'Z': key = direction < 0 ? kJogZNegative : kJogZPositive; break;
    default: return false;
    }
    QByteArray packet(kDspPacketHeadSize, '\0');
    appendWord(kJogCommand | key, packet);
    packet.append('\0');
    xorTopWisdomPacket(*this, packet);
    QByteArray reply;
    return transact(packet, reply, 0);
}

bool Protocol_Topwisdom::StopContinuousJog(char axis)
{
    ConnectionLease lease(connection(), networkTimeout, ConnectionLease::kSettleMs);
    int key = 0;
    switch (axis) {
    case 'A': key = kStopA; break;
    case 'X': key = kStopX; break;
    case 'Y': key = kStopY; break;
    case 'Z': key = kStopZ; break;
    default: return false;
    }
    return sendShortCommand(kJogCommand | key);
}
