/*
 * Plays a laser controller of one of three DSP families for a driver under test, over a UDP
 * socket, a socket pair or an emulated USB board. One serve call picks the transport and starts a
 * worker thread: run() reads packets, take() decodes, judges, records and answers them, and the
 * answers wait in the thread's own list until send() puts them out at their due time. Registers,
 * files, hooks, faults and the packet record are shared with the test's thread under one recursive
 * mutex; the descriptor belongs to the worker until stop() has joined it. Job files are checked
 * separately, by receiveFile().
 */
#include "support/DspControllerEmulator.h"

#include "laser/Protocol.h"
#include "laser/RuidaScramble.h"
#include "laser/connections/Connection_UDP.h"
#include "laser/dsp/DspPacket.h"
#include "support/UsbdevfsBoard.h"

#include <QElapsedTimer>
#include <QThread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <linux/sockios.h>

#include <algorithm>
#include <chrono>

namespace testsupport {

namespace {

constexpr uint8_t kRegisterCommand = 0xDA;
constexpr uint8_t kRegisterRead = 0x00;
constexpr uint8_t kRegisterWrite = 0x01;
constexpr qsizetype kRegisterReadSize = 4;
// A register write is four bytes (command, tag and a two-byte address) and then the value twice,
// five bytes each, so 14 in all; the readers below take the first copy.
constexpr qsizetype kRegisterWriteSize = 4 + 2 * kDspAbsSize;
constexpr uint8_t kTopWisdomMoveTo = 0x85;
constexpr uint8_t kTopWisdomRegisters = 0xD4;
constexpr uint8_t kTrocenRegisters = 0xD7;
// A TopWisdom move is answered with 11 bytes on every link: the head and seven more. Register
// reads are answered with their records alone on links without datagrams, where the driver reads
// exactly two or four records; only a datagram starts with the 4-byte head.
constexpr qsizetype kTopWisdomMoveBody = 7;
// A jog sends the speed (C5 02 and a value) and the four C0 power records before its move, in
// the same packet; the move's answer is the packet's.
bool endsInTopWisdomMove(const QByteArray &plain)
{
    constexpr qsizetype kSpeedRecord = 2 + kDspAbsSize, kPowerRecord = 4;
    // Steps over whole records by their size. After a speed record (7 bytes) and four power
    // records (4 each) the move is looked for at offset 23; a bare move is found at 0.
    qsizetype at = 0;
    while (at < plain.size() && (uint8_t(plain[at]) == 0xC5 || uint8_t(plain[at]) == 0xC0))
        at += uint8_t(plain[at]) == 0xC5 ? kSpeedRecord : kPowerRecord;
    // A last record that is cut short carries the offset past the end, so the bound is tested
    // again before the byte is read.
    return at < plain.size() && uint8_t(plain[at]) == kTopWisdomMoveTo;
}
constexpr qsizetype kDspHeadSize = 4;
constexpr int kIdlePollMs = 20;
constexpr qsizetype kLargestDatagram = 65536;

// The key a new emulator starts with; setKeyByte() replaces it.
uint8_t defaultKey(DspFamily family)
{
    switch (family) {
    case DspFamily::Ruida:
        return kRuidaDefaultKey;
    case DspFamily::TopWisdom:
        return 0x63;
    case DspFamily::Trocen:
        return 0x7D;
    }
    return 0;
}

// Milliseconds on the steady clock, so a change of the system time cannot move a pending answer.
// Only differences between two readings mean anything.
int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The driver's end of a socket pair: a link without datagrams, as a serial port or a USB
// pipe is to the driver. Writes drain when the emulator took them or closed its end.
class SocketPairLink : public Connection
{
public:
    // Takes ownership of the descriptor and closes it on destruction. The kind is only reported
    // back through GetType(); it changes nothing in how bytes travel.
    SocketPairLink(int fd, int32_t kind) : m_fd(fd), m_kind(kind) {}
    ~SocketPairLink() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    int32_t GetType() override { return m_kind; }
    bool IsOpen() override
    {
        if (m_fd < 0 || m_closed)
            return false;
        // No events are asked for because poll reports a hang-up or an error regardless, and the
        // zero timeout makes this a test that never blocks. The hang-up appears once the emulator
        // has closed its end, as dropLink() does.
        pollfd p{m_fd, 0, 0};
        if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR)))
            return false;
        return true;
    }
    // A driver's lease shuts the link down after each operation and opens it for the next; the
    // pair stays, so opening again is taking the end back (a pair whose far end went stays shut).
    bool OpenWait(int32_t) override
    {
        Open();
        return IsOpen();
    }
    void Open() override { m_closed = false; }
    void Disconnect() override { m_closed = true; }
    int32_t Write(const char *data, int32_t length) override
    {
        // Returns the bytes taken, and 0 alike for a shut link, a vanished far end, nothing to
        // send or a full socket buffer.
        if (!IsOpen() || length <= 0)
            return 0;
        // Without MSG_NOSIGNAL a write after the far end closed would raise SIGPIPE and end the
        // whole test process; MSG_DONTWAIT turns a full buffer into a 0 result instead of a hang.
        const ssize_t sent = ::send(m_fd, data, size_t(length), MSG_NOSIGNAL | MSG_DONTWAIT);
        return sent > 0 ? int32_t(sent) : 0;
    }
    void WaitForWritesDone(int32_t timeoutMs) override
    {
        QElapsedTimer clock;
        clock.start();
        // Asks once a millisecond how much sent data the far end has not yet received; only zero
        // or not zero matters here. A timeout returns just as a finished drain does, so the caller
        // cannot tell them apart.
        while (clock.elapsed() < timeoutMs) {
            int queued = 0;
            if (!IsOpen() || ::ioctl(m_fd, SIOCOUTQ, &queued) != 0 || queued == 0)
                return;
            QThread::msleep(1);
        }
    }
    bool Read(QByteArray &buffer) override
    {
        // Looks at the local state only, not at the far end as IsOpen() does, so a hang-up alone
        // does not stop the driver from fetching answers queued before it.
        if (m_fd < 0 || m_closed)
            return false;
        bool any = false;
        char chunk[4096];
        // Appends packet after packet to what the caller's buffer already holds, until nothing
        // waits or the socket reports its end or an error. The result tells whether this call
        // added anything.
        for (;;) {
            const ssize_t got = ::recv(m_fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (got <= 0)
                break;
            buffer.append(chunk, qsizetype(got));
            any = true;
        }
        return any;
    }
    bool ReadLine(QByteArray &) override { return false; }

private:
    int m_fd;
    int32_t m_kind;
    bool m_closed = false;
};

