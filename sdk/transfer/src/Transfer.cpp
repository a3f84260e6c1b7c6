#include "transfer/Transfer.h"

#include "transfer/TransferPackage.h"

#include "utils/log/Logger.h"
#include "utils/thread/Thread.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

constexpr const char *kModule = "Transfer";
constexpr unsigned kSeqWrap = 16;
constexpr unsigned char kCmdChannelBit = 0x80;
constexpr int kCmdSendings = 2;
constexpr int kDataSendings = 6;
constexpr int kReceivesPerSending = 3;
constexpr std::size_t kPayloadPos = 6;
// The board needs a moment after this command before it can answer.
constexpr unsigned kSlowCommand = 0x0141;
constexpr unsigned kSlowCommandPauseMs = 30;

class Lock
{
public:
    explicit Lock(utils::Mutex &mutex) : m_mutex(mutex) { m_mutex.lock(); }
    ~Lock() { m_mutex.unlock(); }
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;

private:
    utils::Mutex &m_mutex;
};

// The code a block starts with, read only from bytes the caller gave.
unsigned blockCode(const unsigned char *block, int len)
{
    if (block == nullptr || len < 2)
        return 0;
    return (unsigned(block[0]) << 8) | block[1];
}

int asInt(std::uint32_t value)
{
    return static_cast<int>(value);
}

} // namespace

// What tells the command exchange from the data exchange: port, channel bit, counter, limits
// and the lines each writes.
struct Transfer::Channel
{
    PortType port;
    unsigned char channelBit;
    std::uint32_t Transfer::*seq;
    int sendings;
    bool zeroReply;
    bool pauseAfterSlowCommand;
    void (*initError)();
    void (*setDataError)();
    const char *dumpTitle;
    void (*timeout)(unsigned code, int seq, int trysend, int tryrecv);
    void (*headFail)(int seq, int trysend, int tryrecv);
    void (*cmdFail)(unsigned code, unsigned replyCode, int seq, int trysend, int tryrecv);
    void (*seqFail)(unsigned code, int recvSeq, int seq, int trysend, int tryrecv);
    void (*finalFail)(unsigned code, int seq, int trysend);
    void (*error)(unsigned code, int seq, int devCount, int errCount);
};

Transfer::Transfer() = default;
Transfer::Transfer(const Transfer &other) = default;
Transfer &Transfer::operator=(const Transfer &other) = default;
Transfer::~Transfer() = default;

namespace {

// Frames that fit a new frame's buffer are built in one buffer per thread, kept from call to
// call: a write then costs neither an allocation nor the zeroing of a whole fresh buffer, only
// of the bytes the last frame used (a core reads the frame it sends and writes nothing into
// it, so everything past them is still zero). Larger blocks, and a write made from inside a
// core's write, get a frame of their own, so the kept buffer never grows.
struct KeptFrame
{
    TransferPackage frame;
    bool inUse = false;
};

class SendFrame
{
public:
    explicit SendFrame(std::size_t need)
    {
        static thread_local KeptFrame t_kept;
        if (need <= TransferPackage::kInitialCapacity && !t_kept.inUse) {
            m_kept = &t_kept;
            m_kept->inUse = true;
            m_frame = &m_kept->frame;
        } else {
            m_frame = &m_own.emplace();
        }
    }
    ~SendFrame()
    {
        if (m_kept)
            m_kept->inUse = false;
    }
    SendFrame(const SendFrame &) = delete;
    SendFrame &operator=(const SendFrame &) = delete;

    TransferPackage *operator->() { return m_frame; }
    TransferPackage *get() { return m_frame; }

    // The frame's init(data, size, enlarge), with the kept buffer cleared only as far as the
    // last frame reached.
    bool init(const unsigned char *data, int size, bool enlarge)
    {
        if (!m_kept)
            return m_frame->init(data, size, enlarge);
        if (data == nullptr || size <= 0) {
            clearUsed(0);
            return false;
        }
        // The payload is copied over at once; only the bytes around it need clearing.
        clearUsed(static_cast<std::size_t>(size));
        const std::size_t len =
            TransferPackage::paddedPayload(static_cast<std::size_t>(size), enlarge) + TransferPackage::kFrameExtra;
        m_frame->setHeader(TransferPackage::kHeader);
        m_frame->setPackageLen(static_cast<unsigned short>(len));
        const bool copied = m_frame->setData(data, static_cast<std::size_t>(size), kPayloadPos);
        m_frame->calcCheckSum();
        return copied;
    }

