#include "transfer/UdpTransfer.h"

#include "transfer/TransferPackage.h"

#include "utils/ByteOrder.h"
#include "utils/log/Logger.h"
#include "utils/network/IPv4Helper.h"

#include <arpa/inet.h>

namespace {

constexpr const char *kModule = "Transfer";
constexpr std::uint32_t kPortMask = 0xFFFF;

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

// A host-order address and port record field as a socket address.
SocketAddr addressOf(std::uint32_t hostOrderIp, std::uint32_t port)
{
    std::string text;
    utils::IPv4Helper::networkIntIP2str(htonl(hostOrderIp), text);
    return SocketAddr(std::move(text), static_cast<std::uint16_t>(port & kPortMask));
}

unsigned codeOf(SdkError error)
{
    return static_cast<unsigned>(error);
}

} // namespace

UdpTransfer::UdpTransfer(UdpControlParam *param)
{
    m_commType = CommTypeUdp;
    if (param != nullptr) {
        m_param.hostIp = param->hostIp;
        m_param.hostPort = param->hostPort;
        m_param.devIp = param->devIp;
        m_param.devPort = param->devPort;
    }
}

UdpTransfer::~UdpTransfer()
{
    m_socket.close();
}

bool UdpTransfer::isOpen() const
{
    return m_bVirtual || m_socket.isOpen();
}

bool UdpTransfer::openDev()
{
    Lock lock(m_mtx);
    m_hostAddr = addressOf(m_param.hostIp, m_param.hostPort);
    m_devAddr = addressOf(m_param.devIp, m_param.devPort);
    if (m_bVirtual) {
        Logger(LogLevel::Info, kModule, "UdpTransfer::OpenDev visual path=%s", m_devAddr.ip.c_str());
        return true;
    }
    if (m_socket.isOpen()) {
        Logger(LogLevel::Info, kModule, "UdpTransfer::OpenDev close prev path=%s", m_devAddr.ip.c_str());
        m_socket.close();
    }
    Logger(LogLevel::Info, kModule, "UdpTransfer::OpenDev dev ip=%s host ip=%s", m_devAddr.ip.c_str(),
           m_hostAddr.ip.c_str());
    const SdkError opened = m_socket.open();
    if (opened != SdkError::Success) {
        Logger(LogLevel::Info, kModule, "UdpTransfer::OpenDev socket fail err=%x", codeOf(opened));
        return false;
    }
    m_socket.setNonBlock(true);
    const SdkError bound = m_socket.bind(m_hostAddr);
    if (bound != SdkError::Success) {
        Logger(LogLevel::Error, kModule, "UdpTransfer::openDev bind port:%d fail wsa err=%x", m_hostAddr.port,
               codeOf(bound));
        m_socket.close();
        return false;
    }
    setDevPath(m_devAddr.ip);
    return true;
}

void UdpTransfer::closeDev()
{
    Lock lock(m_mtx);
    Logger(LogLevel::Info, kModule, "UdpTransfer::CloseDev %s", m_strDevPath.c_str());
    if (isOpen())
        m_socket.close();
}

bool UdpTransfer::readPortCore(PortType port, TransferPackage *frame)
{
    if (frame == nullptr)
        return false;
    Lock lock(m_mtx);
    if (!isOpen())
        return false;
    std::size_t size = frame->getCapacity();
    // The sender is whoever answered; a board may answer from another of its addresses.
    SocketAddr from;
    const SdkError received = m_socket.recvfrom(frame->getDataPtr(), size, from, kReadTimeoutMs);
    if (received != SdkError::Success) {
        if (port == PortData)
            Logger(LogLevel::Error, kModule, "UdpTransfer::readPortCore data time out, seq=%d ip=%s",
                   static_cast<int>(m_dwSeqData), m_devAddr.ip.c_str());
        else
            Logger(LogLevel::Error, kModule, "UdpTransfer::readPortCore cmd time out, seq=%d ip=%s",
                   static_cast<int>(m_dwSeqCmd), m_devAddr.ip.c_str());
        return false;
    }
    frame->setPackageLenCore(static_cast<unsigned short>(size));
    return true;
}

bool UdpTransfer::writePortCore(PortType port, TransferPackage *frame)
{
    Lock lock(m_mtx);
    if (!isOpen() || frame == nullptr)
        return false;
    std::int64_t length = frame->getPackageLen();
    const SdkError sent = m_socket.sendto(frame->getDataPtr(), length, m_devAddr);
    if (sent != SdkError::Success) {
        if (port == PortData)
            Logger(LogLevel::Error, kModule, "UdpTransfer::writeDataCore fail, err=%x m_dwSeqData=%d ip=%s",
                   codeOf(sent), static_cast<int>(m_dwSeqData), m_devAddr.ip.c_str());
        else
            Logger(LogLevel::Error, kModule, "UdpTransfer::writeCmdCore fail, err=%x m_dwSeqCmd=%d ip=%s",
                   codeOf(sent), static_cast<int>(m_dwSeqCmd), m_devAddr.ip.c_str());
        return false;
    }
    return true;
}