// ---- Job file checks --------------------------------------------------------------------

constexpr int kGroupBits = 7;
constexpr uint8_t kGroupMask = 0x7F;
constexpr uint8_t kCommandBit = 0x80;

// Five 7-bit groups, high first (bit 7 of each clear), as an unsigned value; nullopt when a
// group has its command bit set or the bytes run out.
std::optional<uint64_t> readGroups(const QByteArray &bytes, qsizetype at)
{
    // A negative offset is allowed and gives nullopt, which lets a caller pass on a failed search
    // as -1.
    if (at < 0 || at + kDspAbsSize > bytes.size())
        return std::nullopt;
    uint64_t v = 0;
    for (qsizetype i = at; i < at + kDspAbsSize; ++i) {
        const auto b = uint8_t(bytes.at(i));
        if (b & kCommandBit)
            return std::nullopt;
        // The shift binds tighter than the OR. Groups 00 00 00 02 10 give 2 * 128 + 16 = 272. Five
        // groups hold 35 bits, more than a 32-bit integer could keep.
        v = v << kGroupBits | b;
    }
    return v;
}

// The size is passed separately because the patterns may contain zero bytes, at which a plain C
// string would end. A pattern that would run past the end does not match.
bool startsWith(const QByteArray &bytes, qsizetype at, const char *text, qsizetype size)
{
    return at >= 0 && at + size <= bytes.size() && bytes.mid(at, size) == QByteArray(text, size);
}

// TopWisdom OUT: a 20-byte head (E2, the length of what follows it, E2 01, the 8-byte name,
// 00, C5 00 00) and, last, E3 02 with the XOR of 0xEF and every byte from offset 17 up to it.
// The name is not covered, so a file renamed on its way in stays sound.
constexpr qsizetype kTopWisdomHead = 20;
constexpr qsizetype kTopWisdomLengthAt = 1;
constexpr qsizetype kTopWisdomCheckedFrom = 17;
constexpr qsizetype kTopWisdomCheckRecord = 4;
constexpr uint8_t kTopWisdomCheckSeed = 0xEF;

// Returns the first fault found in an already decoded file, or an empty string for a sound one.
// The size test has to come first: the fixed offsets read after it rely on at least 24 bytes.
QString topWisdomFileFault(const QByteArray &f)
{
    if (f.size() < kTopWisdomHead + kTopWisdomCheckRecord)
        return QStringLiteral("%1 bytes: shorter than a head and a check record").arg(f.size());
    // Offset 16 is the zero that closes the name field; the eight name bytes before it may hold
    // anything.
    if (uint8_t(f.at(0)) != 0xE2 || !startsWith(f, 6, "\xE2\x01", 2) || f.at(16) != 0
        || !startsWith(f, kTopWisdomCheckedFrom, "\xC5\x00\x00", 3))
        return QStringLiteral("no TopWisdom file head");
    const std::optional<uint64_t> length = readGroups(f, kTopWisdomLengthAt);
    if (!length)
        return QStringLiteral("the length field is not a number");
    // The field counts everything after the head, check record included: a 120-byte file must say
    // 100, which is 64 in the last group and zeros before it.
    if (*length != uint64_t(f.size() - kTopWisdomHead))
        return QStringLiteral("the length field gives %1 bytes after the head, %2 arrived")
            .arg(*length).arg(f.size() - kTopWisdomHead);
    const qsizetype checkAt = f.size() - kTopWisdomCheckRecord;
    const auto high = uint8_t(f.at(checkAt + 2));
    const auto low = uint8_t(f.at(checkAt + 3));
    if (!startsWith(f, checkAt, "\xE3\x02", 2) || (high & kCommandBit) || (low & kCommandBit))
        return QStringLiteral("no check record at the end");
    // In the smallest file only C5 00 00 is covered, and EF ^ C5 gives 2A, so its last four bytes
    // must be E3 02 00 2A.
    uint8_t check = kTopWisdomCheckSeed;
    for (qsizetype i = kTopWisdomCheckedFrom; i < checkAt; ++i)
        check ^= uint8_t(f.at(i));
    // The check byte is split into two 7-bit groups so that neither looks like a command: EF is
    // stored as 01 6F, since 1 * 128 + 111 = 239.
    const int stored = high << kGroupBits | low;
    if (stored != check)
        return QStringLiteral("check record %1, the bytes give %2").arg(stored).arg(check);
    return {};
}

