#include "transfer/TransferPackage.h"

#include "utils/ByteOrder.h"
#include "utils/log/Logger.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char *kModule = "Transfer";
constexpr std::size_t kSeqByte = 4;
constexpr std::size_t kFlagsByte = 5;
constexpr std::size_t kPayloadPos = 6;
constexpr unsigned char kBroadcastFlag = 0x10;
// Enlarged payloads are even and never shorter than an acknowledgement.
constexpr std::size_t kMinEnlargedPayload = 12;
// Acknowledgements carry a 12-byte payload, of which the first two bytes tell them apart.
constexpr std::size_t kAckPayload = 12;
constexpr std::size_t kAckFrameLen = kAckPayload + TransferPackage::kFrameExtra;
constexpr std::size_t kAckCompared = 2;

constexpr unsigned char kFirstEnlarged[2] = {0xFA, 0x01};
constexpr unsigned char kFirstPlain[2] = {0xFB, 0xFB};
constexpr unsigned char kResentEnlarged[2] = {0xFA, 0x02};
constexpr unsigned char kResentPlain[2] = {0xFA, 0xFA};
constexpr unsigned char kAskResendEnlarged[2] = {0xFA, 0x03};
constexpr unsigned char kAskResendPlain[2] = {0xFC, 0xFC};

} // namespace

TransferPackage::TransferPackage()
    : m_dwCapacity(kInitialCapacity)
    , m_pBuffer(new unsigned char[kInitialCapacity]())
{
}

TransferPackage::TransferPackage(const TransferPackage &other)
    : m_usPackageLen(other.m_usPackageLen)
    , m_dwCapacity(other.m_dwCapacity)
    , m_pBuffer(new unsigned char[other.m_dwCapacity])
{
    std::memcpy(m_pBuffer, other.m_pBuffer, m_dwCapacity);
}

TransferPackage &TransferPackage::operator=(const TransferPackage &other)
{
    if (this != &other) {
        auto *buffer = new unsigned char[other.m_dwCapacity];
        std::memcpy(buffer, other.m_pBuffer, other.m_dwCapacity);
        delete[] m_pBuffer;
        m_pBuffer = buffer;
        m_dwCapacity = other.m_dwCapacity;
        m_usPackageLen = other.m_usPackageLen;
    }
    return *this;
}

TransferPackage::~TransferPackage()
{
    delete[] m_pBuffer;
}

bool TransferPackage::isHeaderOK() const
{
    return m_pBuffer[0] == 0xFE && m_pBuffer[1] == 0xFF;
}

bool TransferPackage::isPackageOK() const
{
    if (!isPackageLenOK() || !isHeaderOK())
        return false;
    const std::size_t len = m_usPackageLen;
    const auto sum = static_cast<unsigned char>(byteAt(6) + byteAt(7) + byteAt(len - 4) + byteAt(len - 3));
    return static_cast<unsigned char>(byteAt(len - 1) - sum) == 0;
}

bool TransferPackage::isPackageLenOK() const
{
    if (m_usPackageLen <= kFrameExtra)
        return false;
    std::uint16_t field = 0;
    std::memcpy(&field, m_pBuffer + 2, sizeof field);
    return utils::ut_htons(field) == m_usPackageLen;
}

bool TransferPackage::setData(const void *src, std::size_t size, std::size_t pos)
{
    if (src == nullptr || size == 0) {
        Logger(LogLevel::Error, kModule, "TransferPackage setData failed datasize=%d", static_cast<int>(size));
        return false;
    }
    if (pos >= m_dwCapacity)
        return true;
    std::memcpy(m_pBuffer + pos, src, std::min<std::size_t>(size, m_dwCapacity - pos));
    return true;
}

bool TransferPackage::setData(const void *src, std::size_t size)
{
    // The length field holds 16 bits: a longer block is refused rather than cut short.
    if (size > kMaxLen) {
        Logger(LogLevel::Error, kModule, "TransferPackage setData failed datasize=%d", static_cast<int>(size));
        return false;
    }
    m_usPackageLen = static_cast<std::uint16_t>(size);
    incCapacity(size);
    return setData(src, size, 0);
}

