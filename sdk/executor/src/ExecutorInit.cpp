// The protocol probe, the executor's life (init, unInit) and the binding and network addresses
// of a UDP board.

#include "executor/Executor.h"

#include "ExecutorLog.h"
#include "executor/GvcCmd.h"

#include "transfer/Transfer.h"
#include "utils/log/Logger.h"
#include "utils/network/IPv4Helper.h"
#include "utils/thread/Thread.h"

#include <cstring>

namespace {

constexpr std::uint16_t kProbeCode = 0x0123;
constexpr int kReplyCapacity = 256;

// Block sizes by transport: what one transfer call may carry to the board.
constexpr std::uint32_t kBlockUdp = 1464;
constexpr std::uint32_t kBlockProtocol7 = 500;
constexpr std::uint32_t kBlockProtocol5Fast = 23040;
constexpr std::uint32_t kBlockProtocol5Slow = 2880;

constexpr int kBoardModeReads = 3;
constexpr std::uint32_t kBoardModeWaitMs = 1000;
constexpr std::uint32_t kReadyWaitMs = 2;
constexpr std::uint32_t kOnlineSwitchWaitMs = 100;
constexpr std::uint16_t kCenterMoveTime = 10000;
constexpr std::uint16_t kCenterMoveDelay = 500;

constexpr unsigned char kBindCode[2] = {0xF0, 0xFA};
constexpr unsigned char kSetIpCode[2] = {0xF0, 0x10};
constexpr unsigned char kSetMacCode[2] = {0xF0, 0x11};
constexpr int kBindLengthProtocol7 = 14;
constexpr int kBindLengthProtocol5 = 18;
constexpr int kSetIpLength = 22;
constexpr int kSetMacLength = 16;
constexpr int kMacLength = 6;

void putAddress(unsigned char *at, std::uint32_t hostOrder)
{
    at[0] = static_cast<unsigned char>(hostOrder >> 24);
    at[1] = static_cast<unsigned char>(hostOrder >> 16);
    at[2] = static_cast<unsigned char>(hostOrder >> 8);
    at[3] = static_cast<unsigned char>(hostOrder);
}

bool parseAddress(const std::string &text, std::uint32_t &hostOrder)
{
    return utils::IPv4Helper::strIP2HostInt(text, hostOrder);
}

bool exchangeCmd(Transfer *transfer, unsigned char *request, int length)
{
    unsigned char reply[kReplyCapacity] = {};
    int replyLen = kReplyCapacity;
    return transfer->writeAndReadCmd(request, length, reply, replyLen, true);
}

} // namespace

bool Executor::getProtocol(Transfer *transfer, BOARD_PROTOCOL &out)
{
    if (!transfer)
        return false;
    if (!transfer->isOpen() && !transfer->openDev())
        return false;
    transfer->setHeadTail(false, false);
    GvcCmd probe(kProbeCode, true);
    unsigned char reply[kReplyCapacity] = {};
    int replyLen = kReplyCapacity;
    if (!transfer->writeAndReadCmd(probe.data(), probe.length(), reply, replyLen, false))
        return false;
    out = (reply[0] == (kProbeCode >> 8) && reply[1] == (kProbeCode & 0xFF)) ? BOARD_PROTOCOL_0 : BOARD_PROTOCOL_1;
    const bool protocol1 = out == BOARD_PROTOCOL_1;
    transfer->setHeadTail(transfer->isTypeUDP() || protocol1, protocol1);
    return true;
}

void Executor::setTransfer(Transfer *transfer)
{
    m_transfer = transfer;
    setValid(true);
    setEnable(true);
}

SdkError Executor::init(const DevPar &dev, bool bCheckOffline, bool bMoveToCenter)
{
    if (!m_transfer) {
        Logger(LogLevel::Error, kExecutorModule, "Executor::init m_transfer null");
        return ExecutorError::NoTransfer;
    }
    if (!m_transfer->isOpen() && !m_transfer->openDev()) {
        Logger(LogLevel::Error, kExecutorModule, "Executor::init openDev fail");
        setValid(false);
        return ExecutorError::OpenFailed;
    }

    std::uint32_t block = kBlockUdp;
    if (!m_transfer->isTypeUDP()) {
        if (m_protVer == 7)
            block = kBlockProtocol7;
        else if (m_transfer->isTypeTCP() || m_transfer->getUsbSpeedType() == Transfer::UsbSpeedHigh)
            block = kBlockProtocol5Fast;
        else
            block = kBlockProtocol5Slow;
    }
    m_blockSize = block;
    m_bufferSize = block;

    static_cast<DevPar &>(m_devInfo) = dev;

    if (!isBind() && !setBind(true)) {
        Logger(LogLevel::Error, kExecutorModule, "Executor::init setBind fail");
        return ExecutorError::BindFailed;
    }
    if (!isBindByMe()) {
        Logger(LogLevel::Error, kExecutorModule, "Executor::init isBindByMe fail");
        return ExecutorError::BoundElsewhere;
    }

    BoardMode mode = BoardMode::None;
    bool ready = false;
    for (int read = 0; read < kBoardModeReads && !ready; ++read) {
        mode = getBoardMode();
        ready = mode == BoardMode::App;
        if (!ready)
            utils::Thread::sleep(kBoardModeWaitMs);
    }

    getDevType(m_devInfo.boardType, m_devInfo.boardTypeSub, m_devInfo.sysInfo);

    if (!ready) {
        Logger(LogLevel::Error, kExecutorModule)
            .write(u"Abnormal board, still in factory mode during init, uMode=")
            .write(static_cast<int>(mode));
        m_lastMopaPulse = 0;
        setValid(false);
    } else {
        utils::Thread::sleep(kReadyWaitMs);
        m_lastMopaPulse = 0;
        setReset();
        setResetCount();
        getDevState(m_devState, true);
        if (bCheckOffline && m_devInfo.sysInfo.bOfflineSupport && getDevOfflineState(false)) {
            setDevOnline();
            setReset();
            utils::Thread::sleep(kOnlineSwitchWaitMs);
            if (getDevOfflineState(true))
                Logger(LogLevel::Error, kExecutorModule).write(u"Abnormal board, failed to switch online mode");
        }
        if (bMoveToCenter) {
            setStartMark();
            sendMoveToCenter(kCenterMoveTime, kCenterMoveDelay);
            exeCurCmd(true);
            setReset();
        }
    }
    return isEnable() ? SdkError::Success : SdkError::Failed;
}