// Trocen UD5: the head D8 12 D8 00 D4 01 E8 05 and the cut counter (offsets 8-12: two for each
// relative cut A1-A3, one for each absolute A0); D8 10 with the 32-bit unsigned byte sum from
// offset 4 up to it; then the colour table and the two index pictures (D9 D1, D2, D3, DE), the
// layer table and D0. Every byte with bit 7 set starts a command, so the cuts and the sum
// record are found without reading each command.
constexpr qsizetype kTrocenCounterAt = 8;
constexpr qsizetype kTrocenSummedFrom = 4;
constexpr qsizetype kTrocenBodyFrom = kTrocenCounterAt + kDspAbsSize;
constexpr uint32_t kTrocenAbsMask = 0xFFFFFFFF;
constexpr qsizetype kTrocenLargePreview = 208;
constexpr qsizetype kTrocenSmallPreview = 136;
constexpr int kTrocenMostColours = 127;
constexpr qsizetype kTrocenColourSize = 3;
constexpr uint8_t kTrocenAbsCut = 0xA0;
constexpr uint8_t kTrocenLastRelCut = 0xA3;
constexpr uint8_t kTrocenEnd = 0xD0;

// Returns the first fault, or an empty string. The checks walk the file front to back, and each
// later offset is built on what the earlier checks established, so their order matters.
QString trocenFileFault(const QByteArray &f)
{
    if (!startsWith(f, 0, "\xD8\x12\xD8\x00\xD4\x01\xE8\x05", kTrocenCounterAt))
        return QStringLiteral("no Trocen file head");
    const std::optional<uint64_t> counter = readGroups(f, kTrocenCounterAt);
    if (!counter)
        return QStringLiteral("the cut counter is not a number");
    // The search starts behind the counter. When the record is missing, indexOf gives -1 and
    // readGroups() is handed -1, so both a missing and a damaged record end in the same fault;
    // past that return sumAt is a valid offset.
    const qsizetype sumAt = f.indexOf(QByteArray("\xD8\x10", 2), kTrocenBodyFrom);
    const std::optional<uint64_t> sum = readGroups(f, sumAt < 0 ? -1 : sumAt + 2);
    if (!sum)
        return QStringLiteral("no byte-sum record");
    // The sum wraps at 32 bits while the stored field has room for 35, so the stored value is
    // masked to 32 bits before the two are compared.
    uint32_t bytes = 0;
    for (qsizetype i = kTrocenSummedFrom; i < sumAt; ++i)
        bytes += uint8_t(f.at(i));
    if ((*sum & kTrocenAbsMask) != bytes)
        return QStringLiteral("byte sum %1, the bytes give %2").arg(*sum & kTrocenAbsMask).arg(bytes);
    uint64_t cuts = 0;
    // One A0, one A1 and one A3 in the body count 1 + 2 + 2 = 5. Operand bytes stay below 80, so
    // they cannot be mistaken for cuts.
    for (qsizetype i = kTrocenBodyFrom; i < sumAt; ++i) {
        const auto b = uint8_t(f.at(i));
        if (b == kTrocenAbsCut)
            cuts += 1;
        else if (b > kTrocenAbsCut && b <= kTrocenLastRelCut)
            cuts += 2;
    }
    if (*counter != cuts)
        return QStringLiteral("cut counter %1, the body holds %2").arg(*counter).arg(cuts);

    // From here on the offset moves past each part as it is accepted: first the two-byte record
    // tag and its five-byte value, then the table's own tag.
    qsizetype at = sumAt + 2 + kDspAbsSize;
    if (!startsWith(f, at, "\xD9\xD1", 2))
        return QStringLiteral("no colour table after the byte sum");
    at += 2;
    int colours = 0;
    // The table carries no count. It ends at the first byte with bit 7 set where a colour would
    // begin, or when fewer than three bytes remain; a set bit inside a colour is a fault instead.
    while (at + kTrocenColourSize <= f.size() && !(uint8_t(f.at(at)) & kCommandBit)) {
        for (qsizetype i = at; i < at + kTrocenColourSize; ++i)
            if (uint8_t(f.at(i)) & kCommandBit)
                return QStringLiteral("a colour cut short at %1").arg(at);
        at += kTrocenColourSize;
        ++colours;
    }
    // With at most 127 colours the highest index is 126, so a pixel byte never has the command bit
    // set.
    if (colours == 0 || colours > kTrocenMostColours)
        return QStringLiteral("%1 colours in the table").arg(colours);
    // One opcode byte and then one byte per pixel, large picture first: 208 * 208 = 43264 pixels,
    // then 136 * 136 = 18496.
    const struct { char opcode; qsizetype side; } pictures[] = {
        {'\xD2', kTrocenLargePreview}, {'\xD3', kTrocenSmallPreview}};
    for (const auto &picture : pictures) {
        const qsizetype pixels = picture.side * picture.side;
        // The size is compared first, so that reading the opcode and the pixels below stays inside
        // the file.
        if (at + 1 + pixels > f.size() || f.at(at) != picture.opcode)
            return QStringLiteral("a preview picture missing or cut short at %1").arg(at);
        for (qsizetype i = at + 1; i < at + 1 + pixels; ++i)
            if (uint8_t(f.at(i)) >= colours)
                return QStringLiteral("a preview pixel outside the colour table at %1").arg(i);
        at += 1 + pixels;
    }
    if (at >= f.size() || uint8_t(f.at(at)) != 0xDE)
        return QStringLiteral("no end of the previews at %1").arg(at);
    // Of what follows the end of the previews only the very last byte is examined; the layer table
    // is not read.
    if (uint8_t(f.back()) != kTrocenEnd)
        return QStringLiteral("no end record");
    return {};
}

} // namespace