    // A raw block is copied from position 0: nothing of the last frame may remain past it.
    void clearForRaw()
    {
        if (m_kept)
            clearUsed(0);
    }

private:
    // Zeroes what the last frame used, except the payload bytes [6, 6 + payload) that the
    // caller overwrites next.
    void clearUsed(std::size_t payload)
    {
        char *data = m_frame->getDataPtr();
        const std::size_t used = m_frame->getPackageLen();
        if (payload == 0) {
            std::memset(data, 0, used);
        } else {
            std::memset(data, 0, std::min(used, kPayloadPos));
            const std::size_t tail = kPayloadPos + payload;
            if (used > tail)
                std::memset(data + tail, 0, used - tail);
        }
        m_frame->setPackageLenCore(0);
    }

    KeptFrame *m_kept = nullptr;
    TransferPackage *m_frame = nullptr;
    std::optional<TransferPackage> m_own;
};

} // namespace

bool Transfer::writeBlock(const Channel &channel, const unsigned char *data, int len, int retry)
{
    const std::size_t size = len > 0 ? static_cast<std::size_t>(len) : 0;
    SendFrame frame(m_bHeadTail ? TransferPackage::paddedPayload(size, m_bEnlarge) + TransferPackage::kFrameExtra
                                : size);
    if (m_bHeadTail) {
        // init refuses a missing block, and one whose frame the 16-bit length cannot carry.
        if (!frame.init(data, len, m_bEnlarge)) {
            channel.initError();
            return false;
        }
        std::uint32_t &seq = this->*channel.seq;
        if (retry == 0) {
            ++seq;
            if (seq >= kSeqWrap)
                seq = 1;
        }
        frame->setSeqReCh(channel.channelBit ? 1 : 0, static_cast<unsigned char>(seq & 15),
                         static_cast<unsigned char>(retry & 7));
    } else {
        frame.clearForRaw();
        // The frame refuses a missing block and one longer than its 16-bit length.
        if (!frame->setData(data, size)) {
            channel.setDataError();
            return false;
        }
    }
    if (m_bLogData)
        Logger(LogLevel::Info, kModule)
            .write(channel.dumpTitle)
            .write(static_cast<const void *>(frame->getDataPtr()), frame->getPackageLen());
    if (m_bVirtual)
        return true;
    return writePortCore(channel.port, frame.get());
}

bool Transfer::writeCmd(const unsigned char *data, int len, int retry)
{
    return writeBlock(commandChannel(), data, len, retry);
}

bool Transfer::writeData(const unsigned char *data, int len, int retry)
{
    return writeBlock(dataChannel(), data, len, retry);
}

bool Transfer::readPort(PortType port, unsigned char *dst, int dstLen, int &outLen, unsigned char &outSeq, bool &ok,
                        bool check)
{
    ok = true;
    TransferPackage frame;
    if (!readPortCore(port, &frame)) {
        Logger(LogLevel::Error, kModule, "Transfer::readPort fail");
        return false;
    }
    const std::size_t received = frame.getPackageLen();
    if (m_bLogData)
        Logger(LogLevel::Info, kModule)
            .write("Transfer::readPort:")
            .write(static_cast<const void *>(frame.getDataPtr()), received);
    const std::size_t room = dstLen > 0 ? static_cast<std::size_t>(dstLen) : 0;
    if (!m_bHeadTail) {
        const std::size_t n = std::min(room, received);
        outLen = static_cast<int>(n);
        if (dst != nullptr && n != 0)
            frame.getData(dst, n);
        outSeq = 0;
        return true;
    }
    if (check && !frame.isPackageOK()) {
        ok = false;
        Logger(LogLevel::Error, kModule, "Transfer::ReadPort isPackageOK fail");
        return true;
    }
    const std::size_t payload = received > TransferPackage::kFrameExtra ? received - TransferPackage::kFrameExtra : 0;
    const std::size_t n = std::min(room, payload);
    outLen = static_cast<int>(n);
    if (dst != nullptr && n != 0)
        frame.getData(dst, n, kPayloadPos);
    outSeq = static_cast<unsigned char>(frame.getSeqReCh().value & 15);
    const int netErr = frame.getNetERRKeep().netErrKeep.netErr;
    if (netErr != 0) {
        ok = false;
        Logger(LogLevel::Error, kModule, "Transfer::readPort NetERR check fail, NetErr:%d", netErr);
        return true;
    }
    if (port == PortData && !frame.isMsgReceived(m_bEnlarge)) {
        ok = false;
        Logger(LogLevel::Error, kModule, "Transfer::readPort isMsgReceived error");
    }
    return true;
}