bool Executor::unInit()
{
    if (isBindByMe())
        setBind(false);
    if (m_transfer && m_transfer->isOpen())
        m_transfer->closeDev();
    setValid(false);
    return true;
}

bool Executor::isBind()
{
    if (m_transfer && (m_transfer->isVirtual() || !m_transfer->isTypeUDP()))
        return true;
    return m_devInfo.bBind;
}

bool Executor::isBindByMe()
{
    if (m_transfer && (m_transfer->isVirtual() || !m_transfer->isTypeUDP()))
        return true;
    return m_devInfo.bBind && m_devInfo.bindIp == m_devInfo.hostIp;
}

bool Executor::setBind(bool bind)
{
    if (!m_transfer)
        return false;
    if (m_transfer->isTypeUSB() || m_transfer->isTypeTCP())
        return true;
    if (isBindByMe()) {
        if (bind) {
            Logger(LogLevel::Error, kExecutorModule, "Executor::setBind repeat bind");
            return true;
        }
    } else if (!bind) {
        Logger(LogLevel::Error, kExecutorModule, "Executor::setBind unbind fail not BindByMe");
        return false;
    }

    unsigned char request[kBindLengthProtocol5] = {};
    std::uint32_t local = 0;
    std::uint32_t board = 0;
    if (!parseMac(m_devInfo.macAddr, request + 4) || !parseAddress(m_devInfo.hostIp, local) ||
        !parseAddress(m_devInfo.ipAddr, board)) {
        Logger(LogLevel::Error, kExecutorModule, "Executor::setBind bad address in the card record");
        return false;
    }
    std::memcpy(request, kBindCode, sizeof kBindCode);
    request[2] = bind ? 1 : 0;
    putAddress(request + 10, local);
    putAddress(request + 14, board);
    const int length = m_protVer == 7 ? kBindLengthProtocol7 : kBindLengthProtocol5;
    if (!exchangeCmd(m_transfer, request, length))
        return false;
    if (bind) {
        m_devInfo.bindIp = m_devInfo.hostIp;
        m_devInfo.bBind = true;
    } else {
        m_devInfo.bindIp.clear();
        m_devInfo.bBind = false;
    }
    return true;
}

bool Executor::setIPAddr(const std::string &address)
{
    if (!m_transfer)
        return false;
    if (m_transfer->isTypeUSB())
        return true;
    if (!isBindByMe()) {
        Logger(LogLevel::Error, kExecutorModule, "Executor::setIPAddr fail not BindByMe");
        return false;
    }
    std::uint32_t target = 0;
    std::uint32_t mask = 0;
    std::uint32_t gateway = 0;
    unsigned char request[kSetIpLength] = {};
    if (!parseAddress(address, target) || !parseAddress(m_devInfo.mask, mask) ||
        !parseAddress(m_devInfo.gateway, gateway) || !parseMac(m_devInfo.macAddr, request + 4))
        return false;
    std::uint32_t targetNet = 0;
    utils::IPv4Helper::strIP2NetworkInt(address, targetNet);
    if (utils::IPv4Helper::isIPAddressExist(targetNet, 0)) {
        Logger(LogLevel::Error, kExecutorModule, "Executor::setIPAddr fail dest IP:%s exist!", address.c_str());
        return false;
    }
    std::memcpy(request, kSetIpCode, sizeof kSetIpCode);
    putAddress(request + 10, target);
    putAddress(request + 14, mask);
    putAddress(request + 18, gateway);
    if (!exchangeCmd(m_transfer, request, kSetIpLength))
        return false;
    m_devInfo.ipAddr = address;
    return true;
}

bool Executor::setMacAddr(const std::string &mac)
{
    if (!m_transfer)
        return false;
    if (m_transfer->isTypeUSB())
        return true;
    if (!isBindByMe()) {
        Logger(LogLevel::Error, kExecutorModule, "Executor::setMacAddr fail not BindByMe");
        return false;
    }
    unsigned char request[kSetMacLength] = {};
    if (!parseMac(mac, request + 4 + kMacLength) || !parseMac(m_devInfo.macAddr, request + 4))
        return false;
    std::memcpy(request, kSetMacCode, sizeof kSetMacCode);
    if (!exchangeCmd(m_transfer, request, kSetMacLength))
        return false;
    m_devInfo.macAddr = mac;
    return true;
}

bool Executor::writeUPort(unsigned char *buffer, int &length)
{
    if (!m_transfer)
        return false;
    return m_transfer->writeCmd(buffer, length, 0);
}

bool Executor::readUPort(unsigned char *buffer, int &length)
{
    if (!m_transfer)
        return false;
    unsigned char seq = 0;
    bool ok = true;
    int delivered = 0;
    const bool read = m_transfer->readPort(Transfer::PortCmd, buffer, length, delivered, seq, ok, true);
    length = delivered;
    return read && ok;
}