// The pair repeats the key in both halves, 63 becoming 6363. Members are initialised in the order
// of their declaration, so m_key has to be declared before m_keyPair. No thread runs until a serve
// call.
DspControllerEmulator::DspControllerEmulator(DspFamily family)
    : m_family(family), m_key(defaultKey(family)), m_keyPair(uint16_t(m_key << 8 | m_key))
{
    // Written by stop() and never read back, so once signalled it keeps poll from waiting. Should
    // it fail to open, the worker still notices the stop flag after its short poll timeout.
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK);
}

DspControllerEmulator::~DspControllerEmulator()
{
    stop();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

// May be called more than once. It must not be called from a command hook, which runs on the
// worker: a thread cannot join itself. The mode is left as it was, so the serve calls refuse
// afterwards.
void DspControllerEmulator::stop()
{
    m_stop = true;
    if (m_wakeFd >= 0) {
        const uint64_t one = 1;
        (void)!::write(m_wakeFd, &one, sizeof one);
    }
    // The join comes before the close, or the worker could still be polling a descriptor number
    // that has been given up. The mutex is not held here because the worker needs it to finish a
    // packet.
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

// Also resets the pair used in reply heads, so a test that wants a different pair calls
// setKeyPair() after this, not before.
void DspControllerEmulator::setKeyByte(uint8_t key)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_key = key;
    m_keyPair = uint16_t(key << 8 | key);
}

uint8_t DspControllerEmulator::keyByte() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_key;
}

uint8_t DspControllerEmulator::ackByte() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return scrambleRuidaByte(m_key, kRuidaAckPlain);
}

// Affects only the command word in reply heads, through dspHead(); packets and answers are still
// coded with the key byte.
void DspControllerEmulator::setKeyPair(uint16_t pair)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_keyPair = pair;
}

void DspControllerEmulator::setHardwareWord(uint32_t value)
{
    setRegister(kHardwareRegister, int32_t(value));
}

// A value set here, or written by the driver, takes precedence over the file count and free memory
// that registerOrZero() would otherwise work out.
void DspControllerEmulator::setRegister(uint16_t address, int32_t value)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_registers[address] = value;
}

// Gives nullopt for a register nobody has set, which keeps that apart from a stored 0. The
// computed file count and free memory do not show up here.
std::optional<int32_t> DspControllerEmulator::registerValue(uint16_t address) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const auto it = m_registers.constFind(address);
    if (it == m_registers.cend())
        return std::nullopt;
    return *it;
}

void DspControllerEmulator::setStatusWord(int32_t value)
{
    setRegister(kStatusRegister, value);
}

int32_t DspControllerEmulator::statusWord() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_registers.value(kStatusRegister, 0);
}

// Stores the bytes unchecked and replaces a file of the same name; receiveFile() is the way in
// that judges them.
void DspControllerEmulator::storeFile(const QString &name, const QByteArray &bytes)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_files[name] = bytes;
}

bool DspControllerEmulator::removeFile(const QString &name)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_files.remove(name) > 0;
}

QMap<QString, QByteArray> DspControllerEmulator::files() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_files;
}