bool Transfer::exchange(const Channel &channel, unsigned char *block, int blockLen, unsigned char *reply,
                        int &replyLen, bool checkCmd)
{
    Lock lock(m_mtx);
    if (!isOpen())
        return false;
    const int capacity = replyLen;
    const unsigned code = blockCode(block, blockLen);
    const std::uint32_t &seq = this->*channel.seq;
    bool sent = true;
    for (int trysend = 1; trysend <= channel.sendings && sent; ++trysend) {
        if (!writeBlock(channel, block, blockLen, trysend - 1)) {
            sent = false;
            break;
        }
        if (channel.pauseAfterSlowCommand && code == kSlowCommand)
            utils::Thread::sleep(kSlowCommandPauseMs);
        for (int tryrecv = 1; tryrecv <= kReceivesPerSending; ++tryrecv) {
            if (m_bVirtual) {
                m_nErrCount = 0;
                return true;
            }
            if (channel.zeroReply && reply != nullptr && capacity > 0)
                std::memset(reply, 0, static_cast<std::size_t>(capacity));
            unsigned char recvSeq = 0;
            bool ok = true;
            if (!readPort(channel.port, reply, capacity, replyLen, recvSeq, ok, true)) {
                channel.timeout(code, asInt(seq), trysend, tryrecv);
                break;
            }
            if (!ok) {
                channel.headFail(asInt(seq), trysend, tryrecv);
                continue;
            }
            if (checkCmd && reply != nullptr && replyLen >= 2 && blockLen >= 2) {
                const unsigned replyCode = blockCode(reply, replyLen);
                if (replyCode != code) {
                    channel.cmdFail(code, replyCode, asInt(seq), trysend, tryrecv);
                    continue;
                }
            }
            if (recvSeq != 0 && recvSeq != seq) {
                channel.seqFail(code, recvSeq, asInt(seq), trysend, tryrecv);
                continue;
            }
            m_nErrCount = 0;
            return true;
        }
    }
    if (sent)
        channel.finalFail(code, asInt(seq), channel.sendings);
    const int devCount = getDeviceCount(m_commType, 0);
    channel.error(code, asInt(seq), devCount, m_nErrCount);
    ++m_nErrCount;
    return false;
}

bool Transfer::writeAndReadCmd(unsigned char *cmd, int cmdLen, unsigned char *reply, int &replyLen, bool checkCmd)
{
    return exchange(commandChannel(), cmd, cmdLen, reply, replyLen, checkCmd);
}

bool Transfer::writeAndReadData(unsigned char *data, int dataLen, unsigned char *reply, int &replyLen, bool checkCmd)
{
    return exchange(dataChannel(), data, dataLen, reply, replyLen, checkCmd);
}

void Transfer::setLogData(bool on)
{
    m_bLogData = on;
}

void Transfer::setVirtual(bool on)
{
    m_bVirtual = on;
    // The board driver sizes its blocks as for a high-speed board.
    if (on)
        m_eUsbSpeed = UsbSpeedHigh;
}

bool Transfer::isVirtual()
{
    return m_bVirtual;
}

const std::string &Transfer::getDevPath() const
{
    return m_strDevPath;
}

CommType Transfer::getTransferType()
{
    return m_commType;
}

Transfer::UsbSpped Transfer::getUsbSpeedType()
{
    return m_eUsbSpeed;
}

bool Transfer::isTypeUSB() const
{
    return m_commType == CommTypeUsb;
}

bool Transfer::isTypeUDP() const
{
    return m_commType == CommTypeUdp;
}

bool Transfer::isTypeTCP() const
{
    return m_commType == CommTypeTcp;
}

bool Transfer::isHeadTail() const
{
    return m_bHeadTail;
}

bool Transfer::isEnlarge() const
{
    return m_bEnlarge;
}

void Transfer::setHeadTail(bool headTail, bool enlarge)
{
    m_bHeadTail = headTail;
    m_bEnlarge = enlarge;
}

void Transfer::setDevPath(const std::string &path)
{
    m_strDevPath = path;
}

unsigned Transfer::getSeqCmd() const
{
    return m_dwSeqCmd;
}

unsigned Transfer::getSeqData() const
{
    return m_dwSeqData;
}