bool TransferPackage::getData(void *dst, std::size_t size, std::size_t pos) const
{
    if (dst == nullptr || size == 0)
        return false;
    if (pos >= m_dwCapacity)
        return true;
    std::memcpy(dst, m_pBuffer + pos, std::min<std::size_t>(size, m_dwCapacity - pos));
    return true;
}

bool TransferPackage::getData(void *dst, std::size_t size) const
{
    return getData(dst, size, 0);
}

void TransferPackage::init()
{
    std::memset(m_pBuffer, 0, m_dwCapacity);
    m_usPackageLen = 0;
    const unsigned char header[2] = {0xFE, 0xFF};
    setData(header, sizeof header);
}

std::size_t TransferPackage::paddedPayload(std::size_t size, bool enlarge)
{
    if (!enlarge)
        return size;
    if (size % 2 != 0)
        ++size;
    return std::max(size, kMinEnlargedPayload);
}

bool TransferPackage::init(const unsigned char *data, int size, bool enlarge)
{
    init();
    if (data == nullptr || size <= 0)
        return false;
    const std::size_t len = paddedPayload(static_cast<std::size_t>(size), enlarge) + kFrameExtra;
    if (len > kMaxLen)
        return false;
    setPackageLen(static_cast<unsigned short>(len));
    const bool copied = setData(data, static_cast<std::size_t>(size), kPayloadPos);
    calcCheckSum();
    return copied;
}

void TransferPackage::incCapacity(std::size_t need)
{
    std::size_t cap = m_dwCapacity;
    if (cap < need)
        cap += (need - cap + kCapacityStep - 1) / kCapacityStep * kCapacityStep;
    setCapacity(cap);
}

void TransferPackage::setCapacity(std::size_t cap)
{
    if (cap <= m_dwCapacity)
        return;
    auto *buffer = new unsigned char[cap]();
    std::memcpy(buffer, m_pBuffer, m_dwCapacity);
    delete[] m_pBuffer;
    m_pBuffer = buffer;
    m_dwCapacity = static_cast<std::uint32_t>(cap);
}

char *TransferPackage::getDataPtr() const
{
    return reinterpret_cast<char *>(m_pBuffer);
}

char *TransferPackage::getDataPtr()
{
    return static_cast<const TransferPackage *>(this)->getDataPtr();
}

bool TransferPackage::setHeader(unsigned short value)
{
    const unsigned char bytes[2] = {static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>(value >> 8)};
    return setData(bytes, sizeof bytes) && value == kHeader;
}

bool TransferPackage::setPackageLen(unsigned short len)
{
    if (len <= kFrameExtra)
        return false;
    m_usPackageLen = len;
    incCapacity(len);
    const std::uint16_t field = utils::ut_htons(len);
    return setData(&field, sizeof field, 2);
}

bool TransferPackage::setPackageLenCore(unsigned short len)
{
    m_usPackageLen = len;
    return true;
}

bool TransferPackage::checkData(const void *data, std::size_t size, std::size_t pos) const
{
    if (data == nullptr || size == 0 || pos + size > m_dwCapacity)
        return false;
    return std::memcmp(m_pBuffer + pos, data, size) == 0;
}

void TransferPackage::calcCheckSum()
{
    if (m_usPackageLen == 0) {
        Logger(LogLevel::Error, kModule, "TransferPackage::calcCheckSum m_usPackageLen failed");
        return;
    }
    if (!isPackageLenOK())
        return;
    const std::size_t len = m_usPackageLen;
    // Only the first two and the last two bytes of the padded payload are covered, as they
    // fall: in frames of one or two payload bytes they overlap or reach into the header.
    m_pBuffer[len - 1] = static_cast<unsigned char>(byteAt(6) + byteAt(7) + byteAt(len - 4) + byteAt(len - 3));
}

TransferPackage::UnionChar TransferPackage::getSeqReCh()
{
    UnionChar c;
    c.value = m_pBuffer[kSeqByte];
    return c;
}