// Decodes a copy with the current key to check it, but stores the bytes as they came. Files of the
// Ruida family are accepted unchecked. A refused file is noted with its fault and leaves an
// earlier one of that name in place; reason, when given, is emptied on success.
bool DspControllerEmulator::receiveFile(const QString &name, const QByteArray &bytes,
                                        QString *reason)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    QString fault;
    if (m_family != DspFamily::Ruida) {
        QByteArray plain = bytes;
        xorDspBytes(m_key, plain.data(), plain.size());
        fault = m_family == DspFamily::TopWisdom ? topWisdomFileFault(plain)
                                                 : trocenFileFault(plain);
    }
    if (reason)
        *reason = fault;
    if (!fault.isEmpty()) {
        m_refusedFiles.append({name, fault});
        return false;
    }
    m_files[name] = bytes;
    return true;
}

QList<DspRefusedFile> DspControllerEmulator::refusedFiles() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_refusedFiles;
}

// The prefix is matched against the decoded packet without its datagram head, and setting it again
// replaces the hook. Hooks run on the worker with the mutex held; since it is recursive, a hook
// may call setters such as setRegister() on the emulator.
void DspControllerEmulator::setCommandHook(const QByteArray &prefix, CommandHook hook)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_hooks[prefix] = std::move(hook);
}

// Indexes count recorded packets from 0, refused ones included. A fault is not used up: after
// clearRecord() the count starts again and the same index meets it again.
void DspControllerEmulator::setFault(int packetIndex, const DspFault &fault)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_faults[packetIndex] = fault;
}

// Silence withholds answers only: packets are still recorded, hooks still run and register writes
// still take effect.
void DspControllerEmulator::setSilent(bool silent)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_silent = silent;
}

// With 3, packets 0 to 2 are served and the link is gone for the next; 0 loses it at the first. It
// may be called before or after serveBoard(), which passes an earlier setting on to the board.
void DspControllerEmulator::loseLinkAfter(int packets)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_lossAfter = packets;
    if (m_board)
        m_board->unplugAfterOuts(packets);
}

QList<DspReceived> DspControllerEmulator::received() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_received;
}

// Leaves out packets that failed their checksum or head test, so positions here can differ from
// the packet indexes that faults use.
QList<QByteArray> DspControllerEmulator::commands() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    QList<QByteArray> plain;
    for (const DspReceived &r : m_received)
        if (r.accepted)
            plain.append(r.plain);
    return plain;
}

// Packet indexes are the length of this list, so clearing it also restarts the counting for
// setFault() and loseLinkAfter().
void DspControllerEmulator::clearRecord()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_received.clear();
}

// Counts refused packets too and returns at once if enough are there. A true result means the
// packets were recorded, not that their answers have gone out. The wait gives up one level of the
// mutex, so the caller must not hold it already, as a hook does.
bool DspControllerEmulator::waitForPackets(int count, int timeoutMs) const
{
    std::unique_lock<std::recursive_mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_received.size() >= count; });
}

// Lets the system choose a loopback port and releases it again, so nothing reserves it after the
// return. Gives 0 on failure.
uint16_t DspControllerEmulator::freeUdpPort()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// When the driver names no ports the second call is skipped, and the link stays untouched.
bool DspControllerEmulator::attachUdp(Protocol &driver, Connection_UDP &link)
{
    uint16_t local = 0, controller = 0;
    return driver.GetUDPPorts(local, controller) && attachUdp(local, controller, link);
}

bool DspControllerEmulator::attachUdp(uint16_t localPort, uint16_t controllerPort,
                                      Connection_UDP &link)
{
    link.setNetworkPorts(localPort, controllerPort);
    link.setAddress(QStringLiteral("127.0.0.1"), controllerPort);
    return link.OpenWait(1000);
}

// Binds to loopback on a port the system picks and returns it; 0 means a transport is already in
// use or the socket failed.
uint16_t DspControllerEmulator::serveUdp()
{
    if (m_mode != Mode::None)
        return 0;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
        ::close(fd);
        return 0;
    }
    // Descriptor and mode are written before the thread starts, because the worker reads them
    // without the mutex.
    m_fd = fd;
    m_udpPort = ntohs(address.sin_port);
    m_mode = Mode::Udp;
    startThread();
    return m_udpPort;
}

// The caller owns the returned link and with it the driver's end; the emulator keeps the other.
// Null when a transport is already in use or no pair could be made.
std::unique_ptr<Connection> DspControllerEmulator::serveStream(int32_t kind)
{
    if (m_mode != Mode::None)
        return nullptr;
    int pair[2];
    // Sequenced packets keep each write of the driver one packet here, as a controller's
    // parser would cut them; the driver's reads still take every byte waiting.
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair) != 0)
        return nullptr;
    ::fcntl(pair[1], F_SETFL, O_NONBLOCK);
    m_fd = pair[1];
    m_mode = Mode::Stream;
    startThread();
    return std::make_unique<SocketPairLink>(pair[0], kind);
}

// The board is borrowed and must outlive the worker, which asks it for new writes until stop().
void DspControllerEmulator::serveBoard(UsbdevfsBoard *board)
{
    if (m_mode != Mode::None || !board)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_board = board;
        // Starts counting at what the board has recorded so far, so writes made before this call
        // are not answered.
        m_boardOuts = board->record().outs.size();
        if (m_lossAfter >= 0)
            board->unplugAfterOuts(m_lossAfter);
    }
    m_mode = Mode::Board;
    startThread();
}