const Transfer::Channel &Transfer::commandChannel()
{
    static const Channel channel{
        Transfer::PortCmd,
        kCmdChannelBit,
        &Transfer::m_dwSeqCmd,
        kCmdSendings,
        true,
        true,
        [] { Logger(LogLevel::Error, kModule, "Transfer::writeCmd package.init error"); },
        [] { Logger(LogLevel::Error, kModule, "Transfer::writeCmd package.setData error"); },
        "Transfer::writeCmd:",
        [](unsigned code, int seq, int trysend, int tryrecv) {
            Logger(LogLevel::Error, kModule,
                   "Transfer WriteAndReadCmd recv %04X:time out, send seq=%d trysend=%d tryrecv=%d", code, seq,
                   trysend, tryrecv);
        },
        [](int seq, int trysend, int tryrecv) {
            Logger(LogLevel::Error, kModule, "Transfer WriteAndReadCmd head check fail, send seq=%d trysend=%d tryrecv=%d",
                   seq, trysend, tryrecv);
        },
        [](unsigned code, unsigned replyCode, int seq, int trysend, int tryrecv) {
            Logger(LogLevel::Error, kModule,
                   "Transfer WriteAndReadCmd cmd check fail %04X<=>%04X, send seq=%d trysend=%d tryrecv=%d", code,
                   replyCode, seq, trysend, tryrecv);
        },
        [](unsigned code, int recvSeq, int seq, int trysend, int tryrecv) {
            Logger(LogLevel::Error, kModule,
                   "Transfer WriteAndReadCmd %04X: seq check fail recv seq:%d<=>send seq:%d, trysend=%d tryrecv=%d",
                   code, recvSeq, seq, trysend, tryrecv);
        },
        [](unsigned code, int seq, int trysend) {
            Logger(LogLevel::Error, kModule, "Transfer WriteAndReadCmd %04X: final fail send seq=%d trysend=%d", code,
                   seq, trysend);
        },
        [](unsigned code, int seq, int devCount, int errCount) {
            Logger(LogLevel::Error, kModule, "Transfer WriteAndReadCmd error %04X: send seq=%d devCount=%d errCount=%d",
                   code, seq, devCount, errCount);
        },
    };
    return channel;
}

const Transfer::Channel &Transfer::dataChannel()
{
    static const Channel channel{
        Transfer::PortData,
        0,
        &Transfer::m_dwSeqData,
        kDataSendings,
        false,
        false,
        [] { Logger(LogLevel::Error, kModule, "Transfer::writeData package.init error"); },
        [] { Logger(LogLevel::Error, kModule, "Transfer::writeData package.setData error"); },
        "Transfer::writeData:",
        [](unsigned code, int seq, int trysend, int tryrecv) {
            Logger(LogLevel::Error, kModule,
                   "Transfer::WriteAndReadData recv:%04X:time out, send seq=%d trysend=%d tryrecv=%d", code, seq,
                   trysend, tryrecv);
        },
        [](int seq, int trysend, int tryrecv) {
            Logger(LogLevel::Error, kModule, "Transfer writeAndReadData head check fail, send seq=%d trysend=%d tryrecv=%d",
                   seq, trysend, tryrecv);
        },
        [](unsigned code, unsigned replyCode, int seq, int trysend, int tryrecv) {
            Logger(LogLevel::Error, kModule,
                   "Transfer WriteAndReadData cmd check fail %04X<=>%04X, send seq=%d trysend=%d tryrecv=%d", code,
                   replyCode, seq, trysend, tryrecv);
        },
        [](unsigned code, int recvSeq, int seq, int trysend, int tryrecv) {
            Logger(LogLevel::Error, kModule,
                   "Transfer::WriteAndReadData %04X: seq check fail recv seq:%d<=>send seq:%d,trysend=%d tryrecv=%d",
                   code, recvSeq, seq, trysend, tryrecv);
        },
        [](unsigned code, int seq, int trysend) {
            Logger(LogLevel::Error, kModule, "Transfer WriteAndReadData %04X: final fail send seq=%d trysend=%d", code,
                   seq, trysend);
        },
        [](unsigned code, int seq, int devCount, int errCount) {
            Logger(LogLevel::Error, kModule,
                   "Transfer::WriteAndReadData error %04X: send seq=%d devCount=%d errCount=%d", code, seq, devCount,
                   errCount);
        },
    };
    return channel;
}