void TransferPackage::setSeqReCh(UnionChar value)
{
    m_pBuffer[kSeqByte] = value.value;
}

void TransferPackage::setSeqReCh(unsigned char channel, unsigned char seq, unsigned char retry)
{
    m_pBuffer[kSeqByte] = static_cast<unsigned char>((channel << 7) | ((retry & 7) << 4) | (seq & 15));
}

unsigned char TransferPackage::getMsgChannel() const
{
    return static_cast<unsigned char>(m_pBuffer[kSeqByte] >> 7);
}

void TransferPackage::setMsgChannel(unsigned char channel, unsigned char retry)
{
    m_pBuffer[kSeqByte] =
        static_cast<unsigned char>((channel << 7) | ((retry & 7) << 4) | (m_pBuffer[kSeqByte] & 15));
}

void TransferPackage::incrementRetryNum()
{
    const unsigned char b = m_pBuffer[kSeqByte];
    const unsigned char retry = static_cast<unsigned char>((((b >> 4) & 7) + 1) & 7);
    m_pBuffer[kSeqByte] = static_cast<unsigned char>((b & 0x8F) | (retry << 4));
}

void TransferPackage::setBroadCast()
{
    m_pBuffer[kFlagsByte] = kBroadcastFlag;
}

TransferPackage::UnionChar TransferPackage::getNetERRKeep()
{
    UnionChar c;
    c.value = m_pBuffer[kFlagsByte];
    return c;
}

char TransferPackage::getPara0() const
{
    return static_cast<char>(m_pBuffer[8]);
}

char TransferPackage::getPara1() const
{
    return static_cast<char>(m_pBuffer[9]);
}

unsigned char TransferPackage::byteAt(std::size_t pos) const
{
    return pos < m_dwCapacity ? m_pBuffer[pos] : 0;
}

bool TransferPackage::matchesAck(const unsigned char enlarged[2], const unsigned char plain[2], bool enlarge) const
{
    return m_dwCapacity >= kFrameExtra && checkData(enlarge ? enlarged : plain, kAckCompared, kPayloadPos);
}

bool TransferPackage::isMsgReceivedFirst(bool enlarge)
{
    if (((m_pBuffer[kSeqByte] >> 4) & 7) != 0)
        return false;
    if (m_usPackageLen < kAckFrameLen) {
        Logger(LogLevel::Error, kModule, "isMsgReceivedFirst check package size failed: need size=%d recv size=%d",
               static_cast<int>(kAckPayload), static_cast<int>(m_usPackageLen) - static_cast<int>(kFrameExtra));
        return false;
    }
    if (matchesAck(kFirstEnlarged, kFirstPlain, enlarge))
        return true;
    Logger(LogLevel::Error, kModule, "isMsgReceivedFirst checkData failed");
    return false;
}

bool TransferPackage::isMsgReceivedNotFirst(bool enlarge)
{
    if (((m_pBuffer[kSeqByte] >> 4) & 7) == 0) {
        Logger(LogLevel::Error, kModule, "isMsgReceivedNotFirst check retry_send flag failed");
        return false;
    }
    if (m_usPackageLen < kAckFrameLen) {
        Logger(LogLevel::Error, kModule, "isMsgReceivedFirst check package size failed: need size=%d recv size=%d",
               static_cast<int>(kAckPayload), static_cast<int>(m_usPackageLen) - static_cast<int>(kFrameExtra));
        return false;
    }
    if (matchesAck(kResentEnlarged, kResentPlain, enlarge))
        return true;
    Logger(LogLevel::Error, kModule, "isMsgReceivedNotFirst checkData failed");
    return false;
}

bool TransferPackage::isMsgReceived(bool enlarge)
{
    return isMsgReceivedFirst(enlarge) || isMsgReceivedNotFirst(enlarge);
}

bool TransferPackage::isMsgAskResend(bool enlarge)
{
    return m_usPackageLen >= kAckFrameLen && matchesAck(kAskResendEnlarged, kAskResendPlain, enlarge);
}