void DspControllerEmulator::startThread()
{
    m_stop = false;
    m_thread = std::thread([this] { run(); });
}

void DspControllerEmulator::run()
{
    // Only the worker touches this list, so it needs no lock.
    std::vector<Pending> due;
    while (!m_stop) {
        int waitMs = kIdlePollMs;
        const int64_t now = nowMs();
        // Due answers go out before new packets are read, in the order they were queued. One held
        // back by a late fault stays in the list and can be overtaken by answers to later packets.
        for (auto it = due.begin(); it != due.end();) {
            if (it->dueMs <= now) {
                send(it->bytes);
                it = due.erase(it);
            } else {
                // Shortens the wait to the nearest due time: with an answer due in 7 ms, poll
                // waits at most 7 ms rather than 20.
                waitMs = std::min<int>(waitMs, int(it->dueMs - now));
                ++it;
            }
        }
        // A board has no descriptor to poll, so its record is looked at about once a millisecond
        // and each write past the last one seen is taken as one packet.
        if (m_mode == Mode::Board) {
            waitMs = 1;
            const UsbBoardRecord record = m_board->record();
            for (; m_boardOuts < record.outs.size(); ++m_boardOuts) {
                const std::string &bytes = record.outs[m_boardOuts].bytes;
                take(QByteArray(bytes.data(), qsizetype(bytes.size())), nowMs(), due);
            }
            QThread::msleep(unsigned(waitMs));
            continue;
        }
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        if (::poll(fds, m_fd >= 0 ? 2 : 1, waitMs) <= 0 || m_fd < 0)
            continue;
        // The driver's end is gone. The hang-up would stay set and make each poll return at once,
        // so the thread ends here instead of spinning.
        if (fds[0].revents & (POLLHUP | POLLERR))
            break;
        // Woken through the event descriptor alone; the loop condition then looks at the stop
        // flag.
        if (!(fds[0].revents & POLLIN))
            continue;
        if (m_mode == Mode::Stream) {
            std::unique_lock<std::recursive_mutex> lock(m_mutex);
            if (m_lossAfter >= 0 && m_received.size() >= m_lossAfter) {
                // The link goes before the packet is taken: the driver's drain sees it gone.
                lock.unlock();
                dropLink();
                break;
            }
        }
        // Larger than any UDP payload over IPv4 can be, so a datagram is never cut.
        QByteArray packet(kLargestDatagram, Qt::Uninitialized);
        sockaddr_storage from{};
        socklen_t fromSize = sizeof from;
        const ssize_t got = ::recvfrom(m_fd, packet.data(), size_t(packet.size()), 0,
                                       reinterpret_cast<sockaddr *>(&from), &fromSize);
        if (got < 0)
            continue;
        packet.truncate(qsizetype(got));
        // Keeps the sender's raw address for send(). Answers go to whoever sent the latest
        // datagram, delayed answers to earlier packets included.
        if (m_mode == Mode::Udp)
            m_peer = QByteArray(reinterpret_cast<const char *>(&from), qsizetype(fromSize));
        take(packet, nowMs(), due);
    }
}

