#include "transfer/TcpTransfer.h"

#include "transfer/TransferPackage.h"

#include "utils/log/Logger.h"
#include "utils/network/IPv4Helper.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

constexpr const char *kModule = "Transfer";
constexpr std::uint32_t kPortMask = 0xFFFF;
// A framed reply's length field follows the two header bytes.
constexpr std::size_t kLengthEnd = 4;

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

unsigned codeOf(SdkError error)
{
    return static_cast<unsigned>(error);
}

// A blocking socket's calls wait at most this long, so the transfer's waits hold in both modes.
void limitBlockingWaits(const TcpClient &client, std::uint32_t ms)
{
    const timeval limit{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
    client.setSocketOpt(SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    client.setSocketOpt(SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
}

} // namespace

TcpTransfer::TcpTransfer(TcpControlParam *param)
{
    m_commType = CommTypeTcp;
    if (param != nullptr) {
        m_param.bBlock = param->bBlock;
        m_param.devIp = param->devIp;
        m_param.devPort = param->devPort;
    }
}

TcpTransfer::~TcpTransfer()
{
    m_client.close();
}

bool TcpTransfer::isOpen() const
{
    return m_bVirtual || m_client.isOpen();
}

bool TcpTransfer::openDev()
{
    Lock lock(m_mtx);
    std::string ip;
    utils::IPv4Helper::networkIntIP2str(htonl(m_param.devIp), ip);
    m_devAddr = SocketAddr(std::move(ip), static_cast<std::uint16_t>(m_param.devPort & kPortMask));
    if (m_bVirtual) {
        Logger(LogLevel::Info, kModule, "TcpTransfer::OpenDev visual path=%s", m_devAddr.ip.c_str());
        return true;
    }
    if (m_client.isOpen()) {
        Logger(LogLevel::Info, kModule, "TcpTransfer::OpenDev close prev path=%s", m_devAddr.ip.c_str());
        m_client.close();
    }
    m_carry.clear();
    Logger(LogLevel::Info, kModule, "TcpTransfer::OpenDev dev ip=%s port=%d", m_devAddr.ip.c_str(),
           static_cast<int>(m_devAddr.port));
    const SdkError opened = m_client.open();
    if (opened != SdkError::Success) {
        Logger(LogLevel::Info, kModule, "TcpTransfer::OpenDev socket fail err=%x", codeOf(opened));
        m_client.close();
        return false;
    }
    if (m_param.bBlock) {
        m_client.setNonBlock(false);
        limitBlockingWaits(m_client, kConnectTimeoutMs);
    }
    const SdkError connected = m_client.connect(m_devAddr, kConnectTimeoutMs);
    if (connected != SdkError::Success) {
        Logger(LogLevel::Info, kModule, "TcpTransfer::OpenDev connect fail err=%d",
               static_cast<int>(codeOf(connected)));
        m_client.close();
        return false;
    }
    if (m_param.bBlock)
        limitBlockingWaits(m_client, kIoTimeoutMs);
    setDevPath(m_devAddr.ip);
    return true;
}

void TcpTransfer::closeDev()
{
    Lock lock(m_mtx);
    Logger(LogLevel::Info, kModule, "TcpTransfer::CloseDev %s", m_strDevPath.c_str());
    if (isOpen())
        m_client.close();
    m_carry.clear();
}

void TcpTransfer::logReadTimeout(PortType port)
{
    if (port == PortData)
        Logger(LogLevel::Error, kModule, "TcpTransfer::readPortCore data time out, seq=%d ip=%s",
               static_cast<int>(m_dwSeqData), m_devAddr.ip.c_str());
    else
        Logger(LogLevel::Error, kModule, "TcpTransfer::readPortCore cmd time out, seq=%d ip=%s",
               static_cast<int>(m_dwSeqCmd), m_devAddr.ip.c_str());
}

bool TcpTransfer::readPortCore(PortType port, TransferPackage *frame)
{
    if (frame == nullptr)
        return false;
    Lock lock(m_mtx);
    if (!m_client.isOpen())
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kIoTimeoutMs);
    const auto msLeft = [&] {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        return static_cast<std::uint32_t>(std::max<long long>(left.count(), 0));
    };
    auto *buffer = reinterpret_cast<unsigned char *>(frame->getDataPtr());
    const std::size_t capacity = frame->getCapacity();
    std::size_t have = std::min(m_carry.size(), capacity);
    if (have > 0)
        std::memcpy(buffer, m_carry.data(), have);
    m_carry.erase(m_carry.begin(), m_carry.begin() + static_cast<std::ptrdiff_t>(have));

    // A framed reply ends where its length field says, so a reply split in parts is read whole
    // and one that came with the next leaves that for the next read. Raw blocks have no length
    // to go by: one receive is the block.
    std::size_t target = m_bHeadTail ? kLengthEnd : 1;
    for (;;) {
        if (m_bHeadTail && have >= kLengthEnd) {
            const std::size_t length = (std::size_t{buffer[2]} << 8) | buffer[3];
            target = std::min(std::max(length, kLengthEnd), capacity);
        }
        if (have >= target)
            break;
        const std::uint32_t wait = msLeft();
        if (wait == 0 || m_client.waitForRead(wait) != SdkError::Success) {
            if (have > 0)
                break; // a frame cut short goes to the checks, which refuse it
            logReadTimeout(port);
            return false;
        }
        std::size_t size = capacity - have;
        if (m_client.recv(buffer + have, size, wait) != SdkError::Success) {
            logReadTimeout(port);
            return false;
        }
        have += size;
        if (!m_bHeadTail)
            break;
    }
    if (m_bHeadTail && have > target) {
        m_carry.insert(m_carry.begin(), buffer + target, buffer + have);
        have = target;
    }
    frame->setPackageLenCore(static_cast<unsigned short>(have));
    return true;
}

bool TcpTransfer::writePortCore(PortType port, TransferPackage *frame)
{
    Lock lock(m_mtx);
    if (!m_client.isOpen() || frame == nullptr)
        return false;
    std::size_t length = frame->getPackageLen();
    const SdkError sent = m_client.send(frame->getDataPtr(), length, kIoTimeoutMs);
    if (sent != SdkError::Success) {
        if (port == PortData)
            Logger(LogLevel::Error, kModule, "TcpTransfer::writeDataCore fail, err=%x m_dwSeqData=%d ip=%s",
                   codeOf(sent), static_cast<int>(m_dwSeqData), m_devAddr.ip.c_str());
        else
            Logger(LogLevel::Error, kModule, "TcpTransfer::writeCmdCore fail, err=%x m_dwSeqCmd=%d ip=%s",
                   codeOf(sent), static_cast<int>(m_dwSeqCmd), m_devAddr.ip.c_str());
        return false;
    }
    return true;
}

void TcpTransfer::setSearchCardTimeout(unsigned) {}

int TcpTransfer::getDeviceList(std::map<std::string, DevPar> &devices)
{
    return static_cast<int>(devices.size());
}

int TcpTransfer::getDeviceList(std::string, std::string, std::map<std::string, DevPar> &devices, unsigned short)
{
    return static_cast<int>(devices.size());
}

int TcpTransfer::getDeviceListByIP(const std::vector<std::string> &, std::map<std::string, DevPar> &devices,
                                   unsigned short)
{
    return static_cast<int>(devices.size());
}

int TcpTransfer::getDeviceCount(unsigned short)
{
    return 0;
}

bool TcpTransfer::setBind(DevPar &, std::string, bool, unsigned short)
{
    return true;
}

bool TcpTransfer::setBindByBroadcast(DevPar &, bool, unsigned short)
{
    return false;
}

bool TcpTransfer::setIPAddr(DevPar &, std::string, std::string, unsigned short)
{
    return true;
}

bool TcpTransfer::setIPAddrByBroadcast(DevPar &, std::string, unsigned short)
{
    return true;
}

bool TcpTransfer::setIPAddrAll(DevPar &, std::string, std::string, std::string, std::string, unsigned short)
{
    return true;
}

bool TcpTransfer::setIPAddrAllByBroadcast(DevPar &, std::string, std::string, std::string, unsigned short)
{
    return true;
}
