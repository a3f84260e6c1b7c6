// Discovery, binding and address setting of network boards: the static operations of
// UdpTransfer. Each builds its frame by hand, uses a socket of its own and closes it.
#include "transfer/UdpTransfer.h"

#include "BoardSocket.h"

#include "transfer/TransferPackage.h"

#include "utils/StringHelpers.h"
#include "utils/log/Logger.h"
#include "utils/network/IPv4Helper.h"
#include "utils/network/SocketBase.h"

#include <atomic>
#include <cstring>

using transfer_detail::BoardSocket;

namespace {

constexpr const char *kModule = "Transfer";
constexpr const char *kAllOnes = "255.255.255.255";
constexpr const char *kLoopbackSource = "127.0.0.1";
constexpr unsigned char kLoopbackNet = 127;
constexpr std::uint16_t kBoardPort = 2000;
constexpr unsigned kDefaultSearchTimeoutMs = 200;
constexpr int kMaxRepliesPerSearch = 24;
constexpr std::size_t kReplyBuffer = 64;
// A reply carries the bound host's address at frame bytes 30-33, then the two tail bytes.
constexpr std::size_t kMinReplyLen = 36;
constexpr unsigned char kCommandByte4 = 0x80;
constexpr unsigned char kBroadcastFlag = 0x10;
constexpr unsigned char kSearchCode[2] = {0xF0, 0x13};
constexpr unsigned char kBindCode[2] = {0xF0, 0xFA};
constexpr unsigned char kAddressCode[4] = {0xF0, 0x10, 0x01, 0x00};
constexpr int kSearchPayload = 12;
constexpr int kBindPayloadProtocol1 = 14;
constexpr int kBindPayloadProtocol0 = 18;
constexpr int kAddressPayload = 22;

std::atomic<unsigned> g_searchTimeoutMs{kDefaultSearchTimeoutMs};

using DeviceMap = std::map<std::string, DevPar>;

// A frame as the boards take it: no padding, byte 4 the command channel with sequence 0.
TransferPackage requestFrame(const unsigned char *payload, int size, bool broadcastFlag)
{
    TransferPackage frame;
    frame.init(payload, size, false);
    TransferPackage::UnionChar c;
    c.value = kCommandByte4;
    frame.setSeqReCh(c);
    if (broadcastFlag)
        frame.setBroadCast();
    return frame;
}

std::string dotted(const unsigned char *b)
{
    return utils::format("%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
}

bool parseMac(const std::string &text, unsigned char mac[6])
{
    char rest = 0;
    return utils::sscanf(text.c_str(), "%02hhx-%02hhx-%02hhx-%02hhx-%02hhx-%02hhx%c", &mac[0], &mac[1], &mac[2],
                         &mac[3], &mac[4], &mac[5], &rest)
        == 6;
}

// The address in network byte order, so that its bytes lie first octet first.
bool parseAddress(const std::string &text, unsigned char out[4])
{
    std::uint32_t value = 0;
    if (!utils::IPv4Helper::strIP2NetworkInt(text, value))
        return false;
    std::memcpy(out, &value, 4);
    return true;
}

// One received datagram checked as a discovery reply and, when it is one, recorded.
void takeReply(const unsigned char *reply, std::size_t size, const std::string &hostIp, DeviceMap &devices)
{
    Logger(LogLevel::Debug, kModule, "UdpTransfer::getDeviceList recvfrom ok");
    if (reply[2] != 0) {
        Logger(LogLevel::Error, kModule, "UdpTransfer::getDeviceList szRetMsg fail");
        return;
    }
    TransferPackage frame;
    std::memcpy(frame.getDataPtr(), reply, size);
    frame.setPackageLenCore(static_cast<unsigned short>(size));
    // A reply too short to hold a board record adds nothing.
    if (size < kMinReplyLen || !frame.isPackageOK()) {
        Logger(LogLevel::Error, kModule, "UdpTransfer::getDeviceList isPackageOK fail");
        return;
    }
    if (!frame.checkData(kSearchCode, sizeof kSearchCode, 6)) {
        Logger(LogLevel::Error, kModule, "UdpTransfer::getDeviceList 13F0 fail");
        return;
    }
    DevPar dev;
    dev.commType = CommTypeUdp;
    dev.ipAddr = dotted(reply + 10);
    dev.mask = dotted(reply + 14);
    dev.gateway = dotted(reply + 18);
    dev.macAddr = utils::format("%02x-%02x-%02x-%02x-%02x-%02x", reply[22], reply[23], reply[24], reply[25], reply[26],
                            reply[27]);
    const unsigned char state = reply[29];
    dev.bBind = state == 1 || state == 3;
    dev.protocol = state < 2 ? BOARD_PROTOCOL_1 : BOARD_PROTOCOL_0;
    dev.bindIp = dotted(reply + 30);
    dev.hostIp = hostIp;
    dev.searchMark = 0;
    devices.emplace(dev.ipAddr, std::move(dev));
}

// Up to 24 replies, each waited for up to the time-out; the first failed receive ends the wait.
void collectReplies(BoardSocket &socket, const std::string &hostIp, DeviceMap &devices, unsigned timeoutMs)
{
    for (int i = 0; i < kMaxRepliesPerSearch; ++i) {
        unsigned char reply[kReplyBuffer] = {};
        std::size_t size = sizeof reply;
        if (socket.receive(reply, size, timeoutMs) != SdkError::Success)
            return;
        takeReply(reply, size, hostIp, devices);
    }
}

bool sendSearch(BoardSocket &socket, const TransferPackage &request, const std::string &localIp,
                const std::string &targetIp)
{
    std::int64_t length = request.getPackageLen();
    const SdkError sent = socket.sendto(request.getDataPtr(), length, SocketAddr(targetIp.c_str(), kBoardPort));
    if (sent != SdkError::Success) {
        Logger(LogLevel::Error, kModule, "UdpTransfer::getDeviceList sendto fail, ip=%s err=%x syserr=%d",
               localIp.c_str(), static_cast<unsigned>(sent), utils::getSystemLastError());
        return false;
    }
    return true;
}

bool openSearchSocket(BoardSocket &socket, const std::string &localIp, unsigned short localPort)
{
    const SdkError opened = socket.open(localIp, localPort, true);
    if (opened != SdkError::Success) {
        const std::string why = socket.lastError();
        Logger(LogLevel::Error, kModule, "UdpTransfer::getDeviceList bind fail, ip=%s err=%x syserrs=%s",
               localIp.c_str(), static_cast<unsigned>(opened), why.c_str());
        return false;
    }
    return true;
}

// 127.0.0.0/8: every address of it belongs to this host's loopback.
bool isLoopback(const std::string &ip)
{
    unsigned char bytes[4];
    return parseAddress(ip, bytes) && bytes[0] == kLoopbackNet;
}

std::vector<utils::Interface> interfaces()
{
    std::vector<utils::Interface> list;
    utils::getNetworkInterfaces(list, true);
    return list;
}

// A host without a network interface to search has no board on it: none found, not a failure,
// so the line is a debug line (a failed exchange counts boards, and must not log a second error).
int searchAllInterfaces(DeviceMap &devices, unsigned short localPort, unsigned timeoutMs)
{
    const unsigned char payload[kSearchPayload] = {kSearchCode[0], kSearchCode[1]};
    const TransferPackage request = requestFrame(payload, kSearchPayload, true);
    const std::vector<utils::Interface> list = interfaces();
    if (list.empty()) {
        Logger(LogLevel::Debug, kModule, "UdpTransfer::getDeviceList getNetworkInterfaces fail");
        return 0;
    }
    for (const utils::Interface &entry : list) {
        Logger(LogLevel::Debug, kModule, "UdpTransfer::getDeviceList getNetworkInterfaces ip=%s",
               entry.ipAddress.c_str());
        BoardSocket socket;
        if (!openSearchSocket(socket, entry.ipAddress, localPort))
            continue;
        socket.setBroadcast(true);
        if (!sendSearch(socket, request, entry.ipAddress, kAllOnes))
            continue;
        collectReplies(socket, entry.ipAddress, devices, timeoutMs);
    }
    return static_cast<int>(devices.size());
}

// The bind and address-setting requests check every text they carry before anything opens.
bool checkTexts(const char *operation, const std::string &mac, std::initializer_list<const std::string *> ips,
                unsigned char macBytes[6])
{
    if (!parseMac(mac, macBytes)) {
        Logger(LogLevel::Error, kModule, "UdpTransfer::%s invalid mac text: %s", operation, mac.c_str());
        return false;
    }
    for (const std::string *ip : ips) {
        unsigned char bytes[4];
        if (!parseAddress(*ip, bytes)) {
            Logger(LogLevel::Error, kModule, "UdpTransfer::%s invalid address text: %s", operation, ip->c_str());
            return false;
        }
    }
    return true;
}

bool setAddress(const char *operation, DevPar &dev, const std::string *targetIp, const std::string &ip,
                const std::string &mask, const std::string &gateway, unsigned short localPort)
{
    if (!dev.bBind)
        return false;
    unsigned char payload[kAddressPayload] = {};
    std::memcpy(payload, kAddressCode, sizeof kAddressCode);
    if (!checkTexts(operation, dev.macAddr, {&ip, &mask, &gateway}, payload + 4))
        return false;
    parseAddress(ip, payload + 10);
    parseAddress(mask, payload + 14);
    parseAddress(gateway, payload + 18);
    const TransferPackage request = requestFrame(payload, kAddressPayload, true);

    BoardSocket socket;
    const SdkError opened = socket.open(dev.hostIp, localPort, false);
    if (opened != SdkError::Success) {
        Logger(LogLevel::Error, kModule, "UdpTransfer::%s socket bind fail, ip=%s err=%x", operation,
               dev.hostIp.c_str(), static_cast<unsigned>(opened));
        return false;
    }
    if (targetIp == nullptr)
        socket.setBroadcast(true);
    std::int64_t length = request.getPackageLen();
    const SdkError sent = socket.sendto(request.getDataPtr(), length,
                                        SocketAddr(targetIp ? targetIp->c_str() : kAllOnes, kBoardPort));
    socket.close();
    if (sent != SdkError::Success) {
        Logger(LogLevel::Error, kModule, "UdpTransfer::%s sendto fail, ip=%s err=%x", operation, dev.hostIp.c_str(),
               static_cast<unsigned>(sent));
        return false;
    }
    return true;
}

bool isConfirmation(const unsigned char *reply, std::size_t size)
{
    TransferPackage frame;
    std::memcpy(frame.getDataPtr(), reply, size);
    frame.setPackageLenCore(static_cast<unsigned short>(size));
    return frame.isPackageOK() && frame.checkData(kBindCode, sizeof kBindCode, 6) && reply[8] == 0;
}

} // namespace

void UdpTransfer::setSearchCardTimeout(unsigned ms)
{
    g_searchTimeoutMs.store(ms);
}

int UdpTransfer::getDeviceList(std::map<std::string, DevPar> &devices, unsigned short localPort)
{
    return searchAllInterfaces(devices, localPort, g_searchTimeoutMs.load());
}

int UdpTransfer::getDeviceList(std::string localIp, std::string targetIp, std::map<std::string, DevPar> &devices,
                               unsigned short localPort)
{
    const unsigned char payload[kSearchPayload] = {kSearchCode[0], kSearchCode[1]};
    const TransferPackage request = requestFrame(payload, kSearchPayload, true);
    Logger(LogLevel::Debug, kModule, "UdpTransfer::getDeviceList getNetworkInterfaces ip=%s", localIp.c_str());
    BoardSocket socket;
    if (!openSearchSocket(socket, localIp, localPort))
        return 0;
    socket.setBroadcast(true);
    if (!sendSearch(socket, request, localIp, targetIp))
        return 0;
    collectReplies(socket, localIp, devices, g_searchTimeoutMs.load());
    return static_cast<int>(devices.size());
}

int UdpTransfer::getDeviceListByIP(const std::vector<std::string> &ips, std::map<std::string, DevPar> &devices,
                                   unsigned short localPort)
{
    const unsigned char payload[kSearchPayload] = {kSearchCode[0], kSearchCode[1]};
    const TransferPackage request = requestFrame(payload, kSearchPayload, false);
    // Addresses on this host's loopback are asked from the loopback, which the interface list
    // leaves out; every other address from each listed interface.
    std::vector<std::string> local, remote;
    for (const std::string &ip : ips)
        (isLoopback(ip) ? local : remote).push_back(ip);
    const unsigned timeoutMs = g_searchTimeoutMs.load();
    const auto search = [&](const std::string &sourceIp, const std::vector<std::string> &targets) {
        if (targets.empty())
            return;
        Logger(LogLevel::Debug, kModule, "UdpTransfer::getDeviceList getNetworkInterfaces ip=%s", sourceIp.c_str());
        BoardSocket socket;
        if (!openSearchSocket(socket, sourceIp, localPort))
            return;
        for (const std::string &ip : targets) {
            if (!sendSearch(socket, request, sourceIp, ip))
                continue;
            unsigned char reply[kReplyBuffer] = {};
            std::size_t size = sizeof reply;
            if (socket.receive(reply, size, timeoutMs) == SdkError::Success)
                takeReply(reply, size, sourceIp, devices);
        }
    };
    if (!remote.empty()) {
        const std::vector<utils::Interface> list = interfaces();
        if (list.empty())
            Logger(LogLevel::Debug, kModule, "UdpTransfer::getDeviceList getNetworkInterfaces fail");
        for (const utils::Interface &entry : list)
            search(entry.ipAddress, remote);
    }
    search(kLoopbackSource, local);
    return static_cast<int>(devices.size());
}

int UdpTransfer::getDeviceCount(unsigned short localPort)
{
    DeviceMap devices;
    const unsigned timeoutMs = g_searchTimeoutMs.load();
    return searchAllInterfaces(devices, localPort, timeoutMs == 0 ? kDefaultSearchTimeoutMs : timeoutMs);
}

bool UdpTransfer::setBind(DevPar &dev, std::string targetIp, bool bind, unsigned short localPort)
{
    const bool ours = dev.isBoundByThisHost();
    if (ours && bind) {
        Logger(LogLevel::Error, kModule, "UdpTransfer::setBind repeat bind");
        return true;
    }
    if (!ours && !bind) {
        Logger(LogLevel::Error, kModule, "UdpTransfer::setBind unbind fail not BindByMe");
        return false;
    }
    const bool withAddress = dev.protocol != BOARD_PROTOCOL_1;
    unsigned char payload[kBindPayloadProtocol0] = {kBindCode[0], kBindCode[1], static_cast<unsigned char>(bind)};
    const bool textsOk = withAddress ? checkTexts("setBind", dev.macAddr, {&dev.hostIp, &dev.ipAddr}, payload + 4)
                                     : checkTexts("setBind", dev.macAddr, {&dev.hostIp}, payload + 4);
    if (!textsOk)
        return false;
    parseAddress(dev.hostIp, payload + 10);
    if (withAddress)
        parseAddress(dev.ipAddr, payload + 14);
    const TransferPackage request =
        requestFrame(payload, withAddress ? kBindPayloadProtocol0 : kBindPayloadProtocol1, true);

    BoardSocket socket;
    const SdkError opened = socket.open(dev.hostIp, localPort, false);
    if (opened != SdkError::Success) {
        Logger(LogLevel::Error, kModule, "UdpTransfer::setBind socket bind fail, ip=%s code=%x", dev.hostIp.c_str(),
               static_cast<unsigned>(opened));
        return false;
    }
    std::int64_t length = request.getPackageLen();
    const SdkError sent = socket.sendto(request.getDataPtr(), length, SocketAddr(targetIp.c_str(), kBoardPort));
    socket.close();
    return sent == SdkError::Success;
}

bool UdpTransfer::setBindByBroadcast(DevPar &dev, bool bind, unsigned short localPort)
{
    const bool ours = dev.isBoundByThisHost();
    if (ours && bind) {
        Logger(LogLevel::Error, kModule, "UdpTransfer::setBindByBroadcast repeat bind");
        return true;
    }
    if (!ours && !bind) {
        Logger(LogLevel::Error, kModule, "UdpTransfer::setBindByBroadcast unbind fail not BindByMe");
        return false;
    }
    const bool withAddress = dev.protocol != BOARD_PROTOCOL_1;
    unsigned char payload[kBindPayloadProtocol0] = {kBindCode[0], kBindCode[1], static_cast<unsigned char>(bind)};
    const bool textsOk = withAddress
                             ? checkTexts("setBindByBroadcast", dev.macAddr, {&dev.hostIp, &dev.ipAddr}, payload + 4)
                             : checkTexts("setBindByBroadcast", dev.macAddr, {&dev.hostIp}, payload + 4);
    if (!textsOk)
        return false;
    parseAddress(dev.hostIp, payload + 10);
    if (withAddress)
        parseAddress(dev.ipAddr, payload + 14);
    const TransferPackage request =
        requestFrame(payload, withAddress ? kBindPayloadProtocol0 : kBindPayloadProtocol1, true);

    BoardSocket socket;
    const SdkError opened = socket.open(dev.hostIp, localPort, true);
    if (opened != SdkError::Success) {
        Logger(LogLevel::Error, kModule, "UdpTransfer::setBindByBroadcast socket bind fail, ip=%s code=%x",
               dev.hostIp.c_str(), static_cast<unsigned>(opened));
        return false;
    }
    socket.setBroadcast(true);
    std::int64_t length = request.getPackageLen();
    if (socket.sendto(request.getDataPtr(), length, SocketAddr(kAllOnes, kBoardPort)) != SdkError::Success)
        return false;
    const unsigned timeoutMs = g_searchTimeoutMs.load();
    for (int i = 0; i < kMaxRepliesPerSearch; ++i) {
        unsigned char reply[kReplyBuffer] = {};
        std::size_t size = sizeof reply;
        if (socket.receive(reply, size, timeoutMs) != SdkError::Success)
            return false;
        if (!isConfirmation(reply, size))
            continue;
        Logger(LogLevel::Info, kModule, "%s板卡:%s成功!", bind ? "bind" : "unbind", dev.ipAddr.c_str());
        dev.bBind = bind;
        dev.bindIp = bind ? dev.hostIp : std::string();
        return true;
    }
    return false;
}

bool UdpTransfer::setIPAddr(DevPar &dev, std::string targetIp, std::string newIp, unsigned short localPort)
{
    return setAddress("setIPAddr", dev, &targetIp, newIp, dev.mask, dev.gateway, localPort);
}

bool UdpTransfer::setIPAddrByBroadcast(DevPar &dev, std::string newIp, unsigned short localPort)
{
    return setAddress("setIPAddrByBroadcast", dev, nullptr, newIp, dev.mask, dev.gateway, localPort);
}

bool UdpTransfer::setIPAddrAll(DevPar &dev, std::string targetIp, std::string ip, std::string mask,
                               std::string gateway, unsigned short localPort)
{
    return setAddress("setIPAddrAll", dev, &targetIp, ip, mask, gateway, localPort);
}

bool UdpTransfer::setIPAddrAllByBroadcast(DevPar &dev, std::string ip, std::string mask, std::string gateway,
                                          unsigned short localPort)
{
    return setAddress("setIPAddrAllByBroadcast", dev, nullptr, ip, mask, gateway, localPort);
}