// Closing the emulator's end is what makes the driver's IsOpen() turn false. The descriptor
// becomes -1, so neither send() nor stop() touches it again.
void DspControllerEmulator::dropLink()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_linkLost = true;
    if (m_mode == Mode::Stream && m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

// Runs on the worker. An answer that cannot be delivered is dropped without a report, as is one
// for a link already lost.
void DspControllerEmulator::send(const QByteArray &bytes)
{
    if (m_mode == Mode::Udp && m_fd >= 0 && !m_peer.isEmpty()) {
        ::sendto(m_fd, bytes.constData(), size_t(bytes.size()), 0,
                 reinterpret_cast<const sockaddr *>(m_peer.constData()), socklen_t(m_peer.size()));
    } else if (m_mode == Mode::Stream && m_fd >= 0) {
        ::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    } else if (m_mode == Mode::Board && m_board) {
        m_board->queueIn(std::string(bytes.constData(), size_t(bytes.size())));
    }
}

// Handles one packet from start to end: decode and judge it, gather the answers, let silence, loss
// or a fault alter them, record it, and queue what is left. The mutex is held until the record is
// complete, so a test never sees a half-handled packet.
void DspControllerEmulator::take(const QByteArray &wire, int64_t now, std::vector<Pending> &out)
{
    std::unique_lock<std::recursive_mutex> lock(m_mutex);
    // Taken before the packet is appended, so the first one has index 0.
    const int index = int(m_received.size());
    const bool datagrams = m_mode == Mode::Udp;
    DspReceived record;
    record.wire = wire;
    QList<QByteArray> answers; // wire bytes, in order
    if (m_family == DspFamily::Ruida) {
        if (datagrams) {
            int checksum = -1;
            readWord(wire, 0, checksum);
            const QByteArray payload = wire.mid(kDspPacketHeadSize);
            // The checksum covers the payload as sent, still scrambled, so it is worked out on the
            // wire bytes and not on the decoded ones.
            record.accepted = wire.size() >= kDspPacketHeadSize
                && checksum == ruidaChecksum(reinterpret_cast<const uint8_t *>(payload.constData()),
                                             size_t(payload.size()));
            record.plain = payload;
        } else {
            record.accepted = true;
            record.plain = wire;
        }
        descrambleRuidaAnswer(m_key, record.plain);
        if (record.accepted) {
            // An accepted datagram is acknowledged first, in a datagram of its own; one that fails
            // the checksum gets no answer at all.
            if (datagrams)
                answers.append(QByteArray(1, char(scrambleRuidaByte(m_key, kRuidaAckPlain))));
            // A hook replaces the built-in handling altogether: an empty list leaves just the
            // acknowledgement, and a register write caught by a hook is not stored unless the hook
            // does it.
            const std::optional<QList<QByteArray>> hooked = hookAnswer(record.plain);
            for (const QByteArray &plain : hooked ? *hooked : answerRuida(record.plain))
                answers.append(toWire(plain));
        }
    } else {
        QByteArray plain = wire;
        xorDspBytes(m_key, plain.data(), plain.size());
        if (datagrams) {
            record.accepted = plain.size() >= kDspPacketHeadSize && plain[0] == 0 && plain[1] == 0;
            plain.remove(0, kDspPacketHeadSize);
        } else {
            record.accepted = true;
        }
        record.plain = plain;
        if (record.accepted) {
            const std::optional<QList<QByteArray>> hooked = hookAnswer(record.plain);
            QList<QByteArray> bodies = hooked ? *hooked : answerDsp(record.plain);
            // Here the reply head is itself the acknowledgement, so a datagram with nothing to
            // report still gets an empty body for the head to go in front of.
            if (datagrams && bodies.isEmpty())
                bodies.append(QByteArray());
            const bool moveReply =
                m_family == DspFamily::TopWisdom && endsInTopWisdomMove(record.plain);
            // Bodies come without a head, from hooks as well. Outside datagrams only a move reply
            // gets one, 4 + 7 = 11 bytes; two key bytes then go before the packet so that
            // dspHead() finds the command at offset 2 as in a datagram. The Trocen reply is coded
            // whole, head included.
            for (const QByteArray &body : std::as_const(bodies)) {
                QByteArray reply = body;
                if (datagrams || moveReply)
                    reply.prepend(dspHead(datagrams ? wire : QByteArray(2, char(m_key)) + wire));
                if (m_family == DspFamily::Trocen)
                    xorDspBytes(m_key, reply.data(), reply.size());
                answers.append(reply);
            }
        }
    }

    int64_t dueMs = now;
    // Silence and a lost link outrank a fault set for the same packet. Once the loss index is
    // reached the link is marked lost, and nothing in this code clears that mark.
    if (m_silent || m_linkLost || (m_lossAfter >= 0 && index >= m_lossAfter)) {
        answers.clear();
        if (m_lossAfter >= 0 && index >= m_lossAfter)
            m_linkLost = true;
    } else if (m_faults.contains(index)) {
        const DspFault fault = m_faults.value(index);
        switch (fault.kind) {
        case DspFault::Silent:
            answers.clear();
            break;
        case DspFault::Late:
            dueMs += fault.delayMs;
            break;
        case DspFault::Garbage:
            // These bytes go out uncoded ahead of the real answers; where answers are joined they
            // form one run with them.
            answers = fault.bytes + answers;
            break;
        case DspFault::Answer: {
            // The acknowledgement stays; the answers after it are replaced.
            const bool acked = datagrams && m_family == DspFamily::Ruida && !answers.isEmpty();
            QList<QByteArray> replaced;
            if (acked)
                replaced.append(answers.front());
            // The bytes are given in plain form and coded here, but no reply head is added, so a
            // test that wants one includes it.
            for (const QByteArray &plain : fault.bytes)
                replaced.append(toWire(plain));
            answers = replaced;
            break;
        }
        case DspFault::RawAnswer:
            // Sent exactly as given, and in place of the acknowledgement too.
            answers = fault.bytes;
            break;
        }
    }
    m_received.append(record);
    lock.unlock();
    m_changed.notify_all();
    if (datagrams || m_mode == Mode::Board) {
        // One entry per answer, all with the same due time, so each is sent separately and in this
        // order.
        for (const QByteArray &answer : std::as_const(answers))
            out.push_back({dueMs, answer});
    } else {
        // A byte stream carries the answers back to back.
        QByteArray joined;
        for (const QByteArray &answer : std::as_const(answers))
            joined += answer;
        if (!joined.isEmpty())
            out.push_back({dueMs, joined});
    }
}

std::optional<QList<QByteArray>> DspControllerEmulator::hookAnswer(const QByteArray &plain)
{
    // Starts below zero so that an empty prefix can match: its hook serves any packet no longer
    // prefix claims.
    qsizetype longest = -1;
    CommandHook hook;
    for (auto it = m_hooks.cbegin(); it != m_hooks.cend(); ++it) {
        if (plain.startsWith(it.key()) && it.key().size() > longest) {
            longest = it.key().size();
            hook = it.value();
        }
    }
    // An empty function stored under the longest matching prefix also lands here, which gives that
    // prefix back to the built-in answers.
    if (!hook)
        return std::nullopt;
    return hook(plain);
}

// The caller must hold the mutex. A stored value wins; otherwise the file count and the memory
// left after the stored files are worked out at each read, and other registers read as 0.
int32_t DspControllerEmulator::registerOrZero(uint16_t address) const
{
    switch (address) {
    case kFileCountRegister:
        return m_registers.value(address, int32_t(m_files.size()));
    case kFreeMemoryRegister: {
        qsizetype used = 0;
        for (const QByteArray &file : m_files)
            used += file.size();
        return m_registers.value(address, int32_t(kMemorySize - used));
    }
    default:
        return m_registers.value(address, 0);
    }
}

// Treats the packet as one command. A read comes back as its own four bytes with the tag changed
// from 00 to 01 and the value added; a write is stored and gets no answer of its own.
QList<QByteArray> DspControllerEmulator::answerRuida(const QByteArray &plain)
{
    if (plain.size() < kRegisterReadSize || uint8_t(plain[0]) != kRegisterCommand)
        return {};
    int address = 0;
    readWord(plain, 2, address);
    if (plain[1] == kRegisterRead) {
        QByteArray answer = plain.left(kRegisterReadSize);
        answer[1] = char(kRegisterWrite);
        appendAbs(registerOrZero(uint16_t(address)), answer);
        return {answer};
    }
    if (plain[1] == kRegisterWrite && plain.size() >= kRegisterWriteSize) {
        int32_t value = 0;
        readAbs(plain, kRegisterReadSize, value);
        m_registers[uint16_t(address)] = value;
    }
    return {};
}

QList<QByteArray> DspControllerEmulator::answerDsp(const QByteArray &plain)
{
    if (m_family == DspFamily::TopWisdom && endsInTopWisdomMove(plain))
        return {QByteArray(kTopWisdomMoveBody, '\0')};
    // Register reads and writes: records of the read or write tag and an address (TopWisdom
    // D4, Trocen D7 after its 00 01 lead), answered by one record per read address.
    const bool topWisdom = m_family == DspFamily::TopWisdom;
    const auto tag = char(topWisdom ? kTopWisdomRegisters : kTrocenRegisters);
    qsizetype at = 0;
    if (!topWisdom && plain.startsWith(QByteArray::fromHex("0001")))
        at = 2;
    // A TopWisdom write carries the value twice, a Trocen write once.
    const qsizetype writeSize = topWisdom ? kRegisterWriteSize : kRegisterReadSize + kDspAbsSize;
    QByteArray records;
    // Records are handled in order, so a read after a write in the same packet returns the new
    // value. Two reads move the offset from 0 to 4 to 8 and fill one joint answer. An unknown or
    // shortened record ends the walk, keeping what was gathered before it.
    while (at + kRegisterReadSize <= plain.size() && plain[at] == tag) {
        int address = 0;
        readWord(plain, at + 2, address);
        if (plain[at + 1] == kRegisterRead) {
            records.append(tag).append(char(kRegisterWrite));
            appendWord(address, records);
            const int32_t value = registerOrZero(uint16_t(address));
            if (topWisdom)
                appendAbs7(value, records);
            else
                appendAbs(value, records);
            at += kRegisterReadSize;
        } else if (plain[at + 1] == kRegisterWrite && at + writeSize <= plain.size()) {
            int32_t value = 0;
            readAbs(plain, at + kRegisterReadSize, value);
            m_registers[uint16_t(address)] = value;
            at += writeSize;
        } else {
            break;
        }
    }
    if (records.isEmpty())
        return {};
    return {records};
}

// Codes an answer as its family sends it; TopWisdom answers leave uncoded although its packets
// arrive coded.
QByteArray DspControllerEmulator::toWire(const QByteArray &plainAnswer) const
{
    QByteArray wire = plainAnswer;
    if (m_family == DspFamily::Ruida) {
        for (char &b : wire)
            b = char(scrambleRuidaByte(m_key, uint8_t(b)));
    } else if (m_family == DspFamily::Trocen) {
        xorDspBytes(m_key, wire.data(), wire.size());
    }
    return wire;
}

QByteArray DspControllerEmulator::dspHead(const QByteArray &wire) const
{
    // The bytes after the header, a missing second one as zero (a one-byte command).
    const int command = wire.size() > 2
        ? uint8_t(wire[2]) << 8 | (wire.size() > 3 ? uint8_t(wire[3]) : 0)
        : 0;
    QByteArray head(kDspPacketHeadSize, '\0');
    // The command bytes are still coded in the packet, and the pair decodes both at once: B7 63
    // with pair 6363 gives D400, and the head carries D401. The cast keeps the sum in 16 bits, so
    // FFFF wraps to 0.
    appendWord(uint16_t((uint16_t(command) ^ m_keyPair) + 1), head);
    return head;
}

} // namespace testsupport
