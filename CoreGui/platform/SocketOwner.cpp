#include "platform/SocketOwner.h"

#include <QHostAddress>

#ifdef Q_OS_LINUX
#include <QFile>
#include <QList>

#include <array>
#include <cstring>

#include <unistd.h>
#endif

#ifdef Q_OS_LINUX

namespace {

constexpr char kUdpTable[] = "/proc/net/udp";
constexpr char kUdp6Table[] = "/proc/net/udp6";
// Columns of a table row: "sl local_address rem_address st tx:rx tr:when retrnsmt uid ...".
constexpr int kLocalAddressColumn = 1;
constexpr int kUidColumn = 7;
constexpr int kHexDigitsPerWord = 8;

using Address16 = std::array<quint8, 16>;

// The kernel prints each 32-bit word of an address as it lies in memory, read as a number of
// this machine's byte order; putting the number back into memory gives the address bytes.
bool parseAddressWords(const QByteArray &hex, quint8 *bytes, int words)
{
    if (hex.size() != words * kHexDigitsPerWord)
        return false;
    for (int i = 0; i < words; ++i) {
        bool ok = false;
        const quint32 word = hex.mid(i * kHexDigitsPerWord, kHexDigitsPerWord).toUInt(&ok, 16);
        if (!ok)
            return false;
        std::memcpy(bytes + 4 * i, &word, 4);
    }
    return true;
}

struct Wanted
{
    quint16 port = 0;
    bool ipv4 = false;
    std::array<quint8, 4> v4{};
    Address16 v6{}; // the IPv6 form: the address itself or, for IPv4, its mapped form
};

bool isZero(const quint8 *bytes, int size)
{
    for (int i = 0; i < size; ++i) {
        if (bytes[i] != 0)
            return false;
    }
    return true;
}

// Adds the uid of every row of `table` whose socket would have sent from the wanted address
// and port. False when the table cannot be read.
bool collectOwners(const char *table, bool six, const Wanted &wanted, QList<uint> &uids)
{
    QFile file(QString::fromLatin1(table));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) { // the first line names the columns
        const QList<QByteArray> columns = lines.at(i).simplified().split(' ');
        if (columns.size() <= kUidColumn)
            continue;
        const QByteArray &local = columns.at(kLocalAddressColumn);
        const qsizetype colon = local.indexOf(':');
        if (colon < 0)
            continue;
        bool ok = false;
        if (local.mid(colon + 1).toUInt(&ok, 16) != wanted.port || !ok)
            continue;
        Address16 bytes{};
        if (!parseAddressWords(local.left(colon), bytes.data(), six ? 4 : 1))
            continue;
        const bool matches = six ? (bytes == wanted.v6 || isZero(bytes.data(), 16))
                                 : (std::memcmp(bytes.data(), wanted.v4.data(), 4) == 0 || isZero(bytes.data(), 4));
        if (!matches)
            continue;
        const uint uid = columns.at(kUidColumn).toUInt(&ok);
        if (ok)
            uids.append(uid);
    }
    return true;
}

} // namespace

SocketOwner udpSocketOwner(const QHostAddress &address, quint16 port)
{
    Wanted wanted;
    wanted.port = port;
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4); // a mapped IPv6 address counts as IPv4
    if (isV4) {
        wanted.ipv4 = true;
        wanted.v4 = {quint8(v4 >> 24), quint8(v4 >> 16), quint8(v4 >> 8), quint8(v4)};
        wanted.v6[10] = 0xff;
        wanted.v6[11] = 0xff;
        std::memcpy(wanted.v6.data() + 12, wanted.v4.data(), 4);
    } else if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        const Q_IPV6ADDR v6 = address.toIPv6Address();
        std::memcpy(wanted.v6.data(), v6.c, 16);
    } else {
        return SocketOwner::Unknown;
    }

    QList<uint> uids;
    bool read = collectOwners(kUdp6Table, true, wanted, uids);
    if (wanted.ipv4)
        read = collectOwners(kUdpTable, false, wanted, uids) || read;
    if (!read || uids.isEmpty())
        return SocketOwner::Unknown;
    const uint me = ::geteuid();
    for (uint uid : uids) {
        if (uid != me)
            return SocketOwner::AnotherUser;
    }
    return SocketOwner::ThisUser;
}

#else

SocketOwner udpSocketOwner(const QHostAddress &, quint16)
{
    // No table of socket owners to read: every sender counts as this user.
    return SocketOwner::ThisUser;
}

#endif
